#pragma once
// The image control (a picture, stretched or at its natural size) and the picture box (a picture over a back
// colour, whose rendered image can be saved).
#include "runtime/Control.h"
#include "runtime/Picture.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vb {

// Paints only its picture: what is behind shows through an empty control and transparent pixels.
class ImageBox : public Control<QWidget> {
public:
    explicit ImageBox(QWidget* parent = nullptr);

    // Shared: the control holds the same picture, never a copy of its pixels.
    const vb::Picture& Picture() const { return picture_; }
    // Without stretching the control takes the natural size of a non-empty picture; an empty one keeps the size.
    void setPicture(const vb::Picture& picture);

    bool Stretch() const { return stretch_; }
    // Switching stretching off takes the picture's natural size again.
    void setStretch(bool on);

    // 0 none, 1 a single line drawn inside the control (the size stays the picture's), also without a picture.
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void takeNaturalSize();
    // A smoothly reduced copy for the shown size, kept while the picture and the size stay.
    const QImage* shrunkCopy(QSize deviceSize);

    vb::Picture picture_;
    bool stretch_ = false;
    int borderStyle_ = 0;
    QImage shrunk_;
    vb::Picture shrunkOf_;
    QSize shrunkSize_;
};

class PictureBox : public Control<QWidget> {
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const vb::Picture& Picture() const { return picture_; }
    void setPicture(const vb::Picture& picture);

    // The box takes the natural size of its picture when one is assigned or AutoSize is switched on.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Default: the button-face colour.
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    // The picture at its natural size over the back colour (transparent pixels take it); without a picture,
    // the box's own size in the back colour.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    vb::Picture picture_;
    bool autoSize_ = false;
    QColor backColor_;
};

} // namespace vb
