#include "tvrx_cs/catalogue/model/GoodsPanes.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/SupplierOrderQueries.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tvrx;
using goodstest::insertInto;

namespace {

const QDate kMay(2026, 5, 1);

// Lots and lines of article A1 on the main warehouse: lot L1 (May) has 6,
// of which 4 are in an accounted bill; L2 (no expiry) has 0; L3 has 2 and
// nothing reserved. A2 has an incoming line with points and an outgoing
// line of a document not yet shipped.
class GoodsPanesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        auto lot = [&](const char *partia, const QVariant &srok, double balance, const QString &note = {}) {
            insertInto(db(), "SCL_SROK",
                       {{"ARTICUL", QStringLiteral("A1")}, {"ID_SCLAD", ids.main}, {"PARTIA", QString::fromLatin1(partia)},
                        {"SROK", srok}, {"OSTATOK", balance}, {"N3", 40.0}, {"N10", 60.0}, {"PPRIM", note}});
        };
        lot("L1", kMay, 6, QStringLiteral("партия весны") + QChar(0xA0) + QStringLiteral("10130010/010526/0001"));
        lot("L2", QVariant(QMetaType(QMetaType::QDate)), 0);
        lot("L3", kMay.addMonths(1), 2);
        insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 1}, {"TYPE_DOC", QStringLiteral("Р")}});
        insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 2}, {"TYPE_DOC", QStringLiteral("Р")},
                                      {"OTGRDATE", QDateTime(kMay, QTime(10, 0))}});
        insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 3}, {"TYPE_DOC", QStringLiteral("С")}});
        insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 4}, {"TYPE_DOC", QStringLiteral("П")}});
        auto line = [&](int doc, const char *art, const char *type, double qty, const char *partia, const QVariant &srok,
                        double paid, double ball1, bool accounted) {
            insertInto(db(), "SCL_MOVE",
                       {{"UNICUM_NUM", doc}, {"NAME_PREDM", QString::fromLatin1(art)}, {"ID_SCLAD", ids.main},
                        {"TYPDOCM_PR", QString::fromUtf8(type)}, {"KOLC_PREDM", qty}, {"PARTIA", QString::fromLatin1(partia)},
                        {"SROK", srok}, {"KOLC_OPL", paid}, {"SUM_OPL", paid * 10}, {"SUM_UCHET", qty * 40},
                        {"BALL1", ball1}, {"STND_UCHET", accounted}});
        };
        line(3, "A1", "С", 4, "L1", QDateTime(kMay, QTime(0, 0)), 1, 0, true);
        line(3, "A1", "С", 7, "L1", QDateTime(kMay, QTime(0, 0)), 0, 0, false); // not accounted: no reserve
        line(4, "A1", "П", 8, "L1", QDateTime(kMay, QTime(0, 0)), 8, 0, true);
        line(4, "A2", "П", 5, "", QVariant(), 5, 3, true);
        line(1, "A2", "Р", 2, "", QVariant(), 2, 1, true);  // not shipped
        line(2, "A2", "Р", 9, "", QVariant(), 0, 0, true);  // shipped
    }

    QStringList lotRows(LotsPane &pane, const LotsOptions &options)
    {
        pane.open(db(), options, QStringLiteral("A1"), ids.main, true);
        QStringList out;
        auto &ds = pane.dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("PARTIA").asString();
        return out;
    }

    // Product 1 (A1) of the orders program and its supplier 1, "Агроторг".
    static void orderProductAndSupplier(mrl::db::Query &q)
    {
        q.exec(QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A1', 'Сахар')"));
        q.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('АГРО', 'Агроторг')"));
        q.exec(QStringLiteral("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'АГРО')"));
    }

    goodstest::GoodsFixtureIds ids;
};

struct LotsCase {
    const char *name;
    LotsOptions options;
    QStringList lots;
};

