#pragma once
// A check box: Value 0 or 1. Assigning a new Value raises Click once; the same value raises nothing;
// a user toggle raises Click.
#include "runtime/Control.h"

#include <QCheckBox>

namespace vb {

class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int v);

private:
    QString caption_;
};

} // namespace vb
