#include "tvrx_cs/period/model/PeriodCarryOver.h"

#include "server/period/PeriodMark.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"

namespace tvrx {

using mrl::db::Database;

namespace {

// The columns the other database must have, named in the message when one
// is missing; checked before anything is written there.
void carryCheckTargetColumns(Database src, Database db)
{
    // Where a finished run is noted for a rerun after a kill.
    if (!db.catalogue().tableExists(QStringLiteral("PERIOD_CLOSE")))
        throw mrl::Error(QStringLiteral("В базе %1 нет таблицы PERIOD_CLOSE").arg(db.params().databaseName()));
    for (const char *table : {"SCLAD_R", "SCL_ARTC", "SCL_CMPL", "SCL_SROK", "SCL_PRIC", "SCL_CODE"}) {
        const QString name = QString::fromLatin1(table);
        for (const mrl::db::ColumnInfo &c : src.catalogue().columns(name))
            if (!db.catalogue().columnExists(name, c.name))
                throw mrl::Error(QStringLiteral("В базе %1 нет колонки %2 таблицы %3")
                                     .arg(db.params().databaseName(), c.name.toUpper(), name));
    }
}

QString carryDoneText(const QString &name, const QString &dateText)
{
    return QStringLiteral("Переход на новый отчетный период завершен!\nВы можете начинать вести новый период в складе\n\"%1\" с %2")
        .arg(name.left(20).toUpper(), dateText);
}

srv::TCarryOver carryRunOf(const TPeriodClosing &run)
{
    srv::TCarryOver c;
    c.src = run.source;
    c.db = run.target;
    c.sources = run.sources;
    c.date = run.options.date;
    c.name = run.options.newWarehouseName.trimmed();
    c.warehouse = run.options.targetWarehouseId;
    c.targetName = run.targetName;
    c.olderForm = run.olderForm;
    c.keepZeroGoods = run.options.keepZeroGoods;
    c.keepZeroLots = run.options.keepZeroLots;
    c.defContr = run.options.defContr;
    c.priceToSrok = run.options.priceToSrok;
    const TDecimalsSettings decimals = DecimalsSettings();
    c.sumDecimals = decimals.Znak_drb;
    c.qtyDecimals = decimals.Colc_drb;
    return c;
}

// In one database the whole carry is one procedure call; its log comes
// back after the commit and is shown as the run would have written it.
void carryByProcedure(TPeriodClosing &run)
{
    const srv::TCarryOver c = carryRunOf(run);
    const struct Busy {
        TPeriodProgressSink *sink;
        explicit Busy(TPeriodProgressSink *s) : sink(s)
        {
            if (sink)
                sink->SetBusy(true);
        }
        ~Busy()
        {
            if (sink)
                sink->SetBusy(false);
        }
    } busy(run.log.Muted() ? nullptr : run.log.Sink());
    QVariantList sources;
    for (int id : c.sources)
        sources << id;
    const mrl::db::ProcResult r = mrl::db::callProcedure(run.source, QStringLiteral("I_PERIOD_CARRY_OVER"),
                                                         {{"sources", sources},
                                                          {"date", c.date},
                                                          {"name", c.name},
                                                          {"warehouse", c.warehouse},
                                                          {"older", c.olderForm},
                                                          {"keep_zero_goods", c.keepZeroGoods},
                                                          {"keep_zero_lots", c.keepZeroLots},
                                                          {"def_contr", c.defContr},
                                                          {"price_to_srok", c.priceToSrok},
                                                          {"unpaid_documents", run.options.unpaidDocuments},
                                                          {"multi_rests", run.options.multiPaymentRests},
                                                          {"sum_decimals", c.sumDecimals},
                                                          {"qty_decimals", c.qtyDecimals}});
    run.newWarehouse = r.output(QStringLiteral("new_warehouse")).toInt();
    for (const QVariantList &row : r.resultSet().rows) {
        if (row.value(0).toString() == QLatin1String("P"))
            run.log.SetProgress(row.value(1).toString(), row.value(2).toInt());
        else
            run.log.AddTimed(row.value(1).toString());
    }
}

} // namespace

void CarryOverWarehouse(TPeriodClosing &run)
{
    if (run.sources.isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран склад"));
    if (run.target.isNull())
        throw mrl::Error(QStringLiteral("Выберите базу для перехода!"));
    if (run.source == run.target) {
        carryByProcedure(run);
        return;
    }
    srv::TCarryOver c = carryRunOf(run);
    c.log = [&run](const QString &text) { run.log.AddTimed(text); };
    c.progress = [&run](const QString &text, int percent) { run.log.SetProgress(text, percent); };
    const int s = run.sources.front();
    const QString name = c.name;
    const QList<int> marked = run.sources;
    const QString base = run.source.catalogue().currentDatabase();
    carryCheckTargetColumns(run.source, run.target);
    // A run killed after the other database committed left its mark: only
    // the old database is to be closed.
    const srv::TPeriodCloseRecord done = srv::RecordedPeriodClose(run.target, base, s, srv::PeriodMarkOf(run.source, s));
    if (done.receiver >= 0) {
        run.log.AddTimedFmt(QStringLiteral("переход в базу %1.. из склада %2 в %3 дата %4 уже выполнен, закрываем период склада %2"),
                            run.targetName, s, done.receiver, done.date.toString(QStringLiteral("dd.MM.yyyy")));
        srv::ClosePeriodAndLiftMark(run.source, {s}, done.date, marked);
        run.newWarehouse = name.isEmpty() || done.receiver == 0 ? -1 : done.receiver;
        return;
    }
    if (run.options.unpaidDocuments)
        c.transfer = [&run](int warehouse) {
            if (!run.transferDocuments)
                throw mrl::InternalError(QStringLiteral("Нет передачи документов"));
            // Joins both transactions and leaves the mark to this run.
            run.destinations = {warehouse};
            run.transferDocuments(run);
        };

    const QString mark = run.NewMarkText();
    srv::SetPeriodMark(run.source, marked, mark);
    int w = -1;
    try {
        // The old period is only read, in one snapshot under the mark, and
        // the new one written in one write transaction there, the documents
        // of the transfer with it.
        mrl::db::Transaction reading(run.source, mrl::db::TxMode::Snapshot);
        // The copies and the procedures they call share the one transaction
        // of the new warehouse, on this connection, which no procedure
        // server of this database reaches: a login that owns the tables
        // there; a plain login's writes are refused by the database.
        const mrl::db::InProcessProcedures inProcess(run.target);
        mrl::db::Transaction tx(run.target, mrl::db::TxMode::Write);
        w = srv::CarryOverSteps(c);
        srv::RecordPeriodClose(run.target, base, s, mark, c.date, name.isEmpty() ? 0 : w);
        tx.commit();
        reading.commit();
    } catch (...) {
        // The transactions are gone; the saves may come in again.
        try {
            srv::LiftPeriodMark(run.source, marked);
        } catch (...) {
        }
        throw;
    }
    run.newWarehouse = name.isEmpty() ? -1 : w;
    if (run.targetCommitted)
        run.targetCommitted();
    srv::ClosePeriodAndLiftMark(run.source, {s}, c.date, marked);
}

namespace {

// Both windows' road around the carry-over; the older one always creates
// a warehouse, asks its own question and keeps no log.
bool carryStart(TPeriodClosing &run, bool older)
{
    TPeriodOptions &o = run.options;
    TPeriodPrompts *ask = run.prompts;
    const auto fail = [&](const QString &text) {
        if (ask)
            ask->Error(text);
        return false;
    };
    if (!o.date.isValid())
        return fail(QString::fromUtf8(BadPeriodDateText));
    const bool create = older || o.carryStock;
    const QString name = (create ? o.newWarehouseName : o.targetWarehouseName).trimmed();
    if (name.isEmpty())
        return fail(QString::fromUtf8(create ? NoNewWarehouseNameText : NoTargetWarehouseNameText));
    const QString dateText = o.date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString question = older ? QStringLiteral(" Вы хотите перейти на новый отчетный период с %1\n в складе \"%2\"")
                                   : QStringLiteral(" Вы хотите перейти на новый отчетный период с %1\n в складе \" %2\" ? ");
    if (ask && !ask->Ask(question.arg(dateText, name)))
        return false;
    if (create && !older) {
        const bool taken = (run.target.isNull() ? run.source : run.target)
                               .scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE NAME_SCLAD = :n"), {{"n", name}})
                               .isValid();
        if (taken && ask && !ask->Ask(QString::fromUtf8(WarehouseExistsText).arg(name)))
            return false;
    }
    if (older) {
        run.olderForm = true;
        run.log.SetMuted(true);
    }
    const TPeriodOptions saved = o;
    o.carryStock = create;
    o.newWarehouseName = create ? name : QString();
    if (older)
        o.unpaidDocuments = false;
    run.log.Start();
    run.log.AddTimed(QStringLiteral("Начало перехода на новый период"));
    try {
        CarryOverWarehouse(run);
    } catch (const mrl::Error &e) {
        o = saved;
        run.log.AddTimedFmt(QStringLiteral("ошибка перехода %1 "), e.message());
        run.log.Finish();
        return fail(e.message());
    }
    o = saved;
    run.log.AddTimed(QStringLiteral("Конец перехода"));
    run.log.Finish();
    if (ask)
        ask->Inform(carryDoneText(name, dateText));
    return true;
}

} // namespace

bool StartNewPeriod(TPeriodClosing &run)
{
    return carryStart(run, false);
}

bool StartNewPeriodOld(TPeriodClosing &run)
{
    return carryStart(run, true);
}

} // namespace tvrx
