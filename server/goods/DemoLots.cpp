/*
 * Does two separate jobs on SCL_SROK, the table of lot balances. The first adds an expired and an
 * empty lot beside an existing one without changing the article's total. The second goes through
 * the goods that have lots, assigns outgoing lines without a lot to one that can cover them whole,
 * lowers that lot's balance, and then sets the lot without number to the remainder. What ties them
 * together is that the lot balances of an article should add up to its balance in SCL_ARTC.
 */
#include "server/goods/DemoLots.h"

#include "server/documents/SaveProcedures.h"
#include "server/goods/BatchProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QChar>
#include <QDate>
#include <QList>

#include <cmath>

namespace srv {

void FillDemoLots(mrl::db::Database &db)
{
    mrl::db::Query q(db);
    // Asks for at least 2 because one unit is taken away below, and the lot should still have
    // stock afterwards. The first row in this order is the one used; with none, nothing is added.
    q.exec(QStringLiteral("SELECT ARTICUL, ID_SCLAD, PARTIA, OSTATOK, N1, N3, N10 FROM SCL_SROK WHERE OSTATOK >= 2"
                          " ORDER BY ID_SCLAD, ARTICUL, PARTIA"));
    if (!q.next())
        return;
    const QString article = q.value(0).toString();
    const int warehouse = q.value(1).toInt();
    const QString lot = q.value(2).toString();
    // Kept so that the added lots carry the same three prices as the lot they stand beside.
    const QVariant n1 = q.value(4), n3 = q.value(5), n10 = q.value(6);
    q.finish();
    // One unit of the lot's opening balance came earlier, from an older
    // delivery, and is out of date now; the added lots open with their stock.
    db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = OSTATOK - 1, OSTATOK_NEWPERIOD = OSTATOK_NEWPERIOD - 1"
                           " WHERE ARTICUL = :a AND ID_SCLAD = :w AND PARTIA = :p"),
            {{"a", article}, {"w", warehouse}, {"p", lot}});
    const QDate today = QDate::currentDate();
    // The expired lot's stock of 1 is the unit just taken and the other lot holds 0, so the sum
    // stays the same: a lot of 10 becomes 9 + 1 + 0. Changing a stock here means changing the
    // UPDATE above as well.
    const struct {
        const char *lot;
        QDate expiry;
        double stock;
        const char *note;
        const char *origin;
    } added[] = {
        {"СТАР-1", today.addMonths(-2), 1, "Просрочено, к списанию", "Склад поставщика"},
        {"ПУСТ-1", today.addMonths(8), 0, "Продано полностью", "Ярмарка"},
    };
    for (const auto &l : added)
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N1, N3, N10,"
                               " PPRIM, S50P) VALUES (:a, :w, :p, :s, :o, :o, :n1, :n3, :n10, :note, :s50)"),
                {{"a", article}, {"w", warehouse}, {"p", QString::fromUtf8(l.lot)}, {"s", l.expiry.startOfDay()},
                 {"o", l.stock}, {"n1", n1}, {"n3", n3}, {"n10", n10},
                 {"note", QString::fromUtf8(l.note) + QChar(0xA0) + QStringLiteral("10130010/010126/0000001")},
                 {"s50", QString::fromUtf8(l.origin)}});
    // Fills just the lots that have no origin yet, so the two added above keep theirs.
    db.exec(QStringLiteral("UPDATE SCL_SROK SET S50P = :s WHERE S50P IS NULL AND ID_SCLAD = :w"),
            {{"s", QStringLiteral("Склад поставщика")}, {"w", warehouse}});
}

