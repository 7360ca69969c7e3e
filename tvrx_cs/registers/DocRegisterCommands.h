#pragma once
// The goods-document register's commands that change documents in place:
// the payment, return and check marks, the marks of the whole selection,
// deletion and deletion of the archive selection. Added to the register's
// popup menu under their component names.

class QMenu;

namespace tvrx {

class TForm100;

void InstallDocRegisterCommands(TForm100 &form, QMenu *menu);

} // namespace tvrx
