// The crop selection's commands: the area as the screen shows it (lines hidden, size label kept), to the
// clipboard or into a numbered bitmap.
#include "operations/CaptureFixture.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Crop tests on a picture that encodes its own coordinates, so that one pixel of the result tells
// which part of the picture was taken and by how much it is shifted.
class AreaTest : public CaptureTest {
protected:
    // A picture whose every pixel tells where it is, shown at full size.
    FrmMain& onPattern()
    {
        FrmMain& f = main();
        const QString dir = picsFolder();
        // Both sides stay under 256, so x fits in the red channel and y in the green one, and the
        // bitmap format keeps the values exactly.
        QImage img(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixelColor(x, y, QColor(x, y, 100));
        img.save(dir + "/pattern.bmp", "BMP");
        useList(f, dir, {"pattern.bmp"});
        G().GrabFolder = dir;
        show(f, "pattern.bmp");
        // At full size one pixel of the view is one pixel of the picture, which lets the drags and
        // the expected colours use the same coordinates.
        f.mnuFull_Click();
        vb::DoEvents();
        f.cmdRitaglia->click();
        return f;
    }
    void drag(FrmMain& f, QPoint from, QPoint to)
    {
        QTest::mousePress(f.ImgEgg, Qt::LeftButton, Qt::NoModifier, from);
        // The halfway move takes the selection through a smaller size before the final one, as a
        // real drag would.
        QTest::mouseMove(f.ImgEgg, (from + to) / 2);
        QTest::mouseMove(f.ImgEgg, to);
        QTest::mouseRelease(f.ImgEgg, Qt::LeftButton, Qt::NoModifier, to);
        vb::DoEvents();
    }
    static QColor at(int x, int y) { return QColor(x, y, 100); }
};

} // namespace

TEST_F(AreaTest, CopyAreaTakesTheSelectionWithoutItsLinesAndKeepsCropMode)
{
    FrmMain& f = onPattern();
    drag(f, QPoint(10, 10), QPoint(60, 40));
    ASSERT_TRUE(G().CropMode);
    f.mnuCropClip_Click();
    const QImage got = QGuiApplication::clipboard()->image();
    // From (10, 10) to (60, 40) is 50 by 30. Pixel (x, y) of the copy is picture pixel (x + 11, y
    // + 11), so (48, 28) must show (59, 39).
    ASSERT_EQ(got.size(), QSize(50, 30));
    // One pixel inside the press point, and the line columns and rows show the picture, not the lines.
    EXPECT_EQ(got.pixelColor(0, 0), at(11, 11));
    EXPECT_EQ(got.pixelColor(48, 28), at(59, 39));
    EXPECT_EQ(got.pixelColor(49, 0), at(60, 11));
    EXPECT_TRUE(G().CropMode);
    // The lines are hidden only while the area is taken, so the selection can be used again for
    // the next command.
    EXPECT_TRUE(f.LinOrizTop.Visible) << "the lines come back";
    EXPECT_TRUE(f.cmdClip->Enabled());
}

TEST_F(AreaTest, ADragUpAndLeftGivesTheSameAreaWithTheSizeLabelInIt)
{
    FrmMain& f = onPattern();
    drag(f, QPoint(60, 40), QPoint(10, 10));
    ASSERT_TRUE(f.LabMis->Visible());
    f.mnuCropClip_Click();
    const QImage got = QGuiApplication::clipboard()->image();
    ASSERT_EQ(got.size(), QSize(50, 30));
    // The same offset of 11 as in the drag down and right: (49, 29) is again (60, 40), so the
    // direction of the drag does not shift the area.
    EXPECT_EQ(got.pixelColor(49, 29), at(60, 40));
    // The label's top-left corner is where the drag ended: inside the area.
    EXPECT_NE(got.pixelColor(5, 5), at(16, 16));
}

