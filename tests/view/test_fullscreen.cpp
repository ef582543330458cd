// Full screen: a picture in frmFull (shared picture, scaled to the screen, stepping keys, popup, the way
// out) and a movie through the player's own full screen, keeping its position and play state.
#include "ViewFixture.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakePopupMenus.h"
#include "runtime/CommandButton.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Timer.h"
#include "runtime/WebBrowser.h"
#include "thumbindex/frmIndex.h"
#include "view/frmFull.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Each test opens files in the main window and enters full screen through its menu handler, then
// checks the outcome through the shared state in G(), the loaded windows and the fakes. A picture
// ends up in frmFull, while a movie stays in the main window's player, whose ViewSize changes
// instead. The tests mostly ask frmFullLoaded() before they touch frmFull(), and ask again after
// each way out. The popup fake is scripted: a choice is queued first, then the mouse handler that
// opens the menu is called. Key and mouse handlers are mostly called directly, with one test
// sending a real key event.
class FullScreenTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        auto p = std::make_unique<FakePopupMenus>();
        // The raw pointer has to be taken before the move, because the unique_ptr is null
        // afterwards.
        popups = p.get();
        setPopupMenus(std::move(p));
    }
    void TearDown() override
    {
        // The base class tears down first, while the popup fake is still installed; only then is
        // the fake taken away.
        ViewTest::TearDown();
        setPopupMenus(nullptr);
    }

    // Three pictures a.bmp (800 x 400), b.bmp, c.bmp; a.bmp shown.
    FrmMain& onPictures()
    {
        FrmMain& f = main();
        bitmap("a.bmp", 800, 400);
        bitmap("b.bmp", 300, 200);
        bitmap("c.bmp", 100, 100);
        useList(f, picsFolder(), {"a.bmp", "b.bmp", "c.bmp"});
        show(f, "a.bmp");
        EXPECT_FALSE(G().MovieShown);
        return f;
    }

    // Not owned: ownership went to setPopupMenus() in SetUp, and the tests keep this pointer only
    // to queue choices and read the recorded popups.
    FakePopupMenus* popups = nullptr;
};

TEST_F(FullScreenTest, APictureGoesFullScreenSharedScaledToTheScreenAndEscapeBringsTheMainWindowBack)
{
    FrmMain& f = onPictures();
    f.Show();
    f.mnuFullScreen_Click();

    ASSERT_TRUE(frmFullLoaded());
    FrmFull& full = frmFull();
    EXPECT_TRUE(G().FullScreenOn);
    EXPECT_TRUE(full.Visible());
    EXPECT_FLOAT_EQ(full.Left(), 0);
    EXPECT_FLOAT_EQ(full.Top(), 0);
    EXPECT_FLOAT_EQ(full.Width(), vb::Screen().Width());
    EXPECT_FLOAT_EQ(full.Height(), vb::Screen().Height());

    // The main window's picture object itself, not a reload of the file.
    EXPECT_TRUE(full.ImgEgg->Picture().sameAs(f.ImgEgg->Picture()));
    // Qt gives equal cache keys to images that share the same data, so a second load of the same
    // file would fail here even with identical pixels.
    EXPECT_EQ(full.ImgEgg->Picture().image().cacheKey(), f.ImgEgg->Picture().image().cacheKey());
    EXPECT_TRUE(full.ImgEgg->Visible());
    EXPECT_FALSE(full.WebBrowser1->Visible());
    EXPECT_TRUE(full.ImgEgg->Stretch());
    // The tooltip tells the natural size, not the scaled one.
    EXPECT_TRUE(full.ImgEgg->ToolTipText().startsWith(" a.bmp  (800 x 400)  "))
        << full.ImgEgg->ToolTipText().toStdString();

    // Scaled by the smaller factor and centred.
    const double f1 = std::min(full.Width() / (800.0 * 15), full.Height() / (400.0 * 15));
    // Sizes are in units of 15 to the pixel. On a 15360 x 11520 screen the factors are 15360 /
    // 12000 = 1.28 and 11520 / 6000 = 1.92; the smaller gives 15360 x 7680, so the picture fills
    // the width and keeps its proportions.
    EXPECT_NEAR(full.ImgEgg->Width(), 800 * 15 * f1, 1);
    EXPECT_NEAR(full.ImgEgg->Height(), 400 * 15 * f1, 1);
    EXPECT_NEAR(full.ImgEgg->Left(), (full.Width() - full.ImgEgg->Width()) / 2, 1);
    EXPECT_NEAR(full.ImgEgg->Top(), (full.Height() - full.ImgEgg->Height()) / 2, 1);

    // A variable rather than a constant, because the handler can write to the key it is given.
    int key = vb::vbKeyEscape;
    full.Form_KeyDown(key, 0);
    EXPECT_FALSE(frmFullLoaded());
    EXPECT_FALSE(G().FullScreenOn);
    EXPECT_TRUE(f.Visible());
}

