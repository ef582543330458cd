// The movie control over the scripted engine: the play state machine, queued events, loading and
// letting go, sizes, painting (captures) and the player's own full screen.
#include "common/TestEnv.h"
#include "fakes/FakeMediaEngine.h"
#include "platform/VlcEngine.h"
#include "runtime/MediaPlayer.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using vedral::FakeMediaEngine;
using vedral::FakeMediaEngines;
using vedral::FakeMovie;
using vedral::MediaPlayer;

namespace {

using Change = std::pair<int, int>;

// One pass can queue work for the next: a report of the engine reaches the player, which then
// raises its own event. Three passes carry such a chain to its end.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A frame with a different colour in each quarter, so that scaling and placing show.
QImage quarters(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    // The right and lower parts take w - w / 2 and h - h / 2, so an odd size is still covered
    // without a gap.
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

// The player is made in SetUp, when the fakes are already installed, because it gets its engine on
// construction. Members are destroyed in reverse order, so the player goes before the window that
// may be its parent and before the fakes that serve it.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist, as a missing one fails to load; its content does not matter to
        // the scripted engine.
        movie = env.write("movies/clip.avi", "not really a movie");
        player = std::make_unique<MediaPlayer>();
        // Loading then leaves the state at 0, and a test decides itself when playing starts.
        player->setStartOnLoad(false);
        player->PlayStateChange = [this](int o, int n) { changes.emplace_back(o, n); };
    }
    // The cast holds because fakes is installed for the whole life of the player.
    FakeMediaEngine& engine() { return static_cast<FakeMediaEngine&>(player->engine()); }

    vedral::test::TestEnv env;
    FakeMediaEngines fakes;
    QString movie;
    QWidget window; // a parent for the tests that need one; outlives the player
    std::unique_ptr<MediaPlayer> player;
    // Old and new state of each PlayStateChange, in the order they were raised.
    std::vector<Change> changes;
};

TEST_F(MediaPlayerTest, CommandsSetTheStateAtOnceAndTheEventFollowsThroughTheEventLoop)
{
    player->setMovieFile(movie);
    EXPECT_EQ(player->PlayerState(), 0);

    // The two halves of the rule: the state reads 2 as soon as StartPlay returns, while the
    // handler is called later from the event loop. A caller may thus give several commands without
    // being called back in between.
    player->StartPlay();
    EXPECT_EQ(player->PlayerState(), 2);
    EXPECT_TRUE(changes.empty()) << "raised inside StartPlay";
    EXPECT_TRUE(engine().playing);
    settle();
    EXPECT_EQ(changes, (std::vector<Change>{{0, 2}}));

    // A second StartPlay while playing changes nothing; the engine's own Playing report raises nothing.
    player->StartPlay();
    settle();
    EXPECT_EQ(changes.size(), 1u);

    player->PausePlay();
    EXPECT_EQ(player->PlayerState(), 1);
    player->StartPlay();
    player->StopPlay();
    EXPECT_EQ(player->PlayerState(), 0);
    EXPECT_EQ(changes.size(), 1u);
    settle();
    // Three commands ran before events were handled, yet each change keeps the states of its own
    // moment: pause {2, 1}, start {1, 2}, stop {2, 0}. An event that read the state on delivery
    // would report 0 for all of them.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 2}, {2, 1}, {1, 2}, {2, 0}}));
    // One for the first start and one for going on after the pause; the StartPlay during playing
    // did not reach the engine.
    EXPECT_EQ(engine().calls.filter("play").size(), 2);
}

TEST_F(MediaPlayerTest, PauseOnlyWhilePlayingAndCommandsWithoutFileDoNothing)
{
    // No file is set yet, so these three commands must neither change the state nor queue an
    // event.
    player->StartPlay();
    player->PausePlay();
    player->StopPlay();
    EXPECT_EQ(player->PlayerState(), 0);

    player->setMovieFile(movie);
    player->PausePlay(); // stopped: stays stopped
    EXPECT_EQ(player->PlayerState(), 0);
    settle();
    EXPECT_TRUE(changes.empty());
}

