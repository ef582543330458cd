// The main window's resize: companion windows follow a minimise and a restore, the minimum size, the work
// area, the toolbar frame and the status bar, and the zoom that every resize drops.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "imagelist/frmList.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "thumbindex/frmIndex.h"

#include <QImage>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

class LayoutTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        setMediaEngineFactory({});
    }

    // The main window on a folder with one picture of 200 x 150 pixels.
    FrmMain& startOnPicture()
    {
        const QString folder = env.mkdir(QStringLiteral("pics"));
        writePicture(folder + QStringLiteral("/a.bmp"), {200, 150}, Qt::darkCyan);
        setSetting("UserDef", "Language", QStringLiteral("EN"));
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        QCoreApplication::processEvents();
        return m;
    }

    static bool minimise(FrmMain& m)
    {
        m.setWindowState_(vb::vbMinimized);
        QCoreApplication::processEvents();
        return m.WindowState() == vb::vbMinimized;
    }
    static void restore(FrmMain& m)
    {
        m.setWindowState_(vb::vbNormal);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(LayoutTest, MinimiseHidesTheCompanionWindowsAndRestoreBringsThemBack)
{
    FrmMain& m = startOnPicture();
    ASSERT_TRUE(frmIndex().isVisible());
    G().ListWindowOpen = true;
    frmList().show();
    G().LinkWindowOpen = true;

    if (!minimise(m))
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_FALSE(frmIndex().isVisible());
    EXPECT_FALSE(frmList().isVisible());
    EXPECT_TRUE(G().IndexHiddenByMinimize);
    EXPECT_TRUE(G().IndexOpen);

    restore(m);
    EXPECT_EQ(m.WindowState(), vb::vbNormal);
    EXPECT_TRUE(frmIndex().isVisible());
    EXPECT_TRUE(frmList().isVisible());
    EXPECT_FALSE(G().IndexHiddenByMinimize);
}

TEST_F(LayoutTest, AnIndexWindowTheUserClosedStaysClosed)
{
    FrmMain& m = startOnPicture();
    frmIndex().close(); // its own close only hides it and clears IndexOpen
    QCoreApplication::processEvents();
    ASSERT_FALSE(G().IndexOpen);
    ASSERT_FALSE(frmIndex().isVisible());
    if (!minimise(m))
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_FALSE(G().IndexHiddenByMinimize);
    restore(m);
    EXPECT_FALSE(frmIndex().isVisible());

    // Open but not hidden by a minimise: a resize does not show it either.
    G().IndexOpen = true;
    m.setWidth(m.Width() + 300);
    EXPECT_FALSE(frmIndex().isVisible());
}

TEST_F(LayoutTest, DraggedBelowTheMinimumTheWindowComesBackWithOneLayout)
{
    FrmMain& m = startOnPicture();
    FrmMainProbe::layoutCount(m) = 0;
    // The user's drag: a size that no code set.
    m.resize(5000 / 15, 3000 / 15);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(m.Width(), 5870);
    EXPECT_FLOAT_EQ(m.Height(), 3500);
    EXPECT_EQ(FrmMainProbe::layoutCount(m), 1)
        << "the two corrections skip the layout, which runs for the corrected size";
    EXPECT_FALSE(FrmMainProbe::SkipResize(m));
    EXPECT_FLOAT_EQ(m.FraFondoBot->Top(), 3500 - 690);
    EXPECT_FLOAT_EQ(m.Frame1->Left(), 0);
}

TEST_F(LayoutTest, ToolbarFrameIsCentredInAWindowWiderThanTheMinimum)
{
    FrmMain& m = startOnPicture();
    struct Case {
        float width, frameLeft;
    };
    for (const Case c : {Case{7870, 1020}, Case{5870, 0}, Case{6000, 85}, Case{9000, 1585}}) {
        SCOPED_TRACE(c.width);
        m.setWidth(c.width);
        EXPECT_FLOAT_EQ(m.Frame1->Left(), c.frameLeft);
        EXPECT_FLOAT_EQ(m.FraFondoTop->Width(), c.width);
        EXPECT_FLOAT_EQ(m.FraFondoBot->Width(), c.width);
        EXPECT_FLOAT_EQ(m.WebBrowser1->Width(), c.width - 200);
        EXPECT_FLOAT_EQ(m.WebBrowser1->Height(), m.Height() - 2850 - 710);
        EXPECT_FLOAT_EQ(m.WebBrowser1->Left(), 40) << "the browser keeps its place";
        EXPECT_FLOAT_EQ(m.WebBrowser1->Top(), 2890);
    }
    m.setHeight(9000);
    EXPECT_FLOAT_EQ(m.FraFondoBot->Top(), 9000 - 690);
}

TEST_F(LayoutTest, StatusBarIsCentredAfterALayout)
{
    FrmMain& m = startOnPicture();
    m.setWidth(9000);
    const float sum =
        m.LabNum->Width() + m.LabFil->Width() + m.LabSiz->Width() + m.LabPix->Width() + m.LabZoom->Width();
    const float left = std::max(0.0f, (m.FraFondoBot->Width() - sum) / 2 - 60);
    EXPECT_FLOAT_EQ(m.LabNum->Left(), left);
    EXPECT_FLOAT_EQ(m.LabFil->Left(), m.LabNum->Left() + m.LabNum->Width());
    EXPECT_FLOAT_EQ(m.ImgTyp->Left(), m.LabFil->Left() + 50);
    EXPECT_FLOAT_EQ(m.LabSiz->Left(), m.LabFil->Left() + m.LabFil->Width());
    EXPECT_FLOAT_EQ(m.LabPix->Left(), m.LabSiz->Left() + m.LabSiz->Width());
    EXPECT_FLOAT_EQ(m.LabZoom->Left(), m.LabPix->Left() + m.LabPix->Width());
}

TEST_F(LayoutTest, WindowIsCutAtTheWorkAreaHeightWhateverItsTop)
{
    FrmMain& m = startOnPicture();
    G().WorkTop = 600; // a panel at the top: still compared with the work area's height alone
    G().WorkHeight = 9000;
    G().WorkWidth = 12000;
    m.setTop(1000);
    m.setLeft(500);
    m.setHeight(8600 + 15);
    EXPECT_FLOAT_EQ(m.Height(), 9000 - 1000);
    m.setWidth(13000);
    EXPECT_FLOAT_EQ(m.Width(), 12000 - 500);

    // A platform that cannot tell its work area (all 0) cuts nothing.
    G().WorkLeft = G().WorkTop = G().WorkWidth = G().WorkHeight = 0;
    m.setHeight(8600);
    m.setWidth(8000);
    EXPECT_FLOAT_EQ(m.Height(), 8600);
    EXPECT_FLOAT_EQ(m.Width(), 8000);

    // Where the cut would go below the minimum, the minimum wins (and the window is not resized for ever).
    G().WorkHeight = 4000;
    G().WorkWidth = 12000;
    m.setHeight(5000);
    EXPECT_FLOAT_EQ(m.Height(), 5000);
}

TEST_F(LayoutTest, CodeThatSetsSkipResizeGetsNoLayout)
{
    FrmMain& m = startOnPicture();
    FrmMainProbe::layoutCount(m) = 0;
    const float frameLeft = m.Frame1->Left();
    FrmMainProbe::SkipResize(m) = true;
    m.setWidth(7870);
    EXPECT_EQ(FrmMainProbe::layoutCount(m), 0);
    EXPECT_FALSE(FrmMainProbe::SkipResize(m)) << "exactly one resize is skipped";
    EXPECT_FLOAT_EQ(m.Frame1->Left(), frameLeft);
    m.setWidth(7900);
    EXPECT_EQ(FrmMainProbe::layoutCount(m), 1);
}

TEST_F(LayoutTest, EveryResizeDropsTheZoom)
{
    FrmMain& m = startOnPicture();
    ASSERT_TRUE(m.Option1[1]->Value()) << "the start selects Full size";
    FrmMainProbe::ZoomPercent(m) = 150;
    FrmMainProbe::FitPercent(m) = 150;
    m.setWidth(7000);
    EXPECT_EQ(FrmMainProbe::ZoomPercent(m), 0);
    EXPECT_EQ(FrmMainProbe::FitPercent(m), 0);

    // With "Fit win" a zoomed picture is fitted to the window again.
    m.Option1[0]->setValue(true);
    QCoreApplication::processEvents();
    m.ImgEgg->Move(0, 2850, 3000 * 4, 2250 * 4);
    FrmMainProbe::ZoomPercent(m) = 400;
    m.setHeight(8000);
    EXPECT_NE(FrmMainProbe::ZoomPercent(m), 400);
    EXPECT_LE(m.ImgEgg->Width(), m.Width());
    EXPECT_LE(m.ImgEgg->Height(), m.Height() - 2850);
    EXPECT_GT(m.ImgEgg->Width(), 0);
}

TEST_F(LayoutTest, AMovieInANormalWindowIsNoLongerFitted)
{
    FrmMain& m = startOnPicture();
    m.Option1[0]->setValue(true);
    G().MovieShown = true;
    m.setWidth(7000);
    EXPECT_FALSE(m.Option1[0]->Value());
    EXPECT_FALSE(m.Option1[1]->Value()) << "no other option is selected instead";
    G().MovieShown = false;
}

TEST_F(LayoutTest, MaximisedWindowIsLaidOutAndShowsTheCompanions)
{
    FrmMain& m = startOnPicture();
    if (!minimise(m))
        GTEST_SKIP() << "this platform does not minimise windows";
    FrmMainProbe::layoutCount(m) = 0;
    m.setWindowState_(vb::vbMaximized);
    QCoreApplication::processEvents();
    if (m.WindowState() != vb::vbMaximized)
        GTEST_SKIP() << "this platform does not maximise windows";
    EXPECT_TRUE(frmIndex().isVisible());
    EXPECT_FALSE(G().IndexHiddenByMinimize);
    EXPECT_GE(FrmMainProbe::layoutCount(m), 1);
    EXPECT_FLOAT_EQ(m.FraFondoTop->Width(), m.Width());
    EXPECT_FLOAT_EQ(m.FraFondoBot->Top(), m.Height() - 690);
    m.setWindowState_(vb::vbNormal);
}

TEST_F(LayoutTest, AMaximisedWindowStaysMaximisedWithTheWindowManagersGeometry)
{
    FrmMain& m = startOnPicture();
    // A work area smaller than the window the maximise gives: the cut to it must not apply.
    G().WorkLeft = G().WorkTop = 0;
    G().WorkWidth = 9000;
    G().WorkHeight = 6000;
    m.setWindowState_(vb::vbMaximized);
    QTRY_COMPARE(m.WindowState(), vb::vbMaximized);
    QTRY_VERIFY(m.frameGeometry().top() == 0);
    QCoreApplication::processEvents();
    if (vb::pxToTwips(m.frameGeometry().height()) <= G().WorkHeight)
        GTEST_SKIP() << "this platform maximises within the fake work area";

    EXPECT_EQ(m.WindowState(), vb::vbMaximized) << "the work-area cut un-maximised the window";
    const QRect fg = m.frameGeometry();
    EXPECT_FLOAT_EQ(m.Left(), vb::pxToTwips(fg.left())) << "the position is the one the window really has";
    EXPECT_FLOAT_EQ(m.Top(), vb::pxToTwips(fg.top()));
    EXPECT_FLOAT_EQ(m.Height(), vb::pxToTwips(fg.height()));
    EXPECT_FLOAT_EQ(m.FraFondoBot->Top(), m.Height() - 690);
    EXPECT_FLOAT_EQ(m.FraFondoTop->Width(), m.Width());

    // Code that sets a size meanwhile does not drop the maximised state.
    m.setHeight(5000);
    m.setWidth(6000);
    m.Move(100, 100, 7000, 7000);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.WindowState(), vb::vbMaximized);
    EXPECT_EQ(m.frameGeometry(), fg);
    EXPECT_FLOAT_EQ(m.Height(), vb::pxToTwips(fg.height()));

    m.setWindowState_(vb::vbNormal);
    QTRY_COMPARE(m.WindowState(), vb::vbNormal);
}

