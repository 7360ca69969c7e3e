/*
 * Answers read requests for goods documents, live or archived: the header, the requisites, the
 * lines, or the id found by number. The registered lambdas mostly differ in the tables they pass,
 * so both states of a document share the same helpers and SQL. Each request is narrowed to the
 * login's warehouses, which makes a hidden document look like one that does not exist. Header,
 * requisites and lines end in rowsOf, which binds the id and runs the query; the search by number
 * builds its own query and answers through an output parameter.
 */
#include "server/documents/LoadProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/StockTestRule.h"
#include "server/partners/DebtProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Return value for a document that does not exist or that the login may not see; the caller cannot
// tell the two apart. The search by number answers id 0 instead.
constexpr int kMissing = 7;

// needRow decides what an empty result means. For a header it is a missing document; for lines and
// requisites it is an ordinary empty table, so documentRows passes false and tests the document
// itself beforehand.
ProcResult rowsOf(ProcContext &c, const QString &sql, bool needRow, mrl::db::Params params = {})
{
    Query q(c.db(), sql);
    params.insert(QStringLiteral("u"), c.param(QStringLiteral("unicum_num")).toInt());
    params.insert(QStringLiteral("credit"), c.param(QStringLiteral("credit")).toInt());
    q.bindAll(params);
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    if (needRow && r.resultSets.front().rowCount() == 0)
        r.returnValue = kMissing;
    return r;
}

// CREDIT and CRED_VAL start as NULL places that loadedHeader may fill, and MRL_VALUTA is there for
// its use alone. The left join keeps a header whose BRIEFORG matches no partner. WHERE must stay
// the last clause, because the caller appends its warehouse condition with AND.
QString headerSql(const QString &table)
{
    return QStringLiteral("SELECT N.*, NULL AS CREDIT, NULL AS CRED_VAL, N.PRIMECH_NC AS PRIMECH, P.VALUTA AS MRL_VALUTA"
                          " FROM %1 N LEFT JOIN _PARTNER P ON P.N_USER = N.BRIEFORG WHERE N.UNICUM_NUM = :u")
        .arg(table);
}

// The header row with the credit left when asked (@credit 1) and the
// document carries credit; @exclude_own leaves the document itself out.
ProcResult loadedHeader(ProcContext &c, const QString &table)
{
    // A document of a warehouse the login may not see is not there for it.
    mrl::db::Params params;
    QString sql = headerSql(table);
    const QString visible = LoginWarehouseCondition(c.db(), QStringLiteral("N.ID_SCLAD"), params);
    if (!visible.isEmpty())
        sql += QStringLiteral(" AND ") + visible;
    ProcResult r = rowsOf(c, sql, true, params);
    mrl::db::ResultTable &t = r.resultSets.front();
    const int currencyAt = t.indexOf(QStringLiteral("MRL_VALUTA"));
    // Without exactly one row there is nothing to compute for: a missing document goes back with
    // its return value untouched. Both credit columns also stay NULL when credit was not asked for
    // or the document does not carry it.
    if (t.rowCount() == 1 && c.param(QStringLiteral("credit")).toInt() == 1) {
        const TCreditSettings settings = ReadCreditSettings(c.db());
        if (DocumentUnderCredit(t.value(0, QStringLiteral("TYPE_DOC")).toString(),
                                t.value(0, QStringLiteral("STND_UCHET")).toBool(), settings)) {
            TCreditRequest req;
            req.org = t.value(0, QStringLiteral("BRIEFORG")).toString();
            req.date = DateOfValue(t.value(0, QStringLiteral("DATE_P_POR")));
            if (c.param(QStringLiteral("exclude_own")).toBool())
                req.excludeDocument = c.param(QStringLiteral("unicum_num")).toInt();
            // The order matters: this call runs while req.currency is still unset, and the second
            // one reuses the same request with the partner's currency added. Setting the currency
            // earlier would change what CREDIT holds. A partner with a blank currency leaves
            // CRED_VAL NULL.
            t.rows[0][t.indexOf(QStringLiteral("CREDIT"))] = CreditLeft(c.db(), req, settings);
            req.currency = t.value(0, QStringLiteral("MRL_VALUTA")).toString().trimmed();
            if (!req.currency.isEmpty())
                t.rows[0][t.indexOf(QStringLiteral("CRED_VAL"))] = CreditLeft(c.db(), req, settings);
        }
    }
    // The helper column goes last, after its value has been read, and from the field list and
    // every row alike; dropping it from one of them would shift the values against their names. An
    // empty result loses the field too, so the caller sees the same columns either way.
    if (currencyAt >= 0) {
        t.fields.removeAt(currencyAt);
        for (QVariantList &row : t.rows)
            row.removeAt(currencyAt);
    }
    return r;
}

