/*
 * Implements two stored procedures in C++ and registers them by name. One returns the goods row
 * with warehouse, extra price and lot columns as a result set, the other returns stock figures as
 * output parameters. Both read their arguments through the same small helpers, where an invalid
 * QVariant means that no lot or no expiry was given, and that choice decides which SQL is built
 * and which values are bound.
 */
#include "server/documents/DocumentProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/StockTestRule.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

QString docText(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toString();
}

// A lot argument: null, blank and the one-character "no lot" mean none.
QVariant lotArgument(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    if (v.isNull() || !v.isValid())
        return {};
    const QString s = v.toString();
    if (s.trimmed().isEmpty() || s == QString(QChar(0x01)) || s == QString(QChar(0xA0)))
        return {};
    // The text goes back untrimmed, since it is compared with PARTIA as it stands; trimming serves
    // the blank test alone.
    return s;
}

// Takes a date, a date with time or text as dd.MM.yyyy and gives the start of that day.
// "05.03.2026" becomes midnight of 5 March; text in another form, such as "2026-03-05", counts as
// no date.
QVariant dateArgument(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().startOfDay();
    const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}

// The extra price of the goods for the counterparty and contract, in the
// order of preference; BY_ORG tells the counterparty's own price.
QString extraPriceSql(const QString &column)
{
    // Builds a scalar subquery for one column of X; the outer query must have SCL_ARTC as A and
    // bind :contr and :org. Rank 1 is a price for both contract and counterparty, 2 the
    // counterparty's without a contract, 3 the contract's without a counterparty. With an empty
    // contract just rank 2 can match. The ID breaks ties, so that the separate subqueries for
    // name, prices and rank pick the same SCL_PRIC row.
    return QStringLiteral(
               "(SELECT X.%1 FROM (SELECT P.NAME_PRICE, P.RUB_PRICE, P.VALT_PRICE, P.ID,"
               " CASE WHEN P.CONTRACT = :contr AND P.CONTRACT <> '' AND P.N_USER = :org THEN 1"
               " WHEN (P.CONTRACT IS NULL OR P.CONTRACT = '') AND P.N_USER = :org THEN 2 ELSE 3 END AS RANK_P"
               " FROM SCL_PRIC P WHERE P.COD_ARTIC = A.COD_ARTIC AND P.ID_SCLAD = A.ID_SCLAD AND ("
               " (P.CONTRACT = :contr AND P.CONTRACT <> '' AND (P.N_USER = :org OR P.N_USER IS NULL OR P.N_USER = ''))"
               " OR ((P.CONTRACT IS NULL OR P.CONTRACT = '') AND P.N_USER = :org AND P.N_USER <> ''))) X"
               " ORDER BY X.RANK_P, X.ID LIMIT 1)")
        .arg(column);
}

