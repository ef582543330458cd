#pragma once
// What core/ asks of the main window, handed over once at start-up by the windows' layer, so that core/ includes
// no window. Every entry may be empty (nothing registered yet): the callers then act as without a main window.
#include <QString>
#include <functional>

namespace vb {
class Form;
class MenuItem;
} // namespace vb

namespace vedral {

class MediaPlayer;

struct MainWindowAccess {
    // The main window's movie control while the window is loaded, else null.
    std::function<MediaPlayer*()> moviePlayer;
    // The main window while it exists (loaded or not), else null.
    std::function<vb::Form*()> window;
    // The menu item of that name when the form is a main window; null for other forms and unknown names.
    std::function<vb::MenuItem*(vb::Form& form, const QString& name)> menuItem;
};

void registerMainWindow(MainWindowAccess access);
const MainWindowAccess& mainWindowAccess();

} // namespace vedral
