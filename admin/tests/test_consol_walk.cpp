// MarAdmin walked through as an administrator would, on both engines:
// connecting, databases, logins, users and groups, rights, backup and
// restore through the dialogs and the wait window, check and information.

#include "admin/tests/ConsolFixture.h"
#include "admin/ConsolDialogs.h"
#include "testing/QStringPrinter.h"

#include "admin/model/AdminIni.h"

#include "platform/base/IniFile.h"
#include "platform/db/SqlError.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace admin::test {
namespace {

using ConsolWalkTest = ConsolTest;

TEST_P(ConsolWalkTest, TheFirstConnectCancelledEndsTheRun)
{
    // The answer to a dialog is registered before the step that opens it. The window is built
    // directly here, not through openWindow, because this test needs the first connect dialog to
    // be cancelled.
    expectDialog<TFrmSQLLog>([](TFrmSQLLog &d) { d.reject(); });
    TFrmConsol w;
    // Called by hand, so the first connect happens at a known point of the test.
    w.FirstIdle();
    EXPECT_TRUE(w.Ended());
    EXPECT_EQ(messages, QStringList{"Отказ от работы !!"});
}

TEST_P(ConsolWalkTest, AFailedReconnectSaysSoAndTheOldConnectionWorks)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    EXPECT_TRUE(w.DatabaseNames().contains(db));
    selectDatabase(db);
    takeMessages();
    // The right server and login with one character added to the password, so only the password
    // can be the cause of the failure.
    expectConnect(serverName, login, password + QStringLiteral("x"));
    trigger("NConnect");
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Не удаётся подсоединиться к серверу %1").arg(serverName)});
    // Refreshing the list needs a working connection, so finding the database again without a
    // message shows that the old one survived the failed attempt.
    click("BtnDbRefresh");
    EXPECT_TRUE(w.DatabaseNames().contains(db));
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(ConsolConnection().password, password) << "the values that work are kept";

    // "Отсоединение..." leaves nothing selected and the database commands off.
    trigger("NDisconnect");
    EXPECT_EQ(w.DatabaseList()->count(), 0);
    EXPECT_FALSE(w.Item("NBackup")->isEnabled());
    EXPECT_FALSE(w.Item("NUsers")->isEnabled());
}

TEST_P(ConsolWalkTest, ADatabaseIsDroppedOnlyWhenTheWarningIsAnsweredOk)
{
    // Two databases, so the test can also show that dropping one leaves the other alone.
    const QString keep = makeDatabase(), drop = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(drop);
    // Answers are looked up by the full text of the question, so this literal has to match the
    // program's text exactly, line breaks included.
    const QString warning = QStringLiteral("Если Вы удалите базу, вся информация,\r\nсодержащаяся в ней будет УТЕРЯНА\r\nПродолжить?");
    click("BtnDbDrop"); // Enter
    EXPECT_TRUE(w.DatabaseNames().contains(drop));
    answers[warning] = QMessageBox::Ok;
    click("BtnDbDrop");
    // The question came both times: once left to its default button and once answered OK.
    EXPECT_EQ(takeMessages().count(warning), 2);
    EXPECT_FALSE(w.DatabaseNames().contains(drop));
    // The list is read again from the server, so the name is gone there and not just from the
    // window.
    click("BtnDbRefresh");
    EXPECT_FALSE(w.DatabaseNames().contains(drop));
    EXPECT_TRUE(w.DatabaseNames().contains(keep));
}

// What Enter answers: never the loss of a database.
TEST_P(ConsolWalkTest, TheQuestionsEnterAnswers)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    const QString drop = QStringLiteral("Если Вы удалите базу, вся информация,\r\nсодержащаяся в ней будет УТЕРЯНА\r\nПродолжить?");
    const QString check = QStringLiteral("Вы хотите выполнить полную проверку и исправление базы %1?").arg(db);
    // The full check is answered No so that it does not run. The drop question gets no answer of
    // its own and falls to its default, which the table expects to be Cancel.
    answers[check] = QMessageBox::No;
    const struct {
        const char *action;
        QString question;
        QMessageBox::StandardButton enter;
    } cases[] = {
        {"BtnDbDrop", drop, QMessageBox::Cancel},
        {"NCheck", check, QMessageBox::Ok},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Buttons and menu items are reached by different helpers; the prefix of the name tells
        // which one to use.
        if (QByteArray(c.action).startsWith("Btn"))
            click(c.action);
        else
            trigger(c.action);
        // defaults holds the button Enter would press, whatever answer was really given: NCheck is
        // answered No, yet OK is expected here. A question that was never asked yields NoButton
        // and fails.
        EXPECT_EQ(defaults.value(c.question, QMessageBox::NoButton), c.enter);
    }
    EXPECT_TRUE(w.DatabaseNames().contains(db));
}

