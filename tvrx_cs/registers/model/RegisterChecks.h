#pragma once
// The checks the goods-document register runs before it corrects, marks or
// deletes the document under the cursor, and the refusals its correction
// and deletion commands answer. Each check answers the refusal the window
// shows (none: allowed); the window shows it and stops.

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tvrx {

// What a refused check shows: the refusal of a program function (its name
// from SECURITY), the access-denied warning, or a text of its own.
struct TRegisterRefusal {
    QString function;
    bool accessDenied = false;
    QString message;

    bool refused() const { return !function.isEmpty() || accessDenied || !message.isEmpty(); }
    static TRegisterRefusal ofFunction(const QString &code) { return {code, false, {}}; }
    static TRegisterRefusal denied() { return {{}, true, {}}; }
    static TRegisterRefusal text(const QString &message) { return {{}, false, message}; }
    bool operator==(const TRegisterRefusal &) const = default;
};

// The register's current row.
struct TRegisterDocRow {
    int id = 0;
    QString kind; // TYPE_DOC
    QDate date;
    bool marked = false;
    bool archive = false;  // the archive register shows it
    QVariantMap shown;     // the columns the register shows, upper-case names
};

struct TRegisterCheckEnv {
    mrl::db::Database db;
    std::function<bool(const QString &)> allowed; // the login's rights
    QString user;                                 // the login's name
    int cssd = 0;                                 // "Common" key CSSD
    QDateTime serverNow;                          // the server's date and time
};

// Whether a document dated Date is locked for correction: with CSSD of 312
// or more, when it is CSSD - 312 days old or older; otherwise while a
// document other than a bill has a later date (in the archive for Archive).
bool IsNotLastDocDate(mrl::db::Database db, bool archive, const QDate &date, int cssd, const QDateTime &serverNow);

// One of the fields the checks read (OTGRDATE, OTDELDATE, STATION_OTPR,
// N_ZD_NAKL, BRIEFORG, FAMILY): from the row when shown, else from the
// register's header table. Any other field raises mrl::InternalError.
QVariant GetHeaderValue(const TRegisterCheckEnv &env, const TRegisterDocRow &row, const QString &field);

TRegisterRefusal MarkedDocEditable(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedNotLastDay(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedByDocState(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
// IsNotLastDocDate for the row, and the single checks DeniedByDocState
// chains besides the shipment and the waybill: a bill of another seller, a
// bill handed to a department, a dispatch station, a stop-listed organisation.
bool IsNotLastDate(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedOtherSellerBill(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedBillSentToDept(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedWithStation(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
TRegisterRefusal DeniedStopListOrg(const TRegisterCheckEnv &env, const TRegisterDocRow &row);

enum class TRegisterCorrection { Document, Header, AdditionalInfo };
// The correction commands: the checks, then the kind's correction right.
// CorrOtmtHead lets the header of a marked document be corrected.
TRegisterRefusal CorrectionRefusal(const TRegisterCheckEnv &env, const TRegisterDocRow &row, TRegisterCorrection what,
                                   bool corrOtmtHead = false);

// A document issued on the bill, or the bill of an invoice: key, number and date text.
struct TLinkedDocument {
    int id = 0;
    QString number;
    QString date;
};
std::optional<TLinkedDocument> FindInvoiceOfBill(const TRegisterCheckEnv &env, const TRegisterDocRow &row);
std::optional<TLinkedDocument> FindBillOfInvoice(const TRegisterCheckEnv &env, const TRegisterDocRow &row);

// The delete command up to the deletion itself (which decides again on the server).
TRegisterRefusal DeletionRefusal(const TRegisterCheckEnv &env, const TRegisterDocRow &row);

// The delete kind of DeleteRegisterDocs for the row: 0 document, 2 bill, 3 archived, 4 archived bill.
int RegisterDeleteKind(const TRegisterDocRow &row);

// "Удалено -%d документ(ов)" with the documents deleted.
QString DeletedDocumentsText(int deleted);

} // namespace tvrx
