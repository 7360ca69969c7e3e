/*
 * Shows supplier overpayments in a read-only grid and has them paid off by invoices. A load fills
 * the row list, then the table built from it; paying off works on that same list and afterwards
 * loads it again. Messages go through the run's prompts, which must be set before either call.
 */
#include "tvrx_cs/period/OverpaymentPage.h"

#include "clientui/Routines.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace tvrx {

TOverpaymentPage::TOverpaymentPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OverpaymentPage"));
    auto *layout = new QVBoxLayout(this);
    Group = new QGroupBox(QStringLiteral("Переплаты из старого периода, которые должны быть погашены накладными"), this);
    auto *inner = new QVBoxLayout(Group);
    Grid = new mrl::ui::DataGrid(Group);
    Grid->setObjectName(QStringLiteral("DBGridKass"));
    Grid->setReadOnly(true);
    inner->addWidget(Grid);
    layout->addWidget(Group, 1);
}

// The two checks on the settings return before anything is touched, so a list loaded earlier stays
// on show.
bool TOverpaymentPage::LoadOverpayments(TPeriodClosing &run, const TOverpaymentFilter &filter)
{
    if (!run.options.date.isValid()) {
        BeepAlarm();
        run.prompts->Error(QStringLiteral("Ошибочно введена дата начала нового отчетного периода!"));
        return false;
    }
    if (run.options.otherBase && run.options.targetWarehouseName.trimmed().isEmpty()) {
        run.prompts->Error(QString::fromUtf8(OverpaymentNoWarehouse));
        return false;
    }
    try {
        mrl::ui::WaitCursor wait;
        m_list = tvrx::LoadOverpayments(run, filter);
    } catch (const mrl::Error &e) {
        BeepAlarm();
        run.prompts->Error(e.message());
        // Closing drops the rows of an earlier load, so the open flag can't vouch for a list that
        // failed to build.
        CloseList();
        return false;
    }
    // The grid lets go of the table while it is refilled, and gets it back once rows and formats
    // are complete.
    Grid->setDataSet(nullptr);
    FillOverpaymentTable(m_table, m_list, run.options.inCurrency && !run.options.currency.trimmed().isEmpty());
    SetFloatDisplayFormats(m_table);
    Grid->setDataSet(&m_table);
    m_open = true;
    return true;
}

void TOverpaymentPage::CloseList()
{
    Grid->setDataSet(nullptr);
    m_table.close();
    m_list.clear();
    m_open = false;
}

bool TOverpaymentPage::ExtinguishOverpayments(TPeriodClosing &run, TDM_Dolg2Doc &module, const TOverpaymentFilter &filter)
{
    // An open list is used as it stands; the filter then matters just for the rebuild at the end.
    if (!m_open && !LoadOverpayments(run, filter))
        return false;
    TExtinguishResult r;
    {
        // The inner block ends the wait cursor before a message appears.
        mrl::ui::WaitCursor wait;
        r = tvrx::ExtinguishOverpayments(run, m_list, module);
    }
    if (!r.ok) {
        // The invoices saved before the error stay; the list keeps its rows.
        run.prompts->Error(r.message);
        return false;
    }
    run.prompts->Inform(r.message);
    LoadOverpayments(run, filter);
    return true;
}

} // namespace tvrx