TEST_P(ConsolWalkTest, NewDatabaseNamesAreCheckedBeforeTheQuestion)
{
    // One text serves all the malformed names, with the typed name put in place of %1. Only the
    // empty name has a message of its own.
    const QString bad = QStringLiteral("Неверное имя базы \"%1\"! Именем базы является строка без пробелов латинских букв и "
                                       "цифр начинающаяся с буквы !");
    // 64 valid Latin letters, so nothing but the length can be the reason for the refusal.
    const QString tooLong = QString(64, u'b');
    const QList<std::pair<QString, QString>> cases = {
        {"", "Введите имя создаваемой базы !"},
        {"9base", bad.arg("9base")},
        {"new base", bad.arg("new base")},
        {"база", bad.arg("база")},
        {tooLong, bad.arg(tooLong)},
    };
    for (const auto &[typed, message] : cases) {
        TFrmCrtBase dialog;
        dialog.DBname->setText(typed);
        dialog.OKBtnClick();
        // Exactly one message: a bad name is refused before the question about creating the
        // database is asked.
        EXPECT_EQ(takeMessages(), QStringList{message}) << typed.toStdString();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    TFrmCrtBase dialog;
    // The spaces are cut off before the check and before the question, which names sklad_2. The
    // underscore and the digit are accepted after the first letter.
    dialog.DBname->setText(" sklad_2 ");
    answers[QStringLiteral("Вы хотите создать базу sklad_2 на сервере ?")] = QMessageBox::No;
    dialog.OKBtnClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "No leaves the dialog open";
    // With no answer registered the default button is used again, and the same dialog can then be
    // accepted without typing the name anew.
    answers.clear();
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name, "sklad_2");
}

TEST_P(ConsolWalkTest, LoginsAreAddedTheirPasswordsCheckedEditedAndDropped)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    const QString name = loginName();
    takeMessages();

    // Too long and empty passwords are refused; the dialog stays open.
    expectDialog<TForm_in>([&](TForm_in &d) {
        d.EditUserName->setText(name);
        // 31 characters is one more than the limit of 30 that the message names. The order
        // matters: below, the first refusal is taken as the one for length and the second as the
        // one for the empty password.
        for (const QString &refused : {QString(31, u'p'), QString()}) {
            d.EditUserId->setText(refused);
            d.OKBtnClick();
            EXPECT_NE(d.result(), QDialog::Accepted);
        }
        // The spaces at both ends belong to the password and are not trimmed: on SQLite the
        // database is opened below with exactly this string.
        d.EditUserId->setText(QStringLiteral(" first 1 "));
        d.OKBtnClick();
    });
    // The page with the logins is opened first, then its button is pressed.
    trigger("NLogins");
    click("BtnLoginAdd");
    const QStringList refusals = takeMessages();
    // Two messages for three tries, so the accepted password was taken without a word.
    ASSERT_EQ(refusals.size(), 2) << refusals.join(" | ").toStdString();
    EXPECT_TRUE(refusals.at(0).contains("30")) << refusals.at(0).toStdString();
    EXPECT_FALSE(refusals.at(1).isEmpty());
    QStringList listed;
    for (int i = 0; i < w.LoginList()->count(); ++i)
        listed << w.LoginList()->item(i)->text();
    // A hard check, because the position of the name in this list is used as the row to select
    // below.
    ASSERT_TRUE(listed.contains(name)) << listed.join(",").toStdString();

    if (!isPostgres()) {
        // The file's login is its user at once: it opens with its password.
        EXPECT_NO_THROW(mrl::db::Database::open(paramsOf(db, name, " first 1 "), "CONSOL_FIRST").remove());
    }

    // "Правка": the name is the selected login's and cannot be edited.
    w.LoginList()->setCurrentRow(listed.indexOf(name));
    expectDialog<TForm_in>([&](TForm_in &d) {
        EXPECT_EQ(d.EditUserName->text(), name);
        EXPECT_TRUE(d.EditUserName->isReadOnly());
        d.EditUserId->setText(QStringLiteral("second 2"));
        d.OKBtnClick();
    });
    click("BtnLoginEdit");
    EXPECT_TRUE(takeMessages().isEmpty());
    if (!isPostgres()) {
        // Both directions are needed: the old password must stop working and the new one must
        // work. If only the second were checked, an edit that left both valid would pass.
        EXPECT_THROW(mrl::db::Database::open(paramsOf(db, name, " first 1 "), "CONSOL_OLD"), mrl::db::SqlError);
        EXPECT_NO_THROW(mrl::db::Database::open(paramsOf(db, name, "second 2"), "CONSOL_NEW").remove());
    }

    // "Просмотр" lists where the login is a user.
    expectDialog<QDialog>([&](QDialog &d) {
        // The label is found by its object name, so renaming it in the dialog breaks this lookup.
        EXPECT_EQ(d.findChild<QLabel *>("Login")->text(), name);
        d.accept();
    });
    click("BtnLoginView");

    // The blank at the end is part of the question's text. The first click meets this No, and
    // after clear() the second one gets the default button and drops the login.
    answers[QStringLiteral("Удалить входной идентификатор %1 ").arg(name)] = QMessageBox::No;
    click("BtnLoginDrop");
    answers.clear();
    click("BtnLoginDrop");
    // The list is read afresh, as the earlier copy still holds the dropped name.
    listed.clear();
    for (int i = 0; i < w.LoginList()->count(); ++i)
        listed << w.LoginList()->item(i)->text();
    EXPECT_FALSE(listed.contains(name));
}

