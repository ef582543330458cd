#pragma once
// A label: plain text always (file names with "&" or "<" show as they are), optional auto-size,
// alignment, word wrap, single border, transparent or opaque back.
#include "runtime/Control.h"

#include <QColor>
#include <QLabel>

namespace vb {

class Label : public Control<QLabel> {
public:
    explicit Label(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);

    // After each caption or font change the label takes the size of its text (keeping its Left and
    // Top); with WordWrap it keeps its width and grows downwards.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // 0 none, 1 single.
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    // 0 transparent, 1 opaque.
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int s);
    QColor BackColor() const;
    void setBackColor(const QColor& c);
    QColor ForeColor() const;
    void setForeColor(const QColor& c);
    void setFontSpec(const QString& family, double pointSize, bool bold, bool underline = false);

private:
    void fit();
    void applyWrap();

    QString caption_;
    bool autoSize_ = false;
    int alignment_ = 0;
    bool wordWrap_ = false;
    int borderStyle_ = 0;
    int backStyle_ = 1;
};

} // namespace vb
