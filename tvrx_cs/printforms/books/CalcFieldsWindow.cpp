/*
 * Edits the calculated fields of one register type in a dialog: a grid holds label, type and
 * width, a memo the formula of the current row. m_rows mirrors the grid line for line, m_current
 * is the row being edited, and m_dirty says it has changes not yet written. Typing changes m_rows
 * only; PostPending writes the current row through m_book, and it runs before the row, the
 * register type or the window is left. m_filling is set while code fills the widgets, so that
 * their change signals are not taken for typing.
 */
#include "tvrx_cs/printforms/books/CalcFieldsWindow.h"
#include "tvrx_cs/printforms/books/BookCommand.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

enum CalcColumn { CalcColLabel = 0, CalcColType = 1, CalcColWidth = 2 };

const QString kCalcSection = QStringLiteral("UserCalcFields");
const QString kCalcOffKey = QStringLiteral("OffCalc");

// The type column offers the four types and takes any other typed name.
class CalcTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // QStyledItemDelegate moves the cell's text in and out through the box's currentText. Only
        // an editable box accepts a text outside its list, so without this an unlisted type would
        // not be shown in the editor.
        box->setEditable(true);
        box->addItems(CalcFieldTypes());
        return box;
    }
};

} // namespace

TFrmDesign::TFrmDesign(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_book(std::move(db))
{
    setObjectName(QStringLiteral("FrmDesign"));
    setWindowTitle(QStringLiteral("Редактор расчетных полей"));
    auto *all = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Расчетные поля для"), this);
    typeLabel->setObjectName(QStringLiteral("RTypeLabel"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("RTypeComboBox"));
    // The code goes along as item data; SelectRegisterType reads it from there and finds the way
    // back with findData.
    for (const auto &[caption, code] : CalcRegisterTypes())
        m_types->addItem(caption, code);
    top->addWidget(typeLabel);
    top->addWidget(m_types, 1);
    all->addLayout(top);

    auto *split = new QSplitter(this);
    m_grid = new QTableWidget(0, 3, split);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Ширина. кол.")});
    m_grid->setColumnWidth(CalcColLabel, 190);
    m_grid->setColumnWidth(CalcColType, 90);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setWordWrap(false);
    m_grid->setItemDelegateForColumn(CalcColType, new CalcTypeDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *formulaPanel = new QWidget(split);
    formulaPanel->setObjectName(QStringLiteral("Panel2"));
    auto *formulaLayout = new QVBoxLayout(formulaPanel);
    formulaLayout->setContentsMargins(0, 0, 0, 0);
    formulaLayout->addWidget(new QLabel(QStringLiteral("SQL запрос"), formulaPanel));
    m_formula = new QPlainTextEdit(formulaPanel);
    m_formula->setObjectName(QStringLiteral("DBMemo1"));
    m_formula->setContextMenuPolicy(Qt::ActionsContextMenu);
    formulaLayout->addWidget(m_formula, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({380, 380});
    all->addWidget(split, 1);

    auto *hint = new QLabel(QStringLiteral("Для использования в запросе значений существующих полей перед именем поля"
                                           " нужно ставить двоеточие, например :unicum_num"),
                            this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    all->addWidget(hint);
    auto *bottom = new QHBoxLayout;
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("FNameDBText"));
    m_off = new QCheckBox(QStringLiteral("Выключить вычисление расчетных полей"), this);
    m_off->setObjectName(QStringLiteral("CheckBox1"));
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtn2"));
    bottom->addWidget(m_name, 1);
    bottom->addWidget(m_off);
    bottom->addWidget(save);
    bottom->addWidget(exit);
    all->addLayout(bottom);

    // A null run stands for PostPending, which returns bool and so does not fit the member pointer
    // type.
    const struct {
        const char *name, *caption, *keys;
        void (TFrmDesign::*run)();
    } commands[] = {
        {"N1", "Проверить", nullptr, &TFrmDesign::CheckFormula},
        {"N2", "Сохранить", nullptr, nullptr},
        {"NNew", "Новое поле", "Ins", &TFrmDesign::NewRow},
        {"NDelete", "Удалить поле", "Ctrl+Del", &TFrmDesign::DeleteRow},
    };
    for (const auto &c : commands) {
        auto *a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromLatin1(c.name));
        if (c.keys) {
            a->setShortcut(QKeySequence(QString::fromLatin1(c.keys)));
            // The keys work only while the grid or its cell editor has the focus, so Ins and
            // Ctrl+Del keep their usual meaning in the formula memo.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        const auto run = c.run;
        // PostPending shows a refusal itself, so it needs no BookCommand around it; the other
        // commands may throw.
        connect(a, &QAction::triggered, this, run ? BookCommand(this, run) : std::function<void()>([this] { PostPending(); }));
        m_grid->addAction(a);
        // Checking and saving also make sense from the memo's context menu; adding and deleting
        // rows stay with the grid.
        if (QLatin1String(c.name) == QLatin1String("N1") || QLatin1String(c.name) == QLatin1String("N2"))
            m_formula->addAction(a);
    }
    connect(save, &QPushButton::clicked, this, [this] { PostPending(); });
    // accept() ends in done(), where the pending row is written first.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_types, &QComboBox::activated, this, &TFrmDesign::SelectRegisterType);
    connect(m_grid, &QTableWidget::cellChanged, this, &TFrmDesign::cellEdited);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A move between columns of the same row changes nothing here, so the row is not written
        // at every cell.
        if (m_filling || row == previous)
            return;
        if (previous >= 0 && !PostPending()) {
            // A refused row keeps the cursor and what was typed.
            QMetaObject::invokeMethod(this, [this, previous] {
                m_filling = true;
                m_grid->setCurrentCell(previous, 0);
                m_filling = false;
            }, Qt::QueuedConnection);
            return;
        }
        // Row is -1 when the grid loses its current cell; showCurrent then empties and disables
        // the memo.
        m_current = row;
        showCurrent();
    });
    connect(m_formula, &QPlainTextEdit::textChanged, this, [this] {
        // showCurrent sets the memo's text too; without the guard, merely visiting a row would
        // mark it as changed.
        if (m_filling || m_current < 0 || m_current >= m_rows.size())
            return;
        m_rows[m_current].formula = m_formula->toPlainText();
        m_dirty = true;
    });

    // Read once here and written back in the destructor, so ticking the box has no stored effect
    // while the window is open.
    m_off->setChecked(TSaveConfig::Create(DestWorkstation, kCalcSection).ReadBool(kCalcOffKey, false));
    resize(760, 460);
    // Needs the grid, the memo and the name label to exist already, so it comes last.
    SelectRegisterType(0);
}

TFrmDesign::~TFrmDesign()
{
    TSaveConfig::Create(DestWorkstation, kCalcSection).WriteBool(kCalcOffKey, m_off->isChecked());
}

void TFrmDesign::SelectRegisterType(int index)
{
    // On the first call, from the constructor, m_type is still empty and there is nothing to
    // write.
    if (!m_type.isEmpty() && !PostPending()) {
        // The user has already picked another entry, so the box is set back to the type still
        // shown. The activated signal comes only from the user, so this does not call the method
        // again.
        m_types->setCurrentIndex(m_types->findData(m_type));
        return;
    }
    m_types->setCurrentIndex(index);
    m_type = m_types->itemData(index).toString();
    fill();
}

// Reads the rows of m_type afresh and throws away whatever was not posted; a caller that wants to
// keep changes must call PostPending first. The cursor goes to the row with currentId, or to the
// first row when no id matches.
void TFrmDesign::fill(int currentId)
{
    m_filling = true;
    m_rows = m_book.Fields(m_type);
    m_grid->setRowCount(int(m_rows.size()));
    // -1 stands for an empty list, and the methods that use m_current test for it.
    m_current = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        m_grid->setItem(r, CalcColLabel, new QTableWidgetItem(m_rows[r].label));
        m_grid->setItem(r, CalcColType, new QTableWidgetItem(m_rows[r].fieldType));
        m_grid->setItem(r, CalcColWidth, new QTableWidgetItem(QString::number(m_rows[r].displaySize)));
        if (m_rows[r].id == currentId)
            m_current = r;
    }
    if (m_current >= 0)
        m_grid->setCurrentCell(m_current, 0);
    m_dirty = false;
    m_filling = false;
    // The grid's cursor signal was ignored during the fill, so the memo and the name are brought
    // up to date here.
    showCurrent();
}

void TFrmDesign::showCurrent()
{
    // The earlier state is restored instead of plain false, so a call made during a longer fill
    // would not end that fill's guard.
    const bool filling = m_filling;
    m_filling = true;
    const bool any = m_current >= 0 && m_current < m_rows.size();
    m_formula->setPlainText(any ? m_rows[m_current].formula : QString());
    m_formula->setEnabled(any);
    m_name->setText(any ? CalcFieldNameText(m_rows[m_current].id) : QString());
    m_filling = filling;
}

void TFrmDesign::cellEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_rows.size())
        return;
    // The width goes through toInt(): "12" gives 12, while an empty or non-numeric text gives 0.
    const QString text = m_grid->item(row, column)->text();
    TCalcField &f = m_rows[row];
    if (column == CalcColLabel)
        f.label = text;
    else if (column == CalcColType)
        f.fieldType = text;
    else
        f.displaySize = text.toInt();
    // PostPending writes m_current, so the row marked as changed must be the one just edited.
    m_current = row;
    m_dirty = true;
}