TEST_P(ConsolWalkTest, UsersWithGroupsAndGroupsWithoutFixedRoles)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    const QString name = loginName();
    // A login without a user: on PostgreSQL a server login, on SQLite the
    // file's own users are its logins, so its user goes first.
    expectDialog<TForm_in>([&](TForm_in &d) {
        d.EditUserName->setText(name);
        d.EditUserId->setText(QStringLiteral("Secret 9"));
        d.OKBtnClick();
    });
    trigger("NLogins");
    click("BtnLoginAdd");

    const QString sklad = groupName("sklad"), kassa = groupName("kassa");
    trigger("NGroups");
    // Two texts for two clicks: each press of BtnGroupAdd takes the next one as the name of its
    // group.
    inputs = {sklad, kassa};
    click("BtnGroupAdd");
    click("BtnGroupAdd");
    QStringList groups;
    for (int i = 0; i < w.GroupList()->count(); ++i)
        groups << w.GroupList()->item(i)->text();
    // Sorting makes the comparison independent of the order shown. Further down, positions in this
    // sorted copy are used as rows of the list, which works while the window shows the groups in
    // the same order.
    groups.sort();
    EXPECT_EQ(groups, QStringList({kassa, sklad}));
    for (const QString &g : groups)
        EXPECT_FALSE(g.compare("public", Qt::CaseInsensitive) == 0 || g.startsWith("pg_") || g.contains("admin"))
            << g.toStdString();

    trigger("NUsers");
    if (isPostgres()) {
        // A new user from a login that has none, with two groups.
        expectDialog<TFrmnewuser>([&](TFrmnewuser &d) {
            EXPECT_GE(d.CBLogins->findText(name), 0);
            d.CBLogins->setCurrentText(name);
            EXPECT_EQ(d.User->text(), name) << "the user name follows the login";
            // Ticks both groups on purpose, so that the later edit has one to take away.
            for (int i = 0; i < d.LBGroups->count(); ++i)
                d.LBGroups->item(i)->setCheckState(Qt::Checked);
            d.OKBtnClick();
        });
        click("BtnUserAdd");
    } else {
        // SQLite: the login made on the file is its user already, and no
        // login is left without one.
        expectDialog<TFrmnewuser>([&](TFrmnewuser &d) {
            EXPECT_EQ(d.CBLogins->count(), 0);
            // With no login to choose, OK must be refused. The dialog stays open after that, so it
            // has to be rejected explicitly.
            d.OKBtnClick();
            d.reject();
        });
        click("BtnUserAdd");
        EXPECT_EQ(takeMessages(), QStringList{"Выберите входное имя пользователя !"});
    }
    QTreeWidget *users = w.UserView();
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        if (users->topLevelItem(i)->text(0) == name)
            row = users->topLevelItem(i);
    // The row is dereferenced right after this, so a missing user must end the test here.
    ASSERT_TRUE(row) << "the new user is listed";
    EXPECT_EQ(row->text(1), name);
    users->setCurrentItem(row);

    // Edit: login and name fixed, groups ticked as they are; both chosen.
    expectDialog<TFrmnewuser>([&](TFrmnewuser &d) {
        EXPECT_FALSE(d.CBLogins->isEnabled());
        EXPECT_FALSE(d.User->isEnabled());
        // Sets each tick explicitly, so both engines end alike: on PostgreSQL kassa is taken away
        // from a user in two groups, on SQLite sklad is added to one for whom this test ticked
        // none.
        for (int i = 0; i < d.LBGroups->count(); ++i)
            d.LBGroups->item(i)->setCheckState(d.LBGroups->item(i)->text() == sklad ? Qt::Checked : Qt::Unchecked);
        d.OKBtnClick();
    });
    click("BtnUserEdit");
    QStringList userGroups;
    for (int i = 0; i < w.UserGroupList()->count(); ++i)
        userGroups << w.UserGroupList()->item(i)->text();
    EXPECT_EQ(userGroups, QStringList{sklad});

    // The group's members.
    trigger("NGroups");
    // groups is {kassa, sklad} after the sort, so this selects row 1.
    w.GroupList()->setCurrentRow(groups.indexOf(sklad));
    ASSERT_EQ(w.MemberView()->topLevelItemCount(), 1);
    EXPECT_EQ(w.MemberView()->topLevelItem(0)->text(0), name);

    // "Удалить" without a selection, then for the group.
    w.GroupList()->setCurrentRow(-1);
    EXPECT_FALSE(w.Button("BtnGroupDelete")->isEnabled());
    takeMessages();
    // The button is disabled without a selection and a click could not reach the command, so it is
    // called directly. Its complaint is expected as the first message below.
    w.RunCommand([&] { w.DeleteGroup(); });
    w.GroupList()->setCurrentRow(groups.indexOf(kassa));
    click("BtnGroupDelete");
    groups.clear();
    for (int i = 0; i < w.GroupList()->count(); ++i)
        groups << w.GroupList()->item(i)->text();
    EXPECT_EQ(groups, QStringList{sklad});
    const QStringList asked = takeMessages();
    EXPECT_EQ(asked.value(0), "Выберите группу");

    // The user goes.
    trigger("NUsers");
    // The user is looked up again by name; the row pointer from before is not used, since the
    // items may have been rebuilt by the commands in between.
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        if (users->topLevelItem(i)->text(0) == name)
            users->setCurrentItem(users->topLevelItem(i));
    click("BtnUserDrop");
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        EXPECT_NE(users->topLevelItem(i)->text(0), name);
}

