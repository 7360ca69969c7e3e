#include "tvrx_cs/period/model/PeriodTransfer.h"

#include "server/period/PeriodMark.h"

#include "platform/base/Errors.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSysInfo>

#include <signal.h>

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

const QString TransferBill = QStringLiteral("С");
const QString TransferIncoming = QStringLiteral("П");
const QString TransferOutgoing = QStringLiteral("Р");
// A run whose holder on another computer has not written for so long is
// taken for dead.
constexpr int TransferStaleMinutes = 15;

QString transferIdList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// ":s0, :s1 ..." for the source warehouses, bound by transferSourceParams.
QString transferSourceMarks(const QList<int> &sources)
{
    QStringList marks;
    for (int i = 0; i < sources.size(); ++i)
        marks << QStringLiteral(":s%1").arg(i);
    return marks.join(QStringLiteral(", "));
}

Params transferSourceParams(const QList<int> &sources, const QDate &date)
{
    Params p{{"d", date}, {"bill", TransferBill}};
    for (int i = 0; i < sources.size(); ++i)
        p.insert(QStringLiteral("s%1").arg(i), sources.at(i));
    return p;
}

// The selections of the source, "S" standing for the source warehouses.
// The lines that go: bills held in the accounting whole, every line of
// the new period, and the old period's lines left unpaid or paid in the
// new period.
QString transferLineSet(const mrl::db::Dialect &d)
{
    return QStringLiteral(
               "M.ID_SCLAD IN (S) AND ((M.TYPDOCM_PR = :bill AND M.STND_UCHET = %1)"
               " OR (M.TYPDOCM_PR <> :bill AND M.DATE_PREDM >= :d)"
               " OR (M.TYPDOCM_PR <> :bill AND M.DATE_PREDM < :d AND (COALESCE(M.KOLC_PREDM, 0) - COALESCE(M.KOLC_OPL, 0) > 0.000005"
               " OR EXISTS (SELECT 1 FROM SCL_PMOV Q JOIN SCL_PLAT P ON P.UNICUM_PLT = Q.UNICUM_PLT"
               " WHERE Q.UNICUM_NUM = M.UNICUM_NUM AND Q.NAME_PREDM = M.NAME_PREDM AND Q.ID_SCLAD = M.ID_SCLAD"
               " AND COALESCE(Q.PARTIA, '') = COALESCE(M.PARTIA, '') AND %2 AND P.DATE_P_POR >= :d))))")
        .arg(d.boolLiteral(true), d.nullSafeEquals(QStringLiteral("Q.SROK"), QStringLiteral("M.SROK")));
}

QString transferDocumentSet(const mrl::db::Dialect &d)
{
    return QStringLiteral("SELECT M.UNICUM_NUM FROM SCL_MOVE M WHERE ") + transferLineSet(d);
}

// The payments that go: of the new period (also those without warehouse
// that pay in a source warehouse); old ones paying a bill or a new-period
// line of a source warehouse, or keeping a non-goods remainder.
QString transferPaymentSet()
{
    const QString ours = QStringLiteral(
        "(P.ID_SCLAD IN (S) OR (P.ID_SCLAD IS NULL AND EXISTS (SELECT 1 FROM SCL_PMOV Q WHERE Q.UNICUM_PLT = P.UNICUM_PLT"
        " AND Q.ID_SCLAD IN (S))))");
    return QStringLiteral(
               "SELECT P.UNICUM_PLT FROM SCL_PLAT P WHERE (P.DATE_P_POR >= :d AND %1)"
               " OR (P.DATE_P_POR < :d AND %1 AND (ABS(COALESCE(P.NOTOVAROST, 0)) > 0.000005"
               " OR ABS(COALESCE(P.NOTOVARVAL, 0)) > 0.000005))"
               " OR (P.DATE_P_POR < :d AND EXISTS (SELECT 1 FROM SCL_PMOV Q JOIN SCL_NAKL N ON N.UNICUM_NUM = Q.UNICUM_NUM"
               " WHERE Q.UNICUM_PLT = P.UNICUM_PLT AND Q.ID_SCLAD IN (S) AND N.TYPE_DOC = :bill AND N.ID_SCLAD IN (S)))"
               " OR (P.DATE_P_POR < :d AND EXISTS (SELECT 1 FROM SCL_PMOV Q JOIN SCL_MOVE M ON M.UNICUM_NUM = Q.UNICUM_NUM"
               " AND M.NAME_PREDM = Q.NAME_PREDM WHERE Q.UNICUM_PLT = P.UNICUM_PLT AND Q.ID_SCLAD IN (S)"
               " AND M.ID_SCLAD IN (S) AND M.DATE_PREDM >= :d))")
        .arg(ours);
}

