// The index window: its controls, load and close, keys, paging, explore and refresh, and the small
// handlers every control shares (pointer reset on mouse moves, drops).
#include "thumbindex/frmIndex.h"
#include "core/FileOps.h"
#include "core/Icons.h"
#include "core/Localize.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "platform/ShellLauncher.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "runtime/VbError.h"
#include "thumbindex/ThumbLoader.h"

#include <QPainter>
#include <algorithm>

namespace vedral {

namespace {

vb::FormRef<FrmIndex> g_frmIndex;

// Key codes of the letters equal their ASCII capitals (A is 65), so one value serves for a letter
// whether or not Shift is down.
constexpr int kKeyA = 65, kKeyC = 67, kKeyD = 68, kKeyE = 69, kKeyG = 71, kKeyI = 73, kKeyM = 77, kKeyN = 78,
              kKeyP = 80, kKeyR = 82, kKeyS = 83, kKeyV = 86, kKeyW = 87;

// Cell positions in twips: columns and rows of the grid.
constexpr float kFrameLeft[4] = {0, 1513, 3026, 4540};
// Indexed by column, k % 4. These are measured from FraFondo's left edge, not the cell frame's,
// because the seek bars are children of FraFondo.
constexpr float kScrollLeft[4] = {40, 1560, 3070, 4590};
constexpr float kPauseLeft[4] = {486, 1997, 3507, 5027};
constexpr float kStopLeft[4] = {922, 2435, 3945, 5465};
constexpr float kFrameTop[6] = {0, 1272, 2544, 3816, 5088, 6360};
// Each value is the row's kFrameTop plus 840, and kButtonTop is the same plus 930: row 1 gives
// 1272 + 840 = 2112 and 1272 + 930 = 2202. Moving a row means changing all three tables together.
constexpr float kScrollTop[6] = {840, 2112, 3384, 4656, 5928, 7200};
constexpr float kButtonTop[6] = {930, 2202, 3474, 4746, 6018, 7290};

// Builds a control, names it and places it in twips. The extra arguments come before the parent in
// the constructor call, so a scroll bar is built as ScrollBar(Qt::Horizontal, parent). The parent
// owns the control; the pointer handed back must not be deleted by the caller.
template <class T, class... A>
T* make(QWidget* parent, const QString& name, float l, float t, float w, float h, A&&... a)
{
    auto* c = new T(std::forward<A>(a)..., parent);
    c->setObjectName(name);
    c->Move(l, t, w, h);
    return c;
}

// Gives each array element a name of its own: cellName("Image1", 5) is "Image1_5".
QString cellName(const char* array, int k)
{
    return QString::fromLatin1(array) + QLatin1Char('_') + QString::number(k);
}

// The bar's buttons share one top and one height, so only the left edge and the width vary.
// TabFocus lets the keyboard reach a button, while a mouse click leaves the focus where it was.
vb::CommandButton* barButton(QWidget* parent, const char* name, float l, float w, const QIcon& icon)
{
    auto* b = make<vb::CommandButton>(parent, QString::fromLatin1(name), l, 7815, w, 330);
    b->setPicture(icon);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The in-list marker: a small round badge.
vb::Picture listMarkPicture()
{
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 40, 0), 1));
    p.setBrush(QColor(255, 140, 0));
    // Inset by half a pixel because the pen is 1 wide and centred on the outline: the stroke then
    // runs from 0 to 10 and just fills the image without being clipped.
    p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
    p.setPen(QPen(Qt::white, 1.4));
    // This line and the next share the point (4.3, 7.0), which joins them into a tick.
    p.drawLine(QPointF(2.6, 5.2), QPointF(4.3, 7.0));
    p.drawLine(QPointF(4.3, 7.0), QPointF(7.4, 3.0));
    return vb::Picture::fromImage(img, vb::PictureKind::Icon);
}

