#pragma once
// "Отчет по поставщикам": every outgoing invoice of the period (transfers
// left out) with the part of its sum that belongs to each supplier. The
// supplier of a goods line is read from its lot code; suppliers gather in
// groups by their contact type (_PARTNER.CP_2 listed in TIP_ORG), each
// group followed by its total column. Suppliers without a contact type are
// left out.
//
//   const TSupplierSales report = LoadSalesBySuppliers(db, inputs);
//
// Two queries: the lot lines of all invoices of the period, and the
// organisations that have a contact type; the attribution is done here.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TSupplierSalesColumn {
    QString field;   // "F" and its number within the build
    QString caption; // the supplier's code, or the contact type for a total
    bool groupTotal = false;
};

struct TSupplierSalesRow {
    QDateTime date;
    double number = 0;
    QVariantList sums; // one per column; null where nothing was sold
};

struct TSupplierSales {
    QList<TSupplierSalesColumn> columns;
    QList<TSupplierSalesRow> rows; // by date, then number
};

// The supplier's code in a lot code: the text between the first "=" and
// the first "+", or before the first "+" without "="; empty without a "+"
// or with the "+" before the "=". (The payment's goods choice reads lots
// without "=" as naming nobody: SupplierOfLot.)
QString SupplierCodeOfLot(const QString &lot);

// Only the global filter's date range applies (all dates without one).
TSupplierSales LoadSalesBySuppliers(const mrl::db::Database &db, const TJournalFilterInputs &inputs);

} // namespace tvrx
