// Where a request line stands in the later stages, both engines: each tab
// lists the line's own rows (not another product's or request's, not a
// shipment on an arrived parcel), dates on the first and last day of a
// month as stored; corrections write the one row of their key or nothing
// with a clear message; a login without the right to edit the registers
// is refused by the procedure.

#include "orders/BusOffer/model/OfferDistribution.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/orders/OrderSecurity.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

constexpr qint64 kStagePiece = 10000;

QString refusalOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QStringLiteral("(done)");
}

QDateTime december(int d)
{
    return QDateTime(QDate(2026, 12, d), QTime(0, 0));
}

class OfferDistributionTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка'), ('П1', 'Альфа'), ('П2', 'Бета')");
        request = newRequest();
        other = newRequest();
        alpha = newOrder("П1");
        beta = newOrder("П2");
        // 10 of A-1: 4 ordered of Alpha, 3 of Beta; Alpha confirmed on the
        // 1st and the 31st, 1 and 2 of them for the request; 1 shipped on
        // parcel 9 (under way) and 1 on parcel 10 (arrived).
        link(request, alpha, 1, 4);
        link(request, beta, 1, 3);
        link(request, alpha, 2, 1);
        link(other, alpha, 1, 2);
        for (int d : {1, 31})
            db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, :a)",
                      {{"s", alpha}, {"d", december(d)}, {"a", 5 * kStagePiece}});
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, :a)",
                  {{"s", beta}, {"d", december(15)}, {"a", 3 * kStagePiece}});
        accept(request, 1, 1);
        accept(request, 31, 2);
        accept(other, 1, 1);
        db().exec("INSERT INTO scm_waybill (swb_id, swb_consignor, swb_arrival_date) VALUES (9, 'Склад Гамбург', NULL),"
                  " (10, 'Склад Рига', :a)",
                  {{"a", december(20)}});
        ship(9, 31, request, 1);
        ship(10, 32, request, 1);
        ship(9, 33, other, 1);
    }
    qint64 newRequest()
    {
        const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        for (int p : {1, 2})
            mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", p}, {"new", true}, {"amount", 10 * kStagePiece}});
        return id;
    }
    qint64 newOrder(const char *supplier)
    {
        const qint64 id = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", supplier}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        for (int p : {1, 2})
            mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", id}, {"pr_id", p}, {"new", true}, {"amount", 10 * kStagePiece}});
        return id;
    }
    void link(qint64 offer, qint64 order, int product, int pieces)
    {
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, :p, :a)",
                  {{"b", offer}, {"s", order}, {"p", product}, {"a", pieces * kStagePiece}});
    }
    void accept(qint64 offer, int d, int pieces)
    {
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                  " VALUES (:b, :s, 1, :d, :a)",
                  {{"b", offer}, {"s", alpha}, {"d", december(d)}, {"a", pieces * kStagePiece}});
    }
    void ship(int parcel, int invoice, qint64 offer, int pieces)
    {
        db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                  " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, :w, :i, :b, :s, :d, 1, :a, :a)",
                  {{"w", parcel}, {"i", invoice}, {"b", offer}, {"s", alpha}, {"d", december(1)}, {"a", pieces * kStagePiece}});
    }
    // The tab as shown: cells joined by "|", rows by " / ".
    QString shown(TOfferStage stage, qint64 product = 1)
    {
        QStringList rows;
        for (const TStageRow &r : ReadOfferStage(db(), stage, request, product))
            rows << r.cells.join(QLatin1Char('|'));
        return rows.join(QStringLiteral(" / "));
    }
    QString ids(QString text) const
    {
        return text.replace(QLatin1String("{a}"), QString::number(alpha)).replace(QLatin1String("{b}"), QString::number(beta));
    }

    qint64 request = 0, other = 0, alpha = 0, beta = 0;
};

TEST_P(OfferDistributionTest, EachTabListsTheCurrentLinesOwnRows)
{
    EXPECT_EQ(shown(TOfferStage::Ordered), ids("4.0000|{a}|П1|Альфа / 3.0000|{b}|П2|Бета"));
    EXPECT_EQ(shown(TOfferStage::Accepted),
              ids("1.0000|01.12.2026|01.12.2026|П1|Альфа|{a} / 2.0000|31.12.2026|31.12.2026|П1|Альфа|{a}"));
    // The parcel that arrived is no longer under way.
    EXPECT_EQ(shown(TOfferStage::Shipped), ids("9|31|1.0000|Склад Гамбург|{a}|01.12.2026"));
    EXPECT_EQ(shown(TOfferStage::Ordered, 2), ids("1.0000|{a}|П1|Альфа"));
    EXPECT_EQ(shown(TOfferStage::Accepted, 2), "");
    EXPECT_EQ(shown(TOfferStage::Shipped, 2), "");
}

