#pragma once
// The picture object: a cheap shared handle, so that one picture assigned to several controls is held once.
// Raster pictures and icons keep a QImage; metafiles keep a vector source with their frame and render at any size.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace vb {

// The numbers follow the classic picture types.
enum class PictureKind { None = 0, Raster = 1, Metafile = 2, Icon = 3 };

// Something that draws itself into any rectangle: a decoded metafile.
class VectorSource {
public:
    virtual ~VectorSource() = default;
    virtual void render(QPainter& painter, const QRectF& target) const = 0;
};

class Picture {
public:
    Picture() = default; // empty: width 0

    // A raster picture (Raster) or an icon or cursor (Icon) from a decoded image. A null image gives an empty picture.
    static Picture fromImage(const QImage& image, PictureKind kind = PictureKind::Raster);
    // A metafile: its drawing and its frame in HIMETRIC (0.01 mm).
    static Picture fromVector(std::shared_ptr<const VectorSource> source, QSizeF frameHimetric);
    // A metafile given as SVG text, rendered with QSvgRenderer. Empty when the SVG does not parse.
    static Picture fromSvg(const QByteArray& svg, QSizeF frameHimetric);

    bool isEmpty() const { return !d_; }
    PictureKind kind() const { return d_ ? d_->kind : PictureKind::None; }
    bool isVector() const { return kind() == PictureKind::Metafile; }

    // The stored image (shared, no copy); a metafile is rendered once at its natural size over transparency.
    QImage image() const;

    // Natural size: pixels of a raster picture, the frame of a metafile (HIMETRIC x 1440 / 2540 twips, 15 to a pixel).
    int widthPx() const;
    int heightPx() const;
    QSize sizePx() const { return {widthPx(), heightPx()}; }
    float WidthTwips() const;
    float HeightTwips() const;
    // The natural size in HIMETRIC, as the picture object reports Width and Height.
    double widthHimetric() const;
    double heightHimetric() const;

    // Draws the picture scaled (smoothly) into target; transparent parts leave what is below.
    void render(QPainter& painter, const QRectF& target) const;
    // The picture drawn at size over background (transparent background gives an image with alpha); a null image
    // when the size is empty or beyond the budget.
    QImage toImage(QSize size, const QColor& background) const;

    // Same underlying picture (assignment shares it).
    bool sameAs(const Picture& other) const { return d_ == other.d_; }

private:
    struct Data {
        PictureKind kind = PictureKind::None;
        QImage image;                               // raster and icon
        std::shared_ptr<const VectorSource> vector; // metafile
        QSizeF frameHimetric;                       // metafile
        mutable QImage rendered;                    // metafile at natural size, made on first image()
    };
    std::shared_ptr<const Data> d_;
};

// Decoded pictures (4 bytes a pixel) larger than this are refused, as are drawings rendered larger.
constexpr qint64 PictureBudgetBytes = qint64(512) << 20;

// Loads a picture from a file, the format decided by its content. "" gives an empty picture.
// Errors (VbError): 53 missing file, 76 missing folder, 70/75 unreadable, 7 file too big to read, 481 not a picture,
// damaged, or declaring more pixels than the budget or than its bytes can hold.
Picture LoadPicture(const QString& path);
// The same, decoded on a worker thread; meanwhile the calling window thread goes on handling its events (user input
// excepted) so that its windows stay painted. Elsewhere it is LoadPicture.
Picture LoadPictureYielding(const QString& path);

// Whether a picture of size, in a file of fileBytes of the given format (Qt's name; runLength for an RLE bitmap),
// may be decoded: within the budget, and no more pixels than such a file can hold (a decompression bomb declares
// a huge picture in a few bytes).
bool pictureSizeAllowed(const QByteArray& format, QSize size, qint64 fileBytes, bool runLength = false);

// Loads a picture reduced to fit maxSize (aspect kept, decoded at that size where the format allows it) and
// reports its natural size. Pictures that already fit are loaded whole. Same errors as LoadPicture.
struct ScaledPicture {
    Picture picture;
    QSize naturalSize;
};
// stop, when given and set while the decode runs, ends it early with 481.
ScaledPicture LoadPictureScaled(const QString& path, QSize maxSize, const std::atomic<bool>* stop = nullptr);

// Decoder for formats Qt does not read (metafiles): returns a picture, or nothing when the bytes are not its format.
// It may throw VbError 481 for a file of its format that is damaged. Installed once at start by the program.
using PictureDecoder = std::function<std::optional<Picture>(const QByteArray& data, const QString& path)>;
void addPictureDecoder(PictureDecoder decoder);

// Writes the picture as a 24-bit BMP at its natural size; icons and metafiles are drawn over background.
// Errors (VbError): 481 empty picture, 76 missing folder, 70/75 not writable, 61 disk full.
void SavePicture(const Picture& picture, const QString& path, const QColor& background = Qt::white);
// Writes an image as a 24-bit BMP (alpha dropped: transparent pixels over white). Same errors.
void SaveBitmap(const QImage& image, const QString& path);

} // namespace vb
