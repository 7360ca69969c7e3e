// The storage tariff a depositor pays on a day: which SCL_PRIC row wins,
// the first and last day a row is in force, a period read at once, and the
// article row of the tariff procedure.

#include "server/ProcedureRegistry.h"
#include "server/goods/StorageTariffs.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// The article row, the tariffs and the lookups must all use this same code, or the tariffs would
// not be found.
const QString Unit = QStringLiteral("ЕДИНХРАНЕНИЯ");

// Holds one warehouse with one storage article and no tariffs. Each test adds the tariff rows it
// needs through tariff().
class StorageTariffsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Without this check a skipped test would go on to use a database that the base class did
        // not prepare.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Склад ответственного хранения"));
        // The stock of 40 and the unit here differ from the lot quantity and the tariff unit used
        // below, so a value taken from the wrong table shows.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, KON_KOLCH, CENA_ARTIC, TIP_TOVR)"
                  " VALUES (:a, :w, 'Хранение', 'ед', 40, 0, 'ХРАНЕНИЕ')",
                  {{"a", Unit}, {"w", w}});
    }

    // Date is a QDate, a midnight QDateTime or null.
    void tariff(const QString &owner, const QVariant &date, double price, double price2 = 0, double minimum = 0,
                double coefficient = 1, const QString &unit = QStringLiteral("тн"))
    {
        // An empty owner makes a general row, and a null date one in force from the beginning. The
        // minimum goes into VALT_PRICE and the unit into CONTRACT, which is where the tests expect
        // the tariff code to read them.
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                  " COEF_PRICE, CONTRACT) VALUES (:a, :w, :o, :d, :p, :p2, :m, :c, :u)",
                  {{"a", Unit}, {"w", w}, {"o", owner}, {"d", date}, {"p", price}, {"p2", price2}, {"m", minimum},
                   {"c", coefficient}, {"u", unit}});
    }

    // Asks for a period of one day. value(0) gives a default tariff when the result is empty,
    // where an index would run out of range.
    double priceOn(const QString &depositor, const QDate &day)
    {
        return srv::StorageTariffsForDays(db(), Unit, w, depositor, day, day).value(0).price;
    }

    int w = 0;
};

TEST_P(StorageTariffsTest, TheDepositorsRowBeforeTheGeneralOneThenLatestDateThenHighestId)
{
    tariff("", QVariant(), 1);                                   // general, from the beginning
    tariff("", QDate(2024, 3, 1), 2);                            // general from 01.03
    tariff("AB", QDate(2024, 3, 10), 3);                         // own from 10.03
    tariff("AB", QDate(2024, 3, 15).startOfDay(), 4);            // own from 15.03, stored as a midnight
    tariff("AB", QDate(2024, 3, 15), 5);                         // same day, later row
    tariff("", QDate(2024, 3, 20), 6);                           // general later than the own rows
    // This code begins with AB but must not match it: on 1 March AB still pays the general 2, not
    // 7.
    tariff("ABC", QDate(2024, 3, 1), 7);                         // another depositor's
    // On 9 March AB has no own row yet and pays the general 2. On the 15th two own rows start, one
    // stored as a midnight and one as a date, and the later insert wins with 5. On the 31st the
    // general 6 is newer, but an own row goes before any general one, so 5 stays.
    const struct {
        const char *depositor;
        QDate day;
        double price;
    } cases[] = {
        {"AB", {2024, 2, 29}, 1},  {"AB", {2024, 3, 1}, 2},  {"AB", {2024, 3, 9}, 2},
        {"AB", {2024, 3, 10}, 3},  {"AB", {2024, 3, 14}, 3}, {"AB", {2024, 3, 15}, 5},
        {"AB", {2024, 3, 31}, 5},  {"ABC", {2024, 3, 31}, 7}, {"X", {2024, 3, 19}, 2},
        {"X", {2024, 3, 20}, 6},   {"", {2024, 3, 20}, 6},
    };
    // The empty depositor has no rows of its own beyond the general ones and so gets the general
    // tariff.
    for (const auto &c : cases)
        EXPECT_EQ(priceOn(QString::fromUtf8(c.depositor), c.day), c.price) << c.depositor << " " << qPrintable(c.day.toString());
}

TEST_P(StorageTariffsTest, WithoutARowADayHasNoTariff)
{
    // The row starts on the second day of the period asked for, so one call covers both a day
    // without a tariff and the first day in force.
    tariff("AB", QDate(2024, 3, 15), 4, 2, 20, 0.5);
    const QVector<srv::StorageTariff> days = srv::StorageTariffsForDays(db(), Unit, w, "AB", {2024, 3, 14}, {2024, 3, 15});
    // An assertion that ends the test, because the indexes below need both days to be present.
    ASSERT_EQ(days.size(), 2);
    // A day without a row still takes its place in the vector, so the index stays the distance
    // from the first day. It equals a default tariff in full, with found false and the coefficient
    // 1, not 0.
    EXPECT_EQ(days[0], srv::StorageTariff());
    EXPECT_FALSE(days[0].found);
    EXPECT_EQ(days[0].coefficient, 1);
    EXPECT_TRUE(days[1].found);
    // The name comes from the article row, since a tariff row is written without one.
    EXPECT_EQ(days[1].name, QStringLiteral("Хранение"));
    // The unit is the tariff's own, not the one on the article row.
    EXPECT_EQ(days[1].unit, QStringLiteral("тн"));
    EXPECT_EQ(days[1].price2, 2);
    EXPECT_EQ(days[1].minimum, 20);
    EXPECT_EQ(days[1].coefficient, 0.5);
}

