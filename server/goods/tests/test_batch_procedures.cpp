// Lot picking on a fixture of lots with expiries, balances and prices: the
// order and the shares of every strategy, never above a balance; the
// shortage flag; lots by warehouses and for a return; customs numbers, lot
// properties and accounting prices with "no batch" spelt three ways.

#include "server/ProcedureRegistry.h"
#include "server/goods/BatchProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

using mrl::db::Params;
using mrl::db::ProcResult;

namespace {

// The no-break space, built from its code because in a literal it would look like an ordinary
// blank. In these tests it parts a batch from a date inside one text and, standing alone, means no
// batch.
const QString kNbspText(QChar(0xA0));

TEST(BatchTexts, NoBatchAndSplitDate)
{
    // A null string, an empty one, blanks and the no-break space must all read as "no batch",
    // since the procedures below receive each of these spellings.
    for (const QString &none : {QString(), QStringLiteral(""), QStringLiteral("  "), kNbspText})
        EXPECT_TRUE(srv::IsNoBatch(none)) << qPrintable(none);
    EXPECT_FALSE(srv::IsNoBatch(QStringLiteral("A1")));

    // A default QDate is an invalid date and two of them compare equal, so the rows without a date
    // check that none was made up. Qt also treats null and empty strings as equal, so "" matches
    // either.
    const struct {
        QString text;
        QString batch;
        QDate date;
    } cases[] = {
        {QStringLiteral("L1") + kNbspText + QStringLiteral("15.03.2026"), "L1", QDate(2026, 3, 15)},
        {kNbspText + QStringLiteral("15.03.2026"), "", QDate(2026, 3, 15)},
        {QStringLiteral("L1"), "L1", QDate()},
        {kNbspText, "", QDate()},
        // Not a date after the mark: the whole text is the batch.
        {QStringLiteral("L1") + kNbspText + QStringLiteral("x"), QStringLiteral("L1") + kNbspText + "x", QDate()},
    };
    for (const auto &c : cases) {
        const srv::TBatchAndDate r = srv::SplitBatchDate(c.text);
        EXPECT_EQ(r.batch, c.batch) << qPrintable(c.text);
        EXPECT_EQ(r.date, c.date) << qPrintable(c.text);
    }
}

// The expected texts of the tests are worked out from this stock. The lots of w1 hold 5 + 6 + 7 +
// 4 = 22, the same as its actual balance, so a changed balance here shifts the quantities and
// shortage marks further down.
class BatchProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // GTEST_SKIP or a fatal failure in the base SetUp leaves only that function. Without this
        // check the inserts below would go on without a prepared database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests reach the procedures by name through callProcedure, so the server's set is
        // installed before any of them runs.
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        w3 = insertWarehouse(QStringLiteral("Третий"));
        // A1 in packs of 5; fact/free: w1 22/20, w2 10/8, w3 5/0.
        for (const auto &[w, fact, free] : {std::tuple{w1, 22.0, 20.0}, {w2, 10.0, 8.0}, {w3, 5.0, 0.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, EDN_V_UPAK,"
                      " UCHET_CENA, UCHET_VALT) VALUES ('A1', :s, 'Чай', :f, :r, 5, 40, 0.4)",
                      {{"s", w}, {"f", fact}, {"r", free}});
        // Expiry order: L2, the lot without a batch ("-"), L1, then L3 without expiry.
        lot("L2", QDate(2026, 3, 1), 5, 1.5);
        // The batch is stored as NULL here. Other tests look this lot up by its expiry, 1 April,
        // which no other lot shares.
        lot(QVariant(), QDate(2026, 4, 1), 6, 2.0);
        lot("L1", QDate(2026, 5, 1), 7, 3.0);
        // Both the expiry and the prices are NULL. The price test relies on that to fall through
        // to the goods book.
        lot("L3", QVariant(), 4, QVariant());
        // A zero balance keeps this lot out of every expected pick, yet it still counts as a row
        // of SCL_SROK.
        lot("L4", QDate(2026, 8, 1), 0, 0.5); // spent
    }

    // Warehouse 0 stands for w1, because a default argument cannot name a member. N3 is a hundred
    // times N4, so L1 with 3.0 gets 300, and a null N4 leaves both null.
    void lot(const QVariant &batch, const QVariant &expiry, double balance, const QVariant &n4, int w = 0)
    {
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N3, N4)"
                  " VALUES ('A1', :s, :p, :d, :q, :n3, :n4)",
                  {{"s", w ? w : w1}, {"p", batch}, {"d", expiry}, {"q", balance},
                   {"n3", n4.isNull() ? QVariant() : QVariant(n4.toDouble() * 100)}, {"n4", n4}});
    }

    // "batch:quantity ..." ("-" for no batch) and "!" when short.
    QString pick(int strategy, double quantity, const QString &date = {}, int warehouse = 0, const QString &org = {})
    {
        // Warehouse 0 again means w1. The date travels as text in the form dd.mm.yyyy, empty when
        // there is none, and MaloTovar goes in as false and is read back as an output.
        const ProcResult r = mrl::db::callProcedure(
            db(), "A_POTBOR_PARTIA",
            {{"ID_SCLAD", warehouse ? warehouse : w1}, {"ARTICUL", "A1"}, {"KOLVO", quantity}, {"STRATEGY", strategy},
             {"MaloTovar", false}, {"DateDoc", date}, {"S50p", org}});
        QStringList parts;
        const mrl::db::ResultTable &t = r.resultSet();
        for (int i = 0; i < t.rowCount(); ++i) {
            const QString b = t.value(i, "PARTIA").toString();
            const double q = t.value(i, "KOLVO").toDouble();
            // The balance limit is checked inside the helper, so each test that picks lots gets it
            // without asking. Strategy -1 returns warehouses and -3 returns past shipments, so
            // they are left out. The 1e-9 absorbs rounding of doubles.
            if (strategy != -1 && strategy != -3) {
                EXPECT_LE(q, t.value(i, "OSTATOK").toDouble() + 1e-9) << qPrintable(b);
            }
            // For -1 the column N1 carries a warehouse id. It is printed as 1, 2 or 3 so that the
            // expected texts do not depend on ids the database hands out.
            parts << (strategy == -1 ? QString::number(t.value(i, "N1").toInt() == w1 ? 1 : t.value(i, "N1").toInt() == w2 ? 2 : 3)
                                     : (b.isEmpty() ? QStringLiteral("-") : b))
                         + ':' + QString::number(q);
        }
        // The mark comes last and stands alone when nothing was found, so "!" means no rows and a
        // shortage, while an empty text means no rows and no shortage.
        if (r.output("MaloTovar").toBool())
            parts << "!";
        return parts.join(' ');
    }

    int w1 = 0, w2 = 0, w3 = 0;
};

