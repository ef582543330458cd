// The cells' movies on the scripted engine: all at once, one by one, the seek bars and the popup items.
#include "IndexFixture.h"

#include "core/Helpers.h"
#include "fakes/FakeMediaEngine.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

class CellMoviesTest : public IndexTest {
protected:
    // Three movies of 120 s and a picture.
    FrmIndex& startOnMovies()
    {
        dir = env.mkdir("mv");
        picture("mv/a.bmp", 20, 10, "BMP");
        for (const char* n : {"m1.avi", "m2.avi", "m3.avi"})
            movie(QString("mv/") + n, 120);
        startOn(dir);
        FrmIndex& x = index();
        EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "m1.avi", "m2.avi", "m3.avi"}));
        return x;
    }
    FakeMediaEngine* engineOf(int k) { return engines.withFile(index().MediaPlayer1[k]->MovieFile()); }
    QString dir;
};

} // namespace

TEST_F(CellMoviesTest, PlayPauseAndStopAll)
{
    FrmIndex& x = startOnMovies();
    FrmMain& m = frmMain();
    // The main window plays one of them: play all starts it in its cell all the same.
    m.Mostra_Image(false, dir + "/m2.avi", QString(), true, 0);
    m.MediaPlayer1->StartPlay();
    settle();
    ASSERT_EQ(m.MediaPlayer1->MovieFile(), dir + "/m2.avi");

    QTest::mouseClick(x.cmdPlay, Qt::LeftButton);
    settle();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Playing) << k;
    EXPECT_FALSE(G().IndexAbort) << "play all clears the stop request";
    EXPECT_TRUE(x.MediaPlayer1[0]->MovieFile().isEmpty()) << "the picture cell has no movie";

    x.cmdPause_Click();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Paused) << k;

    // Stop all: playing movies stop; a paused one stays paused and is only rewound; the bars go to 0.
    x.MediaPlayer1[1]->StartPlay();
    x.MediaPlayer1[2]->setPlayPosition(50);
    x.HScroll1[2]->setValue(40);
    x.cmdStop_Click();
    EXPECT_EQ(x.MediaPlayer1[1]->PlayerState(), MediaPlayer::Stopped);
    EXPECT_EQ(x.MediaPlayer1[2]->PlayerState(), MediaPlayer::Paused);
    EXPECT_DOUBLE_EQ(x.MediaPlayer1[2]->PlayPosition(), 0);
    EXPECT_EQ(x.HScroll1[2]->Value(), 0);
}

TEST_F(CellMoviesTest, SmallButtonsAndTheSeekBar)
{
    FrmIndex& x = startOnMovies();
    FrmMain& m = frmMain();
    MediaPlayer* p = x.MediaPlayer1[1];
    QTest::mouseClick(x.cmdPlaySmall[1], Qt::LeftButton);
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(x.cmdTrucco->hasFocus() || !x.isActiveWindow());
    x.cmdPauseSmall_Click(1);
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Paused);

    // The seek bar is a percentage of the length; 0 goes back to the start.
    x.HScroll1[1]->setValue(50);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 60);
    EXPECT_EQ(engineOf(1)->calls.last(), "seek 60");
    x.HScroll1[1]->setValue(0);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 0);
    // The bar does not follow playback.
    x.HScroll1[1]->setValue(25);
    p->StartPlay();
    engineOf(1)->advance(10);
    settle();
    EXPECT_EQ(x.HScroll1[1]->Value(), 25);

    x.cmdStopSmall_Click(1);
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Stopped);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 0);
    EXPECT_EQ(x.HScroll1[1]->Value(), 0);

    // The movie that the main window is playing is not started in its cell.
    m.Mostra_Image(false, dir + "/m3.avi", QString(), true, 0);
    m.MediaPlayer1->StartPlay();
    settle();
    x.cmdPlaySmall_Click(3);
    EXPECT_NE(x.MediaPlayer1[3]->PlayerState(), MediaPlayer::Playing);
    m.MediaPlayer1->PausePlay();
    x.cmdPlaySmall_Click(3);
    EXPECT_EQ(x.MediaPlayer1[3]->PlayerState(), MediaPlayer::Playing);
}

TEST_F(CellMoviesTest, AMoviePlayingToItsEndPutsItsBarBackToZero)
{
    FrmIndex& x = startOnMovies();
    x.cmdPlaySmall_Click(2);
    x.HScroll1[2]->setValue(70);
    settle();
    engineOf(2)->endOfMovie();
    settle();
    EXPECT_EQ(x.MediaPlayer1[2]->PlayerState(), MediaPlayer::Stopped);
    EXPECT_EQ(x.HScroll1[2]->Value(), 0);
}

