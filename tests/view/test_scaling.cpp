// Scaling, zoom and centring: the zoom steps, fits of small and large pictures, the movie's clamps, the labels,
// and that a picture is never loaded again for a scaling.
#include "ViewFixture.h"
#include "fakes/FakeMediaEngine.h"

#include <QFile>
#include <cmath>

using namespace vedral;
using namespace vedral::test;

namespace {

// Drives the form's zoom buttons, menu items and option buttons, then compares the stored
// percents, the captions and the size and place of the picture or player with worked numbers. A
// test first gets a form with one file on display, scales it, and reads the form's inner state
// through FrmMainProbe. Sizes are in twips at 15 to the pixel, so 200 pixels are 3000. A zoom
// percent of 0 means that no scaling is in force. A picture's fit area is the window less 200
// twips across and 3560 down.
class ScalingTest : public ViewTest {
protected:
    // Shows a w x h pixel bitmap in a window of W x H twips, at full size.
    FrmMain& showPicture(int w, int h, float W = 9000, float H = 9000)
    {
        FrmMain& f = main();
        sizeWindow(f, W, H);
        bitmap("p.bmp", w, h);
        useList(f, picsFolder(), {"p.bmp", "q.bmp"});
        // Chosen before the display, so that the picture starts unscaled even if an earlier call
        // left the form fitted.
        f.Option1[1]->setValue(true);
        show(f, "p.bmp");
        return f;
    }
    // Shows a movie of w x h pixels, at full size.
    FrmMain& showMovie(int w, int h, float W = 9000, float H = 9000)
    {
        FrmMain& f = main();
        sizeWindow(f, W, H);
        const QString path = env.write("movies/m.avi", "movie");
        FakeMovie m;
        m.width = w;
        m.height = h;
        // The file holds just a word of text, so the movie's size comes from this entry. Its key
        // must be the path of the written file, and it must be in place before the display.
        engines.catalog().movies[path] = m;
        useList(f, env.mkdir("movies"), {"m.avi"});
        f.Option1[1]->setValue(true);
        show(f, "m.avi");
        return f;
    }
    // The zoom label changes its width with its caption. Tests compare this edge before and after
    // a scaling to show that the label grows to the left.
    static float rightEdge(FrmMain& f) { return f.LabZoom->Left() + f.LabZoom->Width(); }
};

TEST_F(ScalingTest, ZoomButtonsStepFromFullSizeByFifteenPercentOnTheSamePicture)
{
    FrmMain& f = showPicture(200, 100);
    const vb::Picture shown = f.ImgEgg->Picture();
    const float right = rightEdge(f);
    // The file may go: the zoom keeps the picture it has.
    QFile::remove(picsFolder() + "/p.bmp");

    // A step multiplies the last whole percent by 1.15 and rounds to nearest: 132 * 1.15 = 151.8
    // gives 152, where cutting off would give 151.
    const int up[] = {115, 132, 152, 175, 201, 231, 266, 306};
    for (int p : up) {
        f.cmdExpand->click();
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), p);
        EXPECT_EQ(FrmMainProbe::FitPercent(f), p);
        EXPECT_EQ(f.LabZoom->Caption(), QStringLiteral(" %1% ").arg(p));
        // The size comes from the natural size and the whole percent, not from the size before the
        // step, so rounding does not pile up: 132 % of 3000 is 3960.
        EXPECT_FLOAT_EQ(f.ImgEgg->Width(), 3000.0f * p / 100);
        EXPECT_FLOAT_EQ(f.ImgEgg->Height(), 1500.0f * p / 100);
        EXPECT_TRUE(f.ImgEgg->Stretch());
        EXPECT_TRUE(f.ImgEgg->isVisible());
        EXPECT_TRUE(f.ImgEgg->Picture().sameAs(shown));
        // A free zoom is neither "Fit win" nor "Full size", so both options go off.
        EXPECT_FALSE(f.Option1[0]->Value());
        EXPECT_FALSE(f.Option1[1]->Value());
        EXPECT_FLOAT_EQ(rightEdge(f), right);
        // The comparison stops after the pixel size, nine characters here, because the density
        // that follows changes with the zoom.
        EXPECT_EQ(FrmMainProbe::DimText(f).left(9), "200 x 100");
    }

    f.mnuFull_Click();
    EXPECT_TRUE(f.Option1[1]->Value());
    // Full size is stored as 0 although the label says 100. The next step down starts from this
    // state.
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");
    EXPECT_FALSE(f.ImgEgg->Stretch());
    EXPECT_EQ(f.ImgEgg->Width(), 3000);

    // The first step takes 100 to 85. Later ones divide by 1.15 and round: 85 / 1.15 = 73.9 gives
    // 74, while 85 * 0.85 would give 72.
    const int down[] = {85, 74, 64, 56, 49, 43, 37, 32};
    for (int p : down) {
        f.cmdReduce->click();
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), p);
        EXPECT_EQ(f.LabZoom->Caption(), QStringLiteral("  %1% ").arg(p)); // two blanks below 100
        EXPECT_FLOAT_EQ(f.ImgEgg->Width(), 3000.0f * p / 100);
        EXPECT_TRUE(f.ImgEgg->Picture().sameAs(shown));
    }
}

