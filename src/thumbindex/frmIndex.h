#pragma once
// The thumbnail index window beside the main window: one page of 24 cells (pictures, presentation icons or
// movie players) above a bar with the movie, explore, refresh and paging buttons.
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Menu.h"

#include <array>
#include <functional>
#include <memory>

namespace vedral {

class ThumbLoader;

class FrmIndex : public vb::Form {
    Q_OBJECT
public:
    static constexpr int Cells = 24;
    // Bytes of whole pictures a page keeps for the main view to take; beyond it the main view loads the file.
    static inline qint64 FullPictureBudget = qint64(512) << 20;

    FrmIndex();
    ~FrmIndex() override;

    // The cells: nine control arrays, element k is cell k (row by row, 4 across).
    std::array<vb::Frame*, Cells> Frame2{};
    std::array<vb::ImageBox*, Cells> Image1{};
    std::array<MediaPlayer*, Cells> MediaPlayer1{};
    // The cell players let go of path (stopped, no file), once the window's load has run.
    void releaseCellFiles(const QString& path);
    // The first cell player holding path stops and lets it go (before a rename of the main window's movie).
    void releaseFirstCellMovie(const QString& path);
    // The page's cells that play path pause (one movie plays in one place).
    void pauseCellsPlaying(const QString& path);
    std::array<vb::Label*, Cells> LabImage{};
    std::array<vb::ImageBox*, Cells> ImgList{};
    std::array<vb::ScrollBar*, Cells> HScroll1{};
    std::array<vb::CommandButton*, Cells> cmdPlaySmall{};
    std::array<vb::CommandButton*, Cells> cmdPauseSmall{};
    std::array<vb::CommandButton*, Cells> cmdStopSmall{};

    vb::Frame* FraFondo = nullptr;
    vb::Frame* Frame3 = nullptr;
    vb::Label* LabType = nullptr;
    vb::Label* LabLoad = nullptr;
    vb::CommandButton* cmdPlay = nullptr;
    vb::CommandButton* cmdPause = nullptr;
    vb::CommandButton* cmdStop = nullptr;
    vb::CommandButton* cmdVol = nullptr;
    vb::CommandButton* cmdDir = nullptr;
    vb::CommandButton* cmdRefr = nullptr;
    vb::CommandButton* cmdBack = nullptr;
    vb::CommandButton* cmdNext = nullptr;
    vb::CommandButton* cmdTrucco = nullptr;

    // The cell popup.
    vb::MenuItem SFPOPUP{QStringLiteral("SFPOPUP")};
    vb::MenuItem* menu(const QString& name) override { return SFPOPUP.find(name); }
    vb::MenuItem *mnuOpen = nullptr, *mnusepp = nullptr, *mnuPlay = nullptr, *mnuStop = nullptr, *mnuMove = nullptr,
                 *mnuSave = nullptr, *mnuPrint = nullptr, *mnuClipboard = nullptr, *mnuShellOpen = nullptr,
                 *mnuShellEdit = nullptr, *mnuAdd = nullptr, *mnuRemove = nullptr, *mnuGlobal = nullptr,
                 *mnuWall = nullptr, *mnuRemoveWall = nullptr, *SFRename = nullptr, *SFDelete = nullptr,
                 *SFInfo = nullptr;

    // Selection: the cell and the info part of its tag.
    int SelectedCell = 0;
    QString SelectedInfo;

    // Window.
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    void Form_OLEDragDrop(vb::DataObject& Data, int& Effect, int Button, int Shift, float X, float Y) override;
    bool hasDropHandler() const override { return true; }

    // Page build of page IndexPage of FileList.
    void Carica_Preview();
    // Starts the decodes of page page of FileList before its build (which takes them over); shownName is the
    // main window's.
    void PrestartPage(int page, const QString& shownName);
    // Decodes queued or running for the pages, on all the workers (tests).
    static int PageDecodesRunning();
    // Shows a file in the main window; cellText names the cell whose picture it may take ("" for none).
    void Mostra_Main(const QString& name, QString& cellText, double position);

    // Paging, explore, refresh.
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdDir_Click();
    void cmdRefr_Click();

    // Selection and the way back.
    void Image1_Click(int Index);
    void Image1_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Image1_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Image1_DblClick(int Index);
    void Frame2_Click(int Index);
    void Frame2_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Frame2_DblClick(int Index);
    void LabImage_Click(int Index);
    void LabImage_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void LabImage_DblClick(int Index);
    void MediaPlayer1_Click(int Index);
    void MediaPlayer1_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void MediaPlayer1_DblClick(int Index);
    void mnuOpen_Click();

    // Cell movies.
    void cmdPlay_Click();
    void cmdPause_Click();
    void cmdStop_Click();
    void cmdVol_Click();
    void cmdPlaySmall_Click(int Index);
    void cmdPauseSmall_Click(int Index);
    void cmdStopSmall_Click(int Index);
    void HScroll1_Change(int Index);
    void MediaPlayer1_PlayStateChange(int Index, int OldState, int NewState);
    void MediaPlayer1_LengthChange(int Index);
    void MediaPlayer1_KeyDown(int Index, int& KeyCode, int Shift);
    void mnuPlay_Click();
    void mnuStop_Click();

    // Popup commands on the selected cell (file operations; filled in by their own code).
    void mnuAdd_Click();
    void mnuRemove_Click();
    void mnuGlobal_Click();
    void mnuClipboard_Click();
    void mnuSave_Click();
    void mnuMove_Click();
    void mnuPrint_Click();
    void mnuWall_Click();
    void mnuRemoveWall_Click();
    void mnuShellOpen_Click();
    void mnuShellEdit_Click();
    void SFRename_Click();
    void SFDelete_Click();
    void SFInfo_Click();

    // The whole picture a picture cell keeps for the main view (empty when the page's budget held none, or
    // for a movie or empty cell).
    vb::Picture CellFullPicture(int cell) const;

    // Shows or hides the "in the image list" mark of the cell that shows path (exact comparison).
    void MarkListed(const QString& path, bool visible);
    // Whether the window answers the main window's requests (from its load on).
    bool takesRequests() const { return takesRequests_; }
    // Told when a cell's picture has been put on screen during a build (benchmarks and tests).
    std::function<void(int cell)> CellShown;

private:
    void createControls();
    void createMenus();
    void relocalize();
    void popupAt(int Index);
    // This window's refresh after a cell command changed the folder's files.
    void refreshKeepingView();
    // Puts a loaded picture into an empty thumbnail, shrunk and centred in its cell as a build would.
    void fillEmptyThumbnail(int Index, const vb::Picture& picture);
    void placeThumbnail(int j, float w, float h);
    // Yields; false when a newer build has started meanwhile (this one must leave the cells alone).
    bool yieldFor(quint64 gen);
    void thumbError(const QString& path, int i, int number, const QString& description);
    void queuePage(ThumbLoader& loader, qsizetype page, const QString& shownName);
    QSize thumbBox() const;

    std::array<vb::Picture, Cells> full_{};
    std::unique_ptr<ThumbLoader> loader_;
    // A page started before its build: the folder, page and box it was started for.
    std::unique_ptr<ThumbLoader> early_;
    QString earlyFolder_;
    qsizetype earlyPage_ = -1;
    QSize earlyBox_;
    quint64 buildGen_ = 0;
    bool takesRequests_ = false, ownsCellPicture_ = false, releasesCellFiles_ = false;
};

FrmIndex& frmIndex();
bool frmIndexLoaded();
// The index window while it exists (loaded or not), else null.
FrmIndex* frmIndexIfMade();

} // namespace vedral
