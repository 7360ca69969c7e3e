// Kits and recipes on both engines: the counts the stock allows, the list
// and its filters, the writes of the kit reference and their refusals, the
// technology card, the analogues, the group tree and the workbooks.

#include "tvrx_cs/goodscard/model/KitExport.h"
#include "tvrx_cs/goodscard/model/KitViews.h"
#include "tvrx_cs/goodscard/model/Kits.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/office/testing/OutsideReader.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/KitProcedures.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/ProcedureClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using namespace tvrx::card;

// Checks the kit code from bare arithmetic up to stored rows and an exported workbook. The plain
// tests hand built component rows and names to the total, copy-name and special-kit functions. The
// fixture's tests fill a company database with three warehouses and four kits, drive a TKitBook, a
// technology card or the group queries, and compare the results with constants or with rows read
// back by SQL. The expected numbers derive from the fixture's stock and prices, so changing one
// goods or kit row shifts results in several tests.
TKitComponent row(const char *article, double qty, QVariant stock, double cash = 0)
{
    TKitComponent c;
    c.article = QString::fromLatin1(article);
    c.qty = qty;
    c.stock = std::move(stock);
    c.cash = cash;
    // The fixed gap of one makes the cashless total checkable without a column of its own: it must
    // equal the cash total plus the summed quantities. Three of A at 5 give 15 in cash and 3 * 6 =
    // 18 without, which is 15 + 3.
    c.cashless = cash + 1;
    return c;
}

