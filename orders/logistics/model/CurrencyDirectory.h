#pragma once
// The data of the currency directory "Коды Валют": the currencies with
// their related currency, and the quotes of one currency, newest first.
// Currencies are written through VALUTCOD_INS / VALUTCOD_UPD, which guard
// the related currency.

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orders {

struct TCurrencyRow {
    QString code, name, related;
};

struct TQuoteRow {
    QDate date;
    mrl::Fixed4 quote;
};

QList<TCurrencyRow> ReadCurrencies(mrl::db::Database db);
QList<TQuoteRow> ReadQuotes(mrl::db::Database db, const QString &code);
// OldCode empty: a new currency.
void SaveCurrency(mrl::db::Database db, const QString &oldCode, const TCurrencyRow &row);
// A currency other rows refer to: "Валюта исрользуется\r\nУдаление не возможно", nothing removed.
void DeleteCurrency(mrl::db::Database db, const QString &code);
void DeleteQuote(mrl::db::Database db, const QString &code, const QDate &date);

} // namespace orders
