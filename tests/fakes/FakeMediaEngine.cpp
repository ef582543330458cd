/*
 * Simulates playback as a small state machine: calls change the state at once, while reports to
 * the listener go through the event loop by way of post(). A generation counter drops reports that
 * load(), unload() or stop() has made stale. FakeMediaEngines installs the factory and keeps a
 * registry of raw pointers, which each engine clears of itself when it dies.
 */
#include "fakes/FakeMediaEngine.h"

#include <QFileInfo>
#include <algorithm>

namespace vedral {

FakeMediaEngine::FakeMediaEngine(std::shared_ptr<FakeMediaCatalog> catalog) : catalog_(std::move(catalog)) {}

FakeMediaEngine::~FakeMediaEngine()
{
    // The slot is set to null rather than erased, so the other engines keep their positions. The
    // cast is needed because std::replace takes both values as one type.
    if (auto reg = registry_.lock())
        std::replace(reg->begin(), reg->end(), this, static_cast<FakeMediaEngine*>(nullptr));
}

// Queues f so that the caller returns before the listener runs. If load() made the generation 1
// and play() posted with it, a stop() before delivery makes it 2 and the Playing report is
// dropped. Using guard_ as context discards pending calls when the engine is destroyed, which
// keeps the captured this valid.
void FakeMediaEngine::post(std::function<void()> f)
{
    const int gen = generation_;
    QMetaObject::invokeMethod(
        &guard_,
        [this, gen, f = std::move(f)] {
            if (gen == generation_)
                f();
        },
        Qt::QueuedConnection);
}

// A scripted frame wins; otherwise a plain one is painted, 160 by 120 for a default FakeMovie.
// Without a usable size the null image is returned, which play() does not send.
QImage FakeMediaEngine::movieFrame() const
{
    if (!movie_.frame.isNull() || movie_.width <= 0 || movie_.height <= 0)
        return movie_.frame;
    QImage img(movie_.width, movie_.height, QImage::Format_RGB32);
    img.fill(movie_.frameColor);
    return img;
}

MediaInfo FakeMediaEngine::load(const QString& path)
{
    calls << QStringLiteral("load ") + path;
    ++generation_;
    playing = paused = false;
    position = 0;
    // Cleared before the lookup, so after a failed load nothing counts as loaded and play() only
    // logs the call.
    loadedPath.clear();
    auto it = catalog_->movies.constFind(path);
    if (it != catalog_->movies.constEnd()) {
        movie_ = *it;
    } else {
        movie_ = catalog_->defaultMovie;
        // Only the default movie depends on the file; a path listed in the catalog loads without
        // one. movie_ is a copy, so clearing ok leaves the catalog unchanged.
        if (catalog_->requireFile && !QFileInfo(path).isFile())
            movie_.ok = false;
    }
    if (!movie_.ok)
        return {};
    loadedPath = path;
    return MediaInfo{true, movie_.length, movie_.width, movie_.height};
}

void FakeMediaEngine::unload()
{
    calls << QStringLiteral("unload");
    ++generation_;
    loadedPath.clear();
    playing = paused = false;
    position = 0;
}

void FakeMediaEngine::play()
{
    calls << QStringLiteral("play");
    if (loadedPath.isEmpty())
        return;
    playing = true;
    paused = false;
    if (!autoEvents)
        return;
    if (movie_.errorOnPlay) {
        post([this] {
            if (listener_.event)
                listener_.event(EngineEvent::Error);
        });
        return;
    }
    // One delivery keeps the order fixed: Playing, then a late length if scripted, then the frame.
    post([this] {
        if (listener_.event)
            listener_.event(EngineEvent::Playing);
        if (movie_.lengthOnPlay > 0 && listener_.length)
            listener_.length(movie_.lengthOnPlay);
        const QImage f = movieFrame();
        if (listener_.frame && !f.isNull())
            listener_.frame(f);
    });
}

// The generation stays the same, so a Playing report still in the queue arrives before Paused.
void FakeMediaEngine::pause()
{
    calls << QStringLiteral("pause");
    if (loadedPath.isEmpty())
        return;
    playing = false;
    paused = true;
    if (autoEvents)
        post([this] {
            if (listener_.event)
                listener_.event(EngineEvent::Paused);
        });
}

void FakeMediaEngine::stop()
{
    calls << QStringLiteral("stop");
    // Raised before posting, so older reports are dropped but Stopped itself gets through. The
    // path stays loaded and play() can start again.
    ++generation_;
    playing = paused = false;
    position = 0;
    if (autoEvents && !loadedPath.isEmpty())
        post([this] {
            if (listener_.event)
                listener_.event(EngineEvent::Stopped);
        });
}

void FakeMediaEngine::seek(double seconds)
{
    calls << QStringLiteral("seek ") + QString::number(seconds);
    position = seconds;
}

void FakeMediaEngine::setVolume(int percent)
{
    calls << QStringLiteral("volume ") + QString::number(percent);
    volume = percent;
}

void FakeMediaEngine::setMute(bool mute)
{
    calls << QStringLiteral("mute ") + QString::number(mute ? 1 : 0);
    muted = mute;
}

// Sends a frame only for a loaded movie that is neither playing nor paused, whatever autoEvents
// says.
void FakeMediaEngine::showFirstFrame()
{
    calls << QStringLiteral("first frame");
    if (loadedPath.isEmpty() || playing || paused)
        return;
    sendFrame();
}

void FakeMediaEngine::endOfMovie()
{
    playing = paused = false;
    position = 0;
    post([this] {
        if (listener_.event)
            listener_.event(EngineEvent::Ended);
    });
}

void FakeMediaEngine::fail()
{
    playing = paused = false;
    post([this] {
        if (listener_.event)
            listener_.event(EngineEvent::Error);
    });
}

void FakeMediaEngine::advance(double seconds)
{
    position += seconds;
    // The value is captured now: two advances of 2 from 0 report 2 and 4, not 4 twice.
    const double p = position;
    post([this, p] {
        if (listener_.time)
            listener_.time(p);
    });
}

void FakeMediaEngine::reportLength(double seconds)
{
    post([this, seconds] {
        if (listener_.length)
            listener_.length(seconds);
    });
}

void FakeMediaEngine::reportSize(int width, int height)
{
    post([this, width, height] {
        if (listener_.size)
            listener_.size(QSize(width, height));
    });
}

void FakeMediaEngine::sendFrame(const QImage& frame)
{
    post([this, frame] {
        if (listener_.frame)
            listener_.frame(frame);
    });
}

void FakeMediaEngine::sendFrame() { sendFrame(movieFrame()); }

FakeMediaEngines::FakeMediaEngines()
    : catalog_(std::make_shared<FakeMediaCatalog>()), engines_(std::make_shared<std::vector<FakeMediaEngine*>>())
{
    // The factory holds the registry weakly but shares the catalog, so an engine can outlive this
    // object and still look up its movies.
    std::weak_ptr<std::vector<FakeMediaEngine*>> reg = engines_;
    auto catalog = catalog_;
    setMediaEngineFactory([reg, catalog]() -> std::unique_ptr<MediaEngine> {
        auto e = std::make_unique<FakeMediaEngine>(catalog);
        if (auto r = reg.lock()) {
            e->registry_ = r;
            // The caller owns the engine; the registry only observes it.
            r->push_back(e.get());
        }
        return e;
    });
}

FakeMediaEngines::~FakeMediaEngines() { setMediaEngineFactory({}); }

FakeMediaEngine* FakeMediaEngines::withFile(const QString& path) const
{
    // Searches from the newest engine and skips the null slots of destroyed ones.
    for (auto it = engines_->rbegin(); it != engines_->rend(); ++it)
        if (*it && (*it)->loadedPath == path)
            return *it;
    return nullptr;
}

} // namespace vedral
