#pragma once
// The point-of-sale program's own tables as it ships and keeps them: the
// register list ortnposl.dbf and the empty mplu.dat and ready.dat of its
// install folder, and a register's sales journal jrn.dbf. The exchange
// reads and writes them; the demo company and the tests make them.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

struct TPosJournalRow {
    qint64 session = 0;
    qint64 receipt = 0;
    int optype = 0; // 2 a sale, 1 a return
    qint64 code = 0;
    double amount = 0;
    double price = 0;
};

// ortnposl.dbf of Folder, one row per register (name, folder).
void WritePosRegisterList(const QString &folder, const QList<QPair<QString, QString>> &registers);
// The empty mplu.dat and ready.dat of Folder.
void WritePosTemplates(const QString &folder);
// jrn.dbf of Folder with Rows (sum and change filled as the program does).
void WritePosJournal(const QString &folder, const QList<TPosJournalRow> &rows);
// The rows of jrn.dbf of Folder.
QList<TPosJournalRow> ReadPosJournal(const QString &folder);

// The demo's point-of-sale folder ClientFolder/ortan: two registers, the
// templates and a day's journal per register over goods of Warehouse that
// have a CODE on their main bar code; the workstation settings of
// ClientFolder point at it. Returns the folder.
QString WriteDemoPosFolder(mrl::db::Database db, const QString &clientFolder, int warehouse);

} // namespace tvrx
