// A customer request entered as its editor does: every write through the
// procedures with one notice each, the head's totals equal to its lines'
// after each of them, prices from the sums with none at quantity 0, a
// product picked twice refused, and a request closed without lines gone.

#include "orders/BusOffer/model/OfferDocument.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// The text has to be a plain decimal: the parsed optional is dereferenced at once, with no branch
// for text that does not parse.
Fixed4 fx(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

class OfferDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so this override has to return
        // too, or the inserts below would run for a skipped test.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'B-1', 'Болт'), (2, 'A-2', 'Гайка'),"
                  " (3, 'C-3', 'Шайба')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        // Today's dollar.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        // Dated today at midnight because a new request takes the current date as its own. EUR
        // gets no row, and the currency change test relies on that gap.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 2.5)",
                  {{"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
    }
    // Head totals beside the lines' sums, by the test's own statement.
    void expectTotalsOfLines(const TOfferDocument &doc)
    {
        const mrl::db::Params p{{"id", doc.Head().id}};
        // COALESCE lets a request without lines compare 0 with 0 instead of 0 with NULL, and the
        // casts bring both sums to the integer type so that the two texts can be compared.
        EXPECT_EQ(rowsOf("SELECT bof_sum, bof_sum_valut FROM scm_business_offer WHERE bof_id = :id", p),
                  rowsOf("SELECT CAST(COALESCE(SUM(bpd_sum), 0) AS BIGINT), CAST(COALESCE(SUM(bpd_sum_valut), 0) AS BIGINT)"
                         " FROM scm_bp_delivery WHERE bpd_bof_id = :id",
                         p));
        // The object in memory must agree with the stored row as well, so a document that wrote
        // the totals but did not reread its head fails here. units() is the raw integer: 30.00
        // shows as 300000.
        EXPECT_EQ(QStringLiteral("%1 %2").arg(doc.Head().sum.units()).arg(doc.Head().sumValut.units()),
                  rowsOf("SELECT bof_sum, bof_sum_valut FROM scm_business_offer WHERE bof_id = :id", p));
    }
    // One line reads article, quantity, rouble sum, rouble price and currency price, as in "B-1
    // 3.00 30.00 10.0000 4.0000"; a price that does not exist shows as "-". Lines come in the
    // document's own order, so the sorting is compared too.
    static QString linesText(const TOfferDocument &doc)
    {
        QStringList out;
        for (const TOfferLine &l : doc.Lines())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(l.product.articul, l.values.amount.toString(2), l.values.sum.toString(2),
                            l.values.price() ? l.values.price()->toString(4) : QStringLiteral("-"),
                            l.values.valPrice() ? l.values.valPrice()->toString(4) : QStringLiteral("-"));
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(OfferDocumentTest, ACurrencyRequestIsEnteredLineByLineThroughTheProcedures)
{
    int notices = 0;
    // The callback holds the counter by reference, so the counter is declared first and outlives
    // the document.
    TOfferDocument doc(db(), [&] { ++notices; });
    // Id 0 starts a new request; it gets a positive id from PostHead, and the lines added below
    // need that id.
    doc.Load(0);
    doc.EditHead().personCode = QStringLiteral("Р1");
    doc.EditHead().codValut = QStringLiteral("USD");
    doc.EditHead().snomer = QStringLiteral("К-7");
    doc.PostHead();
    ASSERT_GT(doc.Head().id, 0);
    EXPECT_EQ(notices, 1);
    // The party got its scm_partner row; typed number kept, empty plan dates NULL.
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, b.bof_snomer, b.bof_dopnomer, COALESCE(b.bof_plan_start, b.bof_plan_end)"
                     " FROM scm_business_offer b JOIN scm_partner p ON p.par_id = b.bof_person"),
              "Р1 К-7 1 ");
    // A head in USD makes the currency the leading side. The recalculation is taken after the
    // currency is set and then serves all the steps.
    ASSERT_EQ(doc.DefaultLead(), TRecalcLead::Currency);
    const TOfferLineRecalc recalc = doc.Recalc(doc.DefaultLead());

    struct Step {
        const char *what;
        std::function<void()> act;
        // The whole list expected after the step, not just the line it touched.
        const char *lines;
    };
    // Steps run in order on one document, each starting from the lines the one before left, so
    // they cannot be reordered or run alone. At 2.5, a price of 4 dollars gives 10 roubles, and a
    // price of 5 with the empty currency code is taken as roubles and gives 2 dollars.
    const Step steps[] = {
        {"a product priced in dollars", [&] { doc.AddProduct({1, "B-1", "Болт"}, recalc, "USD", {}, fx("4")); },
         "B-1 1.00 10.00 10.0000 4.0000"},
        {"a product priced in roubles, sorted by article",
         [&] { doc.AddProduct({2, "A-2", "Гайка"}, recalc, "", {}, fx("5")); },
         "A-2 1.00 5.00 5.0000 2.0000 | B-1 1.00 10.00 10.0000 4.0000"},
        {"the quantity takes the sums along",
         [&] {
             // B-1 is at index 1 because A-2 sorts before it. AmountChanged alters the edited
             // values and PostLine writes them: 3 x 10 gives 30.00 roubles while both prices stay.
             ASSERT_TRUE(recalc.AmountChanged(doc.EditLine(1).values, fx("3")));
             doc.PostLine(1);
         },
         "A-2 1.00 5.00 5.0000 2.0000 | B-1 3.00 30.00 10.0000 4.0000"},
        {"quantity 0 has no price and the request still opens",
         [&] {
             // The price is the sum divided by the quantity, so quantity 0 leaves none. Loading
             // again shows that such a line can be read back, and since the step still counts one
             // notice, Load itself sends none.
             ASSERT_TRUE(recalc.AmountChanged(doc.EditLine(0).values, fx("0")));
             doc.PostLine(0);
             doc.Load(doc.Head().id);
         },
         "A-2 0.00 0.00 - - | B-1 3.00 30.00 10.0000 4.0000"},
        {"a line deleted", [&] { doc.DeleteLine(0); }, "B-1 3.00 30.00 10.0000 4.0000"},
    };
    int expected = notices;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(linesText(doc), QString::fromUtf8(s.lines));
        expectTotalsOfLines(doc);
        // Exactly one more notice per step: a write without a notice and a write with two both
        // fail here.
        EXPECT_EQ(notices, ++expected);
    }

    // The same product again: the server's message, nothing added, no notice.
    EXPECT_TRUE(doc.IsProductInOffer(1));
    // Stays empty if nothing is thrown, so the comparison after the catch also fails when the
    // second pick is accepted.
    QString message;
    try {
        doc.AddProduct({1, "B-1", "Болт"}, recalc, "USD", {}, fx("4"));
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, "Этот товар уже выбран в заявку");
    // One line is right because A-2 was deleted in the last step; a second B-1 would make it 2.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery"), "1");
    EXPECT_EQ(notices, expected);

    // True means the request was kept; the test below gets false for a request without lines.
    EXPECT_TRUE(doc.Close());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer"), "1");
}

