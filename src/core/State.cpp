/*
 * Holds the single ProgramState behind G(), built on first use.
 */
#include "core/State.h"

namespace vedral {

ProgramState& G()
{
    static ProgramState state;
    return state;
}

void resetProgramState() { G() = ProgramState{}; }

} // namespace vedral