bool TFrmDesign::PostPending()
{
    // Nothing to write counts as success, so callers may call this at any time.
    if (!m_dirty || m_current < 0 || m_current >= m_rows.size())
        return true;
    TCalcField &f = m_rows[m_current];
    try {
        // Id 0 marks a row not yet in the database. Storing the id that Insert returns makes the
        // next post of this row an update and not a second insert.
        if (f.id == 0)
            f.id = m_book.Insert(f);
        else
            m_book.Update(f);
    } catch (const mrl::Error &e) {
        // m_dirty stays set, so the next attempt to leave, save or close tries the same row again.
        ShowError(e.message());
        return false;
    }
    m_dirty = false;
    m_name->setText(CalcFieldNameText(f.id));
    return true;
}

void TFrmDesign::NewRow()
{
    // Only one row at a time can hold unwritten changes, so the present one has to be settled
    // before another is added.
    if (!PostPending())
        return;
    // Moving the cursor to the new row would otherwise run the row-change handler before m_current
    // is set. With three rows, the new one gets index 3 and the grid four lines.
    m_filling = true;
    m_rows << NewCalcField(m_type);
    const int r = int(m_rows.size()) - 1;
    m_grid->setRowCount(r + 1);
    m_grid->setItem(r, CalcColLabel, new QTableWidgetItem);
    m_grid->setItem(r, CalcColType, new QTableWidgetItem(m_rows[r].fieldType));
    m_grid->setItem(r, CalcColWidth, new QTableWidgetItem(QString::number(m_rows[r].displaySize)));
    m_grid->setCurrentCell(r, CalcColLabel);
    m_current = r;
    m_filling = false;
    // The new row counts as changed at once, so leaving it untouched still tries to insert it.
    m_dirty = true;
    showCurrent();
}

