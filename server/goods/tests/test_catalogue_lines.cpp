// A catalogue line and a product of the customer-relations catalogue taken
// into the warehouse catalogue: what is written, what is refused with a
// reason (and then nothing is written), and which warehouses a call may
// touch.

#include "server/ProcedureRegistry.h"
#include "server/goods/CatalogueLines.h"
#include "server/security/UserIdentity.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A quoted field may hold semicolons and line breaks, and a doubled quote inside it stands for
// one. Blanks around a field are dropped. An unclosed quote, or text right after a closing one,
// fails the whole line.
TEST(CatalogueLineSplit, FieldsAsSpreadsheetsQuoteThem)
{
    const struct {
        const char *line;
        const char *fields; // joined by "|", or "error"
    } cases[] = {
        {"A1;Гвозди;кг;12,50;20;Крепёж;123", "A1|Гвозди|кг|12,50|20|Крепёж|123"},
        {"A1;\"Болт; M8\";шт", "A1|Болт; M8|шт"},
        {"A1;\"Дюйм 1\"\"\";шт", "A1|Дюйм 1\"|шт"},
        {"\"A1\";\"\";x", "A1||x"},
        {" A1 ; \"B\" ;", "A1|B|"},
        {"A1;\"две\nстроки\";x", "A1|две\nстроки|x"},
        {"", ""},
        {"A1;\"не закрыто", "error"},
        {"A1;\"B\"C;x", "error"},
    };
    for (const auto &c : cases) {
        // Fresh for each case, so that neither fields nor an error text carry over from the line
        // before.
        QStringList fields;
        QString error;
        const bool ok = srv::SplitCatalogueLine(QString::fromUtf8(c.line), fields, error);
        // Joining with "|" keeps the comparison readable and is unambiguous, because no field in
        // the cases contains that character. A closing semicolon yields one more empty field, so
        // "A1|B|" has three.
        EXPECT_EQ(ok ? fields.join(QLatin1Char('|')) : QStringLiteral("error"), QString::fromUtf8(c.fields)) << c.line;
        // The result and the error text must agree: a failure gives a reason and a success leaves
        // it empty.
        EXPECT_EQ(ok, error.isEmpty()) << c.line;
    }
}

// A1 stands in w1 and w2 but not in w3. The tests depend on this to tell changing an article from
// adding one, and to see which warehouses a call reached.
class CatalogueLinesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Returning from the base SetUp after a skip or a fatal failure does not stop this one,
        // and the inserts below need the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        w3 = insertWarehouse(QStringLiteral("Третий"));
        // The goods group and the OKDP code are left null, so they appear as blanks at the end of
        // the expected texts.
        for (int w : {w1, w2})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, CENA_ARTIC, NDS_ARTIC)"
                      " VALUES ('A1', :w, 'Гвоздь', 'шт', 5, 20)",
                      {{"w", w}});
    }

    // The reason of the rejection, empty when applied.
    QString apply(const QString &line, int sclad)
    {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "Imt_APP_ARTC", {{"sclad", sclad}, {"s", line}});
        // The procedure answers with one cell even on success, so row 0 is read without a check.
        // An exception is a separate outcome and passes through to the test.
        return r.resultSet().rows.at(0).value(0).toString();
    }

    // A text of the whole goods table in a fixed order, so that comparing it before and after a
    // call shows any change to these columns.
    QString goods()
    {
        return rowsOf("SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, CENA_ARTIC, NDS_ARTIC, NGROUP_TVR, OKDP_ARTIC"
                      " FROM SCL_ARTC ORDER BY COD_ARTIC, ID_SCLAD");
    }

    int w1 = 0, w2 = 0, w3 = 0;
};

