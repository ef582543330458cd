#include "runtime/Form.h"
#include "runtime/Control.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "runtime/Units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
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
    // Until code sets them, the twips follow Qt's own first geometry, so that setting one of them
    // does not turn the others into 0.
    const QRect g = geometry();
    left_ = pxToTwips(g.x());
    top_ = pxToTwips(g.y());
    width_ = pxToTwips(g.width());
    height_ = pxToTwips(g.height());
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
    // Unloaded by a yield inside its own load: it could only go now that the load is off the stack.
    if (unloaded_)
        deleteLater();
}

void Form::Show(int modal)
{
    if (!loaded_)
        Load();
    if (unloaded_)
        return;
    // A window the user minimised comes back when shown again.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (modal == vbModal) {
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        // An unload inside the loop deletes the form before exec() returns.
        QPointer<Form> self(this);
        if (isVisible() && !unloaded_) {
            QEventLoop loop;
            QObject::connect(this, &Form::hidden, &loop, &QEventLoop::quit);
            QObject::connect(this, &Form::unloadedSignal, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (self && !unloaded_)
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
    // A second close while the first one's handlers yield (a second click, the session's end) is that one.
    if (unloading_)
        return false;
    int cancel = 0;
    {
        struct Unloading {
            bool& flag;
            ~Unloading() { flag = false; }
        } guard{unloading_ = true};
        Form_QueryUnload(cancel, mode);
        if (!cancel)
            Form_Unload(cancel);
    }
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
    // A yield later in a load that is still running must not delete the form under it.
    if (!inLoad_)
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

bool Form::placedBySystem() const
{
    return isVisible() && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

namespace {
// The window manager's pixels, or the twips kept when they come to the same pixels.
float systemTwips(int px, float kept) { return twipsToPx(kept) == px ? kept : pxToTwips(px); }
} // namespace

float Form::Left() const { return placedBySystem() ? systemTwips(frameGeometry().left(), left_) : left_; }
float Form::Top() const { return placedBySystem() ? systemTwips(frameGeometry().top(), top_) : top_; }
float Form::Width() const { return placedBySystem() ? systemTwips(frameGeometry().width(), width_) : width_; }
float Form::Height() const { return placedBySystem() ? systemTwips(frameGeometry().height(), height_) : height_; }

void Form::applyGeometry()
{
    applying_ = true;
    const QMargins m = margins_;
    const int w = std::max(1, twipsToPx(width_) - m.left() - m.right());
    const int h = std::max(1, twipsToPx(height_) - m.top() - m.bottom());
    appliedSize_ = QSize(w, h);
    move(twipsToPx(left_), twipsToPx(top_));
    resize(w, h);
    applying_ = false;
}

bool Form::noteFrame()
{
    // The window system has put its frame on, or changed it: keep the geometry code asked for, unless
    // the client size has meanwhile been changed by someone else (the user's drag). A design size keeps
    // its client area and the frame adds to the outer size; any other size keeps its outer size.
    if (!isVisible() || isMinimized())
        return false;
    const QMargins m = frameMargins();
    if (m == margins_)
        return false;
    margins_ = m;
    // Maximised or full screen, the window manager's geometry stands: applying ours would undo the state.
    if (placedBySystem())
        return false;
    if (size() != appliedSize_)
        return false;
    if (clientSized_) {
        width_ = pxToTwips(appliedSize_.width() + m.left() + m.right());
        height_ = pxToTwips(appliedSize_.height() + m.top() + m.bottom());
    }
    applyGeometry();
    return true;
}

void Form::raiseResize()
{
    if (loaded_ && !unloaded_)
        Form_Resize();
}

// A maximised or full-screen window cannot be moved or sized by code (the classic runtime refused it
// too): a size set now would drop the state the user chose.
void Form::setLeft(float v)
{
    if (v == left_ || placedBySystem())
        return;
    left_ = v;
    applyGeometry();
}

void Form::setTop(float v)
{
    if (v == top_ || placedBySystem())
        return;
    top_ = v;
    applyGeometry();
}

void Form::setWidth(float v)
{
    if (v == width_ || placedBySystem())
        return;
    width_ = v;
    clientSized_ = false;
    applyGeometry();
    raiseResize();
}

void Form::setHeight(float v)
{
    if (v == height_ || placedBySystem())
        return;
    height_ = v;
    clientSized_ = false;
    applyGeometry();
    raiseResize();
}

void Form::Move(float l, float t, float w, float h)
{
    if (placedBySystem())
        return;
    const bool sized = (w != width_ || h != height_);
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    clientSized_ = false;
    applyGeometry();
    if (sized)
        raiseResize();
}

void Form::MoveClient(float l, float t, float clientW, float clientH)
{
    if (placedBySystem())
        return;
    const QMargins m = margins_;
    const float w = pxToTwips(twipsToPx(clientW) + m.left() + m.right());
    const float h = pxToTwips(twipsToPx(clientH) + m.top() + m.bottom());
    const bool sized = (w != width_ || h != height_);
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    clientSized_ = true;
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

void Form::setCloseBoxOnly()
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    closeBoxOnly_ = true;
}

void Form::setFixedDialog() { fixedDialog_ = true; }

void Form::SetFocus()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (applying_ || noteFrame())
        return;
    // Someone else sized the window (the user's drag, a maximise): a later frame change must not put
    // back the size code asked for before, nor the maximised size once the window is restored.
    if (size() != appliedSize_)
        appliedSize_ = QSize();
    // The window manager may tell the new size before the new place: read both.
    if (isVisible() && !isMinimized())
        notePosition();
    // Maximised: the layout follows the window manager's size, and the normal size stays for the restore.
    if (placedBySystem()) {
        fromUser("Form_Resize", [this] { raiseResize(); });
        return;
    }
    const QMargins m = margins_;
    const int outerW = width() + m.left() + m.right();
    const int outerH = height() + m.top() + m.bottom();
    if (outerW == twipsToPx(width_) && outerH == twipsToPx(height_))
        return; // the size code has set
    width_ = pxToTwips(outerW);
    height_ = pxToTwips(outerH);
    fromUser("Form_Resize", [this] { raiseResize(); });
}

void Form::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (applying_ || !isVisible() || isMinimized() || noteFrame())
        return;
    notePosition();
}

void Form::notePosition()
{
    if (placedBySystem())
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
            fromUser("Form_Resize", [this] { raiseResize(); });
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
    fromUser("Form_Unload", [this] { Unload(vbFormControlMenu); });
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        Q_EMIT hidden();
}

void Form::showEvent(QShowEvent* e)
{
    // Openbox, for one, offers minimise on any tool window or dialog whatever its hints (and draws a
    // maximise button on a dialog), but neither on a toolbar window; the dialog type stays listed after
    // it. The type goes on the native window, which exists now and is not mapped yet (creating it
    // earlier would make the window manager take the frame's place for the client's).
    if ((closeBoxOnly_ || fixedDialog_) && !testAttribute(Qt::WA_X11NetWmWindowTypeToolBar))
        setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    QWidget::showEvent(e);
    if (!applying_)
        noteFrame();
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloaded_)
        fromUser("Form_Activate", [this] { Form_Activate(); });
    return QWidget::event(e);
}

void Form::mousePressEvent(QMouseEvent* e)
{
    pressedLeft_ = e->button() == Qt::LeftButton;
    fromUser("Form_MouseDown", [&] {
        Form_MouseDown(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                       pxToTwips(e->position().y()));
    });
}

void Form::mouseDoubleClickEvent(QMouseEvent* e)
{
    inDouble_ = true;
    if (e->button() == Qt::LeftButton)
        fromUser("Form_DblClick", [this] { Form_DblClick(); });
}

void Form::mouseMoveEvent(QMouseEvent* e)
{
    fromUser("Form_MouseMove", [&] {
        Form_MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                       pxToTwips(e->position().y()));
    });
}

