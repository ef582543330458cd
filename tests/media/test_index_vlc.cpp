// The index window's cell players on the real libvlc engine: a page of clips made by ffmpeg opens its
// movies in the duration pass, and they play, pause, stop and end in their cells.
#include "mainwindow/StartupFixture.h"
#include "platform/VlcEngine.h"
#include "thumbindex/frmIndex.h"

#include <QProcess>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

const bool indexAudioOff = [] {
    if (!qEnvironmentVariableIsSet("VEDRAL_MEDIA_CHILD"))
        qputenv("VEDRAL_NO_AUDIO", "1");
    return true;
}();

bool makeClip(const QString& path, const QStringList& codec)
{
    QProcess p;
    QStringList args{"-hide_banner", "-loglevel", "error",
                     "-nostdin",     "-y",        "-f",
                     "lavfi",        "-i",        "testsrc=size=160x120:rate=25:duration=2"};
    args << codec << path;
    p.start("ffmpeg", args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double litShare(const QImage& img)
{
    const QImage i = img.convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            lit += qGray(i.pixel(x, y)) > 40;
    return i.isNull() ? 0 : double(lit) / (i.width() * i.height());
}

class IndexVlcTest : public StartupTest {};

} // namespace

TEST_F(IndexVlcTest, CellPlayersOpenPlayPauseStopAndEndOnLibvlc)
{
    if (!VlcEngine::instance())
        GTEST_SKIP() << "libvlc does not start here";
    const QString dir = env.mkdir("clips");
    QImage pic(64, 48, QImage::Format_RGB32);
    pic.fill(Qt::yellow);
    ASSERT_TRUE(pic.save(dir + "/a_picture.bmp", "BMP"));
    if (!makeClip(dir + "/b_one.avi", {"-c:v", "mpeg4", "-q:v", "5"}) ||
        !makeClip(dir + "/c_two.avi", {"-c:v", "mjpeg", "-q:v", "5"}) ||
        !makeClip(dir + "/d_three.mpg", {"-c:v", "mpeg1video", "-b:v", "200k", "-f", "mpeg"}))
        GTEST_SKIP() << "no clips (ffmpeg?)";

    setSetting("UserDef", "Language", "EN");
    setSetting("UserDef", "Path", dir);
    start();
    FrmIndex& x = frmIndex();
    QCoreApplication::processEvents();
    ASSERT_EQ(x.LabImage[3]->Caption(), "d_three.mpg");

    // The duration pass opened every movie: lengths for the indexed containers.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        MediaPlayer* p = x.MediaPlayer1[k];
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(p->MovieFile(), dir + "/" + x.LabImage[k]->Caption());
        EXPECT_EQ(p->PlayerState(), MediaPlayer::Stopped);
        EXPECT_TRUE(x.cmdPlaySmall[k]->isEnabled());
    }
    EXPECT_EQ(x.MediaPlayer1[1]->Tag, dir + "/b_one.avi / 02\"");
    EXPECT_EQ(x.MediaPlayer1[2]->Tag, dir + "/c_two.avi / 02\"");
    EXPECT_EQ(x.MediaPlayer1[3]->Tag, dir + "/d_three.mpg / 02\"");
    // The MPEG cell's seek bar knows where the middle is before it ever played.
    x.HScroll1[3]->setValue(50);
    EXPECT_NEAR(x.MediaPlayer1[3]->PlayPosition(), 1.0, 0.05);
    x.HScroll1[3]->setValue(0);
    EXPECT_TRUE(x.cmdPlay->Enabled());

    // Before they play, the cells show their movies' first pictures, not black.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int k = 1; k <= 3; ++k)
                if (x.MediaPlayer1[k]->CurrentFrame().isNull())
                    return false;
            return true;
        },
        4000))
        << "a cell is black before play";
    for (int k = 1; k <= 3; ++k) {
        EXPECT_GT(litShare(x.MediaPlayer1[k]->grab().toImage()), 0.3) << k;
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Stopped) << k;
    }

    // Play all: every cell shows moving pictures of its own.
    x.cmdPlay_Click();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Playing) << k;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int k = 1; k <= 3; ++k)
                if (x.MediaPlayer1[k]->CurrentFrame().isNull())
                    return false;
            return true;
        },
        4000))
        << "a cell got no frame";
    for (int k = 1; k <= 3; ++k)
        EXPECT_GT(litShare(x.MediaPlayer1[k]->grab().toImage()), 0.3) << k;

    // Pause all, then stop all: the paused movies stay paused, rewound.
    QTest::qWait(300);
    x.cmdPause_Click();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Paused) << k;
    x.cmdStop_Click();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Paused) << k;
        EXPECT_DOUBLE_EQ(x.MediaPlayer1[k]->PlayPosition(), 0) << k;
    }

    // From the middle to the end: the cell stops by itself and its bar goes back to 0.
    x.cmdStopSmall_Click(1);
    x.HScroll1[1]->setValue(50);
    EXPECT_NEAR(x.MediaPlayer1[1]->PlayPosition(), 1.0, 0.05);
    x.cmdPlaySmall_Click(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.MediaPlayer1[1]->PlayerState() == MediaPlayer::Stopped; }, 5000))
        << "no end";
    QTest::qWait(50);
    EXPECT_EQ(x.HScroll1[1]->Value(), 0);

    // A new build stops and reopens them.
    x.cmdPlay_Click();
    x.Carica_Preview();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(x.MediaPlayer1[k]->PlayerState(), MediaPlayer::Stopped) << k;
}
