#pragma once
// A scroll bar whose Min may be above its Max: the top (or left) end is always Min, so with Min 60 and
// Max 1 the up arrow raises the value toward 60. Change is raised on every effective change of Value,
// by code or by the user (once the thumb is released); Scroll while the thumb is dragged.
#include "runtime/Control.h"

#include <QScrollBar>
#include <algorithm>

namespace vb {

class ScrollBar : public Control<QScrollBar> {
public:
    explicit ScrollBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    int Min() const { return min_; }
    void setMin(int v);
    int Max() const { return max_; }
    void setMax(int v);
    int Value() const { return value_; }
    // Clamped to the range between Min and Max.
    void setValue(int v);
    int SmallChange() const { return singleStep(); }
    void setSmallChange(int v) { setSingleStep(std::max(1, v)); }
    int LargeChange() const { return pageStep(); }
    void setLargeChange(int v) { setPageStep(std::max(1, v)); }

    Handler Change, Scroll;

protected:
    bool clickOnRelease() const override { return false; }
    bool qtHandlesDoubleClick() const override { return true; }

private:
    int toQt(int v) const { return min_ > max_ ? -v : v; }
    int fromQt(int q) const { return min_ > max_ ? -q : q; }
    int clamp(int v) const;
    void applyRange();
    void store(int v);

    int min_ = 0, max_ = 32767, value_ = 0;
    bool syncing_ = false;
};

} // namespace vb
