// Scaling, zoom and centring of the shown picture or movie. A picture is never resampled here: ImgEgg is given
// the wanted size and draws its one decoded picture stretched; a movie is sized through the player's own settings.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

#include <algorithm>

namespace vedral {

using vb::ignoringErrors;

namespace {

// View area below the toolbar, and what the status bar and borders take from the window's height.
constexpr float ViewTop = 2850;
constexpr float BelowView = 710;

QString percentCaption(long long percent)
{
    return (percent > 99 ? QStringLiteral(" ") : QStringLiteral("  ")) + QString::number(percent) +
           QStringLiteral("% ");
}

} // namespace

void FrmMain::RightAlignLabels()
{
    LabZoom->setLeft(LabZoomRight - LabZoom->Width());
    LabPix->setLeft(LabZoom->Left() - LabPix->Width());
    LabSiz->setLeft(LabPix->Left() - LabSiz->Width());
    LabFil->setWidth(LabSiz->Left() - LabFil->Left());
}

void FrmMain::Centra_Image(vb::Control<QWidget>* Ctl)
{
    AreaHeight = Height() - ViewTop - BelowView;
    AreaWidth = Width();
    Ctl->setLeft(Ctl->Width() > AreaWidth ? 0 : (AreaWidth - Ctl->Width()) / 2 - 50);
    Ctl->setTop(Ctl->Height() > AreaHeight ? ViewTop : ViewTop + (AreaHeight - Ctl->Height()) / 2);
}

void FrmMain::Adatta_Image(const QString& Source)
{
    auto& g = G();
    FitPercent = 0;
    LabZoomRight = LabZoom->Left() + LabZoom->Width();
    const float W = Width(), H = Height();

    if (g.MovieShown) {
        MediaPlayer& mp = *MediaPlayer1;
        mp.setFitToMovie(false);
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
        WebBrowser1->hide();
    ImgEgg->hide();
    ImgEgg->setStretch(false);
    try {
        LoadViewPicture(Source);
    } catch (const std::exception&) {
        vb::Screen().setMousePointer(vb::vbDefault);
        RightAlignLabels();
        return;
    }
    NoteNaturalSize();
    ImgEgg->setTop(ViewTop);

    const float areaW = W - 200, areaH = H - ViewTop - BelowView;
    bool shown = true;
    if (!(ImgEgg->Width() == areaW && ImgEgg->Height() == areaH) && ImgEgg->Width() > 0 && ImgEgg->Height() > 0) {
        FitFactorX = areaW / ImgEgg->Width();
        FitFactorY = areaH / ImgEgg->Height();
        const float factor = FitFactorY < FitFactorX ? FitFactorY : FitFactorX;
        FitFactor = factor;
        if (factor > 0) {
            ImgEgg->Move(ImgEgg->Left(), ImgEgg->Top(), ImgEgg->Width() * factor, ImgEgg->Height() * factor);
            ImgEgg->setStretch(true);
            if (factor != 1) {
                FitFactor = static_cast<float>(vb::roundHalfEven(factor * 100.0f));
                LabZoom->setCaption(percentCaption(static_cast<long long>(FitFactor)));
                FitPercent = FitFactor;
            }
        } else {
            // The window is too low for any view area.
            shown = false;
        }
    }
    if (shown && !g.MovieShown && !g.AnimOn)
        ImgEgg->show();
    Centra_Image(ImgEgg);
    ZoomPercent = FitPercent;
    vb::DoEvents();
    AppendPixelsPerCm();
    if (!DimText.isEmpty())
        LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
    RightAlignLabels();
}

void FrmMain::Reale_Image(const QString& Source)
{
    auto& g = G();
    ZoomPercent = 0;
    FitPercent = 0;
    LabZoomRight = LabZoom->Left() + LabZoom->Width();

    if (g.MovieShown) {
        MediaPlayer& mp = *MediaPlayer1;
        mp.setFitToMovie(true);
        mp.setPlayerFlag23(true);
        mp.setViewSize(MediaPlayer::NaturalSize);
        Centra_Image(MediaPlayer1);
    } else {
        try {
            ImgEgg->setStretch(false);
            ImgEgg->setTop(ViewTop);
            LoadViewPicture(Source);
            Centra_Image(ImgEgg);
            NoteNaturalSize();
            AppendPixelsPerCm();
            ImgEgg->show();
            WebBrowser1->hide();
            if (g.AnimOn)
                WebBrowser1->show();
            vb::DoEvents();
        } catch (const std::exception&) {
            vb::Screen().setMousePointer(vb::vbDefault);
        }
    }

    LabZoom->setCaption(QStringLiteral(" 100% "));
    if (!DimText.isEmpty())
        LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
    RightAlignLabels();
}

void FrmMain::Zoom_Image(int Percent, const QString& Source)
{
    auto& g = G();
    TimerImage->setInterval(0);
    TimerImage->setEnabled(false);
    LabZoomRight = LabZoom->Left() + LabZoom->Width();
    if (g.MovieShown && g.FullScreenOn)
        mnuFullScreen_Click();
    vb::DoEvents();
    Option1[0]->setValue(false);
    Option1[1]->setValue(false);
    const float W = Width(), H = Height();

    bool done = false;
    if (g.MovieShown) {
        try {
            MediaPlayer& mp = *MediaPlayer1;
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
                const float w = mp.Width(), h = mp.Height();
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
            Centra_Image(MediaPlayer1);
            if (wasPlaying) {
                mp.setPlayPosition(position);
                mp.StartPlay();
            }
            done = true;
        } catch (const std::exception&) {
        }
    } else {
        try {
            ImgEgg->setStretch(false);
            ImgEgg->hide();
            LoadViewPicture(Source);
            NoteNaturalSize();
            done = true;
        } catch (const std::exception&) {
        }
        if (done) {
            ignoringErrors([&] {
                ImgEgg->Move(ImgEgg->Left(), ImgEgg->Top(), Percent * ImgEgg->Width() / 100,
                             Percent * ImgEgg->Height() / 100);
            });
            ImgEgg->setStretch(true);
            ImgEgg->show();
            AppendPixelsPerCm();
            Centra_Image(ImgEgg);
        }
    }

    if (done) {
        LabZoom->setCaption(percentCaption(Percent));
        ZoomPercent = FitPercent = Percent;
        if (!DimText.isEmpty())
            LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
        RightAlignLabels();
    }

    vb::DoEvents();
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    }
    vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::Option1_Click(int Index)
{
    (void)Index;
    if (G().CropMode)
        EndCropMode();
    if (!OptionClickOn)
        return;
    vb::Screen().setMousePointer(vb::vbHourglass);
    ZoomPercent = 0;
    FitPercent = 0;
    const QString source = G().MovieShown ? QString() : QStringLiteral("ImgEgg");
    if (Option1[1]->Value())
        Reale_Image(source);
    else
        Adatta_Image(source);
    vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::mnufit_Click()
{
    auto& g = G();
    if (g.MovieShown && g.FullScreenOn)
        mnuFullScreen_Click();
    Option1[0]->setValue(true);
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    }
}

void FrmMain::mnuFull_Click()
{
    auto& g = G();
    if (g.MovieShown && g.FullScreenOn)
        mnuFullScreen_Click();
    Option1[1]->setValue(true);
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    }
}

void FrmMain::mnu10_Click() { Zoom_Image(10, QStringLiteral("ImgEgg")); }
void FrmMain::mnu25_Click() { Zoom_Image(25, QStringLiteral("ImgEgg")); }
void FrmMain::mnu50_Click() { Zoom_Image(50, QStringLiteral("ImgEgg")); }
void FrmMain::mnu75_Click() { Zoom_Image(75, QStringLiteral("ImgEgg")); }
void FrmMain::mnu100_Click() { mnuFull_Click(); }
void FrmMain::mnu125_Click() { Zoom_Image(125, QStringLiteral("ImgEgg")); }
void FrmMain::mnu150_Click() { Zoom_Image(150, QStringLiteral("ImgEgg")); }
void FrmMain::mnu175_Click() { Zoom_Image(175, QStringLiteral("ImgEgg")); }
void FrmMain::mnu200_Click() { Zoom_Image(200, QStringLiteral("ImgEgg")); }
void FrmMain::mnu300_Click() { Zoom_Image(300, QStringLiteral("ImgEgg")); }
void FrmMain::mnu400_Click() { Zoom_Image(400, QStringLiteral("ImgEgg")); }
void FrmMain::mnu800_Click() { Zoom_Image(800, QStringLiteral("ImgEgg")); }

void FrmMain::cmdExpand_Click()
{
    if (G().CropMode)
        EndCropMode();
    // The percent is a single float; the product is rounded only where the zoom takes it.
    ZoomPercent = ZoomPercent > 0 ? static_cast<float>(static_cast<float>(ZoomPercent) * 1.15) : 115.0f;
    Zoom_Image(static_cast<int>(vb::roundHalfEven(ZoomPercent)), QStringLiteral("ImgEgg"));
}

void FrmMain::cmdReduce_Click()
{
    if (G().CropMode)
        EndCropMode();
    ZoomPercent = ZoomPercent > 0 ? static_cast<float>(static_cast<float>(ZoomPercent) / 1.15) : 85.0f;
    Zoom_Image(static_cast<int>(vb::roundHalfEven(ZoomPercent)), QStringLiteral("ImgEgg"));
}

void FrmMain::wireViewMenus()
{
    const std::pair<const char*, void (FrmMain::*)()> items[] = {
        {"mnufit", &FrmMain::mnufit_Click},   {"mnuFull", &FrmMain::mnuFull_Click},
        {"mnu10", &FrmMain::mnu10_Click},     {"mnu25", &FrmMain::mnu25_Click},
        {"mnu50", &FrmMain::mnu50_Click},     {"mnu75", &FrmMain::mnu75_Click},
        {"mnu100", &FrmMain::mnu100_Click},   {"mnu125", &FrmMain::mnu125_Click},
        {"mnu150", &FrmMain::mnu150_Click},   {"mnu175", &FrmMain::mnu175_Click},
        {"mnu200", &FrmMain::mnu200_Click},   {"mnu300", &FrmMain::mnu300_Click},
        {"mnu400", &FrmMain::mnu400_Click},   {"mnu800", &FrmMain::mnu800_Click},
        {"mnuAnim", &FrmMain::mnuAnim_Click}, {"mnuPlay", &FrmMain::mnuPlay_Click},
        {"mnuStop", &FrmMain::mnuStop_Click},
    };
    for (const auto& [name, handler] : items)
        if (vb::MenuItem* m = menu(QString::fromLatin1(name)))
            m->Click = [this, h = handler] { (this->*h)(); };
}

} // namespace vedral
