/*
 * Shows a dialog that edits the access rights of the user selected in a staff list, and a second
 * one that copies stored rights to a department or position. The rights live in m_tree; the tree
 * widget merely mirrors them, and m_items ties the two together by node number. An edit goes
 * through change() into m_tree and comes back to the check boxes through paint(). Selecting
 * another user runs LoadUser, which first saves the previous user's edits through SaveGrants and
 * then refills m_tree. TSecuritySetupKind picks between the two variants of the window, which also
 * save differently.
 */
#include "clientui/SecuritySetup.h"

#include "clientui/DataSetRoutines.h"
#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "clientui/StaffWindow.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

using namespace crm;

// All three switches are on: the root is shown as an item, copying and the value lists are
// available, and moving to another user asks before it saves. For this range SaveGrants hands over
// the complete list of grants.
TSecuritySetupKind CrmSecuritySetup()
{
    return {TSecurityRange::Crm, true, true, true,
            {QStringLiteral("US_NAME"), QStringLiteral("US_LOGIN"), QStringLiteral("US_DEP"), QStringLiteral("US_POSITION"),
             QStringLiteral("US_ACTIVE")},
            2050};
}

// All three switches are off: the top items stand without a common root, there is no copy button
// or value panel, and moving to another user saves edits without a question. Closing the window
// still asks, because reject does not look at askOnSwitch.
TSecuritySetupKind OrderSecuritySetup()
{
    return {TSecurityRange::Orders, false, false, false, {QStringLiteral("US_NAME"), QStringLiteral("US_LOGIN")}};
}

