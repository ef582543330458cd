// Metafiles as vector pictures: detection by content, the natural size from the metafile's own frame, drawing at
// any size, and damaged files refused without a crash. The fixtures are written byte by byte here.
#include "imaging/Metafile.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

using namespace vb;

namespace {

const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0), White(255, 255, 255);

class Bytes {
public:
    Bytes& u16(int v)
    {
        b_.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& u32(qint64 v) { return u16(int(v & 0xFFFF)).u16(int((v >> 16) & 0xFFFF)); }
    Bytes& raw(const QByteArray& d)
    {
        b_.append(d);
        return *this;
    }
    const QByteArray& data() const { return b_; }

private:
    QByteArray b_;
};

quint32 colorRef(const QColor& c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

// ---- WMF -------------------------------------------------------------------------------------------------------

class Wmf {
public:
    Wmf& record(int function, std::vector<int> params)
    {
        Bytes r;
        r.u32(3 + qint64(params.size())).u16(function);
        for (int p : params)
            r.u16(p);
        records_.raw(r.data());
        maxWords_ = std::max<qint64>(maxWords_, 3 + qint64(params.size()));
        return *this;
    }
    Wmf& mapMode(int mode) { return record(0x0103, {mode}); }
    Wmf& windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    Wmf& windowExt(int x, int y) { return record(0x020C, {y, x}); }
    Wmf& brush(const QColor& c)
    {
        const quint32 ref = colorRef(c);
        record(0x02FC, {0, int(ref & 0xFFFF), int(ref >> 16), 0});
        return select();
    }
    Wmf& nullPen()
    {
        record(0x02FA, {5, 0, 0, 0, 0}); // PS_NULL
        return select();
    }
    Wmf& pen(const QColor& c, int width)
    {
        const quint32 ref = colorRef(c);
        record(0x02FA, {0, width, 0, int(ref & 0xFFFF), int(ref >> 16)});
        return select();
    }
    Wmf& transparentBackground() { return record(0x0102, {1}); }
    Wmf& font(int height, const QByteArray& face)
    {
        // height, width, escapement, orientation, weight, italic|underline, strike-out|charset, precisions,
        // quality|pitch, then the face name
        std::vector<int> p{-height, 0, 0, 0, 400, 0, 0, 0, 0};
        QByteArray name = face.left(31);
        name.append('\0');
        if (name.size() % 2)
            name.append('\0');
        for (qsizetype i = 0; i < name.size(); i += 2)
            p.push_back(uchar(name[i]) | uchar(name[i + 1]) << 8);
        record(0x02FB, p);
        return select();
    }
    Wmf& line(int x1, int y1, int x2, int y2) { return record(0x0214, {y1, x1}).record(0x0213, {y2, x2}); }
    // A 24-bit bitmap stretched over the rectangle (STRETCHDIB, SRCCOPY).
    Wmf& bitmap(const QImage& img, int x, int y, int w, int h)
    {
        std::vector<int> p{0x0020, 0x00CC, 0, img.height(), img.width(), 0, 0, h, w, y, x};
        Bytes dib;
        const int stride = (img.width() * 3 + 3) / 4 * 4;
        dib.u32(40).u32(img.width()).u32(img.height()).u16(1).u16(24).u32(0).u32(stride * img.height());
        dib.u32(0).u32(0).u32(0).u32(0);
        for (int row = img.height() - 1; row >= 0; --row) {
            QByteArray line;
            for (int col = 0; col < img.width(); ++col) {
                const QColor c = img.pixelColor(col, row);
                line.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
            }
            line.append(QByteArray(stride - line.size(), '\0'));
            dib.raw(line);
        }
        for (qsizetype i = 0; i < dib.data().size(); i += 2)
            p.push_back(uchar(dib.data()[i]) | uchar(dib.data()[i + 1]) << 8);
        return record(0x0F43, p);
    }
    Wmf& patBlt(int x, int y, int w, int h, quint32 rop)
    {
        return record(0x061D, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    }
    Wmf& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    Wmf& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    Wmf& text(int x, int y, const QByteArray& s)
    {
        std::vector<int> p{int(s.size())};
        for (qsizetype i = 0; i < s.size(); i += 2)
            p.push_back(uchar(s[i]) | (i + 1 < s.size() ? uchar(s[i + 1]) << 8 : 0));
        p.push_back(y);
        p.push_back(x);
        return record(0x0521, p);
    }

    QByteArray plain() const
    {
        Bytes body;
        body.raw(records_.data());
        body.u32(3).u16(0); // closing record
        Bytes h;
        h.u16(1).u16(9).u16(0x0300).u32((18 + body.data().size()) / 2).u16(objects_).u32(maxWords_).u16(0);
        return h.data() + body.data();
    }
    QByteArray placeable(int left, int top, int right, int bottom, int inch) const
    {
        Bytes p;
        p.u32(0x9AC6CDD7).u16(0).u16(left).u16(top).u16(right).u16(bottom).u16(inch).u32(0);
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= quint16(uchar(p.data()[i]) | uchar(p.data()[i + 1]) << 8);
        p.u16(sum);
        return p.data() + plain();
    }

private:
    Wmf& select() { return record(0x012D, {objects_++}); }

public:
    Wmf& select0() { return select(); }

private:
    Bytes records_;
    qint64 maxWords_ = 3;
    int objects_ = 0;
};

// Red rectangle over the left half of the top half, green ellipse in the bottom right quarter.
Wmf redAndGreenDrawing()
{
    Wmf w;
    w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).nullPen();
    w.brush(Red).rectangle(0, 0, 1000, 500);
    w.brush(Green).ellipse(1000, 500, 2000, 1000);
    return w;
}
QByteArray placeableWmf() { return redAndGreenDrawing().placeable(0, 0, 2000, 1000, 1000); }

// ---- EMF -------------------------------------------------------------------------------------------------------

struct EmfFrame {
    int bl, bt, br, bb; // rclBounds, device pixels
    int fl, ft, fr, fb; // rclFrame, 0.01 mm
    int devW = 1920, devH = 1080, mmW = 508, mmH = 286;
};

class Emf {
public:
    Emf& record(int type, const QByteArray& body)
    {
        Bytes r;
        r.u32(type).u32(8 + body.size()).raw(body);
        records_.raw(r.data());
        ++count_;
        return *this;
    }
    Emf& brush(int handle, const QColor& c)
    {
        record(39, Bytes().u32(handle).u32(0).u32(colorRef(c)).u32(0).data());
        return record(37, Bytes().u32(handle).data());
    }
    Emf& nullPen() { return record(37, Bytes().u32(0x80000008).data()); }
    Emf& rectangle(int l, int t, int r, int b) { return record(43, Bytes().u32(l).u32(t).u32(r).u32(b).data()); }
    Emf& ellipse(int l, int t, int r, int b) { return record(42, Bytes().u32(l).u32(t).u32(r).u32(b).data()); }
    Emf& font(int handle, int height, const QString& face)
    {
        Bytes f; // LOGFONTW: height, width, escapement, orientation, weight, then bytes, then 32 UTF-16 units
        f.u32(handle).u32(-height).u32(0).u32(0).u32(0).u32(400).u32(0).u32(0);
        QByteArray name(64, '\0');
        for (int i = 0; i < std::min<int>(int(face.size()), 31); ++i) {
            name[2 * i] = char(face[i].unicode() & 0xFF);
            name[2 * i + 1] = char(face[i].unicode() >> 8);
        }
        record(82, f.raw(name).data());
        return record(37, Bytes().u32(handle).data());
    }
    // EMR_EXTTEXTOUTW: bounds, graphics mode, two scales, then the text's reference point, length, string offset,
    // options, rectangle and advances offset; the string (or glyph indices) and the advances follow.
    Emf& text(int x, int y, const std::vector<quint16>& units, quint32 options)
    {
        const qint64 n = qint64(units.size());
        const qint64 offString = 76, offDx = offString + (2 * n + 3) / 4 * 4;
        Bytes b;
        b.u32(0).u32(0).u32(-1).u32(-1).u32(1).u32(0x3F800000).u32(0x3F800000);
        b.u32(x).u32(y).u32(n).u32(offString).u32(options).u32(0).u32(0).u32(0).u32(0).u32(offDx);
        for (quint16 u : units)
            b.u16(u);
        if (n % 2)
            b.u16(0);
        for (qint64 i = 0; i < n; ++i)
            b.u32(20);
        return record(84, b.data());
    }

    QByteArray build(const EmfFrame& f) const
    {
        Bytes tail;
        tail.raw(records_.data());
        tail.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF
        const qint64 total = 88 + tail.data().size();
        Bytes h;
        h.u32(1).u32(88).u32(f.bl).u32(f.bt).u32(f.br).u32(f.bb).u32(f.fl).u32(f.ft).u32(f.fr).u32(f.fb);
        h.u32(0x464D4520).u32(0x10000).u32(total).u32(count_ + 2).u16(8).u16(0).u32(0).u32(0).u32(0);
        h.u32(f.devW).u32(f.devH).u32(f.mmW).u32(f.mmH);
        return h.data() + tail.data();
    }

private:
    Bytes records_;
    int count_ = 0;
};

// Blue rectangle over the top left quarter, yellow ellipse in the bottom right one, of a 200 x 100 pixel drawing.
Emf blueAndYellowDrawing()
{
    Emf e;
    e.nullPen().brush(1, Blue).rectangle(0, 0, 100, 50).brush(2, Yellow).ellipse(100, 50, 200, 100);
    return e;
}
// 5291 x 2645 HIMETRIC at 1920 pixels to 508 mm: 200 x 100 device pixels.
const EmfFrame StandardFrame{0, 0, 199, 99, 0, 0, 5291, 2645};
QByteArray standardEmf() { return blueAndYellowDrawing().build(StandardFrame); }

// ---- helpers ---------------------------------------------------------------------------------------------------

bool near(QColor a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string colourAt(const QImage& img, int x, int y) { return img.pixelColor(x, y).name().toStdString(); }

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

QByteArray jpegBytes()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return out;
}

} // namespace

TEST(Metafile, DetectsTheFormatByContent)
{
    EXPECT_EQ(metafileFormat(placeableWmf()), MetafileFormat::Wmf);
    EXPECT_EQ(metafileFormat(redAndGreenDrawing().plain()), MetafileFormat::Wmf);
    EXPECT_EQ(metafileFormat(standardEmf()), MetafileFormat::Emf);
    EXPECT_EQ(metafileFormat(jpegBytes()), MetafileFormat::None);
    EXPECT_EQ(metafileFormat(QByteArray("BM\0\0\0\0", 6)), MetafileFormat::None);
    EXPECT_EQ(metafileFormat(QByteArray()), MetafileFormat::None);
    // An EMF header record without the signature is not an EMF.
    QByteArray noSignature = standardEmf();
    noSignature[41] = 'X';
    EXPECT_EQ(metafileFormat(noSignature), MetafileFormat::None);
}

TEST(Metafile, PlaceableWmfHasTheSizeOfItsBoundingBox)
{
    struct Case {
        int left, top, right, bottom, inch;
        double himetricW, himetricH;
        int pxW, pxH;
    };
    // HIMETRIC = units x 2540 / inch; pixels = HIMETRIC x 1440 / 2540 / 15.
    const Case cases[] = {
        {0, 0, 2000, 1000, 1000, 5080, 2540, 192, 96},    {0, 0, 2880, 1440, 1440, 5080, 2540, 192, 96}, // twips
        {100, 50, 2100, 1050, 1000, 5080, 2540, 192, 96},                                                // offset box
        {0, 0, 1000, 1000, 576, 4410, 4410, 167, 167}, // 4409.72 rounds to whole HIMETRIC
        {0, 1000, 2000, 0, 1000, 5080, 2540, 192, 96}, // top and bottom swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom << " /"
                                        << c.inch);
        Wmf w;
        w.mapMode(8)
            .windowOrg(std::min(c.left, c.right), std::min(c.top, c.bottom))
            .windowExt(std::abs(c.right - c.left), std::abs(c.bottom - c.top))
            .nullPen()
            .brush(Red)
            .rectangle(std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
                       std::max(c.top, c.bottom));
        QString error;
        const auto m = decodeMetafile(w.placeable(c.left, c.top, c.right, c.bottom, c.inch), &error);
        ASSERT_TRUE(m) << error.toStdString();
        EXPECT_EQ(m->format, MetafileFormat::Wmf);
        EXPECT_DOUBLE_EQ(m->frameHimetric.width(), c.himetricW);
        EXPECT_DOUBLE_EQ(m->frameHimetric.height(), c.himetricH);
        EXPECT_EQ(m->naturalPx, QSize(c.pxW, c.pxH));
    }
}

