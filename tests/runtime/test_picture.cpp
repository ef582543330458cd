/*
 * Checks how pictures are loaded, scaled, saved and shown in controls, using small picture files
 * built byte by byte or written with Qt. A test typically builds its bytes, stores them through
 * its own TestEnv, loads the resulting path, and compares sizes, pixels or the error number.
 * Lossless formats are compared exactly with pixelsAre, JPEG colours within a tolerance with near,
 * and failures through errorOf, which turns a VbError into its number. The control tests go on
 * from a Picture to ImageBox and PictureBox, where sizes are in twips at 15 to the pixel, and read
 * back what was painted.
 */
#include "common/TestEnv.h"
#include "runtime/FileSystem.h"
#include "runtime/ImageBox.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vb;
using vedral::test::TestEnv;

namespace {

// Little-endian byte writer for hand-made picture files.
struct Bytes {
    QByteArray b;
    // Keeps only the low byte of v. Returning the object lets a header be written as one chain in
    // file order.
    Bytes& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    // Low byte first: 0x0112 is stored as 12 01.
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // Takes 64 bits so that sizes and offsets pass without a narrowing cast. A negative value
    // comes out in two's complement: the height -2 becomes FE FF FF FF, which is how topDownBmp
    // marks its row order.
    Bytes& u32(qint64 v) { return u16(int(v & 0xFFFF)).u16(int((v >> 16) & 0xFFFF)); }
    Bytes& raw(const QByteArray& d)
    {
        b.append(d);
        return *this;
    }
    // Bitmaps store blue first, so Red is written as 00 00 FF.
    Bytes& bgr(QRgb c) { return u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)); }
    Bytes& bgra(QRgb c) { return bgr(c).u8(qAlpha(c)); }
};

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255);

// A Windows BMP: the colour table as quads, the pixel data as given (compressed or not).
QByteArray bmp(int w, int h, int bpp, int compression, const QList<QRgb>& palette, const QByteArray& pixels)
{
    Bytes pal;
    // The fourth byte of a colour table entry is reserved, hence the alpha of 0 in place of the
    // 255 that qRgb sets.
    for (QRgb c : palette)
        pal.bgra(qRgba(qRed(c), qGreen(c), qBlue(c), 0));
    // The pixels follow the 14-byte file header, the 40-byte info header and the table. Three
    // colours take 12 bytes, so rle8Bmp has its pixels at 66.
    const int off = 14 + 40 + int(pal.b.size());
    Bytes f;
    f.raw("BM").u32(off + pixels.size()).u32(0).u32(off);
    f.u32(40).u32(w).u32(h).u16(1).u16(bpp).u32(compression).u32(pixels.size()).u32(2835).u32(2835);
    // The number of colours used must match the table written below; a table shorter than the bit
    // depth allows is then read at its true length.
    f.u32(palette.size()).u32(0);
    return f.raw(pal.b).raw(pixels).b;
}

// Bottom row first: red red red green; top row: blue green blue green.
QByteArray rle8Bmp()
{
    Bytes px;
    // A pair is a count and an index: 3,0 gives three red pixels and 1,1 one green.
    px.u8(3).u8(0).u8(1).u8(1).u8(0).u8(0);             // runs, end of line
    // A zero count followed by 3 or more starts literal indices, here four of them. Literals are
    // padded to an even number of bytes, which four already is.
    px.u8(0).u8(4).u8(2).u8(1).u8(2).u8(1).u8(0).u8(0); // absolute run, end of line
    px.u8(0).u8(1);                                     // end of bitmap
    return bmp(4, 2, 8, 1, {Red, Green, Blue}, px.b);
}

// Bottom row: red green red green red (one run of two alternating colours); top: blue green red blue green.
QByteArray rle4Bmp()
{
    Bytes px;
    // The two halves of the byte alternate, high half first: five pixels of 0x01 are 0 1 0 1 0.
    px.u8(5).u8(0x01).u8(0).u8(0);
    // Five literal pixels take three bytes, read as 2 1 0 2 1 with the last half byte unused. The
    // zero after 0x10 pads the run to an even length; without it the end-of-line pair would be
    // read one byte off.
    px.u8(0).u8(5).u8(0x21).u8(0x02).u8(0x10).u8(0).u8(0).u8(0);
    px.u8(0).u8(1);
    return bmp(5, 2, 4, 2, {Red, Green, Blue}, px.b);
}

// Rows from the top (negative height): red green / blue white.
QByteArray topDownBmp()
{
    Bytes px;
    // Two pixels take 6 bytes, and the two zero bytes fill the row up to a multiple of four, as
    // bitmap rows require.
    px.bgr(Red).bgr(Green).u16(0);
    px.bgr(Blue).bgr(White).u16(0);
    return bmp(2, -2, 24, 0, {}, px.b);
}

// OS/2 1.x: 12-byte header, colour table of triples. Top row blue red, bottom red blue.
QByteArray os2Bmp()
{
    Bytes pal;
    // With 4 bits a pixel the table has 16 entries. Only 1 and 2 are used, and the rest are black,
    // so a wrong index shows up as a wrong colour.
    for (int i = 0; i < 16; ++i)
        pal.bgr(i == 1 ? Red : i == 2 ? Blue : qRgb(0, 0, 0));
    Bytes px;
    // The bottom row is stored first: 0x12 is index 1 then 2, red and blue. One byte of pixels is
    // padded to four.
    px.u8(0x12).u8(0).u16(0);
    px.u8(0x21).u8(0).u16(0);
    const int off = 14 + 12 + int(pal.b.size());
    Bytes f;
    f.raw("BM").u32(off + px.b.size()).u32(0).u32(off);
    // This older header has 16-bit width and height, and no compression field or colour count.
    f.u32(12).u16(2).u16(2).u16(1).u16(4);
    return f.raw(pal.b).raw(px.b).b;
}

