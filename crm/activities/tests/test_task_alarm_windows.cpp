// The tasks register, the task editor, the alarm window and the birthday
// reminders as a user works them: a task set for two colleagues with an
// organisation and its person, the alarm coming up only when something is
// due and holding its ticks while an editor is open, "В историю" from it,
// and the birthdays window of the demo's start.

#include "clientui/HelpTopics.h"
#include "crm/activities/AlarmWindow.h"
#include "crm/activities/ReminderWindows.h"
#include "crm/activities/TaskWindows.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoActivities.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "crm/shell/tests/CrmWindowTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace crm {
namespace {

// Fixture for the windows under test: it fills a demo company, opens a session on it and answers
// every caught dialog and message from the test itself. A test sets onModal to act inside a dialog
// and answer to reply to a message; titles gather in dialogs and message texts in told.
class TaskAlarmWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked again here
        // before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // The filling goes from the ground up: the company, then the CRM users, the books and the
        // contacts, which take the users as an argument. The session is opened only on the filled
        // database.
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, today);
        addCrmUsers(today);
        srv::FillDemoCrmBooks(db());
        srv::FillDemoCrmContacts(db(), users, today);
        openSession("CRM_tasks");
        catchDialogs();
        catchMessages();
        // The lowest code that has a contact person at all, so choosing a person for this
        // organisation has at least one row to offer.
        code = db().scalar("SELECT MIN(CP_PL_N_USER) FROM CRM_CONTACT_PEOPLE").toString();
        // The picker and the chooser are set through free functions and outlast the window, so
        // TearDown takes them back. This one answers at once, without opening a book.
        SetCrmPicker(TCrmPick::TaskType, [](TCrmSession &, QString &v, QWidget *) {
            v = QStringLiteral("ОТПРАВИТЬ КП");
            return true;
        });
        // Captures the fixture and reads chosenOrg at the moment of the call, so a test sets
        // chosenOrg before it makes the editor choose. It must not outlive the fixture.
        SetOrganizChooser([this](TCrmSession &, QString &c, QString &n, QWidget *) {
            c = chosenOrg;
            n = QStringLiteral("Организация ") + chosenOrg;
            return true;
        });
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too, and then neither function was set. Empty
        // functions take out the ones holding this fixture before it is destroyed.
        if (!IsSkipped()) {
            SetCrmPicker(TCrmPick::TaskType, {});
            SetOrganizChooser({});
        }
        CrmWindowTest::TearDown();
    }
    // Taken once per test, so the demo data and the checks agree on the day even when a run passes
    // midnight.
    const QDate today = QDate::currentDate();
    // code is an organisation with persons, read in SetUp; chosenOrg is what the organisation
    // chooser will answer next.
    QString code, chosenOrg;
};

TEST_P(TaskAlarmWindowsTest, ATaskForTwoColleaguesReloadsTheRegisterWithBothRows)
{
    TfTasks window(*session, false);
    const int before = window.Register().Rows().recordCount();
    // Called for each modal dialog, also for one opened from within another: ChooseContactPerson
    // below brings the persons' list up while the editor's call is still running. The pointer cast
    // tells the two apart without throwing.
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
        // Three calls leave two entries, as the seller's id came twice. The list is keyed by the
        // user id and not by the name shown.
        EXPECT_EQ(editor.Assignees().size(), 2);
        // The person goes with another organisation, stays with the same one.
        chosenOrg = code;
        editor.ChooseOrganization();
        editor.ChooseContactPerson();
        // The editor works on the register's own current row, so what it has chosen can be read
        // from Rows() before anything is saved.
        const QVariant person = window.Register().Rows().fieldByName("TSK_CP_ID").value();
        EXPECT_FALSE(person.isNull());
        editor.ChooseOrganization(); // the same again: the person stays
        EXPECT_EQ(window.Register().Rows().fieldByName("TSK_CP_ID").value(), person);
        d.findChild<QPlainTextEdit *>()->setPlainText("Согласовать отгрузку");
        // The dialog's outcome follows the save: a refused save ends as Rejected, and the row
        // counts below would then fail.
        return editor.SaveChanges() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    window.AddTask();
    EXPECT_EQ(told, QStringList());
    // One task for two assignees is stored as two rows, one for each, so the register grows by two
    // after a single AddTask.
    EXPECT_EQ(window.Register().Rows().recordCount(), before + 2);
    // Ordered by TSK_ID, the rows come in the order the assignees were added: the seller first,
    // then the administrator. The shared fields, such as the type, the organisation and the text,
    // must be the same in both.
    EXPECT_EQ(rowsOf("SELECT TSK_FOR_US_ID, TSK_TT_VALUE, TSK_PL_N_USER, TSK_DESCR FROM CRM_TASKS WHERE TSK_DESCR = 'Согласовать отгрузку'"
                     " AND TSK_CP_ID IS NOT NULL ORDER BY TSK_ID"),
              QStringLiteral("%1 ОТПРАВИТЬ КП %3 Согласовать отгрузку | %2 ОТПРАВИТЬ КП %3 Согласовать отгрузку")
                  .arg(users.seller)
                  .arg(users.admin)
                  .arg(code));

    // A new task without anybody keeps the editor open with the message.
    told.clear();
    // Only the type is chosen here, so SaveChanges must return false and the handler itself has to
    // end the dialog.
    onModal = [](QDialog &d) {
        auto &editor = dynamic_cast<TfTaskEdit &>(d);
        editor.ChooseFromBook(TCrmPick::TaskType);
        EXPECT_FALSE(editor.SaveChanges());
        return int(QDialog::Rejected);
    };
    answer = QMessageBox::No;
    window.AddTask();
    // value(0) gives an empty string when nothing was told, so a missing message fails the check
    // instead of stopping the run. Messages after the first are not looked at.
    EXPECT_EQ(told.value(0), "Не заполненно поле \"Для кого\"");
    EXPECT_EQ(window.Register().Rows().recordCount(), before + 2);
}

