/*
 * Shows goods groups, the attributes of the chosen group and the allowed values of the chosen
 * attribute in three grids, and writes edits through m_book as cells change. Selection drives the
 * data downwards: a new group row calls fillAttributes, which ends in fillValues. The lists
 * m_groupRows, m_attrRows and m_valueRows run parallel to the grid rows, so a row number indexes
 * both and they must change together. While code fills a grid, m_filling is set so that the
 * selection and edit handlers ignore the signals this causes. A row just added exists only on
 * screen until its first successful write.
 */
#include "tvrx_cs/printforms/books/GoodsAttributesWindow.h"
#include "tvrx_cs/printforms/books/BookCommand.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QTableWidget>

namespace tvrx {

namespace {

// A QPointer becomes null by itself when the window is destroyed, so Current() never returns a
// dangling pointer. It is handed out by reference because the constructor assigns through it.
QPointer<TTovAttribForm> &currentAttribForm()
{
    static QPointer<TTovAttribForm> form;
    return form;
}

enum AttrColumn { AttrColNumber = 0, AttrColName = 1 };

// Builds an empty grid with one column per caption. Its context menu is made from the actions
// attached to the grid itself, which is why the constructor adds its commands to the grids and not
// to the window.
QTableWidget *attribGrid(const char *name, const QStringList &captions, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

QTableWidgetItem *attribCell(const QString &text, bool editable = true)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The grids and their signal connections must exist before fillGroups runs at the end, because
// that call fills the three grids in turn.
TTovAttribForm::TTovAttribForm(mrl::db::Database db, QWidget *parent) : TMarelSave(parent), m_book(std::move(db))
{
    setObjectName(QStringLiteral("TovAttribForm"));
    setWindowTitle(QStringLiteral("Атрибуты товаров"));
    m_vertical = new QSplitter(Qt::Vertical, this);
    m_top = new QSplitter(Qt::Horizontal, m_vertical);
    m_top->setObjectName(QStringLiteral("TopPanel"));
    m_groups = attribGrid("GroupDBGrid", {QStringLiteral("Группы")}, m_top);
    m_groups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_attrs = attribGrid("AttrDBGrid", {QStringLiteral("№"), QStringLiteral("Атрибут")}, m_top);
    m_attrs->setColumnWidth(AttrColNumber, 40);
    m_values = attribGrid("ValDBGrid", {QStringLiteral("Значение")}, m_vertical);
    setWidget(m_vertical);

    // Attaches a command to one grid; a null keys leaves it without a shortcut. The connection
    // keeps its own copy of run, since the parameter is gone by the time the action is triggered.
    const auto action = [&](QTableWidget *grid, const char *name, const QString &caption, const char *keys,
                            std::function<void()> run) {
        auto *a = new QAction(caption, grid);
        a->setObjectName(QString::fromLatin1(name));
        if (keys) {
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
            // Ins and Ctrl+Del are used by both the attribute and the value grid. The widget
            // context limits each shortcut to the grid with the focus; with the default window
            // context the two would be ambiguous and Qt would run neither.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, [run] { RunBookCommand(run); });
        grid->addAction(a);
        return a;
    };
    const auto separator = [](QTableWidget *grid) {
        auto *s = new QAction(grid);
        s->setSeparator(true);
        grid->addAction(s);
    };
    action(m_groups, "NGroupSearch", QStringLiteral("Поиск"), nullptr, [this] { searchIn(m_groups); });
    action(m_attrs, "NAddAttr", QStringLiteral("Добавить"), "Ins", [this] { AddAttrItem(); });
    action(m_attrs, "NDelAttr", QStringLiteral("Удалить"), "Ctrl+Del", [this] { DelAttrItem(); });
    separator(m_attrs);
    action(m_attrs, "NAttrSearch", QStringLiteral("Поиск"), nullptr, [this] { searchIn(m_attrs); });
    action(m_values, "NAddVal", QStringLiteral("Добавить"), "Ins", [this] { AddValItem(); });
    action(m_values, "NDelVal", QStringLiteral("Удалить"), "Ctrl+Del", [this] { DelValItem(); });
    separator(m_values);
    action(m_values, "NValSearch", QStringLiteral("Поиск"), nullptr, [this] { searchIn(m_values); });

    // The signal also fires when only the column changes, hence the row comparison: moving
    // sideways in a row must not read the database again.
    connect(m_groups, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_filling && row != previous)
            fillAttributes();
    });
    connect(m_attrs, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_filling && row != previous)
            fillValues();
    });
    // cellChanged fires for setItem as well as for typing, so both slots begin by testing
    // m_filling.
    connect(m_attrs, &QTableWidget::cellChanged, this, &TTovAttribForm::attrEdited);
    connect(m_values, &QTableWidget::cellChanged, this, &TTovAttribForm::valueEdited);
    resize(640, 480);
    fillGroups();
    currentAttribForm() = this;
}

