#include "server/MainProcedures.h"

#include "platform/db/Dialect.h"
#include "server/security/SecurityProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Kinds of document lines (SCL_MOVE.TYPDOCM_PR).
const QString LineIncoming = QStringLiteral("П");
const QString LineOutgoing = QStringLiteral("Р");
const QString LineBill = QStringLiteral("С");

QList<int> warehouseIdsOf(const ProcContext &c)
{
    return ParseWarehouseIds(c.param(QStringLiteral("SID_SCLAD")).toString());
}

// dbo.B_CHECK_SCLAD (@NAME_SCLAD, @BNEW): the company database can be
// worked with when its warehouse table answers; with @BNEW a warehouse of
// that name is added when there is none. Returns 0; a database without
// SCLAD_R fails the call, and with it the opening of the database.
ProcResult bCheckSclad(ProcContext &c)
{
    const QString name = c.param(QStringLiteral("NAME_SCLAD")).toString();
    const bool bNew = c.param(QStringLiteral("BNEW")).toBool();
    const qint64 count =
        c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R WHERE NAME_SCLAD = :name"), {{"name", name}})
            .toLongLong();
    if (bNew && count == 0) {
        if (name.trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Не задано название склада"));
        c.db().exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)"), {{"name", name}});
    }
    return {};
}

// dbo.B_ALL_CALC_ARTIC (@sID_SCLAD): the stock of the warehouses (RecountStock).
ProcResult bAllCalcArtic(ProcContext &c)
{
    RecountStock(c.db(), warehouseIdsOf(c));
    return {};
}

// dbo.B_RECALC_PARTIA (@SID_SCLAD): RecountLots of the warehouses.
ProcResult bRecalcPartia(ProcContext &c)
{
    RecountLots(c.db(), warehouseIdsOf(c));
    return {};
}

// dbo.B_ROZN (@sID_SCLAD): the retail price of lots from their incoming
// invoice lines. The lots table holds no retail price yet and the lines no
// retail sum, so after checking the list there is nothing to restore; the
// goods subsystem fills the body in when it adds those columns.
ProcResult bRozn(ProcContext &c)
{
    warehouseIdsOf(c);
    return {};
}

// dbo.A_UPDATE_STAT: both engines keep their statistics themselves
// (SQLite's planner, PostgreSQL's autovacuum), so there is nothing to do.
ProcResult aUpdateStat(ProcContext &)
{
    return {};
}

} // namespace

void RecountStock(mrl::db::Database &db, const QList<int> &warehouses)
{
    // Signed sums with the kind tested inside them, so that each article's
    // lines are found by the article's index alone.
    const QString sumOf = QStringLiteral(
        "COALESCE((SELECT SUM(%1) FROM SCL_MOVE M WHERE M.NAME_PREDM = SCL_ARTC.COD_ARTIC"
        " AND M.ID_SCLAD = SCL_ARTC.ID_SCLAD), 0)");
    const QString net = sumOf.arg(QStringLiteral(
        "CASE M.TYPDOCM_PR WHEN :incoming THEN M.KOLC_PREDM WHEN :outgoing THEN -M.KOLC_PREDM ELSE 0 END"));
    const QString held = sumOf.arg(QStringLiteral(
        "CASE WHEN M.TYPDOCM_PR = :bill AND M.STND_UCHET = :held THEN M.KOLC_PREDM ELSE 0 END"));
    QString sql = QStringLiteral("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH + %1, REZ_KOLCH = NACH_KOLCH + %1 - %2")
                      .arg(net, held);
    mrl::db::Params params{{"incoming", LineIncoming}, {"outgoing", LineOutgoing}, {"bill", LineBill}, {"held", true}};
    if (warehouses.isEmpty()) {
        db.exec(sql, params);
        return;
    }
    sql += QStringLiteral(" WHERE ID_SCLAD = :id");
    for (int id : warehouses) {
        params.insert(QStringLiteral("id"), id);
        db.exec(sql, params);
    }
}

