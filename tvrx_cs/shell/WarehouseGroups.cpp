/*
 * Shows warehouse groups in a modal list, edits one group at a time in a second dialog, and passes
 * the chosen groups back through public fields. ChooseWarehouseGroups opens the data set, builds
 * TFrm_group over it and reads the Chosen fields only after the dialog was accepted. Adding and
 * correcting each create their own TDM_grpcorr and TFrm_Corr, and Load must fill the editor before
 * it is shown. In the editor every list item carries its id under Qt::UserRole, so the ids follow
 * the items from loading through MoveItems to saving.
 */
#include "tvrx_cs/shell/WarehouseGroups.h"

#include "client/DBPool.h"
#include "client/RightsModel.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Returns the ids in list order, read from the Qt::UserRole data that fillList attached. The
// visible names play no part in saving.
QList<int> itemIds(const QListWidget *list)
{
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids << list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void fillList(QListWidget *list, const QList<TNamedId> &rows)
{
    list->clear();
    for (const TNamedId &row : rows) {
        // Passing the list to the constructor appends the item and makes the list its owner, so no
        // addItem call is needed; clear() above has already deleted the previous items.
        auto *item = new QListWidgetItem(row.name, list);
        item->setData(Qt::UserRole, row.id);
    }
}

} // namespace

// ---- the list ------------------------------------------------------------------

TFrm_group::TFrm_group(TDM_grp &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("Frm_group"));
    setWindowTitle(QStringLiteral("Группы складов"));
    resize(420, 360);
    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid works on the module's own data set, so the module has to outlive this dialog.
    Grid->setDataSet(&module.Q_grp());
    // Marked rows and the current row are separate things here: BtnChooseClick reads both, while
    // correcting and deleting act on the current row alone.
    Grid->setMultiSelect(true);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    SetGridRowSelect(Grid);

    BtnChoose = namedButton(this, "BtnChoose", QStringLiteral("Выбрать"));
    BtnAdd = namedButton(this, "BtnAdd", QStringLiteral("Добавить"));
    BtnCorrect = namedButton(this, "BtnCorr", QStringLiteral("Коррекция"));
    BtnDelete = namedButton(this, "BtnDel", QStringLiteral("Удалить"));
    BtnAll = namedButton(this, "BtnAll", QStringLiteral("Все Склады"));
    BtnCancel = namedButton(this, "BtnCancel", QStringLiteral("Отказ"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnChoose, BtnAdd, BtnCorrect, BtnDelete, BtnAll, BtnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);

    bool administrator = false;
    try {
        administrator = TRightsModel(GetFreeDatabase()).IsAdministrator();
    } catch (const mrl::Error &) {
        // Without an answer the editing stays hidden.
    }
    // The cancel button stands where "Добавить" was.
    BtnAdd->setVisible(administrator);
    BtnCorrect->setVisible(administrator);
    BtnDelete->setVisible(administrator);

    connect(BtnChoose, &QPushButton::clicked, this, &TFrm_group::BtnChooseClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrm_group::BtnAddClick);
    connect(BtnCorrect, &QPushButton::clicked, this, &TFrm_group::BtnCorrectClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrm_group::BtnDeleteClick);
    // Both buttons end the dialog as rejected, so ChooseWarehouseGroups returns false for either
    // and leaves its outputs untouched.
    connect(BtnAll, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TFrm_group::BtnChooseClick);
    connect(Grid->dataModel(), &mrl::data::DataSetModel::currentRowChanged, this, [this] { updateButtons(); });
    updateButtons();
}

// Enables choosing, deleting and correcting only while the current row has a group id. A double
// click on the grid goes straight to BtnChooseClick and does not pass through this state, which is
// why that method checks the data again.
void TFrm_group::updateButtons()
{
    const mrl::data::DataSet &q = m_module.Q_grp();
    // The order of the tests matters: the field is looked up only once the data set is known to be
    // open and to have a row.
    const bool hasId = q.isActive() && !q.isEmpty() && !q.fieldByName(QStringLiteral("grpID")).isNull();
    for (QPushButton *b : {BtnChoose, BtnDelete, BtnCorrect})
        b->setEnabled(hasId);
}

