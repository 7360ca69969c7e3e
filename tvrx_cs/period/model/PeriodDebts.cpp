/*
 * Prepares the debt report under the main window's filter and carries debts, overpayments and
 * bonus points into a warehouse of a new period. The report side builds a request, reduces its
 * filter to plain values and fixes the options before the settlement report runs. CarryDebts then
 * takes one of two paths: in a single database one procedure call does all the work from
 * run.debtFilter, while into another database the report's settlement rows are planned and written
 * here under one transaction. Both carries start at debtCarryPlace, which fills an empty
 * run.target and points the module at it, so it has to come before any write.
 */
#include "tvrx_cs/period/model/PeriodDebts.h"

#include "server/documents/PointsTransfer.h"
#include "server/period/PeriodCarry.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "client/MarelIni.h"

#include "platform/db/ProcedureClient.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <exception>

namespace tvrx {

using mrl::db::Database;

// One checked item is enough for true. The date item N66 is not in the list, so a menu filtered by
// dates alone gives false.
bool DebtReportHasOtherFilters(const IFilterMenu &menu)
{
    static const char *const items[] = {"N40",   "N38",       "NTipOrg",     "NGORODBANK", "NTipPart", "NVidDeat",
                                        "N39",   "Nvidoper",  "N41",         "NSaler",     "N43",      "N44",
                                        "Npgr",  "NPostav",   "NSelPartia",  "NSelSrokGodn", "N80",    "N81",
                                        "Nchastopl", "nFullNeopl", "nOplPart", "N83",      "N84",      "NOtm",
                                        "NotOtm", "N86",      "N87",         "N89",        "N90",      "N92",
                                        "N93"};
    for (const char *item : items)
        if (menu.IsChecked(QLatin1String(item)))
            return true;
    return false;
}

// Journal and payments get identical filters, so both halves of the report select under the same
// conditions. Menu and values are kept as bare pointers and must outlive the request.
TOrgReportRequest DebtReportRequest(Database db, const IFilterMenu *menu, const TOtborValues *values, const QStringList &ids,
                                    bool all)
{
    TOrgReportRequest r;
    r.db = db;
    r.journal.dialect = r.payments.dialect = &db.dialect();
    r.journal.menu = r.payments.menu = menu;
    r.journal.values = r.payments.values = values;
    r.journal.allWarehouses = r.payments.allWarehouses = all;
    r.journal.warehouseIds = r.payments.warehouseIds = ids;
    return r;
}

TDebtReportFilter DebtReportPlainFilter(const TOrgReportRequest &request)
{
    TDebtReportFilter f;
    const IFilterMenu *menu = request.journal.menu;
    const TOtborValues *values = request.journal.values;
    // Without a menu or values the filter goes back before taken is set, and carryDebtsOnTheServer
    // refuses a filter that is not taken.
    if (!menu || !values)
        return f;
    f.taken = true;
    // A login kept to accounted lines is kept to them by the server from
    // its own rights.
    f.items = srv::PlainFilterItemsMap(FilterItemsOf(*menu, *values));
    // With N66 disabled the dates keep their initial values, whatever the date fields of the
    // window hold.
    if (menu->IsEnabled(QStringLiteral("N66"))) {
        f.from = values->DateFrom;
        f.to = values->DateTo;
    }
    // With all warehouses requested the ids are ignored, even if the request carries some, and the
    // list stays as constructed.
    if (!request.journal.allWarehouses)
        for (const QString &id : request.journal.warehouseIds)
            f.warehouses << id;
    return f;
}

TOrgReportOptions DebtReportOptions(const TPeriodOptions &options)
{
    TOrgReportOptions o;
    o.fullName = o.goodsName = o.article = o.quantity = o.sum = o.closing = true;
    o.paid = o.returns = o.opening = o.turnover = o.convertDebt = false;
    o.currency = options.currency.trimmed().toUpper();
    o.currencyOnly = options.inCurrency;
    o.combined = true;
    o.paidByDate = 1;
    // Totals alone need no goods rows, so onlyTotals switches the goods mode to 0.
    o.goodsMode = options.onlyTotals ? 0 : 1;
    o.bills = 1;
    static const QStringList letters{QStringLiteral("П"), QStringLiteral("Д"), QStringLiteral("Т"), QStringLiteral("К"),
                                     QStringLiteral("Я")};
    // The position in the list plus one is the type: "Д" is at index 1 and gives 2. A letter that
    // is not listed gives -1 + 1 = 0, the same as a blank type. The search minds case.
    o.orgType = options.orgType.trimmed().isEmpty() ? 0 : int(letters.indexOf(options.orgType.trimmed())) + 1;
    return o;
}

TOrgReport MakeDebtReport(TOrgReportRequest request, const TPeriodOptions &options)
{
    // The request came by value, so the options, kind and initial debt flag set here do not reach
    // the caller's copy.
    request.options = DebtReportOptions(options);
    // The same multiPaymentRests switch goes to the server as no_warehouse_payments in
    // serverCarryCall; change the two together, or the report shown and the debts carried in one
    // database will differ.
    request.kind = options.multiPaymentRests ? 17 : 18;
    request.countInitialDebts = options.initialDebt;
    return BuildOrgReport(request);
}

QString DebtCarryQuestion(const QString &warehouse)
{
    return QStringLiteral("Вы хотите перенести в склад \"%1\" долги организаций с учетом всех отборов,указанных в верхней"
                          " части экрана программы?")
        .arg(warehouse);
}

bool DebtReportPeriodDiffers(const IFilterMenu &menu, const QDate &lastFilterDate, const QDate &periodStart)
{
    // For a period starting on 1 April the filter must end on 31 March to give false. With N66
    // disabled the answer is true whatever the last date is.
    return !menu.IsEnabled(QStringLiteral("N66")) || lastFilterDate != periodStart.addDays(-1);
}

int FindItemByPrefix(const QStringList &list, const QString &text)
{
    // The first match wins, so the order of the list decides between entries with a common
    // beginning. An empty text is a prefix of an ordinary entry and finds index 0, not -1.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

int DebtCarryWarehouse(const TPeriodClosing &run)
{
    // An explicit choice wins over the warehouse this window created. With no choice, newWarehouse
    // 12 gives 12, but -1 in the older form. Callers treat anything not above zero as no
    // warehouse.
    if (run.options.targetWarehouseId > 0)
        return run.options.targetWarehouseId;
    // The older window carries only into the warehouse picked in its list.
    return run.newWarehouse > 0 && !run.olderForm ? run.newWarehouse : -1;
}

namespace {

// The rows of Table copied from From into To by the columns both have.
int periodCopyTable(Database from, Database to, const QString &table)
{
    const mrl::db::Catalogue target(to);
    QStringList columns;
    // Source columns the target lacks are dropped, and target columns the source lacks are left
    // out of the INSERT, so the database fills them by its own defaults.
    for (const mrl::db::ColumnInfo &c : mrl::db::Catalogue(from).columns(table))
        if (target.columnExists(table, c.name))
            columns << c.name;
    // Without a common column the INSERT would have an empty column list, so the copy stops with a
    // message naming the table.
    if (columns.isEmpty())
        throw mrl::Error(QStringLiteral("В базе нового периода нет таблицы %1").arg(table));
    // Parameters are named by position, not by column: three columns give :c0,:c1,:c2, and the row
    // below is bound under the same numbers.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The SELECT uses the same joined list as the INSERT, which is what makes q.value(i) belong to
    // parameter ci.
    mrl::db::Query q(from, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), table));
    q.exec();
    int copied = 0;
    while (q.next()) {
        mrl::db::Params row;
        for (int i = 0; i < columns.size(); ++i)
            row.insert(QStringLiteral("c%1").arg(i), q.value(i));
        // Nothing is committed here: the rows belong to the transaction CarryDebts holds on the
        // target and stand or fall with it.
        to.execForTransaction(insert, row);
        ++copied;
    }
    return copied;
}

int periodCount(Database db, const QString &table, const char *error)
{
    try {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    } catch (const mrl::Error &) {
        // The database's own text is replaced by the caller's, which tells the user which table
        // could not be read.
        throw mrl::Error(QString::fromUtf8(error));
    }
}

// The other database's partners (when empty and the user agrees) and
// currencies (when empty), before anything refers to them.
void exportDirectories(TPeriodClosing &run, TDebtCarryResult &result,
                       const std::function<bool(const QString &)> &askPartners)
{
    // The question is asked only when the count is zero. A refusal skips the partners but does not
    // stop the carry.
    if (periodCount(run.target, QStringLiteral("_PARTNER"), "Ошибка открытия таблицы партнеров") == 0
        && askPartners(QStringLiteral("Таблица партнеров в базе \"%1\" пуста.\nБудем экспортировать партнеров из текущей базы?")
                           .arg(run.targetName))) {
        // The older form copies _PARTNER alone. The counter adds up rows of all the tables copied,
        // so 10 partners and 4 links make 14.
        try {
            for (const char *table : {"_PARTNER", "CRM_PARTNER_LINKS", "CRM_PARTNER_PEOPLE"})
                if (!run.olderForm || qstrcmp(table, "_PARTNER") == 0)
                    result.partners += periodCopyTable(run.source, run.target, QLatin1String(table));
        } catch (const mrl::Error &e) {
            throw mrl::Error(QStringLiteral("Ошибка при экспорте таблицы партнеров\n") + e.message());
        }
    }
    // Unlike the partners, an empty currency table is filled without asking.
    if (periodCount(run.target, QStringLiteral("VALUTCOD"), "Ошибка открытия таблицы кодов валют") == 0) {
        try {
            result.currencies = periodCopyTable(run.source, run.target, QStringLiteral("VALUTCOD"));
        } catch (const mrl::Error &e) {
            throw mrl::Error(QStringLiteral("Ошибка при экспорте таблицы кодов валют\n") + e.message());
        }
    }
}

// The options of the carry's plan as the period window set them.
srv::DebtCarryOptions debtCarryOptions(const TPeriodOptions &o)
{
    srv::DebtCarryOptions c;
    c.onlyTotals = o.onlyTotals;
    c.debts = o.debts;
    c.overpayments = o.overpayments;
    c.initialDebt = o.initialDebt;
    return c;
}

// The walk of the debt table; false at the first organisation refused.
bool carryDebtRows(TPeriodClosing &run, const TOrgReport &report, TDM_Dolg2Doc &module, int warehouse,
                   const QDate &date, TDebtCarryResult &result)
{
    const TPeriodOptions &o = run.options;
    // An empty currency stands for a carry not made in currency; otherwise the code is trimmed,
    // put in upper case and cut to three characters, so " usd " becomes "USD".
    const QString currency = o.inCurrency ? o.currency.trimmed().toUpper().left(3) : QString();
    const QString base = run.sameDatabase() ? QString() : run.targetName;
    for (const srv::DebtCarryOrganisation &org : srv::PlanDebtCarry(report.settlement, debtCarryOptions(o))) {
        // Set before the organisation's first write, so that a refusal or an exception further
        // down leaves its code in the result.
        result.failedOrg = org.code;
        for (const srv::DebtCarryPayment &p : org.payments) {
            // A refusal ends the walk at once; the reason stays in module.lastError(), which
            // CarryDebts puts into the message.
            if (!module.ExecDebtTransferProc(warehouse, org.code, currency, p.ground, p.debt, p.overpayment, date, base))
                return false;
            // Each comparison counts as 0 or 1: a debt of 150 with no overpayment adds one
            // payment, both above zero add two.
            result.payments += (p.debt > 0) + (p.overpayment > 0);
        }
        // An organisation owing no goods either way has only its payments written, and no invoice
        // is asked for.
        if (org.debts.isEmpty() && org.overpayments.isEmpty())
            continue;
        if (!module.CreateDebtTransferDoc(warehouse, org.code, currency, base, org.overpayments, org.debts, date))
            return false;
        // One document is counted for each list that is not empty, so an organisation adds one or
        // two here.
        result.documents += !org.debts.isEmpty() + !org.overpayments.isEmpty();
    }
    return true;
}

// Where a carry goes: the warehouse, the day before the new period and the
// base the routines name, with Module writing into the run's target.
struct DebtCarryPlace {
    int warehouse = -1;
    QDate date;
    QString base;
};

DebtCarryPlace debtCarryPlace(TPeriodClosing &run, TDM_Dolg2Doc &module)
{
    // Has to come before joinTarget, which is handed run.target. The change stays in the run after
    // the carry.
    if (run.target.isNull()) // no second connection: the same database
        run.target = run.source;
    DebtCarryPlace place{DebtCarryWarehouse(run), run.options.date.addDays(-1),
                         run.sameDatabase() ? QString() : run.targetName};
    module.joinTarget(place.base, run.target);
    return place;
}

TDebtCarryResult debtCarryFailed(TDebtCarryResult result, const QString &why)
{
    // The result still names the organisation the carry stopped at, but the counters go back to
    // zero, because what they counted was not committed.
    result.message = QString::fromUtf8(DebtCarryFailed) + QStringLiteral("\n\n") + why;
    result.payments = result.documents = result.partners = result.currencies = 0;
    return result;
}

// The carry the server reads and writes itself, under the report's plain filter.
mrl::db::ProcCall serverCarryCall(const TPeriodClosing &run, const TDM_Dolg2Doc &module, int warehouse, const QDate &date)
{
    const TPeriodOptions &o = run.options;
    const TDebtReportFilter &f = run.debtFilter;
    // The server gets the filter and options but no report rows: it works the debts out afresh, so
    // changes made since the report are carried too.
    return {QStringLiteral("I_CARRY_DEBTS"),
            {{"warehouse", warehouse},
             {"date", date},
             {"family", module.family},
             {"own_name", module.ownName},
             {"own_code", module.ownCode},
             {"date_from", f.from},
             {"date_to", f.to},
             {"warehouses", f.warehouses},
             {"items", f.items},
             {"no_warehouse_payments", o.multiPaymentRests},
             {"currency", o.inCurrency ? o.currency.trimmed().toUpper().left(3) : QString()},
             {"org_type", o.orgType.trimmed()},
             {"only_totals", o.onlyTotals},
             {"debts", o.debts},
             {"overpayments", o.overpayments},
             {"initial_debt", o.initialDebt},
             {"server_version7", ServerVersion7()}}};
}

// In one database the whole carry is the server's, under the report's
// filter as plain values.
TDebtCarryResult carryDebtsOnTheServer(TPeriodClosing &run, TDM_Dolg2Doc &module, int warehouse, const QDate &date)
{
    TDebtCarryResult result;
    if (!run.debtFilter.taken) {
        result.message = QString::fromUtf8(DebtReportMissingText);
        return result;
    }
    try {
        const mrl::db::ProcCall call = serverCarryCall(run, module, warehouse, date);
        const mrl::db::ProcResult r = mrl::db::callProcedure(run.target, call.name, call.params);
        result.payments = r.output(QStringLiteral("payments")).toInt();
        result.documents = r.output(QStringLiteral("documents")).toInt();
    } catch (const srv::PeriodCarryRefused &e) {
        // A refusal is shown in its own words, without the general failure text that
        // debtCarryFailed puts in front of database errors.
        result.message = e.message();
        return result;
    } catch (const mrl::Error &e) {
        return debtCarryFailed(result, e.message());
    }
    result.ok = true;
    result.message = QString::fromUtf8(DebtCarryDone);
    return result;
}

} // namespace

