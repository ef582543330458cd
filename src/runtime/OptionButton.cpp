/*
 * Keeps options exclusive by hand: a user click runs nextCheckState, whose flag lets the clicked
 * handler raise Click, while setValue raises it directly.
 */
#include "runtime/OptionButton.h"

namespace vb {

OptionButton::OptionButton(QWidget* parent) : Control<QRadioButton>(parent)
{
    // Qt's exclusivity cannot leave every option clear, so we keep our own.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!userSelected_)
            return;
        // Reset here, or a later click on the already selected option would raise Click again.
        userSelected_ = false;
        fromUser("Click", [this] { raiseClick(); });
    });
}

void OptionButton::setCaption(const QString& c)
{
    caption_ = c;
    setText(c);
}

void OptionButton::select()
{
    if (QWidget* p = parentWidget()) {
        // Only direct children of the parent are cleared; deeper nested options keep their state.
        for (QObject* o : p->children())
            if (auto* other = dynamic_cast<OptionButton*>(o); other && other != this && other->isChecked())
                other->setChecked(false);
    }
    setChecked(true);
}

void OptionButton::setValue(bool v)
{
    if (v == isChecked())
        return;
    if (!v) {
        setChecked(false);
        return;
    }
    select();
    raiseClick();
}

void OptionButton::nextCheckState()
{
    if (isChecked())
        return;
    select();
    userSelected_ = true;
}

} // namespace vb