// An icon image as a 32-bit DIB (with its empty AND mask); the first pixel may be transparent.
QByteArray iconDib(int s, QRgb colour, bool transparentCorner)
{
    Bytes d;
    // The mask has one bit a pixel, with rows rounded up to 32 bits: 16 pixels take 4 bytes, 48
    // pixels take 8.
    const int maskRow = (s + 31) / 32 * 4;
    // The height field counts the colour rows and the mask rows together, so it is twice the side
    // of the image.
    d.u32(40).u32(s).u32(2 * s).u16(1).u16(32).u32(0).u32(s * s * 4 + maskRow * s).u32(0).u32(0).u32(0).u32(0);
    // Rows are stored from the bottom up, so the pixel at 0,0, the top left corner, is written in
    // the last row.
    for (int y = s - 1; y >= 0; --y)
        for (int x = 0; x < s; ++x)
            d.bgra(transparentCorner && x == 0 && y == 0 ? qRgba(0, 0, 0, 0) : colour);
    // An all-zero mask hides nothing, so a transparent corner can come only from the alpha byte.
    d.raw(QByteArray(maskRow * s, 0));
    return d.b;
}

// One image of an icon or cursor file: a square of one colour with sides of size pixels. The order
// in the list is the order in the file, which matters to the loader when it has to fall back on
// the first image.
struct IconEntry {
    int size;
    QRgb colour;
    bool transparentCorner = false;
};

// type 1 = icon, 2 = cursor (the planes and bit-count fields then hold the hotspot).
QByteArray iconFile(const QList<IconEntry>& entries, int type = 1)
{
    QList<QByteArray> dibs;
    for (const IconEntry& e : entries)
        dibs.append(iconDib(e.size, e.colour, e.transparentCorner));
    Bytes f;
    f.u16(0).u16(type).u16(entries.size());
    // Image data starts after the 6-byte header and one 16-byte entry per image: at 54 for three
    // images.
    qint64 offset = 6 + 16 * entries.size();
    for (int i = 0; i < entries.size(); ++i) {
        // A side is held in one byte, and the format writes 256 as 0, which the remainder gives.
        f.u8(entries[i].size % 256).u8(entries[i].size % 256).u8(0).u8(0);
        if (type == 2)
            f.u16(5).u16(7);
        else
            f.u16(1).u16(32);
        // The offset moves on by each image's size, so the images must be appended below in the
        // same order as their entries.
        f.u32(dibs[i].size()).u32(offset);
        offset += dibs[i].size();
    }
    for (const QByteArray& d : dibs)
        f.raw(d);
    return f.b;
}

// GIF image data for a 2 x 2 frame of one colour index: a clear code every two pixels keeps the codes 3 bits wide.
QByteArray gifFrameData(int index)
{
    // With four colours, 4 is the clear code and 5 the end code. Clearing after two pixels starts
    // the code table afresh before it grows enough to need 4-bit codes.
    const int codes[] = {4, index, index, 4, index, index, 5};
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (int c : codes) {
        // Codes are packed from the lowest bit up. For index 0 the seven codes make 21 bits,
        // giving the bytes 04 08 14.
        acc |= quint32(c) << bits;
        bits += 3;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // Of 21 bits, 16 leave in the loop; the remaining 5, which hold the end code, go out in a last
    // byte filled up with zeros.
    if (bits > 0)
        out.append(char(acc & 0xFF));
    Bytes b;
    // The data is framed by the minimum code size of 2, the length of its one block, and an empty
    // block that ends it.
    b.u8(2).u8(out.size()).raw(out).u8(0);
    return b.b;
}

// Two 2 x 2 frames, red then blue, looping.
QByteArray animatedGif()
{
    Bytes f;
    // The flags 0xF1 announce a global table of four colours, written next as red, blue, green and
    // white.
    f.raw("GIF89a").u16(2).u16(2).u8(0xF1).u8(0).u8(0);
    f.u8(255).u8(0).u8(0).u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(255).u8(255).u8(255);
    // The loop count of 0 means the animation repeats without end.
    f.u8(0x21).u8(0xFF).u8(11).raw("NETSCAPE2.0").u8(3).u8(1).u16(0).u8(0);
    for (int frame = 0; frame < 2; ++frame) {
        f.u8(0x21).u8(0xF9).u8(4).u8(0).u16(20).u8(0).u8(0);
        f.u8(0x2C).u16(0).u16(0).u16(2).u16(2).u8(0);
        // The frame number serves as the colour index: frame 0 is red and frame 1 blue.
        f.raw(gifFrameData(frame));
    }
    f.u8(0x3B);
    return f.b;
}

// Fills the whole image with the right colour and paints the left part over it. For an odd width
// the left part is the narrower one: 5 pixels are split into 2 and 3.
QImage halves(int w, int h, QRgb left, QRgb right)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(right);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h, QColor(left));
    return img;
}

// The compression loses detail, so colours read back from these bytes are compared with near and
// its default tolerance, not exactly.
QByteArray jpegOf(const QImage& img, int quality = 95)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", quality);
    return out;
}

// A JPEG with an EXIF block whose orientation is 6 (the camera was turned: rotate 90 degrees clockwise).
QByteArray jpegWithOrientation(const QImage& img, int orientation)
{
    const QByteArray plain = jpegOf(img);
    Bytes tiff;
    // A minimal little-endian TIFF block: its directory at offset 8 has a single entry, tag
    // 0x0112, holding one 16-bit value padded to four bytes. The last zero says that no further
    // directory follows.
    tiff.raw("II").u16(42).u32(8).u16(1).u16(0x0112).u16(3).u32(1).u16(orientation).u16(0).u32(0);
    // The length is given because the two zero bytes belong to the signature and would otherwise
    // end the string early.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff.b;
    QByteArray app1("\xFF\xE1", 2);
    // JPEG lengths are big-endian and count their own two bytes: the 32-byte payload is written as
    // 34, or 00 22.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    // The block goes directly behind the two-byte start marker, ahead of the segments that Qt
    // wrote.
    return plain.left(2) + app1 + plain.mid(2);
}

// Runs f and gives the number of the VbError it throws, or 0 when it returns normally. An
// exception of another type is not caught here, so it fails the test instead of passing for a
// number.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// Compares red, green and blue separately and ignores alpha. A tolerance of 0 asks for the exact
// colour.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

