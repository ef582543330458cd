// Any bytes loaded as a picture the way the view and the thumbnail page load them, with the program's decoders
// installed (metafiles included): whole and scaled loads never crash or hang, a picture that loads has a size
// within the budget (no decompression bomb gets through), and everything else fails with the program's error.
#include "Fuzz.h"
#include "imaging/PictureDecoders.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <initializer_list>

using namespace vedral;

namespace {

// Makes small pictures in several formats as seeds, then writes the input to a scratch file and
// loads it twice, whole and scaled to a box. Patterns go through Qt's writers in encoded, while
// gifOnCanvas, withSize and smallWmf set by hand the declared sizes and record structure they
// need. The initializer has to run before the first input, as it creates the application and
// installs the decoders. The scratch file is rewritten for each input and shared by both loads.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 50 % 256, y * 70 % 256, (x ^ y) * 30 % 256, (x + y) % 2 ? 255 : 128));
    return img;
}

QByteArray encoded(const QImage& img, const char* format, bool progressive = false)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    w.setProgressiveScanWrite(progressive);
    // The result of the write is not looked at: with no writer for the format, the array stays
    // empty and so does the seed.
    w.write(img);
    return out;
}

void le16(QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }

// A GIF on a w x h screen with one-pixel frames: big screens in few bytes are what the bounds are for.
QByteArray gifOnCanvas(int w, int h, int frames)
{
    QByteArray b("GIF89a");
    le16(b, w);
    le16(b, h);
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    b.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    if (frames > 1)
        b.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        b.append("\x21\xf9\x04\x00\x02\x00\x00\x00", 8);
        b.append(char(0x2c));
        // The left offset cycles through 0 to 3, so the one-pixel frames stay on the screen as
        // long as it is at least 4 wide.
        le16(b, i % 4);
        le16(b, 0);
        le16(b, 1);
        le16(b, 1);
        b.append("\x00\x02\x02\x44\x01\x00", 6);
    }
    b.append(char(0x3b));
    return b;
}

QByteArray withSize(QByteArray jpeg, int w, int h)
{
    // Looks for the progressive frame marker; a baseline JPEG has a different one and comes back
    // unchanged. After the marker come 2 bytes of length and 1 of precision, so the height is at 5
    // and the width at 7, high byte first: 16000 goes in as 3E 80.
    const qsizetype sof = jpeg.indexOf("\xff\xc2");
    if (sof > 0 && sof + 8 < jpeg.size()) {
        jpeg[sof + 5] = char(h >> 8);
        jpeg[sof + 6] = char(h & 0xFF);
        jpeg[sof + 7] = char(w >> 8);
        jpeg[sof + 8] = char(w & 0xFF);
    }
    return jpeg;
}

// A placeable WMF: a red brush and a rectangle.
QByteArray smallWmf()
{
    QByteArray records;
    auto rec = [&records](std::initializer_list<int> words) {
        for (int w : words)
            le16(records, w);
    };
    rec({7, 0, 0x02FC, 0, 0x00FF, 0, 0}); // CREATEBRUSHINDIRECT
    rec({4, 0, 0x012D, 0});               // SELECTOBJECT
    rec({7, 0, 0x041B, 80, 90, 10, 10});  // RECTANGLE
    rec({3, 0, 0});                       // closing record
    QByteArray file;
    for (int w : {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 96, 0, 0})
        le16(file, w);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(file[i]) | uchar(file[i + 1]) << 8);
    le16(file, sum);
    // The four records take 7 + 4 + 7 + 3 = 21 words, or 42 bytes, so the size is (18 + 42) / 2 =
    // 30 words. The longest record, 7, is typed in by hand and must follow changes to the list
    // above.
    for (int w : {1, 9, 0x0300, int((18 + records.size()) / 2), 0, 1, 7, 0, 0})
        le16(file, w);
    return file + records;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    installPictureDecoders();
    return 0;
}

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    const QByteArray progressive = encoded(pattern(16, 16).convertToFormat(QImage::Format_RGB32), "jpeg", true);
    return {
        encoded(pattern(5, 4), "gif"),
        gifOnCanvas(40, 30, 3),
        gifOnCanvas(16000, 16000, 2),
        encoded(pattern(6, 5), "png"),
        encoded(pattern(4, 4).convertToFormat(QImage::Format_Mono), "png"),
        encoded(pattern(32, 32), "ico"),
        encoded(pattern(7, 3).convertToFormat(QImage::Format_RGB32), "jpeg"),
        progressive,
        withSize(progressive, 16000, 16000),
        encoded(pattern(3, 5).convertToFormat(QImage::Format_Indexed8), "bmp"),
        encoded(pattern(8, 8), "xpm"),
        smallWmf(),
    };
}

