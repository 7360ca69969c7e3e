// The request and supplier-order tables' keys: a product twice in one
// request or order, and deleting a request or order line (or a request)
// that a later stage refers to, are refused by the database with the
// constraint the editors turn into their messages; nothing is written.

#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::ServerErrorKind;

// Seeds one request with two lines and one supplier order with one line, then tries statements
// that the keys must refuse. A table of cases drives the single test: rows of a later stage go in,
// the row counts are taken, the statement runs, its error is classified and the counts are
// compared. The later rows are then cleared, so the next case starts from the seeded rows. The
// cases' literal SQL relies on the ids that SetUp inserts.
class OrderTablesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // Amounts x 10000. Request 1 asks for products 1 and 2; order 1 has product 1.
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        // The request goes in before its lines: a line whose request is missing is refused, as the
        // last case shows with request 9.
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 1, :d)", {{"d", day}});
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, 30000), (1, 2, 10000)");
        db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date) VALUES (1, 1, :d)", {{"d", day}});
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, 1, 30000)");
    }
    // Puts eight row counts on one line, in the order of the SELECT; right after SetUp it reads 1
    // 2 1 1 0 0 0 0. It shows rows added or removed, not values changed in place.
    QString state()
    {
        return rowsOf("SELECT (SELECT COUNT(*) FROM scm_business_offer), (SELECT COUNT(*) FROM scm_bp_delivery),"
                      " (SELECT COUNT(*) FROM SCM_supplier_order), (SELECT COUNT(*) FROM scm_so_products),"
                      " (SELECT COUNT(*) FROM scm_bo_ordered), (SELECT COUNT(*) FROM scm_so_accepted),"
                      " (SELECT COUNT(*) FROM scm_bo_accepted), (SELECT COUNT(*) FROM scm_offer_invoice)");
    }
    // Bound wherever a statement has :d, so the order's confirmation and the request's share of it
    // carry the same delivery date.
    const QDateTime day{QDate(2026, 12, 1), QTime(0, 0)};
};

TEST_P(OrderTablesTest, RepeatsAndLinesInUseAreRefusedByTheirKeys)
{
    const char *const requestLink = "INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (1, 1, 1, 30000)";
    const char *const confirmation =
        "INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (1, 1, :d, 30000)";
    // The rows in before run in the order listed: the confirmed request line first gets the
    // order's confirmation, then the request's row with the same order, product and date.
    const struct {
        const char *what;
        std::vector<const char *> before; // the later stage's rows
        const char *statement;
        ServerErrorKind kind;
        const char *constraint; // null: the engine need not name it
    } cases[] = {
        {"a product twice in a request", {},
         "INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, 10000)", ServerErrorKind::PkViolation,
         "PK_scm_bp_delivery"},
        {"a product twice in an order", {},
         "INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, 1, 10000)", ServerErrorKind::PkViolation,
         "PK_scm_so_products"},
        {"a request line ordered", {requestLink}, "DELETE FROM scm_bp_delivery WHERE bpd_bof_id = 1 AND bpd_pr_id = 1",
         ServerErrorKind::FkViolation, nullptr},
        {"a request line confirmed",
         {confirmation, "INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                        " VALUES (1, 1, 1, :d, 30000)"},
         "DELETE FROM scm_bp_delivery WHERE bpd_bof_id = 1 AND bpd_pr_id = 1", ServerErrorKind::FkViolation, nullptr},
        {"a request line invoiced",
         {"INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
          " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 1, 1, 1, :d, 1, 30000, 30000)"},
         "DELETE FROM scm_bp_delivery WHERE bpd_bof_id = 1 AND bpd_pr_id = 1", ServerErrorKind::FkViolation, nullptr},
        {"an order line a request is linked to", {requestLink},
         "DELETE FROM scm_so_products WHERE sop_suo_id = 1 AND sop_pr_id = 1", ServerErrorKind::FkViolation, nullptr},
        {"an order line confirmed", {confirmation}, "DELETE FROM scm_so_products WHERE sop_suo_id = 1 AND sop_pr_id = 1",
         ServerErrorKind::FkViolation, nullptr},
        {"a request with its lines", {}, "DELETE FROM scm_business_offer WHERE bof_id = 1", ServerErrorKind::FkViolation,
         nullptr},
        {"an order with its lines", {}, "DELETE FROM SCM_supplier_order WHERE suo_id = 1", ServerErrorKind::FkViolation,
         nullptr},
        {"a line of a request that is not there", {},
         "INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (9, 1, 10000)", ServerErrorKind::FkViolation,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The request link has no :d and runs with empty parameters; the dated rows get day.
        for (const char *sql : c.before)
            db().exec(QString::fromUtf8(sql), QString::fromUtf8(sql).contains(":d") ? mrl::db::Params{{"d", day}} : mrl::db::Params{});
        // Taken once the later stage's rows are in, so they belong to the state that must survive:
        // with a request link it is 1 2 1 1 1 0 0 0.
        const QString before = state();
        try {
            db().exec(QString::fromUtf8(c.statement));
            // Reached when the database accepted the statement. The failure is not fatal, so the
            // count check and the clean-up below still run.
            ADD_FAILURE() << "written";
        } catch (const mrl::db::SqlError &e) {
            const mrl::db::ServerErrorClass k = mrl::db::ClassifyServerError(e);
            EXPECT_EQ(int(k.kind), int(c.kind)) << e.message().toStdString();
            if (c.constraint) {
                // Both names are lowered, so the letter case in which an engine reports a
                // constraint does not matter.
                EXPECT_EQ(k.constraint.toLower(), QString::fromUtf8(c.constraint).toLower());
            }
        }
        EXPECT_EQ(state(), before);
        // The latest stage is emptied first, so a row goes before the rows it may refer to. Two
        // cases insert the same request link, and rows left over would also change which key
        // refuses the next statement.
        for (const char *table : {"scm_offer_invoice", "scm_bo_accepted", "scm_so_accepted", "scm_bo_ordered"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // Free of later stages, a line goes.
    db().exec("DELETE FROM scm_bp_delivery WHERE bpd_bof_id = 1 AND bpd_pr_id = 2");
    // Request lines fall from 2 to 1. No case gave product 2 a later row, so this shows that a
    // request line as such can be deleted and that the refusals came from the rows referring to
    // it.
    EXPECT_EQ(state(), "1 1 1 1 0 0 0 0");
}

MAREL_DB_ENGINES(OrderTablesTest);

} // namespace