// Columns of a loaded line that the catalogue does not keep: read as NULL.
// With @line_balls 1 BALLS1-4 are the line's own points (BALL1-4), which
// the custodial documents keep their places and coefficients in.
const char *const kAbsentLineColumns[] = {"BALLS1", "BALLS2", "BALLS3", "BALLS4", "SHOW_OSTATOK"};
// The properties of the line's lot.
const char *const kLotLineColumns[] = {"N1", "N2", "N3", "N4", "N7", "N8", "N9", "N10", "S50P", "S75P", "S100P", "PPRIM"};

// Builds the line query for the live or the archived line table. The result has the same column
// names whatever lineBalls is; only the source of BALLS1-4 changes.
QString linesSql(const QString &table, bool lineBalls)
{
    QStringList absent;
    for (const char *name : kLotLineColumns)
        absent << QStringLiteral("S.%1").arg(QString::fromLatin1(name));
    // For BALLS3 this gives "M.BALL3 AS BALLS3" with lineBalls and "NULL AS BALLS3" without.
    // SHOW_OSTATOK does not start with BALLS, so it is NULL in both cases.
    for (const char *name : kAbsentLineColumns) {
        const QString column = QString::fromLatin1(name);
        if (lineBalls && column.startsWith(QLatin1String("BALLS")))
            absent << QStringLiteral("M.BALL%1 AS %2").arg(column.right(1), column);
        else
            absent << QStringLiteral("NULL AS %1").arg(column);
    }
    // All joins are left joins, so a line stays in the answer when its article, warehouse or lot
    // is gone. The lot is matched by article, warehouse, PARTIA and SROK; a plain equality would
    // never match NULL to NULL, hence the COALESCE and the IS NULL pair. RECNO settles the order
    // of lines sharing a NUM_PREDMT.
    return QStringLiteral(
               "SELECT M.TYPDOCM_PR, M.ORG_PREDM, M.NUM_PREDMT, M.NAME_PREDM, A.NAME_ARTIC, M.KOLC_PREDM,"
               " M.KOLTREB_PR, M.KOLC_OPL, M.CENA_PREDM, M.VALUT_CENA, M.SUM_PREDM, M.SUM_VALUT, M.NALOGMONEY,"
               " M.NALOGVALUT, A.NAL_PROD, M.NAL_PR_RUB, M.NAL_PR_VAL, M.NACENKA, M.SUM_UCHET, M.SUM_UCVAL,"
               " M.SUM_ROZN, A.UCHET_CENA, A.UCHET_VALT, A.NAL1_ART, A.NAL2_ART, A.NDS_TORGN, M.COD_VALUT,"
               " M.ID_SCLAD, R.NAME_SCLAD, M.PARTIA, M.SROK, S.OSTATOK, A.KON_KOLCH, A.REZ_KOLCH, A.MIN_TVRZAP,"
               " A.CHECK_SAVE, T.CHECK_SAVE AS KIND_CHECK_SAVE, A.TIP_TOVR, A.SCHET_ART, A.EDIN_IZMER, A.EDN_V_UPAK, A.MIN_PARTIA, A.DLINA_ART,"
               " A.SHIRIN_ART, A.VYSOTA_ART, A.VES_EDINIC, A.RAZM_IZMER, A.DOP1_ARTIC, A.DOP2_ARTIC, A.DOP3_ARTIC,"
               " M.OS_OTM, A.OKDP_ARTIC, M.CONTRACT_N, A.BALL1, A.BALL2, A.BALL3, A.BALL4, A.BALL5, A.NGROUP_TVR,"
               " A.NGROUP_TV2, A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6, G.COUNTRY, %2"
               " FROM %1 M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
               " LEFT JOIN SCLAD_R R ON R.ID_SCLAD = M.ID_SCLAD"
               " LEFT JOIN ALL_ARTC G ON G.COD_ARTIC = M.NAME_PREDM"
               " LEFT JOIN TIP_TOVR T ON T.SIGNIFIC = A.TIP_TOVR"
               " LEFT JOIN SCL_SROK S ON S.ARTICUL = M.NAME_PREDM AND S.ID_SCLAD = M.ID_SCLAD"
               " AND COALESCE(S.PARTIA, '') = COALESCE(M.PARTIA, '') AND (S.SROK = M.SROK OR (S.SROK IS NULL AND M.SROK IS NULL))"
               " WHERE M.UNICUM_NUM = :u ORDER BY M.NUM_PREDMT, M.RECNO")
        .arg(table, absent.join(QStringLiteral(", ")));
}