namespace {

// Quantities are doubles, so sums and differences this close to zero count as zero.
constexpr double kEps = 1e-9;
// MethodParty "максимальный срок": the latest expiry first, none expired on
// the document's day; a line it would split tries the one lot that covers it.
constexpr int kDemoPickStrategy = 7;
constexpr int kDemoWholeLotStrategy = 9;

struct DemoSale {
    qlonglong recNo;
    double quantity;
    QDate day;
};

// Whether the lot came in only after Day: a lot of the opening stock was there from the start.
bool receivedAfter(mrl::db::Database &db, int warehouse, const QString &article, const TPickedLot &lot, const QDate &day)
{
    mrl::db::Params params{{"s", warehouse}, {"a", article}, {"in", KindIncoming}};
    const QString lotOf = LotCondition(QString(), lot.batch, lot.expiry, params);
    // The limit is the start of the next day, so receipts at any hour of the day itself still
    // count: for 10 May it is 11 May 00:00.
    params.insert(QStringLiteral("d"), day.addDays(1).startOfDay());
    const bool opening = db.scalar(QStringLiteral("SELECT 1 FROM SCL_SROK WHERE ID_SCLAD = :s AND ARTICUL = :a AND ABS(COALESCE(OSTATOK_NEWPERIOD, 0)) > 0"
                                                  " AND ") + lotOf,
                                   params)
                             .isValid();
    if (opening)
        return false;
    // A lot with neither an opening balance nor a receipt up to that day counts as received later,
    // and the sale does not take it.
    return !db.scalar(QStringLiteral("SELECT 1 FROM SCL_MOVE WHERE ID_SCLAD = :s AND NAME_PREDM = :a AND TYPDOCM_PR = :in"
                                     " AND DATE_PREDM < :d AND ") + lotOf,
                      params)
                .isValid();
}

void drawSalesOf(mrl::db::Database &db, int warehouse, const QString &article)
{
    // Takes just the lines with neither lot number nor expiry, so lines that already name a lot,
    // also from an earlier run, are not drawn twice. The oldest come first, and each successful
    // line lowers its lot's balance before the next is picked.
    mrl::db::Query q(db, QStringLiteral("SELECT RECNO, KOLC_PREDM, DATE_PREDM FROM SCL_MOVE WHERE ID_SCLAD = :s AND NAME_PREDM = :a"
                                        " AND TYPDOCM_PR = :out AND PARTIA IS NULL AND SROK IS NULL ORDER BY DATE_PREDM, RECNO"));
    q.bindAll({{"s", warehouse}, {"a", article}, {"out", KindOutgoing}});
    q.exec();
    QList<DemoSale> sales;
    while (q.next())
        sales << DemoSale{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDate()};
    // The list is complete before the loop starts, because the loop updates the very table this
    // query reads.
    q.finish();
    for (const DemoSale &sale : sales) {
        if (sale.quantity <= kEps)
            continue;
        // A line can name just one lot, so a pick counts only if it is a single row without
        // shortage. If 5 units come back as 3 and 2 from two lots, the second strategy is tried;
        // if that fails too, the line keeps no lot and its quantity ends up in the lot without
        // number.
        TPickResult picked = PickLots(db, {warehouse, article, sale.quantity, kDemoPickStrategy, sale.day, {}});
        if (picked.shortage || picked.rows.size() != 1)
            picked = PickLots(db, {warehouse, article, sale.quantity, kDemoWholeLotStrategy, sale.day, {}});
        if (picked.shortage || picked.rows.size() != 1)
            continue;
        const TPickedLot &lot = picked.rows.first();
        if (lot.batch.isEmpty() && !lot.expiry.isValid())
            continue; // the lot without number: the line stays as it is
        // Checked on the result of either strategy. A lot that expires on the day of the sale
        // itself still passes.
        if ((lot.expiry.isValid() && lot.expiry < sale.day) || receivedAfter(db, warehouse, article, lot, sale.day))
            continue;
        // The line's payment lines name its lot too.
        const mrl::db::Params named{{"p", lot.batch.isEmpty() ? QVariant() : QVariant(lot.batch)},
                                    {"d", lot.expiry.isValid() ? QVariant(lot.expiry) : QVariant()}, {"r", sale.recNo}};
        // The line, its payment lines and the lot's balance change together; leaving one out would
        // make the lot's stock disagree with the movements that name it.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET PARTIA = :p, SROK = :d WHERE RECNO = :r"), named);
        db.exec(QStringLiteral("UPDATE SCL_PMOV SET PARTIA = :p, SROK = :d WHERE RECNO_MOVE = :r"), named);
        mrl::db::Params params{{"s", warehouse}, {"a", article}, {"q", sale.quantity}};
        db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = OSTATOK - :q WHERE ID_SCLAD = :s AND ARTICUL = :a AND ") +
                    LotCondition(QString(), lot.batch, lot.expiry, params),
                params);
    }
}

// The lot without number takes what the numbered lots do not hold.
void fillUnnumberedLot(mrl::db::Database &db, int warehouse, const QString &article)
{
    const mrl::db::Params pair{{"s", warehouse}, {"a", article}};
    // The remainder is the article's balance less its numbered lots: 20 with lots of 12 and 5
    // leaves 3, and the opening balance is treated likewise. The lot filter stands in the join
    // rather than in WHERE, so an article without such lots still gives a row, with its full
    // balance.
    mrl::db::Query q(db, QStringLiteral("SELECT A.KON_KOLCH - COALESCE(SUM(L.OSTATOK), 0), A.NACH_KOLCH - COALESCE(SUM(L.OSTATOK_NEWPERIOD), 0)"
                                        " FROM SCL_ARTC A LEFT JOIN SCL_SROK L ON L.ID_SCLAD = A.ID_SCLAD AND L.ARTICUL = A.COD_ARTIC"
                                        " AND (L.PARTIA IS NOT NULL OR L.SROK IS NOT NULL)"
                                        " WHERE A.ID_SCLAD = :s AND A.COD_ARTIC = :a GROUP BY A.KON_KOLCH, A.NACH_KOLCH"));
    q.bindAll(pair);
    q.exec();
    if (!q.next())
        return;
    mrl::db::Params rest = pair;
    rest.insert(QStringLiteral("o"), q.value(0).toDouble());
    rest.insert(QStringLiteral("n"), q.value(1).toDouble());
    const bool nothing = std::abs(q.value(0).toDouble()) <= kEps && std::abs(q.value(1).toDouble()) <= kEps;
    q.finish();
    const QString where = QStringLiteral(" WHERE ID_SCLAD = :s AND ARTICUL = :a AND PARTIA IS NULL AND SROK IS NULL");
    // An existing row is overwritten even with zeros, so an old remainder cannot linger; a new row
    // is inserted only when there is something to hold.
    if (db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = :o, OSTATOK_NEWPERIOD = :n") + where, rest) == 0 && !nothing)
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, OSTATOK, OSTATOK_NEWPERIOD) VALUES (:a, :s, :o, :n)"), rest);
}

} // namespace

void DrawDemoSalesFromLots(mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT ID_SCLAD, ARTICUL FROM SCL_SROK WHERE PARTIA IS NOT NULL OR SROK IS NOT NULL"
                                        " ORDER BY ID_SCLAD, ARTICUL"));
    q.exec();
    QList<std::pair<int, QString>> goods;
    while (q.next())
        goods << std::pair{q.value(0).toInt(), q.value(1).toString()};
    q.finish();
    // Drawing comes first because it lowers the numbered lots' balances, from which the remainder
    // is worked out. Goods without a lot that has a number or expiry are not in the list and stay
    // untouched.
    for (const auto &[warehouse, article] : goods) {
        drawSalesOf(db, warehouse, article);
        fillUnnumberedLot(db, warehouse, article);
    }
}

} // namespace srv
