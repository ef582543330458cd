// Metafiles, damaged or hostile, through both converters (the content decides: WMF, placeable or not, or EMF):
// they never crash or hang; a conversion that succeeds gives a frame within the limits and a drawing within its
// bound that the SVG renderer reads and draws; the picture decoder refuses the rest with the program's error.
#include "Fuzz.h"
#include "imaging/Metafile.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QGuiApplication>
#include <QImage>
#include <initializer_list>

using namespace vedral;

namespace {

// Builds small WMF and EMF files byte by byte as seeds, then runs the input through two decoding
// calls and checks what they return. Le appends numbers low byte first and returns itself, so
// calls chain. Wmf and Emf gather records in an Le and add header and closing record only in
// plain, placeable or build, because the header holds totals known at the end. The initializer
// must create the Qt application before the first input is drawn.
struct Le {
    QByteArray b;
    Le& u16(int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Le& u32(qint64 v) { return u16(int(v & 0xFFFF)).u16(int((v >> 16) & 0xFFFF)); }
    Le& raw(const QByteArray& d)
    {
        b.append(d);
        return *this;
    }
};

class Wmf {
public:
    // The size counts 16-bit words, including its own two and the function word, hence the 3: one
    // parameter gives 4. Parameters go out as given, so callers pass them in file order, y before
    // x for 0x020B.
    Wmf& rec(int function, std::initializer_list<int> params)
    {
        body_.u32(3 + qint64(params.size())).u16(function);
        for (int p : params)
            body_.u16(p);
        return *this;
    }
    Wmf& text(int x, int y, const QByteArray& s)
    {
        // The string is padded to whole words while the count keeps its true length: 9 bytes take
        // 5 words, so the record is 3 + 1 + 5 + 2 = 11.
        const int words = int((s.size() + 1) / 2);
        body_.u32(3 + 1 + words + 2).u16(0x0521).u16(int(s.size()));
        body_.raw(s.leftJustified(words * 2, '\0')).u16(y).u16(x);
        return *this;
    }
    Wmf& bitmap(int x, int y, int w, int h)
    {
        // STRETCHDIB of a 2 x 2 24-bit bitmap
        Le dib;
        dib.u32(40).u32(2).u32(2).u16(1).u16(24).u32(0).u32(16).u32(0).u32(0).u32(0).u32(0);
        dib.raw(QByteArray::fromHex("0000ff00ff000000ff0000ffffff0000"));
        // The bitmap is 40 header bytes and two rows of 6 bytes padded to 8, together 28 words, so
        // the record is 3 + 11 + 28 = 42. The 11 must match the list below.
        body_.u32(3 + 11 + dib.b.size() / 2).u16(0x0F43);
        for (int p : {0x0020, 0x00CC, 0, 2, 2, 0, 0, h, w, y, x})
            body_.u16(p);
        body_.raw(dib.b);
        return *this;
    }
    QByteArray plain() const
    {
        Le all;
        all.raw(body_.b).u32(3).u16(0);
        qint64 maxWords = 3;
        // Finds the longest record for the header. The step is the record's own size, at least 3
        // words in what this class writes, so the walk moves on and ends.
        for (qsizetype at = 0; at + 4 <= all.b.size();) {
            const auto* p = reinterpret_cast<const uchar*>(all.b.constData()) + at;
            const qint64 words = qint64(p[0]) | qint64(p[1]) << 8 | qint64(p[2]) << 16 | qint64(p[3]) << 24;
            maxWords = std::max(maxWords, words);
            at += words * 2;
        }
        Le h;
        h.u16(1).u16(9).u16(0x0300).u32((18 + all.b.size()) / 2).u16(4).u32(maxWords).u16(0);
        return h.b + all.b;
    }
    QByteArray placeable(int l, int t, int r, int b, int inch) const
    {
        Le p;
        p.u32(0x9AC6CDD7).u16(0).u16(l).u16(t).u16(r).u16(b).u16(inch).u32(0);
        quint16 sum = 0;
        // The checksum is the XOR of the ten words before it, so it is taken once those 20 bytes
        // are complete.
        for (int i = 0; i < 20; i += 2)
            sum ^= quint16(uchar(p.b[i]) | uchar(p.b[i + 1]) << 8);
        p.u16(sum);
        return p.b + plain();
    }

private:
    Le body_;
};

class Emf {
public:
    // Here the size is in bytes and includes the 8 of type and size. The body is not padded, so
    // callers must pass a multiple of 4. build adds the header and closing record to count_.
    Emf& rec(int type, const QByteArray& body)
    {
        records_.u32(type).u32(8 + body.size()).raw(body);
        ++count_;
        return *this;
    }
    Emf& ints(int type, std::initializer_list<qint64> values)
    {
        Le b;
        for (qint64 v : values)
            b.u32(v);
        return rec(type, b.b);
    }
    Emf& text(int x, int y, const QByteArray& ascii)
    {
        Le b;
        const qint64 n = ascii.size();
        b.u32(0).u32(0).u32(-1).u32(-1).u32(1).u32(0x3F800000).u32(0x3F800000);
        // Offsets count from the record's start: 8 bytes and 17 fields of 4 put the string at 76.
        // The spacing follows, rounded up to 4: 7 characters take 14 bytes, padded to 16, so it
        // starts at 92.
        b.u32(x).u32(y).u32(n).u32(76).u32(0).u32(0).u32(0).u32(0).u32(0).u32(76 + (2 * n + 3) / 4 * 4);
        for (char c : ascii)
            b.u16(uchar(c));
        if (n % 2)
            b.u16(0);
        for (qint64 i = 0; i < n; ++i)
            b.u32(20);
        return rec(84, b.b);
    }
    QByteArray build() const
    {
        Le tail;
        tail.raw(records_.b).u32(14).u32(20).u32(0).u32(16).u32(20);
        Le h;
        h.u32(1).u32(88).u32(0).u32(0).u32(199).u32(99).u32(0).u32(0).u32(5291).u32(2645);
        h.u32(0x464D4520).u32(0x10000).u32(88 + tail.b.size()).u32(count_ + 2).u16(8).u16(0).u32(0).u32(0).u32(0);
        h.u32(1920).u32(1080).u32(508).u32(286);
        return h.b + tail.b;
    }

private:
    Le records_;
    int count_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The application picks its platform plugin when constructed, so the default goes in first; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    Wmf shapes;
    shapes.rec(0x0103, {8}).rec(0x020B, {0, 0}).rec(0x020C, {1000, 2000});
    // New objects take the lowest free slot, so the brush is 0 and the pen 1, the numbers the two
    // 0x012D records select.
    shapes.rec(0x02FC, {0, 0x00FF, 0, 0}).rec(0x012D, {0}).rec(0x02FA, {0, 20, 0, 0, 0x00FF}).rec(0x012D, {1});
    shapes.rec(0x041B, {500, 1000, 0, 0}).rec(0x0418, {1000, 2000, 500, 1000});
    shapes.rec(0x0324, {3, 10, 10, 1990, 10, 1000, 990}).rec(0x0214, {0, 0}).rec(0x0213, {1000, 2000});
    Wmf text;
    text.rec(0x020B, {100, 50}).rec(0x020C, {1000, 2000}).rec(0x0102, {1});
    text.rec(0x02FB, {-200, 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'}).rec(0x012D, {0});
    text.text(100, 300, "A<&>%s%n\xe9").text(100, 600, QByteArray(300, 'W'));
    Wmf pictures;
    pictures.rec(0x0103, {8}).rec(0x020C, {100, 100}).bitmap(0, 0, 50, 50);
    pictures.rec(0x061D, {0x0021, 0x00F0, 50, 50, 50, 50}).rec(0x0626, {0x000F, 4, 0, 0});
    Emf emf;
    emf.ints(37, {0x80000008}).ints(39, {1, 0, 0x0000FF00, 0}).ints(37, {1});
    emf.ints(43, {0, 0, 100, 50}).ints(42, {100, 50, 200, 100}).text(10, 10, "Hi<&]]>");
    emf.ints(86, {0, 0, 50, 50, 3, 0, 0, 50, 0, 50, 50}); // POLYGON16-ish bytes
    return {shapes.placeable(0, 0, 2000, 1000, 1000), shapes.plain(),   text.placeable(100, 50, 2100, 1050, 1440),
            pictures.placeable(0, 0, 100, 100, 96),   pictures.plain(), emf.build()};
}

std::vector<QByteArray> tokens()
{
    return {QByteArray::fromHex("d7cdc69a"),   QByteArray(" EMF"),
            QByteArray::fromHex("0100090000"), QByteArray::fromHex("2105"),
            QByteArray::fromHex("320a"),       QByteArray::fromHex("2403"),
            QByteArray::fromHex("2503"),       QByteArray::fromHex("430f"),
            QByteArray::fromHex("410b"),       QByteArray::fromHex("4009"),
            QByteArray::fromHex("fb02"),       QByteArray::fromHex("2d01"),
            QByteArray::fromHex("0b02"),       QByteArray::fromHex("0c02"),
            QByteArray::fromHex("0301"),       QByteArray::fromHex("0e000000"),
            QByteArray::fromHex("54000000"),   QByteArray::fromHex("51000000"),
            QByteArray::fromHex("ffff"),       QByteArray::fromHex("ff7f"),
            QByteArray::fromHex("00800000"),   QByteArray("%s%n%p")};
}

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    QString error;
    if (const std::optional<vb::MetafileData> m = vb::decodeMetafile(bytes, &error)) {
        FUZZ_CHECK(m->format != vb::MetafileFormat::None);
        FUZZ_CHECK(m->naturalPx.width() >= 1 && m->naturalPx.width() <= 32767);
        FUZZ_CHECK(m->naturalPx.height() >= 1 && m->naturalPx.height() <= 32767);
        FUZZ_CHECK(!m->svg.isEmpty() && m->svg.size() <= 2 * vb::MetafileMaxSvgBytes);
        // Scaling a long, thin frame can round a side to 0: 32767 x 1 becomes 48 x 0, and
        // expandedTo lifts it to 48 x 1.
        const QSize small = m->naturalPx.scaled(QSize(48, 48), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        FUZZ_CHECK(vb::renderMetafile(*m, small, Qt::white).size() == small);
    } else {
        FUZZ_CHECK(!error.isEmpty());
    }
    // The decoder the program installs for LoadPicture: a picture of the frame, nothing, or error 481.
    try {
        if (const std::optional<vb::Picture> p = vb::decodeMetafilePicture(bytes, QStringLiteral("x.wmf"))) {
            FUZZ_CHECK(p->isVector() && p->widthPx() >= 1 && p->heightPx() >= 1);
            FUZZ_CHECK(!p->toImage(QSize(16, 12), Qt::white).isNull());
        } else {
            // An empty result is allowed only for bytes not recognised as a metafile; a recognised
            // one that cannot be converted has to throw.
            FUZZ_CHECK(vb::metafileFormat(bytes) == vb::MetafileFormat::None);
        }
    } catch (const vb::VbError& e) {
        FUZZ_CHECK(e.number() == vb::ErrInvalidPicture);
    }
    return 0;
}