// Quantities are taken lot by lot until the request is met, the last lot giving only the rest:
// strategy 1 for 10 takes 7 from L1 and 3 from the lot without a batch. A request for 30 empties
// all 22 units and raises the shortage mark.
TEST_P(BatchProceduresTest, EveryStrategyTakesItsLotsInItsOrder)
{
    // Strategy 5 with packs of 5: for 15 the lots of 5, 6 and 7 give one pack each. For 30 the
    // packs yield the same 15, then the odd 1 + 2 and the 4 of L3 are added, 22 in all. Strategy 7
    // at 15 April drops the lots of 1 March and 1 April but keeps L3, which has no expiry.
    // Strategy 9 finds no lot covering 13, so it takes 5 + 6 + 2 by expiry.
    const struct {
        int strategy;
        double quantity;
        const char *date;
        const char *expected;
    } cases[] = {
        {1, 10, "", "L1:7 -:3"},
        {2, 8, "", "L2:5 -:3"},
        {2, 30, "", "L2:5 -:6 L1:7 L3:4 !"},
        {2, 0, "", ""},
        {3, 15, "", "L1:7 -:6 L2:2"},
        {4, 12, "", "L3:4 L2:5 -:3"},
        // Whole packs of 5 first: the lot of 6 gives one pack and keeps its odd unit.
        {5, 15, "", "L2:5 -:5 L1:5"},
        {5, 30, "", "L2:5 -:6 L1:7 L3:4 !"},
        {6, 10, "", "-:6 L1:4"},
        // Lots expired at the document date stay out.
        {7, 10, "15.04.2026", "L1:7 L3:3"},
        {7, 10, "", "L1:7 -:3"},
        {8, 14, "", "L2:5 -:6 L1:3"},
        // One lot covering it all, else earliest expiry first.
        {9, 6, "", "-:6"},
        {9, 13, "", "L2:5 -:6 L1:2"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the message names the strategy and
    // quantity that failed.
    for (const auto &c : cases)
        EXPECT_EQ(pick(c.strategy, c.quantity, QString::fromLatin1(c.date)), QString::fromLatin1(c.expected))
            << "strategy " << c.strategy << " quantity " << c.quantity;
}

TEST_P(BatchProceduresTest, UnknownStrategyIsRefusedAndNothingIsRead)
{
    // 10 and 0 lie just outside the strategies 1 to 9. The refusal is an exception, not an empty
    // result with the shortage flag.
    EXPECT_THROW(pick(10, 5), mrl::Error);
    EXPECT_THROW(pick(0, 5), mrl::Error);
}

TEST_P(BatchProceduresTest, ByWarehousesTakesTheFreeBalanceOwnWarehouseFirst)
{
    // The limit is the free balance, not the actual one: w2 holds 10 but has 8 free, so 4 more
    // come from w1.
    EXPECT_EQ(pick(-1, 12, {}, w2), "2:8 1:4");
    // Free stock is 8 + 20 + 0 = 28, short of 40. The third warehouse holds 5 units with none free
    // and gets no row.
    EXPECT_EQ(pick(-1, 40, {}, w2), "2:8 1:20 !");
    const ProcResult r = mrl::db::callProcedure(db(), "A_POTBOR_PARTIA",
                                                {{"ID_SCLAD", w2}, {"ARTICUL", "A1"}, {"KOLVO", 12}, {"STRATEGY", -1}});
    // Row 1 is w1. OSTATOK shows its actual balance and N2 the free one, with the warehouse name
    // in PPRIM.
    EXPECT_EQ(r.resultSet().value(1, "OSTATOK").toDouble(), 22);
    EXPECT_EQ(r.resultSet().value(1, "N2").toDouble(), 20);
    EXPECT_EQ(r.resultSet().value(1, "PPRIM").toString(), QStringLiteral("Основной"));
}

TEST_P(BatchProceduresTest, MarkerLotsComeFirstWithTheirWholeBalance)
{
    lot("M#Z", QDate(2026, 9, 1), 2, QVariant());
    // Under -2 the quantity carries the code of the mark character: 'Z' converts to 90. It is not
    // an amount to reach, as the 24 units on hand raise no shortage. The lot marked "#Z" leads
    // although its expiry is later than that of L1.
    EXPECT_EQ(pick(-2, 'Z'), "M#Z:2 L2:5 -:6 L1:7 L3:4");
}

TEST_P(BatchProceduresTest, ReturnOffersWhatWasShippedLessWhatCameBack)
{
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG) VALUES (1, 'Р', :d, 'ORG1')",
              {{"d", QDate(2026, 2, 1)}});
    // Adds one movement of A1 in w1 for ORG1 under document 1. The currency price is a hundredth
    // of the price, and the last argument marks goods that came back.
    const auto move = [&](const char *kind, const QVariant &batch, const QVariant &expiry, double q, double price,
                          const QDate &date, bool back) {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " KOLC_PREDM, CENA_PREDM, VALUT_CENA, PARTIA, SROK, VOZVRAT_PR)"
                  " VALUES (1, 1, 'A1', :s, :k, :dt, 'ORG1', :q, :c, :v, :p, :e, :b)",
                  {{"s", w1}, {"k", QString::fromUtf8(kind)}, {"dt", date}, {"q", q}, {"c", price}, {"v", price / 100},
                   {"p", batch}, {"e", expiry}, {"b", back}});
    };
    move("Р", "L1", QDate(2026, 5, 1), 4, 50, QDate(2026, 2, 1), false);
    move("Р", "L2", QDate(2026, 3, 1), 3, 60, QDate(2026, 2, 10), false);
    move("П", "L2", QDate(2026, 3, 1), 1, 60, QDate(2026, 2, 12), true);
    move("Р", "L1", QDate(2026, 5, 1), 2, 55, QDate(2026, 3, 20), false); // after the document date
    // L2 was shipped 3 and came back 1, leaving 2. L1 counts only the 4 of 1 February, because the
    // 2 of 20 March fall after the document date. That makes 6 of the 10 asked for, hence the
    // mark.
    EXPECT_EQ(pick(-3, 10, "01.03.2026", 0, "ORG1"), "L2:2 L1:4 !");
    const ProcResult r = mrl::db::callProcedure(db(), "A_POTBOR_PARTIA",
                                                {{"ID_SCLAD", w1}, {"ARTICUL", "A1"}, {"KOLVO", 3}, {"STRATEGY", -3},
                                                 {"DateDoc", "01.03.2026"}, {"S50p", "ORG1"}});
    // Fatal on purpose, since the checks below read rows 0 and 1.
    ASSERT_EQ(r.resultSet().rowCount(), 2);
    // N7 offers the price at which L2 was shipped. With 3 asked for, L2 gives 2 and L1 the
    // remaining 1, so there is no shortage.
    EXPECT_EQ(r.resultSet().value(0, "N7").toDouble(), 60);
    EXPECT_EQ(r.resultSet().value(1, "KOLVO").toDouble(), 1);
    EXPECT_FALSE(r.output("MaloTovar").toBool());
    // Another customer has no shipments, so the result has no rows and the whole quantity is
    // short.
    EXPECT_EQ(pick(-3, 5, "01.03.2026", 0, "ORG2"), "!");
}

