// The catalogue test against a reference warehouse on both engines: which
// rows each criterion reports (nulls as the criteria compare them), the
// reference's own rows never, and new codes that stay unique in the
// warehouse however many rows share their first six characters.

#include "tvrx_cs/reports/model/CatalogueTest.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class CatalogueTestTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        ref = insertWarehouse(QStringLiteral("Эталон"));
        w1 = insertWarehouse(QStringLiteral("Первый"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        const QVariant none;
        const struct {
            const char *code;
            int w;
            QVariant name, group, tv3, price;
        } rows[] = {
            // Equal: a null and an empty group, a sub-group 2 null on one side.
            {"AAA", ref, "Чай", "", "x", 10.0},
            {"AAA", w1, "Чай", none, none, 10.0},
            {"BBB", ref, "Кофе", "Напитки", none, none},
            {"BBB", w1, "Кофе молотый", "Напитки", none, 0.0},
            {"CCC", ref, "Сок", "Напитки", "a", 5.0},
            {"CCC", w2, "Сок", "Напитки", "b", 6.0},
            {"DDD", ref, "Вода", none, none, none}, // only the reference has it
        };
        for (const auto &r : rows)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV3, CENA_BZNAL)"
                      " VALUES (:c, :w, :n, :g, :t, :p)",
                      {{"c", QString::fromUtf8(r.code)}, {"w", r.w}, {"n", r.name}, {"g", r.group}, {"t", r.tv3},
                       {"p", r.price}});
    }

    QStringList found(const TCatalogueCriteria &c, int reference)
    {
        mrl::db::Query q = RunReportSql(db(), BuildCatalogueTestSql(c, reference));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1/%2").arg(q.value("COD_ARTIC").toString()).arg(q.value("ID_SCLAD").toInt() == w1 ? 1 : q.value("ID_SCLAD").toInt() == w2 ? 2 : 0);
        return out;
    }

    int ref = 0, w1 = 0, w2 = 0;
};

TEST_P(CatalogueTestTest, EachCriterionReportsItsDifferences)
{
    TCatalogueCriteria name, groups, price, all;
    name.name = true;
    groups.groups = true;
    price.wholesale = true;
    all = {true, true, true, true, true, true};
    const struct {
        const char *what;
        TCatalogueCriteria criteria;
        QStringList rows;
    } cases[] = {
        {"name", name, {"BBB/1"}},
        {"groups: TV3 of both sides set", groups, {"CCC/2"}},
        // A null price is 0: BBB's are equal.
        {"wholesale price", price, {"CCC/2"}},
        {"all", all, {"BBB/1", "CCC/2"}},
        {"none", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.criteria, ref), c.rows);
    }
    // Another reference: its own rows are never listed, and AAA stays equal
    // the other way round too.
    EXPECT_EQ(found(all, w1), (QStringList{"BBB/0"}));
}

TEST_P(CatalogueTestTest, NewCodesStayUniqueInTheWarehouse)
{
    for (const char *code : {"  чайник-1", "чайник-2", "ЧАЙНИК1"})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES (:c, :w, 'Чайник')",
                  {{"c", QString::fromUtf8(code)}, {"w", w1}});
    EXPECT_EQ(NewArticleCode(db(), w1, QStringLiteral("  чайник-1")), QStringLiteral("ЧАЙНИК2"));
    EXPECT_EQ(NewArticleCode(db(), w2, QStringLiteral("  чайник-1")), QStringLiteral("ЧАЙНИК1"));
    EXPECT_EQ(NewArticleCode(db(), w1, QStringLiteral("ab")), QStringLiteral("AB1"));

    // Two rows of the same six characters in one go; then a row that is no
    // longer there stops the run and keeps what was done.
    EXPECT_EQ(RenameTestedArticles(db(), {{w1, QStringLiteral("  чайник-1")}, {w1, QStringLiteral("чайник-2")}}), 2);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC", {{"w", w1}}),
              "AAA | BBB | ЧАЙНИК1 | ЧАЙНИК2 | ЧАЙНИК3");
    EXPECT_THROW(RenameTestedArticles(db(), {{w1, QStringLiteral("AAA")}, {w1, QStringLiteral("нет такого")}}), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC", {{"w", w1}}),
              "AAA1 | BBB | ЧАЙНИК1 | ЧАЙНИК2 | ЧАЙНИК3");
}

MAREL_DB_ENGINES(CatalogueTestTest);

} // namespace
