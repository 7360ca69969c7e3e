// Goods generated on a receipt: numbered copies of one article with empty
// balances, the supplier and goods type of the call, and nothing made when
// a code of the run cannot be.

#include "server/ProcedureRegistry.h"
#include "server/goods/GoodsGeneration.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using mrl::db::ProcResult;

namespace {

// Seeds one article, SH, with balances, supplier, goods type and country, then has I_GEN_GOODS
// make numbered copies of it. generate() passes the call's parameters on and codesOf() lists the
// codes the procedure returned, while the tests read SCL_ARTC and ALL_ARTC to see what was stored.
// Impossible codes and too large a count throw; a missing source comes back as return value 1, and
// a count of zero or less makes nothing and returns 0.
class GoodsGenerationTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC) VALUES ('46 Обувь')");
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC) VALUES ('20 Одежда')");
        // All four balances differ from 0, so zeros in a copy prove they were reset. The price 150
        // and the unit are there to be carried over.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH,"
                  " REZ_KOLCH, UCHET_SUM, CENA_ARTIC, EDIN_IZMER) VALUES ('SH', :w, 'Ботинки', 'Завод', '20 Одежда',"
                  " 5, 7, 6, 700, 150, 'пар')",
                  {{"w", w1}});
        db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('SH', 'Италия')");
    }

    // The start number is a variant so that a case can leave it null.
    ProcResult generate(const QString &article, int sclad, int count, const QString &sender, const QString &kind,
                        const QVariant &start)
    {
        return mrl::db::callProcedure(db(), "I_GEN_GOODS",
                                      {{"cod_artic", article}, {"id_sclad", sclad}, {"kolc", count},
                                       {"ot_kogo", sender}, {"gen", kind}, {"start", start}});
    }

    // Keeps the order of the result set, which lets a test check that the copies come back in
    // number order.
    static QString codesOf(const ProcResult &r)
    {
        QStringList codes;
        const mrl::db::ResultTable &t = r.resultSet();
        for (int i = 0; i < t.rowCount(); ++i)
            codes << t.value(i, "COD_ARTIC").toString();
        return codes.join(' ');
    }

    int w1 = 0, w2 = 0;
};

TEST_P(GoodsGenerationTest, CopiesAreNumberedWithEmptyBalances)
{
    // Start 9 with 3 copies gives 9, 10 and 11: the number is not padded when it gains a digit.
    // The spaces around the sender must not reach DOP2_ARTIC.
    const ProcResult r = generate("SH", w1, 3, " Фабрика ", "46 Обувь", 9);
    EXPECT_EQ(r.returnValue, 0);
    EXPECT_EQ(codesOf(r), "SH-9 SH-10 SH-11");
    EXPECT_EQ(r.resultSet().value(0, "ID_SCLAD").toInt(), w1);
    // The number is added to the name too. Names sort as text, so 10 and 11 come before 9 here,
    // unlike in the returned codes.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_ARTIC, DOP2_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_SUM,"
                     " CENA_ARTIC, EDIN_IZMER FROM SCL_ARTC WHERE COD_ARTIC LIKE 'SH-%' ORDER BY NAME_ARTIC"),
              "SH-10 Ботинки 10 Фабрика 46 Обувь 0 0 0 0 150 пар | SH-11 Ботинки 11 Фабрика 46 Обувь 0 0 0 0 150 пар"
              " | SH-9 Ботинки 9 Фабрика 46 Обувь 0 0 0 0 150 пар");
    // The country lives in ALL_ARTC, so a copy needs its own row there as well.
    EXPECT_EQ(rowsOf("SELECT COUNTRY FROM ALL_ARTC WHERE COD_ARTIC = 'SH-10'"), "Италия");
    // The source stays as it was.
    EXPECT_EQ(rowsOf("SELECT DOP2_ARTIC, TIP_TOVR, KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'SH'"), "Завод 20 Одежда 7");
}

TEST_P(GoodsGenerationTest, BlankSenderAndUnknownTypeKeepTheSourcesOwn)
{
    const struct {
        QString kind;
        QVariant start;
        QString expected;
    } cases[] = {
        {"нет такого", 1, "SH-1 Завод 20 Одежда"},
        {QString(), QVariant(), "SH-1 Завод 20 Одежда"}, // no start number: from 1
    };
    for (const auto &c : cases) {
        // Removes the copy of the round before; otherwise SH-1 would be taken and the second case
        // refused.
        db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC <> 'SH'");
        EXPECT_EQ(codesOf(generate("SH", w1, 1, "  ", c.kind, c.start)), "SH-1");
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, DOP2_ARTIC, TIP_TOVR FROM SCL_ARTC WHERE COD_ARTIC <> 'SH'"), c.expected);
    }
}

TEST_P(GoodsGenerationTest, NothingIsMadeWhenACodeCannotBe)
{
    // SH-2 is taken in the warehouse: the run stops before it and SH-1 goes too.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('SH-2', :w, 'Другое')", {{"w", w1}});
    // The run wants SH-1, SH-2 and SH-3 and fails at the second. Both tables are looked at, since
    // a copy writes to each of them.
    EXPECT_THROW(generate("SH", w1, 3, QString(), QString(), 1), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC"), "SH | SH-2");
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM ALL_ARTC"), "SH");

    // A code one character longer than the code column.
    const QString longCode = QString(db().catalogue().columnMaxLength("SCL_ARTC", "COD_ARTIC") - 1, QLatin1Char('L'));
    // The source fits its column with one character to spare, and "-1" adds two. With a column of
    // 20 that is 19 + 2 = 21, so the source is valid and only the copy's code is too long.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES (:c, :w, 'Длинный')",
              {{"c", longCode}, {"w", w1}});
    EXPECT_THROW(generate(longCode, w1, 1, QString(), QString(), 1), mrl::Error);
    // One more than the limit is refused before it can be half done.
    EXPECT_THROW(generate("SH", w1, srv::kMaxGeneratedGoods + 1, QString(), QString(), 1), mrl::Error);
    // SH, SH-2 and the long source: just what the test and its fixture inserted.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC").toInt(), 3);
}

TEST_P(GoodsGenerationTest, MissingSourceOrNoCountMakesNothing)
{
    // A source that is not in the asked warehouse counts as missing even if another warehouse has
    // it. A count of 0 or -3 is no error: result 0 and no rows.
    const struct {
        QString article;
        bool secondWarehouse; // SH has no row there
        int count;
        int result;
    } cases[] = {{"SH", true, 2, 1}, {"NONE", false, 2, 1}, {"SH", false, 0, 0}, {"SH", false, -3, 0}};
    for (const auto &c : cases) {
        const ProcResult r = generate(c.article, c.secondWarehouse ? w2 : w1, c.count, QString(), QString(), 1);
        EXPECT_EQ(r.returnValue, c.result) << qPrintable(c.article) << " " << c.count;
        EXPECT_EQ(r.resultSet().rowCount(), 0);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC").toInt(), 1);
}

MAREL_DB_ENGINES(GoodsGenerationTest);

} // namespace