TEST_P(BatchProceduresTest, SavedPropertiesFindTheirLotWhateverNoBatchIsCalled)
{
    // Builds the key of the lot first and then adds only the properties a case names, so a
    // property left out is absent from the call rather than null. The return value is 0 when saved
    // and 1 when refused.
    const auto save = [&](const QVariant &batch, const QVariant &expiry, const Params &more) {
        Params p{{"articul", "A1"}, {"id_sclad", w1}, {"partia", batch}, {"srok", expiry}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            p.insert(it.key(), it.value());
        return mrl::db::callProcedure(db(), "I_SAVE_PARTY", p).returnValue;
    };
    // The lot without a batch, named by NULL, "" and the character 160.
    EXPECT_EQ(save(QVariant(), QDate(2026, 4, 1), {{"pprim", "Китай"}, {"n7", 11.0}}), 0);
    EXPECT_EQ(save(QString(), QDate(2026, 4, 1), {{"s50p", "серия"}}), 0);
    // A null property does not erase a stored one: N7 keeps the 11 of the first call while N8 is
    // added.
    EXPECT_EQ(save(kNbspText, QDate(2026, 4, 1), {{"n7", QVariant()}, {"n8", 12.0}}), 0);
    // One row here proves that the three spellings reached the same lot; a second lot would follow
    // after " | ". The balance of 6 is untouched by saving properties.
    EXPECT_EQ(rowsOf("SELECT PPRIM, S50P, N7, N8, OSTATOK FROM SCL_SROK WHERE SROK = :d", {{"d", QDate(2026, 4, 1)}}),
              QStringLiteral("Китай серия 11 12 6"));
    // A new lot, and one with neither batch nor expiry refused.
    EXPECT_EQ(save("N1", QVariant(), {{"n1", 1.0}}), 0);
    // A lot created by saving properties starts with a zero balance.
    EXPECT_EQ(rowsOf("SELECT N1, OSTATOK FROM SCL_SROK WHERE PARTIA = 'N1' AND SROK IS NULL"), "1 0");
    EXPECT_EQ(save(kNbspText, QVariant(), {{"n1", 1.0}}), 1);
    // The batch has 21 characters. This case raises an error, unlike the missing key above, which
    // comes back as return value 1.
    EXPECT_THROW(save(QStringLiteral("123456789012345678901"), QVariant(), {}), mrl::Error);
    // Five lots of the fixture and N1; the refused calls added nothing.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_SROK"), "6");
}

TEST_P(BatchProceduresTest, AccountingPricesOfLotsAndOfTheGoodsBook)
{
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2026, 1, 10)}});
    // The receipt price of 170 differs from the lot's 300 and the book's 40, so each result shows
    // which source it came from.
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
              " CENA_PREDM, VALUT_CENA, PARTIA, SROK) VALUES (1, 1, 'A1', :s, 'П', :dt, 5, 170, 1.7, 'L1', :e)",
              {{"s", w1}, {"dt", QDate(2026, 1, 10)}, {"e", QDate(2026, 5, 1)}});
    const auto price = [&](const QString &party, const QVariant &expiry) {
        const ProcResult r = mrl::db::callProcedure(db(), "I_GET_PARTY_UC",
                                                    {{"Art", "A1"}, {"id_Sclad", w1}, {"Party", party}, {"Srok", expiry}});
        // A null price converts to 0, so "0" here can also stand for a price that is not set.
        return QString::number(r.output("Uch_Price").toDouble()) + ' ' + QString::number(r.output("Uch_Valut").toDouble());
    };
    const struct {
        QString party;
        QVariant expiry;
        const char *expected;
    } cases[] = {
        {"L1", QDate(2026, 5, 1), "300 3"},                                   // the lot's N3/N4
        {"L1" + kNbspText + "15.02.2026", QDate(2026, 5, 1), "170 1.7"},      // its receipt up to the date
        {"L1" + kNbspText + "05.01.2026", QDate(2026, 5, 1), "300 3"},        // none by then: the lot
        {kNbspText, QDate(2026, 4, 1), "200 2"},                              // no batch, with expiry
        {"L3", QVariant(), "40 0.4"},                                         // no prices of its own
        {kNbspText + "15.02.2026", QVariant(), "40 0.4"},                     // nothing: the goods book
    };
    for (const auto &c : cases)
        EXPECT_EQ(price(c.party, c.expiry), QString::fromLatin1(c.expected)) << qPrintable(c.party);

    // The currency price is null and the party carries a date after the batch, so the call checks
    // both that null is handled and that L3 is still found.
    mrl::db::callProcedure(db(), "I_SET_UCH_PRICE", {{"art", "A1"}, {"id_sclad", w1}, {"uch_price", 45.0},
                                                    {"uch_valut", QVariant()}, {"party", "L3" + kNbspText + "15.02.2026"}});
    // The goods book takes the new price and keeps its old currency price of 0.4, as null does not
    // overwrite it.
    EXPECT_EQ(rowsOf("SELECT UCHET_CENA, UCHET_VALT FROM SCL_ARTC WHERE ID_SCLAD = :s", {{"s", w1}}), "45 0.4");
    // The blank after 45 is the null N4 of the lot.
    EXPECT_EQ(rowsOf("SELECT N3, N4 FROM SCL_SROK WHERE PARTIA = 'L3'"), "45 ");
    // Once the lot has a price of its own, both figures come from the lot: the currency price
    // reads 0, not the 0.4 of the book.
    EXPECT_EQ(price("L3", QVariant()), "45 0");
}

