#pragma once
// The main window's way into full screen and back: a picture goes to frmFull, a movie to the player's own full
// screen (and back, keeping its position and play state).
namespace vedral {

class MainWindow;

class FullScreen {
public:
    explicit FullScreen(MainWindow& m) : m(m) {}

    void FullScreenSwitch();

private:
    MainWindow& m;
    // The player's ViewSize before it entered its own full screen; given back when it leaves.
    int SavedDisplaySize = 0;
};

} // namespace vedral