TEST_F(FullScreenTest, CentringPutsAControlLargerThanTheWindowAtZero)
{
    onPictures();
    FrmFull& full = frmFull();
    // A fixed size makes the expected positions below independent of the screen the test runs on.
    full.Move(0, 0, 15360, 11520);
    const struct {
        // Left and top are half the spare room, never below zero: for 20000 x 5000, left would be
        // (15360 - 20000) / 2 = -2320 and becomes 0, and top is (11520 - 5000) / 2 = 3260.
        float w, h, left, top;
    } cases[] = {
        {15360, 7680, 0, 1920}, // 1024 x 512 on 1024 x 768: 128 pixels from the top
        {20000, 5000, 0, 3260}, // wider than the window
        {3000, 20000, 6180, 0}, // taller than the window
        {15360, 11520, 0, 0},
    };
    for (const auto& c : cases) {
        // No case expects 999, so a coordinate that the centring leaves untouched is caught.
        full.ImgEgg->Move(999, 999, c.w, c.h);
        full.Centra_Image(full.ImgEgg);
        EXPECT_FLOAT_EQ(full.ImgEgg->Left(), c.left) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(full.ImgEgg->Top(), c.top) << c.w << " x " << c.h;
    }
}

TEST_F(FullScreenTest, SteppingKeysShowTheNextOrPreviousFileInFullScreenAndOtherKeysShowTheSameAgain)
{
    FrmMain& f = onPictures();
    f.mnuFullScreen_Click();
    FrmFull& full = frmFull();

    // The steps run in order and each starts from the file the one before left shown: a to b to c,
    // back to b and a, on to b, and the last key stays on b.
    const struct {
        int key;
        const char* expected;
        bool swallowed;
    } steps[] = {
        {vb::vbKeySpace, "b.bmp", true},  {vb::vbKeyPageDown, "c.bmp", true}, {vb::vbKeyUp, "b.bmp", true},
        {vb::vbKeyPageUp, "a.bmp", true}, {vb::vbKeyDown, "b.bmp", true},     {'X', "b.bmp", false},
    };
    for (const auto& s : steps) {
        // A fresh copy for each step, since a handled key comes back as 0 and the table is const.
        int key = s.key;
        full.Form_KeyDown(key, 0);
        // This must stop the test on failure, because the checks below go on using the reference
        // to the window.
        ASSERT_TRUE(frmFullLoaded()) << s.key;
        EXPECT_EQ(G().CurFile, QString::fromLatin1(s.expected)) << s.key;
        EXPECT_EQ(key == 0, s.swallowed) << s.key;
        EXPECT_TRUE(G().FullScreenOn);
        // Stepping keeps the same window object instead of unloading it and making a new one.
        EXPECT_TRUE(&frmFull() == &full);
        // The full-screen picture follows the shown file; the main window stays behind it.
        EXPECT_TRUE(full.ImgEgg->Picture().sameAs(f.ImgEgg->Picture())) << s.key;
        EXPECT_TRUE(full.ImgEgg->ToolTipText().startsWith(QStringLiteral(" ") + s.expected)) << s.key;
        EXPECT_FALSE(f.Visible());
    }
}

