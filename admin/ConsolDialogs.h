#pragma once
// The administrator's small dialogs: connecting to a server, a login and
// its password, the view of a login's databases, a database user with its
// groups, a new database's name, the scenario file of a version change, the
// system information and the result of a SQL file. Each is made when its
// command runs and answers through its function; questions and errors go
// through the message router (clientui/MessageDlg.h).

#include "Schema/PrepareDb.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace admin {

// The error dialog of the administrator: the error icon and the one button Yes.
void ConsolError(const QString &text);
// A question with OK and No; true for OK.
bool ConsolConfirm(const QString &text);
// An information with OK.
void ConsolInform(const QString &text);

// --- connect ------------------------------------------------------------------------

class TFrmSQLLog : public QDialog {
public:
    explicit TFrmSQLLog(QWidget *parent = nullptr);
    QComboBox *CB_SERVERNAME;
    QButtonGroup *RadioGroup1; // 0 "Windows NT", 1 "SQLServer"
    QLineEdit *LoginID;
    QLineEdit *UserPassword;
    QString acceptedServer;
    void OKBtnClick();

private:
    void authChanged();
    QList<QWidget *> m_loginWidgets;
};

// The connect dialog over the job's server list; the arguments change on OK.
bool ShowServerConnectDialog(schema::IMakeDBReady &job, QString &server, QString &login, QString &password,
                             bool &windowsAuth);

// --- logins ---------------------------------------------------------------------------

class TForm_in : public QDialog {
public:
    // Editing: the name is the login's own and cannot be changed.
    explicit TForm_in(bool editing, QWidget *parent = nullptr);
    QLineEdit *EditUserName;
    QLineEdit *EditUserId;
    QString name;
    QString password;
    void OKBtnClick();
};

// The login dialog; Editing fixes the name. The arguments change on OK.
bool EditLoginDialog(QString &name, QString &password, bool editing = false);

// The login's name and the databases where it is a user.
void ShowLoginInfo(schema::ILogin &login);

// --- users ----------------------------------------------------------------------------

class TFrmnewuser : public QDialog {
public:
    explicit TFrmnewuser(QWidget *parent = nullptr);
    QComboBox *CBLogins;
    QLineEdit *User;
    QListWidget *LBGroups;
    // Results.
    QString login;
    QString userName;
    QStringList groups;
    void OKBtnClick();
};

// Fills the user dialog. For an edit the caller gives the user, its login
// and its current groups, which come ticked; login and name are fixed.
void SetupUserDialog(TFrmnewuser &dialog, const QString &database, const QStringList &logins, bool isNew,
                     const QStringList &groups, const QString &user = QString(), const QString &userLogin = QString(),
                     const QStringList &currentGroups = QStringList());

// --- databases ------------------------------------------------------------------------

class TFrmCrtBase : public QDialog {
public:
    explicit TFrmCrtBase(QWidget *parent = nullptr);
    QLineEdit *DBname;
    QString name;
    void OKBtnClick();
};

// The name of a new database, confirmed; false when cancelled.
bool AskNewDatabaseName(QString &name);

class TFrmnewbase : public QDialog {
public:
    explicit TFrmnewbase(QWidget *parent = nullptr);
    QLabel *NameBase;
    QLineEdit *PathZAMENA;
    QString database;
    QString scenarioFile; // the result
    void BtnFolderClick();
    void OKBtnClick();
};

void SetupReplaceDialog(TFrmnewbase &dialog, const QString &database, const QString &scenarioFile);

// --- information ----------------------------------------------------------------------

void ShowSystemInformation(int major, int minor, const QString &serverVersion);

// The messages of a SQL file run under Caption.
class TFrnResult : public QDialog {
public:
    explicit TFrnResult(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
};
void ShowResultWindow(const QString &caption, const QStringList &lines);

} // namespace admin
