#include "view/PictureCache.h"
#include "imaging/PictureDecoders.h"
#include "imaging/TypeKeyRule.h"
#include "runtime/FileSystem.h"
#include "runtime/Workers.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace vedral {

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileStamp s;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

namespace {

// Two workers: the next and the previous picture decode side by side, and the other cores stay free.
QThreadPool& cachePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(30000);
        vb::endWithApplication(*p);
        return p;
    }();
    return *pool;
}

// Pictures let go are freed here: giving 100 MB back to the system takes the window thread several milliseconds.
QThreadPool& releasePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(30000);
        vb::endWithApplication(*p, true);
        return p;
    }();
    return *pool;
}

struct Entry {
    quint64 id = 0;
    QString path;
    FileStamp stamp;
    bool ready = false;
    bool failed = false;
    bool bounded = true; // counts against the bytes bound while it is not the shown one
    int rank = 0;        // place in the latest want: the lower, the more wanted
    qint64 bytes = 0;    // reserved for the decode, then what the picture holds
    vb::Picture picture;
};

qint64 bytesOf(const vb::Picture& p) { return p.isEmpty() || p.isVector() ? 0 : qint64(p.image().sizeInBytes()); }

// The decoded size a file declares (4 bytes a pixel), from its header; 0 when it tells none.
qint64 declaredBytes(const QString& path)
{
    QFile file;
    if (!vb::openForReading(file, path))
        return 0;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.isValid() ? qint64(std::abs(size.width())) * std::abs(size.height()) * 4 : 0;
}

void release(std::vector<Entry>&& entries)
{
    bool pictures = false;
    for (const Entry& e : entries)
        pictures = pictures || !e.picture.isEmpty();
    if (!pictures || !QCoreApplication::instance())
        return;
    auto held = std::make_shared<std::vector<Entry>>(std::move(entries));
    releasePool().start([held] { held->clear(); });
}

} // namespace

struct PictureCache::Shared {
    Decoder decoder;
    qint64 aheadBudget = 0;
    mutable std::mutex m;
    mutable std::condition_variable cv;
    std::vector<Entry> entries;
    QString shown; // the picture on screen: held whatever its size
    int held = 0;  // Holds alive
    quint64 nextId = 1;
    int running = 0;

    // Bytes held or reserved by the pictures besides the shown one, skip left out.
    qint64 aheadUsed(quint64 skip) const
    {
        qint64 used = 0;
        for (const Entry& e : entries)
            if (e.bounded && e.id != skip && e.path != shown)
                used += e.bytes;
        return used;
    }
    // Takes bytes for entry id from the bound, letting less wanted pictures go (into dropped) to make room;
    // false when they do not fit even so.
    bool reserve(quint64 id, qint64 bytes, std::vector<Entry>& dropped)
    {
        auto it = findId(id);
        if (it == entries.end())
            return false;
        if (it->bounded && it->path != shown) {
            const int rank = it->rank;
            while (aheadUsed(id) + bytes > aheadBudget) {
                auto victim = entries.end();
                for (auto e = entries.begin(); e != entries.end(); ++e)
                    if (e->bounded && e->path != shown && e->rank > rank && e->bytes > 0 &&
                        (victim == entries.end() || e->rank > victim->rank))
                        victim = e;
                if (victim == entries.end())
                    return false;
                dropped.push_back(std::move(*victim));
                entries.erase(victim);
            }
            it = findId(id);
        }
        it->bytes = bytes;
        return true;
    }

    std::vector<Entry>::iterator find(const QString& path)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
    }
    std::vector<Entry>::iterator findId(quint64 id)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    }
    // Makes room for one more entry, never letting go of keep; what goes is added to dropped.
    void makeRoom(const QString& keep, std::vector<Entry>& dropped)
    {
        while (int(entries.size()) >= Capacity) {
            auto victim = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path != keep; });
            if (victim == entries.end())
                break;
            dropped.push_back(std::move(*victim));
            entries.erase(victim);
        }
    }
};

