/*
 * Lets the user edit a filter scheme: condition rows, an extra SQL condition, a sort order and a
 * scheme name. EditFilterScheme fills the dialog, runs it modally and reads everything back. A
 * condition lives only in the four widgets of its grid row until TakeRows turns the rows into
 * TFilterRow values. The sort order is held as text, and the sort box merely reflects it, so the
 * two have to be kept in step.
 */
#include "tvrx_cs/catalogue/IOtbor.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

// Grid columns and the widgets they hold: combo boxes for field and sign, a line edit for the
// value, a check box for active. The static casts below rely on this, so changing a column's
// widget means changing its casts.
enum IOtborColumn { ioField = 0, ioSign, ioValue, ioActive };

// A double click on an empty value fills in the field's value of the
// current record.
class IOtborValueEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<QString()> Proposal;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The proposal is put in before the base class handles the double click, which then works
        // on the new text. A value already typed is never overwritten.
        if (text().isEmpty() && Proposal)
            setText(Proposal());
        QLineEdit::mouseDoubleClickEvent(event);
    }
};

class IOtborExtraEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Left empty, the edit behaves like a plain line edit.
    std::function<void()> OnEmptyDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (text().isEmpty() && OnEmptyDoubleClick)
            OnEmptyDoubleClick();
        QLineEdit::mouseDoubleClickEvent(event);
    }
};

} // namespace

const QString TIOtborFrm::ComplexSortItem = QStringLiteral("Сложная сортировка");

TIOtborFrm::TIOtborFrm(mrl::data::DataSet &dataSet, const QList<TFilterRow> &rows, bool showSort,
                       const QString &defaultField, QWidget *parent)
    : QDialog(parent), m_ds(dataSet), m_defaultField(defaultField)
{
    setObjectName(QStringLiteral("IOtborFrm"));
    setWindowTitle(QStringLiteral("Установки"));
    // A field is offered if its tag is not negative, it is not calculated and it comes from a
    // column of the query.
    for (mrl::data::Field *f : dataSet.fields())
        if (f->tag() >= 0 && !f->isCalculated() && !f->originColumn().isEmpty())
            m_fields << f;
    // Sorted by caption in the user's language; the stable sort keeps fields with equal captions
    // in data set order.
    std::stable_sort(m_fields.begin(), m_fields.end(), [](const mrl::data::Field *a, const mrl::data::Field *b) {
        return a->displayLabel().localeAwareCompare(b->displayLabel()) < 0;
    });

    auto *page = new QGroupBox(QStringLiteral("Отбор"), this);
    m_grid = new QTableWidget(0, 4, page);
    m_grid->setObjectName(QStringLiteral("DBCtrlGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Знак"), QStringLiteral("Значение"),
                                       QStringLiteral("Активен")});
    m_grid->horizontalHeader()->setSectionResizeMode(ioValue, QHeaderView::Stretch);
    m_grid->verticalHeader()->setVisible(false);
    auto *add = new QPushButton(QStringLiteral("Добавить"), page);
    add->setToolTip(QStringLiteral("Добавить отбор"));
    auto *del = new QPushButton(QStringLiteral("Удалить"), page);
    del->setToolTip(QStringLiteral("Удалить отбор"));
    auto *allOff = new QPushButton(QStringLiteral("Снять все"), page);
    allOff->setToolTip(QStringLiteral("Выключить все отборы"));
    // Keeps these buttons from becoming the default on focus, so Enter stays with OK.
    for (QPushButton *b : {add, del, allOff})
        b->setAutoDefault(false);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(del);
    rowButtons->addWidget(allOff);
    rowButtons->addStretch(1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addLayout(rowButtons);

    auto *extraBox = new QGroupBox(QStringLiteral(" Доп.отбор (SQL)"), this);
    auto *extra = new IOtborExtraEdit(extraBox);
    m_extra = extra;
    m_extra->setObjectName(QStringLiteral("EditDopF"));
    m_extraOn = new QCheckBox(extraBox);
    m_extraOn->setObjectName(QStringLiteral("CheckBoxDO"));
    auto *extraLayout = new QHBoxLayout(extraBox);
    extraLayout->addWidget(m_extraOn);
    extraLayout->addWidget(m_extra, 1);
    // The sample condition keeps the scl_sert rows that have no later date2 for the same article:
    // of two dates, 1 March and 1 June, the June row passes. Setting the text from code does not
    // emit textEdited, so extraEdited does not run and the box must be checked here.
    extra->OnEmptyDoubleClick = [this] {
        m_extra->setText(QStringLiteral("not exists (select 1 from scl_sert s where s.cod_artic=scl_sert.cod_artic"
                                        " and s.date2>scl_sert.date2)"));
        m_extraOn->setChecked(true);
    };

    auto *sortLabel = new QLabel(QStringLiteral("Сортировка"), this);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComboBoxSort"));
    for (const mrl::data::Field *f : m_fields)
        m_sort->addItem(f->displayLabel(), f->name());
    // The blank item means no sorting. Neither it nor the complex item carries data, which is how
    // sortChosen tells the complex item from a field with the same caption.
    m_sort->addItem(QString());
    m_sort->addItem(ComplexSortItem);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("SpeedButtonSort"));
    m_sortButton->setText(QStringLiteral("..."));
    m_sortButton->setToolTip(QStringLiteral("Сложная сортировка"));
    for (QWidget *w : std::initializer_list<QWidget *>{sortLabel, m_sort, m_sortButton})
        w->setVisible(showSort);
    auto *columns = new QPushButton(QStringLiteral("Колонки"), this);
    columns->setToolTip(QStringLiteral("Настройка видимых колонок"));
    columns->setAutoDefault(false);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Memo1"));
    m_name->setToolTip(QStringLiteral("Имя схемы"));
    m_name->setMaxLength(50);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setToolTip(QStringLiteral("Применить"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);

    auto *sortLayout = new QHBoxLayout;
    sortLayout->addWidget(sortLabel);
    sortLayout->addWidget(m_sort, 1);
    sortLayout->addWidget(m_sortButton);
    // Takes the place of the hidden sort box, so the columns button stays at the right edge.
    if (!showSort)
        sortLayout->addStretch(1);
    sortLayout->addWidget(columns);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_name, 1);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page, 1);
    layout->addWidget(extraBox);
    layout->addLayout(sortLayout);
    layout->addLayout(bottom);

    // AddRow first gives the new last row its default field; SetRow then replaces this with the
    // saved condition.
    for (const TFilterRow &r : rows) {
        AddRow();
        SetRow(RowCount() - 1, r.name, r.sign, r.value, r.active);
    }

    connect(add, &QPushButton::clicked, this, &TIOtborFrm::AddRow);
    connect(del, &QPushButton::clicked, this, [this] { DeleteRow(m_grid->currentRow()); });
    connect(allOff, &QPushButton::clicked, this, &TIOtborFrm::SwitchAllOff);
    connect(m_extra, &QLineEdit::textEdited, this, &TIOtborFrm::extraEdited);
    connect(m_sort, &QComboBox::activated, this, &TIOtborFrm::sortChosen);
    connect(m_sortButton, &QToolButton::clicked, this, &TIOtborFrm::chooseComplexSort);
    connect(columns, &QPushButton::clicked, this, [this] { ChooseDataSetColumns(m_ds, this); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 360);
}