TEST_F(MediaPlayerTest, MovieFileReadsBackExactlyTheTextSet)
{
    env.write("movies/Odd Name (1).AVI", "x");
    // The text is kept as given, with its double slash, "./", leading blank or wrong case, because
    // callers compare it with what they set. The engine gets the same text, whether or not such a
    // file exists.
    const QStringList texts = {
        movie,
        env.root() + "/movies//clip.avi",
        env.root() + "/movies/./clip.avi",
        env.root() + "/movies/Odd Name (1).AVI",
        env.root() + "/movies/CLIP.AVI", // another file on Linux: not there
        "C:\\movies\\clip.avi",
        " " + movie,
        "",
    };
    for (const QString& t : texts) {
        player->setMovieFile(t);
        EXPECT_EQ(player->MovieFile(), t);
        // An empty text unloads instead of loading, so there is no new "load" entry to look at.
        if (!t.isEmpty()) {
            EXPECT_EQ(engine().calls.filter("load ").last(), "load " + t);
        }
    }
}

TEST_F(MediaPlayerTest, EmptyMovieFileStopsAndLetsTheFileGo)
{
    player->setMovieFile(movie);
    player->StartPlay();
    settle();
    // Drops the {0, 2} of the start, which leaves the stop caused by the empty file name as the
    // one change checked below.
    changes.clear();

    player->setMovieFile("");
    EXPECT_EQ(player->MovieFile(), "");
    EXPECT_EQ(engine().calls.last(), "unload");
    EXPECT_TRUE(engine().loadedPath.isEmpty());
    EXPECT_EQ(player->PlayerState(), 0);
    EXPECT_FALSE(player->LengthKnown());
    EXPECT_TRUE(player->CurrentFrame().isNull());
    settle();
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}}));

    // Nothing left to play.
    player->StartPlay();
    EXPECT_EQ(player->PlayerState(), 0);
}

TEST_F(MediaPlayerTest, StartOnLoadStartsPlayingWhenTheFileIsSet)
{
    player->setStartOnLoad(true);
    player->setMovieFile(movie);
    EXPECT_EQ(player->PlayerState(), 2);
    EXPECT_TRUE(engine().playing);
    settle();
    EXPECT_EQ(changes, (std::vector<Change>{{0, 2}}));

    // Setting the same text again loads it again (a caller's way to reopen).
    player->setMovieFile(movie);
    EXPECT_EQ(engine().calls.filter("load ").size(), 2);
    // The reload passes through the stopped state, but with StartOnLoad set the player is playing
    // again when the call returns.
    EXPECT_EQ(player->PlayerState(), 2);
}

TEST_F(MediaPlayerTest, FailedLoadLeavesStateZeroAndNoLength)
{
    fakes.catalog().movies.insert(movie, FakeMovie{.ok = false});
    player->setStartOnLoad(true);
    // Two ways to fail: a file that exists but that the engine refuses, and a path with nothing
    // there. StartOnLoad is on, so a failed load must not start playing either, and no event is
    // raised.
    for (const QString& path : {movie, env.root() + "/missing.avi"}) {
        player->setMovieFile(path);
        EXPECT_EQ(player->MovieFile(), path);
        EXPECT_EQ(player->PlayerState(), 0);
        EXPECT_FALSE(player->LengthKnown());
        EXPECT_EQ(player->MovieLength(), 0);
        player->StartPlay();
        EXPECT_EQ(player->PlayerState(), 0);
        player->setPlayPosition(3);
        // Without a loaded movie the position is not stored, so the 3 does not wait for the next
        // file.
        EXPECT_EQ(player->PlayPosition(), 0);
    }
    settle();
    EXPECT_TRUE(changes.empty());
}

