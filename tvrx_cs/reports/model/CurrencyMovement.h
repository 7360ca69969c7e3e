#pragma once
// The currency movement report: per goods, grouped by the goods group and
// up to five sub-group levels with totals, the opening stock, receipts by
// supplier class and return kind, issues by issue kind and the closing
// stock, as quantities and accounting sums in currency.
//
//   QList<TCurrencyLine> lines = LoadCurrencyMovement(db, inputs);
//   QList<TCurrencyRow> rows = BuildCurrencyMovementRows(lines);
//
// One read-only SELECT of UNION ALL parts; supplier classes (_partner.CP_2)
// and issue kinds (VID_DOC) are told apart here, upper-cased with Cyrillic.
// The opening of a goods kept in several warehouses is the sum over them.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

// The 41 values of a row, after the name and the code.
inline constexpr int CurrencyValueCount = 41;
inline constexpr int CurrencyUchCena = 24;
using TCurrencyValues = std::array<double, CurrencyValueCount>;

// A grouped line: an opening part (kind 0) or movement of the period.
struct TCurrencyLine {
    bool opening = false;
    QString name, code;
    std::array<QString, 6> groups;
    double qty = 0, sum = 0;
    bool hasPrice = false;
    double price = 0; // UCHET_VALT of an opening row
    QString kind, partnerClass, issueKind;
    bool returned = false;
};

// The row kind of a line: 0 opening, 1-16 as the columns go; -1 none.
int CurrencyRowKind(const TCurrencyLine &line);

struct TCurrencyRow {
    QString name, code;
    bool hasValues = false;
    bool total = false; // Uch_cena stays empty
    TCurrencyValues values{};
};

QList<TCurrencyLine> LoadCurrencyMovement(const mrl::db::Database &db, const TJournalFilterInputs &inputs);
QList<TCurrencyRow> BuildCurrencyMovementRows(const QList<TCurrencyLine> &lines);

QStringList CurrencyMovementFieldNames();
QStringList CurrencyMovementFieldLabels();

} // namespace tvrx
