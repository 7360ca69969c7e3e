/*
 * Builds the report of organizations' debts and overpayments for closing a period, shows it in a
 * grid and carries its sums over. The report request is put together from the session's filters,
 * warehouses and rights; MakeDebtReport keeps the result in the page, and CarryDebts refuses to
 * run before that has succeeded once. CarryPoints needs no report. Options, prompts and the
 * report's filter travel in the caller's TPeriodClosing, whose prompts pointer must be set because
 * each step uses it for questions and messages.
 */
#include "tvrx_cs/period/DebtCarryPage.h"

#include "client/ConfigType.h"
#include "clientui/Routines.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tvrx {

TDebtCarryPage::TDebtCarryPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DebtCarryPage"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    CheckBoxDolg = new QCheckBox(QStringLiteral("Долги"), this);
    CheckBoxDolg->setObjectName(QStringLiteral("CheckBoxDolg"));
    CheckBoxDolg->setChecked(true);
    CheckBoxPereplat = new QCheckBox(QStringLiteral("Переплаты"), this);
    CheckBoxPereplat->setObjectName(QStringLiteral("CheckBoxPereplat"));
    CheckBoxPereplat->setChecked(true);
    choices->addWidget(CheckBoxDolg);
    choices->addWidget(CheckBoxPereplat);
    choices->addStretch();
    layout->addLayout(choices);
    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGridorg"));
    Grid->setReadOnly(true);
    layout->addWidget(Grid, 1);
    CreateOrgReportFields(m_table);
}

TDebtCarryPage::~TDebtCarryPage() = default;

TOrgReportRequest TDebtCarryPage::SessionReportRequest(mrl::db::Database db)
{
    // Static because the request holds a pointer to the menu after this function returns. It is
    // built again when the main window is another one, since it was made over that window; without
    // a main window the session's menu serves.
    static std::unique_ptr<TFormFilterMenu> formMenu;
    static TForm512 *owner = nullptr;
    const IFilterMenu *menu = &SessionFilterMenu();
    if (TForm512 *main = MainForm()) {
        if (!formMenu || owner != main) {
            formMenu = std::make_unique<TFormFilterMenu>(*main);
            owner = main;
        }
        menu = formMenu.get();
    }
    TOrgReportRequest r = DebtReportRequest(db, menu, &OtborValues(), Config().warehouseIds, Config().allWarehouses);
    r.journal.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    return r;
}

bool TDebtCarryPage::MakeDebtReport(TPeriodClosing &run, const TOrgReportRequest &request)
{
    TPeriodPrompts &ask = *run.prompts;
    if (!ask.Ask(QString::fromUtf8(DebtReportQuestion)))
        return false;
    if (request.journal.menu && DebtReportHasOtherFilters(*request.journal.menu)) {
        BeepAlarm();
        if (!ask.Ask(QString::fromUtf8(DebtReportFiltersQuestion)))
            return false;
    }
    // On an mrl::Error the grid keeps what it showed before and m_built keeps its value.
    try {
        mrl::ui::WaitCursor wait;
        // The qualification is needed: inside the class the plain name means this method, which
        // hides the free function.
        m_report = tvrx::MakeDebtReport(request, run.options);
        run.debtFilter = DebtReportPlainFilter(request);
    } catch (const mrl::Error &e) {
        ask.Error(e.message());
        return false;
    }
    // The grid is detached while the table's fields and rows are replaced, and gets the table back
    // only when it is complete.
    Grid->setDataSet(nullptr);
    CreateOrgReportFields(m_table);
    FillOrgReportTable(m_table, m_report.rows);
    ApplyOrgReportLayout(m_table, DebtReportOptions(run.options), 0);
    SetFloatDisplayFormats(m_table);
    Grid->setDataSet(&m_table);
    m_built = true;
    return true;
}

// Nothing is carried until each check has passed and each question is answered with yes. The two
// check boxes are copied into run.options first, so the caller finds them there even after a
// refusal.
bool TDebtCarryPage::CarryDebts(TPeriodClosing &run, TDM_Dolg2Doc &module, const IFilterMenu &menu,
                                const QDate &lastFilterDate)
{
    TPeriodPrompts &ask = *run.prompts;
    run.options.debts = CheckBoxDolg->isChecked();
    run.options.overpayments = CheckBoxPereplat->isChecked();
    if (!m_built) {
        ask.Error(QString::fromUtf8(DebtReportMissingText));
        return false;
    }
    // The older window does not ask.
    if (!run.options.debts && !run.options.overpayments && !run.olderForm
        && !ask.Ask(QString::fromUtf8(DebtCarryNothingChosen)))
        return false;
    // A warehouse number of 0 or less counts as none chosen.
    if (DebtCarryWarehouse(run) <= 0) {
        ask.Error(QString::fromUtf8(DebtCarryNoWarehouse));
        return false;
    }
    if (!run.options.date.isValid()) {
        ask.Error(QStringLiteral("Ошибочно введена дата начала нового отчетного периода!"));
        return false;
    }
    // Another period than the filter's does not forbid the carry, it only has to be confirmed.
    if (DebtReportPeriodDiffers(menu, lastFilterDate, run.options.date) && !ask.Ask(QString::fromUtf8(DebtCarryOtherPeriod)))
        return false;
    BeepAlarm();
    if (!ask.Ask(DebtCarryQuestion(run.options.targetWarehouseName)))
        return false;
    BeepAlarm();
    if (!ask.Ask(QString::fromUtf8(DebtCarryZeroGoodsWarning)))
        return false;
    TDebtCarryResult r;
    {
        mrl::ui::WaitCursor wait;
        // The prompts are passed on so that the work itself can ask questions. The block ends the
        // wait cursor before the result is shown.
        r = tvrx::CarryDebts(run, m_report, module, [&ask](const QString &q) { return ask.Ask(q); });
    }
    if (!r.ok)
        BeepAlarm();
    // Success and failure are both told this way; failure differs by the alarm before it and the
    // returned false.
    ask.Inform(r.message);
    return r.ok;
}

bool TDebtCarryPage::CarryPoints(TPeriodClosing &run, TDM_Dolg2Doc &module, const QString &dateText)
{
    // A missing date ends this without a message, unlike in CarryDebts, which reports it.
    if (!run.options.date.isValid())
        return false;
    TPeriodPrompts &ask = *run.prompts;
    // The base's name enters the question only when another base is chosen; otherwise it is empty,
    // even if a name is still in the options.
    const QString base = run.options.otherBase ? run.options.baseName : QString();
    if (!ask.Ask(PointsCarryQuestion(dateText, run.options.targetWarehouseName, base)))
        return false;
    QString message;
    int lines = 0;
    {
        mrl::ui::WaitCursor wait;
        lines = tvrx::CarryPoints(run, module, message);
    }
    // Only a negative count is a failure. A count of 0 is told as a normal result and returns
    // true.
    if (lines < 0) {
        ask.Error(message);
        return false;
    }
    ask.Inform(message);
    return true;
}

} // namespace tvrx
