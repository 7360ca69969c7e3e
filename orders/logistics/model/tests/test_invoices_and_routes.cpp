// The invoices register's states and filters, a transport made of marked
// invoices, edited and deleted through the server, and the transports
// register's states, weights and arrival dates, on both engines.

#include "platform/base/Fixed4.h"
#include "orders/logistics/model/InvoiceRegister.h"
#include "orders/logistics/model/RouteEditing.h"
#include "orders/logistics/model/RouteRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Both the parcels' dates and the filters' bounds are built from these, so the records just inside
// and just outside the period move along with them.
const QDate kFirst(2026, 12, 1), kLast(2026, 12, 31);

// Five invoices with products at different stages of receipt, one with a product of quantity 0,
// spread over four parcels. The tests read them through the registers and compare whole lists as
// one text, so a new row in SetUp changes many expectations.
class InvoicesAndRoutesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped engine has to be left
        // here, before db() is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик', 'Т'),"
                  " ('ДРУГ', 'Другой поставщик', 'Т'), ('ЖД', 'ЖД-Экспресс', 'Ъ'), ('АВТО', 'Автоперевозки', 'Ъ')");
        // ЖД gets no row here on purpose: the transport test saves with a carrier that is not yet
        // in scm_partner.
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ПОСТ'), ('ДРУГ'), ('АВТО')");
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, PR_WEIGHT) VALUES (1, 'A-1', 'Лампа', 1.5), (2, 'A-2', 'Кабель', 0)");
        // Parcels sent on the first and last day of December and just outside it.
        parcel(1, kFirst);
        parcel(2, kLast);
        parcel(3, kFirst.addDays(-1));
        parcel(4, kLast.addDays(1));
        // 11 closed, nothing taken; 12 all 10 taken; 13 took 12 of 10; 14 took 6 of 10; 15 the other supplier's, a product of quantity 0.
        invoice(11, 1, "ПОСТ", true, 3, 100.5);
        // Boxes and weights of 11 and 12 are the ones the transport totals add up: 3 + 5 = 8 boxes
        // and 100.5 + 200 = 300.5.
        invoice(12, 1, "ПОСТ", false, 5, 200);
        invoice(13, 2, "ПОСТ", false, 1, 1);
        invoice(14, 2, "ПОСТ", false, 1, 1);
        invoice(15, 3, "ДРУГ", false, 1, 1);
        invoice(16, 4, "ПОСТ", false, 1, 1);
        // Ten pieces for 900 and 30 in currency give prices of 90 and 3, the base of the sums
        // expected for invoice 14.
        for (int i : {11, 12, 13, 14, 16})
            product(i, 1, 10, 900, 30);
        product(15, 2, 0, 0, 0);
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) VALUES (1, 1, :d, :t, :s)",
                  {{"d", QDate(2026, 12, 20)}, {"t", QStringLiteral("П")}, {"s", w1}});
        // Two receipts, 4 + 6 = 10, complete invoice 12 only on the 20th, so its arrival date is
        // that of the later one.
        receipt(90, 12, 4, QDate(2026, 12, 18));
        receipt(91, 12, 6, QDate(2026, 12, 20));
        receipt(92, 13, 12, QDate(2026, 12, 21));
        receipt(93, 14, 6, QDate(2026, 12, 22));
    }
    void parcel(int id, const QDate &sent)
    {
        // The time of 15:30 puts the parcel of the last day after that day's midnight, where a
        // filter comparing with the bare end date would lose it. The planned arrival differs from
        // the receipts' dates, so it cannot pass for the real one.
        db().exec("INSERT INTO scm_waybill (swb_id, swb_department, swb_plan_arrival_date) VALUES (:i, :d, :p)",
                  {{"i", id}, {"d", QDateTime(sent, QTime(15, 30))}, {"p", sent.addDays(20)}});
    }
    void invoice(int id, int parcel, const char *supplier, bool closed, int boxes, double weight)
    {
        // The supplier is found by its code through scm_partner, so the partner rows must be
        // inserted first. An unknown code would give NULL.
        db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_complited, sde_boxes, sde_weightb, sde_currency,"
                  " sde_invoice_num) VALUES (:i, :w, (SELECT par_id FROM scm_partner WHERE par_nuser = :s), :c, :b, :g, 'USD', :n)",
                  {{"i", id}, {"w", parcel}, {"s", QString::fromUtf8(supplier)}, {"c", closed}, {"b", boxes}, {"g", weight},
                   {"n", QStringLiteral("INV-%1").arg(id)}});
    }
    // Amounts kept as the parcels keep them, in ten-thousandths.
    void product(int invoice, int product, double amount, double sum, double sumValut)
    {
        // The parcel's id is copied from the invoice, which therefore has to exist already.
        db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val)"
                  " VALUES (:i, :p, (SELECT sde_swb_id FROM scm_delivery WHERE sde_id = :i), :a, :s, :v)",
                  {{"i", invoice},
                   {"p", product},
                   {"a", mrl::Fixed4::fromDouble(amount)->units()},
                   {"s", mrl::Fixed4::fromDouble(sum)->units()},
                   {"v", mrl::Fixed4::fromDouble(sumValut)->units()}});
    }
    // The quantity goes in as it is, while scm_deliveredProduct keeps ten-thousandths: a receipt
    // of 6 stands against an amount stored as 100000 for 10.
    void receipt(int recno, int invoice, double quantity, const QDate &day)
    {
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, DATE_PREDM)"
                  " VALUES (:r, 1, :n, 'A-1', :s, :q, :d)",
                  {{"r", recno}, {"n", recno - 89}, {"s", w1}, {"q", quantity}, {"d", day}});
        // This row ties the receipt to an invoice and its product. The product is fixed to 1, so
        // only lamps can be received here.
        db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id) VALUES (:r, :i, 1)", {{"r", recno}, {"i", invoice}});
    }
    QString invoices()
    {
        QStringList out;
        // Applies whatever filters holds at the moment of the call. An invalid arrival prints as
        // nothing, and trimmed() removes the space left before it.
        for (const TInvoiceRow &r : ReadInvoices(db(), filters, nullptr))
            out << QStringLiteral("%1 %2 %3").arg(r.id).arg(InvoiceStateText(r.state), r.arrival.toString(Qt::ISODate)).trimmed();
        return out.join(" | ");
    }
    QString routes()
    {
        QStringList out;
        for (const TRouteRow &r : ReadRoutes(db(), filters, nullptr))
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.unic, r.carrierCode).arg(r.boxes).arg(r.weight).arg(RouteDeliveredText(r.delivered()));
        return out.join(" | ");
    }
    // Picks the invoices through the register, so the current filters must let them through, and
    // the lines come in the register's order, not in that of ids. The departure date is left as
    // the module sets it; a test that needs a certain one updates scm_route afterwards.
    qint64 newRoute(const QList<qint64> &ids, const QString &unic, const QString &carrier)
    {
        QList<TInvoiceRecord> records;
        for (const TInvoiceRow &r : ReadInvoices(db(), filters, nullptr))
            if (ids.contains(r.id))
                records << InvoiceRecordOf(r);
        TdmEditRoute dm(db());
        dm.NewFromInvoices(records);
        dm.Header().unic = unic;
        dm.Header().carrierCode = carrier;
        // The header's fields are written directly through the reference, so the module is told of
        // the edit here.
        dm.Touch();
        dm.Save();
        return dm.Header().id;
    }

    TGlobalOtbors set{{}, [](const QString &) { return QString(); }};
    // Each test has its own fixture object, so the list starts empty and the register then shows
    // everything.
    TVarList filters;
    int w1 = 0, w2 = 0;
};

