// The demo's transport, stations and shippers on a company with the demo
// shipment: written through the procedures, so the links, the invoices'
// current transport and the carrier's partner row agree.

#include "server/ProcedureRegistry.h"
#include "server/orders/DemoInvoiceRegistry.h"
#include "server/orders/DemoTransports.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Fills a company with one warehouse and the demo shipment, lays the demo transport over that
// shipment, and reads the result back with SQL of its own. The parcel id from the shipment and the
// route id from the transport are the two keys the queries bind. Procedures have to be installed
// before the fillers run.
class DemoTransportsTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoTransportsTest, ATransportOverTwoInvoicesByACarrierFoundByItsCode)
{
    // The fillers write through the stored procedures, so these must exist first.
    srv::installProcedures();
    mrl::db::Database company = db();
    const int warehouse = insertWarehouse(QStringLiteral("Основной"));
    // The samples are an argument of the shipment call, so they are written before the shipment
    // that uses them.
    const int parcel = srv::FillDemoShipment(company, warehouse, QDate(2026, 12, 20), srv::FillDemoShipmentSamples(company, warehouse));
    const qint64 route = srv::FillDemoTransports(company, QDate(2026, 12, 20));
    // Fatal on failure, because the queries below bind this id and would otherwise fail for a
    // misleading reason.
    ASSERT_GT(route, 0);
    // The carrier is followed from the route through scm_partner to _PARTNER, so a missing partner
    // row yields no line at all.
    EXPECT_EQ(rowsOf("SELECT n.MY_ORGANIZ, r.srt_departure, r.srt_arrival, r.srt_sum FROM scm_route r"
                     " JOIN scm_partner p ON p.par_id = r.srt_transporter JOIN _PARTNER n ON n.N_USER = p.par_nuser WHERE r.srt_id = :r",
                     {{"r", route}}),
              "Ъ Шанхай Москва-Товарная 250000000");
    // A delivery counts only when its link row and its own sde_srt_id name the same route; a link
    // without the current transport would lower the 2.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_routedelivery l JOIN scm_delivery d ON d.sde_id = l.srd_sde_id AND d.sde_srt_id = :r"
                     " WHERE l.srd_srt_id = :r AND l.srd_swb_id = :w",
                     {{"r", route}, {"w", parcel}}),
              "2");
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, s.sta_name FROM scm_departure d JOIN scm_partner p ON p.par_id = d.scd_par_id"
                     " JOIN scm_station s ON s.sta_id = d.scd_sta_id ORDER BY s.sta_name"),
              "ГЛОБТРЕЙ Гуанчжоу | ГЛОБТРЕЙ Шанхай");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_transportinfo"), "4");
}

MAREL_DB_ENGINES(DemoTransportsTest);

} // namespace
