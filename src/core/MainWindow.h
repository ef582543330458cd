#pragma once
// What the other windows and the main window's parts may use of the main window: its controls and the commands
// they call. FrmMain (mainwindow/) is the one implementation; the windows' layer registers it at start-up, so
// that no folder below it includes the main window.
#include "runtime/Controls.h"
#include "runtime/DirListBox.h"
#include "runtime/DriveListBox.h"
#include "runtime/Form.h"
#include "runtime/ImageBox.h"
#include "runtime/LineOverlay.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Menu.h"
#include "runtime/Timer.h"
#include "runtime/WebBrowser.h"

#include <array>
#include <functional>

namespace vedral {

class MainWindow : public vb::Form {
public:
    using vb::Form::Form;

    // Toolbar.
    vb::Frame* FraFondoTop = nullptr;
    vb::Frame* Frame1 = nullptr;
    vb::ComboBox* CboURL = nullptr;
    vb::CommandButton* cmdClear = nullptr;
    vb::DriveListBox* Drive1 = nullptr;
    vb::DirListBox* Dir1 = nullptr;
    vb::CommandButton* cmdUp = nullptr;
    vb::ComboBox* CboType = nullptr;
    std::array<vb::OptionButton*, 2> Option1{};
    vb::CheckBox* chkAnim = nullptr;
    vb::CheckBox* ChkAuto = nullptr;
    vb::CheckBox* ChkCicle = nullptr;
    vb::TextBox* txtTime = nullptr;
    vb::ScrollBar* HScroll1 = nullptr;
    vb::CommandButton* cmdBack = nullptr;
    vb::CommandButton* cmdNext = nullptr;
    vb::CommandButton* cmdRefr = nullptr;
    vb::CommandButton* cmdIndex = nullptr;
    vb::CommandButton* cmdExpand = nullptr;
    vb::CommandButton* cmdReduce = nullptr;
    vb::CommandButton* cmdRitaglia = nullptr;
    vb::CommandButton* cmdSave = nullptr;
    vb::CommandButton* cmdClip = nullptr;
    vb::CommandButton* cmdPrint = nullptr;
    vb::CommandButton* cmdGrab = nullptr;
    vb::CommandButton* cmdAdd = nullptr;
    vb::CommandButton* cmdList = nullptr;
    vb::CommandButton* cmdLink = nullptr;
    vb::CommandButton* cmdHelp = nullptr;
    vb::CommandButton* cmdAbout = nullptr;
    vb::CommandButton* cmdTrucco = nullptr;

    // View area.
    vb::ImageBox* ImgEgg = nullptr;
    vedral::WebBrowser* WebBrowser1 = nullptr;   // browser control (animated GIFs)
    vedral::MediaPlayer* MediaPlayer1 = nullptr; // media-player control
    vb::LineOverlay* CropLines = nullptr;
    vb::Line LinOrizTop, LinOrizBot, LinVertLef, LinVertRig;
    vb::Label* LabMis = nullptr;

    // Status bar.
    vb::Frame* FraFondoBot = nullptr;
    vb::Label* LabNum = nullptr;
    vb::Label* LabFil = nullptr;
    vb::Label* LabSiz = nullptr;
    vb::Label* LabPix = nullptr;
    vb::Label* LabZoom = nullptr;
    vb::ImageBox* ImgTyp = nullptr;

    // Hidden scratch pictures and the slideshow timer.
    vb::ImageBox* ImgWall = nullptr;
    vb::PictureBox* Picture1 = nullptr;
    vb::Timer* TimerImage = nullptr;

    // Popup menus.
    vb::MenuItem SFPOPUP{QStringLiteral("SFPOPUP")};
    vb::MenuItem DIRPOPUP{QStringLiteral("DIRPOPUP")};
    vb::MenuItem SFCrop{QStringLiteral("SFCrop")};
    vb::MenuItem* menu(const QString& name) override = 0;

    // Shows the next (Back false) or previous file, or FileName; Source "" the file, else a cell's picture.
    virtual void Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath,
                              double StartPos) = 0;
    virtual void Carica_ListaImages(QString StartFile) = 0;
    // The folder the file list was read from.
    virtual const QString& listFolder() const = 0;
    virtual void cmdRefr_Click() = 0;
    virtual void cmdList_Click() = 0;
    virtual void cmdAdd_Click() = 0;
    virtual void mnuRemove_Click() = 0;
    virtual void mnuWall_Click() = 0;
    virtual void mnuRemoveWall_Click() = 0;
    virtual void PauseSlideshow() = 0;
    virtual void RestartSlideshow() = 0;
    // Shows a movie at position, playing again when state was Playing.
    virtual void ShowMovieAgain(const QString& movie, double position, int state) = 0;
    // The viewer goes blank: no picture, movie or animation, and no status texts of the file that went.
    virtual void BlankViewer() = 0;
    // What the shell answered when a folder was explored (from here or from the index window).
    virtual void noteExplored(int shellResult) = 0;

    // 07", 42", 3' 05": whole seconds, halves to even.
    static QString DurationText(double seconds);

    // The picture of a thumbnail cell by its index, for a display that reuses it (set by the index window).
    std::function<vb::Picture(int index)> CellPicture;

    // What the file and capture commands ask of the rest of the window.
    // After a file was written into folder: when that is the shown folder, the file list and the index page
    // read it again, the shown file kept.
    virtual void ReloadIfShownFolder(const QString& folder) = 0;
    // The shown file's dimensions (or duration) text.
    virtual QString shownDimText() const = 0;
    virtual void EndCropMode() = 0;
    virtual void mnuFullScreen_Click() = 0;
    virtual void CboType_Click() = 0;
    // The view's zoom and fit percent (0: none). A resize drops both; the frame capture puts back what it took.
    struct ViewScaling {
        double zoom = 0, fit = 0;
    };
    virtual ViewScaling viewScaling() const = 0;
    virtual void setViewScaling(const ViewScaling& scaling) = 0;
    // While set, the resize handler lets the window's size change without a layout (the capture's sizes).
    virtual void setSkipResize(bool skip) = 0;
    // "Fit win" checked without its click handler running.
    virtual void checkFitOptionQuietly() = 0;

    // The view's state the rest of the window sets.
    // The folder the file list was read from (a display of a full path keeps it).
    virtual void setListFolder(const QString& folder) = 0;
};

// The main window, made when none exists yet.
MainWindow& mainWindow();
bool mainWindowLoaded();
// The main window while it exists (loaded or not), else null.
MainWindow* mainWindowIfMade();

} // namespace vedral
