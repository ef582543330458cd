#pragma once
// Shows a popup menu at the pointer and runs the chosen item's Click before returning.
#include "runtime/Menu.h"

#include <QStringList>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace vedral {

class IPopupMenus {
public:
    virtual ~IPopupMenus() = default;
    // Shows the visible items of `menu` (the default item bold; separators kept) and returns the
    // chosen item, or nullptr when the menu was dismissed.
    virtual vb::MenuItem* popup(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner) = 0;
};

IPopupMenus& popupMenus();
void setPopupMenus(std::unique_ptr<IPopupMenus> impl);
std::unique_ptr<IPopupMenus> makeRealPopupMenus();

// The QMenu the real popup shows, built from the current item states (not shown): visible items only,
// "-" items as separators that never collapse, sub-items as submenus, the default item bold and the
// menu's default action. Each action's object name is the item's Name.
std::unique_ptr<QMenu> buildPopupMenu(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner = nullptr);
// The item an action of buildPopupMenu stands for (nullptr for others).
vb::MenuItem* menuItemOf(const QAction* action);

// PopupMenu as the windows call it: the chosen item's Click runs before it returns.
void PopupMenu(vb::MenuItem& menu, vb::MenuItem* defaultItem = nullptr, QWidget* owner = nullptr);

} // namespace vedral
