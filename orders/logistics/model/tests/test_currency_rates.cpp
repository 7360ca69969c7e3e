// Rates read for a document's day, cross rates and conversions rounded once
// with ties to even, a missing quote asked (and stored) while a quote of 0
// refuses, and the quote store's refusals — on both engines.

#include "orders/logistics/model/CurrencyRates.h"
#include "orders/logistics/model/CurrencyDirectory.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>

namespace orders {
namespace {

using mrl::Fixed4;

Fixed4 f(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

QString shown(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QStringLiteral("(none)");
}

const QDate kDay(2026, 12, 1);

class CurrencyRatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('EUR', 'Евро'), ('CNY', 'Юань'),"
                  " ('KZT', 'Тенге'), ('XXX', 'Нулевая'), ('GBP', 'Фунт')");
        // The day's quotes; GBP only three days earlier; another day's USD that must not be taken.
        quote("USD", kDay, 2.5);
        quote("EUR", kDay, 4);
        quote("CNY", kDay, 2);
        quote("KZT", kDay, 3);
        quote("XXX", kDay, 0);
        quote("GBP", kDay.addDays(-3), 7.25);
        quote("GBP", kDay.addDays(-10), 6);
        quote("USD", kDay.addDays(1), 99);
    }
    void quote(const char *code, const QDate &day, double value)
    {
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                  {{"d", QDateTime(day, QTime(0, 0))}, {"c", code}, {"v", value}});
    }
};

TEST_P(CurrencyRatesTest, ConversionsMultiplyAndDivideByTheDaysRatesRoundingOnce)
{
    int reads = 0;
    const TValidateCurrencyRatio ratio(db());
    const TRateOf rates = [&](const QString &code, const QDate &day) {
        ++reads;
        return ratio.GetRate(code, day);
    };
    const struct {
        const char *what, *from, *to, *amount, *result;
    } cases[] = {
        {"roubles into dollars", "", "USD", "30", "12.0000"},
        {"dollars into roubles", "USD", "", "12", "30.0000"},
        {"a third currency: euros into dollars", "EUR", "USD", "1", "1.6000"},
        {"lower-case codes", "usd", "", "1", "2.5000"},
        {"dollars to tenge unrounded cross rate", "USD", "KZT", "10000", "8333.3333"},
        {"a tie goes down to the even unit", "", "CNY", "0.0001", "0.0000"},
        {"a tie goes up to the even unit", "", "CNY", "0.0003", "0.0002"},
        {"a negative tie", "", "CNY", "-0.0003", "-0.0002"},
        {"a currency quoted 0 is no rate 1", "", "XXX", "1", "(none)"},
        {"no quote that day, none asked", "", "GBP", "1", "(none)"},
        {"a currency never quoted", "", "JPY", "1", "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(ConvertByCrossRate(QString::fromLatin1(c.from), QString::fromLatin1(c.to), f(c.amount), kDay, rates)),
                  QString::fromLatin1(c.result));
    }
    EXPECT_EQ(shown(ConvertByCrossRate("EUR", "", Fixed4::fromUnits(std::numeric_limits<qint64>::max()), kDay, rates)),
              "(none)");

    // Equal codes are rate 1 and read nothing.
    reads = 0;
    for (const auto &[from, to] : {std::pair{"usd", "USD"}, std::pair{"", ""}, std::pair{"XXX", "xxx"}}) {
        const std::optional<TCrossRate> cross = GetCrossRate(from, to, kDay, rates);
        ASSERT_TRUE(cross);
        EXPECT_EQ(cross->value(), 1.0);
    }
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(GetCrossRate("USD", "", kDay, rates)->value(), 2.5);
    EXPECT_EQ(GetCrossRate("", "USD", kDay, rates)->value(), 0.4);
    EXPECT_EQ(GetCrossRate("EUR", "USD", kDay, rates)->value(), 1.6);
}