PictureCache::PictureCache(Decoder decoder, qint64 aheadBytes) : s_(std::make_shared<Shared>())
{
    s_->decoder = decoder ? std::move(decoder) : Decoder([](const QString& p) { return vb::LoadPicture(p); });
    s_->aheadBudget = aheadBytes;
}

PictureCache::~PictureCache() { clear(); }

std::optional<vb::Picture> PictureCache::take(const QString& path)
{
    std::unique_lock<std::mutex> lock(s_->m);
    auto it = s_->find(path);
    if (it == s_->entries.end())
        return std::nullopt;
    const quint64 id = it->id;
    // A decode of this very file is under way: it is nearer its end than a new one would be.
    QCoreApplication* app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    for (;;) {
        it = s_->findId(id);
        if (it == s_->entries.end())
            return std::nullopt;
        if (it->ready)
            break;
        if (s_->cv.wait_for(lock, std::chrono::milliseconds(10), [&] {
                auto e = s_->findId(id);
                return e == s_->entries.end() || e->ready;
            }))
            continue;
        if (windowThread) {
            // The windows keep painting; user input waits, as a command would act on a half-shown file.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
        }
    }
    // A failed decode is done again by the caller, which reports the error as it always does.
    if (it->failed || FileStamp::of(path) != std::optional<FileStamp>(it->stamp)) {
        std::vector<Entry> dropped;
        dropped.push_back(std::move(*it));
        s_->entries.erase(it);
        lock.unlock();
        release(std::move(dropped));
        return std::nullopt;
    }
    return it->picture;
}

vb::Picture PictureCache::load(const QString& path, const std::function<vb::Picture(const QString&)>& load)
{
    if (std::optional<vb::Picture> cached = take(path))
        return *cached;
    const std::optional<FileStamp> before = FileStamp::of(path);
    vb::Picture picture = load(path);
    // Kept only when the file did not change while it was read.
    if (before && !picture.isEmpty() && FileStamp::of(path) == before) {
        std::vector<Entry> dropped;
        {
            std::lock_guard<std::mutex> lock(s_->m);
            if (auto it = s_->find(path); it != s_->entries.end()) {
                dropped.push_back(std::move(*it));
                s_->entries.erase(it);
            }
            s_->makeRoom(path, dropped);
            Entry e;
            e.id = s_->nextId++;
            e.path = path;
            e.stamp = *before;
            e.ready = true;
            e.rank = 0;
            e.bytes = bytesOf(picture);
            e.picture = picture;
            s_->entries.push_back(std::move(e));
        }
        release(std::move(dropped));
    }
    return picture;
}

