/*
 * Lets the user edit a grid's columns and groups through modal dialogs that work on copies. The
 * column list reads the layout from the grid and passes its whole column vector by value to the
 * column editor, taking the result back only when the editor reports it was saved. Nothing reaches
 * the grid until a list window's own save button calls SaveColumns or SaveGroups. The group editor
 * is opened from the column list but saves by itself, so cancelling the column list does not undo
 * groups already stored. In both windows a list row doubles as an index into the vector behind it,
 * so the two must stay in step.
 */
#include "orders/frame/GrayGridColumnSetup.h"

#include "orders/frame/GrayDBGrid.h"
#include "orders/frame/GrayEdits.h"
#include "orders/frame/GrayGridSearchWindow.h"
#include "orders/frame/model/GrayGridSetup.h"

#include "client/FontSettings.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// Number becomes the object name, BitBtn1 and so on, which is how Button() finds the control
// again, so it must be unique within a window. Numbers 4 and 5 are taken by closingRow. Parent is
// also the connection's context, so slot may be a member function of the window or a lambda.
template <typename Window, typename Slot>
QPushButton *setupButton(Window *parent, int number, const QString &text, Slot slot)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("BitBtn%1").arg(number));
    QObject::connect(b, &QPushButton::clicked, parent, slot);
    return b;
}

// "Сохранить" (Save) and "Отмена" at the right of the window's last row.
template <typename Window, typename Slot>
QHBoxLayout *closingRow(Window *parent, Slot save)
{
    // The row has no parent until the caller adds it to a layout. The save slot's return value is
    // dropped, which is why a slot returning bool fits as well as one returning void.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(setupButton(parent, 4, QStringLiteral("Сохранить"), save));
    row->addWidget(setupButton(parent, 5, QStringLiteral("Отмена"), [parent] { parent->reject(); }));
    return row;
}

// True only for OK; Cancel, or any other result, counts as a refusal.
bool confirmSetup(const QString &caption, const QString &text)
{
    tvrx::TMessageRequest box;
    box.text = text;
    box.kind = tvrx::TMsgKind::Warning;
    box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    box.caption = caption;
    return tvrx::MessageDlg(box) == QMessageBox::Ok;
}

// Windows system colours (negative) have no fixed value: the palette's text.
QColor setupSampleColor(qint64 color, const QWidget &widget)
{
    return color < 0 ? widget.palette().color(QPalette::WindowText) : tvrx::ColorFromWindows(int(color));
}

} // namespace

// The dialog lives on the stack and holds a reference to the grid, so the grid must stay alive
// until the modal loop ends.
void ShowColumnSetup(TGrayDBGrid &grid)
{
    TGrayDBGrid2ColSetup_ window(grid);
    tvrx::ExecModal(window);
}

TGrayDBGrid2ColSetup_::TGrayDBGrid2ColSetup_(TGrayDBGrid &grid)
    : QDialog(&grid), m_grid(grid), m_columns(ReadColumnsValue(grid.GetColumnData())), m_rights(grid.EditRights())
{
    setWindowTitle(QStringLiteral("  Настройка колонок  "));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Ticks go straight into the working copy, so saving never has to read the list. Row and
        // column index must match; an item outside the vector is ignored.
        const int row = m_list->row(item);
        if (row >= 0 && row < int(m_columns.size()))
            m_columns[std::size_t(row)].Visible = item->checkState() == Qt::Checked;
    });
    QPushButton *add = setupButton(this, 1, QStringLiteral("Добавить колонку"), &TGrayDBGrid2ColSetup_::BitBtn1Click);
    QPushButton *change = setupButton(this, 2, QStringLiteral("Изменить колонку"), &TGrayDBGrid2ColSetup_::BitBtn2Click);
    QPushButton *remove = setupButton(this, 3, QStringLiteral("Удалить колонку"), &TGrayDBGrid2ColSetup_::BitBtn3Click);
    QPushButton *groups = setupButton(this, 6, QStringLiteral("Деление на группы"), &TGrayDBGrid2ColSetup_::BitBtn6Click);

    // The rights decide which buttons are offered. The others are hidden, not left out, so
    // Button() still returns them.
    const TColumnSetupButtons offered = ColumnSetupButtons(m_rights);
    auto *edits = new QHBoxLayout;
    edits->addWidget(add);
    edits->addWidget(remove);
    edits->addStretch();
    edits->addWidget(change);
    add->setVisible(offered.add);
    remove->setVisible(offered.remove);
    change->setVisible(offered.change);
    groups->setVisible(offered.groups);
    QHBoxLayout *closing = closingRow(this, &TGrayDBGrid2ColSetup_::BitBtn4Click);
    // Position 0 is before the row's stretch, so this button sits at the left while save and
    // cancel stay at the right.
    closing->insertWidget(0, groups);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(edits);
    layout->addLayout(closing);
    AddWinPanelTitle(*this, *layout);
    refreshlist();
}

