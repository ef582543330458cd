// The movie commands and the two toolbar boxes: Play/Pause, Stop, "Play movies" and "GIF Animate", on the
// scripted media engine.
#include "view/ViewFixture.h"

#include "common/ModalDriver.h"
#include "fakes/FakeMediaEngine.h"
#include "operations/TechRen.h"
#include "platform/ShellFileOps.h"
#include "view/frmMessage.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

class MovieCommandsTest : public ViewTest {
protected:
    FrmMain& onMovie(FakeMovie m = {})
    {
        FrmMain& f = main();
        const QString path = env.write(QStringLiteral("movies/m.avi"), "movie");
        engines.catalog().movies[path] = m;
        useList(f, env.mkdir(QStringLiteral("movies")), {QStringLiteral("m.avi")});
        G().AutoPlay = false;
        f.ChkAuto->setValue(0);
        show(f, QStringLiteral("m.avi"));
        EXPECT_TRUE(G().MovieShown);
        EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Stopped);
        return f;
    }
    FakeMediaEngine* engine(FrmMain& f) { return static_cast<FakeMediaEngine*>(&f.MediaPlayer1->engine()); }
};

} // namespace

TEST_F(MovieCommandsTest, PlayPauseTogglesAndStopRewindsSoThatPlayStartsFromTheBeginning)
{
    FrmMain& f = onMovie();
    MediaPlayer& mp = *f.MediaPlayer1;
    vb::MenuItem& play = *f.menu("mnuPlay");
    vb::MenuItem& stop = *f.menu("mnuStop");
    stop.Enabled = false;

    f.mnuPlay_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(engine(f)->playing);
    EXPECT_TRUE(stop.Enabled);
    f.mnuPlay_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Paused);
    f.mnuPlay_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing) << "a paused movie plays on";

    engine(f)->advance(4);
    QCoreApplication::processEvents();
    play.Enabled = false;
    f.mnuStop_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
    EXPECT_DOUBLE_EQ(mp.PlayPosition(), 0);
    EXPECT_TRUE(play.Enabled);
    EXPECT_FALSE(stop.Enabled);
    f.mnuPlay_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    EXPECT_DOUBLE_EQ(mp.PlayPosition(), 0) << "from the start";
}

TEST_F(MovieCommandsTest, PlayMoviesPlaysAPausedMovieAndPausesAPlayingOneAndEndsCropMode)
{
    FrmMain& f = onMovie();
    MediaPlayer& mp = *f.MediaPlayer1;
    mp.StartPlay();
    mp.PausePlay();

    f.cmdRitaglia_Click();
    ASSERT_TRUE(G().CropMode);
    f.ChkAuto->setValue(1);
    EXPECT_FALSE(G().CropMode);
    EXPECT_TRUE(G().AutoPlay);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);

    f.ChkAuto->setValue(0);
    EXPECT_FALSE(G().AutoPlay);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Paused);

    // Checking it again while the movie plays already changes nothing in the player.
    mp.StartPlay();
    const qsizetype calls = engine(f)->calls.size();
    f.ChkAuto->setValue(1);
    EXPECT_EQ(engine(f)->calls.size(), calls);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
}

TEST_F(MovieCommandsTest, PlayMoviesOnlySetsTheFlagWithoutAMovieOrWithAnEmptyPlayer)
{
    FrmMain& f = main();
    bitmap("a.bmp", 20, 20);
    useList(f, picsFolder(), {"a.bmp"});
    show(f, "a.bmp");
    ASSERT_FALSE(G().MovieShown);
    f.ChkAuto->setValue(1);
    EXPECT_TRUE(G().AutoPlay);
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Stopped);

    // A movie flagged as shown whose player holds no file.
    G().MovieShown = true;
    f.MediaPlayer1->setMovieFile(QString());
    f.ChkAuto->setValue(0);
    f.ChkAuto->setValue(1);
    EXPECT_TRUE(G().AutoPlay);
    EXPECT_NE(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
}

TEST_F(MovieCommandsTest, APlayerThatFailsToPlayIsIgnored)
{
    FakeMovie broken;
    broken.errorOnPlay = true;
    FrmMain& f = onMovie(broken);
    f.menu("mnuStop")->Enabled = false;
    EXPECT_NO_THROW(f.mnuPlay_Click());
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.menu("mnuStop")->Enabled);
    EXPECT_NO_THROW(f.mnuStop_Click());
    EXPECT_NO_THROW(f.ChkAuto->setValue(1));
}

