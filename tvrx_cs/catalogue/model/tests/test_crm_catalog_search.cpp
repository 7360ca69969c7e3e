// The search in the customer-relations catalogue by each mode and column,
// and the article a taken product becomes, read back for the goods list.

#include "tvrx_cs/catalogue/model/CrmCatalogSearch.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Three products whose names hold the same word capitalised, in small letters and in the middle,
// so that the modes and the handling of case give different answers.
class CrmCatalogSearchTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Neither a skip nor a fatal failure in the base SetUp ends this function by itself; going
        // on would insert into a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        for (const auto &[code, name, okdp] : {std::tuple{"B8", "Болт М8", "2594"}, std::tuple{"B10", "болт М10", "2595"},
                                               std::tuple{"G1", "Гайка М8 под болт", "3100"}})
            db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_OKDP_ARTIC) VALUES (:a, :n, :o)",
                      {{"a", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}, {"o", QString::fromUtf8(okdp)}});
    }

    // Builds the search for this engine's dialect, runs it and joins the codes with blanks in
    // result order, so the expected strings check the sorting as well.
    QString found(const char *column, const char *value, int mode)
    {
        const tvrx::TCrmCatalogSearch s =
            tvrx::BuildCrmCatalogSearch(db().dialect(), QString::fromLatin1(column), QString::fromUtf8(value), mode);
        mrl::db::Query q(db(), s.sql);
        q.bindAll(s.params);
        q.exec();
        QStringList codes;
        // The code is read by position, so the search must keep the article as its second column.
        while (q.next())
            codes << q.value(1).toString();
        return codes.join(QLatin1Char(' '));
    }
};

TEST_P(CrmCatalogSearchTest, ModesAndColumns)
{
    // Mode 0 matches the beginning, 1 any place and 2 the whole value. "БОЛТ" in mode 0 finds both
    // bolts but not G1, where the word comes last; "Болт" in mode 2 finds nothing. Matching names
    // ignores case, but their order does not: "Г" of G1 sorts before the small "б" of B10.
    const struct {
        const char *column, *value;
        int mode;
        const char *codes;
    } cases[] = {
        {"PR_ARTICUL", "B", 0, "B10 B8"},
        {"PR_NAME", "БОЛТ", 0, "B8 B10"},
        {"PR_NAME", "болт", 1, "B8 G1 B10"},
        {"PR_NAME", "Болт М8", 2, "B8"},
        {"PR_NAME", "Болт", 2, ""},
        {"PR_OKDP_ARTIC", "259", 0, "B8 B10"},
        // Anything else searches the article.
        {"PR_NAME; DROP TABLE CRM_PRODUCT", "G", 0, "G1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(found(c.column, c.value, c.mode), QString::fromUtf8(c.codes)) << c.column << " " << c.value << " " << c.mode;
    }
}

TEST_P(CrmCatalogSearchTest, TheTakenArticleReadsBack)
{
    const int id = db().scalar("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = 'B8'").toInt();
    const int w = insertWarehouse(QStringLiteral("Основной"));
    EXPECT_EQ(tvrx::CrmProductCode(db(), id), QStringLiteral("B8"));
    // An empty string means the product was taken. The second call reports the duplicate through
    // its return value, not by throwing.
    EXPECT_EQ(tvrx::TakeCrmProduct(db(), id, w, 0), QString());
    EXPECT_EQ(tvrx::TakeCrmProduct(db(), id, w, 0), QStringLiteral("Товар с артикулом «B8» уже есть на складе"));
    // The country is kept in ALL_ARTC, apart from the warehouse's row, so reading back has to
    // bring the two together.
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('B8', 'Китай')");
    const tvrx::TTakenArticle a = tvrx::ReadTakenArticle(db(), QStringLiteral("B8"), w);
    EXPECT_EQ(a.value(QStringLiteral("name_artic")).toString(), QStringLiteral("Болт М8"));
    EXPECT_EQ(a.value(QStringLiteral("OKDP_ARTIC")).toString(), QStringLiteral("2594"));
    EXPECT_EQ(a.value(QStringLiteral("COUNTRY")).toString(), QStringLiteral("Китай"));
    EXPECT_EQ(a.value(QStringLiteral("ID_SCLAD")).toInt(), w);
    // The article code must appear once in the combined columns, whatever its case, or a look-up
    // by name would be ambiguous.
    EXPECT_EQ(a.columns.filter(QStringLiteral("COD_ARTIC"), Qt::CaseInsensitive).size(), 1);
    // The article was taken into warehouse w only; for another id the result has no columns at
    // all, which is how a caller can tell that nothing was found.
    EXPECT_TRUE(tvrx::ReadTakenArticle(db(), QStringLiteral("B8"), w + 1).columns.isEmpty());
}

MAREL_DB_ENGINES(CrmCatalogSearchTest);

} // namespace
