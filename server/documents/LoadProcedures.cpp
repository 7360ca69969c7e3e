#include "server/documents/LoadProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/DebtProcedures.h"

#include <QDate>
#include <QStringList>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

constexpr int kMissing = 7;

ProcResult rowsOf(ProcContext &c, const QString &sql, bool needRow)
{
    Query q(c.db(), sql);
    q.bindAll({{"u", c.param(QStringLiteral("unicum_num")).toInt()}, {"credit", c.param(QStringLiteral("credit")).toInt()}});
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    if (needRow && r.resultSets.front().rowCount() == 0)
        r.returnValue = kMissing;
    return r;
}

QString headerSql(const QString &table)
{
    return QStringLiteral("SELECT N.*, NULL AS CREDIT, NULL AS CRED_VAL, N.PRIMECH_NC AS PRIMECH, P.VALUTA AS MRL_VALUTA"
                          " FROM %1 N LEFT JOIN _PARTNER P ON P.N_USER = N.BRIEFORG WHERE N.UNICUM_NUM = :u")
        .arg(table);
}

// The header row with the credit left when asked (@credit 1) and the
// document carries credit; @exclude_own leaves the document itself out.
ProcResult headerOf(ProcContext &c, const QString &table)
{
    ProcResult r = rowsOf(c, headerSql(table), true);
    mrl::db::ResultTable &t = r.resultSets.front();
    const int currencyAt = t.indexOf(QStringLiteral("MRL_VALUTA"));
    if (t.rowCount() == 1 && c.param(QStringLiteral("credit")).toInt() == 1) {
        const TCreditSettings settings = ReadCreditSettings(c.db());
        if (DocumentUnderCredit(t.value(0, QStringLiteral("TYPE_DOC")).toString(),
                                t.value(0, QStringLiteral("STND_UCHET")).toBool(), settings)) {
            TCreditRequest req;
            req.org = t.value(0, QStringLiteral("BRIEFORG")).toString();
            const QVariant date = t.value(0, QStringLiteral("DATE_P_POR"));
            req.date = date.typeId() == QMetaType::QString ? QDate::fromString(date.toString().left(10), Qt::ISODate)
                                                           : date.toDate();
            if (c.param(QStringLiteral("exclude_own")).toBool())
                req.excludeDocument = c.param(QStringLiteral("unicum_num")).toInt();
            t.rows[0][t.indexOf(QStringLiteral("CREDIT"))] = CreditLeft(c.db(), req, settings);
            req.currency = t.value(0, QStringLiteral("MRL_VALUTA")).toString().trimmed();
            if (!req.currency.isEmpty())
                t.rows[0][t.indexOf(QStringLiteral("CRED_VAL"))] = CreditLeft(c.db(), req, settings);
        }
    }
    if (currencyAt >= 0) {
        t.fields.removeAt(currencyAt);
        for (QVariantList &row : t.rows)
            row.removeAt(currencyAt);
    }
    return r;
}

// Columns of a loaded line that the catalogue does not keep: read as NULL.
const char *const kAbsentLineColumns[] = {"N1",    "N2",    "N3",    "N4",     "N7",          "N8",
                                          "N9",    "N10",   "S50P",  "S75P",   "S100P",       "PPRIM",
                                          "BALLS1", "BALLS2", "BALLS3", "BALLS4", "SHOW_OSTATOK"};

QString linesSql(const QString &table)
{
    QStringList absent;
    for (const char *name : kAbsentLineColumns)
        absent << QStringLiteral("NULL AS %1").arg(QString::fromLatin1(name));
    return QStringLiteral(
               "SELECT M.TYPDOCM_PR, M.ORG_PREDM, M.NUM_PREDMT, M.NAME_PREDM, A.NAME_ARTIC, M.KOLC_PREDM,"
               " M.KOLTREB_PR, M.KOLC_OPL, M.CENA_PREDM, M.VALUT_CENA, M.SUM_PREDM, M.SUM_VALUT, M.NALOGMONEY,"
               " M.NALOGVALUT, A.NAL_PROD, M.NAL_PR_RUB, M.NAL_PR_VAL, M.NACENKA, M.SUM_UCHET, M.SUM_UCVAL,"
               " M.SUM_ROZN, A.UCHET_CENA, A.UCHET_VALT, A.NAL1_ART, A.NAL2_ART, A.NDS_TORGN, M.COD_VALUT,"
               " M.ID_SCLAD, R.NAME_SCLAD, M.PARTIA, M.SROK, S.OSTATOK, A.KON_KOLCH, A.REZ_KOLCH, A.MIN_TVRZAP,"
               " A.CHECK_SAVE, A.TIP_TOVR, A.SCHET_ART, A.EDIN_IZMER, A.EDN_V_UPAK, A.MIN_PARTIA, A.DLINA_ART,"
               " A.SHIRIN_ART, A.VYSOTA_ART, A.VES_EDINIC, A.RAZM_IZMER, A.DOP1_ARTIC, A.DOP2_ARTIC, A.DOP3_ARTIC,"
               " M.OS_OTM, A.OKDP_ARTIC, M.CONTRACT_N, A.BALL1, A.BALL2, A.BALL3, A.BALL4, A.BALL5, A.NGROUP_TVR,"
               " A.NGROUP_TV2, A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6, %2"
               " FROM %1 M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
               " LEFT JOIN SCLAD_R R ON R.ID_SCLAD = M.ID_SCLAD"
               " LEFT JOIN SCL_SROK S ON S.ARTICUL = M.NAME_PREDM AND S.ID_SCLAD = M.ID_SCLAD"
               " AND S.PARTIA = M.PARTIA AND (S.SROK = M.SROK OR (S.SROK IS NULL AND M.SROK IS NULL))"
               " WHERE M.UNICUM_NUM = :u ORDER BY M.NUM_PREDMT, M.RECNO")
        .arg(table, absent.join(QStringLiteral(", ")));
}

ProcResult documentRows(ProcContext &c, const QString &table, const QString &sql)
{
    if (!c.db().scalar(QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u").arg(table),
                       {{"u", c.param(QStringLiteral("unicum_num")).toInt()}})
             .isValid()) {
        ProcResult r;
        r.returnValue = kMissing;
        return r;
    }
    return rowsOf(c, sql, false);
}

} // namespace

void RegisterLoadProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_NAKL"),
                               [](ProcContext &c) { return headerOf(c, QStringLiteral("SCL_NAKL")); });
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ARCN"),
                               [](ProcContext &c) { return headerOf(c, QStringLiteral("SCL_ARCN")); });
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ADDN"), [](ProcContext &c) {
        return documentRows(c, QStringLiteral("SCL_NAKL"), QStringLiteral("SELECT * FROM SCL_ADDN WHERE UNICUM_NUM = :u"));
    });
    // The archive keeps no requisites of its own: those of the live document, when it is still there.
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_ARCR"), [](ProcContext &c) {
        return documentRows(c, QStringLiteral("SCL_ARCN"), QStringLiteral("SELECT * FROM SCL_ADDN WHERE UNICUM_NUM = :u"));
    });
    registry.registerProcedure(QStringLiteral("I_ZAGR_MOVE2NAKL"), [](ProcContext &c) {
        return documentRows(c, QStringLiteral("SCL_NAKL"), linesSql(QStringLiteral("SCL_MOVE")));
    });
    registry.registerProcedure(QStringLiteral("I_ZAGR_ARCM2NAKL"), [](ProcContext &c) {
        return documentRows(c, QStringLiteral("SCL_ARCN"), linesSql(QStringLiteral("SCL_ARCM")));
    });
}

} // namespace srv
