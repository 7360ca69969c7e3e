#pragma once
// "Отчет о расчетах с организациями по документам": for every chosen
// organisation its opening debt, its documents and payments with their VAT
// split and what was paid on them, the running debt, a total per
// organisation and for all. The figures of an organisation are its
// settlement history (tvrx_cs/dialogs/model/DebtHistory.h) folded exactly
// as the history window folds them; the histories of all organisations come
// from one I_DOLG_DOC call.
//
//   const QList<TSettlementOrg> orgs = LoadSettlementOrgs(db, inputs, choice);
//   TSettlementReport report(exactOrg);
//   LoadSettlementHistories(db, orgs, args, context, [&](const TSettlementOrg &o, TDebtHistoryTable &h) {
//       report.AddOrganisation(o, h);
//       return !stopAsked;                      // false: stop before the next one
//   });
//   report.Finish(stopped);                     // the grand total row
//   report.store();                             // the rows as the window's table keeps them

#include "tvrx_cs/dialogs/model/DebtHistory.h"

#include "tvrx_cs/reports/model/ReportSql.h"

#include "platform/data/ColumnStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

// The organisation-type choice of the window.
struct TSettlementOrgChoice {
    int item = 0;   // 0 "Все", 1 to 5 the standard types, 6 "Другие..."
    QString letter; // the type letter (item 0: the main window's type filter's, or none)
    int manyDoc = 0; // "Показ и учет многоскладских документов": 0, 1 all lines, 2 any line
};

struct TSettlementOrg {
    QString code, name;
};

using TSettlementSql = TReportSql;
TSettlementSql BuildSettlementOrgsQuery(const TJournalFilterInputs &inputs, const TSettlementOrgChoice &choice);
// The organisations in the order of their codes, each with its name (the
// code itself when it has no organisation row).
QList<TSettlementOrg> LoadSettlementOrgs(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                         const TSettlementOrgChoice &choice);

// Calls I_DOLG_DOC once for all Orgs and folds each organisation's rows
// into History as the history window does (its rows(); the display table
// is left empty); Each is called per organisation in order and returns
// false to stop.
using TSettlementStep = std::function<bool(const TSettlementOrg &org, TDebtHistoryTable &history)>;
void LoadSettlementHistories(const mrl::db::Database &db, const QList<TSettlementOrg> &orgs, TDebtHistoryArgs args,
                             const TDebtHistoryContext &context, const TSettlementStep &each);

// The result table's fields in their order, labels and default visibility (49).
struct TSettlementField {
    QString name, label;
    bool text = false;
    int size = 0;
    bool visible = false;
};
QList<TSettlementField> SettlementFields();

class TSettlementReport {
public:
    // ExactOrg: the organisation filter matches exactly (no spacers, no grand total).
    explicit TSettlementReport(bool exactOrg);

    void AddOrganisation(const TSettlementOrg &org, const TDebtHistoryTable &history);
    // After the last organisation; Stopped leaves the grand total out.
    void Finish(bool stopped);

    // The rows, column by column in the fields of SettlementFields(): texts
    // and numbers, a cell never written null. The window's table takes
    // them whole.
    const mrl::data::ColumnStore &store() const { return m_rows; }
    mrl::data::ColumnStore &store() { return m_rows; }
    qsizetype rowCount() const { return m_rows.rows(); }
    // The same as values, one per field a row.
    QList<QVariantList> rows() const;

private:
    bool m_exact;
    mrl::data::ColumnStore m_rows;
    double m_opening = 0;
    std::array<double, 12> m_grand{}; // the columns of the grand total row, in their order

};

} // namespace tvrx