// A cell's engine: the real one is made when a movie is first loaded, by the factory in force then, so that
// a page of pictures never pays for 24 players.
class LazyEngine : public MediaEngine {
public:
    // The one call that creates the real engine. Until it has run, the other calls do nothing,
    // apart from volume and mute, which are remembered.
    MediaInfo load(const QString& path) override { return real().load(path); }
    void unload() override
    {
        if (real_)
            real_->unload();
    }
    void play() override
    {
        if (real_)
            real_->play();
    }
    void pause() override
    {
        if (real_)
            real_->pause();
    }
    void stop() override
    {
        if (real_)
            real_->stop();
    }
    void seek(double seconds) override
    {
        if (real_)
            real_->seek(seconds);
    }
    void setVolume(int percent) override
    {
        // Kept even when a real engine exists, and it is all that happens when none does: real()
        // hands the value on once the engine is made.
        volume_ = percent;
        if (real_)
            real_->setVolume(percent);
    }
    void setMute(bool mute) override
    {
        mute_ = mute;
        if (real_)
            real_->setMute(mute);
    }
    void showFirstFrame() override
    {
        if (real_)
            real_->showFirstFrame();
    }
    // Answers false until a movie has been loaded, since there is no engine to ask yet.
    bool coarseClock() const override { return real_ && real_->coarseClock(); }

private:
    // Returns the real engine, making and wiring it on the first call. Later calls return the same
    // one, so the listener is installed once.
    MediaEngine& real()
    {
        if (!real_) {
            // The LazyEngines guard must be gone by now. With its factory still in force this
            // would give another LazyEngine, whose load would ask for yet another, without end.
            real_ = makeMediaEngine();
            // Through this engine's listener as it is at each call (the player clears it when it goes).
            Listener l;
            // Capturing this is sound because real_ belongs to this object and, as a member of the
            // derived class, is destroyed before the base's listener_. Each callback tests its
            // target at the time of the call, as the listener may be replaced or cleared after the
            // engine was made.
            l.event = [this](EngineEvent e) {
                if (listener_.event)
                    listener_.event(e);
            };
            l.time = [this](double t) {
                if (listener_.time)
                    listener_.time(t);
            };
            l.length = [this](double t) {
                if (listener_.length)
                    listener_.length(t);
            };
            l.size = [this](QSize z) {
                if (listener_.size)
                    listener_.size(z);
            };
            l.frame = [this](const QImage& f) {
                if (listener_.frame)
                    listener_.frame(f);
            };
            real_->setListener(std::move(l));
            // Replays what was set while there was no engine: after setVolume(40) and then a first
            // load, the new engine gets 40 before it loads the file. Without such calls it gets
            // 100 and not muted.
            real_->setVolume(volume_);
            real_->setMute(mute_);
        }
        return *real_;
    }
    // Null until the first load. unload() keeps the object, so a cell that goes from movie to
    // picture and back uses its engine again.
    std::unique_ptr<MediaEngine> real_;
    int volume_ = 100;
    bool mute_ = false;
};

// Players made while it lives get a lazy engine.
class LazyEngines {
public:
    // Remembers the factory in force before replacing it; the destructor needs it to put things
    // back.
    LazyEngines() : outer_(mediaEngineFactory())
    {
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<LazyEngine>()); });
    }
    // Runs on every way out of the scope, an exception included, so the lazy factory cannot stay
    // in force for players made elsewhere.
    ~LazyEngines() { setMediaEngineFactory(outer_); }
    // A copy would restore the factory a second time, at the end of its own life, possibly over
    // one set in the meantime.
    LazyEngines(const LazyEngines&) = delete;
    LazyEngines& operator=(const LazyEngines&) = delete;

private:
    MediaEngineFactory outer_;
};

} // namespace

FrmIndex& frmIndex() { return g_frmIndex(); }
bool frmIndexLoaded() { return g_frmIndex.IsLoaded(); }
FrmIndex* frmIndexIfMade() { return g_frmIndex.get(); }

void FrmIndex::releaseCellFiles(const QString& path)
{
    if (!releasesCellFiles_)
        return;
    // All 24 players are asked, not just those of a first match, because the same file may be held
    // by more than one.
    for (MediaPlayer* p : MediaPlayer1)
        releaseCellPlayer(p, path);
}

