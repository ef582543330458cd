// The window capture and the movie-frame capture in its four variants, on the scripted media engine.
#include "core/Capture.h"
#include "fakes/FakeMediaEngine.h"
#include "operations/CaptureFixture.h"

#include <QPalette>

using namespace vedral;
using namespace vedral::test;

// Checks how an area of a window is turned into a picture, and how a movie frame is taken at the
// movie's own size. For the latter the program may move and enlarge the window and the player for
// a moment, hand the frame over, and then put them back. The parameterised test goes through the
// user's commands and compares the state before and after. The later tests call Cattura_Fotogramma
// with a callback and note the arrangement at the moment of the hand-over. Areas and work areas
// are in pixels, form and player positions in twips at 15 to the pixel.
TEST(WindowCapture, TakesWhatTheWidgetsDrawAndBlackBeyondTheClientArea)
{
    QWidget w;
    w.resize(100, 80);
    w.setAutoFillBackground(true);
    QPalette p;
    p.setColor(QPalette::Window, Qt::red);
    w.setPalette(p);
    auto* child = new QWidget(&w);
    child->setGeometry(10, 10, 20, 20);
    child->setAutoFillBackground(true);
    QPalette cp;
    cp.setColor(QPalette::Window, Qt::blue);
    child->setPalette(cp);
    auto* hidden = new QWidget(&w);
    hidden->setGeometry(50, 50, 10, 10);
    hidden->setAutoFillBackground(true);
    QPalette hp;
    hp.setColor(QPalette::Window, Qt::green);
    hidden->setPalette(hp);
    hidden->hide();

    // The child covers 10 to 29 in the widget, hence 5 to 24 in an image that starts at 5; (24,
    // 24) is its last pixel.
    const QImage a = CaptureWindowArea(&w, true, 5, 5, 30, 30).image();
    ASSERT_EQ(a.size(), QSize(30, 30));
    EXPECT_EQ(a.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(a.pixelColor(5, 5), QColor(Qt::blue)); // the child at (10, 10)
    EXPECT_EQ(a.pixelColor(24, 24), QColor(Qt::blue));

    // Past the right and bottom edges: black, not clipped.
    const QImage b = CaptureWindowArea(&w, true, 80, 60, 40, 40).image();
    ASSERT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(b.pixelColor(30, 5), QColor(Qt::black));
    EXPECT_EQ(b.pixelColor(5, 30), QColor(Qt::black));
    // A hidden child is not drawn.
    EXPECT_EQ(CaptureWindowArea(&w, true, 50, 50, 10, 10).image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(CaptureTest, ThePlayersFrameIsInTheCapturedPixels)
{
    FrmMain& f = onMovie(2);
    MediaPlayer& mp = *f.MediaPlayer1;
    // geometry() is in pixels, as CaptureWindowArea expects, whereas the player's Left() and
    // Width() are in twips.
    const QRect r = mp.geometry();
    const QImage shot = CaptureWindowArea(&f, true, r.x(), r.y(), r.width(), r.height()).image();
    // The frame is fitted into the player: its middle is the movie's colour.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(0, 200, 80));
}

namespace {

enum class Cmd { Copy, Print, Grab, Wallpaper };
struct VariantCase {
    const char* name;
    Cmd cmd;
    int state;      // before: 0 stopped, 1 paused, 2 playing
    int stateAfter; // what the player is left in
    // The grab rows expect one pixel less each way, 159 by 119 from a movie of 160 by 120.
    QSize size;     // of the frame taken
    // False in the rows that start stopped; their position is not compared.
    bool positionKept;
};

} // namespace

// CaptureTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FrameVariants : public CaptureTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(FrameVariants, TakeTheFrameAtTheMoviesSizeAndPutWindowAndPlayerBack)
{
    const VariantCase c = GetParam();
    FrmMain& f = onMovie(c.state);
    MediaPlayer& mp = *f.MediaPlayer1;
    mp.setToolTipText("clip tip");
    const Place before = placeOf(f);
    // The player starts fitted to the view, so the frame's size has to come from the movie and not
    // from how large the player happens to be.
    ASSERT_EQ(before.viewSize, MediaPlayer::FitToSize);
    const double position = mp.PlayPosition();

    QImage taken;
    const QString grabbed = env.mkdir("grabs") + "/clip_(1).bmp";
    // Each command delivers its frame somewhere else, and `taken` is read back from there. The
    // print confirmation and the file name are scripted before the click, because the dialogs open
    // and return within it.
    switch (c.cmd) {
    case Cmd::Copy:
        f.cmdClip_Click();
        taken = QGuiApplication::clipboard()->image();
        break;
    case Cmd::Print:
        confirmPrint();
        f.cmdPrint_Click();
        ASSERT_EQ(printerRecord->jobs.size(), 1u);
        taken = printerRecord->jobs[0].drawings[0].image;
        break;
    case Cmd::Grab:
        chooseFile(grabbed);
        f.cmdGrab_Click();
        taken = QImage(grabbed, "BMP");
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << "a grab leaves the clipboard empty";
        break;
    case Cmd::Wallpaper:
        f.mnuWall_Click();
        ASSERT_EQ(wallpaperRecord->calls.size(), 1u);
        taken = wallpaperRecord->calls[0].image;
        break;
    }
    EXPECT_EQ(taken.size(), c.size);
    // Every pixel is checked, so a black edge or a strip of the window beside the movie would fail
    // as well.
    EXPECT_TRUE(allOf(taken, QColor(0, 200, 80))) << "the frame itself, not black";
    if (c.cmd == Cmd::Wallpaper) {
        EXPECT_EQ(placeOf(f), before) << "the wallpaper's capture does not re-centre";
    } else {
        expectPutBack(f, before);
    }
    // A stopped player ends up paused; a paused or playing one returns to its former state.
    EXPECT_EQ(mp.PlayerState(), c.stateAfter);
    EXPECT_EQ(mp.ToolTipText(), "clip tip");
    if (c.positionKept) {
        // The tolerance allows for a movie that plays on during the capture.
        EXPECT_NEAR(mp.PlayPosition(), position, 0.5);
    }
    EXPECT_TRUE(f.cmdClip->Enabled());
    EXPECT_TRUE(f.cmdGrab->Enabled());
    EXPECT_TRUE(f.cmdPrint->Enabled());
    EXPECT_FALSE(FrmMainProbe::SkipResize(f)) << "no later resize is skipped";
    EXPECT_FALSE(QFile::exists(QDir(vb::App().Path()).filePath("~TMP~WAL.BMP")));
}

// The last argument makes each row's name part of the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameVariants,
    ::testing::Values(VariantCase{"copy_stopped_is_left_paused", Cmd::Copy, 0, 1, {160, 120}, false},
                      VariantCase{"copy_paused", Cmd::Copy, 1, 1, {160, 120}, true},
                      VariantCase{"copy_playing", Cmd::Copy, 2, 2, {160, 120}, true},
                      VariantCase{"print_stopped", Cmd::Print, 0, 1, {160, 120}, false},
                      VariantCase{"print_playing", Cmd::Print, 2, 2, {160, 120}, true},
                      VariantCase{"grab_paused", Cmd::Grab, 1, 1, {159, 119}, true},
                      VariantCase{"grab_playing", Cmd::Grab, 2, 2, {159, 119}, true},
                      VariantCase{"wallpaper_paused", Cmd::Wallpaper, 1, 1, {160, 120}, true},
                      VariantCase{"wallpaper_playing", Cmd::Wallpaper, 2, 2, {160, 120}, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Window and player as the capture sees them at the hand-over.
struct AtHandOver {
    // The first four are the form's, the four from pl on are the player's, in twips. captureNoting
    // fills them by position, so their order is fixed.
    float left = 0, top = 0, width = 0, height = 0, pl = 0, pt = 0, pw = 0, ph = 0;
    QSize size;
};

// Takes a frame and returns the arrangement seen inside the callback. It has to be read there,
// because window and player are put back before the call returns. If the callback never ran, the
// size would stay invalid and the size checks would fail.
AtHandOver captureNoting(FrmMain& f, FrmMain::FrameVariant v)
{
    AtHandOver a;
    f.Cattura_Fotogramma(v, [&](const vb::Picture& frame) {
        MediaPlayer& mp = *f.MediaPlayer1;
        a = {f.Left(), f.Top(), f.Width(), f.Height(), mp.Left(), mp.Top(), mp.Width(), mp.Height(), frame.sizePx()};
    });
    return a;
}

} // namespace

TEST_F(CaptureTest, AWindowLeftOfTheWorkAreaShiftsThePlayerRightByTheDifference)
{
    FrmMain& f = onMovie(1);
    // A panel of 300 pixels on the left; the window starts left of it.
    work->rect = QRect(300, 0, 980, 1024);
    f.setLeft(0);
    vb::DoEvents();
    f.mnufit_Click(); // the move's resize ended the fit
    // Recorded after the fit is on again, since this is the state the capture has to restore.
    const Place before = placeOf(f);
    const AtHandOver a = captureNoting(f, FrmMain::FrameVariant::Copy);
    // The player's left is relative to the window, so the window's own left is added: 300 pixels *
    // 15 = 4500 twips.
    EXPECT_EQ(a.pl + a.left, 4500.0f) << "the player's left edge on the work area's";
    EXPECT_EQ(a.size, QSize(160, 120));
    expectPutBack(f, before);
}

TEST_F(CaptureTest, AMovieLargerThanTheViewGrowsTheWindowInsideTheWorkAreaAndGivesItBack)
{
    FakeMovie big;
    big.width = 1100;
    big.height = 900;
    // The area is 1080 pixels wide and the movie 1100. With its right edge at pixel 1280, a window
    // wide enough for the movie starts at 180 or less, left of the area's own edge at 200.
    work->rect = QRect(200, 0, 1080, 1024); // task bar on the left
    FrmMain& f = onMovie(1, big);
    const Place before = placeOf(f);
    // The second variant starts from what the first one put back, so a window restored only in
    // part would show in either round.
    for (auto v : {FrmMain::FrameVariant::Copy, FrmMain::FrameVariant::Grab}) {
        const AtHandOver a = captureNoting(f, v);
        // A grab needs 420 twips, or 28 pixels, of extra height below the player.
        const float margin = v == FrmMain::FrameVariant::Grab ? 420 : 0;
        EXPECT_GE(a.width, a.pl + a.pw);
        EXPECT_GE(a.height, a.pt + a.ph + margin);
        // Pulled left so that its right edge meets the work area's right edge (200 + 1080 pixels).
        EXPECT_EQ(a.left + a.width, (200 + 1080) * 15.0f);
        EXPECT_EQ(a.size, v == FrmMain::FrameVariant::Grab ? QSize(1099, 899) : QSize(1100, 900));
        EXPECT_EQ(placeOf(f).left, before.left);
        EXPECT_EQ(placeOf(f).width, before.width);
        EXPECT_EQ(placeOf(f).height, before.height);
        EXPECT_EQ(placeOf(f).pw, before.pw);
    }
}

TEST_F(CaptureTest, AMaximisedWindowIsNeitherMovedNorResized)
{
    FakeMovie big;
    big.width = 1100;
    big.height = 900;
    FrmMain& f = onMovie(1, big);
    f.setWindowState_(vb::vbMaximized);
    vb::DoEvents();
    if (f.WindowState() != vb::vbMaximized)
        GTEST_SKIP() << "the platform does not maximise";
    // Read after maximising, so they are the values that must still hold at the hand-over.
    const float l = f.Left(), t = f.Top(), w = f.Width(), h = f.Height();
    const AtHandOver a = captureNoting(f, FrmMain::FrameVariant::Copy);
    EXPECT_EQ(a.left, l);
    EXPECT_EQ(a.top, t);
    EXPECT_EQ(a.width, w);
    EXPECT_EQ(a.height, h);
    // The frame has the movie's full size although the window did not grow for it.
    EXPECT_EQ(a.size, QSize(1100, 900));
}

TEST_F(CaptureTest, AtFullSizeThePlayerIsNotRecentred)
{
    FrmMain& f = onMovie(1);
    f.mnuFull_Click();
    ASSERT_EQ(FrmMainProbe::ZoomPercent(f), 0);
    MediaPlayer& mp = *f.MediaPlayer1;
    // A place well away from the centre, so that any re-centring would change the numbers.
    mp.setLeft(700);
    mp.setTop(3000);
    const AtHandOver a = captureNoting(f, FrmMain::FrameVariant::Copy);
    EXPECT_EQ(a.pl, 700);
    EXPECT_EQ(a.pt, 3000);
    EXPECT_EQ(mp.Left(), 700);
}

TEST_F(CaptureTest, TheViewsFitAndZoomComeBackWithTheWindow)
{
    FakeMovie big;
    big.width = 1100;
    big.height = 900;
    FrmMain& f = onMovie(1, big);
    f.mnufit_Click();
    ASSERT_TRUE(f.Option1[0]->Value());
    // Growing the window causes a resize, and a resize ends the fit, so these values survive only
    // if the capture restores them.
    const double zoom = FrmMainProbe::ZoomPercent(f), fit = FrmMainProbe::FitPercent(f);
    const Place before = placeOf(f);
    const AtHandOver a = captureNoting(f, FrmMain::FrameVariant::Copy);
    // Without this growth the checks below would pass with nothing to restore.
    ASSERT_GT(a.width * a.height, before.width * before.height) << "the window grew for the movie";
    EXPECT_TRUE(f.Option1[0]->Value()) << "\"Fit win\" stays on";
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), zoom);
    EXPECT_EQ(FrmMainProbe::FitPercent(f), fit);
    EXPECT_EQ(placeOf(f).width, before.width);
    EXPECT_EQ(placeOf(f).height, before.height);
}
