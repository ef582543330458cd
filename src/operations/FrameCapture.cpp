// The movie-frame capture: the player at the movie's own size, the window grown and placed so that the whole
// player lies on the screen, the player's rectangle of the client area captured, then window and player put
// back as they were. Four commands use it, each in its own variant (copy, print, grab, wallpaper).
#include "core/Capture.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "operations/MovieFrameCapture.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

namespace vedral {

namespace {

// The view area starts this far below the window's top and ends this far above its bottom (twips).
constexpr float ViewTopTwips = 2850, BelowViewTwips = 710;
constexpr float GrabMarginTwips = 420;

// A failing player member or window property is skipped; the capture goes on with the next step.
template <class F>
void step(F&& f)
{
    vb::ignoringErrors(std::forward<F>(f));
}

int px(float twips) { return int(vb::roundHalfEven(twips / vb::TwipsPerPixel)); }

} // namespace

void MovieFrameCapture::Cattura_Fotogramma(FrameVariant Variant, const FrameHandOver& HandOver)
{
    FramePrepare(Variant);
    FrameCapture(Variant, HandOver);
}

void MovieFrameCapture::FramePrepare(FrameVariant Variant)
{
    auto& g = G();
    MediaPlayer& mp = *m.MediaPlayer1;
    FrameRun& r = frameRun;
    r = FrameRun{};

    // 1. Window rectangle and work area.
    r.Top = float(vb::roundHalfEven(m.Top()));
    r.Left = float(vb::roundHalfEven(m.Left()));
    r.Width = float(vb::roundHalfEven(m.Width()));
    r.Height = float(vb::roundHalfEven(m.Height()));
    GetWorkArea(g.WorkLeft, g.WorkTop, g.WorkWidth, g.WorkHeight);

    if (Variant == FrameVariant::Grab) {
        vb::DoEvents();
        // 4, then 5 with the grab's settings; the position is taken at the natural size, then the movie stops.
        step([&] {
            r.PlayerHeight = mp.Height();
            r.PlayerWidth = mp.Width();
        });
        step([&] { mp.setPlayerFlag23(false); });
        step([&] { mp.setFitToMovie(true); });
        step([&] { mp.setPlayerFlag1056(true); });
        step([&] { mp.setViewSize(MediaPlayer::NaturalSize); });
        step([&] { g.MoviePosition = mp.PlayPosition(); });
        step([&] { mp.setPlayerFlag1018(false); });
        vb::DoEvents();
        step([&] {
            r.WasPlaying = mp.PlayerState() == MediaPlayer::Playing;
            if (r.WasPlaying)
                mp.StopPlay();
        });
        if (m.viewScaling().zoom != 0)
            step([&] { CenterPlayerForCapture(); });
        vb::DoEvents();
        return;
    }

    // 2. Position (not for the wallpaper).
    if (Variant != FrameVariant::Wallpaper)
        step([&] { g.MoviePosition = mp.PlayPosition(); });

    // 3. Hold the picture still; a stopped movie is started and paused so that it shows a frame.
    step([&] {
        const int state = mp.PlayerState();
        r.WasPlaying = state == MediaPlayer::Playing;
        if (state == MediaPlayer::Playing) {
            mp.PausePlay();
        } else if (Variant != FrameVariant::Wallpaper && state != MediaPlayer::Paused) {
            mp.StartPlay();
            mp.PausePlay();
        }
    });

    // 4. Player size.
    step([&] {
        r.PlayerHeight = mp.Height();
        r.PlayerWidth = mp.Width();
    });
    if (Variant == FrameVariant::Wallpaper) {
        step([&] { mp.setPlayerFlag23(false); });
        vb::DoEvents();
        step([&] { mp.setFitToMovie(true); });
        step([&] { mp.setViewSize(MediaPlayer::NaturalSize); });
        vb::DoEvents();
    } else if (Variant == FrameVariant::Copy) {
        vb::DoEvents();
    }
}

void MovieFrameCapture::CenterPlayerForCapture()
{
    MediaPlayer& mp = *m.MediaPlayer1;
    float left = (m.Width() - mp.Width()) / 2 - 50;
    if (m.WebBrowser1->Left() > left)
        left = m.WebBrowser1->Left();
    mp.setLeft(left);
    float top = ((m.Height() - ViewTopTwips - BelowViewTwips) - mp.Height()) / 2 + ViewTopTwips;
    if (top < ViewTopTwips)
        top = ViewTopTwips;
    mp.setTop(top);
}

void MovieFrameCapture::FrameCapture(FrameVariant Variant, const FrameHandOver& HandOver)
{
    auto& g = G();
    MediaPlayer& mp = *m.MediaPlayer1;
    FrameRun& r = frameRun;
    const bool grab = Variant == FrameVariant::Grab;
    const bool wallpaper = Variant == FrameVariant::Wallpaper;

    // 5 and 6: natural size and re-centring (the grab and the wallpaper did them in the preparation).
    if (Variant == FrameVariant::Copy || Variant == FrameVariant::Print) {
        step([&] { mp.setPlayerFlag23(false); });
        step([&] { mp.setFitToMovie(true); });
        step([&] { mp.setViewSize(MediaPlayer::NaturalSize); });
        if (m.viewScaling().zoom != 0)
            step([&] { CenterPlayerForCapture(); });
        vb::DoEvents();
    }
    if (grab) {
        step([&] {
            r.Tip = mp.ToolTipText();
            mp.setToolTipText(QString());
            r.TipChanged = true;
        });
    }

    // 7. The player rectangle onto the screen and inside the window.
    const bool normal = m.WindowState() == vb::vbNormal;
    if (!wallpaper) {
        step([&] {
            if (mp.Left() + m.Left() < g.WorkLeft)
                mp.setLeft(g.WorkLeft - m.Left());
            if (mp.Top() + m.Top() < g.WorkTop)
                mp.setTop(g.WorkTop - m.Top());
        });
    } else if (normal) {
        step([&] {
            if (m.Left() < g.WorkLeft)
                m.setLeft(g.WorkLeft);
            if (m.Top() < g.WorkTop)
                m.setTop(g.WorkTop);
        });
    }
    // The resize handler drops the zoom and the fit even for a size the capture skips; they are the view's
    // own and come back with the window, so the player is centred again and "Fit win" stays on.
    const MainWindow::ViewScaling scalingKept = m.viewScaling();
    const bool fitOptionKept = m.Option1[0]->Value();
    if (normal) {
        const float margin = (grab || wallpaper) ? GrabMarginTwips : 0;
        // The skip flag is raised only for a size that really changes, and never left set for a later resize.
        step([&] {
            if (mp.Left() + mp.Width() > m.Width()) {
                m.setSkipResize(true);
                m.setWidth(mp.Left() + mp.Width());
                m.setSkipResize(false);
            }
        });
        step([&] {
            if (mp.Top() + mp.Height() + margin > m.Height()) {
                m.setSkipResize(true);
                m.setHeight(mp.Top() + mp.Height() + margin);
                m.setSkipResize(false);
            }
        });
        step([&] {
            if (m.Left() + m.Width() > g.WorkLeft + g.WorkWidth)
                m.setLeft(g.WorkLeft + g.WorkWidth - m.Width());
            if (m.Top() + m.Height() > g.WorkTop + g.WorkHeight)
                m.setTop(g.WorkTop + g.WorkHeight - m.Height());
        });
        m.Refresh();
        vb::DoEvents();
    }
    if (grab)
        step([&] { mp.setVisible_(true); });

    // 8. Capture the player's rectangle of the client area, in pixels.
    int x = px(mp.Left()), y = px(mp.Top()), w = px(mp.Width()), h = px(mp.Height());
    if (grab) {
        ++x;
        ++y;
        --w;
        --h;
    }
    m.Picture1->setPicture(CaptureWindowArea(&m, true, x, y, w, h));
    const vb::Picture frame = m.Picture1->Picture();
    if (!grab && !wallpaper)
        step([&] { mp.setVisible_(false); });
    vb::DoEvents();
    if (!wallpaper) {
        step([&] { HandOver(frame); });
        m.Picture1->setPicture(vb::Picture());
    }
    if (grab)
        step([&] { mp.setVisible_(false); });

    // 10. The window back (normal state only).
    if (normal) {
        step([&] { m.setTop(r.Top); });
        step([&] { m.setLeft(r.Left); });
        step([&] {
            if (m.Width() != r.Width) {
                m.setSkipResize(true);
                m.setWidth(r.Width);
                m.setSkipResize(false);
            }
        });
        step([&] {
            if (m.Height() != r.Height) {
                m.setSkipResize(true);
                m.setHeight(r.Height);
                m.setSkipResize(false);
            }
        });
        vb::DoEvents();
    }
    m.setViewScaling(scalingKept);
    if (fitOptionKept && !m.Option1[0]->Value())
        m.checkFitOptionQuietly();

    // 11. The player back.
    step([&] { mp.setFitToMovie(false); });
    step([&] {
        mp.setHeight(r.PlayerHeight);
        mp.setWidth(r.PlayerWidth);
    });
    if (wallpaper) {
        step([&] { mp.setPlayerFlag23(true); });
        step([&] { mp.setViewSize(MediaPlayer::FitToSize); });
        step([&] { HandOver(frame); });
        m.Picture1->setPicture(vb::Picture());
        step([&] {
            if (r.WasPlaying)
                mp.StartPlay();
        });
        vb::DoEvents();
        return;
    }
    step([&] { mp.setViewSize(MediaPlayer::FitToSize); });
    step([&] { mp.setPlayerFlag23(true); });
    if (grab)
        step([&] { mp.setPlayerFlag1018(true); });
    else
        step([&] { mp.setVisible_(true); });
    step([&] { mp.setPlayPosition(g.MoviePosition); });
    step([&] {
        if (r.WasPlaying)
            mp.StartPlay();
    });

    // 12. Re-centre with the restored size.
    if (m.viewScaling().zoom != 0)
        step([&] { CenterPlayerForCapture(); });
    if (grab) {
        if (r.TipChanged)
            step([&] { mp.setToolTipText(r.Tip); });
        step([&] { mp.setVisible_(true); });
    }
    vb::DoEvents();
}

void MovieFrameCapture::FrameCancel(FrameVariant Variant)
{
    MediaPlayer& mp = *m.MediaPlayer1;
    FrameRun& r = frameRun;
    if (Variant == FrameVariant::Print) {
        // The player was only paused: a movie that was playing plays on, a stopped one stays paused.
        step([&] {
            if (r.WasPlaying)
                mp.StartPlay();
        });
        return;
    }
    if (Variant != FrameVariant::Grab)
        return;
    // Nothing of the window was changed yet; the player had its natural size and stopped.
    if (m.WindowState() == vb::vbNormal) {
        step([&] { m.setTop(r.Top); });
        step([&] { m.setLeft(r.Left); });
    }
    step([&] { mp.setFitToMovie(false); });
    step([&] {
        mp.setHeight(r.PlayerHeight);
        mp.setWidth(r.PlayerWidth);
    });
    step([&] { mp.setViewSize(MediaPlayer::FitToSize); });
    step([&] { mp.setPlayerFlag23(true); });
    step([&] { mp.setPlayerFlag1018(true); });
    step([&] { mp.setPlayPosition(G().MoviePosition); });
    step([&] {
        if (r.WasPlaying)
            mp.StartPlay();
    });
    if (m.viewScaling().zoom != 0)
        step([&] { CenterPlayerForCapture(); });
    if (r.TipChanged)
        step([&] { mp.setToolTipText(r.Tip); });
    step([&] { mp.setVisible_(true); });
    vb::DoEvents();
}

} // namespace vedral
