#pragma once
// tvrx_cs's counterparty group filter, chosen in the shared group editor.

#include "clientui/EditGroups.h"

namespace tvrx {

// The main window's group filter: -1 cancelled, -2 "Снять отбор", 0 chosen
// (GroupId, Names and Ids then hold the choice, see GroupFilterAnswer).
int ChooseGroupFilter(mrl::db::Database db, int &groupId, QString &names, QString &ids, QWidget *parent = nullptr);

// The main window's "Группы организаций": the chooser on the main database,
// its answer kept in the global filter's organisation groups. Once per run.
void RegisterCounterpartyGroupFilter();

} // namespace tvrx
