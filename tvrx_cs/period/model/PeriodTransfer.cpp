/*
 * Copies the unpaid documents of the chosen source warehouses into exchange tables of another
 * database, has them reworked there into documents of the new period, and then closes the period
 * in the source. TransferToOtherBase asks the user and keeps the log, while TransferDocuments does
 * the work in a fixed order: check, hold, clear, pair warehouses, mark, copy, rework, close. The
 * run object carries both databases, the paired warehouse lists, the options and the log through
 * all these steps. The source is closed last, so a failure before the target is complete leaves
 * its period open.
 */
#include "tvrx_cs/period/model/PeriodTransfer.h"

#include "server/period/NewPeriodDocuments.h"
#include "server/period/PeriodMark.h"
#include "server/period/TransferRows.h"

#include "platform/base/Errors.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <optional>

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

// Used for log lines only: ids 3 and 7 give "3,7", an empty list an empty text.
QString transferIdList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

QVariantList transferIdVariants(const QList<int> &ids)
{
    QVariantList out;
    for (int id : ids)
        out << id;
    return out;
}

// Upper case lets the names of two databases be compared by a plain contains(). The order of the
// list matters too: transferCopy selects and inserts by it.
QStringList transferColumns(Database db, const QString &table)
{
    QStringList names;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        names << c.name.toUpper();
    return names;
}