// Closing and opening runs the query again, which brings in added groups and drops deleted ones.
// The buttons are refreshed explicitly, so they match the new current row without relying on a
// signal from the model.
void TFrm_group::reopen()
{
    mrl::data::DataSet &q = m_module.Q_grp();
    q.close();
    q.open();
    updateButtons();
}

// Replaces the marks with the given rows, each from the first to the last column. All ranges go
// into one selection, because a separate ClearAndSelect for each row would leave only the last one
// marked. An empty list clears the marks; the current row does not move.
void TFrm_group::MarkRows(const QList<int> &rows)
{
    mrl::data::DataSetModel *model = Grid->dataModel();
    QItemSelection selection;
    for (int row : rows)
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    Grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Collects two results that may differ: the current group, and the marked groups. With group 7
// current and groups 3 and 5 marked, ChosenId is 7 while ChosenIds starts as "3", "5".
void TFrm_group::BtnChooseClick()
{
    const mrl::data::DataSet &q = m_module.Q_grp();
    if (!q.isActive() || q.isEmpty())
        return;
    // The slots let rowValue read any row directly, so the loop does not have to move the current
    // row.
    const int idSlot = q.fieldByName(QStringLiteral("grpID")).slot();
    const int nameSlot = q.fieldByName(QStringLiteral("grpDescr")).slot();
    ChosenId = q.fieldByName(QStringLiteral("grpID")).isNull() ? -1 : q.fieldByName(QStringLiteral("grpID")).asInteger();
    ChosenName = q.fieldByName(QStringLiteral("grpDescr")).asString();
    // With nothing marked the current row counts as the choice, so a single group needs no
    // marking.
    QList<int> rows = Grid->selectedRowNumbers();
    if (rows.isEmpty() && q.currentRow() >= 0)
        rows << q.currentRow();
    ChosenIds.clear();
    ChosenNames.clear();
    for (int row : rows) {
        const QVariant id = q.rowValue(row, idSlot);
        // A row without an id is left out of both lists, which keeps ids and names in step up to
        // this point.
        if (id.isNull())
            continue;
        ChosenIds << QString::number(id.toInt());
        ChosenNames << q.rowValue(row, nameSlot).toString();
    }
    // The dialog stays open after the message, so the user can mark another row.
    if (ChosenIds.isEmpty()) {
        ShowError(QStringLiteral("Задайте группу !"));
        return;
    }
    // Only the ids are extended with the included groups. ChosenNames still covers just the marked
    // ones, so the two lists must not be paired by index afterwards.
    ChosenIds = m_module.WithIncludedGroups(ChosenIds);
    accept();
}

void TFrm_group::BtnAddClick()
{
    // The module is declared before the editor, which holds a reference to it; locals are
    // destroyed in reverse order, so the editor goes first.
    TDM_grpcorr corr(GetFreeDatabase());
    TFrm_Corr editor(corr, this);
    editor.Load(-1);
    // The list is queried again only when the editor was accepted; after a cancel or a failed save
    // it keeps its rows and position.
    if (ExecModal(editor) == QDialog::Accepted)
        reopen();
}

// Edits the members of the current group. The list is not reopened afterwards: the editor locks
// the name of an existing group and CorrectGroup receives no name, so the row shown here stays
// valid.
void TFrm_group::BtnCorrectClick()
{
    const mrl::data::DataSet &q = m_module.Q_grp();
    if (q.isEmpty() || q.fieldByName(QStringLiteral("grpID")).isNull())
        return;
    TDM_grpcorr corr(GetFreeDatabase());
    TFrm_Corr editor(corr, this);
    editor.Load(q.fieldByName(QStringLiteral("grpID")).asInteger());
    // Set after construction, because the editor's constructor gives it the title for a new group.
    editor.setWindowTitle(QStringLiteral("Коррекция группы %1").arg(q.fieldByName(QStringLiteral("grpDescr")).asString()));
    ExecModal(editor);
}

void TFrm_group::BtnDeleteClick()
{
    const mrl::data::DataSet &q = m_module.Q_grp();
    if (q.isEmpty() || q.fieldByName(QStringLiteral("grpID")).isNull())
        return;
    // Anything but an explicit Yes, including closing the message, leaves the group alone.
    if (MessageDlg(QStringLiteral("Вы хотите удалить группу %1").arg(q.fieldByName(QStringLiteral("grpDescr")).asString()),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_module.DeleteGroup(q.fieldByName(QStringLiteral("grpID")).asInteger());
    // Forgets an earlier choice, so the id of a deleted group cannot remain in ChosenId.
    ChosenId = -1;
    reopen();
}

// ---- the editor ----------------------------------------------------------------

TFrm_Corr::TFrm_Corr(TDM_grpcorr &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("Frm_Corr"));
    setWindowTitle(QStringLiteral("Добавление группы"));
    resize(560, 420);
    NameBox = new QLineEdit(this);
    NameBox->setObjectName(QStringLiteral("EdName"));
    NameBox->setMaxLength(255);
    Pages = new QTabWidget(this);

    // One page: two lists and the four arrows between them.
    const auto page = [this](const QString &caption, const QString &left, const QString &right, QListWidget *&from,
                             QListWidget *&to) {
        auto *widget = new QWidget;
        from = new QListWidget(widget);
        to = new QListWidget(widget);
        for (QListWidget *list : {from, to})
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto *arrows = new QVBoxLayout;
        arrows->addStretch();
        // Pointer copies for the lambdas below, which live on after this call. Each page's arrows
        // and double clicks stay tied to that page's own two lists.
        QListWidget *a = from;
        QListWidget *b = to;
        // Each tuple holds the caption, the direction and whether all items move: ">>" becomes
        // MoveItems(a, b, true) and "<" becomes MoveItems(b, a, false).
        for (const auto &[text, forward, all] : {std::tuple{">", true, false}, std::tuple{">>", true, true},
                                                 std::tuple{"<", false, false}, std::tuple{"<<", false, true}}) {
            auto *button = new QPushButton(QString::fromLatin1(text), widget);
            arrows->addWidget(button);
            connect(button, &QPushButton::clicked, this, [a, b, forward, all] {
                forward ? MoveItems(a, b, all) : MoveItems(b, a, all);
            });
        }
        arrows->addStretch();
        connect(from, &QListWidget::itemDoubleClicked, this, [a, b] { MoveItems(a, b, false); });
        connect(to, &QListWidget::itemDoubleClicked, this, [a, b] { MoveItems(b, a, false); });
        auto *columns = new QHBoxLayout(widget);
        auto *leftColumn = new QVBoxLayout;
        leftColumn->addWidget(new QLabel(left, widget));
        leftColumn->addWidget(from);
        auto *rightColumn = new QVBoxLayout;
        rightColumn->addWidget(new QLabel(right, widget));
        rightColumn->addWidget(to);
        columns->addLayout(leftColumn, 1);
        columns->addLayout(arrows);
        columns->addLayout(rightColumn, 1);
        Pages->addTab(widget, caption);
    };
    page(QStringLiteral("Склады"), QStringLiteral("Склады"), QStringLiteral("Склады группы"), Warehouses,
         GroupWarehouses);
    // Without links Groups and IncludedGroups stay null. hasGroupsPage() tests exactly that, and
    // code touching these lists has to ask it first. The tab bar is hidden because one page
    // remains.
    if (module.HasLinks()) {
        page(QStringLiteral("Группы"), QStringLiteral("Группы"), QStringLiteral("Входящие группы"), Groups,
             IncludedGroups);
    } else {
        Pages->tabBar()->hide();
    }
    Pages->setCurrentIndex(0);

    BtnOk = namedButton(this, "BtnOk", QStringLiteral("OK"));
    BtnCancel = namedButton(this, "BtnCancel", QStringLiteral("Отказ"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите название группы"), this));
    layout->addWidget(NameBox);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, &TFrm_Corr::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Only a new group depends on the typed name; for an existing one Load has already decided
        // the state of the button.
        if (m_groupId < 0)
            BtnOk->setEnabled(!text.isEmpty());
    });
}

void TFrm_Corr::Load(int groupId)
{
    // Must come before setText, whose textChanged handler reads m_groupId to tell a new group from
    // an existing one.
    m_groupId = groupId;
    const bool existing = groupId >= 0;
    NameBox->setText(existing ? m_module.GroupName(groupId) : QString());
    NameBox->setEnabled(!existing);
    // Needed besides the textChanged handler: setting an empty text in an already empty box emits
    // no signal, and OK would stay enabled for a group without a name.
    BtnOk->setEnabled(existing || !NameBox->text().isEmpty());
    fillList(Warehouses, m_module.UngroupedWarehouses());
    fillList(GroupWarehouses, existing ? m_module.WarehousesOf(groupId) : QList<TNamedId>());
    if (hasGroupsPage()) {
        fillList(Groups, m_module.OtherGroups(groupId));
        fillList(IncludedGroups, existing ? m_module.IncludedGroups(groupId) : QList<TNamedId>());
    }
}

// Moves the items themselves, so their ids go along: takeItem gives up ownership and addItem hands
// it to the other list. From A, B, C, D with B and C selected, the target receives C, then B, and
// D becomes current in the source.
void TFrm_Corr::MoveItems(QListWidget *from, QListWidget *to, bool all)
{
    int last = -1;
    // Running from the end keeps the rows still to be visited at their numbers when an item is
    // taken out. It also leaves the topmost moved row in last.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (!all && !from->item(i)->isSelected())
            continue;
        last = i;
        to->addItem(from->takeItem(i));
    }
    from->setFocus();
    // Selects the item that moved up into the gap, or the new last one. When nothing was moved,
    // last is still -1 and the current row is left as it was.
    if (from->count() > 0 && last >= 0)
        from->setCurrentRow(std::min(last, from->count() - 1));
}

void TFrm_Corr::BtnOkClick()
{
    const QList<int> included = hasGroupsPage() ? itemIds(IncludedGroups) : QList<int>();
    // Applies to existing groups as well: a correction cannot leave a group with neither
    // warehouses nor included groups. The editor stays open.
    if (GroupWarehouses->count() == 0 && included.isEmpty()) {
        ShowError(hasGroupsPage() ? QStringLiteral("Не заданы склады или группы ")
                                  : QStringLiteral("Не заданы склады группы "));
        return;
    }
    try {
        if (m_groupId >= 0)
            m_module.CorrectGroup(m_groupId, itemIds(GroupWarehouses), included);
        else
            m_module.AddGroup(NameBox->text(), itemIds(GroupWarehouses), included);
    } catch (const mrl::Error &) {
        // Nothing of the group was stored.
        ShowError(m_groupId >= 0 ? QStringLiteral("Ошибка Коррекции группы ")
                                 : QStringLiteral("Ошибка добавления группы "));
        // Closes as rejected, so after a failed addition BtnAddClick does not reopen the list.
        reject();
        return;
    }
    accept();
}

// ---- the chooser's call ----------------------------------------------------------

bool ChooseWarehouseGroups(int &groupId, QStringList &ids, QStringList &names)
{
    TDM_grp module(GetFreeDatabase());
    // Opened before the dialog is built, because the constructor sets the buttons from the state
    // of the data set.
    module.Q_grp().open();
    TFrm_group list(module);
    if (ExecModal(list) != QDialog::Accepted)
        return false;
    // The outputs are written only on acceptance. groupId can be -1 although ids is filled, when
    // the current row has no id but other rows are marked.
    groupId = list.ChosenId;
    ids = list.ChosenIds;
    names = list.ChosenNames;
    return true;
}

} // namespace tvrx
