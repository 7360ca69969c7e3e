/*
 * Runs the window where sales halls, their products lists and cash registers are edited, and where
 * goods and sales are exchanged with a hall's driver. The tree leads: nodeChosen loads the chosen
 * row into m_hall, m_list or m_register, and showCurrent copies it to one of three pages. A change
 * to a field turns editing on, which locks the tree until Save or CancelEdit rebuilds it.
 * m_loading keeps the code's own writes to the widgets from counting as edits. SelectSalesHall
 * uses the same window as a picker for LoadDocumentToKatran.
 */
#include "tvrx_cs/ecr/SalesHallWindow.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/ecr/EditDriverProps.h"
#include "tvrx_cs/ecr/OfflineExchangeDialogs.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// These are kept on column 0 of the tree's nodes: the Kind, the row's id, and the id of the hall
// it belongs to. Group nodes set no id, so theirs reads as 0.
constexpr int kSalesHallKindRole = Qt::UserRole;
constexpr int kSalesHallIdRole = Qt::UserRole + 1;
constexpr int kSalesHallHallRole = Qt::UserRole + 2;

QPushButton *salesHallButton(const QString &text, QWidget *parent, const std::function<void()> &click)
{
    auto *b = new QPushButton(text, parent);
    QObject::connect(b, &QPushButton::clicked, parent, click);
    return b;
}

// "Прием" and "Передача" ask under the program's title, Cancel answering
// Enter: a stray key press starts no exchange.
TMessageRequest salesHallQuestion(const QString &text)
{
    TMessageRequest q{text, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel};
    q.defaultButton = QMessageBox::Cancel;
    q.caption = QGuiApplication::applicationDisplayName();
    return q;
}

} // namespace