void RecountLots(mrl::db::Database &db, const QList<int> &warehouses)
{
    // One signed sum, the kind tested inside it: a test of the kind in the
    // WHERE would let the planner walk every line of that kind per lot.
    const QString sql = QStringLiteral(
        "UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK_NEWPERIOD, 0) + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR"
        " WHEN :incoming THEN M.KOLC_PREDM WHEN :outgoing THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M"
        " WHERE M.NAME_PREDM = SCL_SROK.ARTICUL AND M.ID_SCLAD = SCL_SROK.ID_SCLAD"
        " AND (M.PARTIA = SCL_SROK.PARTIA OR (M.PARTIA IS NULL AND SCL_SROK.PARTIA IS NULL))"
        " AND (M.SROK = SCL_SROK.SROK OR (M.SROK IS NULL AND SCL_SROK.SROK IS NULL))), 0) WHERE ID_SCLAD = :id");
    for (int id : warehouses)
        db.exec(sql, {{"incoming", LineIncoming}, {"outgoing", LineOutgoing}, {"id", id}});
}

namespace {

// The lots by their article, lot and expiry, a null kept apart from any
// value as B_RECALC_PARTIA keeps it.
QString recountLotKey(const QString &column, bool date)
{
    return QStringLiteral("COALESCE(%1, '#NULL#')").arg(date ? QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(column) : column);
}

QString recountLotKeyOf(const QString &sums, const QString &table)
{
    return QStringLiteral("%1.ID_SCLAD = %2.ID_SCLAD AND %1.ARTICUL = %2.ARTICUL AND %1.PARTIA_KEY = %3 AND %1.SROK_KEY = %4")
        .arg(sums, table, recountLotKey(table + QStringLiteral(".PARTIA"), false),
             recountLotKey(table + QStringLiteral(".SROK"), true));
}

const QString RecountIn = QStringLiteral("SUM(CASE WHEN M.TYPDOCM_PR = :incoming THEN M.KOLC_PREDM ELSE 0 END)");
const QString RecountOut = QStringLiteral("SUM(CASE WHEN M.TYPDOCM_PR = :outgoing THEN M.KOLC_PREDM ELSE 0 END)");
const QString RecountHeld =
    QStringLiteral("SUM(CASE WHEN M.TYPDOCM_PR = :bill AND M.STND_UCHET = :held THEN M.KOLC_PREDM ELSE 0 END)");

QString recountKon(const QString &opening)
{
    return QStringLiteral("%1 + (COALESCE(S.INQ, 0) - COALESCE(S.OUTQ, 0))").arg(opening);
}

QString recountRez(const QString &opening)
{
    return QStringLiteral("%1 + (COALESCE(S.INQ, 0) - COALESCE(S.OUTQ, 0) - COALESCE(S.HELDQ, 0))").arg(opening);
}

void dropStockSums(mrl::db::Database &db)
{
    for (const char *t : {"RECOUNT_SUMS", "RECOUNT_LOTS"})
        db.exec(db.dialect().dropTempTable(QString::fromLatin1(t)));
}

QString stockOfSums(const QString &opening)
{
    return QStringLiteral("KON_KOLCH = %1, REZ_KOLCH = %2").arg(recountKon(opening), recountRez(opening));
}

// After recountSums, which left no RECOUNT_LOTS.
void recountLotSums(mrl::db::Database &db)
{
    const mrl::db::Dialect &d = db.dialect();
    const QString sums = d.qualifiedTempTable(QStringLiteral("RECOUNT_SUMS"));
    const QString lots = d.qualifiedTempTable(QStringLiteral("RECOUNT_LOTS"));
    db.exec(d.createTempTable(QStringLiteral("RECOUNT_LOTS"),
                              QStringLiteral("ID_SCLAD INTEGER NOT NULL, ARTICUL VARCHAR(40) NOT NULL, PARTIA_KEY VARCHAR(60) NOT NULL,"
                                             " SROK_KEY VARCHAR(30) NOT NULL, INQ DOUBLE PRECISION, OUTQ DOUBLE PRECISION,"
                                             " PRIMARY KEY (ID_SCLAD, ARTICUL, PARTIA_KEY, SROK_KEY)")));
    db.exec(QStringLiteral("INSERT INTO %1 (ID_SCLAD, ARTICUL, PARTIA_KEY, SROK_KEY, INQ, OUTQ) SELECT L.ID_SCLAD, L.ARTICUL,"
                           " %2, %3, %4, %5 FROM (SELECT DISTINCT K.ID_SCLAD, K.ARTICUL, K.PARTIA, K.SROK FROM SCL_SROK K JOIN %6 S"
                           " ON S.ID_SCLAD = K.ID_SCLAD AND S.COD_ARTIC = K.ARTICUL) L"
                           " LEFT JOIN SCL_MOVE M ON M.ID_SCLAD = L.ID_SCLAD AND M.NAME_PREDM = L.ARTICUL AND %7 AND %8"
                           " GROUP BY L.ID_SCLAD, L.ARTICUL, L.PARTIA, L.SROK")
                .arg(lots, recountLotKey(QStringLiteral("L.PARTIA"), false), recountLotKey(QStringLiteral("L.SROK"), true),
                     RecountIn, RecountOut, sums, d.nullSafeEquals(QStringLiteral("M.PARTIA"), QStringLiteral("L.PARTIA")),
                     d.nullSafeEquals(QStringLiteral("M.SROK"), QStringLiteral("L.SROK"))),
            {{"incoming", LineIncoming}, {"outgoing", LineOutgoing}});
}

// The sums of the articles Pairs lists, one pass over their lines through
// the warehouse and article index instead of a look-up per article.
void recountSums(mrl::db::Database &db, const QString &pairs)
{
    dropStockSums(db);
    db.exec(db.dialect().createTempTable(
        QStringLiteral("RECOUNT_SUMS"), QStringLiteral("ID_SCLAD INTEGER NOT NULL, COD_ARTIC VARCHAR(40) NOT NULL, INQ DOUBLE PRECISION,"
                                                       " OUTQ DOUBLE PRECISION, HELDQ DOUBLE PRECISION, PRIMARY KEY (ID_SCLAD, COD_ARTIC)")));
    db.exec(QStringLiteral("INSERT INTO %1 (ID_SCLAD, COD_ARTIC, INQ, OUTQ, HELDQ) SELECT T.ID_SCLAD, T.COD_ARTIC, %2, %3, %4"
                           " FROM (%5) T LEFT JOIN SCL_MOVE M ON M.ID_SCLAD = T.ID_SCLAD AND M.NAME_PREDM = T.COD_ARTIC"
                           " GROUP BY T.ID_SCLAD, T.COD_ARTIC")
                .arg(db.dialect().qualifiedTempTable(QStringLiteral("RECOUNT_SUMS")), RecountIn, RecountOut, RecountHeld, pairs),
            StockRecountParams());
}

} // namespace