TEST_P(OfferDocumentTest, ARequestClosedWithoutLinesLeavesNothing)
{
    // A head that was never posted has nothing in the database to remove and gives no notice. A
    // posted one gives two: one for the post, one for its removal on Close.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "posted head" : "never posted");
        int notices = 0;
        TOfferDocument doc(db(), [&] { ++notices; });
        // A negative id opens a new request just as 0 does, already dated today.
        doc.Load(-5);
        EXPECT_EQ(doc.Head().date, QDate::currentDate());
        doc.EditHead().personCode = QStringLiteral("Р1");
        if (posted)
            doc.PostHead();
        EXPECT_FALSE(doc.Close());
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer"), "0");
        EXPECT_EQ(notices, posted ? 2 : 0);
    }
}

TEST_P(OfferDocumentTest, ASavedRequestsCurrencyIsChangedWithItsLinesOnlyOnceQuoted)
{
    int notices = 0;
    TOfferDocument doc(db(), [&] { ++notices; });
    QStringList asked;
    // Never assigned, so the quote callback answers with an empty optional each time, as a
    // cancelled dialog would.
    std::optional<Fixed4> answer;
    doc.SetEnterQuote([&](const QString &code, const QDate &) {
        asked << code;
        return answer;
    });
    doc.Load(0);
    doc.EditHead().personCode = QStringLiteral("Р1");
    doc.PostHead();
    // Taken while the request has no currency, so the rate is 1 and both sums of the line come out
    // equal: 3 x 10.00 is 300000 units in each column.
    const TOfferLineRecalc roubles = doc.Recalc(TRecalcLead::Roubles);
    doc.AddProduct({1, "B-1", "Болт"}, roubles, "", fx("10"), {});
    ASSERT_TRUE(roubles.AmountChanged(doc.EditLine(0).values, fx("3")));
    doc.PostLine(0);
    // An empty currency prints as nothing, which is why the expected texts for a rouble request
    // begin with a space.
    const QString stored = "SELECT b.bof_cod_valut, d.bpd_sum, d.bpd_sum_valut FROM scm_business_offer b"
                           " JOIN scm_bp_delivery d ON d.bpd_bof_id = b.bof_id";
    ASSERT_EQ(rowsOf(stored), " 300000 300000");

    // No quote of the day and the dialog cancelled: nothing written, no notice.
    notices = 0;
    // EUR has no row in COTIRVAL, so the document turns to the callback. The list of asked codes
    // shows it asked once, for that currency.
    EXPECT_FALSE(doc.ChangeCurrency("EUR", TRecalcLead::Roubles));
    EXPECT_EQ(asked, QStringList{"EUR"});
    EXPECT_EQ(rowsOf(stored), " 300000 300000");
    EXPECT_EQ(notices, 0);
    // Quoted: the currency sums follow the roubles at 2.5, the head's totals too.
    EXPECT_TRUE(doc.ChangeCurrency("USD", TRecalcLead::Roubles));
    EXPECT_EQ(rowsOf(stored), "USD 300000 120000");
    EXPECT_EQ(doc.Head().codValut, "USD");
    EXPECT_EQ(linesText(doc), "B-1 3.00 30.00 10.0000 4.0000");
    expectTotalsOfLines(doc);
    EXPECT_EQ(notices, 1);
    // Back to roubles with the currency leading: the dollars are taken as roubles.
    EXPECT_TRUE(doc.ChangeCurrency("", TRecalcLead::Currency));
    EXPECT_EQ(rowsOf(stored), " 120000 120000");
    expectTotalsOfLines(doc);
    EXPECT_EQ(notices, 2);
}

TEST_P(OfferDocumentTest, ARequestDeletedMeanwhileIsNamed)
{
    TOfferDocument doc(db());
    doc.Load(0);
    doc.EditHead().personCode = QStringLiteral("Р1");
    doc.PostHead();
    // Kept apart because the row is about to disappear and the message must still carry its
    // number.
    const qint64 id = doc.Head().id;
    // A second connection plays the other user; the document under test is not told of the
    // deletion and meets it on its next Load.
    mrl::db::callProcedure(otherConnection(), "scm_delete_business_offer", {{"bof_id", id}});
    QString message;
    try {
        doc.Load(id);
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("Заявка %1 удалена другим пользователем").arg(id));
}

MAREL_DB_ENGINES(OfferDocumentTest);

} // namespace
} // namespace orders