TEST_P(InvoicesAndRoutesTest, StatesArrivalDatesAndTheStateFilterFollowOneRule)
{
    // 15 holds nothing to take in (a product of quantity 0): loaded, with no arrival date.
    EXPECT_EQ(invoices(), "15 загружен | 11 закрыт | 12 загружен 2026-12-20 | 13 загружен | 14 в работе | 16 в работе");
    // The list and the set refer to the same filter: what is changed through state below takes
    // effect at the next invoices() without adding it again.
    filters.Add(set.Shared(otbor::WayBillState));
    auto *state = set.As<TDocStateOtbor>(otbor::WayBillState);
    state->SetActive(true);
    // State 0 takes closed invoices together with loaded ones; state 1 takes those still in work,
    // including 16, of which nothing has been received.
    state->SetDocState(0);
    EXPECT_EQ(invoices(), "15 загружен | 11 закрыт | 12 загружен 2026-12-20 | 13 загружен");
    state->SetDocState(1);
    EXPECT_EQ(invoices(), "14 в работе | 16 в работе");

    // The products of 14: 6 of 10 taken; prices 0 at quantity 0.
    const QList<TInvoiceProductRow> lamps = ReadInvoiceProducts(db(), 14);
    ASSERT_EQ(lamps.size(), 1);
    const TInvoiceProductRow &l = lamps[0];
    // Price 900 / 10 = 90 and 30 / 10 = 3; taken 6 x 90 = 540; missing 4, worth 4 x 90 = 360 and 4
    // x 3 = 12; net weight for all ten pieces, 10 x 1.5 = 15.
    EXPECT_EQ(QStringList({l.price().toString(2), l.priceValut().toString(2), l.takenSum().toString(2), l.missing().toString(0),
                           l.missingSum().toString(2), l.missingValut().toString(2), QString::number(l.netWeight())}),
              QStringList({"90.00", "3.00", "540.00", "4", "360.00", "12.00", "15"}));
    const TInvoiceProductRow cable = ReadInvoiceProducts(db(), 15).value(0);
    EXPECT_EQ(cable.price().toString(4) + " " + cable.priceValut().toString(4), "0.0000 0.0000");
}

