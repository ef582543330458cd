/*
 * Plays a movie through a MediaEngine and paints its frames in the control or in a separate
 * full-screen window. Commands set state_ at once and pass the request on; the engine's callbacks
 * later refine position, length, size and picture. loaded_ guards both directions: without an open
 * file, playback commands do not reach the engine and its reports are dropped, though StartPlay()
 * may first reopen a file after an error. Handlers may run arbitrary code, so key and double-click
 * handling checks that the player still exists.
 */
#include "runtime/MediaPlayer.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace vedral {

namespace {

// Where a frame goes inside an area for a view size (centred; black around it).
QRect frameRect(const QRect& area, QSize frame, int viewSize)
{
    // An empty frame or area gives an empty rectangle. Fitting 640x480 into 1920x1080 gives
    // 1440x1080 at x = (1920 - 1440) / 2 = 240.
    if (frame.isEmpty() || area.isEmpty())
        return {};
    QSize s = frame;
    switch (viewSize) {
    case MediaPlayer::HalfSize: s = frame / 2; break;
    case MediaPlayer::DoubleSize: s = frame * 2; break;
    case MediaPlayer::FullScreen:
    case MediaPlayer::FitToSize: s = frame.scaled(area.size(), Qt::KeepAspectRatio); break;
    default: break;
    }
    // The offsets go negative when the picture is larger than the area, which crops it evenly:
    // 1920 wide in 800 starts at x = -560.
    return QRect(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2, s.width(),
                 s.height());
}

void paintFrame(QWidget* w, const QImage& frame, int viewSize)
{
    QPainter p(w);
    p.fillRect(w->rect(), Qt::black);
    if (frame.isNull())
        return;
    const QRect r = frameRect(w->rect(), frame.size(), viewSize);
    // Smoothing is only for scaled pictures; at natural size the pixels are copied as they are.
    if (r.size() != frame.size())
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, frame);
}

Qt::CursorShape cursorFor(int shape)
{
    switch (shape) {
    case 32515: return Qt::CrossCursor;
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32649: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// The character a key types, as the windows see it (0 for keys that type none).
int keyAscii(const QKeyEvent* e)
{
    const QString t = e->text();
    // A character above 255 does not fit the code range and falls to the switch, which gives 0
    // unless the key is listed there.
    if (!t.isEmpty() && t.at(0).unicode() > 0 && t.at(0).unicode() < 256)
        return t.at(0).unicode();
    switch (e->key()) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: return 0;
    }
}

} // namespace