// Unlike releaseCellFiles this does not wait for the window's load, and it ends at the first
// player that holds the path.
void FrmIndex::releaseFirstCellMovie(const QString& path)
{
    for (MediaPlayer* p : MediaPlayer1) {
        if (p && p->MovieFile() == path) {
            // A player that fails to stop must not keep the caller from going on. The movie is
            // stopped before its file is cleared.
            vb::ignoringErrors([&] {
                p->StopPlay();
                p->setMovieFile(QString());
            });
            // Outside the guarded block, so the search ends at the first match even when letting
            // go failed.
            break;
        }
    }
}

void FrmIndex::pauseCellsPlaying(const QString& path)
{
    // The page size is shared state that can be changed elsewhere; taking the smaller of the two
    // keeps the index inside the array.
    const int n = std::min<int>(G().IndexPageSize, static_cast<int>(MediaPlayer1.size()));
    for (int i = 0; i < n; ++i) {
        MediaPlayer* cell = MediaPlayer1[i];
        if (!cell)
            continue;
        // Guarded cell by cell: an error in one player does not stop the cells after it from being
        // paused.
        vb::ignoringErrors([&] {
            if (cell->MovieFile() == path && cell->PlayerState() == MediaPlayer::Playing)
                cell->PausePlay();
        });
    }
}

FrmIndex::FrmIndex() : vb::Form(QStringLiteral("frmIndex"))
{
    // A tool window: a close box only, and no entry of its own in the taskbar.
    setCloseBoxOnly();
    setWindowIcon(appIcon());
    setAcceptDrops(true);
    // The form sees each key before the focused control does, which Form_KeyDown needs for its
    // shortcuts to work wherever the focus is.
    KeyPreview = true;
    HelpContextID = 102;
    setCaption(QStringLiteral(" Vedral"));
    createControls();
    createMenus();
}

FrmIndex::~FrmIndex()
{
    // Cancels both kinds of decoding, that of the current build and that of a page started ahead
    // of its build, before the members that hold them are destroyed.
    if (loader_)
        loader_->cancel();
    if (early_)
        early_->cancel();
    // Clears the callback only if Form_Load installed it; one set by someone else stays. The main
    // window may already be gone at this point, hence the null test.
    if (ownsCellPicture_)
        if (MainWindow* m = mainWindowIfMade())
            m->CellPicture = nullptr;
}

