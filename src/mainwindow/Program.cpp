#include "mainwindow/Program.h"

#include <QApplication>

namespace vedral {

int runProgram(QApplication& app)
{
    return app.exec();
}

} // namespace vedral
