#include "admin/FrmConsol.h"

#include "admin/BackupDialogs.h"
#include "clientui/HelpTopics.h"
#include "admin/ConsolDialogs.h"
#include "admin/model/AdminIni.h"
#include "admin/model/ConsolPages.h"

#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/ui/BusyCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

QList<TConsolPlugin> &consolPlugins()
{
    static QList<TConsolPlugin> plugins;
    return plugins;
}

TConsolJobMaker &consolJobMaker()
{
    static TConsolJobMaker maker;
    return maker;
}

const QString kConsolCaption = QStringLiteral("Марел SQL Администратор");
constexpr int kConsolDbState = Qt::UserRole;

QGroupBox *consolGroup(QWidget *parent, const QString &caption, const char *name)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    new QVBoxLayout(g);
    return g;
}

} // namespace

TConsolConnection &ConsolConnection()
{
    static TConsolConnection values;
    return values;
}

void RegisterConsolPlugin(TConsolPlugin plugin) { consolPlugins().append(std::move(plugin)); }

void SetConsolJobMaker(TConsolJobMaker maker) { consolJobMaker() = std::move(maker); }

TFrmConsol::TFrmConsol(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmConsol"));
    setWindowTitle(kConsolCaption);
    buildPages();
    buildMenus();
    ShowPage(kPageDatabases);
    enableDatabaseCommands(false);
    // The create event's part: the plug-ins prepare their items.
    for (const TConsolPlugin &plugin : consolPlugins())
        tvrx::RunEventHandler([&] {
            plugin(*this);
            return true;
        });
    QTimer::singleShot(0, this, [this] { FirstIdle(); });
    resize(860, 560);
}

TFrmConsol::~TFrmConsol() = default;

schema::IMakeDBReady &TFrmConsol::Job() const
{
    if (!m_job)
        throw mrl::Error(QStringLiteral("Нет соединения с сервером"));
    return *m_job;
}

QString TFrmConsol::ProgramFolder() const { return mrl::folders::programFolder(); }

QStringList TFrmConsol::DatabaseNames() const
{
    QStringList names;
    for (int i = 0; i < m_databases->count(); ++i)
        names << m_databases->item(i)->data(Qt::UserRole + 1).toString();
    return names;
}

// --- building ----------------------------------------------------------------------

