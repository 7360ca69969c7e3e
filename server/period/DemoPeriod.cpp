/*
 * Builds a demo warehouse whose history spans the two months before the current one, so that
 * closing a period has debts, overpayments, tare and a kit to work on. A static table of goods
 * feeds both the catalogue rows and the document lines, so prices, codes and opening stock have
 * one source. The order matters: warehouses first, then goods, then receipts, sales and payments
 * that name them. The points and accounting sums come last, because they are worked out on lines
 * already saved. The supplier's code ties its unpaid receipt to the lots and the goods.
 */
#include "server/period/DemoPeriod.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace srv {

namespace {

// One row of the demo catalogue. The text fields point at UTF-8 literals, so they are converted
// with QString::fromUtf8 wherever they reach the database.
struct PeriodDemoGoods {
    const char *code;
    const char *name;
    const char *marker; // DOP1_ARTIC: "ТАРА", "ТРАНСПОРТ", "БОНУС" or none
    bool drinks;        // the group "Чай и кофе", else "Бакалея"
    // All four are per article: price is used on sales and bills, cost on receipts and as the
    // accounting price. Opening is a quantity, and points count per unit, so a line of 10 teas at
    // 2 points gets 20.
    double price, cost, opening, points;
    bool fromSupplier; // DOP2_ARTIC names the supplier of the overpayment
};

// Documents find these rows by code, but the second warehouse takes its goods by position, so the
// order of the rows matters too. A new row is put into the first warehouse without further
// changes.
const PeriodDemoGoods kPeriodDemoGoods[] = {
    {"ПЗ-ЧАЙ", "Чай чёрный листовой 100 г", "", true, 150, 100, 12, 2, true},
    {"ПЗ-КОФЕ", "Кофе молотый 250 г", "", true, 420, 300, 8, 5, true},
    {"ПЗ-САХАР", "Сахар-песок 1 кг", "", false, 90, 60, 25, 0, false},
    {"ПЗ-ЯЩИК", "Ящик деревянный (возвратная тара)", "ТАРА", false, 50, 40, 10, 0, false},
    {"ПЗ-ДОСТ", "Доставка по городу", "ТРАНСПОРТ", false, 500, 300, 100, 0, false},
    {"ПЗ-БОНУС", "Кружка в подарок", "БОНУС", true, 10, 5, 10, 0, false},
    {"ПЗ-НАБОР", "Набор «Чай и кофе»", "", true, 600, 400, 3, 0, false},
};

// Returns the codes of the partners of one type, possibly none. The ordering keeps the caller's
// picks of the first and second partner the same from run to run.
QStringList periodDemoPartners(mrl::db::Database &db, const char *type)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER"));
    q.bind("t", QString::fromUtf8(type));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Builds a line from the catalogue row without touching the database. The kind decides both the
// price and whether stock is tested, so it must match the kind of the document the line is saved
// in. Without a lot argument the line carries a null lot.
TStagingLine periodDemoLine(int number, const PeriodDemoGoods &g, double quantity, const QString &kind, int warehouse,
                            const QString &lot = {})
{
    TStagingLine l;
    l.number = number;
    l.article = QString::fromUtf8(g.code);
    l.kind = kind;
    l.quantity = l.requested = quantity;
    // Only receipts are valued at cost: 40 teas come in at 100 for 4000, while 10 teas go out at
    // 150 for 1500.
    l.price = kind == KindIncoming ? g.cost : g.price;
    l.sum = l.price * quantity;
    l.currency = QStringLiteral("RUB");
    // The price already includes the 20 percent, hence 20/120 and not 20/100: a sum of 1500 holds
    // 250 of tax.
    l.tax = l.sum * 20 / 120; // the goods' VAT, inside the sum
    l.lot = lot;
    l.warehouse = warehouse;
    // A delivery is a service: no stock to test.
    l.testFact = l.testFree = kind != KindIncoming && qstrcmp(g.marker, "ТРАНСПОРТ") != 0;
    return l;
}

} // namespace

