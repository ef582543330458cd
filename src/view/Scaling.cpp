// Scaling, zoom and centring of the shown picture or movie. A picture is never resampled here: m.ImgEgg is given
// the wanted size and draws its one decoded picture stretched; a movie is sized through the player's own settings.
#include "core/MainWindow.h"
#include "core/State.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "view/PictureDisplay.h"

#include <algorithm>

namespace vedral {

using vb::ignoringErrors;

namespace {

// View area below the toolbar, and what the status bar and borders take from the window's height.
constexpr float ViewTop = 2850;
// With a window height of 12000, the view area is 12000 - 2850 - 710 = 8440 high.
constexpr float BelowView = 710;

// Pads two-digit and three-digit percents to the same number of characters: 85 gives two leading
// spaces, 120 gives one.
QString percentCaption(long long percent)
{
    return (percent > 99 ? QStringLiteral(" ") : QStringLiteral("  ")) + QString::number(percent) +
           QStringLiteral("% ");
}

} // namespace

// Works from right to left, each label placed against the one before it, so the captions and
// LabZoomRight must be set first. With a right edge of 9000 and widths 700, 900 and 800, the lefts
// become 8300, 7400 and 6600; LabFil takes what remains up to 6600.
void PictureDisplay::RightAlignLabels()
{
    m.LabZoom->setLeft(LabZoomRight - m.LabZoom->Width());
    m.LabPix->setLeft(m.LabZoom->Left() - m.LabPix->Width());
    m.LabSiz->setLeft(m.LabPix->Left() - m.LabSiz->Width());
    m.LabFil->setWidth(m.LabSiz->Left() - m.LabFil->Left());
}

// Uses the control's present size, so it has to run after any scaling. A control larger than the
// area is pinned to the left edge or to ViewTop instead of getting an offset outside the view. In
// a window 10000 wide, a control of 6000 gets a left of 4000 / 2 - 50 = 1950.
void PictureDisplay::Centra_Image(vb::Control<QWidget>* Ctl)
{
    AreaHeight = m.Height() - ViewTop - BelowView;
    AreaWidth = m.Width();
    Ctl->setLeft(Ctl->Width() > AreaWidth ? 0 : (AreaWidth - Ctl->Width()) / 2 - 50);
    Ctl->setTop(Ctl->Height() > AreaHeight ? ViewTop : ViewTop + (AreaHeight - Ctl->Height()) / 2);
}

void PictureDisplay::Adatta_Image(const QString& Source)
{
    auto& g = G();
    FitPercent = 0;
    // Taken before the captions change, because a new caption may change the label's width and the
    // right edge has to stay put.
    LabZoomRight = m.LabZoom->Left() + m.LabZoom->Width();
    const float W = m.Width(), H = m.Height();

    if (g.MovieShown) {
        MediaPlayer& mp = *m.MediaPlayer1;
        mp.setFitToMovie(false);
        // The size before the fit is the base of the percent below: going from 4000 x 3000 to 6000
        // x 4000 gives the smaller of 150 and 133.3. A zero side leaves ZoomPercent as it was.
        const float w0 = mp.Width(), h0 = mp.Height();
        mp.setWidth(W - 200);
        mp.setTop(2900);
        mp.setHeight(H - ViewTop - BelowView - 80);
        mp.setLeft((W - mp.Width()) / 2 - 65);
        mp.setPlayerFlag23(true);
        mp.setViewSize(MediaPlayer::FitToSize);
        if (w0 > 0 && h0 > 0)
            ZoomPercent = std::min(mp.Width() / w0 * 100.0f, mp.Height() / h0 * 100.0f);
        RightAlignLabels();
        return;
    }

    if (!g.AnimOn)
        m.WebBrowser1->hide();
    m.ImgEgg->hide();
    // Stretching goes off before the load so that the box takes the picture's natural size, which
    // NoteNaturalSize and the fit factors then read.
    m.ImgEgg->setStretch(false);
    try {
        LoadViewPicture(Source);
    } catch (const std::exception&) {
        // The picture box stays hidden after a failed load; only the pointer and the labels are
        // put in order.
        vb::Screen().setMousePointer(vb::vbDefault);
        RightAlignLabels();
        return;
    }
    NoteNaturalSize();
    m.ImgEgg->setTop(ViewTop);

    const float areaW = W - 200, areaH = H - ViewTop - BelowView;
    bool shown = true;
    // A picture that already fills the area exactly, or has an empty side, is not scaled and
    // leaves FitPercent at 0.
    if (!(m.ImgEgg->Width() == areaW && m.ImgEgg->Height() == areaH) && m.ImgEgg->Width() > 0 &&
        m.ImgEgg->Height() > 0) {
        FitFactorX = areaW / m.ImgEgg->Width();
        FitFactorY = areaH / m.ImgEgg->Height();
        // The smaller factor keeps the proportions and fits both sides: a 20000 x 12000 picture in
        // an area of 10000 x 8440 has factors 0.5 and 0.703, and becomes 10000 x 6000.
        const float factor = FitFactorY < FitFactorX ? FitFactorY : FitFactorX;
        FitFactor = factor;
        if (factor > 0) {
            m.ImgEgg->Move(m.ImgEgg->Left(), m.ImgEgg->Top(), m.ImgEgg->Width() * factor, m.ImgEgg->Height() * factor);
            m.ImgEgg->setStretch(true);
            if (factor != 1) {
                // From here FitFactor holds a whole percent instead of a ratio, 0.5 becoming 50. A
                // factor of exactly 1 stays 1, and FitPercent stays 0.
                FitFactor = static_cast<float>(vb::roundHalfEven(factor * 100.0f));
                m.LabZoom->setCaption(percentCaption(static_cast<long long>(FitFactor)));
                FitPercent = FitFactor;
            }
        } else {
            // The window is too low for any view area.
            shown = false;
        }
    }
    if (shown && !g.MovieShown && !g.AnimOn)
        m.ImgEgg->show();
    Centra_Image(m.ImgEgg);
    ZoomPercent = FitPercent;
    vb::DoEvents();
    AppendPixelsPerCm();
    if (!DimText.isEmpty())
        m.LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
    RightAlignLabels();
}

void PictureDisplay::Reale_Image(const QString& Source)
{
    auto& g = G();
    // Zero stands for no zoom in force, so the next enlarge step starts at 115 and the next reduce
    // step at 85.
    ZoomPercent = 0;
    FitPercent = 0;
    LabZoomRight = m.LabZoom->Left() + m.LabZoom->Width();

    if (g.MovieShown) {
        MediaPlayer& mp = *m.MediaPlayer1;
        mp.setFitToMovie(true);
        mp.setPlayerFlag23(true);
        mp.setViewSize(MediaPlayer::NaturalSize);
        Centra_Image(m.MediaPlayer1);
    } else {
        try {
            m.ImgEgg->setStretch(false);
            m.ImgEgg->setTop(ViewTop);
            LoadViewPicture(Source);
            Centra_Image(m.ImgEgg);
            NoteNaturalSize();
            AppendPixelsPerCm();
            m.ImgEgg->show();
            m.WebBrowser1->hide();
            if (g.AnimOn)
                m.WebBrowser1->show();
            vb::DoEvents();
        } catch (const std::exception&) {
            vb::Screen().setMousePointer(vb::vbDefault);
        }
    }

    m.LabZoom->setCaption(QStringLiteral(" 100% "));
    if (!DimText.isEmpty())
        m.LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
    RightAlignLabels();
}

void PictureDisplay::Zoom_Image(int Percent, const QString& Source)
{
    auto& g = G();
    // The slide timer stands still while events are processed below, so that no tick changes the
    // file in the middle of a zoom; it is restarted at the end when CycleOn is set.
    m.TimerImage->setInterval(0);
    m.TimerImage->setEnabled(false);
    LabZoomRight = m.LabZoom->Left() + m.LabZoom->Width();
    if (g.MovieShown && g.FullScreenOn)
        m.mnuFullScreen_Click();
    vb::DoEvents();
    // A free zoom is neither the fit nor the natural size, so both options are unchecked.
    m.Option1[0]->setValue(false);
    m.Option1[1]->setValue(false);
    const float W = m.Width(), H = m.Height();

    bool done = false;
    if (g.MovieShown) {
        try {
            MediaPlayer& mp = *m.MediaPlayer1;
            const bool wasPlaying = mp.PlayerState() == MediaPlayer::Playing;
            // Stopping rewinds the control; the movie goes on from where it was.
            const double position = mp.PlayPosition();
            if (wasPlaying)
                mp.StopPlay();
            mp.hide();
            mp.setFitToMovie(true);
            mp.setViewSize(MediaPlayer::NaturalSize);
            vb::DoEvents();
            if (Percent != 100) {
                mp.setPlayerFlag23(true);
                // Measured at natural size, so the percent applies to the movie itself and not to
                // an earlier zoom.
                const float w = mp.Width(), h = mp.Height();
                // Lowers a percent that would overflow the view: with W 10200 and a movie 4000
                // wide, 300 would need 12000, so it becomes 10000 / 4000 * 100 = 250. The height
                // test then starts from the lowered percent, so the result respects both limits.
                if (w > 0 && W - 200 < Percent * w / 100)
                    Percent = static_cast<int>(vb::roundHalfEven((W - 200) / w * 100));
                if (h > 0 && H - ViewTop - BelowView < h * Percent / 100)
                    Percent = static_cast<int>(vb::roundHalfEven((H - ViewTop - BelowView) / h * 100));
                mp.setFitToMovie(false);
                mp.setViewSize(MediaPlayer::FitToSize);
                vb::DoEvents();
                mp.setWidth(w * Percent / 100);
                mp.setHeight(h * Percent / 100);
            }
            mp.show();
            mp.setPlayerFlag23(true);
            Centra_Image(m.MediaPlayer1);
            if (wasPlaying) {
                // The position goes back before play starts, so the movie does not start again
                // from its beginning.
                mp.setPlayPosition(position);
                mp.StartPlay();
            }
            done = true;
        } catch (const std::exception&) {
        }
    } else {
        try {
            m.ImgEgg->setStretch(false);
            m.ImgEgg->hide();
            // Loaded with stretching off, the picture is back at its natural size, so repeated
            // zooms do not multiply: 150 percent of a width of 4000 is 6000 whatever the last zoom
            // was.
            LoadViewPicture(Source);
            NoteNaturalSize();
            done = true;
        } catch (const std::exception&) {
        }
        if (done) {
            ignoringErrors([&] {
                m.ImgEgg->Move(m.ImgEgg->Left(), m.ImgEgg->Top(), Percent * m.ImgEgg->Width() / 100,
                               Percent * m.ImgEgg->Height() / 100);
            });
            m.ImgEgg->setStretch(true);
            m.ImgEgg->show();
            AppendPixelsPerCm();
            Centra_Image(m.ImgEgg);
        }
    }

    // After a failure the caption and both percents keep their former values.
    if (done) {
        m.LabZoom->setCaption(percentCaption(Percent));
        // Percent may have been lowered for a movie; the next enlarge or reduce step starts from
        // the value really applied.
        ZoomPercent = FitPercent = Percent;
        if (!DimText.isEmpty())
            m.LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
        RightAlignLabels();
    }

    vb::DoEvents();
    if (g.CycleOn) {
        m.TimerImage->setInterval(g.SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
    }
    vb::Screen().setMousePointer(vb::vbDefault);
}

void PictureDisplay::Option1_Click(int Index)
{
    (void)Index;
    if (G().CropMode)
        m.EndCropMode();
    // Tested after the crop has ended, so a click ends crop mode even while scaling by option is
    // off.
    if (!OptionClickOn)
        return;
    vb::Screen().setMousePointer(vb::vbHourglass);
    ZoomPercent = 0;
    FitPercent = 0;
    // ImgEgg scales the picture already in the box, which saves loading the file again; the movie
    // branches do not use the source.
    const QString source = G().MovieShown ? QString() : QStringLiteral("ImgEgg");
    if (m.Option1[1]->Value())
        Reale_Image(source);
    else
        Adatta_Image(source);
    vb::Screen().setMousePointer(vb::vbDefault);
}

void PictureDisplay::mnufit_Click()
{
    auto& g = G();
    if (g.MovieShown && g.FullScreenOn)
        m.mnuFullScreen_Click();
    // Checking the option leads to Option1_Click, which does the scaling.
    m.Option1[0]->setValue(true);
    if (g.CycleOn) {
        m.TimerImage->setInterval(g.SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
    }
}

void PictureDisplay::mnuFull_Click()
{
    auto& g = G();
    if (g.MovieShown && g.FullScreenOn)
        m.mnuFullScreen_Click();
    m.Option1[1]->setValue(true);
    if (g.CycleOn) {
        m.TimerImage->setInterval(g.SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
    }
}

void PictureDisplay::cmdExpand_Click()
{
    if (G().CropMode)
        m.EndCropMode();
    // The percent is a single float; the product is rounded only where the zoom takes it.
    ZoomPercent = ZoomPercent > 0 ? static_cast<float>(static_cast<float>(ZoomPercent) * 1.15) : 115.0f;
    // A successful zoom stores the rounded percent back, so the steps run 115, 132, 152: 115 *
    // 1.15 is 132.25, and 132 * 1.15 is 151.8.
    Zoom_Image(static_cast<int>(vb::roundHalfEven(ZoomPercent)), QStringLiteral("ImgEgg"));
}

void PictureDisplay::cmdReduce_Click()
{
    if (G().CropMode)
        m.EndCropMode();
    // The first reduction is to 85, not to 100 / 1.15; the next gives 85 / 1.15 = 73.9, shown as
    // 74.
    ZoomPercent = ZoomPercent > 0 ? static_cast<float>(static_cast<float>(ZoomPercent) / 1.15) : 85.0f;
    Zoom_Image(static_cast<int>(vb::roundHalfEven(ZoomPercent)), QStringLiteral("ImgEgg"));
}

// Re-fit what no fit has just sized: without stretching the picture takes its natural size first.
void PictureDisplay::RefitAfterResize(float marginX, float marginY)
{
    auto& g = G();
    // A zoom in force or the natural-size option is left alone. ZoomPercent is not set here, so
    // the next resize can fit again.
    if (ZoomPercent == 0 && !m.Option1[1]->Value()) {
        m.ImgEgg->hide();
        m.ImgEgg->setStretch(false);
        if (m.ImgEgg->Width() > 0 && m.ImgEgg->Height() > 0) {
            FitFactorX = (m.Width() - marginX) / m.ImgEgg->Width();
            FitFactorY = (m.Height() - marginY) / m.ImgEgg->Height();
            FitFactor = FitFactorX;
            if (FitFactorY < FitFactor)
                FitFactor = FitFactorY;
        } else {
            // An empty picture, or margins larger than the window, gives no positive factor and
            // the box stays hidden.
            FitFactor = 0;
        }
        if (FitFactor > 0) {
            m.ImgEgg->setWidth(m.ImgEgg->Width() * FitFactor);
            m.ImgEgg->setHeight(m.ImgEgg->Height() * FitFactor);
            if (FitFactor != 1)
                FitFactor = static_cast<float>(vb::roundHalfEven(FitFactor * 100.0));
            m.ImgEgg->setStretch(true);
            if (!g.MovieShown)
                m.ImgEgg->show();
        }
    }
}

void PictureDisplay::checkFitOptionQuietly()
{
    // The former setting is put back rather than plain true, so clicks stay off if they were off;
    // errors are swallowed so that the restore is reached.
    const bool clicks = OptionClickOn;
    OptionClickOn = false;
    ignoringErrors([&] { m.Option1[0]->setValue(true); });
    OptionClickOn = clicks;
}

} // namespace vedral
