#pragma once
// The movie-frame capture: the player at the movie's own size, the window grown and placed so that the whole
// player lies on the screen, the player's rectangle of the client area captured, then window and player put
// back as they were. Four commands use it, each in its own variant.
#include "runtime/Picture.h"

#include <QString>

#include <functional>

namespace vedral {

class MainWindow;

// Copy and wallpaper run both halves at once; print and grab show their dialog between the preparation and
// the capture.
enum class FrameVariant { Copy, Print, Grab, Wallpaper };
// Takes the frame, at the movie's own size.
using FrameHandOver = std::function<void(const vb::Picture& Frame)>;

class MovieFrameCapture {
public:
    explicit MovieFrameCapture(MainWindow& m) : m(m) {}

    // Both halves at once.
    void Cattura_Fotogramma(FrameVariant Variant, const FrameHandOver& HandOver);
    void FramePrepare(FrameVariant Variant);
    // Hands the frame to HandOver and puts window and player back as they were.
    void FrameCapture(FrameVariant Variant, const FrameHandOver& HandOver);
    // After a cancelled dialog: the print resumes a movie that was playing, the grab puts window and player back.
    void FrameCancel(FrameVariant Variant);

private:
    // Steps 6 and 12 of the capture: the player centred in the view area, not left of the browser control.
    void CenterPlayerForCapture();

    MainWindow& m;
    // The window rectangle, the player size, the play state and the tooltip one capture keeps.
    struct FrameRun {
        float Top = 0, Left = 0, Width = 0, Height = 0;
        float PlayerHeight = 0, PlayerWidth = 0;
        bool WasPlaying = false;
        bool TipChanged = false;
        QString Tip;
    } frameRun;
};

} // namespace vedral
