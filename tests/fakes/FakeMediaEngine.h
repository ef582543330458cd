#pragma once
// A scripted media engine for tests: movies are described per path, every call is recorded, and
// the test decides when a movie ends, fails, moves on or hands out a frame.
#include "runtime/MediaEngine.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace vedral {

// What a fake engine finds at a path.
struct FakeMovie {
    bool ok = true;          // false: the load fails
    double length = 10;      // seconds told by the container; 0 = not told
    double lengthOnPlay = 0; // > 0: reported only once playing (an MPG without an index)
    int width = 160, height = 120;
    QImage frame{}; // null: a frame of the natural size in frameColor (none without a size)
    QColor frameColor = QColor(0, 200, 80);
    bool errorOnPlay = false; // play() reports Error instead of Playing
};

struct FakeMediaCatalog {
    QHash<QString, FakeMovie> movies; // by the exact path given to load()
    FakeMovie defaultMovie;           // any other path
    bool requireFile = true;          // the default movie loads only when the file exists
};

class FakeMediaEngine : public MediaEngine {
public:
    explicit FakeMediaEngine(std::shared_ptr<FakeMediaCatalog> catalog = std::make_shared<FakeMediaCatalog>());
    ~FakeMediaEngine() override;

    MediaInfo load(const QString& path) override;
    void unload() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setVolume(int percent) override;
    void setMute(bool mute) override;
    void showFirstFrame() override;
    bool coarseClock() const override { return false; }

    // What happened: "load <path>", "unload", "play", "pause", "stop", "seek <s>", "volume <n>", "mute <0|1>",
    // "first frame".
    QStringList calls;
    QString loadedPath; // "" when nothing is loaded
    bool playing = false, paused = false;
    double position = 0;
    int volume = 100;
    bool muted = false;
    // Play/pause/stop report Playing/Paused/Stopped (queued) by themselves; false leaves it to the test.
    bool autoEvents = true;

    // Scripted happenings, each delivered through the event loop like a real engine's.
    void endOfMovie();            // Ended, position back to 0
    void fail();                  // Error
    void advance(double seconds); // time moves on
    void reportLength(double seconds);
    void reportSize(int width, int height);
    void sendFrame(const QImage& frame);
    void sendFrame(); // the movie's own frame

    const FakeMovie& movie() const { return movie_; }

private:
    void post(std::function<void()> f);
    QImage movieFrame() const;

    friend class FakeMediaEngines;
    std::shared_ptr<FakeMediaCatalog> catalog_;
    std::weak_ptr<std::vector<FakeMediaEngine*>> registry_;
    FakeMovie movie_;
    QObject guard_; // posted deliveries die with the engine
    int generation_ = 0;
};

// Installs a factory of fake engines for every MediaPlayer created while it lives, and keeps
// track of the engines it made; the real engine comes back when it is destroyed.
class FakeMediaEngines {
public:
    FakeMediaEngines();
    ~FakeMediaEngines();
    FakeMediaEngines(const FakeMediaEngines&) = delete;
    FakeMediaEngines& operator=(const FakeMediaEngines&) = delete;

    FakeMediaCatalog& catalog() { return *catalog_; }
    // The engines made so far, oldest first; an engine that has been destroyed reads nullptr.
    const std::vector<FakeMediaEngine*>& engines() const { return *engines_; }
    FakeMediaEngine* last() const { return engines_->empty() ? nullptr : engines_->back(); }
    // The living engine that has this path loaded (the last made), or nullptr.
    FakeMediaEngine* withFile(const QString& path) const;

private:
    std::shared_ptr<FakeMediaCatalog> catalog_;
    std::shared_ptr<std::vector<FakeMediaEngine*>> engines_;
};

} // namespace vedral