TEST_P(CatalogueLinesTest, ALineAddsOrUpdatesTheArticleOfItsWarehouse)
{
    const QString before = goods();
    // Only a part of each reason is compared. The comma is accepted as a decimal sign, so "12,3,4"
    // fails for having two of them. An empty name is refused only for a new article, as the
    // accepted line for A1 below has none.
    const struct {
        const char *line;
        const char *reason; // a part of the reason; "" when applied
    } rejected[] = {
        {"A1;Гвоздь", "Полей в строке 2, а нужно 7"},
        {"A1;Гвоздь;шт;5;20;;;", "Полей в строке 8"},
        {";Гвоздь;шт;5;20;;", "Не указан артикул"},
        {"N1;;шт;5;20;;", "Не указано наименование нового товара"},
        {"A1;;;12,3,4;;;", "Цена «12,3,4» — не число"},
        {"A1;;;;двадцать;;", "НДС «двадцать» — не число"},
        {"A1;;;-1;;;", "Цена меньше нуля"},
        {"A123456789012345678901;x;;;;;", "Артикул длиннее 20 знаков"},
        {"A1;;штуки-кусками;;;;", "Единица измерения длиннее 10 знаков"},
        {"A1;\"Гвоздь;шт;5;20;;", "Не закрыты кавычки в поле 2"},
    };
    for (const auto &c : rejected)
        EXPECT_TRUE(apply(QString::fromUtf8(c.line), w1).contains(QString::fromUtf8(c.reason))) << c.line;
    // Checked once after all the refusals, so a write by any of them would show here.
    EXPECT_EQ(goods(), before);

    // Empty fields leave the stored values alone: A1 keeps its name and its rate of 20, while "1
    // 234,50" is read as 1234.5, with the blank taken as a thousands separator.
    EXPECT_EQ(apply("A1;;кг;1 234,50;;Крепёж;", w1), QString());
    // A new article with a semicolon inside its quoted name and a point as the decimal sign, which
    // is accepted as well as the comma.
    EXPECT_EQ(apply("N1;\"Болт; M8\";шт;0.75;10;Крепёж;4321", w1), QString());
    // A1 in w2 keeps its old row, since the line was applied to w1 only. Doubled blanks are empty
    // columns.
    EXPECT_EQ(goods(), QStringLiteral("A1 %1 Гвоздь кг 1234.5 20 Крепёж  | A1 %2 Гвоздь шт 5 20   | N1 %1 Болт; M8 шт 0.75 10 Крепёж 4321")
                           .arg(w1)
                           .arg(w2));
    // Each of the two applied lines left an entry for its article and warehouse in ds_artc, and
    // the refused ones left none.
    EXPECT_EQ(rowsOf("SELECT ar_cod_artic, ar_id_sclad FROM ds_artc ORDER BY ar_cod_artic"),
              QStringLiteral("A1 %1 | N1 %1").arg(w1));
}

TEST_P(CatalogueLinesTest, WithSeveralWarehousesChosenOnlyTheLoginsRowsChange)
{
    mrl::db::Database connection = db();
    const int user = srv::CurrentUserId(connection);
    // Fatal if there is no user, because the warehouse restriction below is stored under this id.
    ASSERT_GT(user, 0);
    // Warehouse 0 stands for several chosen warehouses. The login has no rows in SEC_SCLAD yet, so
    // both rows of A1 change.
    EXPECT_EQ(apply("A1;Гвоздь 50;;;;;", 0), QString());
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_ARTIC FROM SCL_ARTC ORDER BY ID_SCLAD"),
              QStringLiteral("%1 Гвоздь 50 | %2 Гвоздь 50").arg(w1).arg(w2));
    // Without a single warehouse a new article has no place to go, so the line is rejected with a
    // reason.
    EXPECT_TRUE(apply("N1;Болт;шт;1;20;;", 0).contains(QStringLiteral("при одном выбранном складе")));

    // The login sees the first warehouse only.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", w1}});
    // One row in SEC_SCLAD is enough to confine the login to the warehouses listed there: w1 takes
    // the new name and w2 keeps "Гвоздь 50".
    EXPECT_EQ(apply("A1;Гвоздь 70;;;;;", 0), QString());
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_ARTIC FROM SCL_ARTC ORDER BY ID_SCLAD"),
              QStringLiteral("%1 Гвоздь 70 | %2 Гвоздь 50").arg(w1).arg(w2));
    // Naming a closed warehouse outright raises an error instead of returning a reason. The next
    // call does the same for an id that does not exist.
    EXPECT_THROW(apply("N1;Болт;шт;1;20;;", w2), mrl::Error);
    EXPECT_THROW(apply("N1;Болт;шт;1;20;;", w3 + 100), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'N1'"), QStringLiteral("0"));
}