void TFrmDesign::DeleteRow()
{
    if (m_current < 0 || m_current >= m_rows.size())
        return;
    if (MessageDlg(QStringLiteral("Удалить текущее поле?"), TMsgKind::Information,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // A row with id 0 exists only in the window; the refill below is enough to drop it. If Remove
    // throws, that refill is skipped and BookCommand shows the message, so the rows stay as they
    // are.
    if (m_rows[m_current].id != 0)
        m_book.Remove(m_rows[m_current].id);
    // Pending changes of the deleted row go with it, which is also the way out of a row that keeps
    // being refused.
    fill();
}

void TFrmDesign::CheckFormula()
{
    // The row is saved before its formula is tried, so a refused row is not checked at all.
    if (!PostPending())
        return;
    // An empty answer means the check passed; otherwise it is the text to show.
    const QString failure = m_book.Check(m_formula->toPlainText());
    if (failure.isEmpty())
        ShowInfo(QStringLiteral("Проверка прошла упешно!"));
    else
        ShowError(failure);
}

void TFrmDesign::done(int result)
{
    // accept(), reject() and closing the window all arrive here. A refused row keeps the window
    // open until it is corrected or deleted.
    if (!PostPending())
        return;
    QDialog::done(result);
}

void ShowCalcFieldsEditor()
{
    TFrmDesign editor(GetFreeDatabase(), QApplication::activeWindow());
    ExecModal(editor);
}

} // namespace tvrx