TEST_P(OfferDistributionTest, ACorrectionWritesTheOneRowOfItsKeyOrNothing)
{
    const auto row = [&](TOfferStage stage, int index) { return ReadOfferStage(db(), stage, request, 1).value(index); };
    const struct {
        const char *what;
        std::function<mrl::db::Params()> edit;
        QString result;
        TOfferStage stage;
        const char *rows;
    } cases[] = {
        {"Alpha's link changed, Beta's kept",
         [&] { return OfferStageUpdate(TOfferStage::Ordered, row(TOfferStage::Ordered, 0), {"5,5"}); }, "(done)",
         TOfferStage::Ordered, "5.5000|{a}|П1|Альфа / 3.0000|{b}|П2|Бета"},
        {"the share of the 31st changed, that of the 1st kept",
         [&] { return OfferStageUpdate(TOfferStage::Accepted, row(TOfferStage::Accepted, 1), {"2.5"}); }, "(done)",
         TOfferStage::Accepted, "1.0000|01.12.2026|01.12.2026|П1|Альфа|{a} / 2.5000|31.12.2026|31.12.2026|П1|Альфа|{a}"},
        {"a share of Beta's confirmation added",
         [&] { return OfferStageInsert(TOfferStage::Accepted, request, 1, {"1", "15.12.2026", "", "", "", QString::number(beta)}); },
         "(done)", TOfferStage::Accepted,
         "1.0000|01.12.2026|01.12.2026|П1|Альфа|{a} / 1.0000|15.12.2026|15.12.2026|П2|Бета|{b}"
         " / 2.5000|31.12.2026|31.12.2026|П1|Альфа|{a}"},
        {"a shipment added on the parcel under way",
         [&] { return OfferStageInsert(TOfferStage::Shipped, request, 1, {"9", "34", "0.5", "", QString::number(beta), "15.12.2026"}); },
         "(done)", TOfferStage::Shipped, "9|31|1.0000|Склад Гамбург|{a}|01.12.2026 / 9|34|0.5000|Склад Гамбург|{b}|15.12.2026"},
        {"its quantity changed",
         [&] { return OfferStageUpdate(TOfferStage::Shipped, row(TOfferStage::Shipped, 1), {"", "", "0.75"}); }, "(done)",
         TOfferStage::Shipped, "9|31|1.0000|Склад Гамбург|{a}|01.12.2026 / 9|34|0.7500|Склад Гамбург|{b}|15.12.2026"},
        {"Beta's link deleted", [&] { return OfferStageDelete(TOfferStage::Ordered, row(TOfferStage::Ordered, 1)); }, "(done)",
         TOfferStage::Ordered, "5.5000|{a}|П1|Альфа"},
        {"a link added again", [&] { return OfferStageInsert(TOfferStage::Ordered, request, 1, {"2", QString::number(beta)}); }, "(done)",
         TOfferStage::Ordered, "5.5000|{a}|П1|Альфа / 2.0000|{b}|П2|Бета"},
        {"a quantity that is no number",
         [&] { return OfferStageUpdate(TOfferStage::Ordered, row(TOfferStage::Ordered, 0), {"пять"}); }, "«пять» не число",
         TOfferStage::Ordered, "5.5000|{a}|П1|Альфа / 2.0000|{b}|П2|Бета"},
        {"a day that does not exist",
         [&] { return OfferStageInsert(TOfferStage::Accepted, request, 1, {"1", "31.11.2026", "", "", "", QString::number(alpha)}); },
         "«31.11.2026» не дата", TOfferStage::Accepted,
         "1.0000|01.12.2026|01.12.2026|П1|Альфа|{a} / 1.0000|15.12.2026|15.12.2026|П2|Бета|{b}"
         " / 2.5000|31.12.2026|31.12.2026|П1|Альфа|{a}"},
        {"an order left out", [&] { return OfferStageInsert(TOfferStage::Ordered, request, 1, {"1", " "}); },
         "Не заполнено поле «Заказ поставщику»", TOfferStage::Ordered, "5.5000|{a}|П1|Альфа / 2.0000|{b}|П2|Бета"},
        {"a negative quantity", [&] { return OfferStageUpdate(TOfferStage::Ordered, row(TOfferStage::Ordered, 0), {"-1"}); },
         "«-1» меньше нуля", TOfferStage::Ordered, "5.5000|{a}|П1|Альфа / 2.0000|{b}|П2|Бета"},
        {"a row another user deleted meanwhile",
         [&] {
             const TStageRow gone = row(TOfferStage::Ordered, 1);
             db().exec("DELETE FROM scm_bo_ordered WHERE bpo_bof_id = :b AND bpo_suo_id = :s", {{"b", request}, {"s", beta}});
             return OfferStageUpdate(TOfferStage::Ordered, gone, {"1"});
         },
         "Строка распределения изменена другим пользователем", TOfferStage::Ordered, "5.5000|{a}|П1|Альфа"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf([&] { EditOfferStage(db(), c.edit()); }), c.result);
        EXPECT_EQ(shown(c.stage), ids(QString::fromUtf8(c.rows)));
    }
    // Another request's rows stayed as they were.
    EXPECT_EQ(rowsOf("SELECT bpo_suo_id, bpo_amount FROM scm_bo_ordered WHERE bpo_bof_id = :b", {{"b", other}}),
              QStringLiteral("%1 20000").arg(alpha));
    EXPECT_EQ(rowsOf("SELECT boa_amount FROM scm_bo_accepted WHERE boa_bof_id = :b", {{"b", other}}), "10000");
    EXPECT_EQ(rowsOf("SELECT soi_amount FROM scm_offer_invoice WHERE soi_bof_id = :b", {{"b", other}}), "10000");
    // A confirmation the supplier never gave, an order without the product: the keys refuse them.
    db().exec("DELETE FROM scm_so_products WHERE sop_suo_id = :s AND sop_pr_id = 2", {{"s", beta}});
    for (const auto &edit : {OfferStageInsert(TOfferStage::Accepted, request, 1, {"1", "16.12.2026", "", "", "", QString::number(beta)}),
                             OfferStageInsert(TOfferStage::Ordered, request, 2, {"1", QString::number(beta)})})
        EXPECT_NE(refusalOf([&] { EditOfferStage(db(), edit); }), "(done)");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bo_accepted WHERE boa_soa_deliverydate = :d", {{"d", december(16)}}), "0");
    EXPECT_EQ(shown(TOfferStage::Ordered, 2), ids("1.0000|{a}|П1|Альфа"));
}

