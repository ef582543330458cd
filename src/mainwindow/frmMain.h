#pragma once
// The main window: toolbar frame with the folder browsing controls, the view area and the status bar.
#include "core/MainWindow.h"
#include "operations/CaptureCommands.h"
#include "operations/FileCommands.h"
#include "operations/MovieFrameCapture.h"

#include <array>
#include <memory>

namespace vedral {

class CropTool;
class FolderBrowsing;
class FullScreen;
class MovieCommands;
class PictureDisplay;
class Slideshow;
class ViewerMouse;

class FrmMain : public MainWindow {
    Q_OBJECT
public:
    FrmMain();
    ~FrmMain() override;

    vb::MenuItem* menu(const QString& name) override;

    // Start-up.
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void PlaceStatusBar();

    // Handlers the start-up raises or calls. Several are filled in by the browsing and view code.
    void Chkcicle_Click();
    void chkAnim_Click();
    void ChkAuto_Click();
    void Option1_Click(int Index);
    void Drive1_Change();
    void Dir1_Change();
    void HScroll1_Change();
    void CboType_Click() override;
    void cmdHelp_Click();
    void Carica_URL();
    bool Testa_CDRom(const QString& path);
    void Carica_ListaImages(QString StartFile) override; // by value: callers pass g.CurFile, which the scan overwrites
    void Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath,
                      double StartPos) override;
    // Hides the picture, the browser and the player, letting the player's file go.
    void ClearView();
    // The file the player holds ("" when none).
    QString MovieFileOfPlayer() const;
    // The folder the file list was read from.
    const QString& listFolder() const override { return ListFolder; }

    // What the shell answered when a folder was explored (from here or from the index window).
    void noteExplored(int shellResult) override;

    // Drives and folder change.
    bool Testa_CDPronto(const QString& DriveText);
    void Drive1_Scroll();
    void cmdUp_Click();
    void Dir1_MouseDown(int Button, int Shift, float X, float Y);
    void mnuDirOpen_Click();
    void mnuDirExpl_Click();
    // The drive list's drive as the handlers name it: its mount point (an optical drive without a disc: its
    // device).
    QString DriveOfList() const;
    // Testa_CDPronto for the drive list's entry, looked up again among the drives as they are now (the list
    // keeps the entry it was read with: an ejected disc or an unmounted volume is not ready).
    bool DriveListReady();
    // The drive prompt the folder handlers share: "Drive <drive> Not Ready ..." for error 68, else
    // "Error reading Drive <drive>", with Retry and Cancel. True on Retry.
    bool DrivePrompt(int error, const QString& drive);
    // After Cancel in the drive prompt: the drive list goes to the drive when its volume has a label, else
    // to AppDrive with control events off. Control events are on at the end.
    void RestoreDriveList(const QString& drive);

    // Type-filter change and the program-wide refresh.
    void cmdRefr_Click() override;

    // Stepping and the slideshow.
    void cmdNext_Click();
    void cmdBack_Click();
    void TimerImage_Timer();
    void Frame1_Click();
    // Pause: interval 0 and disabled. Restart: the slideshow interval and enabled, only while CycleOn.
    void PauseSlideshow() override;
    void RestartSlideshow() override;

    // What the program last opened through the shell. A slideshow tick is skipped while Vedral is not the
    // active application and that was a presentation or a folder (a program of the desktop is in front).
    enum class ShellOpenKind { None, Presentation, Folder, Other };
    static void noteShellOpen(ShellOpenKind kind);
    static ShellOpenKind lastShellOpen();
    bool SlideTickSkipped() const;

    // The thumbnail index, asked through the window seam: hiding its cell grid and progress label, and
    // building page IndexPage of the current list.
    void hideIndexGrid();
    void requestIndexPage();

    // The one drop handler of the main and index windows: the first dropped file, or a text path ("FILE:"
    // stripped), is shown or its folder opened under All Supported.
    void HandleDropData(vb::DataObject& Data);
    void Form_OLEDragDrop(vb::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y) override;
    bool hasDropHandler() const override { return true; }
    // Hands the browser control's and the index window's drops to HandleDropData.
    void wireDrops();
    void showFirstAfterRefresh();

