/*
 * Writes demo goods movements straight into the tables as rows, not through the server's save
 * procedures. Five articles and one lot come first, then eight documents whose headers, requisites
 * and lines share a number counted on from the highest in SCL_NAKL. The structs hold fixed tables
 * of figures, and document lines point at their document by its position in the array.
 * DemoGroupAndSubgroup and DemoArticleStockAndPrices are separate functions so that other demo
 * data can use the same group path and price columns. The stock recount closes the run, because it
 * needs every line in place.
 */
#include "server/reports/DemoMovementReport.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <iterator>

namespace srv {

namespace {

// One catalogue row, keyed by code and warehouse together: ДМ-ВОДА stands in the table twice with
// its own unit, supplier and prices. Texts are UTF-8 literals and must go through
// QString::fromUtf8.
struct MoveDemoArticle {
    const char *code, *name, *unit, *supplier, *okdp, *currency;
    int warehouse; // 0 main, 1 second
    double pack, opening, uchPrice, price, valPrice;
};

// A line's doc is the zero-based position of its document in the docs array, not a database
// number. Adding a document anywhere but at the end shifts the lines of those after it.
struct MoveDemoLine {
    int doc;
    const char *code;
    double qty, price;
    const char *currency;
    double valPrice;
};

// The date is kept as days before today, so the demo keeps its distance from the current day
// whenever it is filled.
struct MoveDemoDoc {
    const char *kind;
    int daysAgo;
    int warehouse;
    bool isReturn;
};

} // namespace

// Looks each level up before adding it, so repeated calls return the same path without a second
// row.
QStringList DemoGroupAndSubgroup(mrl::db::Database &db)
{
    // The goods tree is built from the articles' group paths: the path must
    // be the book's, from a top group down.
    const QString group = QStringLiteral("Прочие товары"), subgroup = QStringLiteral("Разное");
    // MIN returns one row even when nothing matches, with NULL in it, which is why the check below
    // is isNull. With several top groups of this name the lowest gr_id is taken.
    QVariant top = db.scalar(QStringLiteral("SELECT MIN(gr_id) FROM msc_groupTvr WHERE gr_parent_id IS NULL AND gr_descr = :d"),
                             {{"d", group}});
    if (top.isNull())
        top = InsertDemoRow(db, QStringLiteral("msc_groupTvr"),
                            {{QStringLiteral("gr_descr"), group}, {QStringLiteral("gr_code"), QStringLiteral("06")},
                             {QStringLiteral("gr_active"), true}},
                            QStringLiteral("gr_id"));
    // This query gives no row at all when the sub-group is missing, so the test is for an invalid
    // value, not for NULL. The parent is part of the condition: a sub-group of the same name under
    // another group does not count.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM msc_groupTvr WHERE gr_parent_id = :p AND gr_descr = :d"), {{"p", top}, {"d", subgroup}})
             .isValid())
        InsertDemoRow(db, QStringLiteral("msc_groupTvr"),
                      {{QStringLiteral("gr_parent_id"), top}, {QStringLiteral("gr_descr"), subgroup},
                       {QStringLiteral("gr_code"), QStringLiteral("06.01")}, {QStringLiteral("gr_active"), true}});
    return {group, subgroup};
}

// Returns only the stock and price columns, for the caller to append to a row that already has the
// code, warehouse and names.
DemoRow DemoArticleStockAndPrices(double opening, double uchPrice, double price, double valPrice, std::optional<double> bankPrice)
{
    // Opening and closing stock start equal, and both accounting price pairs get the same value,
    // so the row agrees with itself before any movement exists.
    return {{QStringLiteral("UCHET_VALT"), valPrice}, {QStringLiteral("UCHET_0_VL"), valPrice},
            {QStringLiteral("NACH_KOLCH"), opening},  {QStringLiteral("KON_KOLCH"), opening},
            {QStringLiteral("UCHET_CENA"), uchPrice}, {QStringLiteral("UCHET_0_C"), uchPrice},
            {QStringLiteral("CENA_ARTIC"), price},    {QStringLiteral("CENA_BZNAL"), bankPrice.value_or(price)},
            {QStringLiteral("NDS_ARTIC"), 20.0}};
}