// Changing an article asks the login's own right, as the goods card does;
// adding one is open to every login.
TEST_P(CatalogueLinesTest, ALoginDeniedCorrectionAddsButChangesNothing)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("clerk"), "pc-1");
    const QString role = addRole(QStringLiteral("clerks"), {clerk});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('CorrTovar', '', 'Коррекция', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    // A row in SEC_ITEMS takes the right away from the group rather than granting it: with it in
    // place the clerk is refused the correction below.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('CorrTovar', :g)", {{"g", group}});
    // Opened after the role and its denial are stored. The base connection stays in use for
    // reading the tables, so the checks do not depend on what the clerk may see.
    mrl::db::Database conn = connectAs(clerk, "pc-1");
    const QString before = goods();
    auto applyAs = [&](const char *line) {
        return mrl::db::callProcedure(conn, "Imt_APP_ARTC", {{"sclad", w1}, {"s", QString::fromUtf8(line)}})
            .resultSet()
            .rows.at(0)
            .value(0)
            .toString();
    };
    // Here the denial arrives as a reason in the result, not as an exception.
    EXPECT_EQ(applyAs("A1;Другое имя;;;;;"), QStringLiteral("Коррекция запрещена"));
    EXPECT_EQ(goods(), before);
    // The same login and the same denial, but N1 is not in the catalogue yet, so the line is an
    // addition and goes through.
    EXPECT_EQ(applyAs("N1;Новый;шт;1;20;;"), QString());
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'N1'"), QStringLiteral("Новый"));
}

