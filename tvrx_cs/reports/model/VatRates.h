#pragma once
// Sales and payments by VAT rate: goods documents or payments of the
// global filter split by rate (0, 10, 18, 20 %), each rate into amounts
// paid after shipment, prepayments and the VAT of prepayments to reverse,
// split at 1 January 2004 when the top rate became 18 %.
//
//   TVatRateOptions o;          // kind 0 outgoing invoices ... 3 receipts
//   TVatRateReport r = BuildVatRateReport(db, inputs, o);
//   r.rows.last();              // "ВСЕГО:"
//
// One statement per run: the documents' line groups and the paid lines are
// summed by rate on the server; the columns are made from those sums here.

#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace mrl::db {
class Database;
}

namespace tvrx {

// The 38 amounts of a row, in the report's standard order.
enum TVatRateAmount {
    VrSumPor, VrNalAll, VrSumOplAll, VrNalOplAll, VrSumPredoplAll, VrNalPredoplAll, VrStorno03All, VrStorno04All,
    VrSum0, VrSumOpl0, VrSumPredopl0, VrNalPredopl0, VrStorno030, VrStorno040,
    VrSum10, VrNal10, VrSumOpl10, VrNalOpl10, VrSumPredopl10, VrNalPredopl10, VrStorno0310, VrStorno0410,
    VrSum18, VrNal18, VrSumOpl18, VrNalOpl18, VrSumPredopl18, VrNalPredopl18, VrStorno0318, VrStorno0418,
    VrSum20, VrNal20, VrSumOpl20, VrNalOpl20, VrSumPredopl20, VrNalPredopl20, VrStorno0320, VrStorno0420,
    VrAmountCount
};

struct TVatRateRow {
    QString type_doc;
    QVariant n_plat_por, date_p_por;
    QString numschetpl;
    QVariant sch_date;
    QString organiznkl, brieforg, my_organiz;
    std::array<double, VrAmountCount> amounts{};
    QVariant unicum_num;
    bool total = false;
};

struct TVatRateOptions {
    int kind = 0;                   // 0 "Расходные накладные", 1 "Приходные накладные", 2 and 3 payments
    bool returns = false;           // "Cторнировать возвраты" (kinds 0 and 1 only)
    bool prepaymentTopRate = false; // "С предоплаты 18(20)%"
};

struct TVatRateInputs {
    TDocFilterInputs documents;   // kinds 0 and 1
    TPaymentFilterInputs payments; // kinds 2 and 3
};

struct TVatRateReport {
    QList<TVatRateRow> rows; // the rows by date and id, then "ВСЕГО:"
    QString sql;             // the statement as it ran (for the trace file)
};

TVatRateReport BuildVatRateReport(const mrl::db::Database &db, const TVatRateInputs &in, const TVatRateOptions &options);

// The 47 fields of the report in the standard order, and their captions
// (a bar between the column group and the column).
QStringList VatRateFieldNames();
QStringList VatRateFieldLabels();

// The kinds' texts of the window's box.
QStringList VatRateKindTexts();

} // namespace tvrx
