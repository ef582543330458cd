#include "imaging/Metafile.h"
#include "runtime/FileSystem.h"
#include "runtime/Picture.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

// libemf2svg calls FcFini() after it looks up the font of glyph-indexed text (common in real EMF files). That
// tears down fontconfig's process-wide state while Qt still holds on to it, and fontconfig then asserts and aborts
// the program. A running program never needs fontconfig finalised, so the process-wide function does nothing.
extern "C" __attribute__((visibility("default"))) void FcFini(void) {}

namespace vb {

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableSize = 22;
constexpr qsizetype WmfHeaderSize = 18;
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr qsizetype EmfHeaderMin = 88;
constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr int MaxSidePx = 32767;
// Fonts libwmf measures text with (fonts-urw-base35); without any font every libwmf call fails.
// Longer than any line the SVG device prints, texts aside.
constexpr unsigned long StringBufferBytes = 4096;
constexpr const char* UrwFontDir = "/usr/share/fonts/type1/urw-base35";

quint16 u16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}
qint16 s16(const QByteArray& b, qsizetype at) { return qint16(u16(b, at)); }
quint32 u32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
qint32 s32(const QByteArray& b, qsizetype at) { return qint32(u32(b, at)); }
void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QSize pxFromHimetric(QSizeF himetric)
{
    auto side = [](double h) {
        return int(std::clamp<long long>(roundHalfEven(h * 1440.0 / 2540.0 / TwipsPerPixel), 1, MaxSidePx + 1));
    };
    return {side(himetric.width()), side(himetric.height())};
}

bool sizeAcceptable(QSize px, QString* error)
{
    if (px.width() > MaxSidePx || px.height() > MaxSidePx)
        return fail(error, QStringLiteral("metafile frame too large"));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// WMF

// Mapping-mode numbers of the metafile records.
enum : int { MmText = 1, MmLoMetric, MmHiMetric, MmLoEnglish, MmHiEnglish, MmTwips, MmIsotropic, MmAnisotropic };
constexpr int MmDpi = 100; // libwmf's own mode for a placeable file before it sets one

// Follows libwmf's logical-to-device mapping (device units are points) up to the first drawing record, so that
// the frame can be handed to the SVG device in the same device units as the drawing.
struct WmfMapping {
    int mode = MmText;
    double inch = 1440;
    double pw = 1, ph = 1;
    double wox = 0, woy = 0, ww = 1024, wh = 1024;
    double vox = 0, voy = 0, vw = 1024, vh = 1024;
    bool windowOrgSet = false, windowExtSet = false;

    bool scaled() const { return mode == MmIsotropic || mode == MmAnisotropic; }
    void rescale()
    {
        if (!scaled())
            return;
        if (ww != 0 && vw != 0)
            pw = vw / ww;
        if (wh != 0 && vh != 0)
            ph = vh / wh;
    }
    void setMode(int m)
    {
        constexpr double PtPerMm = 72.0 / 25.4;
        switch (m) {
        case MmText: pw = ph = 1; break;
        case MmLoMetric: pw = ph = 0.1 * PtPerMm; break;
        case MmHiMetric: pw = ph = 0.01 * PtPerMm; break;
        case MmLoEnglish: pw = ph = 0.72; break;
        case MmHiEnglish: pw = ph = 0.072; break;
        case MmTwips: pw = ph = 0.05; break;
        case MmIsotropic:
        case MmAnisotropic:
            mode = m;
            rescale();
            return;
        default:
            pw = ph = 72.0 / inch;
            m = MmDpi;
            break;
        }
        mode = m;
    }
    double effPw() const { return !scaled() && ww < 0 ? -pw : pw; }
    double effPh() const { return !scaled() && wh < 0 ? -ph : ph; }
    double devX(double x) const { return (x - wox) * effPw() - vox; }
    double devY(double y) const { return (y - woy) * effPh() - voy; }
};

struct WmfInfo {
    bool placeable = false;
    int left = 0, top = 0, right = 0, bottom = 0, inch = 0;
    qsizetype headerAt = 0;
    qsizetype end = 0;     // just past the closing record
    qsizetype records = 0; // the closing record aside
    quint32 maxRecordWords = 0;
    WmfMapping map; // as it stands at the first drawing record
};

// Records that only set state; anything else draws, and the mapping it draws with gives the frame.
bool wmfStateRecord(quint16 f)
{
    switch (f) {
    case 0x0103:
    case 0x020B:
    case 0x020C:
    case 0x020D:
    case 0x020E:
    case 0x020F:
    case 0x0410:
    case 0x0211:
    case 0x0412:
    case 0x0201:
    case 0x0102:
    case 0x0104:
    case 0x0105:
    case 0x0106:
    case 0x0107:
    case 0x0108:
    case 0x0209:
    case 0x020A:
    case 0x012E:
    case 0x001E:
    case 0x0127:
    case 0x012D:
    case 0x01F0:
    case 0x02FA:
    case 0x02FB:
    case 0x02FC:
    case 0x00F7:
    case 0x0234:
    case 0x0035:
    case 0x06FF:
    case 0x0142:
    case 0x01F9:
    case 0x0626:
    case 0x0416:
    case 0x0415:
    case 0x012C:
    case 0x0231:
    case 0x0149:
    case 0x0220: return true;
    default: return false;
    }
}

void applyMappingRecord(WmfMapping& m, quint16 f, const QByteArray& d, qsizetype par, quint32 words)
{
    auto p = [&](quint32 i) -> double { return i < words ? s16(d, par + 2 * i) : 0; };
    switch (f) {
    case 0x0103:
        if (words >= 1)
            m.setMode(u16(d, par));
        break;
    case 0x020B:
        if (words >= 2) {
            m.wox = p(1);
            m.woy = p(0);
            m.windowOrgSet = true;
        }
        break;
    case 0x020C:
        if (words >= 2) {
            m.ww = p(1);
            m.wh = p(0);
            m.windowExtSet = true;
            m.rescale();
        }
        break;
    case 0x020D:
        if (words >= 2) {
            m.vox = p(1) * m.pw;
            m.voy = p(0) * m.ph;
        }
        break;
    case 0x020E:
        if (words >= 2) {
            m.vw = p(1);
            m.vh = p(0);
            m.rescale();
        }
        break;
    case 0x020F:
        if (words >= 2) {
            m.wox += p(1);
            m.woy += p(0);
            m.windowOrgSet = true;
        }
        break;
    case 0x0211:
        if (words >= 2) {
            m.vox += p(1) * m.pw;
            m.voy += p(0) * m.ph;
        }
        break;
    case 0x0410: // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        if (words >= 4 && p(2) != 0 && p(0) != 0) {
            m.ww = m.ww * p(3) / p(2);
            m.wh = m.wh * p(1) / p(0);
            m.rescale();
        }
        break;
    case 0x0412:
        if (words >= 4 && p(2) != 0 && p(0) != 0) {
            m.vw = m.vw * p(3) / p(2);
            m.vh = m.vh * p(1) / p(0);
            m.rescale();
        }
        break;
    default: break;
    }
}