const LotsCase kLotsCases[] = {
    {"all lots", {true, true, false, false, 1}, {"L1", "L2", "L3"}},
    {"zero lots left out", {false, true, false, false, 1}, {"L1", "L3"}},
    {"zero lots without expiry kept", {false, false, true, false, 1}, {"L1", "L2", "L3"}},
    {"no condition at all", {false, false, false, false, 1}, {"L1", "L2", "L3"}},
    {"only lots with something free", {true, false, false, true, 1}, {"L1", "L3"}},
    {"by balance", {true, true, false, false, 3}, {"L2", "L3", "L1"}},
};

TEST_P(GoodsPanesTest, LotsFollowTheZeroAndFreeSettings)
{
    for (const LotsCase &c : kLotsCases) {
        LotsPane pane;
        EXPECT_EQ(lotRows(pane, c.options), c.lots) << c.name;
    }
}

TEST_P(GoodsPanesTest, LotColumnsComeFromOneGroupedReadOfTheLines)
{
    LotsPane pane;
    auto &ds = pane.dataSet();
    for (const char *name : {"OplPostavKol", "ProdanoKol", "N_GTD", "SUMMA4", "NACENKA4", "OPL_RZV"})
        ds.fieldByName(name).setVisible(true);
    ASSERT_EQ(lotRows(pane, {true, true, false, false, 1}), (QStringList{"L1", "L2", "L3"}));
    ds.first();
    EXPECT_DOUBLE_EQ(ds.fieldByName("REZERV").asFloat(), 4) << "only the accounted bill reserves";
    EXPECT_DOUBLE_EQ(ds.fieldByName("SVOB_OST").asFloat(), 2);
    EXPECT_DOUBLE_EQ(ds.fieldByName("OPL_RZV").asFloat(), 1);
    EXPECT_DOUBLE_EQ(ds.fieldByName("OplPostavKol").asFloat(), 8);
    EXPECT_DOUBLE_EQ(ds.fieldByName("SUMMA4").asFloat(), 360);
    EXPECT_DOUBLE_EQ(ds.fieldByName("NACENKA4").asFloat(), 50);
    EXPECT_EQ(ds.fieldByName("PPRIM1").asString(), QStringLiteral("партия весны"));
    EXPECT_EQ(ds.fieldByName("N_GTD").asString(), QStringLiteral("10130010/010526/0001"));
    EXPECT_EQ(ds.fieldByName("ID_SCLAD").asInteger(), ids.main);
    ds.next();
    EXPECT_DOUBLE_EQ(ds.fieldByName("REZERV").asFloat(), 0) << "a lot without lines has nothing reserved";
    EXPECT_EQ(ds.fieldByName("PPRIM1").asString(), QString()) << "no note";
}

