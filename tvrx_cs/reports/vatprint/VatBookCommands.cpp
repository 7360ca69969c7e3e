/*
 * Ties the buttons of a VAT book window to printing, export, layout saving, numbering and a
 * settings menu. The constructor takes the context and builds the menu, and attach then connects
 * the buttons; the commands behind them run inside RunReporting. The context keeps plain pointers,
 * so the book, settings and grid must live as long as a button can be clicked, and book and
 * settings must be set before a command that uses them runs.
 */
#include "tvrx_cs/reports/vatprint/VatBookCommands.h"

#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/reports/vatprint/FrmUstPrnBook.h"
#include "tvrx_cs/reports/vatprint/VatBookReport.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QCursor>
#include <QTableView>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

TVatBookPrintCommands::TVatBookPrintCommands(TVatBookPrintContext context, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_menu(new QMenu)
{
    // A QMenu takes only a widget as parent, while the parent here may be any QObject. The menu
    // therefore has none and is deleted when this object goes.
    connect(this, &QObject::destroyed, m_menu, &QObject::deleteLater);
    QAction *print = m_menu->addAction(QStringLiteral("Установки печати"));
    print->setObjectName(QStringLiteral("NUstPrn"));
    connect(print, &QAction::triggered, this, [this] { RunReporting([this] { PrintSettings(); }); });
    QAction *calc = m_menu->addAction(QStringLiteral("Установки расчета"));
    calc->setObjectName(QStringLiteral("NUstCalc"));
    connect(calc, &QAction::triggered, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (m_context.editCalcSettings)
            RunReporting(m_context.editCalcSettings);
    });
}

void TVatBookPrintCommands::attach(QPushButton *print, QPushButton *excel, QPushButton *setup, QPushButton *save,
                                   QPushButton *numbering)
{
    if (save)
        connect(save, &QPushButton::clicked, this, [this] { RunReporting([this] { Save(); }); });
    if (print)
        connect(print, &QPushButton::clicked, this, [this] { RunReporting([this] { Print(); }); });
    // The button is captured as well, because Export disables it when the right is missing.
    if (excel)
        connect(excel, &QPushButton::clicked, this, [this, excel] { RunReporting([this, excel] { Export(excel); }); });
    if (setup)
        connect(setup, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    if (numbering) {
        // Decided once, at attach: only a purchase book shows the button, so the context's book
        // must be known by then.
        numbering->setVisible(m_context.book && m_context.book->isPurchase());
        connect(numbering, &QPushButton::clicked, this, [this] { RunReporting([this] { Numbering(); }); });
    }
}

void TVatBookPrintCommands::Print()
{
    PrintVatBook(*m_context.book, *m_context.settings, m_context.period);
}

void TVatBookPrintCommands::Export(QPushButton *button)
{
    if (!ExportVatBook(m_context.grid, m_context.book->isPurchase(), *m_context.settings, m_context.period)
        && button)
        button->setEnabled(false);
}

void TVatBookPrintCommands::Save()
{
    // The cast gives null for a view without a model or with another kind of model, and
    // SaveGridLayout then receives a null data set.
    auto *model = m_context.grid ? qobject_cast<mrl::data::DataSetModel *>(m_context.grid->model()) : nullptr;
    SaveGridLayout(model ? model->dataSet() : nullptr,
                   m_context.book->isPurchase() ? QStringLiteral("BuyBook") : QStringLiteral("SaleBook"));
}

void TVatBookPrintCommands::Numbering()
{
    // Refreshes only when row numbers really changed, and only if the window supplied a callback.
    if (AskVatBookNumbering(*m_context.book) && m_context.rowsChanged)
        m_context.rowsChanged();
}

void TVatBookPrintCommands::PrintSettings()
{
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, m_context.section);
    EditVatBookPrintSettings(*m_context.settings, section);
}

} // namespace tvrx
