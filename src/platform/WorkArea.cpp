#include "platform/WorkArea.h"

#include "platform/ServiceSlot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vedral {

namespace {

// The available geometry (the screen less panels, from the window manager's work-area hint) of the
// screen that the window is on, else of the primary screen.
class RealWorkArea : public IWorkArea {
public:
    bool workArea(QRect& px, QWidget* near) override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        QScreen* screen = near ? near->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect r = screen->availableGeometry();
        if (!r.isValid())
            return false;
        px = r;
        return true;
    }
};

ServiceSlot<IWorkArea>& slot()
{
    static ServiceSlot<IWorkArea> s(makeRealWorkArea);
    return s;
}

} // namespace

IWorkArea& workArea() { return slot().get(); }
void setWorkArea(std::unique_ptr<IWorkArea> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IWorkArea> makeRealWorkArea() { return std::make_unique<RealWorkArea>(); }

} // namespace vedral