// A device-independent bitmap inside a record, [at, end): its header must be one the readers know and its pixels
// must all be there, or libwmf reads (and loops over) a bitmap of whatever size the header claims.
bool dibSane(const QByteArray& d, qsizetype at, qsizetype end, bool paletteIndices)
{
    if (end - at < 12)
        return false;
    const quint32 headerSize = u32(d, at);
    qint64 width, height;
    int bpp;
    quint32 compression = 0, colours = 0;
    if (headerSize == 12) {
        width = u16(d, at + 4);
        height = u16(d, at + 6);
        bpp = u16(d, at + 10);
    } else if (headerSize >= 40 && headerSize <= 124 && end - at >= qsizetype(headerSize)) {
        width = s32(d, at + 4);
        height = std::abs(qint64(s32(d, at + 8)));
        bpp = u16(d, at + 14);
        compression = u32(d, at + 16);
        colours = u32(d, at + 32);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (bpp <= 8 && colours > (1u << bpp))
        return false;
    qint64 entries = bpp <= 8 ? (colours ? colours : 1 << bpp) : colours;
    if (compression == 3 && headerSize == 40)
        entries += 3; // the colour masks
    if (entries > 256 + 3)
        return false;
    const qint64 palette = entries * (paletteIndices ? 2 : headerSize == 12 ? 3 : 4);
    const qint64 bits = at + qint64(headerSize) + palette;
    if (bits > end)
        return false;
    switch (compression) {
    case 0: // BI_RGB
    case 3: // BI_BITFIELDS
        return (width * bpp + 31) / 32 * 4 * height <= end - bits;
    case 1: // BI_RLE8
    case 2: // BI_RLE4
        return width * height <= 64LL * 1024 * 1024;
    default: return false;
    }
}

// The bitmap of a record that carries one, where the record's layout puts it.
bool wmfBitmapSane(const QByteArray& d, quint16 function, qsizetype par, qsizetype end)
{
    const qsizetype words = (end - par) / 2;
    switch (function) {
    case 0x0F43: // STRETCHDIB: rop, usage, 8 coordinates
        return dibSane(d, par + 22, end, u16(d, par + 4) == 1);
    case 0x0B41: // DIBSTRETCHBLT: rop, 8 coordinates; without a bitmap one word more than those
        return words <= 11 || dibSane(d, par + 20, end, false);
    case 0x0940: // DIBBITBLT: rop, 6 coordinates
        return words <= 9 || dibSane(d, par + 16, end, false);
    case 0x0D33: // SETDIBTODEV: usage, 8 values
        return dibSane(d, par + 18, end, u16(d, par) == 1);
    case 0x0142: // DIBCREATEPATTERNBRUSH: style, usage
        return dibSane(d, par + 4, end, u16(d, par + 2) == 1);
    case 0x0922: // BITBLT and STRETCHBLT with an old-style bitmap: its row width and height must fit
    case 0x0B23: {
        const qsizetype bitmapAt = par + (function == 0x0922 ? 16 : 20);
        if (words <= (function == 0x0922 ? 9 : 11))
            return true;
        if (end - bitmapAt < 10)
            return false;
        const qint64 height = u16(d, bitmapAt + 4), rowBytes = u16(d, bitmapAt + 6);
        return height * rowBytes <= end - bitmapAt - 10;
    }
    case 0x01F9: { // CREATEPATTERNBRUSH
        if (end - par < 10)
            return false;
        return qint64(u16(d, par + 4)) * u16(d, par + 6) <= end - par - 10;
    }
    default: return true;
    }
}

// Checks the header and walks every record: a file cut short, or records that overrun it, is damaged.
bool parseWmf(const QByteArray& d, WmfInfo& info, QString* error)
{
    const qsizetype n = d.size();
    info.placeable = n >= 4 && u32(d, 0) == PlaceableKey;
    if (info.placeable) {
        if (n < PlaceableSize + WmfHeaderSize)
            return fail(error, QStringLiteral("WMF cut short in its header"));
        info.left = s16(d, 6);
        info.top = s16(d, 8);
        info.right = s16(d, 10);
        info.bottom = s16(d, 12);
        info.inch = u16(d, 14);
        if (info.right < info.left)
            std::swap(info.left, info.right);
        if (info.bottom < info.top)
            std::swap(info.top, info.bottom);
        if (info.inch == 0 || info.right == info.left || info.bottom == info.top)
            return fail(error, QStringLiteral("WMF with an empty bounding box"));
        info.headerAt = PlaceableSize;
    }
    const qsizetype h = info.headerAt;
    if (n < h + WmfHeaderSize)
        return fail(error, QStringLiteral("WMF cut short in its header"));
    const quint16 type = u16(d, h), headerWords = u16(d, h + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return fail(error, QStringLiteral("not a WMF header"));

    info.map = WmfMapping{};
    if (info.placeable) {
        info.map.inch = info.inch;
        info.map.setMode(MmDpi);
    }
    bool drawing = false;
    qsizetype pos = h + 2 * headerWords;
    for (qsizetype records = 0;; ++records) {
        if (records > MetafileMaxRecords) // the closing record aside
            return fail(error, QStringLiteral("WMF with too many records"));
        if (n - pos < 6)
            return fail(error, QStringLiteral("WMF cut short (no closing record)"));
        const quint32 words = u32(d, pos);
        const quint16 function = u16(d, pos + 4);
        if (words < 3)
            return fail(error, QStringLiteral("WMF record with a bad size"));
        if (words > quint32((n - pos) / 2))
            return fail(error, QStringLiteral("WMF cut short inside a record"));
        if (words == 3 && function == 0) {
            info.end = pos + 6;
            info.records = records;
            break;
        }
        info.maxRecordWords = std::max(info.maxRecordWords, words);
        if (!wmfBitmapSane(d, function, pos + 6, pos + qsizetype(words) * 2))
            return fail(error, QStringLiteral("WMF with a damaged bitmap"));
        if (!drawing) {
            if (wmfStateRecord(function))
                applyMappingRecord(info.map, function, d, pos + 6, words - 3);
            else
                drawing = true;
        }
        pos += qsizetype(words) * 2;
    }
    return true;
}

// What the device prints in place of a text: no format directives, nothing the device writes otherwise.
constexpr const char* TextStandIn = "\x01text\x01";

// libwmf's SVG device writes every colour as the nearest of the SVG colour names, fills half transparent when
// the background mode is transparent (a mode that only concerns hatches and text boxes), and writes text bytes
// unescaped. Its drawing calls are wrapped so that the stream knows the call's exact colours and text, and puts
// them right as the device writes them: each style item comes in one piece ("fill:red", "stroke:navy").
struct SvgSink {
    std::string text;
    wmfFunctionReference device{}; // the SVG device's own calls
    std::optional<wmfRGB> fill, stroke;
    bool wrapped = false; // inside a wrapped drawing call
    const char* textString = nullptr;
    wmfD_Rect frame{};            // device units shown on the canvas
    double width = 0, height = 0; // the canvas
    bool tooLong = false;         // the drawing passed its bound: the rest is dropped and the player stopped

    // Newer devices write device units under a viewBox, older ones map the frame to the canvas themselves.
    QPointF canvasPoint(double x, double y) const
    {
        if (text.find("viewBox") != std::string::npos)
            return {x, y};
        return {(x - frame.TL.x) / (frame.BR.x - frame.TL.x) * width,
                (y - frame.TL.y) / (frame.BR.y - frame.TL.y) * height};
    }
    bool hasFrame() const { return frame.BR.x > frame.TL.x && frame.BR.y > frame.TL.y; }
};

void appendHex(std::string& out, const char* item, const wmfRGB& c)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%s#%02x%02x%02x", item, c.r, c.g, c.b);
    out += buffer;
}

// Windows-1252 text as escaped UTF-8; characters XML does not allow are left out.
void appendText(std::string& out, const char* s)
{
    QStringDecoder cp1252("windows-1252");
    const QString text = cp1252.isValid() ? QString(cp1252.decode(QByteArrayView(s))) : QString::fromLatin1(s);
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += "&amp;";
        else if (c == QLatin1Char('<'))
            out += "&lt;";
        else if (c == QLatin1Char('>'))
            out += "&gt;";
        else if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QString(c).toStdString();
    }
}

