#pragma once
// The App and Screen objects and DoEvents.
#include <QString>
#include <functional>

namespace vb {

struct AppObject {
    QString Title = QStringLiteral("Vedral");
    int Major = 2;
    int Minor = 1;
    QString HelpFile;
    // Opens a help file at a topic (the F1 key); set by the program at start.
    std::function<void(const QString& file, int topic)> HelpHandler;

    // The program folder without a trailing "/" (a root stays "/"); VEDRAL_APP_DIR overrides it.
    QString Path() const;
    QString EXEName() const;
};
AppObject& App();

constexpr int vbDefault = 0, vbCrosshair = 2, vbSizeAll = 5, vbHourglass = 11;

struct ScreenObject {
    // Whole screen in twips.
    float Width() const;
    float Height() const;
    int TwipsPerPixelX() const { return 15; }
    int TwipsPerPixelY() const { return 15; }
    int MousePointer() const { return pointer_; }
    void setMousePointer(int code);

private:
    int pointer_ = 0;
};
ScreenObject& Screen();

// Processes the pending window events.
void DoEvents();

} // namespace vb