TEST_F(LayoutTest, APannedPictureLiesUnderTheToolbarAndTheStatusBar)
{
    FrmMain& m = startOnPicture();
    // A large picture dragged up over the toolbar and down past the status bar.
    m.ImgEgg->setStretch(true);
    m.ImgEgg->Move(-500, -500, m.Width() * 2, m.Height() * 2);
    m.ImgEgg->show();
    QCoreApplication::processEvents();
    for (QWidget* c :
         {static_cast<QWidget*>(m.cmdAbout), static_cast<QWidget*>(m.cmdLink), static_cast<QWidget*>(m.cmdNext),
          static_cast<QWidget*>(m.CboType), static_cast<QWidget*>(m.FraFondoBot)}) {
        SCOPED_TRACE(c->objectName().toStdString());
        QWidget* hit = m.childAt(c->mapTo(&m, c->rect().center()));
        EXPECT_TRUE(hit == c || c->isAncestorOf(hit))
            << "the click goes to " << (hit ? hit->objectName().toStdString() : "");
    }
    // Beside the toolbar frame, the background frame behind it.
    EXPECT_EQ(m.childAt(m.width() - 2, 5), m.FraFondoTop);
    // The view area itself still shows the picture.
    QWidget* view = m.childAt(m.width() / 2, vb::twipsToPx(2850 + 1000));
    EXPECT_EQ(view, m.ImgEgg);
}

