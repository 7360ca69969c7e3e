// The parcel's data module over the parcel procedures: loading, a confirmed
// order turned into products, order and offer lines, the quantity walk over
// the lines, and saves that leave memory pending when the server refuses.

#include "orders/logistics/model/WayBills.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "server/orders/tests/ParcelFixture.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using mrl::Fixed4;
using orders::Tdm_WayBills;
using orders::TWbStatus;

constexpr qint64 U = 10000;

Fixed4 fx(qint64 whole)
{
    return Fixed4::fromUnits(whole * U);
}

// Supplier 1 (П1) and 2 (П2); product 1; requests 1 and 2; order 5
// of supplier 1 confirmed 5 on day 1 (accepted: request 1 3, request 2 4)
// and 3 on day 2; order 6 of supplier 2 confirmed 2 on day 1.
class WaybillModuleTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        AddParcelParties(db(), day1);
        AddParcelOrder(db(), 5, 1, day1);
        AddParcelOrder(db(), 6, 2, day1);
        AddParcelConfirmedLine(db(), 5, day1, 5, {{1, 3}, {2, 4}});
        AddParcelConfirmedLine(db(), 5, day2, 3, {});
        AddParcelConfirmedLine(db(), 6, day1, 2, {});
    }
    static QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
    // "order date amount [request amount ...]" of the module's order lines.
    static QString linesOf(const Tdm_WayBills &dm)
    {
        QStringList out;
        for (int i = 0; i < dm.OrderLines().size(); ++i) {
            const auto &l = dm.OrderLines()[i];
            if (l.status == TWbStatus::Deleted)
                continue;
            QString s = QStringLiteral("%1 %2 %3").arg(l.orderId).arg(l.date.day()).arg(l.amount.toString(0));
            for (int o : dm.OfferLinesOf(i))
                s += QStringLiteral(" [%1 %2]").arg(dm.OfferLines()[o].offerId).arg(dm.OfferLines()[o].amount.toString(0));
            out << s;
        }
        return out.join(QStringLiteral(" | "));
    }
    QString stored()
    {
        return rowsOf("SELECT sdi_suo_id, sdi_amount / 10000 FROM scm_order_invoice ORDER BY 1, sdi_soa_deliverydate") + " / "
               + rowsOf("SELECT soi_bof_id, soi_amount / 10000 FROM scm_offer_invoice ORDER BY 1") + " / "
               + rowsOf("SELECT boa_bof_id, boa_suo_id, boa_amount / 10000 FROM scm_bo_accepted ORDER BY 1, 2");
    }

    const QDateTime day1{QDate(2026, 12, 1), QTime(0, 0)};
    const QDateTime day2{QDate(2026, 12, 2), QTime(0, 0)};
};