// A shown window focuses each list it fills; the row the focus makes
// current is the one the page's buttons and captions act on, and a click
// on it changes nothing.
TEST_P(ConsolWalkTest, TheRowAFilledListShowsIsTheOneItsButtonsActOn)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    w.show();
    w.activateWindow();
    // Focus, and with it the current row this test is about, comes only with an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    selectDatabase(db);
    const QString name = loginName();
    // Login and user are made through the job and not through the dialogs, so the page is filled
    // for the first time by the step under test. On SQLite the login is a user already; PostgreSQL
    // needs the second call.
    w.Job().Logins()->Add(name, QStringLiteral("Plain 5"));
    if (isPostgres())
        w.Job().Users()->Add(name, QString(), schema::kGrantDefault, QString());
    trigger("NUsers");
    QTreeWidget *users = w.UserView();
    ASSERT_GT(users->topLevelItemCount(), 0) << messages.join(" | ").toStdString();
    // The focus made a row current: the page acts on it.
    ASSERT_TRUE(users->currentItem());
    EXPECT_TRUE(w.Button("BtnUserEdit")->isEnabled());
    QTreeWidgetItem *first = users->topLevelItem(0);
    // visualItemRect is given in the viewport's coordinates, so the click goes to the viewport and
    // not to the tree widget.
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(first).center());
    EXPECT_EQ(users->currentItem(), first);
    EXPECT_TRUE(w.Button("BtnUserEdit")->isEnabled());
    EXPECT_TRUE(w.Button("BtnUserGrant")->isEnabled());
    // The caption has to name the same user as the current row, or the buttons and the text would
    // speak of different people.
    EXPECT_EQ(w.findChild<QGroupBox *>("GBUserGroups")->title(), QStringLiteral("Группы пользователя %1").arg(first->text(0)));
}

