// The tasks register, the task editor, the alarm window and the birthday
// reminders as a user works them: a task set for two colleagues with an
// organisation and its person, the alarm coming up only when something is
// due and holding its ticks while an editor is open, "В историю" from it,
// and the birthdays window of the demo's start.

#include "crm/activities/AlarmWindow.h"
#include "crm/activities/ReminderWindows.h"
#include "crm/activities/TaskWindows.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoActivities.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "crm/shell/model/tests/CrmTestLogin.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

class TaskAlarmWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        installLogins();
        const QString admin = addLogin(QStringLiteral("chief"), QStringLiteral("pw-chief"));
        const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, today);
        users = srv::FillDemoCrmUsers(db(), admin, seller, today);
        srv::FillDemoCrmBooks(db());
        srv::FillDemoCrmContacts(db(), users, today);
        session = std::make_unique<TCrmSession>(dir.path() + u'/');
        testing::ConnectAs(*session, params(), admin, QStringLiteral("pw-chief"), QStringLiteral("CRM_tasks"));
        modal = tvrx::SetModalRunner([this](QDialog &d) {
            dialogs << d.windowTitle();
            return onModal ? onModal(d) : int(QDialog::Rejected);
        });
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            told << r.text;
            return answer;
        });
        code = db().scalar("SELECT MIN(CP_PL_N_USER) FROM CRM_CONTACT_PEOPLE").toString();
        SetCrmPicker(TCrmPick::TaskType, [](TCrmSession &, QString &v, QWidget *) {
            v = QStringLiteral("ОТПРАВИТЬ КП");
            return true;
        });
        SetOrganizChooser([this](TCrmSession &, QString &c, QString &n, QWidget *) {
            c = chosenOrg;
            n = QStringLiteral("Организация ") + chosenOrg;
            return true;
        });
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            tvrx::SetMessageResponder(answers);
            tvrx::SetModalRunner(modal);
            SetCrmPicker(TCrmPick::TaskType, {});
            SetOrganizChooser({});
        }
        session.reset();
        CompanyDbTest::TearDown();
    }
    const QDate today = QDate::currentDate();
    QTemporaryDir dir;
    srv::DemoCrmUsers users;
    std::unique_ptr<TCrmSession> session;
    tvrx::TModalRunner modal;
    tvrx::TMessageResponder answers;
    std::function<int(QDialog &)> onModal;
    QStringList dialogs, told;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString code, chosenOrg;
};