TEST(Metafile, PlaceableWmfDrawsItsShapesWhereTheyAre)
{
    const auto m = decodeMetafile(placeableWmf());
    ASSERT_TRUE(m);
    ASSERT_EQ(m->naturalPx, QSize(192, 96));
    const QImage img = renderMetafile(*m, m->naturalPx, White);
    ASSERT_EQ(img.size(), QSize(192, 96));
    EXPECT_TRUE(near(img.pixelColor(48, 24), Red)) << colourAt(img, 48, 24);
    EXPECT_TRUE(near(img.pixelColor(5, 5), Red)) << colourAt(img, 5, 5);
    EXPECT_TRUE(near(img.pixelColor(90, 44), Red)) << colourAt(img, 90, 44);
    EXPECT_TRUE(near(img.pixelColor(144, 72), Green)) << colourAt(img, 144, 72);
    for (QPoint p : {QPoint(150, 20), QPoint(20, 80), QPoint(100, 10), QPoint(189, 50), QPoint(100, 94)})
        EXPECT_TRUE(near(img.pixelColor(p), White)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
}

TEST(Metafile, DrawsAtAnySizeWithoutResampling)
{
    const auto m = decodeMetafile(placeableWmf());
    ASSERT_TRUE(m);
    // Eight times larger and out of proportion: the frame fills the image, and the rectangle's edge stays sharp.
    const QImage big = renderMetafile(*m, QSize(1536, 200), White);
    ASSERT_EQ(big.size(), QSize(1536, 200));
    EXPECT_EQ(big.pixelColor(765, 50), Red) << colourAt(big, 765, 50);
    EXPECT_EQ(big.pixelColor(771, 50), White) << colourAt(big, 771, 50);
    EXPECT_EQ(big.pixelColor(400, 97), Red) << colourAt(big, 400, 97);
    EXPECT_EQ(big.pixelColor(400, 103), White) << colourAt(big, 400, 103);
    EXPECT_TRUE(near(big.pixelColor(1152, 150), Green));
    // A transparent background leaves the empty parts transparent.
    const QImage clear = renderMetafile(*m, QSize(96, 48), Qt::transparent);
    EXPECT_EQ(clear.pixelColor(80, 10).alpha(), 0);
    EXPECT_EQ(clear.pixelColor(20, 10).alpha(), 255);
    EXPECT_TRUE(renderMetafile(*m, QSize(0, 10), White).isNull());
}

TEST(Metafile, WmfFrameIsItsWindowNotTheExtentOfItsDrawing)
{
    // One small rectangle in the middle of a 2000 x 1000 frame: it must not be stretched to fill the picture.
    struct Case {
        const char* name;
        Wmf wmf;
    };
    Wmf anisotropic;
    anisotropic.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).nullPen().brush(Blue).rectangle(500, 250, 1000, 500);
    Wmf byInch; // no mapping mode: the bounding box and the inch units place the drawing
    byInch.nullPen().brush(Blue).rectangle(500, 250, 1000, 500);
    Wmf shiftedWindow; // the window's origin at the box's corner
    shiftedWindow.mapMode(8)
        .windowOrg(300, 200)
        .windowExt(2000, 1000)
        .nullPen()
        .brush(Blue)
        .rectangle(800, 450, 1300, 700);
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"anisotropic", anisotropic.placeable(0, 0, 2000, 1000, 1000)},
        {"by inch", byInch.placeable(0, 0, 2000, 1000, 1000)},
        {"shifted window", shiftedWindow.placeable(300, 200, 2300, 1200, 1000)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QString error;
        const auto m = decodeMetafile(bytes, &error);
        ASSERT_TRUE(m) << error.toStdString();
        ASSERT_EQ(m->naturalPx, QSize(192, 96));
        const QImage img = renderMetafile(*m, m->naturalPx, White);
        // The rectangle covers x 48..96, y 24..48.
        EXPECT_TRUE(near(img.pixelColor(72, 36), Blue)) << colourAt(img, 72, 36);
        EXPECT_TRUE(near(img.pixelColor(52, 28), Blue)) << colourAt(img, 52, 28);
        EXPECT_TRUE(near(img.pixelColor(92, 45), Blue)) << colourAt(img, 92, 45);
        const QPoint outside[] = {{44, 36}, {100, 36}, {72, 20}, {72, 52}, {5, 5}, {180, 90}};
        for (QPoint p : outside)
            EXPECT_TRUE(near(img.pixelColor(p), White)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
    }
}

