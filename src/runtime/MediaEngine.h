#pragma once
// What the movie control needs of a playing engine: open a file, play, pause, stop, seek, and hear
// back about states, time, length, size and frames. The platform registers the real engine (libvlc) at
// start-up; tests install scripted fakes.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace vedral {

// What an engine reports about the playing itself.
enum class EngineEvent {
    Playing, // really playing (some time after play())
    Paused,
    Stopped,
    Ended, // the movie played to its end; the engine is ready to play it again from the start
    Error  // the engine could not go on; the file has to be loaded again
};

// What the container tells right after loading.
struct MediaInfo {
    bool ok = false;   // the file could be opened; false leaves the engine empty
    double length = 0; // seconds; 0 when the container does not tell (known later, if at all)
    int width = 0;     // natural size in pixels; 0 when not known yet
    int height = 0;
};

class MediaEngine {
public:
    // Every callback comes on the GUI thread, and always later than the engine call that caused it.
    struct Listener {
        std::function<void(EngineEvent)> event;
        std::function<void(double seconds)> time;
        std::function<void(double seconds)> length;
        std::function<void(QSize natural)> size;
        std::function<void(const QImage& frame)> frame;
    };

    virtual ~MediaEngine() = default;
    void setListener(Listener l) { listener_ = std::move(l); }

    // Opens a file (or a playlist, or a DVD through its .ifo) and waits, bounded, for what the
    // container tells. Replaces what was loaded before.
    virtual MediaInfo load(const QString& path) = 0;
    // Stops and lets go of the file before returning, so that it can be renamed or deleted.
    virtual void unload() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start.
    virtual void stop() = 0;
    // In any state; while stopped it is where the next play() starts.
    virtual void seek(double seconds) = 0;
    virtual void setVolume(int percent) = 0; // 0 .. 100
    virtual void setMute(bool mute) = 0;
    // While stopped: hands over the first picture as a frame (silently, without playing), so that a movie
    // that does not start by itself is not shown black.
    virtual void showFirstFrame() {}
    // True when time reports come in coarse steps and the control should interpolate between them.
    virtual bool coarseClock() const { return false; }

protected:
    Listener listener_;
};

using MediaEngineFactory = std::function<std::unique_ptr<MediaEngine>()>;

// The factory every MediaPlayer created from now on uses; an empty one goes back to the real engine.
MediaEngineFactory mediaEngineFactory();
void setMediaEngineFactory(MediaEngineFactory factory);
std::unique_ptr<MediaEngine> makeMediaEngine();
// The real engine, set once by the platform at start-up. Without one, every file fails to load.
void setRealMediaEngineFactory(MediaEngineFactory factory);

} // namespace vedral