// Null when the window has no button of that number.
QPushButton *TGrayDBGrid2ColSetup_::Button(int number) const
{
    return findChild<QPushButton *>(QStringLiteral("BitBtn%1").arg(number));
}

// Rebuilds the rows from m_columns, so it has to follow each change to the vector's size, order or
// captions. The selection is kept by row number, not by column.
void TGrayDBGrid2ColSetup_::refreshlist()
{
    const int row = m_list->currentRow();
    // Each new item is already in the list when setFlags reports a change. Unblocked, the
    // itemChanged handler would then see an unticked item and clear the column's Visible before
    // the next statement reads it.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const PColumnInfo &c : m_columns) {
        auto *item = new QListWidgetItem(u' ' + c.Caption, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Visible ? Qt::Checked : Qt::Unchecked);
    }
    // After the last of three rows is deleted, min(2, 1) selects row 1. An empty list gives -1, no
    // selection.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

// Shared by adding and changing. Changing needs a selected row; adding does not, and the editor
// ignores the index then.
void TGrayDBGrid2ColSetup_::edit(bool add)
{
    const int row = m_list->currentRow();
    if (!add && (row < 0 || row >= int(m_columns.size())))
        return;
    TgrayeditsCS1_ editor(m_grid, m_columns, add ? 1 : 0, row, m_rights, this);
    tvrx::ExecModal(editor);
    // A cancelled editor has only touched its own copy, so dropping it leaves the list as it was.
    if (!editor.Saved())
        return;
    m_columns = editor.Columns();
    refreshlist();
    // The editor appends a new column at the end, so the last row is the one to show.
    if (add)
        m_list->setCurrentRow(m_list->count() - 1);
}

void TGrayDBGrid2ColSetup_::BitBtn1Click()
{
    edit(true);
}

void TGrayDBGrid2ColSetup_::BitBtn2Click()
{
    edit(false);
}

void TGrayDBGrid2ColSetup_::BitBtn3Click()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_columns.size()))
        return;
    if (!confirmSetup(QStringLiteral("Удаление колонки"), QStringLiteral("Удалить колонку ?")))
        return;
    m_columns.erase(m_columns.begin() + row);
    refreshlist();
}

// Until this call, additions, deletions and ticks exist only in this window; cancelling discards
// them all.
void TGrayDBGrid2ColSetup_::BitBtn4Click()
{
    m_grid.SaveColumns(m_columns);
    accept();
}

// The group editor reads its columns from the grid, so columns added here but not yet saved are
// not offered there.
void TGrayDBGrid2ColSetup_::BitBtn6Click()
{
    TGrayDBgridGroupSetup_ groups(m_grid, this);
    tvrx::ExecModal(groups);
}

