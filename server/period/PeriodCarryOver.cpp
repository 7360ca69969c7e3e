/*
 * Opens a new period for a warehouse: it makes a new warehouse from the old one, or takes an
 * existing one, brings documents over, recounts the balances and closes the old period.
 * CarryOverSteps runs the steps in a fixed order, handing them one CarryContext with both
 * databases, both warehouse numbers and the date. Directories come first, then lots, then opening
 * values, as each step updates rows the one before it wrote. When source and target are one
 * database, rows are copied by single statements and the old warehouse is recounted and closed;
 * otherwise they are read and written in batches. The registered procedure wraps these steps for
 * one database, locks the warehouses beforehand and returns the log as rows.
 */
#include "server/period/PeriodCarryOver.h"

#include "server/ParamDates.h"
#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/period/NewPeriodDocuments.h"
#include "server/period/PeriodMark.h"
#include "server/period/TransferRows.h"

#include "platform/base/Errors.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

namespace {

double carryRound(double value, int decimals)
{
    return QString::number(value, 'f', std::max(decimals, 0)).toDouble();
}

// Guards carryHook, which is shared by every carry in the process.
std::mutex carryHookLock;
std::function<void(const QString &)> carryHook;

void carryHookAt(const QString &line)
{
    // The hook is copied under the lock and called outside it. Called inside, a hook that sets
    // another hook would wait for a mutex its own thread holds.
    std::function<void(const QString &)> hook;
    {
        const std::lock_guard<std::mutex> lock(carryHookLock);
        hook = carryHook;
    }
    if (hook)
        hook(line);
}

// Values of TYPDOCM_PR in the lines: "П" adds to the stock, "Р" takes from it, and "С" moves
// neither quantity nor sums.
const QString carryIncoming = QStringLiteral("П");
const QString carryOutgoing = QStringLiteral("Р");
const QString carryBill = QStringLiteral("С");


// Nulls are ordinary here: articles without lines give them through the outer join, and so do sums
// over empty columns.
double carryNumber(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The accounting price of Sum over Quantity as stored: 9 decimals.
double carryPrice(double sum, double quantity)
{
    // Ten over three is kept as 3.333333333. The quantity must not be 0, or the result is infinite
    // or no number; carryOpeningValues stores the price only for a positive quantity.
    return std::round(sum / quantity * 1e9) / 1e9;
}

int carryExec(Database db, const QString &sql, const Params &params)
{
    Query q(db, QString());
    q.exec(sql, params);
    return q.numRowsAffected();
}

// The SCL_ARTC copy names each column the table has, the warehouse and
// the initial accounting prices taken from the current ones.
std::pair<QStringList, QStringList> carryGoodsColumns(Database db)
{
    QStringList into, from;
    // Both lists grow by one entry per column, so a value and its column share an index. Since the
    // columns come from the source's catalogue, one added to the table is copied without a change
    // here, but a target in another database must have it as well.
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(QStringLiteral("SCL_ARTC"))) {
        const QString name = c.name.toUpper();
        into << name;
        if (name == QLatin1String("ID_SCLAD"))
            from << QStringLiteral(":w");
        else if (name == QLatin1String("UCHET_0_C"))
            from << QStringLiteral("COALESCE(UCHET_CENA, 0)");
        else if (name == QLatin1String("UCHET_0_VL"))
            from << QStringLiteral("COALESCE(UCHET_VALT, 0)");
        else
            from << name;
    }
    return {into, from};
}

// What the steps share. It refers to the run rather than copying it, so it must not outlive
// CarryOverSteps. The new warehouse's number stays 0 until its row is inserted, and the code is
// filled only on that path, which is also the only one that reads it.
struct CarryContext {
    const TCarryOver &run;
    Database src;
    Database db;
    // Decides more than the way of copying: moving documents by I_CARRY_DOCUMENTS, recounting and
    // closing the old warehouse all depend on it.
    bool same() const { return src == db; }
    int s = 0;
    int w = 0;
    QDate d;
    TWarehouseCode code;
    void line(const QString &text) const
    {
        // The hook comes first, so a hook that throws stops the step before its line reaches the
        // log.
        carryHookAt(text);
        if (run.log)
            run.log(text);
    }
    void logCount(const QString &text, int n) const { line(text.arg(n)); }
};

// Rows of the old warehouse's Table into the new one: Select gives the
// values of Columns (":w" the new warehouse). One statement in the same
// database; read and written in batches into another.
int carryCopy(CarryContext &c, const QString &table, const QStringList &columns, const QStringList &select)
{
    const QString from = QStringLiteral(" FROM %1 WHERE ID_SCLAD = :s").arg(table);
    // Both numbers are bound for either form, because the new warehouse's ":w" stands among the
    // selected values and the old one's ":s" in the condition.
    const Params sw{{"s", c.s}, {"w", c.w}};
    if (c.same())
        return carryExec(c.db,
                         QStringLiteral("INSERT INTO %1 (%2) SELECT %3").arg(table, columns.join(QStringLiteral(", ")),
                                                                               select.join(QStringLiteral(", ")))
                             + from,
                         sw);
    // The source evaluates the select expressions, so the rows arrive with the new warehouse
    // number and any replaced values already in them.
    Query q(c.src, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from);
    q.bindAll(sw);
    q.exec();
    mrl::db::BatchInsert insert(c.db, table, columns);
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i);
        insert.add(values);
    }
    // The last batch is usually not full and is written only here, so the count is taken after it.
    insert.flush();
    return insert.rowsWritten();
}

