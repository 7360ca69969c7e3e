#pragma once
// "Рейтинг клиентов по обороту": clients ranked by their turnover (outgoing
// invoice lines less customer returns, net of VAT and sales tax) under the
// global filter, with their share of the selected and of the total
// turnover (the period and the chosen warehouses only), then the rows
// "Оборот по отобранным" and "Оборот общий".
//
//   const QList<TClientRatingRow> rows = LoadClientRating(db, inputs, {.currency = false, .payments = true});
//
// On the payment basis only the paid lines count, each payment line once,
// with the payment line's amounts (the movement line's where they are null).

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TClientRatingOptions {
    bool currency = false; // "валюте": the currency amounts
    bool payments = true;  // "оплаты"; false: "отгрузки"
};

struct TClientRatingRow {
    QString place; // "1", "2", ...; blank on the closing rows
    QString org, name;
    QVariant lastDate; // the latest outgoing line of the organisation, any filter aside
    QVariant sum;
    QVariant shareSelected, shareTotal; // per cent; null when the divisor is 0
};

QList<TClientRatingRow> LoadClientRating(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                         const TClientRatingOptions &options);

} // namespace tvrx
