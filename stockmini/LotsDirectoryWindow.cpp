/*
 * Shows the lots of the current warehouse in a read-only grid, narrows them by bar code and
 * exports them. The constructor takes the columns from the user's layout and loads the unfiltered
 * list. Refresh replaces m_lots and repaints the cells from it, and Export writes that same
 * m_lots, so the exported list follows the filter chosen last and not the database at that moment.
 */
#include "stockmini/LotsDirectoryWindow.h"

#include "stockmini/GridFill.h"
#include "stockmini/StockminiMessages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

TFSprPart::TFSprPart(StockminiState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("Справочник партий"));
    auto *layout = new QVBoxLayout(this);
    m_grid = ReadOnlyGrid(this, "DBGrid1");
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    auto *filter = new QPushButton(QStringLiteral("Отбор"), this);
    auto *menu = new QMenu(filter);
    const struct {
        const char *caption;
        BarcodeFilter filter;
    } filters[] = {{"Только со штрихкодом", BarcodeFilter::WithBarcode},
                   {"Без штрихкода", BarcodeFilter::WithoutBarcode},
                   {"Все", BarcodeFilter::All}};
    for (const auto &f : filters)
        connect(menu->addAction(QString::fromUtf8(f.caption)), &QAction::triggered, this,
                Guarded([this, which = f.filter] { Refresh(which); }));
    filter->setMenu(menu);
    auto *exportButton = new QPushButton(QStringLiteral("Экспорт"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addWidget(filter);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, Guarded([this] { Export(); }));
    connect(exit, &QPushButton::clicked, this, [this] { CloseInFrame(this); });

    // The columns are read once for the logged-in user and have to be in place before the first
    // Refresh, which sets rows and cells but leaves the headers and widths alone.
    m_columns = LotLayoutColumns(m_state.db, m_state.login.user);
    m_grid->setColumnCount(int(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(m_columns[c].title));
        m_grid->setColumnWidth(c, m_columns[c].width);
    }
    Refresh(BarcodeFilter::All);
}

void TFSprPart::Refresh(BarcodeFilter filter)
{
    m_lots = ReadLots(m_state.db, m_state.warehouse, filter);
    m_grid->setRowCount(int(m_lots.rows.size()));
    for (int c = 0; c < m_columns.size(); ++c) {
        // Layout columns and list fields are matched by name, as their orders may differ; the
        // position is looked up once per column and then serves all its rows.
        const qsizetype field = m_lots.fields.indexOf(m_columns[c].field);
        for (int r = 0; r < m_lots.rows.size(); ++r)
            m_grid->setItem(r, c, new QTableWidgetItem(CellText(m_lots.rows[r].value(field), m_columns[c].field)));
    }
}

void TFSprPart::Export(const QString &path)
{
    ExportLots(m_lots, path.isEmpty() ? LotsExportPath(m_state.iniPath, QCoreApplication::applicationDirPath()) : path);
    Inform(QStringLiteral("Запись прошла успешно!"));
}

} // namespace stockmini