TEST(Metafile, WmfWithoutPlaceableHeaderTakesItsWindowOrItsDrawing)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize px;
        QPoint red, white;
    };
    Wmf small; // 200 x 100 units: screen pixels
    small.mapMode(8).windowOrg(0, 0).windowExt(200, 100).nullPen().brush(Red).rectangle(0, 0, 100, 50);
    Wmf large; // 2880 x 1440 units: twips, 2 x 1 inch
    large.mapMode(8).windowOrg(0, 0).windowExt(2880, 1440).nullPen().brush(Red).rectangle(0, 0, 1440, 720);
    Wmf pixels; // no window: the drawing's own extent in pixels
    pixels.nullPen().brush(Red).rectangle(10, 20, 110, 70);
    const Case cases[] = {
        {"small window", small.plain(), {200, 100}, {50, 25}, {150, 75}},
        {"large window", large.plain(), {192, 96}, {48, 24}, {144, 72}},
        {"drawing extent", pixels.plain(), {100, 50}, {50, 25}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto m = decodeMetafile(c.bytes, &error);
        ASSERT_TRUE(m) << error.toStdString();
        EXPECT_NEAR(m->naturalPx.width(), c.px.width(), 1);
        EXPECT_NEAR(m->naturalPx.height(), c.px.height(), 1);
        const QImage img = renderMetafile(*m, m->naturalPx, White);
        EXPECT_TRUE(near(img.pixelColor(c.red), Red)) << colourAt(img, c.red.x(), c.red.y());
        if (c.white.x() >= 0) {
            EXPECT_TRUE(near(img.pixelColor(c.white), White)) << colourAt(img, c.white.x(), c.white.y());
        }
    }
}

