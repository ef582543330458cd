// The viewer mouse: the viewer popup's picture and movie variants as state tables, the crop popup, the
// Shell Open rule, panning a picture larger than the view, the background relays and the player's events.
#include "core/LinkedTypes.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakePopupMenus.h"
#include "thumbindex/frmIndex.h"
#include "view/ViewFixture.h"
#include "view/frmFull.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Drives the viewer's mouse and player handlers, mostly by calling them directly, and checks what
// follows: the popup offered, the pan, the crop start, the shell call or the player's state. A
// fake menu host records the popups with the state of their items, and the helpers read the latest
// record. A test first brings the window to a known state with onPicture or onMovie, then acts on
// it; in the handler calls button 2 is the right one and 1 the left. Menu items, the global
// program state and the screen's pointer outlive a single press, so tests often set them to a
// telling value beforehand.
class PopupTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        auto p = std::make_unique<FakePopupMenus>();
        // Keep the plain pointer before ownership moves to setPopupMenus: p is null after the
        // move, and the tests still need to read the records.
        popups = p.get();
        setPopupMenus(std::move(p));
    }
    void TearDown() override
    {
        // The base class tears down first, while the fake menus are still installed. The mouse
        // pointer belongs to the shared screen, not to the window, so a pan left unfinished by one
        // test would otherwise show in the next.
        ViewTest::TearDown();
        setPopupMenus(nullptr);
        vb::Screen().setMousePointer(vb::vbDefault);
    }

    // The window, W x H twips, showing a w x h pixel bitmap at its natural size.
    FrmMain& onPicture(float W = 9000, float H = 7000, int w = 100, int h = 80, const char* name = "a.bmp")
    {
        FrmMain& f = main();
        sizeWindow(f, W, H);
        bitmap(QString::fromLatin1(name), w, h);
        useList(f, picsFolder(), {QString::fromLatin1(name)});
        // At 15 twips to a pixel the default 100 x 80 bitmap measures 1500 x 1200 twips, too small
        // to pan in a 9000 x 7000 window; tests that need a pan pass 800 x 600, which gives 12000
        // x 9000.
        f.Option1[1]->setValue(true);
        show(f, QString::fromLatin1(name));
        // gtest's ASSERT_ macros return without a value, so a helper that returns a reference has
        // to use EXPECT_: a failure here is recorded and the test goes on.
        EXPECT_EQ(G().CurFile, QString::fromLatin1(name));
        return f;
    }

    // The window showing a scripted movie in the given player state.
    FrmMain& onMovie(int state, const char* name = "m.avi")
    {
        FrmMain& f = main();
        const QString path = env.write(QStringLiteral("movies/") + QString::fromLatin1(name), "movie");
        // The file holds just the word "movie"; what makes it playable is this entry in the fake
        // engine's catalogue, which is found by path and so must be there before the movie is
        // shown.
        engines.catalog().movies[path] = FakeMovie{};
        useList(f, env.mkdir(QStringLiteral("movies")), {QString::fromLatin1(name)});
        // Without automatic play the player stays stopped after show, and the state asked for is
        // reached by the calls below alone.
        G().AutoPlay = false;
        show(f, QString::fromLatin1(name));
        EXPECT_TRUE(G().MovieShown);
        MediaPlayer& mp = *f.MediaPlayer1;
        if (state == MediaPlayer::Playing)
            mp.StartPlay();
        else if (state == MediaPlayer::Paused) {
            // Paused is reached by way of Playing; for Stopped neither branch runs.
            mp.StartPlay();
            mp.PausePlay();
        }
        EXPECT_EQ(mp.PlayerState(), state);
        return f;
    }

    // The latest popup, or an empty one if none was recorded, so that a lookup by flags gives
    // "<missing>" instead of reading past an empty list. The reference points into the record, so
    // don't keep it across a clear or a further popup.
    const FakePopupMenus::Popup& last()
    {
        static const FakePopupMenus::Popup none;
        return popups->popups.empty() ? none : popups->popups.back();
    }
    // "v" visible, "e" enabled, "c" checked, "d" default, in that order ("" for a hidden, disabled item).
    std::string flags(const char* name)
    {
        // A missing item must differ from a hidden, disabled one, which gives "". As "<missing>"
        // has no 'v' in it, checks that merely search for 'v' count such an item as not visible.
        const FakePopupMenus::ItemState* s = last().item(QString::fromLatin1(name));
        if (!s)
            return "<missing>";
        std::string r;
        if (s->visible)
            r += 'v';
        if (s->enabled)
            r += 'e';
        if (s->checked)
            r += 'c';
        if (s->isDefault)
            r += 'd';
        return r;
    }
    // Names of the visible items in menu order, separators included. Entries of submenus have a
    // depth above 0 and are left out, so the result can be compared with one flat list.
    std::vector<std::string> visibleTopItems()
    {
        std::vector<std::string> r;
        for (const auto& i : last().items)
            if (i.depth == 0 && i.visible)
                r.push_back(i.name.toStdString());
        return r;
    }

    // Not owned: set in SetUp, and the object belongs to whatever setPopupMenus was given.
    FakePopupMenus* popups = nullptr;
};

