/*
 * Implements two picture controls that share the rule of resizing themselves through Move but
 * paint differently. ImageBox picks the cheapest way to draw: a cached copy at device resolution,
 * the raw pixels, or a full render of the picture. PictureBox fills its background and renders the
 * picture at natural size, and can also produce that result as an image without painting the
 * widget.
 */
#include "runtime/ImageBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace vb {

namespace {
// A cached rendering larger than this is not kept: the picture is drawn directly instead.
constexpr qint64 MaxCachedPixels = qint64(4096) * 4096;
} // namespace

ImageBox::ImageBox(QWidget* parent) : Control<QWidget>(parent)
{
    // Windowless as the classic image control: what is behind shows through the transparent parts.
    setAutoFillBackground(false);
}

void ImageBox::setPicture(const vb::Picture& picture)
{
    picture_ = picture;
    if (!stretch_)
        takeNaturalSize();
    update();
}

void ImageBox::setStretch(bool on)
{
    if (stretch_ == on)
        return;
    stretch_ = on;
    if (!stretch_)
        takeNaturalSize();
    update();
}

void ImageBox::setBorderStyle(int style)
{
    // Values other than 1 are stored as 0.
    borderStyle_ = style == 1 ? 1 : 0;
    update();
}

void ImageBox::takeNaturalSize()
{
    if (picture_.isEmpty())
        return;
    Move(Left(), Top(), picture_.WidthTwips(), picture_.HeightTwips());
}

// Returns a pointer to the cached member, valid until the next call, or null when the caller must
// draw from the picture itself.
const QImage* ImageBox::shrunkCopy(QSize deviceSize)
{
    if (shrunkOf_.sameAs(picture_) && shrunkSize_ == deviceSize && !shrunk_.isNull())
        return &shrunk_;
    // The old copy is dropped before the early returns, so a refused size leaves no stale entry
    // and frees the memory.
    shrunk_ = QImage();
    shrunkOf_ = vb::Picture();
    // Widened to 64 bits before multiplying so that huge sizes cannot overflow. 5000 x 4000 is
    // 20,000,000 pixels, above the limit of 16,777,216, and is refused.
    if (deviceSize.isEmpty() || qint64(deviceSize.width()) * deviceSize.height() > MaxCachedPixels)
        return nullptr;
    if (picture_.isVector()) {
        shrunk_ = picture_.toImage(deviceSize, Qt::transparent);
    } else {
        const QImage& img = picture_.image();
        // Only a reduction is worth keeping; enlarging is drawn directly from the picture.
        if (deviceSize.width() > img.width() || deviceSize.height() > img.height() || deviceSize == img.size())
            return nullptr;
        shrunk_ = img.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    shrunkOf_ = picture_;
    shrunkSize_ = deviceSize;
    return &shrunk_;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isEmpty()) {
        const QRectF target = stretch_ ? QRectF(rect()) : QRectF(QPointF(0, 0), QSizeF(picture_.sizePx()));
        const qreal dpr = devicePixelRatioF();
        // The copy is made in device pixels to stay sharp on scaled displays: a 100 x 50 control
        // at ratio 1.5 asks for 150 x 75, which is then drawn into the 100 x 50 target.
        const QSize device = (target.size() * dpr).toSize();
        if (const QImage* copy = shrunkCopy(device)) {
            p.drawImage(target, *copy);
        } else if (!picture_.isVector() && device == picture_.sizePx()) {
            // At exactly the natural size the pixels are drawn without scaling.
            p.drawImage(target.topLeft(), picture_.image());
        } else {
            picture_.render(p, target);
        }
    }
    if (borderStyle_ == 1) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// The palette is read once here, so a later palette change does not alter the back colour.
PictureBox::PictureBox(QWidget* parent) : Control<QWidget>(parent), backColor_(palette().color(QPalette::Button)) {}

void PictureBox::setPicture(const vb::Picture& picture)
{
    picture_ = picture;
    if (autoSize_ && !picture_.isEmpty())
        Move(Left(), Top(), picture_.WidthTwips(), picture_.HeightTwips());
    update();
}

void PictureBox::setAutoSize(bool on)
{
    autoSize_ = on;
    if (autoSize_ && !picture_.isEmpty())
        Move(Left(), Top(), picture_.WidthTwips(), picture_.HeightTwips());
}

void PictureBox::setBackColor(const QColor& c)
{
    backColor_ = c;
    update();
}

QImage PictureBox::image() const
{
    QColor bg = backColor_;
    // Forces an opaque background even if the back colour has alpha, whereas paintEvent uses the
    // colour as it was set.
    bg.setAlpha(255);
    if (picture_.isEmpty()) {
        // A box without area and without a picture yields a null image, which callers must expect.
        if (size().isEmpty())
            return {};
        QImage out(size(), QImage::Format_RGB32);
        out.fill(bg);
        return out;
    }
    return picture_.toImage(picture_.sizePx(), bg);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    if (!picture_.isEmpty())
        picture_.render(p, QRectF(QPointF(0, 0), QSizeF(picture_.sizePx())));
}

} // namespace vb
