#pragma once
// Windows metafiles (WMF, EMF) turned into SVG drawings, so that they stay vector pictures and draw at any size.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace vb {

class Picture;

enum class MetafileFormat { None, Wmf, Emf };

// The format of the bytes, by content only: a placeable WMF (key 0x9AC6CDD7), a plain WMF (header type 1 or 2,
// header size 9, version 1 or 3) or an EMF (EMR_HEADER with the " EMF" signature at offset 40).
MetafileFormat metafileFormat(const QByteArray& data);

struct MetafileData {
    MetafileFormat format = MetafileFormat::None;
    // The drawing; the whole SVG canvas is the metafile's frame.
    QByteArray svg;
    // The frame in HIMETRIC (0.01 mm), whole units as the picture object reports them.
    QSizeF frameHimetric;
    // The frame in pixels: HIMETRIC x 1440 / 2540 twips, 15 twips to a pixel.
    QSize naturalPx;
    // Its records, the header and closing record aside.
    qsizetype records = 0;
};

// Bounds of a metafile the program draws: more records, or a drawing longer than this, is refused as damaged,
// since it would take seconds to convert and draw and hundreds of megabytes to hold.
constexpr qsizetype MetafileMaxRecords = 100000;
constexpr qsizetype MetafileMaxSvgBytes = qsizetype(32) << 20;
constexpr qint64 MetafileMaxFileBytes = qint64(64) << 20;
// A picture of more records than this is drawn once, where it is read, at its natural size (at most
// MetafileHeavyImageSide pixels a side), and shown from that image: drawing it anew at each paint would hold the
// window thread for seconds.
constexpr qsizetype MetafileHeavyRecords = 20000;
constexpr int MetafileHeavyImageSide = 2048;

// Decodes a metafile. Nothing (with a reason in error) when the bytes are not a metafile, or a damaged or
// truncated one; the caller reports that as an invalid picture.
//
// Natural size:
// - placeable WMF: its bounding box in its own units, inch units to the inch (HIMETRIC = units x 2540 / inch);
// - EMF: rclFrame (right - left, bottom - top); when the frame is empty, rclBounds through the reference device;
// - WMF without the placeable header: its window extent when it sets one in an (an)isotropic mapping mode,
//   else the bounds of its drawing; a window's units are screen pixels (96 to the inch) unless its area exceeds
//   1024 x 1024 units, then twips (1440 to the inch); a drawing's bounds are in pixels.
// A frame larger than 32767 pixels either way is refused, as is a metafile past the bounds above. Safe to call from
// any thread (conversions run one at a time).
std::optional<MetafileData> decodeMetafile(const QByteArray& data, QString* error = nullptr);
// The same from a file.
std::optional<MetafileData> loadMetafile(const QString& path, QString* error = nullptr);

// The metafile drawn at size (its frame stretched to the whole image) over background; a transparent background
// gives an image with alpha. A null image when size is empty.
QImage renderMetafile(const MetafileData& metafile, QSize size, const QColor& background);

// The picture decoder for LoadPicture: nothing when the bytes are not a metafile, a vector picture of the
// metafile's frame when they are, VbError 481 when the metafile is damaged.
std::optional<Picture> decodeMetafilePicture(const QByteArray& data, const QString& path);

} // namespace vb