TEST_F(AreaTest, AnAreaPastThePicturesEdgeStopsThirtyTwipsInside)
{
    FrmMain& f = onPattern();
    drag(f, QPoint(10, 10), QPoint(60, 40));
    // The dragged selection is overwritten with one that ends 600 twips past the picture on both
    // axes. At 15 twips a pixel the 30 twips are 2 pixels, so 200 by 150 becomes 198 by 148.
    G().CropStartX = 0;
    G().CropStartY = 0;
    G().CropEndX = f.ImgEgg->Width() + 600;
    G().CropEndY = f.ImgEgg->Height() + 600;
    f.mnuCropClip_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(198, 148));
}

TEST_F(AreaTest, SaveAreaProposesTheNextNameAsksBeforeReplacingAndNeverTouchesTheShownFile)
{
    FrmMain& f = onPattern();
    const QString dir = G().GrabFolder;
    // This file takes number a4, so the next free name to propose is a5; its bytes are kept to
    // prove later that No left it alone.
    const QByteArray a4 = bytesOf(bitmap("pattern_[a4].bmp", 5, 5));
    drag(f, QPoint(10, 10), QPoint(60, 40));

    chooseFile(dir + "/pattern_[a5].bmp");
    f.mnuCropSave_Click();
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    // Only the start is compared, because the dialog's buffer can hold more after the name.
    EXPECT_TRUE(dialogs->openCalls[0].fileBuffer.startsWith("pattern_[a5].bmp"));
    EXPECT_EQ(dialogs->openCalls[0].title, " Save selected area to a file");
    EXPECT_EQ(QImage(dir + "/pattern_[a5].bmp", "BMP").size(), QSize(50, 30));
    EXPECT_TRUE(G().FileList.contains("pattern_[a5].bmp")) << "the browsed folder is reloaded";
    EXPECT_EQ(G().CurFile, "pattern.bmp");

    // An existing file: No keeps it.
    chooseFile(dir + "/pattern_[a4].bmp");
    boxes->answers.push_back(vbNo);
    f.mnuCropSave_Click();
    EXPECT_EQ(bytesOf(dir + "/pattern_[a4].bmp"), a4);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 292);

    // The shown file: not written, not even asked.
    const QByteArray shown = bytesOf(dir + "/pattern.bmp");
    chooseFile(dir + "/pattern.bmp");
    f.mnuCropSave_Click();
    EXPECT_EQ(bytesOf(dir + "/pattern.bmp"), shown);
    // The count still includes the question about a4, so 1 means that no new one was asked.
    EXPECT_EQ(boxes->calls.size(), 1u);
    EXPECT_TRUE(G().CropMode);
}

TEST_F(AreaTest, ACancelledSaveLeavesTheSlideshowStopped)
{
    FrmMain& f = onPattern();
    drag(f, QPoint(10, 10), QPoint(60, 40));
    // A running slideshow is set up by hand. No dialog answer is queued, which makes the save a
    // cancelled one, and the interval must end at 0 rather than back at 4000.
    G().CycleOn = true;
    G().SlideSeconds = 4;
    f.TimerImage->setInterval(4000);
    f.TimerImage->setEnabled(true);
    f.mnuCropSave_Click();
    EXPECT_EQ(f.TimerImage->Interval(), 0);
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(CaptureTest, CopyAreaOfAMovieTakesThePlayersPixels)
{
    FrmMain& f = onMovie(1);
    f.cmdRitaglia->click();
    G().CropMode = true;
    // The selection is set directly in twips: 750 by 450 at 15 a pixel gives the 50 by 30 expected
    // below.
    G().CropStartX = 150;
    G().CropStartY = 600; // below the black band over the fitted frame
    G().CropEndX = 900;
    G().CropEndY = 1050;
    f.mnuCropClip_Click();
    const QImage got = QGuiApplication::clipboard()->image();
    EXPECT_EQ(got.size(), QSize(50, 30));
    // A black band or a selection line at one of the sampled points would break the single colour
    // of the fake frame.
    EXPECT_TRUE(allOf(got, QColor(0, 200, 80)));
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Paused) << "the area is taken as shown";
}
