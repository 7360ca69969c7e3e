#pragma once
// The retail goods report of a materially responsible person (ТОРГ-29) and
// the protocol that sums it up per warehouse:
//
//   const QList<TGoodsReportRow> rows = LoadGoodsReport(db, journalInputs, docInputs, {});
//   const QList<TGoodsProtocolRow> totals = LoadGoodsReportProtocol(db, menu, values, warehouses);
//
// The report: the balance before the period, the incoming invoices, their
// total and the running balance, the outgoing invoices, their total and the
// closing balance; goods and tare apart, transport and bonus goods in no
// figure. Documents come by kind in a fixed rank (receipts before issues),
// then by date and number; an assembly is a row of each part, with its
// kit's lines among the receipts and its parts' among the issues, so every
// line the balances count is in a row. A row's figures are its lines'
// sums, as the balances before the period take them (retail, or the actual
// line sums), read by one grouped query whose failure stops the build with
// its error. Without a date filter the balance rows carry no date.
// Periods are half-open day ranges: the last day counts whole.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

class IFilterMenu;
struct TDocFilterInputs;
struct TJournalFilterInputs;
struct TOtborValues;

// The five running figures, in the order of the report's numeric columns.
struct TGoodsReportFigures {
    double qty = 0, accounting = 0, retail = 0, tareQty = 0, tareSum = 0;

    TGoodsReportFigures &operator+=(const TGoodsReportFigures &o);
    TGoodsReportFigures &operator-=(const TGoodsReportFigures &o);
};

enum class TGoodsReportRowKind { Balance, Blank, Header, Document, Total };

struct TGoodsReportRow {
    TGoodsReportRowKind kind = TGoodsReportRowKind::Blank;
    int prihRash = 0; // 0 receipts part, 1 from the receipts total on
    int nn = 0;       // running number within the part; 0 on other rows
    QString nomDoc, dateDoc, debet, credit, orgName;
    TGoodsReportFigures figures;
    bool hasFigures = false; // blank, header and transport/bonus rows have none
};

struct TGoodsReportOptions {
    // "Показывать вместо розничной суммы фактическую": document sums and
    // the line sums before the period instead of the retail sums.
    bool actualSum = false;
};

// Raises on a database error. The journal inputs give the movement lines
// before the period, the document inputs the listed documents; both read
// the same menu and values.
QList<TGoodsReportRow> LoadGoodsReport(const mrl::db::Database &db, const TJournalFilterInputs &journal,
                                       const TDocFilterInputs &documents, const TGoodsReportOptions &options);

// The window caption: "Товарный отчет" with the period and the organisation.
QString GoodsReportCaption(const IFilterMenu &menu, const TOtborValues &values, const QString &dateText);

// The number of document rows (what the printed form counts).
int GoodsReportDocumentCount(const QList<TGoodsReportRow> &rows);

// One warehouse of the protocol, or the total row "ИТОГО ПО СКЛАДАМ".
struct TGoodsProtocolRow {
    QString sclad;
    double openRetail = 0, openAccounting = 0;
    double debitRetail = 0, debitAccounting = 0;
    double creditRetail = 0, creditAccounting = 0;
    double closeRetail = 0, closeAccounting = 0;
    bool total = false;
};

// Warehouses: id and name, in the order of choice. Only the date filter
// (menu item N66 enabled, the values' dates) applies. Raises on a
// database error.
QList<TGoodsProtocolRow> LoadGoodsReportProtocol(const mrl::db::Database &db, const IFilterMenu &menu,
                                                 const TOtborValues &values,
                                                 const QList<QPair<int, QString>> &warehouses);

} // namespace tvrx