TEST_F(ScalingTest, ZoomSizesHaveNoLimitsAndCentreOrPinTheControl)
{
    FrmMain& f = showPicture(200, 100);
    f.mnu800_Click();
    EXPECT_EQ(f.ImgEgg->Width(), 24000);
    // At 800 % the picture is 24000 x 12000 twips, larger than the window both ways. Centring
    // would give negative offsets, so the control is pinned to the left edge and to the top of the
    // picture area at 2850.
    EXPECT_EQ(f.ImgEgg->Left(), 0);
    EXPECT_EQ(f.ImgEgg->Top(), 2850);
    f.mnu10_Click();
    EXPECT_EQ(f.ImgEgg->Width(), 300);
    EXPECT_EQ(f.ImgEgg->Height(), 150);
    EXPECT_EQ(f.ImgEgg->Left(), (9000 - 300) / 2 - 50);
    EXPECT_EQ(f.ImgEgg->Top(), 2850 + (9000 - 3560 - 150) / 2);
    EXPECT_EQ(f.LabZoom->Caption(), "  10% ");
    // Ten percent of two pixels across: a control of a few twips.
    FrmMain& g = showPicture(2, 2);
    // Two pixels are 30 twips, and a tenth of that is 3. The size is not raised to some minimum.
    g.mnu10_Click();
    EXPECT_FLOAT_EQ(g.ImgEgg->Width(), 3);
}

TEST_F(ScalingTest, ZoomMenuItemsAndTheirHundredPercentItem)
{
    FrmMain& f = showPicture(200, 100);
    f.wireViewMenus();
    const std::pair<const char*, int> items[] = {{"mnu10", 10},   {"mnu25", 25},   {"mnu50", 50},   {"mnu75", 75},
                                                 {"mnu125", 125}, {"mnu150", 150}, {"mnu175", 175}, {"mnu200", 200},
                                                 {"mnu300", 300}, {"mnu400", 400}, {"mnu800", 800}};
    for (auto [name, p] : items) {
        vb::MenuItem* m = f.menu(QString::fromLatin1(name));
        // Stops the test on a missing item or an unset handler, since the next line would call
        // through it.
        ASSERT_TRUE(m && m->Click) << name;
        m->Click();
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), p) << name;
        EXPECT_FLOAT_EQ(f.ImgEgg->Width(), 3000.0f * p / 100) << name;
    }
    // This item selects "Full size" instead of storing a zoom of 100, which is why it is kept out
    // of the table.
    f.menu("mnu100")->Click();
    EXPECT_TRUE(f.Option1[1]->Value());
    EXPECT_EQ(f.ImgEgg->Width(), 3000);
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");
}