int sinkPuts(char* s, void* context)
{
    SvgSink& sink = *static_cast<SvgSink*>(context);
    if (sink.tooLong || qsizetype(sink.text.size()) > MetafileMaxSvgBytes) {
        sink.tooLong = true;
        return 0;
    }
    if (sink.wrapped) {
        if (sink.textString && std::strcmp(s, TextStandIn) == 0) {
            appendText(sink.text, sink.textString);
            sink.textString = nullptr;
            return 0;
        }
        if (sink.fill && std::strncmp(s, "fill:", 5) == 0 && std::strcmp(s, "fill:none") != 0) {
            appendHex(sink.text, "fill:", *sink.fill);
            return 0;
        }
        if (sink.stroke && std::strncmp(s, "stroke:", 7) == 0 && std::strcmp(s, "stroke:none") != 0) {
            appendHex(sink.text, "stroke:", *sink.stroke);
            return 0;
        }
        if (std::strcmp(s, "fill-opacity:0.5; ") == 0) {
            sink.text += "fill-opacity:1.0; ";
            return 0;
        }
    }
    sink.text += s;
    return 0;
}
// Called by the player after each record: a non-zero answer stops it.
int sinkStatus(void* context, float) { return static_cast<SvgSink*>(context)->tooLong ? 1 : 0; }
int sinkReset(void* context)
{
    static_cast<SvgSink*>(context)->text.clear();
    return 0;
}