TfSecuritySetup::TfSecuritySetup(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store,
                                 const TSecuritySetupKind &kind, QWidget *parent)
    : QDialog(parent), m_db(db), m_kind(kind)
{
    setObjectName(QStringLiteral("fSecuritySetup"));
    setWindowTitle(QStringLiteral("Настройка прав доступа"));
    if (m_kind.helpContext)
        InstallHelpKey(this, m_kind.helpContext);
    m_users = new TfUsers(db, rights, store, false);
    // The staff window is a pane here and m_users is used as long as the dialog lives, so closing
    // the pane must not delete it. Its exit action is hidden for the same reason.
    m_users->setAttribute(Qt::WA_DeleteOnClose, false);
    m_users->ExitAction()->setVisible(false);
    m_users->ShowColumns(m_kind.columns);
    m_view = new QTreeWidget;
    m_view->setHeaderLabel(QStringLiteral("Пункт секретности"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // change() works on the current item, so the item under the pointer is made current before the
    // menu opens. A click on empty space leaves the current item as it was, and the menu then
    // applies to that one. The position arrives in viewport coordinates, hence the mapping through
    // viewport().
    connect(m_view, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *item = m_view->itemAt(at))
            m_view->setCurrentItem(item);
        QMenu menu;
        menu.addAction(QStringLiteral("Разрешить доступ"), this, [this] { change(false, true); });
        menu.addAction(QStringLiteral("Запретить доступ"), this, [this] { change(false, false); });
        menu.exec(m_view->viewport()->mapToGlobal(at));
    });
    // A click on a check box serves as a trigger: Qt has already flipped the box, then Toggle
    // decides the new right and paint() overwrites the box with the state m_tree reports. The item
    // must become current first, since change() takes its node from there.
    connect(m_view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        m_view->setCurrentItem(item);
        change(true, false);
    });
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this] { showParam(); });
    // The shortcut takes the key before the tree or the dialog sees it. Otherwise Space would flip
    // the check box by itself, and Return could press the dialog's default button. WidgetShortcut
    // limits this to the time when the tree itself has the focus, so the keys keep their usual
    // meaning in the staff list.
    for (auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        auto *s = new QShortcut(QKeySequence(key), m_view);
        s->setContext(Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [this] { change(true, false); });
    }

    m_paramPanel = new QWidget;
    m_available = new QListWidget;
    m_allowed = new QListWidget;
    auto *toAllowed = new QPushButton(QStringLiteral(">"));
    auto *back = new QPushButton(QStringLiteral("<"));
    // Writes the edited value list back to the current node, then reads it again so that both
    // lists show the result. The panel is visible just for a node above 0, so the node is a real
    // item here. The row numbers passed to Allow and Disallow are valid because showParam fills
    // the lists in the order of m_tabs.
    const auto moved = [this] {
        const int node = NodeOf(m_view->currentItem());
        m_tree.SetParam(node, m_tabs.Param());
        showParam();
    };
    const auto allow = [this, moved] {
        m_tabs.Allow(m_available->currentRow());
        moved();
    };
    const auto disallow = [this, moved] {
        m_tabs.Disallow(m_allowed->currentRow());
        moved();
    };
    connect(toAllowed, &QPushButton::clicked, this, allow);
    connect(m_available, &QListWidget::itemDoubleClicked, this, allow);
    connect(back, &QPushButton::clicked, this, disallow);
    connect(m_allowed, &QListWidget::itemDoubleClicked, this, disallow);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(toAllowed);
    moves->addWidget(back);
    moves->addStretch();
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Все значения")));
    left->addWidget(m_available);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Разрешенные")));
    right->addWidget(m_allowed);
    lists->addLayout(left);
    lists->addLayout(moves);
    lists->addLayout(right);
    auto *panel = new QVBoxLayout(m_paramPanel);
    panel->addWidget(new QLabel(QStringLiteral("Список разрешенных значений (если пусто, то доступны все)")));
    panel->addLayout(lists);
    m_paramPanel->hide();

    auto *treePane = new QWidget;
    auto *treeLayout = new QVBoxLayout(treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_view, 1);
    treeLayout->addWidget(m_paramPanel);
    auto *split = new QSplitter;
    split->addWidget(m_users);
    split->addWidget(treePane);
    split->setStretchFactor(1, 1); // the tree takes what the staff list leaves
    // The staff list's tool bar asks for more than the window is wide: the
    // list starts at two thirds, the tree at one.
    split->setSizes({600, 300});

    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    auto *copy = m_copy = new QPushButton(QStringLiteral("Копировать"));
    copy->setVisible(m_kind.copyAndTabs);
    auto *password = new QPushButton(QStringLiteral("Сменить пароль ..."));
    auto *exit = new QPushButton(QStringLiteral("Выход"));
    connect(save, &QPushButton::clicked, this, [this] {
        try {
            SaveGrants(false);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    connect(copy, &QPushButton::clicked, this, &TfSecuritySetup::CopyRights);
    connect(password, &QPushButton::clicked, this, [this] {
        // Without a selected user there is no login to change a password for. m_userLogin belongs
        // to the same row as m_userId, as LoadUser sets both together.
        if (m_userId <= 0)
            return;
        TfChangePassword dialog(m_db, m_userLogin, this);
        ExecModal(dialog);
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addWidget(password);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    // The tree must exist before LoadUser, which paints m_items and selects one of them. The
    // signal is connected after the staff list was built, so the user already selected there is
    // loaded by an explicit call.
    buildTree();
    connect(m_users->Grid()->dataSet(), &mrl::data::DataSet::currentRowChanged, this, [this] { LoadUser(); });
    LoadUser();
}

TfSecuritySetup::~TfSecuritySetup() = default;

// Returns the position in m_items, which equals the node number in m_tree. No item, or an item not
// yet entered in m_items, gives -1; buildTree depends on the latter.
int TfSecuritySetup::NodeOf(QTreeWidgetItem *item) const
{
    return item ? int(m_items.indexOf(item)) : -1;
}

// Creates one item for each node, in node order, so that m_items[n] is the item of node n. Node 0
// is the root, and a parent must have a lower number than its children: for node 5 with parent 2,
// m_items[2] has to exist already.
void TfSecuritySetup::buildTree()
{
    m_tree.Build(LoadSecurityItems(m_db, m_kind.range));
    m_view->clear();
    m_items.clear();
    for (int n = 0; n < m_tree.NodeCount(); ++n) {
        // Without the root shown, the top items are the tree's roots.
        QTreeWidgetItem *item = n == 0 ? (m_kind.rootShown ? new QTreeWidgetItem(m_view) : m_view->invisibleRootItem())
                                       : new QTreeWidgetItem(m_items[m_tree.Parent(n)]);
        item->setText(0, n == 0 ? QStringLiteral("Все пункты секретности") : m_tree.Record(n).descr);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Appending comes last on purpose. setText and setFlags can raise itemChanged, whose
        // handler calls change(); as long as the item is not in m_items, NodeOf gives -1 and
        // nothing is toggled. Appended earlier, building the tree would alter rights.
        m_items.append(item);
    }
    m_items[0]->setExpanded(true);
}

// Copies the state of all nodes from m_tree to the check boxes. A state that is neither granted
// nor refused shows as partially checked; Qt does not work out parent boxes itself, as the
// automatic tristate flag is not set.
void TfSecuritySetup::paint()
{
    // setCheckState raises itemChanged, which would call change() and toggle the right again, then
    // paint() again. Blocking the view's signals breaks that circle; the model still reports the
    // change, so the view redraws.
    const QSignalBlocker block(m_view);
    for (int n = 0; n < m_tree.NodeCount(); ++n) {
        const TRightState s = m_tree.State(n);
        m_items[n]->setCheckState(0, s == TRightState::Granted   ? Qt::Checked
                                     : s == TRightState::Refused ? Qt::Unchecked
                                                                 : Qt::PartiallyChecked);
    }
}

void TfSecuritySetup::showParam()
{
    const int node = NodeOf(m_view->currentItem());
    // The test node > 0 shuts out both the root (0) and no selection (-1), and it stands before
    // Record(node) so that neither is looked up.
    const bool tabs = m_kind.copyAndTabs && node > 0 && m_tree.Record(node).paramType == kParamTabs;
    m_paramPanel->setVisible(tabs);
    if (!tabs)
        return;
    m_tabs.SetParam(m_tree.Record(node).param);
    m_available->clear();
    m_allowed->clear();
    for (const TTabEntry &e : m_tabs.Available())
        m_available->addItem(e.caption);
    for (const TTabEntry &e : m_tabs.Allowed())
        m_allowed->addItem(e.caption);
}

// With toggle set, granted is ignored and m_tree picks the new state; otherwise granted is applied
// as given. The whole tree is repainted, because the boxes of other nodes may have to follow the
// edited one.
void TfSecuritySetup::change(bool toggle, bool granted)
{
    const int node = NodeOf(m_view->currentItem());
    if (node < 0)
        return;
    if (toggle)
        m_tree.Toggle(node);
    else
        m_tree.SetGranted(node, granted);
    paint();
}

// Order matters: SaveGrants needs the old m_userId and the old tree, so it runs before either is
// replaced. Without a valid user the tree is loaded with an empty set of grants.
void TfSecuritySetup::LoadUser()
{
    try {
        SaveGrants(m_kind.askOnSwitch);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    m_userId = m_users->CurrentUserId();
    m_userLogin = m_users->CurrentValue(QStringLiteral("US_LOGIN"));
    m_tree.LoadGrants(m_userId > 0 ? LoadUserGrants(m_db, m_userId) : QHash<int, QString>());
    // Remembers which items the user holds before any edit. The ids come from m_tree.Grants(), the
    // same source SaveGrants reads later, so the two lists can be compared.
    m_loaded.clear();
    for (const auto &g : m_tree.Grants())
        m_loaded.append(g.first);
    paint();
    // Selected after LoadGrants, so that showParam reads the new user's values. With a hidden
    // root, item 0 is the invisible one and item 1 is the first that can be selected; value()
    // gives null when the tree has no items, which leaves nothing selected.
    m_view->setCurrentItem(m_kind.rootShown ? m_items.value(0) : m_items.value(1));
}

// Does nothing when there are no edits or no user. With ask set, an answer other than Yes skips
// the save and leaves the edits in m_tree unmarked; the callers that ask then drop them, LoadUser
// by reloading the tree and reject by closing the window.
void TfSecuritySetup::SaveGrants(bool ask)
{
    if (!m_tree.Changed() || m_userId <= 0)
        return;
    m_tree.ClearChanged();
    if (ask
        && MessageDlg(QStringLiteral("Сохранить изменения настроек секретности для пользователя <") + m_userLogin
                                + QLatin1Char('>'),
                            TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // The Orders range also passes the ids held at the last load or save. With m_loaded {3, 5} and
    // grants for 5 and 7, the pair shows that 3 was withdrawn and 7 added.
    const QList<QPair<int, QString>> grants = m_tree.Grants();
    if (m_kind.range == TSecurityRange::Crm)
        SaveUserGrants(m_db, m_userId, grants);
    else
        SaveUserGrantChanges(m_db, m_userId, m_loaded, grants);
    // The saved grants become the new starting point, so a second save for the same user compares
    // with what is now stored. An exception above skips this and keeps the old list.
    m_loaded.clear();
    for (const auto &g : grants)
        m_loaded.append(g.first);
}

// The copy dialog gets just the database and the user's id, so edits still in m_tree must be
// stored first to be part of the copy. If that save throws, the dialog does not open.
void TfSecuritySetup::CopyRights()
{
    try {
        SaveGrants(false);
        if (m_userId <= 0)
            return;
        TfCopyRights dialog(m_db, m_userId, this);
        ExecModal(dialog);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The exit button, Escape and the window's close button all arrive here, so each of them offers to
// save pending edits.
void TfSecuritySetup::reject()
{
    try {
        SaveGrants(true);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    QDialog::reject();
}

// --- the copy dialog ---------------------------------------------------------------

TfCopyRights::TfCopyRights(mrl::db::Database db, int sourceId, QWidget *parent) : QDialog(parent), m_db(db), m_source(sourceId)
{
    setObjectName(QStringLiteral("fCopyRights"));
    setWindowTitle(QStringLiteral("Копирование прав доступа"));
    setToolTip(QStringLiteral(" Выберите группу на которую будут скопированны\r\n права текущего пользователя."));
    m_dep = new QComboBox;
    m_dep->addItems(DistinctValues(db, QStringLiteral("CRM_USERS"), QStringLiteral("US_DEP"), true));
    m_pos = new QComboBox;
    m_pos->addItems(DistinctValues(db, QStringLiteral("CRM_USERS"), QStringLiteral("US_POSITION"), true));
    m_by = new QButtonGroup(this);
    auto *byDep = new QRadioButton(QStringLiteral("Отделу"));
    auto *byPos = new QRadioButton(QStringLiteral("Должности"));
    byDep->setChecked(true);
    // The ids 0 for department and 1 for position are what Run and SetByPosition go by; change
    // them together.
    m_by->addButton(byDep, 0);
    m_by->addButton(byPos, 1);
    auto *form = new QFormLayout;
    auto *radios = new QHBoxLayout;
    radios->addWidget(new QLabel(QStringLiteral("Отбирать группу по")));
    radios->addWidget(byDep);
    radios->addWidget(byPos);
    form->addRow(radios);
    form->addRow(QStringLiteral("Отдел"), m_dep);
    form->addRow(QStringLiteral("Должность"), m_pos);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Run())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TfCopyRights::SetByPosition(bool byPosition)
{
    m_by->button(byPosition ? 1 : 0)->setChecked(true);
}

// The result tells the OK handler whether to close the dialog. False keeps it open for another
// try, after an empty choice or a failed copy; true closes it, after a finished copy and also when
// the user declines the question.
bool TfCopyRights::Run()
{
    const bool byPosition = m_by->checkedId() == 1;
    const QString value = (byPosition ? m_pos : m_dep)->currentText();
    if (value.isEmpty()) {
        ShowInfo(byPosition ? QStringLiteral("Выберите должность!") : QStringLiteral("Выберите отдел!"));
        return false;
    }
    // The list is fetched before the question, so the number shown is the size of the very list
    // that CopyUserRights receives.
    const QList<int> targets = CopyTargets(m_db, m_source, byPosition, value);
    if (MessageDlg(QStringLiteral("Подготовленно сотрудников : ") + QString::number(targets.size())
                             + QStringLiteral("\n\rДать им права выбранного пользователя?"),
                         TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return true;
    try {
        CopyUserRights(m_db, m_source, targets);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    ShowInfo(QStringLiteral("Копирование прав законченно."));
    return true;
}

// Returns when the window is closed; by then reject has dealt with pending edits, so the window
// can be a local object.
void ShowSecuritySetup(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store,
                       const TSecuritySetupKind &kind, QWidget *parent)
{
    TfSecuritySetup window(db, rights, store, kind, parent);
    ExecModal(window);
}

} // namespace tvrx