TEST_F(MediaPlayerTest, LengthAndNaturalSizeRightAfterLoadingOrOnceTold)
{
    fakes.catalog().movies.insert(movie, FakeMovie{.length = 42.5, .width = 320, .height = 240});
    const QString mpg = env.write("movies/clip.mpg", "x");
    // A movie that tells nothing on loading: its length comes once it plays, and its size not
    // before the test reports one.
    fakes.catalog().movies.insert(mpg, FakeMovie{.length = 0, .lengthOnPlay = 1.96, .width = 0, .height = 0});

    player->setMovieFile(movie);
    EXPECT_TRUE(player->LengthKnown());
    EXPECT_DOUBLE_EQ(player->MovieLength(), 42.5);
    EXPECT_EQ(player->NaturalWidth(), 320);
    EXPECT_EQ(player->NaturalHeight(), 240);

    // What is learnt after the load is told by an event, once per change; what the load told raises none.
    int lengthChanges = 0, sizeChanges = 0;
    player->LengthChange = [&] {
        ++lengthChanges;
        EXPECT_TRUE(player->LengthKnown());
    };
    player->NaturalSizeChange = [&] {
        ++sizeChanges;
        EXPECT_GT(player->NaturalWidth(), 0);
    };
    player->setMovieFile(mpg);
    EXPECT_FALSE(player->LengthKnown());
    EXPECT_EQ(player->NaturalWidth(), 0);
    // The first file's length was known right after its load, and this load told none, so no
    // LengthChange has been raised so far.
    EXPECT_EQ(lengthChanges, 0);
    player->StartPlay();
    settle();
    EXPECT_TRUE(player->LengthKnown());
    EXPECT_DOUBLE_EQ(player->MovieLength(), 1.96);
    EXPECT_EQ(lengthChanges, 1);
    engine().reportLength(1.96);
    engine().reportSize(352, 288);
    settle();
    EXPECT_EQ(lengthChanges, 1) << "the same length again";
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(player->NaturalWidth(), 352);
    EXPECT_EQ(player->NaturalHeight(), 288);
    // A length that differs from the last one counts as news, so 1.96 followed by 2.04 makes the
    // second event.
    engine().reportLength(2.04);
    settle();
    EXPECT_EQ(lengthChanges, 2);
    EXPECT_DOUBLE_EQ(player->MovieLength(), 2.04);

    // A report that comes after the file was let go is not about it.
    engine().reportLength(99);
    engine().reportSize(10, 10);
    // Both reports are still queued when the file is let go. They have to be thrown away on
    // delivery, or the empty player would claim a length of 99.
    player->setMovieFile("");
    settle();
    EXPECT_EQ(lengthChanges, 2);
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_FALSE(player->LengthKnown());
}

// A movie that does not start by itself shows its first picture, and is still stopped at the start.
TEST_F(MediaPlayerTest, AMovieThatDoesNotStartByItselfShowsItsFirstPicture)
{
    const QImage frame = quarters(160, 120);
    fakes.catalog().movies.insert(movie, FakeMovie{.width = 160, .height = 120, .frame = frame});
    player->setMovieFile(movie);
    settle();
    // The picture is asked for apart from playing, so the state stays 0 and no change is raised.
    EXPECT_EQ(engine().calls.filter("first frame").size(), 1);
    EXPECT_EQ(player->CurrentFrame(), frame);
    EXPECT_EQ(player->PlayerState(), 0);
    EXPECT_EQ(player->PlayPosition(), 0);
    EXPECT_FALSE(engine().playing);
    EXPECT_TRUE(changes.empty());
    // With the control as large as the frame nothing is scaled, and the grab can be compared pixel
    // for pixel once both are in the same format.
    player->resize(160, 120);
    EXPECT_EQ(player->grab().toImage().convertToFormat(QImage::Format_RGB32),
              frame.convertToFormat(QImage::Format_RGB32));

    // One that starts by itself needs none.
    player->setStartOnLoad(true);
    player->setMovieFile(movie);
    EXPECT_EQ(engine().calls.filter("first frame").size(), 1);
}

TEST_F(MediaPlayerTest, PlayPositionInEveryState)
{
    fakes.catalog().movies.insert(movie, FakeMovie{.length = 20});
    player->setMovieFile(movie);

    // A position set while stopped is passed to the engine at once and kept. After the start 12.5
    // + 0.75 gives the 13.25 below.
    player->setPlayPosition(12.5); // stopped: where playing will start
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 12.5);
    EXPECT_EQ(engine().calls.last(), "seek 12.5");

    player->StartPlay();
    settle();
    engine().advance(0.75);
    settle();
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 13.25);

    player->PausePlay();
    player->setPlayPosition(4);
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 4);

    // The length is 20, so 99 is cut to 20.
    player->setPlayPosition(99); // past the end: the end
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 20);

    // Stopping rewinds, while pausing above left the position where it could be read and set.
    player->StopPlay();
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 0);
}