// The goods groups into another database: those it lacks (by code and
// name under the same parent), parents first, each under its parent's row
// there. The goods name their groups, so the tree comes with them.
int carryGoodsGroups(CarryContext &c)
{
    struct Group {
        int id;
        QVariant parent;
        QString descr, code;
        QVariant active;
    };
    QList<Group> left;
    Query q(c.src, QStringLiteral("SELECT gr_id, gr_parent_id, gr_descr, gr_code, gr_active FROM msc_groupTvr ORDER BY gr_id"));
    q.exec();
    while (q.next())
        left << Group{q.value(0).toInt(), q.value(1), q.value(2).toString(), q.value(3).toString(), q.value(4)};
    // Group numbers differ between the databases, so parents are looked up through this map and
    // the source's number is never used in the target.
    QHash<int, int> there; // source id -> target id
    int added = 0;
    // Each pass places the groups whose parent is already mapped and puts the others off. If group
    // 3 lies under group 7, the first pass leaves 3 waiting and maps 7, and the second places 3. A
    // pass that places nothing ends the loop, which covers missing parents and groups that are
    // each other's parents.
    while (!left.isEmpty()) {
        QList<Group> waiting;
        for (const Group &g : left) {
            const bool top = g.parent.isNull();
            if (!top && !there.contains(g.parent.toInt())) {
                waiting << g;
                continue;
            }
            const QVariant parent = top ? QVariant() : QVariant(there.value(g.parent.toInt()));
            const Params key{{"p", parent}, {"d", g.descr}, {"c", g.code}};
            // MIN always gives one row, null when nothing matches, and picks the lowest number
            // when the target has the group twice. A top group needs IS NULL, as a comparison with
            // a null parent would never be true. A missing code and an empty one count as equal.
            QVariant id = c.db.scalar(QStringLiteral("SELECT MIN(gr_id) FROM msc_groupTvr WHERE ")
                                          + (top ? QStringLiteral("gr_parent_id IS NULL") : QStringLiteral("gr_parent_id = :p"))
                                          + QStringLiteral(" AND gr_descr = :d AND COALESCE(gr_code, '') = COALESCE(:c, '')"),
                                      key);
            if (id.isNull()) {
                id = c.db.scalar(QStringLiteral("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active)"
                                                " VALUES (:p, :d, :c, :a)")
                                     + c.db.dialect().returning(QStringLiteral("gr_id")),
                                 {{"p", parent}, {"d", g.descr}, {"c", g.code}, {"a", g.active}});
                ++added;
            }
            // Mapped whether found or newly added, so the children of this group can be placed
            // later in the same pass.
            there.insert(g.id, id.toInt());
        }
        // A parent that is no group of the table: its children stay behind.
        if (waiting.size() == left.size())
            break;
        left = waiting;
    }
    return added;
}

void carryDirectories(CarryContext &c)
{
    // Within one database the groups are there already, as the table has no warehouse of its own
    // in these queries.
    if (!c.same())
        c.logCount(QStringLiteral("справочника групп товаров(msc_groupTvr)\tперенесено позиций\t%1 "), carryGoodsGroups(c));
    const auto [goodsInto, goodsFrom] = carryGoodsColumns(c.src);
    c.logCount(QStringLiteral("справочника товаров(scl_artc)\tперенесено позиций\t%1"),
               carryCopy(c, QStringLiteral("SCL_ARTC"), goodsInto, goodsFrom));
    c.logCount(QStringLiteral("справочника комплектов(scl_compl)\tперенесено позиций\t%1 "),
               carryCopy(c, QStringLiteral("SCL_CMPL"), {"NAMECOMPL", "ARTICTOVAR", "KOLCHTOVAR", "ID_SCLAD"},
                         {"NAMECOMPL", "ARTICTOVAR", "KOLCHTOVAR", ":w"}));
    // A lot starts from its balance at the start of the current period; its
    // accounting prices from the first ones set.
    const QString firstRub = QStringLiteral("CASE WHEN COALESCE(N3, 0) <> 0 THEN N3 ELSE N5 END");
    // Columns and values pair up by position, so both lists must change together. The balance is
    // taken from OSTATOK_NEWPERIOD and not from the current OSTATOK, since carryLots adds the
    // movements itself and would otherwise count them twice. For prices, N3 = 0 with N5 = 12 gives
    // 12 in both, while N3 = 10 with N5 = 12 gives 10 in both; N6 is taken from N4.
    c.logCount(QStringLiteral("справочника партий(scl_srok)\tперенесено позиций\t%1 "),
               carryCopy(c, QStringLiteral("SCL_SROK"),
                         {"ARTICUL", "PARTIA", "SROK", "OSTATOK", "OSTATOK_NEWPERIOD", "N1", "N2", "N3", "N4", "N5", "N6",
                          "N7", "N8", "N9", "N10", "PPRIM", "ID_SCLAD", "S50P", "S75P", "S100P"},
                         {"ARTICUL", "PARTIA", "SROK", "OSTATOK_NEWPERIOD", "OSTATOK_NEWPERIOD", "N1", "N2", firstRub, "N4",
                          firstRub, "N4", "N7", "N8", "N9", "N10", "PPRIM", ":w", "S50P", "S75P", "S100P"}));
    // One list serves as columns and as values, so the two cannot drift apart; only the warehouse
    // differs.
    const QStringList prices{"COD_ARTIC", "NAME_PRICE", "N_USER", "COEF_PRICE", "RUB_PRICE", "VALT_PRICE", "CONTRACT", "DATE_PRICE"};
    c.logCount(QStringLiteral("справочника доп.цен(SCL_PRIC)\tперенесено позиций\t%1 "),
               carryCopy(c, QStringLiteral("SCL_PRIC"), prices + QStringList{"ID_SCLAD"}, prices + QStringList{":w"}));
}

// The lot of an article as one text: a missing and an empty lot code are
// one lot, a missing expiry is none.
QString carryLotKey(const QVariant &article, const QVariant &lot, const QVariant &expiry)
{
    // The separator keeps neighbouring parts from running together: article "1" with lot "23" and
    // article "12" with lot "3" would otherwise share a key. The expiry's time of day is dropped,
    // so two times on one day are one expiry.
    return article.toString() + u'\x1f' + lot.toString() + u'\x1f'
           + (expiry.isNull() ? QString() : expiry.toDate().toString(Qt::ISODate));
}