// table is where the document is looked up and tested against the login's warehouses; sql may read
// quite another table and needs only :u.
ProcResult documentRows(ProcContext &c, const QString &table, const QString &sql)
{
    mrl::db::Params params{{"u", c.param(QStringLiteral("unicum_num")).toInt()}};
    QString present = QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u").arg(table);
    const QString visible = LoginWarehouseCondition(c.db(), QStringLiteral("ID_SCLAD"), params);
    if (!visible.isEmpty())
        present += QStringLiteral(" AND ") + visible;
    // Tested before the rows are read, so that a document without lines (an empty table) differs
    // from a missing one (the return value and no result set at all).
    if (!c.db().scalar(present, params).isValid()) {
        ProcResult r;
        r.returnValue = kMissing;
        return r;
    }
    return rowsOf(c, sql, false);
}

// The lines of a document, whose goods say whether they are stock-tested.
ProcResult loadedLines(ProcContext &c, const QString &table, const QString &lineTable)
{
    ProcResult r = documentRows(c, table, linesSql(lineTable, c.param(QStringLiteral("line_balls")).toInt() == 1));
    // A missing document brings no result set, and front() on an empty list would be undefined.
    if (!r.resultSets.empty())
        SetGoodsStockTested(r.resultSets.front());
    return r;
}

// "@s_id" lists warehouses between commas (",1,5,"); nothing else is
// read, since the ids are bound one by one.
QList<int> warehouseIdList(const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.isEmpty())
        return {};
    // The commas at both ends are required: ",1,5," gives 1 and 5, while "1,5" is refused. Nine
    // digits at most keep each id within int, as 999999999 is below 2147483647.
    static const QRegularExpression list(QStringLiteral("^,(?:[0-9]{1,9},)+$"));
    if (!list.match(text).hasMatch())
        throw mrl::Error(QStringLiteral("Неверный код склада в списке складов «%1»").arg(text.left(40)));
    QList<int> ids;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << piece.toInt();
    return ids;
}