// dbo.I_GET_FROM_ARTC_TO_NAKL
ProcResult iGetFromArtcToNakl(ProcContext &c)
{
    const QVariant lot = lotArgument(c, "partia");
    const QVariant expiry = dateArgument(c, "srok");
    const bool byLot = lot.isValid() || expiry.isValid();
    QString lotJoin, lotColumns;
    if (byLot) {
        // This is an inner join: goods without a matching lot give no row, and an expiry shared by
        // two lots gives two rows.
        lotColumns = QStringLiteral(", L.PARTIA, L.SROK, L.OSTATOK");
        lotJoin = QStringLiteral(" JOIN SCL_SROK L ON L.ARTICUL = A.COD_ARTIC AND L.ID_SCLAD = A.ID_SCLAD");
        if (lot.isValid())
            lotJoin += QStringLiteral(" AND L.PARTIA = :partia");
        // The day, whether the expiry was stored as a date or as its midnight.
        if (expiry.isValid())
            lotJoin += QStringLiteral(" AND L.SROK >= :srok AND L.SROK < :srok_next");
    } else {
        // Typed NULLs stand in for the lot columns, so the result has the same set of columns with
        // or without a lot.
        lotColumns = QStringLiteral(", CAST(NULL AS VARCHAR(20)) AS PARTIA, CAST(NULL AS TIMESTAMP) AS SROK,"
                                    " CAST(NULL AS FLOAT) AS OSTATOK");
    }
    // The left join keeps goods whose type has no TIP_TOVR row, and SHOW_OSTATOK is then true.
    // BY_ORG is 1 for rank 2; for ranks 1 and 3, and for no extra price at all, where the rank is
    // NULL, it is 0.
    const QString sql =
        QStringLiteral("SELECT A.*, S.NAME_SCLAD, COALESCE(T.SHOW_OSTATOK, :yes) AS SHOW_OSTATOK,"
                       " T.CHECK_SAVE AS KIND_CHECK_SAVE,"
                       " %1 AS DOP_PR_NAME, %2 AS RUB_PRICE, %3 AS VALT_PRICE, %4 AS BY_ORG,"
                       " A.CENA_ARTIC AS RUB_NO_CURS%5"
                       " FROM SCL_ARTC A JOIN SCLAD_R S ON S.ID_SCLAD = A.ID_SCLAD"
                       " LEFT JOIN TIP_TOVR T ON T.SIGNIFIC = A.TIP_TOVR%6"
                       " WHERE A.COD_ARTIC = :artic AND A.ID_SCLAD = :sclad")
            .arg(extraPriceSql(QStringLiteral("NAME_PRICE")), extraPriceSql(QStringLiteral("RUB_PRICE")),
                 extraPriceSql(QStringLiteral("VALT_PRICE")),
                 QStringLiteral("(CASE WHEN %1 = 2 THEN 1 ELSE 0 END)").arg(extraPriceSql(QStringLiteral("RANK_P"))),
                 lotColumns, lotJoin);
    mrl::db::Query q(c.db(), sql);
    mrl::db::Params params{{"yes", true},
                           {"artic", docText(c, "cod_artic")},
                           {"sclad", c.param(QStringLiteral("id_sclad")).toInt()},
                           {"org", docText(c, "org").trimmed()},
                           {"contr", docText(c, "contr").trimmed()}};
    // :partia, :srok and :srok_next stand in the SQL under these same conditions, so the tests
    // here must change together with those that build lotJoin.
    if (lot.isValid())
        params.insert(QStringLiteral("partia"), lot);
    if (expiry.isValid()) {
        params.insert(QStringLiteral("srok"), expiry.toDate());
        // The upper bound is exclusive: an expiry of 5 March matches from its midnight up to, but
        // not including, midnight of 6 March.
        params.insert(QStringLiteral("srok_next"), expiry.toDate().addDays(1));
    }
    q.bindAll(params);
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    // Rates of the goods are always followed here: no quoted goods.
    mrl::db::ResultTable &t = r.resultSets.front();
    // The field name and the value in the rows are appended together to keep names and values
    // aligned. As t is a reference into r, the changes are in the returned result.
    t.fields << QStringLiteral("IS_COTIR");
    for (QVariantList &row : t.rows)
        row << false;
    SetGoodsStockTested(t);
    return r;
}

// dbo.I_GET_TOVAR_OSTATKI
ProcResult iGetTovarOstatki(ProcContext &c)
{
    mrl::db::Query q(c.db(), QStringLiteral("SELECT KON_KOLCH, MIN_TVRZAP, REZ_KOLCH FROM SCL_ARTC"
                                            " WHERE COD_ARTIC = :artic AND ID_SCLAD = :sclad"));
    q.bindAll({{"artic", docText(c, "artic")}, {"sclad", c.param(QStringLiteral("sclad")).toInt()}});
    q.exec();
    ProcResult r;
    if (!q.next()) {
        // Goods not kept in this warehouse are told by return value 1, with no outputs set.
        r.returnValue = 1;
        return r;
    }
    const double fact = q.value(0).toDouble();
    r.setOutput(QStringLiteral("fact"), fact);
    r.setOutput(QStringLiteral("min_zap"), q.value(1).toDouble());
    r.setOutput(QStringLiteral("svob"), q.value(2).toDouble());
    const QVariant lot = lotArgument(c, "party");
    const QVariant expiry = dateArgument(c, "srok");
    // Without a lot or an expiry the "part" output is the whole stock of the article, and SCL_SROK
    // is not read.
    if (!lot.isValid() && !expiry.isValid()) {
        r.setOutput(QStringLiteral("part"), fact);
        return r;
    }
    // Sums the lots that match what was given: with an expiry alone, lots of 10 and 15 that share
    // it give 25. SUM over no lots is NULL, which COALESCE turns into 0.
    QString sql = QStringLiteral("SELECT COALESCE(SUM(OSTATOK), 0) FROM SCL_SROK WHERE ARTICUL = :artic AND ID_SCLAD = :sclad");
    mrl::db::Params params{{"artic", docText(c, "artic")}, {"sclad", c.param(QStringLiteral("sclad")).toInt()}};
    if (lot.isValid()) {
        sql += QStringLiteral(" AND PARTIA = :partia");
        params.insert(QStringLiteral("partia"), lot);
    }
    if (expiry.isValid()) {
        sql += QStringLiteral(" AND SROK = :srok");
        params.insert(QStringLiteral("srok"), expiry);
    }
    r.setOutput(QStringLiteral("part"), c.db().scalar(sql, params).toDouble());
    return r;
}

} // namespace

// The handlers have internal linkage, so other code reaches them through these registered names.
void RegisterDocumentProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_FROM_ARTC_TO_NAKL"), &iGetFromArtcToNakl);
    registry.registerProcedure(QStringLiteral("I_GET_TOVAR_OSTATKI"), &iGetTovarOstatki);
}

} // namespace srv