TEST_F(MovieCommandsTest, GifAnimateTogglesTheBrowserAndThePopupItemOnlyChangesTheBox)
{
    FrmMain& f = main();
    QString why;
    const QString fixtures = fixtureFolder(&why);
    if (fixtures.isEmpty())
        GTEST_SKIP() << "fixtures could not be made: " << why.toStdString();
    const QString dir = picsFolder();
    QFile::copy(fixtures + "/animated.gif", dir + "/g.gif");
    useList(f, dir, {"g.gif"});
    f.chkAnim->setValue(1);
    show(f, "g.gif");
    ASSERT_TRUE(G().AnimOn);
    EXPECT_TRUE(f.WebBrowser1->isVisible());

    // Each popup click flips the box, and the box's handler flips the view.
    for (int round = 0; round < 2; ++round) {
        f.mnuAnim_Click();
        EXPECT_EQ(f.chkAnim->Value(), 0);
        EXPECT_FALSE(G().AnimOn);
        EXPECT_FALSE(f.WebBrowser1->isVisible());
        EXPECT_TRUE(f.ImgEgg->isVisible());
        f.mnuAnim_Click();
        EXPECT_EQ(f.chkAnim->Value(), 1);
        EXPECT_TRUE(G().AnimOn);
        EXPECT_TRUE(f.WebBrowser1->isVisible());
        EXPECT_FALSE(f.ImgEgg->isVisible());
    }

    // Unchecking ends crop mode too (a still GIF can be cropped).
    f.chkAnim->setValue(0);
    f.cmdRitaglia_Click();
    ASSERT_TRUE(G().CropMode);
    f.chkAnim->setValue(1);
    EXPECT_FALSE(G().CropMode);
}

// An MPEG stream tells its length only once it plays: the status bar, the tooltip and Properties take it then,
// and the labels stay right-aligned.
TEST_F(MovieCommandsTest, ALengthLearntWhilePlayingReachesTheStatusBarTooltipAndProperties)
{
    FakeMovie noIndex;
    noIndex.length = 0;
    noIndex.lengthOnPlay = 65.2;
    FrmMain& f = onMovie(noIndex);
    EXPECT_EQ(FrmMainProbe::DimText(f), "");
    EXPECT_EQ(f.LabPix->Caption(), "  ");
    const float right = f.LabZoom->Left() + f.LabZoom->Width();
    const float pixRight = f.LabPix->Left() + f.LabPix->Width();

    f.mnuPlay_Click();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmMainProbe::DimText(f), "1' 05\"");
    EXPECT_EQ(f.LabPix->Caption(), " 1' 05\" ");
    EXPECT_EQ(f.MediaPlayer1->ToolTipText(), " m.avi  (1' 05\")  " + G().CurSizeText + " ");
    EXPECT_FLOAT_EQ(f.LabZoom->Left() + f.LabZoom->Width(), right);
    EXPECT_FLOAT_EQ(f.LabPix->Left() + f.LabPix->Width(), pixRight);
    EXPECT_FLOAT_EQ(f.LabSiz->Left() + f.LabSiz->Width(), f.LabPix->Left());
    EXPECT_FLOAT_EQ(f.LabFil->Left() + f.LabFil->Width(), f.LabSiz->Left());

    QString info;
    driveModal([] { return frmMessageLoaded() ? static_cast<vb::Form*>(&frmMessage()) : nullptr; },
               [&] {
                   info = frmMessage().LabMsg->Caption();
                   frmMessage().cmdOK_Click();
               },
               [&] { f.SFInfo_Click(); });
    EXPECT_TRUE(info.startsWith(" (1' 05\")\r\n\r\n")) << info.toStdString();

    // A better figure later changes the text only when the whole seconds change.
    engine(f)->reportLength(65.4);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.LabPix->Caption(), " 1' 05\" ");
    engine(f)->reportLength(66);
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmMainProbe::DimText(f), "1' 06\"");
    EXPECT_EQ(f.LabPix->Caption(), " 1' 06\" ");
}

// With "Play movies" off the shown movie is not black: its first picture is there, and it is still stopped.
TEST_F(MovieCommandsTest, WithPlayMoviesOffTheShownMovieHoldsItsFirstPicture)
{
    FakeMovie m;
    m.frameColor = QColor(200, 40, 40);
    FrmMain& f = onMovie(m);
    QCoreApplication::processEvents();
    MediaPlayer& mp = *f.MediaPlayer1;
    ASSERT_FALSE(mp.CurrentFrame().isNull());
    EXPECT_EQ(mp.CurrentFrame().pixelColor(5, 5), QColor(200, 40, 40));
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
    EXPECT_FALSE(engine(f)->playing);
}

