// "Изм.поле" on lot rows: only the offered columns change, the value is
// bound (quotes stay letters), the lot is told apart by its lot and expiry
// date, and a number column refuses text.

#include "tvrx_cs/catalogue/model/GoodsLotField.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class GoodsLotFieldTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        w = insertWarehouse("Основной");
        lot("L1", QDate());
        lot("L1", QDate(2027, 3, 1));
        lot("", QDate());
    }

    void lot(const char *partia, const QDate &srok)
    {
        goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", "A1"}, {"ID_SCLAD", w}, {"PARTIA", partia},
                                                 {"SROK", srok.isValid() ? QVariant(srok) : QVariant()},
                                                 {"N10", 1.0}, {"S50P", "x"}});
    }

    QString lots() { return rowsOf("SELECT PARTIA, N10, S50P FROM SCL_SROK ORDER BY PARTIA, CASE WHEN SROK IS NULL THEN 0 ELSE 1 END"); }

    int w = 0;
};

TEST_P(GoodsLotFieldTest, ChangesOneLotColumnByItsKey)
{
    struct Case {
        const char *what;
        const char *column;
        const char *value;
        const char *lot;
        QDate expiry;
        int changed;
        QString rows;
    };
    const Case cases[] = {
        {"a price of the lot without expiry", "N10", "12,5", "L1", {}, 1, " 1 x | L1 12.5 x | L1 1 x"},
        {"a text with quotes, dated lot", "s50p", "O'Neil \"A\"", "L1", QDate(2027, 3, 1), 1,
         " 1 x | L1 12.5 x | L1 1 O'Neil \"A\""},
        {"the row without a lot", "N10", "2", "", {}, 1, " 2 x | L1 12.5 x | L1 1 O'Neil \"A\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangeLotColumnValue(db(), c.column, QString::fromUtf8(c.value), {"A1", w, c.lot, c.expiry}),
                  c.changed);
        EXPECT_EQ(lots(), c.rows);
    }
    const QString before = lots();
    for (const char *column : {"OSTATOK", "N10 = 0, OSTATOK", "N3"})
        EXPECT_THROW(ChangeLotColumnValue(db(), column, "1", {"A1", w, "L1", {}}), mrl::Error) << column;
    EXPECT_THROW(ChangeLotColumnValue(db(), "N1", "abc", {"A1", w, "L1", {}}), mrl::Error);
    EXPECT_EQ(lots(), before);
}

MAREL_DB_ENGINES(GoodsLotFieldTest);

} // namespace
