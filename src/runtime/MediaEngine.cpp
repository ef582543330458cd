/*
 * Chooses the engine a player gets. Two slots hold factories: the override wins while it is set,
 * otherwise makeReal() asks the real slot. An engine that does nothing steps in when that slot is
 * empty or yields null, so makeMediaEngine() always returns an object.
 */
#include "runtime/MediaEngine.h"

namespace vedral {

namespace {

// Stands in while no real engine is registered: nothing loads, so the control stays stopped.
class NoEngine : public MediaEngine {
public:
    MediaInfo load(const QString&) override { return {}; }
    void unload() override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(double) override {}
    void setVolume(int) override {}
    void setMute(bool) override {}
};

MediaEngineFactory& overrideSlot()
{
    static MediaEngineFactory f;
    return f;
}

MediaEngineFactory& realSlot()
{
    static MediaEngineFactory f;
    return f;
}

std::unique_ptr<MediaEngine> makeReal()
{
    std::unique_ptr<MediaEngine> e = realSlot() ? realSlot()() : nullptr;
    if (!e)
        e = std::make_unique<NoEngine>();
    return e;
}

} // namespace

MediaEngineFactory mediaEngineFactory()
{
    if (overrideSlot())
        return overrideSlot();
    // Handing out makeReal rather than the slot's content means a factory fetched early still
    // finds an engine registered later.
    return makeReal;
}

void setMediaEngineFactory(MediaEngineFactory factory) { overrideSlot() = std::move(factory); }

void setRealMediaEngineFactory(MediaEngineFactory factory) { realSlot() = std::move(factory); }

std::unique_ptr<MediaEngine> makeMediaEngine()
{
    std::unique_ptr<MediaEngine> e = mediaEngineFactory()();
    if (!e)
        e = makeReal();
    return e;
}

} // namespace vedral
