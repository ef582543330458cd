#include "runtime/Picture.h"
#include "runtime/FileSystem.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vb {

namespace {

// 1 HIMETRIC = 0.01 mm; 1440 twips to the inch.
double himetricToTwips(double h) { return h * 1440.0 / 2540.0; }
double twipsToHimetric(double t) { return t * 2540.0 / 1440.0; }

// Any file may declare this many pixels (16 MB decoded), whatever its size.
constexpr qint64 FloorPixels = qint64(2048) * 2048;

// The most pixels a byte of the format can stand for at its best compression, with room to spare: a GIF code of
// 12 bits stands for at most 4096 pixels; a JPEG block of 64 pixels takes at least a bit; an RLE pair runs 255
// pixels (and its line ends skip more); deflate packs 1032 bytes of 1-bit rows (8 pixels a byte) into one.
qint64 pixelsPerByte(const QByteArray& format, bool runLength)
{
    if (format == "gif")
        return 4096;
    if (format == "jpeg" || format == "jpg")
        return 1024;
    if (format == "bmp" && runLength)
        return 1024;
    if (format == "png")
        return 8300;
    return 0; // no bound known: the budget alone
}

class SvgSource : public VectorSource {
public:
    explicit SvgSource(const QByteArray& svg) : renderer_(svg) {}
    bool valid() const { return renderer_.isValid(); }
    void render(QPainter& painter, const QRectF& target) const override
    {
        // QSvgRenderer::render is not const, but drawing does not change what it holds.
        const_cast<QSvgRenderer&>(renderer_).render(&painter, target);
    }

private:
    QSvgRenderer renderer_;
};

std::vector<PictureDecoder>& decoders()
{
    static std::vector<PictureDecoder> list;
    return list;
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

// The bytes of a file in memory.
class MemoryBytes {
public:
    explicit MemoryBytes(const QByteArray& data) : b_(reinterpret_cast<const uchar*>(data.constData())), n_(data.size())
    {
    }
    qsizetype size() const { return n_; }
    int at(qsizetype pos) { return b_[pos]; }
    // The position of the next 0xFF from pos on, -1 when there is none.
    qsizetype findFF(qsizetype pos)
    {
        const void* ff = std::memchr(b_ + pos, 0xFF, static_cast<size_t>(n_ - pos));
        return ff ? static_cast<const uchar*>(ff) - b_ : -1;
    }

private:
    const uchar* b_;
    qsizetype n_;
};

// The bytes of an open file, read a window at a time (the marker walk goes forward).
class FileBytes {
public:
    FileBytes(int fd, qsizetype size) : fd_(fd), n_(size) {}
    qsizetype size() const { return n_; }
    int at(qsizetype pos)
    {
        if (!load(pos))
            return -1;
        return uchar(window_[pos - start_]);
    }
    qsizetype findFF(qsizetype pos)
    {
        while (pos < n_) {
            if (!load(pos))
                return -1;
            const qsizetype off = pos - start_;
            const void* ff = std::memchr(window_.constData() + off, 0xFF, static_cast<size_t>(window_.size() - off));
            if (ff)
                return start_ + (static_cast<const char*>(ff) - window_.constData());
            pos = start_ + window_.size();
        }
        return -1;
    }
    bool failed() const { return failed_; }

private:
    bool load(qsizetype pos)
    {
        if (pos >= start_ && pos < start_ + window_.size())
            return true;
        window_.resize(std::min<qsizetype>(Window, n_ - pos));
        qsizetype got = 0;
        while (got < window_.size()) {
            const ssize_t r = ::pread(fd_, window_.data() + got, size_t(window_.size() - got), off_t(pos + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        window_.resize(got);
        start_ = pos;
        failed_ = failed_ || got == 0;
        return got > 0;
    }
    static constexpr qsizetype Window = 256 * 1024;
    int fd_;
    qsizetype n_;
    QByteArray window_;
    qsizetype start_ = 0;
    bool failed_ = false;
};

// Qt decodes a cut-off JPEG into a full-size picture with a grey remainder; the picture is complete only when
// the marker structure reaches the end-of-image marker.
template <class Bytes>
bool jpegCompleteIn(Bytes& b)
{
    const qsizetype n = b.size();
    if (n < 4 || b.at(0) != 0xFF || b.at(1) != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos < n) {
        if (b.at(pos) != 0xFF) { // stray bytes between segments: skip to the next marker
            pos = b.findFF(pos);
            if (pos < 0)
                return false;
        }
        while (pos < n && b.at(pos) == 0xFF)
            ++pos;
        if (pos >= n)
            return false;
        const int m = b.at(pos);
        if (m < 0)
            return false;
        if (m == 0xD9)
            return true;
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7) || m == 0x00) {
            ++pos;
            continue;
        }
        if (pos + 2 >= n)
            return false;
        const int hi = b.at(pos + 1), lo = b.at(pos + 2);
        if (hi < 0 || lo < 0)
            return false;
        const qsizetype len = qsizetype(hi) << 8 | lo;
        if (len < 2 || pos + 1 + len > n)
            return false;
        pos += 1 + len;
        if (m != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF00 nor a restart marker.
        for (;;) {
            pos = b.findFF(pos);
            if (pos < 0 || pos + 1 >= n)
                return false;
            const int next = b.at(pos + 1);
            if (next < 0)
                return false;
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                pos += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
    return false;
}

bool jpegComplete(const QByteArray& data)
{
    MemoryBytes bytes(data);
    return jpegCompleteIn(bytes);
}

// A file read through its descriptor, as the decoders pull it: no copy of the whole file is made. Once stop is
// set the reads fail, and the decode ends soon after.
class FileDevice : public QIODevice {
public:
    FileDevice(int fd, qint64 size, const std::atomic<bool>* stop) : fd_(fd), size_(size), stop_(stop)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || !QIODevice::seek(pos))
            return false;
        at_ = pos;
        return true;
    }
    bool stopped() const { return stopped_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (stop_ && stop_->load()) {
            stopped_ = true;
            return -1;
        }
        for (;;) {
            const ssize_t n = ::pread(fd_, data, size_t(maxSize), off_t(at_));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            at_ += n;
            return n;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int fd_;
    qint64 size_;
    const std::atomic<bool>* stop_;
    qint64 at_ = 0;
    bool stopped_ = false;
};

// Walks an RLE4/RLE8 stream: complete when it ends the bitmap or fills every row.
bool rleComplete(const QByteArray& data, qsizetype pos, qint64 height, bool rle4)
{
    const qsizetype n = data.size();
    qint64 y = 0;
    while (pos + 1 < n) {
        const uchar count = uchar(data[pos]), value = uchar(data[pos + 1]);
        pos += 2;
        if (count > 0)
            continue;
        if (value == 0) { // end of line
            if (++y >= height)
                return true;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (pos + 1 >= n)
                return false;
            y += uchar(data[pos + 1]);
            pos += 2;
            if (y >= height)
                return true;
        } else { // absolute run, padded to a whole word
            qsizetype bytes = rle4 ? (value + 1) / 2 : value;
            bytes += bytes & 1;
            if (pos + bytes > n)
                return false;
            pos += bytes;
        }
    }
    return false;
}

// Qt also fills a cut-off BMP: compare the pixel data the header announces with what the file holds.
bool bmpComplete(const QByteArray& b)
{
    const qsizetype n = b.size();
    if (n < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const qint64 offBits = le32(b, 10);
    const quint32 headerSize = le32(b, 14);
    qint64 width, height, bpp, compression = 0;
    if (headerSize == 12) { // OS/2 1.x
        width = le16(b, 18);
        height = le16(b, 20);
        bpp = le16(b, 24);
    } else {
        if (n < 38)
            return false;
        width = qint32(le32(b, 18));
        height = qint32(le32(b, 22));
        bpp = le16(b, 28);
        compression = le32(b, 30);
    }
    height = height < 0 ? -height : height;
    if (offBits > n || width <= 0 || height <= 0)
        return false;
    if (compression == 1 || compression == 2)
        return rleComplete(b, offBits, height, compression == 2);
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // leave other encodings to the decoder
    const qint64 stride = (width * bpp + 31) / 32 * 4;
    return stride == 0 || (n - offBits) / stride >= height; // a huge header must not overflow the product
}

QSize fitWithin(QSize size, QSize box)
{
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// An icon file holds several images: the 32 x 32 one is the system's size (the deepest when several),
// else the first.
QImage readIcon(QImageReader& reader)
{
    const int count = std::min(reader.imageCount(), 64);
    QImage first, best;
    int bestDepth = -1;
    for (int i = 0; i < std::max(count, 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage img = reader.read();
        if (img.isNull())
            continue;
        if (first.isNull())
            first = img;
        if (img.size() == QSize(32, 32)) {
            const int depth = img.text(QStringLiteral("_q_icoOrigDepth")).toInt();
            if (depth > bestDepth) {
                bestDepth = depth;
                best = img;
            }
        }
    }
    return best.isNull() ? first : best;
}

struct Decoded {
    Picture picture;
    QSize natural;
};

void setAllocationLimit()
{
    static std::once_flag limitOnce;
    std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(int(PictureBudgetBytes >> 20)); });
}

// The size to decode at: fitting maxSize (when given), before the EXIF turn.
void setScaledSize(QImageReader& reader, QSize natural, bool turned, QSize maxSize)
{
    if (maxSize.isValid() && natural.isValid() && !natural.isEmpty()) {
        const QSize target = fitWithin(natural, maxSize);
        if (target != natural)
            reader.setScaledSize(turned ? target.transposed() : target);
    }
}

Decoded finish(QImage img, QSize natural, QSize maxSize)
{
    if (img.isNull())
        throw VbError(ErrInvalidPicture);
    if (!natural.isValid() || natural.isEmpty())
        natural = img.size();
    if (maxSize.isValid() && fitWithin(img.size(), maxSize) != img.size())
        img = img.scaled(fitWithin(img.size(), maxSize), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {Picture::fromImage(img, PictureKind::Raster), natural};
}

Decoded decode(const QByteArray& data, const QString& path, QSize maxSize);

// A JPEG decoded from its file as a stream (at a reduced size, from a reduced DCT, when maxSize asks for one):
// no copy of the file is held. Nothing when the file is not a JPEG; it is then read whole.
std::optional<Decoded> decodeJpegFile(int fd, qint64 size, QSize maxSize, const std::atomic<bool>* stop)
{
    uchar head[3];
    if (size < 4 || ::pread(fd, head, 3, 0) != 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return std::nullopt;
    setAllocationLimit();
    FileBytes bytes(fd, size);
    if (!jpegCompleteIn(bytes))
        throw VbError(ErrInvalidPicture);
    FileDevice device(fd, size, stop);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (device.stopped())
        throw VbError(ErrInvalidPicture);
    if (format != "jpeg" && format != "jpg")
        return std::nullopt;
    QSize stored = reader.size();
    stored = QSize(std::abs(stored.width()), std::abs(stored.height()));
    if (stored.isValid() && !pictureSizeAllowed(format, stored, size, false))
        throw VbError(ErrInvalidPicture);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = turned ? stored.transposed() : stored;
    setScaledSize(reader, natural, turned, maxSize);
    QImage img = reader.read();
    if (device.stopped())
        throw VbError(ErrInvalidPicture);
    return finish(std::move(img), natural, maxSize);
}

// A file's picture: a JPEG as a stream, anything else read whole first.
Decoded decodeFile(const QString& path, QSize maxSize, const std::atomic<bool>* stop)
{
    qint64 size = -1;
    const int fd = openFileForReading(path, size);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (size >= 0)
        if (std::optional<Decoded> d = decodeJpegFile(fd, size, maxSize, stop))
            return *d;
    // Read from the start (a pipe is read where it is: nothing was taken from it).
    if (size >= 0 && ::lseek(fd, 0, SEEK_SET) != 0)
        raiseErrno(errno);
    return decode(readOpenFile(fd, size), path, maxSize);
}

Decoded decode(const QByteArray& data, const QString& path, QSize maxSize)
{
    if (data.isEmpty())
        throw VbError(ErrInvalidPicture);
    for (const PictureDecoder& d : decoders()) {
        if (std::optional<Picture> p = d(data, path)) {
            const QSize natural = p->sizePx();
            return {*p, natural};
        }
    }

    setAllocationLimit();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw VbError(ErrInvalidPicture);

    if (format == "ico" || format == "cur") {
        QImage img = readIcon(reader);
        if (img.isNull())
            throw VbError(ErrInvalidPicture);
        const QSize natural = img.size();
        if (maxSize.isValid() && fitWithin(natural, maxSize) != natural)
            img = img.scaled(fitWithin(natural, maxSize), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {Picture::fromImage(img, PictureKind::Icon), natural};
    }

    if ((format == "jpeg" || format == "jpg") && !jpegComplete(data))
        throw VbError(ErrInvalidPicture);
    if (format == "bmp" && !bmpComplete(data))
        throw VbError(ErrInvalidPicture);

    // The stored size, before the EXIF turn; a top-down BMP reports a negative height. A GIF's canvas is the
    // screen its header declares, which the decoder allocates whatever the frames cover.
    QSize stored = reader.size();
    stored = QSize(std::abs(stored.width()), std::abs(stored.height()));
    if (format == "gif" && data.size() >= 10)
        stored = stored.expandedTo(QSize(le16(data, 6), le16(data, 8)));
    const bool runLength =
        format == "bmp" && data.size() >= 34 && le32(data, 14) >= 40 && (le32(data, 30) == 1 || le32(data, 30) == 2);
    if (stored.isValid() && !pictureSizeAllowed(format, stored, data.size(), runLength))
        throw VbError(ErrInvalidPicture);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = turned ? stored.transposed() : stored;
    setScaledSize(reader, natural, turned, maxSize);
    return finish(reader.read(), natural, maxSize);
}

QImage opaqueCopy(const QImage& img, const QColor& background)
{
    if (!img.hasAlphaChannel())
        return img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_RGB32);
    out.fill(background.rgb());
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

} // namespace

Picture Picture::fromImage(const QImage& image, PictureKind kind)
{
    Picture p;
    if (image.isNull() || kind == PictureKind::None || kind == PictureKind::Metafile)
        return p;
    auto d = std::make_shared<Data>();
    d->kind = kind;
    d->image = image;
    p.d_ = std::move(d);
    return p;
}

Picture Picture::fromVector(std::shared_ptr<const VectorSource> source, QSizeF frameHimetric)
{
    Picture p;
    if (!source || frameHimetric.width() <= 0 || frameHimetric.height() <= 0)
        return p;
    auto d = std::make_shared<Data>();
    d->kind = PictureKind::Metafile;
    d->vector = std::move(source);
    d->frameHimetric = frameHimetric;
    p.d_ = std::move(d);
    return p;
}

Picture Picture::fromSvg(const QByteArray& svg, QSizeF frameHimetric)
{
    auto source = std::make_shared<SvgSource>(svg);
    if (!source->valid())
        return {};
    return fromVector(std::move(source), frameHimetric);
}

QImage Picture::image() const
{
    if (!d_)
        return {};
    if (d_->kind != PictureKind::Metafile)
        return d_->image;
    if (d_->rendered.isNull())
        d_->rendered = toImage(sizePx(), Qt::transparent);
    return d_->rendered;
}

int Picture::widthPx() const
{
    if (!d_)
        return 0;
    if (d_->kind == PictureKind::Metafile)
        return std::max(1, int(roundHalfEven(himetricToTwips(d_->frameHimetric.width()) / TwipsPerPixel)));
    return d_->image.width();
}

int Picture::heightPx() const
{
    if (!d_)
        return 0;
    if (d_->kind == PictureKind::Metafile)
        return std::max(1, int(roundHalfEven(himetricToTwips(d_->frameHimetric.height()) / TwipsPerPixel)));
    return d_->image.height();
}

float Picture::WidthTwips() const
{
    if (d_ && d_->kind == PictureKind::Metafile)
        return float(himetricToTwips(d_->frameHimetric.width()));
    return pxToTwips(widthPx());
}

float Picture::HeightTwips() const
{
    if (d_ && d_->kind == PictureKind::Metafile)
        return float(himetricToTwips(d_->frameHimetric.height()));
    return pxToTwips(heightPx());
}

double Picture::widthHimetric() const
{
    if (d_ && d_->kind == PictureKind::Metafile)
        return d_->frameHimetric.width();
    return twipsToHimetric(WidthTwips());
}

double Picture::heightHimetric() const
{
    if (d_ && d_->kind == PictureKind::Metafile)
        return d_->frameHimetric.height();
    return twipsToHimetric(HeightTwips());
}

void Picture::render(QPainter& painter, const QRectF& target) const
{
    if (!d_ || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (d_->kind == PictureKind::Metafile) {
        d_->vector->render(painter, target);
    } else {
        const QImage& img = d_->image;
        // Bilinear drawing skips pixels when shrinking a lot; an area-averaged copy looks right.
        const QSizeF device = painter.worldTransform().mapRect(target).size();
        if (device.width() * 2 < img.width() && device.height() * 2 < img.height()) {
            const QSize s = device.toSize().expandedTo(QSize(1, 1));
            painter.drawImage(target, img.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            painter.drawImage(target, img);
        }
    }
    painter.restore();
}

QImage Picture::toImage(QSize size, const QColor& background) const
{
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > PictureBudgetBytes)
        return {};
    QImage out(size, background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    out.fill(background);
    if (d_) {
        QPainter p(&out);
        render(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return out;
}

Picture LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    return decodeFile(path, QSize(), nullptr).picture;
}

Picture LoadPictureYielding(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (path.isEmpty() || !app || QThread::currentThread() != app->thread())
        return LoadPicture(path);
    Picture picture;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            picture = LoadPicture(path);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // User input waits: a command run meanwhile would act on a half-shown file.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join(); // also when the loop ended early because the program is quitting
    if (failure)
        std::rethrow_exception(failure);
    return picture;
}

bool pictureSizeAllowed(const QByteArray& format, QSize size, qint64 fileBytes, bool runLength)
{
    const qint64 pixels = qint64(std::max(size.width(), 0)) * std::max(size.height(), 0);
    if (pixels * 4 > PictureBudgetBytes)
        return false;
    const qint64 ratio = pixelsPerByte(format.toLower(), runLength);
    return ratio == 0 || pixels <= FloorPixels || pixels <= std::max<qint64>(fileBytes, 0) * ratio;
}

ScaledPicture LoadPictureScaled(const QString& path, QSize maxSize, const std::atomic<bool>* stop)
{
    if (path.isEmpty())
        return {};
    if (maxSize.isEmpty())
        maxSize = QSize();
    Decoded d = decodeFile(path, maxSize, stop);
    return {d.picture, d.natural};
}

void addPictureDecoder(PictureDecoder decoder)
{
    if (decoder)
        decoders().push_back(std::move(decoder));
}

void SaveBitmap(const QImage& image, const QString& path)
{
    if (image.isNull())
        throw VbError(ErrInvalidPicture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An RGB32 image is written as a 24-bit BMP (palette images would keep their palette).
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(opaqueCopy(image, Qt::white)))
        throw VbError(ErrOutOfMemory);
    writeFileBytes(path, bytes);
}

void SavePicture(const Picture& picture, const QString& path, const QColor& background)
{
    if (picture.isEmpty())
        throw VbError(ErrInvalidPicture);
    QColor bg = background;
    bg.setAlpha(255);
    if (picture.kind() == PictureKind::Raster)
        SaveBitmap(opaqueCopy(picture.image(), bg), path);
    else
        SaveBitmap(picture.toImage(picture.sizePx(), bg), path);
}

} // namespace vb
