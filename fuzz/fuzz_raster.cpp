// Raster pictures loaded from a file as the view loads them, damaged or hostile: the completeness checks of
// JPEG, BMP and RLE bitmaps and the decoders behind them never crash or hang; a picture comes back whole or the
// load fails with the program's error.
#include "Fuzz.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

using namespace vedral;

namespace {

// Writes the input to a scratch file and loads it as a picture, accepting either a picture with a
// size or a VbError. Seeds come from two sources: pattern and encoded go through Qt's writers,
// while rleBitmap and os2Bitmap lay out bitmap files field by field with le16 and le32. The
// application must exist before the first input. That input also triggers a one-time load and then
// sets Qt's allocation limit, which holds for the whole process.
QByteArray encoded(const QImage& img, const char* format, bool progressive = false, int quality = 75)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    w.setQuality(quality);
    w.setProgressiveScanWrite(progressive);
    w.write(img);
    return out;
}

QImage pattern(int w, int h, QImage::Format format)
{
    // Drawn in RGB32 and converted at the end, because setPixel on an indexed or mono image takes
    // a palette index instead of a colour.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x ^ y) * 30 % 256));
    return img.convertToFormat(format);
}

void le16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void le32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A bitmap with an RLE8 (compression 1) or RLE4 (2) stream, a 16-colour palette.
QByteArray rleBitmap(bool rle4, const QByteArray& stream, int w, int h)
{
    QByteArray info;
    le32(info, 40);
    le32(info, quint32(w));
    le32(info, quint32(h));
    le16(info, 1);
    le16(info, rle4 ? 4 : 8);
    le32(info, rle4 ? 2 : 1);
    le32(info, quint32(stream.size()));
    le32(info, 2835);
    le32(info, 2835);
    // The colour count must match the 16 entries written by the loop below; in the 8-bit case, 0
    // would mean a full 256.
    le32(info, 16);
    le32(info, 0);
    for (int i = 0; i < 16; ++i)
        le32(info, quint32(qRgb(i * 16, 255 - i * 16, i * 8)));
    QByteArray file("BM");
    le32(file, quint32(14 + info.size() + stream.size()));
    le32(file, 0);
    // Pixel data starts after 14 bytes of file header, 40 of info and 16 x 4 of palette, at 118,
    // so the stream must come directly after them.
    le32(file, quint32(14 + info.size()));
    return file + info + stream;
}

// An OS/2 1.x bitmap (12-byte header), 24 bits.
QByteArray os2Bitmap(int w, int h)
{
    // Rows are padded to 4 bytes: 3 pixels are 9 bytes, padded to 12, so a 3 x 2 bitmap is 26 + 24
    // = 50 bytes.
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray file("BM");
    le32(file, quint32(26 + stride * h));
    le32(file, 0);
    le32(file, 26);
    le32(file, 12);
    le16(file, quint16(w));
    le16(file, quint16(h));
    le16(file, 1);
    le16(file, 24);
    // Fills the row padding too; the char keeps only the low eight bits of the value.
    for (int i = 0; i < stride * h; ++i)
        file.append(char(i * 7));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the application outlives this call and is there for the inputs that follow.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    // Qt's BMP writer makes no run-length data, so these streams are spelled out and rleBitmap
    // puts the headers in front.
    const QByteArray rle8 = QByteArray::fromHex("0301"
                                                "0002"
                                                "0003"
                                                "0000"
                                                "0004"
                                                "0a0b0c0d"
                                                "0000"
                                                "000201010205"
                                                "0000"
                                                "0001");
    const QByteArray rle4 = QByteArray::fromHex("0412"
                                                "0005"
                                                "12345000"
                                                "0000"
                                                "0634"
                                                "0000"
                                                "0001");
    return {
        encoded(pattern(9, 7, QImage::Format_RGB32), "jpeg"),
        encoded(pattern(17, 9, QImage::Format_Grayscale8), "jpeg", false, 30),
        encoded(pattern(16, 16, QImage::Format_RGB32), "jpeg", true),
        encoded(pattern(5, 3, QImage::Format_RGB888), "bmp"),
        encoded(pattern(7, 4, QImage::Format_Indexed8), "bmp"),
        encoded(pattern(9, 2, QImage::Format_Mono), "bmp"),
        encoded(pattern(3, 3, QImage::Format_ARGB32), "bmp"),
        rleBitmap(false, rle8, 6, 4),
        rleBitmap(true, rle4, 6, 4),
        os2Bitmap(3, 2),
    };
}

std::vector<QByteArray> tokens()
{
    return {QByteArray::fromHex("ffd9"),    QByteArray::fromHex("ffda"),
            QByteArray::fromHex("ffd8"),    QByteArray::fromHex("ff00"),
            QByteArray::fromHex("ffd0"),    QByteArray::fromHex("ffc0"),
            QByteArray::fromHex("ffc2"),    QByteArray::fromHex("ffc4"),
            QByteArray::fromHex("ffe1"),    QByteArray("BM"),
            QByteArray::fromHex("0000"),    QByteArray::fromHex("0001"),
            QByteArray::fromHex("0002"),    QByteArray::fromHex("00ff"),
            QByteArray::fromHex("ffffff7f")};
}

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = [] {
        // The first load sets the program's decoder limit; a small one keeps huge declared sizes cheap to refuse.
        const QString p = fuzz::scratchDir() + QStringLiteral("/picture");
        QFile f(p);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(encoded(pattern(1, 1, QImage::Format_RGB32), "bmp")) > 0);
        // Closed by hand because the load below reads the file while f is still in scope, and
        // buffered bytes might not have been written yet.
        f.close();
        FUZZ_CHECK(!vb::LoadPicture(p).isEmpty());
        // Has to come after the load, or that load would replace it. The unit is megabytes: at 4
        // bytes a pixel, 64 allow 4096 x 4096.
        QImageReader::setAllocationLimit(64);
        return p;
    }();
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(fuzz::bytes(data, size)) == qint64(size));
    }
    // The error number is not checked here, but an exception of another type is not caught and
    // ends the run.
    try {
        const vb::Picture p = vb::LoadPicture(path);
        FUZZ_CHECK(!p.isEmpty() && p.widthPx() > 0 && p.heightPx() > 0);
    } catch (const vb::VbError&) {
        // refused with the program's error: fine
    }
    return 0;
}