TEST_F(ScalingTest, FitEnlargesASmallPictureAndReducesALargeOne)
{
    struct Case {
        int w, h;
        int percent;
        const char* caption;
        float width, height;
        int pixelsPerCm;
    };
    // 9000 x 9000 window: the fit area is 8800 x 5440 twips.
    const Case cases[] = {
        {100, 50, 587, " 587% ", 8800, 4400, 6},     // enlarged, width decides
        {2000, 1000, 29, "  29% ", 8800, 4400, 129}, // reduced, width decides
        {100, 200, 181, " 181% ", 2720, 5440, 21},   // enlarged, height decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        FrmMain& f = showPicture(c.w, c.h);
        const vb::Picture shown = f.ImgEgg->Picture();
        const float right = rightEdge(f);
        f.Option1[0]->setValue(true); // "Fit win"
        EXPECT_EQ(FrmMainProbe::FitPercent(f), c.percent);
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), c.percent);
        EXPECT_EQ(f.LabZoom->Caption(), QString::fromLatin1(c.caption));
        // The control takes the exact stretch and not the rounded percent: 587 % of 1500 would be
        // 8805, outside the tolerance.
        EXPECT_NEAR(f.ImgEgg->Width(), c.width, 0.5);
        EXPECT_NEAR(f.ImgEgg->Height(), c.height, 0.5);
        EXPECT_TRUE(f.ImgEgg->Stretch());
        EXPECT_TRUE(f.ImgEgg->isVisible());
        EXPECT_TRUE(f.ImgEgg->Picture().sameAs(shown));
        EXPECT_NEAR(f.ImgEgg->Left(), (9000 - c.width) / 2 - 50, 0.5);
        EXPECT_NEAR(f.ImgEgg->Top(), 2850 + (5440 - c.height) / 2, 0.5);
        // The density follows from the fitted size at about 567 twips to the centimetre: 8800
        // twips are 15.5 cm, and 100 pixels over that give 6.
        EXPECT_EQ(FrmMainProbe::DimText(f),
                  QStringLiteral("%1 x %2 (%3 pixels/cm)").arg(c.w).arg(c.h).arg(c.pixelsPerCm));
        EXPECT_EQ(f.LabPix->Caption(), " " + FrmMainProbe::DimText(f) + " ");
        EXPECT_FLOAT_EQ(rightEdge(f), right);

        // The display in "Fit win" shows the percent with one blank, as the status bar writes any percent.
        show(f, "p.bmp");
        EXPECT_EQ(f.LabZoom->Caption(), QStringLiteral(" %1% ").arg(c.percent));
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), c.percent);
    }
}

TEST_F(ScalingTest, AnExpandAfterAFitContinuesFromTheFitPercent)
{
    // 1000 x 500 pixels in 9650 x 9000: the fit is 9450 / 15000 = 63 %.
    FrmMain& f = showPicture(1000, 500, 9650, 9000);
    f.mnufit_Click();
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 63);
    EXPECT_EQ(f.LabZoom->Caption(), "  63% ");
    f.cmdExpand_Click();
    // The step works on the rounded fit percent: 63 * 1.15 = 72.45 gives 72.
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 72);
}

TEST_F(ScalingTest, APictureThatFitsExactlyIsNotScaled)
{
    // 600 x 300 pixels = 9000 x 4500 twips, the fit area of a 9200 x 8060 window.
    FrmMain& f = showPicture(600, 300, 9200, 8060);
    // A marker text that no scaling here would produce. Finding it again after the fit proves that
    // the label was left alone.
    f.LabZoom->setCaption(" 42% ");
    f.mnufit_Click();
    EXPECT_EQ(FrmMainProbe::FitPercent(f), 0);
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
    EXPECT_EQ(f.LabZoom->Caption(), " 42% ");
    EXPECT_FALSE(f.ImgEgg->Stretch());
    EXPECT_TRUE(f.ImgEgg->isVisible());
    EXPECT_EQ(f.ImgEgg->Left(), (9200 - 9000) / 2 - 50);
    EXPECT_EQ(f.ImgEgg->Top(), 2850);
}

TEST_F(ScalingTest, AWindowOfTheMinimumHeightHasNoRoomForAFittedPicture)
{
    FrmMain& f = showPicture(200, 100, 5870, 3500);
    // 3500 less 3560 leaves a height of -60 twips. The picture is hidden and both percents stay 0,
    // so no negative size is applied.
    f.mnufit_Click();
    EXPECT_FALSE(f.ImgEgg->isVisible());
    EXPECT_EQ(FrmMainProbe::FitPercent(f), 0);
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
}

