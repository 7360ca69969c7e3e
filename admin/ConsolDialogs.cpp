/*
 * Asks the administrator for connection, login, user and database details, shows a few read-only
 * windows, and supplies the message helpers that the backup dialogs use too. In the input dialogs,
 * OK calls OKBtnClick, which either reports an error and leaves the dialog open or copies the
 * checked values into public members and accepts. Callers should read those members after
 * ExecModal has returned Accepted. The functions that wrap a whole dialog follow this rule and
 * leave their reference arguments unchanged on Cancel.
 */
#include "admin/ConsolDialogs.h"

#include "admin/model/ConsolPages.h"

#include "clientui/MessageDlg.h"
#include "platform/db/Logins.h"
#include "clientui/HelpTopics.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

using tvrx::TMsgKind;

void ConsolError(const QString &text) { tvrx::MessageDlg(text, TMsgKind::Error, QMessageBox::Yes); }

// Any answer other than OK counts as a refusal, so callers go on after explicit consent alone.
bool ConsolConfirm(const QString &text)
{
    return tvrx::MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
}

void ConsolInform(const QString &text) { tvrx::MessageDlg(text, TMsgKind::Information, QMessageBox::Ok); }

namespace {

// OK and Cancel under the dialog's fields, OK calling its checks.
template <class Dialog>
QDialogButtonBox *consolButtons(Dialog *dialog, const QString &cancelText = QString())
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    if (!cancelText.isEmpty())
        box->button(QDialogButtonBox::Cancel)->setText(cancelText);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->OKBtnClick(); });
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLineEdit *consolEdit(QWidget *parent, const char *name, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

// --- connect ------------------------------------------------------------------------

TFrmSQLLog::TFrmSQLLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSQLLog"));
    setWindowTitle(QStringLiteral("Соединение с сервером"));
    auto *form = new QFormLayout;
    CB_SERVERNAME = new QComboBox(this);
    CB_SERVERNAME->setObjectName(QStringLiteral("CB_SERVERNAME"));
    CB_SERVERNAME->setEditable(true);
    form->addRow(QStringLiteral("SQL Сервер "), CB_SERVERNAME);

    auto *auth = new QGroupBox(QStringLiteral("Аутентификация"), this);
    auto *authLayout = new QVBoxLayout(auth);
    // The ids are the positions in the list below: 0 is Windows NT and 1 is SQLServer.
    // authChanged, OKBtnClick and ShowServerConnectDialog all compare with these numbers, so
    // reordering the items would swap their meaning.
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("Windows NT"), QStringLiteral("SQLServer")};
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), auth);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(b, i);
        authLayout->addWidget(b);
    }
    // Server authentication is the starting choice. It matches the login fields, which start
    // enabled, so authChanged need not run here.
    RadioGroup1->button(1)->setChecked(true);
    form->addRow(auth);

    LoginID = consolEdit(this, "LoginID");
    UserPassword = consolEdit(this, "UserPassword", true);
    auto *loginLabel = new QLabel(QStringLiteral("Входной идентификатор"), this);
    auto *passwordLabel = new QLabel(QStringLiteral("Пароль"), this);
    form->addRow(loginLabel, LoginID);
    form->addRow(passwordLabel, UserPassword);
    // The labels are listed with their fields so that authChanged greys out both together.
    m_loginWidgets = {LoginID, UserPassword, loginLabel, passwordLabel};
    // idClicked comes from the user's clicks and not from setChecked. Code that checks a button
    // itself has to call authChanged afterwards.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { authChanged(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(consolButtons(this));
}

void TFrmSQLLog::authChanged()
{
    const bool serverAuth = RadioGroup1->checkedId() == 1;
    for (QWidget *w : m_loginWidgets)
        w->setEnabled(serverAuth);
}

// A login is required for server authentication alone, and blanks do not count as one. The server
// name is required in both modes. The password is not checked here, so an empty one goes through.
void TFrmSQLLog::OKBtnClick()
{
    if (RadioGroup1->checkedId() == 1 && LoginID->text().trimmed().isEmpty()) {
        ConsolError(QStringLiteral("Введите входной идентификатор пользователя !"));
        return;
    }
    const QString server = CB_SERVERNAME->currentText().trimmed();
    // A typed server joins the list when it is not there yet. findText compares the whole text and
    // its case, so "SRV" and "srv" are two entries.
    if (!server.isEmpty() && CB_SERVERNAME->findText(server) < 0)
        CB_SERVERNAME->addItem(server);
    if (server.isEmpty()) {
        ConsolError(QStringLiteral("Введите имя сервера !"));
        return;
    }
    acceptedServer = server;
    accept();
}