TSALEHALL::TSALEHALL(mrl::db::Database db, TOflClassRegistry &registry, bool selection, QWidget *parent)
    : QDialog(parent), m_dm(std::make_unique<TTorgzalDM>(db, registry, OfflineMachineName())),
      m_registry(registry), m_selection(selection)
{
    setObjectName(QStringLiteral("SALEHALL"));
    setWindowTitle(QStringLiteral("Прием и передача данных из торговых залов"));
    auto *root = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    root->setMenuBar(menu);
    QMenu *edit = menu->addMenu(QStringLiteral("Редактировать"));
    QMenu *add = edit->addMenu(QStringLiteral("Новый"));
    ActNew = add->menuAction();
    add->addAction(QStringLiteral("Зал"), this, [this] { runGuarded([this] { NewHall(); }); });
    add->addAction(QStringLiteral("Справочник"), this, [this] { runGuarded([this] { NewList(); }); });
    add->addAction(QStringLiteral("Касса"), this, [this] { runGuarded([this] { NewRegister(); }); });
    ActDelete = edit->addAction(QStringLiteral("Удалить"), this, [this] { runGuarded([this] { DeleteSelected(); }); });
    ActDelete->setShortcut(QKeySequence::Delete);
    ActSave = edit->addAction(QStringLiteral("Сохранить"), this, [this] { runGuarded([this] { Save(); }); });
    ActCancel = edit->addAction(QStringLiteral("Отмена"), this, [this] { runGuarded([this] { CancelEdit(); }); });
    edit->setEnabled(!m_dm->ReadOnly());
    QMenu *exchange = menu->addMenu(QStringLiteral("Обмен"));
    ActReceive = exchange->addAction(QStringLiteral("Прием"), this, [this] { runGuarded([this] { Receive(); }); });
    ActSend = exchange->addAction(QStringLiteral("Передача"), this, [this] { runGuarded([this] { Send(); }); });
    auto *toolbar = new QToolBar(this);
    toolbar->addAction(ActSave);
    toolbar->addAction(ActCancel);
    root->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(220);
    body->addWidget(m_tree);
    m_pages = new QStackedWidget(this);
    body->addWidget(m_pages, 1);

    // The hall page.
    auto *hallPage = new QWidget(m_pages);
    auto *hallForm = new QFormLayout(hallPage);
    HallName = new QLineEdit(hallPage);
    HallName->setMaxLength(50);
    DriverName = new QComboBox(hallPage);
    DriverName->addItem(QString());
    DriverName->addItems(m_dm->DriverNames());
    DriverName->setEnabled(!m_dm->ReadOnly());
    MachineName = new QLineEdit(hallPage);
    MachineName->setReadOnly(true);
    SecDef = new QSpinBox(hallPage);
    SecDef->setRange(1, 7);
    hallForm->addRow(QStringLiteral("Имя торгового зала"), HallName);
    hallForm->addRow(QStringLiteral("Имя драйвера"), DriverName);
    hallForm->addRow(QStringLiteral("Имя компьютера"), MachineName);
    hallForm->addRow(QStringLiteral("Номер секц.по умолчанию"), SecDef);
    auto *hallButtons = new QHBoxLayout;
    hallButtons->addWidget(salesHallButton(QStringLiteral("Св-ва драйвера"), hallPage,
                                           [this] { runGuarded([this] { DriverProperties(); }); }));
    hallButtons->addWidget(salesHallButton(QStringLiteral("Прием"), hallPage, [this] { runGuarded([this] { Receive(); }); }));
    hallButtons->addWidget(salesHallButton(QStringLiteral("Передача"), hallPage, [this] { runGuarded([this] { Send(); }); }));
    hallForm->addRow(hallButtons);
    m_pages->addWidget(hallPage);

    // The products-list page.
    auto *listPage = new QWidget(m_pages);
    auto *listForm = new QFormLayout(listPage);
    ListName = new QLineEdit(listPage);
    ListName->setMaxLength(50);
    ListNumber = new QSpinBox(listPage);
    ListNumber->setRange(0, 999999);
    listForm->addRow(QStringLiteral("Описание справочника"), ListName);
    listForm->addRow(QStringLiteral("Ном спр."), ListNumber);
    listForm->addRow(salesHallButton(QStringLiteral("Св-ва справочника"), listPage,
                                     [this] { runGuarded([this] { ListProperties(); }); }));
    auto *sclads = new QGroupBox(QStringLiteral("Склады этого справочника"), listPage);
    auto *scladsLayout = new QVBoxLayout(sclads);
    ListWarehouses = new QListWidget(sclads);
    scladsLayout->addWidget(ListWarehouses);
    auto *scladRow = new QHBoxLayout;
    WarehouseChoice = new QComboBox(sclads);
    // An entry carries the warehouse id as its data. With no warehouses currentData is invalid and
    // toInt gives 0, which AddWarehouse turns down.
    for (const auto &[id, name] : m_dm->WarehouseNames())
        WarehouseChoice->addItem(name, id);
    scladRow->addWidget(WarehouseChoice, 1);
    scladRow->addWidget(salesHallButton(QStringLiteral("Добавить"), sclads, [this] {
        runGuarded([this] { AddWarehouse(WarehouseChoice->currentData().toInt()); });
    }));
    scladRow->addWidget(salesHallButton(QStringLiteral("Убрать"), sclads, [this] {
        runGuarded([this] {
            if (QListWidgetItem *it = ListWarehouses->currentItem())
                RemoveWarehouse(it->data(Qt::UserRole).toInt());
        });
    }));
    scladsLayout->addLayout(scladRow);
    listForm->addRow(sclads);
    m_pages->addWidget(listPage);

    // The register page.
    auto *ecrPage = new QWidget(m_pages);
    auto *ecrForm = new QFormLayout(ecrPage);
    EcrName = new QLineEdit(ecrPage);
    EcrName->setMaxLength(50);
    EcrCode = new QSpinBox(ecrPage);
    EcrCode->setRange(0, 999999);
    EcrProducts = new QComboBox(ecrPage);
    ecrForm->addRow(QStringLiteral("Описание кассы"), EcrName);
    ecrForm->addRow(QStringLiteral("Код кассы"), EcrCode);
    ecrForm->addRow(QStringLiteral("Справочник товаров"), EcrProducts);
    ecrForm->addRow(salesHallButton(QStringLiteral("Св-ва кассы"), ecrPage,
                                    [this] { runGuarded([this] { RegisterProperties(); }); }));
    m_pages->addWidget(ecrPage);

    // The automatic import.
    auto *autoBox = new QGroupBox(QStringLiteral("Автоматический прием из торговых залов"), this);
    auto *autoRow = new QHBoxLayout(autoBox);
    CheckBoxAuto = new QCheckBox(QStringLiteral("Принимать чеки автоматически"), autoBox);
    SpinEditInterval = new QSpinBox(autoBox);
    // From one minute to a day, 1440 minutes; setValue below pulls a stored number outside this
    // range to the nearer end, so 0 becomes 1.
    SpinEditInterval->setRange(1, 24 * 60);
    const TTorgzalAutoSettings autoSettings = ReadTorgzalAutoSettings();
    CheckBoxAuto->setChecked(autoSettings.CheckBoxAuto);
    SpinEditInterval->setValue(autoSettings.SpinEditInterval);
    autoRow->addWidget(CheckBoxAuto);
    autoRow->addStretch();
    autoRow->addWidget(new QLabel(QStringLiteral("Интервал приема, мин"), autoBox));
    autoRow->addWidget(SpinEditInterval);
    root->addWidget(autoBox);

    const std::pair<QLineEdit *, Kind> names[] = {{HallName, HallNode}, {ListName, ListNode}, {EcrName, RegisterNode}};
    for (const auto &[edit, kind] : names)
        connect(edit, &QLineEdit::textEdited, this, [this, kind](const QString &text) {
            // Comes first so that m_editing is already on at the first typed letter; in read-only
            // mode it stays off, node is null and the tree keeps its text. textEdited is not sent
            // for setText, so showing a row does not come here.
            fieldEdited();
            // The row's node carries the name being typed; a hall's name
            // shown from one of its groups renames the hall's root.
            QTreeWidgetItem *node = m_editing ? m_tree->currentItem() : nullptr;
            while (kind == HallNode && node && node->parent())
                node = node->parent();
            if (node && node->data(0, kSalesHallKindRole).toInt() == kind)
                node->setText(0, text);
        });
    // valueChanged also fires when showCurrent calls setValue, and m_loading is what stops that
    // from starting an edit. The combo boxes below use activated, which reports the user's choices
    // alone.
    for (QSpinBox *s : {SecDef, ListNumber, EcrCode})
        connect(s, &QSpinBox::valueChanged, this, [this] { fieldEdited(); });
    connect(EcrProducts, &QComboBox::activated, this, [this] { fieldEdited(); });
    connect(DriverName, &QComboBox::activated, this, [this] {
        runGuarded([this] {
            if (m_dm->ReadOnly())
                return;
            m_dm->SetDriver(currentHall(), DriverName->currentText());
            fieldEdited();
        });
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *) {
        // The item is null when the tree is emptied, and m_loading is set while addRowNode or
        // NewHall selects a node whose row they set up themselves.
        if (!m_loading && now)
            runGuarded([this, now] { nodeChosen(now); });
    });
    resize(760, 480);
    // Comes after the pages are built, because choosing the first hall runs nodeChosen and
    // showCurrent, which write to the widgets made above.
    buildTree();
    setEditing(false);
}