TEST_P(GoodsPanesTest, ArchivedUnpaidBillsReduceTheFreeBalanceOfTheirLot)
{
    struct Bill {
        int doc;
        const char *kind;
        bool paid;
        const char *marked;
        double qty;
    } bills[] = {{10, "БЗ", false, "", 1.5}, {11, "БЗ", true, "", 10}, {12, "ОПТ", false, "", 10}, {13, "БЗ", false, "ИВАНОВ", 10}};
    for (const Bill &b : bills) {
        insertInto(db(), "SCL_ARCN", {{"UNICUM_NUM", b.doc}, {"TYPE_DOC", QStringLiteral("С")},
                                      {"VID_DOC", QString::fromUtf8(b.kind)}, {"OPLATA_SCH", b.paid},
                                      {"WHO_OTMET", QString::fromUtf8(b.marked)}});
        insertInto(db(), "SCL_ARCM", {{"RECNO", 100 + b.doc}, {"UNICUM_NUM", b.doc}, {"NAME_PREDM", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                      {"TYPDOCM_PR", QStringLiteral("С")}, {"KOLC_PREDM", b.qty},
                                      {"PARTIA", QStringLiteral("L1")}, {"SROK", QDateTime(kMay, QTime(0, 0))}});
    }
    LotsPane pane;
    LotsOptions options;
    options.archivedBills = true;
    pane.open(db(), options, QStringLiteral("A1"), ids.main, true);
    auto &ds = pane.dataSet();
    ASSERT_TRUE(ds.locate(QStringLiteral("PARTIA"), QStringLiteral("L1")));
    EXPECT_DOUBLE_EQ(ds.fieldByName("SVOB_OST").asFloat(), 6 - 4 - 1.5) << "only the unpaid, unmarked \"БЗ\" bill";
    options.archivedBills = false;
    pane.open(db(), options, QStringLiteral("A1"), ids.main, true);
    ASSERT_TRUE(ds.locate(QStringLiteral("PARTIA"), QStringLiteral("L1")));
    EXPECT_DOUBLE_EQ(ds.fieldByName("SVOB_OST").asFloat(), 2);
}

TEST_P(GoodsPanesTest, AFailingLotsQueryRaisesItsError)
{
    db().exec(QStringLiteral("DROP TABLE SCL_SROK"));
    LotsPane pane;
    try {
        pane.open(db(), {}, QStringLiteral("A1"), ids.main, true);
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Партии товара не прочитаны:"))) << e.message().toStdString();
    }
    EXPECT_FALSE(pane.dataSet().isActive());
}

TEST_P(GoodsPanesTest, GoodsRowsTakeTheirTotalsFromGroupedReads)
{
    insertInto(db(), "SCL_PRIC", {{"COD_ARTIC", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                  {"NAME_PRICE", QStringLiteral("!Основной")}, {"RUB_PRICE", 77.5}});
    insertInto(db(), "SCL_PRIC", {{"COD_ARTIC", QStringLiteral("A1")}, {"ID_SCLAD", ids.shop},
                                  {"NAME_PRICE", QStringLiteral("!Основной")}, {"RUB_PRICE", 99.0}});
    insertInto(db(), "ds_artc", {{"ar_cod_artic", QStringLiteral("A1")}, {"ar_id_sclad", ids.main},
                                 {"ar_create_date", QDateTime(kMay, QTime(9, 5, 7, 12))},
                                 {"ar_who_create", QStringLiteral("кладовщик")}});
    GoodsTable table;
    auto &ds = table.dataSet();
    for (const char *name : {"BALLS1", "NEOTGR_OST", "ALL_FACT", "PRICE_SCL", "tt_CreateDate", "tt_who_create"})
        ds.fieldByName(name).setVisible(true);
    table.setRowValuesOptions({{ids.main, ids.shop}, {}, false});
    GoodsQueryState state;
    state.warehouses = {ids.main, ids.shop};
    state.visibleColumns = table.visibleColumns();
    table.open(db(), BuildGoodsQuery(db().dialect(), state));
    auto at = [&](const char *code, int warehouse) {
        EXPECT_TRUE(ds.locate(QStringLiteral("COD_ARTIC;ID_SCLAD"), QVariantList{QString::fromLatin1(code), warehouse}))
            << code;
    };
    at("A1", ids.main);
    EXPECT_DOUBLE_EQ(ds.fieldByName("ALL_FACT").asFloat(), 10) << "both warehouses of A1";
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE_SCL").asFloat(), 77.5);
    EXPECT_DOUBLE_EQ(ds.fieldByName("NEOTGR_OST").asFloat(), 10);
    EXPECT_EQ(ds.fieldByName("tt_CreateDate").asString(), QStringLiteral("01.05.2026 09:05:07.012"));
    EXPECT_EQ(ds.fieldByName("tt_who_create").asString(), QStringLiteral("кладовщик"));
    at("A1", ids.shop);
    EXPECT_TRUE(ds.fieldByName("tt_CreateDate").isNull()) << "no audit row";
    EXPECT_TRUE(ds.fieldByName("PRICE_SCL").isNull()) << "the price kind names the other warehouse";
    at("A2", ids.main);
    EXPECT_DOUBLE_EQ(ds.fieldByName("BALLS1").asFloat(), 2) << "3 in, 1 out";
    EXPECT_DOUBLE_EQ(ds.fieldByName("NEOTGR_OST").asFloat(), 5) << "3 in stock and 2 not shipped";
    at("B1", ids.main);
    EXPECT_TRUE(ds.fieldByName("NEOTGR_OST").isNull()) << "a service keeps no stock";
    EXPECT_TRUE(ds.fieldByName("ALL_FACT").isNull());
}

TEST_P(GoodsPanesTest, DetailTabs)
{
    insertInto(db(), "SCL_ARTC_PARTS", {{"COD_ARTIC_MAIN", QStringLiteral("C1")}, {"ID_SCLAD_MAIN", ids.main},
                                        {"NUM_SPEC", QStringLiteral("1")}, {"COD_ARTIC", QStringLiteral("A1")},
                                        {"ID_SCLAD", ids.main}, {"KOLCH", 2.0}, {"IS_OPTION", false}});
    struct Case {
        DetailTab tab;
        const char *article;
        int warehouse;
        QList<int> user;
        QStringList rows;
    } cases[] = {
        {DetailTab::OtherWarehouses, "A1", ids.main, {ids.main, ids.shop}, {"A1/Магазин"}},
        {DetailTab::OtherWarehouses, "A1", ids.main, {ids.main}, {}},
        {DetailTab::Parts, "C1", ids.main, {}, {"A1/Основной/2"}},
        {DetailTab::PartOf, "A1", ids.main, {}, {"C1/Основной/2"}},
    };
    for (const Case &c : cases) {
        const DetailQuery q = BuildDetailQuery(c.tab, {QStringLiteral("NAME_SCLAD")}, c.user);
        mrl::db::Params p = q.params;
        p.insert(QStringLiteral("COD_ARTIC"), QString::fromLatin1(c.article));
        p.insert(QStringLiteral("ID_SCLAD"), c.warehouse);
        mrl::data::SqlDataSet ds(db(), q.sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QString row = ds.fieldByName("COD_ARTIC").asString() + "/" + ds.fieldByName("NAME_SCLAD").asString();
            if (c.tab != DetailTab::OtherWarehouses)
                row += "/" + QString::number(ds.fieldByName("KOLCH").asFloat());
            rows << row;
        }
        EXPECT_EQ(rows, c.rows) << int(c.tab) << c.article;
    }
}

TEST_P(GoodsPanesTest, ExtraPaneQueriesKeepLotsApart)
{
    insertInto(db(), "SCL_CODE", {{"ARTIC", QStringLiteral("A1")}, {"BARCODE", QStringLiteral("4600000000099")},
                                  {"BAR_KIND", 0}, {"PARTIA", QStringLiteral("L1")}, {"SROK", QDateTime(kMay, QTime())}});
    auto rows = [&](const ExtraQuery &q, const char *column) {
        mrl::db::Query r(db());
        r.exec(q.sql, q.params);
        QStringList out;
        while (r.next())
            out << r.value(QString::fromLatin1(column)).toString();
        return out;
    };
    EXPECT_EQ(rows(BuildExtraPaneQuery(ExtraBarCodes, QStringLiteral("A1"), ids.main), "BAR_KIND"),
              (QStringList{"единица товара", "упаковка"}));
    EXPECT_EQ(rows(BuildExtraPaneQuery(ExtraBarCodes, QStringLiteral("A1"), ids.main, QStringLiteral("L1"), kMay),
                   "BARCODE"),
              QStringList{"4600000000099"});
    EXPECT_EQ(rows(BuildExtraPaneQuery(ExtraReceipts, QStringLiteral("A1"), ids.main), "KOLC_PR").size(), 1);
    EXPECT_EQ(rows(BuildExtraPaneQuery(ExtraReceipts, QStringLiteral("A1"), ids.main, QStringLiteral("L9"), kMay),
                   "KOLC_PR"),
              QStringList{});
}

TEST_P(GoodsPanesTest, SupplierOrderKindsRunOnTheOrderTables)
{
    mrl::db::Query q(db());
    orderProductAndSupplier(q);
    // A request for 10 ordered whole; 6 of it confirmed, 4 invoiced, nothing
    // received yet. Amounts are kept x 10000.
    const QDateTime day(QDate(2026, 5, 4), QTime(0, 0));
    q.exec(QStringLiteral("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 1, :d)"), {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, 100000)"));
    q.exec(QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_dopnomer) VALUES (1, 1, :d, 71)"),
           {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, 1, 100000)"));
    q.exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (1, 1, 1, 100000)"));
    q.exec(QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (1, 1, :d, 60000)"),
           {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                          " VALUES (1, 1, 1, :d, 60000)"),
           {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id,"
                          " sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount) VALUES (1, 1, :d, 1, 1, 1, 40000, 40000)"),
           {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id,"
                          " soi_soa_deliverydate, soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 1, 1, 1, :d, 1, 40000, 40000)"),
           {{"d", day}});
    const SupplierOrderQuery overall = BuildSupplierOrderQuery(6, QStringLiteral("A1"));
    q.exec(overall.sql, overall.params);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("C1")).toDouble(), 4) << "ordered less accepted";
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("C3")).toDouble(), 2) << "accepted less invoiced";
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("c4_1")).toDouble(), 4) << "invoiced, nothing received";
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("C2")).toDouble(), 0) << "all of it ordered for requests";
    for (int kind : {7, 10, 11, 12, 13}) {
        const SupplierOrderQuery k = BuildSupplierOrderQuery(kind, QStringLiteral("A1"));
        EXPECT_NO_THROW(q.exec(k.sql, k.params)) << kind;
    }
    const SupplierOrderQuery orders = BuildSupplierOrderQuery(12, QStringLiteral("A1"));
    q.exec(orders.sql, orders.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("suo_dopnomer")).toInt(), 71);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("ordered")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("accepted")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("in_transit")).toDouble(), 4);
    const SupplierOrderQuery requests = BuildSupplierOrderQuery(11, QStringLiteral("A1"));
    q.exec(requests.sql, requests.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(q.value("bpd_amount").toDouble())
                  .arg(q.value("ordered").toDouble())
                  .arg(q.value("accepted").toDouble())
                  .arg(q.value("in_transit").toDouble())
                  .arg(q.value("received").toDouble()),
              QStringLiteral("10 10 6 4 0"));

    // 2.5 of the invoiced 4 received; the receipt of 8 (doc 4) is linked to
    // no order (0 for none) and counts for none of them.
    insertInto(db(), "SCL_MOVE", {{"RECNO", 900}, {"UNICUM_NUM", 4}, {"NAME_PREDM", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                  {"TYPDOCM_PR", QStringLiteral("П")}, {"KOLC_PREDM", 2.5}});
    q.exec(QStringLiteral("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_swb_id, soi_sdp_pr_id, soi_bof_id, soi_suo_id, soi_pr_id,"
                          " soi_soa_deliverydate) VALUES (900, 1, 1, 1, 1, 1, 1, :d)"),
           {{"d", day}});
    q.exec(QStringLiteral("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_swb_id, soi_sdp_pr_id, soi_bof_id, soi_suo_id, soi_pr_id)"
                          " SELECT RECNO, 1, 1, 1, 0, 0, 1 FROM SCL_MOVE WHERE UNICUM_NUM = 4 AND KOLC_PREDM = 8"));
    const struct {
        int kind;
        const char *columns[2];
        const char *values;
    } received[] = {
        {6, {"c4_1", "C1"}, "1.5 4"},
        {12, {"in_transit", "received"}, "1.5 2.5"},
        {11, {"in_transit", "received"}, "1.5 2.5"},
    };
    for (const auto &r : received) {
        SCOPED_TRACE(r.kind);
        const SupplierOrderQuery k = BuildSupplierOrderQuery(r.kind, QStringLiteral("A1"));
        q.exec(k.sql, k.params);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(QStringLiteral("%1 %2").arg(q.value(r.columns[0]).toDouble()).arg(q.value(r.columns[1]).toDouble()),
                  QString::fromUtf8(r.values));
    }
}