// The references carry the starting values in and the answers out. After Cancel they still hold
// what the caller passed.
bool ShowServerConnectDialog(schema::IMakeDBReady &job, QString &server, QString &login, QString &password,
                             bool &windowsAuth)
{
    TFrmSQLLog dialog;
    QStringList servers;
    job.ListServers(servers);
    // The server used so far may be missing from what ListServers found. It is added so that it
    // can be picked again, unless it is blank.
    if (!server.trimmed().isEmpty() && !servers.contains(server))
        servers << server;
    dialog.CB_SERVERNAME->addItems(servers);
    // Comes after addItems, which makes the first entry current in an empty combo box. With an
    // empty server the field ends up empty.
    dialog.CB_SERVERNAME->setCurrentText(server);
    dialog.LoginID->setText(login);
    dialog.UserPassword->setText(password);
    // Without a known login the cursor starts there; otherwise it starts at the server.
    if (login.isEmpty())
        dialog.LoginID->setFocus();
    else
        dialog.CB_SERVERNAME->setFocus();
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The name as OKBtnClick trimmed it, so " SRV " comes back as "SRV".
    server = dialog.acceptedServer;
    login = dialog.LoginID->text().trimmed();
    // The password goes as typed: blanks are part of it.
    password = dialog.UserPassword->text();
    // Login and password are handed back in both modes, as their disabled fields keep their text.
    // The caller has to look at this flag before using them.
    windowsAuth = dialog.RadioGroup1->checkedId() == 0;
    return true;
}

// --- logins ---------------------------------------------------------------------------

