#pragma once
// The goods payment report: per supplier of goods and per goods what was
// received and issued, what of it was paid (by us and by customers), what
// stays unpaid, the trade markup and, with a date filter, turnover and
// staleness; the payments' part tied to no goods as a line of its own.
//
//   TGoodsPaymentInputs in{...};
//   TGoodsPaymentData data = LoadGoodsPayment(db, in);
//   QList<TGoodsPaymentRow> rows = BuildGoodsPaymentRows(data, options);
//
// The query is one read-only SELECT of UNION ALL parts (movement, catalogue
// opening, payments), so equal rows of two warehouses both count; the rows
// are grouped and booked here.

#include "tvrx_cs/reports/model/Turnover.h"

#include "client/SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::db {
class Database;
}

namespace tvrx {

class IFilterMenu;
struct TJournalFilterInputs;
struct TOtborValues;

// One grouped line of the query.
struct TGoodsPaymentLine {
    QString supplier, code, name;
    QString kind; // "П", "Р", "" (opening), "0"/"1" (payments)
    bool returned = false;
    double sum = 0, qty = 0, accountingSum = 0, paidSum = 0, paidQty = 0;
};

struct TGoodsPaymentData {
    QList<TGoodsPaymentLine> lines;
    bool dateFilter = false;
    QDate from, to;
    // Ageing rows per upper-cased supplier + "\n" + upper-cased code.
    QHash<QString, QList<TTurnoverRow>> ageing;
};

struct TGoodsPaymentOptions {
    bool currency = false; // "Валюта": currency sums
    bool ageing = false;   // an ageing column is visible (and a date filter set)
};

TGoodsPaymentData LoadGoodsPayment(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                   const TGoodsPaymentOptions &options);

// The 22 values of a row, in column order Sum_prih … zalegtovar.
enum TGoodsPaymentValue : int {
    GpSumPrih, GpSumRash, GpSumRashUch, GpKolPrih, GpKolRash, GpSumVozvrPrih, GpSumVozvrRash, GpKolVozvrPrih,
    GpKolVozvrRash, GpSumOplPrih, GpSumOplRash, GpSumNoplPrih, GpSumNoplRash, GpKolOplPrih, GpKolOplRash,
    GpKolNoplPrih, GpKolNoplRash, GpTorgNadb, GpTovarObor, GpSumOplUchCen, GpSumNoplUchCen, GpZalegTovar,
    GpValueCount
};

enum class TGoodsPaymentRowKind { Header, Goods, Payments, SupplierTotal, Separator, GrandTotal, Empty };

struct TGoodsPaymentRow {
    TGoodsPaymentRowKind kind = TGoodsPaymentRowKind::Goods;
    QString tovar, articul;
    std::array<double, GpValueCount> values{};
};

struct TGoodsPaymentLayout {
    bool onlySuppliers = false; // "Показ только поставщиков"
    bool ageing = false;
    bool tovarHidden = false;   // the header goes to "Артикул" too
};

QList<TGoodsPaymentRow> BuildGoodsPaymentRows(const TGoodsPaymentData &data, const TGoodsPaymentLayout &layout);

// The field names and captions of the result, in column order (24).
QStringList GoodsPaymentFieldNames();
QStringList GoodsPaymentFieldLabels();
// Whether a value column is a quantity (else a sum).
bool GoodsPaymentIsQuantity(int value);

} // namespace tvrx
