#pragma once
// Switching the whole program to another company database or another login
// without a restart, from the warehouse chooser's "Другие базы " and
// "Войти ": every connection moves, the child windows close, the warehouse
// list, the user's identity, the rights and the menus follow.
//
// The target is reached first on a connection of its own; only then are
// the session's connections moved. When a later step fails, the previous
// connections come back and the list is read again from them.

#include "tvrx_cs/shell/ConnectModule.h"

namespace tvrx {

class Tdm_Sclad;

enum class TSwitchKind { Database, User };

// Key "GET DATABASE" of section OPTIONS of marel.ini, default on.
bool CanChooseOtherDatabase();

// Moves the session to Target and reloads Module's list. False, with the
// message shown, when Target cannot be reached (nothing changed) or a later
// step failed (the previous connections are back).
bool SwitchSession(Tdm_Sclad &module, const TDbLoginParams &target, TSwitchKind kind);

// "Выбор складов базы %s сервер %s" for the connection now in use.
QString SwitchedCaption();

} // namespace tvrx
