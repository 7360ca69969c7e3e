#pragma once
// The statement of debts with debts and overpayments: per counterparty its
// opening debt, its goods documents and its payments with an undistributed
// rest, folded into debt at the start, shipment, payment and debt at the end,
// each at selling and at accounting prices; per counterparty a total, at the
// end the grand totals and the sums of all debtors and of all overpayers.
//
//   TDebtStatementOptions o{...};
//   const QList<TDebtQueryRow> read = LoadDebtStatement(db, inputs, o);
//   const QList<TDebtStatementRow> rows = FoldDebtStatement(read, o, contactTypes);
//
// The query is one read-only statement of UNION ALL parts with named bound
// parameters; the sums per document and per payment come from grouped
// derived tables, not from a sub-query per row.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

struct TJournalFilterInputs;

struct TDebtStatementOptions {
    QString orgType;        // the chosen organisation type letter; empty: all
    QString orgTypeCaption; // its caption, for the window's caption
    bool currency = false;  // "Валюта"
    QString currencyCode;   // the currency lookup's code
    bool currencyLookupVisible = false;
    bool allWarehouses = false; // "По всем складам"
    bool fullNameOrder = false; // "Сортировка по полному и краткому имени организации"
    bool onlyTotals = false;    // "Показывать только итоги"
    int rubDigits = 2, valDigits = 2;

    // Currency columns: currency mode with a code.
    bool currencyColumns() const;
    // 0.5 of the last decimal: rows and groups below it count as zero.
    double threshold() const;
};

// One row of the query.
struct TDebtQueryRow {
    QString nameTvr, org, brief;
    int beforeDate = 0; // 0 opening, 1/11 payments before/in the period, 2/12 documents' parts
    qint64 id = 0;
    QDate date; // invalid: the opening debt's empty date
    QString number, typeDoc;
    double sumDoc = 0, sumUchet = 0, sumPaid = 0;
    QString source;
};

// The statement's period and organisation filter as the fold reads them.
struct TDebtStatementPeriod {
    bool dateRange = false; // "Снять отбор по дате" enabled
    QDate from, to;         // the filter's stored dates, also without a range
    bool exactOrg = false;  // the organisation filter matches exactly
};

// The SQL of the statement and its parameters.
struct TDebtStatementQuery {
    QString sql;
    QVariantMap params;
};
TDebtStatementQuery BuildDebtStatementQuery(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs,
                                            const TDebtStatementOptions &options);
QList<TDebtQueryRow> LoadDebtStatement(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                       const TDebtStatementOptions &options);
// The contact type (_PARTNER.CP_2) of each organisation code read, in one query.
QHash<QString, QString> LoadDebtContactTypes(const mrl::db::Database &db, const QList<TDebtQueryRow> &rows);
TDebtStatementPeriod DebtStatementPeriod(const TJournalFilterInputs &inputs);

enum TDebtValue : int {
    DebtNach, DebtNachUchet, DebtRashod, DebtRashodUchet, DebtOplata, DebtOplataUchet, DebtKon, DebtKonUchet,
    DebtValueCount
};

enum class TDebtRowKind { OrgHeader, Detail, Separator, OrgTotal, Spacer, GrandTotal, Debtors, Overpayers };

struct TDebtStatementRow {
    TDebtRowKind kind = TDebtRowKind::Detail;
    QString datedoc, ndoc;
    std::array<double, DebtValueCount> values{};
    bool hasValues = false; // money fields filled (else empty)
    QString nameTvr, source;
};

// The rows of the statement from the query's rows in their order.
QList<TDebtStatementRow> FoldDebtStatement(const QList<TDebtQueryRow> &rows, const TDebtStatementOptions &options,
                                           const TDebtStatementPeriod &period,
                                           const QHash<QString, QString> &contactTypes);

// The window's caption for the filter and the options.
QString DebtStatementCaption(const TJournalFilterInputs &inputs, const TDebtStatementOptions &options,
                             const QString &dateFilterText);

// The result table's field names and labels, in their default order (12).
QStringList DebtStatementFieldNames();
QStringList DebtStatementFieldLabels();

} // namespace tvrx
