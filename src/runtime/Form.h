#pragma once
// A window as the handlers know it: load on first access, show (modeless or modal), hide,
// query-unload/unload, key preview, resize raised by code and by the user, twips geometry of the
// outer frame.
#include "runtime/DataObject.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

namespace vb {

class MenuItem;

constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;
constexpr int vbModeless = 0, vbModal = 1;
// UnloadMode values.
constexpr int vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3;

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& name);
    ~Form() override;

    const QString& Name() const { return name_; }
    // The window's menu item of that name (its popups included), or null; the localizer names items this way.
    virtual MenuItem* menu(const QString& name)
    {
        (void)name;
        return nullptr;
    }

    // Life cycle.
    void Load(); // runs Form_Load once
    bool IsLoaded() const { return loaded_ && !unloaded_; }
    void Show(int modal = vbModeless);
    void Hide();
    bool Unload(int mode = vbFormCode); // false when Form_QueryUnload or Form_Unload cancelled

    // Outer geometry in twips. Maximised or full screen it is the window manager's; the normal geometry
    // is kept for the restore.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void Move(float l, float t, float w, float h);
    // A design size: the client area is clientW x clientH whatever frame the window system adds (the
    // outer Width and Height grow by the frame once it is known); l, t place the frame.
    void MoveClient(float l, float t, float clientW, float clientH);
    // Client area in twips.
    float ScaleWidth() const;
    float ScaleHeight() const;

    // A tool window with a close box and no minimise or maximise button, also under window managers
    // that ignore the button hints.
    void setCloseBoxOnly();
    // A dialog of fixed size: neither minimise nor maximise is offered, also where the window manager
    // gives both to every dialog.
    void setFixedDialog();

    int WindowState() const;
    void setWindowState_(int state);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }
    bool Visible() const { return isVisible(); }
    bool Enabled() const { return isEnabled(); }
    void Refresh() { repaint(); }
    void SetFocus();
    void ZOrder() { raise(); }

    bool KeyPreview = false;
    int HelpContextID = 0;
    // Escape clicks the cancel button and Enter the default button when the preview keeps the key.
    QPointer<QAbstractButton> CancelButton;
    QPointer<QAbstractButton> DefaultButton;

    // Handlers.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
    virtual void Form_Unload(int& /*Cancel*/) {}
    virtual void Form_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
    virtual void Form_MouseDown(int, int, float, float) {}
    virtual void Form_MouseMove(int, int, float, float) {}
    virtual void Form_MouseUp(int, int, float, float) {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_OLEDragDrop(DataObject&, int&, int, int, float, float) {}
    virtual bool hasDropHandler() const { return false; }

    // Called by the key preview filter; returns true when the key was swallowed.
    bool previewKey(int& keyCode, int shift);

    // Set by whoever holds the form (FormRef): told when the form is unloaded.
    std::function<void()> onUnloaded;

    // Every loaded form, in load order.
    static const std::vector<Form*>& loadedForms();

Q_SIGNALS:
    void hidden();
    void unloadedSignal();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;

private:
    void applyGeometry();
    bool placedBySystem() const;
    void notePosition();
    bool noteFrame();
    QMargins frameMargins() const;
    void raiseResize();

    QString name_;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool inLoad_ = false;
    bool unloading_ = false;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    QMargins margins_;
    QSize appliedSize_;        // the client size applyGeometry asked for
    bool clientSized_ = false; // the size code set is the client area's
    bool closeBoxOnly_ = false;
    bool fixedDialog_ = false;
    bool applying_ = false;
    int lastState_ = vbNormal;
    bool pressedLeft_ = false;
    bool inDouble_ = false;
};

// Holds one window: the first access creates and loads it; after an unload the next access
// creates a fresh one.
template <class T>
class FormRef {
public:
    T& operator()()
    {
        if (!form_) {
            T* created = new T();
            form_ = created;
            created->onUnloaded = [this] { form_ = nullptr; };
            created->Load();
            // Closed while it loaded: the caller still gets the window, which lives until events are processed.
            if (!form_)
                return *created;
        }
        return *form_;
    }
    bool IsLoaded() const { return form_ != nullptr; }
    T* get() const { return form_; }
    // Tests: throw the window away without its unload handlers.
    void destroy()
    {
        if (form_) {
            T* f = form_;
            form_ = nullptr;
            f->onUnloaded = nullptr;
            delete f;
        }
    }

private:
    T* form_ = nullptr;
};

// Installs the key preview on the application (once).
void installKeyPreview();

} // namespace vb