TEST_P(WaybillModuleTest, AConfirmedOrderBecomesProductsAndLinesAndIsSavedWhole)
{
    Tdm_WayBills dm(db());
    dm.NewWayBill();
    EXPECT_FALSE(dm.IsModified());
    dm.AddOrder(5, false); // no invoice yet: a new one
    ASSERT_EQ(dm.VisibleInvoices().size(), 1);
    EXPECT_EQ(dm.Invoices()[0].supplierName, "Поставщик 1");
    EXPECT_EQ(dm.Invoices()[0].values.value("sde_currency").toString(), "USD");
    ASSERT_EQ(dm.Products().size(), 1);
    EXPECT_EQ(dm.Products()[0].amount, fx(8));
    EXPECT_EQ(dm.Products()[0].sum, fx(800));
    // The line of 5 served by accepted 3 and 4 gets offer lines 3 and 2.
    EXPECT_EQ(linesOf(dm), "5 1 5 [1 3] [2 2] | 5 2 3");
    EXPECT_EQ(messageOf([&] { dm.AddOrder(6, false); }), "Поставщики не совпадают");
    EXPECT_EQ(linesOf(dm), "5 1 5 [1 3] [2 2] | 5 2 3") << "nothing changes";

    QString refused;
    dm.OnSaveError = [&](const QString &m) { refused = m; };
    EXPECT_THROW(dm.Save(), mrl::Abort);
    EXPECT_EQ(refused, "Поле Станция отправления должно иметь значение");
    EXPECT_EQ(dm.SetHeadValue("swb_departure_platform", "Шанхай"), std::nullopt);
    EXPECT_THROW(dm.Save(), mrl::Abort);
    EXPECT_EQ(refused, "Поле № счета должно иметь значение") << "the supplier's bill number is typed too";
    EXPECT_EQ(dm.SetInvoiceValue(0, "sde_invoice_num", "INV-5"), std::nullopt);
    ASSERT_TRUE(dm.Save());
    EXPECT_GT(dm.WayBillId(), 0);
    EXPECT_GT(dm.Invoices()[0].sdeId, 0);
    EXPECT_EQ(dm.Head().value("swb_dopnomer").toInt(), 1);
    EXPECT_EQ(stored(), "5 5 | 5 3 / 1 3 | 2 2 / 2 5 2");
    EXPECT_FALSE(dm.Save()) << "a second save has nothing to write";
    // Everything placed: the order has nothing left.
    EXPECT_EQ(messageOf([&] { dm.AddOrder(5, true); }), "Заказ 5 уже распределен по посылкам");

    // Loaded again it is the same parcel, not modified.
    Tdm_WayBills again(db());
    again.LoadWayBill(dm.WayBillId());
    EXPECT_FALSE(again.IsModified());
    EXPECT_EQ(linesOf(again), "5 1 5 [1 3] [2 2] | 5 2 3");
    EXPECT_DOUBLE_EQ(again.Weight(), 0.0);
}

// What an invoice already ships of an order's date grows when the rest of
// the order comes into the same invoice: the stored line is not replaced.
TEST_P(WaybillModuleTest, TheRestOfAnOrderJoinsTheLinesItsInvoiceHolds)
{
    Tdm_WayBills dm(db());
    dm.NewWayBill();
    dm.SetHeadValue("swb_departure_platform", "Шанхай");
    dm.AddOrder(5, true);
    dm.SetInvoiceValue(0, "sde_invoice_num", "INV-5");
    const int product = dm.ProductsOf(0).first();
    dm.SetProductAmount(product, fx(6));
    ASSERT_TRUE(dm.Save());
    dm.SetProductAmount(product, fx(6));
    dm.PostProduct(product);
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(rowsOf("SELECT sdi_amount / 10000 FROM scm_order_invoice ORDER BY sdi_soa_deliverydate"), "5 | 1");
    dm.AddOrder(5, false);
    EXPECT_EQ(linesOf(dm), "5 1 5 [1 3] [2 2] | 5 2 3");
    EXPECT_EQ(dm.Products()[product].amount, fx(8));
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(rowsOf("SELECT sdi_amount / 10000 FROM scm_order_invoice ORDER BY sdi_soa_deliverydate"), "5 | 3");
    EXPECT_EQ(messageOf([&] { dm.AddOrder(5, false); }), "Заказ 5 уже распределен по посылкам");
}