void endCall(SvgSink& sink)
{
    sink.fill.reset();
    sink.stroke.reset();
    sink.wrapped = false;
    sink.textString = nullptr;
}

SvgSink& sinkOf(wmfAPI* api) { return *static_cast<SvgSink*>(WMF_SVG_GetData(api)->out->context); }

// Shapes: filled with the brush, outlined with the pen.
template <typename T>
using DrawCall = void (*)(wmfAPI*, T*);
template <typename T, DrawCall<T> wmfFunctionReference::*Slot>
void shapeCall(wmfAPI* api, T* arg)
{
    SvgSink& sink = sinkOf(api);
    const wmfDC* dc = arg->dc;
    sink.fill = dc && dc->brush ? std::optional<wmfRGB>(dc->brush->lbColor) : std::nullopt;
    sink.stroke = dc && dc->pen ? std::optional<wmfRGB>(dc->pen->lopnColor) : std::nullopt;
    sink.wrapped = true;
    if (DrawCall<T> call = sink.device.*Slot)
        call(api, arg);
    endCall(sink);
}

// The device prints the text as a printf format (a "%n" in a file would write memory) in one piece (a long one
// overruns its buffer): it gets a short stand-in, which the stream replaces with the real text.
void textCall(wmfAPI* api, wmfDrawText_t* arg)
{
    SvgSink& sink = sinkOf(api);
    sink.fill = arg->dc ? std::optional<wmfRGB>(arg->dc->textcolor) : std::nullopt;
    sink.textString = arg->str ? arg->str : "";
    sink.wrapped = true;
    char* const text = arg->str;
    arg->str = const_cast<char*>(TextStandIn);
    if (sink.device.draw_text)
        sink.device.draw_text(api, arg);
    arg->str = text;
    endCall(sink);
}

void pixelCall(wmfAPI* api, wmfDrawPixel_t* arg)
{
    SvgSink& sink = sinkOf(api);
    sink.fill = arg->color;
    sink.wrapped = true;
    if (sink.device.draw_pixel)
        sink.device.draw_pixel(api, arg);
    endCall(sink);
}

// Bitmaps, which the device places wrongly (a scaled size scaled again): written here as PNG. The two raster
// operations of the mask trick keep their effect over a plain background: an AND-ed bitmap leaves white out, an
// OR-ed one black.
void bitmapCall(wmfAPI* api, wmfBMP_Draw_t* arg)
{
    constexpr U32 SrcAnd = 0x8800C6, SrcPaint = 0xEE0086;
    SvgSink& sink = sinkOf(api);
    const int w = arg->crop.w, h = arg->crop.h;
    if (!arg->bmp.data || w == 0 || h == 0 || qint64(w) * h > 64LL * 1024 * 1024 || !sink.hasFrame())
        return;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return;
    for (int j = 0; j < h; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(h - 1 - j)); // bitmap rows run bottom up
        for (int i = 0; i < w; ++i) {
            wmfRGB c{};
            wmf_ipa_bmp_color(api, &arg->bmp, &c, unsigned(arg->crop.x + i), unsigned(arg->crop.y + j));
            const bool clear = (arg->type == SrcAnd && c.r == 255 && c.g == 255 && c.b == 255) ||
                               (arg->type == SrcPaint && c.r == 0 && c.g == 0 && c.b == 0);
            line[i] = clear ? 0 : qRgb(c.r, c.g, c.b);
        }
    }
    const QPointF p1 = sink.canvasPoint(arg->pt.x, arg->pt.y);
    const QPointF p2 = sink.canvasPoint(arg->pt.x + arg->pixel_width * w, arg->pt.y + arg->pixel_height * h);
    image = image.mirrored(p2.x() < p1.x(), p2.y() < p1.y());
    const double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    char place[160];
    std::snprintf(place, sizeof place, "<image x=\"%f\" y=\"%f\" width=\"%f\" height=\"%f\" ", std::min(x1, x2),
                  std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    sink.text += place;
    sink.text += "preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
    sink.text += png.toBase64().toStdString();
    sink.text += "\"/>\n";
}

