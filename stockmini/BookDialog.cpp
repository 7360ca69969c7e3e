/*
 * Edits a small database table row by row in a grid. Grid rows and m_read share their indices; a
 * row past the end of m_read is new and has no key yet. Typing marks m_changedRow, and PostRow
 * asks, saves and brings both back in step when a row is left, another is added, one is chosen or
 * the dialog closes. m_filling is raised around the code's own grid changes so that the signal
 * handlers ignore them.
 */
#include "stockmini/BookDialog.h"

#include "stockmini/StockminiMessages.h"

#include "platform/base/Errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

// Keeps references to state and spec, so both must outlive the dialog.
TFBook::TFBook(StockminiState &state, const BookSpec &spec, bool choosing, QWidget *parent)
    : QDialog(parent), m_state(state), m_spec(spec)
{
    setWindowTitle(spec.caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, int(spec.columns.size()), this);
    QStringList titles;
    int width = 60;
    for (int c = 0; c < spec.columns.size(); ++c) {
        titles << QString::fromUtf8(spec.columns[c].title);
        m_grid->setColumnWidth(c, spec.columns[c].width);
        width += spec.columns[c].width;
    }
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::DoubleClicked);
    layout->addWidget(m_grid);
    auto *bar = new QHBoxLayout;
    QPushButton *add = nullptr, *edit = nullptr, *remove = nullptr;
    if (choosing) {
        m_choose = new QPushButton(QStringLiteral("   Выбрать"), this);
        m_choose->setEnabled(false);
        bar->addWidget(m_choose);
        connect(m_choose, &QPushButton::clicked, this, Guarded([this] { ChooseCurrent(); }));
    }
    add = new QPushButton(QStringLiteral("    Добавить"), this);
    edit = new QPushButton(QStringLiteral("Редактировать "), this);
    remove = new QPushButton(QStringLiteral("   Удалить"), this);
    auto *exit = new QPushButton(QStringLiteral("     Выход"), this);
    for (QPushButton *b : {add, edit, remove, exit})
        bar->addWidget(b);
    layout->addLayout(bar);
    // At least 460 wide: columns of 100 and 200 give 60 + 300 = 360, so 460 is used.
    resize(std::max(width, 460), 360);

    // itemChanged also fires when code sets an item; without the m_filling test, loading would
    // mark rows as changed.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            m_changedRow = item->row();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && previous == m_changedRow && row != previous)
            Guarded([this] { PostRow(); })();
    });
    // A double-click chooses only while choosing.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_choosing)
            Guarded([this] { ChooseCurrent(); })();
    });
    connect(add, &QPushButton::clicked, this, Guarded([this] { AddRow(); }));
    connect(edit, &QPushButton::clicked, this, Guarded([this] { EditCurrent(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this] { DeleteCurrent(); }));
    connect(exit, &QPushButton::clicked, this, &TFBook::reject);
}

BookRow TFBook::rowAt(int row) const
{
    BookRow r;
    r.key = row < m_read.size() ? m_read[row].key : QString();
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QTableWidgetItem *i = m_grid->item(row, c);
        r.values << (i ? i->text() : QString());
    }
    return r;
}

// Missing values become blank cells. The flag is no counter: it is false on return, so a caller
// that still needs it must raise it again.
void TFBook::setRow(int row, const QStringList &values)
{
    m_filling = true;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setItem(row, c, new QTableWidgetItem(values.value(c)));
    m_filling = false;
}

// Reads first, so the old rows remain if ReadBook throws. An unsaved edit is dropped without a
// question.
void TFBook::Activate()
{
    m_read = ReadBook(m_state.db, m_spec);
    m_changedRow = -1;
    m_chosen.reset();
    m_filling = true;
    m_grid->setRowCount(int(m_read.size()));
    m_filling = false;
    for (int r = 0; r < m_read.size(); ++r)
        setRow(r, m_read[r].values);
    m_filling = true;
    if (!m_read.isEmpty())
        m_grid->setCurrentCell(0, 0);
    m_filling = false;
    m_grid->setFocus();
}