struct TransferSelection {
    QString copy;  // EXP_*
    QString table; // SCL_*
    QString where; // over alias X
    QString order;
    QString logText;
};

QList<TransferSelection> transferSelections(const mrl::db::Dialect &d)
{
    const QString docs = transferDocumentSet(d), pays = transferPaymentSet();
    // A payment line of a document that stays behind would point nowhere.
    return {
        {"EXP_NAKL", "SCL_NAKL", "X.UNICUM_NUM IN (" + docs + ")", "X.TYPE_DOC DESC, X.DATE_P_POR, X.UNICUM_NUM",
         "накладные(scl_nakl)\tперенесено позиций\t%1 "},
        {"EXP_ADDN", "SCL_ADDN", "X.UNICUM_NUM IN (" + docs + ")", "X.UNICUM_NUM", "накладные(scl_addn)\tперенесено позиций\t%1 "},
        {"EXP_MOVE", "SCL_MOVE", QString(transferLineSet(d)).replace(QStringLiteral("M."), QStringLiteral("X.")),
         "X.TYPDOCM_PR DESC, X.DATE_PREDM, X.RECNO", "накладные(scl_move)\tперенесено позиций\t%1 "},
        {"EXP_PLAT", "SCL_PLAT", "X.UNICUM_PLT IN (" + pays + ")", "X.DATE_P_POR, X.UNICUM_PLT",
         "платежи (scl_plat)\tперенесено позиций\t%1 "},
        {"EXP_ADDP", "SCL_ADDP", "X.UNICUM_PLT IN (" + pays + ")", "X.UNICUM_PLT", "платежи (scl_addp)\tперенесено позиций\t%1 "},
        {"EXP_PMOV", "SCL_PMOV",
         "X.ID_SCLAD IN (S) AND (EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.UNICUM_NUM = X.UNICUM_NUM AND " +
             transferLineSet(d) + ") OR (COALESCE(X.UNICUM_NUM, 0) = 0 AND X.UNICUM_PLT IN (" + pays + ")))",
         "X.RECNO", "платежи (scl_pmov)\tперенесено позиций\t%1 "},
    };
}

QStringList transferColumns(Database db, const QString &table)
{
    QStringList names;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        names << c.name.toUpper();
    return names;
}

QString transferMessage(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const mrl::Error *>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

// --- the run's hold on the target ---------------------------------------------

QString transferHolder()
{
    return QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
}

bool transferHolderAlive(const QString &holder, const QDateTime &alive)
{
    const qsizetype colon = holder.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && holder.left(colon) == QSysInfo::machineHostName()) {
        bool ok = false;
        const qint64 pid = holder.mid(colon + 1).toLongLong(&ok);
        if (ok && pid == QCoreApplication::applicationPid())
            return true;
        // A process of this computer that is gone holds nothing.
        return ok && pid > 0 && ::kill(pid_t(pid), 0) == 0;
    }
    return alive.isValid() && alive.secsTo(QDateTime::currentDateTime()) < TransferStaleMinutes * 60;
}