TEST_F(MediaPlayerTest, EndOfMovieGoesBackToStoppedAtTheStart)
{
    player->setMovieFile(movie);
    player->StartPlay();
    engine().advance(3);
    settle();
    // From here on the recorded changes are those caused by the end of the movie.
    changes.clear();

    engine().endOfMovie();
    EXPECT_EQ(player->PlayerState(), 2) << "the end arrives through the event loop";
    settle();
    EXPECT_EQ(player->PlayerState(), 0);
    EXPECT_DOUBLE_EQ(player->PlayPosition(), 0);
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}}));

    // It plays again from the start.
    player->StartPlay();
    EXPECT_EQ(player->PlayerState(), 2);
}

TEST_F(MediaPlayerTest, ErrorWhilePlayingClosesAndStartPlayOpensAgain)
{
    player->setMovieFile(movie);
    player->StartPlay();
    engine().fail();
    settle();
    // State 6 stands for the failure. The engine has let the file go, but the player keeps its
    // name, which is what StartPlay needs to open it again.
    EXPECT_EQ(player->PlayerState(), 6);
    EXPECT_EQ(player->MovieFile(), movie);
    EXPECT_TRUE(engine().loadedPath.isEmpty());
    EXPECT_EQ(changes.back(), (Change{2, 6}));

    player->StartPlay();
    EXPECT_EQ(player->PlayerState(), 2);
    EXPECT_EQ(engine().loadedPath, movie);
    settle();
    // The last change starts from 0 and not from 6, because opening the file again puts the state
    // back to stopped before playing begins.
    EXPECT_EQ(changes.back(), (Change{0, 2}));
}

TEST_F(MediaPlayerTest, FitToMovieWithNaturalViewSizeTakesTheMovieSizeInTwips)
{
    fakes.catalog().movies.insert(movie, FakeMovie{.width = 160, .height = 120});
    player->Move(300, 450, 6000, 3000);
    player->setFitToMovie(false);
    player->setViewSize(4);
    player->setMovieFile(movie);
    EXPECT_EQ(player->Width(), 6000) << "FitToMovie False keeps the caller's size";

    player->setFitToMovie(true);
    EXPECT_EQ(player->Width(), 6000) << "not with view size 4";
    // Leaving view size 4 applies the fit at once, without a new load: 160 x 120 pixels at 15
    // twips each are 2400 x 1800. The position stays the caller's.
    player->setViewSize(0);
    EXPECT_EQ(player->Left(), 300);
    EXPECT_EQ(player->Top(), 450);
    EXPECT_EQ(player->Width(), 160 * 15);
    EXPECT_EQ(player->Height(), 120 * 15);

    // A size told later (no size in the container) resizes it too.
    const QString mpg = env.write("movies/late.mpg", "x");
    fakes.catalog().movies.insert(mpg, FakeMovie{.width = 0, .height = 0});
    player->setMovieFile(mpg);
    // A movie without a known size keeps the control as it was, so it does not shrink to nothing.
    // The size reported below then makes it 5280 x 4320.
    EXPECT_EQ(player->Width(), 160 * 15);
    engine().reportSize(352, 288);
    settle();
    EXPECT_EQ(player->Width(), 352 * 15);
    EXPECT_EQ(player->Height(), 288 * 15);
}