TDebtCarryResult CarryDebts(TPeriodClosing &run, const TOrgReport &report, TDM_Dolg2Doc &module,
                            const std::function<bool(const QString &question)> &askPartners)
{
    TDebtCarryResult result;
    const auto [warehouse, date, base] = debtCarryPlace(run, module);
    // Tested before either path, so neither the procedure nor the transaction sees a warehouse of
    // -1.
    if (warehouse <= 0) {
        result.message = QString::fromUtf8(DebtCarryNoWarehouse);
        return result;
    }
    if (run.sameDatabase())
        return carryDebtsOnTheServer(run, module, warehouse, date);
    try {
        // Into another database the claim, the directories and every payment
        // and document of the carry share one transaction on its connection,
        // which the procedure server cannot join: a login that owns the
        // tables there; a plain login's writes are refused by the database.
        const mrl::db::InProcessProcedures inProcess(run.target);
        // Declared after inProcess and therefore destroyed before it: on any way out of the block
        // the transaction ends while the in-process procedures are still in force.
        mrl::db::Transaction tx(run.target, mrl::db::TxMode::Write);
        // The claim comes first, so a refused period is left before anything is copied. Being part
        // of the transaction, it is dropped with a failed carry, and the carry can be repeated.
        srv::ClaimPeriodCarry(run.target, warehouse, date, QLatin1String(srv::PeriodCarryDebts), module.family);
        exportDirectories(run, result, askPartners);
        // Returning here skips the commit, which also undoes the organisations already written and
        // the directories copied above.
        if (!carryDebtRows(run, report, module, warehouse, date, result))
            return debtCarryFailed(result, QStringLiteral("Организация \"%1\": %2").arg(result.failedOrg, module.lastError()));
        tx.commit();
    } catch (const srv::PeriodCarryRefused &e) {
        result.message = e.message();
        return result;
    } catch (const mrl::Error &e) {
        return debtCarryFailed(result, e.message());
    } catch (const std::exception &e) {
        return debtCarryFailed(result, QString::fromUtf8(e.what()));
    }
    result.ok = true;
    // The walk leaves the code of the last organisation here even when all went well.
    result.failedOrg.clear();
    result.message = QString::fromUtf8(DebtCarryDone);
    return result;
}