class TransferRunHold {
public:
    TransferRunHold(Database target, const QString &targetName) : m_db(target)
    {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        Query q(m_db, QStringLiteral("SELECT HOLDER, ALIVE FROM EXP_RUN WHERE ID = 1 ") + m_db.dialect().forUpdate());
        q.exec();
        if (q.next()) {
            const QString holder = q.value(0).toString();
            if (transferHolderAlive(holder, q.value(1).toDateTime()))
                throw mrl::Error(QStringLiteral("В базу %1 уже идет перенос документов нового периода (%2)."
                                                " Дождитесь его конца.")
                                     .arg(targetName, holder));
            q.next();
            m_db.exec(QStringLiteral("DELETE FROM EXP_RUN WHERE ID = 1"));
        }
        const QDateTime now = QDateTime::currentDateTime();
        try {
            m_db.exec(QStringLiteral("INSERT INTO EXP_RUN (ID, HOLDER, STARTED, ALIVE) VALUES (1, :h, :t, :t)"),
                      {{"h", transferHolder()}, {"t", now}});
            tx.commit();
        } catch (const mrl::db::SqlError &e) {
            if (e.kind() != mrl::db::SqlError::Kind::UniqueKey)
                throw;
            throw mrl::Error(QStringLiteral("В базу %1 уже идет перенос документов нового периода."
                                            " Дождитесь его конца.")
                                 .arg(targetName));
        }
        m_held = true;
    }
    ~TransferRunHold()
    {
        if (!m_held)
            return;
        try {
            m_db.exec(QStringLiteral("DELETE FROM EXP_RUN WHERE ID = 1 AND HOLDER = :h"), {{"h", transferHolder()}});
        } catch (...) {
            // A hold left behind goes stale with its process.
        }
    }
    void Alive()
    {
        m_db.exec(QStringLiteral("UPDATE EXP_RUN SET ALIVE = :t WHERE ID = 1"), {{"t", QDateTime::currentDateTime()}});
    }

private:
    Database m_db;
    bool m_held = false;
};

// --- checks before anything is written ----------------------------------------

void transferCheckTarget(TPeriodClosing &run)
{
    Database target = run.target;
    if (target.isNull())
        throw mrl::Error(QStringLiteral("Выберите базу для перехода!"));
    const QString name = run.targetName;
    QSet<int> warehouses;
    try {
        for (const TWarehouseEntry &w : ListWarehouses(target))
            warehouses.insert(w.id);
    } catch (const mrl::Error &) {
        throw mrl::Error(QString::fromUtf8(TargetWarehousesUnavailableText));
    }
    if (run.destinations.isEmpty() || run.destinations.size() != run.sources.size())
        throw mrl::Error(QStringLiteral("Нет соответствия складов!"));
    for (int id : run.destinations)
        if (!warehouses.contains(id))
            throw mrl::Error(QString::fromUtf8(TargetWarehousesUnavailableText) +
                             QStringLiteral("\nВ базе %1 нет склада %2").arg(name).arg(id));
    mrl::db::Catalogue cat = target.catalogue();
    for (const char *t : {"EXPLD_R", "EXP_RUN", "PERIOD_CLOSE"})
        if (!cat.tableExists(QString::fromLatin1(t)))
            throw mrl::Error(QStringLiteral("В базе %1 нет таблицы %2").arg(name, QString::fromLatin1(t)));
    for (const TExportTable &t : ExportTables) {
        const QString copy = QString::fromLatin1(t.copy), table = QString::fromLatin1(t.table);
        if (!cat.tableExists(copy))
            throw mrl::Error(QStringLiteral("В базе %1 нет таблицы %2").arg(name, copy));
        const QStringList have = transferColumns(target, copy);
        for (const QString &c : transferColumns(run.source, table))
            if (!have.contains(c))
                throw mrl::Error(QStringLiteral("В таблице %1 базы %2 нет колонки %3").arg(copy, name, c));
        for (const QString &c : transferColumns(target, table))
            if (!have.contains(c))
                throw mrl::Error(QStringLiteral("В таблице %1 базы %2 нет колонки %3").arg(copy, name, c));
    }
}

// --- copying ------------------------------------------------------------------

int transferCopy(TPeriodClosing &run, const TransferSelection &s, const TTransferSettings &settings,
                 TransferRunHold &hold)
{
    Database source = run.source, target = run.target;
    const QStringList columns = transferColumns(source, s.table);
    QStringList select;
    for (const QString &c : columns)
        select << QStringLiteral("X.") + c;
    QString where = s.where;
    where.replace(QStringLiteral("(S)"), QLatin1Char('(') + transferSourceMarks(run.sources) + QLatin1Char(')'));
    Query read(source, QStringLiteral("SELECT %1 FROM %2 X WHERE %3 ORDER BY %4")
                           .arg(select.join(QStringLiteral(", ")), s.table, where, s.order));
    read.bindAll(transferSourceParams(run.sources, run.options.date));
    read.exec();
    int copied = 0;
    bool more = read.next();
    while (more) {
        mrl::db::Transaction tx(target, mrl::db::TxMode::Write);
        mrl::db::BatchInsert ins(target, s.copy, columns);
        try {
            for (int inBatch = 0; more && inBatch < settings.batchRows; ++inBatch, more = read.next()) {
                QVariantList values;
                values.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    values << read.value(i);
                ins.add(values);
            }
            ins.flush();
        } catch (const mrl::db::SqlError &e) {
            // A row already there would be lost or doubled: the run stops.
            if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
                throw mrl::Error(QStringLiteral("В таблице %1 базы %2 уже есть строка с тем же ключом: перенос остановлен")
                                     .arg(s.copy, run.targetName));
            throw;
        }
        hold.Alive();
        tx.commit();
        copied += ins.rowsWritten();
        if (settings.reached)
            settings.reached(QStringLiteral("batch"), s.copy);
    }
    return copied;
}