TEST_F(ScalingTest, OptionsDoNothingWhileTheDisplayChoosesThem)
{
    FrmMain& f = showPicture(200, 100);
    f.mnu50_Click();
    EXPECT_FALSE(f.Option1[1]->Value());
    // The next display selects "Full size" again without scaling through the option.
    show(f, "p.bmp");
    EXPECT_TRUE(f.Option1[1]->Value());
    // The flag lets a change of option scale the picture. It must be on again after a display, or
    // the user's next click on an option would do nothing.
    EXPECT_TRUE(FrmMainProbe::OptionClickOn(f));
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
    EXPECT_FALSE(f.ImgEgg->Stretch());

    // The probe hands out a reference, so the test can hold the form in the state where option
    // changes are ignored. Selecting "Fit win" must then leave the picture unscaled.
    FrmMainProbe::OptionClickOn(f) = false;
    f.Option1[0]->setValue(true);
    EXPECT_FALSE(f.ImgEgg->Stretch());
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
}

TEST_F(ScalingTest, AZoomPausesTheSlideshowAndRestartsIt)
{
    FrmMain& f = showPicture(200, 100);
    G().CycleOn = true;
    G().SlideSeconds = 7;
    bool ranDuringZoom = false;
    f.TimerImage->OnTimer = [&] { ranDuringZoom = true; };
    // One millisecond makes a tick during the zoom likely if the timer is not stopped. It also
    // differs from the 7000 expected later, which shows that the restart takes its interval from
    // SlideSeconds.
    f.TimerImage->setInterval(1);
    f.TimerImage->setEnabled(true);
    f.mnu200_Click();
    EXPECT_FALSE(ranDuringZoom);
    EXPECT_TRUE(f.TimerImage->isRunning());
    EXPECT_EQ(f.TimerImage->Interval(), 7000);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    // The handler refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    f.TimerImage->OnTimer = nullptr;
}

TEST_F(ScalingTest, AZoomWithNothingShownTellsNoSize)
{
    FrmMain& f = main();
    env.write("pics/talk.ppt", "slides");
    useList(f, picsFolder(), {"talk.ppt"});
    show(f, "talk.ppt");
    f.cmdExpand_Click();
    // The percent still steps on with nothing on display. The size text stays empty, leaving the
    // label its two surrounding blanks.
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 115);
    EXPECT_EQ(FrmMainProbe::DimText(f), "");
    EXPECT_EQ(f.LabPix->Caption(), "  ");
    f.mnufit_Click();
    EXPECT_EQ(FrmMainProbe::DimText(f), "");
}

// ---- movies -----------------------------------------------------------------------------------------------------

TEST_F(ScalingTest, AMovieAtFullSizeAndFitted)
{
    FrmMain& f = showMovie(160, 120);
    MediaPlayer& mp = *f.MediaPlayer1;
    EXPECT_TRUE(mp.FitToMovie());
    EXPECT_EQ(mp.ViewSize(), MediaPlayer::NaturalSize);
    EXPECT_EQ(mp.Width(), 2400);
    EXPECT_EQ(mp.Height(), 1800);
    EXPECT_EQ(mp.Left(), (9000 - 2400) / 2 - 50);
    EXPECT_EQ(mp.Top(), 2850 + (5440 - 1800) / 2);
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");

    f.mnufit_Click();
    EXPECT_FALSE(mp.FitToMovie());
    EXPECT_EQ(mp.ViewSize(), MediaPlayer::FitToSize);
    // A fitted player fills its whole area, whatever the movie's proportions. Its margins also
    // differ from a picture's: 3640 down instead of 3560, and 65 to the left instead of 50.
    EXPECT_EQ(mp.Width(), 8800);
    EXPECT_EQ(mp.Height(), 9000 - 3640);
    EXPECT_EQ(mp.Top(), 2900);
    EXPECT_EQ(mp.Left(), (9000 - 8800) / 2 - 65);
    // The smaller of the two stretches, not rounded.
    EXPECT_FLOAT_EQ(static_cast<float>(FrmMainProbe::ZoomPercent(f)), 5360.0f / 1800 * 100);

    f.mnuFull_Click();
    EXPECT_TRUE(mp.FitToMovie());
    EXPECT_EQ(mp.Width(), 2400);
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
}