TForm_in::TForm_in(bool editing, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_in"));
    setWindowTitle(QStringLiteral("Входной идентификатора и пароль"));
    auto *form = new QFormLayout;
    EditUserName = consolEdit(this, "EditUserName");
    // For an existing login the name is fixed and the password alone can change.
    EditUserName->setReadOnly(editing);
    // Holds the password, in spite of its name, and is therefore masked.
    EditUserId = consolEdit(this, "EditUserId", true);
    form->addRow(QStringLiteral("Входной идентификатор "), EditUserName);
    form->addRow(QStringLiteral("Пароль"), EditUserId);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QDialogButtonBox *buttons = consolButtons(this, QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
}

// The check functions return the text of an error, or an empty string when the value is good. The
// password is checked once the name has passed, so the user sees one message at a time.
void TForm_in::OKBtnClick()
{
    QString used;
    QString message = CheckLoginName(EditUserName->text(), used);
    if (message.isEmpty())
        message = CheckLoginPassword(EditUserId->text());
    if (!message.isEmpty()) {
        ConsolError(message);
        return;
    }
    // Takes the name that CheckLoginName handed back and not the raw field text. The password is
    // kept exactly as typed.
    name = used;
    password = EditUserId->text();
    accept();
}

bool EditLoginDialog(QString &name, QString &password, bool editing)
{
    TForm_in dialog(editing);
    // The starting name is cut to the longest length the catalogue allows. When editing, the field
    // is read-only, so the cut name is also the one that gets checked and returned.
    dialog.EditUserName->setText(name.left(mrl::db::LoginCatalogue::MaxNameLength));
    dialog.EditUserId->setText(password);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    name = dialog.name;
    password = dialog.password;
    return true;
}

// For display alone: OK and Cancel both just close the window, and the result is not looked at.
// The mappings are read once, before the window opens. The widgets belong to the local dialog and
// are freed when the function returns.
void ShowLoginInfo(schema::ILogin &login)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FrmLogin"));
    dialog.setWindowTitle(QStringLiteral("Входной идентификатор пользователя"));
    auto *tabs = new QTabWidget(&dialog);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *name = new QLabel(login.GetName(), page);
    name->setObjectName(QStringLiteral("Login"));
    form->addRow(QStringLiteral("Входной идентификатор"), name);
    auto *list = new QTreeWidget(page);
    list->setObjectName(QStringLiteral("LV_LoginUser"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Имя базы"), QStringLiteral("Пользователь")});
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 300);
    for (int i = 0; i < login.MappingCount(); ++i) {
        const schema::TLoginMapping m = login.GetMapping(i);
        new QTreeWidgetItem(list, {m.DatabaseName, m.UserName});
    }
    form->addRow(list);
    tabs->addTab(page, QStringLiteral("Общие сведения"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    tvrx::ExecModal(dialog);
}

// --- users ----------------------------------------------------------------------------

TFrmnewuser::TFrmnewuser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmnewuser"));
    auto *form = new QFormLayout;
    CBLogins = new QComboBox(this);
    CBLogins->setObjectName(QStringLiteral("CBLogins"));
    User = consolEdit(this, "User");
    form->addRow(QStringLiteral("Пользователь сервера"), CBLogins);
    form->addRow(QStringLiteral("Имя пользователя базы"), User);
    auto *groupBox = new QGroupBox(QStringLiteral("Группы базы"), this);
    auto *groupLayout = new QVBoxLayout(groupBox);
    LBGroups = new QListWidget(groupBox);
    LBGroups->setObjectName(QStringLiteral("LBGroups"));
    groupLayout->addWidget(LBGroups);
    // Proposes the login as the user name on each change of login, replacing what was typed
    // before. Code that sets both must set the login first, as SetupUserDialog does.
    connect(CBLogins, &QComboBox::currentTextChanged, this, [this](const QString &text) { User->setText(text); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(groupBox);
    layout->addWidget(consolButtons(this));
}

void TFrmnewuser::OKBtnClick()
{
    // The index is -1 until a login has been picked, the state in which SetupUserDialog leaves a
    // new user.
    if (CBLogins->currentIndex() < 0 || CBLogins->currentText().isEmpty()) {
        ConsolError(QStringLiteral("Выберите входное имя пользователя !"));
        return;
    }
    if (User->text().trimmed().isEmpty()) {
        ConsolError(QStringLiteral("Введите имя пользователя !"));
        return;
    }
    login = CBLogins->currentText();
    userName = User->text().trimmed();
    // Emptied first, so the result holds the groups checked at this press of OK and nothing from
    // before.
    groups.clear();
    for (int i = 0; i < LBGroups->count(); ++i)
        if (LBGroups->item(i)->checkState() == Qt::Checked)
            groups << LBGroups->item(i)->text();
    accept();
}

// Prepares the dialog for a new user or for an existing one, whose login and name are then locked
// so that the groups alone can change. It adds to the lists without clearing them, so call it once
// per dialog.
void SetupUserDialog(TFrmnewuser &dialog, const QString &database, const QStringList &logins, bool isNew,
                     const QStringList &groups, const QString &user, const QString &userLogin,
                     const QStringList &currentGroups)
{
    dialog.setWindowTitle(QStringLiteral("Добавление пользователя базы %1").arg(database));
    dialog.CBLogins->addItems(logins);
    // addItems has made the first login current and, through the text signal, copied it into the
    // user name. Both are reset here, so a new user starts with nothing chosen.
    dialog.CBLogins->setCurrentIndex(-1);
    dialog.User->clear();
    for (const QString &g : groups) {
        auto *item = new QListWidgetItem(g, dialog.LBGroups);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // For a new user every group starts unchecked, whatever currentGroups holds. Otherwise the
        // groups found in currentGroups are checked; a name there that is missing from groups gets
        // no row.
        item->setCheckState(!isNew && currentGroups.contains(g) ? Qt::Checked : Qt::Unchecked);
    }
    if (isNew)
        return;
    // This combo box is not editable, so userLogin has to be one of logins. A name that is not
    // there would leave the index at -1, which OKBtnClick refuses. The user name follows, because
    // changing the login overwrites it.
    dialog.CBLogins->setCurrentText(userLogin);
    dialog.User->setText(user);
    dialog.CBLogins->setEnabled(false);
    dialog.User->setEnabled(false);
}

// --- databases ------------------------------------------------------------------------

TFrmCrtBase::TFrmCrtBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCrtBase"));
    setWindowTitle(QStringLiteral("Создание базы"));
    auto *form = new QFormLayout;
    DBname = consolEdit(this, "DBname");
    form->addRow(QStringLiteral("Название базы"), DBname);
    // The limit comes from kMaxDatabaseName, so the length in the hint follows that constant.
    auto *rule = new QLabel(QStringLiteral("Имя базы: латинские буквы, цифры и знак «_», первой — буква, не длиннее %1 знаков.")
                                .arg(kMaxDatabaseName),
                            this);
    rule->setWordWrap(true);
    form->addRow(rule);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(consolButtons(this));
}

// The question shows the name that CheckDatabaseName handed back, so the user agrees to the very
// name that is stored. Refusing it returns to the dialog with the text kept.
void TFrmCrtBase::OKBtnClick()
{
    QString used;
    const QString message = CheckDatabaseName(DBname->text(), used);
    if (!message.isEmpty()) {
        ConsolError(message);
        return;
    }
    if (!ConsolConfirm(QStringLiteral("Вы хотите создать базу %1 на сервере ?").arg(used)))
        return;
    name = used;
    accept();
}

// Only asks for the name and does not create the database. Name stays as it was on Cancel.
bool AskNewDatabaseName(QString &name)
{
    TFrmCrtBase dialog;
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    name = dialog.name;
    return true;
}

TFrmnewbase::TFrmnewbase(QWidget *parent) : QDialog(parent)
{
    tvrx::InstallHelpKey(this, 45);
    setObjectName(QStringLiteral("Frmnewbase"));
    auto *form = new QFormLayout;
    NameBase = new QLabel(this);
    NameBase->setObjectName(QStringLiteral("NameBase"));
    form->addRow(QStringLiteral("База"), NameBase);
    auto *group = new QGroupBox(QStringLiteral("Файл замены версии"), this);
    auto *row = new QHBoxLayout(group);
    PathZAMENA = consolEdit(group, "PathZAMENA");
    auto *browse = new QPushButton(QStringLiteral("Просмотр"), group);
    browse->setObjectName(QStringLiteral("BtnFolder"));
    browse->setToolTip(QStringLiteral("Если файл замена версии находятся в другой папке нажмите кнопку просмотр !"));
    connect(browse, &QPushButton::clicked, this, [this] { BtnFolderClick(); });
    row->addWidget(PathZAMENA);
    row->addWidget(browse);
    form->addRow(group);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(consolButtons(this));
}

// Browses this computer's files through Qt, unlike the backup dialogs, which browse the server's.
// The dialog opens at the path now in the field, and Cancel leaves the field alone.
void TFrmnewbase::BtnFolderClick()
{
    QFileDialog dialog(this, QStringLiteral("Выберите файл замены"), PathZAMENA->text(),
                       QStringLiteral("Файл сценария (*.scn);;Все файлы (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (tvrx::ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        PathZAMENA->setText(dialog.selectedFiles().first());
}

void TFrmnewbase::OKBtnClick()
{
    const QString path = PathZAMENA->text().trimmed();
    // isFile is false for a folder and for a path that does not exist, so both are refused here,
    // before the question is asked.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        tvrx::MessageDlg(QStringLiteral("Неправильно выбрана папка замены !"), TMsgKind::Error, QMessageBox::Ok);
        return;
    }
    if (!ConsolConfirm(QStringLiteral("Вы хотите произвести замену версии Марел Tavrix для  базы %1 ?").arg(database)))
        return;
    scenarioFile = path;
    accept();
}

// Call it before the dialog is shown, since the question in OKBtnClick names the database stored
// here.
void SetupReplaceDialog(TFrmnewbase &dialog, const QString &database, const QString &scenarioFile)
{
    dialog.setWindowTitle(QStringLiteral("Замена версии Марел Tavrix для  базы %1").arg(database));
    dialog.database = database;
    dialog.NameBase->setText(database);
    dialog.PathZAMENA->setText(scenarioFile);
    // Filled already at this point, so after Cancel it still holds the starting path. Callers must
    // go by the dialog's result and not by whether this is empty.
    dialog.scenarioFile = scenarioFile;
}

// --- information ----------------------------------------------------------------------

void ShowSystemInformation(int major, int minor, const QString &serverVersion)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ShowSysInfo"));
    dialog.setWindowTitle(QStringLiteral("Системная информация"));
    auto *form = new QFormLayout;
    auto *library = new QLabel(QStringLiteral("%1.%2").arg(major).arg(minor), &dialog);
    library->setObjectName(QStringLiteral("LibraryVersion"));
    auto *server = new QLabel(serverVersion, &dialog);
    server->setObjectName(QStringLiteral("ServerVersion"));
    server->setWordWrap(true);
    form->addRow(QStringLiteral("Версия SQL-DMO"), library);
    form->addRow(QStringLiteral("Версия SQLServer"), server);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    tvrx::ExecModal(dialog);
}

TFrnResult::TFrnResult(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrnResult"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Each line of the result stays on one row, and long ones are reached by scrolling sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
    resize(640, 400);
}

// Joins the lines with a break between them, so three lines get two breaks and no empty row at the
// end. An empty list still opens the window, with no text in it. The call returns when the user
// closes the window.
void ShowResultWindow(const QString &caption, const QStringList &lines)
{
    TFrnResult dialog;
    dialog.setWindowTitle(caption);
    dialog.Memo1->setPlainText(lines.join(u'\n'));
    tvrx::ExecModal(dialog);
}

} // namespace admin