TEST_P(ConsolWalkTest, GrantingLetsAPlainLoginReadButNotWriteTheRightsTables)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    // The rights table is created here by hand, so that there is something for the grant to work
    // on.
    w.Job().GetServerDatabase().exec(QStringLiteral("CREATE TABLE SECURITY (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))"));
    const QString name = loginName();
    w.Job().Logins()->Add(name, QStringLiteral("Plain 5"));
    if (isPostgres())
        w.Job().Users()->Add(name, QString(), schema::kGrantDefault, QString());
    // Everyone may write the table before the command runs. The INSERT refused at the end
    // therefore shows that granting also takes write rights away, and not merely that none were
    // ever given.
    if (isPostgres())
        w.Job().GetServerDatabase().exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON SECURITY TO PUBLIC"));
    trigger("NUsers");
    w.UserView()->setCurrentItem(w.UserView()->topLevelItem(0));
    takeMessages();
    click("BtnUserGrant");
    EXPECT_TRUE(takeMessages().isEmpty()) << "granting says nothing, on SQLite as on success";
    if (!isPostgres())
        return; // the file's readers write it anyway: nothing to grant
    // A second connection under the plain login, since the console's own account would not show
    // what that login may do.
    mrl::db::Database plain = mrl::db::Database::open(paramsOf(db, name, "Plain 5"), "CONSOL_PLAIN");
    EXPECT_EQ(plain.scalar(QStringLiteral("SELECT COUNT(*) FROM SECURITY")).toInt(), 0);
    // Reading worked on the line before, so the failure here comes from the right to write and not
    // from the connection or the table.
    EXPECT_THROW(plain.exec(QStringLiteral("INSERT INTO SECURITY (ID, NAME) VALUES (1, 'x')")), mrl::db::SqlError);
    plain.remove();
}

