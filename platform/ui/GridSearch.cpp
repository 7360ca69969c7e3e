/*
 * Finds rows of a data set by a field's value, with a dialog on top. A TFieldMatch holds the
 * prepared search value and FindFieldRow walks the rows asking it about their stored values;
 * neither moves the data set, while SearchDataSet and TI_SearchFrm::Search do so on a find. The
 * dialog has two roles: after SetGrid its button searches, after PrepareQuestion it confirms and
 * ReadAnswer hands the input back. The button's caption is also state, telling Search whether to
 * start at the first row or after the current one.
 */
#include "platform/ui/GridSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mrl::ui {

using data::DataSet;
using data::Field;

namespace {
const QString SearchCaption = QStringLiteral("Искать");
const QString NextCaption = QStringLiteral("След.поиск");
} // namespace

// Types outside these cases give None, which makes a match invalid, so a search on such a field
// finds nothing.
TFieldKind FieldSearchKind(const Field &field)
{
    switch (field.type()) {
    case data::FieldType::Integer:
    case data::FieldType::Int64: return TFieldKind::Integer;
    case data::FieldType::Date:
    case data::FieldType::DateTime: return TFieldKind::Date;
    case data::FieldType::String:
    case data::FieldType::Memo: return TFieldKind::Text;
    case data::FieldType::Float: return TFieldKind::Float;
    case data::FieldType::Currency: return TFieldKind::Currency;
    default: return TFieldKind::None;
    }
}

// Parses once, so that Matches only compares. A failed parse leaves its reason in m_error, which
// turns IsValid false; an empty text fails for the number and date kinds.
TFieldMatch::TFieldMatch(TFieldKind kind, const QString &text, int textMode)
    : m_kind(kind), m_text(text.toUpper()), m_textMode(textMode)
{
    const QString t = text.trimmed();
    bool ok = true;
    switch (kind) {
    case TFieldKind::Integer:
        m_value = t.toLongLong(&ok);
        break;
    case TFieldKind::Date: {
        // Day and month may have one or two digits: "5.3.2024" and "05.03.2024" are the same date.
        const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        ok = d.isValid();
        m_value = d;
        if (!ok)
            m_error = QStringLiteral("Необходимо ввести дату.");
        break;
    }
    case TFieldKind::Float:
    case TFieldKind::Currency:
        // "1,5" is read as 1.5; "1.234,5" turns into "1.234.5" and is refused, as there is no
        // thousands mark.
        m_value = QString(t).replace(u',', u'.').toDouble(&ok);
        break;
    default: break;
    }
    // The date case has set its own message by now; this one is for the numeric kinds.
    if (!ok && m_error.isEmpty())
        m_error = QStringLiteral("Необходимо ввести число.");
}

// Built as kind Text, which needs no parsing and keeps IsValid true whatever the field's type.
// Matches upper-cases the row's side only, so the caller must pass upper-cased text: "ab" would
// not match a row showing "AB".
TFieldMatch TFieldMatch::DisplayText(const QString &text, int textMode)
{
    TFieldMatch m(TFieldKind::Text, text, textMode);
    m.m_text = text; // compared as it is
    m.m_display = true;
    return m;
}

bool TFieldMatch::Matches(const Field &field, const QVariant &stored) const
{
    if (!IsValid())
        return false;
    if (m_display || m_kind == TFieldKind::Text) {
        // A null has no stored text to compare, but in display mode it goes on to formatValue and
        // is matched by what the field shows for it.
        if (!m_display && stored.isNull())
            return false;
        const QString value = (m_display ? field.formatValue(stored) : stored.toString()).toUpper();
        // A mode other than smStart and smContains means equality.
        return m_textMode == smStart ? value.startsWith(m_text)
            : m_textMode == smContains ? value.contains(m_text)
                                       : value == m_text;
    }
    if (stored.isNull() || !stored.isValid())
        return false;
    switch (m_kind) {
    case TFieldKind::Integer: return stored.toLongLong() == m_value.toLongLong();
    // The time of day is dropped, so a stored 05.03.2024 14:30 matches a typed 05.03.2024.
    case TFieldKind::Date: return stored.toDate() == m_value.toDate();
    case TFieldKind::Float:
    case TFieldKind::Currency: {
        const double a = stored.toDouble(), b = m_value.toDouble();
        // The tolerance is relative for large values and absolute below 1: for 2000000 it is
        // 0.002, for 0.5 it is 1e-9. Exact equality would miss values that differ only by
        // rounding.
        return qAbs(a - b) <= 1e-9 * std::max(1.0, qAbs(b));
    }
    default: return false;
    }
}

int FindFieldRow(const DataSet &dataSet, const Field &field, const TFieldMatch &match, int direction, int current)
{
    const int n = dataSet.rowCount();
    const bool back = direction == sdLast || direction == sdPrior;
    // A start outside the rows simply ends the loop at once: sdNext on the last row, sdPrior on
    // row 0 and either end of an empty data set all give -1.
    int row = direction == sdFirst ? 0 : direction == sdLast ? n - 1 : direction == sdNext ? current + 1 : current - 1;
    const int slot = field.slot();
    for (; row >= 0 && row < n; row += back ? -1 : 1)
        if (match.Matches(field, dataSet.rowValue(row, slot)))
            return row;
    return -1;
}

