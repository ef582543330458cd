/*
 * Change is reached by two paths: setText calls the handler directly, while the user's edits
 * arrive through textEdited and go through fromUser. The selection helpers keep no state of their
 * own and read the widget's caret or selection on each call. Colours and font are set by copying
 * the current palette or font, altering one entry and assigning it back, so the other entries
 * stay.
 */
#include "runtime/TextBox.h"

#include <algorithm>

namespace vb {

namespace lineedit {

int selStart(const QLineEdit* e) { return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition(); }

int selLength(const QLineEdit* e) { return e->hasSelectedText() ? e->selectionLength() : 0; }

void setSelStart(QLineEdit* e, int start) { e->setCursorPosition(std::clamp(start, 0, int(e->text().size()))); }

void setSelLength(QLineEdit* e, int length)
{
    const int start = selStart(e);
    // With 10 characters and the start at 7, a length of 5 becomes 3; a negative length becomes 0,
    // which only drops the selection.
    const int n = std::clamp(length, 0, int(e->text().size()) - start);
    if (n == 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, n);
}

} // namespace lineedit

TextBox::TextBox(QWidget* parent) : Control<QLineEdit>(parent)
{
    // textEdited comes only from the user; setText by code does not emit it.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (Change)
            fromUser("Change", [this] { Change(); });
    });
}

void TextBox::setText(const QString& t)
{
    if (t == text())
        return;
    QLineEdit::setText(t);
    // QLineEdit leaves the caret at the end; it is moved before Change runs, so the handler finds
    // SelStart at 0.
    setCursorPosition(0);
    if (Change)
        Change();
}

void TextBox::setAlignment(int a)
{
    alignment_ = a;
    Qt::Alignment h = Qt::AlignLeft;
    if (a == 1)
        h = Qt::AlignRight;
    else if (a == 2)
        h = Qt::AlignHCenter;
    QLineEdit::setAlignment(h | Qt::AlignVCenter);
}

void TextBox::setBackColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void TextBox::setForeColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, c);
    setPalette(p);
}

void TextBox::setFontSize(double pointSize)
{
    QFont f = font();
    f.setPointSizeF(pointSize);
    setFont(f);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt would select one word.
    if (e->button() == Qt::LeftButton)
        selectAll();
    Control<QLineEdit>::mouseDoubleClickEvent(e);
}

} // namespace vb
