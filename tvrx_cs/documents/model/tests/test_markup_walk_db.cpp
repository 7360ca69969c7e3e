// The walk and the goods book against the company database: accounting
// prices of lots through I_GET_PARTY_UC, and the receipt's prices written
// through I_SET_UCH_PRICE in one batch.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Puts the real pricing and walk objects on the test database with two goods, A1 and A2, whose
// accounting price is 60. The tests add document lines with line(), run the walk and compare
// either the goods book or the lines.
class MarkupWalkDbTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        pricing = std::make_unique<TLinePricing>(entry, db());
        walk = std::make_unique<TMarkupWalk>(entry, *pricing, db());
        addGoods("A1", "Чай", 100, 10, 10);
        addGoods("A2", "Кофе", 100, 10, 10);
        db().exec("UPDATE SCL_ARTC SET UCHET_CENA = 60, UCHET_VALT = 0.6");
    }
    // Cena_PREDM is left unset, so a price found there later was put there by the walk. The
    // default batch is a no-break space, the mark of a line without a lot.
    void line(int page, const char *article, double priceWithMarkup, const QVariant &batch = QString(QChar(0xA0)))
    {
        mrl::data::DataSet &t = entry.doc.lines(page);
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.rowCount());
        t.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(article));
        t.fieldByName("ID_SCLAD").setValue(w);
        t.fieldByName("KOLC_PREDM").setValue(1.0);
        t.fieldByName("CENA_NACEN").setValue(priceWithMarkup);
        t.fieldByName("CENA_NACEN_VALT").setValue(priceWithMarkup / 100);
        t.fieldByName("PARTIA").setValue(batch);
        t.post();
    }
    QString bookPrices() { return rowsOf("SELECT COD_ARTIC, UCHET_CENA FROM SCL_ARTC ORDER BY COD_ARTIC"); }

    std::unique_ptr<TLinePricing> pricing;
    std::unique_ptr<TMarkupWalk> walk;
};

TEST_P(MarkupWalkDbTest, ReceiptPricesGoIntoTheGoodsBookAllOrNone)
{
    entry.SelectPage(PageIncoming);
    line(PageIncoming, "A1", 50);
    line(PageIncoming, "A2", 70);
    const QString before = bookPrices();

    answers = {AnswerNo};
    // Answering No returns false and leaves the book as it was.
    EXPECT_FALSE(walk->WritePricesToGoodsBook(PageIncoming));
    EXPECT_EQ(bookPrices(), before);

    // The second line's goods row refuses its price, wherever the procedures run.
    injectWriteFailure("price_fail", "UPDATE", "SCL_ARTC", "NEW.COD_ARTIC = 'A2'");
    answers = {AnswerYes};
    // A1 is accepted and A2 fails, so the throw must also undo A1: both goods are back at 60.
    EXPECT_THROW(walk->WritePricesToGoodsBook(PageIncoming), mrl::Error);
    // The failure has to be lifted before the third attempt, which would otherwise throw again.
    removeWriteFailure("price_fail", "SCL_ARTC");
    EXPECT_EQ(bookPrices(), before); // the first line's price went back with the second's failure
    // The grid controls must come back on even when the method leaves by an exception.
    EXPECT_FALSE(entry.doc.lines(PageIncoming).controlsDisabled());

    answers = {AnswerYes};
    EXPECT_TRUE(walk->WritePricesToGoodsBook(PageIncoming));
    // What lands in the book is the price with mark-up from CENA_NACEN, 50 and 70.
    EXPECT_EQ(bookPrices(), "A1 50 | A2 70");
}

TEST_P(MarkupWalkDbTest, AccountingPricesOfALotComeFromTheLotRegister)
{
    // The lot carries 42 while its goods row says 60, so the two sources cannot be confused in the
    // result.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N3, N4) VALUES ('A1', :w, 'L1', :s, 5, 42, 0.42)",
              {{"w", w}, {"s", QDate(2027, 1, 1)}});
    entry.SelectPage(PageOutgoing);
    line(PageOutgoing, "A1", 100, QStringLiteral("L1"));
    line(PageOutgoing, "A2", 100);
    mrl::data::DataSet &t = entry.doc.lines(PageOutgoing);
    t.first();
    t.edit();
    // The line's date is the same as the SROK of the register row, so article, warehouse, lot and
    // date all agree with it.
    t.fieldByName("SROK_GODN").setValue(QDate(2027, 1, 1));
    t.post();
    walk->ApplyMarkupToAllLines(PageOutgoing, MarkupAccountingPrices, 0);
    t.first();
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 42);
    t.next();
    // A2 names no lot and falls back to the goods row's 60.
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 60);
}

MAREL_DB_ENGINES(MarkupWalkDbTest);

} // namespace
