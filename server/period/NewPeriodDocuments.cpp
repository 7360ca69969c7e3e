#include "server/period/NewPeriodDocuments.h"

#include "server/ParamDates.h"
#include "server/ParamIds.h"
#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/period/MultiProcedure.h"
#include "server/period/PeriodMark.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

const QString TransferBill = QStringLiteral("С");
const QString TransferIncoming = QStringLiteral("П");
const QString TransferOutgoing = QStringLiteral("Р");

struct TransferRework {
    Database db;
    const TNewPeriodDocuments &run;
    const TNewPeriodLog &log;
    const mrl::db::Dialect &d = db.dialect();
    Params p{{"d", run.date}, {"bill", TransferBill}};

    template<typename... Args>
    void logf(const QString &format, const Args &...args) const
    {
        if (log)
            log(format, {QVariant(args).toString()...});
    }

    int exec(const QString &sql, const QString &text, const Params &extra = {}, int before = 0)
    {
        Params all = p;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            all.insert(it.key(), it.value());
        const int n = before + db.exec(sql, all);
        if (!text.isEmpty())
            logf(text, run.targetName, n);
        return n;
    }

    QString sameLot(const QString &a, const QString &b) const
    {
        return QStringLiteral("COALESCE(%1.PARTIA, '') = COALESCE(%2.PARTIA, '') AND %3")
            .arg(a, b, d.nullSafeEquals(a + QStringLiteral(".SROK"), b + QStringLiteral(".SROK")));
    }

