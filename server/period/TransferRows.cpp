/*
 * Picks the documents, goods lines and payments that go into a new period and copies them, within
 * one database, from the SCL_ tables to the EXP_ tables. The conditions are SQL texts in which (S)
 * stands for the source warehouses; TransferWhere turns it into bound names and TransferParams
 * supplies their values, so both must get the same source list. TransferWithinDatabase checks the
 * tables, takes the hold row in EXP_RUN, refills the copies, calls MakeNewPeriodDocuments and
 * drops the hold. It begins and commits no transaction itself; that is left to its caller.
 */
#include "server/period/TransferRows.h"

#include "server/ParamIds.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>

#include <signal.h>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;

// Bound as :bill. Lines of this type go by STND_UCHET whatever their date; those of other types go
// by date and payment.
const QString RowsBill = QStringLiteral("С");
// A run whose holder on another computer has not written for so long is
// taken for dead.
constexpr int RowsStaleMinutes = 15;

// The lines that go, over alias M. A paid old line goes when a payment
// of the new period pays it: its document is first looked for among the
// few such payments name, gathered once, so that most old lines need no
// look-up of their own.
QString rowsLineSet(const mrl::db::Dialect &d)
{
    // Ends inside an open WHERE because it is used twice: once closed as it stands, as the short
    // list of documents, and once continued with AND to match the exact line.
    const QString paidAfter = QStringLiteral("SCL_PMOV Q JOIN SCL_PLAT P ON P.UNICUM_PLT = Q.UNICUM_PLT WHERE P.DATE_P_POR >= :d");
    // With :d at 1 January, a December line of 10 with 4 paid has 6 left and goes. With all 10
    // paid it goes only if a payment dated 1 January or later has a row for the same document,
    // name, warehouse, batch and SROK. The 0.000005 margin keeps rounding residue from counting as
    // unpaid, and COALESCE makes a null batch equal an empty one.
    return QStringLiteral(
               "M.ID_SCLAD IN (S) AND ((M.TYPDOCM_PR = :bill AND M.STND_UCHET = %1)"
               " OR (M.TYPDOCM_PR <> :bill AND M.DATE_PREDM >= :d)"
               " OR (M.TYPDOCM_PR <> :bill AND M.DATE_PREDM < :d AND (COALESCE(M.KOLC_PREDM, 0) - COALESCE(M.KOLC_OPL, 0) > 0.000005"
               " OR (M.UNICUM_NUM IN (SELECT Q.UNICUM_NUM FROM %3) AND EXISTS (SELECT 1 FROM %3"
               " AND Q.UNICUM_NUM = M.UNICUM_NUM AND Q.NAME_PREDM = M.NAME_PREDM AND Q.ID_SCLAD = M.ID_SCLAD"
               " AND COALESCE(Q.PARTIA, '') = COALESCE(M.PARTIA, '') AND %2)))))")
        .arg(d.boolLiteral(true), d.nullSafeEquals(QStringLiteral("Q.SROK"), QStringLiteral("M.SROK")), paidAfter);
}

QString rowsDocumentSet(const mrl::db::Dialect &d)
{
    return QStringLiteral("SELECT M.UNICUM_NUM FROM SCL_MOVE M WHERE ") + rowsLineSet(d);
}

