/*
 * Answers work area queries with a preset rectangle; when ok is false, px keeps the caller's
 * value.
 */
#pragma once
#include "platform/WorkArea.h"

#include <QRect>

namespace vedral {

class FakeWorkArea : public IWorkArea {
public:
    QRect rect{0, 0, 1280, 1024};
    bool ok = true;
    bool workArea(QRect& px, QWidget*) override
    {
        if (ok)
            px = rect;
        return ok;
    }
};

} // namespace vedral