// Builds all controls first, then fills them from the column, then connects the signals, so the
// sample is drawn once at the end and not on each step of the filling. An index outside the list
// turns change mode into add mode.
TgrayeditsCS1_::TgrayeditsCS1_(TGrayDBGrid &grid, std::vector<PColumnInfo> columns, int mode, int index, int rights,
                               QWidget *parent)
    : QDialog(parent), m_grid(grid), m_columns(std::move(columns)), m_mode(mode), m_index(index)
{
    setWindowTitle(QStringLiteral(" Добавление / изменение колонки "));
    // Texts, not numbers: a comma stays a comma.
    const auto textEdit = [this] {
        auto *edit = new TGrayEdit(this);
        edit->FReal = false;
        return edit;
    };
    m_caption = textEdit();
    m_field = new TGrayCombobox(this);
    m_font = new TGrayCombobox(this);
    // Plain family names: a foundry's "[…]" would cut the stored layout.
    for (const QString &family : QFontDatabase::families()) {
        // "Name [A]" and "Name [B]" both become "Name"; the findText test lets in the first and
        // skips the second.
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        if (m_font->findText(name) < 0)
            m_font->addItem(name);
    }
    m_size = new TGrayCombobox(this);
    // Editable, so a stored size that is not in the list, such as 9, can still be shown and typed.
    m_size->setEditable(true);
    for (const int s : {3, 4, 5, 6, 8, 10, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28})
        m_size->addItem(QString::number(s));
    m_size->setCurrentText(QStringLiteral("8"));
    m_style = new TGrayCombobox(this);
    m_style->addItems({QStringLiteral("Обычый"), QStringLiteral("Галочка")});
    m_sample = new QPushButton(QStringLiteral("Шрифт столбца "), this);
    m_sample->setObjectName(QStringLiteral("st1"));
    m_sample->setFlat(true);
    m_charset = new TGrayCombobox(this);
    m_charset->addItems({QStringLiteral("Кирилица"), QStringLiteral("По умолчанию")});
    m_alignment = new QButtonGroup(this);
    auto *alignRow = new QHBoxLayout;
    // Button ids run 1 left, 2 centre, 3 right and are the values stored in Alignment, so the
    // order of the texts matters.
    int code = 1;
    for (const char *text : {"Лево", "Центр", "Право"}) {
        auto *radio = new QRadioButton(QString::fromUtf8(text), this);
        m_alignment->addButton(radio, code++);
        alignRow->addWidget(radio);
    }
    m_alignment->button(1)->setChecked(true);
    m_format = textEdit();
    fillfields();

    if (m_mode == 0 && m_index >= 0 && m_index < int(m_columns.size())) {
        const PColumnInfo &c = m_columns[std::size_t(m_index)];
        m_caption->setText(c.Caption);
        // fillfields leaves out fields that columns already use, this column's own among them, so
        // it must be added back before it can be selected.
        m_field->addItem(c.FieldName);
        m_field->setCurrentText(c.FieldName);
        // A stored font this workstation lacks is kept as it is.
        if (m_font->findText(c.FontName) < 0)
            m_font->addItem(c.FontName);
        m_font->setCurrentText(c.FontName);
        m_size->setCurrentText(QString::number(c.FontSize));
        m_style->setCurrentIndex(c.Style == 1 ? 1 : 0);
        m_format->setText(c.DisplayFormat);
        m_charset->setCurrentIndex(c.Charset == 204 ? 0 : 1);
        m_color = c.FontColor;
        // A stored code outside 1 to 3 has no button, and the preset left alignment stays checked.
        if (QAbstractButton *b = m_alignment->button(c.Alignment))
            b->setChecked(true);
    } else {
        // A new column has no stored values to protect, so every row is shown whatever rights were
        // passed in.
        m_mode = 1;
        m_color = 0;
        m_font->setCurrentText(grid.font().family());
        rights = crAll;
    }

    auto *form = new QFormLayout;
    // A row whose right is missing is hidden but its control stays filled, so saving writes the
    // loaded value back. With only crCaption set, the caption row shows, and so does the format
    // row, which depends on no right.
    const auto row = [&](int bit, const QString &label, auto *field) {
        form->addRow(label, field);
        if (!(rights & bit))
            form->setRowVisible(field, false);
    };
    row(crCaption, QStringLiteral("Заголовок"), m_caption);
    row(crField, QStringLiteral("Поле"), m_field);
    row(crField, QStringLiteral("Стиль"), m_style);
    row(crFontName, QStringLiteral("Шрифт"), m_font);
    row(crFontSize, QStringLiteral("Размер"), m_size);
    row(crFontColor, QStringLiteral("Цвет"), m_sample);
    row(crCharset, QStringLiteral("Кодировка"), m_charset);
    form->addRow(QStringLiteral("Выравнивание"), alignRow);
    if (!(rights & crAlignment))
        form->setRowVisible(alignRow, false);
    form->addRow(QStringLiteral("Формат"), m_format);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(closingRow(this, &TgrayeditsCS1_::BitBtn4Click));
    AddWinPanelTitle(*this, *layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto changed = [this] { updateSample(); };
    connect(m_font, &QComboBox::currentTextChanged, this, changed);
    connect(m_size, &QComboBox::currentTextChanged, this, changed);
    connect(m_charset, &QComboBox::currentIndexChanged, this, changed);
    connect(m_alignment, &QButtonGroup::idClicked, this, changed);
    connect(m_sample, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(setupSampleColor(m_color, *m_sample), this);
        // A cancelled colour dialog returns an invalid colour, and the old one is kept.
        if (picked.isValid())
            SetSampleColor(tvrx::ColorToWindows(picked));
    });
    updateSample();
}

