/*
 * Runs the register of counterparties: type tabs, the grid, a payer panel, an optional group tree
 * and the commands on the current row. Most actions end in ReopenList, which builds the query from
 * tab, criteria, sorting and group and can return to the code kept in m_returnTo. What the
 * register shares with other windows lives in PartnerChooserContext: Activated and Deactivated
 * switch choosing on and off, and ChoosePartner leaves the result there. At most one edit card is
 * open, held in m_edit, and tabs cannot be switched meanwhile. Saved changes are announced with
 * NotifyDataChanged, while RefreshChanges picks up waiting ones.
 */
#include "tvrx_cs/counterparties/Organiz.h"
#include "client/UserCalcFields.h"

#include "tvrx_cs/counterparties/ControlDateDelegate.h"
#include "tvrx_cs/counterparties/EditAdr.h"
#include "tvrx_cs/counterparties/OrganizEdit.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/counterparties/OrganizGroups.h"
#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/counterparties/SelectMini.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/counterparties/model/ClassifierFiles.h"
#include "client/CustomerGroups.h"
#include "tvrx_cs/counterparties/model/PartnerCodes.h"
#include "tvrx_cs/core/CorrectDlg.h"
#include "client/DBPool.h"
#include "tvrx_cs/counterparties/StoredLayout.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "clientui/MessageDlg.h"
#include "client/MarelIni.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "clientui/WindowFactory.h"

#include "server/partners/PartnerChecks.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Label.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTime>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::Field;

// Publishes the register under operation names, so that other windows can open it, move it to a
// row or press its choice without knowing its class. Those operations that need an open register
// find it through currentRegister.
void RegisterCounterpartyRegister()
{
    RegisterChildClass(TOrganization::staticMetaObject, [] { return new TOrganization; });
    // From the main menu nobody waits for a choice.
    RegisterMenuOperation(QStringLiteral("ShowCounterpartyRegister"), [](const TMenuCall &call) {
        // Cleared before the window is shown, because Activated enables "Выбор" from callerCode. A
        // leftover caller would otherwise be offered a choice it no longer waits for.
        PartnerChooserContext().callerCode = int(TPartnerCaller::None);
        PartnerChooserContext().handback = {};
        TForm512 *main = call.form ? call.form : MainForm();
        // Called directly, so that the choice command follows the cleared caller even when the
        // window was already the active one.
        if (auto *window = main ? qobject_cast<TOrganization *>(main->ShowChildForm(QStringLiteral("TOrganization"))) : nullptr)
            window->Activated();
        return QVariant();
    });
    // Another window puts the open register on an organisation by its code,
    // and on one of its payer rows by a column and its value.
    RegisterMenuOperation(QStringLiteral("LocateCounterparty"), [](const TMenuCall &call) {
        // With no register open the cast gives null and the result is false. Arguments left out
        // arrive as empty values, and an empty payer column makes LocateCode stop at the
        // organisation.
        auto *window = qobject_cast<TOrganization *>(PartnerChooserContext().currentRegister.data());
        return QVariant(window && window->LocateCode(call.args.value(0).toString(), call.args.value(1).toString(),
                                                     call.args.value(2)));
    });
    // The open register's tab (switched first to the one given), and its
    // "Выбор" pressed for the waiting window: -1 / false without a register.
    RegisterMenuOperation(QStringLiteral("CounterpartyRegisterTab"), [](const TMenuCall &call) {
        auto *window = qobject_cast<TOrganization *>(PartnerChooserContext().currentRegister.data());
        if (!window)
            return QVariant(-1);
        if (!call.args.isEmpty())
            window->SelectTab(call.args.value(0).toInt());
        // Reports the tab really shown, so the caller can tell a refused switch: asking for tab 3
        // while tab 1 stays open returns 1.
        return QVariant(window->currentTab());
    });
    RegisterMenuOperation(QStringLiteral("ChooseInCounterpartyRegister"), [](const TMenuCall &) {
        auto *window = qobject_cast<TOrganization *>(PartnerChooserContext().currentRegister.data());
        QAction *choose = window ? window->command(QStringLiteral("NSelect")) : nullptr;
        // A disabled action means that no window is waiting or that choosing is barred, so the
        // answer is false and nothing is triggered.
        if (!choose || !choose->isEnabled())
            return QVariant(false);
        choose->trigger();
        return QVariant(true);
    });
    // A goods name under a condition of program code: the name, or nothing.
    RegisterMenuOperation(QStringLiteral("ChooseGoodsName"), [](const TMenuCall &call) {
        QString name = call.args.value(1).toString();
        return ChooseGoodsName(call.args.value(0).toString(), name, call.form) ? QVariant(name) : QVariant();
    });
}

TOrganization::TOrganization(mrl::db::Database db, QWidget *parent)
    : TMarelSave(parent), m_db(std::move(db)),
      m_types(TPartnerTypes::fromSettings(ProgramSettings().organization.standartPages, ProgramSettings().organization.Pages,
                                          ProgramSettings().organization.codPages))
{
    setObjectName(QStringLiteral("Organization"));
    PartnerChooserContext().currentRegister = this;
    setWindowTitle(QStringLiteral("Справочник организаций"));
    // The customer-relations program's own types replace those of the settings.
    m_pageCrm = TSaveConfig::Create(DestWorkstation, QStringLiteral("CRM_PART")).ReadBool(QStringLiteral("page_crm"), false);
    QStringList crmNames;
    QString crmLetters;
    try {
        if (m_pageCrm && ReadCrmPartnerTypes(database(), crmNames, crmLetters))
            m_types = TPartnerTypes(ProgramSettings().organization.standartPages, crmNames, crmLetters);
    } catch (const mrl::Error &e) {
        ShowError(e.message()); // the settings' types stay
    }
    // The types must be settled by now, because the tabs are made from m_types here. buildCommands
    // comes second: it puts its buttons into the layout and its actions on the grid that
    // buildWidgets creates.
    buildWidgets();
    buildCommands();
    // The views take the new columns once, not at every property of each.
    const mrl::data::DisabledControls oneReset(m_list);
    // The computed columns start hidden. ReopenList reads their data only when one of them is
    // shown, so the default opening does not pay for them.
    for (const TPartnerCalcColumn &c : PartnerCalculatedColumns()) {
        Field &f = m_list.addCalculatedField(QLatin1String(c.name), mrl::data::FieldType::String, c.width);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setDisplayWidth(c.width);
        f.setVisible(false);
    }
    if (UserCalcTableExists(database()))
        InitUserCalcFields(database(), calccode::Partners, m_list);
}

TOrganization::~TOrganization()
{
    // The pointer is cleared only while it still names this window; a register opened later has
    // put itself there and must stay reachable.
    if (PartnerChooserContext().currentRegister == this)
        PartnerChooserContext().currentRegister = nullptr;
}

// Finds the reserve connection at the first need and keeps it. A database passed to the
// constructor takes precedence.
mrl::db::Database TOrganization::database()
{
    if (m_db.isNull())
        m_db = mrl::db::Database::find(ReserveDatabaseName());
    return m_db;
}

bool TOrganization::allowed(const QString &code) const
{
    return StartupSteps().IsFunctionAllowed(code);
}