TEST_P(GoodsPanesTest, PlannedIncomeIsPerParcelAndInvoiceWithWhatIsStillOnTheWay)
{
    mrl::db::Query q(db());
    orderProductAndSupplier(q);
    q.exec(QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (2, 'A2', 'Соль')"));
    for (int parcel : {1, 2})
        insertInto(db(), "scm_waybill", {{"swb_id", parcel}, {"swb_dopnomer", parcel * 10}, {"swb_car_id", QStringLiteral("В-7")}});
    const struct {
        int invoice, parcel;
        bool complete;
        int product;
        double sent;
    } delivered[] = {
        {1, 1, false, 1, 10}, // 8 of it received
        {2, 1, true, 1, 5},   // closed with nothing received: not on the way
        {3, 2, false, 1, 4},
        {3, 2, false, 2, 6},  // another article
    };
    for (const auto &d : delivered) {
        if (!db().scalar(QStringLiteral("SELECT COUNT(*) FROM scm_delivery WHERE sde_id = :i"), {{"i", d.invoice}}).toInt())
            insertInto(db(), "scm_delivery", {{"sde_id", d.invoice}, {"sde_swb_id", d.parcel}, {"sde_supplier", 1},
                                              {"sde_complited", d.complete}});
        insertInto(db(), "scm_deliveredProduct", {{"sdp_sde_id", d.invoice}, {"sdp_pr_id", d.product}, {"sdp_swb_id", d.parcel},
                                                  {"sdp_amount", qlonglong(d.sent * 10000)}, {"sdp_sum", 0}, {"sdp_sum_val", 0}});
    }
    insertInto(db(), "SCM_TOMOVE",
               {{"RECNO", db().scalar(QStringLiteral("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = 4 AND NAME_PREDM = 'A1'"))},
                {"soi_sde_id", 1}, {"soi_swb_id", 1}, {"soi_sdp_pr_id", 1}});

    const SupplierOrderQuery income = BuildSupplierOrderQuery(7, QStringLiteral("A1"));
    q.exec(income.sql, income.params);
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(q.value("swb_id").toString(), q.value("sde_id").toString(), q.value("swb_dopnomer").toString(),
                        q.value("partner_name").toString(), q.value("sent").toString(), q.value("in_transit").toString(),
                        q.value("received").toString(), q.value("closed").toString(), q.value("swb_car_id").toString());
    EXPECT_EQ(got, (QStringList{"1/1 10 Агроторг 10 2 8 0 В-7", "2/3 20 Агроторг 4 4 0 0 В-7"}));
    EXPECT_EQ(income.captions.value("closed"), "Закрыто");
}

MAREL_DB_ENGINES(GoodsPanesTest);

TEST(GoodsImageFileTest, NamesStayInsideTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(GoodsImageFile(dir.path(), QStringLiteral("/*"), QStringLiteral("_x"), QStringLiteral("A/1*")),
              QDir(dir.path()).absoluteFilePath(QStringLiteral("A_1x.jpg")));
    struct Bad {
        const char *folder; // null: the temporary folder
        const char *code;
    } bad[] = {{nullptr, "A/1"}, {nullptr, "..\\x"}, {nullptr, ".."}, {nullptr, "/etc/passwd"}, {nullptr, "C:x"},
               {"", "A1"},       {"/nonexistent/folder", "A1"}};
    for (const Bad &b : bad)
        EXPECT_THROW(GoodsImageFile(b.folder ? QString::fromLatin1(b.folder) : dir.path(), {}, {},
                                    QString::fromLatin1(b.code)),
                     mrl::Error)
            << b.code;
    EXPECT_THROW(GoodsImageFile(dir.path(), QStringLiteral("_"), QStringLiteral("/"), QStringLiteral("A_1")),
                 mrl::Error)
        << "a replacement may not bring a separator in";
}

} // namespace