QString StockWithComingLines(const QString &opening)
{
    // A sum over the article's lines there are, through the warehouse and article index.
    const auto there = [](const QString &cases) {
        return QStringLiteral("COALESCE((SELECT SUM(CASE %1 ELSE 0 END) FROM SCL_MOVE M WHERE M.ID_SCLAD = T.ID_DEST"
                              " AND M.NAME_PREDM = T.NAME_PREDM), 0)")
            .arg(cases);
    };
    const QString net =
        there(QStringLiteral("WHEN M.TYPDOCM_PR = :incoming THEN M.KOLC_PREDM WHEN M.TYPDOCM_PR = :outgoing THEN -M.KOLC_PREDM"));
    const QString held = there(QStringLiteral("WHEN M.TYPDOCM_PR = :bill AND M.STND_UCHET = :held THEN M.KOLC_PREDM"));
    return QStringLiteral("KON_KOLCH = %1 + ((T.INQ - T.OUTQ) + %2), REZ_KOLCH = %1 + ((T.INQ - T.OUTQ) + %2 - (T.HELDQ + %3))")
        .arg(opening, net, held);
}

QString StockSumsOfLines()
{
    return QStringLiteral("%1 AS INQ, %2 AS OUTQ, %3 AS HELDQ").arg(RecountIn, RecountOut, RecountHeld);
}

