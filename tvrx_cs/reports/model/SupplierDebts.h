#pragma once
// "Задолженность перед поставщиками по реализованным товарам": per
// supplier the book value of its goods still in stock (the articles'
// DOP2_ARTIC) beside the firm's debt to it by documents and payments, with
// what is owed for goods sold (stock below the debt) or overpaid (stock
// above it), then a separator row and the total of all suppliers.
//
//   const QList<TSupplierDebtRow> rows = LoadSupplierDebts(db, inputs, manyDoc);
//
// One read-only statement with common table expressions; supplier names
// match the organisations' names without regard to letter case, and the
// supplier filter's text is bound.

#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TSupplierDebtRow {
    QString supplier;
    // Null on the separator row.
    QVariant stock, debt, owedForSold, overpaid;
};

// ManyDoc: documents and payments without a warehouse while some
// warehouses are chosen: 0 none, 2 those with a line in a chosen one, any
// other value those with lines and none outside them.
QList<TSupplierDebtRow> LoadSupplierDebts(const mrl::db::Database &db, const TJournalFilterInputs &inputs, int manyDoc);

// The separator row's text: 50 underscores.
QString SupplierDebtSeparator();

} // namespace tvrx
