/*
 * Edits the units in a grid and writes them to the database one row at a time. m_read holds the
 * stored units in grid order, so a grid row at or past its size is a new one. m_changedRow names
 * the single row still to be written, and m_filling keeps the grid's signals from marking or
 * posting rows while the code itself changes cells. PostRow settles the pending row when the user
 * leaves it, before a row is added and on closing.
 */
#include "stockmini/UnitsDialog.h"

#include "stockmini/StockminiMessages.h"

#include "platform/base/Errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

TFSpr_edin_izmer::TFSpr_edin_izmer(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("Единицы измерения"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Крат. наим."), QStringLiteral("Наименование"), QStringLiteral("Код")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int widths[] = {88, 242, 77};
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    layout->addWidget(m_grid);
    auto *bar = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("    Добавить"), this);
    auto *edit = new QPushButton(QStringLiteral("Редактировать "), this);
    auto *remove = new QPushButton(QStringLiteral("   Удалить"), this);
    auto *exit = new QPushButton(QStringLiteral("     Выход"), this);
    for (QPushButton *b : {add, edit, remove, exit})
        bar->addWidget(b);
    layout->addLayout(bar);
    resize(460, 360);

    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            m_changedRow = item->row();
    });
    // Moving between cells of one row does not post it. On the first selection previous and
    // m_changedRow can both be -1; PostRow then returns at once without asking.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && previous == m_changedRow && row != previous)
            Guarded([this] { PostRow(); })();
    });
    connect(add, &QPushButton::clicked, this, Guarded([this] { AddRow(); }));
    connect(edit, &QPushButton::clicked, this, Guarded([this] { EditCurrent(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this] { DeleteCurrent(); }));
    connect(exit, &QPushButton::clicked, this, &TFSpr_edin_izmer::reject);
}

Unit TFSpr_edin_izmer::rowAt(int row) const
{
    const auto cell = [&](int c) {
        const QTableWidgetItem *i = m_grid->item(row, c);
        return i ? i->text() : QString();
    };
    return {cell(0), cell(1), cell(2)};
}

// Ends with m_filling false, so a caller that needs the flag afterwards has to raise it again, as
// AddRow does.
void TFSpr_edin_izmer::setRow(int row, const Unit &u)
{
    m_filling = true;
    const QString cells[] = {u.shortName, u.fullName, u.code};
    for (int c = 0; c < 3; ++c)
        m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    m_filling = false;
}

// Drops an edit not yet posted without asking. The units are read before the grid is touched, so a
// failed read leaves the old rows in place.
void TFSpr_edin_izmer::Activate()
{
    m_read = ReadUnits(m_state.db);
    m_changedRow = -1;
    m_filling = true;
    m_grid->setRowCount(int(m_read.size()));
    m_filling = false;
    for (int r = 0; r < m_read.size(); ++r)
        setRow(r, m_read[r]);
}

void TFSpr_edin_izmer::AddRow()
{
    if (!PostRow())
        return;
    // Counted only after PostRow, which may have removed a declined new row. With 5 stored units
    // the new row is 5, equal to m_read.size(), and that is how PostRow knows it as new.
    const int row = m_grid->rowCount();
    m_filling = true;
    m_grid->insertRow(row);
    m_filling = false;
    setRow(row, {});
    // Marked as changed before anything is typed, so leaving the blank row also asks about it.
    m_changedRow = row;
    m_filling = true;
    m_grid->setCurrentCell(row, 0);
    m_filling = false;
    m_grid->editItem(m_grid->item(row, 0));
}

void TFSpr_edin_izmer::EditCurrent()
{
    if (QTableWidgetItem *i = m_grid->currentItem())
        m_grid->editItem(i);
}

bool TFSpr_edin_izmer::PostRow()
{
    const int row = m_changedRow;
    if (row < 0 || row >= m_grid->rowCount())
        return true;
    const bool isNew = row >= m_read.size();
    const Unit typed = rowAt(row);
    // Cleared before the question, so a change of the current cell in the meantime cannot post the
    // same row twice.
    m_changedRow = -1;
    if (!AskYesNo(QStringLiteral("Сохранить изменения ?"))) {
        if (isNew) {
            m_filling = true;
            m_grid->removeRow(row);
            m_filling = false;
        } else {
            setRow(row, m_read[row]);
        }
        return true;
    }
    try {
        // The short name as last read identifies the stored unit, since the typed one may differ;
        // a new row passes an empty string.
        SaveUnit(m_state.db, isNew ? QString() : m_read[row].shortName, typed);
    } catch (...) {
        m_changedRow = row; // stays in editing
        throw;
    }
    // The trimmed texts become the new "as read" state: " кг " is kept as "кг", the name a later
    // save or delete will pass.
    const Unit stored{typed.shortName.trimmed(), typed.fullName.trimmed(), typed.code.trimmed()};
    if (isNew)
        m_read << stored;
    else
        m_read[row] = stored;
    setRow(row, stored);
    return true;
}

void TFSpr_edin_izmer::DeleteCurrent()
{
    const int row = m_grid->currentRow();
    if (row < 0 || !AskYesNo(QStringLiteral("Удалить запись ?")))
        return;
    // A new row has nothing stored and only leaves the grid. For a stored one the database goes
    // first, so an error leaves both the grid and m_read as they were.
    if (row < m_read.size()) {
        DeleteUnit(m_state.db, m_read[row].shortName);
        m_read.removeAt(row);
    }
    if (m_changedRow == row)
        m_changedRow = -1;
    m_filling = true;
    m_grid->removeRow(row);
    m_filling = false;
}

// The exit button and Escape both arrive here. A refused save keeps the dialog open with the typed
// row still pending.
void TFSpr_edin_izmer::reject()
{
    try {
        PostRow();
    } catch (const mrl::Error &e) {
        ShowFailure(e.message());
        return;
    }
    QDialog::reject();
}

} // namespace stockmini
