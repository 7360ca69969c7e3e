/*
 * Fills two past years with payments and the last of them with goods documents, by direct inserts.
 * A single lambda writes every payment, both the quarterly ones tied to no goods and those that
 * settle a document, so the two kinds share one run of keys and numbers. Each document gets a
 * header, requisites and one line, and if something was paid, also a payment and an SCL_PMOV row
 * joining that payment to the line. Its paid flags, paying day and paid sums are written in
 * several tables at once and have to agree. The stock is recounted at the end.
 */
#include "server/reports/DemoOlapReports.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <iterator>

namespace srv {

namespace {

// The sum includes VAT at the given rate. The kind is written twice, as the payment's basis and as
// its operation kind.
struct OlapDemoPayment {
    bool income, bank;
    int firm; // 0 ВЕКТОР, 1 ТАЛСЕВ
    const char *org;
    const char *kind;
    int vat; // 10 or 20
    double sum;
};

// How much is paid decides the document's state: 0 is unpaid, less than the sum is paid in part,
// the sum or more is paid in full. The sum must not be zero, because the paid share is found by
// dividing by it.
struct OlapDemoDoc {
    const char *kind; // "П" in, "Р" out
    const char *org;
    int month, day;
    int dueDays; // -1: no control date
    bool isReturn;
    double sum, paid;
};

// Rounds to two decimals, halves away from zero: 1500 / 1.1 = 1363.636 becomes 1363.64.
double olapDemoRound(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

// Needs an article with 20 % VAT in the main warehouse, since all the document lines name it.
void FillDemoOlapReports(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today)
{
    // Indexed by the firm field of a payment, so the order must match the 0 and 1 used there.
    const QString firms[] = {DemoOwnFirm(), QStringLiteral("ТАЛСЕВ")};
    // The same four payments a quarter, each quarter a little larger.
    const OlapDemoPayment quarter[] = {
        {true, false, 0, "ГАССЕВ", "ОПЛАТА ТОВАРА", 20, 12000},
        {false, false, 1, "ПРОСЕВ", "АВАНС", 10, 4400},
        {true, true, 1, "МАРЮГО", "УСЛУГИ", 20, 30000},
        {false, true, 0, "АГРЮГО", "ОПЛАТА ТОВАРА", 10, 16500},
    };
    // Holds the last key used. The lambda captures it by reference and raises it before each
    // insert, so it must not be reset between the two loops.
    int plat = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_PLT), 0) FROM SCL_PLAT")).toInt();
    // Numbered apart from the payments the demo enters through the procedures.
    int number = 7000;
    // A payment tied to no goods keeps all of its sum as the non-goods part.
    auto addPayment = [&](const OlapDemoPayment &p, const QDate &date, int warehouse, bool tiedToGoods) {
        // Takes the tax out of a sum that includes it: 12000 at 20 % gives 12000 * 20 / 120 =
        // 2000, and 4400 at 10 % gives 4400 * 10 / 110 = 400.
        const double tax = olapDemoRound(p.sum * p.vat / (100.0 + p.vat));
        const QString org = QString::fromUtf8(p.org);
        InsertDemoRow(db, QStringLiteral("SCL_PLAT"),
                      {{QStringLiteral("UNICUM_PLT"), ++plat}, {QStringLiteral("N_PLAT_POR"), ++number},
                       {QStringLiteral("TYPE_POR"), p.income}, {QStringLiteral("NOT_NAL"), p.bank},
                       {QStringLiteral("DATE_P_POR"), QDateTime(date, QTime(11, 0))}, {QStringLiteral("SUM_POR"), p.sum},
                       {QStringLiteral("SUMVAL_POR"), 0.0}, {QStringLiteral("COD_VALUT"), QStringLiteral("RUB")},
                       {QStringLiteral("VALUTROUBL"), true}, {QStringLiteral("L_NAME_POR"), DemoPartnerName(db, org)},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("MY_ORG"), firms[p.firm]},
                       {QStringLiteral("OSNOVANIE"), QString::fromUtf8(p.kind)}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("UCHET_MOVE"), true}, {QStringLiteral("NOTOVAROST"), tiedToGoods ? 0.0 : p.sum},
                       {QStringLiteral("OTMETKA"), false}, {QStringLiteral("ID_SCLAD"), warehouse},
                       {QStringLiteral("CREATEDATE"), QDateTime(date, QTime(11, 0))},
                       {QStringLiteral("VID_DOC"), QString::fromUtf8(p.kind)},
                       {QStringLiteral("NALOG1_POR"), QStringLiteral("НДС")},
                       {QStringLiteral("NALOGPRCNT"), -double(p.vat)}, {QStringLiteral("NALOG_POR"), tax},
                       {QStringLiteral("NALOGVALUT"), 0.0}, {QStringLiteral("NOTOVARVAL"), 0.0},
                       {QStringLiteral("FAMILY"), QStringLiteral("Бухгалтер")}});
        // The key just used, which the documents below need to tie the payment to their line.
        return plat;
    };
    // Whole past years only, so no payment can fall after today.
    const int lastYear = today.year() - 1;
    for (int year = lastYear - 1; year <= lastYear; ++year)
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < int(std::size(quarter)); ++i) {
                // A copy, so that the growth is counted from the base sum each time and does not
                // build up from quarter to quarter.
                OlapDemoPayment p = quarter[i];
                // Each quarter adds 10 % of the base and last year is a quarter larger: 12000
                // becomes 12000 * 1.3 * 1.25 = 19500 in its fourth quarter, and 15600 in the year
                // before.
                p.sum = olapDemoRound(p.sum * (1 + 0.1 * q) * (year == lastYear ? 1.25 : 1));
                // The months are 1, 4, 7 and 10 and the days 5, 12, 19 and 26, so a fifth payment
                // in the table would ask for day 33, which is no valid date. Odd positions go to
                // the second warehouse.
                addPayment(p, QDate(year, 3 * q + 1, 5 + 7 * i), i % 2 ? secondWarehouse : mainWarehouse, false);
            }

    // Goods documents of last year, with what of them was paid.
    const QString article =
        db.scalar(QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND NDS_ARTIC = 20"
                                     " ORDER BY KON_KOLCH DESC, COD_ARTIC"),
                  {{"w", mainWarehouse}})
            .toString();
    // After the month and day come the days until the control date, the return mark, the sum and
    // the paid part.
    const OlapDemoDoc docs[] = {
        {"Р", "ГАССЕВ", 2, 14, 14, false, 12000, 5000}, // two equal invoices of one customer on one day
        {"Р", "ГАССЕВ", 2, 14, 14, false, 12000, 3000},
        {"Р", "МАРЮГО", 5, 10, -1, false, 8000, 0},     // no control date: due on its own date
        {"Р", "ДИССЕВ", 11, 5, 20, false, 6000, 2000},
        {"П", "ГАССЕВ", 10, 10, 10, true, 1500, 0},     // a customer's return
        {"П", "ПРОСЕВ", 3, 20, 30, false, 20000, 15000},
        {"П", "АГРЮГО", 8, 12, 10, false, 9000, 9000},
        {"Р", "ПРОСЕВ", 9, 1, 10, true, 2000, 0},       // back to the supplier
    };
    // Raised before each insert, so the first document takes the number after the highest one, or
    // 1 in an empty table.
    int doc = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt();
    for (const OlapDemoDoc &d : docs) {
        const QString kind = QString::fromUtf8(d.kind), org = QString::fromUtf8(d.org);
        // The control date and the paying day are both counted from this date.
        const QDateTime date(QDate(lastYear, d.month, d.day), QTime(10, 0));
        // Paid, partly paid and the paying day as the payment below gives them.
        const bool whole = d.paid >= d.sum, partly = d.paid > 0 && !whole;
        // Used for the header's OPLTDATE and for the payment itself, so the two cannot differ.
        const QDate paidOn = date.date().addDays(7);
        const double tax = olapDemoRound(d.sum * 20 / 120);
        ++doc;
        // An unpaid document keeps OPLTDATE as NULL, and one with dueDays of -1 keeps CONTRLDATE
        // as NULL. The printed number is 7000 plus the last three digits of the key, and the line
        // below must repeat it.
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), doc}, {QStringLiteral("N_PLAT_POR"), 7000 + doc % 1000},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), kind},
                       {QStringLiteral("BRIEFORG"), org}, {QStringLiteral("ORGANIZNKL"), DemoPartnerName(db, org)},
                       {QStringLiteral("MY_ORGANIZ"), DemoPartnerName(db, DemoOwnFirm())},
                       {QStringLiteral("ID_SCLAD"), mainWarehouse}, {QStringLiteral("SUM_POR"), d.sum},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VOZVRAT_PR"), d.isReturn},
                       {QStringLiteral("OPLATA_SCH"), whole}, {QStringLiteral("CHAST_OPLT"), partly},
                       {QStringLiteral("OPLTDATE"), d.paid > 0 ? QVariant(paidOn) : QVariant()},
                       {QStringLiteral("CONTRLDATE"), d.dueDays < 0 ? QVariant() : QVariant(date.addDays(d.dueDays))},
                       {QStringLiteral("NALOG_POR"), QStringLiteral("НДС")}, {QStringLiteral("PRCNT_POR"), 20.0},
                       {QStringLiteral("ROW_VERSION"), 1}});
        // Printable as any saved document: the parties' requisites, the consignee and the shipper.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), doc}, {QStringLiteral("ID_SCLAD"), mainWarehouse}};
        addn << DemoDocumentRequisites(db, org, DemoOwnFirm());
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        // One piece priced at the whole sum, so the paid quantity is simply the paid share: 5000
        // of 12000 gives 0.4167. The returned RECNO is kept for the SCL_PMOV row.
        const QVariant line = InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                      {{QStringLiteral("UNICUM_NUM"), doc}, {QStringLiteral("NUM_PREDMT"), 1},
                       {QStringLiteral("NAME_PREDM"), article}, {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("TYPDOCM_PR"), kind}, {QStringLiteral("DATE_PREDM"), date},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("KOLC_PREDM"), 1.0},
                       {QStringLiteral("CENA_PREDM"), d.sum}, {QStringLiteral("SUM_PREDM"), d.sum},
                       {QStringLiteral("SUM_UCHET"), d.sum}, {QStringLiteral("NALOGMONEY"), tax},
                       {QStringLiteral("KOLC_OPL"), d.paid / d.sum}, {QStringLiteral("SUM_OPL"), d.paid},
                       {QStringLiteral("OPLATA_SCH"), whole},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VOZVRAT_PR"), d.isReturn},
                       {QStringLiteral("VALUTROUBL"), true}, {QStringLiteral("NUMDOCM_PR"), 7000 + doc % 1000}},
                                           QStringLiteral("RECNO"));
        // The header and line already say unpaid, and a payment of zero would only add an empty
        // row.
        if (d.paid <= 0)
            continue;
        // The payment of the document's paid part, tied to its line.
        const bool income = kind == QStringLiteral("Р");
        // Money comes in for "Р" and goes out for "П". It runs through the main firm's bank at 20
        // %, the rate of the document.
        const int payment = addPayment({income, true, 0, d.org, "ОПЛАТА ТОВАРА", 20, d.paid}, paidOn, mainWarehouse, true);
        // Repeats the line's paid share and sum, with the tax of the paid part alone: 5000 * 20 /
        // 120 = 833.33. RECNO_MOVE names the exact line.
        InsertDemoRow(db, QStringLiteral("SCL_PMOV"),
                      {{QStringLiteral("UNICUM_PLT"), payment}, {QStringLiteral("UNICUM_NUM"), doc},
                       {QStringLiteral("NAME_PREDM"), article}, {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("KOLC_PREDM"), d.paid / d.sum},
                       {QStringLiteral("SUM_PREDM"), d.paid}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("TYPDOCM_PR"), kind}, {QStringLiteral("DATE_PREDM"), date},
                       {QStringLiteral("VOZVRAT_PR"), d.isReturn}, {QStringLiteral("NUM_PREDMT"), 1},
                       {QStringLiteral("RECNO_MOVE"), line},
                       {QStringLiteral("SUM_UCHET"), d.paid}, {QStringLiteral("CENA_PREDM"), d.sum},
                       {QStringLiteral("NALOGMONEY"), olapDemoRound(d.paid * 20 / 120)}});
    }
    // Comes last because the lines above were inserted directly and their quantities must be
    // counted.
    RecountStock(db, {});
}

} // namespace srv
