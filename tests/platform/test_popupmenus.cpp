/*
 * Checks popup menus built from a tree of menu items, first with a fake that records each popup
 * and picks items by name, then with the real QMenu. A shared sample menu notes the name of each
 * item whose Click runs, so a test can compare what was chosen with what should be possible. The
 * last test opens a real menu, which blocks its caller, and drives it from a timer armed
 * beforehand.
 */
#include "fakes/FakePopupMenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vedral;

namespace {

// A popup like the view's: a default item, a hidden item, a disabled one, a checked one, two separators
// in a row and a submenu.
struct SamplePopup {
    // Must stay the first member: the references below are set in declaration order, each from an
    // item added to this menu or, for the zoom entries, to its submenu.
    vb::MenuItem menu{"SFPOPUP", "SFPOPUP"};
    vb::MenuItem& open = menu.add("mnuOpen", "&Open");
    vb::MenuItem& sep1 = menu.add("mnuSep1", "-");
    vb::MenuItem& sep2 = menu.add("mnuSep2", "-");
    vb::MenuItem& hidden = menu.add("mnuHidden", "Hidden");
    vb::MenuItem& disabled = menu.add("mnuDisabled", "&Delete");
    vb::MenuItem& anim = menu.add("mnuAnim", "GIF Animate");
    vb::MenuItem& zoom = menu.add("mnuZoom", "Zoom");
    vb::MenuItem& z10 = zoom.add("mnuZoom10", "10 %");
    vb::MenuItem& z25 = zoom.add("mnuZoom25", "25 %");
    std::vector<QString> clicked;

    SamplePopup()
    {
        hidden.Visible = false;
        disabled.Enabled = false;
        anim.Checked = true;
        // The handlers keep this object's address, so a sample must not be copied or moved once
        // built. Separators and the submenu item get no handler.
        for (vb::MenuItem* m : {&open, &hidden, &disabled, &anim, &z10, &z25})
            m->Click = [this, m] { clicked.push_back(m->Name); };
    }
};

} // namespace

TEST(FakePopupMenus, RecordsItemStatesInTreeOrder)
{
    SamplePopup p;
    FakePopupMenus fake;
    // Called on the fake directly, without installing it, so only the recording is tested here.
    fake.popup(p.menu, &p.open, nullptr);
    ASSERT_EQ(fake.popups.size(), 1u);
    const FakePopupMenus::Popup& rec = fake.popups[0];
    EXPECT_EQ(rec.menuName, "SFPOPUP");
    std::vector<QString> names;
    for (const auto& s : rec.items)
        names.push_back(s.name);
    // A parent comes before its children, and hidden items and both separators are recorded too;
    // visibility is a field of the record, not a filter.
    EXPECT_EQ(names, (std::vector<QString>{"mnuOpen", "mnuSep1", "mnuSep2", "mnuHidden", "mnuDisabled", "mnuAnim",
                                           "mnuZoom", "mnuZoom10", "mnuZoom25"}));
    EXPECT_TRUE(rec.item("mnuOpen")->isDefault);
    EXPECT_FALSE(rec.item("mnuAnim")->isDefault);
    EXPECT_FALSE(rec.item("mnuHidden")->visible);
    EXPECT_FALSE(rec.item("mnuDisabled")->enabled);
    EXPECT_TRUE(rec.item("mnuAnim")->checked);
    EXPECT_FALSE(rec.item("mnuOpen")->checked);
    EXPECT_EQ(rec.item("mnuZoom25")->depth, 1);
    EXPECT_EQ(rec.item("mnuZoom")->depth, 0);
    EXPECT_EQ(rec.item("mnuDisabled")->caption, "&Delete");
    // An unknown name gives a null pointer, so a mistyped name in the checks above would crash
    // rather than fail.
    EXPECT_EQ(rec.item("nothing"), nullptr);
}

