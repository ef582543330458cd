#pragma once
// A list box, optionally with a check box on every row (Selected(i) is then the check mark).
// ListIndex is the current row (-1 none; removing the current row leaves none). Click is raised once
// per user action on a row (a left click, Space, a check toggle, a keyboard move of the current row),
// never by code.
#include "runtime/Control.h"

#include <QListWidget>

namespace vb {

class ListBox : public Control<QListWidget> {
public:
    explicit ListBox(bool checkBoxes = false, QWidget* parent = nullptr);

    bool hasCheckBoxes() const { return checkBoxes_; }

    // Appends, or inserts at index (0 .. ListCount).
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    // "" for any index outside the list.
    QString List(int index) const;
    void setList(int index, const QString& text);
    int ListCount() const { return count(); }
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index);
    // First visible row (0 for an empty list).
    int TopIndex() const;
    void setTopIndex(int index);
    // The check mark with check boxes, else the row's selection; false outside the list.
    bool Selected(int index) const;
    void setSelected(int index, bool on);
    int SelCount() const;

    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double pointSize);
    // Height of one row in pixels: the height of a line of text in the list's font.
    int rowHeightPx() const;

protected:
    bool clickOnRelease() const override { return false; }
    bool qtHandlesDoubleClick() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void sizeRows();
    QListWidgetItem* makeItem(const QString& text) const;

    bool checkBoxes_;
    bool pressOnRow_ = false;
};

} // namespace vb