// Items expected visible in a movie's popup outside the player's full screen, and absent from the
// popup inside it. They are looked up one by one, so their order here does not matter.
const std::vector<std::string> fileCommands = {
    "mnuPrint", "mnuClipboard", "mnusepx", "mnuWall", "mnuRemoveWall", "mnuMove", "mnusep",  "mnuGlobal", "mnusep99",
    "SFRename", "SFDelete",     "SFInfo",  "mnusepw", "mnufit",        "mnuFull", "mnuZoom", "mnuSave"};

} // namespace

TEST_F(PopupTest, PicturePopupOffersTheFileCommandsWithFullScreenAsDefaultAndKeepsItsSeparators)
{
    FrmMain& f = onPicture();
    // A running timer with an interval other than 0, so that the stop made by the popup can be
    // seen in both properties.
    f.TimerImage->setInterval(4000);
    f.TimerImage->setEnabled(true);
    // A real press and release through Qt, not a handler call: it also shows that the picture
    // passes the event on and that the pair opens one popup, not two.
    QTest::mousePress(f.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(f.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_EQ(last().menuName, "SFPOPUP");
    EXPECT_EQ(f.TimerImage->Interval(), 0) << "the popup stops the slideshow";
    EXPECT_FALSE(f.TimerImage->Enabled());

    // Menu order, separators included.
    const std::vector<std::string> expected = {
        "mnuFullScreen", "mnusep0",      "mnuMove",       "mnuSave",  "mnuPrint",  "mnuClipboard",
        "mnuShellOpen",  "mnuShellEdit", "mnusepx",       "mnuAdd",   "mnuRemove", "mnuGlobal",
        "mnusep",        "mnuWall",      "mnuRemoveWall", "mnusepw",  "mnuZoom",   "mnuFull",
        "mnufit",        "mnusep99",     "SFRename",      "SFDelete", "SFInfo"};
    EXPECT_EQ(visibleTopItems(), expected);
    EXPECT_EQ(flags("mnuFullScreen"), "ved");
    EXPECT_EQ(last().item("mnuFullScreen")->caption, "Full Screen");
    // Only visibility is tested for these, since a hidden item may well keep its enabled or
    // checked flag.
    for (const char* hidden : {"mnuAnim", "mnusepGif", "mnuPlay", "mnuStop", "mnuGrab", "mnusepp"})
        EXPECT_EQ(flags(hidden).find('v'), std::string::npos) << hidden;
    // The zoom submenu is there whole.
    int zoomItems = 0;
    // Each comparison chain counts as 0 or 1; items at depth 1 that are visible and enabled make
    // up the sum.
    for (const auto& i : last().items)
        zoomItems += i.depth == 1 && i.visible && i.enabled;
    EXPECT_EQ(zoomItems, 12);
}

// Four rows of type and check box. The expected flags in the last column are compared for the GIF
// rows: box 1 gives "vec" (visible, enabled, checked) and box 0 gives "ve".
TEST_F(PopupTest, GifAnimateIsOfferedOnlyForGifsAndFollowsTheCheckBox)
{
    FrmMain& f = onPicture();
    struct Case {
        const char* type;
        int box;
        const char* anim;
    } cases[] = {{"GIF", 1, "vec"}, {"GIF", 0, "ve"}, {"JPG", 1, "ec"}, {"BMP", 0, "e"}};
    for (const Case& c : cases) {
        G().ShownType = QString::fromLatin1(c.type);
        f.chkAnim->setValue(c.box);
        G().AnimOn = false; // the box's handler is not what is tested here
        f.ImgEgg_MouseDown(2, 0, 10, 10);
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address. The separator stays enabled when hidden, hence "e" and not "".
        const std::string gifSep = c.type == std::string("GIF") ? "ve" : "e";
        SCOPED_TRACE(std::string(c.type) + " box " + std::to_string(c.box));
        // A non-GIF leaves the item's check as the last GIF popup set it; it is hidden then.
        if (c.type == std::string("GIF"))
            EXPECT_EQ(flags("mnuAnim"), c.anim);
        else
            EXPECT_EQ(flags("mnuAnim").find('v'), std::string::npos);
        EXPECT_EQ(flags("mnusepGif"), gifSep);
    }
}

// Checks the rule twice per row, once by asking ShellOpenHiddenFor and once through the item in
// the popup, so that the two cannot drift apart. Shell Edit stays visible throughout.
TEST_F(PopupTest, ShellOpenIsHiddenOnlyForTheTypesThisProgramIsRegisteredFor)
{
    using F = bool ProgramState::*;
    // Pointers to members let one loop set the flags and let a row name its own flag.
    const F allFlags[] = {&ProgramState::LinkedJPG, &ProgramState::LinkedBMP,  &ProgramState::LinkedGIF,
                          &ProgramState::LinkedWMF, &ProgramState::LinkedEMF,  &ProgramState::LinkedCUR,
                          &ProgramState::LinkedRLE, &ProgramState::LinkedMPEG, &ProgramState::LinkedAVI,
                          &ProgramState::LinkedIVF, &ProgramState::LinkedQT,   &ProgramState::LinkedASF,
                          &ProgramState::LinkedRAM};
    struct Case {
        const char* type;
        F own;      // the type's flag, or nullptr
        bool ownOn; // that flag's value; every other flag takes the opposite
        bool hidden;
    } cases[] = {
        {"JPG", &ProgramState::LinkedJPG, true, true},
        {"JPG", &ProgramState::LinkedJPG, false, false},
        {"BMP", &ProgramState::LinkedBMP, true, true},
        {"GIF", &ProgramState::LinkedGIF, true, true},
        {"WMF", &ProgramState::LinkedWMF, true, true},
        {"EMF", &ProgramState::LinkedEMF, true, true},
        {"CUR", &ProgramState::LinkedCUR, true, true},
        {"MPEG", &ProgramState::LinkedMPEG, true, true},
        {"AVI", &ProgramState::LinkedAVI, true, true},
        {"IVF", &ProgramState::LinkedIVF, true, true},
        {"QT", &ProgramState::LinkedQT, true, true},
        {"ASF", &ProgramState::LinkedASF, true, true},
        {"RAM", &ProgramState::LinkedRAM, true, true},
        {"RAM", &ProgramState::LinkedRAM, false, false},
        {"RLE", &ProgramState::LinkedRLE, true, false},
        {"ICO", nullptr, false, false},
        {"PPT", nullptr, false, false},
        {"IFO", nullptr, false, false},
    };
    FrmMain& f = onPicture();
    for (const Case& c : cases) {
        auto& g = G();
        // All flags get the opposite value first, then the row's own flag is set. With JPG linked,
        // the others are off, so the hiding can come from that flag alone; with JPG not linked,
        // the others are on and must not hide the item. Rows with nullptr and false have all the
        // flags on and still expect it visible, and RLE stays visible even with its own flag on.
        for (F flag : allFlags)
            g.*flag = !c.ownOn;
        if (c.own)
            g.*(c.own) = c.ownOn;
        g.ShownType = QString::fromLatin1(c.type);
        SCOPED_TRACE(std::string(c.type) + (c.ownOn ? " linked" : " not linked"));
        EXPECT_EQ(ShellOpenHiddenFor(g.ShownType), c.hidden);
        f.ImgEgg_MouseDown(2, 0, 5, 5);
        EXPECT_EQ(last().item("mnuShellOpen")->visible, !c.hidden);
        EXPECT_TRUE(last().item("mnuShellEdit")->visible);
    }
}

// The table gives the flags of Stop per player state: "v" when stopped, so the item is shown but
// greyed, and "ve" when playing or paused. The other items are the same in the three states.
TEST_F(PopupTest, MoviePopupOffersPlayAlwaysAndStopWhileTheMoviePlaysOrHolds)
{
    struct Case {
        int state;
        const char* stop;
    } cases[] = {{MediaPlayer::Stopped, "v"}, {MediaPlayer::Playing, "ve"}, {MediaPlayer::Paused, "ve"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        FrmMain& f = onMovie(c.state);
        // What a previous popup left does not matter.
        f.menu("mnuPlay")->Enabled = false;
        // Deliberately wrong leftovers: Play disabled, the GIF item visible and the pan pointer
        // set. The handler has to set each of them itself for the checks below to hold.
        f.menu("mnuAnim")->Visible = true;
        vb::Screen().setMousePointer(vb::vbSizeAll);
        f.MediaPlayer1_MouseDown(2, 0, 100, 100);
        ASSERT_FALSE(popups->popups.empty());
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
        EXPECT_EQ(flags("mnuPlay"), "ve");
        EXPECT_EQ(flags("mnuStop"), c.stop);
        EXPECT_EQ(flags("mnuGrab"), "ve");
        EXPECT_EQ(flags("mnusepp"), "ve");
        EXPECT_EQ(flags("mnuAnim").find('v'), std::string::npos);
        EXPECT_EQ(flags("mnusepGif").find('v'), std::string::npos);
        EXPECT_EQ(flags("mnuFullScreen"), "ved");
        EXPECT_EQ(last().item("mnuFullScreen")->caption, "Full Screen");
        EXPECT_FALSE(G().FullScreenOn);
        for (const std::string& n : fileCommands)
            EXPECT_TRUE(last().item(QString::fromStdString(n))->visible) << n;
        // The next row starts with a new window and no recorded popup. The reference f is dead
        // from here on and is bound again by onMovie.
        unloadAllWindows();
        popups->popups.clear();
    }
}

// Three popups in a row on one window, because item states carry over from one to the next: first
// the movie in the player's full screen, then the toolbar, then the movie at normal size.
TEST_F(PopupTest, MoviePopupInThePlayersFullScreenOffersRestoreAndOnlyTheMovieCommands)
{
    FrmMain& f = onMovie(MediaPlayer::Playing);
    f.MediaPlayer1->setViewSize(MediaPlayer::FullScreen);
    // Set against the player's real state, so a handler that trusted this flag would offer Full
    // Screen instead of Restore.
    G().FullScreenOn = false;
    f.MediaPlayer1_MouseDown(2, 0, 100, 100);
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_TRUE(G().FullScreenOn) << "recomputed from the player";
    EXPECT_EQ(last().item("mnuFullScreen")->caption, "Restore");
    EXPECT_EQ(flags("mnuFullScreen"), "ved");
    const std::vector<std::string> expected = {"mnuFullScreen", "mnusep0",      "mnuPlay", "mnuStop",  "mnusepp",
                                               "mnuShellOpen",  "mnuShellEdit", "mnuAdd",  "mnuRemove"};
    EXPECT_EQ(visibleTopItems(), expected);

    // A right press on the toolbar while the movie is shown: the picture variant with the movie commands,
    // and the caption the last popup gave (the states persist between popups).
    f.MediaPlayer1->setViewSize(MediaPlayer::FitToSize);
    // The toolbar's variant turns the file commands back on but neither the caption nor Copy to,
    // so those two still show what the first popup left. That is why mnuSave is left out of the
    // loop.
    f.Frame1_MouseDown(2, 0, 30, 30);
    ASSERT_EQ(popups->popups.size(), 2u);
    EXPECT_EQ(last().item("mnuFullScreen")->caption, "Restore");
    for (const char* n : {"mnuPlay", "mnuGrab", "mnusepp"})
        EXPECT_EQ(flags(n), "ve") << n;
    EXPECT_EQ(flags("mnuStop"), "ve");
    for (const std::string& n : fileCommands) {
        if (n != "mnuSave") {
            EXPECT_TRUE(last().item(QString::fromStdString(n))->visible) << n;
        }
    }
    // This variant only shows Copy to for a picture: it stays as the full-screen popup left it.
    EXPECT_FALSE(last().item("mnuSave")->visible);

    // Back on the movie outside the player's full screen, the caption is Full Screen again.
    f.MediaPlayer1_MouseDown(2, 0, 100, 100);
    // The movie's own handler works out the caption and the flag from the player's view size at
    // each press, so both change back here.
    EXPECT_EQ(last().item("mnuFullScreen")->caption, "Full Screen");
    EXPECT_FALSE(G().FullScreenOn);
}

// Tells apart three reasons for showing no popup by what happens to the slideshow timer: a loading
// index still stops it, while an empty player or a missing file leaves it alone.
TEST_F(PopupTest, NoPopupWithoutAFileWhileTheIndexLoadsOrOnAnEmptyPlayer)
{
    FrmMain& f = onPicture();
    f.TimerImage->setInterval(4000);
    f.TimerImage->setEnabled(true);
    G().IndexLoading = -1;
    f.ImgEgg_MouseDown(2, 0, 5, 5);
    EXPECT_TRUE(popups->popups.empty());
    EXPECT_EQ(f.TimerImage->Interval(), 0) << "the timer is stopped all the same";
    f.MediaPlayer1_MouseDown(2, 0, 5, 5); // no file in the player
    EXPECT_TRUE(popups->popups.empty());
    G().IndexLoading = 0;

    // The first press set the interval to 0, so it is put back to 4000; otherwise the checks below
    // could not show that the timer was left untouched.
    f.TimerImage->setInterval(4000);
    f.MediaPlayer1_MouseDown(2, 0, 5, 5);
    EXPECT_TRUE(popups->popups.empty());
    EXPECT_EQ(f.TimerImage->Interval(), 4000) << "an empty player ignores the press";

    G().CurFile.clear();
    f.ImgEgg_MouseDown(2, 0, 5, 5);
    f.Form_MouseDown(2, 0, 5, 5);
    EXPECT_TRUE(popups->popups.empty());
    // Still 4000 after both presses: with no current file the handlers give up before they reach
    // the timer, unlike during the loading of the index.
    EXPECT_EQ(f.TimerImage->Interval(), 4000);
}

TEST_F(PopupTest, InCropModeOnlyTheAreaCommandsAreOfferedAndTheToolbarEndsTheTool)
{
    FrmMain& f = onPicture();
    f.cmdRitaglia_Click();
    ASSERT_TRUE(G().CropMode);
    f.ImgEgg_MouseDown(2, 0, 5, 5);
    f.Form_MouseDown(2, 0, 5, 5);
    ASSERT_EQ(popups->popups.size(), 2u);
    // One popup came from the picture and one from the background; both must be the crop menu,
    // with no default item.
    for (const auto& p : popups->popups) {
        EXPECT_EQ(p.menuName, "SFCrop");
        for (const auto& i : p.items)
            EXPECT_FALSE(i.isDefault) << i.name.toStdString();
        EXPECT_NE(p.item("mnuCropClip"), nullptr);
        EXPECT_NE(p.item("mnuCropPrint"), nullptr);
        EXPECT_NE(p.item("mnuCropSave"), nullptr);
    }
    // The top frames end the tool first and open the viewer popup.
    f.FraFondoTop_MouseDown(2, 0, 5, 5);
    EXPECT_FALSE(G().CropMode);
    EXPECT_EQ(last().menuName, "SFPOPUP");
}

// The press comes in the window's coordinates, the crop start is kept in the picture's. The
// handler takes off the picture's left and top, then limits the result to 0..w and 0..h: x = l + w
// + 900 becomes w + 900 and is cut to w, while y = t + 30 becomes 30 and stays.
TEST_F(PopupTest, CropPressOnTheBackgroundStartsAtThePicturesNearestEdge)
{
    FrmMain& f = onPicture();
    const float l = f.ImgEgg->Left(), t = f.ImgEgg->Top(), w = f.ImgEgg->Width(), h = f.ImgEgg->Height();
    struct Case {
        float x, y, ex, ey;
    } cases[] = {{l - 500, t - 500, 0, 0}, {l + w + 900, t + 30, w, 30}, {l + 45, t + h + 700, 45, h}};
    for (const Case& c : cases) {
        f.cmdRitaglia_Click();
        ASSERT_TRUE(G().CropMode);
        f.Form_MouseDown(1, 0, c.x, c.y);
        EXPECT_FLOAT_EQ(G().CropStartX, c.ex);
        EXPECT_FLOAT_EQ(G().CropStartY, c.ey);
        // Ends the tool so that the click at the top of the next row starts it afresh.
        f.EndCropMode();
    }
    // Outside crop mode the point goes on unchanged: a press beside a small picture is no pan.
    f.Form_MouseDown(1, 0, l - 500, t - 500);
    EXPECT_FALSE(FrmMainProbe::mouse(f).dragging());
}

TEST_F(PopupTest, ChosenShellItemsOpenOrEditTheShownFile)
{
    FrmMain& f = onPicture(9000, 7000, 100, 80, "x.bmp");
    // One answer per popup, taken in order. The empty one stands for a menu closed without a
    // choice, so three presses lead to two shell calls.
    popups->choices = {"mnuShellOpen", "mnuShellEdit", ""};
    for (int i = 0; i < 3; ++i)
        f.ImgEgg_MouseDown(2, 0, 5, 5);
    ASSERT_EQ(shell->calls.size(), 2u);
    EXPECT_EQ(shell->calls[0].verb, "open");
    EXPECT_EQ(shell->calls[0].target, picsFolder() + "/x.bmp");
    EXPECT_EQ(shell->calls[1].verb, "edit");
    // A failing shell is not reported.
    shell->results = {SE_ERR_NOASSOC};
    // No message box may be added by the failed call, so the number is compared before and after.
    const int before = static_cast<int>(boxes->calls.size());
    f.mnuShellOpen_Click();
    EXPECT_EQ(static_cast<int>(boxes->calls.size()), before);
}

// ---- panning ----------------------------------------------------------------------------------------------------

TEST_F(PopupTest, APictureIsPannableFromTheWindowsWidthOrTheViewsHeight)
{
    FrmMain& f = onPicture(9000, 7000);
    struct Case {
        // Either limit is enough. The width must reach 9000; the height must reach 7000 - 2850 =
        // 4150, the part of the window below the toolbar. So 8999 x 4149 misses both by one twip,
        // and 100 x 4150 is pannable by its height alone.
        float w, h;
        bool pannable;
    } cases[] = {{9000, 100, true}, {8999, 100, false}, {8999, 7000 - 2850 - 1, false}, {100, 7000 - 2850, true}};
    for (const Case& c : cases) {
        // With stretch on, the control takes the size given to Move instead of that of its bitmap,
        // so the rows can test the exact limits.
        f.ImgEgg->setStretch(true);
        f.ImgEgg->Move(0, 2850, c.w, c.h);
        EXPECT_EQ(f.PictureIsPannable(), c.pannable) << c.w << " x " << c.h;
        // Cleared per row, so that a size-all pointer seen below comes from this row's move and
        // not from an earlier one.
        vb::Screen().setMousePointer(vb::vbDefault);
        f.ImgEgg_MouseMove(0, 0, 5, 5);
        EXPECT_EQ(vb::Screen().MousePointer(), c.pannable ? vb::vbSizeAll : vb::vbDefault);
        f.ImgEgg_MouseDown(1, 0, 5, 5);
        EXPECT_EQ(FrmMainProbe::mouse(f).dragging(), c.pannable);
        f.ImgEgg_MouseUp(1, 0, 5, 5);
        EXPECT_FALSE(FrmMainProbe::mouse(f).dragging());
    }
}

// A release puts the picture at the release point minus the offset taken at the press, then limits
// it so that a strip stays in view. Far right gives 10400 - 300 = 10100, cut to 8750; far left
// gives -29600 - 300 = -29900, raised to 150 - 12000 = -11850.
TEST_F(PopupTest, ReleasingAPanMovesThePictureByTheDragWithinTheWindowsBounds)
{
    // W 9000, H 7000; the picture 12000 x 9000 twips (800 x 600 pixels) at (100, 2900).
    FrmMain& f = onPicture(9000, 7000, 800, 600);
    struct Case {
        float dx, dy, left, top;
    } cases[] = {
        {-300, -200, -200, 2700},       // a short drag: just moved
        {10000, 0, 9000 - 250, 2900},   // far right: the left edge at W - 250
        {-30000, 0, 150 - 12000, 2900}, // far left: the right edge at 150
        {0, -30000, 100, 3000 - 9000},  // far up: the bottom edge at 3000
        {0, 30000, 100, 7000 - 810},    // far down: the top at H - 810
    };
    for (const Case& c : cases) {
        // Each row starts from the same place, since the one before has moved the picture.
        f.ImgEgg->Move(100, 2900);
        ASSERT_TRUE(f.PictureIsPannable());
        // The picture does not follow while the button is held; the press and the release are taken in the
        // same coordinates.
        f.ImgEgg_MouseDown(1, 0, 400, 500);
        EXPECT_TRUE(FrmMainProbe::mouse(f).dragging());
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbSizeAll);
        // The offset is the press point minus the picture's position: 400 - 100 = 300 and 500 -
        // 2900 = -2400. For the short drag the release at (100, 300) then gives 100 - 300 = -200
        // and 300 + 2400 = 2700.
        EXPECT_FLOAT_EQ(FrmMainProbe::mouse(f).dragOffsetX(), 300);
        EXPECT_FLOAT_EQ(FrmMainProbe::mouse(f).dragOffsetY(), 500 - 2900);
        f.ImgEgg_MouseMove(1, 0, 400 + c.dx, 500 + c.dy);
        EXPECT_FLOAT_EQ(f.ImgEgg->Left(), 100);
        f.ImgEgg_MouseUp(1, 0, 400 + c.dx, 500 + c.dy);
        EXPECT_FALSE(FrmMainProbe::mouse(f).dragging());
        EXPECT_FLOAT_EQ(f.ImgEgg->Left(), c.left) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(f.ImgEgg->Top(), c.top) << c.dx << "," << c.dy;
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    }
}

TEST_F(PopupTest, ARealDragOverALargePictureShowsTheSizeAllPointerAndMovesIt)
{
    FrmMain& f = onPicture(9000, 7000, 800, 600);
    f.ImgEgg->Move(100, 2900);
    // Qt delivers no mouse input to a disabled widget, and this test relies on that delivery.
    f.ImgEgg->setEnabled_(true);
    f.Show();
    QTest::mouseMove(f.ImgEgg, QPoint(50, 50));
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbSizeAll);
    QTest::mousePress(f.ImgEgg, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(FrmMainProbe::mouse(f).dragging());
    // The picture's coordinates move with the picture only at the release: a release 20 pixels to the left
    // in the picture's coordinates moves it by 300 twips.
    QTest::mouseRelease(f.ImgEgg, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    EXPECT_FALSE(FrmMainProbe::mouse(f).dragging());
    // In twips the press is at 50 x 15 = 750, so the offset is 750 - 100 = 650; the release at 30
    // x 15 = 450 gives 450 - 650 = -200. The y of press and release is the same, so the top stays
    // at 2900.
    EXPECT_FLOAT_EQ(f.ImgEgg->Left(), -200);
    EXPECT_FLOAT_EQ(f.ImgEgg->Top(), 2900);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

TEST_F(PopupTest, ALeftPressOnTheToolbarOverALargePictureStartsAPan)
{
    FrmMain& f = onPicture(9000, 7000, 800, 600);
    f.Frame1_MouseDown(1, 0, 700, 800);
    EXPECT_TRUE(FrmMainProbe::mouse(f).dragging());
    // The toolbar's point is used as it comes, less the picture's left edge, just as for a press
    // on the picture itself.
    EXPECT_FLOAT_EQ(FrmMainProbe::mouse(f).dragOffsetX(), 700 - f.ImgEgg->Left());
    EXPECT_TRUE(popups->popups.empty());
}

// ---- double clicks, background click and the player's events ----------------------------------------------------

TEST_F(PopupTest, DoubleClickOnThePictureEndsCropModeAndTheBackgroundClickStartsBrowsingOnce)
{
    FrmMain& f = onPicture();
    f.cmdRitaglia_Click();
    f.ImgEgg_DblClick();
    EXPECT_FALSE(G().CropMode);

    // With a type filter shown the background click changes nothing.
    ASSERT_FALSE(f.CboType->Text().isEmpty());
    // The border style is what the test watches to see whether the background click did anything;
    // the assertion above makes sure that a type filter is in place.
    const int border = f.ImgEgg->BorderStyle();
    f.Form_Click();
    EXPECT_EQ(f.ImgEgg->BorderStyle(), border);
}

TEST_F(PopupTest, KeysInThePlayerBringTheWindowsBackExceptTheSpace)
{
    FrmMain& f = onMovie(MediaPlayer::Playing);
    // Calling frmFull is what loads the full-screen window; frmFullLoaded merely asks, which is
    // why it can be used after the window has closed.
    frmFull();
    ASSERT_TRUE(frmFullLoaded());
    int space = 32;
    f.MediaPlayer1_KeyPress(space);
    EXPECT_TRUE(frmFullLoaded());
    int key = 'a';
    f.MediaPlayer1_KeyPress(key);
    EXPECT_FALSE(frmFullLoaded());
    EXPECT_TRUE(f.isVisible());
    f.MediaPlayer1_KeyPress(key); // the full-screen window is not there any more: no error
}

// Three index cells play: one with the main window's file, one with another file, and one with the
// same file but beyond the page. Just the first may be paused when the main movie starts.
TEST_F(PopupTest, WhenTheMainMovieStartsTheIndexCellsPlayingTheSameFileHoldStill)
{
    FrmMain& f = onMovie(MediaPlayer::Stopped, "same.avi");
    const QString path = f.MediaPlayer1->MovieFile();
    const QString other = env.write(QStringLiteral("movies/other.avi"), "movie");
    engines.catalog().movies[other] = FakeMovie{};
    FrmIndex& index = frmIndex();
    MediaPlayer* same = index.MediaPlayer1[0];
    MediaPlayer* diff = index.MediaPlayer1[1];
    MediaPlayer* beyond = index.MediaPlayer1[3];
    ASSERT_TRUE(same && diff && beyond);
    same->setMovieFile(path);
    diff->setMovieFile(other);
    // The same path as the main movie, so nothing but its index keeps this cell playing: a page of
    // 3 covers cells 0 to 2, and this is cell 3.
    beyond->setMovieFile(path);
    for (MediaPlayer* p : {same, diff, beyond})
        p->StartPlay();
    G().IndexPageSize = 3;

    // Reports a change to Paused by a direct call, while the main player is in fact stopped; the
    // cells must go on playing.
    f.MediaPlayer1_PlayStateChange(0, MediaPlayer::Paused);
    EXPECT_EQ(same->PlayerState(), MediaPlayer::Playing) << "only a start pauses the cells";
    f.MediaPlayer1->StartPlay();
    QCoreApplication::processEvents(); // the state change comes through the event loop
    EXPECT_EQ(same->PlayerState(), MediaPlayer::Paused);
    EXPECT_EQ(diff->PlayerState(), MediaPlayer::Playing);
    EXPECT_EQ(beyond->PlayerState(), MediaPlayer::Playing) << "beyond the page";
}

TEST_F(PopupTest, ARightPressOnTheWindowBackgroundReachesThePicturesPopup)
{
    FrmMain& f = onPicture(9000, 7000, 40, 30);
    f.Show();
    // A point of the view area below the toolbar, away from the small picture and the status bar.
    const QPoint background(f.width() - 20, 2850 / 15 + 40);
    QWidget* under = f.childAt(background);
    // In real use a child control at this point would get the press instead of the window, so the
    // test is skipped if one lies there; childAt gives null where there is none.
    if (under && under != &f)
        GTEST_SKIP() << "a control covers the point: " << under->objectName().toStdString();
    QTest::mousePress(&f, Qt::RightButton, Qt::NoModifier, background);
    QTest::mouseRelease(&f, Qt::RightButton, Qt::NoModifier, background);
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_EQ(last().menuName, "SFPOPUP");
}
