// The line dialogs of payment entry: the page's taxes and the quantity of a
// paid line, in the dialogs goods document entry uses.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/LineDialogs.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/payments/model/PaymentPage.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QHBoxLayout>
#include <QPushButton>

namespace tvrx {

// Has to run before buildWindowCommands, which adds to the m_mainMenu made here and looks up
// NCorrTovar by name. The grid must exist already, as its context menu is connected here.
void TForm203::attachLineDialogs(QHBoxLayout *buttons)
{
    auto *taxes = new QPushButton(QStringLiteral("Налоги"), this);
    taxes->setObjectName(QStringLiteral("BitBtnNalog"));
    buttons->addWidget(taxes);
    connect(taxes, &QPushButton::clicked, this, [this] { EditPaymentTaxes(); });
    auto *correctButton = new QPushButton(QStringLiteral("Корр"), this);
    correctButton->setObjectName(QStringLiteral("BitBtnCorr"));
    buttons->addWidget(correctButton);
    connect(correctButton, &QPushButton::clicked, this, [this] { CorrectPaidLine(); });
    // "СумТов" fits the lines to the sum; its menu chooses how, kept as SumTovPrp.
    auto *fit = new QPushButton(QStringLiteral("СумТов"), this);
    fit->setObjectName(QStringLiteral("BitBtnSumTov"));
    fit->setToolTip(QStringLiteral("Подобрать товары на сумму документа"));
    buttons->addWidget(fit);
    connect(fit, &QPushButton::clicked, this, [this] { FitLinesToSum(); });
    auto *fitMenu = new QMenu(fit);
    fitMenu->setObjectName(QStringLiteral("PopupMenuSumTov"));
    // A disabled action serves as the menu's heading, so it cannot be chosen.
    fitMenu->addAction(QStringLiteral("Подбирать товары под сумму документа"))->setEnabled(false);
    // An action group is exclusive by default, so ticking one mode unticks the other. The setting
    // decides the tick only once, when the menu is built; code that changes sumTovProportional
    // later has to update the ticks too.
    auto *group = new QActionGroup(fitMenu);
    const struct {
        const char *name, *caption;
        bool proportional;
    } modes[] = {{"NSumTovPosl", "   Последовательно", false}, {"NSumTovPrp", "   Пропорционально суммам", true}};
    for (const auto &m : modes) {
        QAction *a = fitMenu->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QLatin1String(m.name));
        a->setCheckable(true);
        a->setChecked(m_settings.sumTovProportional == m.proportional);
        group->addAction(a);
        // The flag is copied into the handler, since m refers to a local array that no longer
        // exists when the item is chosen.
        connect(a, &QAction::triggered, this, [this, proportional = m.proportional] {
            m_settings.sumTovProportional = proportional;
        });
    }
    fit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fit, &QWidget::customContextMenuRequested, fitMenu, [fitMenu] { fitMenu->popup(QCursor::pos()); });
    // The action's parent is the window, not the menu, and the menu only shows it. Either way of
    // reaching it, like the "Корр" button, ends in CorrectPaidLine.
    auto *correct = new QAction(QStringLiteral("&Коррекция данных о товаре"), this);
    correct->setObjectName(QStringLiteral("NCorrTovar"));
    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName(QStringLiteral("PopupMenuMain"));
    m_mainMenu->addAction(correct);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this] { m_mainMenu->popup(QCursor::pos()); });
    connect(correct, &QAction::triggered, this, [this] { CorrectPaidLine(); });
}

// Works on the current line of the page. With no lines it returns false before the dialog opens.
bool TForm203::CorrectPaidLine()
{
    mrl::data::DataSet &lines = page().lines();
    if (lines.isEmpty())
        return false;
    TInpKolSetup setup;
    setup.payment = true;
    setup.qtyDecimals = DecimalsSettings().Colc_drb;
    bool ok = false;
    // An error from the dialog leaves ok false, so the page is not marked as changed. The totals
    // are recomputed in any case, also after a cancel.
    try {
        ok = EditLineQtyAndPrice(lines, setup, this);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    if (ok)
        page().markChanged();
    RefreshTotals();
    return ok;
}

// Two kinds of change are told apart. New names, a new condition or the reminder flag alone are
// stored on the page and return false; only a change reported by the dialog goes on to the lines
// and returns true.
bool TForm203::EditPaymentTaxes()
{
    parkHeader();
    TPaymentPage &p = page();
    TDocTaxes t;
    t.percent1 = p.tax1Rate;
    t.percent2 = p.tax2Rate;
    t.name1 = p.tax1Name;
    t.name2 = p.tax2Name;
    t.forGoods = false;
    t.salesTax = p.salesTax;
    t.marginOnly = p.marginMode == 1;
    // Incoming cash and bank documents take the incoming-payment conditions.
    t.conditionList = p.index() == 0 || p.index() == 2 ? 1100 : 1000;
    t.conditionCode = p.taxCondition;
    t.remindIfEmpty = p.checkTaxCondition;
    // The dialog edits t in place, so this copy is what shows afterwards whether the names or the
    // condition were altered.
    const TDocTaxes before = t;
    const bool changed = EditDocTaxes(t, this);
    if (t.conditionCode == before.conditionCode && t.remindIfEmpty == before.remindIfEmpty && !changed &&
        t.name1 == before.name1 && t.name2 == before.name2)
        return false;
    // Tax names are cut to 30 characters, so a longer one comes back shortened the next time the
    // dialog opens.
    p.tax1Name = t.name1.left(30);
    p.tax2Name = t.name2.left(30);
    p.tax1Rate = t.percent1;
    p.tax2Rate = t.percent2;
    p.salesTax = t.salesTax;
    p.marginMode = t.marginOnly ? 1 : 0;
    p.taxCondition = t.conditionCode;
    p.checkTaxCondition = t.remindIfEmpty;
    p.markChanged();
    if (!changed)
        return false;
    // The new rates go into the lines; the line chain recomputes their taxes.
    mrl::data::DataSet &lines = p.lines();
    // A line still being edited is posted first, because the loop moves the current row and writes
    // to every line.
    PostIfEditing(lines);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        lines.edit();
        // Only a rate marked as changed is written. If the first goes from 20 to 10 and the second
        // is untouched, each line gets 10 in NALOG1_PROC and keeps its own NALOG2_PROC, even where
        // that differs from the page's rate.
        if (t.changed1)
            lines.fieldByName(QStringLiteral("NALOG1_PROC")).setValue(t.percent1);
        if (t.changed2)
            lines.fieldByName(QStringLiteral("NALOG2_PROC")).setValue(t.percent2);
        lines.post();
    }
    RefreshTotals();
    return true;
}

} // namespace tvrx