TEST_P(OfferDistributionTest, TheProcedureRefusesALoginWithoutTheRightToEditTheRegisters)
{
    installLogins();
    srv::RegisterSecurityItems(db(), srv::OrderSecurityItems());
    const QString clerk = addLogin(QStringLiteral("stageclerk"), QStringLiteral("p-1"));
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", clerk}, {"a", true}});
    const int user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", clerk}}).toInt();
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    const auto everything = [&] {
        return rowsOf("SELECT bpo_suo_id, bpo_pr_id, bpo_amount FROM scm_bo_ordered WHERE bpo_bof_id = :b", {{"b", request}}) + " # "
               + rowsOf("SELECT boa_soa_deliverydate, boa_amount FROM scm_bo_accepted WHERE boa_bof_id = :b", {{"b", request}})
               + " # " + rowsOf("SELECT soi_sde_id, soi_amount FROM scm_offer_invoice WHERE soi_bof_id = :b", {{"b", request}});
    };
    const QString before = everything();
    const auto first = [&](TOfferStage stage) { return ReadOfferStage(db(), stage, request, 1).value(0); };
    const QList<mrl::db::Params> edits{
        OfferStageInsert(TOfferStage::Ordered, request, 2, {"1", QString::number(beta)}),
        OfferStageUpdate(TOfferStage::Ordered, first(TOfferStage::Ordered), {"1"}),
        OfferStageDelete(TOfferStage::Ordered, first(TOfferStage::Ordered)),
        OfferStageInsert(TOfferStage::Accepted, request, 1, {"1", "15.12.2026", "", "", "", QString::number(beta)}),
        OfferStageUpdate(TOfferStage::Accepted, first(TOfferStage::Accepted), {"3"}),
        OfferStageDelete(TOfferStage::Accepted, first(TOfferStage::Accepted)),
        OfferStageInsert(TOfferStage::Shipped, request, 1, {"9", "35", "1", "", QString::number(alpha), "01.12.2026"}),
        OfferStageUpdate(TOfferStage::Shipped, first(TOfferStage::Shipped), {"", "", "3"}),
        OfferStageDelete(TOfferStage::Shipped, first(TOfferStage::Shipped)),
    };
    for (const mrl::db::Params &edit : edits) {
        SCOPED_TRACE((edit.value("grid").toString() + " " + edit.value("action").toString()).toStdString());
        EXPECT_EQ(refusalOf([&] { EditOfferStage(plain, edit); }), "У Вас нет доступа к выбранной операции");
    }
    EXPECT_EQ(everything(), before);
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)",
              {{"i", srv::orderitem::AdminRegisterEdit}, {"u", user}});
    EXPECT_EQ(refusalOf([&] { EditOfferStage(plain, edits.first()); }), "(done)");
    EXPECT_EQ(shown(TOfferStage::Ordered, 2), ids("1.0000|{a}|П1|Альфа / 1.0000|{b}|П2|Бета"));
}

MAREL_DB_ENGINES(OfferDistributionTest);

} // namespace
} // namespace orders