QStringList TIOtborFrm::FieldNames() const
{
    QStringList names;
    for (const mrl::data::Field *f : m_fields)
        names << f->name();
    return names;
}

// Lists the signs that fit the field's type. It relies on the order of FilterSigns: the first six
// are for comparing, the rest for text. A number gets the first six, a string all of them, a Blob
// only those from index 6 on. Without a field the list is empty.
QStringList TIOtborFrm::SignsFor(const mrl::data::Field *field)
{
    if (!field)
        return {};
    const mrl::data::FieldType t = field->type();
    const bool binary = t == mrl::data::FieldType::Blob;
    const bool text = t == mrl::data::FieldType::String || t == mrl::data::FieldType::Memo;
    QStringList signs;
    if (!binary)
        signs = FilterSigns().mid(0, 6);
    if (text || binary)
        signs << FilterSigns().mid(6);
    return signs;
}

int TIOtborFrm::RowCount() const
{
    return m_grid->rowCount();
}

// Appends a row with its four widgets. The connections have to be made here for each row, because
// the widgets are created and removed together with it.
void TIOtborFrm::AddRow()
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *field = new QComboBox(m_grid);
    field->addItem(QString(), QString());
    for (const mrl::data::Field *f : m_fields)
        field->addItem(f->displayLabel(), f->name());
    auto *sign = new QComboBox(m_grid);
    auto *value = new IOtborValueEdit(m_grid);
    // Reads the field chosen at the time of the double click, not the one set when the row was
    // made. A closed or empty data set proposes nothing.
    value->Proposal = [this, field] {
        const mrl::data::Field *f = m_ds.findField(field->currentData().toString());
        return f && m_ds.isActive() && !m_ds.isEmpty() ? f->asString() : QString();
    };
    auto *active = new QCheckBox(m_grid);
    m_grid->setCellWidget(row, ioField, field);
    m_grid->setCellWidget(row, ioSign, sign);
    m_grid->setCellWidget(row, ioValue, value);
    m_grid->setCellWidget(row, ioActive, active);
    // The row is looked up by its widget, because deleting rows shifts the numbers: after row 0 is
    // removed, the combo box made for row 2 sits in row 1.
    connect(field, &QComboBox::currentIndexChanged, this, [this, field] {
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (m_grid->cellWidget(r, ioField) == field)
                fieldChosen(r);
    });
    // A new row starts on the master grid's column and in force.
    SetRow(row, m_defaultField, QString(), QString(), true);
    m_grid->setCurrentCell(row, ioValue);
}