TSALEHALL::~TSALEHALL() = default;

// Exceptions must not travel through Qt's event handling, so slots that reach the database or a
// driver run their work in here. An Abort ends the work without a word and an Error shows its
// text; other types pass on.
void TSALEHALL::runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Builds three levels: the hall, its two groups, and the rows under them. List 12 of hall 5
// becomes a node with ListNode, id 12 and hall 5, while the group above it holds hall 5 and no id.
QTreeWidgetItem *TSALEHALL::addHallNode(const TSalesHallRow &hall)
{
    auto *node = new QTreeWidgetItem(m_tree, {hall.description});
    node->setData(0, kSalesHallKindRole, HallNode);
    node->setData(0, kSalesHallIdRole, hall.id);
    node->setData(0, kSalesHallHallRole, hall.id);
    auto *lists = new QTreeWidgetItem(node, {QStringLiteral("Справочники")});
    lists->setData(0, kSalesHallKindRole, ListGroup);
    lists->setData(0, kSalesHallHallRole, hall.id);
    auto *ecrs = new QTreeWidgetItem(node, {QStringLiteral("Кассы")});
    ecrs->setData(0, kSalesHallKindRole, RegisterGroup);
    ecrs->setData(0, kSalesHallHallRole, hall.id);
    if (hall.id > 0) {
        for (const TProductsListRow &l : m_dm->Lists(hall.id)) {
            auto *n = new QTreeWidgetItem(lists, {l.description});
            n->setData(0, kSalesHallKindRole, ListNode);
            n->setData(0, kSalesHallIdRole, l.id);
            n->setData(0, kSalesHallHallRole, hall.id);
        }
        for (const TCashRegisterRow &r : m_dm->Registers(hall.id)) {
            auto *n = new QTreeWidgetItem(ecrs, {r.description});
            n->setData(0, kSalesHallKindRole, RegisterNode);
            n->setData(0, kSalesHallIdRole, r.id);
            n->setData(0, kSalesHallHallRole, hall.id);
        }
    }
    return node;
}

