#include "mainwindow/Program.h"
#include "core/Icons.h"
#include "core/State.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/Registrations.h"
#include "mainwindow/frmMain.h"
#include "platform/HelpViewer.h"
#include "runtime/Form.h"
#include "runtime/Globals.h"

#include <QApplication>

namespace vedral {

int runProgram(QApplication& app, int argc, char** argv)
{
    registerLayers();
    QApplication::setApplicationName(QStringLiteral("Vedral"));
    QApplication::setOrganizationName(QStringLiteral("Vedral"));
    QApplication::setWindowIcon(appIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    G().CommandLine = commandLineArgument(argc, argv);
    vb::App().HelpHandler = [](const QString& file, int topic) { helpViewer().showHelp(file, HELP_CONTEXT, topic); };
    frmMain(); // its load brings the system up
    // Closed while it loaded: a failing save leaves AppClosing false, but the main window is gone all the same.
    if (G().AppClosing || !frmMainLoaded())
        return 0;
    FrmMain::setMainLoopRunning(true);
    const int rc = app.exec();
    FrmMain::setMainLoopRunning(false);
    return rc;
}

void unloadAllWindows()
{
    G().AppClosing = true;
    // Newest first, so that no window's unload reaches one already gone.
    std::vector<vb::Form*> forms = vb::Form::loadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        (*it)->Unload(vb::vbAppWindows);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vedral
