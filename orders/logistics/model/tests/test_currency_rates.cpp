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

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <limits>

namespace orders {
namespace {

using mrl::Fixed4;

// For literals known to parse, as the optional is dereferenced without a check.
Fixed4 f(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

// Turns a refusal into text, so that one comparison covers both a value and its absence. The four
// decimals show every digit a Fixed4 holds.
QString shown(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QStringLiteral("(none)");
}

// The quotes in SetUp are placed relative to this day, while some expectations spell the dates
// out, such as "GBP 2026-12-01" and "2026-11-28 7.25". Moving the day means changing those texts
// too.
const QDate kDay(2026, 12, 1);

class CurrencyRatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp does not end this function, so it has to leave by itself
        // before it touches db().
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('EUR', 'Евро'), ('CNY', 'Юань'),"
                  " ('KZT', 'Тенге'), ('XXX', 'Нулевая'), ('GBP', 'Фунт')");
        // Quoted through another currency, as tvrx_cs keeps them.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('TST', 'Через доллар', 'USD'),"
                  " ('RL3', 'Через тенге', 'KZT'), ('RLG', 'Через фунт', 'GBP')");
        // The day's quotes; GBP only three days earlier; another day's USD that must not be taken.
        quote("USD", kDay, 2.5);
        // With the dollar at 2.5 the cross rate of euros to dollars is exactly 4 / 2.5 = 1.6.
        quote("EUR", kDay, 4);
        // Dividing by 2 turns an odd last digit into a tie: 0.0003 / 2 = 0.00015 lies halfway
        // between 0.0001 and 0.0002.
        quote("CNY", kDay, 2);
        // Dividing by 3 never ends, which tells a cross rate kept whole from one rounded early:
        // 10000 x 2.5 / 3 is 8333.3333, while 10000 x 0.8333 would give 8333.0000.
        quote("KZT", kDay, 3);
        quote("XXX", kDay, 0);
        quote("GBP", kDay.addDays(-3), 7.25);
        quote("GBP", kDay.addDays(-10), 6);
        quote("USD", kDay.addDays(1), 99);
        // A related currency's quote counts in units of its RELCOD: TST is worth 2 x 2.5 = 5
        // roubles, RL3 1.2345 x 3 = 3.7035, and RLG has no rate while GBP lacks a quote for the
        // day.
        quote("TST", kDay, 2);
        quote("RL3", kDay, 1.2345);
        quote("RLG", kDay, 3);
    }
    // Inserts past StoreCurrencyQuote, which refuses 0, because XXX needs a stored quote of 0.
    void quote(const char *code, const QDate &day, double value)
    {
        // The day is stored as its midnight. The DELETE in the test of missing quotes matches by
        // the same midnight value.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                  {{"d", QDateTime(day, QTime(0, 0))}, {"c", code}, {"v", value}});
    }
};

TEST_P(CurrencyRatesTest, ConversionsMultiplyAndDivideByTheDaysRatesRoundingOnce)
{
    int reads = 0;
    const TValidateCurrencyRatio ratio(db());
    // Wraps GetRate only to count the calls. No question callback was given to ratio, so a missing
    // quote ends as an empty rate.
    const TRateOf rates = [&](const QString &code, const QDate &day) {
        ++reads;
        return ratio.GetRate(code, day);
    };
    // Each result is amount x rate(from) / rate(to), with roubles, the empty code, at rate 1. So
    // 30 roubles make 30 / 2.5 = 12 dollars, and a refusal shows as (none).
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
    // The largest number of units times the euro's 4 does not fit into 64 bits, so the answer must
    // be empty and not a wrapped number.
    EXPECT_EQ(shown(ConvertByCrossRate("EUR", "", Fixed4::fromUnits(std::numeric_limits<qint64>::max()), kDay, rates)),
              "(none)");

    // Equal codes are rate 1 and read nothing.
    reads = 0;
    // Codes are compared without regard to case and before any quote is read. That is why XXX
    // converts to itself at rate 1 although its quote of 0 refuses every other conversion.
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

// Every pair of codes over amounts around ties, against Python's decimal:
// amount x rate(from) / rate(to) rounded once, half to even; a related
// currency's rate its quote times the related one's, rounded once.
TEST_P(CurrencyRatesTest, ConversionsAgreeWithPythonsDecimal)
{
    const TValidateCurrencyRatio ratio(db());
    // Eight codes by eight codes by eight amounts make 512 cases. XXX, GBP and RLG stay out
    // because the script divides by the rate and looks up a quote for each code, so a quote of 0
    // or a missing one would stop it.
    const char *const codes[] = {"", "USD", "usd", "EUR", "CNY", "KZT", "TST", "RL3"};
    // The smallest ratio here is 1 / 5, from roubles to TST, so -0.0003 becomes at most -0.00006
    // and rounds to -0.0001. An amount rounding to zero from below would come from Python as
    // "-0.0000".
    const char *const amounts[] = {"0.0001", "0.0003", "0.0005", "0.0025", "1", "12.3456", "-0.0003", "99999.9999"};
    QJsonArray cases;
    QStringList ours;
    for (const char *from : codes)
        for (const char *to : codes)
            for (const char *amount : amounts) {
                // The case and our answer are appended together, since the answers are later
                // matched by index alone.
                cases.append(QJsonArray{from, to, amount});
                ours << shown(ConvertByCrossRate(QString::fromLatin1(from), QString::fromLatin1(to), f(amount), kDay, ratio.Rates()));
            }
    // Must repeat the quotes and relations of SetUp. They travel as strings so that Decimal reads
    // them exactly, without passing through a double.
    const QJsonObject quotes{{"USD", "2.5"}, {"EUR", "4"}, {"CNY", "2"}, {"KZT", "3"}, {"TST", "2"}, {"RL3", "1.2345"}};
    const QJsonObject related{{"TST", "USD"}, {"RL3", "KZT"}};
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
from decimal import Decimal, getcontext, ROUND_HALF_EVEN
getcontext().prec = 60
data = json.load(sys.stdin)
unit = Decimal('0.0001')
def rate(code):
    code = code.upper()
    if not code:
        return Decimal(1)
    own = Decimal(data['quotes'][code])
    rel = data['related'].get(code)
    return (own * Decimal(data['quotes'][rel])).quantize(unit, ROUND_HALF_EVEN) if rel else own
out = []
for f, t, a in data['cases']:
    v = Decimal(a) if f.upper() == t.upper() else Decimal(a) * rate(f) / rate(t)
    out.append(str(v.quantize(unit, ROUND_HALF_EVEN)))
print(json.dumps(out))
)")});
    if (!python.waitForStarted(30000))
        GTEST_SKIP() << "no /usr/bin/python3";
    python.write(QJsonDocument(QJsonObject{{"cases", cases}, {"quotes", quotes}, {"related", related}}).toJson());
    // json.load reads to the end of its input, so without closing the channel the script would
    // wait until the timeout.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray theirs = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Stops before the loop indexes both lists.
    ASSERT_EQ(theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i) {
        const QJsonArray c = cases.at(i).toArray();
        SCOPED_TRACE(QStringLiteral("%1 -> %2 of %3").arg(c[0].toString(), c[1].toString(), c[2].toString()).toStdString());
        EXPECT_EQ(ours[i], theirs.at(i).toString());
    }
    // The cases the rounding turns on, spelled out.
    const auto convert = [&](const char *from, const char *to, const char *amount) {
        return shown(ConvertByCrossRate(QString::fromLatin1(from), QString::fromLatin1(to), f(amount), kDay, ratio.Rates()));
    };
    // 0.0001 x 2.5 = 0.00025 is a tie and goes down to the even 0.0002; below, 0.0003 x 2.5 =
    // 0.00075 goes up to the even 0.0008.
    EXPECT_EQ(convert("USD", "", "0.0001"), "0.0002");
    EXPECT_EQ(convert("USD", "", "0.0003"), "0.0008");
    EXPECT_EQ(convert("TST", "", "1"), "5.0000");
    EXPECT_EQ(convert("RL3", "", "1"), "3.7035");
    // The related currency without a quote that day refuses.
    EXPECT_EQ(convert("RLG", "", "1"), "(none)");
}