TEST_F(LayoutTest, ARestoredWindowComesBackToItsSizeFromBeforeTheMaximise)
{
    FrmMain& m = startOnPicture();
    m.Move(900, 600, 7000, 8000);
    QCoreApplication::processEvents();
    const QRect before = m.frameGeometry();
    const QSize client = m.size();

    m.setWindowState_(vb::vbMaximized);
    QTRY_COMPARE(m.WindowState(), vb::vbMaximized);
    QTRY_VERIFY(m.frameGeometry().width() > before.width());
    QCoreApplication::processEvents();
    if (m.frameGeometry().size() == before.size())
        GTEST_SKIP() << "this platform does not resize a maximised window";
    EXPECT_FLOAT_EQ(m.Width(), vb::pxToTwips(m.frameGeometry().width())) << "maximised, the layout has its size";
    EXPECT_FLOAT_EQ(m.FraFondoTop->Width(), m.Width());

    m.setWindowState_(vb::vbNormal);
    QTRY_COMPARE(m.WindowState(), vb::vbNormal);
    QTRY_COMPARE(m.size(), client);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.frameGeometry(), before);
    EXPECT_FLOAT_EQ(m.Left(), 900);
    EXPECT_FLOAT_EQ(m.Top(), 600);
    EXPECT_FLOAT_EQ(m.Width(), 7000);
    EXPECT_FLOAT_EQ(m.Height(), 8000);
    EXPECT_FLOAT_EQ(m.FraFondoTop->Width(), 7000) << "laid out again for the restored size";
    EXPECT_FLOAT_EQ(m.FraFondoBot->Top(), 8000 - 690);

    // A frame change after the restore keeps the restored size: the size applied before the maximise is no
    // longer the one to put back.
    m.setWindowState_(vb::vbMaximized);
    QTRY_COMPARE(m.WindowState(), vb::vbMaximized);
    m.setWindowState_(vb::vbNormal);
    QTRY_COMPARE(m.WindowState(), vb::vbNormal);
    QTRY_COMPARE(m.size(), client);
    EXPECT_FLOAT_EQ(m.Width(), 7000);
}

