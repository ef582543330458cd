#pragma once
// Hands the lower layers what they only declare: the platform's services to the runtime, and what core/ and the
// platform ask of the program (the main window, the user's language). Once at start-up, before any window is
// built; calling it again changes nothing.

namespace vedral {

void registerLayers();

} // namespace vedral
