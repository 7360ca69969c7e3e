// Withdrawing an article's permission for a storage cell: only the row of
// that article, warehouse and cell goes; bad calls change nothing.

#include "server/ProcedureRegistry.h"
#include "server/goods/CellProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Seeds two warehouses, two cells and four permissions, then calls sp_ManageArtc2Cell2 and
// compares Artc2Cell before and after each call. manage() sends the call with the full parameter
// set and permits() renders the whole table as ordered text, so a row that changes by mistake
// shows up as a difference in that text. Refusals reach the tests in two ways: as a nonzero Result
// or as a thrown mrl::Error.
class CellProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it is asked about
        // here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        db().exec("INSERT INTO CellWays (ID, OwnerID, Description) VALUES (1, 0, 'Зал')");
        for (int cell : {11, 12})
            db().exec("INSERT INTO Cells (CellID, CellWayID, CellName) VALUES (:c, 1, :n)",
                      {{"c", cell}, {"n", QString::number(cell)}});
        // Three of the rows each differ from A1, w1, 11 in one key part: the cell, the warehouse
        // or the article. A delete that ignored one of the three would take a neighbour with it.
        permit("A1", w1, 11);
        permit("A1", w1, 12);
        permit("A1", w2, 11);
        permit("B2", w1, 11);
    }

    void permit(const QString &art, int sclad, int cell)
    {
        db().exec("INSERT INTO Artc2Cell (COD_ARTIC, ID_SCLAD, CellID) VALUES (:a, :s, :c)",
                  {{"a", art}, {"s", sclad}, {"c", cell}});
    }

    mrl::db::ProcResult manage(const QString &art, int sclad, int cell, int action)
    {
        mrl::db::Params p{{"CellWayID", 0}, {"CellID", cell},     {"NGTVRLevel", -1}, {"COD_ARTIC", art},
                          {"ID_SCLAD", sclad}, {"TheAction", action}, {"Result", QVariant()}};
        // The six goods group parameters go as null strings, so the article code alone names the
        // goods.
        for (const char *g : {"NGroupTVR", "NGroupTV2", "NGroupTV3", "NGroupTV4", "NGroupTV5", "NGroupTV6"})
            p.insert(QLatin1String(g), QString());
        return mrl::db::callProcedure(db(), "sp_ManageArtc2Cell2", p);
    }

    QString permits()
    {
        return rowsOf("SELECT COD_ARTIC, ID_SCLAD, CellID FROM Artc2Cell ORDER BY COD_ARTIC, ID_SCLAD, CellID");
    }

    int w1 = 0;
    int w2 = 0;
};

TEST_P(CellProceduresTest, WithdrawRemovesOnlyThatPermission)
{
    const QString before = permits();
    const mrl::db::ProcResult r = manage("A1", w1, 11, -1);
    EXPECT_EQ(r.output("Result").toInt(), 0);
    const QString after = permits();
    EXPECT_FALSE(after.contains(QStringLiteral("A1 %1 11").arg(w1))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("A1 %1 12").arg(w1)));
    EXPECT_TRUE(after.contains(QStringLiteral("A1 %1 11").arg(w2))) << "another warehouse keeps its cell";
    EXPECT_TRUE(after.contains(QStringLiteral("B2 %1 11").arg(w1))) << "other goods keep the cell";
    EXPECT_NE(before, after);

    // No row is left to delete by now; Result is still 0, so repeating a withdrawal is no error.
    EXPECT_EQ(manage("A1", w1, 11, -1).output("Result").toInt(), 0) << "withdrawn twice: done all the same";
}

TEST_P(CellProceduresTest, BadCallsChangeNothing)
{
    const QString before = permits();
    // An action the procedure does not know comes back as Result 1, while an empty article or cell
    // 0 throws.
    EXPECT_EQ(manage("A1", w1, 11, 5).output("Result").toInt(), 1);
    EXPECT_THROW(manage("", w1, 11, -1), mrl::Error);
    EXPECT_THROW(manage("A1", w1, 0, -1), mrl::Error);
    EXPECT_EQ(permits(), before);
}

MAREL_DB_ENGINES(CellProceduresTest);

} // namespace