TEST_F(LayoutTest, TheFileLabelTakesTheRoomTheStatusBarLeavesAtTheDefaultSize)
{
    const QString folder = env.mkdir(QStringLiteral("pics"));
    const QString name = QStringLiteral("alcoholic-beverage.bmp");
    writePicture(folder + QLatin1Char('/') + name, {640, 480}, Qt::darkCyan);
    setSetting("UserDef", "Language", QStringLiteral("EN"));
    setSetting("UserDef", "Path", folder);
    FrmMain& m = start();
    QCoreApplication::processEvents();
    ASSERT_FLOAT_EQ(m.Width(), 5870);
    ASSERT_TRUE(m.LabFil->isVisible());
    ASSERT_EQ(m.LabFil->Caption().trimmed(), name);

    // The centred group leaves 60 twips on the left and 60 + 120 on the right; the file label fills the rest.
    const float others = m.LabNum->Width() + m.LabSiz->Width() + m.LabPix->Width() + m.LabZoom->Width();
    EXPECT_FLOAT_EQ(m.LabNum->Left(), 60);
    EXPECT_FLOAT_EQ(m.LabFil->Width(), m.FraFondoBot->Width() - others - 240);
    EXPECT_FLOAT_EQ(m.LabZoom->Left() + m.LabZoom->Width(), m.FraFondoBot->Width() - 180);
    // So a name of this length shows whole, on the label's one line.
    EXPECT_LE(m.LabFil->fontMetrics().horizontalAdvance(m.LabFil->Caption()), m.LabFil->contentsRect().width());
}
