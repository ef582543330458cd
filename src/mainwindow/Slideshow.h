#pragma once
// The main window's slideshow and stepping: the timer, its interval and the Cycle box, Next and Back.
namespace vedral {

class FrmMain;

class Slideshow {
public:
    explicit Slideshow(FrmMain& m) : m(m) {}

    void cmdNext_Click();
    void cmdBack_Click();
    void Chkcicle_Click();
    void HScroll1_Change();
    void TimerImage_Timer();
    // Pause: interval 0 and disabled. Restart: the slideshow interval and enabled, only while CycleOn.
    void PauseSlideshow();
    void RestartSlideshow();
    // A tick is skipped while Vedral is not the active application and what the program last opened
    // through the shell was a presentation or a folder (a program of the desktop is in front).
    bool SlideTickSkipped() const;

private:
    FrmMain& m;
};

} // namespace vedral
