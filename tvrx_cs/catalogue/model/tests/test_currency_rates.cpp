// Currency rates: the rouble rate of a day through a related currency, the
// whole-day look-up, missing rates asked for and stored, and the guarded
// writes of the codes.

#include "tvrx_cs/catalogue/model/CurrencyBook.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tvrx::CurrencyPrompts;

// One call of the rate dialog, with the date it proposed before any answer changed it.
struct AskedRate {
    QString code;
    QDate date;
};

// Replaces the rate dialog with a script: each call is recorded in asked and served from answers.
// Three currencies are stored, with TST quoted through USD, and the rates include days with a
// zero, a negative or no value.
class CurrencyRatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // The prompts are shared state outside the fixture, so each test starts from empty ones
        // and sets only the handlers it needs.
        CurrencyPrompts() = {};
        CurrencyPrompts().askRate = [this](const QString &code, QDate &date, double &rate) {
            asked.push_back({code, date});
            // With no answer left the dialog counts as cancelled, so a test that expects a cancel
            // just leaves answers empty.
            if (answers.empty())
                return false;
            // The pair is copied before the erase below removes it from the vector.
            const auto [day, value] = answers.front();
            answers.erase(answers.begin());
            // An invalid date in an answer means the user kept the day proposed; a valid one
            // overwrites it for the caller.
            if (day.isValid())
                date = day;
            rate = value;
            return true;
        };
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('USD', 'Доллар США', NULL),"
                  " ('EUR', 'Евро', NULL)");
        // Inserted after the others, so that the USD its RELCOD names is already there.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('TST', 'Через доллар', 'USD')");
        // The 12th holds a zero, the 13th a time of day, the 14th nothing and the 15th a negative
        // rate. TST also has a rate on the 9th, a day without one for USD.
        rate("USD", QDateTime(QDate(2026, 3, 10), QTime()), 90.0);
        rate("USD", QDateTime(QDate(2026, 3, 11), QTime()), 91.0);
        rate("USD", QDateTime(QDate(2026, 3, 12), QTime()), 0.0);
        rate("USD", QDateTime(QDate(2026, 3, 13), QTime(14, 30)), 92.0);
        rate("USD", QDateTime(QDate(2026, 3, 15), QTime()), -5.0);
        rate("USD", QDateTime(QDate(2011, 1, 1), QTime()), 30.0);
        rate("TST", QDateTime(QDate(2026, 3, 9), QTime()), 0.4);
        rate("TST", QDateTime(QDate(2026, 3, 10), QTime()), 0.5);
    }
    void TearDown() override
    {
        // The askRate handler captures this fixture, so it must be dropped before the object goes
        // away.
        CurrencyPrompts() = {};
        CompanyDbTest::TearDown();
    }
    void rate(const char *code, const QDateTime &when, double value)
    {
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                  {{"d", when}, {"c", QString::fromLatin1(code)}, {"v", value}});
    }
    // Searches from the start of the day up to, but not including, the next one, so a rate stored
    // with a time is found too. The result is null when the day has none.
    QVariant storedRate(const char *code, const QDate &day)
    {
        return db().scalar("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR >= :d AND DATECOTIR < :n",
                           {{"c", QString::fromLatin1(code)}, {"d", day}, {"n", day.addDays(1)}});
    }
    std::vector<AskedRate> asked;
    std::vector<std::pair<QDate, double>> answers;
};