// The node of a row of Kind (a hall, a list or a register) with Id; the
// tree's choice runs as when the user clicks it.
bool TSALEHALL::selectNode(Kind kind, int id)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kSalesHallKindRole).toInt() == kind && (*it)->data(0, kSalesHallIdRole).toInt() == id) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// A node for the row being inserted, under its group of the current hall.
void TSALEHALL::addRowNode(Kind kind)
{
    const Kind group = kind == ListNode ? ListGroup : RegisterGroup;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kSalesHallKindRole).toInt() == group
            && (*it)->data(0, kSalesHallHallRole).toInt() == m_hall.id) {
            auto *node = new QTreeWidgetItem(*it, {QString()});
            node->setData(0, kSalesHallKindRole, kind);
            node->setData(0, kSalesHallIdRole, 0);
            node->setData(0, kSalesHallHallRole, m_hall.id);
            // nodeChosen would reset m_itemProps and look for a stored row with id 0, so it is
            // kept from running while the new node is selected.
            m_loading = true;
            m_tree->setCurrentItem(node);
            m_loading = false;
            return;
        }
    }
}

void TSALEHALL::buildTree()
{
    // Clearing and filling the tree could otherwise run nodeChosen for nodes in the middle of the
    // rebuild. The flag goes off again before the first hall is chosen, so that choice does load
    // the hall.
    m_loading = true;
    m_tree->clear();
    for (const TSalesHallRow &hall : m_dm->Halls())
        addHallNode(hall);
    m_tree->expandAll();
    m_loading = false;
    // With no halls, the page shows m_hall as it stands; DeleteSelected has emptied it after
    // removing the last one.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    else
        showCurrent();
}

TSalesHallRow &TSALEHALL::currentHall()
{
    return m_hall;
}

void TSALEHALL::nodeChosen(QTreeWidgetItem *node)
{
    const int hallId = node->data(0, kSalesHallHallRole).toInt();
    // The device belongs to the hall being left, so it is released before m_hall changes. Moving
    // between rows of one hall keeps both, which is why methods that need a fresh m_hall read it
    // themselves.
    if (hallId != m_hall.id) {
        m_dm->ReleaseDevice(!m_dm->ReadOnly());
        m_hall = m_dm->Hall(hallId);
    }
    // The settings object belongs to the row being left; if it were kept, postCurrent would save
    // it with the next one.
    m_itemProps.reset();
    // This may be one of the two groups, for which showCurrent falls back to the hall page.
    m_kind = Kind(node->data(0, kSalesHallKindRole).toInt());
    const int id = node->data(0, kSalesHallIdRole).toInt();
    if (m_kind == ListNode) {
        for (const TProductsListRow &l : m_dm->Lists(hallId))
            if (l.id == id)
                m_list = l;
    } else if (m_kind == RegisterNode) {
        for (const TCashRegisterRow &r : m_dm->Registers(hallId))
            if (r.id == id)
                m_register = r;
    }
    showCurrent();
}