// Pattern fills of a rectangle, which the device leaves out: the brush's colour, white or black.
void patternCall(wmfAPI* api, wmfROP_Draw_t* arg)
{
    constexpr U32 PatCopy = 0xF00021, Whiteness = 0xFF0062, Blackness = 0x000042;
    constexpr U16 NullBrush = 1; // BS_NULL
    SvgSink& sink = sinkOf(api);
    wmfRGB c{};
    if (arg->ROP == PatCopy && arg->dc && arg->dc->brush && arg->dc->brush->lbStyle != NullBrush)
        c = arg->dc->brush->lbColor;
    else if (arg->ROP == Whiteness)
        c = {255, 255, 255};
    else if (arg->ROP != Blackness)
        return;
    if (!sink.hasFrame())
        return;
    const QRectF r =
        QRectF(sink.canvasPoint(arg->TL.x, arg->TL.y), sink.canvasPoint(arg->BR.x, arg->BR.y)).normalized();
    char rect[200];
    std::snprintf(rect, sizeof rect, "<rect x=\"%f\" y=\"%f\" width=\"%f\" height=\"%f\" style=\"stroke:none; ", r.x(),
                  r.y(), r.width(), r.height());
    sink.text += rect;
    appendHex(sink.text, "fill:", c);
    sink.text += "\" />\n";
}

void wrapDevice(wmfAPI* api, SvgSink& sink)
{
    auto* calls = static_cast<wmfFunctionReference*>(api->function_reference);
    sink.device = *calls;
    using R = wmfFunctionReference;
    calls->draw_pie = shapeCall<wmfDrawArc_t, &R::draw_pie>;
    calls->draw_chord = shapeCall<wmfDrawArc_t, &R::draw_chord>;
    calls->draw_arc = shapeCall<wmfDrawArc_t, &R::draw_arc>;
    calls->draw_ellipse = shapeCall<wmfDrawArc_t, &R::draw_ellipse>;
    calls->draw_line = shapeCall<wmfDrawLine_t, &R::draw_line>;
    calls->poly_line = shapeCall<wmfPolyLine_t, &R::poly_line>;
    calls->draw_polygon = shapeCall<wmfPolyLine_t, &R::draw_polygon>;
    calls->draw_polypolygon = shapeCall<wmfPolyPoly_t, &R::draw_polypolygon>;
    calls->draw_rectangle = shapeCall<wmfDrawRectangle_t, &R::draw_rectangle>;
    calls->region_frame = shapeCall<wmfPolyRectangle_t, &R::region_frame>;
    calls->region_paint = shapeCall<wmfPolyRectangle_t, &R::region_paint>;
    calls->draw_text = textCall;
    calls->draw_pixel = pixelCall;
    calls->bmp_draw = bitmapCall;
    calls->rop_draw = patternCall;
}

