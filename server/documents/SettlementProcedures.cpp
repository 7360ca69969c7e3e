/*
 * Answers three procedures about a saved document or a counterparty from the goods tables, moving
 * no stock. Two work on one document: replaceNal finds it in the live or the archive tables and
 * rewrites its payment kind, naklAsCheck reads the pair of tables its caller names and returns
 * what is left to pay on each line. The third totals a counterparty's lines: reclProc turns the
 * call's parameters into warehouse ids and dates, and ComputeOrgTurnover gets the figures in one
 * query. Dates and warehouse lists are checked before that query runs.
 */
#include "server/documents/SettlementProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;
using mrl::db::ResultTable;

namespace {

// The same letter as KindOutgoing in SaveProcedures.h; both are matched against
// SCL_MOVE.TYPDOCM_PR, so they must stay equal.
const char *const kSettleKindOutgoing = "Р";

// The live document or, when it is not there, the archived one.
struct TSettleTables {
    // Header table and line table of one store, kept as a pair so that a live header is not
    // combined with archive lines.
    QString head, lines;
};

// Only the header decides where a document is. With archiveFirst false, a document kept in both
// places resolves to the live pair, and its archive copy is left as it is.
std::optional<TSettleTables> settleTablesOf(Database &db, int doc, bool archiveFirst)
{
    QList<TSettleTables> tables;
    if (!archiveFirst)
        tables.append({QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE")});
    tables.append({QStringLiteral("SCL_ARCN"), QStringLiteral("SCL_ARCM")});
    for (const TSettleTables &t : std::as_const(tables))
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u").arg(t.head), {{"u", doc}}).isValid())
            return t;
    return std::nullopt;
}

ProcResult replaceNal(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("un")).toInt();
    const std::optional<TSettleTables> t = settleTablesOf(db, doc, false);
    if (!t)
        throw mrl::Error(QStringLiteral("Документ не найден"));
    const bool cash = c.param(QStringLiteral("not_nal")).toBool();
    // The flag is stored on the header and again on the lines, so both are written from one value;
    // writing one alone would leave the document at odds with its own lines.
    db.exec(QStringLiteral("UPDATE %1 SET NOT_NAL = :v WHERE UNICUM_NUM = :u").arg(t->head), {{"v", cash}, {"u", doc}});
    db.exec(QStringLiteral("UPDATE %1 SET NOT_NAL = :v WHERE UNICUM_NUM = :u").arg(t->lines), {{"v", cash}, {"u", doc}});
    const QVariant salary = c.param(QStringLiteral("zrp"));
    // A zrp that is absent or NULL leaves SUM_ZRP as it was, while 0 is a value and is stored.
    if (salary.isValid() && !salary.isNull()) {
        bool ok = false;
        const double sum = salary.toDouble(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверная сумма зарплаты: %1").arg(salary.toString()));
        db.exec(QStringLiteral("UPDATE %1 SET SUM_ZRP = :s WHERE UNICUM_NUM = :u").arg(t->head), {{"s", sum}, {"u", doc}});
    }
    return {};
}

// The settled flag is worked out once for the whole document and repeated on every row. Lines of
// 100 and 50 with 60 and 90 paid leave 40 and -40: the second is overpaid, but the total is 0, so
// the flag is true on both. The limit of -0.005 instead of 0 absorbs the rounding of summed
// doubles.
ProcResult naklAsCheck(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const bool archive = c.param(QStringLiteral("arch")).toBool();
    const TSettleTables t = archive ? TSettleTables{QStringLiteral("SCL_ARCN"), QStringLiteral("SCL_ARCM")}
                                    : TSettleTables{QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE")};
    // Settled means what was paid does not exceed the document's sum.
    const double sum = db.scalar(QStringLiteral("SELECT SUM(COALESCE(SUM_PREDM, 0)) - SUM(COALESCE(SUM_OPL, 0)) FROM %1"
                                                " WHERE UNICUM_NUM = :u")
                                     .arg(t.lines),
                                 {{"u", doc}})
                           .toDouble();
    // The article is joined by code and warehouse together, as the catalogue has a row per
    // warehouse. The left join keeps a line whose article is not there, with department 0; an
    // inner join would drop it and the receipt would no longer add up.
    Query q(db, QStringLiteral("SELECT COALESCE(m.SUM_PREDM, 0) - COALESCE(m.SUM_OPL, 0),"
                               " COALESCE(a.DEPARTAM, 0),"
                               " COALESCE(m.SUM_VALUT, 0) - COALESCE(m.SUMVAL_OPL, 0), n.NOT_NAL"
                               " FROM %1 m JOIN %2 n ON n.UNICUM_NUM = m.UNICUM_NUM"
                               " LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
                               " WHERE m.UNICUM_NUM = :u ORDER BY m.NUM_PREDMT, m.RECNO")
                    .arg(t.lines, t.head));
    q.bind("u", doc);
    q.exec();
    ResultTable rows;
    rows.fields = {QStringLiteral("SUM_OPL"), QStringLiteral("DEPARTAM"), QStringLiteral("SUMVAL_OPL"),
                   QStringLiteral("NOT_NAL"), QStringLiteral("VALUTROUBL")};
    while (q.next())
        rows.rows.push_back({q.value(0).toDouble(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toBool(),
                             sum >= -0.005});
    ProcResult r;
    r.resultSets.push_back(std::move(rows));
    return r;
}

// Stops a bad date here, since an invalid QDate would otherwise reach the query as a bound limit.
QDate settleDateOf(const QVariant &value)
{
    const QDate d = DateOfValue(value);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неправильная дата!"));
    return d;
}

// One warehouse in id_sclad wins and s_id is then not read. With neither, the list stays empty,
// which ComputeOrgTurnover takes as no warehouse filter.
ProcResult reclProc(ProcContext &c)
{
    QList<int> warehouses;
    const QVariant one = c.param(QStringLiteral("id_sclad"));
    if (one.isValid() && !one.isNull())
        warehouses << one.toInt();
    else if (const QVariant list = c.param(QStringLiteral("s_id")); list.isValid() && !list.isNull())
        warehouses = ParseWarehouseList(list.toString());
    const TOrgTurnover t = ComputeOrgTurnover(c.db(), c.param(QStringLiteral("org")).toString(), warehouses,
                                              settleDateOf(c.param(QStringLiteral("date1"))),
                                              settleDateOf(c.param(QStringLiteral("date2"))));
    ProcResult r;
    r.setOutput(QStringLiteral("Sum"), t.turnover);
    // NULL tells the caller that there are no free goods at all, which is different from a sum of
    // 0.
    r.setOutput(QStringLiteral("Sum0"), t.freeAdvertising ? QVariant(*t.freeAdvertising) : QVariant());
    r.setOutput(QStringLiteral("Sld0"), t.openingBalance);
    return r;
}

} // namespace

QList<int> ParseWarehouseList(const QString &list)
{
    QList<int> ids;
    // Empty parts are skipped because the list may begin and end with a comma; the empty text
    // before the first comma would otherwise fail toInt and raise.
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный список складов: %1").arg(list));
        ids << id;
    }
    return ids;
}

// One pass over the outgoing lines gives all figures. With 1000 sold and free goods worth 50
// inside the period, and free goods worth 300 before it, the result is turnover 1000,
// freeAdvertising 50 and openingBalance -300.
TOrgTurnover ComputeOrgTurnover(Database db, const QString &org, const QList<int> &warehouses, const QDate &from,
                                const QDate &to)
{
    // The upper limit is the day after the last one, compared with "less than", so a line dated on
    // the last day with a time of day still counts: for 31.03 the limit is 01.04, and 31.03 18:30
    // is inside.
    Params p{{"org", org.trimmed()}, {"kind", QString::fromUtf8(kSettleKindOutgoing)}, {"d1", from},
             {"d2next", to.addDays(1)}, {"ret", false}};
    // Returned goods are left out; a NULL return mark counts as not returned. No date limit stands
    // here, because the opening balance needs the lines before the period.
    QString where = QStringLiteral(" WHERE ORG_PREDM = :org AND TYPDOCM_PR = :kind"
                                   " AND (VOZVRAT_PR IS NULL OR VOZVRAT_PR = :ret)");
    if (!warehouses.isEmpty()) {
        QStringList names;
        for (int i = 0; i < warehouses.size(); ++i) {
            names << QStringLiteral(":w%1").arg(i);
            p.insert(QStringLiteral("w%1").arg(i), warehouses[i]);
        }
        where += QStringLiteral(" AND ID_SCLAD IN (%1)").arg(names.join(u','));
    }
    // Goods given free of charge are lines without a sum; they count at their accounting value.
    Query q(db, QStringLiteral("SELECT"
                               " SUM(CASE WHEN DATE_PREDM >= :d1 AND DATE_PREDM < :d2next THEN COALESCE(SUM_PREDM, 0) ELSE 0 END),"
                               " SUM(CASE WHEN DATE_PREDM >= :d1 AND DATE_PREDM < :d2next AND COALESCE(SUM_PREDM, 0) = 0"
                               " THEN COALESCE(SUM_UCHET, 0) ELSE 0 END),"
                               " SUM(CASE WHEN DATE_PREDM < :d1 AND COALESCE(SUM_PREDM, 0) = 0"
                               " THEN COALESCE(SUM_UCHET, 0) ELSE 0 END),"
                               " SUM(CASE WHEN COALESCE(SUM_PREDM, 0) = 0 THEN 1 ELSE 0 END)"
                               " FROM SCL_MOVE") +
                    where);
    q.bindAll(p);
    q.exec();
    TOrgTurnover t;
    if (q.next()) {
        t.turnover = q.value(0).toDouble();
        // Column 3 counts lines without a sum on any date, so a counterparty whose free goods all
        // lie outside the period gets 0, not none. With no matching lines the query still gives
        // one row of NULLs, which read as 0.
        if (q.value(3).toInt() > 0) {
            t.freeAdvertising = q.value(1).toDouble();
            t.openingBalance = -q.value(2).toDouble();
        }
    }
    return t;
}

void RegisterSettlementProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_REPLACE_NAL"), &replaceNal);
    registry.registerProcedure(QStringLiteral("I_GET_NAKL_AS_CHECK"), &naklAsCheck);
    registry.registerProcedure(QStringLiteral("I_RECL_PROC"), &reclProc);
}

} // namespace srv