QPushButton *TFrmConsol::addButton(QWidget *page, const QString &caption, const char *name, std::function<void()> command)
{
    auto *b = new QPushButton(caption, page);
    b->setObjectName(QLatin1String(name));
    if (command)
        connect(b, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
    return b;
}

void TFrmConsol::buildPages()
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("Notebook"));
    setCentralWidget(m_pages);
    // The page area has its own topic but on the first page.
    tvrx::InstallHelpKey(this, [this] {
        const QWidget *focus = QApplication::focusWidget();
        return m_pages->currentIndex() != 0 && focus && m_pages->isAncestorOf(focus) ? 43 : 42;
    });

    // Page 0: the databases.
    auto *page0 = new QWidget;
    auto *l0 = new QHBoxLayout(page0);
    QGroupBox *bases = consolGroup(page0, QStringLiteral("Базы сервера"), "GBDatabases");
    m_databases = new QListWidget(bases);
    m_databases->setObjectName(QStringLiteral("LBDatabases"));
    m_databases->installEventFilter(this);
    bases->layout()->addWidget(m_databases);
    l0->addWidget(bases, 1);
    auto *b0 = new QVBoxLayout;
    b0->addWidget(addButton(page0, QStringLiteral("Выход"), "BtnExit", [this] { close(); }));
    for (const auto &[caption, name] : {std::pair{"Добавить складскую базу", "BtnAddSklad"},
                                        std::pair{"Добавить бухгалтерскую базу", "BtnAddBuh"},
                                        std::pair{"Добавить дополнительную базу", "BtnAddExtra"}}) {
        QPushButton *b = addButton(page0, QString::fromUtf8(caption), name, {});
        b->hide(); // until the scenario file's commands take it
        b0->addWidget(b);
    }
    b0->addWidget(addButton(page0, QStringLiteral("Обновить"), "BtnDbRefresh", [this] { ReloadDatabases(); }));
    b0->addWidget(addButton(page0, QStringLiteral("Удалить"), "BtnDbDrop", [this] { DropDatabase(); }));
    b0->addStretch();
    l0->addLayout(b0);
    connect(m_databases, &QListWidget::currentItemChanged, this, [this] {
        tvrx::RunEventHandler([this] {
            databaseSelectionChanged();
            return true;
        });
    });
    connect(m_databases, &QListWidget::itemActivated, this, [this] { RunCommand([this] { ShowPage(kPageUsers); }); });
    m_pages->addWidget(page0);

    // Page 1: empty.
    m_pages->addWidget(new QWidget);

    // Page 2: the logins.
    auto *page2 = new QWidget;
    auto *l2 = new QHBoxLayout(page2);
    QGroupBox *logins = consolGroup(page2, QStringLiteral("Список входных идентификаторов пользователей"), "GBLogins");
    m_logins = new QListWidget(logins);
    m_logins->setObjectName(QStringLiteral("LBLogins"));
    m_logins->installEventFilter(this);
    logins->layout()->addWidget(m_logins);
    l2->addWidget(logins, 1);
    auto *b2 = new QVBoxLayout;
    b2->addWidget(addButton(page2, QStringLiteral("Добавить "), "BtnLoginAdd", [this] { AddLogin(); }));
    b2->addWidget(addButton(page2, QStringLiteral("Обновить"), "BtnLoginRefresh", [this] { loadLogins(); }));
    b2->addWidget(addButton(page2, QStringLiteral("Базы"), "BtnLoginBases", [this] { ShowPage(kPageDatabases); }));
    b2->addWidget(addButton(page2, QStringLiteral("Правка"), "BtnLoginEdit", [this] { EditLogin(); }));
    b2->addWidget(addButton(page2, QStringLiteral("Удалить"), "BtnLoginDrop", [this] { DropLogin(); }));
    b2->addWidget(addButton(page2, QStringLiteral("Просмотр"), "BtnLoginView", [this] { ViewLogin(); }));
    b2->addStretch();
    l2->addLayout(b2);
    connect(m_logins, &QListWidget::currentItemChanged, this, [this] {
        const bool on = m_logins->currentItem() != nullptr;
        for (const char *n : {"BtnLoginView", "BtnLoginEdit", "BtnLoginDrop"})
            Button(QLatin1String(n))->setEnabled(on);
    });
    m_pages->addWidget(page2);

    // Page 3: the users.
    auto *page3 = new QWidget;
    auto *l3 = new QHBoxLayout(page3);
    auto *left3 = new QVBoxLayout;
    QGroupBox *users = consolGroup(page3, QStringLiteral("Список  пользователей базы"), "GBUsers");
    m_users = new QTreeWidget(users);
    m_users->setObjectName(QStringLiteral("LVUsers"));
    m_users->setRootIsDecorated(false);
    m_users->setHeaderLabels({QStringLiteral("Пользователь"), QStringLiteral("Входной идентификатор ")});
    m_users->setColumnWidth(0, 150);
    m_users->setColumnWidth(1, 400);
    users->layout()->addWidget(m_users);
    QGroupBox *userGroups = consolGroup(page3, QStringLiteral("Группы пользователя "), "GBUserGroups");
    m_userGroups = new QListWidget(userGroups);
    m_userGroups->setObjectName(QStringLiteral("LBUserGroups"));
    userGroups->layout()->addWidget(m_userGroups);
    left3->addWidget(users, 2);
    left3->addWidget(userGroups, 1);
    l3->addLayout(left3, 1);
    auto *b3 = new QVBoxLayout;
    b3->addWidget(addButton(page3, QStringLiteral("Базы"), "BtnUserBases", [this] { ShowPage(kPageDatabases); }));
    b3->addWidget(addButton(page3, QStringLiteral("Добавить"), "BtnUserAdd", [this] { EditUser(false); }));
    b3->addWidget(addButton(page3, QStringLiteral("Правка"), "BtnUserEdit", [this] { EditUser(true); }));
    b3->addWidget(addButton(page3, QStringLiteral("Удалить"), "BtnUserDrop", [this] { DropUser(); }));
    b3->addWidget(addButton(page3, QStringLiteral("Обновить"), "BtnUserRefresh", [this] {
        if (m_users->currentItem())
            loadUsers(selectedUser());
    }));
    b3->addWidget(addButton(page3, QStringLiteral("УстПрава"), "BtnUserGrant", [this] { GrantRights(); }));
    b3->addStretch();
    l3->addLayout(b3);
    connect(m_users, &QTreeWidget::currentItemChanged, this, [this] {
        tvrx::RunEventHandler([this] {
            userSelected();
            return true;
        });
    });
    m_pages->addWidget(page3);

    // Page 4: the groups.
    auto *page4 = new QWidget;
    auto *l4 = new QHBoxLayout(page4);
    QGroupBox *groups = consolGroup(page4, QStringLiteral("Список групп базы"), "GBGroups");
    m_groups = new QListWidget(groups);
    m_groups->setObjectName(QStringLiteral("LBGroups"));
    m_groups->installEventFilter(this);
    groups->layout()->addWidget(m_groups);
    QGroupBox *members = consolGroup(page4, QStringLiteral("Пользователи группы"), "GBMembers");
    m_members = new QTreeWidget(members);
    m_members->setObjectName(QStringLiteral("LVMembers"));
    m_members->setRootIsDecorated(false);
    m_members->setHeaderLabels({QStringLiteral("Пользователь"), QStringLiteral("Входной идентификатор")});
    members->layout()->addWidget(m_members);
    l4->addWidget(groups, 1);
    l4->addWidget(members, 1);
    auto *b4 = new QVBoxLayout;
    b4->addWidget(addButton(page4, QStringLiteral("Базы"), "BtnGroupBases", [this] { ShowPage(kPageDatabases); }));
    b4->addWidget(addButton(page4, QStringLiteral("Добавить"), "BtnGroupAdd", [this] { AddGroup(); }));
    b4->addWidget(addButton(page4, QStringLiteral("Обновить"), "BtnGroupRefresh", [this] { loadGroups(); }));
    b4->addWidget(addButton(page4, QStringLiteral("Удалить"), "BtnGroupDelete", [this] { DeleteGroup(); }));
    b4->addWidget(addButton(page4, QStringLiteral("УстПрава"), "BtnGroupGrant", [this] { GrantRights(); }));
    b4->addStretch();
    l4->addLayout(b4);
    connect(m_groups, &QListWidget::currentItemChanged, this, [this] {
        tvrx::RunEventHandler([this] {
            groupSelected();
            return true;
        });
    });
    m_pages->addWidget(page4);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusDatabase"));
    statusBar()->addWidget(m_status);
}

