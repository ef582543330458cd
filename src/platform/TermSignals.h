#pragma once
// The session's end (SIGTERM at a logout, SIGHUP when the terminal goes, SIGINT from Ctrl+C) delivered on the
// user-interface thread, so that the program can close the way the user closes it.
#include <functional>

namespace vedral {

// Installs the handler of the three signals (once; a later call replaces the callback). The callback runs from
// the event loop, or from the next yield, with the signal's number.
void onTerminationSignals(std::function<void(int signal)> callback);

} // namespace vedral