::testing::AssertionResult pixelsAre(const QImage& img, const QList<QList<QRgb>>& rows)
{
    // The size is compared first, so that pixel() is not asked for a point outside the image. At
    // least one row must be given, as rows[0] supplies the expected width.
    if (img.height() != rows.size() || img.width() != rows[0].size())
        return ::testing::AssertionFailure() << "size " << img.width() << "x" << img.height();
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (rows[y][x] & 0xFFFFFF))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << img.pixel(x, y);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(LoadPicture, BitmapVariantsDecodeExactly)
{
    TestEnv env;
    struct Case {
        const char* name;
        QByteArray data;
        QList<QList<QRgb>> rows;
    };
    // Expected rows are listed from the top, whatever order the file stores them in.
    const Case cases[] = {
        {"rle8.bmp", rle8Bmp(), {{Blue, Green, Blue, Green}, {Red, Red, Red, Green}}},
        {"rle4.bmp", rle4Bmp(), {{Blue, Green, Red, Blue, Green}, {Red, Green, Red, Green, Red}}},
        {"topdown.bmp", topDownBmp(), {{Red, Green}, {Blue, White}}},
        {"os2.bmp", os2Bmp(), {{Blue, Red}, {Red, Blue}}},
        // The extension is unknown; the content is a BMP.
        {"run.rle", rle8Bmp(), {{Blue, Green, Blue, Green}, {Red, Red, Red, Green}}},
        {"misnamed.jpg", topDownBmp(), {{Red, Green}, {Blue, White}}},
    };
    for (const Case& c : cases) {
        const Picture p = LoadPicture(env.write(c.name, c.data));
        ASSERT_FALSE(p.isEmpty()) << c.name;
        EXPECT_EQ(p.kind(), PictureKind::Raster) << c.name;
        EXPECT_TRUE(pixelsAre(p.image().convertToFormat(QImage::Format_RGB32), c.rows)) << c.name;
    }
}

TEST(LoadPicture, JpegIsShownUprightByItsOrientation)
{
    TestEnv env;
    const QString path = env.write("turned.jpg", jpegWithOrientation(halves(40, 20, Red, Blue), 6));
    const Picture p = LoadPicture(path);
    EXPECT_EQ(p.sizePx(), QSize(20, 40));
    // 20 pixels at 15 twips each are 300 twips; both measures describe the turned picture, not the
    // 40 x 20 stored in the file.
    EXPECT_EQ(p.WidthTwips(), 300);
    EXPECT_EQ(p.HeightTwips(), 600);
    // Turned clockwise, the left half is on top.
    EXPECT_TRUE(near(p.image().pixel(10, 5), Red));
    EXPECT_TRUE(near(p.image().pixel(10, 35), Blue));

    const ScaledPicture s = LoadPictureScaled(path, QSize(10, 10));
    // The natural size is reported after turning too, and the box is fitted to it: 20 x 40 in 10 x
    // 10 gives 5 x 10. Fitting the stored 40 x 20 would give 10 x 5.
    EXPECT_EQ(s.naturalSize, QSize(20, 40));
    EXPECT_EQ(s.picture.sizePx(), QSize(5, 10));
    EXPECT_TRUE(near(s.picture.image().pixel(2, 1), Red));
    EXPECT_TRUE(near(s.picture.image().pixel(2, 8), Blue));

    // Orientation 1 means already upright, so the same block with that value must leave the
    // picture as it is.
    const Picture plain = LoadPicture(env.write("plain.jpg", jpegWithOrientation(halves(40, 20, Red, Blue), 1)));
    EXPECT_EQ(plain.sizePx(), QSize(40, 20));
}

TEST(LoadPicture, ScaledLoadKeepsTheAspectAndReportsTheNaturalSize)
{
    TestEnv env;
    struct Case {
        QSize natural, box, expected;
    };
    // The tighter side sets the factor: 800 x 600 in 160 x 160 is scaled by 0.2 to 160 x 120. For
    // 2000 x 10 the factor of 0.05 would leave a height of half a pixel, which must come out as 1
    // so that the picture does not vanish.
    const Case cases[] = {
        {{800, 600}, {160, 160}, {160, 120}},
        {{600, 800}, {160, 160}, {120, 160}},
        {{100, 50}, {160, 160}, {100, 50}}, // already fits: loaded whole
        {{2000, 10}, {100, 100}, {100, 1}},
    };
    for (const Case& c : cases) {
        const QString path = env.write("big.jpg", jpegOf(halves(c.natural.width(), c.natural.height(), Red, Blue)));
        const ScaledPicture s = LoadPictureScaled(path, c.box);
        EXPECT_EQ(s.naturalSize, c.natural);
        EXPECT_EQ(s.picture.sizePx(), c.expected) << c.natural.width() << "x" << c.natural.height();
    }
    // Formats without a scaled decode are reduced after reading.
    const ScaledPicture b = LoadPictureScaled(env.write("b.bmp", rle4Bmp()), QSize(2, 2));
    // 5 x 2 fitted to a width of 2 is scaled by 0.4, and the height of 0.8 becomes 1.
    EXPECT_EQ(b.naturalSize, QSize(5, 2));
    EXPECT_EQ(b.picture.sizePx(), QSize(2, 1));
    EXPECT_TRUE(LoadPictureScaled("", QSize(10, 10)).picture.isEmpty());
}

TEST(LoadPicture, GifGivesItsFirstFrame)
{
    TestEnv env;
    // The frames differ only in colour, so a blue result would mean that the second one was taken.
    const Picture p = LoadPicture(env.write("anim.gif", animatedGif()));
    EXPECT_EQ(p.kind(), PictureKind::Raster);
    EXPECT_TRUE(pixelsAre(p.image().convertToFormat(QImage::Format_RGB32), {{Red, Red}, {Red, Red}}));
}

