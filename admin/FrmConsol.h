#pragma once
// MarAdmin's one window: the server's databases, its logins, a database's
// users and groups, backup, restore and check, over one server job kept
// for the whole run.
//
// The maintenance commands of the scenario file and the script add-ins
// live in files of their own and plug in through RegisterConsolPlugin: the
// window calls each plug-in from its create event with itself, and the
// plug-in connects the window's items to its commands (SetCommand), adds
// the script items (ScriptMenu) and shows what it serves. An item nobody
// connects stays hidden.

#include "Schema/PrepareDb.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace admin {

class TFrmConsol;

// The process-wide connection values, kept between connects.
struct TConsolConnection {
    QString server = QStringLiteral("(local)");
    QString login = QStringLiteral("sa");
    QString password;
};
TConsolConnection &ConsolConnection();

// Called from every new window's create event; an error is shown and the
// window opens all the same.
using TConsolPlugin = std::function<void(TFrmConsol &)>;
void RegisterConsolPlugin(TConsolPlugin plugin);

// How a job is made for a server name; tests and the program set it.
using TConsolJobMaker = std::function<std::shared_ptr<schema::IMakeDBReady>(const QString &server)>;
void SetConsolJobMaker(TConsolJobMaker maker);

class TFrmConsol : public QMainWindow {
public:
    enum Page { kPageDatabases = 0, kPageEmpty = 1, kPageLogins = 2, kPageUsers = 3, kPageGroups = 4 };

    explicit TFrmConsol(QWidget *parent = nullptr);
    ~TFrmConsol() override;

    // The first idle moment's work: the job, the connect dialog, the list.
    // Runs once; its failure is shown and ends the program.
    void FirstIdle();
    // True once the run was ended by the first idle moment's failure.
    bool Ended() const { return m_ended; }

    // --- what the plug-ins use -------------------------------------------------------
    schema::IMakeDBReady &Job() const;
    bool HasJob() const { return bool(m_job); }
    QString CurrentDatabase() const { return m_database; }
    // The program's folder, ending in "/".
    QString ProgramFolder() const;
    QStringList DatabaseNames() const;
    // A menu item, tool or button of the window by its object name (for
    // instance "NReplaceTavrix", "NSqlFile", "BtnAddSklad"); null for none.
    QAction *Item(const QString &name) const;
    QPushButton *Button(const QString &name) const;
    // Connects the item or button to Command (run busy, its error shown)
    // and shows it.
    void SetCommand(const QString &name, std::function<void()> command);
    // The "Замена" menu where the script items go after their separator.
    QMenu *ScriptMenu() const { return m_replaceMenu; }
    // Runs a command with the busy cursor, its error shown.
    void RunCommand(const std::function<void()> &command);
    // Reloads page 0 and selects Name when it is listed (without making it current).
    void ReloadDatabases(const QString &highlight = QString());

    // --- the commands (for the menu, the buttons and the tests) --------------------------
    void ShowPage(int page);
    int CurrentPage() const;
    void Connect();
    void Reconnect();
    void Disconnect();
    void DropDatabase();
    void AddLogin();
    void EditLogin();
    void DropLogin();
    void ViewLogin();
    void EditUser(bool editing);
    void DropUser();
    void GrantRights();
    void AddGroup();
    void DeleteGroup();
    void Backup();
    void Restore();
    void CheckDatabase();
    void CheckLanguage();
    void SystemInformation();

    // The page's lists, by their object names.
    QListWidget *DatabaseList() const { return m_databases; }
    QListWidget *LoginList() const { return m_logins; }
    QTreeWidget *UserView() const { return m_users; }
    QListWidget *UserGroupList() const { return m_userGroups; }
    QListWidget *GroupList() const { return m_groups; }
    QTreeWidget *MemberView() const { return m_members; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &caption, const char *name, void (TFrmConsol::*command)());
    QPushButton *addButton(QWidget *page, const QString &caption, const char *name, std::function<void()> command);
    void makeCurrent(const QString &name);
    void databaseSelectionChanged();
    void enableDatabaseCommands(bool on);
    void loadLogins();
    void loadUsers(const QString &reselect = QString());
    void userSelected();
    void loadGroups();
    void groupSelected();
    QString selectedUser() const;
    void connectWith(const TConsolConnection &values);

    std::shared_ptr<schema::IMakeDBReady> m_job;
    QString m_database;
    bool m_windowsAuth = false;
    bool m_firstIdleDone = false;
    bool m_ended = false;
    QStringList m_userNames;
    QStringList m_databaseCommands; // object names enabled by a selected database

    QStackedWidget *m_pages = nullptr;
    QListWidget *m_databases = nullptr;
    QListWidget *m_logins = nullptr;
    QTreeWidget *m_users = nullptr;
    QListWidget *m_userGroups = nullptr;
    QListWidget *m_groups = nullptr;
    QTreeWidget *m_members = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_serverMenu = nullptr;
    QMenu *m_replaceMenu = nullptr;
};

} // namespace admin
