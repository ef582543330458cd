#pragma once
// The commands on the file shown in the main window: move, properties, rename, delete and copy to. Each lets
// the players go of the file where the file itself changes, and refreshes the folder when the shown file is
// gone, renamed or joined by a copy.
#include <QString>

namespace vedral {

class MainWindow;

class FileCommands {
public:
    explicit FileCommands(MainWindow& m) : m(m) {}

    void mnuMove_Click();
    void SFInfo_Click();
    void SFRename_Click();
    void SFDelete_Click();
    // Copy of the shown file to a path the user picks.
    void cmdSave_Click();
    // Shows a movie at position, playing again when state was Playing.
    void ShowMovieAgain(const QString& movie, double position, int state);
    // The viewer goes blank: no picture, movie or animation, and no status texts of the file that went.
    void BlankViewer();
    // After a file was written into folder: when that is the shown folder, the file list and the index page
    // read it again, the shown file kept.
    void ReloadIfShownFolder(const QString& folder);

private:
    // Shows a movie again, where it was, after the file command that let it go changed nothing.
    void showKeptMovie(const QString& movie, double position, int state);

    MainWindow& m;
};

} // namespace vedral