TEST_F(ScalingTest, ExpandingAMovieTo800PercentIsClampedToTheWindow)
{
    struct Case {
        int w, h, percent;
    };
    // 5870 x 8600: the player may take 5670 across and 5040 down.
    const Case cases[] = {
        {160, 120, 236}, // 5670 / 2400 = 236.25 %; 1800 x 2.36 fits the height
        {160, 160, 210}, // then 2400 x 2.36 is too high: 5040 / 2400 = 210 %
    };
    for (const Case& c : cases) {
        // Both movies are 160 pixels wide, so the height names the failing case.
        SCOPED_TRACE(c.h);
        FrmMain& f = showMovie(c.w, c.h, 5870, 8600);
        MediaPlayer& mp = *f.MediaPlayer1;
        mp.StartPlay();
        mp.setPlayPosition(3);
        f.mnu800_Click();
        EXPECT_EQ(FrmMainProbe::ZoomPercent(f), c.percent);
        EXPECT_EQ(f.LabZoom->Caption(), QStringLiteral(" %1% ").arg(c.percent));
        // The player is sized from the whole percent, so it may stay a little under the limit: 236
        // % of 2400 is 5664, not 5670.
        EXPECT_FLOAT_EQ(mp.Width(), c.w * 15.0f * c.percent / 100);
        EXPECT_FLOAT_EQ(mp.Height(), c.h * 15.0f * c.percent / 100);
        EXPECT_EQ(mp.ViewSize(), MediaPlayer::FitToSize);
        EXPECT_FALSE(mp.FitToMovie());
        EXPECT_TRUE(mp.isVisible());
        // It goes on playing where it was.
        EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
        EXPECT_NEAR(mp.PlayPosition(), 3, 0.5);
    }
}

TEST_F(ScalingTest, ReduceAfterOneExpandShowsTheMovieAtItsNaturalSizeAgain)
{
    FrmMain& f = showMovie(160, 120);
    MediaPlayer& mp = *f.MediaPlayer1;
    f.cmdExpand_Click();
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 115);
    EXPECT_FLOAT_EQ(mp.Width(), 2760);
    f.cmdReduce_Click();
    // 115 / 1.15 is 100 again. The player then returns to its natural size mode, though the stored
    // percent is 100 and not the 0 that mnuFull_Click leaves.
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 100);
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");
    EXPECT_TRUE(mp.FitToMovie());
    EXPECT_EQ(mp.ViewSize(), MediaPlayer::NaturalSize);
    EXPECT_EQ(mp.Width(), 2400);
    EXPECT_EQ(mp.Height(), 1800);
    EXPECT_TRUE(mp.isVisible());
}

} // namespace

TEST_F(ScalingTest, AMovieFittedAtItsFirstShowTellsAWholePercent)
{
    FrmMain& f = main();
    sizeWindow(f, 9000, 9000);
    const QString path = env.write("movies/m.avi", "movie");
    FakeMovie movie;
    movie.width = 160;
    movie.height = 120;
    engines.catalog().movies[path] = movie;
    useList(f, env.mkdir("movies"), {"m.avi"});
    // "Fit win" is on before the first display, so showing the movie does the fitting itself, with
    // no menu call afterwards.
    f.Option1[0]->setValue(true);
    show(f, "m.avi");
    const double percent = FrmMainProbe::ZoomPercent(f);
    // With a whole percent the caption check below would prove nothing about rounding. A stretch
    // of 5360 / 1800 is 297.78 %, which the label has to show as 298.
    ASSERT_NE(percent, std::floor(percent)) << "the fit keeps its exact stretch";
    EXPECT_EQ(f.LabZoom->Caption(), QStringLiteral(" %1% ").arg(vb::roundHalfEven(percent)));
}
