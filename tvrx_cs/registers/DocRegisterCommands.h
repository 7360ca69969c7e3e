#pragma once
// The goods-document register's commands that change documents in place:
// the payment, return and check marks, the marks of the whole selection,
// deletion and deletion of the archive selection. Added to the register's
// popup menu under their component names.

#include "tvrx_cs/registers/model/RegisterChecks.h"
#include "tvrx_cs/registers/model/RegisterDeletion.h"

#include <QString>

#include <functional>

class QMenu;

namespace tvrx {

class TForm100;

void InstallDocRegisterCommands(TForm100 &form, QMenu *menu);

// The current row and the login for the register's checks, and a refusal
// shown as the register shows it (true when there was one).
TRegisterDocRow RegisterCurrentDoc(TForm100 &form);
TRegisterCheckEnv RegisterCheckEnv(TForm100 &form);
bool ShowRegisterRefusal(const TRegisterRefusal &refusal);

// The deletion's questions and messages as message boxes (closing one is Cancel).
TDeleteDialogs RegisterDeleteDialogs();
// The deletion settings of the program, with the login's rights Allowed.
TDeleteSettings RegisterDeleteSettings(const std::function<bool(const QString &)> &allowed);

} // namespace tvrx
