/*
 * Seeds sales by lot of one dollar-priced article in two warehouses. It inserts the article and
 * its lot cards, then five one-line documents straight into the tables, recounts goods and lots
 * from them, and finally pays two of the sales. Prices are kept in dollars and multiplied by one
 * rate for the rouble columns. The lots named in the lines must have a card in the same warehouse,
 * and the article's opening must equal the sum of its cards.
 */
#include "server/reports/DemoLotSales.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"
#include "server/payments/DemoPayments.h"
#include "server/reports/DemoMovementReport.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <iterator>

namespace srv {

namespace {

// The price is in dollars, and warehouse is an index, 0 for the main and 1 for the second, not an
// ID_SCLAD value. paidQty is only the target for the payment made at the end; it is not written to
// the line.
struct LotSalesDemoLine {
    const char *kind;
    int warehouse, daysAgo;
    const char *lot;
    double qty, price, paidQty;
};

} // namespace

void FillDemoLotSales(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today)
{
    const int warehouses[] = {mainWarehouse, secondWarehouse};
    const QString article = QStringLiteral("ДМ-ЧАСЫ");
    const QDate expiry = today.addYears(2);
    const QStringList path = DemoGroupAndSubgroup(db);
    // The rouble price is the dollar price at today's rate, as for every currency article.
    const double rate = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR <= :d"
                                                 " ORDER BY DATECOTIR DESC ")
                                      + db.dialect().limit(1),
                                  {{QStringLiteral("c"), QStringLiteral("USD")}, {QStringLiteral("d"), today.addDays(1).startOfDay()}})
                            .toDouble();
    // Each warehouse opens with the lots of its cards below.
    const double openings[] = {3, 1};
    for (int i = 0; i < 2; ++i) {
        const int w = warehouses[i];
        DemoRow row{{QStringLiteral("COD_ARTIC"), article},
                    {QStringLiteral("ID_SCLAD"), w},
                    {QStringLiteral("NAME_ARTIC"), QStringLiteral("Часы наручные импортные")},
                    {QStringLiteral("EDIN_IZMER"), QStringLiteral("шт")},
                    {QStringLiteral("NGROUP_TVR"), path.value(0)},
                    {QStringLiteral("NGROUP_TV2"), path.value(1)},
                    {QStringLiteral("DOP2_ARTIC"), QStringLiteral("Импорт-Трейд")},
                    {QStringLiteral("PRIZN_VALT"), true},
                    {QStringLiteral("COD_VALT"), QStringLiteral("USD")},
                    {QStringLiteral("CENA_VALT"), 95.0}};
        // At a rate of 90 the sale price becomes 95 * 90 = 8550 roubles, rounded to kopecks; 49 is
        // the accounting price in dollars that the issues below use as well.
        row << DemoArticleStockAndPrices(openings[i], 4500, std::round(95 * rate * 100) / 100, 49);
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"), row);
    }
    // Lot cards: "Ч-101" of both warehouses, "Ч-102" and "Ч-100" only as opening balances.
    const struct {
        int warehouse;
        const char *lot;
        bool expires;
        double opening, price;
    } cards[] = {{0, "Ч-101", true, 0, 49}, {1, "Ч-101", true, 0, 48}, {0, "Ч-102", false, 3, 60}, {1, "Ч-100", false, 1, 47}};
    // A lot without expiry gets a null that still has the date-time type, so the bound value keeps
    // the type of the column. The opening goes into both OSTATOK and OSTATOK_NEWPERIOD, so the two
    // start out equal.
    for (const auto &c : cards)
        InsertDemoRow(db, QStringLiteral("SCL_SROK"),
                      {{QStringLiteral("ARTICUL"), article},
                       {QStringLiteral("ID_SCLAD"), warehouses[c.warehouse]},
                       {QStringLiteral("PARTIA"), QString::fromUtf8(c.lot)},
                       {QStringLiteral("SROK"), c.expires ? QVariant(expiry.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime))},
                       {QStringLiteral("OSTATOK"), c.opening},
                       {QStringLiteral("OSTATOK_NEWPERIOD"), c.opening},
                       {QStringLiteral("N4"), c.price}});
    // Both receipts precede the issues, and no lot is overdrawn: in the main warehouse the first
    // lot gets 10 and gives 4 + 2, leaving 4, and the second gives 1 of its opening 3. The last
    // column makes one sale fully paid, 4 of 4, one half paid, 1 of 2, and one unpaid.
    const LotSalesDemoLine lines[] = {
        {"П", 0, 20, "Ч-101", 10, 50, 0}, {"П", 1, 20, "Ч-101", 5, 48, 0},
        {"Р", 0, 5, "Ч-101", 4, 80, 4},   {"Р", 0, 3, "Ч-101", 2, 85, 1}, {"Р", 0, 2, "Ч-102", 1, 90, 0},
    };
    const QString org = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER")).toString();
    const QString orgName = DemoPartnerName(db, org), ownName = DemoPartnerName(db, DemoOwnFirm());
    // Document numbers run on from the largest one in use, and the payments at the end find a sale
    // again as first + i. The numbering must therefore follow the order of lines without gaps.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const LotSalesDemoLine &l = lines[i];
        const QDateTime date(today.addDays(-l.daysAgo), QTime(11, 0));
        // This sum is in dollars; every rouble column below multiplies it by rate, so the two
        // currencies of a document always agree.
        const double sum = l.qty * l.price;
        const QString kind = QString::fromUtf8(l.kind);
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("N_PLAT_POR"), 9100 + i},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), kind},
                       {QStringLiteral("BRIEFORG"), org}, {QStringLiteral("ORGANIZNKL"), orgName},
                       {QStringLiteral("MY_ORGANIZ"), ownName}, {QStringLiteral("ID_SCLAD"), warehouses[l.warehouse]},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("COD_VALUT"), QStringLiteral("USD")},
                       {QStringLiteral("NALOG_POR"), QStringLiteral("НДС")}, {QStringLiteral("PRCNT_POR"), 20.0},
                       {QStringLiteral("SUM_VALUT"), sum}, {QStringLiteral("SUM_POR"), sum * rate},
                       {QStringLiteral("OPLATA_SCH"), false}, {QStringLiteral("CHAST_OPLT"), false}});
        // SCL_ADDN takes the same number and warehouse as the header, which ties the requisites to
        // the document.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("ID_SCLAD"), warehouses[l.warehouse]}};
        addn << DemoDocumentRequisites(db, org, DemoOwnFirm());
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        const bool receipt = kind == QStringLiteral("П");
        // Issues carry their accounting price beside the sale price.
        const double uch = receipt ? l.price : 49;
        // For the first issue, 4 at 80 gives 320 dollars against a cost of 4 * 49 = 196, with a
        // tax of 320 * 20 / 1.2 = 5333 cents, or 53.33. The expiry must match the lot's card, so
        // the lot without one is recognised by its name; another such lot would have to be added
        // to that test. The paid columns start at zero, because the payments are made only after
        // all lines exist.
        InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                      {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("NUM_PREDMT"), 1},
                       {QStringLiteral("NAME_PREDM"), article}, {QStringLiteral("ID_SCLAD"), warehouses[l.warehouse]},
                       {QStringLiteral("TYPDOCM_PR"), kind}, {QStringLiteral("DATE_PREDM"), date},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("PARTIA"), QString::fromUtf8(l.lot)},
                       {QStringLiteral("SROK"), qstrcmp(l.lot, "Ч-102") == 0 ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(expiry.startOfDay())},
                       {QStringLiteral("KOLC_PREDM"), l.qty}, {QStringLiteral("CENA_PREDM"), l.price * rate},
                       {QStringLiteral("SUM_PREDM"), sum * rate}, {QStringLiteral("SUM_UCHET"), l.qty * uch * rate},
                       {QStringLiteral("SUM_ROZN"), sum * rate}, {QStringLiteral("COD_VALUT"), QStringLiteral("USD")},
                       {QStringLiteral("NALOGMONEY"), std::round(sum * rate * 20 / 1.2) / 100},
                       {QStringLiteral("NALOGVALUT"), std::round(sum * 20 / 1.2) / 100},
                       {QStringLiteral("VALUT_CENA"), l.price}, {QStringLiteral("SUM_VALUT"), sum},
                       {QStringLiteral("SUM_UCVAL"), l.qty * uch}, {QStringLiteral("KOLC_OPL"), 0},
                       {QStringLiteral("SUMVAL_OPL"), 0}, {QStringLiteral("SUM_OPL"), 0},
                       {QStringLiteral("OPLATA_SCH"), false}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("VALUTROUBL"), true}, {QStringLiteral("NUMDOCM_PR"), 9100 + i}});
    }
    // The lines above were written straight into the tables: the goods and
    // their lots take the balances the lines give.
    RecountStock(db, {});
    // By the lines, the main warehouse comes to 3 + 10 - 7 = 6, split over its lots as 4 and 2,
    // and the second to 1 + 5 = 6, split as 5 and 1.
    RecountLots(db, {mainWarehouse, secondWarehouse});
    // The paid quantities come from payments saved as any other, each on its sale's day.
    for (int i = 0; i < int(std::size(lines)); ++i)
        if (lines[i].paidQty > 0)
            PayDemoDocuments(db, warehouses[lines[i].warehouse], true, false, today.addDays(-lines[i].daysAgo), {first + i},
                             lines[i].paidQty / lines[i].qty);
}

} // namespace srv
