// Bar codes and cash-register codes: the goods and lot a code finds (a lot
// without batch or expiry included, an unknown code finding nothing), and
// saving a code, which never lets one code name two lots.

#include "server/ProcedureRegistry.h"
#include "server/goods/BarcodeProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

using mrl::db::ProcResult;

namespace {

class BarcodeProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        // A1 lot L1 with expiry, A1 without lot (both NULL), B2 with a batch only.
        code("A1", "L1", QDate(2026, 5, 1), "4600000000011", 1001, 6.0);
        code("A1", QVariant(), QVariant(), "4600000000028", 1002, QVariant());
        code("B2", "K7", QVariant(), "4600000000035", QVariant(), 2.0);
    }

    void code(const QString &art, const QVariant &batch, const QVariant &expiry, const QVariant &barcode,
              const QVariant &cash, const QVariant &kolc)
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC)"
                  " VALUES (:a, :p, :d, 0, :b, :c, :q)",
                  {{"a", art}, {"p", batch}, {"d", expiry}, {"b", barcode}, {"c", cash}, {"q", kolc}});
    }

    // "article|batch|dd.mm.yyyy|kolc", "none" when no goods comes back.
    QString find(const QVariant &barcode, const QVariant &cash)
    {
        const ProcResult r = mrl::db::callProcedure(db(), "I_GET_ART_BY_CODE",
                                                    {{"barcode", barcode}, {"code", cash}, {"cod_artic", QVariant()},
                                                     {"partia", QVariant()}, {"srok", QVariant()}, {"kolc", QVariant()}});
        EXPECT_EQ(r.returnValue, 0);
        if (r.output("cod_artic").isNull())
            return QStringLiteral("none");
        return QStringList{r.output("cod_artic").toString(),
                           r.output("partia").isNull() ? QStringLiteral("-") : r.output("partia").toString(),
                           r.output("srok").isNull() ? QStringLiteral("-")
                                                     : r.output("srok").toDate().toString("dd.MM.yyyy"),
                           QString::number(r.output("kolc").toDouble())}
            .join('|');
    }

    ProcResult save(const QString &art, const QVariant &batch, const QVariant &expiry, const QString &barcode,
                    const QVariant &cash, const QString &cashText = {})
    {
        return mrl::db::callProcedure(db(), "I_SAVE_BARCODE",
                                      {{"barcode", barcode}, {"code", cash}, {"cod_artic", art}, {"id_sclad", w1},
                                       {"partia", batch}, {"srok", expiry}, {"skip_bar", 3}, {"code_char", cashText},
                                       {"kolc", 1.0}, {"kind", 0}});
    }

    QString storedCodes()
    {
        QStringList rows;
        mrl::db::Query q(db());
        q.exec("SELECT ARTIC, PARTIA, BARCODE, CODE FROM SCL_CODE ORDER BY ARTIC, BARCODE");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString()}
                        .join(':');
        return rows.join(' ');
    }

    int w1 = 0;
};