TEST(Metafile, EmfHasTheSizeOfItsFrame)
{
    QString error;
    const auto m = decodeMetafile(standardEmf(), &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_EQ(m->format, MetafileFormat::Emf);
    EXPECT_DOUBLE_EQ(m->frameHimetric.width(), 5291);
    EXPECT_DOUBLE_EQ(m->frameHimetric.height(), 2645);
    // 5291 x 1440 / 2540 = 2999.6 twips: 200 pixels; 2645: 1499.5 twips, 100 pixels.
    EXPECT_EQ(m->naturalPx, QSize(200, 100));

    const QImage img = renderMetafile(*m, m->naturalPx, White);
    EXPECT_TRUE(near(img.pixelColor(50, 25), Blue)) << colourAt(img, 50, 25);
    EXPECT_TRUE(near(img.pixelColor(5, 45), Blue)) << colourAt(img, 5, 45);
    EXPECT_TRUE(near(img.pixelColor(150, 75), Yellow)) << colourAt(img, 150, 75);
    for (QPoint p : {QPoint(150, 20), QPoint(50, 80), QPoint(195, 5), QPoint(105, 95)})
        EXPECT_TRUE(near(img.pixelColor(p), White)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
}

TEST(Metafile, EmfShowsItsFrameWhateverItsBounds)
{
    struct Case {
        const char* name;
        EmfFrame frame;
        QSize px;
        QPoint blue, yellow, white;
    };
    const Case cases[] = {
        // No bounds recorded: the frame alone places the drawing.
        {"empty bounds", {0, 0, -1, -1, 0, 0, 5291, 2645}, {200, 100}, {50, 25}, {150, 75}, {150, 20}},
        // Bounds tighter than the frame: the frame still decides.
        {"tight bounds", {0, 0, 150, 80, 0, 0, 5291, 2645}, {200, 100}, {50, 25}, {150, 75}, {150, 20}},
        // Frame over the right half only: the ellipse fills its lower half, the rectangle is outside.
        {"right half", {0, 0, 199, 99, 2646, 0, 5291, 2645}, {100, 100}, {-1, -1}, {50, 75}, {50, 20}},
        // No frame: the bounds through the reference device (1920 px to 508 mm) give the size.
        {"no frame", {0, 0, 200, 100, 0, 0, 0, 0}, {200, 100}, {50, 25}, {150, 75}, {150, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto m = decodeMetafile(blueAndYellowDrawing().build(c.frame), &error);
        ASSERT_TRUE(m) << error.toStdString();
        EXPECT_NEAR(m->naturalPx.width(), c.px.width(), 1);
        EXPECT_NEAR(m->naturalPx.height(), c.px.height(), 1);
        const QImage img = renderMetafile(*m, m->naturalPx, White);
        if (c.blue.x() >= 0) {
            EXPECT_TRUE(near(img.pixelColor(c.blue), Blue)) << colourAt(img, c.blue.x(), c.blue.y());
        }
        EXPECT_TRUE(near(img.pixelColor(c.yellow), Yellow)) << colourAt(img, c.yellow.x(), c.yellow.y());
        EXPECT_TRUE(near(img.pixelColor(c.white), White)) << colourAt(img, c.white.x(), c.white.y());
    }
}

TEST(Metafile, ContentDecidesNotTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    // A WMF named .emf, an EMF named .wmf, a WMF named .jpg: all load by what they hold.
    const auto wmfAsEmf = loadMetafile(writeFile(dir, "drawing.emf", placeableWmf()), &error);
    ASSERT_TRUE(wmfAsEmf) << error.toStdString();
    EXPECT_EQ(wmfAsEmf->format, MetafileFormat::Wmf);
    EXPECT_EQ(wmfAsEmf->naturalPx, QSize(192, 96));
    const auto emfAsWmf = loadMetafile(writeFile(dir, "drawing.wmf", standardEmf()), &error);
    ASSERT_TRUE(emfAsWmf) << error.toStdString();
    EXPECT_EQ(emfAsWmf->format, MetafileFormat::Emf);
    EXPECT_TRUE(loadMetafile(writeFile(dir, "drawing.jpg", placeableWmf())));

    // JPEG bytes in a .wmf are not a metafile.
    error.clear();
    EXPECT_FALSE(loadMetafile(writeFile(dir, "photo.wmf", jpegBytes()), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(loadMetafile(dir.filePath("missing.wmf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Metafile, TruncatedFilesAreRefused)
{
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"placeable WMF", placeableWmf()},
        {"plain WMF", redAndGreenDrawing().plain()},
        {"EMF", standardEmf()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(decodeMetafile(bytes));
        // Every cut, down to nothing: refused with a reason, never a crash.
        for (qsizetype n = bytes.size() - 1; n >= 0; --n) {
            QString error;
            EXPECT_FALSE(decodeMetafile(bytes.left(n), &error)) << "cut at " << n;
            EXPECT_FALSE(error.isEmpty()) << "cut at " << n;
        }
    }
}

TEST(Metafile, DamagedFilesNeverCrash)
{
    // Garbage behind a valid signature, and files with bytes overwritten at random: each either loads or is
    // refused; a load always has a usable drawing.
    QByteArray garbage = QByteArray::fromHex("d7cdc69a");
    garbage += QByteArray(200, char(0xFF));
    EXPECT_FALSE(decodeMetafile(garbage));
    QByteArray emfGarbage = standardEmf().left(88) + QByteArray(64, char(0x7F));
    EXPECT_FALSE(decodeMetafile(emfGarbage));

    QRandomGenerator rng(481);
    const QByteArray seeds[] = {placeableWmf(), redAndGreenDrawing().plain(), standardEmf()};
    int loaded = 0;
    for (const QByteArray& seed : seeds) {
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = seed;
            const int hits = 1 + int(rng.bounded(4));
            for (int i = 0; i < hits; ++i) {
                // Keep the signature most of the time, so the damage reaches the decoders.
                const qsizetype at = 4 + qsizetype(rng.bounded(quint32(bytes.size() - 4)));
                bytes[at] = char(rng.bounded(256));
            }
            if (const auto m = decodeMetafile(bytes)) {
                ++loaded;
                EXPECT_FALSE(renderMetafile(*m, QSize(32, 16), White).isNull());
            }
        }
    }
    EXPECT_GT(loaded, 0); // harmless changes (colours, coordinates) still load
}

TEST(Metafile, RepeatedLoadsGiveTheSameDrawing)
{
    const QByteArray wmf = placeableWmf(), emf = standardEmf();
    const auto firstWmf = decodeMetafile(wmf), firstEmf = decodeMetafile(emf);
    ASSERT_TRUE(firstWmf && firstEmf);
    for (int i = 0; i < 40; ++i) {
        const auto w = decodeMetafile(wmf);
        const auto e = decodeMetafile(emf);
        ASSERT_TRUE(w && e);
        EXPECT_EQ(w->svg, firstWmf->svg);
        EXPECT_EQ(e->svg, firstEmf->svg);
        decodeMetafile(wmf.left(wmf.size() / 2)); // failures in between leave nothing behind
    }
}

TEST(Metafile, ColoursAreExactAndFillsOpaque)
{
    // Colours off the SVG colour names, under a transparent background mode (which concerns hatches and text
    // boxes only): the fill and the pen keep their exact colours at full strength.
    const QColor brown(200, 100, 50), steel(10, 120, 230);
    Wmf w;
    w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).transparentBackground().nullPen().brush(brown);
    w.rectangle(0, 0, 1000, 500);
    w.pen(steel, 60).line(0, 800, 2000, 800);
    QString error;
    const auto wmf = decodeMetafile(w.placeable(0, 0, 2000, 1000, 1000), &error);
    ASSERT_TRUE(wmf) << error.toStdString();
    const QImage img = renderMetafile(*wmf, wmf->naturalPx, White);
    EXPECT_TRUE(near(img.pixelColor(48, 24), brown, 2)) << colourAt(img, 48, 24);
    EXPECT_TRUE(near(img.pixelColor(100, 77), steel, 2)) << colourAt(img, 100, 77);
    EXPECT_TRUE(near(img.pixelColor(100, 70), White, 2)) << colourAt(img, 100, 70);

    Emf e;
    e.nullPen().brush(1, brown).rectangle(0, 0, 100, 50);
    const auto emf = decodeMetafile(e.build(StandardFrame), &error);
    ASSERT_TRUE(emf) << error.toStdString();
    const QImage emfImg = renderMetafile(*emf, emf->naturalPx, White);
    EXPECT_TRUE(near(emfImg.pixelColor(50, 25), brown, 2)) << colourAt(emfImg, 50, 25);
}

TEST(Metafile, WmfBitmapsAndPatternFillsAreDrawnInPlace)
{
    QImage quad(2, 2, QImage::Format_RGB32);
    quad.setPixelColor(0, 0, Red);
    quad.setPixelColor(1, 0, Green);
    quad.setPixelColor(0, 1, Blue);
    quad.setPixelColor(1, 1, Yellow);
    Wmf w; // the bitmap over the right half of the frame, pattern fills on the left
    w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).bitmap(quad, 1000, 0, 1000, 1000);
    w.brush(Green).patBlt(0, 500, 500, 500, 0xF00021).patBlt(500, 500, 500, 500, 0x000042);
    QString error;
    const auto m = decodeMetafile(w.placeable(0, 0, 2000, 1000, 1000), &error);
    ASSERT_TRUE(m) << error.toStdString();
    const QImage img = renderMetafile(*m, m->naturalPx, White);
    // Each bitmap pixel covers 48 x 48 pixels of the 192 x 96 picture; its centre has its colour.
    EXPECT_TRUE(near(img.pixelColor(120, 24), Red, 16)) << colourAt(img, 120, 24);
    EXPECT_TRUE(near(img.pixelColor(168, 24), Green, 16)) << colourAt(img, 168, 24);
    EXPECT_TRUE(near(img.pixelColor(120, 72), Blue, 16)) << colourAt(img, 120, 72);
    EXPECT_TRUE(near(img.pixelColor(168, 72), Yellow, 16)) << colourAt(img, 168, 72);
    EXPECT_TRUE(near(img.pixelColor(24, 72), Green)) << colourAt(img, 24, 72);
    EXPECT_TRUE(near(img.pixelColor(72, 72), Qt::black)) << colourAt(img, 72, 72);
    EXPECT_TRUE(near(img.pixelColor(48, 24), White)) << colourAt(img, 48, 24);
}

TEST(Metafile, TextWithMarkupCharactersIsKeptAndDrawn)
{
    Wmf w;
    w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).transparentBackground().font(400, "Arial");
    w.text(100, 200, QByteArray("A<&>\"'\xe9 \x80z"));
    QString error;
    const auto m = decodeMetafile(w.placeable(0, 0, 2000, 1000, 1000), &error);
    ASSERT_TRUE(m) << error.toStdString();
    // The bytes are Windows-1252: e acute and the euro sign.
    EXPECT_TRUE(m->svg.contains("A&lt;&amp;&gt;\"'\xc3\xa9 \xe2\x82\xacz")) << m->svg.toStdString();
    const QImage img = renderMetafile(*m, m->naturalPx, White);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 20); // the text is drawn
}

// Text drawn by Qt in a family it must find a fallback for (which keeps fontconfig data in use); counts its dark
// pixels.
int drawFallbackText(int round)
{
    QImage img(120, 30, QImage::Format_RGB32);
    img.fill(White);
    {
        QPainter p(&img);
        QFont f(QStringLiteral("No Such Family %1").arg(round));
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 120, 30), Qt::AlignCenter, QString::fromUtf8("Wm \u4e2d\u0416"));
    }
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += img.pixelColor(x, y).lightness() < 128;
    return dark;
}

TEST(Metafile, EmfTextLoadsAndLeavesTheFontsWorking)
{
    // Plain text, and text given as glyph indices: the converter looks the latter up through fontconfig, which must
    // not be torn down under the program (fontconfig would abort it).
    Emf e;
    e.font(1, 30, QStringLiteral("DejaVu Sans")).text(10, 10, {'H', 'i', '<', '&'}, 0).text(10, 50, {43, 76}, 0x10);
    const QByteArray bytes = e.build(StandardFrame);
    for (int round = 0; round < 3; ++round) {
        EXPECT_GT(drawFallbackText(round), 10);
        QString error;
        const auto m = decodeMetafile(bytes, &error);
        ASSERT_TRUE(m) << error.toStdString();
        EXPECT_TRUE(m->svg.contains("Hi<&")) << m->svg.toStdString(); // inside CDATA
        EXPECT_FALSE(renderMetafile(*m, m->naturalPx, White).isNull());
    }
    EXPECT_GT(drawFallbackText(3), 10);
}

TEST(Metafile, DecoderGivesVectorPicturesAndRefusesDamagedOnes)
{
    // Not a metafile: left to the other decoders.
    EXPECT_FALSE(decodeMetafilePicture(jpegBytes(), QStringLiteral("photo.wmf")));

    const std::optional<Picture> wmf = decodeMetafilePicture(placeableWmf(), QStringLiteral("a.emf"));
    ASSERT_TRUE(wmf);
    EXPECT_TRUE(wmf->isVector());
    EXPECT_EQ(wmf->sizePx(), QSize(192, 96));
    EXPECT_DOUBLE_EQ(wmf->widthHimetric(), 5080);
    EXPECT_FLOAT_EQ(wmf->WidthTwips(), 2880);
    EXPECT_FLOAT_EQ(wmf->HeightTwips(), 1440);
    const QImage img = wmf->toImage(QSize(384, 192), White);
    EXPECT_TRUE(near(img.pixelColor(96, 48), Red)) << colourAt(img, 96, 48);
    EXPECT_TRUE(near(img.pixelColor(300, 48), White)) << colourAt(img, 300, 48);

    const std::optional<Picture> emf = decodeMetafilePicture(standardEmf(), QStringLiteral("b.emf"));
    ASSERT_TRUE(emf);
    EXPECT_EQ(emf->sizePx(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(emf->heightHimetric(), 2645);

    // Drawing into a rectangle draws nothing outside it.
    QImage canvas(300, 200, QImage::Format_ARGB32);
    canvas.fill(White);
    {
        QPainter p(&canvas);
        wmf->render(p, QRectF(100, 50, 96, 48));
    }
    EXPECT_TRUE(near(canvas.pixelColor(120, 60), Red));
    EXPECT_TRUE(near(canvas.pixelColor(99, 60), White));
    EXPECT_TRUE(near(canvas.pixelColor(120, 49), White));

    const QByteArray wmfBytes = placeableWmf();
    try {
        decodeMetafilePicture(wmfBytes.left(wmfBytes.size() - 10), QStringLiteral("cut.wmf"));
        ADD_FAILURE() << "a truncated metafile must raise an error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrInvalidPicture);
    }
}

TEST(Metafile, LongTextRecordsNeverCrash)
{
    // The device prints a text in one piece through a buffer that starts at 128 bytes; a 70000-byte record holds a
    // string of 4464 (its count is 16-bit).
    for (const int length : {127, 128, 1000, 65535, 70000}) {
        Wmf w;
        w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).transparentBackground().font(100, "Arial");
        QByteArray s(length, 'W');
        s[0] = 'B';
        s[length - 1] = 'E';
        w.text(10, 200, s);
        QString error;
        const auto m = decodeMetafile(w.placeable(0, 0, 2000, 1000, 1000), &error);
        ASSERT_TRUE(m) << length << ": " << error.toStdString();
        const qsizetype shown = std::min(length, length & 0xFFFF);
        EXPECT_TRUE(m->svg.contains(">B" + QByteArray(shown - 2, 'W') + "E<") || length > 0xFFFF) << length;
        EXPECT_TRUE(m->svg.contains(">B" + QByteArray(shown - 1, 'W') + "<") || length <= 0xFFFF) << length;
    }
}

TEST(Metafile, TextIsNeverReadAsAPrintFormat)
{
    Wmf w;
    w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).transparentBackground().font(100, "Arial");
    const QByteArray s = QByteArray("%s%n%x%p%%").repeated(30);
    w.text(10, 200, s);
    QString error;
    const auto m = decodeMetafile(w.placeable(0, 0, 2000, 1000, 1000), &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_TRUE(m->svg.contains(">" + s + "<")) << m->svg.left(2000).toStdString();
}

TEST(Metafile, LongLinesOfNumbersAreWrittenWhole)
{
    // A dash-dot-dot pen of the widest kind, one window unit blown up to 32767 device units: the dash pattern's six
    // numbers make one line longer than the device's first buffer, which it used to fill with garbage.
    Wmf w;
    w.mapMode(8).windowOrg(0, 0).windowExt(1, 1).record(0x020E, {32767, 32767}); // viewport extent
    w.record(0x02FA, {4, 32767, 0, 0, 0}).select0().line(0, 0, 1, 1);
    QString error;
    const auto m = decodeMetafile(w.placeable(0, 0, 341, 341, 1), &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_TRUE(m->svg.contains("stroke-width:1072660480.000000;")) << m->svg.toStdString();
    EXPECT_TRUE(m->svg.contains("stroke-dasharray:10726604800.000000 2145320960.000000 1072660480.000000 "
                                "2145320960.000000 1072660480.000000 2145320960.000000;"))
        << m->svg.toStdString();
}

namespace {

int loadError(const QString& path)
{
    try {
        LoadPicture(path);
        return 0;
    } catch (const VbError& e) {
        return e.number();
    }
}

} // namespace

TEST(Metafile, LongTextFilesLoadAsPictures)
{
    addPictureDecoder(&decodeMetafilePicture);
    QTemporaryDir dir;
    for (const int length : {127, 128, 1000, 70000}) {
        Wmf w;
        w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000).font(100, "Arial").text(10, 200, QByteArray(length, 'x'));
        const QString path =
            writeFile(dir, QString("text-record-%1-bytes.wmf").arg(length), w.placeable(0, 0, 2000, 1000, 1000));
        EXPECT_EQ(LoadPicture(path).sizePx(), QSize(192, 96)) << length;
    }
}

TEST(Metafile, PastTheRecordBoundItIsAnInvalidPicture)
{
    addPictureDecoder(&decodeMetafilePicture);
    QTemporaryDir dir;
    // Every record counts, the closing one aside.
    auto wmfOf = [](qsizetype records) {
        Wmf w;
        w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000);
        for (qsizetype i = 3; i < records; ++i)
            w.record(0x0214, {int(i % 1000), int(i % 2000)}); // MOVETO
        return w.placeable(0, 0, 2000, 1000, 1000);
    };
    EXPECT_EQ(loadError(writeFile(dir, "wmf-at-the-bound.wmf", wmfOf(MetafileMaxRecords))), 0);
    EXPECT_EQ(loadError(writeFile(dir, "wmf-past-the-bound.wmf", wmfOf(MetafileMaxRecords + 1))), 481);
    // The header and the closing record count in an EMF.
    auto emfOf = [](qsizetype records) {
        Emf e;
        for (qsizetype i = 2; i < records; ++i)
            e.rectangle(int(i % 190), int(i % 90), int(i % 190) + 10, int(i % 90) + 10);
        return e.build(StandardFrame);
    };
    EXPECT_EQ(loadError(writeFile(dir, "emf-at-the-bound.emf", emfOf(MetafileMaxRecords))), 0);
    EXPECT_EQ(loadError(writeFile(dir, "emf-past-the-bound.emf", emfOf(MetafileMaxRecords + 1))), 481);
}

TEST(Metafile, ADrawingPastItsSizeBoundIsAnInvalidPicture)
{
    addPictureDecoder(&decodeMetafilePicture);
    QTemporaryDir dir;
    // Few records, each a polyline of 32000 points: 20 bytes of drawing a point.
    auto polylines = [](int count) {
        Wmf w;
        w.mapMode(8).windowOrg(0, 0).windowExt(2000, 1000);
        std::vector<int> p{32000};
        for (int i = 0; i < 32000; ++i) {
            p.push_back(i % 2000);
            p.push_back((i * 7) % 1000);
        }
        for (int i = 0; i < count; ++i)
            w.record(0x0325, p);
        return w.placeable(0, 0, 2000, 1000, 1000);
    };
    EXPECT_EQ(loadError(writeFile(dir, "wmf-long-drawing.wmf", polylines(80))), 481);
    EXPECT_EQ(loadError(writeFile(dir, "wmf-shorter-drawing.wmf", polylines(4))), 0);
}

TEST(Metafile, TheWindowThreadHandlesEventsWhileABigMetafileDecodes)
{
    addPictureDecoder(&decodeMetafilePicture);
    QTemporaryDir dir;
    Emf e;
    for (int i = 0; i < 60000; ++i)
        e.rectangle(i % 190, i % 90, i % 190 + 10, i % 90 + 10);
    const QString path = writeFile(dir, "big.emf", e.build(StandardFrame));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    const Picture p = LoadPictureYielding(path);
    EXPECT_TRUE(p.isVector());
    EXPECT_GE(ticks, 1);
}

TEST(Metafile, APlaceableFileIsShownThroughItsOwnWindow)
{
    // A polygon 500 units inside a 30000 x 20000 unit window, outlined 200 units wide: whatever the bounding box's
    // corner, the window the file sets is what the picture shows, as the system plays it. Drawn at 2000 x 1333.
    const struct {
        const char* what;
        int left, top; // the bounding box's corner (30000 x 20000 units at 1440 to the inch)
        bool org, ext; // the file sets its window origin, its extent
        int mapMode;   // 0: none set
        int ox, oy;    // the window origin the file sets, where it draws
    } cases[] = {
        {"box at the origin, window elsewhere", 0, 0, true, true, 0, 1000, 2000},
        {"box and window at different corners", 2500, -3000, true, true, 0, 1000, 2000},
        {"window origin only", 0, 0, true, false, 0, 1000, 2000},
        {"no window: the box is the window", 1000, 2000, false, false, 0, 1000, 2000},
        {"anisotropic window elsewhere", 0, 0, true, true, 8, 1000, 2000},
        {"anisotropic, box off the origin", -5000, 7000, true, true, 8, 1000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wmf w;
        if (c.mapMode)
            w.mapMode(c.mapMode);
        if (c.org)
            w.windowOrg(c.ox, c.oy);
        if (c.ext)
            w.windowExt(30000, 20000);
        w.brush(Red).pen(Blue, 200);
        const int l = c.ox + 500, t = c.oy + 500, r = c.ox + 29500, b = c.oy + 19500;
        w.record(0x0324, {4, l, t, r, t, r, b, l, b}); // POLYGON
        const auto picture = decodeMetafilePicture(w.placeable(c.left, c.top, c.left + 30000, c.top + 20000, 1440),
                                                   QStringLiteral("frame.wmf"));
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->sizePx(), QSize(2000, 1333));
        const QImage img = picture->toImage(picture->sizePx(), White);
        // The outline at all four corners (33 px in, 13 px wide), white outside it, red inside.
        for (const QPoint p : {QPoint(33, 33), QPoint(1966, 33), QPoint(33, 1300), QPoint(1966, 1300)})
            EXPECT_TRUE(near(img.pixelColor(p), Blue)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
        for (const QPoint p : {QPoint(15, 15), QPoint(1985, 15), QPoint(15, 1318), QPoint(1985, 1318)})
            EXPECT_TRUE(near(img.pixelColor(p), White)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
        for (const QPoint p : {QPoint(60, 60), QPoint(1000, 666), QPoint(1940, 1273)})
            EXPECT_TRUE(near(img.pixelColor(p), Red)) << p.x() << "," << p.y() << " " << colourAt(img, p.x(), p.y());
    }
}

TEST(Metafile, AHeavyDrawingIsShownAsDrawnOnceWhereItWasRead)
{
    // The same red left half, drawn by more records than are drawn at each paint, and by fewer: both pictures
    // show the same at any size, the heavy one from its image.
    auto drawing = [](qsizetype records) {
        Emf e;
        e.nullPen().brush(1, Red);
        for (qsizetype i = 4; i < records; ++i)
            e.rectangle(0, 0, 100, 100);
        return e.build(StandardFrame);
    };
    for (const qsizetype records : {MetafileHeavyRecords - 10, MetafileHeavyRecords + 10}) {
        SCOPED_TRACE(records);
        const auto picture = decodeMetafilePicture(drawing(records), QStringLiteral("heavy.emf"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->sizePx(), QSize(200, 100));
        for (const QSize size : {QSize(200, 100), QSize(60, 30), QSize(3000, 1500)}) {
            const QImage img = picture->toImage(size, White);
            const int w = size.width(), h = size.height();
            EXPECT_TRUE(near(img.pixelColor(w / 4, h / 2), Red)) << w << " " << colourAt(img, w / 4, h / 2);
            EXPECT_TRUE(near(img.pixelColor(w * 3 / 4, h / 2), White)) << w << " " << colourAt(img, w * 3 / 4, h / 2);
        }
    }
}