TEST_P(InvoicesAndRoutesTest, TheParcelDateAndSupplierFiltersTakeTheFirstAndLastDay)
{
    filters.Add(set.Shared(otbor::WayBillDate));
    filters.Add(set.Shared(otbor::SupplierID));
    auto *date = set.As<TVarDate>(otbor::WayBillDate);
    date->SetIntervalType(itPeriod);
    date->SetDateStart(QDateTime(kFirst, QTime(0, 0)));
    // The end is given as midnight of the last day, yet 13 and 14, whose parcel left at 15:30 that
    // day, must be listed.
    date->SetDateEnd(QDateTime(kLast, QTime(0, 0)));
    date->SetActive(true);
    EXPECT_EQ(invoices(), "11 закрыт | 12 загружен 2026-12-20 | 13 загружен | 14 в работе");
    auto *supplier = set.As<TPartnerOtbor>(otbor::SupplierID);
    supplier->SetCompareType(0);
    supplier->SetCompareText("ДРУГ");
    supplier->SetActive(true);
    // Both filters have to hold: the other supplier's only invoice, 15, belongs to a parcel sent
    // the day before the period.
    EXPECT_EQ(invoices(), "");
    // An inactive filter stays in the list but no longer restricts.
    date->SetActive(false);
    EXPECT_EQ(invoices(), "15 загружен");
}

TEST_P(InvoicesAndRoutesTest, ATransportOfMarkedInvoicesIsSavedEditedAndDeletedThroughTheServer)
{
    QList<TInvoiceRecord> records;
    for (const TInvoiceRow &r : ReadInvoices(db(), filters, nullptr))
        if (r.id == 11 || r.id == 12)
            records << InvoiceRecordOf(r);
    TdmEditRoute dm(db());
    QList<bool> changes;
    // Set before the first change so that the list catches every switch of the modified state.
    dm.OnModifiedChange = [&](bool m) { changes << m; };
    dm.NewFromInvoices(records);
    EXPECT_EQ(dm.Caption(), "Создание нового транспорта");
    EXPECT_EQ(dm.Boxes(), 8);
    EXPECT_EQ(dm.GrossWeight(), 300.5);
    dm.SetLineWarehouse(1, w2);
    // A carrier without its partner row yet, and no departure date: refused, everything kept.
    dm.Header().carrierCode = "ЖД";
    dm.Header().departure = QDate();
    dm.Touch();
    EXPECT_THROW(dm.Save(), mrl::Error);
    EXPECT_TRUE(dm.IsModified());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_route"), "0");
    dm.Header().departure = kFirst;
    dm.Header().unic = "ЖД-1";
    ASSERT_TRUE(dm.Save());
    const qint64 route = dm.Header().id;
    EXPECT_EQ(dm.Caption(), QStringLiteral("Просмотр транспорта %1").arg(route));
    // One switch on and one off: neither the further edits nor the refused save reported anything.
    EXPECT_EQ(changes, QList<bool>({true, false}));
    // While the weight comes from the invoices the column stays empty; a number is stored only
    // once it is typed, as 250.5 is below.
    EXPECT_EQ(rowsOf("SELECT srt_weightb FROM scm_route"), "");
    EXPECT_EQ(rowsOf("SELECT sde_id, sde_id_sclad FROM scm_delivery WHERE sde_srt_id = :r ORDER BY sde_id", {{"r", route}}),
              QStringLiteral("11  | 12 %1").arg(w2));
    EXPECT_FALSE(dm.Save());

    // The register shows the transport with each invoice, the invoice's tab calls it delivered.
    const QList<TInvoiceRow> list = ReadInvoices(db(), filters, nullptr);
    const auto row = std::find_if(list.cbegin(), list.cend(), [](const TInvoiceRow &r) { return r.id == 12; });
    ASSERT_NE(row, list.cend());
    EXPECT_EQ(row->routeUnic + " " + row->carrierCode, "ЖД-1 ЖД");
    // No arrival was entered for the transport, but all 10 pieces of invoice 12 have been
    // received. The transports register goes by another rule and waits for SetRouteArrival.
    EXPECT_EQ(RouteDeliveredText(ReadInvoiceRoutes(db(), 12).value(0).delivered), "Доставлен");

    // Loaded again: an invoice removed lowers the totals; a typed weight is stored.
    TdmEditRoute again(db());
    again.LoadRoute(route);
    EXPECT_EQ(again.Boxes(), 8);
    again.DeleteLine(0);
    EXPECT_EQ(again.Boxes(), 5);
    EXPECT_EQ(again.GrossWeight(), 200);
    EXPECT_EQ(again.Caption(), QStringLiteral("Редактирование транспорта %1").arg(route));
    again.SetWeightFromInvoices(false);
    again.SetTypedWeight(250.5);
    again.Save();
    // An invoice's place in a transport is kept twice, as a row of scm_routedelivery and as
    // sde_srt_id in the invoice. Saving and deleting must change both.
    EXPECT_EQ(rowsOf("SELECT srd_sde_id FROM scm_routedelivery"), "12");
    EXPECT_EQ(rowsOf("SELECT sde_id FROM scm_delivery WHERE sde_srt_id IS NOT NULL"), "12");
    EXPECT_EQ(rowsOf("SELECT srt_weightb FROM scm_route"), "250.5");
    again.SetWeightFromInvoices(true);
    // Going back to the invoices' weight drops the typed 250.5 in favour of the sum.
    EXPECT_EQ(again.GrossWeight(), 200);

    // Deleted: no link stays, no invoice names it, the editor's reload says so.
    DeleteRoute(db(), route);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_routedelivery"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_delivery WHERE sde_srt_id IS NOT NULL"), "0");
    EXPECT_THROW(again.LoadRoute(route), mrl::Error);
}

