/*
 * Gives the program one application object and one screen object, each a function-local static
 * built on first use, and a way to run pending events. Sizes are read from the primary screen at
 * each call, so they follow a change of display. The mouse pointer works through Qt's stack of
 * override cursors.
 */
#include "runtime/Globals.h"
#include "runtime/Units.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace vb {

AppObject& App()
{
    static AppObject app;
    return app;
}

QString AppObject::Path() const
{
    QString p = qEnvironmentVariable("VEDRAL_APP_DIR");
    if (p.isEmpty())
        p = QCoreApplication::applicationDirPath();
    p = QDir::cleanPath(p);
    return p.isEmpty() ? QStringLiteral("/") : p;
}

// Strips just the last suffix: a program file named "tool.v2.exe" gives "tool.v2".
QString AppObject::EXEName() const { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

ScreenObject& Screen()
{
    static ScreenObject s;
    return s;
}

float ScreenObject::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? pxToTwips(s->geometry().width()) : 0;
}

float ScreenObject::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? pxToTwips(s->geometry().height()) : 0;
}

void ScreenObject::setMousePointer(int code)
{
    // Stored before the check below, so MousePointer() returns the code even when no GUI
    // application exists to show it.
    pointer_ = code;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (code == vbDefault) {
        // Empties the whole stack, including override cursors that other code pushed.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (code) {
    case vbCrosshair: shape = Qt::CrossCursor; break;
    case vbSizeAll: shape = Qt::SizeAllCursor; break;
    case vbHourglass: shape = Qt::WaitCursor; break;
    case 1: shape = Qt::ArrowCursor; break;
    case 3: shape = Qt::IBeamCursor; break;
    case 99: shape = Qt::PointingHandCursor; break;
    default: shape = Qt::ArrowCursor; break;
    }
    // Replacing the top entry keeps repeated calls from piling up cursors.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

// Event handlers run before this returns, so a caller's state may have changed by then.
void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace vb
