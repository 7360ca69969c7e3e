#pragma once
// TDm_auto: the server's choice of a counterparty's unpaid goods lines for a
// payment. It checks what was asked, makes sure the rates the price methods
// need exist (asking for a missing currency or rate), and leaves the chosen
// rows as its result.
//
//   TDm_auto choice(db);
//   const mrl::db::ResultTable &rows = choice.SelectGoodsForPayment(ask); // mrl::Error, mrl::Abort
//   for (int i = 0; i < rows.rowCount(); ++i) rows.value(i, "RECNO") ...

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tvrx {

struct TAutoChoiceAsk {
    QString orgCode;
    QString docKinds; // kind letters: "Р", "РС", "П"
    bool inRoubles = true;
    double maxSum = 99999999999999.0;
    QString currency; // the payment's currency code
    // The groups of documents and their price methods: rouble documents
    // (0 the document's prices, 1 from the currency prices, 2 from the
    // rouble prices), documents in the payment's currency (0 the
    // document's, 1 from the currency prices), documents in other currencies.
    bool brubl = false;
    int rubl_calc = 0;
    bool bvalut = false;
    int val_calc = 0;
    bool bvalut_dop = false;
    bool bdate = true; // rates of Date, else of each document's date
    QDate date;
    QList<int> warehouses; // empty: all
    QString operation, source, account;
};

class TDm_auto {
public:
    explicit TDm_auto(mrl::db::Database db) : m_db(std::move(db)) {}

    // Raises " Задайте  документы для подбора !" without a group or kinds,
    // "Введите код или название организации !" without an organisation,
    // "Введите код валюты  !" for a currency payment without its code;
    // mrl::Abort when the user cancels a new currency.
    const mrl::db::ResultTable &SelectGoodsForPayment(const TAutoChoiceAsk &ask);

    // The warehouses of the last run, joined by ",".
    const QString &warehouseIds() const { return m_warehouses; }
    const mrl::db::ResultTable &result() const { return m_result; }

private:
    void checkRates(const TAutoChoiceAsk &ask, const mrl::db::Params &params);

    mrl::db::Database m_db;
    QString m_warehouses;
    mrl::db::ResultTable m_result;
};

} // namespace tvrx