TEST_P(BatchProceduresTest, LastCustomsNumberOfTheLatestReceiptUpToTheDate)
{
    // The customs number follows the no-break space after the country. L3 gets a country alone and
    // so has no number to find.
    db().exec("UPDATE SCL_SROK SET PPRIM = :p WHERE PARTIA = 'L1'", {{"p", QStringLiteral("Китай") + kNbspText + "10005/1"}});
    db().exec("UPDATE SCL_SROK SET PPRIM = :p WHERE PARTIA = 'L2'", {{"p", QStringLiteral("Индия") + kNbspText + "20007/2"}});
    db().exec("UPDATE SCL_SROK SET PPRIM = 'Россия' WHERE PARTIA = 'L3'");
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2026, 1, 10)}});
    const auto receive = [&](const char *batch, const QVariant &expiry, const QDate &date) {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " PARTIA, SROK) VALUES (1, 1, 'A1', :s, 'П', :dt, 1, :p, :e)",
                  {{"s", w1}, {"dt", date}, {"p", QString::fromLatin1(batch)}, {"e", expiry}});
    };
    receive("L1", QDate(2026, 5, 1), QDate(2026, 1, 10));
    receive("L2", QDate(2026, 3, 1), QDate(2026, 2, 10));
    receive("L3", QVariant(), QDate(2026, 2, 20)); // no customs number: passed over
    const auto last = [&](const char *date) {
        const ProcResult r = mrl::db::callProcedure(db(), "I_LAST_GTD",
                                                    {{"articul", "A1"}, {"id_sclad", w1}, {"date_doc", date}});
        // With no receipt to report the procedure returns no rows, so the count is checked before
        // row 0 is read.
        return r.resultSet().rowCount() ? r.resultSet().value(0, "PPRIM").toString() : QStringLiteral("none");
    };
    // The latest receipt by 1 March is L3 of 20 February, which has no number, so the answer comes
    // from L2 of 10 February.
    EXPECT_EQ(last("01.03.2026"), QStringLiteral("Индия") + kNbspText + "20007/2");
    // On 1 February only the receipt of L1 from 10 January counts.
    EXPECT_EQ(last("01.02.2026"), QStringLiteral("Китай") + kNbspText + "10005/1");
    EXPECT_EQ(last("01.01.2026"), "none");
}

