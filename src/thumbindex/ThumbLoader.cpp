#include "thumbindex/ThumbLoader.h"
#include "imaging/Metafile.h"
#include "runtime/FileSystem.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"
#include "runtime/Workers.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <malloc.h>
#include <mutex>
#include <optional>

namespace vedral {

namespace {

// Below this many pixels a JPEG is decoded whole: the reduced decode saves little there, and the cell
// then holds the picture the main view can take.
constexpr qint64 SmallWholePixels = 2'000'000;

QSize fitWithin(QSize size, QSize box)
{
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Takes bytes from the budget; false (and nothing taken) when it does not hold them.
bool reserve(std::atomic<qint64>* budget, qint64 bytes)
{
    if (!budget || bytes <= 0)
        return false;
    qint64 left = budget->load();
    while (left >= bytes)
        if (budget->compare_exchange_weak(left, left - bytes))
            return true;
    return false;
}

void giveBack(std::atomic<qint64>* budget, qint64 bytes)
{
    if (budget && bytes > 0)
        budget->fetch_add(bytes);
}

// Whole-size decodes in flight on all workers together stay under a cap, so that a folder of huge PNGs or BMPs
// does not have every worker hold a whole picture at once. One decode alone always goes.
class InFlight {
public:
    explicit InFlight(qint64 bytes) : bytes_(bytes)
    {
        std::unique_lock<std::mutex> lock(m());
        cv().wait(lock, [&] { return used() == 0 || used() + bytes_ <= Cap; });
        used() += bytes_;
    }
    ~InFlight()
    {
        {
            std::lock_guard<std::mutex> lock(m());
            used() -= bytes_;
        }
        cv().notify_all();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    static constexpr qint64 Cap = qint64(256) << 20;
    static std::mutex& m()
    {
        static std::mutex mx;
        return mx;
    }
    static std::condition_variable& cv()
    {
        static std::condition_variable c;
        return c;
    }
    static qint64& used()
    {
        static qint64 u = 0;
        return u;
    }
    qint64 bytes_;
};

} // namespace

namespace {

// One core is left to the window, which fills the cells meanwhile; a quarter of them while the main picture
// decodes too, so that it is not held up by the page.
int workers(bool narrowed)
{
    const int cores = QThread::idealThreadCount();
    return narrowed ? std::max(2, cores / 4) : std::max(2, cores - 1);
}

std::atomic<int>& pendingCount()
{
    static std::atomic<int> n{0};
    return n;
}

} // namespace

struct ThumbLoader::Shared {
    QSize box;
    std::atomic<qint64> budget{0};
    std::atomic<bool> cancelled{false};
    std::mutex m;
    std::condition_variable cv;
    // A path is queued once it is a key; its result is there once the decode ended.
    QHash<QString, std::optional<Thumb>> results;
};

QThreadPool& ThumbLoader::pool()
{
    static QThreadPool* p = [] {
        // Each worker would otherwise keep its own malloc arena holding what its last decodes freed.
        ::mallopt(M_ARENA_MAX, 4);
        auto* tp = new QThreadPool;
        tp->setMaxThreadCount(workers(false));
        tp->setExpiryTimeout(30000);
        vb::endWithApplication(*tp);
        return tp;
    }();
    return *p;
}

ThumbLoader::ThumbLoader(QSize box, qint64 fullBudget) : s_(std::make_shared<Shared>())
{
    s_->box = box.expandedTo(QSize(1, 1));
    s_->budget = fullBudget;
}

ThumbLoader::~ThumbLoader() { cancel(); }

void ThumbLoader::cancel()
{
    {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->cancelled = true;
        s_->results.clear();
    }
    s_->cv.notify_all();
}

void ThumbLoader::add(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(s_->m);
        if (s_->cancelled || s_->results.contains(path))
            return;
        s_->results.insert(path, std::nullopt);
    }
    std::shared_ptr<Shared> s = s_;
    ++pendingCount();
    pool().start([s, path] {
        struct Done {
            ~Done() { --pendingCount(); }
        } done;
        if (s->cancelled)
            return;
        Thumb t = decode(path, s->box, &s->budget, &s->cancelled);
        {
            std::lock_guard<std::mutex> lock(s->m);
            if (s->cancelled)
                return;
            auto it = s->results.find(path);
            if (it == s->results.end())
                return;
            *it = std::move(t);
        }
        s->cv.notify_all();
    });
}

int ThumbLoader::pending() { return pendingCount().load(); }

void ThumbLoader::narrow(bool on) { pool().setMaxThreadCount(workers(on)); }

bool ThumbLoader::has(const QString& path) const
{
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->results.contains(path);
}

bool ThumbLoader::take(const QString& path, int timeoutMs, Thumb& out)
{
    std::unique_lock<std::mutex> lock(s_->m);
    auto ready = [&] {
        if (s_->cancelled)
            return true;
        auto it = s_->results.constFind(path);
        return it == s_->results.constEnd() || it->has_value();
    };
    if (!s_->cv.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), ready))
        return false;
    auto it = s_->results.find(path);
    if (s_->cancelled || it == s_->results.end() || !it->has_value())
        return false;
    out = std::move(**it);
    s_->results.erase(it);
    return true;
}