// The player's own full-screen display: a frameless top-level window showing the frames, whose
// mouse and keys are the control's.
class PlayerFullScreenWindow : public QWidget {
public:
    explicit PlayerFullScreenWindow(MediaPlayer* owner)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), owner_(owner)
    {
        // The window has no parent and outlives a close; syncFullScreen() or the player's
        // destructor deletes it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setWindowTitle(owner->window()->windowTitle());
        setCursor(cursorFor(owner->PointerShape()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        paintFrame(this, owner_ ? owner_->frame_ : QImage(), MediaPlayer::FullScreen);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (owner_)
            owner_->handleKey(e, true);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (owner_ && owner_->MouseDown)
            owner_->MouseDown(vb::vbButton(e->button()), vb::vbShift(e->modifiers()), vb::pxToTwips(e->position().x()),
                              vb::pxToTwips(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (owner_ && owner_->MouseMove)
            owner_->MouseMove(vb::vbButtons(e->buttons()), vb::vbShift(e->modifiers()),
                              vb::pxToTwips(e->position().x()), vb::pxToTwips(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (owner_ && owner_->MouseUp)
            owner_->MouseUp(vb::vbButton(e->button()), vb::vbShift(e->modifiers()), vb::pxToTwips(e->position().x()),
                            vb::pxToTwips(e->position().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (!owner_ || e->button() != Qt::LeftButton)
            return;
        // Leaving only schedules this window for deletion, so the handler can run on. The player
        // itself may be gone by then, hence the second check through o.
        QPointer<MediaPlayer> o = owner_;
        o->leaveFullScreenByItself();
        if (o && o->DblClick)
            o->DblClick();
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The window manager's close leaves the full screen like Escape.
        e->ignore();
        if (owner_)
            owner_->leaveFullScreenByItself();
    }

private:
    QPointer<MediaPlayer> owner_;
};

MediaPlayer::MediaPlayer(QWidget* parent) : Control<QWidget>(parent), engine_(makeMediaEngine())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    MediaEngine::Listener l;
    l.event = [this](EngineEvent e) { onEngineEvent(e); };
    l.time = [this](double t) { onTime(t); };
    l.length = [this](double s) { onLength(s); };
    l.size = [this](QSize s) { onSize(s); };
    l.frame = [this](const QImage& f) { onFrame(f); };
    engine_->setListener(std::move(l));
}

MediaPlayer::~MediaPlayer()
{
    // The callbacks capture a bare this, so they are detached before the engine is told to let go
    // of the file.
    engine_->setListener({});
    engine_->unload();
    delete full_.data();
}

void MediaPlayer::setState(int s)
{
    const int old = state_;
    if (old == s)
        return;
    // The state changes now, but handlers hear of it from the event loop, with the old and new
    // values captured here. Stopped, Playing, Paused in one go gives two calls, and state_ is
    // already Paused in both. Calls still queued when the player is destroyed are discarded.
    state_ = s;
    QMetaObject::invokeMethod(
        this,
        [this, old, s] {
            if (PlayStateChange)
                PlayStateChange(old, s);
        },
        Qt::QueuedConnection);
}

void MediaPlayer::resetMedia()
{
    loaded_ = false;
    pos_ = 0;
    anchored_ = false;
    // A negative target means that no seek is waiting to be confirmed.
    seekTarget_ = -1;
    length_ = 0;
    natural_ = QSize();
    frame_ = QImage();
    update();
    if (full_)
        full_->update();
}

// An empty path just unloads. A file that fails to open leaves the state Stopped, not Closed, so
// StartPlay() does not try it again.
void MediaPlayer::setMovieFile(const QString& path)
{
    file_ = path;
    engine_->unload();
    resetMedia();
    setState(Stopped);
    if (path.isEmpty())
        return;
    MediaInfo info;
    try {
        info = engine_->load(path);
    } catch (...) {
        info = MediaInfo{};
    }
    if (!info.ok) {
        engine_->unload();
        return;
    }
    loaded_ = true;
    length_ = info.length > 0 ? info.length : 0;
    if (info.width > 0 && info.height > 0)
        natural_ = QSize(info.width, info.height);
    // The setters reach the engine only while a file is loaded, so values chosen earlier are
    // handed over here.
    engine_->setVolume(volume_);
    engine_->setMute(mute_);
    applyFit();
    if (startOnLoad_)
        StartPlay();
    else
        engine_->showFirstFrame();
}

void MediaPlayer::StartPlay()
{
    if (state_ == Closed && !loaded_ && !file_.isEmpty()) {
        // The engine let go of the file after an error: open it again, where it was.
        const bool autoStart = startOnLoad_;
        // With startOnLoad_ on, setMovieFile() would start playing by itself; switching it off
        // leaves that to the code below. Handlers then see Closed to Stopped, followed by Stopped
        // to Playing.
        startOnLoad_ = false;
        setMovieFile(file_);
        startOnLoad_ = autoStart;
    }
    if (!loaded_ || state_ == Playing)
        return;
    engine_->play();
    // The position stands still until the engine reports that it is really playing, which sets the
    // anchor.
    anchored_ = false;
    setState(Playing);
}

void MediaPlayer::PausePlay()
{
    if (!loaded_ || state_ != Playing)
        return;
    // Must come before the anchor and state change, since either makes PlayPosition() return the
    // last report without the time elapsed since.
    pos_ = PlayPosition();
    anchored_ = false;
    engine_->pause();
    setState(Paused);
}

void MediaPlayer::StopPlay()
{
    if (!loaded_) {
        if (state_ == Closed)
            setState(Stopped);
        return;
    }
    engine_->stop();
    pos_ = 0;
    anchored_ = false;
    seekTarget_ = -1;
    setState(Stopped);
}

double MediaPlayer::PlayPosition() const
{
    if (state_ != Playing || !anchored_ || !engine_->coarseClock())
        return pos_;
    // Between coarse reports the position is estimated: a report of 12.0 s that is 400 ms old
    // gives 12.4, capped at the length when that is known.
    double p = pos_ + anchor_.elapsed() / 1000.0;
    if (length_ > 0)
        p = std::min(p, length_);
    return p;
}

void MediaPlayer::setPlayPosition(double seconds)
{
    if (!loaded_)
        return;
    if (!(seconds >= 0)) // also NaN
        seconds = 0;
    if (length_ > 0)
        seconds = std::min(seconds, length_);
    engine_->seek(seconds);
    pos_ = seconds;
    if (anchored_)
        anchor_.restart();
    // From here onTime() is wary of reports far from this target, for up to a second.
    seekTarget_ = seconds;
    seekClock_.start();
}

void MediaPlayer::onEngineEvent(EngineEvent e)
{
    switch (e) {
    case EngineEvent::Playing:
        // A late report after a pause or stop must not start the clock, so the commanded state
        // decides.
        if (state_ == Playing) {
            anchored_ = true;
            anchor_.start();
        }
        break;
    case EngineEvent::Paused:
    case EngineEvent::Stopped: break; // the commands already set the state
    case EngineEvent::Ended:
        if (!loaded_)
            break;
        pos_ = 0;
        anchored_ = false;
        seekTarget_ = -1;
        setState(Stopped);
        break;
    case EngineEvent::Error:
        if (!loaded_)
            break;
        // file_ is kept and the state becomes Closed, which together let StartPlay() open the file
        // again. The last picture stays on screen.
        engine_->unload();
        loaded_ = false;
        pos_ = 0;
        anchored_ = false;
        setState(Closed);
        break;
    }
}

void MediaPlayer::onTime(double t)
{
    if (!loaded_ || state_ != Playing || t < 0)
        return;
    if (seekTarget_ >= 0) {
        // A report from before the seek would move the position back for a moment.
        const bool near = t >= seekTarget_ - 0.25 && t <= seekTarget_ + 1.5;
        // After a seek from 10 to 60, a report of 10.2 is dropped during the first second, while
        // 60.3 confirms the seek. After that second any report is believed.
        if (!near && seekClock_.elapsed() < 1000)
            return;
        seekTarget_ = -1;
    }
    if (engine_->coarseClock() && anchored_) {
        // Small steps back come from the engine's coarse clock, not from the movie.
        const double now = PlayPosition();
        // With an estimate of 5.3, a report of 5.0 is ignored as jitter, but 4.0 is taken as a
        // real step back. The anchor restarts either way, or the elapsed time would count twice.
        pos_ = (t < now && now - t < 0.75) ? now : t;
        anchor_.restart();
    } else {
        pos_ = t;
    }
}

void MediaPlayer::onLength(double seconds)
{
    // Written so that NaN is refused along with zero and negative lengths.
    if (!loaded_ || !(seconds > 0) || seconds == length_)
        return;
    length_ = seconds;
    if (LengthChange)
        LengthChange();
}

void MediaPlayer::onSize(QSize s)
{
    if (!loaded_ || s.isEmpty() || s == natural_)
        return;
    natural_ = s;
    // The control is resized before the handler runs, so the handler already sees the fitted size.
    applyFit();
    update();
    if (NaturalSizeChange)
        NaturalSizeChange();
}

void MediaPlayer::onFrame(const QImage& f)
{
    if (!loaded_)
        return;
    frame_ = f;
    update();
    if (full_)
        full_->update();
}

void MediaPlayer::applyFit()
{
    // Resizing applies at natural view size only, and an unknown movie size leaves the control as
    // it is.
    if (fit_ && viewSize_ == NaturalSize && !natural_.isEmpty())
        Move(Left(), Top(), vb::pxToTwips(natural_.width()), vb::pxToTwips(natural_.height()));
}

void MediaPlayer::setFitToMovie(bool v)
{
    fit_ = v;
    applyFit();
}

void MediaPlayer::setViewSize(int v)
{
    if (v == viewSize_)
        return;
    // The early return above ensures that viewSize_ is not FullScreen here, so a real view to go
    // back to is stored.
    if (v == FullScreen)
        viewBeforeFull_ = viewSize_;
    viewSize_ = v;
    syncFullScreen();
    applyFit();
    update();
}

void MediaPlayer::syncFullScreen()
{
    // Compares what is wanted with what exists, so it can be called after any change. Hiding the
    // player closes the window but keeps viewSize_, and showing it again reopens the window.
    const bool want = viewSize_ == FullScreen && !isHidden();
    if (want && !full_) {
        auto* w = new PlayerFullScreenWindow(this);
        QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            w->setGeometry(screen->geometry());
        w->setEnabled(isEnabled());
        full_ = w;
        w->showFullScreen();
        w->raise();
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    } else if (!want && full_) {
        QWidget* w = full_;
        // Cleared before hiding, so that code run by the hide finds no full-screen window.
        full_ = nullptr;
        w->hide();
        // It may be inside one of its own event handlers.
        w->deleteLater();
    }
}

void MediaPlayer::leaveFullScreenByItself()
{
    if (viewSize_ != FullScreen)
        return;
    setViewSize(viewBeforeFull_ == FullScreen ? NaturalSize : viewBeforeFull_);
}

void MediaPlayer::setVisible(bool visible)
{
    Control<QWidget>::setVisible(visible);
    syncFullScreen();
}

void MediaPlayer::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange && full_)
        full_->setEnabled(isEnabled());
    Control<QWidget>::changeEvent(e);
}

// Accepting the event keeps it from passing on to the parent widget.
void MediaPlayer::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void MediaPlayer::setPointerShape(int shape)
{
    pointer_ = shape;
    if (shape == PointerDefault)
        unsetCursor();
    else
        setCursor(cursorFor(shape));
    if (full_)
        full_->setCursor(cursorFor(shape));
}

void MediaPlayer::setVolume(int percent)
{
    volume_ = std::clamp(percent, 0, 100);
    if (loaded_)
        engine_->setVolume(volume_);
}

void MediaPlayer::setMute(bool v)
{
    mute_ = v;
    if (loaded_)
        engine_->setMute(v);
}

void MediaPlayer::paintEvent(QPaintEvent*)
{
    paintFrame(this, frame_, viewSize_ == FullScreen ? FitToSize : viewSize_);
}

void MediaPlayer::keyPressEvent(QKeyEvent* e) { handleKey(e, false); }

void MediaPlayer::handleKey(QKeyEvent* e, bool fromFull)
{
    e->accept();
    // A KeyDown handler may delete the player, and this guard notices it before any member is
    // touched again.
    QPointer<MediaPlayer> self = this;
    int code = vb::vbKeyCode(e);
    if (code != 0 && KeyDown)
        KeyDown(code, vb::vbShift(e->modifiers()));
    if (!self)
        return;
    int ascii = keyAscii(e);
    // Keys that type nothing, such as the arrows, end here: they raise KeyDown alone and do not
    // leave the full screen. Escape raises KeyDown(27), leaves, then raises KeyPress(27).
    if (ascii == 0)
        return;
    // In its own full screen every typed key but the space takes the player back first.
    if (fromFull && ascii != 32)
        leaveFullScreenByItself();
    if (KeyPress)
        KeyPress(ascii);
}

} // namespace vedral