TEST_P(BatchProceduresTest, LoadedLinesCarryTheirLotsProperties)
{
    mrl::db::callProcedure(db(), "I_SAVE_PARTY", {{"articul", "A1"}, {"id_sclad", w1}, {"partia", "L1"},
                                                 {"srok", QDate(2026, 5, 1)}, {"n7", 11.0}, {"pprim", "Китай"}});
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2026, 1, 10)}});
    // Batch and expiry are wrapped in QVariant in both tuples, because the elements of a braced
    // list in a range-for must have one type.
    for (const auto &[n, batch, expiry] : {std::tuple{1, QVariant("L1"), QVariant(QDate(2026, 5, 1))},
                                           std::tuple{2, QVariant(), QVariant(QDate(2026, 4, 1))}})
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " PARTIA, SROK) VALUES (1, :n, 'A1', :s, 'П', :dt, 1, :p, :e)",
                  {{"n", n}, {"s", w1}, {"dt", QDate(2026, 1, 10)}, {"p", batch}, {"e", expiry}});
    // The table is held by value, so it outlives the temporary result of the call.
    const mrl::db::ResultTable t = mrl::db::callProcedure(db(), "I_ZAGR_MOVE2NAKL", {{"unicum_num", 1}}).resultSet();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(0, "N7").toDouble(), 11);
    // N4 and the balance of 7 come from the fixture, N7 and PPRIM from the save above, so the line
    // shows the lot as it stands now.
    EXPECT_EQ(t.value(0, "N4").toDouble(), 3);
    EXPECT_EQ(t.value(0, "PPRIM").toString(), QStringLiteral("Китай"));
    EXPECT_EQ(t.value(0, "OSTATOK").toDouble(), 7);
    // The lot without a batch is found too.
    EXPECT_EQ(t.value(1, "OSTATOK").toDouble(), 6);
    EXPECT_EQ(t.value(1, "N4").toDouble(), 2);
}

// TEST_P cases run only for a suite that is instantiated with parameters, so another fixture in
// this file would need a line of its own.
MAREL_DB_ENGINES(BatchProceduresTest);

} // namespace