void FrmIndex::createControls()
{
    FraFondo = make<vb::Frame>(this, QStringLiteral("FraFondo"), 30, -45, 6020, 7710);
    FraFondo->setBorderStyle(0);
    const vb::Picture mark = listMarkPicture();
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6);

    // Lives to the end of createControls, so the 24 players made below get a LazyEngine each. The
    // former factory is back before any cell can be given a movie.
    const LazyEngines lazy;
    for (int k = 0; k < Cells; ++k) {
        // Cells run row by row, 4 across: k = 6 is column 2, row 1, which puts its frame at left
        // 3026, top 1272.
        const int col = k % 4, row = k / 4;
        vb::Frame* f = make<vb::Frame>(FraFondo, cellName("Frame2", k), kFrameLeft[col], kFrameTop[row], 1400, 1290);
        Frame2[k] = f;
        Image1[k] = make<vb::ImageBox>(f, cellName("Image1", k), 40, 100, 1300, 975);
        Image1[k]->setBorderStyle(1);
        // Lies over the same part of the cell as Image1 and starts hidden, so that the cell can
        // show either a picture or a movie.
        MediaPlayer1[k] = make<MediaPlayer>(f, cellName("MediaPlayer1", k), 40, 120, 1300, 720);
        MediaPlayer1[k]->setStartOnLoad(false);
        MediaPlayer1[k]->setViewSize(MediaPlayer::FitToSize);
        MediaPlayer1[k]->hide();
        LabImage[k] = make<vb::Label>(f, cellName("LabImage", k), 40, 1080, 1300, 180);
        LabImage[k]->setFontSpec(QStringLiteral("Arial"), 6.75, false);
        LabImage[k]->setBackStyle(0);
        LabImage[k]->setAlignment(2);
        ImgList[k] = make<vb::ImageBox>(f, cellName("ImgList", k), 1260, 1100, 150, 150);
        ImgList[k]->setStretch(true);
        ImgList[k]->hide();
        f->hide();
    }
    // The seek bars and the small buttons lie on the grid, over the lower part of each cell's player.
    for (int k = 0; k < Cells; ++k) {
        const int col = k % 4, row = k / 4;
        // Only cell 0 starts at 50; cells 4, 8 and so on in the same column use 40. The play
        // button below takes the same left edge.
        const float left = k == 0 ? 50 : kScrollLeft[col];
        // A child of FraFondo, not of the cell's frame, so hiding Frame2[k] does not hide it: the
        // bar and the small buttons have to be shown and hidden on their own. Being made after all
        // the frames, they are stacked above them.
        HScroll1[k] =
            make<vb::ScrollBar>(FraFondo, cellName("HScroll1", k), left, kScrollTop[row], 1295, 90, Qt::Horizontal);
        HScroll1[k]->setMin(0);
        HScroll1[k]->setMax(100);
        HScroll1[k]->setLargeChange(10);
        cmdPlaySmall[k] =
            make<vb::CommandButton>(FraFondo, cellName("cmdPlaySmall", k), left, kButtonTop[row], 420, 150);
        cmdPauseSmall[k] =
            make<vb::CommandButton>(FraFondo, cellName("cmdPauseSmall", k), kPauseLeft[col], kButtonTop[row], 420, 150);
        cmdStopSmall[k] =
            make<vb::CommandButton>(FraFondo, cellName("cmdStopSmall", k), kStopLeft[col], kButtonTop[row], 420, 150);
        for (vb::CommandButton* b : {cmdPlaySmall[k], cmdPauseSmall[k], cmdStopSmall[k]}) {
            b->setFont(small);
            b->setFocusPolicy(Qt::TabFocus);
        }
        for (QWidget* w :
             std::initializer_list<QWidget*>{HScroll1[k], cmdPlaySmall[k], cmdPauseSmall[k], cmdStopSmall[k]}) {
            w->hide();
            w->setEnabled(false);
        }
    }
    // Only element 0 of these four arrays gets a picture here. Form_Load copies it to the others,
    // so a new icon has to be set on element 0 before that.
    ImgList[0]->setPicture(mark);
    cmdPlaySmall[0]->setPicture(themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    cmdPauseSmall[0]->setPicture(themeIcon("media-playback-pause", QStyle::SP_MediaPause));
    cmdStopSmall[0]->setPicture(themeIcon("media-playback-stop", QStyle::SP_MediaStop));

    Frame3 = make<vb::Frame>(this, QStringLiteral("Frame3"), -50, 7690, 6050, 30);
    LabType = make<vb::Label>(this, QStringLiteral("LabType"), 75, 7760, 1815, 195);
    LabType->setBackStyle(0);
    // Two lines high: from 100 files the size part breaks onto the second line (the window has room below).
    LabLoad = make<vb::Label>(this, QStringLiteral("LabLoad"), 75, 7980, 1875, 420);
    LabLoad->setBackStyle(0);
    LabLoad->setCaption(QStringLiteral("Loading ..."));

    cmdPlay = barButton(this, "cmdPlay", 2020, 375, themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    cmdPause = barButton(this, "cmdPause", 2400, 375, themeIcon("media-playback-pause", QStyle::SP_MediaPause));
    cmdStop = barButton(this, "cmdStop", 2775, 375, themeIcon("media-playback-stop", QStyle::SP_MediaStop));
    cmdVol = barButton(this, "cmdVol", 3150, 375, themeIcon("audio-volume-high", QStyle::SP_MediaVolume));
    cmdDir = barButton(this, "cmdDir", 3525, 375, themeIcon("system-file-manager", QStyle::SP_DirOpenIcon));
    // The refresh and paging buttons start without an icon; Form_Load takes theirs from the main
    // window's buttons.
    cmdRefr = barButton(this, "cmdRefr", 3900, 375, QIcon());
    cmdBack = barButton(this, "cmdBack", 4325, 795, QIcon());
    cmdNext = barButton(this, "cmdNext", 5120, 790, QIcon());
    for (vb::CommandButton* b : {cmdPlay, cmdPause, cmdStop, cmdBack, cmdNext})
        b->setEnabled_(false);
    // Focus sink, out of sight above the client area.
    cmdTrucco = make<vb::CommandButton>(this, QStringLiteral("cmdTrucco"), 120, -240, 75, 195);

    // Handlers.
    auto pointerDefault = [](int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); };
    // Held by value in every handler it is assigned to, so it outlives this function. It does the
    // same as a drop on the form itself.
    auto drop = [this](vb::DataObject& d, int&, int, int, float, float) { windowSeam().handleDrop(d); };
    for (int k = 0; k < Cells; ++k) {
        // k is captured by value, which gives each handler the index of its own cell after the
        // loop has moved on.
        Image1[k]->Click = [this, k] { Image1_Click(k); };
        Image1[k]->DblClick = [this, k] { Image1_DblClick(k); };
        Image1[k]->MouseDown = [this, k](int b, int s, float x, float y) { Image1_MouseDown(k, b, s, x, y); };
        Image1[k]->MouseMove = [this, k](int b, int s, float x, float y) { Image1_MouseMove(k, b, s, x, y); };
        Image1[k]->OLEDragDrop = drop;
        Frame2[k]->Click = [this, k] { Frame2_Click(k); };
        Frame2[k]->DblClick = [this, k] { Frame2_DblClick(k); };
        Frame2[k]->MouseDown = [this, k](int b, int s, float x, float y) { Frame2_MouseDown(k, b, s, x, y); };
        Frame2[k]->MouseMove = pointerDefault;
        Frame2[k]->OLEDragDrop = drop;
        LabImage[k]->Click = [this, k] { LabImage_Click(k); };
        LabImage[k]->DblClick = [this, k] { LabImage_DblClick(k); };
        LabImage[k]->MouseDown = [this, k](int b, int s, float x, float y) { LabImage_MouseDown(k, b, s, x, y); };
        LabImage[k]->MouseMove = pointerDefault;
        // A drop on a cell's name, marker or player is swallowed.
        LabImage[k]->OLEDragDrop = [](vb::DataObject&, int&, int, int, float, float) {};
        // Copies the empty handler assigned just above, so LabImage's must be set before this
        // line.
        ImgList[k]->OLEDragDrop = LabImage[k]->OLEDragDrop;
        MediaPlayer1[k]->OLEDragDrop = LabImage[k]->OLEDragDrop;
        MediaPlayer* mp = MediaPlayer1[k];
        mp->Click = [this, k] { MediaPlayer1_Click(k); };
        mp->DblClick = [this, k] { MediaPlayer1_DblClick(k); };
        mp->MouseDown = [this, k](int b, int s, float x, float y) { MediaPlayer1_MouseDown(k, b, s, x, y); };
        mp->MouseMove = [this, k](int b, int s, float x, float y) { MediaPlayer1_MouseMove(k, b, s, x, y); };
        mp->KeyDown = [this, k](int& code, int shift) { MediaPlayer1_KeyDown(k, code, shift); };
        mp->PlayStateChange = [this, k](int o, int n) {
            vb::fromUser("PlayStateChange", [&] { MediaPlayer1_PlayStateChange(k, o, n); });
        };
        mp->LengthChange = [this, k] { vb::fromUser("LengthChange", [&] { MediaPlayer1_LengthChange(k); }); };
        HScroll1[k]->Change = [this, k] { HScroll1_Change(k); };
        cmdPlaySmall[k]->Click = [this, k] { cmdPlaySmall_Click(k); };
        cmdPauseSmall[k]->Click = [this, k] { cmdPauseSmall_Click(k); };
        cmdStopSmall[k]->Click = [this, k] { cmdStopSmall_Click(k); };
    }
    FraFondo->MouseMove = pointerDefault;
    FraFondo->OLEDragDrop = drop;
    LabLoad->MouseMove = pointerDefault;
    cmdPlay->Click = [this] { cmdPlay_Click(); };
    cmdPause->Click = [this] { cmdPause_Click(); };
    cmdStop->Click = [this] { cmdStop_Click(); };
    cmdVol->Click = [this] { cmdVol_Click(); };
    cmdDir->Click = [this] { cmdDir_Click(); };
    cmdRefr->Click = [this] { cmdRefr_Click(); };
    cmdBack->Click = [this] { cmdBack_Click(); };
    cmdNext->Click = [this] { cmdNext_Click(); };
    for (vb::CommandButton* b : {cmdBack, cmdDir, cmdNext, cmdPause, cmdPlay, cmdRefr, cmdStop})
        b->MouseMove = pointerDefault;
}

