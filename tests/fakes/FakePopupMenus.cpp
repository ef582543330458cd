/*
 * Plays a user at a popup menu: it first takes a flat snapshot of the whole menu tree, then looks
 * up the next scripted name and returns that item only if it could really be clicked. Refused
 * choices print a warning and count as no choice.
 */
#include "fakes/FakePopupMenus.h"

#include <QtDebug>

namespace vedral {

namespace {

// Walks depth first, so a submenu's items follow their parent directly with depth one higher; top
// items have 0.
void record(std::vector<FakePopupMenus::ItemState>& out, const vb::MenuItem& menu, const vb::MenuItem* defaultItem,
            int depth)
{
    for (const auto& c : menu.items()) {
        out.push_back({c->Name, c->Caption, c->Visible, c->Enabled, c->Checked, c.get() == defaultItem, depth});
        record(out, *c, defaultItem, depth + 1);
    }
}

// The path from the menu down to the named item (menu excluded), or empty when it is not there.
bool pathTo(vb::MenuItem& menu, const QString& name, std::vector<vb::MenuItem*>& path)
{
    for (const auto& c : menu.items()) {
        path.push_back(c.get());
        if (c->Name == name || pathTo(*c, name, path))
            return true;
        // Removes a dead end, so that on success path holds just the chain of ancestors and the
        // item. The first match in depth-first order wins.
        path.pop_back();
    }
    return false;
}

} // namespace

const FakePopupMenus::ItemState* FakePopupMenus::Popup::item(const QString& name) const
{
    for (const ItemState& s : items)
        if (s.name == name)
            return &s;
    return nullptr;
}

vb::MenuItem* FakePopupMenus::popup(vb::MenuItem& menu, vb::MenuItem* defaultItem, QWidget*)
{
    Popup p;
    p.menuName = menu.Name;
    // Recorded before any choice is examined, so the popup is logged even when nothing gets
    // picked.
    record(p.items, menu, defaultItem, 0);
    popups.push_back(std::move(p));

    if (choices.empty())
        return nullptr;
    const QString name = choices.front();
    choices.pop_front();
    if (name.isEmpty())
        return nullptr;
    std::vector<vb::MenuItem*> path;
    if (!pathTo(menu, name, path)) {
        qWarning() << "FakePopupMenus: no item" << name << "in" << menu.Name;
        return nullptr;
    }
    // The whole chain is checked, because an enabled item under a hidden or disabled submenu
    // cannot be reached either.
    for (vb::MenuItem* m : path)
        if (!m->Visible || !m->Enabled) {
            qWarning() << "FakePopupMenus:" << name << "cannot be chosen (hidden or disabled)";
            return nullptr;
        }
    vb::MenuItem* chosen = path.back();
    if (chosen->isSeparator() || !chosen->items().empty()) {
        qWarning() << "FakePopupMenus:" << name << "is a separator or a submenu";
        return nullptr;
    }
    return chosen;
}

} // namespace vedral