// The splitters can still be read here, since Qt deletes child widgets later, in the base class
// destructor. The section and key names must match those in RestoreSettings.
TTovAttribForm::~TTovAttribForm()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, objectName());
    cfg.WriteInteger(QStringLiteral("GroupGrid"), m_top->sizes().value(0));
    cfg.WriteInteger(QStringLiteral("TopPanel"), m_vertical->sizes().value(0));
}

TTovAttribForm *TTovAttribForm::Current() { return currentAttribForm(); }

// Applies the pane sizes saved by the destructor, after the base class has done its own restoring,
// so that width() and height() are read last. A stored 0 or a missing key leaves the default
// layout.
void TTovAttribForm::RestoreSettings()
{
    TMarelSave::RestoreSettings();
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, objectName());
    const int groupWidth = cfg.ReadInteger(QStringLiteral("GroupGrid"), 0);
    const int topHeight = cfg.ReadInteger(QStringLiteral("TopPanel"), 0);
    // The second pane gets the rest: a stored 200 in a window 640 wide gives 200 and 440. The
    // minimum of 1 keeps the remainder positive when the stored width exceeds the window.
    if (groupWidth > 0)
        m_top->setSizes({groupWidth, qMax(1, width() - groupWidth)});
    if (topHeight > 0)
        m_vertical->setSizes({topHeight, qMax(1, height() - topHeight)});
}

// Returns 0 when no valid row is selected, which AddAttrItem takes as "no group chosen".
int TTovAttribForm::currentGroup() const
{
    const int r = m_groups->currentRow();
    return r >= 0 && r < m_groupRows.size() ? m_groupRows[r].id : 0;
}

// Returns 0 both without a selection and for a new attribute not yet written, so AddValItem
// refuses values until the attribute has an id.
int TTovAttribForm::currentAttribute() const
{
    const int r = m_attrs->currentRow();
    return r >= 0 && r < m_attrRows.size() ? m_attrRows[r].id : 0;
}

void TTovAttribForm::fillGroups()
{
    m_filling = true;
    m_groupRows = m_book.Groups();
    m_groups->setRowCount(int(m_groupRows.size()));
    for (int r = 0; r < m_groupRows.size(); ++r)
        m_groups->setItem(r, 0, attribCell(m_groupRows[r].caption, false));
    if (!m_groupRows.isEmpty())
        m_groups->setCurrentCell(0, 0);
    // The selection made above was ignored because of m_filling, so the attributes are loaded
    // explicitly, once.
    m_filling = false;
    fillAttributes();
}

void TTovAttribForm::fillAttributes()
{
    // The id must be taken before m_attrRows is replaced, because it is looked up by row in the
    // old list. If it is not among the new rows, as after a change of group or a deletion, the
    // first row is selected.
    const int keep = currentAttribute();
    m_filling = true;
    m_attrRows = m_book.Attributes(currentGroup());
    m_attrs->setRowCount(int(m_attrRows.size()));
    int current = m_attrRows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_attrRows.size(); ++r) {
        m_attrs->setItem(r, AttrColNumber, attribCell(QString::number(m_attrRows[r].number)));
        m_attrs->setItem(r, AttrColName, attribCell(m_attrRows[r].name));
        if (m_attrRows[r].id == keep)
            current = r;
    }
    if (current >= 0)
        m_attrs->setCurrentCell(current, AttrColName);
    m_filling = false;
    fillValues();
}

void TTovAttribForm::fillValues()
{
    m_filling = true;
    m_valueRows = m_book.Values(currentAttribute());
    m_values->setRowCount(int(m_valueRows.size()));
    for (int r = 0; r < m_valueRows.size(); ++r)
        m_values->setItem(r, 0, attribCell(m_valueRows[r]));
    m_filling = false;
}

// Works on a copy of the row and stores it back according to the outcome. An id of 0 means the
// attribute is not in the database yet and is inserted; any other id is updated.
void TTovAttribForm::attrEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_attrRows.size())
        return;
    TGoodsAttribute a = m_attrRows[row];
    const QString text = m_attrs->item(row, column)->text();
    if (column == AttrColNumber)
        a.number = text.toInt();
    else
        a.name = text;
    try {
        if (a.id == 0) {
            if (a.name.trimmed().isEmpty())
                return; // a new row is written once it has a name
            a.id = m_book.AddAttribute(a.groupId, a.name, a.number);
        } else {
            m_book.SaveAttribute(a);
        }
    } catch (const mrl::Error &e) {
        // If AddAttribute threw, the id was not assigned and is still 0, so the next edit of this
        // row tries the insert again.
        m_attrRows[row] = a; // what was typed stays on screen
        ShowError(e.message());
        return;
    }
    // Keeps the id returned for a new attribute; without it the next edit would insert a second
    // one. The values are then read under that id.
    m_attrRows[row] = a;
    fillValues();
}