    // Path box and its history.
    void Inserisci_URL(const QString& Path);
    void CboURL_Change();
    void CboURL_Click();
    void CboURL_DropDown();
    void CboURL_Scroll();
    void cmdClear_Click();

    // Crop selection: a rectangle over ImgEgg or MediaPlayer1, relative to the control pressed.
    void cmdRitaglia_Click();
    void Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl);
    void Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl);
    void CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl);
    void Misura_Area(vb::Control<QWidget>* Ctl);
    void EndCropMode() override;
    void LabMis_Click();
    void LabMis_MouseDown(int Button, int Shift, float X, float Y);
    void ImgEgg_MouseDown(int Button, int Shift, float X, float Y);
    void ImgEgg_MouseMove(int Button, int Shift, float X, float Y);
    void ImgEgg_MouseUp(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseUp(int Button, int Shift, float X, float Y);

    // Commands the keys, the viewer mouse and the crop popup call.
    void SFDelete_Click();
    void SFRename_Click();
    void SFInfo_Click();
    void mnuMove_Click();
    // Shows a movie at position, playing again when state was Playing.
    void ShowMovieAgain(const QString& movie, double position, int state) override;
    // The viewer goes blank: no picture, movie or animation, and no status texts of the file that went.
    void BlankViewer() override;
    // After a file was written into folder: when that is the shown folder, the file list and the index page
    // read it again, the shown file kept.
    void ReloadIfShownFolder(const QString& folder) override;
    void mnuClipboard_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdGrab_Click();
    void mnuWall_Click() override;
    void mnuRemoveWall_Click() override;
    void cmdAdd_Click() override;
    void mnuRemove_Click() override;
    void mnuGlobal_Click();
    void cmdIndex_Click();
    void cmdAbout_Click();
    void mnuCropClip_Click();
    void mnuCropPrint_Click();
    void mnuCropSave_Click();
    void Img_Punto_Inizio(vb::Control<QWidget>* Ctl, float X, float Y);
    void Img_Punto_Fine(vb::Control<QWidget>* Ctl, float X, float Y);
    // The viewer popup SFPOPUP in its picture and its movie variant.
    void ShowPicturePopup();
    void ShowMoviePopup();

    void Zoom_Image(int Percent, const QString& Source);
    void Adatta_Image(const QString& Source);
    void Reale_Image(const QString& Source);
    void Centra_Image(vb::Control<QWidget>* Ctl);
    void mnufit_Click();
    void mnuFull_Click();
    void mnu10_Click();
    void mnu25_Click();
    void mnu50_Click();
    void mnu75_Click();
    void mnu100_Click();
    void mnu125_Click();
    void mnu150_Click();
    void mnu175_Click();
    void mnu200_Click();
    void mnu300_Click();
    void mnu400_Click();
    void mnu800_Click();
    void cmdExpand_Click();
    void cmdReduce_Click();
    void mnuAnim_Click();
    void mnuPlay_Click();
    void mnuStop_Click();
    void mnuFullScreen_Click() override;
    // Connects the popup's zoom, fit and movie items to their handlers (after the menus exist).
    void wireViewMenus();

    // Whether a picture is larger than the view (as wide as the window, or as high as the view area).
    bool PictureIsPannable() const;
    void ImgEgg_DblClick();
    void MediaPlayer1_KeyPress(int& KeyAscii);
    void MediaPlayer1_PlayStateChange(int OldState, int NewState);
    void MediaPlayer1_LengthChange();
    void MediaPlayer1_NaturalSizeChange();
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseUp(int Button, int Shift, float X, float Y) override;
    void Form_Click() override;
    void Form_DblClick() override;
    void FraFondoTop_MouseDown(int Button, int Shift, float X, float Y);
    void Frame1_MouseDown(int Button, int Shift, float X, float Y);
    void mnuShellOpen_Click();
    void mnuShellEdit_Click();

    // The program's event loop runs (tests drive the windows without it, and must not be told to end).
    static bool mainLoopRunning() { return mainLoopRunning_; }
    static void setMainLoopRunning(bool on) { mainLoopRunning_ = on; }
    // Saves the image list and the preferences, marks the program as closing and unloads every other
    // window. A failing save ends it there (the error goes to the caller).
    void SaveSettings();
    void cmdLink_Click();
    void FraFondoTop_DblClick();
    void Frame1_DblClick();
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    // The pointer family: back to the default pointer unless the crop tool is armed.
    void ResetPointer();
    // The drop family hands every drop here.
    void HandleDrop(vb::DataObject& Data);

    // Shows the image list window and gives it the focus.
    void cmdList_Click() override;
    // Connects cmdList and the image list's hooks (save at exit, index marks).
    void wireImageList();

    // The full-screen switch itself (mnuFullScreen_Click runs it).
    void FullScreenSwitch();

    // Toolbar copy to the clipboard (mnuClipboard_Click and Ctrl+C call it).
    void cmdClip_Click();

    // The movie-frame capture, in the variant of the calling command: the frame (the movie's own size) to
    // HandOver, window and player put back as they were.
    using FrameVariant = vedral::FrameVariant;
    using FrameHandOver = vedral::FrameHandOver;
    void Cattura_Fotogramma(FrameVariant Variant, const FrameHandOver& HandOver);

    // Frame grab (mnuGrab_Click, F8 and Ctrl+A call it).
    void mnuGrab_Click();
    // The selected area over Ctl as the screen shows it (selection lines hidden), saved as a bitmap to Path.
    void Copia_Area(const QString& Path, vb::Control<QWidget>* Ctl);

    // File and capture commands.
    QString shownDimText() const override;
    ViewScaling viewScaling() const override;
    void setViewScaling(const ViewScaling& scaling) override;
    void setSkipResize(bool skip) override { SkipResize = skip; }
    void checkFitOptionQuietly() override;

    // The view's state the rest of the window sets.
    void setListFolder(const QString& folder) override { ListFolder = folder; }

private:
    void createControls();
    void createMenus();

    // The state of the window.
    QString AppDrive;
    QString ListFolder;
    QString WorkPath;
    int UrlTypedLen = 0;
    bool UrlBusy = false;
    bool SkipResize = false;
    // How often the layout ran (tests read it).
    int layoutCount = 0;
    // The command the last key ran, "" when it ran none (tests read it).
    QString lastKeyCommand;
    // Set when the program ended; a handler that comes back from a nested loop after it does nothing more.
    bool Ending = false;
    // Counts list builds, so that a build started while another yields ends the older one.
    quint64 listGeneration = 0;
    static inline bool mainLoopRunning_ = false;

    // The parts of the window.
    friend class Slideshow;
    friend class FolderBrowsing;
    friend struct FrmMainProbe;
    std::unique_ptr<CropTool> crop_;
    std::unique_ptr<ViewerMouse> mouse_;
    std::unique_ptr<Slideshow> slideshow_;
    std::unique_ptr<FolderBrowsing> browsing_;

    // The file and capture commands.
    std::unique_ptr<FileCommands> files_ = std::make_unique<FileCommands>(*this);
    std::unique_ptr<MovieFrameCapture> frameCapture_ = std::make_unique<MovieFrameCapture>(*this);
    std::unique_ptr<CaptureCommands> captures_ = std::make_unique<CaptureCommands>(*this, *frameCapture_);

    // The display, full screen and the movie commands.
    std::unique_ptr<PictureDisplay> display_;
    std::unique_ptr<FullScreen> fullScreen_;
    std::unique_ptr<MovieCommands> movieCommands_;
};

FrmMain& frmMain();
bool frmMainLoaded();
vb::FormRef<FrmMain>& frmMainRef();

} // namespace vedral
