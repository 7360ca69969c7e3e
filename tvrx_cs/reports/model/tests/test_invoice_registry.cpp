// The invoice registry on both engines over the demo shipment: the three
// states and the state filters, closing and reopening, the window's and the
// main filter's conditions with quotes and wildcards and whole last days,
// the goods of an invoice split by request, by order and without one with
// what is received, and the products prepared for a receipt.

#include "tvrx_cs/reports/model/InvoiceRegistry.h"

#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/DemoInvoiceRegistry.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/testing/ProcedureOverlay.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

// Runs the invoice registry from its list to a receipt, with dates counted from this day. The
// fixture sets up a warehouse, two receipts and a demo parcel with three invoices: GT-099 is fully
// received, GT-101 partly, GT-102 is closed. The tests load the list through a filter, load the
// goods of one invoice, and pass both data sets on to the receipt reader or the goods alone to the
// preparation of products. What was received is known from links between receipt lines and invoice
// products, so these links decide the states and the remainders.
const QDate kInvoiceDay(2026, 12, 19);

class InvoiceRegistryTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // Installed before the data is filled; PrepareInvoiceProducts later relies on a stored
        // procedure to add an article.
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        for (const char *a : {"OLD-1", "OLD-2"})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES (:a, 1, :a)",
                      {{"a", QString::fromLatin1(a)}});
        // The receipt the loaded invoice went into, and a second one taking 20 cables.
        for (int doc : {1, 2})
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, WHO_CORR)"
                      " VALUES (:u, :u, :d, :t, 1, :w)",
                      {{"u", doc}, {"d", QDateTime(kInvoiceDay.addDays(doc - 60), QTime(10, 0))},
                       {"t", QStringLiteral("П")}, {"w", doc == 1 ? QStringLiteral("Иванов") : QStringLiteral("Петрова")}});
        const struct {
            int recno, doc, line;
            const char *article;
            double qty;
        } lines[] = {{1, 1, 1, "OLD-1", 5}, {2, 1, 2, "OLD-2", 7}, {3, 2, 1, "GT-CABLE", 20}};
        for (const auto &l : lines)
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM)"
                      " VALUES (:r, :u, :n, :a, 1, :q, :s)",
                      {{"r", l.recno}, {"u", l.doc}, {"n", l.line}, {"a", QString::fromLatin1(l.article)},
                       {"q", l.qty}, {"s", l.qty * 100}});
        mrl::db::Database company = db();
        srv::DemoShipmentRoles roles = srv::FillDemoShipmentSamples(company, 1);
        // The two old articles are needed as products as well, and they go in before the shipment
        // is filled.
        for (const char *a : {"OLD-1", "OLD-2"})
            db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES (:a, :a)", {{"a", QString::fromLatin1(a)}});
        // These are the numbers of the first receipt's two lines. They have to be set before the
        // shipment is filled, because the roles are handed over there.
        roles.receiptLines = {1, 2};
        parcel = srv::FillDemoShipment(company, 1, kInvoiceDay, roles);
        // The identifier is looked up by the invoice's number, since the fill returns just the
        // parcel's.
        inWork = invoiceId("GT-101");
        db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id)"
                  " SELECT 3, :i, pr_id, :p FROM CRM_PRODUCT WHERE pr_articul = 'GT-CABLE'",
                  {{"i", inWork}, {"p", parcel}});
    }
    int invoiceId(const char *unic)
    {
        return db().scalar("SELECT sde_id FROM scm_delivery WHERE sde_unic = :u", {{"u", QString::fromLatin1(unic)}})
            .toInt();
    }
    // Gives one text per invoice, its number and the chosen column with a space between. An empty
    // column leaves the space at the end, as in "GT-102 ".
    QStringList listed(const TInvoiceRegistryFilter &f, const char *column = "STR_STATE")
    {
        mrl::data::DataSet list;
        LoadInvoiceList(db(), f, list);
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.fieldByName("sde_unic").asString() + u' ' + list.fieldByName(QLatin1String(column)).asString();
        // Sorted so that the checks do not hang on the order of the query. GT-101 is therefore the
        // second of the three, which the checks by position count on.
        out.sort();
        return out;
    }
    int parcel = 0, inWork = 0;
};

