#pragma once
// The desktop work area (the screen less panels), in pixels.
#include <QRect>
#include <memory>

class QWidget;

namespace vedral {

class IWorkArea {
public:
    virtual ~IWorkArea() = default;
    // False when the platform cannot tell; near is the window whose screen counts (may be null).
    virtual bool workArea(QRect& px, QWidget* near) = 0;
};

IWorkArea& workArea();
void setWorkArea(std::unique_ptr<IWorkArea> impl);
std::unique_ptr<IWorkArea> makeRealWorkArea();

} // namespace vedral