TEST_P(InvoicesAndRoutesTest, TheTransportsRegisterKnowsArrivalWeightAndTheDeliveredInvoices)
{
    newRoute({11, 12}, "ЖД-1", "ЖД");
    const qint64 late = newRoute({14}, "АВ-2", "АВТО");
    // 23:00 on the last day must still fall within the period, while the next transport leaves the
    // day after and must not.
    db().exec("UPDATE scm_route SET srt_departure_date = :d WHERE srt_id = :r", {{"d", QDateTime(kLast, QTime(23, 0))}, {"r", late}});
    const qint64 outside = newRoute({16}, "АВ-3", "АВТО");
    db().exec("UPDATE scm_route SET srt_departure_date = :d WHERE srt_id = :r", {{"d", kLast.addDays(1)}, {"r", outside}});
    db().exec("UPDATE scm_route SET srt_departure_date = :d WHERE srt_unic = 'ЖД-1'", {{"d", kFirst}});
    EXPECT_EQ(routes(), "ЖД-1 ЖД 8 300.5 Не доставлен | АВ-2 АВТО 1 1 Не доставлен | АВ-3 АВТО 1 1 Не доставлен");

    filters.Add(set.Shared(otbor::RouteDate));
    filters.Add(set.Shared(otbor::RouteState));
    auto *date = set.As<TVarDate>(otbor::RouteDate);
    date->SetIntervalType(itPeriod);
    date->SetDateStart(QDateTime(kFirst, QTime(0, 0)));
    date->SetDateEnd(QDateTime(kLast, QTime(0, 0)));
    date->SetActive(true);
    EXPECT_EQ(routes(), "ЖД-1 ЖД 8 300.5 Не доставлен | АВ-2 АВТО 1 1 Не доставлен");
    SetRouteArrival(db(), late, QDate(2027, 1, 10));
    auto *state = set.As<TDocStateOtbor>(otbor::RouteState);
    state->SetActive(true);
    state->SetDocState(0);
    EXPECT_EQ(routes(), "АВ-2 АВТО 1 1 Доставлен");
    state->SetDocState(1);
    EXPECT_EQ(routes(), "ЖД-1 ЖД 8 300.5 Не доставлен");

    // Invoice 14 took 6 of 10: no arrival date until it is closed.
    EXPECT_FALSE(ReadRouteInvoices(db(), late).value(0).arrival.isValid());
    // Closing the invoice settles it with 6 of 10 received, and the date of its last receipt
    // becomes the arrival.
    db().exec("UPDATE scm_delivery SET sde_complited = :y WHERE sde_id = 14", {{"y", true}});
    EXPECT_EQ(ReadRouteInvoices(db(), late).value(0).arrival, QDate(2026, 12, 22));

    // Read with an empty filter list, so the state filter set above does not matter. The first
    // transport carries 11 and 12, whose lamps are merged into one row: 10 + 10 = 20 pieces for
    // 900 + 900 = 1800.
    const QList<TRouteProductRow> goods = ReadRouteProducts(db(), ReadRoutes(db(), {}, nullptr).value(0).id);
    ASSERT_EQ(goods.size(), 1);
    EXPECT_EQ(goods[0].articul + " " + goods[0].amount.toString(0) + " " + goods[0].sum.toString(0), "A-1 20 1800");
}

MAREL_DB_ENGINES(InvoicesAndRoutesTest);

} // namespace
} // namespace orders