// The document of the kind with the number and suffix, in one warehouse
// (@id_sclad), in the listed ones (@s_id) or in any; the latest one when
// the number repeats (another year, another series).
ProcResult documentByNumber(ProcContext &c, const QString &table)
{
    mrl::db::Params p{{"n", c.param(QStringLiteral("n_plat_por")).toInt()},
                      {"t", c.param(QStringLiteral("type_doc")).toString().trimmed()},
                      {"d", c.param(QStringLiteral("dopn_schet")).toString().trimmed()}};
    QString sql = QStringLiteral("SELECT UNICUM_NUM FROM %1 WHERE N_PLAT_POR = :n AND TYPE_DOC = :t"
                                 " AND COALESCE(TRIM(DOPN_SCHET), '') = :d")
                      .arg(table);
    // The list is parsed even when @id_sclad is given and wins over it, so a malformed @s_id is an
    // error in either case. With neither, no warehouse filter is set here.
    const QVariant warehouse = c.param(QStringLiteral("id_sclad"));
    const QList<int> listed = warehouseIdList(c.param(QStringLiteral("s_id")));
    if (warehouse.isValid() && !warehouse.isNull()) {
        sql += QStringLiteral(" AND ID_SCLAD = :s");
        p.insert(QStringLiteral("s"), warehouse.toInt());
    } else if (!listed.isEmpty()) {
        QStringList names;
        // Each id gets its own placeholder: for 1 and 5 the text becomes "IN (:w0, :w1)" with the
        // values bound apart from it.
        for (int i = 0; i < listed.size(); ++i) {
            names << QStringLiteral(":w%1").arg(i);
            p.insert(QStringLiteral("w%1").arg(i), listed[i]);
        }
        sql += QStringLiteral(" AND ID_SCLAD IN (%1)").arg(names.join(QStringLiteral(", ")));
    }
    // Whatever the client names, a warehouse the login may not see finds nothing.
    const QString visible = LoginWarehouseCondition(c.db(), QStringLiteral("ID_SCLAD"), p);
    if (!visible.isEmpty())
        sql += QStringLiteral(" AND ") + visible;
    // scalar takes a single value, so this order picks the document: of two with number 15, the
    // later dated one wins, and on equal dates the higher id.
    sql += QStringLiteral(" ORDER BY DATE_P_POR DESC, UNICUM_NUM DESC");
    const QVariant found = c.db().scalar(sql, p);
    ProcResult r;
    // Nothing found is reported as id 0, with no error and no special return value.
    r.setOutput(QStringLiteral("unicum_num"), found.isValid() && !found.isNull() ? found.toInt() : 0);
    return r;
}

} // namespace

// Each name is bound to its document table and, for lines, the matching line table. The pairs must
// stay together: a live header table with archived lines would test one document and read the rows
// of another state.
void RegisterLoadProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_NAKL"),
                               [](ProcContext &c) { return loadedHeader(c, QStringLiteral("SCL_NAKL")); });
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ARCN"),
                               [](ProcContext &c) { return loadedHeader(c, QStringLiteral("SCL_ARCN")); });
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ADDN"), [](ProcContext &c) {
        return documentRows(c, QStringLiteral("SCL_NAKL"), QStringLiteral("SELECT * FROM SCL_ADDN WHERE UNICUM_NUM = :u"));
    });
    // The archive keeps no requisites of its own: those of the live document, when it is still there.
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ARCR"), [](ProcContext &c) {
        // The document is tested in the archive while the requisites come from SCL_ADDN, so an
        // archived document whose requisites are gone answers an empty table, not the missing
        // code.
        return documentRows(c, QStringLiteral("SCL_ARCN"), QStringLiteral("SELECT * FROM SCL_ADDN WHERE UNICUM_NUM = :u"));
    });
    registry.registerProcedure(QStringLiteral("I_ZAGR_MOVE2NAKL"), [](ProcContext &c) {
        return loadedLines(c, QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"));
    });
    registry.registerProcedure(QStringLiteral("I_ZAGR_ARCM2NAKL"), [](ProcContext &c) {
        return loadedLines(c, QStringLiteral("SCL_ARCN"), QStringLiteral("SCL_ARCM"));
    });
    registry.registerProcedure(QStringLiteral("I_GET_NAKL_BY_NUM"),
                               [](ProcContext &c) { return documentByNumber(c, QStringLiteral("SCL_NAKL")); });
    registry.registerProcedure(QStringLiteral("I_GET_ARCN_BY_NUM"),
                               [](ProcContext &c) { return documentByNumber(c, QStringLiteral("SCL_ARCN")); });
}

} // namespace srv
