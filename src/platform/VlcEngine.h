#pragma once
// The real media engine: libvlc 3, with its frames handed to us as RV32 pictures (so we paint them
// ourselves). One libvlc instance serves every player of the program.
#include "runtime/MediaEngine.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;

namespace vedral {

class VlcEngine : public MediaEngine {
public:
    VlcEngine();
    ~VlcEngine() override;
    VlcEngine(const VlcEngine&) = delete;
    VlcEngine& operator=(const VlcEngine&) = delete;

    MediaInfo load(const QString& path) override;
    void unload() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setVolume(int percent) override;
    void setMute(bool mute) override;
    void showFirstFrame() override;
    // libvlc reports time every 250-500 ms, and not at all for some RealMedia files.
    bool coarseClock() const override { return true; }

    // The program's libvlc instance, made on first use; nullptr when libvlc cannot start.
    static libvlc_instance_t* instance();
    // The options the instance was made with.
    static QStringList instanceOptions();
    // Whether sound has somewhere to go: a sound server (PulseAudio, PipeWire), an ALSA configuration of the
    // machine's or the user's own, or a playback device.
    static bool soundOutputAvailable(const QString& devSnd = QStringLiteral("/dev/snd"),
                                     const QString& runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                     const QString& home = qEnvironmentVariable("HOME"));
    // The DVD folder that an .ifo file stands for (the folder holding VIDEO_TS), "" when the path is
    // no .ifo.
    static QString dvdFolderForIfo(const QString& path);
    // The length in seconds that an AVI's headers, or an MPEG program or video stream's time stamps, tell
    // (libvlc tells none for some of them, not even while they play); 0 for anything else.
    static double lengthFromHeaders(const QString& path);
    // The entries of a playlist file read by our own reader ("<ref href=...>" or one path or URL a
    // line), resolved against the playlist's folder; empty when the file is not a text playlist.
    static QStringList readPlaylist(const QString& path);

    // How many entries the loaded file plays (1 for a movie, the entries of a playlist).
    int itemCount() const { return static_cast<int>(items_.size()); }

private:
    static void onVlcEvent(const libvlc_event_t* ev, void* self);
    static unsigned onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                             unsigned* lines);
    static void* onLock(void* opaque, void** planes);
    static void onUnlock(void* opaque, void* picture, void* const* planes);
    static void onDisplay(void* opaque, void* picture);

    // Runs f on the GUI thread later, unless the engine moved on (stop, load) in between.
    void post(std::function<void()> f);
    void deliverFrame();
    void handleEnd();
    void handleError();
    void startItem(int index);
    void resetToFirstItem();
    void endPreview();
    void releaseMedia();
    void applyAudio();
    void onPlaying();
    void seekRunning(double seconds);
    // The entry playing is RealMedia (its demuxers lose or end on some seeks).
    bool realItem() const;
    MediaInfo infoOf(libvlc_media_t* m) const;
    // The natural size the container (or an MPEG video header) tells; empty when it does not.
    static QSize sizeOf(libvlc_media_t* m);

    libvlc_instance_t* vlc_ = nullptr;
    libvlc_media_player_t* mp_ = nullptr;
    libvlc_media_t* root_ = nullptr;     // what was loaded
    std::vector<libvlc_media_t*> items_; // what plays, in order
    int current_ = -1;
    libvlc_media_t* preview_ = nullptr; // a silent copy of the entry, held at its first picture
    bool previewing_ = false;
    bool running_ = false;           // play() since the last stop or end
    bool paused_ = false;            // pause() asked while running
    bool pauseAtFirstFrame_ = false; // a pause before any frame holds the first frame
    bool frameSinceStart_ = false;
    double pendingStart_ = 0;  // a seek while stopped
    double startCheck_ = -1;   // where the play just begun should be once it plays; -1: where it is
    bool playingSeen_ = false; // the play begun has started really playing
    int volume_ = 100;
    bool mute_ = false;

    std::atomic<int> generation_{0};
    QObject guard_; // posted deliveries die with the engine

    std::mutex frameMutex_;
    QImage buffer_; // libvlc draws into it
    QImage latest_; // the last picture shown
    std::atomic<bool> framePosted_{false};
    std::atomic<bool> formatExact_{false}; // the format callback knew the visible size
    QSize visible_;                        // GUI thread: the size frames are delivered in
    bool visibleSure_ = false;
    int unsureFrames_ = 0;
    QSize visibleHint_; // what the container told about the item playing
    std::atomic<int> hintWidth_{0}, hintHeight_{0};
};

} // namespace vedral