void TSALEHALL::showCurrent()
{
    m_loading = true;
    const bool list = m_kind == ListNode;
    const bool ecr = m_kind == RegisterNode;
    // Page numbers follow the addWidget calls in the constructor: 0 hall, 1 list, 2 register.
    m_pages->setCurrentIndex(list ? 1 : ecr ? 2 : 0);
    HallName->setText(m_hall.description);
    DriverName->setCurrentText(m_dm->DriverName(m_hall.deviceGuid));
    MachineName->setText(m_hall.machine);
    // Brings the section into the box's range: 0 shows as 1, and 9 as 7.
    SecDef->setValue(std::clamp(m_hall.secdef, 1, 7));
    if (list) {
        ListName->setText(m_list.description);
        ListNumber->setValue(m_list.number);
        ListWarehouses->clear();
        const QList<int> ids = m_list.id > 0 ? m_dm->Warehouses(m_list.id) : QList<int>();
        // Going through the names and not the ids gives the list the same order as the choice box.
        for (const auto &[sclad, name] : m_dm->WarehouseNames()) {
            if (ids.contains(sclad)) {
                auto *item = new QListWidgetItem(name, ListWarehouses);
                item->setData(Qt::UserRole, sclad);
            }
        }
    }
    if (ecr) {
        EcrName->setText(m_register.description);
        EcrCode->setValue(m_register.code);
        EcrProducts->clear();
        // Item 0, with data 0, means no products list. findData gives -1 for an id that is not
        // among the hall's lists, and max turns that into item 0.
        EcrProducts->addItem(QString(), 0);
        for (const TProductsListRow &l : m_dm->Lists(m_hall.id))
            EcrProducts->addItem(l.description, l.id);
        EcrProducts->setCurrentIndex(std::max(0, EcrProducts->findData(m_register.products)));
    }
    m_loading = false;
}

// One row is edited at a time: while on is true, the tree, adding, deleting and both exchanges are
// switched off, and Save and Cancel are the ways out.
void TSALEHALL::setEditing(bool on)
{
    m_editing = on;
    const bool writable = !m_dm->ReadOnly();
    ActSave->setEnabled(on && writable);
    ActCancel->setEnabled(on && writable);
    ActNew->setEnabled(!on && writable);
    ActDelete->setEnabled(!on && writable);
    ActReceive->setEnabled(!on);
    ActSend->setEnabled(!on);
    m_tree->setEnabled(!on);
}

void TSALEHALL::fieldEdited()
{
    if (m_loading || m_dm->ReadOnly())
        return;
    setEditing(true);
}

void TSALEHALL::NewHall()
{
    if (m_dm->ReadOnly() || m_editing)
        return;
    m_dm->ReleaseDevice(true);
    m_hall = m_dm->NewHall();
    m_kind = HallNode;
    m_loading = true;
    QTreeWidgetItem *node = addHallNode(m_hall);
    m_tree->setCurrentItem(node);
    m_loading = false;
    showCurrent();
    setEditing(true);
    HallName->setFocus();
}

void TSALEHALL::NewList()
{
    // A list needs a stored hall to belong to, so a new hall has to be saved before lists can be
    // added to it.
    if (m_dm->ReadOnly() || m_editing || m_hall.id <= 0)
        return;
    m_kind = ListNode;
    // Id 0 marks a row not stored yet; postCurrent, itemProperties and CancelEdit test for it.
    m_list = TProductsListRow{0, m_hall.id, 0, QString()};
    // A new row has no number to look its settings up by, so -1 is passed; a stored list passes
    // its number.
    m_itemProps = m_dm->ListProps(m_hall, -1);
    addRowNode(ListNode);
    showCurrent();
    setEditing(true);
    ListName->setFocus();
}

void TSALEHALL::NewRegister()
{
    if (m_dm->ReadOnly() || m_editing || m_hall.id <= 0)
        return;
    m_kind = RegisterNode;
    m_register = TCashRegisterRow{0, m_hall.id, 0, QString(), 0};
    // Registers are looked up by their code where lists use their number; the rest runs as in
    // NewList.
    m_itemProps = m_dm->RegisterProps(m_hall, -1);
    addRowNode(RegisterNode);
    showCurrent();
    setEditing(true);
    EcrName->setFocus();
}