// A goods list imported from another database: what a login may write
// through the import's procedures, and that a batch of them stores all or
// nothing.
TEST_P(CatalogueLinesTest, AnImportedRowTakesOnlyTheImportsColumnsUnderTheLoginsRights)
{
    // Only builds the call, so that several can be passed to callProcedures as one batch. The
    // opening stock is a parameter of its own, because NACH_KOLCH is refused among the values.
    const auto row = [this](const char *code, int sclad, const QVariantMap &values, double opening = 0) {
        return mrl::db::ProcCall{"I_IMPORT_GOODS_ROW",
                                 {{"cod_artic", code}, {"id_sclad", sclad}, {"opening", opening}, {"values", values}}};
    };
    const QString stock = "SELECT COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
    const QString before = goods() + stock;
    // Two logins, each lacking a single right, so a refusal can be traced to that right alone.
    mrl::db::Database noCorrection = connectDenied(QStringLiteral("CorrTovar"));
    mrl::db::Database noPrices = connectDenied(QStringLiteral("CorrPriceSpr"));
    // An empty message means that only the refusal itself is checked. In the last two cases the
    // first call would succeed alone, as adding N1 is open to the login; the second call fails and
    // must undo it.
    const struct {
        const char *what;
        mrl::db::Database on;
        QList<mrl::db::ProcCall> calls;
        const char *message;
    } refused[] = {
        {"a stock column", db(), {row("A1", w1, {{"KON_KOLCH", 99}})}, "Поле KON_KOLCH не принимается в справочник товаров"},
        {"the opening among the values", db(), {row("N1", w1, {{"NACH_KOLCH", 99}})},
         "Поле NACH_KOLCH не принимается в справочник товаров"},
        {"an opening that is no number", db(), {row("N1", w1, {}, std::nan(""))}, ""},
        {"a warehouse that is not there", db(), {row("N1", w3 + 100, {{"NAME_ARTIC", "Болт"}})}, ""},
        {"a changed article without CorrTovar", noCorrection, {row("A1", w1, {{"NAME_ARTIC", "Другое"}})},
         "Коррекция запрещена"},
        {"a price without CorrPriceSpr", noPrices, {row("N1", w1, {{"NAME_ARTIC", "Болт"}, {"CENA_ARTIC", 7}})},
         "Изменение цен Вам запрещено"},
        {"common fields changed without CorrTovar", noCorrection,
         {row("N1", w1, {{"NAME_ARTIC", "Болт"}}), {"I_IMPORT_GOODS_COMMON", {{"cod_artic", "A1"}, {"values", QVariantMap{{"S25", "x"}}}}}},
         ""},
        {"a later row failing", db(), {row("N1", w1, {{"NAME_ARTIC", "Болт"}}, 3), row("A1", w1, {{"OSTATOK", 1}})}, ""},
    };
    // Gives the call for the common fields an existing value that a refused batch could overwrite.
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, S25) VALUES ('A1', 'было')");
    for (const auto &c : refused) {
        // Adds the name of the case to any failure reported inside the loop.
        SCOPED_TRACE(c.what);
        try {
            mrl::db::callProcedures(c.on, c.calls);
            // Records a failure without throwing, so the handler below does not swallow it and the
            // checks after it still run.
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            // The text is compared only where the case gives one; elsewhere any mrl::Error will
            // do.
            if (*c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
        EXPECT_EQ(goods() + stock, before);
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, S25 FROM ALL_ARTC"), "A1 было");
    }

    // Adding is open to a login that may not correct; the opening is the row's stock.
    const std::vector<mrl::db::ProcResult> added = mrl::db::callProcedures(
        noCorrection, {row("N1", w1, {{"NAME_ARTIC", "Болт"}}, 3),
                       {"I_IMPORT_GOODS_COMMON", {{"cod_artic", "N1"}, {"values", QVariantMap{{"S25", "новое"}}}}}});
    // Results come in the order of the calls, so index 0 is the row of N1. The output tells an
    // added row from a changed one.
    EXPECT_TRUE(added[0].output("added").toBool());
    // The same procedure called singly, with the parameters taken from the prepared call.
    const mrl::db::ProcResult changed = mrl::db::callProcedure(db(), "I_IMPORT_GOODS_ROW",
                                                               row("A1", w1, {{"NAME_ARTIC", "Гвоздь 50"}, {"CENA_ARTIC", 6}}).params);
    EXPECT_FALSE(changed.output("added").toBool());
    // The opening of 3 fills the opening, the current and the free stock of N1 alike. A1 was
    // changed without an opening and stays at 0.
    EXPECT_EQ(rowsOf(stock), QStringLiteral("A1 %1 0 0 0 | A1 %2 0 0 0 | N1 %1 3 3 3").arg(w1).arg(w2));
    // N1 was imported without a price and reads 0, while A1 takes both its new name and its new
    // price.
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC", {{"w", w1}}),
              "Гвоздь 50 6 | Болт 0");
    // The common fields of N1 are created by the import, and those of A1 stay as they were.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, S25 FROM ALL_ARTC ORDER BY 1"), "A1 было | N1 новое");
}

