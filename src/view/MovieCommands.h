#pragma once
// The main window's animation, autoplay and movie commands: they act at once on the file that is shown.
namespace vedral {

class MainWindow;

class MovieCommands {
public:
    explicit MovieCommands(MainWindow& m) : m(m) {}

    void chkAnim_Click();
    void ChkAuto_Click();
    void mnuAnim_Click();
    void mnuPlay_Click();
    void mnuStop_Click();

private:
    MainWindow& m;
};

} // namespace vedral
