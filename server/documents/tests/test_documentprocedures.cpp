// The goods row of a new document line: which extra price wins for a
// counterparty and contract, lots narrowing the row, missing goods, and the
// balances of a line with and without a lot.

#include "server/ProcedureRegistry.h"
#include "server/DemoCompany.h"
#include "server/documents/DocumentProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

using mrl::db::Params;
using mrl::db::ProcResult;

namespace {

// The fixture seeds one warehouse, one article A1, four extra prices and two lots through the
// database itself, so the procedures under test only read rows they did not write. Tests that need
// other rows delete or update these first.
class DocumentProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it is asked about here
        // again before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        // The id is read back because the article, prices and lots below all refer to it. The
        // query has no condition and so relies on this being the only warehouse.
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // The balance 15, the free 12 and the minimum 2 all differ, so LineBalances can tell from
        // a number alone which column an output was taken from.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, MIN_TVRZAP, CENA_ARTIC,"
                  " DOP1_ARTIC) VALUES ('A1', :w, 'Чай', 15, 12, 2, 100, 'скрытый')",
                  {{"w", w}});
        // Each price has its own sum, so the number returned names the row that won: 90 by
        // counterparty, 80 by both, 70 by contract, and 60 for a counterparty no case asks about.
        addPrice("Опт", "ORG1", "", 90);
        addPrice("Договорная", "ORG1", "К-7", 80);
        addPrice("Общая по договору", "", "К-9", 70);
        addPrice("Чужая", "ORG2", "", 60);
        // This lot's expiry is bound as a date-time at midnight, unlike the next one's. The two
        // lots hold 4 + 3 = 7, which cannot be mistaken for the article's balance of 15.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('A1', :w, 'P-1', :d, 4)",
                  {{"w", w}, {"d", QDate(2027, 3, 1).startOfDay()}});
        // A save stores the expiry as a plain date.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('A1', :w, 'P-S', :d, 3)",
                  {{"w", w}, {"d", QDate(2027, 4, 1)}});
    }

    // An empty counterparty or contract is stored as an empty string, not NULL, and stands for a
    // price not tied to one.
    void addPrice(const QString &name, const QString &org, const QString &contract, double rub)
    {
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, RUB_PRICE, VALT_PRICE)"
                  " VALUES ('A1', :w, :n, :o, :c, :r, 0)",
                  {{"w", w}, {"n", name}, {"o", org}, {"c", contract}, {"r", rub}});
    }

    // Lot and expiry default to an invalid QVariant, which asks for the goods without a lot. Dates
    // go in as dd.MM.yyyy text, and the warehouse is the seeded one.
    ProcResult goods(const QString &artic, const QString &org, const QString &contract,
                     const QVariant &lot = QVariant(), const QVariant &expiry = QVariant())
    {
        return mrl::db::callProcedure(db(), "I_GET_FROM_ARTC_TO_NAKL",
                                      {{"@cod_artic", artic}, {"@id_sclad", w}, {"@org", org}, {"@contr", contract},
                                       {"@date", "17.12.2026"}, {"@beznal", false}, {"@valutroubl", false},
                                       {"@contr0", QVariant()}, {"@prihod", false}, {"@partia", lot},
                                       {"@srok", expiry}, {"@val_bn", ""}});
    }

    int w = 0;
};