QSet<QString> carryLotsOf(Database db, int warehouse)
{
    QSet<QString> have;
    Query q(db, QStringLiteral("SELECT ARTICUL, PARTIA, SROK FROM SCL_SROK WHERE ID_SCLAD = :w"));
    q.bind(QStringLiteral("w"), warehouse);
    q.exec();
    while (q.next())
        have.insert(carryLotKey(q.value(0), q.value(1), q.value(2)));
    return have;
}

// Codes of the other database's lots that it lacks by bar code, by lot or
// by code; in the same database every code is there already, as the codes
// belong to the articles and not to a warehouse.
int carryBarCodes(CarryContext &c)
{
    if (c.same())
        return 0;
    // Read from the target at this moment, after carryLots has deleted the zero lots, so no code
    // is carried for a lot that was just dropped.
    const QSet<QString> lots = carryLotsOf(c.db, c.w);
    QSet<QString> barcodes, keys, codes;
    {
        Query q(c.db, QStringLiteral("SELECT BARCODE, ARTIC, PARTIA, SROK, CODE FROM SCL_CODE"));
        q.exec();
        while (q.next()) {
            barcodes.insert(q.value(0).toString());
            keys.insert(carryLotKey(q.value(1), q.value(2), q.value(3)));
            codes.insert(q.value(4).toString());
        }
    }
    const QStringList columns{"ARTIC", "PARTIA", "SROK", "CODE", "BARCODE", "KOLC", "BAR_KIND"};
    Query q(c.src, QStringLiteral("SELECT DISTINCT ARTIC, PARTIA, SROK, CODE, BARCODE, KOLC, BAR_KIND FROM SCL_CODE"));
    q.exec();
    mrl::db::BatchInsert insert(c.db, QStringLiteral("SCL_CODE"), columns);
    while (q.next()) {
        const QString key = carryLotKey(q.value(0), q.value(1), q.value(2));
        const QString barcode = q.value(4).toString(), code = q.value(3).toString();
        // A row goes over only if its lot exists in the target and neither its bar code, its lot
        // nor its code is taken there. One clash is enough to skip it.
        if (!lots.contains(key) || barcodes.contains(barcode) || keys.contains(key) || codes.contains(code))
            continue;
        // The accepted row joins the taken sets at once, because the source may hold two rows that
        // clash with each other; the first one read is kept.
        barcodes.insert(barcode);
        keys.insert(key);
        codes.insert(code);
        insert.add({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    }
    insert.flush();
    return insert.rowsWritten();
}

// Moves the copied lots on from the start of the old period to the start of the new one. A lot
// opened with 10 that received 5 and issued 3 before the date ends at 12, in both OSTATOK and
// OSTATOK_NEWPERIOD. Lots known only from lines are added first with 0, so that the same two
// updates reach them.
void carryLots(CarryContext &c)
{
    // Lots the lines before the start date name that the warehouse lacks.
    // Compared here rather than by NOT EXISTS: the new warehouse's lots are
    // rows of this transaction, which the server's statistics do not know.
    const QSet<QString> have = carryLotsOf(c.db, c.w);
    mrl::db::BatchInsert insert(c.db, QStringLiteral("SCL_SROK"),
                                {"ARTICUL", "PARTIA", "SROK", "OSTATOK", "OSTATOK_NEWPERIOD", "ID_SCLAD"});
    // What the lines before the start date move, per lot.
    struct Moved { QVariant article, lot, expiry; double in = 0, out = 0; };
    std::vector<Moved> moved;
    {
        // The date is strict: lines of the start date itself belong to the new period. Grouping by
        // COALESCE joins missing and empty lot codes, and MAX then prefers the empty text to the
        // null. The last sum counts lines with a quantity that name a lot or an expiry, so goods
        // moved without either do not create a lot.
        Query q(c.src, QStringLiteral("SELECT M.NAME_PREDM, MAX(M.PARTIA), M.SROK, SUM(CASE WHEN M.TYPDOCM_PR = :in THEN"
                                      " M.KOLC_PREDM ELSE 0 END), SUM(CASE WHEN M.TYPDOCM_PR = :out THEN M.KOLC_PREDM"
                                      " ELSE 0 END), SUM(CASE WHEN M.KOLC_PREDM <> 0 AND (M.PARTIA IS NOT NULL OR"
                                      " M.SROK IS NOT NULL) THEN 1 ELSE 0 END) FROM SCL_MOVE M"
                                      " WHERE M.ID_SCLAD = :s AND M.TYPDOCM_PR IN (:in, :out) AND M.DATE_PREDM < :d"
                                      " GROUP BY M.NAME_PREDM, COALESCE(M.PARTIA, ''), M.SROK"));
        q.bindAll({{"s", c.s}, {"in", carryIncoming}, {"out", carryOutgoing}, {"d", c.d}});
        q.exec();
        while (q.next()) {
            // Kept for every group, including those for which no lot is added; a group without a
            // matching lot simply finds no row to update later.
            moved.push_back({q.value(0), q.value(1), q.value(2), carryNumber(q.value(3)), carryNumber(q.value(4))});
            if (q.value(5).toInt() > 0 && !have.contains(carryLotKey(q.value(0), q.value(1), q.value(2))))
                insert.add({q.value(0), q.value(1), q.value(2), 0.0, 0.0, c.w});
        }
    }
    // The new lots must be in the table before the updates below, which work only on rows already
    // there.
    insert.flush();
    c.logCount(QStringLiteral("справочника партий(SCL_SROK)\tперенесено позиций\t%1 "), insert.rowsWritten());

    // The receipts and issues into the lots through a scratch table of the
    // new warehouse's database.
    const mrl::db::Dialect &dialect = c.db.dialect();
    const QString scratch = QStringLiteral("#CARRY_LOT_MOVES");
    const QString table = dialect.tempTableName(scratch);
    // A table left on this connection by an earlier run would make the creation fail.
    c.db.exec(dialect.dropTempTable(scratch));
    // Looked up by article and lot; the expiry compared as a date, null-equal.
    c.db.exec(dialect.createTempTable(scratch, QStringLiteral("ART VARCHAR(40) NOT NULL, LOT VARCHAR(60) NOT NULL,"
                                                              " K INTEGER NOT NULL, SRK %1, INQ DOUBLE PRECISION,"
                                                              " OUTQ DOUBLE PRECISION, PRIMARY KEY (ART, LOT, K)")
                                                   .arg(dialect.columnType(QStringLiteral("datetime"), 8, -1, -1))));
    {
        mrl::db::BatchInsert sums(c.db, table, {"ART", "LOT", "K", "SRK", "INQ", "OUTQ"});
        int k = 0;
        // A missing lot is given as empty text, to match the COALESCE of the comparison below. The
        // running number tells apart groups of one article and lot that differ in expiry, which
        // the key of article and lot alone would refuse.
        for (const Moved &m : moved)
            sums.add({m.article, m.lot.isNull() ? QVariant(QString()) : m.lot, ++k, m.expiry, m.in, m.out});
        sums.flush();
    }
    // Two missing expiries have to match each other, which plain equality would not do. Comparing
    // dates rather than times follows the rule of carryLotKey.
    const QString ofLot = QStringLiteral("T.ART = SCL_SROK.ARTICUL AND T.LOT = COALESCE(SCL_SROK.PARTIA, '') AND %1")
                              .arg(dialect.nullSafeEquals(dialect.dateOnly(QStringLiteral("T.SRK")),
                                                          dialect.dateOnly(QStringLiteral("SCL_SROK.SROK"))));
    // Several groups can fall on one lot, hence the sum. A lot without groups would give null and
    // wipe out its balance, so it gets 0.
    const auto sumOf = [&](const QString &column) {
        return QStringLiteral("COALESCE((SELECT SUM(T.%1) FROM %2 T WHERE %3), 0)").arg(column, table, ofLot);
    };
    // Only the lots the lines move in or out (and a stock of none, which
    // becomes 0) are written: adding nothing to the others would write each
    // again with what it holds. The log counts every lot of the warehouse.
    const auto movedBy = [&](const QString &column) {
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 T WHERE %2 AND T.%3 <> 0)").arg(table, ofLot, column);
    };
    const Params p{{"w", c.w}};
    const int lotCount = c.db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_SROK WHERE ID_SCLAD = :w"), p).toInt();
    // Receipts go first because this statement also turns a missing balance into a number. The
    // subtraction that follows has no COALESCE and would leave a null as null.
    carryExec(c.db, QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK, 0) + %1 WHERE ID_SCLAD = :w AND (OSTATOK IS NULL OR %2)")
                        .arg(sumOf(QStringLiteral("INQ")), movedBy(QStringLiteral("INQ"))),
              p);
    c.logCount(QStringLiteral("справочника партий(SCL_SROK)\t(прих.)пересчитано позиций\t%1 "), lotCount);
    carryExec(c.db, QStringLiteral("UPDATE SCL_SROK SET OSTATOK = OSTATOK - %1 WHERE ID_SCLAD = :w AND %2")
                        .arg(sumOf(QStringLiteral("OUTQ")), movedBy(QStringLiteral("OUTQ"))),
              p);
    c.logCount(QStringLiteral("справочника партий(SCL_SROK)\t(расх.)пересчитано позиций\t%1 "), lotCount);
    c.db.exec(dialect.dropTempTable(scratch));
    // The balance reached becomes the opening one of the new period. The comparison treats null as
    // a value, so a lot with no opening balance is written as well.
    carryExec(c.db, QStringLiteral("UPDATE SCL_SROK SET OSTATOK_NEWPERIOD = OSTATOK WHERE ID_SCLAD = :w AND NOT %1")
                        .arg(dialect.nullSafeEquals(QStringLiteral("OSTATOK_NEWPERIOD"), QStringLiteral("OSTATOK"))),
              p);
    // Possible only now: before the movements were added, a lot at 0 could still have received
    // stock, and one with stock could still have been used up.
    if (!c.run.keepZeroLots)
        carryExec(c.db, QStringLiteral("DELETE FROM SCL_SROK WHERE ID_SCLAD = :w AND OSTATOK_NEWPERIOD = 0"), {{"w", c.w}});
    c.logCount(QStringLiteral("справочника штрих-код(SCL_CODE)\tперенесено позиций\t%1 "), carryBarCodes(c));
}

