// Goods a contract stage takes in: what each source sets in the row, and
// a warehouse line's article brought into the catalogue in the row's own
// transaction (found by its article and brought up to date, or made with
// its groups, manufacturer and prices); a refused row leaves the
// catalogue as it was.

#include "crm/records/model/GoodsIntake.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crm {
namespace {

// Fixture for the intake tests. The warehouse side is written with article() and price(), an
// intake made by intake() takes goods into the one stage, and goods() and catalogue() read the
// outcome back from the database, so the tests compare stored rows and not the intake's own
// memory.
class GoodsIntakeTest : public testing::CrmModelTest {
protected:
    void SetUp() override
    {
        CrmModelTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the inserts below would still run, on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        const int dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 2, 1)});
        stage = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
        // Has to be set before the first article() or price() call, because both write sclad into
        // ID_SCLAD and line() hands it on as the line's warehouse.
        sclad = insertWarehouse(QStringLiteral("Основной"));
        // Three groups deep, priced in roubles, with two additional prices.
        article("ГВ-10", "Гвоздь 100 мм", "Северсталь", {"Метизы", "Гвозди", "Строительные"}, 12.5, false, 0);
        // With the unnamed price below this gives the last part of catalogue(): 11.25 roubles at a
        // coefficient of 0.9 reads "Опт 1125 90", and 10 roubles at 0.8 reads "tmp 1000 80".
        price("ГВ-10", "Опт", 0.9, 11.25, 0.15);
        price("ГВ-10", "", 0.8, 10, 0.125);
        // No group at all, no manufacturer, priced in dollars.
        article("ПЛ-01", "Пила", "", {}, 0, true, 7.5);
    }
    // Writes one warehouse article. An empty maker is stored as NULL and not as an empty string,
    // and the currency code is NULL unless the article is priced in currency. Pass "" for no
    // maker, since maker[0] is read and a null pointer would crash.
    void article(const char *code, const char *name, const char *maker, const QStringList &groups, double rub, bool inCurrency,
                 double val)
    {
        srv::DemoRow row{{"COD_ARTIC", code}, {"NAME_ARTIC", name}, {"DOP1_ARTIC", maker[0] ? QVariant(maker) : QVariant()},
                         {"ID_SCLAD", sclad}, {"CENA_ARTIC", rub}, {"PRIZN_VALT", inCurrency},
                         {"COD_VALT", inCurrency ? QVariant("USD") : QVariant()}, {"CENA_VALT", val}};
        // The group columns from the outermost group inwards; the first breaks the numbering of
        // the others. The loop below indexes this array by position, so groups may hold at most
        // six names. Columns past the end of the list are left out of the insert.
        const char *columns[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
        for (int i = 0; i < groups.size(); ++i)
            row.append({QLatin1String(columns[i]), groups[i]});
        mrl::db::Database d = db();
        srv::InsertDemoRow(d, "SCL_ARTC", row);
    }
    // Adds an additional price to an article of the fixture's warehouse. The tests expect rub and
    // coef to come through into the catalogue; val is stored but does not appear in catalogue().
    void price(const char *code, const char *name, double coef, double rub, double val)
    {
        mrl::db::Database d = db();
        srv::InsertDemoRow(d, "SCL_PRIC", {{"COD_ARTIC", code}, {"ID_SCLAD", sclad}, {"NAME_PRICE", name}, {"COEF_PRICE", coef},
                                           {"RUB_PRICE", rub}, {"VALT_PRICE", val}});
    }
    // A document line of three pieces. The price has five decimals on purpose: 12.34567 has to
    // arrive as 12.3457, and the sum 37.03701 as 37.037. The type "Р" gives a row that is no
    // arrival, "П" one that is.
    TScladTvrExchange line(const char *code, const char *type = "Р")
    {
        return {QString::fromUtf8(code), 3, 12.34567, 0.5, QStringLiteral("USD"), 0, 37.03701, 1.5, QString::fromUtf8(type), sclad};
    }
    // The stored goods row: each column's value as the database gives it.
    QVariantMap goods(int id)
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT * FROM CRM_TVR WHERE TV_ID = :id"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        QVariantMap out;
        // A missing row gives an empty map, so lookups in it return invalid variants.
        if (q.next()) {
            // Kept in a local so that both iterators of the loop belong to the same map.
            const QVariantMap row = q.rowMap();
            // Keys are put in upper case because engines differ in the case they report column
            // names in, while the tests look them up as "TV_ST_ID".
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                out.insert(it.key().toUpper(), it.value());
        }
        return out;
    }
    // The whole catalogue as one string in three parts split by " / ": products with their price,
    // the number of groups, and the additional prices. Left joins keep a product that lacks a
    // group, maker or price, and a second price row would show the product twice. Money is
    // compared in whole hundredths (12.5 reads 1250), so the engines' ways of printing decimals do
    // not matter.
    QString catalogue()
    {
        return rowsOf("SELECT P.pr_articul, P.pr_name, COALESCE(G.pg_groupname, '-'), COALESCE(M.MN_NAME, '-'),"
                      " CAST(ROUND(O.OU_PRICE * 100) AS INTEGER), O.OP_PRVAL, COALESCE(O.OP_CODVAL, '-'),"
                      " CAST(ROUND(O.OP_VALPRICE * 100) AS INTEGER)"
                      " FROM CRM_PRODUCT P LEFT JOIN crm_productgroups G ON G.pg_groupid = P.PR_GROUPID"
                      " LEFT JOIN CRM_MANUFACTURE M ON M.MN_ID = P.PR_MN_ID LEFT JOIN crm_ourprice O ON O.OP_PR_ID = P.pr_id"
                      " ORDER BY P.pr_articul")
             + " / " + rowsOf("SELECT COUNT(*) FROM crm_productgroups") + " / "
             + rowsOf("SELECT N.PRN_NAME, CAST(ROUND(D.ODC_PRICE * 100) AS INTEGER), CAST(ROUND(D.ODC_RATIO) AS INTEGER)"
                      " FROM CRM_OURDOPPRICE D JOIN SCM_PRICENAME N ON N.PRN_ID = D.ODC_PRN_ID ORDER BY N.PRN_NAME");
    }
    // Returns the message of an mrl::Error, or an empty string when the work succeeds. Another
    // kind of exception passes through and fails the test.
    QString error(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // Makes a new intake on the shared hub. The stage is passed as a function, so it is read from
    // the fixture when the intake asks for it and a later change of the member is seen.
    TGoodsIntake intake() { return TGoodsIntake(db(), user, [this] { return stage; }, hub); }
    tvrx::TDataRegistrationImpl hub;
    int stage = 0, sclad = 0;
};

