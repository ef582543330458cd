/*
 * Paints the two flags with QPainter from proportions of the given rectangle, so every size is
 * drawn afresh instead of being scaled from a picture. flagPixmap fills its whole area,
 * flagIconPixmap fits the flag into a square with an edge line, and flagIcon gathers several such
 * squares. All drawing passes through drawFlag.
 */
#include "core/Flags.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vedral {

namespace {

const QColor ukBlue(0x01, 0x21, 0x69);
const QColor ukRed(0xC8, 0x10, 0x2E);
const QColor itGreen(0x00, 0x92, 0x46);
const QColor itWhite(0xF4, 0xF5, 0xF0);
const QColor itRed(0xCE, 0x2B, 0x37);

// A simplified Union Jack: blue field, white and red saltires (not counterchanged), white-edged red cross.
void drawUK(QPainter& p, const QRectF& r)
{
    p.save();
    // The square caps of the diagonals reach past the corners; the clip cuts them off at the
    // flag's edge.
    p.setClipRect(r);
    p.fillRect(r, ukBlue);
    const double h = r.height();
    const auto diagonals = [&](const QColor& c, double width) {
        QPen pen(c, width, Qt::SolidLine, Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    };
    // Later shapes cover earlier ones, so the order matters. At height 30 the white diagonals are
    // 6 wide with red ones of 2 on top, then a white cross of 10 under a red one of 6, which
    // leaves white edges of 2.
    diagonals(Qt::white, h * 0.2);
    diagonals(ukRed, h * 0.0667);
    const QPointF c = r.center();
    const auto cross = [&](const QColor& col, double width) {
        p.fillRect(QRectF(r.left(), c.y() - width / 2, r.width(), width), col);
        p.fillRect(QRectF(c.x() - width / 2, r.top(), width, r.height()), col);
    };
    cross(Qt::white, h / 3.0);
    cross(ukRed, h / 5.0);
    p.restore();
}

void drawItaly(QPainter& p, const QRectF& r)
{
    const double third = r.width() / 3.0;
    p.fillRect(QRectF(r.left(), r.top(), third, r.height()), itGreen);
    p.fillRect(QRectF(r.left() + third, r.top(), third, r.height()), itWhite);
    // The last stripe takes whatever width remains, so rounding in third cannot leave a gap at the
    // right.
    p.fillRect(QRectF(r.left() + 2 * third, r.top(), r.width() - 2 * third, r.height()), itRed);
}

void drawFlag(QPainter& p, Flag flag, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    if (flag == Flag::UK)
        drawUK(p, r);
    else
        drawItaly(p, r);
}

} // namespace

QPixmap flagPixmap(Flag flag, const QSize& size)
{
    // A pixmap without width or height is null and cannot be painted on, so each side is at least
    // 1.
    const QSize s(std::max(1, size.width()), std::max(1, size.height()));
    QPixmap pm(s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawFlag(p, flag, QRectF(QPointF(0, 0), QSizeF(s)));
    return pm;
}

QPixmap flagIconPixmap(Flag flag, int side)
{
    side = std::max(1, side);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // For side 16 the height 10.67 rounds to 11 and the top is floor(2.5) = 2: the flag fills rows
    // 2 to 12. Whole numbers keep its edges sharp.
    const double h = std::round(side * 2.0 / 3.0);
    const QRectF r(0, std::floor((side - h) / 2.0), side, h);
    drawFlag(p, flag, r);
    // A thin grey edge keeps the white parts apart from a light background.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. Without the
    // -1 the right side would fall outside the pixmap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return pm;
}

QIcon flagIcon(Flag flag)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(flagIconPixmap(flag, side));
    return icon;
}

} // namespace vedral