void TIOtborFrm::DeleteRow(int row)
{
    // Ignores -1, which the grid gives as its current row when there is none.
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->removeRow(row);
}

// Fills a row from saved values. The field must be set before the sign, since choosing a field
// rebuilds the list of signs.
void TIOtborFrm::SetRow(int row, const QString &fieldName, const QString &sign, const QString &value, bool active)
{
    auto *field = static_cast<QComboBox *>(m_grid->cellWidget(row, ioField));
    // The name is matched without regard to case; an unknown one selects the blank item at index
    // 0.
    const int at = field->findData(fieldName.trimmed(), Qt::UserRole, Qt::MatchFixedString);
    field->setCurrentIndex(at < 0 ? 0 : at);
    // Called directly because setCurrentIndex emits no signal when the index stays the same, as
    // when a new row keeps its blank field. The sign list would then not be filled to match.
    fieldChosen(row);
    auto *signs = static_cast<QComboBox *>(m_grid->cellWidget(row, ioSign));
    const int s = signs->findText(sign);
    // A sign that does not fit the field's type becomes the first one of the list, while an empty
    // sign leaves nothing chosen.
    signs->setCurrentIndex(s < 0 ? (sign.isEmpty() ? -1 : 0) : s);
    if (sign.isEmpty())
        signs->setCurrentIndex(-1);
    static_cast<QLineEdit *>(m_grid->cellWidget(row, ioValue))->setText(value);
    static_cast<QCheckBox *>(m_grid->cellWidget(row, ioActive))->setChecked(active);
}

// Rebuilds the signs after a change of field and keeps the chosen one if it is still offered.
// Going from a string to a number with a sign past the sixth leaves no sign chosen.
void TIOtborFrm::fieldChosen(int row)
{
    auto *field = static_cast<QComboBox *>(m_grid->cellWidget(row, ioField));
    auto *signs = static_cast<QComboBox *>(m_grid->cellWidget(row, ioSign));
    const QString keep = signs->currentText();
    signs->clear();
    signs->addItems(SignsFor(m_ds.findField(field->currentData().toString())));
    signs->setCurrentIndex(signs->findText(keep));
}

void TIOtborFrm::SwitchAllOff()
{
    for (int r = m_grid->rowCount() - 1; r >= 0; --r)
        static_cast<QCheckBox *>(m_grid->cellWidget(r, ioActive))->setChecked(false);
    // The extra condition counts as a filter too, so it is switched off with the rows; its text
    // stays.
    m_extraOn->setChecked(false);
}

// Reads the rows back in grid order. It is more than a getter: a row that CheckFilterRow objects
// to brings up a warning and has its check box cleared. Such a row is still returned, so what the
// user typed is not lost.
QList<TFilterRow> TIOtborFrm::TakeRows()
{
    QList<TFilterRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        TFilterRow row;
        row.name = static_cast<QComboBox *>(m_grid->cellWidget(r, ioField))->currentData().toString();
        row.sign = static_cast<QComboBox *>(m_grid->cellWidget(r, ioSign))->currentText();
        row.value = static_cast<QLineEdit *>(m_grid->cellWidget(r, ioValue))->text();
        row.active = static_cast<QCheckBox *>(m_grid->cellWidget(r, ioActive))->isChecked();
        // The caption is filled in only for a field the data set knows; a blank field leaves it
        // empty.
        if (const mrl::data::Field *f = m_ds.findField(row.name))
            row.label = f->displayLabel();
        const QString warning = CheckFilterRow(row);
        if (!warning.isEmpty()) {
            MessageDlg(warning, TMsgKind::Warning, QMessageBox::Ok);
            static_cast<QCheckBox *>(m_grid->cellWidget(r, ioActive))->setChecked(false);
        }
        rows << row;
    }
    return rows;
}

