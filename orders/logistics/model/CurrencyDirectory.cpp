/*
 * Reads and changes currencies and their quotes, each function working on the database handle it
 * is given and keeping no state. Codes are trimmed on reading and saving, so padding in the column
 * does not reach the caller.
 */
#include "orders/logistics/model/CurrencyDirectory.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace orders {

using mrl::Fixed4;

QList<TCurrencyRow> ReadCurrencies(mrl::db::Database db)
{
    QList<TCurrencyRow> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT CODVALUT, NAMEVALUT, RELCOD FROM VALUTCOD ORDER BY CODVALUT"));
    while (q.next())
        rows << TCurrencyRow{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString().trimmed()};
    return rows;
}

QList<TQuoteRow> ReadQuotes(mrl::db::Database db, const QString &code)
{
    QList<TQuoteRow> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT DATECOTIR, VALCOTIR FROM COTIRVAL WHERE CODVALUT = :c ORDER BY DATECOTIR DESC"),
           {{"c", code}});
    while (q.next()) {
        // Falls back to the date part of a date and time when the value gives no plain date.
        const QDate day = q.value(0).toDate().isValid() ? q.value(0).toDate() : q.value(0).toDateTime().date();
        // A value that does not fit Fixed4 is read as zero instead of failing the whole list.
        rows << TQuoteRow{day, Fixed4::fromDouble(q.value(1).toDouble()).value_or(Fixed4())};
    }
    return rows;
}

// A blank name is replaced by the code, so code "USD" with no name is saved as "USD" twice. The
// old code tells the update which row to change, which lets the code itself be edited.
void SaveCurrency(mrl::db::Database db, const QString &oldCode, const TCurrencyRow &row)
{
    if (row.code.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не введено название или код валюты"));
    mrl::db::Params p{{"CODVALUT", row.code.trimmed()},
                      {"NAMEVALUT", row.name.trimmed().isEmpty() ? row.code.trimmed() : row.name.trimmed()},
                      {"RELCOD", row.related.trimmed()}};
    if (oldCode.trimmed().isEmpty()) {
        mrl::db::callProcedure(db, QStringLiteral("VALUTCOD_INS"), p);
        return;
    }
    p.insert(QStringLiteral("OLD_CODVALUT"), oldCode.trimmed());
    mrl::db::callProcedure(db, QStringLiteral("VALUTCOD_UPD"), p);
}

void DeleteCurrency(mrl::db::Database db, const QString &code)
{
    // Other SQL errors pass through unchanged.
    try {
        db.exec(QStringLiteral("DELETE FROM VALUTCOD WHERE CODVALUT = :c"), {{"c", code}});
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            throw mrl::Error(QStringLiteral("Валюта исрользуется\r\nУдаление не возможно"));
        throw;
    }
}

// The match is exact, so it finds quotes stored at midnight. When none matches, nothing is deleted
// and no error is raised.
void DeleteQuote(mrl::db::Database db, const QString &code, const QDate &date)
{
    db.exec(QStringLiteral("DELETE FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR = :d"),
            {{"c", code}, {"d", QDateTime(date, QTime(0, 0))}});
}

} // namespace orders
