#include "runtime/ComboBox.h"
#include "runtime/TextBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace vb {

namespace {
// An entry wider than the list is cut at the right edge, as the classic list did: a type-filter entry
// shows its caption and its blanks push the key and the patterns out of sight. The style's own popup
// delegate elides in the middle instead.
class ClippingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideNone;
    }
};
} // namespace

ComboBox::ComboBox(int style, QWidget* parent) : Control<QComboBox>(parent), style_(style)
{
    setEditable(style_ == vbComboDropdown);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMaxVisibleItems(8);
    if (QLineEdit* le = lineEdit()) {
        // The program completes typed paths itself; Enter never adds to the list.
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        // Qt selects a matching entry when editing finishes (Enter, focus out) and reports it as a pick.
        QObject::disconnect(le, &QLineEdit::editingFinished, this, nullptr);
        // Drops go to the box's own OLEDragDrop, not into the text.
        le->setAcceptDrops(false);
        connect(le, &QLineEdit::textEdited, this, [this] {
            editIndex_ = -1;
            if (Change)
                fromUser("Change", [this] { Change(); });
        });
    }
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (style_ == vbComboDropdown)
            editIndex_ = index;
        fromUser("Click", [this] { raiseClick(); });
    });
    QAbstractItemView* v = view();
    v->setTextElideMode(Qt::ElideNone);
    setItemDelegate(new ClippingDelegate(this));
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered comes from the user only (arrows, page clicks, drags, the wheel).
    connect(v->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int) {
        if (Scroll)
            fromUser("Scroll", [this] { Scroll(); });
    });
}

template <class F>
void ComboBox::keepText(F&& f)
{
    // Qt rewrites the edit text when the current row changes; the box's text is not the list's business.
    QLineEdit* le = lineEdit();
    if (!le) {
        f();
        return;
    }
    const QString text = le->text();
    const int cursor = le->cursorPosition();
    const int selStart = le->selectionStart();
    const int selLength = le->selectionLength();
    f();
    if (le->text() != text)
        le->setText(text);
    if (selStart >= 0 && selLength > 0) {
        if (cursor == selStart)
            le->setSelection(selStart + selLength, -selLength);
        else
            le->setSelection(selStart, selLength);
    } else {
        le->setCursorPosition(cursor);
    }
}

void ComboBox::AddItem(const QString& item, int index)
{
    if (index < 0 || index > count())
        index = count();
    const int before = currentIndex();
    keepText([&] {
        insertItem(index, item);
        // Qt selects the first entry put into an empty list.
        if (before < 0 && currentIndex() >= 0)
            setCurrentIndex(-1);
    });
    if (style_ == vbComboDropdown && editIndex_ >= index)
        ++editIndex_;
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        return;
    const int current = ListIndex();
    keepText([&] {
        const bool wasCurrent = currentIndex() == index;
        removeItem(index);
        // Removing the selected entry leaves none selected, not its neighbour.
        if (wasCurrent)
            setCurrentIndex(-1);
    });
    if (style_ == vbComboDropdown)
        editIndex_ = current == index ? -1 : (current > index ? current - 1 : current);
}

void ComboBox::Clear()
{
    keepText([&] { clear(); });
    editIndex_ = -1;
}

QString ComboBox::List(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return itemText(index);
}

void ComboBox::setList(int index, const QString& text)
{
    if (index < 0 || index >= count())
        return;
    keepText([&] { setItemText(index, text); });
}

int ComboBox::ListIndex() const { return style_ == vbComboDropdown ? editIndex_ : currentIndex(); }

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count() || index == ListIndex())
        return;
    if (style_ == vbComboDropdown) {
        editIndex_ = index;
        // Choosing an entry by code shows its text, as a pick does, without raising Change.
        setCurrentIndex(index);
        const QString shown = index >= 0 ? itemText(index) : QString();
        if (lineEdit()->text() != shown)
            lineEdit()->setText(shown);
    } else {
        setCurrentIndex(index);
    }
    raiseClick();
}

QString ComboBox::Text() const
{
    if (QLineEdit* le = lineEdit())
        return le->text();
    const int i = currentIndex();
    return i >= 0 ? itemText(i) : QString();
}

void ComboBox::setText(const QString& t)
{
    if (style_ != vbComboDropdown) {
        int i = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0)
            i = findText(t, Qt::MatchFixedString);
        if (i >= 0)
            setListIndex(i);
        return;
    }
    QLineEdit* le = lineEdit();
    if (le->text() == t)
        return;
    editIndex_ = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    le->setText(t);
    if (Change)
        Change();
}

int ComboBox::SelStart() const { return lineEdit() ? lineedit::selStart(lineEdit()) : 0; }
int ComboBox::SelLength() const { return lineEdit() ? lineedit::selLength(lineEdit()) : 0; }
QString ComboBox::SelText() const { return lineEdit() ? lineEdit()->selectedText() : QString(); }

void ComboBox::setSelStart(int s)
{
    if (QLineEdit* le = lineEdit())
        lineedit::setSelStart(le, s);
}

void ComboBox::setSelLength(int n)
{
    if (QLineEdit* le = lineEdit())
        lineedit::setSelLength(le, n);
}

void ComboBox::setFontSize(double pointSize)
{
    QFont f = font();
    f.setPointSizeF(pointSize);
    setFont(f);
}

void ComboBox::showPopup()
{
    if (DropDown)
        fromUser("DropDown", [this] { DropDown(); });
    QComboBox::showPopup();
    // The list is as wide as the box: long entries (a caption, blanks, then a key) are cut at the
    // right instead of widening the list to the longest one.
    if (QWidget* popup = view()->window(); popup && popup != window()) {
        QRect g = popup->geometry();
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        if (g.width() != width() || g.left() != origin.x()) {
            g.setLeft(origin.x());
            g.setWidth(width());
            popup->setGeometry(g);
        }
    }
}

} // namespace vb
