#pragma once
class QApplication;

namespace vedral {

// Creates the main window (whose load brings the system up) and runs the event loop.
int runProgram(QApplication& app);

// Unloads every loaded window (newest first) as the program's end does.
void unloadAllWindows();

} // namespace vedral
