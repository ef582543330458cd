/*
 * Keeps the registered access functions in one object, whose entries are empty until
 * registerMainWindow replaces it.
 */
#include "core/WindowRegistry.h"

namespace vedral {

namespace {
MainWindowAccess& access()
{
    static MainWindowAccess a;
    return a;
}
} // namespace

void registerMainWindow(MainWindowAccess a) { access() = std::move(a); }

const MainWindowAccess& mainWindowAccess() { return access(); }

} // namespace vedral