// Inherits the stock of A1 in w1 and w2, which makes a product with that code a clash and any
// other code a new article.
class CrmProductTakeTest : public CatalogueLinesTest {
protected:
    int product(const QString &code, const QString &name)
    {
        // The group is added only if it is missing, so a test may create several products and they
        // share one group.
        db().exec("INSERT INTO crm_productgroups (pg_groupname) SELECT 'Метизы' WHERE NOT EXISTS"
                  " (SELECT 1 FROM crm_productgroups WHERE pg_groupname = 'Метизы')");
        // Selecting from the group supplies its generated id within the same statement.
        db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_OKDP_ARTIC, PR_WEIGHT)"
                  " SELECT :a, :n, pg_groupid, '2594', 0.25 FROM crm_productgroups WHERE pg_groupname = 'Метизы'",
                  {{"a", code}, {"n", name}});
        // The id is looked up by article code, so a test must not create two products with one
        // code.
        return db().scalar("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a", {{"a", code}}).toInt();
    }

    // Mode 0 takes the product into the given warehouse, mode 1 into every warehouse the login may
    // use. The answer is a reason, empty on success.
    QString take(int id, int sclad, int mode)
    {
        const mrl::db::ProcResult r =
            mrl::db::callProcedure(db(), "crmPRODtoARTC", {{"pr_id", id}, {"sclad", sclad}, {"all_scl", mode}});
        return r.resultSet().rows.at(0).value(0).toString();
    }
};

TEST_P(CrmProductTakeTest, TheProductBecomesAnArticleWhereItIsMissing)
{
    const int bolt = product(QStringLiteral("B8"), QStringLiteral("Болт М8"));
    EXPECT_EQ(take(bolt, w2, 0), QString());
    // Name, group, code and weight come from the product, and the stock starts at 0. Only w2 has a
    // row, because mode 0 leaves the others alone.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_ARTIC, NGROUP_TVR, OKDP_ARTIC, VES_EDINIC, KON_KOLCH FROM SCL_ARTC"
                     " WHERE COD_ARTIC = 'B8'"),
              QStringLiteral("%1 Болт М8 Метизы 2594 0.25 0").arg(w2));
    // Every warehouse: the two others get it, the second keeps its row.
    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Свой болт' WHERE COD_ARTIC = 'B8'");
    // w2 already has B8 and this is no obstacle, because the warehouse named in the call, w1,
    // lacks it.
    EXPECT_EQ(take(bolt, w1, 1), QString());
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'B8' ORDER BY ID_SCLAD"),
              QStringLiteral("%1 Болт М8 | %2 Свой болт | %3 Болт М8").arg(w1).arg(w2).arg(w3));
}

TEST_P(CrmProductTakeTest, ARefusalWritesNothing)
{
    const int nail = product(QStringLiteral("A1"), QStringLiteral("Гвоздь из каталога"));
    const QString before = goods();
    // The clash is in the named warehouse itself, so the call is refused even in mode 1, and w3,
    // which lacks A1, gets nothing either.
    EXPECT_EQ(take(nail, w1, 1), QStringLiteral("Товар с артикулом «A1» уже есть на складе"));
    // An id well past the only product of this test. The call comes before the restriction below,
    // so w3 is still open and the missing product is the sole reason.
    EXPECT_EQ(take(nail + 1000, w3, 0), QStringLiteral("Товар каталога не найден"));
    mrl::db::Database connection = db();
    // From here on the login may use w1 only, and the calls below depend on it.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)",
              {{"u", srv::CurrentUserId(connection)}, {"w", w1}});
    // This procedure reports a closed warehouse as a reason, where Imt_APP_ARTC raises an error.
    EXPECT_EQ(take(nail, w3, 0), QStringLiteral("Склад %1 недоступен").arg(w3));
    EXPECT_EQ(goods(), before);
    // With the login's warehouses only, every-warehouse mode stays inside them.
    const int bolt = product(QStringLiteral("B8"), QStringLiteral("Болт М8"));
    // The same mode gave rows in w1 and w3 in the test above; with the restriction it succeeds but
    // writes to w1 alone.
    EXPECT_EQ(take(bolt, w1, 1), QString());
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = 'B8'"), QString::number(w1));
}

MAREL_DB_ENGINES(CatalogueLinesTest);
// The derived fixture is a suite of its own, so the line for its base does not cover it.
MAREL_DB_ENGINES(CrmProductTakeTest);

} // namespace