// Copies the page's fields into the row and saves it. On false the save was refused: the device is
// kept, m_hall is not read again, and the caller must leave the edit open.
bool TSALEHALL::postCurrent()
{
    if (m_kind == ListNode) {
        m_list.description = ListName->text();
        m_list.number = ListNumber->value();
        // The settings are still missing when the user has not opened them for a stored row, so
        // they are fetched here to be saved with it.
        if (!m_itemProps)
            m_itemProps = m_dm->ListProps(m_hall, m_list.id > 0 ? m_list.number : -1);
        if (!m_dm->SaveList(m_hall, m_list, m_itemProps))
            return false;
    } else if (m_kind == RegisterNode) {
        m_register.description = EcrName->text();
        m_register.code = EcrCode->value();
        m_register.products = EcrProducts->currentData().toInt();
        if (!m_itemProps)
            m_itemProps = m_dm->RegisterProps(m_hall, m_register.id > 0 ? m_register.code : -1);
        if (!m_dm->SaveRegister(m_hall, m_register, m_itemProps))
            return false;
    } else {
        // Also reached for the two group nodes, since their page is the hall's.
        m_hall.description = HallName->text();
        m_hall.secdef = SecDef->value();
        m_dm->SaveHall(m_hall);
    }
    // The item settings changed the driver's: stored with the hall.
    m_dm->ReleaseDevice(true);
    m_hall = m_dm->Hall(m_hall.id);
    return true;
}

void TSALEHALL::Save()
{
    if (!m_editing)
        return;
    if (!postCurrent())
        return; // Validate said no: the row stays unsaved and in edit
    m_itemProps.reset();
    const Kind kind = m_kind;
    // Copied before buildTree, which selects the first hall and so overwrites m_kind and m_hall.
    // If list 12 of hall 5 is saved while hall 3 leads the tree, m_hall goes to hall 3 first, and
    // selectNode with ListNode and 12 brings hall 5 back.
    const int id = kind == ListNode ? m_list.id : kind == RegisterNode ? m_register.id : m_hall.id;
    setEditing(false);
    buildTree();
    selectNode(kind, id); // back on the saved row
}

void TSALEHALL::CancelEdit()
{
    m_itemProps.reset();
    // Passing false drops the driver's changes, where the saving paths pass true.
    m_dm->ReleaseDevice(false);
    const Kind kind = m_kind;
    const int hall = m_hall.id;
    // For a new list in hall 5 this is 0, so hall 5 itself is selected below. For a group node it
    // is the hall's id, which selectNode does not find because groups carry no id, and the hall is
    // selected again.
    const int id = kind == ListNode ? m_list.id : kind == RegisterNode ? m_register.id : hall;
    setEditing(false);
    // Read again by hand: nodeChosen reads a hall only when its id differs from m_hall's, so
    // changes made to m_hall during the edit could otherwise stay if this hall comes first in the
    // tree.
    m_hall = m_dm->Hall(hall);
    buildTree();
    // Back on the row as it is stored; a row never stored leaves its hall.
    if (id <= 0 || !selectNode(kind, id))
        if (hall > 0)
            selectNode(HallNode, hall);
}

void TSALEHALL::DeleteSelected()
{
    if (m_dm->ReadOnly() || m_editing)
        return;
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    // Kept aside because the hall case empties m_hall and buildTree moves on to the first hall.
    const int hall = m_hall.id;
    switch (node->data(0, kSalesHallKindRole).toInt()) {
    case HallNode:
        m_dm->DeleteHall(m_hall.id);
        m_hall = {};
        break;
    case ListNode:
        m_dm->DeleteList(m_hall, m_list);
        m_dm->ReleaseDevice(true);
        break;
    case RegisterNode:
        m_dm->DeleteRegister(m_hall, m_register);
        m_dm->ReleaseDevice(true);
        break;
    default:
        return; // the group nodes
    }
    buildTree();
    // After a hall was deleted nothing matches, and the first hall, chosen by buildTree, stays
    // current.
    selectNode(HallNode, hall); // a deleted list or register leaves its hall current
}

