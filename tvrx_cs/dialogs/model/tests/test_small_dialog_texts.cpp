// The texts and moves of the small dialogs, and the recalculation of
// currency prices against a company database.

#include "tvrx_cs/dialogs/model/RecalcPrices.h"
#include "tvrx_cs/dialogs/model/SmallDialogTexts.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>


namespace tvrx::test {
namespace {

// Checks the texts and date moves of the small dialogs as plain functions, then the repricing of
// goods in a company database. The text tests need neither a window nor a server. RecalcPricesTest
// prepares warehouses and currencies, adds articles through its helper and reads the resulting
// price back from SCL_ARTC. TDm_vArtc takes its date through SetParams before RecalcPrices runs on
// a list of warehouses, and afterwards reports the currencies it checked.
TEST(SmallDialogTextsTest, AboutBoxLinesAndTheYearOfTheFilter)
{
    const struct {
        int edition;
        const char *text;
    } kinds[] = {{0, "Неизвестен"}, {3, "MS SQL Server 7.0"}, {5, "MS SQL Server 2000"}, {9, "Неизвестен"}, {-1, "Неизвестен"}};
    // Editions outside the known ones, such as 9 or -1, fall back to the same text as 0.
    for (const auto &k : kinds)
        EXPECT_EQ(AboutServerText(k.edition), QString::fromUtf8("Сервер: ") + QString::fromUtf8(k.text)) << k.edition;
    EXPECT_EQ(AboutVersionText("7.0.0"), "Версия - 7.0.0");
    // The limit of 59 counts the whole text with its prefix: 9 characters of "Версия - " leave
    // room for 50 of the 80 digits.
    EXPECT_EQ(AboutVersionText(QString(80, u'9')).size(), 59);
    EXPECT_EQ(FilterStartYear(QDate(2005, 3, 15)), 2005);
}

TEST(SmallDialogTextsTest, TheCalendarMovesByMonthsAndYearsAndCaptionsTheResult)
{
    // The last day of a 31-day December shows two edges at once: a month forward crosses into
    // 2010, and a month back has to be clamped to 30 November. With Ctrl the same keys move by
    // years.
    const QDate dec2009(2009, 12, 31);
    const struct {
        int key;
        bool ctrl;
        QDate to;
    } moves[] = {
        {Qt::Key_PageDown, true, QDate(2010, 12, 31)},
        {Qt::Key_PageUp, true, QDate(2008, 12, 31)},
        {Qt::Key_PageDown, false, QDate(2010, 1, 31)},
        {Qt::Key_PageUp, false, QDate(2009, 11, 30)}, // no 31 November
        {Qt::Key_A, false, dec2009},
    };
    for (const auto &m : moves)
        EXPECT_EQ(CalendarKeyMove(dec2009, m.key, m.ctrl), m.to) << m.key << m.ctrl;
    // The month in Russian, whatever the machine's locale.
    const QString december = "Декабрь";
    EXPECT_EQ(CalendarKeyCaption(QDate(2010, 12, 1)), "Календарь  2010  " + december);
    EXPECT_EQ(CalendarCreateCaption(dec2009), december + " 2009  ");
    EXPECT_EQ(CalendarButtonCaption(dec2009), december + " 2009");
}

TEST(SmallDialogTextsTest, EveryFunctionHasItsExplanation)
{
    const QStringList names = StdFunctionNames(), comments = StdFunctionComments();
    ASSERT_EQ(names.size(), comments.size());
    EXPECT_EQ(comments[0], "Подставляется текущая дата.");
    EXPECT_EQ(comments[2], "Подставляется максимальный номер для текущего типа документа в текущем году.");
    // The ninth explanation is the fifth one with a sentence in front, so a change to the fifth
    // must reach both.
    EXPECT_EQ(comments[8], "Функция вычисляется при сохранении документа.\n\r" + comments[4]);
    EXPECT_EQ(StdFunctionCall("ПОДПИСЬ", "ГЛАВБУХ"), "=ПОДПИСЬ(ГЛАВБУХ)");
    // Without an argument the brackets hold one blank and are not left empty.
    EXPECT_EQ(StdFunctionCall("МОЯ_ОРГ"), "=МОЯ_ОРГ( )");
}

class RecalcPricesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        for (const char *name : {"Первый", "Второй", "Третий"})
            w << insertWarehouse(QString::fromUtf8(name));
        for (const char *code : {"USD", "EUR", "CHF"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", code}});
    }
    QList<int> w;
    double price(const QString &code)
    {
        return db().scalar("SELECT CENA_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :c", {{"c", code}}).toDouble();
    }
    // CENA_ARTIC, the price the recalculation writes, is not filled here; price() therefore reads
    // 0 until an article has been priced.
    void article(const QString &code, int warehouse, int currency, double price, const QString &valuta)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, PRIZN_VALT, CENA_VALT, COD_VALT) VALUES (:c, :w, :p, :v, :k)",
                  {{"c", code}, {"w", warehouse}, {"p", currency != 0}, {"v", price}, {"k", valuta}});
    }
};

TEST_P(RecalcPricesTest, OnlyCurrencyPricedGoodsOfTheWarehousesNeedRatesAndGetPriced)
{
    article("A1", w[0], 0, 5, "USD");  // priced in roubles
    article("A2", w[0], 1, 0, "EUR");  // no currency price
    article("A3", w[1], 1, 7, "CHF");  // another warehouse
    TDm_vArtc module;
    module.SetParams("ignored", QDate(2005, 3, 1));
    // w[0] holds a rouble article and one whose currency price is 0. Neither needs a rate, so the
    // run passes with no rates stored and checks no currency.
    module.RecalcPrices(db(), {w[0]});
    EXPECT_TRUE(module.CheckedCurrencies().isEmpty());

    // A currency without a rate for the day is asked for; nobody answers here.
    article("A4", w[0], 1, 3, "USD");
    // USD has no rate for the day and the run fails. The article keeps its price of 0, and CHF
    // isn't checked because A3 lies in w[1].
    EXPECT_THROW(module.RecalcPrices(db(), {w[0], w[2]}), std::exception);
    EXPECT_EQ(module.CheckedCurrencies(), QStringList{"USD"});
    EXPECT_EQ(price("A4"), 0);

    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 90)",
              {{"d", QDate(2005, 3, 1).startOfDay()}});
    module.RecalcPrices(db(), {w[0], w[2]});
    // 3 USD at a rate of 90 make 270. A1 and A3 stay at 0: one is priced in roubles, the other is
    // outside the chosen warehouses.
    EXPECT_EQ(price("A4"), 270);
    EXPECT_EQ(price("A3"), 0);
    EXPECT_EQ(price("A1"), 0);
}

MAREL_DB_ENGINES(RecalcPricesTest);

} // namespace
} // namespace tvrx::test
