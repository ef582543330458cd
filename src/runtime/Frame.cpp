/*
 * Draws a container's border and caption by hand, with Qt's own frame style switched off. The
 * setters change the caption, font, border style or palette, and paintEvent reads them back at the
 * next repaint. The order of painting matters: border first, then a patch of background over it,
 * then the caption text.
 */
#include "runtime/Frame.h"

#include <QPainter>

namespace vb {

Frame::Frame(QWidget* parent) : Control<QFrame>(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    captionFont_ = font();
    captionFont_.setFamily(QStringLiteral("Arial"));
    captionFont_.setPointSizeF(8.25);
    captionFont_.setBold(true);
}

void Frame::setCaption(const QString& c)
{
    caption_ = c;
    update();
}

void Frame::setBorderStyle(int s)
{
    borderStyle_ = s;
    update();
}

QColor Frame::BackColor() const { return palette().color(QPalette::Window); }

void Frame::setBackColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void Frame::setCaptionFont(const QFont& f)
{
    captionFont_ = f;
    update();
}

void Frame::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QFontMetrics fm(captionFont_);
    // The border starts at half the caption's height, so its top line runs through the middle of
    // the text: a 14 pixel font gives 7.
    const int top = caption_.isEmpty() ? 0 : fm.height() / 2;
    if (borderStyle_ == 1) {
        // An etched rectangle: a dark line with a light one inside it.
        const QRect r = rect().adjusted(0, top, -1, -1);
        p.setPen(palette().color(QPalette::Dark));
        // drawRect covers one pixel more than the rectangle's width, so in a frame 100 wide the
        // dark sides fall on columns 0 and 98, the light ones on 1 and 99.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.adjusted(1, 1, 0, 0));
    }
    if (!caption_.isEmpty()) {
        p.setFont(captionFont_);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
        const QRect room(8, 0, std::max(0, width() - 16), fm.height());
        const QRect textRect = fm.boundingRect(room, flags, caption_).intersected(room);
        p.fillRect(textRect, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, flags, caption_);
    }
}

} // namespace vb