void Form::mouseReleaseEvent(QMouseEvent* e)
{
    const bool wasDouble = inDouble_;
    inDouble_ = false;
    const bool click =
        !wasDouble && pressedLeft_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressedLeft_ = false;
    fromUser("Form_MouseUp", [&] {
        Form_MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                     pxToTwips(e->position().y()));
    });
    if (click)
        fromUser("Form_Click", [this] { Form_Click(); });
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
    fromUser("Form_OLEDragDrop", [&] {
        Form_OLEDragDrop(d, effect, vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(e->position().x()),
                         pxToTwips(e->position().y()));
    });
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

// The form sees every key first. A key press reaches the application's filter several times: first
// as a ShortcutOverride (which a line edit accepts for Delete or Ctrl+C, and which must be swallowed
// too or the child takes the key), then as the KeyPress, and each of them once more for every parent
// it propagates to. The preview runs once per press: at the override when there is one, else at the
// key press. A propagation step is the same event at the parent of its last receiver, before the next
// stage of the key begins (the override is over once the press arrives, the press once the release
// does); it repeats the decision already taken. Event times cannot tell presses apart (synthesised
// events carry 0), and a new event may reuse the address of an old one.
class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        const auto t = ev->type();
        if (t == QEvent::KeyRelease) {
            override_.event = press_.event = nullptr;
            pendingOverride_.valid = false;
            return false;
        }
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        Form* f = formOf(w);
        if (!f)
            return false;
        auto* ke = static_cast<QKeyEvent*>(ev);

        if (t == QEvent::ShortcutOverride) {
            if (override_.propagates(ke, w))
                return acceptIf(ke, override_.swallowed);
            press_.event = nullptr;
            const bool swallowed = runPreview(f, w, ke);
            override_.track(ke, w, swallowed);
            pendingOverride_ = {true, ke->key(), ke->modifiers(), ke->isAutoRepeat(), swallowed};
            return acceptIf(ke, swallowed);
        }

        // KeyPress.
        override_.event = nullptr;
        if (press_.propagates(ke, w))
            return false; // swallowed presses never propagate; the steps after the preview ran once
        bool swallowed;
        if (pendingOverride_.matches(ke)) {
            swallowed = pendingOverride_.swallowed;
        } else {
            swallowed = runPreview(f, w, ke);
        }
        pendingOverride_.valid = false;
        press_.track(ke, w, swallowed);
        if (swallowed)
            return true;
        return afterPreview(f, ke);
    }

