#include "runtime/Form.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "runtime/Units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

namespace vb {

namespace {
std::vector<Form*>& registry()
{
    static std::vector<Form*> forms;
    return forms;
}
} // namespace

Form::Form(const QString& name) : QWidget(nullptr), name_(name)
{
    setObjectName(name);
    setMouseTracking(true);
    setAcceptDrops(true);
    installKeyPreview();
}

Form::~Form()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Form*>& Form::loadedForms() { return registry(); }

void Form::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    registry().push_back(this);
    inLoad_ = true;
    Form_Load();
    inLoad_ = false;
}

void Form::Show(int modal)
{
    if (!loaded_)
        Load();
    if (unloaded_)
        return;
    if (modal == vbModal) {
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        if (isVisible() && !unloaded_) {
            QEventLoop loop;
            QObject::connect(this, &Form::hidden, &loop, &QEventLoop::quit);
            QObject::connect(this, &Form::unloadedSignal, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!unloaded_)
            setWindowModality(Qt::NonModal);
        return;
    }
    show();
    raise();
    activateWindow();
}

void Form::Hide() { hide(); }

bool Form::Unload(int mode)
{
    if (unloaded_ || !loaded_)
        return true;
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel)
        return false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    unloaded_ = true;
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    hide();
    Q_EMIT unloadedSignal();
    if (onUnloaded) {
        auto cb = std::move(onUnloaded);
        onUnloaded = nullptr;
        cb();
    }
    deleteLater();
    return true;
}

QMargins Form::frameMargins() const
{
    if (!isVisible())
        return margins_;
    const QRect fg = frameGeometry();
    const QRect g = geometry();
    return QMargins(g.left() - fg.left(), g.top() - fg.top(), fg.right() - g.right(), fg.bottom() - g.bottom());
}

void Form::applyGeometry()
{
    applying_ = true;
    const QMargins m = margins_;
    const int w = std::max(1, twipsToPx(width_) - m.left() - m.right());
    const int h = std::max(1, twipsToPx(height_) - m.top() - m.bottom());
    move(twipsToPx(left_), twipsToPx(top_));
    resize(w, h);
    applying_ = false;
}

void Form::raiseResize()
{
    if (loaded_ && !unloaded_)
        Form_Resize();
}

void Form::setLeft(float v)
{
    if (v == left_)
        return;
    left_ = v;
    applyGeometry();
}

void Form::setTop(float v)
{
    if (v == top_)
        return;
    top_ = v;
    applyGeometry();
}

void Form::setWidth(float v)
{
    if (v == width_)
        return;
    width_ = v;
    applyGeometry();
    raiseResize();
}

void Form::setHeight(float v)
{
    if (v == height_)
        return;
    height_ = v;
    applyGeometry();
    raiseResize();
}

void Form::Move(float l, float t, float w, float h)
{
    const bool sized = (w != width_ || h != height_);
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    applyGeometry();
    if (sized)
        raiseResize();
}

float Form::ScaleWidth() const { return pxToTwips(width()); }
float Form::ScaleHeight() const { return pxToTwips(height()); }

int Form::WindowState() const
{
    if (isMinimized())
        return vbMinimized;
    if (isMaximized() || isFullScreen())
        return vbMaximized;
    return vbNormal;
}

void Form::setWindowState_(int state)
{
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == vbMinimized)
        s |= Qt::WindowMinimized;
    else if (state == vbMaximized)
        s |= Qt::WindowMaximized;
    setWindowState(s);
}

void Form::SetFocus()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (applying_)
        return;
    const QMargins m = frameMargins();
    if (isVisible() && m != margins_ && !isMinimized()) {
        // The window manager has put its frame on: keep the outer size that code asked for.
        margins_ = m;
        applyGeometry();
        return;
    }
    const int outerW = width() + m.left() + m.right();
    const int outerH = height() + m.top() + m.bottom();
    if (outerW == twipsToPx(width_) && outerH == twipsToPx(height_))
        return; // the size code has set
    width_ = pxToTwips(outerW);
    height_ = pxToTwips(outerH);
    raiseResize();
}

void Form::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (applying_ || !isVisible() || isMinimized())
        return;
    const QRect fg = frameGeometry();
    if (twipsToPx(left_) != fg.left())
        left_ = pxToTwips(fg.left());
    if (twipsToPx(top_) != fg.top())
        top_ = pxToTwips(fg.top());
}

void Form::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const int st = WindowState();
        if (st != lastState_) {
            lastState_ = st;
            raiseResize();
        }
    }
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloaded_) {
        e->accept();
        return;
    }
    e->ignore();
    Unload(vbFormControlMenu);
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        Q_EMIT hidden();
}

