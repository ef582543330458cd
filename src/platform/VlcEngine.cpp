#include "platform/VlcEngine.h"

#include "runtime/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <vlc/vlc.h>

namespace vedral {

namespace {

constexpr int ParseTimeoutMs = 1500;
constexpr int ParseWaitMs = 2000;
constexpr int MaxPlaylistEntries = 64;

bool hasScheme(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return re.match(s).hasMatch();
}

bool isRealMediaName(const QString& path)
{
    static const QStringList exts = {"rm", "rmvb", "rv", "ra"};
    return exts.contains(QFileInfo(path).suffix().toLower());
}

// The picture size in the first video sequence header of an MPEG-1/2 program or video stream; empty
// for anything else.
QSize mpegSequenceSize(const QString& file)
{
    QFile f;
    if (!vb::openForReading(f, file))
        return {};
    const QByteArray d = f.read(512 * 1024);
    if (!d.startsWith(QByteArray("\x00\x00\x01\xBA", 4)) && !d.startsWith(QByteArray("\x00\x00\x01\xB3", 4)))
        return {};
    const int i = d.indexOf(QByteArray("\x00\x00\x01\xB3", 4));
    if (i < 0 || i + 7 > d.size())
        return {};
    const auto b = [&](int k) { return static_cast<unsigned char>(d[i + 4 + k]); };
    const int w = (b(0) << 4) | (b(1) >> 4), h = ((b(1) & 0x0F) << 8) | b(2);
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
}

// ---- Lengths the containers keep in their headers, for the files whose length libvlc does not tell --------------

constexpr qint64 ScanBytes = 512 * 1024;

quint32 le32At(const QByteArray& d, qsizetype i)
{
    const auto b = [&](qsizetype k) { return static_cast<quint32>(static_cast<unsigned char>(d[i + k])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// AVI: frame time x frame count of the main header (the OpenDML header counts all parts of a large file).
double aviLength(const QByteArray& head)
{
    if (!head.startsWith("RIFF") || head.mid(8, 4) != "AVI ")
        return 0;
    const qsizetype h = head.indexOf("avih");
    if (h < 0 || h + 8 + 20 > head.size())
        return 0;
    const double usPerFrame = le32At(head, h + 8);
    double frames = le32At(head, h + 8 + 16);
    const qsizetype dml = head.indexOf("dmlh");
    if (dml >= 0 && dml + 12 <= head.size())
        frames = std::max(frames, static_cast<double>(le32At(head, dml + 8)));
    return usPerFrame * frames / 1e6;
}

// The 33-bit time stamp of five bytes in the PES/pack layout (marker bits between the parts).
qint64 stamp33(const unsigned char* b)
{
    return (static_cast<qint64>((b[0] >> 1) & 7) << 30) | (static_cast<qint64>(b[1]) << 22) |
           (static_cast<qint64>(b[2] >> 1) << 15) | (static_cast<qint64>(b[3]) << 7) | (b[4] >> 1);
}

// The presentation time stamps (90 kHz) of the audio and video packets of an MPEG program stream.
std::vector<qint64> mpegStamps(const QByteArray& d)
{
    std::vector<qint64> out;
    const auto* u = reinterpret_cast<const unsigned char*>(d.constData());
    const qsizetype n = d.size();
    for (qsizetype i = 0; i + 9 < n; ++i) {
        if (u[i] != 0 || u[i + 1] != 0 || u[i + 2] != 1 || u[i + 3] < 0xC0 || u[i + 3] > 0xEF)
            continue;
        qsizetype j = i + 6;
        if ((u[j] & 0xC0) == 0x80) { // MPEG-2 PES header
            if (j + 8 <= n && (u[j + 1] & 0x80) && ((u[j + 3] & 0xF1) == 0x21 || (u[j + 3] & 0xF1) == 0x31))
                out.push_back(stamp33(u + j + 3));
            continue;
        }
        while (j < n && j < i + 6 + 16 && u[j] == 0xFF) // MPEG-1: stuffing, buffer size, then the stamps
            ++j;
        if (j + 2 < n && (u[j] & 0xC0) == 0x40)
            j += 2;
        if (j + 5 <= n && ((u[j] & 0xF1) == 0x21 || (u[j] & 0xF1) == 0x31))
            out.push_back(stamp33(u + j));
    }
    return out;
}

// MPEG-1/2 video: pictures a second by the sequence header's rate code.
double mpegFrameRate(const QByteArray& head)
{
    const qsizetype i = head.indexOf(QByteArray("\x00\x00\x01\xB3", 4));
    if (i < 0 || i + 8 > head.size())
        return 0;
    static const double rates[] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};
    const int code = static_cast<unsigned char>(head[i + 7]) & 0x0F;
    return code > 0 && code < 9 ? rates[code] : 0;
}

qsizetype countPictures(const QByteArray& d, qsizetype from = 0)
{
    qsizetype count = 0;
    for (qsizetype i = d.indexOf(QByteArray("\x00\x00\x01\x00", 4), from); i >= 0;
         i = d.indexOf(QByteArray("\x00\x00\x01\x00", 4), i + 4))
        ++count;
    return count;
}

// An MPEG video stream without a container: the time code of its last group of pictures and the pictures
// after it; a stream whose time codes stay at zero is counted picture by picture (when it is not too big).
double mpegVideoLength(QFile& f, const QByteArray& head, const QByteArray& tail)
{
    const double fps = mpegFrameRate(head);
    if (fps <= 0)
        return 0;
    const qsizetype g = tail.lastIndexOf(QByteArray("\x00\x00\x01\xB8", 4));
    if (g >= 0 && g + 8 <= tail.size()) {
        const quint32 v = (static_cast<quint32>(static_cast<unsigned char>(tail[g + 4])) << 24) |
                          (static_cast<quint32>(static_cast<unsigned char>(tail[g + 5])) << 16) |
                          (static_cast<quint32>(static_cast<unsigned char>(tail[g + 6])) << 8) |
                          static_cast<unsigned char>(tail[g + 7]);
        const quint32 tc = v >> 7;
        const double seconds = ((tc >> 19) & 31) * 3600.0 + ((tc >> 13) & 63) * 60.0 + ((tc >> 6) & 63);
        const double pictures = (tc & 63) + countPictures(tail, g);
        if (seconds > 0 || f.size() <= tail.size())
            return seconds + pictures / fps;
    }
    if (f.size() > 64 * 1024 * 1024 || !f.seek(0))
        return 0;
    qsizetype pictures = 0;
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray chunk = carry + f.read(4 * 1024 * 1024);
        pictures += countPictures(chunk);
        carry = chunk.right(3);
    }
    return pictures / fps;
}

bool isPlaylistName(const QString& path)
{
    static const QStringList exts = {"asx", "lsx", "lsf", "wax", "wvx", "ram", "rmm", "ra"};
    return exts.contains(QFileInfo(path).suffix().toLower());
}

// Waits, bounded, for a local parse; false when the file cannot be read as a movie.
bool parseLocal(libvlc_media_t* m)
{
    struct Waiter {
        std::mutex mu;
        std::condition_variable cv;
        bool done = false;
    } w;
    libvlc_event_manager_t* em = libvlc_media_event_manager(m);
    auto cb = [](const libvlc_event_t*, void* p) {
        auto* w = static_cast<Waiter*>(p);
        std::lock_guard<std::mutex> lock(w->mu);
        w->done = true;
        w->cv.notify_all();
    };
    libvlc_event_attach(em, libvlc_MediaParsedChanged, cb, &w);
    if (libvlc_media_parse_with_options(m, libvlc_media_parse_local, ParseTimeoutMs) != 0) {
        libvlc_event_detach(em, libvlc_MediaParsedChanged, cb, &w);
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ParseWaitMs);
    libvlc_media_parsed_status_t status = libvlc_media_get_parsed_status(m);
    while (status == 0 && std::chrono::steady_clock::now() < until) {
        std::unique_lock<std::mutex> lock(w.mu);
        w.cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return w.done; });
        w.done = false;
        lock.unlock();
        status = libvlc_media_get_parsed_status(m);
    }
    if (status == 0)
        libvlc_media_parse_stop(m);
    // Detaching waits for a callback that is running (libvlc sends events under its lock).
    libvlc_event_detach(em, libvlc_MediaParsedChanged, cb, &w);
    return status != libvlc_media_parsed_status_failed;
}

// A local file named by a media's MRL, "" when it is no local file.
QString localFileOf(libvlc_media_t* m)
{
    char* mrl = libvlc_media_get_mrl(m);
    if (!mrl)
        return {};
    const QUrl url(QString::fromUtf8(mrl));
    libvlc_free(mrl);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

libvlc_media_t* mediaFor(libvlc_instance_t* vlc, const QString& pathOrUrl)
{
    if (hasScheme(pathOrUrl))
        return libvlc_media_new_location(vlc, pathOrUrl.toUtf8().constData());
    const QString path = pathOrUrl.startsWith(QLatin1Char('/')) ? pathOrUrl : vb::joinPath(vb::CurDir(), pathOrUrl);
    return libvlc_media_new_path(vlc, vb::encodeFileName(QDir::cleanPath(path)).constData());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The instance

QStringList VlcEngine::instanceOptions()
{
    QStringList o = {"--quiet",
                     "--no-video-title-show",
                     "--no-stats",
                     "--no-osd",
                     "--no-snapshot-preview",
                     "--no-sub-autodetect-file",
                     "--no-metadata-network-access",
                     "--avcodec-hw=none",
                     "--no-xlib"};
    // Without a sound server or a playback device, libvlc's ALSA probe prints thousands of errors and finds
    // nothing: the sound goes nowhere, quietly. VEDRAL_NO_AUDIO=1 asks for that everywhere (tests, CI).
    if (qEnvironmentVariable("VEDRAL_NO_AUDIO") == QLatin1String("1") || !soundOutputAvailable())
        o << "--aout=adummy";
    return o;
}

bool VlcEngine::soundOutputAvailable(const QString& devSnd, const QString& runtimeDir, const QString& home)
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    if (!runtimeDir.isEmpty())
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (QFileInfo::exists(runtimeDir + QLatin1Char('/') + QLatin1String(socket)))
                return true;
    // A configuration of one's own may send the sound anywhere: trust it.
    if (QFileInfo::exists(QStringLiteral("/etc/asound.conf")) ||
        (!home.isEmpty() && QFileInfo::exists(home + QStringLiteral("/.asoundrc"))))
        return true;
    const QStringList playback = QDir(devSnd).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files);
    return !playback.isEmpty();
}

libvlc_instance_t* VlcEngine::instance()
{
    struct Holder {
        libvlc_instance_t* vlc = nullptr;
        bool tried = false;
        ~Holder()
        {
            if (vlc)
                libvlc_release(vlc);
        }
    };
    static Holder h;
    if (!h.tried) {
        h.tried = true;
        std::vector<QByteArray> args;
        for (const QString& s : instanceOptions())
            args.push_back(s.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        h.vlc = libvlc_new(static_cast<int>(argv.size()), argv.data());
        if (!h.vlc) // an option this libvlc does not know: start plain
            h.vlc = libvlc_new(0, nullptr);
    }
    return h.vlc;
}

// ---------------------------------------------------------------------------------------------------------------
// Names the engine opens

QString VlcEngine::dvdFolderForIfo(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.suffix().compare(QLatin1String("ifo"), Qt::CaseInsensitive) != 0)
        return {};
    const QString dir = fi.absolutePath();
    if (QFileInfo(dir).fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return QFileInfo(dir).path();
    return dir;
}

QStringList VlcEngine::readPlaylist(const QString& path)
{
    QFile f;
    if (!vb::openForReading(f, path))
        return {};
    const QByteArray data = f.read(256 * 1024);
    if (data.contains('\0'))
        return {}; // a movie, not a text playlist
    const QString text = QString::fromUtf8(data);
    const QDir base = QFileInfo(path).absoluteDir();
    auto resolve = [&](QString s) -> QString {
        s = s.trimmed();
        if (s.isEmpty())
            return {};
        if (hasScheme(s))
            return s;
        s.replace('\\', '/');
        // By hand: Qt takes a name starting with ":" for one of its resources.
        return s.startsWith('/') ? s : base.absolutePath() + '/' + s;
    };
    QStringList out;
    if (text.contains(
            QRegularExpression(QStringLiteral("<\\s*(asx|ref|entry)\\b"), QRegularExpression::CaseInsensitiveOption))) {
        static const QRegularExpression ref(
            QStringLiteral("<\\s*ref\\b[^>]*?\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = ref.globalMatch(text); it.hasNext() && out.size() < MaxPlaylistEntries;) {
            const auto m = it.next();
            const QString r = resolve(m.captured(1) + m.captured(2) + m.captured(3));
            if (!r.isEmpty())
                out << r;
        }
        return out;
    }
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith('#') || t.startsWith(QLatin1String("--")))
            continue;
        const QString r = resolve(t);
        if (!r.isEmpty())
            out << r;
        if (out.size() >= MaxPlaylistEntries)
            break;
    }
    return out;
}

double VlcEngine::lengthFromHeaders(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(ScanBytes);
    if (head.startsWith("RIFF"))
        return aviLength(head);
    const bool program = head.startsWith(QByteArray("\x00\x00\x01\xBA", 4));
    const bool video = head.startsWith(QByteArray("\x00\x00\x01\xB3", 4));
    if (!program && !video)
        return 0;
    QByteArray tail = head;
    if (f.size() > head.size() && f.seek(std::max<qint64>(head.size(), f.size() - ScanBytes)))
        tail = f.read(ScanBytes);
    if (video)
        return mpegVideoLength(f, head, tail);
    const std::vector<qint64> first = mpegStamps(head), last = mpegStamps(tail);
    if (first.empty() || last.empty())
        return 0;
    const qint64 span = *std::max_element(last.begin(), last.end()) - *std::min_element(first.begin(), first.end());
    return span > 0 ? span / 90000.0 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The engine

VlcEngine::VlcEngine()
{
    vlc_ = instance();
    if (!vlc_)
        return;
    libvlc_retain(vlc_);
    mp_ = libvlc_media_player_new(vlc_);
    if (!mp_)
        return;
    libvlc_video_set_callbacks(mp_, &VlcEngine::onLock, &VlcEngine::onUnlock, &VlcEngine::onDisplay, this);
    libvlc_video_set_format_callbacks(mp_, &VlcEngine::onFormat, nullptr);
    libvlc_event_manager_t* em = libvlc_media_player_event_manager(mp_);
    for (libvlc_event_type_t t :
         {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped, libvlc_MediaPlayerEndReached,
          libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged})
        libvlc_event_attach(em, t, &VlcEngine::onVlcEvent, this);
}

VlcEngine::~VlcEngine()
{
    if (mp_) {
        libvlc_event_manager_t* em = libvlc_media_player_event_manager(mp_);
        for (libvlc_event_type_t t : {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
                                      libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError,
                                      libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged})
            libvlc_event_detach(em, t, &VlcEngine::onVlcEvent, this);
        libvlc_media_player_stop(mp_);
        releaseMedia();
        // Joins the video output: no callback comes after this.
        libvlc_media_player_release(mp_);
    }
    if (vlc_)
        libvlc_release(vlc_);
}

void VlcEngine::post(std::function<void()> f)
{
    const int gen = generation_.load();
    QMetaObject::invokeMethod(
        &guard_,
        [this, gen, f = std::move(f)] {
            if (gen == generation_.load())
                f();
        },
        Qt::QueuedConnection);
}

// Comes on libvlc's threads (and on ours inside libvlc calls): never act here, only post.
void VlcEngine::onVlcEvent(const libvlc_event_t* ev, void* opaque)
{
    auto* self = static_cast<VlcEngine*>(opaque);
    auto send = [self](EngineEvent e) {
        self->post([self, e] {
            if (e == EngineEvent::Playing)
                self->onPlaying();
            if (self->listener_.event)
                self->listener_.event(e);
        });
    };
    switch (ev->type) {
    case libvlc_MediaPlayerPlaying: send(EngineEvent::Playing); break;
    case libvlc_MediaPlayerPaused: send(EngineEvent::Paused); break;
    case libvlc_MediaPlayerStopped: send(EngineEvent::Stopped); break;
    // Stopping the player from inside its own event deadlocks: the end and errors are handled later.
    case libvlc_MediaPlayerEndReached: self->post([self] { self->handleEnd(); }); break;
    case libvlc_MediaPlayerEncounteredError: self->post([self] { self->handleError(); }); break;
    case libvlc_MediaPlayerTimeChanged: {
        const double t = ev->u.media_player_time_changed.new_time / 1000.0;
        // A clock that stays at 0 (some RealMedia files) tells nothing: the control interpolates.
        if (t > 0)
            self->post([self, t] {
                if (self->listener_.time)
                    self->listener_.time(t);
            });
        break;
    }
    case libvlc_MediaPlayerLengthChanged: {
        const double s = ev->u.media_player_length_changed.new_length / 1000.0;
        if (s > 0)
            self->post([self, s] {
                if (self->listener_.length)
                    self->listener_.length(s);
            });
        break;
    }
    default: break;
    }
}

unsigned VlcEngine::onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                             unsigned* lines)
{
    auto* self = static_cast<VlcEngine*>(*opaque);
    // We are offered the decoder's padded size (160x128 for 160x120); VLC would stretch the picture
    // into it. The visible size keeps the frame as the movie has it.
    unsigned w = 0, h = 0;
    bool exact = libvlc_video_get_size(self->mp_, 0, &w, &h) == 0 && w > 0 && h > 0;
    if (!exact && self->hintWidth_ > 0 && self->hintHeight_ > 0) {
        w = static_cast<unsigned>(self->hintWidth_.load());
        h = static_cast<unsigned>(self->hintHeight_.load());
        exact = true;
    }
    if (!exact) {
        // Not told yet: the delivery scales the frames back once it is.
        w = *width;
        h = *height;
    }
    self->formatExact_ = exact;
    if (w == 0 || h == 0 || w > 16384 || h > 16384)
        return 0;
    std::memcpy(chroma, "RV32", 4);
    *width = w;
    *height = h;
    pitches[0] = w * 4;
    lines[0] = h;
    {
        std::lock_guard<std::mutex> lock(self->frameMutex_);
        self->buffer_ = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
        self->buffer_.fill(Qt::black);
    }
    if (exact) {
        const QSize size(static_cast<int>(w), static_cast<int>(h));
        self->post([self, size] {
            self->visible_ = size;
            if (self->listener_.size)
                self->listener_.size(size);
        });
    }
    return 1;
}

void* VlcEngine::onLock(void* opaque, void** planes)
{
    auto* self = static_cast<VlcEngine*>(opaque);
    self->frameMutex_.lock();
    planes[0] = self->buffer_.bits();
    return nullptr;
}

void VlcEngine::onUnlock(void* opaque, void*, void* const*) { static_cast<VlcEngine*>(opaque)->frameMutex_.unlock(); }

void VlcEngine::onDisplay(void* opaque, void*)
{
    auto* self = static_cast<VlcEngine*>(opaque);
    {
        std::lock_guard<std::mutex> lock(self->frameMutex_);
        self->latest_ = self->buffer_.copy();
    }
    // One delivery at a time; it takes the newest picture when it runs.
    if (!self->framePosted_.exchange(true))
        QMetaObject::invokeMethod(
            &self->guard_, [self] { self->deliverFrame(); }, Qt::QueuedConnection);
}

void VlcEngine::deliverFrame()
{
    framePosted_ = false;
    QImage f;
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        f = latest_;
    }
    if (f.isNull() || (!running_ && !previewing_))
        return;
    // A preview holds its first picture (the output may show a few more before the pause takes).
    if (previewing_ && frameSinceStart_)
        return;
    if (!formatExact_ && !visibleSure_) {
        // The size the movie really has is told once it decodes, a frame or two after the first.
        unsigned w = 0, h = 0;
        if (libvlc_video_get_size(mp_, 0, &w, &h) == 0 && w > 0 && h > 0) {
            visible_ = QSize(static_cast<int>(w), static_cast<int>(h));
            visibleSure_ = true;
        } else if (++unsureFrames_ >= 5) {
            visible_ = f.size();
            visibleSure_ = true;
        }
        if (!visibleSure_)
            return; // a stretched picture: wait for the size
        if (listener_.size)
            listener_.size(visible_);
    }
    if (!visible_.isEmpty() && f.size() != visible_)
        f = f.scaled(visible_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frameSinceStart_ = true;
    if (listener_.frame)
        listener_.frame(f);
    // (A player that cannot pause yet would stop instead: wait for the next frame.)
    if (pauseAtFirstFrame_ && libvlc_media_player_can_pause(mp_)) {
        pauseAtFirstFrame_ = false;
        libvlc_media_player_set_pause(mp_, 1);
    }
}

void VlcEngine::releaseMedia()
{
    for (libvlc_media_t* m : items_)
        libvlc_media_release(m);
    items_.clear();
    if (root_)
        libvlc_media_release(root_);
    root_ = nullptr;
    current_ = -1;
    if (preview_)
        libvlc_media_release(preview_);
    preview_ = nullptr;
    previewing_ = false;
}

QSize VlcEngine::sizeOf(libvlc_media_t* m)
{
    QSize size;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned n = libvlc_media_tracks_get(m, &tracks);
    for (unsigned i = 0; i < n; ++i) {
        if (tracks[i]->i_type != libvlc_track_video || !tracks[i]->video)
            continue;
        if (tracks[i]->video->i_width > 0 && tracks[i]->video->i_height > 0) {
            size = QSize(static_cast<int>(tracks[i]->video->i_width), static_cast<int>(tracks[i]->video->i_height));
            break;
        }
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, n);
    if (size.isEmpty()) {
        // An MPEG program stream tells no tracks before it plays; its video's sequence header has the size.
        const QString f = localFileOf(m);
        if (!f.isEmpty())
            size = mpegSequenceSize(f);
    }
    return size;
}

MediaInfo VlcEngine::infoOf(libvlc_media_t* m) const
{
    MediaInfo info;
    info.ok = true;
    const libvlc_time_t d = libvlc_media_get_duration(m);
    if (d > 0)
        info.length = d / 1000.0;
    else
        info.length = lengthFromHeaders(localFileOf(m));
    const QSize size = current_ >= 0 && items_[static_cast<size_t>(current_)] == m ? visibleHint_ : sizeOf(m);
    info.width = std::max(0, size.width());
    info.height = std::max(0, size.height());
    return info;
}

MediaInfo VlcEngine::load(const QString& path)
{
    unload();
    if (!mp_ || path.isEmpty())
        return {};

    const QString dvd = dvdFolderForIfo(path);
    if (!dvd.isEmpty()) {
        // A DVD is not parsed (it is no local file): its length and size come once it plays.
        if (!vb::isRegularFile(path))
            return {};
        libvlc_media_t* m = libvlc_media_new_location(vlc_, ("dvd://" + dvd).toUtf8().constData());
        if (!m)
            return {};
        items_.push_back(m);
        libvlc_media_retain(m);
        root_ = m;
        startItem(0);
        MediaInfo info;
        info.ok = true;
        return info;
    }

    QString file = path;
    if (!hasScheme(file) && !vb::isRegularFile(file)) {
        QString alt = file;
        alt.replace('\\', '/');
        if (alt == file || !vb::isRegularFile(alt))
            return {};
        file = alt;
    }
    root_ = mediaFor(vlc_, file);
    if (!root_)
        return {};
    if (isRealMediaName(file))
        // libavformat picks these up first, and a seek in RealVideo 1 with RealAudio ends the movie.
        libvlc_media_add_option(root_, ":demux=real,any");
    const bool local = !hasScheme(file) || file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (local && !parseLocal(root_)) {
        releaseMedia();
        return {};
    }

    // A playlist plays its entries in order; entries that name missing files are left out.
    auto addEntry = [this](libvlc_media_t* m) {
        const QString f = localFileOf(m);
        if (!f.isEmpty() && (!vb::isRegularFile(f) || !parseLocal(m))) {
            libvlc_media_release(m);
            return;
        }
        items_.push_back(m);
    };
    bool isList = false;
    if (libvlc_media_list_t* subs = libvlc_media_subitems(root_)) {
        libvlc_media_list_lock(subs);
        const int n = std::min(libvlc_media_list_count(subs), MaxPlaylistEntries);
        std::vector<libvlc_media_t*> entries;
        for (int i = 0; i < n; ++i)
            if (libvlc_media_t* m = libvlc_media_list_item_at_index(subs, i))
                entries.push_back(m);
        libvlc_media_list_unlock(subs);
        libvlc_media_list_release(subs);
        isList = !entries.empty();
        for (libvlc_media_t* m : entries)
            addEntry(m);
    }
    if (!isList && local && isPlaylistName(file)) {
        // Kinds libvlc does not read itself (.rmm, an .lsx without "<asx").
        const QStringList entries = readPlaylist(file);
        isList = !entries.isEmpty();
        for (const QString& e : entries)
            if (libvlc_media_t* m = mediaFor(vlc_, e))
                addEntry(m);
    }
    if (isList) {
        if (items_.empty()) {
            releaseMedia();
            return {};
        }
    } else {
        libvlc_media_retain(root_);
        items_.push_back(root_);
    }
    startItem(0);
    return infoOf(items_.front());
}

bool VlcEngine::realItem() const
{
    return current_ >= 0 && current_ < static_cast<int>(items_.size()) &&
           isRealMediaName(localFileOf(items_[static_cast<size_t>(current_)]));
}

void VlcEngine::startItem(int index)
{
    current_ = index;
    visibleHint_ = sizeOf(items_[static_cast<size_t>(index)]);
    hintWidth_ = std::max(0, visibleHint_.width());
    hintHeight_ = std::max(0, visibleHint_.height());
    visible_ = QSize();
    visibleSure_ = false;
    unsureFrames_ = 0;
    formatExact_ = false;
    libvlc_media_player_set_media(mp_, items_[static_cast<size_t>(index)]);
}

void VlcEngine::unload()
{
    if (!mp_)
        return;
    libvlc_media_player_stop(mp_);
    libvlc_media_player_set_media(mp_, nullptr);
    ++generation_;
    releaseMedia();
    running_ = paused_ = pauseAtFirstFrame_ = frameSinceStart_ = false;
    pendingStart_ = 0;
    startCheck_ = -1;
    std::lock_guard<std::mutex> lock(frameMutex_);
    latest_ = QImage();
}

void VlcEngine::showFirstFrame()
{
    if (!mp_ || running_ || previewing_ || current_ < 0 || current_ >= static_cast<int>(items_.size()))
        return;
    libvlc_media_t* item = items_[static_cast<size_t>(current_)];
    // A disc or a stream shows its pictures only when it plays.
    if (localFileOf(item).isEmpty())
        return;
    // A copy without sound, so that opening it is never heard; it is let go when the movie really plays.
    preview_ = libvlc_media_duplicate(item);
    if (!preview_)
        return;
    libvlc_media_add_option(preview_, ":no-audio");
    previewing_ = true;
    pauseAtFirstFrame_ = true;
    frameSinceStart_ = false;
    libvlc_media_player_set_media(mp_, preview_);
    libvlc_media_player_play(mp_);
}

void VlcEngine::endPreview()
{
    if (!previewing_)
        return;
    libvlc_media_player_stop(mp_);
    ++generation_;
    previewing_ = pauseAtFirstFrame_ = frameSinceStart_ = false;
    startItem(current_);
    libvlc_media_release(preview_);
    preview_ = nullptr;
}

void VlcEngine::resetToFirstItem()
{
    libvlc_media_player_stop(mp_);
    ++generation_; // what the stopped input still had to say is old news
    running_ = paused_ = pauseAtFirstFrame_ = frameSinceStart_ = playingSeen_ = false;
    startCheck_ = -1;
    if (current_ != 0 && !items_.empty())
        startItem(0);
}

void VlcEngine::play()
{
    if (!mp_ || items_.empty())
        return;
    endPreview();
    if (running_) {
        if (pauseAtFirstFrame_)
            pauseAtFirstFrame_ = false; // still playing: nothing to resume
        else if (paused_)
            libvlc_media_player_set_pause(mp_, 0);
        paused_ = false;
        return;
    }
    running_ = true;
    paused_ = false;
    frameSinceStart_ = playingSeen_ = false;
    libvlc_media_player_play(mp_);
    // RealMedia loses a seek made while it opens: it is made once it plays.
    if (pendingStart_ > 0 && !realItem())
        libvlc_media_player_set_time(mp_, static_cast<libvlc_time_t>(pendingStart_ * 1000));
    startCheck_ = pendingStart_ > 0 ? pendingStart_ : -1;
    pendingStart_ = 0;
}

void VlcEngine::pause()
{
    if (!mp_ || !running_ || paused_)
        return;
    paused_ = true;
    if (!frameSinceStart_ && !visibleHint_.isEmpty()) {
        // Hold the first frame rather than a black picture; the timer covers a frame that never comes.
        pauseAtFirstFrame_ = true;
        const int gen = generation_.load();
        QTimer::singleShot(1500, &guard_, [this, gen] {
            if (gen == generation_.load() && pauseAtFirstFrame_) {
                pauseAtFirstFrame_ = false;
                libvlc_media_player_set_pause(mp_, 1);
            }
        });
        return;
    }
    libvlc_media_player_set_pause(mp_, 1);
}

void VlcEngine::stop()
{
    if (!mp_)
        return;
    endPreview();
    resetToFirstItem();
    pendingStart_ = 0;
}

void VlcEngine::seek(double seconds)
{
    if (!mp_ || items_.empty())
        return;
    if (!running_) {
        pendingStart_ = seconds;
        return;
    }
    if (!playingSeen_) {
        // Still opening: a seek now is lost, or (RealMedia) ends the movie. It is made once it plays.
        startCheck_ = seconds;
        return;
    }
    seekRunning(seconds);
}

void VlcEngine::seekRunning(double seconds)
{
    const libvlc_time_t target = static_cast<libvlc_time_t>(seconds * 1000);
    const libvlc_time_t now = realItem() ? libvlc_media_player_get_time(mp_) : -1;
    if (now >= 0 && std::llabs(target - now) < 100)
        return; // RealMedia ends the movie on a seek to where it is
    if (now >= 0 && target < now) {
        // RealMedia ends the movie on a seek back: start it again and go forward from the start.
        const bool wasPaused = paused_;
        resetToFirstItem();
        pendingStart_ = seconds;
        if (!wasPaused)
            play(); // else the next play() starts from there
        return;
    }
    libvlc_media_player_set_time(mp_, target);
}

void VlcEngine::onPlaying()
{
    applyAudio();
    playingSeen_ = true;
    // A seek made while the movie opened (or lost by it) is made now that it plays.
    const double target = startCheck_;
    startCheck_ = -1;
    if (target >= 0 && running_ && std::abs(libvlc_media_player_get_time(mp_) - target * 1000) > 500)
        seekRunning(target);
}

void VlcEngine::applyAudio()
{
    if (!mp_)
        return;
    libvlc_audio_set_volume(mp_, volume_);
    libvlc_audio_set_mute(mp_, mute_ ? 1 : 0);
}

void VlcEngine::setVolume(int percent)
{
    volume_ = percent;
    if (running_)
        applyAudio();
}

void VlcEngine::setMute(bool mute)
{
    mute_ = mute;
    if (running_)
        applyAudio();
}

void VlcEngine::handleEnd()
{
    if (!running_)
        return;
    if (current_ + 1 < static_cast<int>(items_.size())) {
        // The next entry of a playlist.
        libvlc_media_player_stop(mp_);
        ++generation_;
        startItem(current_ + 1);
        frameSinceStart_ = false;
        libvlc_media_player_play(mp_);
        if (paused_)
            pauseAtFirstFrame_ = true;
        return;
    }
    resetToFirstItem();
    if (listener_.event)
        listener_.event(EngineEvent::Ended);
}

void VlcEngine::handleError()
{
    if (!running_)
        return;
    resetToFirstItem();
    if (listener_.event)
        listener_.event(EngineEvent::Error);
}

} // namespace vedral