// --- the rework in the target -------------------------------------------------

struct TransferRework {
    TPeriodClosing &run;
    const TTransferSettings &settings;
    Database db = run.target;
    const mrl::db::Dialect &d = db.dialect();
    Params p{{"d", run.options.date}, {"bill", TransferBill}};

    int exec(const QString &sql, const QString &text, const Params &extra = {}, int before = 0)
    {
        Params all = p;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            all.insert(it.key(), it.value());
        const int n = before + db.exec(sql, all);
        if (!text.isEmpty())
            run.log.AddTimedFmt(text, run.targetName, n);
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
            const QString sum = QString::number(q.value(1).toDouble(), 'f', settings.sumDecimals);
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
    void keepStockOutsideLots(const QString &receivers)
    {
        const QString lotted = QStringLiteral("(COALESCE(L.PARTIA, '') <> '' OR L.SROK IS NOT NULL)");
        const QString lots = QStringLiteral("(SELECT SUM(COALESCE(L.OSTATOK, 0)) FROM SCL_SROK L WHERE L.ID_SCLAD = A.ID_SCLAD"
                                            " AND L.ARTICUL = A.COD_ARTIC AND %1)").arg(lotted);
        const QString plain = QStringLiteral("COALESCE(SCL_SROK.PARTIA, '') = '' AND SCL_SROK.SROK IS NULL");
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                               " SELECT A.COD_ARTIC, A.ID_SCLAD, NULL, NULL, 0, 0 FROM SCL_ARTC A WHERE A.%1"
                               " AND ABS(COALESCE(A.NACH_KOLCH, 0) - %2) > 0.000005 AND NOT EXISTS (SELECT 1 FROM SCL_SROK"
                               " WHERE SCL_SROK.ID_SCLAD = A.ID_SCLAD AND SCL_SROK.ARTICUL = A.COD_ARTIC AND %3)")
                    .arg(receivers, lots, plain));
        db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(A.NACH_KOLCH, 0) - %1 FROM SCL_ARTC A"
                               " WHERE A.ID_SCLAD = SCL_SROK.ID_SCLAD AND A.COD_ARTIC = SCL_SROK.ARTICUL AND SCL_SROK.%2 AND %3"
                               " AND %1 IS NOT NULL")
                    .arg(lots, receivers, plain));
    }

    void run18(bool single, int source, int destination)
    {
        if (single)
            run.log.AddTimedFmt(QStringLiteral("Готовим exp в новой базе и для нового склада -\t%1 "), destination);
        else
            run.log.AddTimed(QStringLiteral("Готовим exp в новой базе "));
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
        const auto rest = [&](const QString &p) {
            const QString left = QStringLiteral("(COALESCE(KOLC_PREDM, 0) - COALESCE(KOLC_OPL, 0) + %1)").arg(p);
            const QString share =
                QStringLiteral("(CASE WHEN COALESCE(KOLC_PREDM, 0) = 0 THEN 1 ELSE %1 / KOLC_PREDM END)").arg(left);
            QStringList set;
            for (const char *c : {"SUM_ROZN", "NALOGMONEY", "NALOGVALUT", "NAL_PR_RUB", "NAL_PR_VAL"})
                set << QStringLiteral("%1 = %1 * %2").arg(QString::fromLatin1(c), share);
            set << QStringLiteral("KOLC_PREDM = ") + left << QStringLiteral("KOLC_OPL = ") + p;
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
        exec(QStringLiteral("UPDATE EXP_MOVE SET %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM EXP_PMOV T WHERE %3)")
                 .arg(rest(QStringLiteral("0")), oldLines, lineKey),
             QStringLiteral("%1\tУбрали старые оплаты пересчитали налог тов. позиции kolc_predm,kolc_opl,NalogMoney\t%2 "),
             {}, paidAfter);
        run.log.AddTimedFmt(QStringLiteral("%1\tИзменение шапки накладных старого пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_NAKL"), QStringLiteral("UNICUM_NUM"),
                                    QStringLiteral("DATE_P_POR < :d AND TYPE_DOC <> :bill"), QStringLiteral("ДСП "), true));
        run.log.AddTimedFmt(QStringLiteral("%1\tИзменение шапки многоскладских накладных нового пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_NAKL"), QStringLiteral("UNICUM_NUM"),
                                    QStringLiteral("DATE_P_POR >= :d AND ID_SCLAD IS NULL"), QString(), false));
        run.log.AddTimedFmt(QStringLiteral("%1\tИзменение шапки платежей старого пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_PLAT"), QStringLiteral("UNICUM_PLT"),
                                    QStringLiteral("DATE_P_POR < :d"), QStringLiteral("ДСП  "), false));
        run.log.AddTimedFmt(QStringLiteral("%1\tИзменение шапки многоскладских платежей нового пер.\t%2 "), run.targetName,
                            grounds(QStringLiteral("EXP_PLAT"), QStringLiteral("UNICUM_PLT"),
                                    QStringLiteral("DATE_P_POR >= :d AND ID_SCLAD IS NULL"), QString(), false));
        exec(QStringLiteral("UPDATE EXP_MOVE SET OPLATA_SCH = CASE WHEN KOLC_OPL >= KOLC_PREDM THEN %1 ELSE %2 END,"
                            " SUM_OPL = KOLC_OPL * CENA_PREDM, SUMVAL_OPL = KOLC_OPL * VALUT_CENA,"
                            " SUM_PREDM = CENA_PREDM * KOLC_PREDM, SUM_VALUT = VALUT_CENA * KOLC_PREDM WHERE %3")
                 .arg(d.boolLiteral(true), d.boolLiteral(false), oldLines),
             QStringLiteral("%1\tПосле свёртывания пересчёт move - oplata_sch,sum_opl,sumval_opl,sum_predm ,sum_valut\t%2 "));
        exec(QStringLiteral("UPDATE EXP_MOVE SET SUM_UCHET = COALESCE(A.UCHET_CENA, 0) * KOLC_PREDM,"
                            " SUM_UCVAL = COALESCE(A.UCHET_VALT, 0) * KOLC_PREDM FROM SCL_ARTC A JOIN EXPLD_R R"
                            " ON R.ID_DEST = A.ID_SCLAD WHERE R.ID_SOUR = EXP_MOVE.ID_SCLAD AND A.COD_ARTIC = EXP_MOVE.NAME_PREDM"
                            " AND %1")
                 .arg(oldLines),
             QStringLiteral("%1\tЗамена учетных сум в муве Sum_uchet = scl_artc.uchet_cena *(Kolc_Predm)\t%2 "));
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
        if (!run.options.multiPaymentRests)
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
            run.log.AddTimedFmt(QStringLiteral("%1\tПреобразование многоскладских документов в односкладские\t%2 "),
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
        exec(QStringLiteral("UPDATE SCL_ARTC SET NACH_KOLCH = COALESCE(NACH_KOLCH, 0) + T.Q FROM %1"
                            " WHERE SCL_ARTC.ID_SCLAD = T.ID_DEST AND SCL_ARTC.COD_ARTIC = T.NAME_PREDM")
                 .arg(moved.arg(QString(), QString())),
             QStringLiteral("%1\tПодкручиваем начальное кол-во в спр. товаров\t%2 "), kinds);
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
        exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK, 0) + T.Q FROM %1"
                            " WHERE SCL_SROK.ID_SCLAD = T.ID_DEST AND SCL_SROK.ARTICUL = T.NAME_PREDM"
                            " AND COALESCE(SCL_SROK.PARTIA, '') = T.LOT AND %2")
                 .arg(moved.arg(QStringLiteral(", COALESCE(M.PARTIA, '') AS LOT, M.SROK"),
                                QStringLiteral(", COALESCE(M.PARTIA, ''), M.SROK")),
                      d.nullSafeEquals(QStringLiteral("SCL_SROK.SROK"), QStringLiteral("T.SROK"))),
             QStringLiteral("%1\tПодкручиваем остаток(OSTATOK) в спр. партий\t%2 "), kinds);
        keepStockOutsideLots(receivers);
        db.exec(QStringLiteral("UPDATE SCL_SROK SET N1 = N5, N2 = N6 WHERE ") + receivers);
        db.exec(QStringLiteral("UPDATE SCL_SROK SET N3 = A.UCHET_0_C, N5 = A.UCHET_0_C, N4 = A.UCHET_0_VL, N6 = A.UCHET_0_VL"
                               " FROM SCL_ARTC A WHERE A.COD_ARTIC = SCL_SROK.ARTICUL AND A.ID_SCLAD = SCL_SROK.ID_SCLAD"
                               " AND SCL_SROK.") + receivers);
        exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK_NEWPERIOD = OSTATOK WHERE ") + receivers,
             QStringLiteral("%1\tПодкручиваем учётные цены(scl_srok.n3=scl_artc.uchet_0_c) в спр. партий\t%2 "));
    }
};