std::optional<BookRow> TFBook::Choose()
{
    Activate();
    m_choosing = true;
    if (m_choose)
        m_choose->setEnabled(true);
    exec();
    return m_chosen;
}

void TFBook::AddRow()
{
    PostRow();
    const int row = m_grid->rowCount();
    m_filling = true;
    m_grid->insertRow(row);
    m_filling = false;
    setRow(row, {});
    // Marked before anything is typed, so leaving the blank row asks too.
    m_changedRow = row;
    m_filling = true;
    m_grid->setCurrentCell(row, 0);
    m_filling = false;
    m_grid->editItem(m_grid->item(row, 0));
}

void TFBook::EditCurrent()
{
    if (QTableWidgetItem *i = m_grid->currentItem())
        m_grid->editItem(i);
}

void TFBook::PostRow()
{
    const int row = m_changedRow;
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // With 3 rows read, row 3 is new and row 2 is not.
    const bool isNew = row >= m_read.size();
    const BookRow typed = rowAt(row);
    // Cleared before the question, so a nested call finds nothing to post.
    m_changedRow = -1;
    if (!AskYesNo(QStringLiteral("Сохранить изменения ?"))) {
        m_filling = true;
        if (isNew)
            m_grid->removeRow(row);
        m_filling = false;
        if (!isNew)
            setRow(row, m_read[row].values);
        return;
    }
    QString key;
    try {
        key = SaveBookRow(m_state.db, m_spec, typed.key, typed.values);
    } catch (...) {
        m_changedRow = row; // stays as typed
        throw;
    }
    // Keeps the key from the save, which the next edit or deletion of this row needs. Text is
    // trimmed here and in the grid: " kg " becomes "kg".
    BookRow stored{key, {}};
    for (const QString &v : typed.values)
        stored.values << v.trimmed();
    if (isNew)
        m_read << stored;
    else
        m_read[row] = stored;
    setRow(row, stored.values);
}

void TFBook::ChooseCurrent()
{
    if (!m_choosing)
        return;
    // Taken before PostRow, which may remove the row. After No on new row 3 of 3 read, 3 >= 3 ends
    // the choice; an existing row is still chosen, with its values as read.
    const int row = m_grid->currentRow();
    PostRow();
    // A new row put back by No is gone: nothing to choose.
    if (row < 0 || row >= m_read.size() || row >= m_grid->rowCount())
        return;
    m_chosen = m_read[row];
    m_choosing = false;
    if (m_choose)
        m_choose->setEnabled(false);
    accept();
}

void TFBook::DeleteCurrent()
{
    const int row = m_grid->currentRow();
    if (row < 0 || !AskYesNo(QStringLiteral("Удалить запись ?")))
        return;
    // A new row only leaves the grid. For a stored one the database goes first, so an error leaves
    // m_read and the grid unchanged.
    if (row < m_read.size()) {
        DeleteBookRow(m_state.db, m_spec, m_read[row].key);
        m_read.removeAt(row);
    }
    // The index follows the shift: with row 4 changed, deleting row 2 makes it 3.
    if (m_changedRow == row)
        m_changedRow = -1;
    else if (m_changedRow > row)
        --m_changedRow;
    m_filling = true;
    m_grid->removeRow(row);
    m_filling = false;
}

// Esc and the window's close button also arrive here through QDialog. When saving fails, the
// dialog stays open with the text as typed.
void TFBook::reject()
{
    try {
        PostRow();
    } catch (const mrl::Error &e) {
        ShowFailure(e.message());
        return;
    }
    m_choosing = false;
    if (m_choose)
        m_choose->setEnabled(false);
    QDialog::reject();
}

TFSpr_edin_izmer::TFSpr_edin_izmer(StockminiState &state, QWidget *parent) : TFBook(state, UnitsBook(), false, parent) {}
TFSpr_Vodit::TFSpr_Vodit(StockminiState &state, QWidget *parent) : TFBook(state, DriversBook(), true, parent) {}
TFSpr_Napr::TFSpr_Napr(StockminiState &state, QWidget *parent) : TFBook(state, DirectionsBook(), true, parent) {}

} // namespace stockmini