void FrmIndex::createMenus()
{
    // Adds an entry to the popup and returns its address, which the members keep. Entries must
    // therefore stay where they are in SFPOPUP once added.
    auto item = [this](const char* name, const char* caption, void (FrmIndex::*handler)()) {
        vb::MenuItem& m = SFPOPUP.add(QString::fromLatin1(name), QString::fromLatin1(caption));
        // Separators pass a null handler and are left without a Click.
        if (handler)
            m.Click = [this, handler] { (this->*handler)(); };
        return &m;
    };
    mnuOpen = item("mnuOpen", "Show", &FrmIndex::mnuOpen_Click);
    mnusepp = item("mnusepp", "-", nullptr);
    mnuPlay = item("mnuPlay", "Play/Pause", &FrmIndex::mnuPlay_Click);
    mnuStop = item("mnuStop", "Stop", &FrmIndex::mnuStop_Click);
    mnuStop->Enabled = false;
    item("mnusepz", "-", nullptr);
    mnuMove = item("mnuMove", "Move to ..", &FrmIndex::mnuMove_Click);
    mnuSave = item("mnuSave", "Copy to ..", &FrmIndex::mnuSave_Click);
    mnuPrint = item("mnuPrint", "Print", &FrmIndex::mnuPrint_Click);
    mnuClipboard = item("mnuClipboard", "Copy to Clipboard", &FrmIndex::mnuClipboard_Click);
    mnuShellOpen = item("mnuShellOpen", "Shell Open", &FrmIndex::mnuShellOpen_Click);
    mnuShellEdit = item("mnuShellEdit", "Shell Edit", &FrmIndex::mnuShellEdit_Click);
    item("mnusepx", "-", nullptr);
    mnuAdd = item("mnuAdd", "Add to list", &FrmIndex::mnuAdd_Click);
    mnuRemove = item("mnuRemove", "Remove from list", &FrmIndex::mnuRemove_Click);
    mnuGlobal = item("mnuGlobal", "Global operations", &FrmIndex::mnuGlobal_Click);
    item("mnusep99", "-", nullptr);
    mnuWall = item("mnuWall", "Wallpaper", &FrmIndex::mnuWall_Click);
    mnuRemoveWall = item("mnuRemoveWall", "Remove Wallpaper", &FrmIndex::mnuRemoveWall_Click);
    item("menusepw", "-", nullptr);
    SFRename = item("SFRename", "Rename", &FrmIndex::SFRename_Click);
    SFDelete = item("SFDelete", "Delete file", &FrmIndex::SFDelete_Click);
    SFInfo = item("SFInfo", "Properties", &FrmIndex::SFInfo_Click);
}