    // The grounds of reworked headers keep the original sum.
    int grounds(const QString &table, const QString &key, const QString &where, const QString &prefix, bool withWarehouse)
    {
        Query q(db, QStringLiteral("SELECT %1, SUM_POR, ID_SCLAD FROM %2 WHERE %3").arg(key, table, where));
        q.bindAll(p);
        q.exec();
        QList<std::pair<QVariant, QString>> rows;
        while (q.next()) {
            const QString sum = QString::number(q.value(1).toDouble(), 'f', run.sumDecimals);
            const bool shared = q.isNull(2);
            QString text = prefix + (withWarehouse && !shared ? QStringLiteral("<ИсхСумма= ") : QStringLiteral("<ИсхСумма="));
            text += sum + (shared ? QStringLiteral("> многоскладской") : QStringLiteral(">"));
            rows.append({q.value(0), text});
        }
        Query up(db);
        up.prepareForTransaction(
            QStringLiteral("UPDATE %1 SET CREATEDATE = :now, OSNOVANIE = :text%2 WHERE %3 = :id")
                .arg(table, table == QLatin1String("EXP_NAKL") ? QStringLiteral(", CORRDATE = NULL, WHO_CORR = NULL") : QString(), key));
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto &[id, text] : rows) {
            up.bind("now", now);
            up.bind("text", text);
            up.bind("id", id);
            up.exec();
        }
        return int(rows.size());
    }

    // An article with lots keeps what it has outside them in its row
    // without lot and expiry, so that its lots' openings add up to its own.
    // Run once the lots hold their opening stock; returns the rows made,
    // which take the article's opening prices as every lot does.
    int keepStockOutsideLots(const QString &receivers)
    {
        const QString lotted = QStringLiteral("(COALESCE(L.PARTIA, '') <> '' OR L.SROK IS NOT NULL)");
        const QString lots = QStringLiteral("(SELECT SUM(COALESCE(L.OSTATOK_NEWPERIOD, 0)) FROM SCL_SROK L WHERE L.ID_SCLAD = A.ID_SCLAD"
                                            " AND L.ARTICUL = A.COD_ARTIC AND %1)").arg(lotted);
        const QString outside = QStringLiteral("(COALESCE(A.NACH_KOLCH, 0) - %1)").arg(lots);
        const QString plain = QStringLiteral("COALESCE(SCL_SROK.PARTIA, '') = '' AND SCL_SROK.SROK IS NULL");
        // The lots summed once an article, not looked up for each; an
        // article of no lots has nothing outside them. A row made holds its
        // stock already, so the update below leaves it.
        const QString rest = QStringLiteral("(COALESCE(A.NACH_KOLCH, 0) - S.Q)");
        const int made = db.exec(
            QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N3, N5, N4, N6)"
                           " SELECT A.COD_ARTIC, A.ID_SCLAD, NULL, NULL, %4, %4, A.UCHET_0_C, A.UCHET_0_C, A.UCHET_0_VL, A.UCHET_0_VL"
                           " FROM SCL_ARTC A JOIN (SELECT L.ID_SCLAD, L.ARTICUL, SUM(COALESCE(L.OSTATOK_NEWPERIOD, 0)) AS Q"
                           " FROM SCL_SROK L WHERE L.%1 AND %2 GROUP BY L.ID_SCLAD, L.ARTICUL) S ON S.ID_SCLAD = A.ID_SCLAD"
                           " AND S.ARTICUL = A.COD_ARTIC WHERE ABS(%4) > 0.000005 AND NOT EXISTS"
                           " (SELECT 1 FROM SCL_SROK WHERE SCL_SROK.ID_SCLAD = A.ID_SCLAD AND SCL_SROK.ARTICUL = A.COD_ARTIC AND %3)")
                .arg(receivers, lotted, plain, rest));
        // A row that holds its stock already (nothing moved outside the lots
        // since the last close) is not written again. Looked up for the rows
        // without lot only, which are few beside the lots.
        db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = %1, OSTATOK_NEWPERIOD = %1 FROM SCL_ARTC A WHERE A.ID_SCLAD = SCL_SROK.ID_SCLAD"
                               " AND A.COD_ARTIC = SCL_SROK.ARTICUL AND SCL_SROK.%2 AND %3 AND %4 IS NOT NULL AND NOT (%5 AND %6)")
                    .arg(outside, receivers, plain, lots, d.nullSafeEquals(QStringLiteral("SCL_SROK.OSTATOK"), outside),
                         d.nullSafeEquals(QStringLiteral("SCL_SROK.OSTATOK_NEWPERIOD"), outside)));
        return made;
    }

    void run18(bool single, int source, int destination)
    {
        if (single)
            logf(QStringLiteral("Готовим exp в новой базе и для нового склада -\t%1 "), destination);
        else
            logf(QStringLiteral("Готовим exp в новой базе "));
        const Params src{{"src", source}};
        exec(QStringLiteral("DELETE FROM EXP_PMOV WHERE DATE_PREDM < :d AND TYPDOCM_PR <> :bill AND NOT EXISTS"
                            " (SELECT 1 FROM EXP_PLAT P WHERE P.UNICUM_PLT = EXP_PMOV.UNICUM_PLT AND P.DATE_P_POR >= :d)"),
             QStringLiteral("%1\tУдалили старые проплаты\t%2 "));
        if (single)
            exec(QStringLiteral("DELETE FROM EXP_PMOV WHERE ID_SCLAD <> :src"),
                 QStringLiteral("%1\tУдалили проплаты других складов\t%2 "), src);
        // An old line keeps its unpaid part and what the new period paid of
        // it (P, summed once per line key): first the lines paid so, then
        // the others with P = 0.
        const QString targetArticle = QStringLiteral("SCL_ARTC A JOIN EXPLD_R R ON R.ID_DEST = A.ID_SCLAD"
                                                     " WHERE R.ID_SOUR = EXP_MOVE.ID_SCLAD AND A.COD_ARTIC = EXP_MOVE.NAME_PREDM");
        const auto rest = [&](const QString &p) {
            const QString left = QStringLiteral("(COALESCE(KOLC_PREDM, 0) - COALESCE(KOLC_OPL, 0) + %1)").arg(p);
            const QString share =
                QStringLiteral("(CASE WHEN COALESCE(KOLC_PREDM, 0) = 0 THEN 1 ELSE %1 / KOLC_PREDM END)").arg(left);
            QStringList set;
            for (const char *c : {"SUM_ROZN", "NALOGMONEY", "NALOGVALUT", "NAL_PR_RUB", "NAL_PR_VAL"})
                set << QStringLiteral("%1 = %1 * %2").arg(QString::fromLatin1(c), share);
            set << QStringLiteral("KOLC_PREDM = ") + left << QStringLiteral("KOLC_OPL = ") + p;
            // What follows from the new quantities, in the same write.
            set << QStringLiteral("OPLATA_SCH = CASE WHEN %1 >= %2 THEN %3 ELSE %4 END")
                       .arg(p, left, d.boolLiteral(true), d.boolLiteral(false))
                << QStringLiteral("SUM_OPL = %1 * CENA_PREDM").arg(p) << QStringLiteral("SUMVAL_OPL = %1 * VALUT_CENA").arg(p)
                << QStringLiteral("SUM_PREDM = CENA_PREDM * ") + left << QStringLiteral("SUM_VALUT = VALUT_CENA * ") + left;
            // The target's book prices where it has the article (one of them
            // should a source warehouse go to several), both from one look-up;
            // a line of an article it lacks keeps its own sums.
            set << QStringLiteral("(SUM_UCHET, SUM_UCVAL) = (SELECT COALESCE(MAX(COALESCE(A.UCHET_CENA, 0)) * %1,"
                                  " EXP_MOVE.SUM_UCHET), COALESCE(MAX(COALESCE(A.UCHET_VALT, 0)) * %1, EXP_MOVE.SUM_UCVAL) FROM %2)")
                       .arg(left, targetArticle);
            return set.join(QStringLiteral(", "));
        };
        const QString oldLines = QStringLiteral("TYPDOCM_PR <> :bill AND DATE_PREDM < :d");
        const QString lineKey = QStringLiteral("T.UNICUM_NUM = EXP_MOVE.UNICUM_NUM AND T.NAME_PREDM = EXP_MOVE.NAME_PREDM"
                                               " AND T.ID_SCLAD = EXP_MOVE.ID_SCLAD AND ") +
                                sameLot(QStringLiteral("T"), QStringLiteral("EXP_MOVE"));
        const int paidAfter = db.exec(
            QStringLiteral("UPDATE EXP_MOVE SET %1 FROM (SELECT UNICUM_NUM, NAME_PREDM, ID_SCLAD, COALESCE(PARTIA, '') AS PARTIA, SROK,"
                           " SUM(KOLC_PREDM) AS P FROM EXP_PMOV GROUP BY UNICUM_NUM, NAME_PREDM, ID_SCLAD,"
                           " COALESCE(PARTIA, ''), SROK) T"
                           " WHERE %2 AND %3")
                .arg(rest(QStringLiteral("T.P")), oldLines, lineKey),
            p);
        // The two cover every old line, each once.
        const int oldLineCount = exec(QStringLiteral("UPDATE EXP_MOVE SET %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM EXP_PMOV T WHERE %3)")
                 .arg(rest(QStringLiteral("0")), oldLines, lineKey),
             QStringLiteral("%1\tУбрали старые оплаты пересчитали налог тов. позиции kolc_predm,kolc_opl,NalogMoney\t%2 "),
             {}, paidAfter);
        logf(QStringLiteral("%1\tИзменение шапки накладных старого пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_NAKL"), QStringLiteral("UNICUM_NUM"),
                                    QStringLiteral("DATE_P_POR < :d AND TYPE_DOC <> :bill"), QStringLiteral("ДСП "), true));
        logf(QStringLiteral("%1\tИзменение шапки многоскладских накладных нового пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_NAKL"), QStringLiteral("UNICUM_NUM"),
                                    QStringLiteral("DATE_P_POR >= :d AND ID_SCLAD IS NULL"), QString(), false));
        logf(QStringLiteral("%1\tИзменение шапки платежей старого пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_PLAT"), QStringLiteral("UNICUM_PLT"),
                                    QStringLiteral("DATE_P_POR < :d"), QStringLiteral("ДСП  "), false));
        logf(QStringLiteral("%1\tИзменение шапки многоскладских платежей нового пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_PLAT"), QStringLiteral("UNICUM_PLT"),
                                    QStringLiteral("DATE_P_POR >= :d AND ID_SCLAD IS NULL"), QString(), false));
        logf(QStringLiteral("%1\tПосле свёртывания пересчёт move - oplata_sch,sum_opl,sumval_opl,sum_predm ,sum_valut\t%2 "),
             run.targetName, oldLineCount);
        // Their book sums were set with their quantities; the log counts
        // the lines the target has the article of.
        logf(QStringLiteral("%1\tЗамена учетных сум в муве Sum_uchet = scl_artc.uchet_cena *(Kolc_Predm)\t%2 "), run.targetName,
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM EXP_MOVE WHERE %1 AND EXISTS (SELECT 1 FROM %2)")
                           .arg(oldLines, targetArticle),
                       p)
                 .toInt());
        const QString lines = QStringLiteral("(SELECT %1 FROM EXP_MOVE L WHERE L.UNICUM_NUM = EXP_NAKL.UNICUM_NUM%2)");
        exec(QStringLiteral("UPDATE EXP_NAKL SET OPLATA_SCH = CASE WHEN EXISTS %1 THEN %3 ELSE %4 END,"
                            " CHAST_OPLT = CASE WHEN EXISTS %2 THEN %4 ELSE %3 END,"
                            " SUM_POR = COALESCE(%5, 0), SUM_VALUT = COALESCE(%6, 0), SUM_ROZN = COALESCE(%7, 0)"
                            " WHERE (DATE_P_POR < :d AND TYPE_DOC <> :bill) OR ID_SCLAD IS NULL")
                 .arg(lines.arg(QStringLiteral("1"), QStringLiteral(" AND L.KOLC_PREDM > L.KOLC_OPL")),
                      lines.arg(QStringLiteral("1"), QStringLiteral(" AND L.KOLC_OPL > 0")), d.boolLiteral(false),
                      d.boolLiteral(true), lines.arg(QStringLiteral("SUM(L.SUM_PREDM)"), QString()),
                      lines.arg(QStringLiteral("SUM(L.SUM_VALUT)"), QString()),
                      lines.arg(QStringLiteral("SUM(L.SUM_ROZN)"), QString())),
             QStringLiteral("%1\tПосле свёртывания пересчёт nakl -oplata_sch,chast_oplt, sum_por, sum_valut, sum_Rozn \t%2 "));
        if (!run.multiPaymentRests)
            exec(QStringLiteral("UPDATE EXP_PLAT SET NOTOVAROST = 0, NOTOVARVAL = 0 WHERE ID_SCLAD IS NULL"),
                 QStringLiteral("%1\tУдаление нетоварных остатков в многоскладских платежах\t%2 "));
        const QString pmov = QStringLiteral("COALESCE((SELECT SUM(%1) FROM EXP_PMOV Q WHERE Q.UNICUM_PLT = EXP_PLAT.UNICUM_PLT), 0)");
        exec(QStringLiteral("UPDATE EXP_PLAT SET SUM_POR = COALESCE(NOTOVAROST, 0) + %1, SUMVAL_POR = COALESCE(NOTOVARVAL, 0) + %2")
                 .arg(pmov.arg(QStringLiteral("Q.SUM_PREDM")), pmov.arg(QStringLiteral("Q.SUM_VALUT"))),
             QStringLiteral("%1\tЗамена суммы платежа sum_por = notovarost\t%2 "));
        exec(QStringLiteral("UPDATE EXP_PLAT SET NALOG_POR = %1 + COALESCE(NOTOVAROST, 0) * ABS(COALESCE(NALOGPRCNT, 0))"
                            " / (100 + ABS(COALESCE(NALOGPRCNT, 0))), NALOGVALUT = %2 + COALESCE(NOTOVARVAL, 0)"
                            " * ABS(COALESCE(NALOGPRCNT, 0)) / (100 + ABS(COALESCE(NALOGPRCNT, 0)))")
                 .arg(pmov.arg(QStringLiteral("ABS(Q.NALOGMONEY)")), pmov.arg(QStringLiteral("ABS(Q.NALOGVALUT)"))),
             QStringLiteral("%1\tРасчёт налога вторым способом \t%2 "));
        if (single) {
            const int n = db.exec(QStringLiteral("UPDATE EXP_NAKL SET ID_SCLAD = :src"), src) +
                          db.exec(QStringLiteral("UPDATE EXP_PLAT SET ID_SCLAD = :src"), src);
            logf(QStringLiteral("%1\tПреобразование многоскладских документов в односкладские\t%2 "),
                                run.targetName, n);
        }
        // The target's opening balances less the old lines that come back
        // as documents, so that their recount ends where the source stands;
        // summed once per article and lot, not looked up per row.
        const QString moved = QStringLiteral(
            "(SELECT R.ID_DEST, M.NAME_PREDM%1, SUM(CASE WHEN M.TYPDOCM_PR = :incoming THEN -M.KOLC_PREDM"
            " WHEN M.TYPDOCM_PR = :outgoing THEN M.KOLC_PREDM ELSE 0 END) AS Q FROM EXP_MOVE M JOIN EXPLD_R R"
            " ON R.ID_SOUR = M.ID_SCLAD WHERE M.DATE_PREDM < :d GROUP BY R.ID_DEST, M.NAME_PREDM%2) T");
        const Params kinds{{"incoming", TransferIncoming}, {"outgoing", TransferOutgoing}};
        const QString receivers = QStringLiteral("ID_SCLAD IN (SELECT ID_DEST FROM EXPLD_R)");
        // B_MULTI recounts the goods its lines touch: those of old lines get
        // the stock it will find with their opening, written once, its
        // recount leaving what already holds. Summed once an article over
        // the lines it brings, the old ones for the opening.
        const QString old = QStringLiteral("M.DATE_PREDM < :d");
        const QString coming = QStringLiteral(
            "(SELECT M.ID_SCLAD AS ID_DEST, M.NAME_PREDM, SUM(CASE WHEN %1 AND M.TYPDOCM_PR = :incoming THEN -M.KOLC_PREDM"
            " WHEN %1 AND M.TYPDOCM_PR = :outgoing THEN M.KOLC_PREDM ELSE 0 END) AS Q, %2"
            " FROM (%3) M GROUP BY M.ID_SCLAD, M.NAME_PREDM HAVING MAX(CASE WHEN %1 THEN 1 ELSE 0 END) = 1) T")
                                   .arg(old, StockSumsOfLines(), MultiComingLines());
        const QString opening = QStringLiteral("(COALESCE(SCL_ARTC.NACH_KOLCH, 0) + T.Q)");
        exec(QStringLiteral("UPDATE SCL_ARTC SET NACH_KOLCH = %1, %2 FROM %3"
                            " WHERE SCL_ARTC.ID_SCLAD = T.ID_DEST AND SCL_ARTC.COD_ARTIC = T.NAME_PREDM")
                 .arg(opening, StockWithComingLines(opening), coming),
             QStringLiteral("%1\tПодкручиваем начальное кол-во в спр. товаров\t%2 "), StockRecountParams());
        // Every returning line is taken out of its lot's opening as out of
        // its article's: a lot the carry-over left out gets its row first.
        exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                            " SELECT M.NAME_PREDM, R.ID_DEST, MAX(M.PARTIA), M.SROK, 0, 0 FROM EXP_MOVE M JOIN EXPLD_R R"
                            " ON R.ID_SOUR = M.ID_SCLAD WHERE M.DATE_PREDM < :d AND M.TYPDOCM_PR IN (:incoming, :outgoing)"
                            " AND (COALESCE(M.PARTIA, '') <> '' OR M.SROK IS NOT NULL) AND NOT EXISTS (SELECT 1 FROM SCL_SROK L"
                            " WHERE L.ID_SCLAD = R.ID_DEST AND L.ARTICUL = M.NAME_PREDM AND COALESCE(L.PARTIA, '') ="
                            " COALESCE(M.PARTIA, '') AND %1) GROUP BY M.NAME_PREDM, R.ID_DEST, COALESCE(M.PARTIA, ''), M.SROK")
                 .arg(d.nullSafeEquals(QStringLiteral("L.SROK"), QStringLiteral("M.SROK"))),
             QString(), kinds);
        // Every lot of the receivers written at most once: the last prices
        // move on (N1, N2 take N5, N6 as they were), the article's opening
        // prices come in (a lot of no article keeps its prices), the opening
        // stock is the stock less the old lines that come back. The stock
        // itself is left: B_MULTI's recount sets it from the opening and the
        // lines, and finds it holding for a lot of old lines alone. The lots
        // of old lines take their article's prices (if it has one) joined
        // inside the sums, so that each engine reads those once.
        const QString movedLots =
            QStringLiteral("(SELECT T.ID_DEST, T.NAME_PREDM, T.LOT, T.SROK, T.Q, CASE WHEN A.COD_ARTIC IS NULL THEN 0 ELSE 1 END"
                           " AS PRICED, A.UCHET_0_C AS C0, A.UCHET_0_VL AS V0 FROM %1 LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = T.NAME_PREDM"
                           " AND A.ID_SCLAD = T.ID_DEST) T")
                .arg(moved.arg(QStringLiteral(", COALESCE(M.PARTIA, '') AS LOT, M.SROK"),
                               QStringLiteral(", COALESCE(M.PARTIA, ''), M.SROK")));
        const QString ofMoved = QStringLiteral("SCL_SROK.ID_SCLAD = T.ID_DEST AND SCL_SROK.ARTICUL = T.NAME_PREDM"
                                               " AND COALESCE(SCL_SROK.PARTIA, '') = T.LOT AND %1")
                                    .arg(d.nullSafeEquals(QStringLiteral("SCL_SROK.SROK"), QStringLiteral("T.SROK")));
        // A lot of no old line: the warehouse pairs first (CROSS JOIN keeps
        // SQLite to that order), then its lines by warehouse and article.
        const QString unmoved = QStringLiteral("NOT EXISTS (SELECT 1 FROM EXPLD_R R CROSS JOIN EXP_MOVE M WHERE M.ID_SCLAD = R.ID_SOUR"
                                               " AND M.DATE_PREDM < :d AND R.ID_DEST = SCL_SROK.ID_SCLAD"
                                               " AND M.NAME_PREDM = SCL_SROK.ARTICUL AND COALESCE(M.PARTIA, '') ="
                                               " COALESCE(SCL_SROK.PARTIA, '') AND %1)")
                                    .arg(d.nullSafeEquals(QStringLiteral("M.SROK"), QStringLiteral("SCL_SROK.SROK")));
        const QList<std::pair<QString, QString>> lastPrices{{QStringLiteral("N1"), QStringLiteral("SCL_SROK.N5")},
                                                            {QStringLiteral("N2"), QStringLiteral("SCL_SROK.N6")}};
        QStringList prices;
        for (const auto &[column, value] : lastPrices)
            prices << column + QStringLiteral(" = ") + value;
        const QString ofArticle = QStringLiteral("A.COD_ARTIC = SCL_SROK.ARTICUL AND A.ID_SCLAD = SCL_SROK.ID_SCLAD");
        QStringList movedPrices;
        for (const auto &[column, price] : {std::pair{"N3", "C0"}, {"N5", "C0"}, {"N4", "V0"}, {"N6", "V0"}})
            movedPrices << QStringLiteral("%1 = CASE WHEN T.PRICED = 1 THEN T.%2 ELSE SCL_SROK.%1 END")
                               .arg(QLatin1String(column), QLatin1String(price));
        const int movedCount =
            exec(QStringLiteral("UPDATE SCL_SROK SET %1, OSTATOK_NEWPERIOD = COALESCE(SCL_SROK.OSTATOK, 0) + T.Q, %2 FROM %3 WHERE %4")
                     .arg(prices.join(QStringLiteral(", ")), movedPrices.join(QStringLiteral(", ")), movedLots, ofMoved),
                 QString(), kinds);
        logf(QStringLiteral("%1\tПодкручиваем остаток(OSTATOK) в спр. партий\t%2 "), run.targetName, movedCount);
        // The lots of no old line take their article's prices where it has
        // one, in the form each engine writes fastest; a lot that holds them
        // already (its article's price held since the last close) is not
        // written again. The log counts every lot of the receivers.
        const int lotCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_SROK WHERE ") + receivers).toInt();
        for (const QString &sql : d.updateFromJoined(
                 {QStringLiteral("SCL_SROK"),
                  lastPrices + QList<std::pair<QString, QString>>{{QStringLiteral("OSTATOK_NEWPERIOD"),
                                                                   QStringLiteral("SCL_SROK.OSTATOK")}},
                  {{QStringLiteral("N3"), QStringLiteral("A.UCHET_0_C")},
                   {QStringLiteral("N5"), QStringLiteral("A.UCHET_0_C")},
                   {QStringLiteral("N4"), QStringLiteral("A.UCHET_0_VL")},
                   {QStringLiteral("N6"), QStringLiteral("A.UCHET_0_VL")}},
                  QStringLiteral("SCL_ARTC A"),
                  ofArticle,
                  QStringLiteral("SCL_SROK.%1 AND %2").arg(receivers, unmoved)}))
            exec(sql, QString());
        logf(QStringLiteral("%1\tПодкручиваем учётные цены(scl_srok.n3=scl_artc.uchet_0_c) в спр. партий\t%2 "), run.targetName,
             lotCount + keepStockOutsideLots(receivers));
    }
};