int FindGridRow(const DataSet &dataSet, const Field &field, const QString &text, int mode, int from)
{
    // sdNext begins one past its current row, hence the minus one: from 5 passes 4 and row 5 is
    // tested first. A negative from counts as 0.
    return FindFieldRow(dataSet, field, TFieldMatch::DisplayText(text, mode), sdNext, std::max(0, from) - 1);
}

bool SearchDataSet(const QString &text, const Field &field, DataSet &dataSet, QString &message, int direction)
{
    message.clear();
    if (text.trimmed().isEmpty())
        return false;
    // smStart matters for text fields only; the other kinds compare whole values.
    const TFieldMatch match(FieldSearchKind(field), text.trimmed(), smStart);
    if (!match.Error().isEmpty()) {
        message = match.Error();
        return false;
    }
    // currentRow is used by sdNext and sdPrior and ignored by sdFirst and sdLast. A field of kind
    // None has no parse error, so it gets here and ends as not found.
    const int row = FindFieldRow(dataSet, field, match, direction, dataSet.currentRow());
    if (row >= 0)
        dataSet.setCurrentRow(row);
    message = row >= 0 ? QStringLiteral("Найдено") : QStringLiteral("Не найдено");
    return row >= 0;
}

// Returns a reference, so callers both read and assign the remembered mode through it.
int &SearchModeMemory()
{
    static int mode = smStart;
    return mode;
}

TI_SearchFrm::TI_SearchFrm(QWidget *parent)
    : QDialog(parent), m_edit(new QLineEdit), m_columns(new QComboBox),
      m_search(new QPushButton(SearchCaption)), m_modes(new QButtonGroup(this)),
      m_results(new QGroupBox(QStringLiteral(" Найдено "))), m_found(new QLabel)
{
    setWindowTitle(QStringLiteral("Поиск"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    m_search->setDefault(true);
    // EditChanged enables the button once there is something to look for.
    m_search->setEnabled(false);
    auto *quit = new QPushButton(QStringLiteral("Выход"));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Искать")), 0, 0);
    top->addWidget(m_edit, 0, 1);
    top->addWidget(m_search, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("В колонке")), 1, 0);
    top->addWidget(m_columns, 1, 1);
    top->addWidget(quit, 1, 2);

    auto *modeBox = new QGroupBox(QStringLiteral(" Поиск по "));
    auto *modeRow = new QHBoxLayout(modeBox);
    const QString names[] = {QStringLiteral("началу"), QStringLiteral("вхождению"), QStringLiteral("совпадению")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(names[i]);
        // The button ids are the TSearchMode values, which Mode and SetMode rely on; the order of
        // names must follow that enum.
        m_modes->addButton(b, i);
        modeRow->addWidget(b);
    }
    m_modes->button(0)->setChecked(true);

    auto *resultRow = new QVBoxLayout(m_results);
    resultRow->addWidget(m_found);
    m_found->hide();

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(modeBox);
    all->addWidget(m_results);

    connect(m_edit, &QLineEdit::textChanged, this, &TI_SearchFrm::EditChanged);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Upper-case characters only, as the values are compared upper-cased.
        const int pos = m_edit->cursorPosition();
        // setText emits textChanged but not textEdited, so this does not call itself. It also
        // moves the cursor to the end, hence the position saved and restored around it.
        m_edit->setText(text.toUpper());
        m_edit->setCursorPosition(pos);
    });
    connect(m_columns, &QComboBox::activated, this, &TI_SearchFrm::ColumnChosen);
    connect(m_search, &QPushButton::clicked, this, &TI_SearchFrm::Search);
}

void TI_SearchFrm::SetGrid(DataGrid *grid)
{
    m_dataSet = grid ? grid->dataSet() : nullptr;
    m_field = grid ? grid->selectedField() : nullptr;
    m_fields.clear();
    m_columns->clear();
    if (!m_dataSet)
        return;
    for (Field *f : m_dataSet->fields())
        if (f->isVisible()) {
            // m_fields and the box's entries are filled in step, since ColumnChosen uses the
            // entry's index to pick the field.
            m_fields << f;
            m_columns->addItem(f->displayLabel());
        }
    m_columns->setCurrentIndex(int(m_fields.indexOf(m_field)));
    // The box's activated signal comes from the user's choice only, so the mask of the starting
    // column is set by hand. If the selected field is hidden the index is -1, and the call returns
    // with m_field still the grid's field.
    ColumnChosen(m_columns->currentIndex());
}

void TI_SearchFrm::SetMode(int mode)
{
    if (QAbstractButton *b = m_modes->button(mode))
        b->setChecked(true);
}

// checkedId is -1 when no button is checked, which is read as mode 0.
int TI_SearchFrm::Mode() const { return std::max(0, m_modes->checkedId()); }