// Puts captions and tool tips into the language now chosen; run at load and again after F2.
void FrmIndex::relocalize()
{
    SetCaptions(*this);
    // -1 is True in Visual Basic's terms, 0 is False.
    SetToolTips(*this, G().ShowTips ? -1 : 0);
}

void FrmIndex::Form_Load()
{
    auto& g = G();
    // From here on a file about to be moved, renamed or deleted is let go by every cell player first.
    releasesCellFiles_ = true;
    // 1-2. Beside the main window, sharing its top edge.
    HelpContextID = 102;
    MainWindow& m = mainWindow();
    // The size is the client area's (its controls end inside it); the fixed border keeps it.
    MoveClient(m.Left() + 5870 - 5, m.Top(), 6090, 8580);
    // Freezes whatever size the window has now, so it must come after MoveClient has set it.
    setFixedSize(size());
    // 3-4.
    g.IndexPageSize = Cells;
    FraFondo->hide();
    // 5.
    relocalize();
    // 6-7.
    cmdNext->setPicture(m.cmdNext->Picture());
    cmdBack->setPicture(m.cmdBack->Picture());
    cmdRefr->setPicture(m.cmdRefr->Picture());
    // Starts at 1 because element 0 is the source. The page size has to be set before this loop,
    // which would otherwise leave cells without icons.
    for (int i = 1; i < g.IndexPageSize; ++i) {
        ImgList[i]->setPicture(ImgList[0]->Picture());
        cmdPlaySmall[i]->setPicture(cmdPlaySmall[0]->Picture());
        cmdPauseSmall[i]->setPicture(cmdPauseSmall[0]->Picture());
        cmdStopSmall[i]->setPicture(cmdStopSmall[0]->Picture());
    }

    // From here the main window's requests for page builds and the grid reach this window; the cells'
    // pictures too (unless someone else holds them already).
    takesRequests_ = true;
    if (!m.CellPicture) {
        // Tells the destructor that the callback is this window's to clear.
        ownsCellPicture_ = true;
        // Captures nothing and looks the window up on each call, so it holds no pointer that could
        // go stale. While the window is not loaded it answers with an empty picture.
        m.CellPicture = [](int cell) { return frmIndexLoaded() ? frmIndex().CellFullPicture(cell) : vb::Picture(); };
    }

    // 8.
    vb::DoEvents();
}

