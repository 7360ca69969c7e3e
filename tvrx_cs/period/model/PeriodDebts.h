#pragma once
// The counterparties' debts, overpayments and bonus points of the old
// period carried into a warehouse of the new one. The debt report is the
// settlement report (kinds 17 and 18) under the main window's filter. Into
// another database the carry walks its rows and writes, all in one
// transaction of the target database, the partners and currencies it
// lacks, then per organisation the payments of the closing debt and
// overpayment and the invoices of the goods still owed either way; in the
// same database the server reads and writes the same itself.
//
//   TOrgReport report = MakeDebtReport(request, run.options);
//   TDM_Dolg2Doc module(run.source);
//   const TDebtCarryResult r = CarryDebts(run, report, module, askPartners);

#include "server/period/DebtCarryPlan.h"
#include "tvrx_cs/period/model/PeriodClosing.h"
#include "tvrx_cs/settlement/model/OrgReport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

class IFilterMenu;
class TDM_Dolg2Doc;
struct TOtborValues;

inline constexpr char DebtReportQuestion[] =
    "Вы хотите создать отчет о долгах организаций с учетом всех отборов,указанных в верхней части экрана программы? В "
    "дальнейшем можно будет перевести эти долги в склад нового отчетного периода";
inline constexpr char DebtReportFiltersQuestion[] =
    "Внимание! Имеющиеся помимо дат отборы также будут учитываться при составлении отчета. Вы хотите создать отчет о "
    "долгах организаций с учетом всех отборов,указанных в верхней части экрана программы?";
inline constexpr char DebtReportMissingText[] =
    "Прежде чем переносить долги на новый период нужно составить отчет о долгах и переплатах!";
inline constexpr char DebtCarryNothingChosen[] = "Не отмечены \"Долги\" и \"Переплаты\"! Продолжить работу?";
inline constexpr char DebtCarryNoWarehouse[] = "Не выбран склад на который переносятся долги и переплаты!";
inline constexpr char DebtCarryOtherPeriod[] =
    "ВНИМАНИЕ! При составлении отчета о переносе долгов использовался период отбора не соответствующий дате начала "
    "нового отчетного периода.\nНужно ли переносить долги другого периода?";
inline constexpr char DebtCarryZeroGoodsWarning[] =
    "Внимание! Не забывайте, что в случае, если Вы не переносили в склад нового отчетного периода товары с 0-остатком, "
    "перенос долгов организаций на новый отчетный период может не пройти! Продолжать перенос долгов?";
inline constexpr char DebtCarryDone[] = "Перенос долгов организаций на новый отчетный период успешно завершен!";
inline constexpr char DebtCarryFailed[] =
    "При переносе долгов организаций на новый отчетный период произошла ошибка!Возможно переход на новый период не были "
    "перенесены товары с 0-остатками. Поднимите в новый склад справочник товаров исходного склада и сделайте перенос "
    "снова!";
inline constexpr char PointsCarryDone[] = "Перенос суммарных баллов завершен!";
using srv::DebtCarryGroundTotals;

// The filter items besides the dates that the debt report follows too.
bool DebtReportHasOtherFilters(const IFilterMenu &menu);
// The settlement report over Db under the filter of Menu and Values, for
// the warehouses Ids (all of them with All).
TOrgReportRequest DebtReportRequest(mrl::db::Database db, const IFilterMenu *menu, const TOtborValues *values,
                                    const QStringList &ids, bool all = false);
// The plain form of Request's filter (TDebtReportFilter).
TDebtReportFilter DebtReportPlainFilter(const TOrgReportRequest &request);
// The settlement report's options as period closing fixes them.
TOrgReportOptions DebtReportOptions(const TPeriodOptions &options);
// The debt table: Request (the database and the main window's filter) as
// kind 17 with the payments of no warehouse too, else 18. Raises the
// database's error.
TOrgReport MakeDebtReport(TOrgReportRequest request, const TPeriodOptions &options);

// "Вы хотите перенести в склад ..." for the warehouse named Warehouse.
QString DebtCarryQuestion(const QString &warehouse);
// The date filter does not end on the day before the new period.
bool DebtReportPeriodDiffers(const IFilterMenu &menu, const QDate &lastFilterDate, const QDate &periodStart);
// The first entry of List that begins with Text, without regard to case;
// -1 when none.
int FindItemByPrefix(const QStringList &list, const QString &text);

// The warehouse of the new period the debts and points go to: the one the
// list picked, else the one this window created; -1 when neither.
int DebtCarryWarehouse(const TPeriodClosing &run);

struct TDebtCarryResult {
    bool ok = false;
    QString message;     // the user's message, success or failure
    QString failedOrg;   // the organisation the carry stopped at
    int payments = 0;    // payments written
    int documents = 0;   // invoices written
    int partners = 0, currencies = 0; // rows copied into the other database
};

// Carries the debts into the target of Run, dated the day before the new
// period, in one transaction of the target: a refusal or error of any
// organisation leaves nothing written. In the same database the server
// reads them itself under Run's debtFilter (I_CARRY_DEBTS); into another
// one the debt table of Report is written. Module writes the documents
// (its user and own firm); AskPartners answers the question whether an
// empty partner table of another database is filled.
TDebtCarryResult CarryDebts(TPeriodClosing &run, const TOrgReport &report, TDM_Dolg2Doc &module,
                            const std::function<bool(const QString &question)> &askPartners);

// " Вы хотите передать суммарные баллы ..." of BallTxBtn.
QString PointsCarryQuestion(const QString &dateText, const QString &warehouse, const QString &base);
// The summed bonus points of the first source warehouse up to the day
// before the new period, as one document of the target warehouse, once per
// warehouse and date. The lines written (0: nothing to carry) or -1 with
// Message set.
int CarryPoints(TPeriodClosing &run, TDM_Dolg2Doc &module, QString &message);

} // namespace tvrx
