#include "runtime/Label.h"

namespace vb {

Label::Label(QWidget* parent) : Control<QLabel>(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // No indent inside a border: Qt's adds the width of an "x" on two sides (below a top-aligned text
    // too), which made bordered labels taller than the bars that hold them.
    setIndent(0);
    setAlignment(0);
    setBackStyle(1);
    applyWrap();
}

void Label::setCaption(const QString& c)
{
    caption_ = c;
    setText(c);
    fit();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    applyWrap();
    fit();
}

void Label::setAlignment(int a)
{
    alignment_ = a;
    Qt::Alignment h = Qt::AlignLeft;
    if (a == 1)
        h = Qt::AlignRight;
    else if (a == 2)
        h = Qt::AlignHCenter;
    QLabel::setAlignment(h | Qt::AlignTop);
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
    applyWrap();
    fit();
}

void Label::applyWrap()
{
    // A label of fixed size breaks its text at blanks to fit its width; WordWrap only decides how an
    // auto-size label grows (down with it, sideways without).
    QLabel::setWordWrap(wordWrap_ || !autoSize_);
}

void Label::setBorderStyle(int s)
{
    borderStyle_ = s;
    if (s == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    fit();
}

void Label::setBackStyle(int s)
{
    backStyle_ = s;
    setAutoFillBackground(s == 1);
    update();
}

QColor Label::BackColor() const { return palette().color(QPalette::Window); }

void Label::setBackColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

QColor Label::ForeColor() const { return palette().color(QPalette::WindowText); }

void Label::setForeColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void Label::setFontSpec(const QString& family, double pointSize, bool bold, bool underline)
{
    QFont f = font();
    f.setFamily(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    setFont(f);
    fit();
}

void Label::fit()
{
    if (!autoSize_)
        return;
    if (wordWrap_) {
        const int w = width();
        resize(w, std::max(heightForWidth(w), 1));
    } else {
        resize(sizeHint());
    }
    syncTwipsFromWidget();
}

} // namespace vb
