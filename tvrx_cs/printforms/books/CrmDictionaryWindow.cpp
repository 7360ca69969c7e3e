/*
 * Shows one dictionary table as a grid of values and sort numbers, to choose from or to maintain.
 * m_rows mirrors the grid line for line; m_edited is the row with an unwritten change, or -1, and
 * m_editMode tells a new row (0) from a changed one (1), with 255 for neither. An edit stays in
 * m_rows until the cursor leaves the row, a new one is begun or the dialog closes; PostPending
 * then asks the user, writes through m_book and reads the grid again. m_filling silences the
 * grid's signals while code changes it.
 */
#include "tvrx_cs/printforms/books/CrmDictionaryWindow.h"
#include "tvrx_cs/printforms/books/BookCommand.h"

#include "tvrx_cs/core/CorrectDlg.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "client/SpecialTables.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

enum CrmDictColumn { CrmColValue = 0, CrmColOrder = 1 };

// Completes the question in the line above it: a value of 50 characters is cut to its first 40,
// trailing spaces go, and "?" follows.
QString crmShortLine(const QString &value) { return value.left(40).trimmed() + QStringLiteral("?"); }

} // namespace

TSpravochnikCRM::TSpravochnikCRM(mrl::db::Database db, const QString &table, QWidget *parent)
    : QDialog(parent), m_book(std::move(db), table)
{
    setObjectName(QStringLiteral("SpravochnikCRM"));
    setWindowTitle(QStringLiteral("Справочники"));
    auto *all = new QHBoxLayout(this);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Значение"), QStringLiteral("Сортировать")});
    m_grid->horizontalHeader()->setSectionResizeMode(CrmColValue, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    all->addWidget(m_grid, 1);

    auto *side = new QVBoxLayout;
    // Adds the button to the side column as well, so the order of the calls is the order on the
    // screen.
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        side->addWidget(b);
        return b;
    };
    m_ok = button("OKBtn", QStringLiteral("Выбор"));
    m_cancel = button("CancelBtn", QStringLiteral("Отмена"));
    InstallHelp(this, button("HelpBtn", QStringLiteral("Помощь")), 3040);
    m_delete = button("Button1", QStringLiteral("Удалить"));
    m_new = button("Button2", QStringLiteral("Новая"));
    QPushButton *print = button("ButtonPrint", QStringLiteral("Печать"));
    auto *searchBox = new QGroupBox(QStringLiteral("Поиск"), this);
    auto *searchLayout = new QVBoxLayout(searchBox);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setMaxLength(20);
    m_search->setToolTip(QStringLiteral("Поиск по фрагменту названия"));
    searchLayout->addWidget(m_search);
    auto *where = new QGroupBox(QStringLiteral("где искать?"), searchBox);
    where->setObjectName(QStringLiteral("RadioGroupSearch"));
    auto *whereLayout = new QVBoxLayout(where);
    auto *atStart = new QRadioButton(QStringLiteral("в начале"), where);
    atStart->setChecked(true);
    m_everywhere = new QRadioButton(QStringLiteral("везде"), where);
    whereLayout->addWidget(atStart);
    whereLayout->addWidget(m_everywhere);
    searchLayout->addWidget(where);
    side->addWidget(searchBox);
    side->addStretch();
    all->addLayout(side);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, BookCommand(this, &TSpravochnikCRM::DeleteClick));
    connect(m_new, &QPushButton::clicked, this, BookCommand(this, &TSpravochnikCRM::NewClick));
    connect(print, &QPushButton::clicked, this, BookCommand(this, &TSpravochnikCRM::PrintClick));
    connect(m_search, &QLineEdit::textChanged, this, &TSpravochnikCRM::Search);
    connect(atStart, &QRadioButton::clicked, this, &TSpravochnikCRM::Search);
    connect(m_everywhere, &QRadioButton::clicked, this, &TSpravochnikCRM::Search);
    connect(m_grid, &QTableWidget::cellChanged, this, &TSpravochnikCRM::cellEdited);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Asks only when the cursor leaves the edited row. With row 3 edited, a move to its other
        // column does nothing, while a move to row 4 calls PostPending.
        if (!m_filling && m_edited >= 0 && previous == m_edited && row != m_edited)
            PostPending();
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        // With the choice button disabled, as ShowCrmDictionary leaves it, a double click does not
        // close the dialog.
        if (m_ok->isEnabled())
            accept();
    });

    // Without the right to edit, the window still serves for choosing, searching and printing;
    // whole rows are selected because single cells cannot be changed.
    if (!m_book.mayEdit()) {
        m_delete->setEnabled(false);
        m_new->setEnabled(false);
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    resize(520, 380);
    fill();
    m_search->setFocus();
}