TEST_P(BarcodeProceduresTest, CodeFindsItsGoodsAndLot)
{
    const struct {
        QVariant barcode;
        QVariant cash;
        QString expected;
    } cases[] = {
        {"4600000000011", QVariant(), "A1|L1|01.05.2026|6"},
        {" 4600000000011 ", QVariant(), "A1|L1|01.05.2026|6"},
        // No batch, no expiry, no quantity stored: NULLs and one unit.
        {"4600000000028", QVariant(), "A1|-|-|1"},
        {"4600000000035", QVariant(), "B2|K7|-|2"},
        // The cash-register page sends no bar code.
        {QVariant(), 1002, "A1|-|-|1"},
        {QString(), 1001, "A1|L1|01.05.2026|6"},
        {"4600000000099", QVariant(), "none"},
        {QVariant(), 9999, "none"},
        {QVariant(), QVariant(), "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find(c.barcode, c.cash), c.expected) << qPrintable(c.barcode.toString()) << " " << c.cash.toInt();
}

TEST_P(BarcodeProceduresTest, SavedCodeIsFoundAndReplacesTheLotsOldOne)
{
    ProcResult r = save("C3", "M1", QDate(2027, 1, 31), "4600000000042", QVariant(), "12 34_");
    EXPECT_EQ(r.returnValue, 0);
    EXPECT_EQ(r.output("code").toInt(), 1234);
    EXPECT_EQ(find("4600000000042", QVariant()), "C3|M1|31.01.2027|1");
    EXPECT_EQ(find(QVariant(), 1234), "C3|M1|31.01.2027|1");

    // The lot without batch and expiry keeps one row: its code is replaced.
    r = save("A1", QString(QChar(0xA0)), QVariant(), "4600000000059", 10000005);
    EXPECT_EQ(r.returnValue, 0);
    EXPECT_EQ(r.output("code").toInt(), 10000005);
    EXPECT_EQ(find("4600000000028", QVariant()), "none");
    EXPECT_EQ(find("4600000000059", QVariant()), "A1|-|-|1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CODE WHERE ARTIC = 'A1'").toInt(), 2);

    // Saving the lot's own code again is no conflict.
    EXPECT_EQ(save("B2", "K7", QVariant(), "4600000000035", QVariant()).returnValue, 0);
}

TEST_P(BarcodeProceduresTest, CodeOfAnotherLotIsRefusedAndNothingChanges)
{
    const QString before = storedCodes();
    const struct {
        QString art;
        QVariant batch;
        QVariant expiry;
        QString barcode;
        QVariant cash;
        int result;
    } cases[] = {
        {"C3", QVariant(), QVariant(), "4600000000011", QVariant(), 5},           // other goods
        {"A1", "L1", QVariant(), "4600000000011", QVariant(), 5},                 // same goods, lot without expiry
        {"A1", QVariant(), QDate(2026, 5, 1), "4600000000028", QVariant(), 5},    // the NULL lot is another
        {"A1", "L9", QDate(2026, 5, 1), "4600000000035", QVariant(), 5},          // B2's code
        {"C3", QVariant(), QVariant(), "4600000000066", 1001, 51},                // a cash code of A1
        {"B2", "K7", QVariant(), "4600000000035", 1002, 51},
    };
    for (const auto &c : cases) {
        const ProcResult r = save(c.art, c.batch, c.expiry, c.barcode, c.cash);
        EXPECT_EQ(r.returnValue, c.result) << qPrintable(c.art + " " + c.barcode);
    }
    EXPECT_EQ(storedCodes(), before);
    EXPECT_EQ(find("4600000000011", QVariant()), "A1|L1|01.05.2026|6");
}

TEST_P(BarcodeProceduresTest, SaveWithoutArticleIsAnError)
{
    const QString before = storedCodes();
    EXPECT_THROW(save(QString(), QVariant(), QVariant(), "4600000000073", QVariant()), mrl::Error);
    EXPECT_THROW(save("C3", QString(21, 'X'), QVariant(), "4600000000073", QVariant()), mrl::Error);
    EXPECT_EQ(storedCodes(), before);
}

TEST_P(BarcodeProceduresTest, TableHoldsEachBarCodeOnce)
{
    // The guard that stops two workstations storing one code between the
    // procedure's test and its write; rows without a bar code are many.
    try {
        code("C3", QVariant(), QVariant(), "4600000000011", QVariant(), QVariant());
        ADD_FAILURE() << "a repeated bar code was stored";
    } catch (const mrl::db::SqlError &e) {
        EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::UniqueKey);
    }
    code("C3", QVariant(), QVariant(), QVariant(), 3001, QVariant());
    code("C4", QVariant(), QVariant(), QVariant(), 3002, QVariant());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CODE WHERE BARCODE IS NULL").toInt(), 2);
}

MAREL_DB_ENGINES(BarcodeProceduresTest);

} // namespace
