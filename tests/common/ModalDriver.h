#pragma once
#include "runtime/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

// Runs a modal showing while a scripted user acts on the open window; a watchdog closes a window that the
// script left open, so that a failing test never hangs.
namespace vedral::test {

// The script runs once the window is on the screen (yields before the showing do not start it). Returns false
// when the watchdog had to close the window.
inline bool driveModal(const std::function<vb::Form*()>& current, const std::function<void()>& user,
                       const std::function<void()>& modal)
{
    bool closedByWatchdog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (vb::Form* f = current(); f && f->isVisible()) {
            poll.stop();
            user();
        }
    });
    poll.start(1);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (vb::Form* f = current()) {
            closedByWatchdog = true;
            f->Unload();
        }
    });
    watchdog.start(5000);
    modal();
    return !closedByWatchdog;
}

// A key press and release as the platform delivers them, to the focused widget of the form (or the form).
inline void pressKey(QWidget* form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString())
{
    static quint64 stamp = 5000;
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != form)
        target = form;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    press.setTimestamp(++stamp);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(target, &release);
}

} // namespace vedral::test