TEST(KitTotalsTest, StockLimitsTheCountAndEveryRowPrices)
{
    // The decimals are shared settings that outlive this test, so the old ones are kept here and
    // put back at the end. The checks below are EXPECTs, which don't return early and skip that
    // step.
    const tvrx::TDecimalsSettings saved = tvrx::DecimalsSettings();
    tvrx::SetDecimalsSettings({2, 3, 2, false});
    // A null variant is stock that may not be shown, which differs from a stock of 0: the row
    // still adds to the price totals but gives no count.
    const QVariant hidden;
    // The count is the smallest stock divided by quantity. With negative rows present they alone
    // decide it: C1 gives 10 / 2 = 5 and C2 gives 12 / 5 = 2.4, so 2.4, while the product's own
    // stock of 0 is ignored. A negative stock yields 0, not a negative count. Prices keep the sign
    // of the quantity, hence 27 - 20 - 35.
    const struct {
        const char *what;
        QList<TKitComponent> rows;
        double count, cash, quantity;
    } cases[] = {
        {"one article", {row("A", 3, 10, 5)}, 10.0 / 3, 15, 3},
        {"plain kit limited by its scarcest row", {row("A", 3, 10, 1), row("B", 1, 2, 1)}, 2, 4, 4},
        {"a short component", {row("A", 2, 10, 1), row("B", 1, -1, 1)}, 0, 3, 3},
        {"recipe counted by its components only", {row("P", 1, 0, 27), row("C1", -2, 10, 10), row("C2", -5, 12, 7)}, 2.4,
         27 - 20 - 35, -6},
        {"hidden stock counts nothing but prices", {row("A", 1, hidden, 4), row("B", 2, hidden, 3)}, 0, 10, 3},
        {"a product short in stock does not matter", {row("P", 1, -4, 0), row("C1", -1, 3, 0)}, 3, 0, 0},
        {"zero and empty quantities are skipped", {row("A", 0, 5, 9), row("B", 2, 7, 1)}, 3.5, 2, 2},
        {"no rows", {}, 0, 0, 0},
        // Three quantity and two price decimals.
        {"prices and quantities rounded", {row("A", 1.0004, 5, 4.126), row("B", 2.5, 10, 0.994)}, 4, 4.13 + 2.5 * 0.99, 3.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TKitTotals t = KitTotals(c.rows);
        EXPECT_NEAR(t.count, c.count, 1e-9);
        EXPECT_NEAR(t.cash, c.cash, 1e-9);
        EXPECT_NEAR(t.cashless, c.cash + c.quantity, 1e-9) << "a rouble dearer each without cash";
        EXPECT_NEAR(t.quantity, c.quantity, 1e-9);
    }
    // Without this, tests running later in the same process would round with this test's decimals.
    tvrx::SetDecimalsSettings(saved);
}

TEST(KitNamesTest, CopyNamesAndSpecialKits)
{
    // At 35 characters the name is past the 30 that the copy rule works with, so the copy is built
    // from a middle slice instead of the whole name.
    const QString thirtyFive = QStringLiteral("Набор для ремонта кухни и ванной 35");
    ASSERT_EQ(thirtyFive.size(), 35);
    const QString longName = QStringLiteral("Набор садовый летний большой"); // 28 characters
    // The suffix depends on length and on what is taken. The 28-character name has room for one
    // "#" (29 characters), but a second would make 30, so the rule turns to "&", and then to "&2",
    // "&3" and so on until a free name is found.
    const struct {
        const char *what;
        QString name;
        QStringList taken;
        QString expected;
    } cases[] = {
        {"first copy", "Набор", {"Набор"}, "Набор#"},
        {"second copy", "Набор", {"Набор", "Набор#"}, "Набор##"},
        {"a long name keeps characters 21 to 30", thirtyFive, {thirtyFive}, thirtyFive.mid(20, 10) + "#"},
        {"\"&\" once the copies reach 30", longName, {longName, longName + "#"}, longName + "&"},
        {"\"&\" taken: numbered", longName, {longName, longName + "#", longName + "&", longName + "&2"}, longName + "&3"},
        {"a full column is cut for the suffix", QString(70, u'Я'), {QString(70, u'Я')}, QString(10, u'Я') + "#"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The callback answers whether a name is already taken, so the rule is tested without a
        // database; 70 is the width of the name column.
        EXPECT_EQ(srv::KitCopyName(c.name, 70, [&](const QString &n) { return c.taken.contains(n); }), c.expected);
    }
    // Short names against a short column still end.
    EXPECT_EQ(srv::KitCopyName("AB", 3, [](const QString &n) { return n != "A&9"; }), "A&9");

    // One "$" at the very end marks a special kit. A leading one doesn't count, and a further "$"
    // inside the name disqualifies it even when the last character is "$".
    for (const auto &[name, special] : {std::pair{"Тара$", true}, std::pair{"$Тара", false}, std::pair{"Та$ра$", false},
                                         std::pair{"Тара", false}})
        EXPECT_EQ(IsSpecialKit(QString::fromUtf8(name)), special) << name;
}

// Runs each test against a freshly filled set of goods and kits. A kit has no record of its own
// here: it is the group of SCL_CMPL rows sharing a name, each row tied to an article and a
// warehouse.
class KitBookTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be tested
        // again before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse("Основной");
        w2 = insertWarehouse("Второй");
        w3 = insertWarehouse("Третий");
        // Goods of this type have their stock hidden, which is how S, the delivery service, comes
        // to count nothing despite a stock of 100.
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('Услуга', :no)", {{"no", false}});
        goods("A", w1, "Чай", 10, 5);
        goods("B", w1, "Кофе", 2, 8);
        goods("A", w2, "Чай", 4, 6);
        goods("S", w1, "Доставка", 100, 50, "Услуга");
        goods("P", w1, "Торт", 0, 300, "", "Торты");
        goods("C1", w1, "Мука", 10, 10);
        goods("C2", w1, "Сахар", 12, 7);
        kit("Набор", "A", 3, w1);
        kit("Набор", "B", 1, w1);
        kit("Набор", "A", 3, w2);
        kit("Торт", "P", 1, w1);
        kit("Торт", "C1", -2, w1);
        kit("Торт", "C2", -5, w1);
        kit("Услуги", "S", 1, w1);
        kit("Чужой", "A", 1, w3); // the goods are not in that warehouse
    }
    // One stock figure fills both quantity columns, and the price without cash is one higher, as
    // in the hand-built rows. The constant description is what the technology card test later
    // reads from its product.
    void goods(const QString &code, int w, const QString &name, double stock, double price, const QString &type = {},
               const QString &group = {})
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CENA_BZNAL,"
                  " TIP_TOVR, NGROUP_TVR, DOP1_ARTIC) VALUES (:c, :w, :n, :s, :s, :p, :b, :t, :g, 'опис')",
                  {{"c", code}, {"w", w}, {"n", name}, {"s", stock}, {"p", price}, {"b", price + 1}, {"t", type},
                   {"g", group}});
    }
    void kit(const QString &name, const QString &article, double qty, int w)
    {
        db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES (:n, :a, :q, :w)",
                  {{"n", name}, {"a", article}, {"q", qty}, {"w", w}});
    }
    // An empty warehouse list means all of them. The callback refuses just the kit right when
    // allowed is false and grants whatever else is asked, so a refusal can be traced to that one
    // right.
    TKitBook book(QList<int> warehouses = {}, bool allowed = true)
    {
        return TKitBook(db(), std::move(warehouses), [allowed](const QString &f) { return allowed || f != kKitRight; });
    }
    // The window's one read lists and counts as the list and the totals do.
    static void expectOneReadAgrees(const TKitBook &b, const TKitFilter &filter)
    {
        // The combined read must not drift from the two separate ones. Sizes are compared before
        // the values because a lookup of a missing key gives default totals, which could pass for
        // a real count of zero.
        const TKitBook::TKitList list = b.kitList(filter, true);
        EXPECT_EQ(list.names, b.kitNames(filter));
        const QHash<QString, TKitTotals> totals = b.kitTotals(filter);
        EXPECT_EQ(list.totals.size(), totals.size());
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            EXPECT_NEAR(list.totals.value(it.key()).count, it.value().count, 1e-9) << it.key().toStdString();
            EXPECT_NEAR(list.totals.value(it.key()).cash, it.value().cash, 1e-9) << it.key().toStdString();
        }
        EXPECT_TRUE(b.kitList(filter, false).totals.isEmpty());
    }
    // The fixed order makes two snapshots comparable as plain strings, before and after a write
    // that should be refused.
    QString kits() { return rowsOf("SELECT NAMECOMPL, ARTICTOVAR, ID_SCLAD FROM SCL_CMPL ORDER BY 1, 2, 3"); }

    int w1 = 0, w2 = 0, w3 = 0;
};

