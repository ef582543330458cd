// Copy of the shown picture to the clipboard (the offscreen clipboard lives in the process).
#include "../mainwindow/StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

using namespace vedral;
using namespace vedral::test;

namespace {

// Tests of the Copy command on files in a temporary folder, with the program in English and the
// clipboard emptied before each test.
class ClipboardTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setSetting("UserDef", "Language", "EN");
        QGuiApplication::clipboard()->clear();
    }
    QString picture(const QString& rel, QSize size) { return writePicture(env.root() + "/" + rel, size, Qt::green); }
    FrmMain& startOnShowing(const QString& folder, const QString& name)
    {
        // The folder setting has to be written before start, which opens the window on it. The
        // wanted file is then shown explicitly, so the test does not depend on what the startup
        // chose.
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        vb::DoEvents();
        G().CurFile = name;
        m.Mostra_Image(false, name, QString(), false, 0);
        vb::DoEvents();
        return m;
    }
};

} // namespace

TEST_F(ClipboardTest, PictureGoesAtItsNaturalSizeAndButtonsComeBack)
{
    const QString top = env.mkdir("pics");
    // Far larger than the view, so that it is shown reduced.
    picture("pics/big.bmp", QSize(3000, 2000));
    FrmMain& m = startOnShowing(top, "big.bmp");
    m.cmdClip_Click();
    const QImage got = QGuiApplication::clipboard()->image();
    // The size is that of the file, not of the reduced picture in the view. The buttons checked
    // next must be usable again once the copy is over.
    EXPECT_EQ(got.size(), QSize(3000, 2000));
    EXPECT_TRUE(m.cmdClip->Enabled());
    EXPECT_TRUE(m.cmdPrint->Enabled());
}

TEST_F(ClipboardTest, ThePopupItemAndTheButtonDoTheSame)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp", QSize(5, 7));
    FrmMain& m = startOnShowing(top, "a.bmp");
    // Goes in through the popup's handler instead of the button's; the odd size of 5 by 7 makes
    // the picture easy to recognise.
    m.mnuClipboard_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 7));
}

TEST_F(ClipboardTest, AFileThatHasGoneLeavesTheClipboardEmptyQuietly)
{
    const QString top = env.mkdir("pics");
    const QString a = picture("pics/a.bmp", QSize(5, 7));
    FrmMain& m = startOnShowing(top, "a.bmp");
    // Old text is put there first, since an empty clipboard at the end would otherwise not show
    // that the command had cleared it.
    QGuiApplication::clipboard()->setText("old");
    // The window still shows the picture when its file goes. That nothing is copied shows that the
    // command depends on the file and not on what is on the screen.
    QFile::remove(a);
    boxes->calls.clear();
    m.cmdClip_Click();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_TRUE(m.cmdClip->Enabled());
}

TEST_F(ClipboardTest, SlideshowTimerRunsAgainWithTheFullInterval)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp", QSize(5, 7));
    FrmMain& m = startOnShowing(top, "a.bmp");
    G().CycleOn = true;
    G().SlideSeconds = 3;
    // The timer starts from a halted state, so the 3000 ms found afterwards, 3 s times 1000, can
    // only have been set by the command.
    m.TimerImage->setInterval(0);
    m.cmdClip_Click();
    EXPECT_EQ(m.TimerImage->Interval(), 3000);
    EXPECT_TRUE(m.TimerImage->Enabled());
}

TEST_F(ClipboardTest, MovieFrameGoesAndTheTemporaryBitmapIsGone)
{
    auto catalog = std::make_shared<FakeMediaCatalog>();
    catalog->defaultMovie.length = 60;
    // The factory must be in place before start, because the main window's player gets its engine
    // from it. The catalog is shared, so it lives as long as the factory or an engine holds it.
    setMediaEngineFactory(
        [catalog] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>(catalog)); });
    const QString top = env.mkdir("movies");
    env.write("movies/clip.avi", "x");
    setSetting("UserDef", "Path", top);
    FrmMain& m = start();
    vb::DoEvents();
    m.MediaPlayer1->setMovieFile(top + "/clip.avi");
    m.MediaPlayer1->StartPlay();
    // The player is driven directly here and not through Mostra_Image, so the globals that tell
    // the commands a movie is shown are set by hand.
    G().MovieShown = true;
    G().CurFile = "clip.avi";
    vb::DoEvents();
    m.cmdClip_Click();
    const QImage frame = m.MediaPlayer1->CurrentFrame();
    if (!frame.isNull()) {
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), frame.size());
    }
    // The frame travels through a bitmap in the program's folder, which must not be left behind.
    EXPECT_FALSE(QFile::exists(QDir(vb::App().Path()).filePath("~TMP~WAL.BMP")));
    EXPECT_TRUE(m.cmdGrab->Enabled());
    // The factory is global and would reach later tests. The checks above are EXPECTs, so this
    // line runs even when one of them fails.
    setMediaEngineFactory({});
}