TEST_P(CurrencyRatesTest, AMissingQuoteIsAskedAndStoredWhileAQuoteOfZeroRefuses)
{
    QStringList asked;
    // Stands for the user's reply. The callback reads it by reference at each question, so the
    // test changes the reply by assigning here; empty means cancelled.
    std::optional<Fixed4> answer;
    const TValidateCurrencyRatio ratio(db(), [&](const QString &code, const QDate &day) {
        asked << code + QLatin1Char(' ') + day.toString(Qt::ISODate);
        // What the dialog proposes: the latest earlier quote.
        asked << LatestQuoteBefore(db(), code, day).toString(4);
        // Storing is the callback's work. A later conversion finds the quote in the table and has
        // no reason to ask.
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
    // Each question adds two strings, so two entries mean one question for both conversions: the
    // second, 15 / 7.5 = 2, read the stored quote.
    EXPECT_EQ(asked.size(), 2);
    // A stored 0 is refused without asking.
    asked.clear();
    EXPECT_EQ(shown(ratio.GetRate("XXX", kDay)), "(none)");
    EXPECT_TRUE(asked.isEmpty());
    // A currency without earlier quotes proposes nothing; a new code joins VALUTCOD.
    answer = f("0.5");
    EXPECT_EQ(shown(ratio.GetRate("TRY", kDay)), "0.5000");
    EXPECT_EQ(asked.value(1), "0.0000");
    // Quoted through GBP, which has no quote that day: GBP is asked for.
    asked.clear();
    answer = f("7");
    // Removes the 7.5 entered above, so that RLG's related currency is without a quote again. The
    // new reply of 7 then gives 3 x 7 = 21.
    db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'GBP' AND DATECOTIR = :d", {{"d", QDateTime(kDay, QTime(0, 0))}});
    EXPECT_EQ(shown(ratio.GetRate("RLG", kDay)), "21.0000");
    EXPECT_EQ(asked.value(0), "GBP 2026-12-01");
    // The currency added along with its first quote has its code for a name.
    EXPECT_EQ(rowsOf("SELECT v.CODVALUT, v.NAMEVALUT, q.VALCOTIR FROM VALUTCOD v JOIN COTIRVAL q ON q.CODVALUT = v.CODVALUT"
                     " WHERE v.CODVALUT = 'TRY'"),
              "TRY TRY 0.5");
}

TEST_P(CurrencyRatesTest, TheQuoteStoreRefusesWithoutWriting)
{
    // Each row breaks one rule only: USD has no quote five days on, so the zero alone refuses
    // there. NEW is unknown to VALUTCOD, which shows that the refusal comes before the currency is
    // added.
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
        // Stays empty when nothing is thrown, so a quote accepted by mistake fails the comparison
        // below.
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
        // GBP has two quotes and is also the RELCOD of RLG.
        DeleteCurrency(db(), "GBP");
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, "Валюта исрользуется\r\nУдаление не возможно");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'GBP'"), "1");
    // A currency with neither quotes nor dependants, so its deletion goes through.
    SaveCurrency(db(), {}, {"CHF", "Франк", ""});
    DeleteCurrency(db(), "CHF");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'CHF'"), "0");
}

MAREL_DB_ENGINES(CurrencyRatesTest);

} // namespace
} // namespace orders
