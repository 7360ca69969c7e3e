#pragma once
// The functions of tvrx_cs as the rights editor offers them: every item of
// the main menu (its component name, caption without "&", the parent item)
// and, under one entry of their own, the codes that windows check.

#include "server/security/FunctionTree.h"

#include <QList>

namespace mrl::db {
class Database;
}

namespace tvrx {

// The entry that holds the codes checked inside windows.
inline constexpr const char *WindowFunctionsCode = "WND_FUNCS";

QList<srv::FunctionTreeRow> ProgramFunctionTree();

// Adds to SECURITY what the program's tree has and the database lacks.
int FillProgramFunctionTree(mrl::db::Database db);

} // namespace tvrx