TEST_P(TaskAlarmWindowsTest, ATaskForTwoColleaguesReloadsTheRegisterWithBothRows)
{
    TfTasks window(*session, false);
    const int before = window.Register().Rows().recordCount();
    onModal = [&](QDialog &d) {
        if (!dynamic_cast<TfTaskEdit *>(&d)) {
            // The organisation's persons: the first is taken.
            EXPECT_EQ(d.windowTitle(), "Выберите контактное лицо");
            return int(QDialog::Accepted);
        }
        auto &editor = dynamic_cast<TfTaskEdit &>(d);
        EXPECT_EQ(editor.windowTitle(), "Добавление новой задачи");
        editor.ChooseFromBook(TCrmPick::TaskType);
        editor.AddAssignee({QStringLiteral("Продавцов"), users.seller});
        editor.AddAssignee({QStringLiteral("Продавцов Пётр"), users.seller}); // already listed: renamed only
        editor.AddAssignee({QStringLiteral("Администратор"), users.admin});
        EXPECT_EQ(editor.Assignees().size(), 2);
        // The person goes with another organisation, stays with the same one.
        chosenOrg = code;
        editor.ChooseOrganization();
        editor.ChooseContactPerson();
        const QVariant person = window.Register().Rows().fieldByName("TSK_CP_ID").value();
        EXPECT_FALSE(person.isNull());
        editor.ChooseOrganization(); // the same again: the person stays
        EXPECT_EQ(window.Register().Rows().fieldByName("TSK_CP_ID").value(), person);
        d.findChild<QPlainTextEdit *>()->setPlainText("Согласовать отгрузку");
        return editor.SaveChanges() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    window.AddTask();
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(window.Register().Rows().recordCount(), before + 2);
    EXPECT_EQ(rowsOf("SELECT TSK_FOR_US_ID, TSK_TT_VALUE, TSK_PL_N_USER, TSK_DESCR FROM CRM_TASKS WHERE TSK_DESCR = 'Согласовать отгрузку'"
                     " AND TSK_CP_ID IS NOT NULL ORDER BY TSK_ID"),
              QStringLiteral("%1 ОТПРАВИТЬ КП %3 Согласовать отгрузку | %2 ОТПРАВИТЬ КП %3 Согласовать отгрузку")
                  .arg(users.seller)
                  .arg(users.admin)
                  .arg(code));

    // A new task without anybody keeps the editor open with the message.
    told.clear();
    onModal = [](QDialog &d) {
        auto &editor = dynamic_cast<TfTaskEdit &>(d);
        editor.ChooseFromBook(TCrmPick::TaskType);
        EXPECT_FALSE(editor.SaveChanges());
        return int(QDialog::Rejected);
    };
    answer = QMessageBox::No;
    window.AddTask();
    EXPECT_EQ(told.value(0), "Не заполненно поле \"Для кого\"");
    EXPECT_EQ(window.Register().Rows().recordCount(), before + 2);
}

TEST_P(TaskAlarmWindowsTest, TheAlarmComesUpForWhatIsDueAndATickWaitsForTheEditor)
{
    TAlarmClock clock(*session, nullptr);
    clock.Alerter().SetOnlyMine(true);
    clock.Alerter().CheckAlarms();
    EXPECT_EQ(dialogs, QStringList()); // nothing due yet

    srv::FillDemoCrmActivities(db(), users, today);
    bool editorOpen = false;
    onModal = [&](QDialog &d) {
        if (auto *alarm = dynamic_cast<TfBudulnik *>(&d)) {
            // Shown as the modal loop shows it: further checks refresh it in place.
            alarm->show();
            QApplication::processEvents();
            EXPECT_EQ(alarm->Pages()->currentIndex(), int(kAlarmContacts));
            if (const QByteArray shot = qgetenv("MAREL_ALARM_SHOT"); !shot.isEmpty())
                alarm->grab().save(QString::fromLocal8Bit(shot));
            alarm->Pages()->setCurrentIndex(kAlarmTasks);
            EXPECT_TRUE(alarm->Action("Правка")->isEnabled());
            EXPECT_FALSE(alarm->Action("В историю")->isEnabled());
            alarm->EditCurrent();
            // The owed check reopened the lists once the editor had closed.
            EXPECT_EQ(alarm->Queries().Notes().recordCount(), 2);
            EXPECT_EQ(alarm->Pages()->currentIndex(), int(kAlarmContacts));
            alarm->hide();
            return int(QDialog::Rejected);
        }
        // The task editor: a tick now must leave the lists alone, so a
        // note fallen due meanwhile shows only after it.
        editorOpen = true;
        auto &editor = dynamic_cast<TfTaskEdit &>(d);
        db().exec("INSERT INTO CRM_SCHEDULER (SH_US_ID, SH_DATE, SH_NOTE) VALUES (:u, :d, 'пока открыт редактор')",
                  {{"u", users.admin}, {"d", QDateTime::currentDateTime().addSecs(-1)}});
        clock.Alerter().CheckAlarms();
        EXPECT_EQ(clock.Window()->Queries().Notes().recordCount(), 1);
        EXPECT_TRUE(editor.SaveChanges());
        return int(QDialog::Accepted);
    };
    clock.Alerter().CheckAlarms();
    EXPECT_TRUE(editorOpen);
    EXPECT_EQ(dialogs.count("Будильник"), 1);
    EXPECT_EQ(told, QStringList());
}

TEST_P(TaskAlarmWindowsTest, APlannedContactGoesIntoTheHistoryFromTheAlarm)
{
    srv::FillDemoCrmActivities(db(), users, today);
    TAlarmClock clock(*session, nullptr);
    const QString due = QStringLiteral("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_HISTORY = :h AND CN_ALERT = :a AND CN_DATE < :d");
    const mrl::db::Params dueNow{{"h", false}, {"a", true}, {"d", QDateTime::currentDateTime()}};
    const QString before = rowsOf(due, dueNow);
    onModal = [&](QDialog &d) {
        auto *alarm = dynamic_cast<TfBudulnik *>(&d);
        if (!alarm)
            return int(QDialog::Rejected);
        alarm->show();
        answer = QMessageBox::No;
        alarm->MoveToHistory();
        EXPECT_EQ(told.value(0), "Вы желаете перенести контакт в историю?");
        EXPECT_EQ(rowsOf(due, dueNow), before);
        answer = QMessageBox::Yes;
        alarm->MoveToHistory();
        EXPECT_TRUE(alarm->Queries().Contacts().isEmpty());
        alarm->hide();
        return int(QDialog::Rejected);
    };
    clock.Alerter().CheckAlarms();
    EXPECT_EQ(dialogs.count("Будильник"), 1);
    EXPECT_EQ(rowsOf(due, dueNow), QString::number(before.toInt() - 1));
}

TEST_P(TaskAlarmWindowsTest, TheStartShowsTheBirthdaysOfAColleagueAndAClient)
{
    srv::FillDemoCrmActivities(db(), users, today);
    ShowBirthdayReminders(*session, nullptr, today);
    EXPECT_EQ(dialogs, QStringList{"Дни рождения"});
    dialogs.clear();
    // Nobody a week later: no window at all.
    ShowBirthdayReminders(*session, nullptr, today.addDays(7));
    EXPECT_EQ(dialogs, QStringList());
}

MAREL_DB_ENGINES(TaskAlarmWindowsTest);

} // namespace
} // namespace crm
