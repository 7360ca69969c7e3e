/*
 * Hands out one flags object for the whole process, built on first use.
 */
#include "tvrx_cs/shell/model/ProgramFlags.h"

namespace tvrx {

TProgramFlags &ProgramFlags()
{
    static TProgramFlags flags;
    return flags;
}

} // namespace tvrx
