/*
 * Turns a tree of vb::MenuItem into a QMenu, shows it at the pointer and leads the chosen action
 * back to its item. addItems stores the address of each item without children on its action, and
 * menuItemOf reads it back, so the items must outlive the open menu. PopupMenu then runs the
 * item's Click.
 */
#include "platform/PopupMenus.h"

#include "platform/ServiceSlot.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QMenu>
#include <QPointer>

namespace vedral {

namespace {

const char* const ItemProperty = "vbMenuItem";

// Calls itself for submenus and passes defaultItem along, so the default item is found at any
// depth.
void addItems(QMenu& qmenu, vb::MenuItem& menu, vb::MenuItem* defaultItem)
{
    for (const auto& child : menu.items()) {
        vb::MenuItem& item = *child;
        if (!item.Visible)
            continue;
        if (item.isSeparator()) {
            qmenu.addSeparator()->setObjectName(item.Name);
            continue;
        }
        QAction* action = nullptr;
        if (!item.items().empty()) {
            QMenu* sub = qmenu.addMenu(item.Caption);
            sub->setSeparatorsCollapsible(false);
            addItems(*sub, item, defaultItem);
            action = sub->menuAction();
        } else {
            action = qmenu.addAction(item.Caption);
            // Only items without children get the address; the action of a submenu has none, and
            // menuItemOf gives null for it.
            action->setProperty(ItemProperty, QVariant::fromValue(quintptr(&item)));
            // Unchecked items stay plain actions. Choosing a checked one toggles the QAction
            // alone; item.Checked is not touched here.
            if (item.Checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        action->setObjectName(item.Name);
        action->setEnabled(item.Enabled);
        if (&item == defaultItem) {
            // Not every style draws the default action bold, so the font says it too.
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
            // Set on the menu that directly holds the item, which may be a submenu.
            qmenu.setDefaultAction(action);
        }
    }
}

// Looks at the top level only; a visible separator counts as an item.
bool hasVisibleItem(const vb::MenuItem& menu)
{
    for (const auto& c : menu.items())
        if (c->Visible)
            return true;
    return false;
}

class RealPopupMenus : public IPopupMenus {
public:
    vb::MenuItem* popup(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !hasVisibleItem(menu))
            return nullptr;
        std::unique_ptr<QMenu> qmenu = buildPopupMenu(menu, defaultItem, owner);
        // exec runs an event loop in which the owner can be deleted, and its menu with it. Without
        // the guard the unique_ptr would delete the menu a second time.
        QPointer<QMenu> guard(qmenu.get());
        QAction* chosen = qmenu->exec(QCursor::pos());
        if (!guard) { // the owner went away while the menu was open and took the menu with it
            (void)qmenu.release();
            return nullptr;
        }
        return menuItemOf(chosen);
    }
};

ServiceSlot<IPopupMenus>& slot()
{
    static ServiceSlot<IPopupMenus> s(makeRealPopupMenus);
    return s;
}

} // namespace

IPopupMenus& popupMenus() { return slot().get(); }
void setPopupMenus(std::unique_ptr<IPopupMenus> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IPopupMenus> makeRealPopupMenus() { return std::make_unique<RealPopupMenus>(); }

std::unique_ptr<QMenu> buildPopupMenu(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner)
{
    auto qmenu = std::make_unique<QMenu>(owner);
    qmenu->setObjectName(menu.Name);
    qmenu->setSeparatorsCollapsible(false);
    addItems(*qmenu, menu, defaultItem);
    return qmenu;
}

vb::MenuItem* menuItemOf(const QAction* action)
{
    // exec returns null when the menu is dismissed.
    if (!action)
        return nullptr;
    // A missing property reads as 0, which becomes a null pointer.
    return reinterpret_cast<vb::MenuItem*>(action->property(ItemProperty).value<quintptr>());
}

void PopupMenu(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner)
{
    // The real service has destroyed its QMenu by the time this returns, so Click runs with no
    // menu open.
    vb::MenuItem* chosen = popupMenus().popup(menu, defaultItem, owner);
    if (chosen && chosen->Click)
        chosen->Click();
}

} // namespace vedral
