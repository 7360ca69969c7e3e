#pragma once
// The marks the registers switch in place: the check mark OTMETKA of every
// record of a selection, and the payment, return and check marks of one
// goods document. Each is one procedure call (the server checks the
// login's rights and the closed period): another workstation sees all of
// it or none, and a failure leaves every row as it was. The archive register (Archive) writes
// SCL_ARCN and SCL_ARCM only.
//
// And the change records the other workstations get when a register
// changes a document's row in place or deletes a record.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvrx {

// Sets OTMETKA to Value on every record of Table (SCL_NAKL or SCL_ARCN
// with their lines, SCL_PLAT) whose key is among the keys KeySelect gives
// (a SELECT of one column with Params), through I_SET_OTMETKA in one call,
// so header and lines are marked from the same selection. A failure raises
// "Ошибка выставления отметки !" with the cause and changes nothing.
// Answers the number of keys.
int SetMarkForQuery(mrl::db::Database db, const QString &keySelect, const mrl::db::Params &params, const QString &table,
                    bool value);

// Every goods document of the register filter for the tab DocKind (and
// their lines); Archive marks the archive register's.
int MarkFilteredDocuments(mrl::db::Database db, const TDocFilterInputs &inputs, int docKind, bool value,
                          bool archive = false);
// Every payment whose key KeySelect gives (the payment register's filter).
int MarkFilteredPayments(mrl::db::Database db, const QString &keySelect, const mrl::db::Params &params, bool value);

struct TPaymentState {
    bool paid = false;
    bool partlyPaid = false;
    QDate date; // invalid: none
};

// The register's payment mark set: every line paid whole, the document
// paid on Date (invalid: "Дата неизвестна").
TPaymentState SetDocumentPaid(mrl::db::Database db, int doc, bool archive, const QDate &date);
// The mark cleared through I_OPLATA_OFF, in the same transaction: what real
// payments still cover stays paid. Nothing when the procedure refuses
// (nothing is changed then).
std::optional<TPaymentState> ClearDocumentPaid(mrl::db::Database db, int doc, bool archive);
// The return mark VOZVRAT_PR, or the check mark OTMETKA, of the header and
// its lines.
void SetDocumentReturn(mrl::db::Database db, int doc, bool archive, bool value);
void SetDocumentCheck(mrl::db::Database db, int doc, bool archive, bool value);

// ---- change records ------------------------------------------------------

struct TChangeToSend {
    quint8 kind = 0;
    QList<int> ids;
    qint16 subKind = 0;
    double lowDate = 0, highDate = 0;
    quint32 flags = 0;
};

// What the register shows of the row it changed or deleted.
struct TRowShown {
    int headerWarehouse = 0;        // ID_SCLAD of the row, 0 none
    QList<int> lineWarehouses;      // of its lines in order, 0 a line without one
    QList<int> loginWarehouses;     // chosen at login
    quint32 flagsMask = 0;          // GetDocFlagsMask of the row
    bool showsAccounted = true, showsCash = true, showsRoubles = true;
    QDate date;                     // the row's DATE_P_POR when the register shows it
    bool archive = false;           // the archive register
};

enum class TRowChangeWhat { Payment = 0, Check = 1, Return = 2 };

// The warehouses of a changed row: its own; else, when its lines have none,
// the login's from the last down; else those of the lines, one each time
// the warehouse changes. At most 32.
QList<int> RowChangeWarehouses(const TRowShown &row);
// The changes sent for a document changed in place (kind 17 for the
// archive, else 19 and 18).
QList<TChangeToSend> DocumentRowChanges(const TRowShown &row, TRowChangeWhat what);

enum class TDeletedKind { Document = 0, Payment = 1, Bill = 2, Archived = 3, ArchivedBill = 4 };

struct TDeletedRecord {
    TDeletedKind kind = TDeletedKind::Document;
    TRowShown row;
    QList<int> warehouses;        // ID_SCLAD of the deletion's rows
    bool archivedCopy = false;    // a live document kept in the archive
    bool transfersDeleted = false;
    bool unaccountedBillShown = false; // the goods register shows it as one
    // Payments.
    bool receipt = false, bank = false, accounted = false, roubles = true;
};

// The changes sent after a deletion.
QList<TChangeToSend> DeletionChanges(const TDeletedRecord &record);

} // namespace tvrx