TEST(LoadPicture, IconTakesThe32PixelImageElseTheFirst)
{
    TestEnv env;
    // The 32-pixel image is neither the first nor the largest nor the last, so only a choice by
    // size can find it.
    const Picture three = LoadPicture(env.write("three.ico", iconFile({{48, Green}, {32, Blue, true}, {16, Red}})));
    EXPECT_EQ(three.kind(), PictureKind::Icon);
    EXPECT_EQ(three.sizePx(), QSize(32, 32));
    EXPECT_EQ(three.image().pixel(5, 5), qRgba(0, 0, 255, 255));
    // The corner keeps its transparency, which the icon tests of PictureBox further down rely on.
    EXPECT_EQ(qAlpha(three.image().pixel(0, 0)), 0);

    const Picture noStandard = LoadPicture(env.write("two.ico", iconFile({{48, Green}, {16, Red}})));
    EXPECT_EQ(noStandard.sizePx(), QSize(48, 48));
    EXPECT_TRUE(near(noStandard.image().pixel(3, 3), Green, 0));

    // The entry holds a hotspot of 5,7 where an icon has planes and bit count, and the loader must
    // not take these for a colour depth.
    const Picture cursor = LoadPicture(env.write("pointer.cur", iconFile({{32, Red}}, 2)));
    EXPECT_EQ(cursor.kind(), PictureKind::Icon);
    EXPECT_EQ(cursor.sizePx(), QSize(32, 32));
    EXPECT_TRUE(near(cursor.image().pixel(3, 3), Red, 0));

    // What Qt's own writer makes is read back too.
    QByteArray written;
    QBuffer buf(&written);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(halves(32, 32, Red, Blue)).save(&buf, "ICO"));
    EXPECT_EQ(LoadPicture(env.write("qt.ico", written)).sizePx(), QSize(32, 32));
}

TEST(LoadPicture, DamagedOrForeignFilesAreInvalidPictures)
{
    TestEnv env;
    // Random pixels hardly compress, which gives a file with plenty of picture data to cut off.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000);
    const QByteArray jpeg = jpegOf(noise);
    ASSERT_FALSE(LoadPicture(env.write("whole.jpg", jpeg)).isEmpty());
    // Data after the end of the picture (as some cameras write) does no harm.
    EXPECT_FALSE(LoadPicture(env.write("tail.jpg", jpeg + QByteArray(100, 'z'))).isEmpty());

    // A row of 10 pixels takes 30 bytes, padded to 32.
    const QByteArray bmp24 = bmp(10, 10, 24, 0, {}, QByteArray(10 * 32, '\x40'));
    ASSERT_FALSE(LoadPicture(env.write("whole.bmp", bmp24)).isEmpty());
    // Each file is broken in a different place: in the headers, in the pixel data or by being
    // something else. cut_rle.bmp still has all its pixels and lacks only the last end-of-line and
    // end-of-bitmap marks. cut.ico has 62 bytes of headers and so just 38 bytes of pixels.
    const std::pair<const char*, QByteArray> bad[] = {
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"cut_header.jpg", jpeg.left(40)},
        {"cut.bmp", bmp24.left(bmp24.size() - 20)},
        {"cut_rle.bmp", rle8Bmp().left(rle8Bmp().size() - 4)},
        {"cut.ico", iconFile({{32, Blue}}).left(100)},
        {"text.jpg", "this is not a picture\n"},
        {"empty.bmp", {}},
        {"movie.gif", "RIFF\0\0\0\0AVI LIST"},
    };
    // The names are copied into the lambda by initialisers because C++17 does not let a lambda
    // capture structured bindings directly.
    for (const auto& [name, data] : bad)
        EXPECT_EQ(errorOf([&, name = name, data = data] { LoadPicture(env.write(name, data)); }), 481) << name;
}

// JPEGs are read from the file piece by piece (no copy of the file): a picture larger than the pieces is judged
// whole or cut off at any point, reduced or not, as a picture held in memory would be; and a decode asked to
// stop ends without a picture.
TEST(LoadPicture, JpegsReadInPiecesAreWholeOrCutOffAsInMemory)
{
    TestEnv env;
    QImage noise(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000);
    const QByteArray jpeg = jpegOf(noise);
    // Guards the test itself: with a smaller file the cuts below at 256 KiB would no longer fall
    // inside the picture.
    ASSERT_GT(jpeg.size(), 2 * 256 * 1024); // several of the reader's pieces
    const QString whole = env.write("whole.jpg", jpeg);
    EXPECT_EQ(LoadPicture(whole).sizePx(), QSize(900, 700));
    const ScaledPicture reduced = LoadPictureScaled(whole, QSize(90, 90));
    EXPECT_EQ(reduced.naturalSize, QSize(900, 700));
    EXPECT_EQ(reduced.picture.sizePx(), QSize(90, 70));
    // The tail is longer than one piece and made of 0xFF, the byte that begins a JPEG marker, so
    // the reader meets it both within a piece and in a new one.
    EXPECT_EQ(
        LoadPictureScaled(env.write("tail.jpg", jpeg + QByteArray(300000, '\xff')), QSize(90, 90)).picture.sizePx(),
        QSize(90, 70));
    // The cuts fall in the headers, exactly on a piece boundary, one byte past it, and halfway.
    // The last two remove the two-byte end marker or only its second half, so even a picture with
    // all its data counts as cut off.
    for (const qsizetype cut : {qsizetype(300), qsizetype(256 * 1024), qsizetype(256 * 1024 + 1), jpeg.size() / 2,
                                jpeg.size() - 2, jpeg.size() - 1}) {
        const QString path = env.write("cut.jpg", jpeg.left(cut));
        EXPECT_EQ(errorOf([&] { LoadPicture(path); }), 481) << cut;
        EXPECT_EQ(errorOf([&] { LoadPictureScaled(path, QSize(90, 90)); }), 481) << cut;
    }
    // The flag is set before the call, so the result does not depend on timing or on a second
    // thread. The caller sees the same number as for an invalid picture.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(errorOf([&] { LoadPictureScaled(whole, QSize(90, 90), &stop); }), 481);
}

