// The crop tool: arming, the dotted rectangle drawn above the picture with the mouse, its size in
// millimetres, the thin-rectangle rule, tooltips, the crop popup and the way out.
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakePopupMenus.h"
#include "mainwindow/StartupFixture.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"

#include <QImage>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Takes a main window through the crop tool and reads the outcome from its four lines, size label,
// tooltips and pointer, and from the crop fields in G(). SetUp installs a fake media engine and
// fake popups before the test body calls startOnPicture(), which starts the window and makes sure
// a picture is visible. The test then arms the tool and drags, either with QTest events in pixels
// or by calling the handlers in twips, 15 to the pixel. The hooks and the screen pointer are
// shared beyond one test, so TearDown puts them back.
class CropTest : public StartupTest {
protected:
    // The window is made later, by start() in the test body, so the fakes set here are in place
    // before it exists.
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
        auto p = std::make_unique<FakePopupMenus>();
        // Read before the move, because p is null afterwards. The popup hook owns the object and
        // this pointer only observes it.
        popups = p.get();
        setPopupMenus(std::move(p));
    }
    void TearDown() override
    {
        // The base teardown goes first so that it still runs with the fakes installed. Once the
        // hook is reset below, popups must not be used.
        StartupTest::TearDown();
        setPopupMenus(nullptr);
        setMediaEngineFactory({});
        // The pointer belongs to the shared screen object, and a test may end with the crosshair
        // set, as the one that arms again over a shown rectangle does.
        vb::Screen().setMousePointer(vb::vbDefault);
    }

    // The main window on a folder holding one white picture, which it shows.
    FrmMain& startOnPicture()
    {
        const QString folder = env.mkdir(QStringLiteral("pics"));
        QImage white(200, 150, QImage::Format_RGB32);
        // White, so that darkPixelsOnRow() finds no dark pixel inside the picture unless a line is
        // drawn there.
        white.fill(Qt::white);
        white.save(folder + QStringLiteral("/a.bmp"), "BMP");
        setSetting("UserDef", "Language", QStringLiteral("EN"));
        // Both settings are written before start(), so that the window comes up in English and on
        // this folder.
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        // Lets work queued during the start run now, before the check below decides whether a
        // picture is already there.
        QCoreApplication::processEvents();
        // The display of the first file is not what these tests are about: make sure a picture is there.
        if (G().CurFile.isEmpty())
            G().CurFile = QStringLiteral("a.bmp");
        // Fallback for a start that left ImgEgg empty or hidden: the same white image is put in by
        // hand, so the drags have a visible target of 200 x 150 pixels.
        if (m.ImgEgg->Picture().isEmpty() || !m.ImgEgg->Visible()) {
            m.ImgEgg->setStretch(false);
            m.ImgEgg->setPicture(vb::Picture::fromImage(white));
            m.ImgEgg->Move(100, 2850);
            m.ImgEgg->show();
        }
        return m;
    }

    // A drag with the left button from one pixel of ImgEgg to another, as the user does it.
    void drag(FrmMain& m, QPoint from, QPoint to)
    {
        // Points are pixels relative to ImgEgg, not to the window. The move is sent in two steps,
        // through the midpoint: (10, 10) to (106, 58) passes (58, 34), so the rectangle is redrawn
        // at least once before its final size.
        QTest::mousePress(m.ImgEgg, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m.ImgEgg, (from + to) / 2);
        QTest::mouseMove(m.ImgEgg, to);
        QTest::mouseRelease(m.ImgEgg, Qt::LeftButton, Qt::NoModifier, to);
    }

    // True as soon as one of the four is visible, so it is meant for checking that none is left. A
    // complete rectangle needs a check of each line.
    static bool anyLineVisible(FrmMain& m)
    {
        return m.LinOrizTop.Visible || m.LinOrizBot.Visible || m.LinVertLef.Visible || m.LinVertRig.Visible;
    }

    // Dark pixels of the window as shown, along one row between two columns.
    static int darkPixelsOnRow(FrmMain& m, int y, int x0, int x1)
    {
        // grab() renders the window with its children, so lines drawn above the picture are
        // included. Row and columns are window pixels and match the image at a device pixel ratio
        // of 1; both x0 and x1 are counted.
        const QImage shot = m.grab().toImage();
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            if (qGray(shot.pixel(x, y)) < 160)
                ++n;
        return n;
    }

    // Set in SetUp and valid until TearDown resets the popup hook.
    FakePopupMenus* popups = nullptr;
};

} // namespace