// The file commands on a shown movie, with the real file service in a real folder.
class MovieFileCommandsTest : public MovieCommandsTest {
protected:
    void SetUp() override
    {
        MovieCommandsTest::SetUp();
        setShellFileOps(makeRealShellFileOps());
    }
    void TearDown() override
    {
        if (techRenLoaded())
            techRenRef().destroy();
        MovieCommandsTest::TearDown();
        setShellFileOps(nullptr);
    }
    // The program started on a folder of two movies, showing the first, playing at 12 s.
    FrmMain& playingAt12()
    {
        dir = env.mkdir("films");
        engines.catalog().defaultMovie.length = 60; // the renamed file too
        for (const char* n : {"a.avi", "b.avi"}) {
            FakeMovie m;
            m.length = 60;
            engines.catalog().movies[env.write(QStringLiteral("films/") + n, "movie")] = m;
        }
        setSetting("UserDef", "Path", dir);
        FrmMain& f = main();
        vb::DoEvents();
        G().AutoPlay = false;
        f.ChkAuto->setValue(0);
        show(f, "a.avi");
        f.MediaPlayer1->StartPlay();
        f.MediaPlayer1->setPlayPosition(12);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.MediaPlayer1->MovieFile(), dir + "/a.avi");
        return f;
    }
    QString dir;
};

// A playing movie renamed in its folder plays on from where it was, from its new name.
TEST_F(MovieFileCommandsTest, RenamingAPlayingMovieKeepsItsPosition)
{
    FrmMain& f = playingAt12();
    const bool closed = driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                                   [&] {
                                       TechRen* box = techRenRef().get();
                                       box->txtFile->setText("c.avi");
                                       pressKey(box, Qt::Key_Return);
                                   },
                                   [&] { f.SFRename_Click(); });
    ASSERT_TRUE(closed);
    ASSERT_TRUE(QFile::exists(dir + "/c.avi"));
    MediaPlayer& mp = *f.MediaPlayer1;
    EXPECT_EQ(mp.MovieFile(), dir + "/c.avi");
    EXPECT_NEAR(G().MoviePosition, 12, 0.01);
    EXPECT_NEAR(mp.PlayPosition(), 12, 0.5);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(mp.isVisible());
    EXPECT_EQ(G().CurFile, "c.avi");
}

// After a confirmed Delete of the shown movie the status bar describes nothing.
TEST_F(MovieFileCommandsTest, DeletingTheShownMovieHidesTheStatusBar)
{
    FrmMain& f = playingAt12();
    ASSERT_TRUE(f.LabFil->isVisible());
    boxes->answers = {vbYes};
    f.SFDelete_Click();
    ASSERT_FALSE(QFile::exists(dir + "/a.avi"));
    EXPECT_EQ(G().CurFile, "");
    EXPECT_FALSE(f.MediaPlayer1->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{f.LabNum, f.LabFil, f.LabSiz, f.LabPix, f.LabZoom, f.ImgTyp})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(f.LabFil->Caption().contains("a.avi") && f.LabFil->isVisible());

    // The next file shown describes itself again.
    show(f, "b.avi");
    EXPECT_TRUE(f.LabFil->isVisible());
    EXPECT_EQ(f.LabFil->Caption(), "      b.avi ");
}

// A DVD tells its picture size only once it plays: at "Full size" it is centred again when the size comes.
TEST_F(MovieCommandsTest, AMovieThatTellsItsSizeLateIsCentredAtFullSize)
{
    FakeMovie dvd;
    dvd.width = dvd.height = 0;
    FrmMain& f = onMovie(dvd);
    sizeWindow(f, 18000, 15000);
    ASSERT_TRUE(f.Option1[1]->Value());
    engine(f)->reportSize(720, 576);
    QCoreApplication::processEvents();
    MediaPlayer& mp = *f.MediaPlayer1;
    ASSERT_EQ(mp.Width(), 720 * 15);
    ASSERT_EQ(mp.Height(), 576 * 15);
    const float areaHeight = f.Height() - 2850 - 710;
    EXPECT_FLOAT_EQ(mp.Left(), (f.Width() - mp.Width()) / 2 - 50);
    EXPECT_FLOAT_EQ(mp.Top(), 2850 + (areaHeight - mp.Height()) / 2);

    // Fitted to the window, the size that comes changes nothing.
    f.Option1[0]->setValue(true);
    const float left = mp.Left(), top = mp.Top(), width = mp.Width();
    engine(f)->reportSize(704, 576);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(mp.Left(), left);
    EXPECT_FLOAT_EQ(mp.Top(), top);
    EXPECT_FLOAT_EQ(mp.Width(), width);
}