void TIOtborFrm::extraEdited(const QString &text)
{
    // Typing switches the condition on, and deleting the text switches it off and locks the box,
    // so an empty condition cannot be turned on by hand. Spaces alone count as empty.
    m_extraOn->setChecked(!text.trimmed().isEmpty());
    m_extraOn->setEnabled(m_extraOn->isChecked());
}

// Stores a sort order and shows it in the box. Empty text selects nothing, "A,B" or "A DESC"
// selects the complex item, and a single name such as "A" selects that field. A single name
// unknown to the data set throws an Error.
void TIOtborFrm::SetSortText(const QString &sortText)
{
    m_sortText = sortText;
    m_settingSort = true;
    if (sortText.trimmed().isEmpty()) {
        m_sort->setCurrentIndex(-1);
    } else if (sortText.contains(u',') || sortText.trimmed().contains(u' ')) {
        m_sort->setCurrentIndex(m_sort->findText(ComplexSortItem));
    } else {
        const mrl::data::Field *f = m_ds.findField(sortText.trimmed());
        if (!f) {
            // The flag must be cleared on this way out too, or sortChosen would ignore the user's
            // later choices.
            m_settingSort = false;
            throw mrl::Error(QStringLiteral("Поле \"%1\" не найдено").arg(sortText.trimmed()));
        }
        // A field that exists but was not offered leaves the box without a selection, while the
        // text is still kept.
        m_sort->setCurrentIndex(m_sort->findData(f->name()));
    }
    m_settingSort = false;
}

void TIOtborFrm::sortChosen(int index)
{
    if (m_settingSort)
        return;
    const QString text = m_sort->itemText(index);
    // The data is tested as well as the caption, so a field with this very caption still sorts by
    // its name.
    if (text == ComplexSortItem && m_sort->itemData(index).isNull()) {
        chooseComplexSort();
        return;
    }
    // The blank item has no data, so it gives an empty text and with it no sorting.
    m_sortText = m_sort->itemData(index).toString();
}

// Lets the user build an order of several fields, starting from the present one. The order is
// edited in a copy and taken over only on result 1; the name the editor returns is not used.
void TIOtborFrm::chooseComplexSort()
{
    QString order = m_sortText;
    QString name = QString(QChar(0x00A0));
    try {
        if (ChooseSortOrder(m_ds, order, name, true, this) == 1) {
            m_sortText = order;
            m_settingSort = true;
            m_sort->setCurrentIndex(m_sort->findText(ComplexSortItem));
            m_settingSort = false;
            return;
        }
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Reached after a cancelled or failed edit. The box may already show the complex item because
    // the user picked it, so it is set back to match the order still in force.
    SetSortText(m_sortText);
}

// Runs the dialog on the caller's scheme and returns whether it was accepted. The reference
// arguments receive the dialog's contents after Cancel as well, so the result alone tells the
// caller whether to use them.
bool EditFilterScheme(mrl::data::DataSet &dataSet, QList<TFilterRow> &rows, bool showSort, QString &name,
                      QString &sortText, bool &extraFilterOn, QString &extraFilter, const QString &defaultField,
                      QWidget *parent)
{
    TIOtborFrm dialog(dataSet, rows, showSort, defaultField, parent);
    // Done before the window is shown, so an unknown sort field throws without opening it.
    if (showSort)
        dialog.SetSortText(sortText);
    dialog.EditDopF()->setText(extraFilter);
    // Setting the text above does not touch the check box, so a scheme can be loaded with its
    // extra condition present but switched off.
    dialog.CheckBoxDO()->setChecked(extraFilterOn);
    dialog.Memo1()->setText(name);
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    // Rows are checked at this point, after the window has closed, so warnings about bad
    // conditions appear then.
    rows = dialog.TakeRows();
    extraFilter = dialog.EditDopF()->text();
    extraFilterOn = dialog.CheckBoxDO()->isChecked();
    // With the sort controls hidden, the caller's sort text stays as it was.
    if (showSort)
        sortText = dialog.SortText();
    name = dialog.Memo1()->text();
    return ok;
}

} // namespace tvrx