QVariantMap StockRecountParams()
{
    return {{"incoming", LineIncoming}, {"outgoing", LineOutgoing}, {"bill", LineBill}, {"held", true}};
}

void RecountStockOfArticles(mrl::db::Database &db, const QString &pairs)
{
    const mrl::db::Dialect &d = db.dialect();
    recountSums(db, pairs);
    const QString sums = d.qualifiedTempTable(QStringLiteral("RECOUNT_SUMS"));
    const QString lots = d.qualifiedTempTable(QStringLiteral("RECOUNT_LOTS"));
    // Joined by the sums' key, at most one row each: a look-up per article
    // of the table (twice, and once more for the test) cost a server far
    // more. A row that already holds its stock is not written again.
    const QString opening = QStringLiteral("SCL_ARTC.NACH_KOLCH");
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 FROM %2 S WHERE S.ID_SCLAD = SCL_ARTC.ID_SCLAD AND S.COD_ARTIC = SCL_ARTC.COD_ARTIC"
                           " AND NOT (%3 AND %4)")
                .arg(stockOfSums(opening), sums, d.nullSafeEquals(QStringLiteral("SCL_ARTC.KON_KOLCH"), recountKon(opening)),
                     d.nullSafeEquals(QStringLiteral("SCL_ARTC.REZ_KOLCH"), recountRez(opening))));
    recountLotSums(db);
    const QString lot = QStringLiteral("COALESCE(SCL_SROK.OSTATOK_NEWPERIOD, 0) + (COALESCE(R.INQ, 0) - COALESCE(R.OUTQ, 0))");
    db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = %1 FROM %2 R WHERE %3 AND NOT (%4)")
                .arg(lot, lots, recountLotKeyOf(QStringLiteral("R"), QStringLiteral("SCL_SROK")),
                     d.nullSafeEquals(QStringLiteral("SCL_SROK.OSTATOK"), lot)));
    dropStockSums(db);
}

QList<int> ParseWarehouseIds(const QString &list)
{
    QList<int> ids;
    if (list.trimmed().isEmpty())
        return ids;
    for (const QString &item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный список складов «%1»").arg(list));
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QList<int> ParseChosenWarehouses(const QVariant &one, const QVariant &list)
{
    if (one.isValid() && !one.isNull() && !one.toString().trimmed().isEmpty()) {
        bool ok = false;
        const int id = one.toString().trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный номер склада «%1»").arg(one.toString()));
        return {id};
    }
    if (!list.isValid() || list.isNull())
        return {};
    if (list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList)
        throw mrl::Error(QStringLiteral("Неверный список складов"));
    QString text = list.toString().trimmed();
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return ParseWarehouseIds(text);
}

void RegisterMainProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_CHECK_SCLAD"), &bCheckSclad);
    registry.registerProcedure(QStringLiteral("B_ALL_CALC_ARTIC"), &bAllCalcArtic);
    registry.registerProcedure(QStringLiteral("B_RECALC_PARTIA"), &bRecalcPartia);
    registry.registerProcedure(QStringLiteral("B_ROZN"), &bRozn);
    registry.registerProcedure(QStringLiteral("A_UPDATE_STAT"), &aUpdateStat);
    RegisterSecurityProcedures(registry);
}

} // namespace srv
