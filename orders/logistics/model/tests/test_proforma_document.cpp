// The proforma edited in memory: loaded from confirmed orders (prices that
// differ give 0, currencies that differ refuse), its editing rules (order
// rows cut in their order, request rows with them, the two refusals), and
// a save whose split the stored proforma shows when loaded again.

#include "orders/logistics/model/ProformaDocument.h"
#include "orders/logistics/model/ProformaRegister.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace proformadocument {

using mrl::Fixed4;
using orders::TdmEditProforma;

// Quantities and sums are both stored in ten-thousandths, so the queries below divide by 10000 to
// compare whole figures.
constexpr qint64 U = 10000;

Fixed4 F(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

class ProformaDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик'), ('К1', 'Покупатель')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'П1'), (2, 'К1')");
        // The customer's request: offer 1 of partner 2, asking for 20 of product 1. Only 8 of them
        // are served by order 5, through the accepted row at the end of this method.
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 2, :d)", {{"d", day(1)}});
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, :a)", {{"a", 20 * U}});
        // Orders 5 and 6 in roubles, 7 in USD; product 1 at 100 in 5, at 110 in 6.
        for (const auto &[order, currency] : {std::pair{5, ""}, std::pair{6, ""}, std::pair{7, "USD"}}) {
            // The currency differs only for order 7, which lets one test mix it with order 5 and
            // be refused.
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 1, :d, :v)",
                      {{"s", order}, {"d", day(1)}, {"v", QString::fromLatin1(currency)}});
            for (int product : {1, 2})
                db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, :p, :a)",
                          {{"s", order}, {"p", product}, {"a", 30 * U}});
        }
        // Order 5 confirms 10 of product 1 at 100 and order 6 confirms 2 at 110, so the two
        // disagree on the price. Product 2 is confirmed by order 5 alone.
        accepted(5, 1, 10, 100);
        accepted(5, 2, 5, 20);
        accepted(6, 1, 2, 110);
        accepted(7, 1, 1, 10);
        // Points at order 5's confirmed line by order, product and delivery date, so the date has
        // to be the one accepted() writes.
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount) VALUES (1, 5, 1, :d, :a)",
                  {{"d", day(1)}, {"a", 8 * U}});
    }
    static QDateTime day(int d) { return QDateTime(QDate(2026, 12, d), QTime(0, 0)); }
    // Takes whole numbers and stores no price, only the line's sum: 2 pieces at 110 become an
    // amount of 20000 and a sum of 2200000. The sum is scaled by U once, because neither factor is
    // scaled yet.
    void accepted(int order, int product, qint64 amount, qint64 price)
    {
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (:s, :p, :d, :a, :r, 0)",
                  {{"s", order}, {"p", product}, {"d", day(1)}, {"a", amount * U}, {"r", amount * price * U}});
    }
    // One "article amount price" group for each product, in the editor's own order, which the
    // tests also rely on when they use index 0 for A-1.
    static QString products(const TdmEditProforma &dm)
    {
        QStringList rows;
        for (const auto &p : dm.Products())
            rows << p.articul + QLatin1Char(' ') + p.amount.toString(0) + QLatin1Char(' ') + p.price.toString(0);
        return rows.join(QStringLiteral(" | "));
    }
    // Turns a refusal into its text. A call that does not throw gives "(done)", so a missing
    // refusal fails the comparison readably; exceptions of other types pass through.
    static QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
};

TEST_P(ProformaDocumentTest, LoadedFromOrdersWithTheirPricesAndCurrencies)
{
    TdmEditProforma dm(db());
    dm.LoadFromOrders({5, 6});
    // Product 1 is joined over both orders, 10 + 2 = 12, and its price is 0 because 100 and 110
    // differ. Product 2 comes from one order and keeps 20.
    EXPECT_EQ(products(dm), "A-1 12 0 | A-2 5 20");
    EXPECT_TRUE(dm.IsModified());
    EXPECT_EQ(dm.Head().supplierName, "Поставщик");
    // A proforma built from orders has no id until it is saved, yet it already counts as modified.
    EXPECT_EQ(dm.Head().id, 0);
    TdmEditProforma other(db());
    EXPECT_EQ(messageOf([&] { other.LoadFromOrders({5, 7}); }), "не совпадают валюты выбранных заказов");
}