TEST_P(InvoiceRegistryTest, StatesAndTheirFiltersFollowTheRestAndTheClosedFlag)
{
    const struct {
        TInvoiceStateChoice state;
        QStringList expected;
    } cases[] = {
        {InvStateAll, {"GT-099 Загружен", "GT-101 В работе", "GT-102 ЗАКРЫТ"}},
        {InvStateInWork, {"GT-101 В работе"}},
        {InvStateClosed, {"GT-102 ЗАКРЫТ"}},
        {InvStateLoaded, {"GT-099 Загружен"}},
    };
    for (const auto &c : cases) {
        // A new filter for each case, so that nothing carries over from the one before.
        TInvoiceRegistryFilter f;
        f.state = c.state;
        EXPECT_EQ(listed(f), c.expected) << int(c.state);
    }
    TInvoiceRegistryFilter all;
    // GT-099 went into the first receipt and GT-101 into the second; GT-102 has no receipt and so
    // no name.
    EXPECT_EQ(listed(all, "WHO_CORR"), (QStringList{"GT-099 Иванов", "GT-101 Петрова", "GT-102 "}))
        << "the newest receipt made from the invoice";

    SetInvoiceClosed(db(), parcel, inWork, true);
    // The closed flag wins over the remainder: 30 cables are still to come, yet the state reads
    // closed. value gives an empty text when the list is too short, so the check fails without a
    // crash.
    EXPECT_EQ(listed(all).value(1), "GT-101 ЗАКРЫТ");
    SetInvoiceClosed(db(), parcel, inWork, false);
    // Reopening brings back the state that follows from the goods.
    EXPECT_EQ(listed(all).value(1), "GT-101 В работе");
    // An unknown invoice is refused with an error and not passed over in silence.
    EXPECT_THROW(SetInvoiceClosed(db(), parcel, 9999, true), mrl::Error);
    // A fully received invoice that is closed is listed as loaded too.
    SetInvoiceClosed(db(), parcel, invoiceId("GT-099"), true);
    TInvoiceRegistryFilter loaded;
    loaded.state = InvStateLoaded;
    // The filter goes by the goods and the text by the flag, so one row can be selected as loaded
    // and still read closed.
    EXPECT_EQ(listed(loaded), QStringList{"GT-099 ЗАКРЫТ"});
}

