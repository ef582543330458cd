#include "runtime/CheckBox.h"

namespace vb {

CheckBox::CheckBox(QWidget* parent) : Control<QCheckBox>(parent)
{
    // clicked comes only from the user (mouse, Space); setChecked by code does not emit it.
    connect(this, &QAbstractButton::clicked, this, [this] { fromUser("Click", [this] { raiseClick(); }); });
}

void CheckBox::setCaption(const QString& c)
{
    caption_ = c;
    setText(c);
}

void CheckBox::setValue(int v)
{
    const bool on = v != 0;
    if (on == isChecked())
        return;
    setChecked(on);
    raiseClick();
}

} // namespace vb
