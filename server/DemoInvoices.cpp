#include "server/DemoInvoices.h"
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
    double quantity;
    double price; // without tax, in the document's currency
    double taxRate;
};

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

const char *const kOwnFirm = "ВЕКТОР";

double roundCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QList<DemoDocument> demoDocuments()
{
    return {
        {DemoRoubleInvoiceId, "Р", 15, 3, "ГАСТРОНМ", nullptr, "Договор поставки № 12-П от 10.01.2026",
         {{"10001", 50, 80.00, 10}, {"10103", 20, 190.00, 10}, {"30001", 4, 580.00, 20}, {"20002", 12, 382.50, 20}}},
        {DemoCurrencyInvoiceId, "Р", 16, 2, "ПРОДМАРК", "USD", "Договор поставки № 7-В от 03.03.2026",
         {{"50001", 10, 10.40, 20}, {"50003", 25, 7.00, 20}, {"10203", 8, 3.50, 10}}},
        {DemoBillId, "С", 7, 1, "ГАСТРОНМ", nullptr, "Договор поставки № 12-П от 10.01.2026",
         {{"10002", 100, 95.00, 10}, {"30101", 30, 105.00, 20}}},
    };
}

// The partner's requisites as the document keeps them: L_ the payer (the
// customer), C_ the payee (the own firm).
DemoRow requisites(mrl::db::Database &db, const QString &prefix, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAMEP_USER, BANK_USER, COD_B_USER, TOWNB_USER, SCT_B_USER, "
                                        "SCT_2_USER, ADRES_USER, TEL1_USER, PST_B_USER, KPP, OKONH_USER, OKPO_USER "
                                        "FROM _PARTNER WHERE N_USER = :code"));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    if (!q.next())
        throw mrl::InternalError(QStringLiteral("Нет контрагента %1 для демонстрационных документов").arg(code));
    QVariantList row;
    for (int i = 0; i < 12; ++i)
        row << q.value(i);
    const bool payer = prefix == QLatin1String("L");
    return {{payer ? QStringLiteral("PLATEL_POR") : QStringLiteral("POLCH_POR"), row[0]},
            {prefix + QStringLiteral("_BANK_POR"), row[1]},
            {prefix + QStringLiteral("_COD_POR"), row[2]},
            {prefix + QStringLiteral("_TOWN_POR"), row[3]},
            {payer ? QStringLiteral("L_DEB_POR") : QStringLiteral("C_CR1_POR"), row[4]},
            {payer ? QStringLiteral("L_DEB2_POR") : QStringLiteral("C_CR2_POR"), row[5]},
            {prefix + QStringLiteral("_ADRESS_P"), row[6]},
            {payer ? QStringLiteral("L_TEL1_PLA") : QStringLiteral("C_TEL1_POR"), row[7]},
            {prefix + QStringLiteral("_INN_POR"), row[8]},
            {prefix + QStringLiteral("_KPP"), row[9]},
            {prefix + QStringLiteral("_OKONH"), row[10]},
            {prefix + QStringLiteral("_OKPO_POR"), row[11]}};
}

QString partnerName(mrl::db::Database &db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code"), {{"code", code}})
        .toString();
}

void fillDocument(mrl::db::Database &db, const DemoDocument &d, int warehouseId, const QDate &today, double usdRate)
{
    const bool roubles = d.currency == nullptr;
    const double rate = roubles ? 1.0 : usdRate;
    const QDate date = today.addDays(-d.daysBack);
    const QString customer = utf8(d.customer);
    double total = 0, totalCurrency = 0;
    int lineNo = 0;
    QList<DemoRow> lines; // after the header they belong to
    for (const InvoiceLine &l : d.lines) {
        const double sum = roundCents(l.quantity * l.price);
        const double tax = roundCents(sum * l.taxRate / 100.0);
        // the rouble price is rounded first, so that its sum is quantity times price
        const double roublePrice = roubles ? l.price : roundCents(l.price * rate);
        const double roubleSum = roundCents(l.quantity * roublePrice);
        const double roubleTax = roubles ? tax : roundCents(roubleSum * l.taxRate / 100.0);
        total += roubleSum + roubleTax;
        totalCurrency += sum + tax;
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET NDS_ARTIC = :rate WHERE COD_ARTIC = :code"),
                {{"rate", l.taxRate}, {"code", QLatin1String(l.code)}});
        lines.append({{"UNICUM_NUM", d.id},
                       {"NUM_PREDMT", ++lineNo},
                       {"NAME_PREDM", QLatin1String(l.code)},
                       {"ID_SCLAD", warehouseId},
                       {"TYPDOCM_PR", utf8(d.kind)},
                       {"DATE_PREDM", date},
                       {"ORG_PREDM", customer},
                       {"KOLC_PREDM", l.quantity},
                       {"CENA_PREDM", roublePrice},
                       {"SUM_PREDM", roubleSum},
                       {"COD_VALUT", roubles ? QVariant() : QVariant(QLatin1String(d.currency))},
                       {"VALUT_CENA", roubles ? 0.0 : l.price},
                       {"SUM_VALUT", roubles ? 0.0 : sum},
                       {"NALOGMONEY", roubleTax},
                       {"NALOGVALUT", roubles ? 0.0 : tax},
                       {"NAL_PR_RUB", 0.0},
                       {"NAL_PR_VAL", 0.0},
                       {"STND_UCHET", false},
                       {"NOT_NAL", true},
                       {"VALUTROUBL", !roubles},
                       {"OPLATA_SCH", false},
                       {"VOZVRAT_PR", false},
                       {"OTMETKA", false}});
    }
    const QString own = utf8(kOwnFirm);
    InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                  {{"UNICUM_NUM", d.id},
                   {"N_PLAT_POR", d.number},
                   {"DATE_P_POR", date},
                   {"TYPE_DOC", utf8(d.kind)},
                   {"BRIEFORG", customer},
                   {"ORGANIZNKL", partnerName(db, customer)},
                   {"MY_ORGANIZ", partnerName(db, own)},
                   {"ID_SCLAD", warehouseId},
                   {"SUM_POR", roundCents(total)},
                   {"COD_VALUT", roubles ? QVariant() : QVariant(QLatin1String(d.currency))},
                   {"SUM_VALUT", roubles ? 0.0 : roundCents(totalCurrency)},
                   {"STND_UCHET", false},
                   {"NOT_NAL", true},
                   {"VALUTROUBL", !roubles},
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
    DemoRow addn{{"UNICUM_NUM", d.id},
                 {"ID_SCLAD", warehouseId},
                 {"DIRCT_POR", QStringLiteral("Соколов А.В.")},
                 {"FINDIR_POR", QStringLiteral("Лебедева Н.И.")},
                 {"G_OTPR_POR", partnerName(db, own)},
                 {"G_POL_POR", partnerName(db, customer)}};
    addn << requisites(db, QStringLiteral("L"), customer) << requisites(db, QStringLiteral("C"), own);
    InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
}

} // namespace

void FillDemoInvoices(mrl::db::Database &db, int warehouseId, const QDate &today, double usdRate)
{
    for (const DemoDocument &d : demoDocuments())
        fillDocument(db, d, warehouseId, today, usdRate);
}

} // namespace srv