QString PointsCarryQuestion(const QString &dateText, const QString &warehouse, const QString &base)
{
    // All three texts go in with one arg call, so a percent sign and digit inside a warehouse name
    // is not taken for a marker.
    return QStringLiteral(" Вы хотите передать суммарные баллы на новый отчетный период с %1\n из текущего склада в склад"
                          " \"%2\" базы \"%3\" ? ")
        .arg(dateText, warehouse, base);
}

int CarryPoints(TPeriodClosing &run, TDM_Dolg2Doc &module, QString &message)
{
    message.clear();
    const auto [warehouse, date, base] = debtCarryPlace(run, module);
    // The empty check also guards sources.first() below, which needs a list with at least one
    // entry.
    if (warehouse <= 0 || run.sources.isEmpty()) {
        message = QString::fromUtf8(DebtCarryNoWarehouse);
        return -1;
    }
    try {
        // The old period's points are read here; the claim and the points'
        // document are one procedure call in the database of the new period.
        QVariantList groups;
        // Each group travels as a list of seven values without names: article, lot, expiry and
        // four points. The order is the contract with the procedure, so a change here needs the
        // same change there.
        for (const srv::TransferPointsGroup &g : srv::TransferPointsOf(run.source, run.sources.first(), date))
            groups << QVariant(QVariantList{g.article, g.lot, g.expiry, g.points[0], g.points[1], g.points[2], g.points[3]});
        const int lines = mrl::db::callProcedure(run.target, QStringLiteral("I_CARRY_POINTS"),
                                                 {{"warehouse", warehouse},
                                                  {"date", date},
                                                  {"family", module.family},
                                                  {"groups", groups}})
                              .returnValue;
        // Set for zero lines as well; the caller tells an empty carry from a full one by the
        // returned count.
        message = QString::fromUtf8(PointsCarryDone);
        return lines;
    } catch (const mrl::Error &e) {
        message = e.message();
        return -1;
    }
}

} // namespace tvrx
