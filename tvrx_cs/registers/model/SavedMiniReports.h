#pragma once
// Saved mini-reports: the names of the checked items of the mini-report
// menu kept under a name in SCL_CONFIG (CF_TYPE 0), one name per row.
// A name saved again replaces its items in the same row: the save is one
// statement on the unique index of the names, so two workstations saving
// the same name at once still leave one row.

#include "platform/db/Database.h"

namespace mrl::db {
class SqlError;
}

#include <QString>
#include <QStringList>

namespace tvrx {

constexpr int MiniReportConfigType = 0;

// The saved names in the order of saving.
QStringList GetMiniReportNames(mrl::db::Database db, int type = MiniReportConfigType);
// The items text saved under Name; empty when there is none.
QString GetMiniReportItems(mrl::db::Database db, const QString &name, int type = MiniReportConfigType);
// Saves Items (one item name a line) under Name. An empty name saves
// nothing and gives false; a database error raises.
bool StoreMiniReport(mrl::db::Database db, const QStringList &items, const QString &name);
// The item names of a saved text (lines ended by CR LF).
QStringList SplitMiniReportItems(const QString &text);

// "Такое название мини-отчёта уже есть!" and the other texts of the list editor.
QString MiniReportNameTakenText();
// The list editor's message for a refused rename or delete, by the kind of
// the database's refusal: a taken name, a missing reference, an empty name,
// a repeated row key or any other error; always a Russian text.
QString MiniReportErrorText(const mrl::db::SqlError &error);

} // namespace tvrx
