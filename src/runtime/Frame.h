#pragma once
// A frame: a container whose children are placed relative to it, with an optional caption drawn into
// its top border (bold Arial 8.25 unless told otherwise) and BorderStyle 0 none or 1 single.
#include "runtime/Control.h"

#include <QColor>
#include <QFont>
#include <QFrame>

namespace vb {

class Frame : public Control<QFrame> {
public:
    explicit Frame(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    QColor BackColor() const;
    void setBackColor(const QColor& c);
    // The caption's font; the children keep their own.
    const QFont& CaptionFont() const { return captionFont_; }
    void setCaptionFont(const QFont& f);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    int borderStyle_ = 1;
    QFont captionFont_;
};

} // namespace vb
