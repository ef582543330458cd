#pragma once
// What core/ asks of the main window, handed over once at start-up by the windows' layer, so that core/ includes
// no window. Every entry may be empty (nothing registered yet): the callers then act as without a main window.
#include <QString>
#include <functional>

namespace vedral {

class MainWindow;

struct MainWindowAccess {
    // The main window, made when none exists yet; whether it is loaded.
    std::function<MainWindow&()> main;
    std::function<bool()> loaded;
    // The main window while it exists (loaded or not), else null.
    std::function<MainWindow*()> window;
};

void registerMainWindow(MainWindowAccess access);
const MainWindowAccess& mainWindowAccess();

} // namespace vedral
