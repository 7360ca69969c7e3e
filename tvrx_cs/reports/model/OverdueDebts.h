#pragma once
// "Отчет о просроченных долгах и переплатах": per organisation its debt
// split by the control date of the documents against a control period:
// overdue before it, due in it, due after it, with payments spread over the
// debt oldest first, and the debt against the credit limit.
//
//   const QList<TControlDebtQueryRow> read = LoadControlDebts(db, inputs, options);
//   const QList<TControlDebtRow> rows = FoldControlDebts(read);   // organisations, separator, "ИТОГО"
//
// One read-only statement of UNION ALL parts with bound parameters; the
// organisation's city, manager and type come from the same join. The
// control period and the document date bound are half-open day ranges.

#include "tvrx_cs/reports/model/ReportSql.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TControlDebtOptions {
    bool currency = false; // "Отчет в валюте"
    QString currencyCode;  // upper case, trimmed
};

// The kinds of the query's rows.
enum TControlDebtKind : int {
    ControlDebtCard = 0,     // card debt and credit limit
    ControlDebtAll = 11,     // every line
    ControlDebtBefore = 12,  // receipts, and shipments due before the period
    ControlDebtInside = 13,  // shipments due in the period
    ControlDebtAfter = 14,   // shipments due after it
    ControlDebtPayments = 17 // money received less money paid out
};

struct TControlDebtQueryRow {
    QString name, code;
    int ind = 0;
    double amount = 0, second = 0; // second: the credit limit of the card row
    QString town, manager, type;   // TOWNB_USER, CP_2, MY_ORGANIZ; empty without a row
};

using TControlDebtQuery = TReportSql;

// Whether an organisation-level item (organisation, contact type, bank
// city, activity, organisation type) is on: lines of codes without an
// organisation row then drop out.
bool ControlDebtOrgFilterOn(const TJournalFilterInputs &inputs);
TControlDebtQuery BuildControlDebtQuery(const TJournalFilterInputs &inputs, const TControlDebtOptions &options);
QList<TControlDebtQueryRow> LoadControlDebts(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                             const TControlDebtOptions &options);

enum TControlDebtValue : int {
    CtrlDolgVsego, CtrlProsrNach, CtrlPeriod, CtrlPoslePeriod, CtrlDolgPeriod, CtrlLimit, CtrlProcent, CtrlZapolnAbs,
    ControlDebtValueCount
};

struct TControlDebtRow {
    QString org;
    bool hasValues = false; // false: the separator row
    double values[ControlDebtValueCount] = {};
    QString code, town, manager, type;
};

// One row per organisation (consecutive rows of one name and code), then
// the separator "  " and "ИТОГО".
QList<TControlDebtRow> FoldControlDebts(const QList<TControlDebtQueryRow> &rows);

// The window's caption. DateText: the main window's date text (used with a
// date range); OrgTypeCaption: the caption of the chosen organisation type.
QString ControlDebtCaption(const TJournalFilterInputs &inputs, const TControlDebtOptions &options,
                           const QString &dateText, const QString &orgTypeCaption);

// The result table's field names and captions in their order (13).
QStringList ControlDebtFieldNames();
QStringList ControlDebtFieldLabels();

} // namespace tvrx