QAction *TFrmConsol::addItem(QMenu *menu, const QString &caption, const char *name, void (TFrmConsol::*command)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (command)
        connect(a, &QAction::triggered, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
    return a;
}

void TFrmConsol::buildMenus()
{
    QMenuBar *bar = menuBar();
    m_serverMenu = bar->addMenu(QStringLiteral("Сервер"));
    m_serverMenu->setObjectName(QStringLiteral("NServer"));
    addItem(m_serverMenu, QStringLiteral("Соединение..."), "NConnect", &TFrmConsol::Reconnect);
    addItem(m_serverMenu, QStringLiteral("Отсоединение..."), "NDisconnect", &TFrmConsol::Disconnect);
    m_serverMenu->menuAction()->setVisible(false);

    QMenu *bases = bar->addMenu(QStringLiteral("Базы"));
    QAction *basesPage = addItem(bases, QStringLiteral("Базы сервера"), "NBases", nullptr);
    connect(basesPage, &QAction::triggered, this, [this] { RunCommand([this] { ShowPage(kPageDatabases); }); });

    QMenu *users = bar->addMenu(QStringLiteral("Пользователи"));
    const auto pageItem = [this](QMenu *menu, const QString &caption, const char *name, int page) {
        QAction *a = addItem(menu, caption, name, nullptr);
        connect(a, &QAction::triggered, this, [this, page] { RunCommand([this, page] { ShowPage(page); }); });
        return a;
    };
    pageItem(users, QStringLiteral("Входные идентификаторы"), "NLogins", kPageLogins);
    pageItem(users, QStringLiteral("Пользователи базы"), "NUsers", kPageUsers);
    pageItem(users, QStringLiteral("Группы базы"), "NGroups", kPageGroups);

    QMenu *service = bar->addMenu(QStringLiteral("Сервис"));
    addItem(service, QStringLiteral("Резервное копирование"), "NBackup", &TFrmConsol::Backup);
    addItem(service, QStringLiteral("Восстановление из резервной копии"), "NRestore", &TFrmConsol::Restore);
    addItem(service, QStringLiteral("Проверка и исправление базы"), "NCheck", &TFrmConsol::CheckDatabase);
    addItem(service, QStringLiteral("Проверка языка сервера"), "NLanguage", &TFrmConsol::CheckLanguage);

    m_replaceMenu = bar->addMenu(QStringLiteral("Замена"));
    m_replaceMenu->setObjectName(QStringLiteral("NReplace"));
    addItem(m_replaceMenu, QStringLiteral("Замена версии серверной  части Tavrix"), "NReplaceTavrix", nullptr);
    addItem(m_replaceMenu, QStringLiteral("Замена версии и применение настроек к серверной части бухгалтерии"), "NReplaceBuh",
            nullptr);
    m_replaceMenu->addSeparator()->setObjectName(QStringLiteral("NExtraSeparator"));
    addItem(m_replaceMenu, QStringLiteral("Обновление дополнительных баз"), "NUpdateExtra", nullptr);
    m_replaceMenu->addSeparator()->setObjectName(QStringLiteral("NHiddenSeparator"));
    addItem(m_replaceMenu, QStringLiteral("Выполнение внешнего запроса SQL из  файла"), "NSqlFile", nullptr);
    addItem(m_replaceMenu, QStringLiteral("Выполнение схемы из  файла"), "NSchemaFile", nullptr);
    m_replaceMenu->addSeparator()->setObjectName(QStringLiteral("NBuhSeparator"));
    addItem(m_replaceMenu, QStringLiteral("Восстановление схемы бухгалтерии"), "NRestoreBuhSchema", nullptr);
    addItem(m_replaceMenu, QStringLiteral("Выполнение программы на VBScript и JavaScript для базы данных"), "NScripts", nullptr);
    // Items stay hidden until their commands are connected.
    for (QAction *a : m_replaceMenu->actions())
        a->setVisible(false);

    QMenu *help = bar->addMenu(QStringLiteral("Помощь"));
    addItem(help, QStringLiteral("Системная информация"), "NSysInfo", &TFrmConsol::SystemInformation);
    QAction *exit = bar->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("NExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QToolBar *tools = addToolBar(QStringLiteral("Панель"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    const auto tool = [&](const QString &hint, const char *name, std::function<void()> command) {
        QAction *a = tools->addAction(hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    };
    tool(QStringLiteral("Базы"), "TBBases", [this] { ShowPage(kPageDatabases); });
    tool(QStringLiteral("Пользователи сервера"), "TBLogins", [this] { ShowPage(kPageLogins); });
    tool(QStringLiteral("Пользователи базы"), "TBUsers", [this] { ShowPage(kPageUsers); });
    tool(QStringLiteral("Группы базы"), "TBGroups", [this] { ShowPage(kPageGroups); });
    tool(QStringLiteral("Выход"), "TBExit", [this] { close(); });

    // The context menu: the same commands.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto popup = [this](const QString &caption, const char *name, std::function<void()> command) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
        addAction(a);
        return a;
    };
    const auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        addAction(s);
    };
    popup(QStringLiteral("Базы"), "PBases", [this] { ShowPage(kPageDatabases); });
    popup(QStringLiteral("Входные идентификаторы"), "PLogins", [this] { ShowPage(kPageLogins); });
    popup(QStringLiteral("Пользователи базы"), "PUsers", [this] { ShowPage(kPageUsers); });
    popup(QStringLiteral("Группы базы"), "PGroups", [this] { ShowPage(kPageGroups); });
    separator();
    popup(QStringLiteral("Резервное копирование"), "PBackup", [this] { Backup(); });
    popup(QStringLiteral("Восстановление базы"), "PRestore", [this] { Restore(); });
    popup(QStringLiteral("Проверка базы"), "PCheck", [this] { CheckDatabase(); });
    separator();
    popup(QStringLiteral("Выход"), "PExit", [this] { close(); });

    m_databaseCommands = {"NBackup", "NCheck", "NUsers", "NGroups", "TBUsers", "TBGroups", "PUsers", "PGroups", "PBackup",
                          "PCheck"};
}