TEST_P(CurrencyRatesTest, AMissingQuoteIsAskedAndStoredWhileAQuoteOfZeroRefuses)
{
    QStringList asked;
    std::optional<Fixed4> answer;
    const TValidateCurrencyRatio ratio(db(), [&](const QString &code, const QDate &day) {
        asked << code + QLatin1Char(' ') + day.toString(Qt::ISODate);
        // What the dialog proposes: the latest earlier quote.
        asked << LatestQuoteBefore(db(), code, day).toString(4);
        if (answer)
            StoreCurrencyQuote(db(), code, day, *answer);
        return answer;
    });
    // Cancelled: refused, nothing stored.
    EXPECT_EQ(shown(ConvertByCrossRate("GBP", "", f("2"), kDay, ratio.Rates())), "(none)");
    EXPECT_EQ(asked, QStringList({"GBP 2026-12-01", "7.2500"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = 'GBP'"), "2");
    // Entered: stored for the day and used, and asked no more.
    asked.clear();
    answer = f("7.5");
    EXPECT_EQ(shown(ConvertByCrossRate("GBP", "", f("2"), kDay, ratio.Rates())), "15.0000");
    EXPECT_EQ(shown(ConvertByCrossRate("", "gbp", f("15"), kDay, ratio.Rates())), "2.0000");
    EXPECT_EQ(asked.size(), 2);
    // A stored 0 is refused without asking.
    asked.clear();
    EXPECT_EQ(shown(ratio.GetRate("XXX", kDay)), "(none)");
    EXPECT_TRUE(asked.isEmpty());
    // A currency without earlier quotes proposes nothing; a new code joins VALUTCOD.
    answer = f("0.5");
    EXPECT_EQ(shown(ratio.GetRate("TRY", kDay)), "0.5000");
    EXPECT_EQ(asked.value(1), "0.0000");
    EXPECT_EQ(rowsOf("SELECT v.CODVALUT, v.NAMEVALUT, q.VALCOTIR FROM VALUTCOD v JOIN COTIRVAL q ON q.CODVALUT = v.CODVALUT"
                     " WHERE v.CODVALUT = 'TRY'"),
              "TRY TRY 0.5");
}

TEST_P(CurrencyRatesTest, TheQuoteStoreRefusesWithoutWriting)
{
    const struct {
        const char *what, *code;
        QDate day;
        const char *quote, *message;
    } cases[] = {
        {"a second quote of the day", "USD", kDay, "3", "Котировка за эту дату уже существует"},
        {"the same in lower case", "usd", kDay, "3", "Котировка за эту дату уже существует"},
        {"zero", "USD", kDay.addDays(5), "0", "Значение котировки должно быть больше 0"},
        {"negative", "NEW", kDay, "-1", "Значение котировки должно быть больше 0"},
    };
    const QString before = rowsOf("SELECT CODVALUT, DATECOTIR, VALCOTIR FROM COTIRVAL ORDER BY CODVALUT, DATECOTIR");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        try {
            StoreCurrencyQuote(db(), c.code, c.day, f(c.quote));
        } catch (const mrl::Error &e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(rowsOf("SELECT CODVALUT, DATECOTIR, VALCOTIR FROM COTIRVAL ORDER BY CODVALUT, DATECOTIR"), before);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'NEW'"), "0");
}

TEST_P(CurrencyRatesTest, TheDirectoryShowsQuotesNewestFirstAndKeepsACurrencyInUse)
{
    QStringList days;
    for (const TQuoteRow &q : ReadQuotes(db(), "GBP"))
        days << q.date.toString(Qt::ISODate) + QLatin1Char(' ') + q.quote.toString(2);
    EXPECT_EQ(days, QStringList({"2026-11-28 7.25", "2026-11-21 6.00"}));
    QString message;
    try {
        DeleteCurrency(db(), "GBP");
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, "Валюта исрользуется\r\nУдаление не возможно");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'GBP'"), "1");
    SaveCurrency(db(), {}, {"CHF", "Франк", ""});
    DeleteCurrency(db(), "CHF");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'CHF'"), "0");
}

MAREL_DB_ENGINES(CurrencyRatesTest);

} // namespace
} // namespace orders