std::vector<QByteArray> tokens()
{
    return {QByteArray("GIF89a"),
            QByteArray::fromHex("2c"),
            QByteArray::fromHex("21f904"),
            QByteArray::fromHex("3b"),
            QByteArray::fromHex("803e"),
            QByteArray::fromHex("ffff"),
            QByteArray::fromHex("89504e47"),
            QByteArray("IHDR"),
            QByteArray("IDAT"),
            QByteArray("IEND"),
            QByteArray::fromHex("ffc2"),
            QByteArray::fromHex("ffd9"),
            QByteArray("BM"),
            QByteArray::fromHex("00000100"),
            QByteArray::fromHex("d7cdc69a")};
}

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratchDir() + QStringLiteral("/picture");
    {
        // The inner block closes the file, which flushes it before the loads read it.
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(fuzz::bytes(data, size)) == qint64(size));
    }
    auto withinBudget = [](const vb::Picture& p) {
        // Widening the first factor makes the whole product 64-bit: 32767 x 32767 x 4 would not
        // fit in an int.
        return qint64(p.widthPx()) * p.heightPx() * 4 <= vb::PictureBudgetBytes;
    };
    try {
        const vb::Picture p = vb::LoadPicture(path);
        FUZZ_CHECK(!p.isEmpty() && p.widthPx() > 0 && p.heightPx() > 0);
        if (!p.isVector()) {
            FUZZ_CHECK(withinBudget(p));
            // A bomb declares far more than its bytes hold; in the formats bounded so, what loads is what the file
            // can hold.
            QBuffer buf;
            buf.setData(fuzz::bytes(data, size));
            QImageReader reader(&buf);
            const QByteArray format = reader.format();
            // Pixels may reach the larger of 2048 x 2048 and 8300 per file byte; the second takes
            // over from 506 bytes on, and 1000 bytes allow 8,300,000. Other raster formats face
            // only the budget above.
            if (format == "gif" || format == "jpeg" || format == "png" || format == "bmp")
                FUZZ_CHECK(qint64(p.widthPx()) * p.heightPx() <=
                           std::max<qint64>(qint64(2048) * 2048, qint64(size) * 8300));
        }
        FUZZ_CHECK(!p.toImage(QSize(12, 9), Qt::white).isNull());
    } catch (const vb::VbError& e) {
        FUZZ_CHECK(e.number() == vb::ErrInvalidPicture || e.number() == vb::ErrOutOfMemory);
    }
    // A try block of its own, so the scaled load also runs when the whole one was refused.
    try {
        const vb::ScaledPicture s = vb::LoadPictureScaled(path, QSize(87, 65));
        FUZZ_CHECK(!s.picture.isEmpty());
        FUZZ_CHECK(s.picture.isVector() || (s.picture.widthPx() <= 87 && s.picture.heightPx() <= 65));
    } catch (const vb::VbError& e) {
        FUZZ_CHECK(e.number() == vb::ErrInvalidPicture || e.number() == vb::ErrOutOfMemory);
    }
    return 0;
}