TEST_P(InvoiceRegistryTest, ConditionsBindQuotesAndKeepTheUsersWildcards)
{
    // Lives outside the loop because the filter keeps a pointer to it, which must stay valid while
    // the list is loaded.
    TOtborValues values;
    const QStringList none, both{"GT-101", "GT-102"}, every{"GT-099", "GT-101", "GT-102"};
    // The code is looked for as "ОБТ" and as "глобтрей", and both find the invoices, so letter
    // case does not count. With "ОБТ" as a prefix nothing is found, since it stands inside the
    // code.
    const struct {
        const char *name;
        // Takes both objects because the organisation's texts and modes sit in the shared values,
        // while the other conditions sit in the filter itself.
        std::function<void(TInvoiceRegistryFilter &, TOtborValues &)> set;
        QStringList expected;
    } cases[] = {
        {"invoice pattern with %", [](auto &f, auto &) { f.invoicePattern = "GT-10%"; }, both},
        {"invoice pattern with _", [](auto &f, auto &) { f.invoicePattern = "GT-1_1"; }, {"GT-101"}},
        {"invoice pattern with a quote", [](auto &f, auto &) { f.invoicePattern = "GT'%"; }, none},
        {"transport pattern", [](auto &f, auto &) { f.transportPattern = "ЖД-44%"; }, both},
        {"transport pattern with quotes", [](auto &f, auto &) { f.transportPattern = "\"ЖД'"; }, none},
        {"organisation code anywhere", [](auto &f, auto &v) { f.org = true; v.OrgCode = "ОБТ"; v.OrgShortName = true; }, every},
        {"organisation code exact", [](auto &f, auto &v) { f.org = true; v.OrgCode = "глобтрей"; v.OrgExact = true; v.OrgShortName = true; }, every},
        {"organisation code prefix", [](auto &f, auto &v) { f.org = true; v.OrgCode = "ОБТ"; v.OrgPrefix = true; v.OrgShortName = true; }, none},
        {"organisation name with a quote", [](auto &f, auto &v) { f.org = true; v.OrgName = "Глоб'Т"; v.OrgFullOnly = true; }, every},
        {"organisation name with % between", [](auto &f, auto &v) { f.org = true; v.OrgName = "Глоб%Трейд"; v.OrgFullOnly = true; }, every},
        {"organisation code or name", [](auto &f, auto &v) { f.org = true; v.OrgCode = "НЕТ"; v.OrgName = "трейд"; }, every},
        {"organisation code and name", [](auto &f, auto &v) { f.org = true; v.OrgCode = "НЕТ"; v.OrgName = "трейд"; v.OrgBriefAndFull = true; }, none},
        {"warehouse", [](auto &f, auto &) { f.warehouses = {2}; }, none},
        {"planned arrival up to its whole last day",
         [](auto &f, auto &) { f.shipDates = true; f.shipFrom = kInvoiceDay.addDays(-2); f.shipTo = kInvoiceDay.addDays(-2); }, every},
        {"dispatch dates before the parcel's",
         [](auto &f, auto &) { f.docDates = true; f.docFrom = kInvoiceDay.addDays(-30); f.docTo = kInvoiceDay.addDays(-21); }, none},
        {"transport arrival", [](auto &f, auto &) { f.arrival = true; f.arrivalFrom = f.arrivalTo = kInvoiceDay.addDays(-3); }, both},
    };
    for (const auto &c : cases) {
        TInvoiceRegistryFilter f;
        // Reset before each case; an organisation mode left over from an earlier one would change
        // what the next one finds.
        values = TOtborValues();
        c.set(f, values);
        f.values = &values;
        QStringList got;
        // Cuts the state off at the first space, which works because the invoice numbers have
        // none.
        for (const QString &row : listed(f))
            got << row.section(u' ', 0, 0);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_P(InvoiceRegistryTest, GoodsSplitByRequestOrderAndWithoutOneWithWhatIsReceived)
{
    mrl::data::DataSet goods;
    LoadInvoiceGoods(db(), parcel, inWork, {}, goods);
    // The order's identifier is given out by the database, so it is read here and shown as Z in
    // the compared rows.
    const int order = db().scalar("SELECT suo_id FROM SCM_supplier_order WHERE suo_dopnomer = 77").toInt();
    QStringList rows;
    for (goods.first(); !goods.eof(); goods.next())
        rows << QStringLiteral("%1 %2 amount %3 moved %4 rest %5 order %6 buyer %7 price %8 sum %9 rest_val %10")
                    .arg(goods.fieldByName("PR_ARTICUL").asString(), goods.fieldByName("bof_id").isNull() ? "-" : "req")
                    .arg(goods.fieldByName("amount").asFloat())
                    .arg(goods.fieldByName("move_amount").asFloat())
                    .arg(goods.fieldByName("amount_rest").asFloat())
                    .arg(goods.fieldByName("NUMORD").asString() == QString::number(order) ? "Z" : goods.fieldByName("NUMORD").asString())
                    .arg(goods.fieldByName("N_USER").asString())
                    .arg(goods.fieldByName("price").asFloat())
                    .arg(goods.fieldByName("sum_all").asFloat())
                    .arg(goods.fieldByName("sum_rest_val").asFloat());
    // GT-LAMP comes three times: 4 for a request, 2 for the order without a request and 4 with
    // neither. sum covers the whole amount, 50 × 90 = 4500 for the cable, whereas rest_val covers
    // just what is still to come: 30 for its 30 pieces, and 40 for 4 lamps.
    EXPECT_EQ(rows, (QStringList{
                        "GT-LAMP req amount 4 moved 0 rest 4 order Z buyer МАГНОЛИЯ price 900 sum 3600 rest_val 40",
                        "GT-LAMP - amount 2 moved 0 rest 2 order Z buyer  price 900 sum 1800 rest_val 20",
                        "GT-CABLE - amount 50 moved 20 rest 30 order  buyer  price 90 sum 4500 rest_val 30",
                        "GT-FAN - amount 3 moved 0 rest 3 order  buyer  price 2700 sum 8100 rest_val 90",
                        "GT-LAMP - amount 4 moved 0 rest 4 order  buyer  price 900 sum 3600 rest_val 40",
                    }));

    // The receipt takes the rest of every row, with the invoice's header.
    mrl::data::DataSet list;
    TInvoiceRegistryFilter f;
    // Narrows the list to GT-101, the invoice whose goods were loaded above.
    f.state = InvStateInWork;
    LoadInvoiceList(db(), f, list);
    // The loop above left the goods at their end, yet the receipt is expected to hold all five
    // rows.
    const TShipmentReceipt receipt = ReadShipmentReceipt(list, goods);
    EXPECT_EQ(receipt.warehouse, 1);
    EXPECT_EQ(receipt.parcel, parcel);
    QStringList taken;
    for (const TShipmentLine &l : receipt.lines)
        taken << QStringLiteral("%1 %2 %3").arg(l.article).arg(l.quantity).arg(l.link.note);
    // The cable goes in with its remainder of 30, not with 50. The note names the request, the
    // buyer and the order with its date, 29.11.2026; without a request it starts at the slash, and
    // with neither it is a fixed text.
    EXPECT_EQ(taken, (QStringList{QStringLiteral("GT-LAMP 4 %1#МАГНОЛИЯ/%2-%3")
                                      .arg(db().scalar("SELECT bof_id FROM scm_business_offer").toString())
                                      .arg(order)
                                      .arg(kInvoiceDay.addDays(-20).toString("dd.MM.yyyy")),
                                  QStringLiteral("GT-LAMP 2 /%1-%2").arg(order).arg(kInvoiceDay.addDays(-20).toString("dd.MM.yyyy")),
                                  "GT-CABLE 30 Без заявки", "GT-FAN 3 Без заявки", "GT-LAMP 4 Без заявки"}));
}

TEST_P(InvoiceRegistryTest, ProductsMissingFromTheCatalogueGoInUnlessTheProcedureRefuses)
{
    mrl::data::DataSet goods;
    LoadInvoiceGoods(db(), parcel, inWork, {}, goods);
    EXPECT_TRUE(InvoiceHasRest(goods));
    // Counts afresh at each call, so the same check serves before and after the product is added.
    const auto fanIsArticle = [&] {
        return db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'GT-FAN' AND ID_SCLAD = 1").toInt();
    };
    {
        // The replacement holds for this block; the calls after it reach the real procedure again.
        mrl::dbtest::ProcedureOverlay refusing;
        const mrl::db::InProcessProcedures inProcess(db()); // the refusing procedure lives in this process only
        QStringList asked;
        // Refuses as a procedure of this kind does, through a result row with ERR_TEXT and not by
        // an exception. The products it was asked for are noted on the way.
        refusing.add("crmPRODtoARTC", [&](mrl::db::ProcContext &c) {
            asked << c.param("pr_id").toString();
            mrl::db::ProcResult r;
            mrl::db::ResultTable t;
            t.fields << QStringLiteral("ERR_TEXT");
            t.rows.push_back({QStringLiteral("Склад 1 недоступен")});
            r.resultSets.push_back(std::move(t));
            return r;
        });
        // The text of the refusal comes back unchanged as the result; an empty result means
        // success.
        EXPECT_EQ(PrepareInvoiceProducts(db(), goods, 1), "Склад 1 недоступен");
        // Of the three articles on the invoice GT-FAN alone is missing from the warehouse, so one
        // call is enough.
        EXPECT_EQ(asked.size(), 1) << "only the product the catalogue lacks";
        EXPECT_EQ(fanIsArticle(), 0);
    }
    EXPECT_EQ(PrepareInvoiceProducts(db(), goods, 1), QString());
    EXPECT_EQ(fanIsArticle(), 1);
    EXPECT_EQ(PrepareInvoiceProducts(db(), goods, 1), QString()) << "a second load finds the article there";

    // The first receipt took in all of GT-099, so nothing is left of it to load.
    mrl::data::DataSet loaded;
    LoadInvoiceGoods(db(), parcel, invoiceId("GT-099"), {}, loaded);
    EXPECT_FALSE(InvoiceHasRest(loaded));
}

MAREL_DB_ENGINES(InvoiceRegistryTest);

} // namespace
