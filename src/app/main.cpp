#include "mainwindow/Program.h"
#include "mainwindow/frmMain.h"
#include "platform/TermSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The session's end closes the main window as its close box does: preferences and the image list are saved.
    vedral::onTerminationSignals([](int) {
        vedral::FrmMain* m = vedral::frmMainRef().get();
        if (m && m->IsLoaded())
            m->close();
    });
    return vedral::runProgram(app, argc, argv);
}