TEST_F(CropTest, DragDrawsTheRectangleAboveThePictureWithItsSizeAndEscapeEndsIt)
{
    FrmMain& m = startOnPicture();
    // Given before the first press, because the press saves this text and leaving the tool must
    // bring it back.
    m.ImgEgg->setToolTipText(QStringLiteral("a.bmp tip"));
    m.cmdRitaglia->click();
    ASSERT_TRUE(G().CropMode);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbCrosshair);
    EXPECT_FALSE(anyLineVisible(m)) << "armed: nothing drawn yet";

    // 96 x 48 pixels are 1440 x 720 twips: 25.4 x 12.7 mm.
    drag(m, QPoint(10, 10), QPoint(106, 58));
    // 25.4 and 12.7 mm are rounded to whole millimetres, giving 25 and 13.
    EXPECT_EQ(m.LabMis->Caption(), " 25 x 13 mm ");
    EXPECT_TRUE(m.LabMis->Visible());
    EXPECT_TRUE(G().CropMode) << "a real rectangle keeps the tool on";
    EXPECT_FALSE(FrmMainProbe::crop(m).drawing());
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault) << "the cross lasts until the first release";
    // The crop points are twips relative to the picture: pixel 10 is 150, pixel 106 is 1590 and
    // pixel 58 is 870.
    EXPECT_FLOAT_EQ(G().CropStartX, 150);
    EXPECT_FLOAT_EQ(G().CropStartY, 150);
    EXPECT_FLOAT_EQ(G().CropEndX, 1590);
    EXPECT_FLOAT_EQ(G().CropEndY, 870);

    // The lines are in window coordinates: the picture's place plus the points.
    const float ax = m.ImgEgg->Left() + 150, ay = m.ImgEgg->Top() + 150;
    const float bx = m.ImgEgg->Left() + 1590, by = m.ImgEgg->Top() + 870;
    // SCOPED_TRACE adds the side's name to a failure, since the four calls below share these
    // checks.
    auto expectLine = [](const vb::Line& l, float x1, float y1, float x2, float y2, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(l.Visible);
        EXPECT_EQ(l.BorderStyle, 3);
        EXPECT_FLOAT_EQ(l.X1, x1);
        EXPECT_FLOAT_EQ(l.Y1, y1);
        EXPECT_FLOAT_EQ(l.X2, x2);
        EXPECT_FLOAT_EQ(l.Y2, y2);
    };
    expectLine(m.LinOrizTop, ax, ay, bx, ay, "top");
    expectLine(m.LinOrizBot, ax, by, bx, by, "bottom");
    expectLine(m.LinVertLef, ax, ay, ax, by, "left");
    expectLine(m.LinVertRig, bx, ay, bx, by, "right");
    EXPECT_FLOAT_EQ(m.LabMis->Left(), bx) << "the label sits on the moving corner";
    EXPECT_FLOAT_EQ(m.LabMis->Top(), by);
    EXPECT_EQ(m.ImgEgg->ToolTipText(), "") << "the drag clears the picture's tooltip";

    // The dotted top line shows over the white picture, and is gone once the tool is left.
    const int y = vb::twipsToPx(ay), x0 = vb::twipsToPx(ax) + 4, x1 = vb::twipsToPx(bx) - 4;
    // The columns start and end 4 pixels inside the corners to keep the vertical lines out of the
    // count. For the 96 pixel side that leaves about 89 columns, of which at least 43 but not all
    // must be dark.
    EXPECT_GE(darkPixelsOnRow(m, y, x0, x1), (x1 - x0) / 2 - 1);
    EXPECT_LT(darkPixelsOnRow(m, y, x0, x1), x1 - x0 + 1) << "dotted, not solid";

    // The window is activated and the picture focused first, so the Escape key arrives as it would
    // from a user looking at the picture.
    m.activateWindow();
    m.ImgEgg->setFocus();
    QTest::keyClick(m.ImgEgg, Qt::Key_Escape);
    EXPECT_FALSE(G().CropMode);
    EXPECT_FALSE(anyLineVisible(m));
    EXPECT_FALSE(m.LabMis->Visible());
    EXPECT_EQ(darkPixelsOnRow(m, y, x0, x1), 0);
    EXPECT_EQ(m.ImgEgg->ToolTipText(), "a.bmp tip");
    EXPECT_EQ(m.MediaPlayer1->ToolTipText(), "a.bmp tip") << "both controls get the saved tooltip";
}