void TSpravochnikCRM::fill(const QString &currentValue)
{
    // Filling the cells and moving the cursor both send signals that would otherwise look like an
    // edit or a reason to post.
    m_filling = true;
    m_rows = m_book.Rows();
    m_grid->setRowCount(int(m_rows.size()));
    // The first row is the fallback when no value equals currentValue; with several equal values
    // the last one gets the cursor.
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        m_grid->setItem(r, CrmColValue, new QTableWidgetItem(m_rows[r].value));
        m_grid->setItem(r, CrmColOrder, new QTableWidgetItem(QString::number(m_rows[r].order)));
        if (m_rows[r].value == currentValue)
            current = r;
    }
    if (current >= 0)
        m_grid->setCurrentCell(current, CrmColValue);
    // The rows now match the book, so any edit in progress is forgotten. Whoever wants to keep it
    // has to call PostPending before fill.
    m_editMode = 255;
    m_edited = -1;
    m_filling = false;
}

void TSpravochnikCRM::cellEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_rows.size())
        return;
    QTableWidgetItem *item = m_grid->item(row, column);
    if (column == CrmColValue) {
        // The value is stored in its normalised form, and the cell is rewritten when that differs
        // from what was typed.
        const QString typed = NormaliseCrmValue(item->text());
        m_rows[row].value = typed;
        if (typed != item->text()) {
            // setText sends cellChanged again; the guard stops it from coming back into this
            // method.
            m_filling = true;
            item->setText(typed);
            m_filling = false;
        }
    } else {
        // Text that is not a number counts as 0.
        m_rows[row].order = item->text().toInt();
    }
    // Runs at the first change of a row only; later changes of the same row keep the old value
    // already noted. For a new row NewClick has set m_edited, so this block is passed over.
    if (m_edited != row) {
        m_edited = row;
        if (m_editMode != 0) {
            m_editMode = 1;
            // m_rows already holds the typed value at this point, so the stored one, which Update
            // needs to find the record, is read from the book again by its position.
            const QList<TCrmDictRow> stored = m_book.Rows();
            m_oldValue = row < stored.size() ? stored[row].value : QString();
        }
    }
}

bool TSpravochnikCRM::confirm(const QString &caption, const QString &question, const QString &line,
                              const QString &yes, const QString &no)
{
    TCorrectDlg dlg(this);
    dlg.setWindowTitle(caption);
    dlg.Label1()->setText(question);
    dlg.Label2()->setText(line);
    // A question without a second line, such as the one about saving changes, hides the empty
    // label.
    dlg.Label2()->setVisible(!line.isEmpty());
    dlg.OKBtn()->setText(yes);
    dlg.CancelBtn()->setText(no);
    // Only the confirming button counts as agreement; closing the dialog any other way means no.
    return ExecModal(dlg) == QDialog::Accepted;
}

bool TSpravochnikCRM::PostPending()
{
    // Returns true when nothing was pending or the row was written, false when the user declined
    // or the write was refused.
    if (m_edited < 0)
        return true;
    // A copy is needed: fill() below replaces m_rows while it still compares against this row's
    // value.
    const TCrmDictRow row = m_rows[m_edited];
    // Taken before fill() resets the mode. A new row is confirmed with its value shown, a changed
    // one with a general question.
    const bool inserting = m_editMode == 0;
    bool written = false;
    const bool agreed = inserting ? confirm(QStringLiteral("Добавление"), QStringLiteral("Добавить новую запись в справочник:"),
                                            crmShortLine(row.value), QStringLiteral("Добавить"),
                                            QStringLiteral("Не добавлять"))
                                  : confirm(QStringLiteral("Коррекция"), QStringLiteral("Cохранить изменения ?"), QString(),
                                            QStringLiteral("Сохранить"), QStringLiteral("Не изменять"));
    // Without agreement nothing is written, and the refill below removes the change from the grid.
    if (agreed) {
        try {
            if (inserting)
                m_book.Insert(row);
            else
                m_book.Update(m_oldValue, row);
            written = true;
        } catch (const mrl::Error &e) {
            // The refusal is reported here and not thrown on, so the grid is read again in this
            // case too.
            QApplication::beep();
            ShowInfo(e.message());
        }
    }
    // Unlike a refused row in the calculated fields window, a declined or refused change is not
    // kept for another try. The cursor looks for the new value after a write, else for m_oldValue.
    fill(written ? row.value : m_oldValue);
    return written;
}