// The payments that go: of the new period (also those without warehouse
// that pay in a source warehouse); old ones paying a bill or a new-period
// line of a source warehouse, or keeping a non-goods remainder.
QString rowsPaymentSet()
{
    // Spliced in for both the new and the old payments, so a payment without a warehouse belongs
    // to the sources by the same test in either case.
    const QString ours = QStringLiteral(
        "(P.ID_SCLAD IN (S) OR (P.ID_SCLAD IS NULL AND EXISTS (SELECT 1 FROM SCL_PMOV Q WHERE Q.UNICUM_PLT = P.UNICUM_PLT"
        " AND Q.ID_SCLAD IN (S))))");
    // The remainders are compared by absolute value, so a negative one keeps an old payment in the
    // set too.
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

// Names are upper-cased so that the columns of a table and of its copy compare equal whatever case
// the catalogue reports.
QStringList rowsColumns(Database db, const QString &table)
{
    QStringList names;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        names << c.name.toUpper();
    return names;
}

// Each arg() call fills the lowest-numbered marker still left, so the values must come in the
// order of %1, %2 and so on.
QString rowsFormat(const QString &format, const QStringList &values)
{
    QString text = format;
    for (const QString &v : values)
        text = text.arg(v);
    return text;
}

// A holder is written as computer:pid by TransferHolder. On this computer the process itself is
// looked up and the time in ALIVE plays no part; otherwise only that time decides.
bool TransferHolderAlive(const QString &holder, const QDateTime &alive)
{
    // The last colon is taken, since the pid after it is digits only.
    const qsizetype colon = holder.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && holder.left(colon) == QSysInfo::machineHostName()) {
        bool ok = false;
        const qint64 pid = holder.mid(colon + 1).toLongLong(&ok);
        // This very process counts as alive, so a second run started in it is refused as well.
        if (ok && pid == QCoreApplication::applicationPid())
            return true;
        // A process of this computer that is gone holds nothing.
        return ok && pid > 0 && ::kill(pid_t(pid), 0) == 0;
    }
    // A missing time counts as dead. At 899 seconds the holder is still alive, at 900 it no longer
    // is.
    return alive.isValid() && alive.secsTo(QDateTime::currentDateTime()) < RowsStaleMinutes * 60;
}

} // namespace

// The copied table is always X, leaving M, P, Q and N to the nested sets. The SCL_MOVE entry gets
// its condition by replacing "M." with "X.", so rowsLineSet must contain "M." only as that alias.
QList<TTransferSelection> TransferSelections(const mrl::db::Dialect &d)
{
    const QString docs = rowsDocumentSet(d), pays = rowsPaymentSet();
    // A payment line of a document that stays behind would point nowhere.
    return {
        {"EXP_NAKL", "SCL_NAKL", "X.UNICUM_NUM IN (" + docs + ")", "X.TYPE_DOC DESC, X.DATE_P_POR, X.UNICUM_NUM",
         "накладные(scl_nakl)\tперенесено позиций\t%1 "},
        {"EXP_ADDN", "SCL_ADDN", "X.UNICUM_NUM IN (" + docs + ")", "X.UNICUM_NUM", "накладные(scl_addn)\tперенесено позиций\t%1 "},
        {"EXP_MOVE", "SCL_MOVE", QString(rowsLineSet(d)).replace(QStringLiteral("M."), QStringLiteral("X.")),
         "X.TYPDOCM_PR DESC, X.DATE_PREDM, X.RECNO", "накладные(scl_move)\tперенесено позиций\t%1 "},
        {"EXP_PLAT", "SCL_PLAT", "X.UNICUM_PLT IN (" + pays + ")", "X.DATE_P_POR, X.UNICUM_PLT",
         "платежи (scl_plat)\tперенесено позиций\t%1 "},
        {"EXP_ADDP", "SCL_ADDP", "X.UNICUM_PLT IN (" + pays + ")", "X.UNICUM_PLT", "платежи (scl_addp)\tперенесено позиций\t%1 "},
        {"EXP_PMOV", "SCL_PMOV",
         "X.ID_SCLAD IN (S) AND (EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.UNICUM_NUM = X.UNICUM_NUM AND " +
             rowsLineSet(d) + ") OR (COALESCE(X.UNICUM_NUM, 0) = 0 AND X.UNICUM_PLT IN (" + pays + ")))",
         "X.RECNO", "платежи (scl_pmov)\tперенесено позиций\t%1 "},
    };
}