TEST_P(KitBookTest, TheListCountsTheStockOfTheChosenWarehouses)
{
    // Over all warehouses A allows 14 / 3 sets but B only 2 / 1, so the count is 2. In the second
    // warehouse B has no kit row, leaving A alone with 4 / 3; the cake has no rows there, and its
    // 0 comes from the default of the lookup.
    const struct {
        const char *what;
        QList<int> warehouses;
        const char *names;
        double set, cake;
    } cases[] = {
        // A: 10 + 4 over two warehouses for 3 a kit; B: 2 for 1.
        {"all warehouses", {}, "Набор Торт Услуги Чужой", 2, 2.4},
        {"the second only", {w2}, "Набор", 4.0 / 3, 0},
        {"first and third", {w1, w3}, "Набор Торт Услуги Чужой", 2, 2.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TKitBook b = book(c.warehouses);
        EXPECT_EQ(b.kitNames().join(' '), c.names);
        const QHash<QString, TKitTotals> totals = b.kitTotals();
        EXPECT_NEAR(totals.value("Набор").count, c.set, 1e-9);
        EXPECT_NEAR(totals.value("Торт").count, c.cake, 1e-9);
        // The name list reads the kit rows alone, while the totals need matching goods. A kit can
        // therefore be listed and have no entry in the totals.
        EXPECT_FALSE(totals.contains("Чужой")) << "its article is not in its warehouse";
        expectOneReadAgrees(b, {});
    }
    const TKitTotals services = book().kitTotals().value("Услуги");
    EXPECT_EQ(services.count, 0) << "hidden stock";
    EXPECT_EQ(services.cash, 50);
    EXPECT_EQ(services.cashless, 51);

    // The contents per warehouse, with the goods names; the missing article is left out.
    const QList<TKitComponent> set = book().contents("Набор");
    QStringList shown;
    // A appears twice because contents are per warehouse: 10 in the first and 4 in the second, not
    // one row of 14.
    for (const TKitComponent &r : set)
        shown << QStringLiteral("%1 %2 %3 %4").arg(r.article, r.name).arg(r.qty).arg(r.stock.toDouble());
    EXPECT_EQ(shown.join(" | "), "A Чай 3 10 | A Чай 3 4 | B Кофе 1 2");
    EXPECT_TRUE(book().contents("Чужой").isEmpty());
    EXPECT_TRUE(book().contents("Услуги").value(0).stock.isNull());
}

TEST_P(KitBookTest, FiltersBindTheArticleAndTheGroupPath)
{
    // Gives the cake's product a second group level, so that the path filters have something to
    // match below the first.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = 'Бисквит' WHERE COD_ARTIC = 'P'");
    // The group filter looks at the goods bearing the kit's own name, not at its components: the
    // cake is found through product P. The exact article A also lists a kit whose goods are
    // missing, which is why the listed and counted names differ.
    const struct {
        const char *what;
        TKitFilter filter;
        const char *names;
        const char *counted; // the kits with goods to count
        const char *caption;
    } cases[] = {
        {"full article", {"A", true, {}}, "Набор Чужой", "Набор", "Справочник комплектов товаров , артикул=\"A\""},
        {"partial article, any case", {"c", false, {}}, "Торт", "Торт", "Справочник комплектов товаров , артикул\"c\""},
        {"quotes are a value", {"A' OR '1'='1", true, {}}, "", "", nullptr},
        {"empty article", {"  ", true, {}}, "Набор Торт Услуги Чужой", "Набор Торт Услуги", "Справочник комплектов товаров"},
        {"group of the kit's namesake", {"", true, {"Торты"}}, "Торт", "Торт", "Справочник комплектов товаров ( Торты)"},
        {"two levels", {"", true, {"Торты", "Бисквит"}}, "Торт", "Торт", "Справочник комплектов товаров ( Торты Бисквит)"},
        {"a level no goods has", {"", true, {"Торты", "Песочный"}}, "", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(book().kitNames(c.filter).join(' '), c.names);
        // Hash keys come in no fixed order, so they are sorted before being joined and compared.
        QStringList counted = book().kitTotals(c.filter).keys();
        counted.sort();
        EXPECT_EQ(counted.join(' '), c.counted);
        expectOneReadAgrees(book(), c.filter);
        if (c.caption) {
            EXPECT_EQ(KitListCaption(c.filter), c.caption);
        }
    }
}

// Follows one kit through adding, copying, renaming and deleting. The steps build on each other:
// the row added first is the fourth row that later copies, renames and deletes count.
TEST_P(KitBookTest, WritesKeepTheKitsWhole)
{
    TKitBook b = book({w1, w2});
    // A row of goods the kit has, and the same goods of another warehouse.
    EXPECT_FALSE(b.addGoods("Набор", "A", w1));
    EXPECT_TRUE(b.addGoods("  Набор", "C1", w1));
    // A newly added row has a null quantity, not 0 or 1, until setRow gives it one.
    EXPECT_TRUE(db().scalar("SELECT KOLCHTOVAR FROM SCL_CMPL WHERE NAMECOMPL = 'Набор' AND ARTICTOVAR = 'C1'").isNull());
    b.setRow("Набор", "C1", w1, 4, w1);
    EXPECT_EQ(b.kitArticles("Набор").join(' '), "A A B C1");

    // Copies take every row of every warehouse.
    EXPECT_EQ(b.copyKit("Набор"), "Набор#");
    EXPECT_EQ(b.copyKit("Набор"), "Набор##");
    EXPECT_EQ(rowsOf("SELECT ARTICTOVAR, KOLCHTOVAR, ID_SCLAD FROM SCL_CMPL WHERE NAMECOMPL = 'Набор##' ORDER BY 1, 3"),
              QStringLiteral("A 3 %1 | A 3 %2 | B 1 %1 | C1 4 %1").arg(w1).arg(w2));

    // Renaming: case only changes nothing; a taken name (in any warehouse) is refused.
    EXPECT_EQ(b.renameKit("Набор#", "набор#"), 0);
    // The taken name belongs to a kit in the third warehouse, outside this book's two. Names must
    // be unique across warehouses, or two kits would merge into one group of rows.
    const QString before = kits();
    try {
        b.renameKit("Набор#", "Чужой");
        ADD_FAILURE() << "renamed onto a taken name";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Такое название комплекта товаров \"Чужой\" уже есть, повторное имя комплекта невозможно!");
    }
    EXPECT_EQ(kits(), before);
    // The result is the number of rows renamed: A in two warehouses, B and C1.
    EXPECT_EQ(b.renameKit("Набор#", QString(80, u'Н')), 4);
    EXPECT_TRUE(b.kitNameExists(QString(70, u'Н'))) << "cut to the column";

    // Deleting removes the rows of the chosen warehouses in one go.
    kit("Набор##", "A", 1, w3);
    // The row just added in the third warehouse is outside the book's choice, so four of the five
    // rows go and that one stays.
    EXPECT_EQ(b.removeKit("Набор##"), 4);
    EXPECT_EQ(rowsOf("SELECT ARTICTOVAR, ID_SCLAD FROM SCL_CMPL WHERE NAMECOMPL = 'Набор##'"), QStringLiteral("A %1").arg(w3));
    b.removeRow("Набор", "C1", w1);
    EXPECT_EQ(b.kitArticles("Набор").join(' '), "A A B");
}

TEST_P(KitBookTest, RefusedWritesChangeNothing)
{
    const QString before = kits();
    // A row moved onto one the kit has: the kit's key.
    TKitBook b = book();
    try {
        // A stands in both warehouses, so moving one of its rows to the other's warehouse would
        // produce two rows with the same name, article and warehouse.
        b.setRow("Набор", "A", w2, 3, w1);
        ADD_FAILURE() << "two rows of one key";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Такое название комплекта уже есть");
    }
    // Without the right every write stops silently.
    TKitBook denied = book({}, false);
    EXPECT_FALSE(denied.mayEdit());
    // mrl::Abort is the silent stop, unlike the mrl::Error with a message that a key clash raises;
    // callers can tell a missing right from a failed write by the type.
    EXPECT_THROW(denied.addGoods("Набор", "C1", w1), mrl::Abort);
    EXPECT_THROW(denied.setRow("Набор", "A", w1, 9, w1), mrl::Abort);
    EXPECT_THROW(denied.removeRow("Набор", "A", w1), mrl::Abort);
    EXPECT_THROW(denied.removeKit("Набор"), mrl::Abort);
    EXPECT_THROW(denied.renameKit("Набор", "Другой"), mrl::Abort);
    EXPECT_THROW(denied.copyKit("Набор"), mrl::Abort);
    EXPECT_EQ(kits(), before);

    // A failure in the middle of a delete leaves the whole kit.
    if (isPostgres()) {
        // The trigger fails on B alone, so rows of A may already be deleted when it fires. Only a
        // delete that is undone as a whole passes the comparison below. Each engine needs its own
        // trigger syntax.
        db().exec("CREATE FUNCTION kit_fail() RETURNS trigger AS $$ BEGIN IF OLD.ARTICTOVAR = 'B' THEN"
                  " RAISE EXCEPTION 'injected'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER kit_fail BEFORE DELETE ON SCL_CMPL FOR EACH ROW EXECUTE FUNCTION kit_fail()");
    } else {
        db().exec("CREATE TRIGGER kit_fail BEFORE DELETE ON SCL_CMPL WHEN OLD.ARTICTOVAR = 'B'"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    EXPECT_THROW(b.removeKit("Набор"), mrl::Error);
    EXPECT_EQ(kits(), before);
}

TEST_P(KitBookTest, TwoWorkstationsRenameOneKit)
{
    if (!isPostgres())
        GTEST_SKIP() << "two connections writing at once are a PostgreSQL matter";
    // The second rename waits for the first one's open transaction and then
    // finds no rows of the old name left.
    TKitBook first = book();
    // The first rename is held open in this process, the procedure's own
    // locks in a transaction of the test's; the second comes as any call.
    const mrl::db::InProcessProcedures held(db());
    // The transaction must be open before the rename, so that the locks taken by the rename last
    // until the commit below.
    db().begin(mrl::db::TxMode::Write);
    EXPECT_EQ(first.renameKit("Набор", "Подарок"), 3);
    std::atomic<bool> done{false};
    // Starts at -1 so that 0, meaning that no row was found, can't be confused with a rename that
    // never ran.
    int renamed = -1;
    std::thread other = startConcurrentWork(
        [&renamed](mrl::db::Database &conn) { renamed = TKitBook(conn, {}, {}).renameKit("Набор", "Сувенир"); }, done);
    EXPECT_FALSE(done) << "renamed while the first rename was open";
    db().commit();
    // renamed is a plain int written by the other thread; joining first is what makes reading it
    // here well defined.
    other.join();
    EXPECT_EQ(renamed, 0) << "the name is gone";
    TKitBook second(otherConnection(), {}, {});
    EXPECT_FALSE(second.kitNameExists("Сувенир"));
    EXPECT_TRUE(second.kitNameExists("Подарок"));
    EXPECT_FALSE(second.kitNameExists("Набор"));
}

TEST_P(KitBookTest, TechnologyCardOfARecipe)
{
    // Adds C1 to the other two warehouses, so its total is 10 + 5 + 1 = 16 while the recipe row's
    // own warehouse still has 10.
    goods("C1", w2, "Мука", 5, 10);
    goods("C1", w3, "Мука", 1, 10);
    db().exec("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (1, 'Состав', 'C')");
    // Substitutes are goods sharing a property value. C1 and B share one, so C1 lists itself too;
    // C2 has none and gets an empty list.
    db().exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar) VALUES ('C1', 1, 'мучное'), ('B', 1, 'мучное')");
    TTechnoCard cake(db(), "Торт");
    ASSERT_EQ(cake.products().size(), 1);
    EXPECT_EQ(cake.products()[0].description, "опис");
    QStringList components;
    // Quantities come out positive here, although the recipe stores components as -2 and -5.
    for (const TTechnoRow &r : cake.components())
        components << QStringLiteral("%1 %2 %3 %4").arg(r.article).arg(r.qty).arg(r.stock).arg(r.total);
    EXPECT_EQ(components.join(" | "), "C1 2 10 16 | C2 5 12 12");
    EXPECT_EQ(cake.stockOf("C1").size(), 3);
    QStringList substitutes;
    for (const TTechnoRow &r : cake.substitutes("C1"))
        substitutes << r.article + " " + QString::number(r.total);
    EXPECT_EQ(substitutes.join(" | "), "B 2 | C1 16");
    EXPECT_TRUE(cake.substitutes("C2").isEmpty());
    // C1 over every warehouse: 16 / 2 = 8; C2: 12 / 5.
    EXPECT_NEAR(cake.productCount(1), 2.4, 1e-9);
    // The argument divides the result: the scarcest component allows 12 / 5 = 2.4 cakes, and for
    // two products at a time that makes 1.2.
    EXPECT_NEAR(cake.productCount(2), 1.2, 1e-9);

    TTechnoCard plain(db(), "Набор");
    EXPECT_EQ(plain.products().size(), 3);
    EXPECT_TRUE(plain.components().isEmpty());
    // With no negative rows there are no components to limit a count, and the card answers 0
    // rather than an unlimited number.
    EXPECT_EQ(plain.productCount(3), 0);
    EXPECT_EQ(plain.exportHeader().size(), 4);
}

TEST_P(KitBookTest, AnaloguesShareTheGroupsAndTheTreeBindsItsPath)
{
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'Бакалея', NGROUP_TV2 = 'Сыпучие' WHERE COD_ARTIC IN ('C1', 'C2')");
    // B stays in the first group but has a null second level, which sets up the null cases of the
    // tree below.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'Бакалея', NGROUP_TV2 = NULL WHERE COD_ARTIC = 'B'");
    QString path;
    QStringList codes;
    for (const TAnalogue &a : KitAnalogues(db(), "C1", w1, &path))
        codes << a.article;
    EXPECT_EQ(codes.join(' '), "C1 C2");
    // The path is written from the deepest level up to the first.
    EXPECT_EQ(path, "\\Сыпучие\\Бакалея");
    EXPECT_EQ(KitAnalogues(db(), "A", w1).size(), 6) << "no groups: every goods of the warehouse";
    EXPECT_EQ(KitAnalogues(db(), "A", w3).size(), 0);

    auto texts = [](const QList<QVariant> &values) {
        QStringList out;
        for (const QVariant &v : values)
            out << (v.isNull() ? QStringLiteral("null") : v.toString());
        return out.join(' ');
    };
    EXPECT_EQ(texts(GroupLevelChildren(db(), 1, {}, true)), "Бакалея Торты");
    EXPECT_EQ(texts(GroupLevelChildren(db(), 2, {"Бакалея"}, true)), "Сыпучие");
    // The last argument set to true leaves out null children; with false they come first.
    EXPECT_EQ(texts(GroupLevelChildren(db(), 2, {"Бакалея"}, false)), "null Сыпучие");
    // A null inside the path selects the goods whose level is null, here B. A plain SQL "="
    // against null would match no row.
    EXPECT_EQ(texts(GroupLevelChildren(db(), 3, {"Бакалея", QVariant()}, false)), "null");
    EXPECT_EQ(texts(GroupLevelChildren(db(), 2, {"' OR 1=1 --"}, false)), "");
    EXPECT_TRUE(GroupLevelChildren(db(), 7, {}, false).isEmpty());
}

bool HasOpenpyxl()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // A failed start or a timeout makes the wait return false, and a failed import ends Python
    // with a nonzero code, so each of these counts as not installed.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST_P(KitBookTest, WorkbooksPutEachKitBeforeItsRows)
{
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    const TKitBook b = book();
    const QHash<QString, TKitTotals> totals = b.kitTotals();
    QList<TKitExportKit> kits;
    for (const QString &name : {QStringLiteral("Набор"), QStringLiteral("Торт")})
        kits << TKitExportKit{name, totals.value(name), b.contents(name)};
    const QString file = dir.filePath("kits.xlsx");
    WriteKitsWorkbook(file, "Справочник комплектов товаров", kits, true);
    // The workbook is read back by another library, so a mistake shared by writing and reading
    // can't hide. Rows with an empty first cell are dropped and two columns kept.
    const QJsonArray rows = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r[:2]] for r in ws.iter_rows() if r[0].value is not None], ensure_ascii=False))
)"),
                                                       {file})
                                .array();
    QStringList columnA;
    // A number in the second column is the kit's count and is appended as "=2"; component rows
    // have no number there and show just their name.
    for (const auto &r : rows)
        columnA << r.toArray().at(0).toString() + (r.toArray().at(1).isDouble() ? QStringLiteral("=%1").arg(r.toArray().at(1).toDouble()) : QString());
    EXPECT_EQ(columnA.join(" | "),
              "Справочник комплектов товаров | Наименование комплекта | Набор=2 | Имя товара | Чай | Чай | Кофе"
              " | Наименование комплекта | Торт=2.4 | Имя товара | Мука | Сахар | Торт");
    EXPECT_THROW(WriteKitsWorkbook(dir.filePath("none.xlsx"), "x", {}, true), mrl::Error);
}

MAREL_DB_ENGINES(KitBookTest);

} // namespace