TEST_P(StorageTariffsTest, APeriodComesAsRunsOfDaysWithOneTariff)
{
    tariff("", QDate(2024, 1, 1), 10);
    // The own row takes over in the middle of the general one, which has no end date, so the
    // general run has to stop the day before.
    tariff("AB", QDate(2024, 2, 15), 12);
    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "PMX_GET_STORAGE_TARIFFS",
                                                         {{"@cod_artic", Unit},
                                                          {"@id_sclad", w},
                                                          {"@org", "AB"},
                                                          {"@date_from", "01.12.2023"},
                                                          {"@date_to", "29.02.2024"}});
    ASSERT_EQ(r.resultSets.size(), 1);
    QStringList runs;
    // Columns 0 and 1 hold the first and last day of a run, both included, and column 5 its price.
    for (const QVariantList &row : r.resultSets.front().rows)
        runs << row.value(0).toDate().toString("dd.MM") + "-" + row.value(1).toDate().toString("dd.MM") + " " +
                    row.value(5).toString();
    // The 91 days come back as three rows without gaps. December lies before any tariff and still
    // forms a run, with price 0, and the last run reaches 29 February of the leap year.
    EXPECT_EQ(runs.join(" | "), "01.12-31.12 0 | 01.01-14.02 10 | 15.02-29.02 12");
}

TEST_P(StorageTariffsTest, TheProcedureGivesTheArticleWithItsTariffAndLot)
{
    tariff("AB", QDate(2024, 3, 1), 4, 2, 20, 1.2);
    // The lot is named after the depositor and holds 12, against the 40 on the article row, so the
    // two quantities cannot be mistaken for each other.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, S50P, S75P) VALUES (:a, :w, 'AB', :d, 12,"
              " 'текст', 'день')",
              {{"a", Unit}, {"w", w}, {"d", QDate(2024, 3, 5)}});
    // Only the date and the lot vary between calls. The parameters these checks do not depend on
    // are passed as null.
    const auto call = [&](const QVariant &date, const QVariant &lot) {
        return mrl::db::callProcedure(db(), "PMX_I_GET_FROM_ARTC_TO_NAKL",
                                      {{"@cod_artic", Unit}, {"@id_sclad", w}, {"@org", "AB"}, {"@contr", QVariant()},
                                       {"@date", date}, {"@beznal", QVariant()}, {"@valutroubl", QVariant()},
                                       {"@contr0", QVariant()}, {"@prihod", QVariant()}, {"@partia", lot},
                                       {"@srok", QVariant()}, {"@val_bn", QVariant()}});
    };
    const mrl::db::ProcResult r = call("10.03.2024", "AB");
    ASSERT_EQ(r.resultSets.front().rows.size(), 1);
    const mrl::db::ResultTable &t = r.resultSets.front();
    const QVariantList &row = t.rows.front();
    // Finds a value by column name, so the checks do not depend on the column order. An unknown
    // name gives index -1 and with it an invalid value, not a crash.
    const auto at = [&](const char *name) { return row.value(t.fields.indexOf(QString::fromLatin1(name))); };
    EXPECT_EQ(at("name_artic").toString(), "Хранение");
    EXPECT_EQ(at("contract").toString(), "тн");
    EXPECT_EQ(at("rub_price").toDouble(), 4);
    EXPECT_EQ(at("rub_price2").toDouble(), 2);
    // The minimum charge travels in valt_price, and no currency price is meant here.
    EXPECT_EQ(at("valt_price").toDouble(), 20);
    EXPECT_EQ(at("coef_price").toDouble(), 1.2);
    EXPECT_EQ(at("KON_KOLCH").toDouble(), 40);
    // With a lot named, the quantity is that lot's 12 and not the article's 40.
    EXPECT_EQ(at("Ostatok").toDouble(), 12);
    EXPECT_EQ(at("s75p").toString(), "день");

    // Before the tariff: prices 0, minimum 0, coefficient 1, empty texts.
    const mrl::db::ResultTable before = call("29.02.2024", QVariant()).resultSets.front();
    // A missing tariff does not drop the article: the row still comes, with neutral values in the
    // price columns.
    ASSERT_EQ(before.rows.size(), 1);
    EXPECT_EQ(before.rows[0][before.fields.indexOf("rub_price")].toDouble(), 0);
    EXPECT_EQ(before.rows[0][before.fields.indexOf("coef_price")].toDouble(), 1);
    EXPECT_EQ(before.rows[0][before.fields.indexOf("contract")].toString(), "");
    // No lot was named in this call, so the quantity falls back to the article's own 40.
    EXPECT_EQ(before.rows[0][before.fields.indexOf("Ostatok")].toDouble(), 40);

    // An impossible day, a word and an empty text are all refused, so an empty date does not mean
    // today or no date here.
    for (const char *bad : {"31.02.2024", "завтра", ""}) {
        try {
            call(QString::fromUtf8(bad), QVariant());
            ADD_FAILURE() << bad;
        } catch (const mrl::Error &e) {
            // Checks the wording too, since another mrl::Error from the same call would otherwise
            // pass for the refusal of the date.
            EXPECT_TRUE(QString(e.what()).contains("Неверная дата тарифа")) << e.what();
        }
    }
}

MAREL_DB_ENGINES(StorageTariffsTest);

} // namespace
