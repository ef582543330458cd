#pragma once
// The capture commands of the main window: the shown picture or movie frame to the clipboard, the printer or
// the desktop wallpaper; the frame grab; the crop selection's area copied, saved or printed.
#include "runtime/Control.h"
#include "runtime/Picture.h"

#include <QString>
#include <QWidget>

namespace vedral {

class MainWindow;
class MovieFrameCapture;

class CaptureCommands {
public:
    CaptureCommands(MainWindow& m, MovieFrameCapture& frameCapture) : m(m), frameCapture(frameCapture) {}

    // Copy to the clipboard.
    void cmdClip_Click();
    // Printing.
    void cmdPrint_Click();
    void mnuCropPrint_Click();
    // Wallpaper.
    void mnuWall_Click();
    void mnuRemoveWall_Click();
    // Frame grab, and the numbered names of grabs and areas.
    void cmdGrab_Click();
    static QString GrabProposal(const QString& Folder, const QString& File);
    static QString AreaProposal(const QString& Folder, const QString& File);
    // The crop selection's area: to the clipboard, or saved as a bitmap to a file the user picks.
    void mnuCropClip_Click();
    void mnuCropSave_Click();
    // The selected area over Ctl as the screen shows it (selection lines hidden), saved as a bitmap to Path.
    void Copia_Area(const QString& Path, vb::Control<QWidget>* Ctl);

private:
    vb::Picture CaptureArea(vb::Control<QWidget>* Ctl);
    // Asks before a grab or an area replaces a file; never lets one land on the shown file.
    bool MayWriteBitmap(const QString& Path);
    // Prints Pic once per copy (a presentation: the shell's print, once per copy).
    void PrintCopies(const vb::Picture& Pic, int Copies, bool Presentation);
    void PrintBegin();
    void PrintEnd();
    static QString shownPath();

    MainWindow& m;
    MovieFrameCapture& frameCapture;
};

} // namespace vedral