mrl::db::ProcResult holdOverpayment(mrl::db::ProcContext &c)
{
    Database &db = c.db();
    RequirePeriodClosingRight(db);
    const QString column = c.param(QStringLiteral("in_currency")).toBool() ? QStringLiteral("SUMVAL_POR") : QStringLiteral("SUM_POR");
    const double expected = mrl::db::CheckedMoney(c.param(QStringLiteral("stored")), QStringLiteral("Сумма переплаты"));
    const QVariant stored = db.scalar(QStringLiteral("SELECT %1 FROM SCL_PLAT WHERE UNICUM_PLT = :u").arg(column)
                                          + db.dialect().forUpdate(),
                                      {{"u", c.param(QStringLiteral("unicum_plt")).toInt()}});
    mrl::db::ProcResult out;
    out.returnValue = stored.isValid() && std::abs(stored.toDouble() - expected) <= 5e-5 ? 0 : 1;
    return out;
}

mrl::db::ProcResult newPeriodDocuments(mrl::db::ProcContext &c)
{
    Database &db = c.db();
    RequirePeriodClosingRight(db);
    TNewPeriodDocuments run;
    run.date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата начала нового периода:"));
    if (!run.date.isValid())
        throw mrl::Error(QStringLiteral("Не указана дата начала нового периода"));
    run.multiPaymentRests = c.param(QStringLiteral("multi_rests")).toBool();
    run.sumDecimals = std::clamp(c.param(QStringLiteral("sum_decimals")).toInt(), 0, 6);
    run.sources = IdsOfValue(c.param(QStringLiteral("sources")), QStringLiteral("склада"));
    run.destinations = IdsOfValue(c.param(QStringLiteral("destinations")), QStringLiteral("склада"));
    run.targetName = c.param(QStringLiteral("target_name")).toString().left(128);
    if (run.sources.isEmpty() || run.sources.size() != run.destinations.size())
        throw mrl::Error(QStringLiteral("Нет соответствия складов!"));
    for (int id : run.destinations)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", id}}).isValid())
            throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(id));
    mrl::db::ResultTable steps;
    steps.fields = QStringList{QStringLiteral("FORMAT"), QStringLiteral("V1"), QStringLiteral("V2")};
    MakeNewPeriodDocuments(db, run, [&steps](const QString &format, const QStringList &values) {
        steps.rows.push_back({format, values.value(0), values.value(1)});
    });
    const QString mark = c.param(QStringLiteral("mark")).toString();
    if (!mark.isEmpty())
        for (int i = 0; i < run.sources.size(); ++i)
            RecordPeriodClose(db, c.param(QStringLiteral("source_base")).toString(), run.sources.at(i), mark, run.date,
                              run.destinations.at(i));
    mrl::db::ProcResult out;
    out.resultSets.push_back(std::move(steps));
    return out;
}

} // namespace

void RequirePeriodClosingRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("NNewPeriodNew")))
        RequireConnectionLoginRight(db, QStringLiteral("NNewPeriodOld"));
}

void MakeNewPeriodDocuments(Database db, const TNewPeriodDocuments &run, const TNewPeriodLog &log)
{
    TransferRework rework{db, run, log};
    rework.run18(run.destinations.size() == 1, run.sources.value(0), run.destinations.value(0));
    rework.logf(QStringLiteral("начало создания документов нового периода"));
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("B_MULTI"), {{"ISTATUS", 2}, {"ALL_ARTC", 2}, {"ALL_DOC", 1}, {"IPRC_PLT", 0}});
    if (r.returnValue != 0)
        throw mrl::Error(QStringLiteral("B_MULTI вернула код %1").arg(r.returnValue));
}

void RegisterNewPeriodDocuments(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_NEW_PERIOD_DOCUMENTS"), &newPeriodDocuments);
    registry.registerProcedure(QStringLiteral("I_HOLD_OVERPAYMENT"), &holdOverpayment);
}

} // namespace srv