void TSpravochnikCRM::NewClick()
{
    // Has to come first: it may refill the grid, and the position below is worked out from the
    // rows and the cursor as they are afterwards.
    PostPending();
    const bool append = TSaveConfig::Create(DestWorkstation, QStringLiteral("common")).ReadBool(QStringLiteral("SprAppend"), false);
    // With five rows and the cursor on row 2, the new row takes index 2 and the old one moves to
    // 3; with SprAppend set it takes index 5. An empty grid has no current row and gives 0.
    const int at = append || m_grid->currentRow() < 0 ? int(m_rows.size()) : m_grid->currentRow();
    m_filling = true;
    // The list and the grid take the new row at the same index, since all other methods use one
    // index for both.
    m_rows.insert(at, TCrmDictRow());
    m_grid->insertRow(at);
    m_grid->setItem(at, CrmColValue, new QTableWidgetItem);
    m_grid->setItem(at, CrmColOrder, new QTableWidgetItem(QStringLiteral("0")));
    m_grid->setCurrentCell(at, CrmColValue);
    m_filling = false;
    // Set directly, because the guarded changes above do not reach cellEdited. The row is pending
    // from now on, so leaving it untouched still brings the question.
    m_editMode = 0;
    m_edited = at;
    m_grid->editItem(m_grid->item(at, CrmColValue));
}

void TSpravochnikCRM::DeleteClick()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    // This test comes before the question and the database call, as there is no record yet to
    // remove.
    if (m_editMode == 0 && r == m_edited) {
        fill(); // a new row not yet written just goes
        return;
    }
    const QString value = m_rows[r].value;
    if (!confirm(QStringLiteral("Удаление"), QStringLiteral("Вы хотите удалить запись:"), crmShortLine(value),
                 QStringLiteral("Удалить"), QStringLiteral("Не удалять")))
        return;
    try {
        m_book.Remove(value);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Runs after a refused removal too, so the grid shows what the book really holds.
    fill();
}

void TSpravochnikCRM::PrintClick()
{
    // The grid print reads a data set: the rows shown, in a table of their own.
    TInMemoryTable rows;
    rows.setObjectName(QStringLiteral("querySprav"));
    rows.addField(QStringLiteral("S_VALUE"), mrl::data::FieldType::String, 40).setDisplayLabel(QStringLiteral("Значение"));
    rows.addField(QStringLiteral("S_ORDER"), mrl::data::FieldType::Integer).setDisplayLabel(QStringLiteral("Сортировать"));
    rows.open();
    // Taken from m_rows and not from the book, so a change not yet written is printed as well.
    for (const TCrmDictRow &r : std::as_const(m_rows)) {
        rows.append();
        rows.fieldByName(QStringLiteral("S_VALUE")).setValue(r.value);
        rows.fieldByName(QStringLiteral("S_ORDER")).setValue(r.order);
        rows.post();
    }
    // The model reads from the table above, and locals are destroyed in reverse order, so the
    // table outlives the model and the view.
    QTableView view;
    mrl::data::DataSetModel model(&rows);
    view.setModel(&model);
    // The second argument comes out as "Print:querySprav", so renaming the table object changes
    // it. The window title, which ShowCrmDictionary takes from the menu, is passed along as well.
    PrintDBGrid(&view, QStringLiteral("Print:") + rows.objectName(), windowTitle());
}

void TSpravochnikCRM::Search()
{
    // Runs at each keystroke and again when the place to search is switched. A blank text leaves
    // the cursor alone.
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return;
    const bool everywhere = m_everywhere->isChecked();
    // The result is an index into m_rows and serves directly as the grid row; a negative one means
    // no match. Moving the cursor away from an edited row brings up the save question.
    const int found = FindCrmRow(m_rows, text, everywhere);
    // Nothing found "везде": the cursor stays where it was.
    if (found >= 0)
        m_grid->setCurrentCell(found, CrmColValue);
}

void TSpravochnikCRM::done(int result)
{
    // The result is ignored and the dialog closes in any case. Cancelling comes through here too,
    // so a pending change is asked about even then.
    PostPending();
    QDialog::done(result);
}

void ShowCrmDictionary(const QString &table, const QString &caption)
{
    TSpravochnikCRM dlg(GetFreeDatabase(), table, QApplication::activeWindow());
    // Opened from the menu there is nobody to receive a choice, so the button is disabled and the
    // cancel button becomes the exit.
    dlg.OKBtn()->setEnabled(false);
    dlg.CancelBtn()->setText(QStringLiteral("Выход"));
    dlg.setWindowTitle(caption);
    ExecModal(dlg);
}

} // namespace tvrx