// Offers only fields that no column shows yet, comparing names through NormalizeKey. Without a
// data set the list stays empty.
void TgrayeditsCS1_::fillfields()
{
    mrl::data::DataSet *ds = m_grid.dataSet();
    if (!ds)
        return;
    for (const mrl::data::Field *f : ds->fields())
        if (std::none_of(m_columns.cbegin(), m_columns.cend(), [&](const PColumnInfo &c) {
                return NormalizeKey(c.FieldName) == NormalizeKey(f->name());
            }))
            m_field->addItem(f->name());
}

void TgrayeditsCS1_::SetSampleColor(qint64 color)
{
    m_color = color;
    updateSample();
}

void TgrayeditsCS1_::updateSample()
{
    QFont font(m_font->currentText());
    // Text that is empty or not a number converts to 0, and the font then keeps its default size.
    if (const int size = m_size->currentText().toInt(); size > 0)
        font.setPointSize(size);
    m_sample->setFont(font);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::ButtonText, setupSampleColor(m_color, *this));
    m_sample->setPalette(p);
}

// Checks everything before changing anything: on a fault m_columns is untouched, the window stays
// open and the focus goes to the control at fault.
bool TgrayeditsCS1_::BitBtn4Click()
{
    QString message;
    const TColumnEditFault fault = CheckColumnEdit(m_caption->text(), m_field->currentText(), m_size->currentText(),
                                                   &message);
    if (fault != TColumnEditFault::None) {
        ShowGrayError(QStringLiteral("Ошибка ввода"), message);
        QWidget *focus = fault == TColumnEditFault::Caption ? static_cast<QWidget *>(m_caption)
                         : fault == TColumnEditFault::Field ? static_cast<QWidget *>(m_field)
                                                            : static_cast<QWidget *>(m_size);
        focus->setFocus();
        return false;
    }
    PColumnInfo added;
    added.Width = 60;
    // Shown once its box in the list is ticked.
    added.Visible = false;
    // In change mode c is the existing column itself, so what is not assigned below, such as Width
    // and Visible, keeps its value. In add mode it is the local one, which has to be appended
    // afterwards.
    PColumnInfo &c = m_mode == 1 ? added : m_columns[std::size_t(m_index)];
    c.Caption = m_caption->text();
    c.FieldName = m_field->currentText();
    c.FontName = m_font->currentText();
    c.FontSize = m_size->currentText().trimmed().toInt();
    c.Style = m_style->currentIndex() == 1 ? 1 : 0;
    c.DisplayFormat = m_format->text();
    c.Charset = m_charset->currentIndex() == 0 ? 204 : 1;
    c.FontColor = m_color;
    // checkedId is -1 when no button is checked; max turns that into 1, left.
    c.Alignment = std::max(1, m_alignment->checkedId());
    if (m_mode == 1 && int(m_columns.size()) < kMaxLayoutColumns)
        m_columns.push_back(added);
    // The column list looks at this flag, not at the dialog's result, to decide whether to take
    // the columns.
    m_saved = true;
    accept();
    return true;
}

TGrayDBgridGroupSetup_::TGrayDBgridGroupSetup_(TGrayDBGrid &grid, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_groups(grid.Groups())
{
    setWindowTitle(QStringLiteral("  Настройка групп  "));
    m_groupList = new TGrayCombobox(this);
    m_groupList->setObjectName(QStringLiteral("Grps"));
    for (const PGroupInfo &g : m_groups)
        m_groupList->addItem(g.Name);
    // Filling an empty combo box may select its first entry by itself. The window starts with no
    // group chosen, and this is done before GrpsChange is connected.
    m_groupList->setCurrentIndex(-1);
    m_free = new QListWidget(this);
    m_members = new QListWidget(this);
    connect(m_groupList, &QComboBox::currentIndexChanged, this, &TGrayDBgridGroupSetup_::GrpsChange);
    connect(m_free, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { list1DblClick(m_free->row(item)); });
    connect(m_members, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { list2DblClick(m_members->row(item)); });
    QPushButton *add = setupButton(this, 1, QStringLiteral("Добавить группу"), &TGrayDBgridGroupSetup_::BitBtn1Click);
    QPushButton *remove = setupButton(this, 3, QStringLiteral("Удалить группу"), &TGrayDBgridGroupSetup_::BitBtn3Click);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Группа"), this));
    top->addWidget(m_groupList, 1);
    top->addWidget(add);
    top->addWidget(remove);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_free);
    lists->addWidget(m_members);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    layout->addLayout(closingRow(this, &TGrayDBgridGroupSetup_::BitBtn4Click));
    AddWinPanelTitle(*this, *layout);
}