TEST_P(DocumentProceduresTest, ExtraPriceOfCounterpartyAndContract)
{
    // A price for both counterparty and contract beats the counterparty's own: ORG1 with К-7 gets
    // 80, not 90. With the unknown contract К-1 it falls back to 90. A price with a contract alone
    // serves any counterparty, so ORG3 with К-9 gets 70.
    const struct {
        const char *org, *contract;
        const char *name; // null: no extra price
        double rub;
        // True only where the counterparty alone decided the price; a match on both counterparty
        // and contract gives false.
        bool byOrg;
    } cases[] = {
        {"ORG1", "К-7", "Договорная", 80, false},
        {"ORG1", "", "Опт", 90, true},
        {"ORG1", "К-1", "Опт", 90, true},
        {"ORG3", "К-9", "Общая по договору", 70, false},
        {"ORG3", "", nullptr, 0, false},
        {"", "", nullptr, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.org) + "/" + c.contract);
        const ProcResult r = goods("A1", c.org, c.contract);
        ASSERT_EQ(r.resultSet().rowCount(), 1);
        const QVariant name = r.resultSet().value(0, "DOP_PR_NAME");
        // Goods without an extra price still give their row, with name and price NULL. A price of
        // 0 would fail here, since it could be taken for a real one.
        if (!c.name) {
            EXPECT_TRUE(name.isNull());
            EXPECT_TRUE(r.resultSet().value(0, "RUB_PRICE").isNull());
        } else {
            EXPECT_EQ(name.toString(), QString::fromUtf8(c.name));
            EXPECT_DOUBLE_EQ(r.resultSet().value(0, "RUB_PRICE").toDouble(), c.rub);
        }
        EXPECT_EQ(r.resultSet().value(0, "BY_ORG").toBool(), c.byOrg);
        EXPECT_EQ(r.resultSet().value(0, "NAME_SCLAD").toString(), "Основной");
        // The seeded article names neither a goods kind nor this flag, so true is what the row
        // must show by default.
        EXPECT_TRUE(r.resultSet().value(0, "SHOW_OSTATOK").toBool());
        EXPECT_EQ(r.resultSet().value(0, "DOP1_ARTIC").toString(), "скрытый");
    }
}

TEST_P(DocumentProceduresTest, LotsNarrowTheRow)
{
    // A condition that does not match removes the row instead of returning it without a lot. The
    // character 0x01 as lot counts as no lot. A typed day must match an expiry stored as midnight
    // and one stored as a plain date, but not the next day.
    const struct {
        const char *what;
        QVariant lot, expiry;
        int rows;
    } cases[] = {
        {"no lot", QVariant(), QVariant(), 1},
        {"the no-lot marker", QString(QChar(0x01)), QVariant(), 1},
        {"a lot", "P-1", QVariant(), 1},
        {"a lot and its date", "P-1", "01.03.2027", 1},
        {"a date alone", QVariant(), "01.03.2027", 1},
        {"a date alone, stored as a date", QVariant(), "01.04.2027", 1},
        {"another date", "P-1", "02.03.2027", 0},
        {"a missing lot", "P-2", QVariant(), 0},
        {"a lot stored as a date, with its date", "P-S", "01.04.2027", 1},
        {"a lot stored as a date, the next day", "P-S", "02.04.2027", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcResult r = goods("A1", "", "", c.lot, c.expiry);
        ASSERT_EQ(r.resultSet().rowCount(), c.rows);
        // With a lot given, OSTATOK is the lot's 4 and not the article's 15. The row count is
        // tested first because P-1 with another date has no row to read.
        if (c.rows && c.lot == QVariant("P-1")) {
            EXPECT_DOUBLE_EQ(r.resultSet().value(0, "OSTATOK").toDouble(), 4);
        }
    }
    EXPECT_EQ(goods("NOPE", "", "").resultSet().rowCount(), 0);
}

TEST_P(DocumentProceduresTest, LineBalances)
{
    auto balances = [&](const QString &artic, const QVariant &party) {
        return mrl::db::callProcedure(db(), "I_GET_TOVAR_OSTATKI",
                                      {{"@artic", artic}, {"@sclad", w}, {"@party", party}, {"@srok", QVariant()}});
    };
    // Without a lot, "part" is the article's whole balance of 15, not the 7 its lots add up to.
    const ProcResult all = balances("A1", QVariant());
    EXPECT_EQ(all.returnValue, 0);
    EXPECT_DOUBLE_EQ(all.output("fact").toDouble(), 15);
    EXPECT_DOUBLE_EQ(all.output("min_zap").toDouble(), 2);
    EXPECT_DOUBLE_EQ(all.output("svob").toDouble(), 12);
    EXPECT_DOUBLE_EQ(all.output("part").toDouble(), 15);
    EXPECT_DOUBLE_EQ(balances("A1", "P-1").output("part").toDouble(), 4);
    // A no-break space sent as the lot also means no lot, so the answer is 15 again and not 0.
    EXPECT_DOUBLE_EQ(balances("A1", QString(QChar(0xA0))).output("part").toDouble(), 15);
    // Unknown goods are reported by the return value 1, with the outputs left unset, so a caller
    // must look at the return value before reading balances.
    const ProcResult missing = balances("NOPE", QVariant());
    EXPECT_EQ(missing.returnValue, 1);
    EXPECT_FALSE(missing.output("fact").isValid());
}

// The demo company offers each price branch and lots to the entry window.
TEST_P(DocumentProceduresTest, DemoGoodsHaveLotsAndExtraPrices)
{
    // The fixture's own rows go first, since the queries below find prices by name and goods by
    // flag across the whole tables.
    db().exec("DELETE FROM SCL_PRIC");
    db().exec("DELETE FROM SCL_SROK");
    db().exec("DELETE FROM SCL_ARTC");
    db().exec("DELETE FROM SCLAD_R");
    mrl::db::Database company = db();
    srv::FillDemoCompany(company);
    const QString buyer = db().scalar("SELECT N_USER FROM SCL_PRIC WHERE NAME_PRICE = 'Цена покупателя'").toString();
    // The contract may come back empty, unlike the buyer. The fifth expected name is then empty
    // too.
    const QString contract = db().scalar("SELECT CONTRACT FROM SCL_PRIC WHERE NAME_PRICE = 'Цена по договору'").toString();
    ASSERT_FALSE(buyer.isEmpty());
    mrl::db::Query q(db(), "SELECT COD_ARTIC, ID_SCLAD FROM SCL_ARTC WHERE CHECK_SAVE = :yes ORDER BY COD_ARTIC");
    q.bind("yes", true);
    q.exec();
    QStringList names;
    int lots = 0;
    while (q.next()) {
        // Fewer parameters are passed than in goods(): the date and the payment flags are left
        // out, and the procedure must still answer with one row.
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), "I_GET_FROM_ARTC_TO_NAKL",
            {{"@cod_artic", q.value(0)}, {"@id_sclad", q.value(1)}, {"@org", buyer}, {"@contr", contract},
             {"@partia", QVariant()}, {"@srok", QVariant()}});
        ASSERT_EQ(r.resultSet().rowCount(), 1);
        names << r.resultSet().value(0, "DOP_PR_NAME").toString();
        lots += db().scalar("SELECT COUNT(*) FROM SCL_SROK WHERE ARTICUL = :a", {{"a", q.value(0)}}).toInt();
    }
    // The last, the tea whose ledger shows the test on dates, has no extra price.
    EXPECT_EQ(names, QStringList({"", "", "Цена покупателя", "Цена покупателя", contract.isEmpty() ? "" : "Цена по договору", "", ""}));
    // Four received lots, an expired one, an empty one, and beside the lots of
    // each of the two goods their lot without number, which the receipts
    // without a lot went to.
    EXPECT_EQ(lots, 8);
}

