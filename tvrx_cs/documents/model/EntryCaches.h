#pragma once
// The run-wide caches of document entry, in one place so that a new login
// (or a test) can forget them together.

#include "tvrx_cs/documents/model/IniCache.h"

namespace tvrx {

struct TEntryCaches {
    QString weightTvTypes = kUnsetText;
    int tmpInterface = -321; // not read yet
    int paintCurs = -1;      // not read yet
    int priorityWarehouse = -1;
    int priority = 0;
    QString n2Key;
    int n2 = 0;
    QString linkScmWithoutSclad = kUnsetText; // LinkSCMwoSch
    QString linkScmAdd = kUnsetText;          // LinkSCMSchAdd
};
TEntryCaches &EntryCaches();

} // namespace tvrx