// The opening values go into a scratch table in batches, then into the
// goods and lots by one statement each: one round trip per article would
// cost more than all the rest of the carry-over on a server.
void carryOpeningValues(CarryContext &c)
{
    c.line(QStringLiteral("перенос учётных цен"));
    // Comes from the old warehouse's articles and lines, not from the rows copied so far, so the
    // quantities here are independent of the lots.
    const std::vector<TOpeningRow> rows = BuildOpeningTable(c.src, c.s, c.d, c.run.sumDecimals, c.run.qtyDecimals);
    // Under methods 3 and 4 no price is derived and the copied ones stay. A warehouse without a
    // code falls under this, as WarehouseCodeOf gives it method 3.
    const bool prices = c.code.method != 3 && c.code.method != 4;
    // Prices of the lots are replaced only under method 5, when asked for, and not in the older
    // form.
    const bool lotPrices = c.run.priceToSrok && c.code.method == 5 && !c.run.olderForm;
    const mrl::db::Dialect &dialect = c.db.dialect();
    const QString table = dialect.tempTableName(QStringLiteral("#CARRY_OPENING"));
    c.db.exec(dialect.dropTempTable(QStringLiteral("#CARRY_OPENING")));
    // In the price columns a null means "keep what the article or lot has"; the updates below rely
    // on that. The article is the key, so each row of the goods meets one row at most.
    c.db.exec(dialect.createTempTable(QStringLiteral("#CARRY_OPENING"),
                                      QStringLiteral("ART VARCHAR(40) NOT NULL PRIMARY KEY, Q DOUBLE PRECISION, S DOUBLE PRECISION,"
                                                     " P DOUBLE PRECISION, CUR VARCHAR(10), V DOUBLE PRECISION,"
                                                     " PV DOUBLE PRECISION, LP DOUBLE PRECISION, LPV DOUBLE PRECISION")));
    constexpr int batch = 200;
    const int n = int(rows.size());
    int shown = 0;
    mrl::db::BatchInsert insert(c.db, table, {"ART", "Q", "S", "P", "CUR", "V", "PV", "LP", "LPV"}, batch);
    for (int k = 1; k <= n; ++k) {
        const TOpeningRow &r = rows[std::size_t(k - 1)];
        // A zero or negative quantity gives no usable average, so its price goes in as null. The
        // division below is done regardless, and these two flags keep its result out of the table.
        const bool priced = prices && r.quantity > 0;
        const bool lotPriced = lotPrices && r.quantity > 0;
        const QVariant price = carryPrice(r.sum, r.quantity), currencyPrice = carryPrice(r.currencySum, r.quantity);
        insert.add({r.article, r.quantity, r.sum, priced ? price : QVariant(), r.currency, r.currencySum,
                    priced ? currencyPrice : QVariant(), lotPriced ? price : QVariant(), lotPriced ? currencyPrice : QVariant()});
        const int percent = 100 * k / n;
        // Reported at batch ends, about every tenth percent, and at the last article. With 10000
        // articles the reports come at 2, 12, 22 and so on up to 92, then 100; with fewer than 200
        // only the 100 is shown.
        if ((k % batch == 0 && percent > shown) || k == n) {
            if (c.run.progress)
                c.run.progress(QStringLiteral("справочник товаров начальные значение "), percent);
            shown += 10;
        }
    }
    insert.flush();
    // The currency values only where the article keeps a stock in that currency.
    const QString inCurrency = QStringLiteral("T.Q > 0 AND SCL_ARTC.COD_VALT = T.CUR");
    // Quantity and sum are set for each article, prices only where one was derived. An article
    // with 8 pieces for 44 gets 5.5 as both current and initial price; one with 0 pieces gets
    // quantity 0 and keeps the price it was copied with.
    c.db.exec(QStringLiteral("UPDATE SCL_ARTC SET NACH_KOLCH = T.Q, KON_KOLCH = T.Q, REZ_KOLCH = T.Q, KOL_SUM = T.Q,"
                             " UCHET_SUM = T.S, UCHET_CENA = COALESCE(T.P, SCL_ARTC.UCHET_CENA),"
                             " UCHET_0_C = COALESCE(T.P, SCL_ARTC.UCHET_0_C),"
                             " UCHET_SMVL = CASE WHEN %2 THEN T.V ELSE SCL_ARTC.UCHET_SMVL END,"
                             " UCHET_VALT = CASE WHEN %2 AND T.PV IS NOT NULL THEN T.PV ELSE SCL_ARTC.UCHET_VALT END,"
                             " UCHET_0_VL = CASE WHEN %2 AND T.PV IS NOT NULL THEN T.PV ELSE SCL_ARTC.UCHET_0_VL END"
                             " FROM %1 T WHERE SCL_ARTC.ID_SCLAD = :w AND SCL_ARTC.COD_ARTIC = T.ART")
                  .arg(table, inCurrency),
              {{"w", c.w}});
    if (lotPrices) {
        // Every lot in stock takes the average price of its article, over the prices
        // carryDirectories chose. Lots without a positive opening balance keep theirs, so this has
        // to run after carryLots.
        c.db.exec(QStringLiteral("UPDATE SCL_SROK SET N5 = T.LP, N3 = T.LP FROM %1 T WHERE SCL_SROK.ID_SCLAD = :w"
                                 " AND SCL_SROK.ARTICUL = T.ART AND T.LP IS NOT NULL AND SCL_SROK.OSTATOK_NEWPERIOD > 0")
                      .arg(table),
                  {{"w", c.w}});
        // The currency prices need one condition more: the article must still be kept in the
        // currency the average was made in.
        c.db.exec(QStringLiteral("UPDATE SCL_SROK SET N6 = T.LPV, N4 = T.LPV FROM %1 T WHERE SCL_SROK.ID_SCLAD = :w"
                                 " AND SCL_SROK.ARTICUL = T.ART AND T.LPV IS NOT NULL AND SCL_SROK.OSTATOK_NEWPERIOD > 0"
                                 " AND EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.ID_SCLAD = :w AND A.COD_ARTIC = T.ART"
                                 " AND A.COD_VALT = T.CUR)")
                      .arg(table),
                  {{"w", c.w}});
    }
    c.db.exec(dialect.dropTempTable(QStringLiteral("#CARRY_OPENING")));
}

