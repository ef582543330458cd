#pragma once
// A combo box, Style 0 (editable drop-down: the text is separate from the list) or 2 (drop-down list).
// Events: Click (the user picks an entry; code assigns a new ListIndex), Change (Style 0: the user types,
// or code assigns a different Text; never on a pick), DropDown (before the list opens), Scroll (the
// open list is scrolled). List changes never change the text of a Style 0 box.
#include "runtime/Control.h"

#include <QComboBox>

namespace vb {

constexpr int vbComboDropdown = 0, vbComboDropdownList = 2;

class ComboBox : public Control<QComboBox> {
public:
    explicit ComboBox(int style = vbComboDropdown, QWidget* parent = nullptr);

    int Style() const { return style_; }

    // Appends, or inserts at index (0 .. ListCount).
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    // "" for any index outside the list (List(ListCount()) included).
    QString List(int index) const;
    void setList(int index, const QString& text);
    int ListCount() const { return count(); }
    // -1 = none. Assigning a new index raises Click; an index outside the list does nothing.
    int ListIndex() const;
    void setListIndex(int index);

    // Style 0: the box's text. Style 2: the selected entry, "" when none; assigning selects the entry
    // with that text (exact, else ignoring case), nothing when there is none.
    QString Text() const;
    void setText(const QString& t);

    // Style 0 only (0 for Style 2).
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void setSelStart(int s);
    void setSelLength(int n);

    void setFontSize(double pointSize);

    Handler Change, DropDown, Scroll;

    void showPopup() override;

protected:
    bool clickOnRelease() const override { return false; }
    bool qtHandlesDoubleClick() const override { return true; }

private:
    template <class F>
    void keepText(F&& f);

    int style_;
    // Style 0 keeps its own index: typing leaves no entry selected while Qt keeps its current row.
    int editIndex_ = -1;
};

} // namespace vb