void TOrganization::buildWidgets()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    // The changes' banner above the tabs is made when a change first waits (showChangesBanner).
    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_filling = true;
    for (int i = 0; i < m_types.count(); ++i)
        m_tabs->addTab(m_types.tab(i).caption);
    m_filling = false;
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != m_tab)
            SelectTab(index);
    });
    // The strip follows the register, never the other way round.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // A click moves the strip's own highlight even when SelectTab refuses the tab. This puts
        // the highlight back on m_tab, with signals blocked so that the correction does not call
        // the handler again.
        if (!m_filling && index != m_tab && m_tab >= 0) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_tab);
        }
    });
    layout->addWidget(m_tabs);
    auto *split = new QSplitter(Qt::Horizontal, body);
    split->setObjectName(QStringLiteral("SplitterList"));
    // The group tree's place; the tree is made when it is first shown.
    (new QWidget(split))->setVisible(false);
    m_linkRight = allowed(QStringLiteral("ORGGRPLINK"));
    m_grid = new mrl::ui::DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setMultiSelect(true);
    TControlDateDelegate::Install(m_grid);
    // Two filters are needed: the viewport receives the mouse events that start a drag, while the
    // grid itself receives the focus events that cancel a chosen payer row.
    m_grid->viewport()->installEventFilter(this);
    m_payers = new TOrganizPayers(*this, split);
    m_grid->installEventFilter(this);
    split->setStretchFactor(1, 1);
    m_grid->setDataSet(&m_list);
    m_grid->setReadOnly(true);
    // A double click does what the moment calls for: it chooses the row while a window waits for
    // one and otherwise opens the card.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (command(QStringLiteral("NSelect"))->isEnabled())
            ChoosePartner();
        else
            EditPartner();
    });
    layout->addWidget(split, 1);
    m_count = new mrl::ui::Label(body);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    layout->addWidget(m_count);
    // Keeps the count, the details and the payer panel on the current row whenever the cursor
    // moves. Without an active, filled list the panel is given an empty code.
    m_list.hooks.afterScroll = [this](mrl::data::DataSet &) {
        updateCount();
        fillDetails();
        // The panel follows the list; a reload of the list reloads it once, at its end.
        if (m_payers->isVisibleTo(this) && !m_reopening)
            m_payers->Reload(m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("N_USER")).asString()
                                                                    : QString());
    };
    setWidget(body);
    resize(900, 520);
}

void TOrganization::buildCommands()
{
    auto *buttons = new QHBoxLayout;
    // Each line makes an action, its shortcut and, where the last value is true, a button.
    // Commands with a null method need an argument or a lambda and are connected further down.
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *hint;
        void (TOrganization::*run)();
        bool button;
    } commands[] = {
        {"NSelect", "Выбор", "Return", "Выбор организации", &TOrganization::ChoosePartner, true},
        {"NNew", "Новая организация", "Ctrl+F3", "", nullptr, false},
        {"NCorr", "Коррекция", "F4", "", &TOrganization::EditPartner, false},
        {"NCopy", "Копировать в новую", "", "", nullptr, false},
        {"NDelete", "Удаление организации", "Ctrl+Del", "", &TOrganization::DeletePartner, false},
        {"NRefresh", "Обновление", "Alt+F10", "", nullptr, false},
        {"NAddress", "Адрес", "", "Адрес организации по классификатору", &TOrganization::EditPartnerAddress, false},
        {"NLoadKladr", "Загрузить классификатор адресов...", "", "", &TOrganization::ChooseClassifierFiles, false},
        {"NExit", "Выход", "", "Окончание работы с организациями", &TOrganization::ExitRegister, true},
        {"NCurrent", "Установка организации текущего склада", "F9", "Установка реквизитов организации для данного склада",
         &TOrganization::SetCurrentOwnFirm, false},
    };
    for (const auto &c : commands) {
        // The window must be the direct parent, because command() searches direct children only,
        // by the object name set next.
        auto *action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(QLatin1String(c.name));
        if (*c.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(c.shortcut)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        if (c.run)
            connect(action, &QAction::triggered, this, c.run);
        if (c.button) {
            auto *b = new QPushButton(action->text(), widget());
            b->setObjectName(QStringLiteral("Btn") + action->objectName());
            b->setToolTip(QString::fromUtf8(c.hint));
            // The button goes through the action, and a disabled action ignores trigger. Disabling
            // the action is therefore enough to stop the button too.
            connect(b, &QPushButton::clicked, action, &QAction::trigger);
            buttons->addWidget(b);
        }
    }
    const struct {
        const char *name;
        const char *caption;
    } options[] = {
        {"NShowFolder", "Показывать группы организаций"},
        {"NShowSubFolder", "Показывать группы включая их подгруппы"},
        {"NUnLinkOrg", "При прикреплении организации к группе, откреплять ее от старой группы"},
        {"NShowPl", "Показывать доп.платежные реквизиты"},
    };
    for (const auto &o : options) {
        auto *action = new QAction(QString::fromUtf8(o.caption), this);
        action->setObjectName(QLatin1String(o.name));
        action->setCheckable(true);
        addAction(action);
    }
    // triggered comes from the user or from trigger(), not from setChecked. The options can thus
    // be marked from stored settings without running these handlers.
    connect(command(QStringLiteral("NShowFolder")), &QAction::triggered, this, [this](bool on) { ShowGroups(on); });
    connect(command(QStringLiteral("NShowSubFolder")), &QAction::triggered, this, [this](bool on) {
        m_options.isShowSubFolder = on;
        // With the tree open, the selected node is applied again so that the list takes in or
        // drops the subgroups. With it hidden only the option is kept.
        if (m_groups && m_groups->isVisible())
            m_groups->ApplySelectedNode();
    });
    connect(command(QStringLiteral("NUnLinkOrg")), &QAction::triggered, this, [this](bool on) { m_options.nUnLinkOrg = on; });
    connect(command(QStringLiteral("NShowPl")), &QAction::triggered, this, [this](bool on) { ShowPayers(on); });
    command(QStringLiteral("NCurrent"))->setVisible(false); // until the own firms' tab is shown
    connect(command(QStringLiteral("NNew")), &QAction::triggered, this, [this] { NewPartner(false); });
    connect(command(QStringLiteral("NCopy")), &QAction::triggered, this, [this] { NewPartner(true); });
    connect(command(QStringLiteral("NRefresh")), &QAction::triggered, this, [this] { ReopenList(true); });
    // Addresses after the classifier only where the database keeps them.
    command(QStringLiteral("NAddress"))->setVisible(database().catalogue().tableExists(QStringLiteral("_ADDRESS")));
    command(QStringLiteral("NLoadKladr"))->setVisible(database().catalogue().tableExists(QStringLiteral("KLADR_KLADR")));
    command(QStringLiteral("NLoadKladr"))->setEnabled(allowed(QStringLiteral("Organiz_Cor")));
    buttons->addStretch(1);
    static_cast<QVBoxLayout *>(widget()->layout())->addLayout(buttons);
    buildRegisterCommands();
    buildViewCommands();
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Puts the window's actions into the grid's context menu. Actions meant for that menu must
    // have been added to the window before this loop.
    for (QAction *a : actions())
        m_grid->addAction(a);
    buildEditMenu();
    // Grid correction needs all three rights; "Коррекция" and its siblings need Organiz_Cor.
    if (!allowed(QStringLiteral("Organiz_Cor")))
        for (const char *name : {"NNew", "NCorr", "NDelete"})
            command(QLatin1String(name))->setEnabled(false);
}