// libwmf's error messages, caught in memory for the error text rather than printed.
class ErrorLog {
public:
    ErrorLog() { file_ = open_memstream(&buffer_, &size_); }
    ~ErrorLog()
    {
        if (file_)
            std::fclose(file_);
        std::free(buffer_);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    FILE* file() const { return file_; }
    QString firstLine()
    {
        if (!file_)
            return {};
        std::fflush(file_);
        const QString all = QString::fromLocal8Bit(buffer_, qsizetype(size_)).trimmed();
        return all.section(QLatin1Char('\n'), 0, 0).trimmed();
    }

private:
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

const char* wmfErrorText(wmf_error_t e)
{
    switch (e) {
    case wmf_E_InsMem: return "out of memory";
    case wmf_E_BadFile: return "unreadable";
    case wmf_E_BadFormat: return "corrupt";
    case wmf_E_EOF: return "cut short";
    case wmf_E_DeviceError: return "device error";
    case wmf_E_Glitch: return "cannot be drawn";
    case wmf_E_Assert: return "internal check failed";
    case wmf_E_UserExit: return "stopped";
    default: return "failed";
    }
}

// Owns one libwmf session; destroyed on every path.
class WmfSession {
public:
    ~WmfSession()
    {
        if (!api_)
            return;
        if (opened_)
            wmf_mem_close(api_);
        wmf_api_destroy(api_);
    }
    wmfAPI*& api() { return api_; }
    void setOpened() { opened_ = true; }

private:
    wmfAPI* api_ = nullptr;
    bool opened_ = false;
};

bool wmfToSvg(const QByteArray& data, MetafileData& out, QString* error)
{
    WmfInfo info;
    if (!parseWmf(data, info, error))
        return false;

    // libwmf reads the record size limit from the header and sizes its buffer by it: give it the true one.
    QByteArray file = data.left(info.end);
    put32(file, info.headerAt + 6, quint32((info.end - info.headerAt) / 2));
    put32(file, info.headerAt + 12, info.maxRecordWords);

    ErrorLog log;
    char* fontDirs[] = {const_cast<char*>(UrwFontDir), nullptr};
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    options.fontdirs = fontDirs;
    options.error_out = log.file();
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_FONTDIRS | WMF_OPT_NO_DEBUG;
    flags |= log.file() ? WMF_OPT_LOG_ERROR : WMF_OPT_NO_ERROR;

    SvgSink sink;
    wmfStream stream{&sink, sinkPuts, sinkReset};
    auto failed = [&](wmf_error_t e) {
        const QString detail = log.firstLine();
        const QString suffix = detail.isEmpty() ? QString() : QStringLiteral(": ") + detail;
        return fail(error, QStringLiteral("WMF %1%2").arg(QLatin1String(wmfErrorText(e)), suffix));
    };

    WmfSession session;
    wmf_error_t e = wmf_api_create(&session.api(), flags, &options);
    if (e != wmf_E_None)
        return failed(e);
    wmfAPI* api = session.api();
    // libwmf's printf grows its 128-byte buffer and then reuses a spent argument list: a long line (large numbers,
    // a dash pattern of six of them) must fit at the first try.
    while (api->string_buffer.length < StringBufferBytes)
        if (wmf_strbuf_grow(api) == 0)
            return failed(wmf_E_InsMem);
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = &stream;
    device->Description = nullptr;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    wrapDevice(api, sink);

    e = wmf_mem_open(api, reinterpret_cast<unsigned char*>(file.data()), long(file.size()));
    if (e != wmf_E_None)
        return failed(e);
    session.setOpened();
    wmfD_Rect scanned{};
    e = wmf_scan(api, 0, &scanned);
    if (e != wmf_E_None)
        return failed(e);

    // The frame, in libwmf's device units, and its natural size.
    const WmfMapping& m = info.map;
    wmfD_Rect frame{};
    QSizeF himetric;
    auto setFrame = [&frame](double x1, double y1, double x2, double y2) {
        frame.TL.x = float(std::min(x1, x2));
        frame.TL.y = float(std::min(y1, y2));
        frame.BR.x = float(std::max(x1, x2));
        frame.BR.y = float(std::max(y1, y2));
    };
    if (info.placeable) {
        // The system plays a placeable file with the bounding box as its window, which the file's own window
        // origin and extent replace: a drawing placed by its window, not by the box, is shown whole.
        const double ox = m.windowOrgSet ? m.wox : info.left, oy = m.windowOrgSet ? m.woy : info.top;
        const double ex = m.windowExtSet ? m.ww : info.right - info.left;
        const double ey = m.windowExtSet ? m.wh : info.bottom - info.top;
        setFrame(m.devX(ox), m.devY(oy), m.devX(ox + ex), m.devY(oy + ey));
    } else if (m.scaled()) { // the window fills the picture, as when the system plays it into a rectangle
        setFrame(-m.vox, -m.voy, m.vw - m.vox, m.vh - m.voy);
    } else {
        frame = scanned;
    }

    if (info.placeable) {
        himetric = QSizeF(std::round((info.right - info.left) * 2540.0 / info.inch),
                          std::round((info.bottom - info.top) * 2540.0 / info.inch));
    } else {
        double unitsW, unitsH, perInch;
        if (m.scaled() && m.windowExtSet) {
            unitsW = std::abs(m.ww);
            unitsH = std::abs(m.wh);
            perInch = unitsW * unitsH <= 1024.0 * 1024.0 ? 96 : 1440;
        } else {
            // Device units are points, but MM_TEXT units are the screen's pixels.
            const double perPoint = (m.mode == MmText || m.scaled()) ? 1.0 : 96.0 / 72.0;
            unitsW = (scanned.BR.x - scanned.TL.x) * perPoint;
            unitsH = (scanned.BR.y - scanned.TL.y) * perPoint;
            perInch = 96;
        }
        himetric = QSizeF(std::round(unitsW * 2540.0 / perInch), std::round(unitsH * 2540.0 / perInch));
    }
    if (!(frame.BR.x > frame.TL.x) || !(frame.BR.y > frame.TL.y) || himetric.width() < 1 || himetric.height() < 1)
        return fail(error, QStringLiteral("WMF with an empty frame"));
    const QSize px = pxFromHimetric(himetric);
    if (!sizeAcceptable(px, error))
        return false;

    device->bbox = frame;
    sink.frame = frame;
    sink.width = px.width();
    sink.height = px.height();
    device->width = unsigned(px.width());
    device->height = unsigned(px.height());
    wmf_status_function(api, &sink, sinkStatus);
    wmfD_Rect played{};
    e = wmf_play(api, 0, &played);
    if (sink.tooLong)
        return fail(error, QStringLiteral("WMF drawing too long"));
    if (e != wmf_E_None)
        return failed(e);

    out.format = MetafileFormat::Wmf;
    out.records = info.records;
    out.svg = QByteArray::fromStdString(sink.text);
    out.frameHimetric = himetric;
    out.naturalPx = px;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// EMF

struct EmfRect {
    qint64 left, top, right, bottom;
    qint64 width() const { return right - left; }
    qint64 height() const { return bottom - top; }
    bool valid() const { return right > left && bottom > top; }
};
EmfRect emfRect(const QByteArray& d, qsizetype at)
{
    return {s32(d, at), s32(d, at + 4), s32(d, at + 8), s32(d, at + 12)};
}

QByteArray number(double v) { return QByteArray::number(v, 'f', 4); }

bool emfToSvg(const QByteArray& data, MetafileData& out, QString* error)
{
    const qsizetype n = data.size();
    if (n < EmfHeaderMin || u32(data, 0) != EmrHeader || u32(data, 40) != EmfSignature)
        return fail(error, QStringLiteral("not an EMF header"));
    const quint32 headerSize = u32(data, 4);
    if (headerSize < EmfHeaderMin || headerSize % 4 != 0 || headerSize > quint64(n))
        return fail(error, QStringLiteral("EMF header with a bad size"));
    qsizetype pos = 0, end = 0, records = 0;
    for (; end == 0; ++records) {
        if (records >= MetafileMaxRecords) // the header and the closing record count too
            return fail(error, QStringLiteral("EMF with too many records"));
        if (n - pos < 8)
            return fail(error, QStringLiteral("EMF cut short (no closing record)"));
        const quint32 type = u32(data, pos), size = u32(data, pos + 4);
        if (size < 8 || size % 4 != 0)
            return fail(error, QStringLiteral("EMF record with a bad size"));
        if (size > quint64(n - pos))
            return fail(error, QStringLiteral("EMF cut short inside a record"));
        if (pos > 0 && type == EmrHeader)
            return fail(error, QStringLiteral("EMF with a second header"));
        pos += size;
        if (type == EmrEof)
            end = pos;
    }

    const EmfRect bounds = emfRect(data, 8), frame = emfRect(data, 24);
    const qint32 devW = s32(data, 72), devH = s32(data, 76), mmW = s32(data, 80), mmH = s32(data, 84);
    // The reference device's pixels to the millimetre, as the player maps the frame to the drawing.
    const double pxPerMmX = devW > 0 && mmW > 0 ? double(devW) / mmW : 96 / 25.4;
    const double pxPerMmY = devH > 0 && mmH > 0 ? double(devH) / mmH : 96 / 25.4;

    QSizeF himetric;
    double fx, fy, fw, fh; // the frame in device units
    if (frame.valid()) {
        himetric = QSizeF(double(frame.width()), double(frame.height()));
        fx = frame.left * pxPerMmX / 100;
        fy = frame.top * pxPerMmY / 100;
        fw = frame.width() * pxPerMmX / 100;
        fh = frame.height() * pxPerMmY / 100;
    } else if (bounds.valid()) {
        himetric = QSizeF(std::round(bounds.width() * 100 / pxPerMmX), std::round(bounds.height() * 100 / pxPerMmY));
        fx = double(bounds.left);
        fy = double(bounds.top);
        fw = double(bounds.width());
        fh = double(bounds.height());
    } else {
        return fail(error, QStringLiteral("EMF with an empty frame"));
    }
    if (himetric.width() < 1 || himetric.height() < 1 || !(fw > 0) || !(fh > 0))
        return fail(error, QStringLiteral("EMF with an empty frame"));
    const QSize px = pxFromHimetric(himetric);
    if (!sizeAcceptable(px, error))
        return false;

    // libemf2svg scales its output by the bounds and divides by their size: give it usable ones. The description
    // is not needed; leaving it out spares the converter an offset to trust.
    QByteArray file = data.left(end);
    EmfRect ref = bounds;
    if (!ref.valid()) {
        ref = {qint64(std::floor(fx)), qint64(std::floor(fy)), qint64(std::ceil(fx + fw)), qint64(std::ceil(fy + fh))};
        ref.right = std::max(ref.right, ref.left + 1);
        ref.bottom = std::max(ref.bottom, ref.top + 1);
        if (ref.left < INT32_MIN || ref.right > INT32_MAX || ref.top < INT32_MIN || ref.bottom > INT32_MAX)
            return fail(error, QStringLiteral("EMF frame out of range"));
        put32(file, 8, quint32(qint32(ref.left)));
        put32(file, 12, quint32(qint32(ref.top)));
        put32(file, 16, quint32(qint32(ref.right)));
        put32(file, 20, quint32(qint32(ref.bottom)));
    }
    put32(file, 48, quint32(end)); // nBytes
    put32(file, 60, 0);            // nDescription
    put32(file, 64, 0);            // offDescription

    char nameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = false; // dual files carry plain records too, which the converter knows best
    options.svgDelimiter = false;
    options.imgWidth = 0;
    options.imgHeight = 0;
    char* body = nullptr;
    size_t bodyLength = 0;
    const int ok = emf2svg(file.data(), size_t(file.size()), &body, &bodyLength, &options);
    const QByteArray drawing = body ? QByteArray(body, qsizetype(bodyLength)) : QByteArray();
    std::free(body);
    if (!ok || drawing.isEmpty())
        return fail(error, QStringLiteral("EMF could not be converted (damaged records)"));
    if (drawing.size() > MetafileMaxSvgBytes)
        return fail(error, QStringLiteral("EMF drawing too long"));

    // Its drawing is in device units less the bounds' corner; the canvas shows the frame.
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                     "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" preserveAspectRatio=\"none\" width=\"";
    svg += QByteArray::number(px.width()) + "\" height=\"" + QByteArray::number(px.height()) + "\" viewBox=\"";
    svg += number(fx - ref.left) + ' ' + number(fy - ref.top) + ' ' + number(fw) + ' ' + number(fh) + "\">\n";
    svg += drawing;
    svg += "</svg>\n";

    out.format = MetafileFormat::Emf;
    out.records = std::max<qsizetype>(records - 2, 0);
    out.svg = svg;
    out.frameHimetric = himetric;
    out.naturalPx = px;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

// libwmf writes text bytes as the file holds them (a Windows code page); XML wants UTF-8.
QByteArray asUtf8(const QByteArray& svg)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(svg);
    if (!utf8.hasError())
        return svg;
    return QString::fromLatin1(svg).toUtf8();
}

// The root element gets the namespaces some devices leave out, and a canvas that fills its target exactly,
// whatever the target's proportions.
QByteArray normalizedRoot(const QByteArray& svg)
{
    const qsizetype at = svg.indexOf("<svg");
    const qsizetype end = at < 0 ? -1 : svg.indexOf('>', at);
    if (end < 0)
        return svg;
    const QByteArray tag = svg.mid(at, end - at);
    QByteArray extra;
    if (!tag.contains("xmlns=\""))
        extra += " xmlns=\"http://www.w3.org/2000/svg\"";
    if (!tag.contains("xmlns:xlink="))
        extra += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    if (!tag.contains("preserveAspectRatio="))
        extra += " preserveAspectRatio=\"none\"";
    QByteArray s = svg;
    s.insert(at + 4, extra);
    return s;
}

// A metafile picture: the SVG renderer, kept to draw the frame into any rectangle and nothing outside it.
class MetafileSource : public VectorSource {
public:
    explicit MetafileSource(const QByteArray& svg) : renderer_(std::make_unique<QSvgRenderer>(svg)) {}
    // A heavy drawing is drawn here once, at its natural size within the bound, and shown from that image; the
    // parsed drawing is let go.
    MetafileSource(const QByteArray& svg, const MetafileData& metafile) : MetafileSource(svg)
    {
        if (metafile.records <= MetafileHeavyRecords || !renderer_->isValid())
            return;
        const QSize side(MetafileHeavyImageSide, MetafileHeavyImageSide);
        const QSize size = metafile.naturalPx.boundedTo(side) == metafile.naturalPx
                               ? metafile.naturalPx
                               : metafile.naturalPx.scaled(side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer_->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        drawn_ = image;
        renderer_.reset();
    }
    // A picture read on a worker is drawn and let go by the window thread: its renderer belongs there.
    void handToWindowThread()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (renderer_ && app && QThread::currentThread() != app->thread())
            renderer_->moveToThread(app->thread());
    }
    bool valid() const { return !drawn_.isNull() || renderer_->isValid(); }
    void render(QPainter& painter, const QRectF& target) const override
    {
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        if (!drawn_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, drawn_);
        } else {
            renderer_->render(&painter, target);
        }
        painter.restore();
    }

private:
    std::unique_ptr<QSvgRenderer> renderer_;
    QImage drawn_;
};

} // namespace

MetafileFormat metafileFormat(const QByteArray& data)
{
    const qsizetype n = data.size();
    if (n >= 4 && u32(data, 0) == PlaceableKey)
        return MetafileFormat::Wmf;
    if (n >= 44 && u32(data, 0) == EmrHeader && u32(data, 40) == EmfSignature)
        return MetafileFormat::Emf;
    if (n >= 6) {
        const quint16 type = u16(data, 0), headerWords = u16(data, 2), version = u16(data, 4);
        if ((type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300))
            return MetafileFormat::Wmf;
    }
    return MetafileFormat::None;
}

namespace {

// The conversion, its SVG not yet read back. The libraries are not known to be safe to run side by side, so one
// conversion runs at a time.
std::optional<MetafileData> convert(const QByteArray& data, QString* error)
{
    if (data.size() > MetafileMaxFileBytes) {
        fail(error, QStringLiteral("file too large for a metafile"));
        return std::nullopt;
    }
    static std::mutex one;
    std::lock_guard<std::mutex> lock(one);
    MetafileData out;
    bool ok = false;
    switch (metafileFormat(data)) {
    case MetafileFormat::Wmf: ok = wmfToSvg(data, out, error); break;
    case MetafileFormat::Emf: ok = emfToSvg(data, out, error); break;
    case MetafileFormat::None: fail(error, QStringLiteral("not a metafile")); break;
    }
    if (!ok)
        return std::nullopt;
    out.svg = normalizedRoot(asUtf8(out.svg));
    return out;
}

} // namespace

std::optional<MetafileData> decodeMetafile(const QByteArray& data, QString* error)
{
    std::optional<MetafileData> out = convert(data, error);
    if (!out)
        return std::nullopt;
    if (!QSvgRenderer(out->svg).isValid()) {
        fail(error, QStringLiteral("metafile drawing could not be read back"));
        return std::nullopt;
    }
    return out;
}

std::optional<MetafileData> loadMetafile(const QString& path, QString* error)
{
    QFile file;
    if (!vb::openForReading(file, path)) {
        fail(error, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (file.size() > MetafileMaxFileBytes) {
        fail(error, QStringLiteral("file too large for a metafile"));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    return decodeMetafile(data, error);
}

QImage renderMetafile(const MetafileData& metafile, QSize size, const QColor& background)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(background);
    MetafileSource source(metafile.svg);
    if (source.valid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        source.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

std::optional<Picture> decodeMetafilePicture(const QByteArray& data, const QString& path)
{
    Q_UNUSED(path); // the content decides, whatever the name says
    if (metafileFormat(data) == MetafileFormat::None)
        return std::nullopt;
    const std::optional<MetafileData> metafile = convert(data, nullptr);
    if (!metafile)
        throw VbError(ErrInvalidPicture);
    auto source = std::make_shared<MetafileSource>(metafile->svg, *metafile);
    if (!source->valid())
        throw VbError(ErrInvalidPicture);
    source->handToWindowThread();
    return Picture::fromVector(std::move(source), metafile->frameHimetric);
}

} // namespace vb