namespace {

// A GIF whose header declares a w x h screen while its frames (one pixel each, a few milliseconds apart) hold
// nothing more: 35 bytes for one frame.
QByteArray gifOnCanvas(int w, int h, int frames)
{
    Bytes b;
    // The flags 0x80 announce a global table of two colours, black and white.
    b.raw("GIF89a").u16(w).u16(h).u8(0x80).u8(0).u8(0).bgr(qRgb(0, 0, 0)).bgr(qRgb(255, 255, 255));
    // A loop block and frame delays are added only to animations. These literals contain zero
    // bytes, so their lengths of 19 and 8 are given and must be kept in step with the text.
    if (frames > 1)
        b.raw(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (int i = 0; i < frames; ++i) {
        if (frames > 1)
            b.raw(QByteArray("\x21\xf9\x04\x00\x02\x00\x00\x00", 8));
        // The image data holds three 3-bit codes in the bytes 44 01: clear, colour 0, end. The
        // frame's left edge cycles through 0 to 15, so a canvas must be at least 16 pixels wide to
        // hold them all.
        b.u8(0x2c).u16(i % 16).u16(0).u16(1).u16(1).u8(0).raw(QByteArray("\x02\x02\x44\x01\x00", 5));
    }
    return b.u8(0x3b).b;
}

// A small progressive JPEG whose frame header is made to declare w x h: the rest decodes as grey.
QByteArray progressiveJpegDeclaring(int w, int h)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    // Progressive mode matters here: it gives the frame header the marker FF C2 that is searched
    // for below.
    writer.setProgressiveScanWrite(true);
    writer.setQuality(10);
    // A fatal ASSERT returns without a value and so cannot be used in a function that returns one.
    EXPECT_TRUE(writer.write(img));
    const qsizetype sof = out.indexOf("\xff\xc2");
    EXPECT_GT(sof, 0);
    // After the marker come two bytes of length and one of precision, so the height is at 5 and
    // the width at 7, both high byte first: 16000 is written as 3E 80.
    out[sof + 5] = char(h >> 8);
    out[sof + 6] = char(h & 0xFF);
    out[sof + 7] = char(w >> 8);
    out[sof + 8] = char(w & 0xFF);
    return out;
}

// An RLE8 bitmap of w x h: one run of ten pixels, then the end of the bitmap.
QByteArray rleBitmapDeclaring(int w, int h)
{
    Bytes px;
    px.u8(10).u8(1).u8(0).u8(0).u8(0).u8(1);
    return bmp(w, h, 8, 1, {Red, Green}, px.b);
}

// Gives the highest memory use of the process so far, which Linux reports in kilobytes. It never
// falls, so a difference of two readings shows only growth beyond the earlier peak, and freeing
// memory does not hide a large allocation.
long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

TEST(LoadPicture, DecompressionBombsAreRefusedWithoutTakingTheMemory)
{
    TestEnv env;
    const std::pair<const char*, QByteArray> bombs[] = {
        {"gif-43-bytes-16000-square.gif", gifOnCanvas(16000, 16000, 1)},
        {"gif-animated-1k-16000-square.gif", gifOnCanvas(16000, 16000, 40)},
        {"jpeg-progressive-tiny-16000-square.jpg", progressiveJpegDeclaring(16000, 16000)},
        {"bmp-rle-tiny-16000-square.bmp", rleBitmapDeclaring(16000, 16000)},
    };
    // Read after the files are built and before the first load, so that only the loading is
    // measured.
    const long before = peakRssMb();
    for (const auto& [name, data] : bombs) {
        // Keeps the cases meaningful: each file must stay tiny beside the 256 million pixels it
        // declares.
        EXPECT_LT(data.size(), 1500) << name;
        const QString path = env.write(name, data);
        EXPECT_EQ(errorOf([&] { LoadPicture(path); }), 481) << name;
        // Asking for a small result must not help: the size declared in the file decides, not the
        // size wanted.
        EXPECT_EQ(errorOf([&] { LoadPictureScaled(path, QSize(87, 65)); }), 481) << name;
    }
    // Each would have taken a gigabyte.
    EXPECT_LT(peakRssMb() - before, 200);

    // The same files declaring what any file may hold load, remainder and all.
    const std::pair<const char*, QByteArray> small[] = {
        {"gif-2000-square.gif", gifOnCanvas(2000, 2000, 1)},
        {"gif-animated-2000-square.gif", gifOnCanvas(2000, 2000, 40)},
        {"jpeg-progressive-2000-square.jpg", progressiveJpegDeclaring(2000, 2000)},
        {"bmp-rle-2000-square.bmp", rleBitmapDeclaring(2000, 2000)},
    };
    // 2000 x 2000 lies below the 2048 x 2048 granted to any file, so the same few bytes are now
    // accepted.
    for (const auto& [name, data] : small)
        EXPECT_EQ(LoadPicture(env.write(name, data)).sizePx(), QSize(2000, 2000)) << name;
}

TEST(LoadPicture, PicturesBeyondTheBudgetAreRefusedHoweverWellTheyPack)
{
    // A 1-bit PNG packs 12000 x 12000 pixels into a few kilobytes, which they can hold; decoded they would pass the
    // budget.
    static_assert(12000LL * 12000 * 4 > PictureBudgetBytes);
    // One bit a pixel keeps the source at 18 MB, whereas at four bytes a pixel it would take 576
    // MB.
    QImage mono(12000, 12000, QImage::Format_Mono);
    mono.fill(1);
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(mono.save(&buf, "PNG"));
    }
    // Gives back the bitmap's memory before the load.
    mono = QImage();
    TestEnv env;
    EXPECT_EQ(errorOf([&] { LoadPicture(env.write("mono-12000-square.png", png)); }), 481);
    // Drawings are not rendered beyond it either.
    const Picture p = Picture::fromImage(QImage(4, 4, QImage::Format_RGB32));
    // Unlike a load, rendering reports the refusal with a null image and throws nothing.
    EXPECT_TRUE(p.toImage(QSize(20000, 20000), Qt::white).isNull());
    EXPECT_FALSE(p.toImage(QSize(2000, 2000), Qt::white).isNull());