// Finds an action by its object name and returns null for an unknown one. Most callers use the
// result without a test, so a renamed action has to be renamed in those calls as well.
QAction *TOrganization::command(const QString &objectName) const
{
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

void TOrganization::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // The area is known only once the window has been placed in it, hence the connection here and
    // not in the constructor. The flag keeps later shows from connecting twice.
    if (QMdiArea *area = mdiArea(); area && !m_watchesArea) {
        m_watchesArea = true;
        connect(this, &QMdiSubWindow::aboutToActivate, this, &TOrganization::Activated);
        // Another program window taking the focus is no deactivation.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
            if (active && active != this)
                Deactivated();
        });
    }
    // What follows prepares the first opening. Once a tab is open, showing the window again leaves
    // the options and the current row alone.
    if (m_tab >= 0)
        return;
    const TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    m_options.NTIPCONT = common.ReadBool(QStringLiteral("NTIPCONT"), false);
    m_options.nNameAsMax = common.ReadBool(QStringLiteral("nNameAsMax"), false);
    m_options.INN_UNIC = TSaveConfig::Create(DestWorkstation, QStringLiteral("Organization")).ReadBool(QStringLiteral("INN_UNIC"), false);
    m_options.PHONE_UNIC = TSaveConfig::Create(DestWorkstation, QStringLiteral("Organization")).ReadBool(QStringLiteral("PHONE_UNIC"), false);
    m_payers->saveOptions() = {m_options.INN_UNIC, m_options.PHONE_UNIC, allowed(QStringLiteral("SaveOrgNoFields"))};
    {
        const QSignalBlocker block(command(QStringLiteral("NShowPl")));
        command(QStringLiteral("NShowPl"))->setChecked(common.ReadBool(QStringLiteral("GroupBoxPl"), true));
    }
    // Set directly and not through ShowPayers, which would load the panel although the list is not
    // open yet. ReopenList loads it at the end of the first opening.
    m_payers->setVisible(command(QStringLiteral("NShowPl"))->isChecked());
    // The grid gets what the tree and the panel leave, but at least 300. A window 900 wide with a
    // panel of 221 gives 200, 479 and 221.
    if (auto *split = findChild<QSplitter *>(QStringLiteral("SplitterList")))
        split->setSizes({200, qMax(300, width() - 200 - common.ReadInteger(QStringLiteral("GroupBoxPlWidth"), 221)),
                         common.ReadInteger(QStringLiteral("GroupBoxPlWidth"), 221)});
    m_options.isShowSubFolder = common.ReadBool(QStringLiteral("isShowSubFolder"), false);
    m_options.nUnLinkOrg = common.ReadBool(QStringLiteral("nUnLinkOrg"), false);
    command(QStringLiteral("NShowSubFolder"))->setChecked(m_options.isShowSubFolder);
    command(QStringLiteral("NUnLinkOrg"))->setChecked(m_options.nUnLinkOrg);
    // No tab is open yet, so ShowGroups builds the tree without reloading. The group it sets is
    // used when SelectTab opens the list below.
    if (common.ReadBool(QStringLiteral("isShowFolder"), false))
        ShowGroups(true);
    m_options.nmanymail = common.ReadBool(QStringLiteral("nmanymail"), false);
    m_options.nSendNow = common.ReadBool(QStringLiteral("nSendNow"), false);
    command(QStringLiteral("NManyMail"))->setChecked(m_options.nmanymail);
    command(QStringLiteral("NSendNow"))->setChecked(m_options.nSendNow);
    applyViewOptions();
    command(QStringLiteral("NPeople"))->setVisible(database().catalogue().tableExists(QStringLiteral("CRM_PARTNER_PEOPLE")));
    TPartnerChooserContext &context = PartnerChooserContext();
    command(QStringLiteral("NSelect"))->setEnabled(context.callerCode > 0);
    // A return code that is already set wins over the one remembered from the last time the
    // register was used.
    if (m_returnTo.isEmpty())
        m_returnTo = context.rememberedCode;
    // Starts from the remembered tab and takes the user's rights into account. A negative answer
    // means that no tab may be opened, and the list stays closed.
    const int start = m_types.startTab(context.rememberedTab, [this](const QString &c) { return allowed(c); });
    if (start >= 0)
        SelectTab(start);
}

// Loads the parameters at the first call and keeps them. saveOptions uses the same state: it
// stores the subject only if they were loaded, so an unused mail function leaves the setting
// alone.
TMailParams &TOrganization::mailParams()
{
    // Not read at open: finding the files lists the whole client folder.
    if (!m_mail)
        m_mail = LoadMailParams(GetClientDataFolder(),
                                TSaveConfig::Create(DestWorkstation, QStringLiteral("Common")).ReadString(QStringLiteral("sSub"), QString()));
    return *m_mail;
}

bool TOrganization::SelectTab(int index)
{
    if (m_filling || index < 0 || index >= m_types.count())
        return false;
    if (!m_types.mayOpen(index, [this](const QString &c) { return allowed(c); })) {
        ShowAccessDenied();
        return false;
    }
    if (m_edit) // the open card would lose its row
        return false;
    const int shown = m_tab;
    // Kept before the list is replaced, so the context knows the last row the user stood on.
    if (m_list.isActive() && !m_list.isEmpty())
        PartnerChooserContext().rememberedCode = m_list.fieldByName(QStringLiteral("N_USER")).asString();
    // Assigned before the reload because ReopenList takes the tab from here. The previous number
    // is held in shown in case the reload fails.
    m_tab = index;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    try {
        ReopenList(false);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        // Returns to the previous tab after a failed reload. At the very first opening shown is
        // -1: m_tab becomes -1 again, which still means that no tab is open, while the strip is
        // set to tab 0.
        m_tab = shown;
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(qMax(shown, 0));
        return false;
    }
    return true;
}

