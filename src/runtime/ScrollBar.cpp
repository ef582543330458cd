#include "runtime/ScrollBar.h"

#include <algorithm>

namespace vb {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : Control<QScrollBar>(orientation, parent)
{
    // The value follows the thumb only when it is released.
    setTracking(false);
    setSingleStep(1);
    setPageStep(1);
    applyRange();
    // With the guard, valueChanged here is a user action (arrow, page, released thumb, wheel, key).
    connect(this, &QAbstractSlider::valueChanged, this, [this](int q) {
        if (syncing_)
            return;
        const int v = fromQt(q);
        if (v == value_)
            return;
        value_ = v;
        if (Change)
            fromUser("Change", [this] { Change(); });
    });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int) {
        if (Scroll)
            fromUser("Scroll", [this] { Scroll(); });
    });
}

int ScrollBar::clamp(int v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void ScrollBar::applyRange()
{
    // Qt wants minimum <= maximum: an inverted range is kept negated, so that Qt's minimum (the top or
    // left end) is our Min.
    syncing_ = true;
    const int a = toQt(min_), b = toQt(max_);
    setRange(std::min(a, b), std::max(a, b));
    QScrollBar::setValue(toQt(clamp(value_)));
    syncing_ = false;
}

void ScrollBar::store(int v)
{
    if (v == value_)
        return;
    value_ = v;
    if (Change)
        Change();
}

void ScrollBar::setMin(int v)
{
    min_ = v;
    applyRange();
    store(clamp(value_));
}

void ScrollBar::setMax(int v)
{
    max_ = v;
    applyRange();
    store(clamp(value_));
}

void ScrollBar::setValue(int v)
{
    const int c = clamp(v);
    if (c == value_)
        return;
    syncing_ = true;
    QScrollBar::setValue(toQt(c));
    syncing_ = false;
    store(c);
}

} // namespace vb
