// Stepping and the slideshow, on a real temporary folder of pictures.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "runtime/Globals.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Steps the main window through a folder of three pictures by direct timer handler calls, by a
// real one-second timer and by the Next and Back buttons. The result is read from G(): the current
// file, the cycle flag and the seconds per picture. The folder has to be stored before the window
// starts, and stepping begins at a.jpg. Most tests call the handlers directly, so that only one of
// them depends on real time.
class SlideshowTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        // The hook refers to locals of the test body and the shell-open kind is kept outside the
        // window object, so both are reset here and do not reach the next test.
        testSeam().appActive_ = nullptr;
        FrmMain::noteShellOpen(FrmMain::ShellOpenKind::None);
        StartupTest::TearDown();
        setMediaEngineFactory({});
    }

    QString picture(const QString& rel) { return writePicture(env.root() + "/" + rel, {6, 4}, Qt::green); }
    // A folder of three pictures, opened; the first is shown.
    FrmMain& startOnThree()
    {
        const QString folder = env.mkdir("three");
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
            picture(QStringLiteral("three/") + n);
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a window.
        EXPECT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg", "c.jpg"}));
        EXPECT_EQ(G().CurFile, "a.jpg");
        return m;
    }
};

} // namespace

TEST_F(SlideshowTest, TicksShowTheFilesInOrderAndAgainFromTheFirst)
{
    FrmMain& m = startOnThree();
    m.ChkCicle->setValue(1);
    QStringList shown;
    // Four ticks on three files: b, c, then back to a, then b again. No events are processed in
    // the loop, so the real timer cannot add a step.
    for (int i = 0; i < 4; ++i) {
        m.TimerImage_Timer();
        shown << G().CurFile;
    }
    EXPECT_EQ(shown, QStringList({"b.jpg", "c.jpg", "a.jpg", "b.jpg"}));
}

TEST_F(SlideshowTest, AOneSecondSlideshowRunsOnItsTimer)
{
    FrmMain& m = startOnThree();
    m.HScroll1->setValue(1);
    ASSERT_EQ(G().SlideSeconds, 1);
    QTest::mouseClick(m.ChkCicle, Qt::LeftButton); // the user ticks "Cycle"
    ASSERT_TRUE(G().CycleOn);
    ASSERT_TRUE(m.TimerImage->isRunning());
    EXPECT_EQ(m.TimerImage->Interval(), 1000);

    QStringList shown;
    QTimer watch;
    // Looks every 5 ms at a file that changes once a second, so no step is missed.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The first entry is compared with a.jpg, the file shown at the start, and later ones with
        // the last entry, so each change is recorded once.
        if (shown.isEmpty() ? G().CurFile != "a.jpg" : G().CurFile != shown.last())
            shown << G().CurFile;
    });
    watch.start();
    // Runs the event loop while it waits. Three steps take about three seconds, and the limit of
    // six leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 3, 6000);
    watch.stop();
    EXPECT_EQ(shown.mid(0, 3), QStringList({"b.jpg", "c.jpg", "a.jpg"}));

    // Unticked: no more ticks.
    QTest::mouseClick(m.ChkCicle, Qt::LeftButton);
    EXPECT_FALSE(G().CycleOn);
    EXPECT_FALSE(m.TimerImage->isRunning());
}

// Going back to the first file has to cope with there being none: the index stays at -1, the
// caption stays plain and no message appears.
TEST_F(SlideshowTest, TicksOverAnEmptyFolderDoNothing)
{
    setSetting("UserDef", "Path", env.mkdir("empty"));
    FrmMain& m = start();
    m.ChkCicle->setValue(1);
    m.TimerImage_Timer();
    m.TimerImage_Timer();
    EXPECT_EQ(G().CurFile, "");
    EXPECT_EQ(G().CurIndex, -1);
    EXPECT_EQ(m.Caption(), " Vedral");
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(SlideshowTest, TheScrollBarSetsTheIntervalWithoutStartingTheSlideshow)
{
    FrmMain& m = startOnThree();
    m.HScroll1->setValue(12);
    EXPECT_EQ(G().SlideSeconds, 12);
    EXPECT_EQ(m.txtTime->Text(), "12");
    // The bar counts seconds and the timer milliseconds, so 12 becomes 12000. The interval is set
    // even while the timer is stopped, and ticking the box later starts with it.
    EXPECT_EQ(m.TimerImage->Interval(), 12000);
    EXPECT_FALSE(m.TimerImage->isRunning()) << "a stopped slideshow stays stopped";

    m.ChkCicle->setValue(1);
    EXPECT_EQ(m.TimerImage->Interval(), 12000);
    EXPECT_TRUE(m.TimerImage->isRunning());
    m.HScroll1->setValue(3);
    EXPECT_EQ(m.TimerImage->Interval(), 3000);
    EXPECT_TRUE(m.TimerImage->isRunning());

    // While control events are off the bar's change is ignored.
    G().EventsOn = false;
    m.HScroll1->setValue(40);
    G().EventsOn = true;
    // The bar itself has moved to 40, but its handler did nothing, so the seconds and the text box
    // keep the 3 from before.
    EXPECT_EQ(G().SlideSeconds, 3);
    EXPECT_EQ(m.txtTime->Text(), "3");
}

TEST_F(SlideshowTest, NextAndPreviousStepThroughTheList)
{
    FrmMain& m = startOnThree();
    QTest::mouseClick(m.cmdNext, Qt::LeftButton);
    EXPECT_EQ(G().CurFile, "b.jpg");
    m.cmdNext_Click();
    EXPECT_EQ(G().CurFile, "c.jpg");
    m.cmdBack_Click();
    EXPECT_EQ(G().CurFile, "b.jpg");

    // In full screen the flag is cleared first.
    G().FullScreenOn = true;
    // One call does both: it leaves full screen and still steps back from b.jpg to a.jpg.
    m.cmdBack_Click();
    EXPECT_FALSE(G().FullScreenOn);
    EXPECT_EQ(G().CurFile, "a.jpg");

    // While control events are off nothing is shown.
    G().EventsOn = false;
    m.cmdNext_Click();
    m.cmdBack_Click();
    G().EventsOn = true;
    EXPECT_EQ(G().CurFile, "a.jpg");
}

TEST_F(SlideshowTest, TheCheckBoxEndsCropMode)
{
    FrmMain& m = startOnThree();
    G().CropMode = true;
    m.ChkCicle->setValue(1);
    EXPECT_FALSE(G().CropMode);
    EXPECT_TRUE(G().CycleOn);
}

TEST_F(SlideshowTest, ATickWaitsWhileAProgramOpenedThroughTheShellIsInFront)
{
    using K = FrmMain::ShellOpenKind;
    struct Case {
        K kind;
        bool active;
        bool skipped;
    };
    // A tick is skipped only if a folder or a presentation was opened and the program is not
    // active. With None or Other it steps even when inactive, and being active lets every listed
    // kind step.
    const Case cases[] = {
        {K::None, false, false},        {K::Other, false, false},       {K::Folder, false, true},
        {K::Presentation, false, true}, {K::Presentation, true, false}, {K::Folder, true, false},
    };
    FrmMain& m = startOnThree();
    m.ChkCicle->setValue(1);
    for (const Case& c : cases) {
        FrmMain::noteShellOpen(c.kind);
        testSeam().appActive_ = [&] { return c.active; };
        const QString before = G().CurFile;
        m.TimerImage_Timer();
        // With three files a step always changes the name, so an unchanged name means that the
        // tick was skipped.
        EXPECT_EQ(G().CurFile == before, c.skipped) << int(c.kind) << " active " << c.active;
    }
}