void carryDocuments(CarryContext &c)
{
    c.line(QStringLiteral("Перенос документов с датой большей или равной даты перехода %1").arg(c.d.toString(QStringLiteral("dd.MM.yyyy"))));
    // One procedure gets both warehouse numbers on one connection, so this step serves only a
    // carry within one database. The four counts it returns go straight to the log.
    const mrl::db::ProcResult moved =
        mrl::db::callProcedure(c.db, QStringLiteral("I_CARRY_DOCUMENTS"), {{"s", c.s}, {"w", c.w}, {"d", c.d}});
    const auto count = [&moved](const char *name) { return moved.output(QString::fromLatin1(name)).toInt(); };
    c.logCount(QStringLiteral("Накладные (SCL_NAKL)\tперенесено позиций\t%1 "), count("documents"));
    c.logCount(QStringLiteral("Накладные (SCL_MOVE)\tперенесено позиций\t%1 "), count("lines"));
    c.logCount(QStringLiteral("Проплаты (SCL_PMOV)\tперенесено позиций\t%1 "), count("payment_lines"));
    c.logCount(QStringLiteral("Платежи (SCL_PLAT)\tперенесено позиций\t%1 "), count("payments"));
}

// Goods without balance that nothing of the new warehouse uses.
void carryDropZeroGoods(CarryContext &c)
{
    // An article stays if it has an opening quantity or if a kit, a line or a lot of the new
    // warehouse names it. The lines are why this must follow the move of the documents, and zero
    // lots that were kept on request keep their articles too.
    const QString unused = QStringLiteral(
        " A.ID_SCLAD = :w AND COALESCE(A.NACH_KOLCH, 0) = 0"
        " AND NOT EXISTS (SELECT 1 FROM SCL_CMPL K WHERE K.ID_SCLAD = :w AND K.ARTICTOVAR = A.COD_ARTIC)"
        " AND NOT EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.ID_SCLAD = :w AND M.NAME_PREDM = A.COD_ARTIC)"
        " AND NOT EXISTS (SELECT 1 FROM SCL_SROK L WHERE L.ID_SCLAD = :w AND L.ARTICUL = A.COD_ARTIC)");
    const Params w{{"w", c.w}};
    // Prices go before the goods: the subquery finds the unused articles in SCL_ARTC, and once
    // they were deleted their prices could no longer be found.
    c.logCount(QStringLiteral("Справочник доп.цен (SCL_pric)\tудалено нулевых позиций\t%1 "),
               carryExec(c.db,
                         QStringLiteral("DELETE FROM SCL_PRIC WHERE ID_SCLAD = :w AND COD_ARTIC IN (SELECT A.COD_ARTIC"
                                        " FROM SCL_ARTC A WHERE") + unused + QStringLiteral(")"),
                         w));
    c.logCount(QStringLiteral("Справочник товаров (SCL_artc)\tудалено нулевых позиций\t%1 "),
               carryExec(c.db,
                         QStringLiteral("DELETE FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC IN (SELECT A.COD_ARTIC"
                                        " FROM SCL_ARTC A WHERE") + unused + QStringLiteral(")"),
                         w));
}

