// The recalculations by the day's rate on both engines: the rate question
// and its refusals as one table (each refusal leaves every price as it
// was), the goods a recalculation leaves alone, the extra prices with and
// without ValNotZero, a failure half-way that rolls back what was written,
// the trace read back, and the currencies of the filtered documents and
// payments for the base-currency report.

#include "tvrx_cs/reports/model/PriceRecalc.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace tvrx;

namespace {

// A fixed day handed to the recalculation as today, so the rates and the expected trace text do
// not depend on the clock.
const QDate kRecalcToday(2026, 12, 19);

// SetUp() stores rouble goods, currency goods with extra prices, and rates; the tests recalculate
// with options() and read the result back as one line of text through currencyPrices() or
// extraPrices(). A refused or failed run is checked by comparing that line with the state before
// it, which for the goods is kUntouched. Questions about rates are answered by recalcPicker() in
// place of a dialog.
class PriceRecalcTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The procedures must be in place before a test calls one by name, as the check of bad
        // rates does.
        srv::installProcedures();
        m_first = insertWarehouse(QStringLiteral("Первый"));
        m_second = insertWarehouse(QStringLiteral("Второй"));
        // val is stored as both the cash and the non-cash currency price, and differs from every
        // result the rates can give, so an untouched row is easy to tell. warehouse is 1 or 2 here
        // and is mapped to the real identifiers on insert.
        const struct {
            const char *code;
            int warehouse;
            bool currency;
            const char *valt;
            double rub, bznal, val;
        } goods[] = {
            {"R1", 1, false, "USD", 900, 950, 1},    // 10.00 and 10.56
            {"R2", 1, false, "EUR", 100, 0, 1},      // by the EUR rate
            {"R3", 1, false, "USD", 0.36, 0.36, 1},  // 0.004: zero at two decimals
            {"R0", 1, false, "USD", 0, 0, 5},        // no rouble price: left alone
            {"RN", 1, false, nullptr, 300, 0, 7},    // no currency: left alone
            {"RW", 2, false, "USD", 900, 900, 3},    // a warehouse not chosen
            {"V1", 1, true, "USD", 0, 0, 0},         // currency goods with extra prices
            {"V2", 1, true, "EUR", 0, 0, 0},
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, PRIZN_VALT, COD_VALT, CENA_ARTIC, CENA_BZNAL, CENA_VALT,"
                      " CENA_V_BZN) VALUES (:c, :w, :p, :v, :r, :b, :val, :val)",
                      {{"c", QString::fromLatin1(g.code)}, {"w", g.warehouse == 1 ? m_first : m_second}, {"p", g.currency},
                       {"v", g.valt ? QVariant(QString::fromLatin1(g.valt)) : QVariant()}, {"r", g.rub}, {"b", g.bznal},
                       {"val", g.val}});
        // Every extra price starts with 11 roubles, a value no recalculation here produces. The
        // rows get the IDs 1 to 3 in this order, and extraPrices() lists them the same way.
        const struct {
            int id;
            const char *code;
            double val;
        } extras[] = {{1, "V1", 2.5}, {2, "V1", 0.004}, {3, "V2", 3}};
        for (const auto &e : extras)
            db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, VALT_PRICE, RUB_PRICE) VALUES (:c, :w, :v, 11)",
                      {{"c", QString::fromLatin1(e.code)}, {"w", m_first}, {"v", e.val}});
        for (const char *code : {"USD", "EUR", "CHF", "GBP"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
        // USD has a rate for today, EUR only for the day before. A test that does not want to be
        // asked about EUR must therefore store today's rate first.
        storeRate("USD", kRecalcToday, 90);
        storeRate("EUR", kRecalcToday.addDays(-1), 99); // yesterday only
    }

    // Deletes before it inserts, so a second call for the same currency and day replaces the rate
    // and leaves one row.
    void storeRate(const char *code, const QDate &day, double rate)
    {
        db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR = :d",
                  {{"c", QString::fromLatin1(code)}, {"d", day.startOfDay()}});
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :r)",
                  {{"d", day.startOfDay()}, {"c", QString::fromLatin1(code)}, {"r", rate}});
    }

    // "code:currency/non-cash" of the rouble goods, in code order.
    QString currencyPrices()
    {
        // Only codes beginning with R are read; the currency goods V1 and V2 stay out of the text.
        mrl::db::Query q(db(), QStringLiteral("SELECT COD_ARTIC, CENA_VALT, CENA_V_BZN FROM SCL_ARTC"
                                              " WHERE COD_ARTIC LIKE 'R%' ORDER BY COD_ARTIC"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2/%3").arg(q.value(0).toString().trimmed(), QString::number(q.value(1).toDouble()),
                                                 QString::number(q.value(2).toDouble()));
        return out.join(u' ');
    }
    QString extraPrices()
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT ID, RUB_PRICE FROM SCL_PRIC ORDER BY ID"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QString::number(q.value(1).toDouble());
        return out.join(u' ');
    }

    // Only the first warehouse is chosen, which is why RW keeps its 3 in every expected line.
    TPriceRecalcOptions options() const
    {
        TPriceRecalcOptions o;
        o.day = kRecalcToday;
        o.warehouses = {m_first};
        return o;
    }

    int m_first = 0, m_second = 0;
};

