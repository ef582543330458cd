#pragma once
// The movie control. It paints the engine's frames itself (so a grab of the window holds the
// picture, also offscreen), keeps a logical play state that the commands change at once, and
// raises PlayStateChange later, through the event loop.
#include "runtime/Control.h"
#include "runtime/MediaEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

namespace vedral {

class MediaPlayer : public vb::Control<QWidget> {
public:
    // Play states.
    static constexpr int Stopped = 0, Paused = 1, Playing = 2, Closed = 6;
    // View sizes.
    static constexpr int NaturalSize = 0, HalfSize = 1, DoubleSize = 2, FullScreen = 3, FitToSize = 4;
    // Pointer shapes.
    static constexpr int PointerDefault = 0, PointerCross = 32515;

    explicit MediaPlayer(QWidget* parent = nullptr);
    ~MediaPlayer() override;

    // Plays or resumes; PlayerState reads 2 at once. Without a loaded file nothing happens; in state 6
    // the file is loaded again first.
    void StartPlay();
    // Holds the frame (state 1); only while playing.
    void PausePlay();
    // State 0, position 0.
    void StopPlay();

    // Exactly the text that was set. A path loads the file (waiting, bounded, for its length and
    // size); "" stops and lets go of the file before returning. Setting the same text loads again.
    const QString& MovieFile() const { return file_; }
    void setMovieFile(const QString& path);

    // Seconds from the start, in any state; between the engine's coarse time reports it is
    // interpolated while playing.
    double PlayPosition() const;
    void setPlayPosition(double seconds);

    // 0 stopped (also after the end and after a failed load), 1 paused, 2 playing, 6 closed by an
    // error while playing (set MovieFile again, or StartPlay loads it again).
    int PlayerState() const { return state_; }

    // 0 natural size, 1 half, 2 double, 3 the player's own full screen, 4 fitted to the control
    // (the frame scaled to fill it, keeping its aspect). Leaving 3 by itself (a key, a double click)
    // goes back to the view size it had before.
    int ViewSize() const { return viewSize_; }
    void setViewSize(int v);

    // True with view size 0: the control takes the movie's natural size (pixels x 15 twips) as soon
    // as it is known, keeping Left and Top.
    bool FitToMovie() const { return fit_; }
    void setFitToMovie(bool v);

    // Seconds; 0 while not known. A container without an index (MPG) tells it only once playing.
    double MovieLength() const { return length_; }
    bool LengthKnown() const { return length_ > 0; }
    // Natural size in pixels, 0 while not known.
    int NaturalWidth() const { return std::max(0, natural_.width()); }
    int NaturalHeight() const { return std::max(0, natural_.height()); }

    // 32515 cross, 0 default (also 32512 arrow, 32513 I-beam, 32514 wait, 32649 hand).
    int PointerShape() const { return pointer_; }
    void setPointerShape(int shape);

    // True (the default): playing starts by itself when a file is set; false: its first picture is shown.
    bool StartOnLoad() const { return startOnLoad_; }
    void setStartOnLoad(bool v) { startOnLoad_ = v; }

    // 0 .. 100.
    int Volume() const { return volume_; }
    void setVolume(int percent);
    bool Mute() const { return mute_; }
    void setMute(bool v);

    // The flags that only their callers describe; all are stored and read back (False until set).
    bool PlayerFlag(int id) const { return flags_.value(id, false); }
    void setPlayerFlag(int id, bool v) { flags_.insert(id, v); }
#define VEDRAL_PLAYER_FLAG(n)                                                                                          \
    bool PlayerFlag##n() const { return PlayerFlag(n); }                                                               \
    void setPlayerFlag##n(bool v) { setPlayerFlag(n, v); }
    VEDRAL_PLAYER_FLAG(23)
    VEDRAL_PLAYER_FLAG(24)
    VEDRAL_PLAYER_FLAG(26)
    VEDRAL_PLAYER_FLAG(53)
    VEDRAL_PLAYER_FLAG(1013)
    VEDRAL_PLAYER_FLAG(1014)
    VEDRAL_PLAYER_FLAG(1015)
    VEDRAL_PLAYER_FLAG(1018)
    VEDRAL_PLAYER_FLAG(1020)
    VEDRAL_PLAYER_FLAG(1021)
    VEDRAL_PLAYER_FLAG(1022)
    VEDRAL_PLAYER_FLAG(1025)
    VEDRAL_PLAYER_FLAG(1056)
    VEDRAL_PLAYER_FLAG(1084)
    VEDRAL_PLAYER_FLAG(1107)
#undef VEDRAL_PLAYER_FLAG

    // The last frame the engine handed over (null before the first one).
    QImage CurrentFrame() const { return frame_; }
    // The player's own full-screen window while view size 3 is shown, else nullptr.
    QWidget* fullScreenWindow() const { return full_; }
    MediaEngine& engine() { return *engine_; }

    // Events. PlayStateChange always comes through the event loop, never inside the call that
    // caused it. Keys in the player's own full screen also arrive here.
    std::function<void(int OldState, int NewState)> PlayStateChange;
    std::function<void(int& KeyAscii)> KeyPress;
    std::function<void(int& KeyCode, int Shift)> KeyDown;
    // The engine learnt the loaded movie's length, or a better one, after the load (an MPEG stream, a DVD
    // tell it only once they play). Raised from the event loop.
    std::function<void()> LengthChange;
    // The engine learnt the movie's natural size after the load (a DVD tells it once it plays); with
    // FitToMovie the control has already taken it. Raised from the event loop.
    std::function<void()> NaturalSizeChange;

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The player has no menu of its own; the windows use the mouse events instead.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class PlayerFullScreenWindow;
    void onEngineEvent(EngineEvent e);
    void onTime(double t);
    void onSize(QSize s);
    void onFrame(const QImage& f);
    void onLength(double seconds);
    void setState(int s);
    void resetMedia();
    void applyFit();
    void syncFullScreen();
    void leaveFullScreenByItself();
    // Keys from the control or its full-screen window; fromFull: the full-screen rules apply.
    void handleKey(QKeyEvent* e, bool fromFull);

    std::unique_ptr<MediaEngine> engine_;
    QString file_;
    bool loaded_ = false;
    int state_ = Stopped;
    double pos_ = 0;
    QElapsedTimer anchor_; // runs from the last time report while really playing
    bool anchored_ = false;
    double seekTarget_ = -1; // time reports from before a seek are ignored for a moment
    QElapsedTimer seekClock_;
    double length_ = 0;
    QSize natural_;
    int viewSize_ = NaturalSize;
    int viewBeforeFull_ = NaturalSize;
    bool fit_ = false;
    int pointer_ = PointerDefault;
    bool startOnLoad_ = true;
    int volume_ = 100;
    bool mute_ = false;
    QHash<int, bool> flags_;
    QImage frame_;
    QPointer<QWidget> full_;
};

} // namespace vedral