    // The rule: within the budget, and no more pixels than the file can hold (any file holds 2048 x 2048).
    const struct {
        const char* format;
        QSize size;
        // The length of the file, from which the number of pixels it can hold is worked out for
        // formats with a known bound.
        qint64 bytes;
        // Matters to bitmaps here: the same 20,000 bytes are refused for 6000 x 4000 when
        // run-length coded and allowed when not.
        bool runLength;
        bool allowed;
    } cases[] = {
        {"png", {12000, 12000}, 100'000'000, false, false}, // beyond the budget whatever the file
        {"tiff", {11000, 11000}, 10, false, true},          // no bound known for the format: the budget alone
        {"gif", {2048, 2048}, 10, false, true},
        {"gif", {2049, 2048}, 10, false, false},
        {"gif", {6000, 4000}, 6000, false, true}, // 4096 pixels a byte
        {"gif", {6000, 4000}, 5000, false, false},
        {"jpeg", {6000, 4000}, 24'000, false, true}, // 1024 pixels a byte
        {"jpeg", {6000, 4000}, 20'000, false, false},
        {"bmp", {6000, 4000}, 20'000, true, false},
        {"bmp", {6000, 4000}, 20'000, false, true}, // an uncompressed bitmap is checked for its rows instead
        {"png", {8000, 8000}, 8000, false, true},   // 8300 pixels a byte
        {"png", {8000, 8000}, 7000, false, false},
    };
    // The pairs lie on either side of each bound. 6000 x 4000 is 24 million pixels: at 4096 a byte
    // a GIF needs 5860 bytes, so 6000 pass and 5000 do not; at 1024 a byte a JPEG needs 23,438.
    // The 64 million pixels of the PNG need 7711 bytes at 8300 a byte.
    for (const auto& c : cases)
        EXPECT_EQ(pictureSizeAllowed(c.format, c.size, c.bytes, c.runLength), c.allowed)
            << c.format << " " << c.size.width() << "x" << c.size.height() << " in " << c.bytes;
}

TEST(LoadPicture, TheYieldingLoadDecodesOnAWorkerWhileTheWindowThreadHandlesEvents)
{
    // A decoder that waits for the window thread to run a timer: a load that blocked the window thread would wait
    // out the deadline and fail.
    static std::atomic<bool> released{false};
    static std::atomic<bool> onWorker{false};
    static std::once_flag once;
    // Registers the decoder once per process, even if the test is run repeatedly.
    std::call_once(once, [] {
        addPictureDecoder([](const QByteArray& data, const QString&) -> std::optional<Picture> {
            // Declining with an empty optional leaves every other file to the remaining decoders,
            // so the other tests are not affected.
            if (!data.startsWith("slow picture for the test"))
                return std::nullopt;
            onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
            // Bounds the wait: should the window thread be blocked, the test fails after 20
            // seconds instead of hanging.
            const QDeadlineTimer deadline(20000);
            while (!released && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!released)
                throw VbError(ErrInvalidPicture);
            QImage img(3, 2, QImage::Format_RGB32);
            img.fill(Red);
            return Picture::fromImage(img);
        });
    });
    TestEnv env;
    const QString path = env.write("slow.pic", "slow picture for the test");
    // Cleared for a repeated run, in which the flag would still be set and the decoder would not
    // wait at all.
    released = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        released = true;
    });
    // An interval of 0 fires as soon as this thread handles events, which can happen only inside
    // the load below, since nothing else here runs an event loop.
    timer.start(0);
    const Picture p = LoadPictureYielding(path);
    EXPECT_TRUE(onWorker);
    // At least one tick shows that events were handled before the load returned.
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(p.sizePx(), QSize(3, 2));
    // Errors come back to the caller as they are.
    EXPECT_EQ(errorOf([&] { LoadPictureYielding(env.root() + "/missing.jpg"); }), 53);
    EXPECT_EQ(errorOf([&] { LoadPictureYielding(env.write("text.jpg", "no picture")); }), 481);
    EXPECT_TRUE(LoadPictureYielding("").isEmpty());
    // Off the window thread it is the plain load.
    Picture fromWorker;
    // The thread is joined before fromWorker is read, so the write to it is finished by then.
    std::thread([&] { fromWorker = LoadPictureYielding(env.write("top.bmp", topDownBmp())); }).join();
    EXPECT_EQ(fromWorker.sizePx(), QSize(2, 2));
}

TEST(LoadPicture, FileErrors)
{
    TestEnv env;
    EXPECT_TRUE(LoadPicture("").isEmpty());
    EXPECT_EQ(LoadPicture("").widthPx(), 0);
    // The numbers tell apart a missing file in an existing folder (53), a missing folder (76), a
    // folder in place of a file (75) and a file that may not be read (70).
    EXPECT_EQ(errorOf([&] { LoadPicture(env.root() + "/missing.jpg"); }), 53);
    EXPECT_EQ(errorOf([&] { LoadPicture(env.root() + "/nofolder/missing.jpg"); }), 76);
    EXPECT_EQ(errorOf([&] { LoadPicture(env.mkdir("folder.jpg")); }), 75);
    // Root may read a file whatever its mode, so the last check would fail there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const QString locked = env.write("locked.bmp", topDownBmp());
    ::chmod(QFile::encodeName(locked).constData(), 0);
    EXPECT_EQ(errorOf([&] { LoadPicture(locked); }), 70);
}

TEST(Picture, CopiesShareOneImage)
{
    // Equal cache keys show that both pictures refer to the same pixel data and that no copy was
    // made.
    const Picture a = Picture::fromImage(halves(8, 4, Red, Blue));
    const Picture b = a;
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(a.image().cacheKey(), b.image().cacheKey());
    EXPECT_TRUE(Picture::fromImage(QImage()).isEmpty());
    EXPECT_EQ(Picture().kind(), PictureKind::None);
    EXPECT_EQ(Picture().WidthTwips(), 0);
}

TEST(Picture, VectorPictureHasItsFrameAndRendersAtAnySize)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'>"
                           "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
                           "<rect x='10' y='0' width='10' height='10' fill='#0000ff'/></svg>";
    // One inch by half an inch.
    const Picture p = Picture::fromSvg(svg, QSizeF(2540, 1270));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p.kind(), PictureKind::Metafile);
    // The frame is given in hundredths of a millimetre: 2540 is one inch, thus 1440 twips or 96
    // pixels. The 20 x 10 of the viewBox sets the drawing's coordinates and not its size.
    EXPECT_FLOAT_EQ(p.WidthTwips(), 1440);
    EXPECT_FLOAT_EQ(p.HeightTwips(), 720);
    EXPECT_EQ(p.sizePx(), QSize(96, 48));
    EXPECT_DOUBLE_EQ(p.widthHimetric(), 2540);
    const QImage small = p.toImage(QSize(40, 20), Qt::white);
    EXPECT_TRUE(near(small.pixel(5, 10), Red, 10));
    EXPECT_TRUE(near(small.pixel(35, 10), Blue, 10));
    const QImage big = p.toImage(QSize(400, 200), Qt::white);
    EXPECT_TRUE(near(big.pixel(50, 100), Red, 10));
    // Rendering at other sizes does not change the picture's own image, which keeps the size of
    // the frame.
    EXPECT_EQ(p.image().size(), QSize(96, 48));
    EXPECT_TRUE(Picture::fromSvg("not svg", QSizeF(10, 10)).isEmpty());
}