// The dialog's answer: nullopt cancels.
TRatePicker recalcPicker(std::optional<TPickedRate> answer, QStringList *asked)
{
    return [answer, asked](const QString &code, const QDate &, TPickedRate &picked) {
        if (asked)
            *asked << code;
        if (!answer)
            return false;
        picked = *answer;
        return true;
    };
}

// Must agree with the val column in SetUp() and with the UPDATE that resets the prices for each
// case below.
const QString kUntouched = QStringLiteral("R0:5/5 R1:1/1 R2:1/1 R3:1/1 RN:7/7 RW:3/3");

TEST_P(PriceRecalcTest, AsksForMissingRatesAndRefusesBadAnswersWithoutWriting)
{
    // With EUR at 50, R2 becomes 100 / 50 = 2; with an answer of 40 it becomes 2.5. R1 is 900 / 90
    // = 10 and 950 / 90 = 10.5556, rounded to 10.56. The answer "eur" in small letters is accepted
    // for EUR. A stored rate of zero counts as no rate and leads to a question. An empty error
    // text means that a refusal is expected but its wording is not compared.
    const struct {
        const char *name;
        std::optional<double> storedEur; // today's stored EUR rate
        std::optional<TPickedRate> answer;
        const char *error;  // nullptr: the run succeeds
        const char *prices; // after the run
        int questions;
    } cases[] = {
        {"all rates present", 50.0, std::nullopt, nullptr, "R0:5/5 R1:10/10.56 R2:2/0 R3:0/0 RN:7/7 RW:3/3", 0},
        {"missing rate answered", std::nullopt, TPickedRate{"eur", kRecalcToday, 40},
         nullptr, "R0:5/5 R1:10/10.56 R2:2.5/0 R3:0/0 RN:7/7 RW:3/3", 1},
        {"cancelled", std::nullopt, std::nullopt, "отказ от работы", nullptr, 1},
        {"wrong code", std::nullopt, TPickedRate{"USD", kRecalcToday, 90},
         " Выбран неправильный код валюты USD (нужен EUR) ", nullptr, 1},
        {"yesterday's rate", std::nullopt, TPickedRate{"EUR", kRecalcToday.addDays(-1), 99},
         " Выбрана котировка не сегодняшнего дня!", nullptr, 1},
        {"stored zero asked for", 0.0, TPickedRate{"EUR", kRecalcToday, 40},
         nullptr, "R0:5/5 R1:10/10.56 R2:2.5/0 R3:0/0 RN:7/7 RW:3/3", 1},
        {"stored zero answered with zero", 0.0, TPickedRate{"EUR", kRecalcToday, 0}, "", nullptr, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A case that succeeds leaves new prices behind, so each one starts from the same values
        // again.
        db().exec("UPDATE SCL_ARTC SET CENA_VALT = CASE COD_ARTIC WHEN 'R0' THEN 5 WHEN 'RN' THEN 7 WHEN 'RW' THEN 3"
                  " ELSE 1 END, CENA_V_BZN = CASE COD_ARTIC WHEN 'R0' THEN 5 WHEN 'RN' THEN 7 WHEN 'RW' THEN 3 ELSE 1 END");
        db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'EUR' AND DATECOTIR = :d", {{"d", kRecalcToday.startOfDay()}});
        // The optional tells no stored rate from a stored rate of zero: 0.0 is a value and is
        // written, nullopt leaves today without a row.
        if (c.storedEur)
            storeRate("EUR", kRecalcToday, *c.storedEur);
        QStringList asked;
        const TRatePicker picker = recalcPicker(c.answer, &asked);
        if (c.error) {
            try {
                RecalcCurrencyPrices(db(), options(), picker);
                ADD_FAILURE() << "no refusal";
            } catch (const mrl::Error &e) {
                // The throw itself is required in each of these cases; only the comparison of the
                // text is left out for an empty one.
                if (*c.error) {
                    EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
                }
            }
            // This also covers the USD goods, whose rate was there all along: a refusal over EUR
            // must not leave R1 recalculated.
            EXPECT_EQ(currencyPrices(), kUntouched);
        } else {
            RecalcCurrencyPrices(db(), options(), picker);
            EXPECT_EQ(currencyPrices(), QString::fromUtf8(c.prices));
        }
        // USD has its rate, so EUR is the only currency that can be asked about, and once at most.
        EXPECT_EQ(asked.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(asked.value(0), QStringLiteral("EUR"));
        }
    }
}

TEST_P(PriceRecalcTest, ExtraPricesFollowTheRateAndValNotZero)
{
    storeRate("EUR", kRecalcToday, 100);
    TPriceRecalcOptions o = options();
    // Both rates are stored, no question can come up, and an empty picker will do.
    RecalcExtraPrices(db(), o, {});
    EXPECT_EQ(extraPrices(), QStringLiteral("225 0 300")); // 2.5 × 90, 0.004 rounds to 0, 3 × 100
    // Puts 11 back, so that the second run shows which rows it wrote and which it passed over.
    db().exec("UPDATE SCL_PRIC SET RUB_PRICE = 11");
    o.valNotZero = true;
    RecalcExtraPrices(db(), o, {});
    // The currency price is rounded before it is multiplied: 0.004 becomes 0.00, so the result is
    // 0 and not 0.36. With valNotZero such a row is not written and keeps its 11.
    EXPECT_EQ(extraPrices(), QStringLiteral("225 11 300"));
}

TEST_P(PriceRecalcTest, ALoginWithoutThePriceRightAndABadRateChangeNoPrice)
{
    // With both rates present the run cannot stop at a question, so the refusal must come from the
    // login's right or from the rate sent.
    storeRate("EUR", kRecalcToday, 50);
    // A second connection to the same company whose login lacks this one right. The prices are
    // read afterwards through db().
    mrl::db::Database clerk = connectDenied(QStringLiteral("CorrPriceSpr"));
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra);
        try {
            extra ? RecalcExtraPrices(clerk, options(), {}) : RecalcCurrencyPrices(clerk, options(), {});
            ADD_FAILURE() << "recalculated without the right";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Изменение цен Вам запрещено"));
        }
    }
    // The procedures are called directly, past the rate question, so the refusal comes from the
    // procedures themselves. The second rate is text with the letter O in place of a zero, which
    // is why the field is a QVariant. The message repeats the rate as it was sent.
    const struct {
        const char *procedure;
        QVariant rate;
        QString message;
    } refused[] = {
        {"I_RECALC_VALT_PRICES", 0.0, QStringLiteral("Неверный курс валюты USD: «0»")},
        {"I_RECALC_VALT_PRICES", "9O", QStringLiteral("Неверный курс валюты USD: «9O»")},
        {"I_RECALC_EXTRA_PRICES", -90.0, QStringLiteral("Неверный курс валюты USD: «-90»")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message.toStdString());
        try {
            mrl::db::callProcedure(db(), QString::fromLatin1(c.procedure),
                                   {{"sclads", QVariantList{m_first}},
                                    {"rates", QVariantMap{{"EUR", 50.0}, {"USD", c.rate}}},
                                    {"rub_digits", 2},
                                    {"val_digits", 2}});
            ADD_FAILURE() << "a bad rate was taken";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // One check after all the attempts is enough, since none of them may write.
    EXPECT_EQ(currencyPrices(), kUntouched);
    EXPECT_EQ(extraPrices(), QStringLiteral("11 11 11"));
}

TEST_P(PriceRecalcTest, AFailureHalfWayChangesNoPrice)
{
    storeRate("EUR", kRecalcToday, 50);
    // EUR's goods are written first; USD's statement then fails.
    injectWriteFailure("recalc_fail", "UPDATE", "SCL_ARTC", "NEW.COD_ARTIC = 'R1'");
    EXPECT_ANY_THROW(RecalcCurrencyPrices(db(), options(), {}));
    // Without the rollback R2 would read 2/0 here instead of 1/1.
    EXPECT_EQ(currencyPrices(), kUntouched);
}

TEST_P(PriceRecalcTest, TraceIsWrittenAfterTheCommitOnly)
{
    QTemporaryDir folder;
    TPriceRecalcOptions o = options();
    o.traceFolder = folder.path();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("TraceDopCena.log"));

    // A cancelled question writes no file.
    EXPECT_THROW(RecalcExtraPrices(db(), o, recalcPicker(std::nullopt, nullptr)), mrl::Error);
    EXPECT_FALSE(QFile::exists(path));

    RecalcExtraPrices(db(), o, recalcPicker(TPickedRate{"EUR", kRecalcToday, 100}, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is in code page 1251 with CRLF line ends; skipping empty parts drops the piece
    // after the last one.
    QStringList lines = mrl::codepage::fromCp1251(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Each line: "hh:mm:ss.zzz -text", the time space-padded.
    QStringList texts;
    for (const QString &line : lines) {
        // Hours, minutes and seconds below ten have a space in front instead of a zero, and so do
        // the milliseconds, hence the spaces allowed in the pattern.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[ \\d]\\d:[ \\d]\\d:[ \\d]\\d\\.[ \\d]{2}\\d -")).match(line).hasMatch())
            << line.toStdString();
        // Cuts off the time, which differs from run to run. The time holds no hyphen, so the first
        // " -" is the border.
        texts << line.mid(line.indexOf(QStringLiteral(" -")) + 2);
    }
    // The question about EUR is logged ahead of the price table. EUR rows come before USD rows, so
    // ID 3 stands first: 3.00 at 100.00 gives 300.00. ID 2 shows its price already rounded to
    // 0.00.
    EXPECT_EQ(texts, (QStringList{" Перерасчет доп.цен. склады-1, за 19.12.2026(2,2)", " ввод котир кода EUR",
                                  "id\tВал\tКурс\tРуб", "  3\t3.00\t100.00\t300.00", "  1\t2.50\t90.00\t225.00",
                                  "  2\t0.00\t90.00\t0.00", "Конеу пересчёта"}));
}

TEST_P(PriceRecalcTest, CurrenciesOfTheFilteredDocumentsAndPayments)
{
    const struct {
        int id;
        const char *currency;
        int warehouse;
    } docs[] = {{1, "usd ", 1}, {2, "", 1}, {3, "GBP", 2}, {4, nullptr, 1}};
    for (const auto &d : docs)
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, COD_VALUT, ID_SCLAD) VALUES (:id, 'Р', :d, :c, :w)",
                  {{"id", d.id}, {"d", kRecalcToday.startOfDay()},
                   {"c", d.currency ? QVariant(QString::fromLatin1(d.currency)) : QVariant()},
                   {"w", d.warehouse == 1 ? m_first : m_second}});
    db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, DATE_P_POR, COD_VALUT, ID_SCLAD) VALUES (1, :t, :d, 'CHF', :w)",
              {{"t", true}, {"d", kRecalcToday.startOfDay()}, {"w", m_first}});

    TFilterMenuState menu;
    TOtborValues values;
    values.DateFrom = kRecalcToday.addDays(-10);
    values.DateTo = kRecalcToday;
    TDocFilterInputs documents;
    documents.dialect = &db().dialect();
    documents.menu = &menu;
    documents.values = &values;
    documents.warehouseIds = {QString::number(m_first)};
    TPaymentFilterInputs payments;
    // Copies only the common base part, so both filters share dialect, menu, dates and warehouses,
    // while the fields that belong to payments alone keep their defaults.
    static_cast<TRegisterFilterSession &>(payments) = documents;
    // USD comes from the documents and CHF from the payment; the list is in code order.
    EXPECT_EQ(FilteredCurrencies(db(), documents, payments), (QStringList{"CHF", "USD"}));

    // The base currency and every currency in use get a rate of the day.
    QStringList asked;
    // The base is typed as "usd" and returned as USD with its stored rate of 90. Only CHF lacks a
    // rate for today, so it is the only question.
    const TBaseCurrency base = EnsureTodayCurrencyRates(
        db(), documents, payments, kRecalcToday,
        [](QString &code) {
            code = QStringLiteral("usd");
            return true;
        },
        recalcPicker(TPickedRate{"CHF", kRecalcToday, 95}, &asked));
    EXPECT_EQ(base.code, QStringLiteral("USD"));
    EXPECT_EQ(base.rate, 90);
    EXPECT_EQ(asked, QStringList{"CHF"});

    // A base currency without today's rate, answered with another currency.
    EXPECT_THROW(
        {
            try {
                EnsureTodayCurrencyRates(
                    db(), documents, payments, kRecalcToday,
                    [](QString &code) {
                        code = QStringLiteral("EUR");
                        return true;
                    },
                    recalcPicker(TPickedRate{"USD", kRecalcToday, 90}, nullptr));
            } catch (const mrl::Error &e) {
                // The text is compared first and the error thrown on, because EXPECT_THROW around
                // it needs to see the exception leave the block.
                EXPECT_EQ(e.message(), QStringLiteral(" Выбрана не базовая валюта!"));
                throw;
            }
        },
        mrl::Error);
}

MAREL_DB_ENGINES(PriceRecalcTest);

} // namespace