void TI_SearchFrm::ColumnChosen(int index)
{
    if (m_sourceCombo || index < 0 || index >= m_fields.size())
        return;
    m_field = m_fields[index];
    const bool date = m_field->type() == data::FieldType::Date || m_field->type() == data::FieldType::DateTime;
    // Other columns get an empty mask, which removes one left by a date column.
    m_edit->setInputMask(date ? QStringLiteral("99.99.9999;_") : QString());
}

void TI_SearchFrm::EditChanged(const QString &text)
{
    // A date mask leaves its points in an edit nobody typed into.
    const bool empty = m_edit->inputMask().isEmpty() ? text.isEmpty()
                                                     : QString(text).remove(u'.').trimmed().isEmpty();
    // An untouched date edit reads "..", which counts as empty once the points are gone.
    m_search->setEnabled(!empty);
    // Emptying the edit also restarts the search: the next one begins at the first row.
    if (empty)
        m_search->setText(SearchCaption);
}

bool TI_SearchFrm::Search()
{
    if (!m_dataSet || !m_field || !m_dataSet->isActive())
        return false;
    int row;
    {
        // The inner block ends the wait cursor before a message box can open below.
        const WaitCursor busy;
        m_found->hide();
        // After a find the caption is NextCaption, so the row just found is skipped: from row 7
        // the search goes on at 8. A miss leaves both caption and current row as they were.
        const int from = m_search->text() == SearchCaption ? 0 : m_dataSet->currentRow() + 1;
        row = FindGridRow(*m_dataSet, *m_field, m_edit->text(), Mode(), from);
        if (row >= 0) {
            m_dataSet->setCurrentRow(row);
            m_found->setText(m_field->displayText());
            m_found->show();
            m_search->setText(NextCaption);
        }
    }
    m_lastFound = row >= 0;
    if (!m_lastFound) {
        if (OnNotFound)
            OnNotFound();
        else
            QMessageBox::information(this, windowTitle(), QStringLiteral("Не найдено"));
    }
    return m_lastFound;
}

void TI_SearchFrm::PrepareQuestion(QObject *source, const QString &value, const QString &fieldName, int mode)
{
    m_results->hide();
    // Drops the constructor's link to Search, so a click accepts the dialog and does not also look
    // for a record.
    disconnect(m_search, &QPushButton::clicked, this, nullptr);
    connect(m_search, &QPushButton::clicked, this, &QDialog::accept);
    m_source = source;
    m_fields.clear();
    m_columns->clear();
    if (auto *ds = qobject_cast<DataSet *>(source)) {
        m_dataSet = ds;
        m_field = ds->findField(fieldName);
        if (!m_field && ds->fieldCount() > 0)
            m_field = &ds->field(0);
        if (m_field)
            m_columns->addItem(m_field->displayLabel());
    } else if (auto *combo = qobject_cast<QComboBox *>(source)) {
        // With m_sourceCombo set, ColumnChosen ignores the box, whose entries are then values and
        // not columns.
        m_sourceCombo = combo;
        for (int i = 0; i < combo->count(); ++i)
            m_columns->addItem(combo->itemText(i));
        m_columns->setCurrentIndex(combo->currentIndex());
    } else {
        m_columns->addItem(fieldName);
        m_columns->setEnabled(false);
    }
    // Goes through EditChanged, so a non-empty starting value enables the confirming button.
    m_edit->setText(value);
    SetMode(mode);
}

void TI_SearchFrm::ReadAnswer(QString &value, QString &fieldName, int &mode) const
{
    mode = Mode();
    value = m_edit->text();
    // Without a field the caller's fieldName is left as it was.
    if (m_field)
        fieldName = m_field->name();
    if (m_sourceCombo)
        m_sourceCombo->setCurrentIndex(m_columns->currentIndex());
}

bool SearchGrid(DataGrid &grid)
{
    const Field *f = grid.selectedField();
    // Without a current row there is no value to offer, so the edit starts empty. What the user
    // types stays in this local text and is dropped.
    QString text = f && f->dataSet().currentRow() >= 0 ? f->displayText() : QString();
    return SearchGridWithText(grid, text);
}

bool SearchGridWithText(DataGrid &grid, QString &text)
{
    TI_SearchFrm form(grid.window());
    form.SetGrid(&grid);
    // Set after SetGrid, so that the text goes into an edit that already has the column's mask.
    // The upper-casing is needed here because setText does not trigger the textEdited handler.
    form.MaskEdit1()->setText(text.toUpper());
    form.SetMode(SearchModeMemory());
    form.exec();
    // Mode and text are taken back however the dialog was closed; a find does not close it, so
    // several searches may have run.
    SearchModeMemory() = form.Mode();
    text = form.MaskEdit1()->text();
    return form.LastFound();
}

bool InputSearchValue(QObject *source, QString &value, QString &fieldName, int &mode)
{
    TI_SearchFrm form(QApplication::activeWindow());
    form.PrepareQuestion(source, value, fieldName, mode);
    // On cancel the three arguments, and a source combo box's index, stay untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.ReadAnswer(value, fieldName, mode);
    return true;
}

} // namespace mrl::ui