TEST_F(MediaPlayerTest, GrabShowsTheFrameAtNaturalSizeAndBlackBeforeAny)
{
    const QImage frame = quarters(160, 120);
    fakes.catalog().movies.insert(movie, FakeMovie{.width = 160, .height = 120, .frame = frame});
    window.resize(400, 300);
    player->setParent(&window);
    player->setFitToMovie(true);
    player->setViewSize(0);
    // 150 twips put the player 10 pixels from the window's edges. The 1500 x 1500 given here is
    // replaced by the movie's 160 x 120 on loading, so the point 80,60 is the middle of the
    // control.
    player->Move(150, 150, 1500, 1500);
    window.show();

    player->setMovieFile(movie);
    // No events have run since the load, so no frame has come and the control paints black.
    EXPECT_EQ(player->grab().toImage().pixelColor(80, 60), QColor(Qt::black));

    player->StartPlay();
    settle();
    ASSERT_EQ(player->CurrentFrame().size(), QSize(160, 120));
    const QImage shot = player->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(160, 120));
    EXPECT_EQ(shot, frame.convertToFormat(QImage::Format_RGB32));

    // A grab of the window has it where the player is.
    const QImage win = window.grab().toImage();
    // The 10 is the player's offset in the window. Points 5 pixels in from opposite corners show
    // that the frame is neither shifted nor turned.
    EXPECT_EQ(win.pixelColor(10 + 5, 10 + 5), QColor(Qt::red));
    EXPECT_EQ(win.pixelColor(10 + 155, 10 + 115), QColor(Qt::yellow));
}

TEST_F(MediaPlayerTest, ViewSizeFourScalesTheFrameToTheControl)
{
    fakes.catalog().movies.insert(movie, FakeMovie{.width = 40, .height = 30, .frame = quarters(40, 30)});
    window.resize(500, 400);
    player->setParent(&window);
    player->setViewSize(4);
    player->Move(20 * 15, 10 * 15, 320 * 15, 240 * 15);
    window.show();
    player->setMovieFile(movie);
    player->StartPlay();
    settle();

    // The scale is 8, so the quarters meet at 160,120 within the control. The points 150,100 and
    // 170,130 lie just on either side of that corner.
    const QImage win = window.grab().toImage();
    // The 40x30 frame fills the 320x240 control, each quarter 160x120.
    EXPECT_EQ(win.pixelColor(20 + 3, 10 + 3), QColor(Qt::red));
    EXPECT_EQ(win.pixelColor(20 + 316, 10 + 3), QColor(Qt::green));
    EXPECT_EQ(win.pixelColor(20 + 3, 10 + 236), QColor(Qt::blue));
    EXPECT_EQ(win.pixelColor(20 + 316, 10 + 236), QColor(Qt::yellow));
    EXPECT_EQ(win.pixelColor(20 + 150, 10 + 100), QColor(Qt::red));
    EXPECT_EQ(win.pixelColor(20 + 170, 10 + 130), QColor(Qt::yellow));

    // Another aspect: the frame keeps its own and the rest is black.
    player->Move(20 * 15, 10 * 15, 400 * 15, 240 * 15);
    // At 400 x 240 the height sets the scale: 8 again, so the frame is 320 wide with a bar of 40
    // on each side. Offset 10 is in the left bar, while 45 and 354 lie just inside the picture,
    // which runs from 40 to 359.
    const QImage wide = window.grab().toImage();
    EXPECT_EQ(wide.pixelColor(20 + 10, 10 + 120), QColor(Qt::black));
    EXPECT_EQ(wide.pixelColor(20 + 45, 10 + 3), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(20 + 354, 10 + 236), QColor(Qt::yellow));
}

TEST_F(MediaPlayerTest, FlagsAreStoredAndReadBack)
{
    const int ids[] = {23, 24, 26, 53, 1013, 1014, 1015, 1018, 1020, 1021, 1022, 1025, 1056, 1084, 1107};
    for (int id : ids)
        EXPECT_FALSE(player->PlayerFlag(id)) << id;
    // The flags are set one after another in the second loop, so the first loop has seen them
    // untouched and off.
    for (int id : ids) {
        player->setPlayerFlag(id, true);
        EXPECT_TRUE(player->PlayerFlag(id)) << id;
    }
    // The setters with a number in their name and the general PlayerFlag work on the same store,
    // so either form can be used to read what the other wrote.
    player->setPlayerFlag1025(false);
    player->setPlayerFlag23(false);
    EXPECT_FALSE(player->PlayerFlag(1025));
    EXPECT_FALSE(player->PlayerFlag23());
    EXPECT_TRUE(player->PlayerFlag1107());
    // Flags survive a new file.
    player->setMovieFile(movie);
    EXPECT_TRUE(player->PlayerFlag(1056));
}

