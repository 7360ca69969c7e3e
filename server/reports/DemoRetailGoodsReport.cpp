/*
 * Adds three goods cards to the retail warehouse, then one single-line document for each of them,
 * and finally recounts that warehouse's stock. Cards and documents come from two constant tables
 * tied together by the goods code and the marker, so a code changed in one table has to change in
 * the other. A document becomes three rows sharing one UNICUM_NUM: the header in SCL_NAKL, the
 * requisites in SCL_ADDN and the goods line in SCL_MOVE. Nothing here opens a transaction, so a
 * failure half-way is left to the caller's one.
 */
#include "server/reports/DemoRetailGoodsReport.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"
#include "server/reports/DemoMovementReport.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace srv {

void FillDemoRetailGoodsReport(mrl::db::Database &db, int retailWarehouse, const QDate &today)
{
    // The goods book's first group path, as for the other demo goods.
    const QStringList path = DemoGroupAndSubgroup(db);
    // value() yields an empty string when the path is shorter than two levels, where indexing
    // would go out of range.
    const QString group = path.value(0), subgroup = path.value(1);
    const struct {
        // A null type is stored as SQL NULL, not as an empty string; only the delivery service
        // carries one.
        const char *code, *name, *unit, *marker, *type;
        double opening, accounting, price;
    } goods[] = {
        {"ДМ-ЯЩИК", "Ящик деревянный", "шт", "ТАРА", nullptr, 10, 12, 15},
        {"ДМ-ДОСТАВКА", "Доставка товара", "усл", "ТРАНСПОРТ", "УСЛУГА", 0, 500, 600},
        {"ДМ-ПОДАРОК", "Подарочный набор", "шт", "БОНУС", nullptr, 5, 40, 50},
    };
    for (const auto &g : goods)
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                      {{QStringLiteral("COD_ARTIC"), QString::fromUtf8(g.code)},
                       {QStringLiteral("ID_SCLAD"), retailWarehouse},
                       {QStringLiteral("NAME_ARTIC"), QString::fromUtf8(g.name)},
                       {QStringLiteral("EDIN_IZMER"), QString::fromUtf8(g.unit)},
                       {QStringLiteral("DOP1_ARTIC"), QString::fromUtf8(g.marker)},
                       {QStringLiteral("TIP_TOVR"), g.type ? QVariant(QString::fromUtf8(g.type)) : QVariant()},
                       {QStringLiteral("NGROUP_TVR"), group},
                       {QStringLiteral("NGROUP_TV2"), subgroup},
                       {QStringLiteral("NACH_KOLCH"), g.opening},
                       {QStringLiteral("KON_KOLCH"), g.opening},
                       {QStringLiteral("UCHET_CENA"), g.accounting},
                       {QStringLiteral("UCHET_0_C"), g.accounting},
                       {QStringLiteral("CENA_ARTIC"), g.price},
                       {QStringLiteral("CENA_BZNAL"), g.price},
                       {QStringLiteral("NDS_ARTIC"), 20.0}});
    // A box delivery and its transport, and a gift handed to a customer.
    const struct {
        // The kind goes to both TYPE_DOC and TYPDOCM_PR and the marker to both VID_DOC columns, so
        // header and line agree.
        const char *kind, *marker, *code;
        int daysAgo;
        double qty, price, accounting;
    } docs[] = {
        {"П", "ТАРА", "ДМ-ЯЩИК", 3, 20, 15, 12},
        {"П", "ТРАНСПОРТ", "ДМ-ДОСТАВКА", 3, 1, 600, 500},
        {"Р", "БОНУС", "ДМ-ПОДАРОК", 1, 1, 0, 40},
    };
    // The lowest partner code is picked so that the same data gives the same partner; all three
    // documents share it.
    const QString org = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER")).toString();
    const QString orgName = DemoPartnerName(db, org), ownName = DemoPartnerName(db, DemoOwnFirm());
    // Ids continue after the highest one in use, and COALESCE lets an empty table start at 1. With
    // a maximum of 120 the documents get 121, 122 and 123.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    int i = 0;
    for (const auto &d : docs) {
        // The printed number is separate from the id and runs 9100, 9101, 9102.
        const int id = first + i, number = 9100 + i;
        ++i;
        // Not today itself: a month's first days keep the documents in the month.
        const QDate day = today.addDays(-d.daysAgo) < QDate(today.year(), today.month(), 1)
            ? QDate(today.year(), today.month(), 1) : today.addDays(-d.daysAgo);
        // On the 20th a document three days old is dated the 17th; on the 2nd that day would fall
        // in the previous month, so the 1st is used.
        const QDateTime date(day, QTime(11, 0));
        // The boxes come to 20 * 15 = 300; the gift has a price of 0 and so a sum of 0, while its
        // accounting sum stays 40.
        const double sum = d.qty * d.price;
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("N_PLAT_POR"), number},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), QString::fromUtf8(d.kind)},
                       {QStringLiteral("BRIEFORG"), org}, {QStringLiteral("ORGANIZNKL"), orgName},
                       {QStringLiteral("MY_ORGANIZ"), ownName}, {QStringLiteral("ID_SCLAD"), retailWarehouse},
                       {QStringLiteral("VID_DOC"), QString::fromUtf8(d.marker)}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("SUM_POR"), sum}, {QStringLiteral("SUM_ROZN"), sum},
                       {QStringLiteral("NALOG_POR"), QStringLiteral("НДС")}, {QStringLiteral("PRCNT_POR"), 20.0}});
        // Printable as any saved document: the parties' requisites.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("ID_SCLAD"), retailWarehouse}};
        addn << DemoDocumentRequisites(db, org, DemoOwnFirm());
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        // One line per document, hence line number 1. The tax is the 20% contained in the sum,
        // rounded to kopecks: for 300, 300 * 20 / 1.2 = 5000, and 5000 / 100 = 50.
        InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                      {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("NUM_PREDMT"), 1},
                       {QStringLiteral("NAME_PREDM"), QString::fromUtf8(d.code)},
                       {QStringLiteral("ID_SCLAD"), retailWarehouse},
                       {QStringLiteral("TYPDOCM_PR"), QString::fromUtf8(d.kind)}, {QStringLiteral("DATE_PREDM"), date},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("VID_DOC"), QString::fromUtf8(d.marker)},
                       {QStringLiteral("KOLC_PREDM"), d.qty}, {QStringLiteral("CENA_PREDM"), d.price},
                       {QStringLiteral("SUM_PREDM"), sum}, {QStringLiteral("SUM_UCHET"), d.qty * d.accounting},
                       {QStringLiteral("SUM_ROZN"), sum}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("NALOGMONEY"), std::round(sum * 20 / 1.2) / 100},
                       {QStringLiteral("NUMDOCM_PR"), number}});
    }
    // The cards were written with the closing quantity equal to the opening one, before any
    // movement existed, so the recount has to come after the last line is in.
    RecountStock(db, {retailWarehouse});
}

} // namespace srv
