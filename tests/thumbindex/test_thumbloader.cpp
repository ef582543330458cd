// The thumbnail workers on hostile files: pictures declaring more than they can hold are refused without the
// memory, metafiles are converted and drawn on the workers, and a page of such files builds in bounded memory.
#include "IndexFixture.h"
#include "imaging/Metafile.h"
#include "imaging/PictureDecoders.h"
#include "runtime/VbError.h"
#include "thumbindex/ThumbLoader.h"

#include <QBuffer>
#include <QImageWriter>
#include <sys/resource.h>

using namespace vedral;
using namespace vedral::test;

namespace {

struct Bytes {
    QByteArray b;
    Bytes& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(qint64 v) { return u16(int(v & 0xFFFF)).u16(int((v >> 16) & 0xFFFF)); }
    Bytes& raw(const QByteArray& d)
    {
        b.append(d);
        return *this;
    }
};

// A GIF declaring a w x h screen, its 40 frames one pixel each.
QByteArray gifOnCanvas(int w, int h)
{
    Bytes b;
    b.raw("GIF89a").u16(w).u16(h).u8(0x80).u8(0).u8(0).raw(QByteArray("\x00\x00\x00\xff\xff\xff", 6));
    b.raw(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (int i = 0; i < 40; ++i) {
        b.raw(QByteArray("\x21\xf9\x04\x00\x02\x00\x00\x00", 8));
        b.u8(0x2c).u16(i % 16).u16(0).u16(1).u16(1).u8(0).raw(QByteArray("\x02\x02\x44\x01\x00", 5));
    }
    return b.u8(0x3b).b;
}

QByteArray progressiveJpegDeclaring(int w, int h)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(10);
    writer.write(img);
    const qsizetype sof = out.indexOf("\xff\xc2");
    if (sof > 0) {
        out[sof + 5] = char(h >> 8);
        out[sof + 6] = char(h & 0xFF);
        out[sof + 7] = char(w >> 8);
        out[sof + 8] = char(w & 0xFF);
    }
    return out;
}

QByteArray rleBitmapDeclaring(int w, int h)
{
    Bytes f;
    const int off = 14 + 40 + 8;
    f.raw("BM").u32(off + 6).u32(0).u32(off);
    f.u32(40).u32(w).u32(h).u16(1).u16(8).u32(1).u32(6).u32(2835).u32(2835).u32(2).u32(0);
    f.u32(0x000000FF).u32(0x0000FF00);
    return f.u8(10).u8(1).u8(0).u8(0).u8(0).u8(1).b;
}

// A placeable WMF of 2000 x 1000 units at 1000 to the inch (frame 5080 x 2540 HIMETRIC), its window the same,
// with the given records after the mapping.
QByteArray placeableWmf(const QByteArray& records, int right = 2000, int bottom = 1000)
{
    Bytes body;
    auto rec = [&body](int function, std::initializer_list<int> params) {
        body.u32(3 + qint64(params.size())).u16(function);
        for (int p : params)
            body.u16(p);
    };
    rec(0x0103, {8});
    rec(0x020B, {0, 0});
    rec(0x020C, {bottom, right});
    body.raw(records);
    body.u32(3).u16(0);
    qint64 maxWords = 0;
    for (qsizetype at = 0; at + 6 <= body.b.size();) {
        const qint64 words = qint64(uchar(body.b[at])) | qint64(uchar(body.b[at + 1])) << 8 |
                             qint64(uchar(body.b[at + 2])) << 16 | qint64(uchar(body.b[at + 3])) << 24;
        maxWords = std::max(maxWords, words);
        at += words * 2;
    }
    Bytes h;
    h.u16(1).u16(9).u16(0x0300).u32((18 + body.b.size()) / 2).u16(1).u32(maxWords).u16(0);
    Bytes p;
    p.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(right).u16(bottom).u16(1000).u32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(p.b[i]) | uchar(p.b[i + 1]) << 8);
    p.u16(sum);
    return p.b + h.b + body.b;
}

// A red brush and a rectangle over the left half.
QByteArray redHalf()
{
    Bytes r;
    r.u32(7).u16(0x02FC).u16(0).u16(0x00FF).u16(0).u16(0);  // CREATEBRUSHINDIRECT, red
    r.u32(4).u16(0x012D).u16(0);                            // SELECTOBJECT
    r.u32(7).u16(0x041B).u16(1000).u16(1000).u16(0).u16(0); // RECTANGLE
    return r.b;
}

