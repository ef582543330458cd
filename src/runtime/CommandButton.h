#pragma once
// A push button: "&" in the caption is the access key; a picture makes it a graphical button.
// Click comes from the user's click or Space; code that means "press the button" calls raiseClick().
#include "runtime/Control.h"

#include <QIcon>
#include <QPushButton>

namespace vb {

class CommandButton : public Control<QPushButton> {
public:
    explicit CommandButton(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);

    // The picture is shown at the largest of its sizes that fits the button.
    const QIcon& Picture() const { return picture_; }
    void setPicture(const QIcon& icon);

protected:
    void geometryChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitIcon();

    QString caption_;
    QIcon picture_;
};

} // namespace vb