void FrmIndex::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)UnloadMode;
    auto& g = G();
    // Set on both paths, whether the window is only hidden or really goes, so that a build in
    // progress learns that it should stop.
    g.IndexAbort = true;
    hide();
    g.IndexOpen = false;
    if (!g.AppClosing) {
        // Closing only hides it; its cell movies go on as they were.
        Cancel = 1;
    } else {
        // A build running below this handler leaves the cells alone from now on.
        ++buildGen_;
        // The generation is raised before the players are emptied: a build that resumes after this
        // handler compares it through yieldFor and finds itself outdated.
        if (loader_)
            loader_->cancel();
        for (MediaPlayer* p : MediaPlayer1) {
            // One try for each player, so a failure in one does not leave the files of the rest
            // held. Players without a movie are passed over.
            try {
                if (!p->MovieFile().isEmpty()) {
                    p->StopPlay();
                    p->setMovieFile(QString());
                }
            } catch (const std::exception&) {
            }
        }
    }
    vb::DoEvents();
}

void FrmIndex::Form_KeyDown(int& KeyCode, int Shift)
{
    // The state must equal the mask exactly: Alt+Shift+C counts neither as Alt nor as Ctrl and
    // goes on to the control.
    const bool alt = Shift == vb::vbAltMask, ctrl = Shift == vb::vbCtrlMask;
    // Assumes the key is handled; F2 and unknown keys turn this off. At the end a handled key has
    // its code set to 0, so that the focused control does not act on it as well.
    bool consume = true;
    switch (KeyCode) {
    case vb::vbKeyUp:
    case vb::vbKeyPageUp: mainWindow().Mostra_Image(true, QString(), QString(), false, 0); break;
    case vb::vbKeyDown:
    case vb::vbKeyPageDown: mainWindow().Mostra_Image(false, QString(), QString(), false, 0); break;
    case vb::vbKeyF2:
        ChooseLanguage();
        // The popup copies several captions from the main window's items: they must be in the new language
        // first, or the popup comes out half in the old one.
        if (mainWindowLoaded()) {
            SetCaptions(mainWindow());
            SetToolTips(mainWindow(), G().ShowTips ? -1 : 0);
        }
        relocalize();
        // F2 does its work here but keeps its code, unlike the other keys handled above and below.
        consume = false;
        break;
    case vb::vbKeyF5: cmdRefr_Click(); break;
    case vb::vbKeyDelete: SFDelete_Click(); break;
    default:
        // The popup's commands by keyboard. They call the same handlers as the menu, so they act
        // on the selected cell. Alt+C copies the file to a folder, while Ctrl+C goes to the
        // clipboard.
        if (alt && KeyCode == kKeyA)
            mnuAdd_Click();
        else if (alt && KeyCode == kKeyR)
            mnuRemove_Click();
        else if (alt && KeyCode == kKeyG)
            mnuGlobal_Click();
        else if (ctrl && KeyCode == kKeyC) {
            // When the item is disabled nothing is done, yet the key still counts as handled. The
            // wallpaper keys below work the same way.
            if (mnuClipboard->Enabled)
                mnuClipboard_Click();
        } else if (alt && KeyCode == kKeyC)
            mnuSave_Click();
        else if (alt && KeyCode == kKeyM)
            mnuMove_Click();
        else if (alt && KeyCode == kKeyP)
            mnuPrint_Click();
        else if (alt && KeyCode == kKeyD)
            SFDelete_Click();
        else if (alt && (KeyCode == kKeyS || KeyCode == kKeyW)) {
            if (mnuWall->Enabled)
                mnuWall_Click();
        } else if (alt && (KeyCode == kKeyV || KeyCode == kKeyE))
            mnuRemoveWall_Click();
        else if (alt && KeyCode == kKeyN)
            SFRename_Click();
        else if (alt && KeyCode == kKeyI)
            SFInfo_Click();
        else
            consume = false;
        break;
    }
    if (consume)
        KeyCode = 0;
}