// The source warehouses refuse saves from before the run reads them until
// the target has committed. In the same database, or called by the
// carry-over with the source already read in its snapshot, the caller
// holds the mark and closes the period.
bool transferHoldsSource(const TPeriodClosing &run)
{
    return !run.sameDatabase() && !run.source.inTransaction();
}

} // namespace

QString TWarehouseEntry::Text() const
{
    return QStringLiteral("№%1 - %2").arg(id).arg(name);
}

mrl::db::Database ConnectExport(const mrl::db::ConnectionParams &login, const QString &name, const QString &connection)
{
    // A database of the same server, never a path elsewhere: on SQLite a
    // file of the company file's own folder.
    const QString base = name.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") || base.contains(QLatin1Char('/')) ||
        base.contains(QLatin1Char('\\')) || base.contains(QChar(0)))
        throw mrl::Error(QStringLiteral("Недопустимое имя базы «%1»").arg(base));
    mrl::db::ConnectionParams p = login.withDatabase(base);
    p.createIfMissing = false;
    p.requiredTable = QStringLiteral("SCLAD_R");
    if (Database old = Database::find(connection); !old.isNull())
        old.remove();
    return Database::open(p, connection);
}

QList<TWarehouseEntry> ListWarehouses(mrl::db::Database db)
{
    QList<TWarehouseEntry> list;
    try {
        Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD, ID_SCLAD"));
        q.exec();
        while (q.next())
            list << TWarehouseEntry{q.value(0).toInt(), q.value(1).toString()};
    } catch (const mrl::Error &) {
        throw mrl::Error(QString::fromUtf8(TargetWarehousesUnavailableText));
    }
    return list;
}

