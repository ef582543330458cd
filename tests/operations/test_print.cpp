// Printing of the shown picture, the movie frame, the selected area and the full-screen picture: one job per
// copy at the picture's own size, the presentation through the shell.
#include "operations/CaptureFixture.h"
#include "view/frmFull.h"

using namespace vedral;
using namespace vedral::test;

// The file is 3000 x 2000 pixels, far larger than the view it is fitted into, and each drawing
// must have exactly that size at 0,0. A job made from the fitted view would show up as a smaller
// sizePx.
TEST_F(CaptureTest, APictureShownFittedPrintsAtItsOwnSizeOnceForEachCopy)
{
    FrmMain& f = main();
    bitmap("big.bmp", 3000, 2000);
    useList(f, picsFolder(), {"big.bmp"});
    show(f, "big.bmp");
    // Sets the answer the print dialog will give, so it has to come before the click. A click with
    // no answer set counts as a cancel, which the movie and full-screen tests below rely on.
    confirmPrint(3); // the printer cannot make copies: three jobs
    f.cmdPrint_Click();
    ASSERT_EQ(dialogs->printCalls.size(), 1u);
    EXPECT_EQ(dialogs->printCalls[0].flags, PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION);
    ASSERT_EQ(printerRecord->jobs.size(), 3u);
    for (const auto& job : printerRecord->jobs) {
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].sizePx, QSize(3000, 2000));
        EXPECT_EQ(job.drawings[0].x, 0);
        EXPECT_EQ(job.drawings[0].y, 0);
    }
    EXPECT_TRUE(f.ImgWall->Picture().isEmpty());
    EXPECT_TRUE(f.cmdPrint->Enabled());

    // The record adds up over clicks: without this clear the single job would be counted as the
    // fourth.
    printerRecord->jobs.clear();
    confirmPrint(3, true); // the printer makes the copies itself: one job
    f.cmdPrint_Click();
    EXPECT_EQ(printerRecord->jobs.size(), 1u);
}

TEST_F(CaptureTest, ACorruptPictureSendsNothingAndEndsQuietly)
{
    FrmMain& f = main();
    env.write("pics/bad.jpg", "\xff\xd8\xff\xe0 not really");
    useList(f, picsFolder(), {"bad.jpg"});
    show(f, "bad.jpg");
    boxes->calls.clear();
    confirmPrint(2);
    f.cmdPrint_Click();
    EXPECT_TRUE(printerRecord->jobs.empty());
    EXPECT_TRUE(f.cmdClip->Enabled());
    EXPECT_TRUE(f.cmdPrint->Enabled());
}

TEST_F(CaptureTest, APresentationGoesToTheShellsPrintOncePerCopy)
{
    FrmMain& f = main();
    env.write("pics/talk.ppt", "ppt");
    // The three globals are set by hand instead of through show(), and they are what the print
    // command goes by here: the type selects the shell, and folder and name are joined with a
    // slash to make the target.
    G().CurFolder = picsFolder();
    G().CurFile = "talk.ppt";
    G().ShownType = "PPT";
    confirmPrint(2);
    f.cmdPrint_Click();
    ASSERT_EQ(shell->calls.size(), 2u);
    for (const auto& c : shell->calls) {
        EXPECT_EQ(c.verb, "Print");
        EXPECT_EQ(c.target, picsFolder() + "/talk.ppt");
    }
    EXPECT_TRUE(printerRecord->jobs.empty());
}

TEST_F(CaptureTest, ACancelledPrintLetsAPlayingMoviePlayOnAndLeavesAStoppedOnePaused)
{
    {
        FrmMain& f = onMovie(2);
        f.cmdPrint_Click();
        EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
        EXPECT_TRUE(f.cmdGrab->Enabled());
        EXPECT_TRUE(printerRecord->jobs.empty());
        // The second round needs a main window of its own, so the windows of the first are
        // unloaded here. The block keeps the old reference from being used afterwards.
        unloadAllWindows();
    }
    FrmMain& f = onMovie(0);
    f.cmdPrint_Click();
    // A movie that was not playing ends up Paused after the cancel, not Stopped and not Playing.
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Paused);
}

TEST_F(CaptureTest, AreaPrintOfAMovieTakesTheAreaAndGivesBackTheGrabButton)
{
    FrmMain& f = onMovie(2);
    G().CropMode = true;
    G().CropStartX = 0;
    G().CropStartY = 0;
    // The area is in twips, 15 to the pixel: 1500 x 750 gives the 100 x 50 pixels expected of each
    // drawing.
    G().CropEndX = 1500;
    G().CropEndY = 750;
    confirmPrint(2);
    f.mnuCropPrint_Click();
    ASSERT_EQ(printerRecord->jobs.size(), 2u);
    EXPECT_EQ(printerRecord->jobs[0].drawings[0].sizePx, QSize(100, 50));
    EXPECT_TRUE(f.cmdGrab->Enabled());
    EXPECT_TRUE(G().CropMode);
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing) << "not paused for an area";
}

TEST_F(CaptureTest, FullScreenPrintDrawsItsOwnPictureAndACancelLeavesTheSlideshowStopped)
{
    FrmMain& f = main();
    FrmFull& full = frmFull();
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    full.ImgEgg->setPicture(vb::Picture::fromImage(img));
    G().CycleOn = true;
    G().SlideSeconds = 5;
    f.TimerImage->setInterval(5000);
    full.mnuPrint_Click(); // cancelled
    // The cancel leaves the timer at 0 although CycleOn is still set. The 5000 read after the
    // confirmed print is therefore set anew by that print, and it equals SlideSeconds 5 times
    // 1000.
    EXPECT_EQ(f.TimerImage->Interval(), 0);
    ASSERT_EQ(dialogs->printCalls.size(), 1u);
    EXPECT_EQ(dialogs->printCalls[0].owner, &full);

    confirmPrint(1);
    full.mnuPrint_Click();
    ASSERT_EQ(printerRecord->jobs.size(), 1u);
    EXPECT_EQ(printerRecord->jobs[0].drawings[0].sizePx, QSize(64, 48));
    EXPECT_EQ(f.TimerImage->Interval(), 5000);
}