TEST_P(GoodsIntakeTest, EachSourceSetsItsOwnColumns)
{
    // The first three sources name this product by its id. The warehouse lines carry an article
    // instead and have their product found or made from SCL_ARTC.
    const int product = srv::EnsureCrmProduct(db(), QStringLiteral("К-1"), QStringLiteral("Краска"), 100);
    // The sums belong to the prices 90 and 1.1, not to 100 and 1.25: 4 pieces give 360 and 4.4.
    // The row has to carry them over as they are.
    const TDogovorTvrExchange other{product, "К-1", "Краска", "USD", 100, 1.25, 90, 1.1, 4, 360, 4.4, "с доставкой", true};
    // Lists for each source the columns that tell it from the others; the stage, the users and the
    // creation date are the same for all of them and are checked in the loop.
    const struct {
        const char *source;
        std::function<int(TGoodsIntake &)> add;
        QVariantMap expected; // an invalid value: NULL
    } cases[] = {
        {"own catalogue",
         [&](TGoodsIntake &in) { return in.AddGoodsFromOurCatalog(tvrx::TOurTvrExchange(product, "К-1", "Краска", *mrl::Fixed4::parse(u"100"), false, "USD", *mrl::Fixed4::parse(u"1.25"), 0, 0)); },
         {{"TV_IS_ARRIVAL", false}, {"TV_KOLVO", 1.0}, {"TV_PRICE_RUB", 100.0}, {"TV_PRICE_VAL", 1.25}, {"TV_CODVALUT", "USD"},
          {"TV_SUM_RUB", 0.0}, {"TV_SUM_VAL", 0.0}, {"TV_PRICE_RUB_END", QVariant()}}},
        {"suppliers' catalogue",
         [&](TGoodsIntake &in) { return in.AddGoodsFromSupplierCatalog({"К-1", "EUR", *mrl::Fixed4::parse(u"80"), product, "Краска"}); },
         {{"TV_IS_ARRIVAL", true}, {"TV_KOLVO", 1.0}, {"TV_PRICE_RUB", 80.0}, {"TV_PRICE_VAL", QVariant()}, {"TV_CODVALUT", QVariant()},
          {"TV_SUM_RUB", 0.0}}},
        {"another contract",
         [&](TGoodsIntake &in) { return in.AddGoodsFromContract(other); },
         {{"TV_IS_ARRIVAL", true}, {"TV_KOLVO", 4.0}, {"TV_PRICE_RUB", 100.0}, {"TV_PRICE_VAL", 1.25}, {"TV_PRICE_RUB_END", 90.0},
          {"TV_PRICE_VAL_END", 1.1}, {"TV_SUM_RUB", 360.0}, {"TV_SUM_VAL", 4.4}, {"TV_CODVALUT", "USD"}, {"TV_DESCR", "с доставкой"}}},
        {"warehouse invoice line",
         [&](TGoodsIntake &in) { return in.AddGoodsFromScladDoc(line("ГВ-10")); },
         {{"TV_IS_ARRIVAL", false}, {"TV_KOLVO", 3.0}, {"TV_PRICE_RUB", 12.3457}, {"TV_PRICE_VAL", 0.5}, {"TV_PRICE_RUB_END", 12.3457},
          {"TV_PRICE_VAL_END", 0.5}, {"TV_SUM_RUB", 37.037}, {"TV_SUM_VAL", 1.5}, {"TV_CODVALUT", "USD"}}},
        {"warehouse arrival line",
         [&](TGoodsIntake &in) { return in.AddGoodsFromScladDoc(line("ПЛ-01", "П")); },
         {{"TV_IS_ARRIVAL", true}, {"TV_KOLVO", 3.0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        // A stage refuses a product it already has, and several cases take К-1, so the rows of the
        // previous case must go first.
        db().exec("DELETE FROM CRM_TVR");
        TGoodsIntake in = intake();
        int added = 0;
        // Counts the notifications: one added row must report itself once, no more.
        in.OnAdded = [&](int) { ++added; };
        const int id = c.add(in);
        // Stops here on a zero id, as the column checks below would then only report an empty row.
        ASSERT_GT(id, 0);
        EXPECT_EQ(added, 1);
        const QVariantMap row = goods(id);
        EXPECT_EQ(row.value("TV_ST_ID").toInt(), stage);
        EXPECT_EQ(row.value("TV_CREATE_US_ID").toInt(), user);
        EXPECT_EQ(row.value("TV_CORR_US_ID").toInt(), user);
        EXPECT_FALSE(row.value("TV_DATE_CREATE").isNull());
        // The type of the expected value picks the comparison. NULL is told apart from 0, so a
        // price that was not given cannot pass as a price of zero. The tolerance of 1e-9 is far
        // below the rounding step, so 12.34567 stored unrounded fails against 12.3457. Flags
        // compare as numbers, which lets 1 and true both pass, and text is trimmed against column
        // padding.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QVariant got = row.value(it.key());
            if (!it.value().isValid())
                EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            else if (it.value().typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), it.value().toDouble(), 1e-9);
            else if (it.value().typeId() == QMetaType::Bool)
                EXPECT_EQ(got.toInt() != 0, it.value().toBool());
            else
                EXPECT_EQ(got.toString().trimmed(), it.value().toString());
        }
    }
}

TEST_P(GoodsIntakeTest, AWarehouseArticleBecomesAProductWithItsGroupsMakerAndPrices)
{
    intake().AddGoodsFromScladDoc(line("ГВ-10"));
    intake().AddGoodsFromScladDoc(line("ПЛ-01"));
    // The group path three deep, the last one the product's; an article
    // without groups or maker has no group and the maker "tmp"; the price
    // in currency stores no rouble price; the additional prices with their
    // ratio in per cent, the unnamed one as "tmp".
    EXPECT_EQ(catalogue(), "ГВ-10 Гвоздь 100 мм Строительные Северсталь 1250 false - 0 | ПЛ-01 Пила - tmp 0 true USD 750 / 3 / "
                           "tmp 1000 80 | Опт 1125 90");
    // Walks from the innermost group up to the root. The joins are inner ones, so only a group
    // with a parent and a grandparent gives a row; the single row expected here proves one
    // unbroken chain of three.
    EXPECT_EQ(rowsOf("SELECT G3.pg_groupname, G2.pg_groupname, G1.pg_groupname, COALESCE(CAST(G1.pg_parent AS varchar(10)), 'root')"
                     " FROM crm_productgroups G3 JOIN crm_productgroups G2 ON G2.pg_groupid = G3.pg_parent"
                     " JOIN crm_productgroups G1 ON G1.pg_groupid = G2.pg_parent"),
              "Строительные Гвозди Метизы root");
}

TEST_P(GoodsIntakeTest, ARetakeUpdatesNameGroupAndPriceAndAddsNoPrices)
{
    intake().AddGoodsFromScladDoc(line("ГВ-10"));
    // The third group gets a new name, so a fourth group is expected beside the old one, which
    // stays in the catalogue: the count goes from 3 to 4. The new price 14 reads 1400.
    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Гвоздь 120 мм', NGROUP_TV3 = 'Кровельные', CENA_ARTIC = 14 WHERE COD_ARTIC = 'ГВ-10'");
    // Must not turn up below: additional prices are taken when the product is made, not when it is
    // brought up to date.
    price("ГВ-10", "Розница", 1.2, 15, 0.2);
    // Clears the stage, or the retake would be refused as a duplicate. The catalogue tables are
    // not touched.
    db().exec("DELETE FROM CRM_TVR");
    intake().AddGoodsFromScladDoc(line("ГВ-10"));
    EXPECT_EQ(catalogue(), "ГВ-10 Гвоздь 120 мм Кровельные Северсталь 1400 false - 0 / 4 / "
                           "tmp 1000 80 | Опт 1125 90");
}

TEST_P(GoodsIntakeTest, ARefusedLineLeavesTheCatalogueAsItWas)
{
    intake().AddGoodsFromScladDoc(line("ГВ-10"));
    // Makes the warehouse article differ from its product, so that an update left behind by the
    // refused duplicate would show as a new name or extra groups.
    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Другое имя', NGROUP_TVR = 'Новая' WHERE COD_ARTIC = 'ГВ-10'");
    const QString before = catalogue();
    // The ids are compared as well, so a row deleted and written again would be noticed, not just
    // a change in their number.
    const QString goodsBefore = rowsOf("SELECT TV_ID, TV_PR_ID FROM CRM_TVR");
    // The article is looked up together with its warehouse, hence the case with sclad + 1. The
    // lines for ПЛ-01 name an article not yet in the catalogue, so a product created before the
    // refusal would stand out in the comparison.
    const struct {
        const char *why;
        TScladTvrExchange line;
        const char *message;
    } cases[] = {
        {"the same product twice in a stage", line("ГВ-10"), "Товар с артикулом < ГВ-10 > уже есть."},
        {"an article the warehouse lacks", line("НЕТ-1"), "В справочнике товаров склада таких товаров нет."},
        {"an article of another warehouse", [&] { TScladTvrExchange l = line("ПЛ-01"); l.warehouse = sclad + 1; return l; }(),
         "В справочнике товаров склада таких товаров нет."},
        {"no article", line(""), "В справочнике товаров склада таких товаров нет."},
        {"a price that is no number", [&] { TScladTvrExchange l = line("ПЛ-01"); l.priceRub = std::nan(""); return l; }(), "Неверная сумма: nan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A direct call reports a refusal by throwing; picks that come through the hub go to
        // OnRefused instead, as the next test shows.
        EXPECT_EQ(error([&] { intake().AddGoodsFromScladDoc(c.line); }), QString::fromUtf8(c.message));
        EXPECT_EQ(catalogue(), before);
        EXPECT_EQ(rowsOf("SELECT TV_ID, TV_PR_ID FROM CRM_TVR"), goodsBefore);
    }
}

TEST_P(GoodsIntakeTest, CataloguePicksArriveWhileTheIntakeIsOn)
{
    const int product = srv::EnsureCrmProduct(db(), QStringLiteral("К-1"), QStringLiteral("Краска"), 100);
    const int other = srv::EnsureCrmProduct(db(), QStringLiteral("К-2"), QStringLiteral("Лак"), 50);
    TGoodsIntake in = intake();
    QStringList refused;
    in.OnRefused = [&](const QString &m) { refused << m; };
    // Fills in nothing but the product id. The refusal below still names К-1, so the article is
    // not taken from the pick.
    const auto pick = [&](int id) { hub.Notify(std::make_unique<tvrx::TOurTvrExchange>(id, "", "", mrl::Fixed4(), false, "", mrl::Fixed4(), 0, 0)); };
    pick(product); // not started: nothing
    ASSERT_TRUE(in.StartOurCatalog());
    // A second start is turned down and must not listen twice: otherwise the first pick would be
    // added and refused at once, leaving more than one message in refused.
    EXPECT_FALSE(in.StartOurCatalog());
    pick(product);
    pick(product); // refused, the catalogue goes on
    hub.Notify(std::make_unique<tvrx::TFTovarSelection>("К-2", "", mrl::Fixed4(), other, "Лак")); // the other intake is off
    // Both intakes may be on together; starting this one does not stop the other.
    ASSERT_TRUE(in.StartSupplierCatalog());
    hub.Notify(std::make_unique<tvrx::TFTovarSelection>("К-2", "", mrl::Fixed4(), other, "Лак"));
    in.StopOurCatalog();
    // К-2 is already in the stage, so a pick still heard would be refused. That the own catalogue
    // is off is therefore seen in the refused list, not in the rows.
    pick(other);
    EXPECT_EQ(rowsOf("SELECT P.pr_articul, T.TV_IS_ARRIVAL FROM CRM_TVR T JOIN CRM_PRODUCT P ON P.pr_id = T.TV_PR_ID ORDER BY T.TV_ID"),
              "К-1 false | К-2 true");
    EXPECT_EQ(refused, QStringList{"Товар с артикулом < К-1 > уже есть."});
    // Without a stage nothing starts and nothing is added.
    stage = 0;
    TGoodsIntake none = intake();
    EXPECT_FALSE(none.StartOurCatalog());
    // With no stage the call returns 0 and does not throw.
    EXPECT_EQ(none.AddGoodsFromScladDoc(line("ПЛ-01")), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR"), "2");
}

// A TEST_P suite runs only once it is instantiated, so a new fixture needs this line too.
MAREL_DB_ENGINES(GoodsIntakeTest);

} // namespace
} // namespace crm