TEST_F(CellMoviesTest, PlayPauseAndStopItemsOfThePopup)
{
    FrmIndex& x = startOnMovies();
    MediaPlayer* p = x.MediaPlayer1[3];
    x.Frame2_Click(3);
    x.mnuPlay_Click();
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(x.mnuStop->Enabled);
    x.mnuPlay_Click();
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Paused);
    x.mnuPlay_Click();
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Playing);
    p->setPlayPosition(30);
    x.mnuStop_Click();
    EXPECT_EQ(p->PlayerState(), MediaPlayer::Stopped);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 0);
    EXPECT_TRUE(x.mnuPlay->Enabled);
    EXPECT_FALSE(x.mnuStop->Enabled);
}

TEST_F(CellMoviesTest, VolumeButtonAndClosingKeepTheMoviesGoing)
{
    FrmIndex& x = startOnMovies();
    QTest::mouseClick(x.cmdVol, Qt::LeftButton);
    EXPECT_EQ(volume->opens, 1);
    x.cmdPlaySmall_Click(1);
    // A plain close only hides the window: the cell movie keeps playing.
    x.Unload(vb::vbFormControlMenu);
    settle();
    EXPECT_TRUE(frmIndexLoaded());
    EXPECT_FALSE(x.isVisible());
    EXPECT_EQ(x.MediaPlayer1[1]->PlayerState(), MediaPlayer::Playing);
    // At the program's end the cells let their files go.
    G().AppClosing = true;
    FakeMediaEngine* e = engineOf(1);
    ASSERT_NE(e, nullptr);
    x.Unload(vb::vbAppWindows);
    EXPECT_EQ(e->loadedPath, "");
}

// The MPEG names the type filters list (elementary video, audio, the short extension) are movie cells, not
// pictures that fail to load with a message per file.
TEST_F(CellMoviesTest, EveryMpegExtensionIsAMovieCell)
{
    dir = env.mkdir("mp");
    const QStringList names = {"a.m1v", "b.mpe", "c.mpa", "d.mp2", "e.mpv", "f.MPV2"};
    for (const QString& n : names)
        movie("mp/" + n, 42);
    startOn(dir);
    FrmIndex& x = index();
    ASSERT_EQ(visibleCells(), names);
    EXPECT_TRUE(boxes->calls.empty()) << boxes->calls.front().text.toStdString();
    for (int k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k].toStdString());
        EXPECT_TRUE(x.MediaPlayer1[k]->Visible());
        EXPECT_FALSE(x.Image1[k]->Visible());
        EXPECT_EQ(x.MediaPlayer1[k]->MovieFile(), dir + "/" + names[k]);
        EXPECT_EQ(x.MediaPlayer1[k]->Tag, dir + "/" + names[k] + " / 42\"");
        EXPECT_FALSE(G().ThumbFailed[static_cast<size_t>(k)]);
    }
}

// A cell movie that tells its length only once it plays (an MPEG stream): the tag, both tooltips and the seek
// bar take it then.
TEST_F(CellMoviesTest, ALengthLearntWhilePlayingReachesTheTagTooltipsAndSeekBar)
{
    dir = env.mkdir("late");
    const QString path = env.write("late/s.mpg", "movie");
    FakeMovie m;
    m.length = 0;
    m.lengthOnPlay = 120;
    engines.catalog().movies.insert(path, m);
    startOn(dir);
    FrmIndex& x = index();
    MediaPlayer* p = x.MediaPlayer1[0];
    ASSERT_EQ(p->MovieFile(), path);
    EXPECT_EQ(p->Tag, path + " / ");
    const QString size = FileSizeText(path);
    EXPECT_EQ(p->ToolTipText(), " s.mpg  ()  " + size + " ");

    x.cmdPlaySmall_Click(0);
    settle();
    ASSERT_TRUE(p->LengthKnown());
    EXPECT_EQ(p->Tag, path + " / 2' 00\"");
    EXPECT_EQ(p->ToolTipText(), " s.mpg  (2' 00\")  " + size + " ");
    EXPECT_EQ(x.Frame2[0]->ToolTipText(), p->ToolTipText());
    x.HScroll1[0]->setValue(50);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 60);

    // Properties of the cell give the length too.
    x.Frame2_Click(0);
    EXPECT_EQ(x.SelectedInfo, "2' 00\"");
}
