/*
 * Builds a small trade history of two currency goods for the goods reports. Counterparties are
 * picked by type and given their classes, the goods are inserted, and a table of twenty one-line
 * documents is written straight into SCL_NAKL, SCL_ADDN and SCL_MOVE. The stock is recounted after
 * that, and the payments come last, using the document numbers collected in the loop. The tables
 * refer to each other by array index, so the order of counterparties and goods matters.
 */
#include "server/reports/DemoGoodsReports.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"
#include "server/payments/DemoPayments.h"
#include "server/reports/DemoMovementReport.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <iterator>

namespace srv {

namespace {

// The prices uchPrice and price are in roubles, valPrice is in the currency named; opening is a
// quantity of pieces or packs.
struct GoodsReportsArticle {
    const char *code, *name, *currency;
    double opening, uchPrice, price, valPrice;
};

// Who: an index into the counterparties below; kind "П"/"Р"; issueKind VID_DOC.
struct GoodsReportsDoc {
    const char *kind;
    int who;
    // Decides how day is read: with true, 20 means 20 December of last year; with false, 20 would
    // mean twenty days before today.
    bool lastYear;
    int day; // of December last year, or days ago
    bool isReturn;
    // Null for receipts, for the return to the supplier and for one issue left without a kind on
    // purpose; it is stored as NULL.
    const char *issueKind;
    // Index into the articles array of FillDemoGoodsReports: 0 is the dollar article, 1 the euro
    // one.
    int article;
    double qty;
};

// Returns exactly count codes or throws, so the fixed indices used by the document table can't run
// past the list. Sorting by N_USER makes the same organisations come up on each run over the same
// data.
QStringList partnersOfType(mrl::db::Database &db, const QString &type, int count)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER"));
    q.bind(QStringLiteral("t"), type);
    q.exec();
    QStringList out;
    while (q.next() && out.size() < count)
        out << q.value(0).toString();
    if (out.size() < count)
        throw mrl::InternalError(QStringLiteral("Мало организаций типа %1 для демонстрационных отчетов").arg(type));
    return out;
}

} // namespace