// The sale price of each article from the retail prices of its lots.
void carrySalePricesFromLots(CarryContext &c)
{
    // The average is weighted by stock: 2 pieces at 10 and 3 at 20 give 80 / 5 = 16. A lot without
    // a retail price counts as 0 and lowers the average.
    Query lots(c.db, QStringLiteral("SELECT ARTICUL, SUM(COALESCE(N10, 0) * OSTATOK_NEWPERIOD), SUM(OSTATOK_NEWPERIOD)"
                                    " FROM SCL_SROK WHERE ID_SCLAD = :w AND OSTATOK_NEWPERIOD <> 0 GROUP BY ARTICUL"));
    lots.bind(QStringLiteral("w"), c.w);
    lots.exec();
    // The averages are read to the end before the first update, so no result set is open while
    // SCL_ARTC is written.
    std::vector<std::pair<QString, double>> prices;
    while (lots.next()) {
        const double quantity = carryNumber(lots.value(2));
        // Positive and negative lots can cancel to 0; such an article keeps its sale price.
        if (quantity != 0)
            prices.emplace_back(lots.value(0).toString(), carryNumber(lots.value(1)) / quantity);
    }
    // One statement is bound anew for each article. Its last condition leaves rows that already
    // hold the price unwritten.
    Query set(c.db, QStringLiteral("UPDATE SCL_ARTC SET CENA_ARTIC = :p WHERE ID_SCLAD = :w AND COD_ARTIC = :a"
                                   " AND (CENA_ARTIC IS NULL OR CENA_ARTIC <> :p)"));
    for (const auto &[article, price] : prices) {
        set.bindAll({{"p", price}, {"w", c.w}, {"a", article}});
        set.exec();
    }
}

void carryRecount(CarryContext &c)
{
    // Each recount runs once: a second run finds nothing to change.
    const auto goods = [&](int id) {
        mrl::db::callProcedure(c.db, QStringLiteral("B_ALL_CALC_ARTIC"), {{"sID_SCLAD", QString::number(id)}});
    };
    const auto lots = [&](const QString &ids) {
        mrl::db::callProcedure(c.db, QStringLiteral("B_RECALC_PARTIA"), {{"sID_SCLAD", ids}});
    };
    c.line(QStringLiteral("Пересчёт справочника товаров в новом складе"));
    goods(c.w);
    c.line(QStringLiteral("Пересчёт справочника партий в новом складе"));
    lots(QString::number(c.w));
    // Decided by the lines: a document of several warehouses has none in
    // its header, and its lines moved all the same.
    const bool used = c.db.scalar(QStringLiteral("SELECT 1 FROM SCL_MOVE WHERE ID_SCLAD = :w UNION ALL"
                                                 " SELECT 1 FROM SCL_NAKL WHERE ID_SCLAD = :w UNION ALL"
                                                 " SELECT 1 FROM SCL_PLAT WHERE ID_SCLAD = :w"),
                                  {{"w", c.w}})
                          .isValid();
    // With no line, header or payment in the new warehouse nothing was taken from the old one, so
    // its balances need no recount.
    if (!used)
        return;
    c.line(QStringLiteral("Пересчёт справочника товаров в текущем складе"));
    goods(c.s);
    c.line(QStringLiteral("Пересчёт справочника партий в текущем складе"));
    // Goods are recounted for the first source alone, lots for all the sources of the run.
    lots(IdsText(c.run.sources));
}

} // namespace

// Reads the last four digits of N_2: the fourth is the method, the third the period, and 2 or 3 in
// the second means sliding. So 21235 is read as "1235": method 5, period 3, sliding. Values below
// 1000, including the 0 of an empty field, are taken as 1103, which is method 3, period 0, not
// sliding; that also guarantees the four digits indexed here.
TWarehouseCode WarehouseCodeOf(double n2)
{
    int value = int(std::lround(n2));
    if (value < 1000)
        value = 1103;
    const QString text = QString::number(value).right(4);
    TWarehouseCode code;
    code.method = text.at(3).digitValue();
    code.period = text.at(2).digitValue();
    code.sliding = text.at(1) == u'2' || text.at(1) == u'3';
    return code;
}