// The catalogue's properties of a product and its article at the
// supplier of its own invoice come with it as it is added (from an order
// or the catalogue) and back with the saved parcel, after the product's
// name and article as the editor's grid shows them.
TEST_P(WaybillModuleTest, AReloadedProductCarriesItsPropertiesAndItsSuppliersArticle)
{
    db().exec("UPDATE CRM_PRODUCT SET pr_dop1 = 'синий', pr_dop3 = 'M8' WHERE pr_id = 1");
    db().exec("UPDATE CRM_PRODUCT SET pr_dop2 = 'латунь' WHERE pr_id = 2");
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (1, 1, 'S1-A'), (1, 2, 'S2-A'), (2, 1, 'S1-B')");
    const auto shownOf = [](const Tdm_WayBills &m) {
        QStringList shown;
        for (int i : m.VisibleInvoices())
            for (int k : m.ProductsOf(i)) {
                const auto &p = m.Products()[k];
                shown << QStringLiteral("%1 %2 %3 %4").arg(m.Invoices()[i].supplier()).arg(p.articul, p.dop.join('/'), p.supplierArticul);
            }
        shown.sort();
        return shown.join(" | ");
    };
    Tdm_WayBills dm(db());
    dm.NewWayBill();
    dm.SetHeadValue("swb_departure_platform", "Шанхай");
    dm.AddOrder(5, true);
    dm.AddOrder(6, true);
    ASSERT_EQ(dm.VisibleInvoices().size(), 2);
    dm.CurrentInvoice = dm.VisibleInvoices().first();
    ASSERT_EQ(dm.Invoices()[dm.CurrentInvoice].supplier(), 1);
    ASSERT_FALSE(dm.AddProduct(2, "A-2", "Товар 2", 0, 0));
    const QString added = "1 A-1 синий//M8 S1-A | 1 A-2 /латунь/ S1-B | 2 A-1 синий//M8 S2-A";
    EXPECT_EQ(shownOf(dm), added) << "shown as they are added";
    for (int i : dm.VisibleInvoices())
        dm.SetInvoiceValue(i, "sde_invoice_num", QStringLiteral("INV-%1").arg(i));
    for (int k = 0; k < dm.Products().size(); ++k)
        dm.SetProductSums(k, *mrl::Fixed4::fromInteger(1), *mrl::Fixed4::fromInteger(1));
    ASSERT_TRUE(dm.Save());

    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), QStringLiteral("scm_loadWayBill"), {{"swb_id", dm.WayBillId()}});
    QStringList fields;
    for (const QString &f : r.resultSet(2).fields)
        fields << f.toLower();
    const qsizetype name = fields.indexOf("sdp_name");
    ASSERT_GE(name, 0);
    EXPECT_EQ(fields.mid(name, 6), (QStringList{"sdp_name", "sdp_articul", "pr_dop1", "pr_dop2", "pr_dop3", "sam_artc"}));

    Tdm_WayBills again(db());
    again.LoadWayBill(dm.WayBillId());
    EXPECT_EQ(shownOf(again), added);
    EXPECT_FALSE(again.IsModified());
    EXPECT_FALSE(again.Save()) << "shown only: nothing to write";
}

TEST_P(WaybillModuleTest, TheLinesFollowAStoredProductsQuantity)
{
    // A stored product of 10 over order lines 4, 4, 2 (orders 5 and 6, two dates).
    db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department) VALUES (1, 'Шанхай', :d)", {{"d", day1}});
    db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date) VALUES (3, 1, 1, 'И', :d)",
              {{"d", day1}});
    db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val, sdp_weight)"
              " VALUES (3, 1, 1, 100000, 100000, 0, 0, 1.5)");
    for (const auto &[order, day, amount] : {std::tuple{5, day1, 4}, {5, day2, 4}, {6, day1, 2}})
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, :s, :d, 3, 1, 1, :a, :a)",
                  {{"s", order}, {"d", day}, {"a", amount * U}});
    db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
              " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 3, 1, 5, :d, 1, 30000, 30000), (1, 1, 3, 2, 5, :d, 1, 10000, 10000)",
              {{"d", day2}});
    Tdm_WayBills dm(db());
    dm.LoadWayBill(1);
    EXPECT_EQ(linesOf(dm), "5 1 4 | 5 2 4 [1 3] [2 1] | 6 1 2");
    EXPECT_DOUBLE_EQ(dm.Weight(), 15.0);
    const int product = dm.ProductsOf(0).first();
    const struct {
        qint64 amount;
        const char *lines;
    } steps[] = {
        {12, "5 1 4 | 5 2 4 [1 3] [2 1] | 6 1 2"}, // a larger quantity adds no line
        {6, "5 1 4 | 5 2 2 [1 2]"},                // the crossing line cut, its offer lines with it; the last gone
    };
    for (const auto &s : steps) {
        EXPECT_EQ(dm.SetProductAmount(product, fx(s.amount)), std::nullopt);
        EXPECT_EQ(dm.PostProduct(product), std::nullopt);
        EXPECT_EQ(linesOf(dm), s.lines) << s.amount;
        EXPECT_EQ(dm.Products()[product].amount2, fx(s.amount)) << "the quantity by documents follows";
    }
    EXPECT_EQ(dm.SetProductAmount(product, fx(-1)), "Недопустимое значение количества");
    EXPECT_EQ(dm.SetProductAmount(product, fx(0)), std::nullopt);
    EXPECT_EQ(dm.PostProduct(product), "Поле Кол-во факт. должно иметь значение");
    dm.SetProductAmount(product, fx(6));
    dm.PostProduct(product);
    const QString accepted = rowsOf("SELECT SUM(boa_amount) FROM scm_bo_accepted WHERE boa_bof_id = 2");
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(rowsOf("SELECT sdi_suo_id, sdi_amount / 10000 FROM scm_order_invoice ORDER BY 1, sdi_soa_deliverydate"), "5 4 | 5 2");
    EXPECT_EQ(rowsOf("SELECT soi_bof_id, soi_amount / 10000 FROM scm_offer_invoice"), "1 2");
    EXPECT_EQ(rowsOf("SELECT SUM(boa_amount) / 10000 FROM scm_bo_accepted WHERE boa_bof_id = 2").toLongLong(),
              accepted.toLongLong() / U + 1)
        << "request 2's line given back";
    // Deleting the only product brings the weight down by its total.
    dm.DeleteProduct(product);
    EXPECT_DOUBLE_EQ(dm.Weight(), 0.0);
    EXPECT_EQ(linesOf(dm), "");
}

