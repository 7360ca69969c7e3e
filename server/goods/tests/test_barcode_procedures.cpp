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
#include "platform/db/ProcedureClient.h"

#include <gtest/gtest.h>

#include <QDate>

#include <atomic>
#include <thread>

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
        w2 = insertWarehouse(QStringLiteral("Дальний"));
        // A1 and B2 are goods of the first warehouse, F5 of the second only.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD) VALUES ('A1', :w1), ('B2', :w1), ('F5', :w2)",
                  {{"w1", w1}, {"w2", w2}});
        code("F5", QVariant(), QVariant(), "4600000000080", 3005, QVariant());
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
                    const QVariant &cash, const QString &cashText = {}, int checks = 3, int kind = 0)
    {
        return saveOn(db(), art, batch, expiry, barcode, cash, cashText, checks, kind);
    }
    ProcResult saveOn(mrl::db::Database conn, const QString &art, const QVariant &batch, const QVariant &expiry,
                      const QString &barcode, const QVariant &cash, const QString &cashText = {}, int checks = 3,
                      int kind = 0)
    {
        return mrl::db::callProcedure(conn, "I_SAVE_BARCODE",
                                      {{"barcode", barcode}, {"code", cash}, {"cod_artic", art}, {"id_sclad", w1},
                                       {"partia", batch}, {"srok", expiry}, {"skip_bar", checks}, {"code_char", cashText},
                                       {"kolc", 1.0}, {"kind", kind}});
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
    int w2 = 0;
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
        {"C3", QVariant(), QVariant(), "4600000000011", QVariant(), 5},           // other goods of this warehouse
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

TEST_P(BarcodeProceduresTest, ResultsOfTheChecks)
{
    // A1 without lot holds 4600000000028 and 1002; F5 lives in the second
    // warehouse only and holds 4600000000080 and 3005.
    const struct {
        const char *what;
        QString art;
        QVariant batch;
        QString barcode;
        QVariant cash;
        int checks;
        int result;
        QString outBarcode;
        int outCode;
    } cases[] = {
        {"other warehouse's bar code, asked", "C3", QVariant(), "4600000000080", QVariant(), 1, 6, "4600000000080", 0},
        {"other warehouse's bar code, not asked: still not shared", "C3", QVariant(), "4600000000080", QVariant(), 0, 5,
         "4600000000080", 0},
        {"other warehouse's cash code, asked", "C3", QVariant(), "4600000000097", 3005, 1, 61, "4600000000097", 3005},
    };
    const QString before = storedCodes();
    for (const auto &c : cases) {
        const ProcResult r = save(c.art, c.batch, QVariant(), c.barcode, c.cash, QString(), c.checks);
        EXPECT_EQ(r.returnValue, c.result) << c.what;
        EXPECT_EQ(r.output("barcode").toString(), c.outBarcode) << c.what;
        EXPECT_EQ(r.output("code").toInt(), c.outCode) << c.what;
    }
    EXPECT_EQ(storedCodes(), before);
    // Without the question a cash code of the other warehouse is shared.
    EXPECT_EQ(save("C3", QVariant(), QVariant(), "4600000000097", 3005, QString(), 0).returnValue, 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CODE WHERE CODE = 3005").toInt(), 2);
}

TEST_P(BarcodeProceduresTest, StoredCodesOfALotAndKind)
{
    code("A1", QVariant(), QVariant(), "4600000000110", 1003, 12.0);
    db().exec("UPDATE SCL_CODE SET BAR_KIND = 2 WHERE BARCODE = '4600000000110'");
    const auto get = [&](const QVariant &batch, const QVariant &expiry, int kind) {
        const ProcResult r = mrl::db::callProcedure(
            db(), "I_GET_BARCODE",
            {{"barcode", QVariant()}, {"code", QVariant()}, {"cod_artic", "A1"}, {"id_sclad", w1}, {"partia", batch},
             {"srok", expiry}, {"kind", kind}, {"kolc", QVariant()}});
        return QStringList{r.output("barcode").toString(), r.output("code").toString(),
                           QString::number(r.output("kolc").toDouble())}
            .join('|');
    };
    EXPECT_EQ(get(QVariant(), QVariant(), 0), "4600000000028|1002|1");
    EXPECT_EQ(get(QString(QChar(0xA0)), QVariant(), 2), "4600000000110|1003|12");
    EXPECT_EQ(get("L1", QDate(2026, 5, 1), 0), "4600000000011|1001|6");
    EXPECT_EQ(get("L1", QVariant(), 0), "||1"); // the lot without expiry is another
}

TEST_P(BarcodeProceduresTest, CashCodesAreIssuedFromTheCounter)
{
    // A typed code above the counter's start is stepped over, and the
    // largest stored code does not decide the next one.
    code("Z9", QVariant(), QVariant(), QVariant(), 10000001, QVariant());
    code("Z8", QVariant(), QVariant(), QVariant(), 99999999, QVariant());
    ProcResult r = save("C3", QVariant(), QVariant(), "4600000000127", QVariant());
    EXPECT_EQ(r.returnValue, 0);
    EXPECT_EQ(r.output("code").toInt(), 10000000);
    EXPECT_EQ(save("C4", QVariant(), QVariant(), "4600000000134", 0).output("code").toInt(), 10000002);
    // A row that has a code keeps it when none is given.
    EXPECT_EQ(save("C3", QVariant(), QVariant(), "4600000000141", QVariant()).output("code").toInt(), 10000000);
}

TEST_P(BarcodeProceduresTest, TwoWorkstationsSavingOneNewCode)
{
    mrl::db::Database other = otherConnection();
    // The first save's transaction is held in this process; the second comes as a workstation's.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    EXPECT_EQ(save("C3", QVariant(), QVariant(), "4600000000158", QVariant()).returnValue, 0);
    std::atomic<bool> done{false};
    int second = -1;
    std::thread saving = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            second = saveOn(conn, "C4", QVariant(), QVariant(), "4600000000158", QVariant()).returnValue;
        },
        done);
    db().commit();
    saving.join();
    // The second waited for the first and found the code taken (C3 is no
    // goods of a warehouse: asked as another warehouse's).
    EXPECT_EQ(second, 6);
    EXPECT_EQ(db().scalar("SELECT ARTIC FROM SCL_CODE WHERE BARCODE = '4600000000158'").toString(), "C3");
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