// Values have no id here: the old text identifies the stored value, and an empty old text marks a
// row added by AddValItem. Leaving such a row blank makes typed equal old, and nothing is written.
void TTovAttribForm::valueEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_valueRows.size())
        return;
    const QString typed = m_values->item(row, column)->text().trimmed();
    const QString old = m_valueRows[row];
    if (typed == old)
        return;
    try {
        if (old.isEmpty())
            m_book.AddValue(currentAttribute(), typed);
        else
            m_book.RenameValue(currentAttribute(), old, typed);
    } catch (const mrl::Error &e) {
        // m_valueRows keeps the old text, so a further edit still renames from the value that is
        // really stored.
        ShowError(e.message());
        return;
    }
    m_valueRows[row] = typed;
}

// Appends a row on screen with the next free number proposed; the insert itself happens in
// attrEdited.
void TTovAttribForm::AddAttrItem()
{
    const int group = currentGroup();
    if (group == 0)
        throw mrl::Error(QStringLiteral("Перед вводом атрибутов необходимо выбрать группу"));
    TGoodsAttribute a;
    a.groupId = group;
    a.number = m_book.NextNumber(group);
    // Without the flag, setItem would call attrEdited on a half-built row and setCurrentCell would
    // trigger fillValues early.
    m_filling = true;
    m_attrRows << a;
    const int r = int(m_attrRows.size()) - 1;
    m_attrs->setRowCount(r + 1);
    m_attrs->setItem(r, AttrColNumber, attribCell(QString::number(a.number)));
    m_attrs->setItem(r, AttrColName, attribCell(QString()));
    m_attrs->setCurrentCell(r, AttrColName);
    m_filling = false;
    fillValues();
    // The cell is opened after m_filling is cleared, so that what the user types reaches
    // attrEdited.
    m_attrs->editItem(m_attrs->item(r, AttrColName));
}

void TTovAttribForm::DelAttrItem()
{
    const int r = m_attrs->currentRow();
    if (r < 0 || r >= m_attrRows.size())
        return;
    const TGoodsAttribute a = m_attrRows[r];
    // A row with id 0 was never written, so it needs neither a question nor a delete; reading the
    // list again below is what removes it.
    if (a.id != 0) {
        if (MessageDlg(QStringLiteral("Удалить атрибут \"%1\" ?").arg(a.name), TMsgKind::Confirmation,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        m_book.RemoveAttribute(a.id);
    }
    fillAttributes();
}

// The empty string appended to m_valueRows is the mark by which valueEdited chooses AddValue and
// DelValItem skips the database.
void TTovAttribForm::AddValItem()
{
    if (currentAttribute() == 0)
        throw mrl::Error(QStringLiteral("Перед вводом значений необходимо выбрать атрибут"));
    m_filling = true;
    m_valueRows << QString();
    const int r = int(m_valueRows.size()) - 1;
    m_values->setRowCount(r + 1);
    m_values->setItem(r, 0, attribCell(QString()));
    m_values->setCurrentCell(r, 0);
    m_filling = false;
    m_values->editItem(m_values->item(r, 0));
}

void TTovAttribForm::DelValItem()
{
    const int r = m_values->currentRow();
    if (r < 0 || r >= m_valueRows.size())
        return;
    const QString value = m_valueRows[r];
    if (!value.isEmpty()) {
        // QList::value returns a default attribute for an invalid row, so the lookup cannot go out
        // of bounds.
        const QString attr = m_attrRows.value(m_attrs->currentRow()).name;
        if (MessageDlg(QStringLiteral("Удалить значение атрибута \"%1\":\"%2\" ?").arg(attr, value),
                       TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        m_book.RemoveValue(currentAttribute(), value);
    }
    fillValues();
}

// Asks for a text, offering that of the current cell, and looks for it in the current column as a
// substring, ignoring case. Cancelling or entering blanks leaves the selection as it is.
void TTovAttribForm::searchIn(QTableWidget *grid)
{
    QString text = grid->currentItem() ? grid->currentItem()->text() : QString();
    if (!InputQuery(QStringLiteral("Поиск"), QStringLiteral("Искать"), text) || text.trimmed().isEmpty())
        return;
    // currentColumn() is -1 when no cell is current; the first column is searched then.
    const int column = qMax(0, grid->currentColumn());
    for (int r = qMax(0, grid->currentRow() + 1), n = 0; n < grid->rowCount(); ++n, r = (r + 1) % grid->rowCount())
        if (QTableWidgetItem *item = grid->item(r, column); item && item->text().contains(text.trimmed(), Qt::CaseInsensitive)) {
            grid->setCurrentCell(r, column);
            return;
        }
    ShowInfo(QStringLiteral("Текст \"%1\" не найден").arg(text.trimmed()));
}

} // namespace tvrx
