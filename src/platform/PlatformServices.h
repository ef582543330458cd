#pragma once
// The runtime's controls work over services it only declares; this hands it the real ones (the drives from the
// mount table, libvlc for movies). Called once at start-up, before any window or control is built.

namespace vedral {

void installPlatformServices();

} // namespace vedral