void Form::showEvent(QShowEvent* e) { QWidget::showEvent(e); }

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloaded_)
        Form_Activate();
    return QWidget::event(e);
}

void Form::mousePressEvent(QMouseEvent* e)
{
    pressedLeft_ = e->button() == Qt::LeftButton;
    Form_MouseDown(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                   pxToTwips(e->position().y()));
}

void Form::mouseDoubleClickEvent(QMouseEvent* e)
{
    inDouble_ = true;
    if (e->button() == Qt::LeftButton)
        Form_DblClick();
}

void Form::mouseMoveEvent(QMouseEvent* e)
{
    Form_MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                   pxToTwips(e->position().y()));
}

void Form::mouseReleaseEvent(QMouseEvent* e)
{
    const bool wasDouble = inDouble_;
    inDouble_ = false;
    Form_MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                 pxToTwips(e->position().y()));
    if (!wasDouble && pressedLeft_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Form_Click();
    pressedLeft_ = false;
}

void Form::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls() || e->mimeData()->hasText())
        e->acceptProposedAction();
}

void Form::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void Form::dropEvent(QDropEvent* e)
{
    e->acceptProposedAction();
    DataObject d = dataObjectFrom(e->mimeData());
    int effect = 1;
    Form_OLEDragDrop(d, effect, vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                     pxToTwips(e->position().y()));
}

bool Form::previewKey(int& keyCode, int shift)
{
    if (keyCode == 0)
        return false;
    Form_KeyDown(keyCode, shift);
    return keyCode == 0;
}

namespace {

Form* formOf(QWidget* w)
{
    if (!w)
        return nullptr;
    return qobject_cast<Form*>(w->window());
}

// The form sees every key first. Qt may deliver one key press to several receivers (the focus
// widget, then its parents) and also as a ShortcutOverride before it: each press is handled once.
class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        const auto t = ev->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        Form* f = formOf(w);
        if (!f)
            return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        const Stamp stamp{ke->key(), ke->modifiers(), ke->timestamp(), ke->isAutoRepeat()};

        if (t == QEvent::ShortcutOverride) {
            if (pending_.valid && pending_.stamp == stamp)
                return pending_.swallowed;
            const bool swallowed = runPreview(f, w, ke);
            pending_ = {true, stamp, swallowed, true};
            if (swallowed) {
                ke->accept();
                return true;
            }
            return false;
        }

        // KeyPress.
        if (pending_.valid && pending_.stamp == stamp) {
            if (pending_.swallowed)
                return true;
            if (!pending_.afterDone) // a second receiver of the same press
                return false;
            pending_.afterDone = false;
            return afterPreview(f, ke);
        }
        const bool swallowed = runPreview(f, w, ke);
        pending_ = {true, stamp, swallowed, false};
        if (swallowed)
            return true;
        return afterPreview(f, ke);
    }

private:
    struct Stamp {
        int key;
        Qt::KeyboardModifiers mods;
        quint64 time;
        bool repeat;
        bool operator==(const Stamp& o) const
        {
            return key == o.key && mods == o.mods && time == o.time && repeat == o.repeat;
        }
    };
    struct Pending {
        bool valid = false;
        Stamp stamp{};
        bool swallowed = false;
        bool afterDone = false; // true: the key press still has to run the steps after the preview
    } pending_;

    static bool runPreview(Form* f, QWidget* target, QKeyEvent* ke)
    {
        int code = vbKeyCode(ke);
        if (code == 0)
            return false;
        // Without key preview the form hears only the keys that reach the form itself.
        if (!f->KeyPreview && target != f)
            return false;
        return f->previewKey(code, vbShift(ke->modifiers()));
    }

    static bool afterPreview(Form* f, QKeyEvent* ke)
    {
        const int code = vbKeyCode(ke);
        const int shift = vbShift(ke->modifiers());
        if (code == vbKeyEscape && shift == 0 && f->CancelButton && f->CancelButton->isEnabled() &&
            f->CancelButton->isVisible()) {
            f->CancelButton->click();
            return true;
        }
        if (code == vbKeyReturn && shift == 0 && f->DefaultButton && f->DefaultButton->isEnabled() &&
            f->DefaultButton->isVisible()) {
            f->DefaultButton->click();
            return true;
        }
        if (code == vbKeyF1 && shift == 0) {
            if (f->HelpContextID != 0 && App().HelpHandler)
                App().HelpHandler(App().HelpFile, f->HelpContextID);
            return true;
        }
        if (code == vbKeyF4 && shift == vbAltMask) {
            // The window manager's close, also where there is none (offscreen).
            f->close();
            return true;
        }
        return false;
    }
};

} // namespace

void installKeyPreview()
{
    static QPointer<KeyPreviewFilter> filter;
    if (filter || !qApp)
        return;
    filter = new KeyPreviewFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace vb
