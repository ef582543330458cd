#include "runtime/ListBox.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace vb {

ListBox::ListBox(bool checkBoxes, QWidget* parent) : Control<QListWidget>(parent), checkBoxes_(checkBoxes)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse and drop events arrive at the viewport; without this a drop would pass to the container.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
}

int ListBox::rowHeightPx() const { return QFontMetrics(font()).height(); }

QListWidgetItem* ListBox::makeItem(const QString& text) const
{
    auto* item = new QListWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxes_) {
        flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(Qt::Unchecked);
    }
    item->setFlags(flags);
    item->setSizeHint(QSize(1, rowHeightPx())); // a width of -1 would void the hint
    return item;
}

void ListBox::sizeRows()
{
    const int h = rowHeightPx();
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(1, h));
    // The view keeps the first row's size for all rows.
    doItemsLayout();
}

void ListBox::AddItem(const QString& text, int index)
{
    if (index < 0 || index > count())
        index = count();
    insertItem(index, makeItem(text));
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        return;
    const bool wasCurrent = currentRow() == index;
    delete takeItem(index);
    // Qt moves the current row to a neighbour; here removing it leaves none.
    if (wasCurrent) {
        setCurrentRow(-1);
        clearSelection();
    }
}

void ListBox::Clear() { clear(); }

QString ListBox::List(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return item(index)->text();
}

void ListBox::setList(int index, const QString& text)
{
    if (index < 0 || index >= count())
        return;
    item(index)->setText(text);
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    setCurrentRow(index);
    if (index < 0)
        clearSelection();
}

int ListBox::TopIndex() const
{
    if (count() == 0)
        return 0;
    const QModelIndex at = indexAt(QPoint(1, 1));
    if (at.isValid())
        return at.row();
    // Not laid out yet (hidden): the scroll position counts rows.
    return std::clamp(verticalScrollBar()->value(), 0, count() - 1);
}

void ListBox::setTopIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

bool ListBox::Selected(int index) const
{
    if (index < 0 || index >= count())
        return false;
    const QListWidgetItem* it = item(index);
    return checkBoxes_ ? it->checkState() == Qt::Checked : it->isSelected();
}

void ListBox::setSelected(int index, bool on)
{
    if (index < 0 || index >= count())
        return;
    QListWidgetItem* it = item(index);
    if (checkBoxes_)
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    else
        it->setSelected(on);
}

int ListBox::SelCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += Selected(i) ? 1 : 0;
    return n;
}

void ListBox::setFontSize(double pointSize)
{
    QFont f = font();
    f.setPointSizeF(pointSize);
    setFont(f);
    sizeRows();
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    QListWidgetItem* at = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : nullptr;
    pressOnRow_ = at != nullptr;
    Control<QListWidget>::mousePressEvent(e);
    // A press on a row's check box makes it the current row too (Qt leaves the current row).
    if (at && currentItem() != at)
        setCurrentItem(at);
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    // A left click on a row (its check box included, which Qt toggles on release) is one Click.
    const bool click = pressOnRow_ && e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) != nullptr;
    pressOnRow_ = false;
    Control<QListWidget>::mouseReleaseEvent(e);
    if (click)
        fromUser("Click", [this] { raiseClick(); });
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    const int before = currentRow();
    const bool toggle = (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) && before >= 0;
    Control<QListWidget>::keyPressEvent(e);
    if (toggle || currentRow() != before)
        fromUser("Click", [this] { raiseClick(); });
}

} // namespace vb