// An mrl::Error carries its text ready for display; what() of other exceptions is bytes in the
// local encoding and has to be converted.
QString transferMessage(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const mrl::Error *>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

// --- the run's hold on the target ---------------------------------------------

class TransferRunHold {
public:
    // A unique key failure is read as another run's row already standing in the table and becomes
    // a message for the user; other database errors pass on unchanged.
    TransferRunHold(Database target, const QString &targetName) : m_db(target)
    {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        try {
            srv::HoldTransferRun(m_db, targetName);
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
    // Deletes the row only while it still names this holder, so a hold since taken by another run
    // stays. Nothing may leave the destructor: an exception thrown while another one unwinds the
    // stack would end the program.
    ~TransferRunHold()
    {
        if (!m_held)
            return;
        try {
            m_db.exec(QStringLiteral("DELETE FROM EXP_RUN WHERE ID = 1 AND HOLDER = :h"), {{"h", srv::TransferHolder()}});
        } catch (...) {
            // A hold left behind goes stale with its process.
        }
    }
    // transferCopy calls this before each batch commits, so the fresh time is stored together with
    // the rows of that batch.
    void Alive()
    {
        m_db.exec(QStringLiteral("UPDATE EXP_RUN SET ALIVE = :t WHERE ID = 1"), {{"t", QDateTime::currentDateTime()}});
    }

private:
    Database m_db;
    bool m_held = false;
};

// --- checks before anything is written ----------------------------------------

// The check and the copy read the columns of every exchange table and its
// table on both sides: together, not a statement each, while these live.
struct TransferColumns {
    // Empty until transferCheckTarget fills them; TransferDocuments resets them after the last
    // copy, before the rework.
    std::optional<mrl::db::TableColumnsScope> source, target;
};

// Throws at the first condition that fails, with a message for the user. On success the column
// scopes stay open in the caller's object for the copy that follows.
void transferCheckTarget(TPeriodClosing &run, TransferColumns &columns)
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
    // The two lists are parallel: sources 3, 7 with destinations 12, 15 mean 3 goes to 12 and 7 to
    // 15. Unequal lengths would leave a warehouse without its pair.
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
    QStringList sourceTables, targetTables;
    for (const TExportTable &t : ExportTables) {
        sourceTables << QString::fromLatin1(t.table);
        targetTables << QString::fromLatin1(t.copy) << QString::fromLatin1(t.table);
    }
    // Opened ahead of the loop below, so that its column lookups already fall within the scopes.
    columns.source.emplace(run.source, sourceTables);
    columns.target.emplace(target, targetTables);
    // An exchange table must have the columns of the source table and those of the target's own
    // table; extra ones are allowed. With A, B in the source and A, C in the target, the exchange
    // table needs A, B and C.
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

int transferCopy(TPeriodClosing &run, const srv::TTransferSelection &s, const TTransferSettings &settings,
                 TransferRunHold &hold)
{
    Database source = run.source, target = run.target;
    // One list serves both the SELECT and the insert, so value i of a row read belongs to column i
    // of the row written.
    const QStringList columns = transferColumns(source, s.table);
    QStringList select;
    for (const QString &c : columns)
        select << QStringLiteral("X.") + c;
    Query read(source, QStringLiteral("SELECT %1 FROM %2 X WHERE %3 ORDER BY %4")
                           .arg(select.join(QStringLiteral(", ")), s.table, srv::TransferWhere(s, run.sources), s.order));
    read.bindAll(srv::TransferParams(run.sources, run.options.date));
    read.exec();
    int copied = 0;
    // Reading one row ahead means an empty selection opens no transaction and an exact multiple
    // leaves no empty last batch: with batchRows 2, five rows go as 2, 2, 1 and four as 2, 2.
    // batchRows must be at least 1, or the outer loop would not advance.
    bool more = read.next();
    while (more) {
        mrl::db::Transaction tx(target, mrl::db::TxMode::Write);
        mrl::db::BatchInsert ins(target, s.copy, columns);
        try {
            // The step reads the next row even when the batch is full. That row stays current in
            // the query over the commit and becomes the first of the next batch, so none is
            // skipped.
            for (int inBatch = 0; more && inBatch < settings.batchRows; ++inBatch, more = read.next()) {
                QVariantList values;
                values.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    values << read.value(i);
                ins.add(values);
            }
            // Stays inside the try: rows still waiting in the batch may reach the table only here,
            // and a duplicate key must get the same message as in add().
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
        // The hook is optional and runs after the commit, when the batch is already stored.
        // Batches committed before a later failure stay in the exchange tables until the next run
        // clears them.
        if (settings.reached)
            settings.reached(QStringLiteral("batch"), s.copy);
    }
    return copied;
}

// The source warehouses refuse saves from before the run reads them until
// the target has committed. Called by the carry-over with the source
// already read in its snapshot, the caller holds the mark and closes the
// period.
bool transferHoldsSource(const TPeriodClosing &run)
{
    return !run.source.inTransaction();
}

} // namespace

// Id 5 and name Main give "№5 - Main". The name is put in last, so a %1 inside it is left as
// typed.
QString TWarehouseEntry::Text() const
{
    return QStringLiteral("№%1 - %2").arg(id).arg(name);
}

// Opens the named database with the server and user of the given login, under the given connection
// name. Spaces around the name are dropped before it is checked and used.
mrl::db::Database ConnectExport(const mrl::db::ConnectionParams &login, const QString &name, const QString &connection)
{
    // A database of the same server, never a path elsewhere: on SQLite a
    // file of the company file's own folder.
    const QString base = name.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") || base.contains(QLatin1Char('/')) ||
        base.contains(QLatin1Char('\\')) || base.contains(QChar(0)))
        throw mrl::Error(QStringLiteral("Недопустимое имя базы «%1»").arg(base));
    mrl::db::ConnectionParams p = login.withDatabase(base);
    // A mistyped name has to fail here and not bring a new, empty database into being; the
    // required table likewise rejects a database that has no warehouse list.
    p.createIfMissing = false;
    p.requiredTable = QStringLiteral("SCLAD_R");
    // A connection left under this name from an earlier choice is removed first, so the name ends
    // up on the newly chosen database.
    if (Database old = Database::find(connection); !old.isNull())
        old.remove();
    return Database::open(p, connection);
}

// The id settles the order of warehouses with equal names. A database error is replaced by one
// general text, so callers don't see its cause.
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

// A blank name counts as free without a query, so true doesn't mean that the name can be used for
// a warehouse.
bool IsWarehouseNameFree(mrl::db::Database db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return true;
    return !db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE NAME_SCLAD = :n"), {{"n", name}}).isValid();
}

// Empties the exchange tables and the warehouse pairs in one transaction, and returns the rows
// deleted from both. Without it, rows left by a stopped run could collide by key with the new
// copy.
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
    // Asked once, before anything starts: the snapshot opened further down puts the source in a
    // transaction itself, and a later call would then answer differently.
    const bool holds = transferHoldsSource(run);
    QString mark; // set once this run has marked the source
    try {
        // Within one database the carry-over's procedure makes them.
        if (run.sameDatabase())
            throw mrl::InternalError(QStringLiteral("Перенос документов в ту же базу"));
        TransferColumns columns;
        transferCheckTarget(run, columns);
        const QString base = run.source.catalogue().currentDatabase();
        if (holds) {
            // A run killed after the target committed left its mark: only
            // the source is to be closed.
            const srv::TPeriodCloseRecord done =
                srv::RecordedPeriodClose(run.target, base, run.sources.first(), srv::PeriodMarkOf(run.source, run.sources.first()));
            // A receiver of zero or more means a record was found. The period is closed with the
            // recorded date, not the one in the current options, since the target was made for
            // that date.
            if (done.receiver >= 0) {
                log.AddTimedFmt(QStringLiteral("перенос из базы-%1 в базу-%2 на %3 уже выполнен, закрываем период складов %4"),
                                base, run.targetName, done.date.toString(QStringLiteral("dd.MM.yyyy")),
                                transferIdList(run.sources));
                srv::ClosePeriodAndLiftMark(run.source, run.sources, done.date, run.sources);
                return;
            }
        }
        // Taken before the clearing, which would otherwise wipe the rows of a run still at work.
        // It lives to the end of the try block, so on success it is released after the source is
        // closed.
        TransferRunHold hold(run.target, run.targetName);
        // The copy and the rework go over both companies' files many times
        // over; the default cache of 2 MB read them again from the file.
        const mrl::db::WidePageCache sourceCache(run.source, 65536), targetCache(run.target, 65536);
        log.AddTimedFmt(QStringLiteral("перенос неплаченных документов из базы-%1 в базу-%2"), base, run.targetName);
        log.AddTimed(QStringLiteral("подготовка"));
        ClearExportTables(run.target);
        log.AddTimedFmt(QStringLiteral("Соответствие складов исх.-%1,цел.-%2"), transferIdList(run.sources),
                        transferIdList(run.destinations));
        {
            mrl::db::Transaction tx(run.target, mrl::db::TxMode::Write);
            // The clearing has emptied this table, so it now holds the pairs of this run alone.
            for (int i = 0; i < run.destinations.size(); ++i)
                run.target.exec(QStringLiteral("INSERT INTO EXPLD_R (ID_SOUR, ID_DEST) VALUES (:s, :d)"),
                                {{"s", run.sources.at(i)}, {"d", run.destinations.at(i)}});
            tx.commit();
        }

        if (holds) {
            const QString own = run.NewMarkText();
            // The mark is set before the snapshot opens, so that no save gets in between. The
            // variable is filled only once the call has succeeded, because the handler below lifts
            // a mark only when it isn't empty.
            srv::SetPeriodMark(run.source, run.sources, own);
            mark = own;
        }
        {
            // One snapshot of the source for every selection.
            mrl::db::Transaction read(run.source, mrl::db::TxMode::Snapshot);
            // The selections depend on the SQL dialect of the source. Each log line receives the
            // number of rows copied.
            for (const srv::TTransferSelection &s : srv::TransferSelections(run.source.dialect()))
                log.AddTimedFmt(s.logText, transferCopy(run, s, settings, hold));
            read.commit();
        }
        columns.target.reset();
        columns.source.reset();

        // Both ways of making the documents report through this, so their log lines look alike.
        const auto step = [&log](const QString &format, const QStringList &values) {
            log.AddTimed(TLogRecorder::FormatLine(format, values));
        };
        // Serves the in-process way only. The procedure call below gets the same values as named
        // parameters, so a new field has to be added in both places.
        srv::TNewPeriodDocuments documents{run.options.date, run.options.multiPaymentRests, settings.sumDecimals,
                                           run.sources, run.destinations, run.targetName};
        if (settings.reached)
            settings.reached(QStringLiteral("final"), QString());
        // An open transaction on the target must be joined: the new warehouse isn't committed yet,
        // so the work has to run on this same connection.
        if (run.target.inTransaction()) {
            // Inside the carry-over's own transaction, which holds the new warehouse.
            const mrl::db::InProcessProcedures inProcess(run.target);
            srv::MakeNewPeriodDocuments(run.target, documents, step);
        } else {
            // The rework, B_MULTI and the note of the closing: one call, one transaction.
            const mrl::db::ProcResult r = mrl::db::callProcedure(
                run.target, QStringLiteral("I_NEW_PERIOD_DOCUMENTS"),
                {{"date", run.options.date},
                 {"multi_rests", run.options.multiPaymentRests},
                 {"sum_decimals", settings.sumDecimals},
                 {"sources", transferIdVariants(run.sources)},
                 {"destinations", transferIdVariants(run.destinations)},
                 {"source_base", base},
                 {"mark", holds ? mark : QString()},
                 {"target_name", run.targetName}});
            // Column 0 is the line's format, the rest its arguments. Nulls are left out, so a row
            // of "x %1", 4, null yields the single value 4.
            for (const QVariantList &row : r.resultSet().rows) {
                QStringList values;
                for (int i = 1; i < row.size(); ++i)
                    if (!row.at(i).isNull())
                        values << row.at(i).toString();
                step(row.value(0).toString(), values);
            }
        }
        log.AddTimed(QStringLiteral("конец создания документов нового периода"));
        log.AddTimed(QStringLiteral("Созданние документов "));
        if (holds) {
            if (settings.reached)
                settings.reached(QStringLiteral("committed"), QString());
            // Comes after the target has committed. If the process dies between the two, the next
            // run finds the record of the closing at its start and only closes the source.
            srv::ClosePeriodAndLiftMark(run.source, run.sources, run.options.date, run.sources);
        }
    } catch (const std::exception &e) {
        try {
            // An empty mark means this run set none, as in the carry-over, whose caller owns the
            // mark. A failure to lift it is swallowed so that the first error is the one reported.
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

// Returns false both when the user declines and when an error has been shown. Without prompts no
// question is asked, the transfer goes ahead and errors show only in the result and the log.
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
    // The log has to be open before the transfer begins; if it can't be started, nothing is moved.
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
        // A second failure while finishing the log is ignored, so the user sees the error that
        // stopped the transfer.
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
