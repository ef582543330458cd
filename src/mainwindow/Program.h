#pragma once
class QApplication;

namespace vedral {

// Creates the main window (whose load brings the system up) and runs the event loop. argc and argv are the
// ones the application was made with (it has taken its own options out of them).
int runProgram(QApplication& app, int argc, char** argv);

// Unloads every loaded window (newest first) as the program's end does.
void unloadAllWindows();

} // namespace vedral