// Entry i of the combo box is m_groups[i]. The pointer goes into the vector, so it must not be
// kept across adding or deleting a group. Null when nothing is chosen.
PGroupInfo *TGrayDBgridGroupSetup_::chosen()
{
    const int i = m_groupList->currentIndex();
    return i >= 0 && i < int(m_groups.size()) ? &m_groups[std::size_t(i)] : nullptr;
}

// Refills both lists from the groups, and leaves both empty when no group is chosen. The free list
// is worked out against all groups, so a column taken by another group is not offered here.
void TGrayDBgridGroupSetup_::GrpsChange()
{
    m_free->clear();
    m_members->clear();
    const PGroupInfo *g = chosen();
    if (!g)
        return;
    m_members->addItems(GroupMembers(*g));
    m_free->addItems(FreeColumns(m_grid.Columns(), m_groups));
}

// Moves a free column into the chosen group. The text is read before GrpsChange, which destroys
// the items of both lists.
void TGrayDBgridGroupSetup_::list1DblClick(int row)
{
    PGroupInfo *g = chosen();
    if (!g || row < 0 || row >= m_free->count())
        return;
    AddGroupMember(*g, m_free->item(row)->text());
    GrpsChange();
}

void TGrayDBgridGroupSetup_::list2DblClick(int row)
{
    PGroupInfo *g = chosen();
    if (!g || row < 0 || row >= m_members->count())
        return;
    RemoveGroupMember(*g, m_members->item(row)->text());
    GrpsChange();
}

void TGrayDBgridGroupSetup_::BitBtn1Click()
{
    TDBGGrpSetNewGrp_ prompt(this);
    // Name() is trimmed, so a name of blanks alone counts as empty and adds nothing.
    if (tvrx::ExecModal(prompt) != QDialog::Accepted || prompt.Name().isEmpty())
        return;
    // A bar ends a group in the stored value.
    if (prompt.Name().contains(u'|') || prompt.Name().contains(QChar(6))) {
        ShowGrayError(QStringLiteral("Ошибка ввода"), QStringLiteral("Название группы не может содержать \"|\""));
        return;
    }
    // The group goes into the vector before the combo box, since adding or selecting the entry can
    // run GrpsChange at once, and that looks the group up by index.
    m_groups.push_back(NewGroup(prompt.Name()));
    m_groupList->addItem(prompt.Name());
    m_groupList->setCurrentIndex(m_groupList->count() - 1);
}

void TGrayDBgridGroupSetup_::BitBtn3Click()
{
    const int i = m_groupList->currentIndex();
    // chosen() is tested first, so the index is known to be valid when the question's text reads
    // the name.
    if (!chosen() || !confirmSetup(QStringLiteral("Удаление группы"),
                              QStringLiteral("Удалить группу \"%1\" ?").arg(m_groups[std::size_t(i)].Name)))
        return;
    // Vector first, then the entry: removing the entry can change the current index and run
    // GrpsChange, which must find the remaining groups already in their new places. Clearing the
    // selection then empties both lists.
    m_groups.erase(m_groups.begin() + i);
    m_groupList->removeItem(i);
    m_groupList->setCurrentIndex(-1);
}

// Writes all groups at once, deletions included.
void TGrayDBgridGroupSetup_::BitBtn4Click()
{
    m_grid.SaveGroups(m_groups);
    accept();
}

TDBGGrpSetNewGrp_::TDBGGrpSetNewGrp_(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("  Введите тазвание группы  "));
    auto *name = new TGrayEdit(this);
    // A comma typed in a name must not become a decimal point.
    name->FReal = false;
    m_name = name;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название группа"), m_name);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Accepts without a check of its own; the group editor tests the name after the prompt closes.
    layout->addLayout(closingRow(this, &QDialog::accept));
    AddWinPanelTitle(*this, *layout);
}

QString TDBGGrpSetNewGrp_::Name() const
{
    return m_name->text().trimmed();
}

} // namespace orders