void TOrganization::ReopenList(bool keepRow)
{
    if (m_tab < 0)
        return;
    // The code is taken while the old list is still open. Callers that want another row set
    // m_returnTo themselves and pass false.
    if (keepRow && m_list.isActive() && !m_list.isEmpty())
        m_returnTo = m_list.fieldByName(QStringLiteral("N_USER")).asString();
    mrl::ui::WaitCursor wait;
    m_reopening = true;
    // The guard lowers the flag on every way out, exceptions included. Were it to stay raised, the
    // payer panel would no longer follow the list.
    const auto reopened = qScopeGuard([this] { m_reopening = false; });
    mrl::db::Database db = database();
    TPartnerListRequest request;
    request.tab = m_tab;
    request.criteria = m_criteria;
    request.sortColumn = m_sortColumn;
    // While the tree is hidden no group condition applies.
    if (m_groups && m_groups->isVisibleTo(this)) {
        request.group = m_group;
        request.groupIds = m_groupIds;
    }
    auto rights = [this](const QString &c) { return allowed(c); };
    request.visibility = TPartnerVisibility::decide(db.catalogue().currentUser(), rights);
    const TPartnerListQuery query = BuildPartnerListQuery(m_types, request, rights, db.dialect());
    // Noted before applyColumns raises m_columnsSet, because the sort items and the field labels
    // are set up only after the first opening.
    const bool first = !m_columnsSet;
    {
        // One reset of the grid for the whole reload: each label or visibility
        // change would otherwise reset the view over all the rows again.
        const mrl::data::DisabledControls quiet(m_list);
        m_list.close();
        // The computed columns cost a read each; only those shown are read.
        m_hasAudit = db.catalogue().tableExists(QStringLiteral("ds_orgn"));
        // The audit data cost a pass of their own, so they are read only if their table exists and
        // one of the two date columns is shown. Otherwise the map is empty and the calculation
        // hook may be left out.
        m_audit = m_hasAudit && (fieldShown("tt_createDate") || fieldShown("tt_CorrDate")) ? ReadPartnerAudit(db)
                                                                                           : QHash<QString, TPartnerAudit>();
        m_folders = fieldShown(kPartnerFoldersColumn) ? AllPartnerGroupNames(db) : QHash<QString, QString>();
        // Makes fillCalculated look its fields up again for this load instead of using pointers
        // from before the dataset was closed.
        m_calcCode = nullptr;
        // Without a computed column to fill the rows load as they come.
        m_list.hooks.onLazyCalcFields = [](mrl::data::DataSet &ds) {
            CalcUserFields(QStringLiteral("_PARTNER"), ds, true);
        };
        // The hook is set only when there is something to fill: the mark of the current own firm,
        // audit texts or group names. Setting it to null otherwise also removes the hook of an
        // earlier load.
        if (m_tab == TPartnerTypes::kOwnFirmsTab || !m_audit.isEmpty() || !m_folders.isEmpty())
            m_list.hooks.onCalcFields = [this](mrl::data::DataSet &) { fillCalculated(); };
        else
            m_list.hooks.onCalcFields = nullptr;
        m_list.setDatabase(db);
        m_list.setSql(query.sql);
        // The parameters differ with tab, criteria and group, so those of the previous query are
        // dropped before the new ones are set.
        m_list.clearParams();
        for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
            m_list.setParam(it.key(), it.value());
        m_list.open();
        // Needs the open dataset, since the table's columns are found among its fields.
        applyColumns();
        fillFindColumns();
        if (first)
            fillSortItems();
    }
    // Codes are at most eight wide letters; measuring the rows would cost a pass over them.
    for (int column = 0; column < m_list.fieldCount(); ++column)
        if (const Field *f = m_grid->fieldAt(column); f && f->name().compare(QLatin1String("N_USER"), Qt::CaseInsensitive) == 0)
            m_grid->setColumnWidth(column, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("ШШШШШШШШ")) * 4 / 5 + 8);
    m_list.first();
    // Returns to the row only when asked to or when the setting Change_vozvrat is on. The code is
    // cleared afterwards either way, so it serves a single reload. SavePartner and
    // EditPartnerAddress therefore call LocateCode themselves.
    if (!m_returnTo.isEmpty() && (keepRow || ProgramSettings().common.Change_vozvrat))
        LocateCode(m_returnTo);
    m_returnTo.clear();
    setWindowTitle(PartnerListCaption(m_criteria, criteriaLabels()));
    if (first)
        ApplyFieldLabels();
    // The current own firm is chosen among the own firms only.
    command(QStringLiteral("NCurrent"))->setVisible(m_tab == TPartnerTypes::kOwnFirmsTab);
    command(QStringLiteral("NCurrent"))->setEnabled(m_tab == TPartnerTypes::kOwnFirmsTab && !m_edit);
    // The afterScroll hook left the panel alone during the reload. Here it is loaded once for the
    // row on which the list came to rest.
    if (m_payers->isVisibleTo(this))
        m_payers->Reload(m_list.isEmpty() ? QString() : m_list.fieldByName(QStringLiteral("N_USER")).asString(), true);
    // The list now shows the current data, so the notice about waiting changes has done its work.
    if (m_banner)
        m_banner->setVisible(false);
    updateCount();
}

void TOrganization::showChangesBanner()
{
    if (!m_banner) {
        m_banner = new QLabel(QStringLiteral("Были изменения в таблице, обновление Alt+F10"), widget());
        m_banner->setObjectName(QStringLiteral("LabelChanges"));
        m_banner->setStyleSheet(QStringLiteral("color: white; background: red;"));
        // Place 0 puts the notice above the tabs. It is made once and afterwards only shown and
        // hidden.
        static_cast<QVBoxLayout *>(widget()->layout())->insertWidget(0, m_banner);
    }
    m_banner->setVisible(true);
}

void TOrganization::ShowGroups(bool on)
{
    m_options.isShowFolder = on;
    command(QStringLiteral("NShowFolder"))->setChecked(on);
    if (on && !m_groups) {
        m_groups = new TOrganizGroups(*this, nullptr);
        // In the place kept for it, as wide as the splitter keeps that.
        delete findChild<QSplitter *>(QStringLiteral("SplitterList"))->replaceWidget(0, m_groups);
    }
    if (m_groups)
        m_groups->setVisible(on);
    if (on) {
        m_groups->BuildTree();
        m_groups->selectNode(m_group);
        // Read back from the tree after the selection, so that m_group is the node the tree really
        // stands on and the filter agrees with what the user sees.
        const int group = m_groups->selectedGroup();
        m_group = group;
        m_groupIds = group > 0 && m_options.isShowSubFolder ? GroupWithSubgroups(database(), group) : QList<int>();
    }
    // Hiding the tree reloads too, since ReopenList then drops the group condition. During the
    // first opening no tab is set and the reload is left to SelectTab.
    if (m_tab >= 0)
        ReopenList(true);
}

void TOrganization::ShowPayers(bool on)
{
    command(QStringLiteral("NShowPl"))->setChecked(on);
    m_payers->setVisible(on);
    if (on)
        m_payers->Reload(m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("N_USER")).asString()
                                                                : QString(),
                         true);
}

bool TOrganization::mayLinkGroups() const
{
    return m_groups && m_groups->isVisibleTo(this) && m_linkRight;
}

// Only stores the filter; the list keeps its rows until the caller reopens it.
void TOrganization::setGroupFilter(int group, const QList<int> &ids)
{
    m_group = group;
    m_groupIds = ids;
}

// Gives the codes of the named rows, or of the whole list when no rows are named. An empty
// selection thus means everything, which a caller must keep in mind.
QStringList TOrganization::listedCodes(const QList<int> &rows)
{
    QStringList codes;
    if (!m_list.isActive() || m_list.isEmpty())
        return codes;
    const mrl::data::DisabledControls quiet(m_list);
    // The walk moves the real cursor of the list. The place is marked here and restored at the
    // end, and the views are held still in between.
    const mrl::data::Bookmark here = m_list.bookmark();
    if (rows.isEmpty()) {
        for (m_list.first(); !m_list.eof(); m_list.next())
            codes << m_list.fieldByName(QStringLiteral("N_USER")).asString();
    } else {
        for (int row : rows) {
            // Rows count from 0 and record numbers from 1: row 0 is record 1.
            m_list.setRecNo(row + 1);
            codes << m_list.fieldByName(QStringLiteral("N_USER")).asString();
        }
    }
    m_list.gotoBookmark(here);
    return codes;
}

QString TOrganization::codeName(const QString &code)
{
    // The current row answers without a query. Other codes are read from the table, so a name is
    // found even when its organisation is not in the present list.
    if (m_list.isActive() && !m_list.isEmpty() && m_list.fieldByName(QStringLiteral("N_USER")).asString() == code)
        return m_list.fieldByName(QStringLiteral("NAME_USER")).asString();
    return database().scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code"), {{"code", code}}).toString();
}

bool TOrganization::eventFilter(QObject *watched, QEvent *event)
{
    // Going back to the organisations withdraws the choice of a payer row, and ChoosePartner then
    // hands over the organisation alone.
    if (watched == m_grid && event->type() == QEvent::FocusIn)
        PartnerChooserContext().payerChosen = false;
    // Rows are dragged onto the group tree (the title row never).
    if (watched == m_grid->viewport() && mayLinkGroups()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            // The point (-1, -1) means that no drag can begin; a press of another button also sets
            // it.
            m_dragFrom = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            // A drag begins only from a real row, with the list in browse state and the pointer
            // far enough from the press. With a start distance of 10, a move of 6 across and 5
            // down adds up to 11 and begins it.
            if ((e->buttons() & Qt::LeftButton) && m_dragFrom.x() >= 0 &&
                (e->position().toPoint() - m_dragFrom).manhattanLength() >= QApplication::startDragDistance() &&
                m_grid->indexAt(m_dragFrom).isValid() && m_list.state() == mrl::data::DataSetState::Browse &&
                !m_list.isEmpty()) {
                // Reset before exec, which runs until the drop, so that further moves do not begin
                // a second drag.
                m_dragFrom = QPoint(-1, -1);
                auto *drag = new QDrag(m_grid);
                auto *data = new QMimeData;
                data->setData(QLatin1String(kPartnerCodeMime), m_list.fieldByName(QStringLiteral("N_USER")).asString().toUtf8());
                drag->setMimeData(data);
                drag->exec(Qt::LinkAction | Qt::CopyAction);
                return true;
            }
        }
    }
    return TMarelSave::eventFilter(watched, event);
}

