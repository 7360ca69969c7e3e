/*
 * Hands out the current session's flags by reference, so writes persist there.
 */
#include "tvrx_cs/core/model/ProgramFlags.h"

#include "tvrx_cs/core/model/TvrxSession.h"

namespace tvrx {

TProgramFlags &ProgramFlags()
{
    return TTvrxSession::Current().programFlags;
}

} // namespace tvrx