TEST(SavePicture, WritesA24BitBitmapOfTheNaturalSize)
{
    TestEnv env;
    struct Case {
        Picture picture;
        QSize size;
    };
    QImage indexed(7, 4, QImage::Format_Indexed8);
    indexed.setColorTable({Red, Blue});
    indexed.fill(1);
    QImage alpha(3, 2, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 0, 255, 255));
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    // The order matters: each case overwrites the same file, and the checks after the loop read
    // the one left by the last case, the raster with a transparent corner.
    const Case cases[] = {
        {Picture::fromImage(halves(5, 3, Red, Blue)), {5, 3}},
        {Picture::fromImage(indexed), {7, 4}}, // a palette image is still written with 24 bits
        {Picture::fromImage(alpha, PictureKind::Icon), {3, 2}},
        {Picture::fromImage(alpha, PictureKind::Raster), {3, 2}},
    };
    for (const Case& c : cases) {
        const QString path = env.root() + "/out.bmp";
        SavePicture(c.picture, path, QColor(10, 200, 30));
        const QByteArray f = readFileBytes(path);
        // The header is 54 bytes long; stopping here keeps the reads at offsets 18, 22 and 28
        // inside the data.
        ASSERT_GE(f.size(), 54);
        EXPECT_EQ(f.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<qint32>(f.constData() + 18), c.size.width());
        EXPECT_EQ(qFromLittleEndian<qint32>(f.constData() + 22), c.size.height());
        EXPECT_EQ(qFromLittleEndian<quint16>(f.constData() + 28), 24);
        EXPECT_EQ(LoadPicture(path).sizePx(), c.size);
    }
    // The transparent pixel took the background, the rest kept its colour.
    const QImage back = LoadPicture(env.root() + "/out.bmp").image();
    // Only the colour is compared, as the alpha bits do not matter here.
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
    EXPECT_EQ(back.pixel(1, 1) & 0xFFFFFF, Blue & 0xFFFFFF);
}

TEST(SavePicture, Errors)
{
    TestEnv env;
    const Picture p = Picture::fromImage(halves(4, 4, Red, Blue));
    // The refusal must come before the file is opened for writing, or an empty x.bmp would be left
    // behind.
    EXPECT_EQ(errorOf([&] { SavePicture(Picture(), env.root() + "/x.bmp"); }), 481);
    EXPECT_FALSE(QFileInfo::exists(env.root() + "/x.bmp"));
    EXPECT_EQ(errorOf([&] { SavePicture(p, env.root() + "/nofolder/x.bmp"); }), 76);
    EXPECT_EQ(errorOf([&] { SaveBitmap(p.image(), env.mkdir("folder.bmp")); }), 75);
    // On Linux, writing to this device fails as if the disk were full, which must give 61. It does
    // not exist everywhere, hence the check.
    if (QFileInfo::exists("/dev/full")) {
        EXPECT_EQ(errorOf([&] { SaveBitmap(halves(200, 200, Red, Blue), "/dev/full"); }), 61);
    }
    SaveBitmap(p.image(), env.root() + "/ok.bmp");
    EXPECT_EQ(LoadPicture(env.root() + "/ok.bmp").sizePx(), QSize(4, 4));
}

TEST(ImageBox, TakesTheNaturalSizeUnlessStretched)
{
    ImageBox box;
    // Left, top, width and height in twips. The size given here is replaced as soon as a picture
    // is set, while the position stays.
    box.Move(150, 300, 1500, 1500);
    const Picture p = Picture::fromImage(halves(640, 480, Red, Blue));
    box.setPicture(p);
    // 640 pixels at 15 twips are 9600.
    EXPECT_EQ(box.Width(), 9600);
    EXPECT_EQ(box.Height(), 7200);
    EXPECT_EQ(box.Left(), 150);
    EXPECT_EQ(box.size(), QSize(640, 480));

    box.setStretch(true);
    box.Move(0, 0, 320 * 15, 240 * 15);
    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(320, 240));
    // 80 and 240 are the middles of the two halves at a width of 320, far from the edge where
    // scaling could blend the colours.
    EXPECT_TRUE(near(shown.pixel(80, 120), Red, 0));
    EXPECT_TRUE(near(shown.pixel(240, 120), Blue, 0));
    EXPECT_TRUE(box.Picture().sameAs(p)); // drawn scaled, the picture itself untouched
    EXPECT_EQ(box.Picture().image().size(), QSize(640, 480));

    // A new picture while stretched keeps the control's size; switching stretching off takes the natural one.
    box.setPicture(Picture::fromImage(halves(10, 10, Red, Blue)));
    EXPECT_EQ(box.Width(), 320 * 15);
    // The natural size is taken at once, without setting the picture again: 10 pixels are 150
    // twips.
    box.setStretch(false);
    EXPECT_EQ(box.Width(), 150);
    EXPECT_EQ(box.Height(), 150);

    // An empty picture keeps the last size.
    box.setPicture(Picture());
    EXPECT_EQ(box.Width(), 150);
}