// A TEXTOUT of n bytes.
QByteArray textRecord(int n)
{
    Bytes r;
    const int words = (n + 1) / 2;
    r.u32(3 + 1 + words + 2).u16(0x0521).u16(n);
    QByteArray s(words * 2, 'W');
    r.raw(s).u16(200).u16(10);
    return r.b;
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

TEST(ThumbLoader, APageOfDecompressionBombsIsRefusedInBoundedMemory)
{
    installPictureDecoders();
    TestEnv env(false);
    const QByteArray kinds[] = {gifOnCanvas(16000, 16000), progressiveJpegDeclaring(16000, 16000),
                                rleBitmapDeclaring(16000, 16000), gifOnCanvas(11000, 11000)};
    const char* exts[] = {"gif", "jpg", "bmp", "gif"};
    QStringList paths;
    for (int i = 0; i < 24; ++i)
        paths << env.write(QString("bombs/b%1.%2").arg(i, 2, 10, QChar('0')).arg(exts[i % 4]), kinds[i % 4]);
    const long before = peakRssMb();
    ThumbLoader loader(QSize(87, 65), qint64(256) << 20);
    for (const QString& p : paths)
        loader.add(p);
    for (const QString& p : paths) {
        Thumb t;
        ASSERT_TRUE(loader.take(p, 60000, t)) << p.toStdString();
        EXPECT_EQ(t.error, vb::ErrInvalidPicture) << p.toStdString();
        EXPECT_TRUE(t.shown.isEmpty());
    }
    // Each of them used to take about a gigabyte, the page 13 GB.
    EXPECT_LT(peakRssMb() - before, 200);
}

TEST(ThumbLoader, MetafilesAreConvertedAndDrawnOnTheWorkers)
{
    installPictureDecoders();
    TestEnv env(false);
    const QSize box(87, 65);
    std::atomic<qint64> budget{qint64(64) << 20};

    const Thumb t = ThumbLoader::decode(env.write("half.wmf", placeableWmf(redHalf())), box, &budget);
    EXPECT_FALSE(t.uiDecode);
    EXPECT_EQ(t.error, 0);
    ASSERT_TRUE(t.full.isVector());
    EXPECT_EQ(t.natural, QSize(192, 96));
    EXPECT_EQ(t.naturalTwips, QSizeF(2880, 1440));
    // The cell gets the drawing at thumbnail size, not the drawing itself.
    EXPECT_FALSE(t.shown.isVector());
    EXPECT_EQ(t.shown.sizePx(), QSize(87, 43));
    const QImage cell = t.shown.image();
    EXPECT_EQ(QColor(cell.pixel(20, 20)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(cell.pixel(70, 20)), 0);

    // A frame that is not whole pixels keeps its twips.
    const Thumb odd = ThumbLoader::decode(env.write("odd.wmf", placeableWmf(redHalf(), 2083, 1000)), box, &budget);
    EXPECT_FLOAT_EQ(float(odd.naturalTwips.width()), odd.full.WidthTwips());
    EXPECT_NE(odd.naturalTwips.width(), vb::pxToTwips(odd.natural.width()));

    // Long texts (which used to crash the converter) and too many records (refused) on the workers too.
    for (const int n : {127, 128, 1000, 65535}) {
        const Thumb text = ThumbLoader::decode(env.write("text.wmf", placeableWmf(textRecord(n))), box, &budget);
        EXPECT_EQ(text.error, 0) << n;
        EXPECT_TRUE(text.full.isVector()) << n;
    }
    Bytes many;
    for (qsizetype i = 0; i < vb::MetafileMaxRecords; ++i)
        many.u32(5).u16(0x0214).u16(int(i % 1000)).u16(int(i % 2000)); // MOVETO
    const Thumb refused = ThumbLoader::decode(env.write("many.wmf", placeableWmf(many.b)), box, &budget);
    EXPECT_EQ(refused.error, vb::ErrInvalidPicture);
}

TEST_F(IndexTest, APageOfBombsAndMetafilesBuildsWithEveryBombReported)
{
    const QString dir = env.mkdir("page");
    picture("page/000_good.bmp", 8, 8);
    const QString wmf = env.write("page/001_half.wmf", placeableWmf(redHalf() + textRecord(3000), 2083, 1000));
    QStringList bombs;
    for (int i = 0; i < 22; ++i)
        bombs << env.write(QString("page/b%1.gif").arg(i, 2, 10, QChar('0')), gifOnCanvas(16000, 16000));
    const long before = peakRssMb();
    startOn(dir);
    FrmIndex& x = index();
    QStringList texts;
    for (const auto& c : boxes->calls)
        texts << c.text;
    const QString desc = vb::errorDescription(vb::ErrInvalidPicture);
    for (const QString& b : bombs)
        EXPECT_TRUE(texts.contains("file " + b + "\r\nError : 481 " + desc)) << b.toStdString();
    EXPECT_EQ(G().IndexLoading, 0);
    EXPECT_LT(peakRssMb() - before, 400);
    // The metafile's cell: drawn, tagged with its frame in twips.
    int cell = -1;
    for (int k = 0; k < FrmIndex::Cells; ++k)
        if (x.Frame2[k]->Visible() && x.LabImage[k]->Caption() == "001_half.wmf")
            cell = k;
    ASSERT_GE(cell, 0);
    EXPECT_FALSE(x.Image1[cell]->Picture().isEmpty());
    const vb::Picture whole = vb::LoadPicture(wmf);
    EXPECT_EQ(x.Image1[cell]->Tag,
              wmf + " / " + vb::singleText(whole.WidthTwips()) + " x " + vb::singleText(whole.HeightTwips()));
}