namespace {

bool isMetafile(const QString& path)
{
    QFile f;
    return vb::openForReading(f, path) && vb::metafileFormat(f.read(64)) != vb::MetafileFormat::None;
}

// A metafile: the vector picture is kept whole (it is small), the cell gets it drawn at its size.
Thumb decodeMetafileThumb(const QString& path, QSize box)
{
    Thumb t;
    try {
        const vb::Picture p = vb::LoadPicture(path);
        t.full = p;
        t.natural = p.sizePx();
        t.naturalTwips = QSizeF(p.WidthTwips(), p.HeightTwips());
        const QSize target = fitWithin(t.natural, box);
        t.shown = target == t.natural ? p : vb::Picture::fromImage(p.toImage(target, Qt::transparent));
    } catch (const vb::VbError& e) {
        t = Thumb{};
        t.error = e.number();
        t.description = e.description();
    } catch (const std::bad_alloc&) {
        t = Thumb{};
        t.error = vb::ErrOutOfMemory;
        t.description = vb::errorDescription(vb::ErrOutOfMemory);
    }
    return t;
}

} // namespace

Thumb ThumbLoader::decode(const QString& path, QSize box, std::atomic<qint64>* budgetLeft,
                          const std::atomic<bool>* stop)
{
    Thumb t;
    QByteArray format;
    QSize natural;
    {
        // Only the header: the format and the stored size, turned by the EXIF orientation.
        QFile file;
        vb::openForReading(file, path);
        QImageReader peek(&file);
        peek.setDecideFormatFromContent(true);
        peek.setAutoTransform(true);
        format = peek.format();
        if (format.isEmpty()) {
            if (isMetafile(path))
                return decodeMetafileThumb(path, box);
            t.uiDecode = true;
            return t;
        }
        QSize stored = peek.size();
        stored = QSize(std::abs(stored.width()), std::abs(stored.height()));
        natural = (peek.transformation() & QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
    }

    const bool known = natural.isValid() && !natural.isEmpty();
    const bool fits = known && natural.width() <= box.width() && natural.height() <= box.height();
    const qint64 bytes = known ? qint64(natural.width()) * natural.height() * 4 : 0;
    const bool jpeg = format == "jpeg" || format == "jpg";
    // A JPEG decodes faster reduced; the other formats are decoded whole whatever the size asked for.
    const bool whole = known && (fits || !jpeg || qint64(natural.width()) * natural.height() <= SmallWholePixels);
    const bool reserved = whole && reserve(budgetLeft, bytes);
    // Only a reduced JPEG decode stays small while it runs.
    std::optional<InFlight> gate;
    if (whole || !jpeg)
        gate.emplace(bytes);
    try {
        if (reserved) {
            const vb::Picture p = vb::LoadPicture(path);
            t.full = p;
            t.natural = p.sizePx();
            const QSize target = fitWithin(t.natural, box);
            t.shown = target == t.natural
                          ? p
                          : vb::Picture::fromImage(
                                p.image().scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), p.kind());
            giveBack(budgetLeft, bytes - qint64(t.natural.width()) * t.natural.height() * 4);
        } else {
            vb::ScaledPicture sp = vb::LoadPictureScaled(path, box, stop);
            t.shown = sp.picture;
            t.natural = sp.naturalSize;
            if (sp.naturalSize == sp.picture.sizePx())
                t.full = sp.picture; // small enough to be whole
        }
    } catch (const vb::VbError& e) {
        if (reserved)
            giveBack(budgetLeft, bytes);
        t = Thumb{};
        t.error = e.number();
        t.description = e.description();
    } catch (const std::bad_alloc&) {
        if (reserved)
            giveBack(budgetLeft, bytes);
        t = Thumb{};
        t.error = vb::ErrOutOfMemory;
        t.description = vb::errorDescription(vb::ErrOutOfMemory);
    }
    if (!t.error)
        t.naturalTwips = QSizeF(vb::pxToTwips(t.natural.width()), vb::pxToTwips(t.natural.height()));
    return t;
}

} // namespace vedral