bool IsWarehouseNameFree(mrl::db::Database db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return true;
    return !db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE NAME_SCLAD = :n"), {{"n", name}}).isValid();
}

int ClearExportTables(mrl::db::Database target)
{
    mrl::db::Transaction tx(target, mrl::db::TxMode::Write);
    int rows = 0;
    for (const TExportTable &t : ExportTables)
        rows += target.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t.copy));
    rows += target.exec(QStringLiteral("DELETE FROM EXPLD_R"));
    tx.commit();
    return rows;
}

void TransferDocuments(TPeriodClosing &run, const TTransferSettings &settings)
{
    TPeriodLog &log = run.log;
    const bool holds = transferHoldsSource(run);
    QString mark; // set once this run has marked the source
    try {
        transferCheckTarget(run);
        const QString base = run.source.catalogue().currentDatabase();
        if (holds) {
            // A run killed after the target committed left its mark: only
            // the source is to be closed.
            const srv::TPeriodCloseRecord done =
                srv::RecordedPeriodClose(run.target, base, run.sources.first(), srv::PeriodMarkOf(run.source, run.sources.first()));
            if (done.receiver >= 0) {
                log.AddTimedFmt(QStringLiteral("перенос из базы-%1 в базу-%2 на %3 уже выполнен, закрываем период складов %4"),
                                base, run.targetName, done.date.toString(QStringLiteral("dd.MM.yyyy")),
                                transferIdList(run.sources));
                srv::ClosePeriodAndLiftMark(run.source, run.sources, done.date, run.sources);
                return;
            }
        }
        TransferRunHold hold(run.target, run.targetName);
        const bool single = run.destinations.size() == 1;
        log.AddTimedFmt(QStringLiteral("перенос неплаченных документов из базы-%1 в базу-%2"), base, run.targetName);
        log.AddTimed(QStringLiteral("подготовка"));
        ClearExportTables(run.target);
        log.AddTimedFmt(QStringLiteral("Соответствие складов исх.-%1,цел.-%2"), transferIdList(run.sources),
                        transferIdList(run.destinations));
        {
            mrl::db::Transaction tx(run.target, mrl::db::TxMode::Write);
            for (int i = 0; i < run.destinations.size(); ++i)
                run.target.exec(QStringLiteral("INSERT INTO EXPLD_R (ID_SOUR, ID_DEST) VALUES (:s, :d)"),
                                {{"s", run.sources.at(i)}, {"d", run.destinations.at(i)}});
            tx.commit();
        }

        if (holds) {
            const QString own = run.NewMarkText();
            srv::SetPeriodMark(run.source, run.sources, own);
            mark = own;
        }
        {
            // One snapshot of the source for every selection.
            mrl::db::Transaction read(run.source, mrl::db::TxMode::Snapshot);
            for (const TransferSelection &s : transferSelections(run.source.dialect()))
                log.AddTimedFmt(s.logText, transferCopy(run, s, settings, hold));
            read.commit();
        }

        mrl::db::Transaction tx(run.target, mrl::db::TxMode::Write);
        TransferRework{run, settings}.run18(single, run.sources.first(), run.destinations.first());
        log.AddTimed(QStringLiteral("начало создания документов нового периода"));
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            run.target, QStringLiteral("B_MULTI"), {{"ISTATUS", 2}, {"ALL_ARTC", 2}, {"ALL_DOC", 1}, {"IPRC_PLT", 0}});
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("B_MULTI вернула код %1").arg(r.returnValue));
        if (holds)
            for (int i = 0; i < run.sources.size(); ++i)
                srv::RecordPeriodClose(run.target, base, run.sources.at(i), mark, run.options.date,
                                       run.destinations.at(i));
        if (settings.reached)
            settings.reached(QStringLiteral("final"), QString());
        tx.commit();
        log.AddTimed(QStringLiteral("конец создания документов нового периода"));
        log.AddTimed(QStringLiteral("Созданние документов "));
        if (holds) {
            if (settings.reached)
                settings.reached(QStringLiteral("committed"), QString());
            srv::ClosePeriodAndLiftMark(run.source, run.sources, run.options.date, run.sources);
        }
    } catch (const std::exception &e) {
        try {
            if (!mark.isEmpty() && !run.source.inTransaction())
                srv::LiftPeriodMark(run.source, run.sources);
        } catch (const std::exception &) {
            // The next run lifts it.
        }
        const QString message = transferMessage(e);
        log.Recorder().AddLine(QStringLiteral("Ошибка перехода %1").arg(message));
        throw mrl::Error(message);
    }
}