void FrmIndex::Form_MouseMove(int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); }

void FrmIndex::Form_OLEDragDrop(vb::DataObject& Data, int&, int, int, float, float) { windowSeam().handleDrop(Data); }

void FrmIndex::cmdBack_Click()
{
    auto& g = G();
    // Pages count from 0. Leaving here, before the abort flag is set, lets a build of the first
    // page run on undisturbed.
    if (g.IndexPage <= 0)
        return;
    // The click may arrive while a build is yielding, so that build is told to stop first. The
    // page number must change before Carica_Preview, which builds whatever page IndexPage names.
    g.IndexAbort = true;
    --g.IndexPage;
    vb::DoEvents();
    Carica_Preview();
}

void FrmIndex::cmdNext_Click()
{
    auto& g = G();
    // A list whose first entry is empty counts as no files at all, whatever its size.
    const qsizetype files = (g.FileList.isEmpty() || g.FileList.at(0).isEmpty()) ? 0 : g.FileList.size();
    // Goes on only if a file lies beyond this page. With 24 cells on page 0, 24 files stay here
    // (24 <= 24) and 25 open page 1. The cast makes the product as wide as the file count, so it
    // cannot overflow an int.
    if (files <= qsizetype(g.IndexPageSize) * (g.IndexPage + 1))
        return;
    g.IndexAbort = true;
    ++g.IndexPage;
    vb::DoEvents();
    Carica_Preview();
}

void FrmIndex::cmdDir_Click()
{
    // No message when the desktop cannot open it; only the answer is kept.
    try {
        mainWindow().noteExplored(shellLauncher().ShellExecute(QStringLiteral("Explore"), G().CurFolder));
    } catch (const std::exception&) {
    }
}

void FrmIndex::cmdRefr_Click()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    g.LastTypeText.clear(); // the filter is applied again
    // Read before the refresh below starts, so that the shared state holds the place the movie had
    // reached at the click.
    if (g.MovieShown)
        g.MoviePosition = m.MediaPlayer1->PlayPosition();
    // The main window does the actual refresh; this handler builds no page itself.
    m.cmdRefr_Click();
}

// Looks for the cell by its player's file first and then by its picture's tag, cell by cell, and
// changes only the first that matches. If no cell shows the path, no mark changes.
void FrmIndex::MarkListed(const QString& path, bool visible)
{
    for (int i = 0; i < Cells; ++i) {
        if (!ImgList[i])
            continue;
        // Exact: another letter case is another file.
        if (MediaPlayer1[i] && MediaPlayer1[i]->MovieFile() == path) {
            ImgList[i]->setVisible_(visible);
            return;
        }
        if (Image1[i]) {
            // A picture's tag holds the path, then " / " and some details. Cutting at the first
            // separator turns "/pics/a.jpg / details" into "/pics/a.jpg"; a tag without one is
            // compared whole.
            QString tag = Image1[i]->Tag;
            const int cut = tag.indexOf(QStringLiteral(" / "));
            if (cut >= 0)
                tag = tag.left(cut);
            if (tag == path) {
                ImgList[i]->setVisible_(visible);
                return;
            }
        }
    }
}

} // namespace vedral