TEST_F(MediaPlayerTest, PointerShapeSetsTheControlsOwnCursor)
{
    player->setPointerShape(32515);
    EXPECT_EQ(player->PointerShape(), 32515);
    EXPECT_EQ(player->cursor().shape(), Qt::CrossCursor);
    // The control's pointer is set back to the arrow by 0, and the number read back is the one
    // that was set.
    player->setPointerShape(0);
    EXPECT_EQ(player->PointerShape(), 0);
    EXPECT_EQ(player->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MediaPlayerTest, KeysReachKeyDownAndKeyPress)
{
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
    player->KeyDown = [&](int& code, int shift) { downs.emplace_back(code, shift); };
    player->KeyPress = [&](int& ascii) { presses.push_back(ascii); };
    player->show();
    // Alt itself arrives first as a key of its own, code 18 with shift 4, and then A as 65 with
    // the same shift. That makes four KeyDown calls out of three clicks.
    QTest::keyClick(player.get(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(player.get(), Qt::Key_Space);
    QTest::keyClick(player.get(), Qt::Key_Left);
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{18, 4}, {65, 4}, {32, 0}, {37, 0}}));
    ASSERT_FALSE(presses.empty());
    // Left was clicked after the blank, so a last value of 32 shows that an arrow key raises
    // KeyDown but no KeyPress.
    EXPECT_EQ(presses.back(), 32);
}

TEST_F(MediaPlayerTest, OwnFullScreenShowsFramesAndKeysOtherThanSpaceLeaveIt)
{
    const QImage frame = quarters(160, 120);
    fakes.catalog().movies.insert(movie, FakeMovie{.frame = frame});
    player->setParent(&window);
    window.show();
    player->setViewSize(4);
    player->setMovieFile(movie);
    player->StartPlay();
    settle();

    std::vector<int> presses;
    // Packs key and view size into one number: the blank gives 32 * 100 + 3, still in full screen,
    // and Escape 27 * 100 + 4. The view size has to be changed back before the handler is called.
    player->KeyPress = [&](int& a) {
        // The handler already sees the player out of its full screen.
        presses.push_back(a * 100 + player->ViewSize());
    };
    std::vector<float> downsAt;
    player->MouseDown = [&](int button, int, float x, float y) {
        downsAt.insert(downsAt.end(), {float(button), x, y});
    };

    // The full screen must be a window of its own, as a child would disappear together with the
    // hidden main window.
    window.hide(); // the main window goes away during a movie's full screen
    player->setViewSize(3);
    QWidget* full = player->fullScreenWindow();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isVisible());
    EXPECT_TRUE(full->isWindow());
    const QImage shot = full->grab().toImage();
    // The point just above and left of the centre belongs to the red quarter whatever the size and
    // shape of the screen, since the frame is centred.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2 - 5, shot.height() / 2 - 5), QColor(Qt::red));

    QTest::mouseClick(full, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
    // Mouse events on the full-screen window come out of the player's own handler, in twips:
    // button 2 at 10,20 pixels is 150,300.
    EXPECT_EQ(downsAt, (std::vector<float>{2, 150, 300}));

    QTest::keyClick(full, Qt::Key_Space);
    EXPECT_EQ(player->ViewSize(), 3);
    QTest::keyClick(full, Qt::Key_Escape);
    // Back to 4, the view size from before the full screen, not to a fixed one.
    EXPECT_EQ(player->ViewSize(), 4);
    EXPECT_EQ(player->fullScreenWindow(), nullptr);
    EXPECT_EQ(presses, (std::vector<int>{32 * 100 + 3, 27 * 100 + 4}));
    EXPECT_EQ(player->PlayerState(), 2) << "leaving does not touch the playing";
}