void TOrganization::applyColumns()
{
    if (!m_columnsSet) {
        m_columnsSet = true;
        // Runs at the first opening only. Later reloads keep the labels, order and visibility that
        // the user has set since.
        const QStringList shown = DefaultVisiblePartnerColumns();
        for (const TPartnerColumn &c : PartnerListColumns())
            if (Field *f = m_list.findField(QLatin1String(c.name))) {
                f->setDisplayLabel(QString::fromUtf8(c.label));
                f->setVisible(shown.contains(QLatin1String(c.name)));
                // Columns without a label are kept from the column chooser.
                if (!*c.label)
                    f->setTag(-1);
            }
        // Computed columns stand after the table's.
        for (const TPartnerCalcColumn &c : PartnerCalculatedColumns())
            m_list.fieldByName(QLatin1String(c.name)).setIndex(m_list.fieldCount() - 1);
        // Comes after the defaults and after the computed columns are moved to the end, so that
        // the stored layout overrides both.
        RestoreStoredLayout(m_list, QLatin1String(kListLayout));
    }
    // Checked at every reload and after the stored layout, which may show audit columns saved
    // where the audit table existed. The tag of -1 also keeps them out of the column chooser.
    for (const TPartnerCalcColumn &c : PartnerCalculatedColumns())
        if (IsPartnerAuditColumn(QLatin1String(c.name)) && !m_hasAudit) {
            Field &f = m_list.fieldByName(QLatin1String(c.name));
            f.setVisible(false);
            f.setTag(-1);
        }
    m_list.fieldByName(QStringLiteral("Currentorg")).setVisible(m_tab == TPartnerTypes::kOwnFirmsTab);
}

bool TOrganization::fieldShown(const char *name) const
{
    const Field *f = m_list.findField(QLatin1String(name));
    return f && f->isVisible();
}

void TOrganization::fillCalculated()
{
    // Looked up once per load: the hook runs for every row.
    if (!m_calcCode) {
        m_calcCode = &m_list.fieldByName(QStringLiteral("N_USER"));
        m_calcOwn = &m_list.fieldByName(QStringLiteral("Currentorg"));
        const char *audit[] = {"tt_createDate", "tt_CorrDate", "tt_who_create", "tt_who_corr"};
        for (int i = 0; i < 4; ++i)
            m_calcAudit[i] = &m_list.fieldByName(QLatin1String(audit[i]));
        m_calcFolders = &m_list.fieldByName(QLatin1String(kPartnerFoldersColumn));
    }
    // Trimmed and in capitals, the form in which the audit and group maps must hold their keys. A
    // code " ab1 " is looked up as "AB1".
    const QString code = m_calcCode->asString().trimmed().toUpper();
    if (m_tab == TPartnerTypes::kOwnFirmsTab && !code.isEmpty() && code == OwnFirm().OwnFirmCode.trimmed().toUpper())
        m_calcOwn->setValue(QStringLiteral("Текущий"));
    if (const auto audit = m_audit.constFind(code); audit != m_audit.cend()) {
        // The four texts are taken by position and must come in the order of the names in the
        // audit array above.
        const QStringList texts = audit->texts();
        for (int i = 0; i < 4; ++i)
            m_calcAudit[i]->setValue(texts.at(i));
    }
    if (const auto folders = m_folders.constFind(code); folders != m_folders.cend())
        m_calcFolders->setValue(*folders);
}

void TOrganization::SaveForm()
{
    saveOptions();
    // The layout below is saved from the dataset and not from the grid, so the widths set in the
    // grid have to be stored first.
    m_grid->storeColumnWidths();
    SaveGridLayout(&m_list, QLatin1String(kListLayout));
    m_payers->SaveLayout();
}

// Returns false only when the organisation is not in the open list, which holds just the rows of
// the present tab and filter. A payer row that is not found still gives true, with the cursor on
// its organisation.
bool TOrganization::LocateCode(const QString &code, const QString &payerColumn, const QVariant &payerValue)
{
    if (!m_list.isActive() || !m_list.locate(QStringLiteral("N_USER"), code, mrl::data::LocateOption::CaseInsensitive))
        return false;
    if (!payerColumn.isEmpty() && m_payers->isVisibleTo(this)) {
        m_payers->Reload(code);
        mrl::data::SqlDataSet &payers = m_payers->payers();
        if (payers.isActive() && payers.locate(payerColumn, payerValue)) {
            // The focus moves first and the flag is raised after it. On the other way out the
            // focus goes to the main grid, whose filter clears the flag.
            m_payers->grid()->setFocus();
            PartnerChooserContext().payerChosen = true;
            return true;
        }
    }
    m_grid->setFocus();
    return true;
}

void TOrganization::updateCount()
{
    m_count->setText(QStringLiteral("Организаций : %1").arg(m_list.isActive() ? m_list.rowCount() : 0));
}

void TOrganization::RefreshChanges()
{
    double low = 0;
    double high = 0;
    quint32 flags = 0;
    // Takes the waiting change, if there is one, and without one leaves the list and the notice as
    // they are.
    if (!TakePendingChange(kChangeCounterparties, 0, low, high, flags))
        return;
    // Reloads by itself only when both settings allow it and no card is open. An open card keeps
    // its row, and the user gets the banner instead.
    if (!m_edit && ProgramSettings().common.Change_Auto && ProgramSettings().common.bEventSpr)
        ReopenList(true);
    else
        showChangesBanner();
}

// Copies the current row into a map with names in capitals, so lookups must use capitals too. An
// empty map stands for no row, which the callers test before going on.
QVariantMap TOrganization::currentRow() const
{
    QVariantMap row;
    if (!m_list.isActive() || m_list.isEmpty())
        return row;
    for (Field *f : m_list.fields())
        row.insert(f->name().toUpper(), f->value());
    return row;
}

void TOrganization::setCommandsEnabled(bool on)
{
    // Enabling does not override the rights: without Organiz_Cor the three correcting commands
    // stay disabled when the card closes.
    const bool correct = allowed(QStringLiteral("Organiz_Cor"));
    for (const char *name : {"NNew", "NCorr", "NDelete"})
        command(QLatin1String(name))->setEnabled(on && correct);
    for (const char *name : {"NCopy", "NRefresh"})
        command(QLatin1String(name))->setEnabled(on);
    m_tabs->setEnabled(on);
    m_sortBox->setEnabled(on);
    command(QStringLiteral("NCurrent"))->setEnabled(on && m_tab == TPartnerTypes::kOwnFirmsTab);
}

bool TOrganization::confirm(const QString &caption, const QString &question, const QString &name, const QString &yes,
                            const QString &no)
{
    TCorrectDlg dlg(this);
    dlg.setWindowTitle(caption);
    dlg.Label1()->setText(question);
    dlg.Label2()->setText(name);
    dlg.Label2()->setVisible(!name.isEmpty());
    dlg.OKBtn()->setText(yes);
    dlg.CancelBtn()->setText(no);
    return ExecModal(dlg) == QDialog::Accepted;
}

