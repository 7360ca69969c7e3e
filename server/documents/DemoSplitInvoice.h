#pragma once
// The demo company's outgoing invoice whose goods lie in two warehouses and
// carry two VAT rates (10 % food, 20 % the rest): printed or saved split by
// warehouse or by rate it gives two parts either way.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

struct TStagingLine;
struct TDemoWanted {
    const char *article;
    int warehouse;
    double quantity;
};
// Outgoing lines of the goods at their cash prices, the VAT inside the
// sums; Rates, when given, gets each line's VAT rate.
QList<TStagingLine> DemoOutgoingLines(mrl::db::Database &db, const QList<TDemoWanted> &wanted,
                                      QList<double> *rates = nullptr);

inline constexpr const char *kDemoSplitInvoiceBasis = "Договор поставки 14/26 (два склада, две ставки НДС)";

// Main and Retail: warehouse ids holding the food and drinks goods. Runs
// inside the caller's transaction; returns the invoice's id.
int FillDemoSplitInvoice(mrl::db::Database &db, int main, int retail, const QDate &today);
// The invoice's id, 0 when the company has none.
int DemoSplitInvoiceId(mrl::db::Database db);

} // namespace srv
