/*
 * Turns a literal table of three documents into rows of SCL_NAKL, SCL_MOVE and SCL_ADDN. For each
 * document the tax rates are read from the goods rows, the line amounts are worked out and
 * gathered in memory, and then the header, the lines and the requisites are inserted in that
 * order. The header carries the totals of the lines, which is why nothing is written until every
 * line has been computed. No transaction is opened here, so the inserts belong to whatever the
 * caller has open.
 */
#include "server/DemoInvoices.h"
#include "server/DemoRequisites.h"
#include "server/DemoRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

namespace {

struct InvoiceLine {
    const char *code;
    // Must not be zero: the tax per unit is found by dividing by it.
    double quantity;
    double price; // without tax, in the document's currency; the tax rate is the goods'
};

// Holds plain pointers to string literals, which live as long as the program, so copies of it are
// cheap and stay valid.
struct DemoDocument {
    int id;
    const char *kind; // TYPE_DOC
    int number;
    int daysBack;
    const char *customer; // N_USER
    const char *currency; // nullptr: roubles
    const char *basis;
    QList<InvoiceLine> lines;
};

// Rounds to two decimals, halves away from zero: 316.9425 becomes 31694.25, then 31694, then
// 316.94.
double roundCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// For the literals with Cyrillic text. QLatin1String, used for the goods and currency codes, would
// turn each byte of a two-byte letter into a character of its own, so it fits ASCII only.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QList<DemoDocument> demoDocuments()
{
    return {
        {DemoRoubleInvoiceId, "Р", 15, 3, "ГАСТРОНМ", nullptr, "Договор поставки № 12-П от 10.01.2026",
         {{"10001", 50, 80.00}, {"10103", 20, 190.00}, {"30001", 4, 580.00}, {"20002", 12, 382.50}}},
        {DemoCurrencyInvoiceId, "Р", 16, 2, "ПРОДМАРК", "USD", "Договор поставки № 7-В от 03.03.2026",
         {{"50001", 10, 10.40}, {"50003", 25, 7.00}, {"10203", 8, 3.50}}},
        {DemoBillId, "С", 7, 1, "ГАСТРОНМ", nullptr, "Договор поставки № 12-П от 10.01.2026",
         {{"10002", 100, 95.00}, {"30101", 30, 105.00}}},
    };
}

void fillDocument(mrl::db::Database &db, const DemoDocument &d, int warehouseId, const QDate &today, double usdRate)
{
    // The null currency is the one switch between the two kinds of document. In roubles the
    // currency columns get null or zero and the rate is not applied; otherwise both sets of
    // amounts are filled.
    const bool roubles = d.currency == nullptr;
    const double rate = roubles ? 1.0 : usdRate;
    const QDate date = today.addDays(-d.daysBack);
    const QString customer = utf8(d.customer);
    double total = 0, totalCurrency = 0;
    int lineNo = 0;
    QList<DemoRow> lines; // after the header they belong to
    for (const InvoiceLine &l : d.lines) {
        // Looked up by article and warehouse together, since the key of a goods row here is the
        // pair; the rate is a percentage.
        const double taxRate = db.scalar(QStringLiteral("SELECT NDS_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :w"),
                                         {{"code", QLatin1String(l.code)}, {"w", warehouseId}})
                                   .toDouble();
        // Amounts in the document's own currency. At a rate of 20, 50 pieces at 80.00 give a sum
        // of 4000.00 and a tax of 800.00, so the line is stored with SUM_PREDM 4800.00 and
        // CENA_PREDM 80 + 800 / 50 = 96.00.
        const double sum = roundCents(l.quantity * l.price);
        const double tax = roundCents(sum * taxRate / 100.0);
        // the rouble price is rounded first, so that its sum is quantity times price
        const double roublePrice = roubles ? l.price : roundCents(l.price * rate);
        // At 90.555 roubles a dollar, a price of 3.50 becomes 316.94 and 8 pieces make 2535.52,
        // while converting the dollar sum of 28.00 would give 2535.54. The rouble tax is taken
        // from this sum for the same reason, not converted from the dollar tax.
        const double roubleSum = roundCents(l.quantity * roublePrice);
        const double roubleTax = roubles ? tax : roundCents(roubleSum * taxRate / 100.0);
        // The parts are already in whole cents; the totals are rounded once more in the header to
        // drop what adding doubles leaves behind.
        total += roubleSum + roubleTax;
        totalCurrency += sum + tax;
        // Prices and sums are kept with the tax in them, as a saved document keeps them.
        lines.append({{"UNICUM_NUM", d.id},
                       {"NUM_PREDMT", ++lineNo},
                       {"NAME_PREDM", QLatin1String(l.code)},
                       {"ID_SCLAD", warehouseId},
                       {"TYPDOCM_PR", utf8(d.kind)},
                       {"DATE_PREDM", date},
                       {"ORG_PREDM", customer},
                       {"NUMDOCM_PR", d.number},
                       {"KOLC_PREDM", l.quantity},
                       {"CENA_PREDM", roublePrice + roubleTax / l.quantity},
                       {"SUM_PREDM", roubleSum + roubleTax},
                       {"COD_VALUT", roubles ? QVariant() : QVariant(QLatin1String(d.currency))},
                       {"VALUT_CENA", roubles ? 0.0 : l.price + tax / l.quantity},
                       {"SUM_VALUT", roubles ? 0.0 : sum + tax},
                       {"NALOGMONEY", roubleTax},
                       {"NALOGVALUT", roubles ? 0.0 : tax},
                       {"NAL_PR_RUB", 0.0},
                       {"NAL_PR_VAL", 0.0},
                       {"STND_UCHET", false},
                       {"NOT_NAL", true},
                       {"VALUTROUBL", roubles},
                       {"OPLATA_SCH", false},
                       {"VOZVRAT_PR", false},
                       {"OTMETKA", false}});
    }
    const QString own = DemoOwnFirm();
    InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                  {{"UNICUM_NUM", d.id},
                   {"N_PLAT_POR", d.number},
                   {"DATE_P_POR", date},
                   {"TYPE_DOC", utf8(d.kind)},
                   {"BRIEFORG", customer},
                   {"ORGANIZNKL", DemoPartnerName(db, customer)},
                   {"MY_ORGANIZ", DemoPartnerName(db, own)},
                   {"ID_SCLAD", warehouseId},
                   {"SUM_POR", roundCents(total)},
                   {"COD_VALUT", roubles ? QVariant() : QVariant(QLatin1String(d.currency))},
                   {"SUM_VALUT", roubles ? 0.0 : roundCents(totalCurrency)},
                   {"STND_UCHET", false},
                   {"NOT_NAL", true},
                   {"VALUTROUBL", roubles},
                   {"OSNOVANIE", utf8(d.basis)},
                   {"NALOG_POR", QStringLiteral("НДС")},
                   {"PRCNT_POR", 20.0},
                   {"PRCN2_POR", 0.0},
                   {"IS_NALPROD", 0},
                   {"OPLATA_SCH", false},
                   {"CHAST_OPLT", false},
                   {"VOZVRAT_PR", false},
                   {"OTMETKA", false},
                   {"OTGRDATE", date},
                   {"SCH_DATE", date}});
    for (const DemoRow &line : lines)
        InsertDemoRow(db, QStringLiteral("SCL_MOVE"), line);
    // The requisites are appended to the same row and become columns of one INSERT, so a column
    // named here must not also come from DemoDocumentRequisites.
    DemoRow addn{{"UNICUM_NUM", d.id},
                 {"ID_SCLAD", warehouseId},
                 {"DIRCT_POR", QStringLiteral("Соколов А.В.")},
                 {"FINDIR_POR", QStringLiteral("Лебедева Н.И.")}};
    addn << DemoDocumentRequisites(db, customer, own);
    InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
}

} // namespace

void FillDemoInvoices(mrl::db::Database &db, int warehouseId, const QDate &today, double usdRate)
{
    for (const DemoDocument &d : demoDocuments())
        fillDocument(db, d, warehouseId, today, usdRate);
}

} // namespace srv