TEST_P(ConsolWalkTest, ThreeBackupSetsAndTheThirdRestoredThroughTheDialogs)
{
    // The goods grow between the backups: the first set holds 10 rows, the second 20 after adding
    // 11 to 20, the third 35 after adding 21 to 35. The count at the end thus tells which set was
    // restored.
    const QString db = makeDatabase(10);
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    QTemporaryDir backups;
    const QString file = backups.filePath("walk.bak");

    // Registers the handler first and then opens the dialog; the same file is used each time, so
    // the sets gather in one archive.
    const auto backUp = [&](const QString &description) {
        expectDialog<Tfrmbk>([&](Tfrmbk &d) {
            EXPECT_EQ(d.namebk->text(), db + " backup");
            d.FileBk->setText(file);
            d.descr->setText(description);
            d.OKBtnClick();
        });
        trigger("NBackup");
    };
    backUp("один");
    EXPECT_EQ(TAdminIni().LastBackupFile(), file) << "the file is remembered";
    addGoods(w.Job().GetServerDatabase(), 11, 20);
    backUp("два");
    addGoods(w.Job().GetServerDatabase(), 21, 35);
    backUp("три");
    EXPECT_EQ(waitWindows, 3);
    const QStringList said = takeMessages();
    EXPECT_EQ(said.count(QStringLiteral("Архив %1 успешно создан !").arg(file)), 3) << said.join(" | ").toStdString();
    // Asked twice for three backups, as the file did not exist at the first one.
    EXPECT_EQ(said.count(QStringLiteral("Файл %1 существует. Записать в этот файл ?").arg(file)), 2);
    // Taken after the third backup with no change since, so these sums describe exactly what the
    // third set has to bring back.
    const std::vector<mrl::db::TableSum> source = mrl::db::TableSums(paramsOf(db));

    // "Содержание..." lists the file's sets; No to writing into the existing
    // file closes the dialog without a backup and without a message, and
    // the file is remembered all the same.
    TAdminIni().SetLastBackupFile(QString());
    expectDialog<Tfrmbk>([&](Tfrmbk &d) {
        d.FileBk->setText(file);
        // Registered inside the outer handler because this dialog opens from a button of the one
        // being handled.
        expectDialog<QDialog>([&](QDialog &contents) {
            EXPECT_EQ(contents.findChild<QGroupBox *>("GroupBox1")->title(), "Содержимое файла -" + file);
            EXPECT_EQ(contents.findChild<QTreeWidget *>("ListViewCnt")->topLevelItemCount(), 3);
            contents.accept();
        });
        d.findChild<QPushButton *>("BtnCont")->click();
        answers[QStringLiteral("Файл %1 существует. Записать в этот файл ?").arg(file)] = QMessageBox::No;
        d.OKBtnClick();
        // Removed before the handler ends, so the No does not reach later questions with the same
        // text.
        answers.clear();
    });
    trigger("NBackup");
    // Still three wait windows: the refused backup never started a job.
    EXPECT_EQ(waitWindows, 3);
    // The remembered file was emptied before this dialog, so its return proves that the declined
    // backup stored it.
    EXPECT_EQ(TAdminIni().LastBackupFile(), file);
    EXPECT_FALSE(takeMessages().contains(QStringLiteral("Архив %1 успешно создан !").arg(file)));

    // The restore dialog opens at the archive last written, its sets listed;
    // the browser opens there too.
    const QString target = databaseName();
    expectDialog<Tfrmrst>([&](Tfrmrst &d) {
        EXPECT_EQ(d.Archive->text(), file);
        EXPECT_EQ(d.lbRestoreView->topLevelItemCount(), 3);
        // The sets' day in the Russian short form, whatever the system's language.
        EXPECT_EQ(d.lbRestoreView->topLevelItem(0)->text(0), QDate::currentDate().toString("dd.MM.yyyy"));
        // Opening the dialog and listing the sets must not produce a message.
        EXPECT_TRUE(messages.isEmpty());
        expectDialog<TFileSystemBrowser>([&](TFileSystemBrowser &b) {
            EXPECT_EQ(b.Path->text(), file);
            b.accept();
        });
        // Going through the browser once more lists the sets again; the count afterwards must
        // still be three, not six.
        d.BitBtn3Click();
        ASSERT_EQ(d.lbRestoreView->topLevelItemCount(), 3);
        // Column 4 shows the description, and row 2 is the set written last.
        EXPECT_EQ(d.lbRestoreView->topLevelItem(2)->text(4), "три");
        // Pressed with no set chosen: the dialog must refuse and remain usable, because the same
        // instance carries out the restore below.
        d.OKBtnClick();
        EXPECT_EQ(takeMessages(), QStringList{"Выберите базу из архива для восстановления !"});
        d.lbRestoreView->setCurrentItem(d.lbRestoreView->topLevelItem(2));
        // A name that is not on the server yet, so the restore creates a database beside the
        // source instead of writing over it.
        d.CBdbname->setCurrentText(target);
        d.OKBtnClick();
    });
    trigger("NRestore");
    // Three backups and this restore, each in a wait window of its own.
    EXPECT_EQ(waitWindows, 4);
    EXPECT_TRUE(takeMessages().contains(QStringLiteral("База %1 успешно восстановлена из файла %2").arg(target, file)));
    EXPECT_TRUE(w.DatabaseNames().contains(target));
    EXPECT_EQ(w.CurrentDatabase(), db) << "the restored database is shown, not made current";
    const std::vector<mrl::db::TableSum> restored = mrl::db::TableSums(paramsOf(target));
    EXPECT_EQ(restored, source);
    // PostgreSQL folds unquoted names to lower case, so the table is looked up without regard to
    // case.
    const auto goods = std::find_if(restored.begin(), restored.end(), [](const auto &s) { return s.table.compare("GOODS", Qt::CaseInsensitive) == 0; });
    ASSERT_NE(goods, restored.end());
    // 10 + 10 + 15 rows, the state of the third set; the first would give 10 and the second 20.
    EXPECT_EQ(goods->rows, 35);
}

