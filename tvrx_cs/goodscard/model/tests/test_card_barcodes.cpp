// The goods card's bar codes: the codes of the article's packaging levels
// without lot, and the units of a cash code written with bound values.

#include "tvrx_cs/goodscard/model/CardBarcodes.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class CardBarcodesTest : public marel::testing::CompanyDbTest {
protected:
    void code(const QString &art, const QVariant &lot, const QVariant &expiry, const QVariant &kind,
              const QString &barcode, const QVariant &cash, const QVariant &kolc)
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC)"
                  " VALUES (:a, :p, :d, :k, :b, :c, :q)",
                  {{"a", art}, {"p", lot}, {"d", expiry}, {"k", kind}, {"b", barcode}, {"c", cash}, {"q", kolc}});
    }
    static QString shown(const card::TCardBarcodes &rows)
    {
        QStringList out;
        for (const card::TCardBarcodeRow &r : rows)
            out << r.barcode + '/' + r.code + '/' + r.kolc;
        return out.join(" | ");
    }
};

TEST_P(CardBarcodesTest, LevelsOfTheArticleWithoutLots)
{
    code("A1", QVariant(), QVariant(), 0, "4600000000015", 11, 1.0);
    code("A1", "", QDate(1753, 1, 1), 2, "4600000000022", 12, 12.0); // the old empty lot and date
    code("A1", "L1", QVariant(), 1, "4600000000039", 13, 6.0);      // bound to a lot: not shown
    code("A1", QVariant(), QDate(2027, 1, 1), 3, "4600000000046", 14, 1.0); // bound to an expiry
    code("A1", QVariant(), QVariant(), 5, "4600000000053", 15, 1.0);        // no such level
    code("B2", "L2", QVariant(), 0, "4600000000060", 21, 1.0);
    EXPECT_EQ(shown(card::LoadCardBarcodes(db(), "A1")), "4600000000015/11/1 | // | 4600000000022/12/12 | //");
    // Only lot-bound codes: an empty grid.
    EXPECT_EQ(shown(card::LoadCardBarcodes(db(), "B2")), "// | // | // | //");
}

TEST_P(CardBarcodesTest, UnitsOfACashCode)
{
    code("A1", QVariant(), QVariant(), 1, "4600000000015", 11, 6.0);
    code("A2", QVariant(), QVariant(), 1, "4600000000022", 11, 6.0);
    code("A3", QVariant(), QVariant(), 1, "4600000000039", 12, 6.0);
    card::SetBarcodeQuantity(db(), "11", 24);
    card::SetBarcodeQuantity(db(), "", 99);          // no cash code: nothing
    card::SetBarcodeQuantity(db(), "11' OR 1=1", 99); // not a code: nothing
    EXPECT_EQ(rowsOf("SELECT ARTIC, KOLC FROM SCL_CODE ORDER BY ARTIC"), "A1 24 | A2 24 | A3 6");
}

MAREL_DB_ENGINES(CardBarcodesTest);

} // namespace
