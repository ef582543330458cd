#pragma once
// The common part of every control: twips geometry relative to the container's client area,
// Visible/Enabled/Tag/ToolTipText, and the mouse and drop events as the windows see them.
#include "runtime/DataObject.h"
#include "runtime/Keys.h"
#include "runtime/Units.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>

namespace vb {

using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;
using DropHandler = std::function<void(DataObject& Data, int& Effect, int Button, int Shift, float X, float Y)>;
using Handler = std::function<void()>;

// Escapes a tooltip so that file names are never read as markup.
QString tooltipMarkup(const QString& text);

// Runs a handler for a user action. An error escaping it would end the program from inside Qt's
// event loop, so it is reported and dropped here; handlers raised by code let errors reach the caller.
void reportHandlerError(const char* what, const std::exception& e);
template <class F>
void fromUser(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        reportHandlerError(what, e);
    }
}

template <class W>
class Control : public W {
public:
    template <class... A>
    explicit Control(A&&... a) : W(std::forward<A>(a)...)
    {
        this->setMouseTracking(true);
        this->setAcceptDrops(true);
    }

    // Geometry (twips). The twips values are kept so that reading gives back what was set.
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void setLeft(float v) { Move(v, top_, width_, height_); }
    void setTop(float v) { Move(left_, v, width_, height_); }
    void setWidth(float v) { Move(left_, top_, v, height_); }
    void setHeight(float v) { Move(left_, top_, width_, v); }
    void Move(float l, float t, float w, float h)
    {
        left_ = l;
        top_ = t;
        width_ = w < 0 ? 0 : w;
        height_ = h < 0 ? 0 : h;
        const int x = twipsToPx(left_), y = twipsToPx(top_);
        const int r = twipsToPx(left_ + width_), b = twipsToPx(top_ + height_);
        this->setGeometry(x, y, r - x, b - y);
        geometryChanged();
    }
    void Move(float l, float t) { Move(l, t, width_, height_); }

    bool Visible() const { return !this->isHidden(); }
    void setVisible_(bool v) { v ? this->show() : this->hide(); }
    bool Enabled() const { return !this->testAttribute(Qt::WA_Disabled); }
    void setEnabled_(bool v) { this->setEnabled(v); }

    QString Tag;

    const QString& ToolTipText() const { return tip_; }
    void setToolTipText(const QString& t)
    {
        tip_ = t;
        this->setToolTip(tooltipMarkup(t));
    }

    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }
    void ZOrder(int position = 0) { position == 0 ? this->raise() : this->lower(); }
    void Refresh() { this->repaint(); }

    // Events. Unset handlers do nothing, and the event never reaches the container.
    MouseHandler MouseDown, MouseMove, MouseUp;
    Handler Click, DblClick;
    DropHandler OLEDragDrop;

    // Raises Click as code would (a button's Value = True).
    void raiseClick()
    {
        if (Click)
            Click();
    }

protected:
    // For controls that keep their twips in step with a size Qt gives them (auto-size labels).
    void syncTwipsFromWidget()
    {
        width_ = pxToTwips(this->width());
        height_ = pxToTwips(this->height());
    }
    virtual void geometryChanged() {}

    static constexpr bool isButton = std::is_base_of_v<QAbstractButton, W>;

    // Click = a left press and release inside the same control. Buttons raise Click from Qt's
    // clicked signal, and controls whose Click means something else (a pick, a row) turn this off.
    virtual bool clickOnRelease() const { return !isButton; }
    // The second press of a double click raises DblClick and no MouseDown. Qt sees it too where it
    // has its own meaning: buttons, scroll bars and combo boxes take it as a press (two clicks, two
    // steps), item views as a double click on a row.
    virtual bool qtHandlesDoubleClick() const { return isButton; }

    void mousePressEvent(QMouseEvent* e) override
    {
        W::mousePressEvent(e);
        pressButton_ = e->button();
        if (MouseDown)
            fromUser("MouseDown", [&] {
                MouseDown(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                          pxToTwips(e->position().y()));
            });
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (qtHandlesDoubleClick())
            W::mouseDoubleClickEvent(e);
        inDoubleClick_ = true;
        pressButton_ = e->button();
        if (e->button() == Qt::LeftButton && DblClick)
            fromUser("DblClick", [&] { DblClick(); });
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        W::mouseMoveEvent(e);
        if (MouseMove)
            fromUser("MouseMove", [&] {
                MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                          pxToTwips(e->position().y()));
            });
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        W::mouseReleaseEvent(e);
        const bool wasDouble = inDoubleClick_;
        inDoubleClick_ = false;
        const Qt::MouseButton pressed = pressButton_;
        pressButton_ = Qt::NoButton;
        if (MouseUp)
            fromUser("MouseUp", [&] {
                MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                        pxToTwips(e->position().y()));
            });
        if (clickOnRelease() && !wasDouble && e->button() == Qt::LeftButton && pressed == Qt::LeftButton &&
            this->rect().contains(e->position().toPoint()) && Click)
            fromUser("Click", [&] { Click(); });
        e->accept();
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasUrls() || e->mimeData()->hasText())
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        e->acceptProposedAction();
        if (!OLEDragDrop)
            return;
        DataObject d = dataObjectFrom(e->mimeData());
        int effect = 1;
        const QPointF p = e->position();
        fromUser("OLEDragDrop", [&] {
            OLEDragDrop(d, effect, vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(p.x()),
                        pxToTwips(p.y()));
        });
    }

private:
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    QString tip_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool inDoubleClick_ = false;
};

} // namespace vb