TEST_P(ConsolWalkTest, ABackupFileNotOursIsRefusedWithItsMessage)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.bak"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a backup at all");
    // Closed before the dialog reads it, so that the buffered bytes are really in the file.
    junk.close();
    expectDialog<Tfrmrst>([&](Tfrmrst &d) {
        expectDialog<TFileSystemBrowser>([&](TFileSystemBrowser &b) {
            // The path is typed in directly, so the test does not depend on walking the tree to
            // the temporary folder.
            b.Path->setText(junk.fileName());
            b.accept();
        });
        d.findChild<QPushButton *>("BitBtn3")->click();
        EXPECT_EQ(d.lbRestoreView->topLevelItemCount(), 0);
        d.reject();
    });
    takeMessages();
    trigger("NRestore");
    const QStringList said = takeMessages();
    // Exactly one message: the refusal is neither silent nor repeated.
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said.first().isEmpty());
    EXPECT_TRUE(w.DatabaseNames().contains(db)) << "nothing saved is lost";
}

// A check that finds what the repair cannot mend shows the findings only,
// never the message of a clean check.
TEST_P(ConsolWalkTest, AnUnsoundCheckShowsOnlyItsFindings)
{
    if (isPostgres())
        GTEST_SKIP() << "a broken reference is made on SQLite, whose checks run without extensions";
    const QString db = makeDatabase();
    {
        // The damage is done over a separate connection, closed and removed before the console
        // opens the database.
        mrl::db::Database broken = mrl::db::Database::open(paramsOf(db), QStringLiteral("CONSOL_BROKEN"));
        broken.exec(QStringLiteral("CREATE TABLE KIDS (ID INTEGER PRIMARY KEY, GOOD INTEGER REFERENCES GOODS (ID))"));
        // SQLite would otherwise reject the row below when enforcement is on, as it refers to good
        // 999. The setting belongs to this connection only, so the console's own connection is not
        // affected.
        broken.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        broken.exec(QStringLiteral("INSERT INTO KIDS (ID, GOOD) VALUES (1, 999)"));
        broken.remove();
    }
    openWindow();
    selectDatabase(db);
    takeMessages();
    // Declared outside the handler because the dialog is gone by the time the text is checked.
    QString shown;
    expectDialog<TFrnResult>([&](TFrnResult &d) { shown = d.Memo1->toPlainText(); });
    trigger("NCheck");
    EXPECT_TRUE(shown.contains(QStringLiteral("Нарушена ссылка"))) << shown.toStdString();
    // The question is the one message allowed here; the report that the check is finished must be
    // missing, as the findings take its place.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Вы хотите выполнить полную проверку и исправление базы %1?").arg(db)});
}

TEST_P(ConsolWalkTest, CheckLanguageAndSystemInformation)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    selectDatabase(db);
    takeMessages();
    trigger("NCheck");
    // A sound database gives the question, accepted through its default button, and then the
    // report, with no window of findings.
    EXPECT_EQ(takeMessages(), QStringList({QStringLiteral("Вы хотите выполнить полную проверку и исправление базы %1?").arg(db),
                                           QStringLiteral("Полная проверка и исправление базы %1 завершена !").arg(db)}));
    trigger("NLanguage");
    const QStringList language = takeMessages();
    ASSERT_FALSE(language.isEmpty());
    // A server that already speaks English has nothing to change, so the steps inside run only for
    // the others.
    if (language.first() != "Язык сервера английский") {
        EXPECT_TRUE(language.first().startsWith("Язык сервера НЕ английский"));
        EXPECT_EQ(defaults.value(language.first()), QMessageBox::Cancel);
        // The first run was left at the default, Cancel, and changed nothing. The second therefore
        // asks the same question again and is answered OK, and the third reports English.
        answers[language.first()] = QMessageBox::Ok;
        trigger("NLanguage");
        EXPECT_EQ(takeMessages(), QStringList{language.first()}) << "Enter left it";
        trigger("NLanguage");
        EXPECT_EQ(takeMessages(), QStringList{"Язык сервера английский"}) << "fixed by the first answer";
    }
    expectDialog<QDialog>([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Системная информация");
        EXPECT_FALSE(d.findChild<QLabel *>("ServerVersion")->text().isEmpty());
        d.accept();
    });
    trigger("NSysInfo");
    // Looking at the system information leaves the console on its databases page.
    EXPECT_EQ(w.CurrentPage(), TFrmConsol::kPageDatabases);
}

// The suite runs once for SQLite and once for PostgreSQL, so a test that suits just one engine has
// to branch or skip by itself.
INSTANTIATE_TEST_SUITE_P(Engines, ConsolWalkTest, ::testing::Values(mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<mrl::db::Engine> &info) {
                             return mrl::db::engineName(info.param).toStdString();
                         });

} // namespace
} // namespace admin::test