void FillDemoGoodsReports(mrl::db::Database &db, int mainWarehouse, const QDate &today)
{
    // Counterparties 0-4: the supplier classes ("Поставщик 2" upper-cased by
    // the report), 5: another supplier, 6-8: the return kinds, 9-10: buyers.
    QStringList who = partnersOfType(db, QStringLiteral("Т"), 5);
    // The pieces are appended in index order: 5 + 1 + 3 + 2 = 11 entries, 0 to 10. Changing one
    // count shifts every later index in the classes and docs tables.
    who << partnersOfType(db, QStringLiteral("Я"), 1) << partnersOfType(db, QStringLiteral("Д"), 3)
        << partnersOfType(db, QStringLiteral("К"), 2);
    // Matched to who by position. The null at 5 leaves that supplier's CP_2 as it is, and the
    // array ends at 8, so the two buyers keep theirs too.
    const char *const classes[] = {"ПОСТАВЩИК 1",   "Поставщик 2",     "ПОСТАВЩИК 3",    "ПОСТАВЩИК 4",
                                   "ПОСТАВЩИК 5",   nullptr,           "ВОЗВРАТ ПР-ВО",  "ВОЗВРАТ ДР.СКЛ.",
                                   "ВОЗВРАТ ПОКУП."};
    for (int i = 0; i < int(std::size(classes)); ++i)
        if (classes[i])
            db.exec(QStringLiteral("UPDATE _PARTNER SET CP_2 = :c WHERE N_USER = :o"),
                    {{"c", QString::fromUtf8(classes[i])}, {"o", who[i]}});
    // DOP2_ARTIC holds the supplier's name rather than the N_USER code, so the name is looked up
    // once for the update and for the new goods.
    const QString supplierName = DemoPartnerName(db, who[0]);
    // Goods of no supplier are bought from the first class.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET DOP2_ARTIC = :s WHERE DOP2_ARTIC IS NULL OR DOP2_ARTIC = ''"),
            {{"s", supplierName}});

    const QStringList path = DemoGroupAndSubgroup(db);
    const GoodsReportsArticle articles[] = {
        {"ДГ-ЧАЙ", "Чай улун импортный, 250 г", "USD", 10, 450, 700, 6},
        {"ДГ-КОФЕ", "Кофе в зёрнах импортный, 1 кг", "EUR", 4, 1800, 2700, 22},
    };
    for (const GoodsReportsArticle &a : articles) {
        // path.value() yields an empty string when the list is too short, so a missing subgroup
        // doesn't stop the fill.
        DemoRow row{{QStringLiteral("COD_ARTIC"), QString::fromUtf8(a.code)},
                       {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("NAME_ARTIC"), QString::fromUtf8(a.name)},
                       {QStringLiteral("EDIN_IZMER"), QStringLiteral("шт")},
                       {QStringLiteral("NGROUP_TVR"), path.value(0)},
                       {QStringLiteral("NGROUP_TV2"), path.value(1)},
                       {QStringLiteral("DOP2_ARTIC"), supplierName},
                       {QStringLiteral("COD_VALT"), QString::fromUtf8(a.currency)},
                       {QStringLiteral("CENA_VALT"), a.valPrice},
                       {QStringLiteral("EDN_V_UPAK"), 1.0}};
        row << DemoArticleStockAndPrices(a.opening, a.uchPrice, a.price, a.valPrice);
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"), row);
    }

    // Last December, then this month: a receipt of each supplier class and
    // of another supplier, the three return kinds and another return, every
    // issue kind, an issue of no kind and a return to the supplier.
    const GoodsReportsDoc docs[] = {
        {"П", 0, true, 5, false, nullptr, 0, 40},   {"П", 0, true, 6, false, nullptr, 1, 20},
        {"Р", 9, true, 20, false, "ПРОДАЖА", 0, 12}, {"Р", 10, true, 22, false, "ЦЕХ", 1, 6},
        {"П", 0, false, 10, false, nullptr, 1, 5},  {"П", 1, false, 9, false, nullptr, 0, 12},  {"П", 2, false, 9, false, nullptr, 1, 6},
        {"П", 3, false, 8, false, nullptr, 0, 5},   {"П", 4, false, 8, false, nullptr, 1, 4},
        {"П", 5, false, 8, false, nullptr, 0, 3},   {"П", 6, false, 7, true, nullptr, 0, 2},
        {"П", 7, false, 7, true, nullptr, 1, 1},    {"П", 8, false, 6, true, nullptr, 0, 1},
        {"П", 10, false, 6, true, nullptr, 1, 1},   {"Р", 9, false, 5, false, "ЦЕХ", 0, 4},
        {"Р", 9, false, 5, false, "ПРОДАЖА", 1, 3}, {"Р", 10, false, 4, false, "магазин", 0, 3},
        {"Р", 10, false, 4, false, "БРАК", 1, 1},   {"Р", 0, false, 3, true, nullptr, 0, 2},
        {"Р", 9, false, 2, false, nullptr, 0, 2},
    };
    const QString own = DemoOwnFirm(), ownName = DemoPartnerName(db, own);
    // Read once before the loop: row i gets number first + i, so nothing else may add documents to
    // SCL_NAKL until the loop ends. COALESCE starts an empty table at 1.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    QList<int> paidReceipts, paidIssues, lastYearIssues;
    for (int i = 0; i < int(std::size(docs)); ++i) {
        const GoodsReportsDoc &d = docs[i];
        const GoodsReportsArticle &a = articles[d.article];
        // December of last year is fixed by the calendar, so these rows lie before the start of
        // the current year whatever day the fill runs on.
        const QDate day = d.lastYear ? QDate(today.year() - 1, 12, d.day) : today.addDays(-d.day);
        const QDateTime date(day, QTime(11, 0));
        const QString org = who[d.who];
        const bool receipt = QString::fromUtf8(d.kind) == QStringLiteral("П");
        const int id = first + i;
        // Receipts at the purchase price, issues at the sale price with the
        // accounting price beside; currency sums at the currency prices.
        const double price = receipt && !d.isReturn ? a.uchPrice : a.price;
        // Returns in either direction use the sale prices, as issues do. A returned receipt of 2
        // at 700 roubles makes 1400, and its currency price is 6 * 1.5 = 9; only a plain receipt
        // is taken at 450 and 6.
        const double valPrice = receipt && !d.isReturn ? a.valPrice : a.valPrice * 1.5;
        const double sum = d.qty * price;
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("N_PLAT_POR"), 9200 + i},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), QString::fromUtf8(d.kind)},
                       {QStringLiteral("BRIEFORG"), org}, {QStringLiteral("ORGANIZNKL"), DemoPartnerName(db, org)},
                       {QStringLiteral("MY_ORGANIZ"), ownName}, {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VOZVRAT_PR"), d.isReturn},
                       {QStringLiteral("OPLATA_SCH"), false}, {QStringLiteral("NALOG_POR"), QStringLiteral("НДС")},
                       {QStringLiteral("PRCNT_POR"), 20.0}, {QStringLiteral("SUM_POR"), sum}});
        // Our firm and the counterparty change places with the direction of the document, so the
        // order of the two arguments must follow receipt.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("ID_SCLAD"), mainWarehouse}};
        addn << (receipt ? DemoDocumentRequisites(db, own, org) : DemoDocumentRequisites(db, org, own));
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        // The single line repeats the header's number, date, organisation and flags, and
        // NUMDOCM_PR must equal N_PLAT_POR. Tax is a sixth of the sum, rounded to hundredths: 12 *
        // 700 = 8400 gives 8400 * 20 / 1.2 = 140000, then 1400. SUM_UCHET and SUM_UCVAL use the
        // accounting prices in every row, so an issue shows cost beside its sale sum.
        InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                      {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("NUM_PREDMT"), 1},
                       {QStringLiteral("NAME_PREDM"), QString::fromUtf8(a.code)},
                       {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("TYPDOCM_PR"), QString::fromUtf8(d.kind)}, {QStringLiteral("DATE_PREDM"), date},
                       {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("KOLC_PREDM"), d.qty},
                       {QStringLiteral("CENA_PREDM"), price}, {QStringLiteral("SUM_PREDM"), sum},
                       {QStringLiteral("SUM_UCHET"), d.qty * a.uchPrice},
                       {QStringLiteral("SUM_ROZN"), std::round(sum * 1.1 * 100) / 100},
                       {QStringLiteral("NALOGMONEY"), std::round(sum * 20 / 1.2) / 100},
                       {QStringLiteral("COD_VALUT"), QString::fromUtf8(a.currency)},
                       {QStringLiteral("SUM_VALUT"), d.qty * valPrice},
                       {QStringLiteral("NALOGVALUT"), std::round(d.qty * valPrice * 20 / 1.2) / 100},
                       {QStringLiteral("SUM_UCVAL"), d.qty * a.valPrice},
                       {QStringLiteral("VID_DOC"), d.issueKind ? QVariant(QString::fromUtf8(d.issueKind)) : QVariant()},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VOZVRAT_PR"), d.isReturn},
                       {QStringLiteral("VALUTROUBL"), true}, {QStringLiteral("NUMDOCM_PR"), 9200 + i}});
        // Returns never enter the payment lists; without this, the return of a buyer or to the
        // first supplier could be paid as a sale or a purchase.
        if (d.isReturn)
            continue;
        // The order of the tests matters: last year's issues are taken out first, so the December
        // issue to buyer 9 isn't also half paid below. Last year's receipts fall through to the
        // second test and join the first supplier's list.
        if (d.lastYear && !receipt)
            lastYearIssues << id;
        else if (receipt && d.who == 0)
            paidReceipts << id;
        else if (!receipt && d.who == 9)
            paidIssues << id;
    }
    // The inserts above bypass the saving of documents, so the balances of the goods have to be
    // computed from the lines here.
    RecountStock(db, {mainWarehouse});

    // Last year's sale paid in full in January, this month's issues of one
    // buyer paid in half, the first supplier paid in part and, in a payment
    // of its own, for nothing of its goods.
    const QDate january(today.year(), 1, 12);
    // Between 1 and 11 January the twelfth is still ahead, and the payment is dated today instead.
    PayDemoDocuments(db, mainWarehouse, true, true, january > today ? today : january, lastYearIssues, 1.0,
                     {{QStringLiteral("osnovanie"), QStringLiteral("Оплата отгрузки прошлого года")}});
    PayDemoDocuments(db, mainWarehouse, true, false, today.addDays(-1), paidIssues, 0.5,
                     {{QStringLiteral("osnovanie"), QStringLiteral("Оплата части отгрузки")}});
    PayDemoDocuments(db, mainWarehouse, false, true, today.addDays(-2), paidReceipts, 0.75,
                     {{QStringLiteral("osnovanie"), QStringLiteral("Оплата поставки чая и кофе")}});
    // With no documents to take amounts from, the sum and the organisation are passed explicitly.
    // notovarost equals sum_por, 2500 of 2500, so no part of the payment falls on goods.
    PayDemoDocuments(db, mainWarehouse, false, true, today.addDays(-1), {}, 0,
                     {{QStringLiteral("sum_por"), 2500.0}, {QStringLiteral("notovarost"), 2500.0},
                      {QStringLiteral("org_predm"), who[0]}, {QStringLiteral("l_name_por"), supplierName},
                      {QStringLiteral("osnovanie"), QStringLiteral("Аванс поставщику")}});
}

} // namespace srv