private:
    // One event as it travels up the parent chain.
    struct Delivery {
        const QEvent* event = nullptr;
        QPointer<QWidget> receiver;
        bool swallowed = false;
        bool propagates(const QEvent* e, QWidget* w)
        {
            if (e != event || !receiver || receiver->parentWidget() != w)
                return false;
            receiver = w;
            return true;
        }
        void track(const QEvent* e, QWidget* w, bool s)
        {
            event = e;
            receiver = w;
            swallowed = s;
        }
    };
    // The decision taken at an override, waiting for its key press.
    struct PendingOverride {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers mods;
        bool repeat = false;
        bool swallowed = false;
        bool matches(const QKeyEvent* ke) const
        {
            return valid && key == ke->key() && mods == ke->modifiers() && repeat == ke->isAutoRepeat();
        }
    };
    Delivery override_, press_;
    PendingOverride pendingOverride_;

    static bool acceptIf(QKeyEvent* ke, bool swallowed)
    {
        if (swallowed)
            ke->accept();
        return swallowed;
    }

    static bool runPreview(Form* f, QWidget* target, QKeyEvent* ke)
    {
        int code = vbKeyCode(ke);
        if (code == 0)
            return false;
        // Without key preview the form hears only the keys that reach the form itself.
        if (!f->KeyPreview && target != f)
            return false;
        bool swallowed = false;
        fromUser("Form_KeyDown", [&] { swallowed = f->previewKey(code, vbShift(ke->modifiers())); });
        return swallowed;
    }

    static bool usable(QAbstractButton* b) { return b && b->isEnabled() && b->isVisible(); }

    static bool afterPreview(Form* f, QKeyEvent* ke)
    {
        const int code = vbKeyCode(ke);
        const int shift = vbShift(ke->modifiers());
        if (code == vbKeyEscape && shift == 0 && usable(f->CancelButton)) {
            f->CancelButton->click();
            return true;
        }
        // A focused push button takes Enter itself.
        if (code == vbKeyReturn && shift == 0 && usable(f->DefaultButton) &&
            !qobject_cast<QPushButton*>(QApplication::focusWidget())) {
            f->DefaultButton->click();
            return true;
        }
        if (code == vbKeyF1 && shift == 0) {
            if (f->HelpContextID != 0 && App().HelpHandler)
                fromUser("Help", [&] { App().HelpHandler(App().HelpFile, f->HelpContextID); });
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