QAction *TFrmConsol::Item(const QString &name) const
{
    for (QAction *a : findChildren<QAction *>(name))
        return a;
    return nullptr;
}

QPushButton *TFrmConsol::Button(const QString &name) const { return findChild<QPushButton *>(name); }

void TFrmConsol::SetCommand(const QString &name, std::function<void()> command)
{
    if (QAction *a = Item(name)) {
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
        a->setVisible(true);
    } else if (QPushButton *b = Button(name)) {
        connect(b, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
        b->show();
    } else {
        throw mrl::InternalError(QStringLiteral("Нет пункта %1 в окне администратора").arg(name));
    }
}

void TFrmConsol::RunCommand(const std::function<void()> &command)
{
    mrl::ui::TBusyCommand busy;
    tvrx::RunEventHandler([&] {
        command();
        return true;
    });
}

// --- start and connection -------------------------------------------------------------------

void TFrmConsol::FirstIdle()
{
    if (m_firstIdleDone)
        return;
    m_firstIdleDone = true;
    try {
        ShowPage(kPageDatabases);
        const TConsolJobMaker &maker = consolJobMaker();
        m_job = maker ? maker(QStringLiteral("(local)")) : schema::CreateMakeDBReady(QStringLiteral("(local)"));
        m_serverMenu->menuAction()->setVisible(true);
        TConsolConnection values = ConsolConnection();
        if (!ShowServerConnectDialog(*m_job, values.server, values.login, values.password, m_windowsAuth))
            throw mrl::Error(QStringLiteral("Отказ от работы !!"));
        ConsolConnection() = values;
        {
            mrl::ui::TBusyCommand busy;
            connectWith(values);
            ReloadDatabases();
        }
        m_databases->setFocus();
        const QString version = QCoreApplication::applicationVersion();
        if (!version.isEmpty())
            setWindowTitle(version + QStringLiteral("   ") + kConsolCaption);
    } catch (const mrl::Error &e) {
        ConsolError(e.message());
        m_ended = true;
        close(); // the last window: the run ends

    }
}

void TFrmConsol::connectWith(const TConsolConnection &values)
{
    if (m_job->GetConnected())
        m_job->SetConnected(false);
    m_job->SetWindowsAuth(m_windowsAuth);
    m_job->SetServerName(values.server);
    m_job->SetLogin(values.login);
    m_job->SetPassword(values.password);
    m_job->SetConnected(true);
}

void TFrmConsol::Connect() { connectWith(ConsolConnection()); }

void TFrmConsol::Reconnect()
{
    const TConsolConnection previous = ConsolConnection();
    const bool previousAuth = m_windowsAuth;
    TConsolConnection values = previous;
    bool windowsAuth = m_windowsAuth;
    if (!ShowServerConnectDialog(Job(), values.server, values.login, values.password, windowsAuth))
        return;
    try {
        m_windowsAuth = windowsAuth;
        connectWith(values);
        ConsolConnection() = values;
    } catch (const mrl::Error &) {
        ConsolError(QStringLiteral("Не удаётся подсоединиться к серверу %1").arg(values.server));
        m_windowsAuth = previousAuth;
        connectWith(previous);
        return;
    }
    ReloadDatabases();
}

void TFrmConsol::Disconnect()
{
    Job().SetConnected(false);
    ShowPage(kPageDatabases);
    m_databases->clear();
    databaseSelectionChanged();
}

// --- pages ------------------------------------------------------------------------------------

int TFrmConsol::CurrentPage() const { return m_pages->currentIndex(); }

void TFrmConsol::ShowPage(int page)
{
    switch (page) {
    case kPageLogins:
        loadLogins();
        break;
    case kPageUsers:
        loadUsers();
        break;
    case kPageGroups:
        loadGroups();
        break;
    default:
        break;
    }
    m_pages->setCurrentIndex(page);
    if (page == kPageDatabases)
        m_databases->setFocus();
}

void TFrmConsol::ReloadDatabases(const QString &highlight)
{
    const QList<TDatabaseRow> rows = TConsolPages(Job()).Databases();
    const QSignalBlocker block(m_databases);
    m_databases->clear();
    for (const TDatabaseRow &r : rows) {
        auto *item = new QListWidgetItem(DatabaseItemText(r), m_databases);
        item->setData(kConsolDbState, r.state);
        item->setData(Qt::UserRole + 1, r.name);
    }
    if (!highlight.isEmpty()) {
        const int i = DatabaseNames().indexOf(highlight);
        if (i >= 0)
            m_databases->setCurrentRow(i);
        return;
    }
    if (!rows.isEmpty()) {
        m_databases->setCurrentRow(0);
        makeCurrent(rows.first().name);
        enableDatabaseCommands(true);
    } else {
        enableDatabaseCommands(false);
    }
}

void TFrmConsol::databaseSelectionChanged()
{
    QListWidgetItem *item = m_databases->currentItem();
    if (!item) {
        enableDatabaseCommands(false);
        return;
    }
    makeCurrent(item->data(Qt::UserRole + 1).toString());
    enableDatabaseCommands(true);
}

void TFrmConsol::makeCurrent(const QString &name)
{
    if (name.compare(m_database, Qt::CaseInsensitive) == 0 && name == Job().GetDatabaseName())
        return;
    Job().SetDatabaseName(name);
    m_database = name;
    m_status->setText(QStringLiteral("Текущая база %1").arg(name));
    findChild<QGroupBox *>(QStringLiteral("GBUsers"))->setTitle(QStringLiteral("Список пользователей базы %1").arg(name));
    findChild<QGroupBox *>(QStringLiteral("GBGroups"))->setTitle(QStringLiteral("Список групп базы %1").arg(name));
}

void TFrmConsol::enableDatabaseCommands(bool on)
{
    for (const QString &n : m_databaseCommands)
        if (QAction *a = Item(n))
            a->setEnabled(on);
    m_replaceMenu->setEnabled(on);
    Button(QStringLiteral("BtnDbDrop"))->setEnabled(on);
}

bool TFrmConsol::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (watched == m_databases)
            close();
        else
            RunCommand([this] { ShowPage(kPageDatabases); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmConsol::DropDatabase()
{
    QListWidgetItem *item = m_databases->currentItem();
    if (!item)
        return;
    // Enter keeps the database: only a deliberate OK drops it.
    tvrx::TMessageRequest ask{QStringLiteral("Если Вы удалите базу, вся информация,\r\nсодержащаяся в ней будет УТЕРЯНА\r\nПродолжить?"),
                              tvrx::TMsgKind::Warning, QMessageBox::Ok | QMessageBox::Cancel};
    ask.defaultButton = QMessageBox::Cancel;
    ask.caption = QCoreApplication::applicationName();
    if (tvrx::MessageDlg(ask) != QMessageBox::Ok)
        return;
    const QString name = item->data(Qt::UserRole + 1).toString();
    if (name == m_database) {
        // The job's own connection to it would hold the drop back.
        Job().SetDatabaseName(QString());
        m_database.clear();
    }
    Job().Databases()->Drop(name);
    delete item;
    databaseSelectionChanged();
}

// --- logins ------------------------------------------------------------------------------------

void TFrmConsol::loadLogins()
{
    const QStringList logins = TConsolPages(Job()).Logins();
    m_logins->clear();
    m_logins->addItems(logins);
    if (m_logins->count())
        m_logins->setCurrentRow(0);
    const bool on = m_logins->currentItem() != nullptr;
    for (const char *n : {"BtnLoginView", "BtnLoginEdit", "BtnLoginDrop"})
        Button(QLatin1String(n))->setEnabled(on);
    m_logins->setFocus();
}

void TFrmConsol::AddLogin()
{
    QString name, password;
    if (!EditLoginDialog(name, password))
        return;
    Job().Logins()->Add(name, password);
    loadLogins();
}

void TFrmConsol::EditLogin()
{
    QListWidgetItem *item = m_logins->currentItem();
    if (!item)
        return;
    QString name = item->text(), password;
    // The name is the selected login's: it cannot be edited into another's.
    if (!EditLoginDialog(name, password, true))
        return;
    Job().Logins()->Get(item->text())->SetPassword(password);
}

void TFrmConsol::DropLogin()
{
    QListWidgetItem *item = m_logins->currentItem();
    if (!item)
        return;
    if (!ConsolConfirm(QStringLiteral("Удалить входной идентификатор %1 ").arg(item->text())))
        return;
    Job().Logins()->Drop(item->text());
    loadLogins();
}

void TFrmConsol::ViewLogin()
{
    if (QListWidgetItem *item = m_logins->currentItem())
        ShowLoginInfo(*Job().Logins()->Get(item->text()));
}

// --- users ---------------------------------------------------------------------------------------

QString TFrmConsol::selectedUser() const
{
    QTreeWidgetItem *item = m_users->currentItem();
    return item ? item->text(0) : QString();
}

void TFrmConsol::loadUsers(const QString &reselect)
{
    m_userGroups->clear();
    const QList<TUserRow> rows = TConsolPages(Job()).Users();
    QList<QTreeWidgetItem *> items;
    {
        const QSignalBlocker block(m_users);
        m_users->clear();
        m_userNames.clear();
        items.reserve(rows.size());
        for (const TUserRow &r : rows) {
            items << new QTreeWidgetItem({r.user, r.login});
            m_userNames << r.user;
        }
        m_users->addTopLevelItems(items);
    }
    for (const char *n : {"BtnUserEdit", "BtnUserDrop", "BtnUserGrant"})
        Button(QLatin1String(n))->setEnabled(false);
    if (!reselect.isEmpty()) {
        for (QTreeWidgetItem *item : items)
            if (item->text(0).startsWith(reselect)) {
                m_users->setCurrentItem(item);
                break;
            }
    }
    // The focus makes the first row current when none is: its handler runs.
    m_users->setFocus();
}

void TFrmConsol::userSelected()
{
    QTreeWidgetItem *item = m_users->currentItem();
    m_userGroups->clear();
    for (const char *n : {"BtnUserEdit", "BtnUserDrop", "BtnUserGrant"})
        Button(QLatin1String(n))->setEnabled(item != nullptr);
    if (!item)
        return;
    findChild<QGroupBox *>(QStringLiteral("GBUserGroups"))
        ->setTitle(QStringLiteral("Группы пользователя %1").arg(item->text(0)));
    m_userGroups->addItems(TConsolPages(Job()).UserGroups(item->text(0)));
}

void TFrmConsol::EditUser(bool editing)
{
    const QString user = selectedUser();
    if (editing && user.isEmpty()) {
        ConsolError(QStringLiteral("Выберите пользователя !"));
        return;
    }
    TConsolPages pages(Job());
    const QStringList groups = pages.Groups();
    QStringList logins, current;
    QString login;
    if (editing) {
        login = m_users->currentItem()->text(1);
        logins << login;
        current = pages.UserGroups(user);
    } else {
        Job().ListLoginsWithoutUser(logins);
    }
    TFrmnewuser dialog;
    SetupUserDialog(dialog, m_database, logins, !editing, groups, user, login, current);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    if (!ConsolConfirm((editing ? QStringLiteral("Исправить параметры пользователя %1 (входной идентификатор %2)")
                                : QStringLiteral("Добавить пользователя %1 (входной идентификатор %2)"))
                           .arg(dialog.userName, dialog.login)))
        return;
    if (!editing) {
        Job().Users()->Add(dialog.login, dialog.userName, schema::kGrantDefault,
                           dialog.groups.isEmpty() ? QString() : dialog.groups.first());
        const auto added = Job().Users()->Get(dialog.userName);
        for (int i = 1; i < dialog.groups.size(); ++i)
            added->AddToGroup(dialog.groups.at(i));
    } else {
        const auto edited = Job().Users()->Get(user);
        for (const QString &g : current)
            if (!dialog.groups.contains(g))
                edited->LeaveGroup(g);
        for (const QString &g : dialog.groups)
            if (!current.contains(g))
                edited->AddToGroup(g);
    }
    loadUsers(dialog.userName);
    findChild<QGroupBox *>(QStringLiteral("GBUserGroups"))
        ->setTitle(QStringLiteral("Группы пользователя %1 (%2)").arg(dialog.userName, dialog.login));
}

void TFrmConsol::DropUser()
{
    const QString user = selectedUser();
    if (user.isEmpty()) {
        ConsolError(QStringLiteral("Выберите пользователя"));
        return;
    }
    if (!ConsolConfirm(QStringLiteral("Удалить пользователя %1  базы %2").arg(user, m_database)))
        return;
    Job().Users()->Drop(user);
    loadUsers();
}

void TFrmConsol::GrantRights() { Job().GrantToAllUsers(schema::kGrantDefault); }

// --- groups ---------------------------------------------------------------------------------------

void TFrmConsol::loadGroups()
{
    const QStringList groups = TConsolPages(Job()).Groups();
    {
        const QSignalBlocker block(m_groups);
        m_groups->clear();
        m_groups->addItems(groups);
    }
    m_members->clear();
    if (m_groups->count())
        m_groups->setCurrentRow(0);
    groupSelected();
    m_groups->setFocus();
}

void TFrmConsol::groupSelected()
{
    QListWidgetItem *item = m_groups->currentItem();
    for (const char *n : {"BtnGroupDelete", "BtnGroupGrant"})
        Button(QLatin1String(n))->setEnabled(item != nullptr);
    m_members->clear();
    if (!item)
        return;
    findChild<QGroupBox *>(QStringLiteral("GBMembers"))->setTitle(QStringLiteral(" Пользователи группы %1").arg(item->text()));
    for (const QString &m : TConsolPages(Job()).GroupMembers(item->text()))
        new QTreeWidgetItem(m_members, {m, m});
}

void TFrmConsol::AddGroup()
{
    QString name;
    if (!tvrx::InputQuery(QStringLiteral("Новая группа пользователей базы %1 ").arg(m_database),
                          QStringLiteral("введите имя новой группы :"), name)
        || name.trimmed().isEmpty())
        return;
    Job().Groups()->Add(name.trimmed());
    loadGroups();
}

void TFrmConsol::DeleteGroup()
{
    QListWidgetItem *item = m_groups->currentItem();
    if (!item) {
        ConsolError(QStringLiteral("Выберите группу"));
        return;
    }
    if (!ConsolConfirm(QStringLiteral("Удалить группу пользователей %1 ").arg(item->text())))
        return;
    Job().Groups()->Delete(item->text());
    loadGroups();
}

// --- service ----------------------------------------------------------------------------------------

void TFrmConsol::Backup()
{
    TAdminIni ini;
    const QString last = ini.LastBackupFile();
    Tfrmbk dialog(this);
    SetupBackupDialog(dialog, m_database, m_database + QStringLiteral(" backup"), Job().GetFileSystem(), Job().GetBackup(),
                      last);
    if (tvrx::ExecModal(dialog) == QDialog::Accepted)
        ini.SetLastBackupFile(dialog.backupFile);
}

void TFrmConsol::Restore()
{
    Tfrmrst dialog(this);
    // The archive last written is the one most often restored.
    SetupRestoreDialog(dialog, m_database, TAdminIni().LastBackupFile(), Job().GetFileSystem(), Job().GetRestore(),
                       DatabaseNames());
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    ReloadDatabases(dialog.database);
    m_pages->setCurrentIndex(kPageDatabases);
    m_databases->setFocus();
}

void TFrmConsol::CheckDatabase()
{
    if (!ConsolConfirm(QStringLiteral("Вы хотите выполнить полную проверку и исправление базы %1?").arg(m_database)))
        return;
    const schema::TCheckReport report = Job().CheckDatabase();
    // What the repair could not mend must not pass for a clean check.
    if (!report.sound) {
        ShowResultWindow(QStringLiteral("Проверка базы %1").arg(m_database), report.findings);
        return;
    }
    ConsolInform(QStringLiteral("Полная проверка и исправление базы %1 завершена !").arg(m_database));
}

void TFrmConsol::CheckLanguage()
{
    if (Job().CheckDefaultLanguage(false)) {
        ConsolInform(QStringLiteral("Язык сервера английский"));
        return;
    }
    tvrx::TMessageRequest ask{QStringLiteral("Язык сервера НЕ английский\r\nПрограмма Марел Tavrix может работать не корректно\r\n"
                                             "Исправить язык сервера?"),
                              tvrx::TMsgKind::Warning, QMessageBox::Ok | QMessageBox::Cancel};
    ask.defaultButton = QMessageBox::Cancel;
    if (tvrx::MessageDlg(ask) == QMessageBox::Ok)
        Job().CheckDefaultLanguage(true);
}

void TFrmConsol::SystemInformation()
{
    int major = 0, minor = 0;
    QString server;
    Job().GetVersion(major, minor, server);
    ShowSystemInformation(major, minor, server);
}

void TFrmConsol::closeEvent(QCloseEvent *event)
{
    if (!m_ended && tvrx::MessageDlg(QStringLiteral("Вы хотите завершить работу ?"), tvrx::TMsgKind::Confirmation,
                                     QMessageBox::Ok | QMessageBox::Cancel)
                        != QMessageBox::Ok) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace admin