void PictureCache::want(const QStringList& paths, const QString& shown)
{
    QStringList wanted;
    std::vector<Entry> dropped; // pictures are let go outside the lock, on a worker
    std::vector<std::pair<quint64, QString>> start;
    {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->shown = shown;
        // The shown picture stays when it is held; it is not decoded again here (its load may have failed).
        if (!shown.isEmpty() && s_->find(shown) != s_->entries.end())
            wanted.append(shown);
        if (s_->held == 0)
            for (const QString& p : paths)
                if (!p.isEmpty() && !wanted.contains(p) && wanted.size() < Capacity)
                    wanted.append(p);
        for (auto it = s_->entries.begin(); it != s_->entries.end();) {
            if (const qsizetype rank = wanted.indexOf(it->path); rank >= 0) {
                it->rank = int(rank);
                ++it;
            } else {
                dropped.push_back(std::move(*it));
                it = s_->entries.erase(it);
            }
        }
        for (const QString& p : std::as_const(wanted)) {
            if (p == shown || s_->find(p) != s_->entries.end())
                continue;
            const std::optional<FileStamp> stamp = FileStamp::of(p);
            if (!stamp)
                continue;
            s_->makeRoom(p, dropped);
            Entry e;
            e.id = s_->nextId++;
            e.path = p;
            e.stamp = *stamp;
            // A picture wanted with nothing shown is about to be shown (the early decode): not bounded here.
            e.bounded = !shown.isEmpty();
            e.rank = int(wanted.indexOf(p));
            start.emplace_back(e.id, p);
            s_->entries.push_back(std::move(e));
            ++s_->running;
        }
    }
    release(std::move(dropped));

    for (const auto& [id, path] : start) {
        std::shared_ptr<Shared> s = s_;
        cachePool().start([s, id = id, path = path] {
            bool wanted;
            {
                std::lock_guard<std::mutex> lock(s->m);
                wanted = s->findId(id) != s->entries.end();
            }
            std::vector<Entry> dropped;
            // What does not fit the bound is not decoded at all; its display decodes it as before.
            if (wanted) {
                const qint64 declared = declaredBytes(path);
                std::lock_guard<std::mutex> lock(s->m);
                wanted = s->reserve(id, declared, dropped);
            }
            dropped.clear();
            vb::Picture picture;
            bool failed = false;
            if (wanted) {
                try {
                    picture = s->decoder(path);
                } catch (...) {
                    failed = true;
                }
            }
            const std::optional<FileStamp> after = wanted ? FileStamp::of(path) : std::nullopt;
            {
                std::lock_guard<std::mutex> lock(s->m);
                if (auto it = s->findId(id); it != s->entries.end()) {
                    // Changed while it was read (decoded again when shown), or more than the header told.
                    const bool keep =
                        after == std::optional<FileStamp>(it->stamp) && s->reserve(id, bytesOf(picture), dropped);
                    it = s->findId(id);
                    if (!keep) {
                        dropped.push_back(std::move(*it));
                        s->entries.erase(it);
                    } else {
                        it->ready = true;
                        it->failed = failed || picture.isEmpty();
                        it->picture = failed ? vb::Picture() : picture;
                    }
                }
                --s->running;
            }
            s->cv.notify_all();
            picture = vb::Picture();
            dropped.clear();
        });
    }
}

void PictureCache::clear()
{
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(s_->m);
        dropped.swap(s_->entries);
        s_->shown.clear();
    }
    s_->cv.notify_all();
    release(std::move(dropped));
}

PictureCache::Hold::Hold(PictureCache& cache) : s_(cache.s_)
{
    std::lock_guard<std::mutex> lock(s_->m);
    ++s_->held;
}

PictureCache::Hold::~Hold()
{
    std::lock_guard<std::mutex> lock(s_->m);
    --s_->held;
}

bool PictureCache::held() const
{
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->held > 0;
}

qint64 PictureCache::aheadBytes() const
{
    std::lock_guard<std::mutex> lock(s_->m);
    qint64 used = 0;
    for (const Entry& e : s_->entries)
        if (e.ready && e.path != s_->shown)
            used += bytesOf(e.picture);
    return used;
}

int PictureCache::count() const
{
    std::lock_guard<std::mutex> lock(s_->m);
    return int(s_->entries.size());
}

int PictureCache::decoding() const
{
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->running;
}

void PictureCache::waitIdle() const
{
    std::unique_lock<std::mutex> lock(s_->m);
    s_->cv.wait(lock, [&] { return s_->running == 0; });
}

PictureCache& viewPictures()
{
    static PictureCache* cache = new PictureCache; // outlives the windows; its workers hold its state
    return *cache;
}

void wantAround(PictureCache& cache, const QString& folder, const QStringList& names, int index, bool cycle)
{
    const int upper = int(names.size()) - 1;
    if (index < 0 || index > upper) {
        cache.want({});
        return;
    }
    auto picture = [&](int i) {
        if (i < 0 || i > upper || names.at(i).isEmpty())
            return QString();
        const QString key = TypeKeyRule(names.at(i));
        if (isMovieKey(key) || isPowerPointKey(key))
            return QString();
        return vb::joinPath(folder, names.at(i));
    };
    const int next = index < upper ? index + 1 : (cycle && upper > 0 ? 0 : -1);
    cache.want({picture(next), picture(index - 1)}, picture(index));
}

void wantEarly(PictureCache& cache, const QString& path)
{
    if (path.isEmpty()) {
        cache.want({});
        return;
    }
    const QString key = TypeKeyRule(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (isMovieKey(key) || isPowerPointKey(key)) {
        cache.want({});
        return;
    }
    installPictureDecoders(); // before a worker reads the decoder list
    cache.want({path});
}

} // namespace vedral
