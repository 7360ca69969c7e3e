#pragma once
// The counterparty settlement report: per organisation the debt and the
// overpayment at the start of the period, what was received, shipped,
// returned and paid in it, and the debt and overpayment at its end, in
// roubles or in one currency, from the movement lines (SCL_MOVE), the
// non-goods part of the payments (SCL_PLAT) and the organisations'
// initial debts (_PARTNER).
//
//   TOrgReportRequest r{db, journalInputs, paymentInputs, options};
//   const TOrgReport report = BuildOrgReport(r);
//   CreateOrgReportFields(table);
//   FillOrgReportTable(table, report.rows);
//
// The grouped rows of the server are merged here by the trimmed,
// upper-cased code in the program's order of codes, so the order never
// depends on the server's collation. Every value reaches the SQL bound.

#include "server/period/SettlementReport.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/settlement/model/OrgReportOptions.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// The values of a row in the order of the result table, from NachDolg to
// KonPereplataEdin: sum and quantity of each pair.
using TOrgReportValue = srv::SettlementValue;
using enum srv::SettlementValue;

struct TOrgReportRow {
    QString indic; // Org_Indic: the row's marker
    QString code;  // Cod_Artic
    QString name;  // name_artic
    bool hasValues = false;
    srv::SettlementValues v{};
    QDate controlDate;  // KontrSrok
    QVariant creditLimit; // LimitCredit
};

struct TOrgReportRequest {
    mrl::db::Database db;
    TJournalFilterInputs journal;  // the main window's filter over the lines
    TPaymentFilterInputs payments; // and over the payments
    TOrgReportOptions options;
    // 7 the journal; 17 and 18 period closing (17: payments without a
    // warehouse too, 18: the chosen warehouses only).
    int kind = 7;
    bool countInitialDebts = true; // period closing's "count the initial debts"
};

struct TOrgReport {
    QList<TOrgReportRow> rows;
    QString title;
    double debts = 0, overpayments = 0; // of all organisations, not netted
    srv::Settlement settlement; // what the rows show, as read
};

bool IsHiddenOrgReportKind(int kind);

// The report of Request. Raises the database's error (nothing is returned
// then). Kinds 17 and 18 take every decimals setting to 10 for the run.
TOrgReport BuildOrgReport(const TOrgReportRequest &request);
// "Отчет о взаимодействии с ..." for Options (period closing: Hidden).
QString OrgReportTitle(const TOrgReportOptions &options, bool hidden);

// The fields of "tmporgot" in their order, with labels, tags and sizes.
void CreateOrgReportFields(mrl::data::DataSet &table);
// Appends Rows to the open Table; Rate above 0 fills the converted debt.
void FillOrgReportTable(mrl::data::DataSet &table, const QList<TOrgReportRow> &rows, double rate = 0);
// Labels and visibility of the columns after a run; Rate: the currency's
// rate for the converted closing debt (0: none found).
void ApplyOrgReportLayout(mrl::data::DataSet &table, const TOrgReportOptions &options, double rate);

// The header row's name: the organisation's name upper-cased, cut or
// padded to 198 characters, then "!_".
QString OrgHeaderName(const QString &name);

} // namespace tvrx