void TSALEHALL::DriverProperties()
{
    if (m_kind != HallNode || m_hall.id <= 0 || m_dm->ReadOnly())
        return;
    auto device = m_dm->Device(m_hall);
    // The binding writes to this local copy, so Cancel leaves m_hall.type alone. The page changes
    // bit 0 and nothing else: type 6 becomes 7 when the box is ticked, and 7 goes back to 6 when
    // it is cleared.
    int type = m_hall.type;
    TEditDriverPropsDlg dlg(nullptr, this);
    dlg.AddPageByClassID(m_registry, CLSID_TDynaDrvProps, AutoReceiveBinding(type));
    // Without a device the dialog has the host's page alone. The pointer made here shares
    // ownership with device and does not start a second count.
    if (device)
        dlg.AddPagesOfObject(std::shared_ptr<ofl::IOflUnknown>(device, device.get()));
    dlg.FitAndShowFirst();
    if (ExecModal(dlg) != QDialog::Accepted)
        return;
    m_hall.type = type;
    m_dm->SaveHall(m_hall);
    m_hall = m_dm->Hall(m_hall.id);
}

void TSALEHALL::ListProperties()
{
    if (m_kind == ListNode)
        itemProperties(false);
}

void TSALEHALL::RegisterProperties()
{
    if (m_kind == RegisterNode)
        itemProperties(true);
}

void TSALEHALL::itemProperties(bool registers)
{
    // Fetched once and kept until the row is left, saved or cancelled, so values applied in the
    // dialog are still there when it opens again and when postCurrent saves the row.
    if (!m_itemProps) {
        m_itemProps = registers ? m_dm->RegisterProps(m_hall, m_register.id > 0 ? m_register.code : -1)
                                : m_dm->ListProps(m_hall, m_list.id > 0 ? m_list.number : -1);
    }
    if (!ofl::query<ofl::ISpecifyPropertyPages>(m_itemProps)) {
        ShowInfo(registers ? QStringLiteral("Касса не имеет свойств") : QStringLiteral("Справочник не имеет свойств"));
        return;
    }
    // Applying marks the row changed, so that it is stored.
    TEditDriverPropsDlg dlg([this](TEditDriverPropsDlg &) { setEditing(true); }, this);
    dlg.AddPagesOfObject(std::shared_ptr<ofl::IOflUnknown>(m_itemProps, m_itemProps.get()));
    dlg.FitAndShowFirst();
    ExecModal(dlg);
}

void TSALEHALL::AddWarehouse(int sclad)
{
    // The warehouse is linked to the list's id, so the list must be stored first. The link is
    // saved at once and does not wait for Save.
    if (m_kind != ListNode || m_list.id <= 0 || sclad <= 0)
        return;
    m_dm->SaveWarehouse(m_hall.id, m_list.id, 0, sclad);
    showCurrent();
}

void TSALEHALL::RemoveWarehouse(int sclad)
{
    if (m_kind != ListNode || m_list.id <= 0)
        return;
    m_dm->DeleteWarehouse(m_list.id, sclad);
    showCurrent();
}

void TSALEHALL::Receive()
{
    if (m_editing || m_hall.id <= 0)
        return;
    auto device = m_dm->Device(m_hall);
    // A hall with no device ends here, before the user is asked anything.
    if (!device)
        return;
    if (MessageDlg(salesHallQuestion(QStringLiteral("Принять продажи из торгового зала?"))) != QMessageBox::Ok)
        return;
    // Created after the question, so the message box is shown with the normal cursor.
    mrl::ui::WaitCursor wait;
    TOfflineExchangeDialogs ui;
    TOfflineExchange ex{m_dm->Db(), &m_registry, &ui};
    ImportHallSales(ex, m_hall.id, device);
}

