#pragma once
// Printing from the goods-document register without opening the documents:
// which print-form lists a document's organisation uses, all documents of
// the register in turn, and the tax-invoice number a printed document gets.
//
//   TRegisterPacketMarkers markers;            // one per register window
//   if (markers.HasPackets(page)) ...           // the packet items shown
//   AssignTaxInvoiceNumber(db, unicum, date);   // number and document together

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// Whether a register page has print-form lists: its section's first entry
// names a file or lists are chosen by organisation ("AutoMultPrnByOrg").
// The answer is kept until a list is saved (or Reset).
class TRegisterPacketMarkers {
public:
    bool HasPackets(int page, const QString &autoByOrg);
    void Reset() { m_known.clear(); }

private:
    QHash<int, bool> m_known;
    int m_changes = -1;
};
// The markers of the register window (reset by every save of a list).
TRegisterPacketMarkers &RegisterPacketMarkers();

// The organisation text of a packet print: a form text "[text]" (2 and more
// characters) gives the text; otherwise "AutoMultPrnByOrg" 1 the code, 2 the
// name, else nothing.
QString PacketOrganisation(const QString &formText, const QString &autoByOrg, const QString &code,
                           const QString &name);
// The list sections tried in turn for a document of a kind section: the
// organisation's, that of "AutoMultPrnByOrgDef", then the kind's own.
QStringList PacketSections(const QString &organisation, const QString &defaultOrganisation,
                           const QString &kindSection);

// Prints rows 0 .. Count-1 in turn; after the first one Continue is asked
// once ("Печатать дальше?"), and false stops. Returns the rows printed.
int PrintAllRows(int count, const std::function<void(int row)> &print, const std::function<bool()> &askContinue);

// A new tax-invoice number for the document, given and stored in one write
// transaction: I_NSF_GET_NEW mode 0 then mode 2 with it, then NUMSCHETPL and
// SCH_DATE of the document. A document that is gone raises mrl::Error and
// no number is used up. Returns the number.
int AssignTaxInvoiceNumber(mrl::db::Database db, int unicum, const QDate &date);

// Appends Text to L_CP2_PLAT of the document unless it ends with it already.
void AppendAddLetReePrn(mrl::db::Database db, int unicum, const QString &text);

// A procedure some sites add (IA_Get_ALTNUM, r_flush_marked_1stage...): true
// when the procedure library has it.
bool SiteProcedureRegistered(const QString &name);

// The statements of the register's own print forms: the documents of the
// list as the register's filter selects them (its values bound, never
// written into the text) and the lines of one document (:unicum_num).
struct TRegisterCellQueries {
    QString headerSql;
    QVariantMap params;
    QString linesSql;
};
TRegisterCellQueries RegisterCellQueries(const mrl::db::SqlFilter &filter, bool archive, const mrl::db::Dialect &dialect);

inline constexpr const char *kPrintFurtherText = "Печатать дальше?";
inline constexpr const char *kPrintAllChosenText = "Печатать все отобранные накладные?";
inline constexpr const char *kShowOrgColumnText = "Сделайте видимой колонку с названием организации!";

} // namespace tvrx