bool TransferToOtherBase(TPeriodClosing &run, const TTransferSettings &settings)
{
    const auto error = [&](const QString &text) {
        if (run.prompts)
            run.prompts->Error(text);
        return false;
    };
    if (!run.options.date.isValid())
        return error(QStringLiteral("Ошибочно введена дата начала нового отчетного периода!"));
    const QString base = run.options.baseName.trimmed();
    if (base.isEmpty())
        return error(QStringLiteral("Отсутствует имя новой базы"));
    if (run.prompts && !run.prompts->Ask(QStringLiteral(" Вы хотите перенести документы в базу %1 отчетный период с %2")
                                              .arg(base, run.options.date.toString(QStringLiteral("dd.MM.yyyy")))))
        return false;
    try {
        run.log.Start();
    } catch (const std::exception &e) {
        return error(transferMessage(e));
    }
    run.log.AddTimedFmt(QStringLiteral("Начало перехода на новый период в Базу %1"), base);
    try {
        TransferDocuments(run, settings);
        run.log.AddTimed(QStringLiteral("Конец перехода"));
        run.log.Finish();
    } catch (const std::exception &e) {
        const QString message = transferMessage(e);
        run.log.AddTimedFmt(QStringLiteral("ошибка перехода %1 "), message);
        try {
            run.log.Finish();
        } catch (const std::exception &) {
        }
        return error(message);
    }
    if (run.prompts)
        run.prompts->Inform(QStringLiteral("Перенос документов в базу %1 завершен!").arg(base));
    return true;
}

} // namespace tvrx