void TSALEHALL::Send()
{
    if (m_editing || m_hall.id <= 0)
        return;
    // As a picker the window hands back ids and makes no device. For hall 5 with lists 12 and 14,
    // the node of list 14 gives 14 and the hall's node gives the first list, 12; a hall without
    // lists gives 0.
    if (m_selection) {
        m_selectedHall = m_hall.id;
        m_selectedList = m_kind == ListNode ? m_list.id : 0;
        if (!m_selectedList) {
            const QList<TProductsListRow> lists = m_dm->Lists(m_hall.id);
            m_selectedList = lists.isEmpty() ? 0 : lists.first().id;
        }
        accept();
        return;
    }
    auto device = m_dm->Device(m_hall);
    if (!device)
        return;
    if (MessageDlg(salesHallQuestion(QStringLiteral("Передать товары в торговый зал?"))) != QMessageBox::Ok)
        return;
    mrl::ui::WaitCursor wait;
    TOfflineExchangeDialogs ui;
    TOfflineExchange ex{m_dm->Db(), &m_registry, &ui};
    ExportHallProducts(ex, m_hall.id, device, true);
}

void TSALEHALL::done(int result)
{
    // Qt's accept, reject and closing of the window all come through done, so a hall still being
    // edited is saved on any way out, while an unfinished list or register is not. An error is
    // shown, and the window closes all the same.
    runGuarded([this] {
        if (m_editing && m_kind == HallNode && !m_dm->ReadOnly())
            postCurrent();
        m_dm->ReleaseDevice(!m_dm->ReadOnly());
    });
    WriteTorgzalAutoSettings({CheckBoxAuto->isChecked(), SpinEditInterval->value()});
    // The main form takes over the new interval at once if it is the parent; with another parent,
    // or none, the cast gives null and just the stored settings change.
    if (TForm512 *main = qobject_cast<TForm512 *>(parentWidget()))
        main->SetAutoExchange(CheckBoxAuto->isChecked(), SpinEditInterval->value());
    QDialog::done(result);
}

// hallId and listId are written on success alone, and listId may be 0 when the hall has no lists.
bool SelectSalesHall(int &hallId, int &listId)
{
    TSALEHALL window(DataModuleMain()->MainDatabase(), ProgramDriverRegistry(), true, QApplication::activeWindow());
    if (ExecModal(window) != QDialog::Accepted || window.SelectedHall() <= 0)
        return false;
    hallId = window.SelectedHall();
    listId = window.SelectedList();
    return true;
}

void LoadDocumentToKatran(int unicumNum)
{
    if (unicumNum <= 0)
        return;
    int hall = 0;
    int list = 0;
    if (!SelectSalesHall(hall, list))
        return;
    mrl::db::Database db = DataModuleMain()->MainDatabase();
    const int balls = TSaveConfig::Create(DestWorkstation, QStringLiteral("Katran")).ReadInteger(QStringLiteral("Ball"), 0);
    const mrl::db::ProcResult lines = mrl::db::callProcedure(
        db, QStringLiteral("dbo.I_NAKL_2_KATRAN"), {{"ktrn_id", hall}, {"unicum_num", unicumNum}, {"balls", balls}});
    TOfflineExchangeDialogs ui;
    TOfflineExchange ex{db, &ProgramDriverRegistry(), &ui};
    // If the procedure returned no result set, an empty table goes to the export, because there
    // would be no set 0 to read.
    ExportDocumentToHall(ex, lines.resultSets.empty() ? mrl::db::ResultTable() : lines.resultSet(0), hall, unicumNum,
                         list);
}

void RegisterSalesHalls()
{
    static bool registered = false;
    // The flag keeps the driver classes from being registered twice in one process; the menu
    // operations below are set on each call.
    if (!registered) {
        registered = true;
        cashlink::RegisterClasses(&ProgramDriverRegistry());
        RegisterHostDriverPage(ProgramDriverRegistry());
    }
    RegisterMenuOperation(QStringLiteral("LoadDocumentToKatran"), [](const TMenuCall &call) {
        // Without an argument value(0) is an empty QVariant, toInt gives 0, and
        // LoadDocumentToKatran returns at once.
        LoadDocumentToKatran(call.args.value(0).toInt());
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("TSALEHALL"), [](const TMenuCall &call) {
        TSALEHALL window(DataModuleMain()->MainDatabase(), ProgramDriverRegistry(), false, call.form);
        ExecModal(window);
        return QVariant();
    });
}

} // namespace tvrx