TEST(ImageBox, WhatIsBehindShowsThroughEmptyAndTransparentParts)
{
    QWidget parent;
    parent.resize(100, 100);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(Green));
    parent.setPalette(pal);
    // The parent owns the box and deletes it.
    auto* box = new ImageBox(&parent);
    // 600 twips are 40 pixels, the size of the icon below, so icon and parent coordinates agree.
    box->Move(0, 0, 600, 600);
    // Without a picture the box must paint nothing of its own, or the parent's green would be
    // covered.
    EXPECT_EQ(parent.grab().toImage().pixel(5, 5), Green);
    QImage icon(40, 40, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 0, 0));
    icon.setPixel(30, 30, Red);
    box->setPicture(Picture::fromImage(icon, PictureKind::Icon));
    const QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), Green);
    EXPECT_EQ(shown.pixel(30, 30), Red);
}

TEST(ImageBox, StretchedDrawingEnlargesAndShrinks)
{
    ImageBox box;
    box.setStretch(true);
    box.setPicture(Picture::fromImage(halves(4, 2, Red, Blue)));
    // Ten times the picture's size, with the colours meeting at x = 20; the points checked are
    // well away from there.
    box.Move(0, 0, 40 * 15, 20 * 15);
    QImage up = box.grab().toImage();
    EXPECT_TRUE(near(up.pixel(3, 10), Red, 0));
    EXPECT_TRUE(near(up.pixel(36, 10), Blue, 0));

    box.setPicture(Picture::fromImage(halves(1000, 1000, Red, Blue)));
    // The square picture is squeezed into 50 x 10: stretching fills the control and does not keep
    // the aspect.
    box.Move(0, 0, 50 * 15, 10 * 15);
    QImage down = box.grab().toImage();
    ASSERT_EQ(down.size(), QSize(50, 10));
    EXPECT_TRUE(near(down.pixel(5, 5), Red, 0));
    EXPECT_TRUE(near(down.pixel(45, 5), Blue, 0));
    // Painted again at the same size (from the kept copy) it looks the same.
    EXPECT_EQ(box.grab().toImage(), down);
}

TEST(ImageBox, SharesThePictureBetweenControls)
{
    const Picture p = Picture::fromImage(halves(64, 48, Red, Blue));
    ImageBox egg, wall;
    egg.setPicture(p);
    // The picture is handed on from one control to the other, and the key must still be that of p:
    // neither setting nor reading it copies the pixels.
    wall.setPicture(egg.Picture());
    EXPECT_TRUE(wall.Picture().sameAs(egg.Picture()));
    EXPECT_EQ(wall.Picture().image().cacheKey(), p.image().cacheKey());
    EXPECT_EQ(egg.Picture().image().cacheKey(), p.image().cacheKey());
}

TEST(ImageBox, BorderIsDrawnInsideWithoutChangingTheSize)
{
    ImageBox box;
    box.setPicture(Picture::fromImage(halves(20, 10, Red, Blue)));
    box.setBorderStyle(1);
    EXPECT_EQ(box.BorderStyle(), 1);
    EXPECT_EQ(box.Width(), 300);
    const QImage shown = box.grab().toImage();
    // The outermost pixel takes the palette's text colour, while the point at 3,5 already shows
    // the picture again, so the border lies on top of the picture's edge.
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, box.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    EXPECT_TRUE(near(shown.pixel(3, 5), Red, 0));
    // Without the border the covered pixels reappear, so drawing it had not altered the picture.
    box.setBorderStyle(0);
    EXPECT_TRUE(near(box.grab().toImage().pixel(0, 0), Red, 0));
}

TEST(ImageBox, VectorPictureTakesItsFrameAndScales)
{
    const Picture p = Picture::fromSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 1'>"
                                       "<rect width='1' height='1' fill='#ff0000'/>"
                                       "<rect x='1' width='1' height='1' fill='#0000ff'/></svg>",
                                       QSizeF(2540, 1270));
    ImageBox box;
    box.setPicture(p);
    EXPECT_FLOAT_EQ(box.Width(), 1440);
    EXPECT_FLOAT_EQ(box.Height(), 720);
    box.setStretch(true);
    // The frame is twice as wide as high and the control four times, so the drawing is stretched
    // unevenly, and red must still end at the middle.
    box.Move(0, 0, 200 * 15, 50 * 15);
    const QImage shown = box.grab().toImage();
    EXPECT_TRUE(near(shown.pixel(20, 25), Red, 10));
    EXPECT_TRUE(near(shown.pixel(180, 25), Blue, 10));
}

TEST(PictureBox, ImageIsThePictureOverTheBackColour)
{
    TestEnv env;
    PictureBox box;
    EXPECT_EQ(box.BackColor(), box.palette().color(QPalette::Button));
    box.Move(0, 0, 600, 450);
    QImage empty = box.image();
    EXPECT_EQ(empty.size(), QSize(40, 30));
    // With no picture the image is the back colour alone, at the size of the control: 600 x 450
    // twips are 40 x 30 pixels.
    EXPECT_EQ(empty.pixel(3, 3), box.BackColor().rgb());

    box.setAutoSize(true);
    box.setPicture(LoadPicture(env.write("i.ico", iconFile({{16, Red}, {32, Blue, true}}))));
    // The 32-pixel image was chosen although the 16-pixel one comes first, and the control grew to
    // fit it: 32 times 15 is 480.
    EXPECT_EQ(box.Width(), 480);
    const QImage img = box.image();
    EXPECT_EQ(img.size(), QSize(32, 32));
    EXPECT_FALSE(img.hasAlphaChannel());
    // The transparent corner is filled with the back colour, because the image returned has no
    // alpha channel.
    EXPECT_EQ(img.pixel(0, 0), box.BackColor().rgb());
    EXPECT_EQ(img.pixel(4, 4), qRgb(0, 0, 255));

    box.setBackColor(QColor(1, 2, 3));
    // The image follows a new back colour without the picture being set again.
    EXPECT_EQ(box.image().pixel(0, 0), qRgb(1, 2, 3));
    // The flattened image can be saved as it is, and the corner keeps the back colour in the file.
    SaveBitmap(box.image(), env.root() + "/wall.bmp");
    EXPECT_EQ(LoadPicture(env.root() + "/wall.bmp").image().pixel(0, 0), qRgb(1, 2, 3));

    box.setPicture(Picture());
    EXPECT_EQ(box.Width(), 480); // an empty picture leaves the size
}