// Works out what each article holds at the start date: its opening quantity and sums, plus
// receipts, minus issues. With 10 pieces at 5, a receipt of 4 for 24 and an issue of 6 for 30, the
// result is 8 pieces for 44. Each article of the warehouse gets one row, in order of code.
std::vector<TOpeningRow> BuildOpeningTable(Database db, int warehouse, const QDate &date, int sumDecimals, int qtyDecimals)
{
    // The date stands in the join and not in WHERE, so an article without earlier lines still
    // comes, with nulls for the line's part. Lines are summed per type and currency, so one
    // article can take several rows; MIN only picks its own values, which are the same in each of
    // them.
    Query q(db, QStringLiteral(
                    "SELECT A.COD_ARTIC, M.TYPDOCM_PR, A.COD_VALT, M.COD_VALUT, MIN(A.NACH_KOLCH), MIN(A.UCHET_CENA),"
                    " MIN(A.UCHET_VALT), MIN(A.UCHET_0_C), MIN(A.UCHET_0_VL), SUM(M.KOLC_PREDM), SUM(M.SUM_UCHET),"
                    " SUM(M.SUM_UCVAL) FROM SCL_ARTC A LEFT JOIN SCL_MOVE M ON M.NAME_PREDM = A.COD_ARTIC"
                    " AND M.ID_SCLAD = :s AND M.DATE_PREDM < :fst WHERE A.ID_SCLAD = :s"
                    " GROUP BY A.COD_ARTIC, M.TYPDOCM_PR, M.COD_VALUT, A.COD_VALT ORDER BY A.COD_ARTIC"));
    q.bindAll({{"s", warehouse}, {"fst", date}});
    q.exec();
    std::vector<TOpeningRow> rows;
    TOpeningRow row;
    bool open = false;
    // Rounds only when an article is complete, so errors of rounding do not add up over its rows.
    // Before the first article nothing is open and nothing is stored.
    const auto flush = [&] {
        if (!open)
            return;
        row.price = carryRound(row.price, sumDecimals);
        row.currencyPrice = carryRound(row.currencyPrice, sumDecimals);
        row.quantity = carryRound(row.quantity, qtyDecimals);
        row.sum = carryRound(row.sum, sumDecimals);
        row.currencySum = carryRound(row.currencySum, sumDecimals);
        rows.push_back(row);
    };
    while (q.next()) {
        const QString article = q.value(0).toString();
        // A change of code closes the article before it. This depends on the query's order:
        // unsorted rows would split one article into several, and the key of the scratch table
        // would refuse them.
        if (!open || article != row.article) {
            flush();
            open = true;
            row = TOpeningRow{};
            row.article = article;
            row.quantity = carryNumber(q.value(4));
            // The opening sum is valued at the initial price UCHET_0_C, while the current price is
            // kept apart in the row.
            row.sum = carryNumber(q.value(7)) * row.quantity;
            row.currency = q.value(2).toString().trimmed().left(3);
            const double first = carryNumber(q.value(8));
            row.currencySum = !row.currency.isEmpty() && first != 0 && row.quantity != 0 ? first * row.quantity : 0.0;
            row.price = carryNumber(q.value(5));
            row.currencyPrice = carryNumber(q.value(6));
        }
        const QString kind = q.value(1).toString();
        // Types other than receipt and issue, and the null of an article without lines, get the
        // factor 0 and change nothing.
        const double sign = kind == carryIncoming ? 1.0 : kind == carryOutgoing ? -1.0 : 0.0;
        row.quantity += sign * carryNumber(q.value(9));
        row.sum += sign * carryNumber(q.value(10));
        const double currencySum = carryNumber(q.value(11));
        const QString currency = q.value(3).toString().trimmed();
        // Sums in another currency than the article's are left out, as they cannot be added to it.
        // The rouble sum above takes those lines all the same.
        if (kind != carryBill && currencySum != 0 && !currency.isEmpty() && currency == row.currency)
            row.currencySum += (kind == carryIncoming ? 1.0 : -1.0) * currencySum;
    }
    // The loop stores an article only when the next begins, so the last one is stored here.
    flush();
    return rows;
}

// A name means that a new warehouse is made and filled; without one the documents go into
// run.warehouse and no directories, lots or opening values are touched. Returns the number of the
// warehouse used. Only the first source is carried, while the others serve the lot recount and the
// lifting of the mark.
int CarryOverSteps(const TCarryOver &run)
{
    if (run.sources.isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран склад"));
    CarryContext c{run, run.src, run.db};
    c.s = run.sources.front();
    c.d = run.date;
    const QString name = run.name.trimmed();
    const QString dateText = c.d.toString(QStringLiteral("dd.MM.yyyy"));
    if (!name.isEmpty()) {
        // The raw value is copied to the new warehouse, null included; only the decoded code
        // replaces an empty one by the default.
        const QVariant n2 = c.src.scalar(QStringLiteral("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", c.s}});
        c.code = WarehouseCodeOf(carryNumber(n2));
        Query insert(c.db, run.olderForm ? QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES (:n, :n2)")
                                         : QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_2, D_2) VALUES (:n, :n2, :d)"));
        insert.returnId(QStringLiteral("ID_SCLAD"));
        // The cut to 60 characters comes after the date is added, so a long name loses the date
        // and not its beginning.
        insert.bindAll({{"n", (name + QStringLiteral(" с ") + dateText).left(60)}, {"n2", n2}});
        if (!run.olderForm)
            insert.bind(QStringLiteral("d"), c.d);
        insert.exec();
        c.w = insert.lastInsertId().toInt();
        if (c.w <= 0)
            throw mrl::InternalError(QStringLiteral("Новый склад не получил номера"));
        c.line(QStringLiteral("переход в базу %1 из склада %2 в %3 дата %4")
                   .arg(c.same() ? QString() : run.targetName + QStringLiteral(".."), QString::number(c.s),
                        QString::number(c.w), dateText));
        carryDirectories(c);
        carryLots(c);
        carryOpeningValues(c);
    } else {
        c.w = run.warehouse;
        // Within one database the old warehouse may not be its own target. In another database the
        // same number is a different warehouse and is allowed.
        if (c.w <= 0 || (c.same() && c.w == c.s))
            throw mrl::Error(QString::fromUtf8(NoTargetWarehouseText));
    }
    // One of three ways is taken. A transfer given by the caller comes first and replaces the
    // others; then, within one database, the transfer of unpaid documents; then the plain move.
    // Only the plain move is followed by the dropping of zero goods and the sale prices from lots.
    if (run.transfer) {
        run.transfer(c.w);
    } else if (c.same() && run.unpaidDocuments) {
        const TNewPeriodDocuments documents{c.d, run.multiPaymentRests, run.sumDecimals, {c.s}, {c.w},
                                            c.db.catalogue().currentDatabase()};
        TransferWithinDatabase(c.db, documents, [&c](const QString &text) { c.line(text); });
    } else {
        // For another database this branch writes the heading to the log and moves no documents.
        if (c.same())
            carryDocuments(c);
        else
            c.line(QStringLiteral("Перенос документов с датой большей или равной даты перехода %1").arg(dateText));
        if (!name.isEmpty() && !run.keepZeroGoods)
            carryDropZeroGoods(c);
        if (!name.isEmpty() && run.defContr)
            carrySalePricesFromLots(c);
    }
    // The recount works on both warehouses through the target's connection, so it needs them in
    // one database.
    if (c.same()) {
        carryRecount(c);
        // The old warehouse takes no more documents of the closed days.
        ClosePeriodAndLiftMark(c.src, {c.s}, c.d, run.sources);
    }
    return c.w;
}

