#pragma once
// Menu items of the popup menus: caption ("-" is a separator), Visible, Enabled, Checked, Click,
// and sub-items. Item states persist from one popup to the next.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vb {

class MenuItem {
public:
    MenuItem(QString name = {}, QString caption = {}) : Name(std::move(name)), Caption(std::move(caption)) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    QString Name;
    QString Caption;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    std::function<void()> Click;

    bool isSeparator() const { return Caption == QLatin1String("-"); }

    // Appends a sub-item and returns it (owned by this item).
    MenuItem& add(const QString& name, const QString& caption)
    {
        children_.push_back(std::make_unique<MenuItem>(name, caption));
        return *children_.back();
    }
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return children_; }
    MenuItem* find(const QString& name)
    {
        if (Name == name)
            return this;
        for (auto& c : children_)
            if (MenuItem* m = c->find(name))
                return m;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<MenuItem>> children_;
};

} // namespace vb
