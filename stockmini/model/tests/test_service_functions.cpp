// The service functions: the recalculations answer through their
// procedures, and only a lot that is empty and named by no movement line of
// its own article, expiry and lot code goes.

#include "stockmini/model/ServiceFunctions.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

class ServiceFunctionsTest : public stockmini::testing::CustodyDbTest {
protected:
    // The article in both warehouses and a document for each line's UNICUM_NUM.
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        for (int warehouse : {w, other})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NACH_KOLCH) VALUES ('A1', :w, 'Товар', 'ТОВАР', 2)",
                      {{"w", warehouse}});
        for (int u = 1; u <= 5; ++u)
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR) VALUES (:u, 'П', :w, :d)",
                      {{"u", u}, {"w", w}, {"d", QDate(2026, 3, 1)}});
    }
};

TEST_P(ServiceFunctionsTest, OnlyEmptyLotsNoMovementNamesGo)
{
    const QDate day(2026, 3, 1);
    const QVariant none;
    const struct {
        const char *lot;
        QVariant expiry;
        double balance, newPeriod;
        bool ownWarehouse;
        bool stays;
    } lots[] = {
        {"L1", day, 0, 0, true, false},       // empty, nothing names it
        {"L2", day, 0, 0, true, true},        // a line of the same expiry and lot
        {"L3", none, 0, 0, true, true},       // a line without expiry names it
        {"L4", none, 0, 0, true, false},      // only a line dated 01.01.1753 has its code
        {"L5", day, 0, 0, true, false},       // its line is in the other warehouse
        {"L6", day, 1, 0, true, true},        // not empty
        {"L7", day, 0, 2, true, true},        // not empty for the new period
        {"L8", day, 0, 0, false, true},       // another warehouse's
        {nullptr, day, 0, 0, true, true},     // no lot code: a line with an empty one names it
    };
    for (const auto &l : lots)
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD) VALUES ('A1', :w, :p, :s, :b, :n)",
                  {{"w", l.ownWarehouse ? w : other}, {"p", l.lot ? QVariant(QString::fromLatin1(l.lot)) : QVariant()},
                   {"s", l.expiry.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : l.expiry}, {"b", l.balance}, {"n", l.newPeriod}});
    const struct {
        const char *lot;
        QVariant expiry;
        bool ownWarehouse;
    } lines[] = {{"L2", day, true}, {"L3", none, true}, {"L4", QDate(1753, 1, 1), true}, {"L5", day, false}, {"", day, true}};
    int unicum = 0;
    for (const auto &m : lines)
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, PARTIA, SROK) VALUES (:u, 'A1', :w, 1, :p, :s)",
                  {{"u", ++unicum}, {"w", m.ownWarehouse ? w : other}, {"p", QString::fromLatin1(m.lot)},
                   {"s", m.expiry.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : m.expiry}});
    EXPECT_EQ(DeleteEmptyLots(db(), w), 3);
    QStringList kept{"-"};
    for (const auto &l : lots)
        if (l.stays && l.lot)
            kept << QString::fromLatin1(l.lot);
    EXPECT_EQ(rowsOf("SELECT COALESCE(PARTIA, '-') FROM SCL_SROK ORDER BY CASE WHEN PARTIA IS NULL THEN 0 ELSE 1 END, PARTIA"), kept.join(" | "));
    EXPECT_EQ(DeleteEmptyLots(db(), w), 0);
    EXPECT_THROW(DeleteEmptyLots(db(), 999999), mrl::Error);
}

TEST_P(ServiceFunctionsTest, TheRecalculationsAnswerThroughTheirProcedures)
{
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM) VALUES (1, 'A1', :w, 'П', 5)", {{"w", w}});
    EXPECT_EQ(RunRecalculation(db(), Recalculation::Goods, w), 0);
    EXPECT_EQ(db().scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A1'").toDouble(), 7);
    EXPECT_EQ(RunRecalculation(db(), Recalculation::Lots, w), 0);
    EXPECT_EQ(RecalculationOutcome(0), "Перерасчет завершен!");
    EXPECT_EQ(RecalculationOutcome(3), "Перерасчет не выполнен: процедура вернула 3.");
    EXPECT_EQ(RecalculationQuestion(Recalculation::Lots), "Прозвести перерасчет справочника партий?");
}

MAREL_DB_ENGINES(ServiceFunctionsTest);

} // namespace
