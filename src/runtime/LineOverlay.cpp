/*
 * Paints registered line shapes on a see-through child widget that keeps the size of its parent.
 * The list holds pointers, not copies, and paintEvent() reads each line's fields and converts
 * twips to pixels as it draws. A changed field therefore shows at the next repaint.
 */
#include "runtime/LineOverlay.h"
#include "runtime/Units.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace vb {

LineOverlay::LineOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void LineOverlay::add(Line* line)
{
    // Null is refused here because paintEvent() dereferences each entry without a check.
    if (line && std::find(lines_.begin(), lines_.end(), line) == lines_.end())
        lines_.push_back(line);
    update();
}

void LineOverlay::remove(Line* line)
{
    lines_.erase(std::remove(lines_.begin(), lines_.end(), line), lines_.end());
    update();
}

bool LineOverlay::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == parentWidget() && ev->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(obj, ev);
}

void LineOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Line* l : lines_) {
        if (!l->Visible)
            continue;
        const int w = std::max(1, l->BorderWidth);
        QPen pen(l->BorderColor);
        // Width 0 is Qt's cosmetic pen: one pixel wide under any painter transform.
        pen.setWidth(w == 1 ? 0 : w);
        // Wide lines are always solid.
        if (l->BorderStyle == 3 && w == 1) {
            pen.setStyle(Qt::CustomDashLine);
            pen.setDashPattern({1, 1});
        } else if (l->BorderStyle == 0) {
            continue; // transparent
        }
        // Qt's default square cap would carry a wide line half its width past both end points.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPoint(twipsToPx(l->X1), twipsToPx(l->Y1)), QPoint(twipsToPx(l->X2), twipsToPx(l->Y2)));
    }
}

} // namespace vb