TEST_F(CropTest, RectanglesNarrowerThanTenTwipsLeaveTheTool)
{
    FrmMain& m = startOnPicture();
    struct Case {
        float dx, dy;
        bool keeps;
    };
    // The tool stays on only if both sides are at least 10 twips, whatever the direction: 9 by 100
    // ends it, 10 by 10 and -10 by -10 keep it.
    const Case cases[] = {
        {0, 0, false},  {9, 100, false},  {-9, 100, false}, {100, 9, false},   {100, -9, false},
        {10, 10, true}, {-10, -10, true}, {10, -500, true}, {1440, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // Arms again for each case. It works after either outcome, because pressing the button
        // over a kept rectangle removes that one and leaves the tool armed.
        m.cmdRitaglia_Click();
        // The handlers are called directly because a mouse event moves in whole pixels of 15 twips
        // and could not tell 9 from 10.
        m.Clip_Punto_Inizio(1000, 1000, m.ImgEgg);
        EXPECT_TRUE(FrmMainProbe::crop(m).drawing());
        m.Clip_Punto_Fine(1000 + c.dx, 1000 + c.dy, m.ImgEgg);
        EXPECT_EQ(G().CropMode, c.keeps);
        EXPECT_EQ(m.LinOrizTop.Visible, c.keeps);
        EXPECT_FLOAT_EQ(G().CropEndX, 1000 + c.dx) << "the release point is kept as it is";
        EXPECT_FLOAT_EQ(G().CropEndY, 1000 + c.dy);
    }

    // A click on the picture, without moving, leaves crop mode.
    m.cmdRitaglia_Click();
    // Press and release fall on the same pixel, so both sides are 0 and the thin-rectangle rule
    // ends the tool.
    QTest::mouseClick(m.ImgEgg, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(G().CropMode);
}

TEST_F(CropTest, DraggingUpAndLeftGivesTheSameRectangleAsTheOppositeDrag)
{
    FrmMain& m = startOnPicture();
    // Arms, drags and returns the drawn rectangle with its corners sorted, so two drags in
    // opposite directions can be compared. The x values come from the top line and the y values
    // from the left one.
    auto rectangle = [&m](QPoint from, QPoint to) {
        m.cmdRitaglia_Click();
        QTest::mousePress(m.ImgEgg, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m.ImgEgg, to);
        QTest::mouseRelease(m.ImgEgg, Qt::LeftButton, Qt::NoModifier, to);
        const float xs[] = {m.LinOrizTop.X1, m.LinOrizTop.X2}, ys[] = {m.LinVertLef.Y1, m.LinVertLef.Y2};
        return QRectF(QPointF(std::min(xs[0], xs[1]), std::min(ys[0], ys[1])),
                      QPointF(std::max(xs[0], xs[1]), std::max(ys[0], ys[1])));
    };
    const QRectF down = rectangle(QPoint(10, 10), QPoint(70, 40));
    const QString sizeDown = m.LabMis->Caption();
    const QRectF up = rectangle(QPoint(70, 40), QPoint(10, 10));
    EXPECT_EQ(down, up);
    EXPECT_EQ(m.LabMis->Caption(), sizeDown);
    // Only the drawing is the same: the second drag starts at pixel 70, 40 and ends at 10, 10, so
    // the stored start is 1050, 600 and the stored end 150, 150.
    EXPECT_GT(G().CropStartX, G().CropEndX) << "press and release stay as they were";
    EXPECT_GT(G().CropStartY, G().CropEndY);
}

TEST_F(CropTest, TooltipBeforeTheFirstDragComesBackAfterSeveralDrags)
{
    FrmMain& m = startOnPicture();
    m.ImgEgg->setToolTipText(QStringLiteral("picture"));
    // A different text from the picture's, so the end of the test shows which of the two was saved
    // for both controls.
    m.MediaPlayer1->setToolTipText(QStringLiteral("movie"));
    m.cmdRitaglia_Click();
    m.Clip_Punto_Inizio(100, 100, m.ImgEgg);
    m.ImgEgg_MouseMove(1, 0, 900, 900);
    m.Clip_Punto_Fine(900, 900, m.ImgEgg);
    ASSERT_TRUE(G().CropMode);
    // The first drag has already cleared the tooltip. If this second press saved it again, the
    // empty text would replace "picture".
    m.Clip_Punto_Inizio(200, 200, m.ImgEgg);
    m.ImgEgg_MouseMove(1, 0, 800, 800);
    m.Clip_Punto_Fine(800, 800, m.ImgEgg);
    m.EndCropMode();
    EXPECT_EQ(m.ImgEgg->ToolTipText(), "picture");
    EXPECT_EQ(m.MediaPlayer1->ToolTipText(), "picture");
}

TEST_F(CropTest, CropButtonOverAShownRectangleRemovesItAndArmsAgain)
{
    FrmMain& m = startOnPicture();
    m.cmdRitaglia->click();
    drag(m, QPoint(10, 10), QPoint(80, 60));
    ASSERT_TRUE(m.LinOrizTop.Visible);
    m.cmdRitaglia->click();
    EXPECT_TRUE(G().CropMode);
    EXPECT_FALSE(anyLineVisible(m));
    EXPECT_FALSE(m.LabMis->Visible());
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbCrosshair);
    // The focus can be checked only when the platform has really made the test window active.
    if (m.isActiveWindow()) {
        EXPECT_TRUE(m.cmdTrucco->hasFocus()) << "the focus goes to the focus sink";
    }
}

TEST_F(CropTest, SizeLabelLeftClickLeavesTheToolRightPressOpensTheCropPopup)
{
    FrmMain& m = startOnPicture();
    m.cmdRitaglia->click();
    drag(m, QPoint(10, 10), QPoint(100, 70));
    ASSERT_TRUE(m.LabMis->Visible());

    // Queued before the right press, because the popup opens and takes its choice while the mouse
    // events are being handled.
    popups->choices.push_back(QStringLiteral("mnuCropSave"));
    QTest::mousePress(m.LabMis, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(m.LabMis, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    // One popup for press and release together. The ASSERT also protects the index 0 used below.
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_EQ(popups->popups[0].menuName, "SFCrop");
    EXPECT_TRUE(popups->popups[0].item(QStringLiteral("mnuCropClip")));
    EXPECT_TRUE(popups->popups[0].item(QStringLiteral("mnuCropPrint")));
    EXPECT_TRUE(G().CropMode) << "the popup and its commands leave the tool on";
    EXPECT_TRUE(m.LabMis->Visible());

    QTest::mouseClick(m.LabMis, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(G().CropMode);
    EXPECT_FALSE(m.LabMis->Visible());
    EXPECT_FALSE(anyLineVisible(m));
}

TEST_F(CropTest, RightPressOnThePictureOpensTheCropPopupOnlyWhileTheToolIsOn)
{
    FrmMain& m = startOnPicture();
    // A running timer with a real interval, so that an interval of 0 afterwards can only come from
    // the popup.
    m.TimerImage->setInterval(5000);
    m.TimerImage->setEnabled(true);
    m.cmdRitaglia->click();
    QTest::mousePress(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_EQ(popups->popups[0].menuName, "SFCrop");
    EXPECT_EQ(m.TimerImage->Interval(), 0) << "the popup stops the slideshow";
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);

    // While a thumbnail build runs no popup opens.
    G().IndexLoading = -1;
    QTest::mousePress(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(popups->popups.size(), 1u);
    // Put back to 0, or the thumbnail build would also block the viewer popup in the next step.
    G().IndexLoading = 0;

    // Outside crop mode the right button opens the viewer popup instead.
    m.EndCropMode();
    QTest::mousePress(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(m.ImgEgg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    int cropPopups = 0;
    // The list now holds other popups as well, so only those named SFCrop are counted; the one
    // from the start must still be the only one.
    for (const auto& p : popups->popups)
        cropPopups += p.menuName == QLatin1String("SFCrop");
    EXPECT_EQ(cropPopups, 1);
}

TEST_F(CropTest, AnAnimatedGifCannotBeCropped)
{
    FrmMain& m = startOnPicture();
    // Set by hand on top of the bitmap. The type stays GIF in both halves and only AnimOn changes,
    // so it is the running animation that blocks the tool; a GIF that stands still can be cropped.
    G().ShownType = QStringLiteral("GIF");
    G().AnimOn = true;
    m.cmdRitaglia_Click();
    EXPECT_FALSE(G().CropMode);
    G().AnimOn = false;
    m.cmdRitaglia_Click();
    EXPECT_TRUE(G().CropMode);
}

TEST_F(CropTest, MovieCropShowsThePlayersCrossUntilTheToolEnds)
{
    FrmMain& m = startOnPicture();
    // Switched on first, so the test can see the press turn it off and EndCropMode() restore it.
    m.MediaPlayer1->setPlayerFlag1025(true);
    m.cmdRitaglia_Click();
    m.MediaPlayer1_MouseDown(1, 0, 300, 300);
    EXPECT_EQ(m.MediaPlayer1->PointerShape(), MediaPlayer::PointerCross);
    EXPECT_FALSE(m.MediaPlayer1->PlayerFlag1025()) << "a click on the movie must not play or pause it";
    EXPECT_TRUE(FrmMainProbe::crop(m).drawing());
    // From 300, 300 this is 1440 x 720 twips, the same size as in the first drag test and so the
    // same caption.
    m.MediaPlayer1_MouseMove(1, 0, 1740, 1020);
    EXPECT_EQ(m.LabMis->Caption(), " 25 x 13 mm ");
    EXPECT_FLOAT_EQ(m.LinOrizTop.X1, m.MediaPlayer1->Left() + 300) << "relative to the player";
    m.MediaPlayer1_MouseUp(1, 0, 1740, 1020);
    EXPECT_TRUE(G().CropMode);
    m.EndCropMode();
    EXPECT_EQ(m.MediaPlayer1->PointerShape(), MediaPlayer::PointerDefault);
    EXPECT_TRUE(m.MediaPlayer1->PlayerFlag1025());
}

TEST_F(CropTest, NoRectangleInAMaximisedOrMinimisedWindow)
{
    FrmMain& m = startOnPicture();
    m.ImgEgg->setToolTipText(QStringLiteral("tip"));
    m.cmdRitaglia_Click();
    m.setWindowState_(vb::vbMaximized);
    QCoreApplication::processEvents();
    if (m.WindowState() != vb::vbMaximized)
        GTEST_SKIP() << "this platform does not maximise windows";
    // A marker value: a press that was accepted would overwrite it with 500.
    G().CropStartX = 7;
    m.Clip_Punto_Inizio(500, 500, m.ImgEgg);
    EXPECT_FALSE(FrmMainProbe::crop(m).drawing());
    EXPECT_FLOAT_EQ(G().CropStartX, 7);
    EXPECT_EQ(FrmMainProbe::crop(m).savedTip(), "tip") << "the press still saves the tooltip";
    // Set explicitly, so that the default pointer seen after the release must have been put there
    // by the release.
    vb::Screen().setMousePointer(vb::vbCrosshair);
    m.Clip_Punto_Fine(1500, 1500, m.ImgEgg);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault) << "the release still puts the pointer back";
    EXPECT_TRUE(G().CropMode);
    m.setWindowState_(vb::vbNormal);
}