TEST_P(WaybillModuleTest, ARefusedSaveKeepsEveryChangePendingAndTheLoadNamesAMissingParent)
{
    Tdm_WayBills mine(db());
    mine.NewWayBill();
    mine.SetHeadValue("swb_departure_platform", "Шанхай");
    mine.AddOrder(5, true);
    mine.SetInvoiceValue(0, "sde_invoice_num", "INV-A");
    // Another workstation ships the same order first.
    Tdm_WayBills theirs(db());
    theirs.NewWayBill();
    theirs.SetHeadValue("swb_departure_platform", "Шанхай");
    theirs.AddOrder(5, true);
    theirs.SetInvoiceValue(0, "sde_invoice_num", "INV-B");
    ASSERT_TRUE(theirs.Save());
    QString shown;
    mine.OnSaveError = [&](const QString &m) { shown = m; };
    EXPECT_THROW(mine.Save(), mrl::Abort);
    EXPECT_EQ(shown, "Заказ 5 уже распределен по посылкам");
    EXPECT_TRUE(mine.IsModified());
    EXPECT_EQ(mine.WayBillId(), 0);
    EXPECT_EQ(linesOf(mine), "5 1 5 [1 3] [2 2] | 5 2 3") << "the losing editor keeps its parcel";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill"), "1");

    // An invoice without products is not saved.
    Tdm_WayBills empty(db());
    empty.NewWayBill();
    empty.SetHeadValue("swb_departure_platform", "Шанхай");
    empty.AddInvoice(1, "Поставщик 1");
    empty.SetInvoiceValue(0, "sde_invoice_num", "И-1");
    empty.OnSaveError = [&](const QString &m) { shown = m; };
    EXPECT_THROW(empty.Save(), mrl::Abort);
    EXPECT_EQ(shown, "Нет товаров! Сохранение невозможно!");
    // Deleting an invoice takes its lines from memory.
    mine.DeleteInvoice(0);
    EXPECT_EQ(linesOf(mine), "");
    EXPECT_TRUE(mine.Products().isEmpty());

    // A stored order line whose product is gone stops the load, naming it.
    db().exec("DELETE FROM scm_deliveredProduct");
    Tdm_WayBills broken(db());
    EXPECT_EQ(messageOf([&] { broken.LoadWayBill(theirs.WayBillId()); }),
              QStringLiteral("Строка заказа 5: товар 1 инвойса %1 не найден").arg(theirs.Invoices()[0].sdeId));
    EXPECT_EQ(messageOf([&] { broken.LoadWayBill(999); }), "Посылка 999 удалена другим пользователем");
}

MAREL_DB_ENGINES(WaybillModuleTest);

} // namespace