TEST_F(FullScreenTest, TheRealEscapeKeyLeavesAndShowsTheIndexWindowWhenItIsMeantToBeOpen)
{
    FrmMain& f = onPictures();
    G().IndexOpen = true;
    frmIndex();
    f.mnuFullScreen_Click();
    f.mnuFullScreen_Click(); // a second file while in full screen hides the main and index windows
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(frmIndex().Visible());

    // Sent as a Qt key event, so this also covers the path from the widget to the key handler,
    // which the direct calls elsewhere skip.
    QTest::keyClick(&frmFull(), Qt::Key_Escape);
    EXPECT_FALSE(frmFullLoaded());
    EXPECT_FALSE(G().FullScreenOn);
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(frmIndex().Visible());
}

TEST_F(FullScreenTest, PopupKeepsItsItemStatesAndItsWaysOutUnload)
{
    FrmMain& f = onPictures();
    f.mnuFullScreen_Click();
    FrmFull& full = frmFull();

    full.Form_MouseDown(1, 0, 10, 10); // the left button does nothing
    EXPECT_TRUE(popups->popups.empty());

    popups->choices.push_back(QString());
    full.ImgEgg_MouseDown(2, 0, 10, 10);
    // Exactly one popup also confirms that the left click before it recorded none.
    ASSERT_EQ(popups->popups.size(), 1u);
    const auto& p = popups->popups.back();
    ASSERT_NE(p.item("mnuNormal"), nullptr);
    EXPECT_TRUE(p.item("mnuNormal")->isDefault);
    EXPECT_FALSE(p.item("mnuAnim")->visible); // not a GIF
    EXPECT_FALSE(p.item("mnuPlay")->visible); // not a movie
    EXPECT_EQ(p.item("mnuShellOpen")->visible, f.menu("mnuShellOpen")->Visible);
    EXPECT_EQ(p.item("mnuSave")->caption, f.menu("mnuSave") ? f.menu("mnuSave")->Caption : QString("Copy to .."));
    EXPECT_TRUE(frmFullLoaded());

    // A state set elsewhere stays for the next popup.
    full.menu("mnuWall")->Enabled = false;
    popups->choices.push_back(QStringLiteral("mnuShellOpen"));
    full.Form_MouseDown(2, 0, 10, 10);
    EXPECT_FALSE(popups->popups.back().item("mnuWall")->enabled);
    ASSERT_FALSE(shell->calls.empty());
    EXPECT_EQ(shell->calls.back().verb, "open");
    EXPECT_EQ(shell->calls.back().target, vb::joinPath(G().CurFolder, "a.bmp"));
    EXPECT_TRUE(frmFullLoaded());

    popups->choices.push_back(QStringLiteral("mnuNormal"));
    // Button 4 opens the popup too. The choice unloads the window, so the steps after this call
    // frmFull() again instead of using the old reference.
    full.Form_MouseDown(4, 0, 10, 10);
    EXPECT_FALSE(frmFullLoaded());
    EXPECT_FALSE(G().FullScreenOn);
    EXPECT_TRUE(f.Visible());

    // A zoom item leaves full screen and zooms in the main window.
    f.mnuFullScreen_Click();
    popups->choices.push_back(QStringLiteral("mnu50"));
    frmFull().ImgEgg_MouseDown(2, 0, 1, 1);
    EXPECT_FALSE(frmFullLoaded());
    // Half of 800 pixels is 400, or 6000 units; the tolerance of 15 is one pixel.
    EXPECT_NEAR(f.ImgEgg->Width(), 400 * 15, 15);

    // A double click leaves too.
    f.mnuFullScreen_Click();
    frmFull().ImgEgg_DblClick();
    EXPECT_FALSE(frmFullLoaded());
}