TEST_P(CurrencyRatesTest, RatesOfADayAreFoundOrAskedFor)
{
    // Marks the cases in which the dialog must appear. NaN does not equal even itself, so the loop
    // tests it with isnan.
    const double asks = NAN;
    // A related currency multiplies: TST on the 10th is 0.5 and USD 90, which gives 45 roubles. On
    // the 9th TST has its own 0.4, so the existence check succeeds, but the calculation still has
    // to ask for USD.
    const struct {
        const char *name;
        const char *code;
        QDateTime when;
        bool exists;     // RateExistsOnDate
        double rate;     // its rate
        double rouble;   // CalcCurrencyRate, or asks: the dialog is shown (and cancelled)
        const char *askedCode;
    } cases[] = {
        {"freely convertible", "USD", QDateTime(QDate(2026, 3, 10), QTime()), true, 90.0, 90.0, ""},
        {"cross rate of the same day", "TST", QDateTime(QDate(2026, 3, 10), QTime()), true, 0.5, 45.0, ""},
        {"a time of day is ignored", "USD", QDateTime(QDate(2026, 3, 11), QTime(15, 45)), true, 91.0, 91.0, ""},
        {"a stored time of day is ignored", "USD", QDateTime(QDate(2026, 3, 13), QTime()), true, 92.0, 92.0, ""},
        {"after 2010", "USD", QDateTime(QDate(2011, 1, 1), QTime(9, 0)), true, 30.0, 30.0, ""},
        {"lower case with a blank", "usd ", QDateTime(QDate(2026, 3, 10), QTime()), true, 90.0, 90.0, ""},
        {"no carrying forward", "USD", QDateTime(QDate(2026, 3, 14), QTime()), false, 0, asks, "USD"},
        {"a rate of 0 is missing", "USD", QDateTime(QDate(2026, 3, 12), QTime()), false, 0, asks, "USD"},
        {"a negative rate is missing", "USD", QDateTime(QDate(2026, 3, 15), QTime()), false, 0, asks, "USD"},
        {"own rate missing", "TST", QDateTime(QDate(2026, 3, 11), QTime()), false, 0, asks, "TST"},
        {"related rate missing", "TST", QDateTime(QDate(2026, 3, 9), QTime()), true, 0.4, asks, "USD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Starts from a value no case expects, so a missing rate must be set to 0 and not merely
        // left alone.
        double rate = -1;
        EXPECT_EQ(tvrx::RateExistsOnDate(db(), QString::fromUtf8(c.code), rate, c.when), c.exists);
        EXPECT_DOUBLE_EQ(rate, c.rate);
        // The look-up alone must not open the dialog; only the calculation may.
        EXPECT_TRUE(asked.empty());
        bool failed = false;
        // The answers are empty in this test, so the dialog is cancelled and the calculation ends
        // with Abort. The count is asserted first because the next lines read element 0.
        if (std::isnan(c.rouble)) {
            EXPECT_THROW(tvrx::CalcCurrencyRate(db(), QString::fromUtf8(c.code), failed, c.when), mrl::Abort);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].code, QString::fromLatin1(c.askedCode));
            // The dialog is offered the bare day, even where the caller passed a date with a time.
            EXPECT_EQ(asked[0].date, c.when.date());
        } else {
            EXPECT_DOUBLE_EQ(tvrx::CalcCurrencyRate(db(), QString::fromUtf8(c.code), failed, c.when), c.rouble);
            EXPECT_FALSE(failed);
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST_P(CurrencyRatesTest, AnAnsweredRateIsStoredUnderTheDayTheUserChose)
{
    // TST of 11.03 is missing; the user enters it for 16.03 instead, then
    // the dollar of that same day.
    answers = {{QDate(2026, 3, 16), 0.6}, {QDate(), 100.0}};
    QDate day(2026, 3, 11);
    // The day is passed by reference and comes back as the one the user chose. The rate is stored
    // under that day, and the 11th stays empty.
    EXPECT_DOUBLE_EQ(tvrx::GetRateOnDate(db(), "TST", day), 0.6);
    EXPECT_EQ(day, QDate(2026, 3, 16));
    EXPECT_TRUE(storedRate("TST", QDate(2026, 3, 11)).isNull());
    EXPECT_DOUBLE_EQ(storedRate("TST", QDate(2026, 3, 16)).toDouble(), 0.6);

    // Set to true beforehand, so the call has to clear it itself.
    bool failed = true;
    // TST now has 0.6 on the 16th and is not asked for again; USD is missing and is answered with
    // 100, so 0.6 * 100 gives 60.
    EXPECT_DOUBLE_EQ(tvrx::CalcCurrencyRate(db(), "TST", failed, QDate(2026, 3, 16)), 60.0);
    EXPECT_FALSE(failed);
    ASSERT_EQ(asked.size(), 2u);
    // Element 0 is the TST question from the first call, so the dollar is the second entry.
    EXPECT_EQ(asked[1].code, "USD");
    EXPECT_EQ(asked[1].date, QDate(2026, 3, 16));

    // A stored rate of 0 is replaced, not inserted beside (the key would repeat).
    answers = {{QDate(), 93.5}};
    QDateTime noon(QDate(2026, 3, 12), QTime(12, 0));
    EXPECT_DOUBLE_EQ(tvrx::GetRateOnDate(db(), "USD", noon), 93.5);
    // The answer kept the proposed day, so the caller's time of day must survive as well.
    EXPECT_EQ(noon, QDateTime(QDate(2026, 3, 12), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(storedRate("USD", QDate(2026, 3, 12)).toDouble(), 93.5);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = 'USD' AND DATECOTIR >= :d AND DATECOTIR < :n",
                          {{"d", QDate(2026, 3, 12)}, {"n", QDate(2026, 3, 13)}})
                  .toInt(),
              1);
}

TEST_P(CurrencyRatesTest, MissingRatesNeedTheRightAndAnAcceptableValue)
{
    // Refuses just the right that entering a rate needs. The error has to come before the dialog,
    // so nothing may be recorded in asked.
    CurrencyPrompts().allowed = [](const QString &f) { return f != "N105"; };
    QDate day(2026, 3, 14);
    try {
        tvrx::GetRateOnDate(db(), "USD", day);
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нет доступа к вводу новой котировки !");
    }
    EXPECT_TRUE(asked.empty());

    // With no handler set the entry is permitted, so the call now reaches the dialog and the
    // answered value is judged.
    CurrencyPrompts().allowed = {};
    // Above zero and still too small: the value is refused and must not reach the table.
    answers = {{QDate(), 0.0005}};
    EXPECT_THROW(tvrx::GetRateOnDate(db(), "USD", day), mrl::Error);
    EXPECT_TRUE(storedRate("USD", day).isNull());

    // Null, blank, text that is not wholly a number, negative and zero are all refused, whether
    // given as a number or as text.
    for (const QVariant &bad : {QVariant(), QVariant("  "), QVariant("12,5x"), QVariant(-1.0), QVariant("0")})
        EXPECT_THROW(tvrx::CheckRateValue(bad), mrl::Error) << bad.toString().toStdString();
    EXPECT_NO_THROW(tvrx::CheckRateValue(QVariant("91.25")));
}

TEST_P(CurrencyRatesTest, AnUnknownCodeIsAddedThroughTheNewCurrencyDialog)
{
    // The dialog returns the code it was given with an empty related currency, so the 12.5
    // answered next is already the rouble rate and no second currency is asked for.
    CurrencyPrompts().askNewCurrency = [](const QString &code, tvrx::TNewCurrency &c) {
        c = {code, "Юань", ""};
        return true;
    };
    answers = {{QDate(), 12.5}};
    bool failed = true;
    // The code is trimmed and put in upper case before it is looked up and stored, so " cny" is
    // found as "CNY" below.
    EXPECT_DOUBLE_EQ(tvrx::CalcCurrencyRate(db(), " cny", failed, QDate(2026, 3, 10)), 12.5);
    EXPECT_FALSE(failed);
    // A leftover value shows that the look-up empties the output for a currency without a related
    // one.
    QString related = "x";
    EXPECT_TRUE(tvrx::FindCurrencyCode(db(), "CNY", related));
    EXPECT_EQ(related, "");
    EXPECT_TRUE(tvrx::FindCurrencyCode(db(), "tst", related));
    EXPECT_EQ(related, "USD");
    EXPECT_TRUE(tvrx::CurrencyCodeExists(db(), "cny "));
    EXPECT_FALSE(tvrx::CurrencyCodeExists(db(), "GBP"));

    // Declining the new currency ends in Abort, just as cancelling the rate dialog does.
    CurrencyPrompts().askNewCurrency = [](const QString &, tvrx::TNewCurrency &) { return false; };
    EXPECT_THROW(tvrx::CalcCurrencyRate(db(), "GBP", failed, QDate(2026, 3, 10)), mrl::Abort);
}

// A currency may be quoted through another only if that one has no related currency itself. This
// holds from both sides: TST cannot serve as a base, and USD cannot get a related currency while
// TST depends on it.
TEST_P(CurrencyRatesTest, CurrencyWritesKeepQuotingOneLevelDeep)
{
    // Returns the text of the error a write raises, or an empty string when it goes through, so a
    // write wrongly accepted shows up as a differing message.
    const auto message = [this](const std::function<void()> &fn) {
        try {
            fn();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QString();
    };
    const struct {
        const char *name;
        std::function<void()> write;
        const char *message;
    } cases[] = {
        {"quoted through a quoted currency", [&] { tvrx::InsertCurrency(db(), {"AAA", "А", "TST"}); },
         "Валюта TST   неконвертиремая  !!"},
        {"quoted through itself", [&] { tvrx::InsertCurrency(db(), {"BBB", "Б", "BBB"}); },
         "Валюта BBB не может котироваться к самой себе !"},
        {"a code that exists", [&] { tvrx::InsertCurrency(db(), {"usd", "Ещё доллар", ""}); },
         "Такое значение уже введено !"},
        {"a blank name", [&] { tvrx::InsertCurrency(db(), {"CCC", " ", ""}); }, "Введите название валюты !"},
        {"others are quoted through it", [&] { tvrx::UpdateCurrency(db(), "USD", {"USD", "Доллар", "EUR"}); },
         "Валюта USD неконвертиремая: через нее котируются другие валюты !"},
        {"renaming a code with rates", [&] { tvrx::UpdateCurrency(db(), "TST", {"TSU", "Т", "USD"}); },
         "Модифицировать Код валюты нельзя есть котировки !"},
        {"deleting a code with rates", [&] { tvrx::DeleteCurrency(db(), "TST"); },
         "Удалить Код валюты нельзя есть котировки !"},
        {"deleting a code others are quoted through", [&] {
             // Its rates are removed first, so the refusal can only come from TST being quoted
             // through USD.
             db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'USD'");
             tvrx::DeleteCurrency(db(), "USD");
         },
         "Удалить Код валюты нельзя есть валюты котирующиеся через данную валюту  !"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(message(c.write), QString::fromUtf8(c.message)) << c.name;
    // The refused writes must have neither added nor removed a currency: USD, EUR and TST are
    // left.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VALUTCOD").toInt(), 3);

    // Both the code and the related code are put in upper case. EUR has no related currency, so it
    // is accepted as one.
    tvrx::InsertCurrency(db(), {"kzt", "Тенге", "eur"});
    QString related;
    EXPECT_TRUE(tvrx::FindCurrencyCode(db(), "KZT", related));
    EXPECT_EQ(related, "EUR");
    tvrx::UpdateCurrency(db(), "KZT", {"KZT", "Тенге", ""});
    EXPECT_TRUE(tvrx::FindCurrencyCode(db(), "KZT", related));
    EXPECT_EQ(related, "");
    // Clearing its related currency made KZT convertible, so it joins the list; TST is still
    // quoted through USD and stays out.
    EXPECT_EQ(tvrx::ListConvertibleCodes(db()), (QStringList{"EUR", "KZT", "USD"}));
}

TEST_P(CurrencyRatesTest, TheDataModuleWritesWholeCodesAndOneRatePerDay)
{
    tvrx::TdmValuta dm(db());
    // Limits the rates shown to March, which leaves out the dollar rate of 2011: five of its six
    // are counted below.
    dm.SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    dm.Open();
    // The beginning of a code is enough, in either case: "T" finds TST and "us" finds USD. Moving
    // to a code also makes Rates() show that currency's rows.
    ASSERT_TRUE(dm.LocateCode("T"));
    EXPECT_EQ(dm.CurrentCode(), "TST");
    EXPECT_EQ(dm.Rates().recordCount(), 2);
    ASSERT_TRUE(dm.LocateCode("us"));
    EXPECT_EQ(dm.Rates().recordCount(), 5); // 10, 11, 12 (0), 13 with its time, 15 (negative)
    // Found by day alone, although this rate is stored at 14:30.
    EXPECT_TRUE(dm.LocateRate(QDate(2026, 3, 13)));
    EXPECT_FALSE(dm.LocateRate(QDate(2026, 3, 14)));
    EXPECT_EQ(dm.RelatedPickList(), (QStringList{"<conv>", "EUR", "USD"}));

    // The whole code is kept, upper case; "<conv>" stores no related currency.
    auto &codes = dm.Codes();
    codes.append();
    // The blank is trimmed, the letters are put in upper case and the ten characters are cut to
    // eight, which gives ABCDEFGH.
    codes.fieldByName("CODVALUT").setValue(" abcdefghij");
    codes.fieldByName("NAMEVALUT").setValue("Восьмибуквенная");
    codes.fieldByName("RELCOD").setValue("<CONV>");
    codes.post();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'ABCDEFGH' AND RELCOD IS NULL").toInt(), 1);

    // A rate of a day that has one is refused; a changed day moves the row.
    ASSERT_TRUE(dm.LocateCode("USD"));
    auto &rates = dm.Rates();
    rates.append();
    rates.fieldByName("DATECOTIR").setValue(QDate(2026, 3, 11));
    rates.fieldByName("VALCOTIR").setValue(95.0);
    // A refused post leaves the new row open, so the same row can be given another day and posted
    // again.
    try {
        rates.post();
        FAIL() << "posted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Такое значение уже введено !");
    }
    rates.fieldByName("DATECOTIR").setValue(QDate(2026, 3, 12)); // its rate is 0: replaced
    rates.post();
    EXPECT_DOUBLE_EQ(storedRate("USD", QDate(2026, 3, 12)).toDouble(), 95.0);
    // Changing the day must move the row, not copy it: the 10th ends up empty and the 20th has its
    // 90.
    ASSERT_TRUE(dm.LocateRate(QDate(2026, 3, 10)));
    rates.edit();
    rates.fieldByName("DATECOTIR").setValue(QDate(2026, 3, 20));
    rates.post();
    EXPECT_TRUE(storedRate("USD", QDate(2026, 3, 10)).isNull());
    EXPECT_DOUBLE_EQ(storedRate("USD", QDate(2026, 3, 20)).toDouble(), 90.0);
    ASSERT_TRUE(dm.LocateRate(QDate(2026, 3, 20)));
    rates.edit();
    rates.fieldByName("VALCOTIR").setValue(-3.0);
    EXPECT_THROW(rates.post(), mrl::Error);
    // The refused row is still being edited; cancelling drops the -3, and the stored 90 remains.
    rates.cancel();
    EXPECT_DOUBLE_EQ(storedRate("USD", QDate(2026, 3, 20)).toDouble(), 90.0);
}

MAREL_DB_ENGINES(CurrencyRatesTest);

} // namespace