void TOrganization::openEditForm(const QVariantMap &values, const QString &oldCode, const QString &caption)
{
    // A second card is never opened beside the first; the call is ignored.
    if (m_edit)
        return;
    m_edit = new TfOrganiz_Edit(m_types, values, this);
    m_edit->setWindowTitle(caption);
    // An empty old code marks a new organisation. The column rights bind only corrections, so a
    // new card leaves these fields open.
    if (!oldCode.isEmpty()) {
        if (!allowed(QStringLiteral("CORR_BRIEFNAMEORG")))
            m_edit->setReadOnlyColumn(QStringLiteral("N_USER"));
        if (!allowed(QStringLiteral("OrgEditDopRegNum")))
            m_edit->setReadOnlyColumn(QStringLiteral("DOPRG_USER"));
        if (!allowed(QStringLiteral("OrgEditKredit")))
            m_edit->setReadOnlyColumn(QStringLiteral("KREDIT"));
        if (!allowed(QStringLiteral("OrgEditCityBank")))
            m_edit->setReadOnlyColumn(QStringLiteral("TOWNB_USER"));
    }
    m_edit->setDatabase(database());
    m_edit->FillLists(database(), m_options.DRGKTR);
    m_edit->setDopRegValue(TSaveConfig::Create(1, QStringLiteral("Common")).ReadString(QStringLiteral("DblDopRegN"), QString()));
    // An existing organisation has its information read from the database by code. A copy has no
    // code yet and takes the text from the values of the row it was copied from.
    if (!oldCode.isEmpty())
        m_edit->setInform(ReadPartnerInform(database(), oldCode));
    else if (values.contains(QStringLiteral("INFORM_PAR")))
        m_edit->setInform(values.value(QStringLiteral("INFORM_PAR")).toString());
    // The additional information saved alone changes the row for the others too.
    connect(m_edit, &TfOrganiz_Edit::informSaved, this, [this](const QString &code) {
        NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
        m_returnTo = code;
        ReopenList(false);
    });
    // The old code is captured by value because saving happens long after this method has
    // returned. The card closes only if SavePartner succeeds; after a refusal it stays open with
    // its entries.
    connect(m_edit, &TfOrganiz_Edit::saveRequested, this, [this, oldCode] {
        if (!SavePartner(m_edit->values(), oldCode))
            return;
        // The row is saved; the additional information and the group follow.
        try {
            // Uses m_savedCode and not the typed code, since the save procedure may have assigned
            // another. An error here is shown, but the organisation itself is already saved and
            // the card closes.
            m_edit->SaveAdditional(m_savedCode);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        } catch (const std::exception &) {
        }
        m_edit->accept();
    });
    // The card is gone for the register as soon as it is finished.
    connect(m_edit, &QDialog::finished, this, [this] {
        // Deleted later, because the card is still sending the signal that led here. m_edit is
        // cleared at once, before the commands are enabled again.
        if (m_edit)
            m_edit->deleteLater();
        m_edit = nullptr;
        setCommandsEnabled(true);
    });
    setCommandsEnabled(false);
    // show returns at once. Saving and closing arrive through the signals connected above, which
    // is why the commands are disabled first.
    m_edit->show();
}

void TOrganization::NewPartner(bool copyCurrent)
{
    if (!allowed(QStringLiteral("NEWORG"))) {
        ShowAccessDenied();
        return;
    }
    QVariantMap values;
    if (copyCurrent) {
        values = currentRow();
        // The copy takes over everything except these columns. Without a code, openEditForm and
        // SavePartner treat it as a new organisation.
        for (const char *skipped : {"N_USER", "DOST_ADRESS", "DATE1PRT", "DATE2PRT", "SALDDEB", "SALDCRED"})
            values.remove(QLatin1String(skipped));
    } else {
        // A new organisation starts with the type letter of the tab on which it is added.
        values.insert(QStringLiteral("MY_ORGANIZ"), m_types.letterOfTab(m_tab));
    }
    // A group chosen in the tree takes the new counterparty in.
    const int group = !copyCurrent && m_groups && m_groups->isVisibleTo(this) && m_group > 0 ? m_group : -1;
    QString caption = copyCurrent ? QStringLiteral("Ввод новой организации") : QStringLiteral("Добавление новой организации");
    if (group > 0)
        caption += QStringLiteral(" -Группа ") + m_groups->groupPath(group);
    openEditForm(values, QString(), caption);
    if (m_edit)
        m_edit->setNewGroup(group);
}

void TOrganization::EditPartner()
{
    // Checked here and not only on the command, because a double click in the grid calls this
    // method directly.
    if (!allowed(QStringLiteral("ORGANIZ_COR")) || !allowed(QStringLiteral("Organiz_CorKart"))) {
        ShowAccessDenied();
        return;
    }
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return;
    openEditForm(row, row.value(QStringLiteral("N_USER")).toString(), QStringLiteral("Коррекция данных об организации"));
}

bool TOrganization::codeTaken(const QString &code)
{
    return database().scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :code"), {{"code", code}}).toInt() > 0;
}