// The register's context menu sorts by the selected column (the same column
// again turns the order round; a login column cannot be sorted by), and its
// tool bar keeps the look chosen, a stored number beyond the looks taking
// the first; the drop-down buttons take the look with the others.
TEST_P(TaskAlarmWindowsTest, TheTasksRegisterSortsFromItsMenuAndKeepsItsToolBarLook)
{
    srv::FillDemoCrmActivities(db(), users, today);
    // Stored before the window is made, because the look is read as the window opens. 7 lies
    // beyond the three looks, so the first one, text only, is expected below.
    tvrx::TIniStorage(session->Store(), "TfTasks").WriteInteger("CheckMenuItem", 7);
    auto window = std::make_unique<TfTasks>(*session, false);
    QToolBar *tools = window->ToolBar();
    QStringList captions;
    // A drop-down button sits in the bar as a widget whose action has no text of its own, so its
    // caption is read from the widget's text property.
    for (QAction *a : tools->actions())
        if (!a->isSeparator())
            captions << (a->text().isEmpty() ? tools->widgetForAction(a)->property("text").toString() : a->text());
    EXPECT_EQ(captions, (QStringList{"Правка", "Найти", "Настройка", "Обновить", "Печатать", "Выход"}));
    // Looks a button up by its visible caption and gives null when there is none, hence the ASSERT
    // before the menu is taken from it.
    const auto button = [&](const char *caption) {
        for (auto *b : tools->findChildren<QToolButton *>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return static_cast<QToolButton *>(nullptr);
    };
    ASSERT_NE(button("Настройка"), nullptr);
    QMenu *setup = button("Настройка")->menu();
    // A star marks a checked item, so a single comparison covers the captions, their order and the
    // look in force.
    QStringList items;
    for (QAction *a : setup->actions())
        items << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(items, (QStringList{"Только текст*", "Только рисунок", "Текст и рисунок", "Настройка видимых колонок ..."}));
    EXPECT_EQ(tools->toolButtonStyle(), Qt::ToolButtonTextOnly);
    setup->actions().at(1)->trigger();
    // Asked of the button itself and not only of the bar, as the new look has to reach each
    // button. An icon-only button without an icon would show nothing, so the icon is checked too.
    EXPECT_EQ(button("Найти")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(button("Найти")->icon().isNull());

    mrl::ui::DataGrid *grid = window->Grid();
    mrl::data::DataSet &rows = window->Register().Rows();
    ASSERT_GT(rows.recordCount(), 1);
    // Selects the field, builds the grid's menu anew and returns its first four captions, with
    // "(нет)" after a disabled one. The caller owns the built menu, so it is held in a unique_ptr.
    const auto menuAt = [&](const char *field) {
        grid->setSelectedField(rows.findField(QString::fromUtf8(field)));
        std::unique_ptr<QMenu> menu(grid->buildContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text() + (a->isEnabled() ? "" : " (нет)");
        return texts.mid(0, 4);
    };
    EXPECT_EQ(menuAt("TSK_DESCR"), (QStringList{"Упорядочить по полю 'Описание'", "Добавить", "Коррекция ", "Удаление"}));
    const auto statusText = [&] { return window->findChild<QStatusBar *>()->findChildren<QLabel *>().value(0)->text(); };
    // The cases run on one window and build on each other: the first sorts TSK_DESCR upwards, the
    // second repeats the column and turns it downwards, the third takes another column and starts
    // upwards again. Changing their order changes the expected directions.
    const struct {
        const char *field;
        const char *sortField;
        bool desc;
        const char *status;
    } cases[] = {
        {"TSK_DESCR", "TSK_DESCR", false, "Cорт. по возрастанию поле <Описание>"},
        {"TSK_DESCR", "TSK_DESCR", true, "Cорт. по убыванию поле <Описание>"},
        {"TSK_DATE_END", "TSK_DATE_END", false, "Cорт. по возрастанию поле <Дата окончания>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        grid->setSelectedField(rows.findField(QString::fromUtf8(c.field)));
        window->SortBySelectedColumn();
        EXPECT_EQ(window->Register().SortField(), c.sortField);
        EXPECT_EQ(window->Register().Descending(), c.desc);
        EXPECT_EQ(statusText(), QString::fromUtf8(c.status));
    }
    // ISO text puts the year first and has a fixed width, so sorting the strings sorts the dates.
    // Rows with equal dates give equal strings and cannot upset the comparison.
    QStringList ends;
    for (rows.first(); !rows.eof(); rows.next())
        ends << rows.fieldByName("TSK_DATE_END").asDateTime().toString(Qt::ISODate);
    QStringList sorted = ends;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ends, sorted);
    // The sort by TSK_DATE_END stays in force here; only the menu is built for the login column,
    // and its first item must be there but disabled.
    EXPECT_EQ(menuAt("TSK_FOR_USER").value(0), "Упорядочить по этому полю нельзя (нет)");

    // Closes the window before its stored settings are read. tools, grid and rows point into the
    // window and must not be used after this line.
    window.reset();
    // The stored number counts from one: the item at index 1, "Только рисунок", is kept as 2.
    EXPECT_EQ(tvrx::TIniStorage(session->Store(), "TfTasks").ReadInteger("CheckMenuItem", 0), 2);
    EXPECT_EQ(tvrx::TIniStorage(session->Store(), "TfTasks").ReadString("SortField", ""), "TSK_DATE_END");
    // A second window on the same store must open with the look the first one left, with nothing
    // triggered in it.
    TfTasks again(*session, false);
    EXPECT_EQ(again.ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// Closing the editor of a stored task otherwise than by its buttons asks
// about what was typed, and only then: a text left in "Описание" is saved on
// OK and dropped on No; an editor closed untouched asks nothing.
TEST_P(TaskAlarmWindowsTest, ClosingTheTaskEditorAsksAboutWhatWasTyped)
{
    srv::FillDemoCrmActivities(db(), users, today);
    TfTasks window(*session, false);
    mrl::data::DataSet &rows = window.Register().Rows();
    ASSERT_FALSE(rows.isEmpty());
    const int id = rows.fieldByName("TSK_ID").asInteger();
    const QString stored = rows.fieldByName("TSK_DESCR").asString();
    const QString descr = QStringLiteral("SELECT TSK_DESCR FROM CRM_TASKS WHERE TSK_ID = %1").arg(id);
    // The order matters: No comes before Ok because only the last case changes the database. With
    // Ok first, the No case would find "Уточнить сроки" stored and not the original text.
    const struct {
        const char *typed; // nothing: the text left as it was
        QMessageBox::StandardButton answer;
        bool asked;
        const char *after; // nothing: the stored text
    } cases[] = {
        {nullptr, QMessageBox::Ok, false, nullptr},
        {"Уточнить сроки", QMessageBox::No, true, nullptr},
        {"Уточнить сроки", QMessageBox::Ok, true, "Уточнить сроки"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
        told.clear();
        answer = c.answer;
        // Set anew for each case, since it holds the case by reference to know what to type.
        onModal = [&](QDialog &d) {
            auto &editor = dynamic_cast<TfTaskEdit &>(d);
            EXPECT_EQ(editor.windowTitle(), "Коррекция задачи");
            if (c.typed)
                d.findChild<QPlainTextEdit *>()->setPlainText(QString::fromUtf8(c.typed));
            // reject() is virtual, so the call runs the editor's own closing with its question.
            // The result is then read back from the dialog and not assumed.
            d.reject(); // the window's close button, Esc
            return d.result();
        };
        window.EditCurrent();
        EXPECT_EQ(told, c.asked ? QStringList{"Сохранить изменения?"} : QStringList());
        EXPECT_EQ(rowsOf(descr), c.after ? QString::fromUtf8(c.after) : stored);
        // Whether the text was saved, dropped or never touched, the row must not be left in
        // editing, or the next EditCurrent would start from a half-edited row.
        EXPECT_EQ(rows.state(), mrl::data::DataSetState::Browse);
    }
}

TEST_P(TaskAlarmWindowsTest, TheAlarmComesUpForWhatIsDueAndATickWaitsForTheEditor)
{
    TAlarmClock clock(*session, nullptr);
    // With only the user's own entries counted, the company filled by SetUp has nothing due, so
    // the first check must open no window.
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
            // The window opens on the contacts, the first page with something due in the demo
            // data.
            EXPECT_EQ(alarm->Pages()->currentIndex(), int(kAlarmContacts));
            // Each tab tells whether its page holds anything due.
            for (int page = 0; page < 4; ++page) {
                SCOPED_TRACE(page);
                EXPECT_EQ(alarm->Pages()->tabIcon(page).cacheKey(), alarm->TabIcon(!alarm->Queries().Page(page).isEmpty()).cacheKey());
            }
            EXPECT_NE(alarm->TabIcon(true).cacheKey(), alarm->TabIcon(false).cacheKey());
            // With this variable set to a path, a picture of the window is saved there; without it
            // the step does nothing. No check depends on it.
            if (const QByteArray shot = qgetenv("MAREL_ALARM_SHOT"); !shot.isEmpty())
                alarm->grab().save(QString::fromLocal8Bit(shot));
            alarm->Pages()->setCurrentIndex(kAlarmTasks);
            EXPECT_TRUE(alarm->Action("Правка")->isEnabled());
            // A task cannot be moved into the history, so the action is off on this page while
            // editing stays on.
            EXPECT_FALSE(alarm->Action("В историю")->isEnabled());
            // Opens the task editor as a second modal dialog, so this same handler is entered
            // again and runs its lower part to the end before the call returns.
            alarm->EditCurrent();
            // The owed check reopened the lists once the editor had closed.
            EXPECT_EQ(alarm->Queries().Notes().recordCount(), 2);
            // Reopening the lists also chooses the page again: the test had gone to the tasks, and
            // the window is back on the contacts.
            EXPECT_EQ(alarm->Pages()->currentIndex(), int(kAlarmContacts));
            alarm->hide();
            return int(QDialog::Rejected);
        }
        // The task editor: a tick now must leave the lists alone, so a
        // note fallen due meanwhile shows only after it.
        editorOpen = true;
        auto &editor = dynamic_cast<TfTaskEdit &>(d);
        // The note is dated one second ago, so it is due at once for the signed-in user and the
        // next check would find it.
        db().exec("INSERT INTO CRM_SCHEDULER (SH_US_ID, SH_DATE, SH_NOTE) VALUES (:u, :d, 'пока открыт редактор')",
                  {{"u", users.admin}, {"d", QDateTime::currentDateTime().addSecs(-1)}});
        clock.Alerter().CheckAlarms();
        // The demo data has one due note and the insert makes two. The window still shows one here
        // and two after EditCurrent returns, so the check was put off and not lost.
        EXPECT_EQ(clock.Window()->Queries().Notes().recordCount(), 1);
        EXPECT_TRUE(editor.SaveChanges());
        return int(QDialog::Accepted);
    };
    clock.Alerter().CheckAlarms();
    // Without this flag the test would pass even if EditCurrent had opened no editor, as the
    // checks in that branch would never run.
    EXPECT_TRUE(editorOpen);
    // One window for the whole run: the check made under the open editor must not bring up a
    // second one.
    EXPECT_EQ(dialogs.count("Будильник"), 1);
    EXPECT_EQ(told, QStringList());
}

TEST_P(TaskAlarmWindowsTest, APlannedContactGoesIntoTheHistoryFromTheAlarm)
{
    srv::FillDemoCrmActivities(db(), users, today);
    TAlarmClock clock(*session, nullptr);
    const QString due = QStringLiteral("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_HISTORY = :h AND CN_ALERT = :a AND CN_DATE < :d");
    // The moment is fixed once, so both counts use the same limit and a contact falling due during
    // the test cannot change the difference.
    const mrl::db::Params dueNow{{"h", false}, {"a", true}, {"d", QDateTime::currentDateTime()}};
    const QString before = rowsOf(due, dueNow);
    onModal = [&](QDialog &d) {
        auto *alarm = dynamic_cast<TfBudulnik *>(&d);
        if (!alarm)
            return int(QDialog::Rejected);
        alarm->show();
        // Refused first, then agreed: No must leave the count as it was, which also leaves the
        // contact in place for the second try.
        answer = QMessageBox::No;
        alarm->MoveToHistory();
        EXPECT_EQ(told.value(0), "Вы желаете перенести контакт в историю?");
        EXPECT_EQ(rowsOf(due, dueNow), before);
        answer = QMessageBox::Yes;
        alarm->MoveToHistory();
        // The list is empty as soon as MoveToHistory returns, without another check of the alarms.
        EXPECT_TRUE(alarm->Queries().Contacts().isEmpty());
        alarm->hide();
        return int(QDialog::Rejected);
    };
    clock.Alerter().CheckAlarms();
    EXPECT_EQ(dialogs.count("Будильник"), 1);
    // Exactly one contact has left the due ones. rowsOf gives text, so the count is turned into a
    // number for the subtraction and back for the comparison.
    EXPECT_EQ(rowsOf(due, dueNow), QString::number(before.toInt() - 1));
}

// The notebook's date is typed into the date and time mask; what is no date
// is told and the note keeps its moment; "Помощь" tells the help is missing and changes
// nothing; "Выход" closes the window's frame in the document area.
TEST_P(TaskAlarmWindowsTest, TheNotebooksDescriptionTitleIsInSightBesideTheDate)
{
    QMdiArea area;
    area.resize(1000, 600);
    auto *notebook = new TfScheduler(*session);
    // The area becomes the owner of the frame and of the notebook in it, so neither is deleted by
    // the test.
    QMdiSubWindow *frame = area.addSubWindow(notebook);
    area.show();
    frame->show();
    frame->resize(800, 400);
    // Lets the shown and resized windows be laid out; before that the grid's widths are not the
    // final ones.
    QApplication::processEvents();
    mrl::ui::DataGrid *grid = notebook->Grid();
    // A condition of the test itself: in a narrow viewport the title could be out of sight for
    // want of room. The check below takes the column's left edge plus half its width, so a column
    // at 150 and 500 wide has its middle at 400.
    ASSERT_GT(grid->viewport()->width(), 600);
    const int column = grid->dataModel()->columnOf(notebook->Notes().findField("SH_NOTE"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), "Описание");
    // Its title stands in the middle of the column, within the grid.
    EXPECT_LT(grid->columnViewportPosition(column) + grid->columnWidth(column) / 2, grid->viewport()->width());
}

TEST_P(TaskAlarmWindowsTest, TheNotebookTakesItsDateThroughTheMaskAndClosesItsFrame)
{
    QMdiArea area;
    auto *notebook = new TfScheduler(*session);
    QMdiSubWindow *frame = area.addSubWindow(notebook);
    // Closing the frame then deletes it, with the notebook inside, and the end of the test waits
    // for exactly that.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QStringList captions;
    for (QAction *a : notebook->findChild<QToolBar *>()->actions()) {
        captions << a->text();
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"Добавить", "Правка", "Удалить", "Помощь", "Выход"}));

    // Leaves a new note in editing. It is posted only after all the typed dates, so each case
    // works on the same unsaved row.
    notebook->AddNote();
    TSchedulerQuery &notes = notebook->Notes();
    notes.fieldByName("SH_NOTE").setValue("Позвонить в банк");
    mrl::ui::DataGrid *grid = notebook->Grid();
    const int column = grid->dataModel()->columnOf(notes.findField("SH_DATE"));
    ASSERT_GE(column, 0);
    const QModelIndex cell = grid->model()->index(notes.currentRow(), column);
    // The delegate is driven by hand, in the steps the grid takes itself: create the editor, fill
    // it, type, write back.
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(cell);
    const struct {
        const char *typed;
        const char *stored; // empty: refused, the moment kept
    } cases[] = {
        {"31.12.2026 23:59:59", "2026-12-31T23:59:59"},
        {"01.01.2027 00:00:00", "2027-01-01T00:00:00"},
        {"31.02.2027 10:00:00", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        told.clear();
        // Taken for each case, since an accepted date becomes the moment the next case starts
        // from. The two refused cases must both keep 01.01.2027 00:00:00 from the second one.
        const QDateTime before = notes.fieldByName("SH_DATE").asDateTime();
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), {}, cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->inputMask(), "99.99.9999 99:99:99;_");
        delegate->setEditorData(line, cell);
        EXPECT_EQ(line->text(), before.toString("dd.MM.yyyy HH:mm:ss"));
        // 31.02.2027 fits the mask but is no day of the calendar, so the mask alone cannot refuse
        // it. An empty text leaves only the mask's points and colons.
        line->setText(QString::fromUtf8(c.typed));
        delegate->setModelData(line, grid->model(), cell);
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(notes.fieldByName("SH_DATE").asDateTime(), stored.isEmpty() ? before : QDateTime::fromString(stored, Qt::ISODate));
        // A message and a stored date exclude each other: an accepted date is taken silently, a
        // refused one is always told.
        EXPECT_EQ(told.isEmpty(), !stored.isEmpty()) << told.join(" / ").toStdString();
    }
    notes.post();
    // The note's text is 16 characters long, so left(16) cuts off the date that follows it in the
    // row.
    EXPECT_EQ(rowsOf("SELECT SH_NOTE, SH_DATE FROM CRM_SCHEDULER WHERE SH_NOTE = 'Позвонить в банк'").left(16), "Позвонить в банк");
    // The last accepted date is the one saved; the two refusals after it have left no trace in the
    // database.
    EXPECT_EQ(db().scalar("SELECT SH_DATE FROM CRM_SCHEDULER WHERE SH_NOTE = 'Позвонить в банк'").toDateTime(),
              QDateTime(QDate(2027, 1, 1), QTime(0, 0)));

    told.clear();
    const auto action = [&](const char *caption) {
        for (QAction *a : notebook->findChild<QToolBar *>()->actions())
            if (a->text() == QString::fromUtf8(caption))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_TRUE(action("Помощь")->isEnabled());
    // No topic installed beside the program: the user is told.
    tvrx::SetHelpFile(QStringLiteral("crm.hlp"));
    action("Помощь")->trigger();
    EXPECT_EQ(told, QStringList{"Файл помощи crm.hlp не найден"});
    EXPECT_EQ(dialogs, QStringList());
    // The pointer turns null when the frame is destroyed, which shows a deleted frame apart from
    // one merely hidden.
    QPointer<QMdiSubWindow> watched(frame);
    action("Выход")->trigger();
    // No event loop runs in the test, so the deletion put off by the close is carried out here by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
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

    // On the user's own birthday the greeting comes first, with his name.
    db().exec("UPDATE CRM_USERS SET US_DATEBRD = :b WHERE US_ID = :u", {{"b", today.addYears(-40)}, {"u", users.admin}});
    // Read from the database, so the greeting is compared with the stored name and not with one
    // written into the test.
    const QString name = db().scalar("SELECT US_NAME FROM CRM_USERS WHERE US_ID = :u", {{"u", users.admin}}).toString();
    QStringList words;
    onModal = [&](QDialog &d) {
        // The greeting is known by its object name; the birthdays window passes through the same
        // handler and is only accepted.
        if (d.objectName() == "TfReminder") {
            for (QLabel *l : d.findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    words << l->text();
            const QLabel *image = d.findChild<QLabel *>("Image1");
            EXPECT_TRUE(image && !image->pixmap().isNull());
        }
        return int(QDialog::Accepted);
    };
    ShowBirthdayReminders(*session, nullptr, today);
    // The order of the list is the order of opening: the greeting is over before the colleagues'
    // and clients' birthdays come.
    EXPECT_EQ(dialogs, (QStringList{"Поздравление", "Дни рождения"}));
    EXPECT_EQ(words, (QStringList{name + ",", "Коллектив фирмы МАРЕЛ поздравляет Вас с днём рождения."}));
}

// TEST_P cases run only for the parameters they are instantiated with; without this line none of
// the tests above would run.
MAREL_DB_ENGINES(TaskAlarmWindowsTest);

} // namespace
} // namespace crm
