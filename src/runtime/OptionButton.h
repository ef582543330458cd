#pragma once
// An option button. Selecting one clears the other option buttons of the same container; all of them
// may be clear. Click is raised only when an option goes from clear to selected, by code or by the user;
// clearing one raises nothing, and a click on the selected option raises nothing.
#include "runtime/Control.h"

#include <QRadioButton>

namespace vb {

class OptionButton : public Control<QRadioButton> {
public:
    explicit OptionButton(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);

    bool Value() const { return isChecked(); }
    void setValue(bool v);

protected:
    // A user click only ever selects; it never clears the selected option.
    void nextCheckState() override;

private:
    void select();

    QString caption_;
    bool userSelected_ = false;
};

} // namespace vb