// Needs the partners to be in place already, as every document here is made out to one of them.
void FillDemoMovementReport(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today)
{
    // The 0 and 1 in the tables below index this array, so its order must stay main, then second.
    const int warehouses[] = {mainWarehouse, secondWarehouse};
    // One group path of the group book for all of them.
    const QStringList path = DemoGroupAndSubgroup(db);
    // The last five numbers are pack, opening stock, accounting price, price and currency
    // accounting price: the first row has packs of 12, 48 on hand, 20 and 35 in roubles and no
    // currency price.
    const MoveDemoArticle articles[] = {
        {"ДМ-ВОДА", "Вода минеральная 0,5 л", "шт", "ООО \"Родник\"", "15.98.11", "", 0, 12, 48, 20, 35, 0},
        {"ДМ-ВОДА", "Вода минеральная 0,5 л", "уп", "ИП Ключ", "15.98.11", "", 1, 12, 10, 22, 36, 0},
        {"ДМ-ГВОЗД", "Гвозди строительные", "кг", "ООО \"Родник\"", "28.73.14", "", 0, 10, 30, 80, 120, 0},
        {"ДМ-USD", "Кофемашина импортная", "шт", "Импорт-Трейд", "29.71.24", "USD", 0, 1, 2, 9000, 14000, 100},
        {"ДМ-EUR", "Сыр пармезан", "кг", "Импорт-Трейд", "15.51.40", "EUR", 0, 1, 4, 2000, 3100, 20},
    };
    for (const MoveDemoArticle &a : articles) {
        DemoRow row{{QStringLiteral("COD_ARTIC"), QString::fromUtf8(a.code)},
                       {QStringLiteral("ID_SCLAD"), warehouses[a.warehouse]},
                       {QStringLiteral("NAME_ARTIC"), QString::fromUtf8(a.name)},
                       {QStringLiteral("EDIN_IZMER"), QString::fromUtf8(a.unit)},
                       {QStringLiteral("NGROUP_TVR"), path.value(0)},
                       {QStringLiteral("NGROUP_TV2"), path.value(1)},
                       {QStringLiteral("DOP2_ARTIC"), QString::fromUtf8(a.supplier)},
                       {QStringLiteral("OKDP_ARTIC"), QString::fromUtf8(a.okdp)},
                       {QStringLiteral("COD_VALT"), *a.currency ? QVariant(QString::fromUtf8(a.currency)) : QVariant()},
                       {QStringLiteral("EDN_V_UPAK"), a.pack}};
        row << DemoArticleStockAndPrices(a.opening, a.uchPrice, a.price, a.valPrice);
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"), row);
    }
    // Repeats the figures of the first article row: 48 on hand, 20 and 35. Change them together,
    // or the lot and its article will disagree.
    InsertDemoRow(db, QStringLiteral("SCL_SROK"), {{QStringLiteral("ARTICUL"), QStringLiteral("ДМ-ВОДА")},
                                                   {QStringLiteral("ID_SCLAD"), mainWarehouse},
                                                   {QStringLiteral("PARTIA"), QStringLiteral("В-2026")},
                                                   {QStringLiteral("OSTATOK"), 48},
                                                   {QStringLiteral("OSTATOK_NEWPERIOD"), 48},
                                                   {QStringLiteral("N3"), 20}, {QStringLiteral("N5"), 20},
                                                   {QStringLiteral("N10"), 35}});

    // Documents: two months back (before the journal's period), then this week.
    const MoveDemoDoc docs[] = {
        {"П", 70, 0, false}, {"Р", 65, 0, false}, {"П", 6, 0, false}, {"Р", 4, 0, false},
        {"П", 3, 0, true},   {"Р", 2, 0, true},   {"Р", 1, 1, false}, {"С", 1, 0, false},
    };
    // Quantities keep issues within stock: ДМ-EUR opens with 4, receives 10 in document 2 and
    // issues 6 in document 3.
    const MoveDemoLine lines[] = {
        {0, "ДМ-ВОДА", 120, 20, "", 0},  {0, "ДМ-USD", 3, 9000, "USD", 100}, {1, "ДМ-ВОДА", 60, 35, "", 0},
        {2, "ДМ-ГВОЗД", 25, 80, "", 0},  {2, "ДМ-EUR", 10, 2000, "EUR", 20}, {2, "ДМ-USD", 2, 9100, "USD", 101},
        {3, "ДМ-ВОДА", 36, 36, "", 0},   {3, "ДМ-EUR", 6, 3100, "EUR", 31},  {3, "ДМ-USD", 3, 14000, "USD", 155},
        {3, "ДМ-ГВОЗД", 13, 120, "", 0}, {4, "ДМ-ВОДА", 4, 36, "", 0},
        {5, "ДМ-ГВОЗД", 5, 80, "", 0},   {6, "ДМ-ВОДА", 7, 36, "", 0},       {7, "ДМ-ВОДА", 10, 35, "", 0},
    };
    // The partner with the lowest code serves all the documents, receipts and issues alike.
    const QString org = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER")).toString();
    const QString orgName = DemoPartnerName(db, org), ownName = DemoPartnerName(db, DemoOwnFirm());
    // On an empty table COALESCE gives 0, so the eight documents take numbers 1 to 8.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    for (int i = 0; i < int(std::size(docs)); ++i) {
        const MoveDemoDoc &d = docs[i];
        // The same date and time go into the header and into each of its lines.
        const QDateTime date(today.addDays(-d.daysAgo), QTime(10, 0));
        // The header carries the sum of its lines, as a saved document does.
        double sum = 0;
        // Document 0 adds up to 120 * 20 + 3 * 9000 = 29400.
        for (const MoveDemoLine &l : lines)
            if (l.doc == i)
                sum += l.qty * l.price;
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("N_PLAT_POR"), 9000 + i},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), QString::fromUtf8(d.kind)},
                       {QStringLiteral("BRIEFORG"), org}, {QStringLiteral("ORGANIZNKL"), orgName},
                       {QStringLiteral("MY_ORGANIZ"), ownName},
                       {QStringLiteral("ID_SCLAD"), warehouses[d.warehouse]}, {QStringLiteral("STND_UCHET"), true},
                       {QStringLiteral("VOZVRAT_PR"), d.isReturn}, {QStringLiteral("NALOG_POR"), QStringLiteral("НДС")},
                       {QStringLiteral("PRCNT_POR"), 20.0}, {QStringLiteral("SUM_POR"), sum}});
        // Printable as any saved document: the parties' requisites, the consignee and the shipper.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("ID_SCLAD"), warehouses[d.warehouse]}};
        // The requisites are appended to the number and warehouse, which must match the header's
        // for the row to belong to it.
        addn << DemoDocumentRequisites(db, org, DemoOwnFirm());
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        // Line numbers start again from 1 in each document and count only its own lines.
        int no = 0;
        for (const MoveDemoLine &l : lines) {
            if (l.doc != i)
                continue;
            // Tests the first character, so an empty code means a rouble line, and COD_VALUT is
            // then stored as NULL.
            const bool currency = *l.currency;
            // Issues carry the accounting price beside the sale price; returns go back at it.
            const double uch = QString::fromUtf8(d.kind) == QStringLiteral("П") ? l.price
                                                                                 : (l.price / 1.5);
            // Tax is taken out of a sum that includes it. Multiplying by 20 / 1.2 gives it in
            // hundredths, ready for rounding: 120 * 20 = 2400 becomes 40000, and after the
            // division 400. The currency tax works the same way, 3 * 100 = 300 giving 50. For an
            // issue at 36 the accounting price is 36 / 1.5 = 24, so 36 pieces make a SUM_UCHET of
            // 864.
            InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                          {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("NUM_PREDMT"), ++no},
                           {QStringLiteral("NAME_PREDM"), QString::fromUtf8(l.code)},
                           {QStringLiteral("ID_SCLAD"), warehouses[d.warehouse]},
                           {QStringLiteral("TYPDOCM_PR"), QString::fromUtf8(d.kind)}, {QStringLiteral("DATE_PREDM"), date},
                           {QStringLiteral("ORG_PREDM"), org}, {QStringLiteral("KOLC_PREDM"), l.qty},
                           {QStringLiteral("CENA_PREDM"), l.price}, {QStringLiteral("SUM_PREDM"), l.qty * l.price},
                           {QStringLiteral("SUM_UCHET"), std::round(l.qty * uch * 100) / 100},
                           {QStringLiteral("SUM_ROZN"), l.qty * l.price * 1.1},
                           {QStringLiteral("NALOGMONEY"), std::round(l.qty * l.price * 20 / 1.2) / 100},
                           {QStringLiteral("COD_VALUT"), currency ? QVariant(QString::fromUtf8(l.currency)) : QVariant()},
                           {QStringLiteral("SUM_VALUT"), l.qty * l.valPrice},
                           {QStringLiteral("NALOGVALUT"), std::round(l.qty * l.valPrice * 20 / 1.2) / 100},
                           {QStringLiteral("SUM_UCVAL"), std::round(l.qty * l.valPrice * 0.8 * 100) / 100},
                           {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VOZVRAT_PR"), d.isReturn},
                           {QStringLiteral("VALUTROUBL"), currency}, {QStringLiteral("NUMDOCM_PR"), 9000 + i}});
        }
    }
    // Must follow the last line inserted. Until then the new articles still show their opening
    // stock as the closing one.
    RecountStock(db, {});
}

} // namespace srv