// Sources 3 and 7 turn each (S) into (:s0, :s1); the numbers themselves are never put in the text.
QString TransferWhere(const TTransferSelection &selection, const QList<int> &sources)
{
    QStringList marks;
    for (int i = 0; i < sources.size(); ++i)
        marks << QStringLiteral(":s%1").arg(i);
    return QString(selection.where).replace(QStringLiteral("(S)"), QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

Params TransferParams(const QList<int> &sources, const QDate &date)
{
    Params p{{"d", date}, {"bill", RowsBill}};
    for (int i = 0; i < sources.size(); ++i)
        p.insert(QStringLiteral("s%1").arg(i), sources.at(i));
    return p;
}

QString TransferHolder()
{
    return QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
}


// Must run in the caller's transaction, before anything is written to the copies. It throws if a
// live run holds the row; a dead holder's row is replaced.
void HoldTransferRun(Database db, const QString &name)
{
    mrl::db::Query held(db, QStringLiteral("SELECT HOLDER, ALIVE FROM EXP_RUN WHERE ID = 1 ") + db.dialect().forUpdate());
    held.exec();
    if (held.next()) {
        const QString holder = held.value(0).toString();
        if (TransferHolderAlive(holder, held.value(1).toDateTime()))
            throw mrl::Error(QStringLiteral("В базу %1 уже идет перенос документов нового периода (%2)."
                                            " Дождитесь его конца.")
                                 .arg(name, holder));
        // Steps past the one row, so the reading is finished before that row is deleted.
        held.next();
        db.exec(QStringLiteral("DELETE FROM EXP_RUN WHERE ID = 1"));
    }
    const QDateTime now = QDateTime::currentDateTime();
    db.exec(QStringLiteral("INSERT INTO EXP_RUN (ID, HOLDER, STARTED, ALIVE) VALUES (1, :h, :t, :t)"),
            {{"h", TransferHolder()}, {"t", now}});
}

void TransferWithinDatabase(Database db, const TNewPeriodDocuments &run, const std::function<void(const QString &line)> &line)
{
    if (run.sources.size() != 1 || run.destinations.size() != 1)
        throw mrl::Error(QStringLiteral("Нет соответствия складов!"));
    const QString base = db.catalogue().currentDatabase();
    const mrl::db::Catalogue cat = db.catalogue();
    const QList<TTransferSelection> selections = TransferSelections(db.dialect());
    // Parallel to selections: the same index gives the columns of that selection's source table.
    QList<QStringList> columns;
    // All tables and columns are checked before the first write, so a mismatch stops the run with
    // nothing changed. The copy may have extra columns, but must have each one of its source.
    for (const TTransferSelection &s : selections) {
        if (!cat.tableExists(s.copy))
            throw mrl::Error(QStringLiteral("В базе %1 нет таблицы %2").arg(base, s.copy));
        const QStringList have = rowsColumns(db, s.copy);
        columns << rowsColumns(db, s.table);
        for (const QString &c : columns.last())
            if (!have.contains(c))
                throw mrl::Error(QStringLiteral("В таблице %1 базы %2 нет колонки %3").arg(s.copy, base, c));
    }
    // This run's hold is seen by nobody, its row gone at the commit.
    HoldTransferRun(db, base);

    line(QStringLiteral("перенос неплаченных документов из базы-%1 в базу-%1").arg(base));
    line(QStringLiteral("подготовка"));
    // Rows left by an earlier run would otherwise mix with this one's. This comes after the hold,
    // so a live run's copies are not emptied.
    for (const TTransferSelection &s : selections)
        db.exec(QStringLiteral("DELETE FROM ") + s.copy);
    db.exec(QStringLiteral("DELETE FROM EXPLD_R"));
    line(QStringLiteral("Соответствие складов исх.-%1,цел.-%2").arg(IdsText(run.sources), IdsText(run.destinations)));
    db.exec(QStringLiteral("INSERT INTO EXPLD_R (ID_SOUR, ID_DEST) VALUES (:s, :d)"),
            {{"s", run.sources.first()}, {"d", run.destinations.first()}});
    const Params params = TransferParams(run.sources, run.date);
    for (qsizetype i = 0; i < selections.size(); ++i) {
        const TTransferSelection &s = selections.at(i);
        // Columns are named on both sides of the INSERT, so the two tables may keep them in
        // different orders.
        QStringList select;
        for (const QString &c : columns.at(i))
            select << QStringLiteral("X.") + c;
        const int copied = db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 X WHERE %5")
                                       .arg(s.copy, columns.at(i).join(QStringLiteral(", ")), select.join(QStringLiteral(", ")),
                                            s.table, TransferWhere(s, run.sources)),
                                   params);
        line(s.logText.arg(copied));
    }
    // Called only once the copies and the warehouse pair in EXPLD_R are filled.
    MakeNewPeriodDocuments(db, run, [&line](const QString &format, const QStringList &values) {
        line(rowsFormat(format, values));
    });
    line(QStringLiteral("конец создания документов нового периода"));
    line(QStringLiteral("Созданние документов "));
    // Reached only on success; after an exception the hold row goes only if the caller rolls back.
    db.exec(QStringLiteral("DELETE FROM EXP_RUN WHERE ID = 1"));
}

} // namespace srv