// The goods kind's "Проверка на остаток" decides whether a line is tested
// against stock; goods without a kind keep the article's own flag.
TEST_P(DocumentProceduresTest, StockTestFollowsTheGoodsKind)
{
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE, SHOW_OSTATOK) VALUES ('ТОВ', 'Товар', :y, :y)",
              {{"y", true}});
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE, SHOW_OSTATOK) VALUES ('УСЛ', 'Услуга', :n, :n)",
              {{"n", false}});
    // The kind's flag overrides the article's in both directions: УСЛ turns off a set flag, ТОВ
    // turns on a cleared one. Only with a NULL kind does the article's own value come through.
    const struct {
        const char *kind; // null: none
        bool own;
        bool tested;
    } cases[] = {
        {"ТОВ", false, true},
        {"УСЛ", true, false},
        {nullptr, true, true},
        {nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind ? c.kind : "no kind") + (c.own ? " own flag" : ""));
        // Both columns are written in each pass, so no case depends on the one before it.
        db().exec("UPDATE SCL_ARTC SET TIP_TOVR = :k, CHECK_SAVE = :o WHERE COD_ARTIC = 'A1'",
                  {{"k", c.kind ? QVariant(QString::fromUtf8(c.kind)) : QVariant()}, {"o", c.own}});
        const ProcResult r = goods("A1", "", "");
        ASSERT_EQ(r.resultSets.size(), 1u);
        ASSERT_EQ(r.resultSets[0].rowCount(), 1);
        EXPECT_EQ(r.resultSets[0].value(0, "CHECK_SAVE").toBool(), c.tested);
    }
}

MAREL_DB_ENGINES(DocumentProceduresTest);

} // namespace
