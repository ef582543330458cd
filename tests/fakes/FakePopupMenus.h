#pragma once
#include "platform/PopupMenus.h"

#include <QString>
#include <deque>
#include <vector>

namespace vedral {

// Records each popup's items and picks a scripted item by name ("" or an empty script: none). Like a
// user, it cannot pick a hidden, disabled or separator item, nor a submenu: that choice gives none.
class FakePopupMenus : public IPopupMenus {
public:
    struct ItemState {
        QString name, caption;
        bool visible, enabled, checked, isDefault;
        int depth;
    };
    struct Popup {
        QString menuName;
        std::vector<ItemState> items;
        const ItemState* item(const QString& name) const;
    };
    vb::MenuItem* popup(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget* owner) override;
    std::vector<Popup> popups;
    std::deque<QString> choices;
};

} // namespace vedral