int FillDemoPeriod(mrl::db::Database &db, const QDate &today)
{
    // Two of each are needed because the documents contrast an unpaid partner with a paying one.
    // The check comes before the first insert, so a database short of partners is left untouched.
    const QStringList suppliers = periodDemoPartners(db, "Т");
    const QStringList buyers = periodDemoPartners(db, "К");
    if (suppliers.size() < 2 || buyers.size() < 2)
        throw mrl::InternalError(QStringLiteral("Нет организаций для склада закрытия периода"));
    // The last month is closed at the start of this one.
    const QDate thisMonth(today.year(), today.month(), 1);
    // For a date in March, lastMonth is 1 February and before is 1 January. The day offsets below
    // go no higher than 15, so each document stays inside its month, even in February.
    const QDate lastMonth = thisMonth.addMonths(-1), before = thisMonth.addMonths(-2);
    const int w = InsertDemoRow(db, QStringLiteral("SCLAD_R"),
                                {{"NAME_SCLAD", QString::fromUtf8(DemoPeriodWarehouse)},
                                 {"C_1", QStringLiteral("Романова Елена Викторовна")},
                                 {"N_2", 1100},
                                 {"N_5", 0.0},
                                 {"D_2", before.addMonths(-1)}},
                                QStringLiteral("ID_SCLAD"))
                      .toInt();
    // This warehouse gets a single article and no documents, and its id is not returned.
    const int oldCode = InsertDemoRow(db, QStringLiteral("SCLAD_R"),
                                      {{"NAME_SCLAD", QString::fromUtf8(DemoPeriodOldCodeWarehouse)},
                                       {"C_1", QStringLiteral("Игнатьев Павел Сергеевич")},
                                       {"N_2", 500},
                                       {"N_5", 0.0}},
                                      QStringLiteral("ID_SCLAD"))
                            .toInt();
    // The own firm's statistics codes for the goods report's title.
    db.exec(QStringLiteral("UPDATE _PARTNER SET OKPO_USER = :okpo WHERE MY_ORGANIZ = :own AND (OKPO_USER IS NULL OR OKPO_USER = '')"),
            {{"okpo", QStringLiteral("45231768")}, {"own", QStringLiteral("Я")}});
    // Like the update above, this fills only a null or empty code, so one already entered stays.
    db.exec(QStringLiteral("UPDATE _PARTNER SET OKONH_USER = :okonh WHERE MY_ORGANIZ = :own AND (OKONH_USER IS NULL OR OKONH_USER = '')"),
            {{"okonh", QStringLiteral("71100")}, {"own", QStringLiteral("Я")}});

    // The same supplier must stand in the lots, in the goods' supplier field and on the unpaid
    // receipt, since the overpayment is matched to the goods still in stock through it.
    const QString supplier = suppliers[0];
    const QString supplierName = DemoPartnerName(db, supplier);
    // Writes one catalogue row for the given warehouse. The supplier's name is cut to 50
    // characters before it is stored.
    const auto addGoods = [&](const PeriodDemoGoods &g, int warehouse) {
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                      {{"COD_ARTIC", QString::fromUtf8(g.code)},
                       {"ID_SCLAD", warehouse},
                       {"NAME_ARTIC", QString::fromUtf8(g.name)},
                       {"EDIN_IZMER", QStringLiteral("шт")},
                       {"NGROUP_TVR", g.drinks ? QStringLiteral("Напитки") : QStringLiteral("Продукты питания")},
                       {"NGROUP_TV2", g.drinks ? QStringLiteral("Чай и кофе") : QStringLiteral("Бакалея")},
                       // No documents yet: the stock is the opening balance.
                       {"NACH_KOLCH", g.opening},
                       {"KON_KOLCH", g.opening},
                       {"REZ_KOLCH", g.opening},
                       {"CENA_ARTIC", g.price},
                       {"CENA_BZNAL", g.price},
                       {"PRIZN_VALT", false},
                       {"UCHET_CENA", g.cost},
                       {"UCHET_0_C", g.cost},
                       {"NDS_ARTIC", 20.0},
                       {"DOP1_ARTIC", *g.marker ? QVariant(QString::fromUtf8(g.marker)) : QVariant()},
                       {"DOP2_ARTIC", g.fromSupplier ? QVariant(supplierName.left(50)) : QVariant()},
                       {"BALL1", g.points},
                       {"PRICE_LIST", true}});
    };
    for (const PeriodDemoGoods &g : kPeriodDemoGoods)
        addGoods(g, w);
    // Index 2 is the sugar, so moving rows in the table changes what this warehouse holds.
    addGoods(kPeriodDemoGoods[2], oldCode);
    // The kit is one tea and one coffee, whose costs of 100 and 300 add up to the kit's own cost
    // of 400. Keep them in step when changing prices.
    for (const auto &[component, qty] : {std::pair{"ПЗ-ЧАЙ", 1.0}, std::pair{"ПЗ-КОФЕ", 1.0}})
        InsertDemoRow(db, QStringLiteral("SCL_CMPL"),
                      {{"NAMECOMPL", QStringLiteral("ПЗ-НАБОР")},
                       {"ARTICTOVAR", QString::fromUtf8(component)},
                       {"KOLCHTOVAR", qty},
                       {"ID_SCLAD", w}});

    // Returns a reference into the static table, so it stays valid after the call. A mistyped code
    // throws instead of yielding an empty line.
    const auto goods = [](const char *code) -> const PeriodDemoGoods & {
        for (const PeriodDemoGoods &g : kPeriodDemoGoods)
            if (qstrcmp(g.code, code) == 0)
                return g;
        throw mrl::InternalError(QStringLiteral("Нет товара %1").arg(QString::fromUtf8(code)));
    };
    // The supplier's lots carry its code between "=" and "+".
    const QString teaLot = QStringLiteral("Ч1=%1+01").arg(supplier), coffeeLot = QStringLiteral("К1=%1+01").arg(supplier);
    // Receipts two months back: the supplier's left unpaid (its goods stay
    // in stock), the other's paid at once; tare comes with them.
    const int unpaid = SaveDemoDocument(db, KindIncoming, before.addDays(2), supplier,
                                        {periodDemoLine(1, goods("ПЗ-ЧАЙ"), 40, KindIncoming, w, teaLot),
                                         periodDemoLine(2, goods("ПЗ-КОФЕ"), 30, KindIncoming, w, coffeeLot)});
    // This receipt's id is never handed to PayDemoDocuments, which leaves its 13000 owed: 40 × 100
    // for tea and 30 × 300 for coffee.
    Q_UNUSED(unpaid);
    const int paid = SaveDemoDocument(db, KindIncoming, before.addDays(3), suppliers[1],
                                      {periodDemoLine(1, goods("ПЗ-САХАР"), 50, KindIncoming, w),
                                       periodDemoLine(2, goods("ПЗ-ЯЩИК"), 20, KindIncoming, w),
                                       periodDemoLine(3, goods("ПЗ-БОНУС"), 5, KindIncoming, w)});
    // The warehouse's own cashier numbers its payments.
    const QVariantMap cashier{{"family", QStringLiteral("Кассир склада 1100")}};
    // Paid the day after the receipt, still two months back, so its 3825 (3000 + 800 + 25) is
    // settled before the last month starts.
    PayDemoDocuments(db, w, false, true, before.addDays(4), {paid}, 1.0, cashier);
    // The short code is the last five digits of the bar code, 00017 for the tea. Sugar has no lot
    // and stores null, as its document lines do.
    for (const auto &[code, barcode, lot] : {std::tuple{"ПЗ-ЧАЙ", "4601234500017", teaLot},
                                             std::tuple{"ПЗ-КОФЕ", "4601234500024", coffeeLot},
                                             std::tuple{"ПЗ-САХАР", "4601234500031", QString()}})
        InsertDemoRow(db, QStringLiteral("SCL_CODE"),
                      {{"ARTIC", QString::fromUtf8(code)},
                       {"PARTIA", lot.isEmpty() ? QVariant() : QVariant(lot)},
                       {"BARCODE", QString::fromLatin1(barcode)},
                       {"CODE", QString::fromLatin1(barcode).right(5)},
                       {"KOLC", 1.0},
                       {"BAR_KIND", 0}});
    // Sales before the last month: one left unpaid, one paid in the last month.
    SaveDemoDocument(db, KindOutgoing, before.addDays(10), buyers[0],
                     {periodDemoLine(1, goods("ПЗ-ЧАЙ"), 10, KindOutgoing, w, teaLot),
                      periodDemoLine(2, goods("ПЗ-САХАР"), 5, KindOutgoing, w)});
    const int later = SaveDemoDocument(db, KindOutgoing, before.addDays(12), buyers[1],
                                       {periodDemoLine(1, goods("ПЗ-КОФЕ"), 4, KindOutgoing, w, coffeeLot)});
    // The sale of 1680 (4 × 420) falls in one month and its payment on the 6th of the next, so the
    // debt crosses a month boundary.
    PayDemoDocuments(db, w, true, true, lastMonth.addDays(5), {later}, 1.0, cashier);
    // The tare shipped in the last month, a delivery with a gift beside it,
    // and an accounted bill.
    SaveDemoDocument(db, KindOutgoing, lastMonth.addDays(8), buyers[0],
                     {periodDemoLine(1, goods("ПЗ-ЯЩИК"), 6, KindOutgoing, w)}, {{"vid_doc", QStringLiteral("ТАРА")}});
    SaveDemoDocument(db, KindOutgoing, lastMonth.addDays(9), buyers[1],
                     {periodDemoLine(1, goods("ПЗ-САХАР"), 10, KindOutgoing, w),
                      periodDemoLine(2, goods("ПЗ-ДОСТ"), 1, KindOutgoing, w),
                      periodDemoLine(3, goods("ПЗ-БОНУС"), 1, KindOutgoing, w)});
    SaveDemoDocument(db, KindBill, lastMonth.addDays(15), buyers[0], {periodDemoLine(1, goods("ПЗ-ЧАЙ"), 3, KindBill, w, teaLot)},
                     {{"stnd_uchet", true}});
    // The points of the lines, as the goods give them.
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET BALL1 = KOLC_PREDM * (SELECT A.BALL1 FROM SCL_ARTC A WHERE"
                           " A.COD_ARTIC = SCL_MOVE.NAME_PREDM AND A.ID_SCLAD = SCL_MOVE.ID_SCLAD) WHERE ID_SCLAD = :w"),
            {{"w", w}});
    // The lines' accounting sums, as "Перерасчет учетных цен" leaves them by
    // the warehouse's average price: the new period's opening values and the
    // prices of the invoices that extinguish the overpayment come from them.
    QVariant next(QMetaType(QMetaType::QString));
    // The first call passes a null article to start, and each later call passes the article the
    // previous one returned. The test must follow the call, since a null at the top would end the
    // loop before any work. It has to run after all documents are saved, or later lines would miss
    // their accounting sums.
    do {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("I_UCHET_TOVAR"),
            {{"id_sclad", w}, {"n_group", QVariant(QMetaType(QMetaType::Int))}, {"uchet_rsc", 0}, {"period_rsc", 0},
             {"uch_nal", true}, {"usredn", false}, {"Slide", false}, {"art", next}});
        next = r.output(QStringLiteral("new_art"));
    } while (!next.isNull() && !next.toString().isEmpty());
    return w;
}

} // namespace srv