TEST_F(FullScreenTest, NoShownFileDoesNothing)
{
    FrmMain& f = main();
    G().CurFile.clear();
    f.mnuFullScreen_Click();
    EXPECT_FALSE(G().FullScreenOn);
    // The loaded test comes first, so frmFull() isn't called when no such window exists. A loaded
    // but hidden window would pass as well.
    EXPECT_FALSE(frmFullLoaded() && frmFull().Visible());
}

TEST_F(FullScreenTest, AnAnimatedGifPlaysInTheBrowserControl)
{
    FrmMain& f = onPictures();
    // The shown file is still a.bmp: setting the flag by hand is enough to make full screen choose
    // the browser control.
    G().AnimOn = true;
    f.mnuFullScreen_Click();
    FrmFull& full = frmFull();
    EXPECT_TRUE(full.WebBrowser1->Visible());
    EXPECT_FALSE(full.ImgEgg->Visible());
    EXPECT_EQ(full.WebBrowser1->ToolTipText(), "Press Escape to Exit");
    EXPECT_FLOAT_EQ(full.WebBrowser1->Width(), full.Width());
    EXPECT_FLOAT_EQ(full.WebBrowser1->Height(), full.Height());
    G().AnimOn = false;
}

// The movie's state before entering, and what it must be after entering and after leaving.
TEST_F(FullScreenTest, AMovieUsesThePlayersOwnFullScreenAndKeepsItsPositionAndState)
{
    const struct {
        const char* name;
        int state; // 0 stopped, 1 paused, 2 playing
    } cases[] = {{"stopped", 0}, {"paused", 1}, {"playing", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmMain& f = main();
        const QString path = env.write(QStringLiteral("movies/m.avi"), "movie");
        FakeMovie m;
        m.length = 100;
        // The movie has to be in the catalog under its full path before show() opens it.
        engines.catalog().movies[path] = m;
        useList(f, env.mkdir(QStringLiteral("movies")), {QStringLiteral("m.avi")});
        // With automatic play off, the "stopped" case really starts stopped, and the other cases
        // start the player themselves.
        G().AutoPlay = false;
        f.ChkAuto->setValue(0);
        show(f, QStringLiteral("m.avi"));
        ASSERT_TRUE(G().MovieShown);
        MediaPlayer* p = f.MediaPlayer1;
        const int before = p->ViewSize();
        if (c.state != 0) {
            p->StartPlay();
            p->setPlayPosition(30);
            if (c.state == 1)
                p->PausePlay();
        }
        // Position and state are read just before entering, so they are compared with what the
        // player really had, not with the 30 asked for.
        const double pos = p->PlayPosition();
        const int state = p->PlayerState();
        f.Show();

        f.mnuFullScreen_Click();
        EXPECT_EQ(p->ViewSize(), 3);
        EXPECT_TRUE(G().FullScreenOn);
        EXPECT_FALSE(f.Visible());
        EXPECT_FALSE(frmFullLoaded() && frmFull().Visible()); // a movie never comes to frmFull
        EXPECT_EQ(p->PlayerState(), state);
        // A playing movie may move on between the two readings, so its position is compared only
        // when it is stopped or paused.
        if (c.state != 2) {
            EXPECT_NEAR(p->PlayPosition(), pos, 0.01);
        }

        // The same command leaves full screen, and the view size must return to the value saved
        // before entering.
        f.mnuFullScreen_Click();
        EXPECT_EQ(p->ViewSize(), before);
        EXPECT_FALSE(G().FullScreenOn);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(p->MovieFile(), vb::joinPath(G().CurFolder, "m.avi"));
        // On the way out only playing or not playing is compared, which is looser than the exact
        // state checked on entry; the position tolerance is wider too.
        EXPECT_EQ(p->PlayerState() == MediaPlayer::Playing, c.state == 2);
        if (c.state != 2) {
            EXPECT_NEAR(p->PlayPosition(), pos, 0.5);
        }
        p->StopPlay();
        // Windows and program state are cleared at the end of each pass, so the next case starts
        // from a new main() call; f and p are good for one pass only.
        unloadAllWindows();
        resetProgramState();
    }
}

} // namespace
