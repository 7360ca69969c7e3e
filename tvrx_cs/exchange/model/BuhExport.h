#pragma once
// The export of the accounting entries waiting in STD_BMP1 to a
// bookkeeping program's file in the export folder, and their removal from
// the queue.
//
//   TBuhExportOptions o; o.target = BuhMarelDos; o.folder = "/srv/buh";
//   TBuhExportResult r = ExportBuhEntries(db, o, questions);
//
// One export into a folder runs at a time (a lock file there: a second
// workstation's run waits for this one). The file is built beside the old
// one (a copy of it when appending) and renamed over it, then
// MRL_BMP_REMOVE takes exactly the entries written off the queue; a queue
// that refuses puts the old file back. Any failure before leaves the file
// and the queue as they were; an entry a table refuses stays queued and is
// reported, the run going on with the next.

#include "tvrx_cs/exchange/model/BuhTargets.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace mrl::office {
class DbfWriter;
struct DbfField;
} // namespace mrl::office

namespace tvrx::exchange {

// One row of STD_BMP1 as the export reads it.
struct TBuhEntry {
    qint64 recNo = 0;
    QDate date;
    QString name;
    double sum = 0;
    QString debit, credit, org;
    QVariant number; // NUM_DOCUM, NULL for totals
    QString numberSuffix, docType, warehouses, article, currencyCode, contract;
    double quantity = 0, currencySum = 0;
    QString anDebet[5], anKredit[5];
};

// NUM_DOCUM followed by NUM_DOP (15 and "а" give "15а").
QString DocumentNumberText(const TBuhEntry &e);

// The entries of STD_BMP1 in the export order (date, type, number, suffix,
// debit, credit); with Lock, each row stays the reader's until its
// transaction ends.
std::vector<TBuhEntry> ReadBuhEntries(mrl::db::Database db, bool lock = false);

// What an existing text file gets: the new entries after its lines, a new
// file in its place, or no run at all.
enum class TExistingTextFile { Append, Rewrite, Cancel };

struct TBuhExportOptions {
    int target = BuhMarelDos;
    QString folder;          // PATHBUH as typed
    bool version77 = false;  // GroupBox1s: the 1C 7.7 analytics
    bool extendedFields = false; // a new "Инфо-Бухгалтер" table gets KONTRKOD and IDSCLAD
    QString keeperDebit, keeperCredit; // debmol and credmol for the Парус groups
    QString ownFirmCode;
    QDate filterFrom, filterTo; // the global filter's dates for the 1C header
    QDate today = QDate::currentDate();
    // Asked when a text target's file exists.
    std::function<TExistingTextFile(const QString &path)> existingTextFile;
    // A zero-sum entry skipped, an entry (or Парус group) a table refused:
    // the message, the run goes on.
    std::function<void(const QString &message)> report;
};

struct TBuhExportResult {
    QStringList files;  // the files written
    int written = 0;    // entries written (zero-sum entries of a Парус group too)
    int removed = 0;    // entries taken off the queue
    int kept = 0;       // entries left: zero sums and refused ones
    bool cancelled = false;
};

// The export as above. Raises mrl::Error, nothing written or removed, for
// an export folder that normalises to nothing or does not exist, a file
// that cannot be read, made, locked or renamed, and an existing table whose
// fields are not the target's layout (naming the file and field); the
// Ledgora target has no file and is refused too.
TBuhExportResult ExportBuhEntries(mrl::db::Database db, const TBuhExportOptions &options);

// --- the targets' layouts and lines (for the export and its tests) --------------
// The columns a new table of the dBASE target is made with; the Парус
// pair by Headers.
QList<mrl::office::DbfField> BuhTableLayout(int target, bool extendedFields);
QList<mrl::office::DbfField> ParusTableLayout(bool headers);
// The lines a text target writes for one entry (version77: the 1C target's
// analytics of 7.7).
QStringList BuhTextLines(int target, const TBuhEntry &e, bool version77);
// The first line of a new text file; empty when the target has none.
// FirstAnalytic is AN_DEBET5 of the first entry the run exports.
QString BuhTextHeader(int target, const QDate &from, const QDate &to, const QString &firstAnalytic);
// One record of a dBASE target (not Парус); RowsBefore counts the table's
// rows before it.
void WriteBuhRecord(mrl::office::DbfWriter &out, int target, const TBuhEntry &e, qint64 rowsBefore);

// The Парус yearly tables of the year of Today: "DOCH26.bak", "DOCS26.bak".
QString ParusTableName(bool headers, const QDate &today);
// Whether the entry is a keeper entry for the accounts D and C (debmol,
// credmol): an account matches one that equals it or its part before "/".
bool IsParusKeeperEntry(const TBuhEntry &e, const QString &keeperDebit, const QString &keeperCredit);

} // namespace tvrx::exchange