// Replaces the hook for the whole process; an empty function switches it off. A call already under
// way finishes with the copy it took.
void SetPeriodCarryHook(std::function<void(const QString &line)> hook)
{
    const std::lock_guard<std::mutex> lock(carryHookLock);
    carryHook = std::move(hook);
}

namespace {

mrl::db::ProcResult periodCarryOver(mrl::db::ProcContext &c)
{
    Database &db = c.db();
    RequirePeriodClosingRight(db);
    TCarryOver run;
    // Both sides get the same database, so CarryContext::same holds and the carry ends with the
    // recount and the closing.
    run.src = db;
    run.db = db;
    run.sources = IdsOfValue(c.param(QStringLiteral("sources")), QStringLiteral("склада"));
    if (run.sources.isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран склад"));
    const QString badDate = QString::fromUtf8(BadCarryDateText);
    run.date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата начала нового периода:"));
    if (!run.date.isValid())
        throw mrl::Error(badDate);
    run.name = c.param(QStringLiteral("name")).toString().trimmed();
    run.warehouse = c.param(QStringLiteral("warehouse")).toInt();
    run.olderForm = c.param(QStringLiteral("older")).toBool();
    run.keepZeroGoods = c.param(QStringLiteral("keep_zero_goods")).toBool();
    run.keepZeroLots = c.param(QStringLiteral("keep_zero_lots")).toBool();
    run.defContr = c.param(QStringLiteral("def_contr")).toBool();
    run.priceToSrok = c.param(QStringLiteral("price_to_srok")).toBool();
    run.unpaidDocuments = c.param(QStringLiteral("unpaid_documents")).toBool();
    run.multiPaymentRests = c.param(QStringLiteral("multi_rests")).toBool();
    // The transfer of unpaid documents pairs each source with a destination, and this call has
    // only one destination.
    if (run.unpaidDocuments && run.sources.size() != 1)
        throw mrl::Error(QStringLiteral("Нет соответствия складов!"));
    // A parameter left out keeps the default of TCarryOver; a given one is held to 0 to 6, so 9
    // becomes 6 and -1 becomes 0.
    if (c.hasParam(QStringLiteral("sum_decimals")))
        run.sumDecimals = std::clamp(c.param(QStringLiteral("sum_decimals")).toInt(), 0, 6);
    if (c.hasParam(QStringLiteral("qty_decimals")))
        run.qtyDecimals = std::clamp(c.param(QStringLiteral("qty_decimals")).toInt(), 0, 6);
    // The saves into these warehouses read their rows under a shared lock:
    // they wait for the carry's end, and one in progress is waited for.
    QList<int> locked = run.sources;
    // An existing target is locked with the sources. A new one has no row yet to lock.
    if (run.name.isEmpty() && run.warehouse > 0)
        locked << run.warehouse;
    // One common order keeps two carries that share warehouses from each holding what the other
    // waits for. Repeated numbers are dropped, so 5, 3, 5 is locked as 3, 5.
    std::sort(locked.begin(), locked.end());
    locked.erase(std::unique(locked.begin(), locked.end()), locked.end());
    for (int id : locked)
        if (!db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s") + db.dialect().forUpdate(), {{"s", id}})
                 .isValid())
            throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(id));
    mrl::db::ResultTable steps;
    steps.fields = QStringList{QStringLiteral("KIND"), QStringLiteral("TEXT"), QStringLiteral("PERCENT")};
    // Both callbacks add to one table, so log lines ("L", no percent) and progress ("P") stay in
    // the order they happened. They hold the table by reference, which is why it is moved into the
    // result only after the steps have ended.
    run.log = [&steps](const QString &text) { steps.rows.push_back({QStringLiteral("L"), text, QVariant()}); };
    run.progress = [&steps](const QString &text, int percent) {
        steps.rows.push_back({QStringLiteral("P"), text, percent});
    };
    const int w = CarryOverSteps(run);
    mrl::db::ProcResult out;
    // The number is returned only for a warehouse made here; -1 tells the caller that an existing
    // one was used.
    out.setOutput(QStringLiteral("new_warehouse"), run.name.isEmpty() ? -1 : w);
    out.resultSets.push_back(std::move(steps));
    return out;
}

} // namespace

void RegisterPeriodCarryOver(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_PERIOD_CARRY_OVER"), &periodCarryOver);
}

} // namespace srv
