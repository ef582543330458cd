#pragma once
// A one-line text box: Text (Change on a code assignment that differs and on every user edit), Locked,
// selection, alignment; a double click selects the whole text.
#include "runtime/Control.h"

#include <QColor>
#include <QLineEdit>

namespace vb {

// The selection of a line edit as the windows see it: SelStart is the start of the selection, or the
// caret when nothing is selected; assigning SelStart puts the caret there; assigning SelLength
// selects from SelStart on. Values are clamped to the text.
namespace lineedit {
int selStart(const QLineEdit* e);
int selLength(const QLineEdit* e);
void setSelStart(QLineEdit* e, int start);
void setSelLength(QLineEdit* e, int length);
} // namespace lineedit

class TextBox : public Control<QLineEdit> {
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString& t);

    bool Locked() const { return isReadOnly(); }
    void setLocked(bool on) { setReadOnly(on); }

    int SelStart() const { return lineedit::selStart(this); }
    int SelLength() const { return lineedit::selLength(this); }
    QString SelText() const { return selectedText(); }
    void setSelStart(int s) { lineedit::setSelStart(this, s); }
    void setSelLength(int n) { lineedit::setSelLength(this, n); }

    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    // 0 none, 1 single.
    int BorderStyle() const { return hasFrame() ? 1 : 0; }
    void setBorderStyle(int s) { setFrame(s != 0); }
    void setBackColor(const QColor& c);
    void setForeColor(const QColor& c);
    void setFontSize(double pointSize);

    Handler Change;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int alignment_ = 0;
};

} // namespace vb