TEST(FakePopupMenus, PopupMenuRunsTheScriptedItemsClickBeforeReturning)
{
    SamplePopup p;
    auto owned = std::make_unique<FakePopupMenus>();
    FakePopupMenus* fake = owned.get();
    setPopupMenus(std::move(owned));
    // Item states persist from one popup to the next: a click that renames an item shows in the next record.
    p.open.Click = [&] {
        p.clicked.push_back("mnuOpen");
        p.open.Caption = "Restore";
    };
    // One entry is used per popup. There are seven for eight popups, so the last one runs with the
    // script used up and must choose nothing.
    fake->choices = {"mnuOpen", "mnuZoom25", "", "mnuHidden", "mnuDisabled", "mnuSep1", "mnuZoom"};
    for (int i = 0; i < 8; ++i)
        PopupMenu(p.menu, &p.open);
    EXPECT_EQ(p.clicked, (std::vector<QString>{"mnuOpen", "mnuZoom25"})) << "hidden, disabled, separator and "
                                                                            "submenu items cannot be chosen";
    ASSERT_EQ(fake->popups.size(), 8u);
    // The record is a copy taken before the click runs: popup 0 keeps "&Open" although its own
    // click renamed the item, and popup 1 is the first to show "Restore".
    EXPECT_EQ(fake->popups[0].item("mnuOpen")->caption, "&Open");
    EXPECT_EQ(fake->popups[1].item("mnuOpen")->caption, "Restore");

    p.zoom.Enabled = false; // an item under a disabled submenu cannot be reached either
    fake->choices = {"mnuZoom10"};
    PopupMenu(p.menu);
    // Still the two clicks from before, so the enabled child was refused because of its parent.
    EXPECT_EQ(p.clicked.size(), 2u);
    setPopupMenus(nullptr);
}

TEST(RealPopupMenu, BuiltMenuShowsVisibleItemsKeepsSeparatorsAndBoldsTheDefault)
{
    SamplePopup p;
    std::unique_ptr<QMenu> menu = buildPopupMenu(p.menu, &p.open);
    // QMenu by default merges neighbouring separators into one; this has to be off for both to
    // show.
    EXPECT_FALSE(menu->separatorsCollapsible());
    const QList<QAction*> actions = menu->actions();
    QStringList names;
    for (QAction* a : actions)
        names << a->objectName();
    // The hidden item gets no action at all, so the positions used below skip it: 3 is mnuDisabled
    // and 5 is mnuZoom.
    EXPECT_EQ(names, QStringList({"mnuOpen", "mnuSep1", "mnuSep2", "mnuDisabled", "mnuAnim", "mnuZoom"}));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isSeparator());

    EXPECT_EQ(menu->defaultAction(), actions[0]);
    EXPECT_TRUE(actions[0]->font().bold());
    EXPECT_FALSE(actions[4]->font().bold());
    EXPECT_EQ(actions[0]->text(), "&Open");
    EXPECT_FALSE(actions[3]->isEnabled());
    // Only an item that is checked becomes checkable; the unchecked mnuOpen stays a plain action.
    EXPECT_TRUE(actions[4]->isCheckable());
    EXPECT_TRUE(actions[4]->isChecked());
    EXPECT_FALSE(actions[0]->isCheckable());

    ASSERT_NE(actions[5]->menu(), nullptr);
    const QList<QAction*> sub = actions[5]->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    EXPECT_EQ(sub[1]->text(), "25 %");
    // Compares addresses: an action leads back to the very item it was built from, not to a copy,
    // so its Click can be run.
    EXPECT_EQ(menuItemOf(sub[1]), &p.z25);
    EXPECT_EQ(menuItemOf(actions[0]), &p.open);
    EXPECT_EQ(menuItemOf(actions[5]), nullptr) << "a submenu is not a choice";

    // Built again from the current states at each popup.
    p.hidden.Visible = true;
    // One item appears and one separator goes, so the list is again six long but differs in
    // content.
    p.sep2.Visible = false;
    std::unique_ptr<QMenu> again = buildPopupMenu(p.menu, nullptr);
    names.clear();
    for (QAction* a : again->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"mnuOpen", "mnuSep1", "mnuHidden", "mnuDisabled", "mnuAnim", "mnuZoom"}));
    EXPECT_EQ(again->defaultAction(), nullptr);
}

TEST(RealPopupMenu, ChoosingAnItemRunsItsClick)
{
    SamplePopup p;
    setPopupMenus(nullptr);
    auto tries = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    // The step holds itself weakly and each timer strongly, so the chain is freed when it ends.
    *step = [tries, self = std::weak_ptr(step)] {
        // Stays null until PopupMenu has opened the menu, so the first runs may find nothing and
        // try again.
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : m->actions())
                if (a->objectName() == "mnuAnim")
                    m->setActiveAction(a);
            // Return triggers the active action, which also closes the menu and lets PopupMenu
            // return.
            QTest::keyClick(m, Qt::Key_Return);
            return;
        }
        // After 200 tries whatever popup is open gets closed, so the test ends with a failed check
        // instead of blocking.
        if (++*tries < 200)
            QTimer::singleShot(10, [s = self.lock()] { (*s)(); });
        else if (QWidget* w = QApplication::activePopupWidget())
            w->close();
    };
    QTimer::singleShot(0, [step] { (*step)(); });
    PopupMenu(p.menu, &p.open);
    // Read straight after PopupMenu returns, so the click must have run by then, and exactly once.
    EXPECT_EQ(p.clicked, std::vector<QString>{"mnuAnim"});
}