TEST_P(ProformaDocumentTest, EditingCutsRowsInTheirOrderAndRefusesMore)
{
    TdmEditProforma dm(db());
    QString message;
    dm.OnMessage = [&](const QString &m) { message = m; };
    dm.LoadFromOrders({5, 6});
    // Fills in the price that the differing orders left at 0.
    dm.SetProductPrice(0, F("100"));
    dm.RecalcSum();
    EXPECT_EQ(dm.Head().sum, F("1300")); // 12 x 100 + 5 x 20
    // 12 cut to 9: order 5's row keeps 9, order 6's is taken out; the request row follows.
    dm.SetProductAmount(0, F("9"));
    // Gives indexes into OrderRows(), not the rows themselves; OfferRowsOf() works the same way
    // one level down.
    const QList<int> rows = dm.OrderRowsOf(0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(dm.OrderRows()[rows[0]].amount, F("9"));
    // The request takes 8, which still fits into the 9 that are left, so this row is not cut yet.
    EXPECT_EQ(dm.OfferRows()[dm.OfferRowsOf(rows[0])[0]].amount, F("8"));
    // The ceiling is the 10 loaded from the order, not the present 9: the row may grow back to 10
    // but not a ten-thousandth beyond.
    EXPECT_FALSE(dm.SetOrderAmount(rows[0], F("10.0001")));
    EXPECT_EQ(message, "Нельзя увеличить количество больше загруженного");
    EXPECT_FALSE(dm.SetOrderAmount(rows[0], F("0")));
    EXPECT_EQ(message, "Недопустимое значение количества");
    // The cut goes both ways: the product falls to 6 with its only order row, and the request row
    // drops from 8 to 6 because it cannot exceed the row it belongs to.
    ASSERT_TRUE(dm.SetOrderAmount(rows[0], F("6")));
    EXPECT_EQ(products(dm), "A-1 6 100 | A-2 5 20");
    EXPECT_EQ(dm.OfferRows()[dm.OfferRowsOf(rows[0])[0]].amount, F("6"));
    // The head's sum is brought up to date by this call: 6 x 100 + 5 x 20 = 700.
    dm.RecalcSum();
    EXPECT_EQ(dm.Head().sum, F("700"));
}

TEST_P(ProformaDocumentTest, ASavedSplitIsWhatTheStoredProformaShows)
{
    TdmEditProforma dm(db());
    dm.LoadFromOrders({5});
    dm.Head().dopnomer = 3;
    ASSERT_TRUE(dm.SetOrderAmount(dm.OrderRowsOf(0)[0], F("6")));
    ASSERT_TRUE(dm.Save());
    EXPECT_FALSE(dm.IsModified());
    // The confirmed line of 10 is split: 6 for 600 belong to the proforma, and the other 4 for 400
    // stay free under a later delivery date. Product 2 is taken whole and is not split.
    EXPECT_EQ(rowsOf("SELECT soa_pr_id, soa_amount / 10000, soa_sum / 10000, CASE WHEN soa_pf_id IS NULL THEN 0 ELSE 1 END"
                     " FROM scm_so_accepted WHERE soa_suo_id = 5 ORDER BY soa_pr_id, soa_deliverydate"),
              "1 6 600 1 | 1 4 400 0 | 2 5 100 1");
    // The request's 8 is split alongside it, 6 with the proforma and 2 with the free rest.
    EXPECT_EQ(rowsOf("SELECT boa_amount / 10000 FROM scm_bo_accepted ORDER BY boa_soa_deliverydate"), "6 | 2");
    // "Покупатели": the request's 6 at 100, then 200 paid by the customer.
    auto customers = [&] {
        QStringList rows;
        for (const orders::TProformaCustomer &c : orders::ReadProformaCustomers(db(), dm.Head().id))
            rows << c.code + QLatin1Char(' ') + c.amount.toString(0) + QLatin1Char(' ') + c.sumK.toString(0) + QLatin1Char(' ')
                        + c.paid.toString(0) + QLatin1Char(' ') + c.Debt().toString(0) + QLatin1Char(' ') + QString::number(c.goods.size());
        return rows.join(QStringLiteral(" | "));
    };
    EXPECT_EQ(customers(), "К1 6 600 0 600 1");
    db().exec("INSERT INTO scm_payments (spm_payer, spm_recipient, spm_date, spm_sum, spm_cod_valut, spm_inum, spm_snum, spm_nal)"
              " VALUES (2, 1, :d, 2000000, '', 1, '1', :n)",
              {{"d", day(2)}, {"n", false}});
    // MAX(spm_id) finds the payment just inserted, the only one in the table. With 200 linked, the
    // customer's debt falls from 600 to 400.
    db().exec("INSERT INTO scm_pfpayment (spp_spm_id, spp_pf_id, spp_sum) VALUES ((SELECT MAX(spm_id) FROM scm_payments), :f, 2000000)",
              {{"f", dm.Head().id}});
    EXPECT_EQ(customers(), "К1 6 600 200 400 1");
    // Removes the link again, so the saves below work on an unpaid proforma.
    db().exec("DELETE FROM scm_pfpayment");
    TdmEditProforma stored(db());
    stored.LoadProforma(dm.Head().id);
    EXPECT_EQ(products(stored), "A-1 6 100 | A-2 5 20");
    EXPECT_FALSE(stored.IsModified());
    // Saved again unchanged but for its number: nothing moves.
    stored.Head().dopnomer = 4;
    stored.HeadChanged();
    ASSERT_TRUE(stored.Save());
    // Still the three rows of 6, 4 and 5, or 15 in all: saving an already split proforma does not
    // split it again.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), CAST(SUM(soa_amount) AS BIGINT) FROM scm_so_accepted WHERE soa_suo_id = 5"), "3 150000");
    // The first editor, not reloaded, still may save its own rows.
    dm.Head().snomer = QStringLiteral("Б");
    dm.HeadChanged();
    // This editor still holds its state from before the other one's save, and its rows are still
    // accepted as its own.
    EXPECT_TRUE(dm.Save());
}

MAREL_DB_ENGINES(ProformaDocumentTest);

} // namespace proformadocument