// Works in stages: checks that refuse, questions to the user, then one procedure call that writes
// everything. A false result before the call means that nothing was stored and the card can stay
// open.
bool TOrganization::SavePartner(QVariantMap values, const QString &oldCode)
{
    const bool inserting = oldCode.isEmpty();
    // Normalised before any comparison. The test against the old code below ignores case, so
    // changing only the case of an organisation's own code does not count as a clash with another.
    QString code = srv::NormalizePartnerCode(values.value(QStringLiteral("N_USER")).toString());
    const QString name = values.value(QStringLiteral("NAME_USER")).toString();
    // A typed code that another organisation has.
    if (!code.isEmpty() && code.compare(oldCode, Qt::CaseInsensitive) != 0 && codeTaken(code)) {
        QApplication::beep();
        ShowInfo(QStringLiteral("Уже существует другая организация с таким же кратким именем, измените имя!"));
        return false;
    }
    if (m_options.NTIPCONT && values.value(QStringLiteral("CP_2")).toString().isEmpty()) {
        QApplication::beep();
        ShowInfo(QStringLiteral("Не введен тип контактов, сохранение невозможно."));
        return false;
    }
    const QString inn = values.value(QStringLiteral("PST_B_USER")).toString();
    if (m_options.INN_UNIC) {
        // A corrected organisation is still stored under its old code even if a new one was typed,
        // so the old code is what identifies it to the search. A new one has only the typed code.
        const QString other = srv::FindOrgWithSameInn(database(), inn, inserting ? code : oldCode);
        if (!other.isEmpty()) {
            QApplication::beep();
            ShowInfo(srv::InnTakenMessage(inn, other));
            return false;
        }
    }
    if (m_options.PHONE_UNIC) {
        QStringList phones;
        for (const char *column : {"TEL1_USER", "TEL2_USER", "FAX_USER"})
            phones << values.value(QLatin1String(column)).toString();
        const QString other = srv::FindOrgWithSamePhone(database(), phones, inserting ? code : oldCode);
        if (!other.isEmpty()) {
            QApplication::beep();
            ShowInfo(QStringLiteral("Один из введенных телефонов уже используется в организации \"%1\".").arg(other));
            return false;
        }
    }
    if (name.isEmpty() && MessageDlg(QStringLiteral("Не введено имя организации, продолжать сохранение данных о ней?"),
                                     TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return false;
    bool numeric = false;
    if (code.isEmpty()) {
        if (m_options.nNameAsMax) {
            // The code stays empty here. @NUMERIC_CODE asks the procedure to assign one, and it is
            // read back from the procedure's output.
            numeric = true;
        } else if (!name.isEmpty()) {
            if (MessageDlg(QStringLiteral("Не введено краткое имя организации, ввести значение по умолчанию?"),
                           TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
                return false;
            code = DefaultPartnerCode(name);
            // Tries codes until one is free, asking before each new attempt; the time of day is
            // passed in to vary the proposals. An empty proposal ends the loop and then the save.
            while (!code.isEmpty() && codeTaken(code)) {
                if (MessageDlg(QStringLiteral("Пока не удается найти близкое к имени организации краткое имя,которого еще "
                                              "нет! Продолжать подбирать краткое имя организации?"),
                               TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
                    return false;
                code = RetryPartnerCode(name, QTime::currentTime());
            }
            if (code.isEmpty())
                return false;
        } else {
            ShowInfo(QStringLiteral("Не введено имя организации!"));
            return false;
        }
    }
    // With an assigned code no final question is asked. In the other cases the user confirms
    // adding or changing before anything is written.
    if (!numeric) {
        const QString shortName = name.left(40).trimmed() + QLatin1Char('?');
        const bool ok = inserting ? confirm(QStringLiteral("Добавление"), QStringLiteral("Добавить новую организацию:"), shortName,
                                            QStringLiteral("Добавить"), QStringLiteral("Не добавлять"))
                                  : confirm(QStringLiteral("Коррекция"), QStringLiteral("Cохранить изменения ?"), QString(),
                                            QStringLiteral("Сохранить"), QStringLiteral("Не изменять"));
        if (!ok)
            return false;
    }
    mrl::db::Params params;
    // Only columns present in the values become parameters, so a column the card did not supply is
    // not sent as an empty one.
    for (const QString &column : srv::PartnerSavedColumns())
        if (values.contains(column))
            params.insert(QLatin1Char('@') + column, values.value(column));
    params.insert(QStringLiteral("@N_USER"), code);
    params.insert(QStringLiteral("@OLD_N_USER"), oldCode);
    params.insert(QStringLiteral("@NUMERIC_CODE"), numeric);
    params.insert(QStringLiteral("@INN_UNIQUE"), m_options.INN_UNIC);
    bool repoint = false;
    // Asked only when an existing organisation with documents changes its code. Refusing does not
    // stop the save; it sends @REPOINT_DOCS as false.
    if (!inserting && code != oldCode && srv::PartnerHasDocuments(database(), oldCode))
        repoint = MessageDlg(QStringLiteral("Изменено краткое имя организации. В одном из складов существуют документы по этой "
                                            "организации, изменить краткое имя в документах?"),
                             TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
    params.insert(QStringLiteral("@REPOINT_DOCS"), repoint);
    try {
        const mrl::db::ProcResult result = mrl::db::callProcedure(database(), QStringLiteral("MRL_PARTNER_SAVE"), params);
        // From here on the code is the one the procedure returned, which matters most when it was
        // left empty above.
        code = result.output(QStringLiteral("N_USER")).toString();
    } catch (const mrl::db::SqlError &e) {
        QApplication::beep();
        // The earlier check with codeTaken does not rule this out: another user can store the same
        // code between that check and this call.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            ShowInfo(QStringLiteral("Уже существует такое краткое имя организации:") + code + QStringLiteral(", измените имя!"));
        else
            ShowError(e.message());
        return false;
    } catch (const mrl::Error &e) {
        QApplication::beep();
        MessageDlg(e.message(), TMsgKind::Warning, QMessageBox::Ok);
        return false;
    }
    // Kept for the saveRequested handler, which stores the additional information under this code
    // after the method returns.
    m_savedCode = code;
    ShowInfo(QStringLiteral("Организация сохранена"));
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    m_returnTo = code;
    ReopenList(false);
    // ReopenList returns to the row on its own only when the setting asks for it, so the saved
    // organisation is located explicitly.
    LocateCode(code);
    return true;
}

void TOrganization::SetCurrentOwnFirm()
{
    const QVariantMap row = currentRow();
    if (m_tab != TPartnerTypes::kOwnFirmsTab || row.isEmpty() || m_edit)
        return;
    const QString code = row.value(QStringLiteral("N_USER")).toString().trimmed();
    // The command is a switch: used on the firm that is already current, it removes the mark
    // instead of setting it.
    const bool current = code.compare(OwnFirm().OwnFirmCode.trimmed(), Qt::CaseInsensitive) == 0;
    if (!confirm(QStringLiteral("Смена текущей организации"),
                 current ? QStringLiteral("Снять признак текущей организации:") : QStringLiteral("Сделать текущей организацию:"),
                 row.value(QStringLiteral("NAME_USER")).toString().left(32).trimmed() + QLatin1Char('?'), QStringLiteral("Ok"),
                 QStringLiteral("Отмена")))
        return;
    // The own firm belongs to the warehouses chosen for this run.
    const TConfigType &config = Config();
    // The setting's name carries the warehouse list unless the run covers all warehouses. A list
    // text of "3" gives "Small_Name_sclad3", and all warehouses give the bare name.
    const QString key = QStringLiteral("Small_Name_sclad") + (config.allWarehouses ? QString() : config.GetWarehouseIdList());
    TSaveConfig::Create(DestWorkstation, QStringLiteral("Common")).WriteString(key, current ? QString() : code);
    // The own firm held in memory follows the stored setting at once: emptied when the mark is
    // removed, otherwise loaded by the code.
    if (current)
        OwnFirm() = TOwnFirm();
    else
        LoadOwnFirmRequisites(database(), code);
    if (TForm512 *main = MainForm())
        StartupSteps().UpdateFilterCaption(*main);
    // The mark "Текущий" is filled in while the list loads, so the list has to be reloaded for the
    // mark to move.
    ReopenList(true);
}

void TOrganization::EditPartnerAddress()
{
    const QString code = currentRow().value(QStringLiteral("N_USER")).toString().trimmed();
    if (code.isEmpty() || m_edit)
        return;
    QString line;
    if (!EditAddress(QLatin1String(kAddressOfPartner), code, line, this, database()))
        return;
    mrl::db::Transaction tx(database(), mrl::db::TxMode::Write);
    // The address line is cut to 100 characters: from a line of 130 the first 100 are stored.
    database().exec(QStringLiteral("UPDATE _PARTNER SET ADRES_USER = :line WHERE N_USER = :code"),
                    {{"line", line.left(100)}, {"code", code}});
    tx.commit();
    // Sent after the commit, so that a window which reloads on the notice reads the new address.
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    m_returnTo = code;
    ReopenList(false);
    LocateCode(code);
}

void TOrganization::ChooseClassifierFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Файлы классификатора адресов"), QString(),
                                                            QStringLiteral("Таблицы dBASE (*.dbf *.DBF)"));
    if (!paths.isEmpty())
        LoadClassifierFiles(paths);
}

void TOrganization::LoadClassifierFiles(const QStringList &paths)
{
    QStringList done;
    for (const QString &path : paths) {
        try {
            mrl::ui::WaitCursor wait;
            const int rows = LoadClassifierFile(database(), path);
            done << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName()).arg(rows);
        } catch (const mrl::Error &e) {
            // The files before it stay loaded; this one changed nothing.
            MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
            // Stops at the first failure. If the second of three files fails, the first is still
            // reported as loaded and the third is not tried.
            break;
        }
    }
    if (!done.isEmpty())
        ShowInfo(QStringLiteral("Загружено записей классификатора\n") + done.join(QLatin1Char('\n')));
}

void TOrganization::DeletePartner()
{
    if (!allowed(QStringLiteral("Organiz_CorKart"))) {
        ShowAccessDenied();
        return;
    }
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return;
    const QString code = row.value(QStringLiteral("N_USER")).toString();
    // Documents do not forbid the deletion, but they need a confirmation and a right of their own,
    // DEL_ORGDOC, on top of Delete_Org.
    if (srv::PartnerHasDocuments(database(), code)) {
        if (MessageDlg(QStringLiteral("В одном из складов существуют документы по этой организации, удалять данные о ней из "
                                      "справочника организаций?"),
                       TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
            return;
        if (!allowed(QStringLiteral("DEL_ORGDOC"))) {
            ShowAccessDenied();
            return;
        }
    }
    if (!allowed(QStringLiteral("Delete_Org"))) {
        ShowAccessDenied();
        return;
    }
    if (!confirm(QStringLiteral("Удаление"), QStringLiteral("Вы хотите удалить организацию:"),
                 row.value(QStringLiteral("NAME_USER")).toString().left(40).trimmed() + QLatin1Char('?'), QStringLiteral("Удалить"),
                 QStringLiteral("Не удалять")))
        return;
    try {
        mrl::db::callProcedure(database(), QStringLiteral("MRL_PARTNER_DELETE"), {{"@N_USER", code}});
    } catch (const mrl::db::SqlError &e) {
        // The foreign keys are recognised by their names in the server's message. If a constraint
        // is renamed, the user gets the general error text instead.
        if (e.message().contains(QStringLiteral("CRM_PARTNER_LINKS")) || e.message().contains(QStringLiteral("FK_scm_partner__PARTNER")))
            ShowError(QStringLiteral("Нельзя удалить организацию. Она используется в CRM модуле."));
        else
            ShowError(QStringLiteral("Ошибка удаления организации\n\r") + e.message());
        return;
    } catch (const mrl::Error &e) {
        MessageDlg(e.message(), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    // The list comes back on the row after the deleted one.
    m_list.next();
    // After the last row there is no next one, so the cursor goes back to the row before.
    // ReopenList(true) then takes the code under the cursor as the place to return to.
    if (m_list.eof())
        m_list.prior();
    ReopenList(true);
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
}

void TOrganization::ChoosePartner()
{
    if (m_edit || !m_list.isActive() || m_list.isEmpty())
        return;
    TPartnerChooserContext &context = PartnerChooserContext();
    // The choice is stored as copies before any window is activated, because activating the caller
    // may change the state of this register.
    context.chosenRow = currentRow();
    // A payer row goes along only if the user last stood in the payer panel and the panel is
    // visible. The flag below is then set from the row itself, so it is never raised for an empty
    // one.
    context.chosenPayerRow = context.payerChosen && m_payers->isVisibleTo(this) ? m_payers->currentPayer() : QVariantMap();
    context.payerChosen = !context.chosenPayerRow.isEmpty();
    context.rememberedCode = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    context.chosen = true;
    // Recorded separately because Deactivated resets callerCode when another window comes to the
    // front. The handback is likewise taken out of the context before it runs, so it cannot be
    // called twice.
    context.chosenFor = context.callerCode;
    // A caller that waits on its handback takes the choice now, whatever is activated next.
    if (const std::function<void()> handback = std::exchange(context.handback, {}))
        handback();
    // The caller reads the copies above, so the window may go once the event is done.
    if (m_options.miCloseIfSelect)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    // The filter dialog waits for the choice: bring it forward, it reads the row.
    if (context.callerCode == int(TPartnerCaller::FilterDialog)) {
        if (TSelOrganDlg *dialog = TSelOrganDlg::instance()) {
            // A dialog inside the window area is activated there. One that stands outside gets no
            // activation from the area, so its method is called directly.
            if (QMdiArea *area = dialog->mdiArea())
                area->setActiveSubWindow(dialog);
            else
                dialog->Activated();
        }
    } else if (auto *caller = qobject_cast<QMdiSubWindow *>(context.callerWindow.data());
               caller && context.callerCode > 0) {
        if (QMdiArea *area = caller->mdiArea())
            area->setActiveSubWindow(caller);
    }
}

void TOrganization::Activated()
{
    TPartnerChooserContext &context = PartnerChooserContext();
    command(QStringLiteral("NSelect"))->setEnabled(context.callerCode > 0);
    // A new visit starts without a choice, so a caller cannot mistake an earlier one for its own.
    context.chosen = false;
}

void TOrganization::Deactivated()
{
    // Leaving the register ends the wait for a choice. The chosen rows are left in the context for
    // the caller to read.
    PartnerChooserContext().callerCode = int(TPartnerCaller::None);
    PartnerChooserContext().handback = {};
    command(QStringLiteral("NSelect"))->setEnabled(false);
}

void TOrganization::ExitRegister()
{
    // Some callers need the register to stay open, and for them the command does nothing.
    if (!PartnerCallerKeepsRegisterOpen(PartnerChooserContext().callerCode))
        close();
}

void TOrganization::closeEvent(QCloseEvent *event)
{
    // Without the right the register stays open (the program's own end excepted).
    if (!QCoreApplication::closingDown() && !allowed(QStringLiteral("NOTZAKRORG"))) {
        QApplication::beep();
        event->ignore();
        return;
    }
    // Rejecting the card runs its finished handler, which clears m_edit and enables the commands
    // before the state is stored.
    if (m_edit)
        m_edit->reject();
    TPartnerChooserContext &context = PartnerChooserContext();
    if (m_list.isActive() && !m_list.isEmpty())
        context.rememberedCode = m_list.fieldByName(QStringLiteral("N_USER")).asString();
    // If no tab was ever opened m_tab is -1, and 0 is remembered in its place.
    context.rememberedTab = qMax(m_tab, 0);
    context.rememberedSortItem = qMax(0, m_sortBox->currentIndex());
    try {
        TSaveConfig::Create(DestWorkstation, QStringLiteral("CRM_PART"))
            .WriteBool(QStringLiteral("page_crm"), command(QStringLiteral("NPageCrm"))->isChecked());
        // The options are stored on either path, since SaveForm begins with saveOptions. Column
        // and panel layouts are stored only when automatic saving is on.
        if (IsAutoSaveOn())
            SaveForm();
        else
            saveOptions();
    } catch (const mrl::Error &e) {
        ShowError(e.message()); // the window closes all the same
    }
    TMarelSave::closeEvent(event);
}

void TOrganization::saveOptions()
{
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    common.WriteBool(QStringLiteral("isShowFolder"), m_options.isShowFolder);
    common.WriteBool(QStringLiteral("isShowSubFolder"), m_options.isShowSubFolder);
    common.WriteBool(QStringLiteral("nUnLinkOrg"), m_options.nUnLinkOrg);
    common.WriteBool(QStringLiteral("GroupBoxPl"), m_payers->isVisibleTo(this));
    // The width is written only while the panel is shown, so closing with the panel hidden keeps
    // the last width the user worked with.
    if (m_payers->isVisibleTo(this))
        common.WriteInteger(QStringLiteral("GroupBoxPlWidth"), m_payers->width());
    common.WriteBool(QStringLiteral("nmanymail"), m_options.nmanymail);
    common.WriteBool(QStringLiteral("nSendNow"), m_options.nSendNow);
    // Without loaded mail parameters there is no subject to write, and the stored one stays as it
    // is.
    if (m_mail)
        common.WriteString(QStringLiteral("sSub"), m_mail->subject);
    saveViewOptions(common);
}

} // namespace tvrx