TEST_F(MediaPlayerTest, FullScreenFollowsVisibleAndDoubleClickLeavesIt)
{
    player->setMovieFile(movie);
    int dbl = 0;
    player->DblClick = [&] { ++dbl; };
    player->setVisible_(false);
    player->setViewSize(3);
    EXPECT_EQ(player->fullScreenWindow(), nullptr) << "a hidden player shows nothing";
    // View size 3 was stored while the player was hidden, so becoming visible is enough to open
    // the full screen.
    player->setVisible_(true);
    QWidget* full = player->fullScreenWindow();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isVisible());
    QTest::mouseDClick(full, Qt::LeftButton);
    // No other view size had been set before the 3, so leaving goes back to 0.
    EXPECT_EQ(player->ViewSize(), 0);
    EXPECT_EQ(player->fullScreenWindow(), nullptr);
    EXPECT_EQ(dbl, 1);
}

TEST_F(MediaPlayerTest, QueuedEventsDieWithThePlayer)
{
    int calls = 0;
    player->PlayStateChange = [&](int, int) { ++calls; };
    player->setMovieFile(movie);
    player->StartPlay();
    engine().endOfMovie();
    // At this point the change to playing and the end of the movie are both still queued.
    // Destroying the player must take them along, since delivering them later would use a deleted
    // object.
    player.reset();
    settle();
    EXPECT_EQ(calls, 0);
}

TEST(MediaEngineFactory, FakesServeThePlayersMadeWhileTheyAreInstalled)
{
    vedral::test::TestEnv env;
    const QString a = env.write("a.avi", "x");
    {
        // Declared before the players, so they are destroyed first and the fakes are still there
        // when their engines go.
        FakeMediaEngines fakes;
        MediaPlayer p1, p2;
        ASSERT_EQ(fakes.engines().size(), 2u);
        p2.setStartOnLoad(false);
        p2.setMovieFile(a);
        // The engines are kept in the order the players were made, so index 1 belongs to p2, the
        // one that loaded the file.
        EXPECT_EQ(fakes.withFile(a), fakes.engines()[1]);
        EXPECT_NE(dynamic_cast<FakeMediaEngine*>(&p1.engine()), nullptr);
    }
    // Made after the fakes are gone, so it gets the real engine: the choice falls when a player is
    // constructed.
    MediaPlayer real;
    EXPECT_NE(dynamic_cast<vedral::VlcEngine*>(&real.engine()), nullptr);
}

// The reader behind playlists libvlc does not read itself, and the DVD folder of an .ifo.
TEST(MediaPlaylists, OwnReaderFindsRefsAndLines)
{
    vedral::test::TestEnv env;
    const QString dir = env.mkdir("lists");
    // The first list mixes quotes, letter case, blanks round the equals sign and missing end tags.
    // Relative names are put under the list's own folder, while absolute paths and URLs stay as
    // they are, and a backslash becomes a slash. Comments, blank lines and "--stop--" give no
    // entry. The text for c.ra is passed with its length because it has zero bytes in it; being
    // binary, it gives nothing. ":clip.rm" has no scheme before the colon and counts as a file
    // name.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList want;
    } cases[] = {
        {"a.lsx",
         "<ASX version=\"3\"><Entry><Ref HREF = \"one.avi\" /></Entry>\n<entry><ref href='/abs/two.mpg'/>",
         {dir + "/one.avi", "/abs/two.mpg"}},
        {"b.rmm",
         "# comment\r\nfile:///x/clip.rm\r\n\r\nsub\\three.rm\r\n--stop--\r\n",
         {"file:///x/clip.rm", dir + "/sub/three.rm"}},
        {"c.ra", QByteArray(".ra\xfd\0\0binary", 13), {}},
        {"d.rmm", ":clip.rm\n", {dir + "/:clip.rm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vedral::VlcEngine::readPlaylist(env.write(QString("lists/") + c.name, c.text)), c.want) << c.name;

    // The result is the folder above VIDEO_TS, which is the root of the disc. The extension is
    // matched without regard to case, and a file that is not an .ifo gives an empty text even when
    // it lies in the same kind of path.
    EXPECT_EQ(vedral::VlcEngine::dvdFolderForIfo("/media/film/VIDEO_TS/VIDEO_TS.IFO"), "/media/film");
    EXPECT_EQ(vedral::VlcEngine::dvdFolderForIfo("/media/film/vts_01_0.ifo"), "/media/film");
    EXPECT_EQ(vedral::VlcEngine::dvdFolderForIfo("/media/film/clip.avi"), "");
}

} // namespace
