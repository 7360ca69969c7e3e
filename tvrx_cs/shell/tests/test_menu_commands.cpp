// The main menu's commands: what they hand to the subsystems that open
// their windows, their questions and checks, and the cash-register commands.

#include "ShellTestSupport.h"

#include "platform/base/BoundProgram.h"
#include "platform/base/Folders.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FiscalCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/MarelChild.h"
#include "clientui/WindowFactory.h"

#include <QAbstractItemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>

namespace tvrx::test {
namespace {

// Fixture that drives the main menu without real dialogs. Commands run against a fresh TForm512,
// message boxes get answer, input boxes get typed, and the texts shown collect in questions. A
// test usually calls record to stand in for a subsystem, clicks an item by its object name, then
// compares calls, args and questions. These logs grow until a test clears them, so a test that
// clicks several times clears them between clicks.
class MenuCommands : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Plain notices pass through here as well as questions, so a command that asks and then
        // reports success leaves two entries in questions.
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            questions << r.text;
            return answer;
        });
        m_oldInput = SetInputResponder([this](const QString &, const QString &, QString &value) {
            value = typed;
            // The test is for null, not for empty: an empty but non-null typed would count as
            // confirmed input.
            return !typed.isNull();
        });
        form = std::make_unique<TForm512>();
        InstallMainMenuCommands(*form);
    }
    void TearDown() override
    {
        // The form goes first, while the test responders are still installed, so nothing it might
        // ask on destruction can reach a real dialog. The recorded operations and the responders
        // capture this fixture, so they have to be taken out before it dies.
        form.reset();
        for (const QString &name : m_registered)
            UnregisterMenuOperation(name);
        SetMessageResponder(m_oldResponder);
        SetInputResponder(m_oldInput);
        // Tests install a source that returns the address of a local TFakeFiscal. That object is
        // gone by now, so the source must not stay behind for the next test.
        SetFiscalRegistrSource({});
        ShellTest::TearDown();
    }

    // Records the calls of operation Name; answers Result.
    void record(const QString &name, QVariant result = {})
    {
        // The name is noted for TearDown. Recording the same name again replaces the answer, which
        // is how one test plays several outcomes of a chooser. The result is captured by value, so
        // each registration keeps its own.
        m_registered << name;
        RegisterMenuOperation(name, [this, name, result](const TMenuCall &call) {
            calls << name;
            // Only the arguments of the latest call are kept, whichever recorded operation it was;
            // calls keeps the full order.
            args = call.args;
            return result;
        });
    }
    void click(const char *name)
    {
        // The assertion leaves only this helper, so the test itself goes on after a wrong name.
        // QAction::trigger ignores a disabled item but not a hidden one, and it flips the mark of
        // a checkable item before the handler runs. A command that is cancelled therefore has to
        // put the mark back itself.
        QAction *item = form->menuItem(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        item->trigger();
    }

    std::unique_ptr<TForm512> form;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QString typed; // null: the input box is cancelled
    QStringList calls;
    QVariantList args;

private:
    QStringList m_registered;
    TMessageResponder m_oldResponder;
    TInputResponder m_oldInput;
};

TEST_F(MenuCommands, CommandsOfSubsystemsNotBuiltYetSayTheFunctionIsNotAvailable)
{
    // Operations, child windows by class, the fixed window table, OLAP
    // views, modal dialogs, commands with a right of their own.
    for (const char *name : {"N7", "N116", "N14", "NComplect", "NPartia", "N24", "Nopltovar", "NTovarOtchet",
                             "N136", "N34", "N113", "NFrSetup", "N58", "N122"}) {
        SCOPED_TRACE(name);
        // Cleared for each item, because the check below expects exactly one message; leftovers
        // from the item before would make two.
        steps().errors.clear();
        click(name);
        EXPECT_EQ(steps().errors, QStringList{FunctionNotAvailableText()});
    }
}

TEST_F(MenuCommands, ItemsHandTheirArgumentsToTheRegisteredOperation)
{
    struct Case {
        const char *item;
        const char *operation;
        QVariantList args;
    };
    // Several items share one operation and differ only in the arguments, for example N8 gives
    // ShowDocEntry 1 and N120 gives it 3. The arguments are thus what tells the windows apart, and
    // they are compared in number, order and value.
    const Case cases[] = {
        {"N8", "ShowDocEntry", {1}},
        {"N120", "ShowDocEntry", {3}},
        {"NZapros", "ShowDocEntry", {4}}, // hidden: it still runs from the quick-access panel
        {"Nvvod", "ShowDocEntry", {255}},
        {"N102", "OpenNewPaymentEntry", {2}},
        {"N22", "OpenRegisterPage", {1, 2}},
        {"N97", "OpenRegisterPage", {2, 6}},
        {"N95", "TSpravochnik", {0, false, "Выход"}},
        {"N134", "TSpravochnik", {25, false, "Выход"}},
        {"CRMSprType", "TSpravochnikCRM", {"CRM_SPR_TYPE_DOGOVORA"}},
        {"N129", "ShowSalesBook", {1}},
        {"NABC_User", "ShowAbcReport", {1}},
        {"N170", "TLink3ToMoveCube", {}},
        {"N137", "Ttransferdbf", {1}},
        {"NMINI4", "NMINI4", {}},
        {"PnlSpeed", "PnlSpeed", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        record(QString::fromLatin1(c.operation));
        // args needs no clearing: the check on calls proves that the operation ran, and each run
        // overwrites args, also with an empty list as for N170.
        calls.clear();
        click(c.item);
        EXPECT_EQ(calls, QStringList{QString::fromLatin1(c.operation)});
        EXPECT_EQ(args, c.args);
    }
    // An item whose operation name did not match would have reported the function as not available
    // instead.
    EXPECT_TRUE(steps().errors.isEmpty());

    // Document entry and the registers choose values from two books.
    const std::pair<int, QVariantList> choosing[] = {{26, {25, true, "Выход"}}, {201, {1, true, "Выход"}}};
    // TSpravochnik is still recorded from the table above. The second argument is true here and
    // false when the menu opens the same book: kind 26 gives 25, true, while N134 gives 25, false.
    for (const auto &[kind, expected] : choosing) {
        LookSprav(*form, kind);
        EXPECT_EQ(args, expected);
    }
}

TEST_F(MenuCommands, RefusedRightsStopTheCommand)
{
    record("ShowCurrencyCodes");
    record("N34");
    // N34 is not in this list itself, so its refusal shows that a command may depend on a right
    // with another name than its menu item. Both operations are recorded so that an empty calls
    // proves they were not reached.
    steps().deniedFunctions = {"N27", "NJournal"};
    click("N27");
    EXPECT_EQ(questions, QStringList{"Вам эта функция недоступна "});
    click("N34");
    EXPECT_EQ(questions.size(), 2);
    // Only the ending is compared, since the text before it is not what this test is about.
    EXPECT_TRUE(questions.last().endsWith("\r\n Вам недоступно!"));
    EXPECT_TRUE(calls.isEmpty());

    // "Настройка нумерации" only disables itself when the accounting prices
    // are refused.
    record("ShowAllUchet");
    // The disabled state of N117 plays the refused right here. N15 looks at that item, disables
    // itself and opens nothing.
    form->menuItem("N117")->setEnabled(false);
    click("N15");
    EXPECT_FALSE(form->menuItem("N15")->isEnabled());
    EXPECT_TRUE(calls.isEmpty());
    // A disabled action swallows trigger, so N117 has to be enabled again before it can show that
    // it passes 0 to ShowAllUchet.
    form->menuItem("N117")->setEnabled(true);
    click("N117");
    EXPECT_EQ(calls, QStringList{"ShowAllUchet"});
    EXPECT_EQ(args, QVariantList{0});
}

TEST_F(MenuCommands, ControlDateReportsNeedTheControlDateFilter)
{
    for (const char *name : {"nControlDolgov", "GRAFPLATPOSTUP"}) {
        SCOPED_TRACE(name);
        questions.clear();
        steps().errors.clear();
        // setChecked changes the mark without emitting triggered, so the filter's own command does
        // not run and only the state the report looks at is set.
        form->menuItem("Nkontrdate")->setChecked(false);
        click(name);
        EXPECT_EQ(questions, QStringList{"Внимание! Не задан отбор по контрольной дате. Без него этот отчет не может "
                                         "быть выполнен!"});
        EXPECT_TRUE(steps().errors.isEmpty());

        // With the filter on, the report's window is asked for.
        questions.clear();
        form->menuItem("Nkontrdate")->setChecked(true);
        click(name);
        EXPECT_TRUE(questions.isEmpty());
        // No operation is recorded for these reports, so the not-available message is the sign
        // that the command got past the filter check to the opening of its window. Before, with
        // the filter off, the error list stayed empty because the command stopped earlier.
        EXPECT_EQ(steps().errors, QStringList{FunctionNotAvailableText()});
    }
}

TEST_F(MenuCommands, RecalculationsAskFirst)
{
    struct Case {
        const char *item;
        const char *operation;
        const char *question;
    };
    const Case cases[] = {
        {"calc_artic", "TDm_vArtc", "Сделать пересчет рублевых цен справочника товаров по курсу ? "},
        {"calc_dop", "RecalcExtraPrices", "Сделать пересчет рублевых цен справочника доп. цен по курсу ? "},
        {"N118", "RecalcCurrencyPrices", "Сделать пересчет валютных цен из рублевых (только для рублёвых товаров) ? "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        record(QString::fromLatin1(c.operation));
        // No comes first and must end after the question alone. Yes must run the operation once
        // and add the completion notice, so questions then holds two texts in that order.
        for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
            answer = button;
            questions.clear();
            calls.clear();
            click(c.item);
            if (button == QMessageBox::No) {
                EXPECT_EQ(questions, QStringList{QString::fromUtf8(c.question)});
                EXPECT_TRUE(calls.isEmpty());
            } else {
                EXPECT_EQ(questions, (QStringList{QString::fromUtf8(c.question), "Пересчет успешно завершен !"}));
                EXPECT_EQ(calls, QStringList{QString::fromLatin1(c.operation)});
            }
        }
    }
    // Override cursors stack in Qt, so a null here means that whatever cursor the recalculations
    // set was also restored, after both answers.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MenuCommands, FilterChoicesThatAreCancelledChangeNothing)
{
    // The group chooser: -1 cancelled, -2 switched off, else a group.
    record("ChooseGroupFilter", -1);
    QAction *groups = form->menuItem("NFolderOrg");
    // The item starts checked, so the click flips it off before the command runs. Finding it
    // checked after -1 means that the command restored the mark, and the missing
    // UpdateFilterCaption means that it left the filter alone.
    groups->setChecked(true);
    click("NFolderOrg");
    EXPECT_TRUE(groups->isChecked());
    EXPECT_FALSE(steps().calls.contains("UpdateFilterCaption"));
    record("ChooseGroupFilter", -2);
    click("NFolderOrg");
    EXPECT_FALSE(groups->isChecked());
    EXPECT_TRUE(steps().calls.contains("UpdateFilterCaption"));

    // Operation kinds: 0 cancelled, 1 chosen, else cleared.
    steps().calls.clear();
    QAction *kinds = form->menuItem("NVidOperLst");
    // The order matters, since each step starts from the mark the last one left: 0 keeps it off, 1
    // sets it, 0 keeps it on, 2 clears it. Cancelling is thus tried from both states.
    for (const auto &[result, checked] : {std::pair{0, false}, std::pair{1, true}, std::pair{0, true}, std::pair{2, false}}) {
        record("ChooseVidOpers", result);
        click("NVidOperLst");
        EXPECT_EQ(kinds->isChecked(), checked) << result;
    }
    // Only the answers 1 and 2 refresh the caption; the two cancelled rounds do not. The log was
    // cleared above because the group chooser had already added one such call.
    EXPECT_EQ(steps().calls.count("UpdateFilterCaption"), 2);
}

TEST_F(MenuCommands, NewMenuLookAnsweredNoKeepsTheCheckMark)
{
    record("ApplyMenuLook");
    QAction *look = form->menuItem("NXpMenu");
    answer = QMessageBox::No;
    click("NXpMenu");
    // The click had already flipped the mark on, so the refused question must take it back, and
    // the look is not applied.
    EXPECT_FALSE(look->isChecked());
    EXPECT_TRUE(calls.isEmpty());
    answer = QMessageBox::Yes;
    click("NXpMenu");
    EXPECT_TRUE(look->isChecked());
    // The operation receives the new state of the mark, here true as the item went from off to on.
    EXPECT_EQ(args, QVariantList{true});
}

TEST_F(MenuCommands, DebugSqlRunsOnlyForAnAdministrator)
{
    mrl::dbtest::ScratchDatabase scratch(mrl::db::Engine::SQLite);
    // The connection is opened under the main database's name, which is how the command comes to
    // query this scratch database instead of a real one.
    mrl::db::Database main = mrl::db::Database::open(scratch.params(), TDataModuleMain::MainDatabaseName);
    // The blanks around the statement are deliberate, the text is taken as typed. UNION keeps the
    // distinct values 1 and 2, hence the two rows expected below.
    form->findChild<QPlainTextEdit *>("mSqlText")->setPlainText("  SELECT 1 AS X UNION SELECT 2  ");
    auto *grid = form->findChild<QTableView *>("GridSql");

    click("N157");
    EXPECT_EQ(questions, QStringList{"Вам эта функция недоступна "});
    // A grid still without a model shows that the refused query was not run, not merely that a
    // message appeared.
    EXPECT_EQ(grid->model(), nullptr);

    steps().administrator = true;
    click("N157");
    ASSERT_TRUE(grid->model());
    EXPECT_EQ(grid->model()->rowCount(), 2);
    main.remove();
}

// The fiscal printer as the commands see it.
class TFakeFiscal : public IFiscalRegistr {
public:
    // Log of the actions in call order. The questions put to the printer, such as ShiftOpen and
    // QuitAction, are answered without an entry, so a test can compare the whole list with the
    // actions it expects.
    QStringList calls;
    bool shift = false;
    int quit = 0;
    bool ShiftOpen() override { return shift; }
    int QuitAction() override { return quit; }
    // The flag changes with the action, so a command that asks ShiftOpen again afterwards sees the
    // new state.
    void OpenNewShift() override { calls << "OpenNewShift"; shift = true; }
    void ContinueShift() override { calls << "ContinueShift"; shift = true; }
    void CloseShift() override { calls << "CloseShift"; shift = false; }
    void XReport() override { calls << "XReport"; }
    void CancelCheck() override { calls << "CancelCheck"; }
    void OpenMoneyBox() override { calls << "OpenMoneyBox"; }
    // arg writes a double in its shortest form with a point: 12.5 gives "PutMoney 12.5" and 3
    // gives "PutMoney 3".
    void PutMoney(double amount) override { calls << QStringLiteral("PutMoney %1").arg(amount); }
    void GetMoney(double amount) override { calls << QStringLiteral("GetMoney %1").arg(amount); }
    double GetMoneyInBox() override { return 0; }
    int BeginCheck(int, int, const QString &, const QString &) override { return 0; }
    void AddGoodToCheck(const QString &, const QString &, const QString &, const QString &, double, double, double,
                        double, double, const QString &) override {}
    void CloseCheck(int, const QString &, double) override {}
    const TFiscalReceiptOptions &ReceiptOptions() const override { return options; }
    TFiscalReceiptOptions options;
};

TEST_F(MenuCommands, CashDrawerAmountsAreTypedWithAPoint)
{
    TFakeFiscal fiscal;
    // The source hands out the address of a local. The loops below assign a new value to the same
    // object instead of creating another, so the pointer stays valid.
    SetFiscalRegistrSource([&fiscal] { return &fiscal; });
    struct Case {
        const char *item;
        const char *typed;
        QStringList calls;
        const char *message;
    };
    // Good input opens the shift, then the drawer, then books the amount. A comma or a letter is
    // refused before the printer is touched, so its list stays empty. The two refusals differ in
    // the space before the bracket, and the texts are compared exactly.
    const Case cases[] = {
        {"NFrPushMoney", "12.5", {"OpenNewShift", "OpenMoneyBox", "PutMoney 12.5"}, "Сумма успешно внесена!"},
        {"NFrPushMoney", "12,5", {}, "Ошибка в формате введенной суммы (12,5)!"},
        {"NFrTakeMoney", "3", {"OpenNewShift", "OpenMoneyBox", "GetMoney 3"}, "Сумма успешно изъята!"},
        {"NFrTakeMoney", "x", {}, "Ошибка в формате введенной суммы(x)!"},
        {"NFrTakeMoney", nullptr, {}, nullptr}, // cancelled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + (c.typed ? c.typed : "-"));
        // A fresh value also closes the shift again. Without it the amount 3 would find the shift
        // opened by the 12.5 case and OpenNewShift would not be called.
        fiscal = TFakeFiscal();
        questions.clear();
        typed = c.typed ? QString::fromUtf8(c.typed) : QString();
        click(c.item);
        EXPECT_EQ(fiscal.calls, c.calls);
        EXPECT_EQ(questions, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }

    // Without a printer every command ends silently.
    SetFiscalRegistrSource({});
    questions.clear();
    click("NFrCloseSession");
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(MenuCommands, ShiftClosingAsksAndFollowsTheQuitAction)
{
    TFakeFiscal fiscal;
    SetFiscalRegistrSource([&fiscal] { return &fiscal; });
    struct Case {
        int quitAction;
        QMessageBox::StandardButton answer;
        int questions;
        bool closed;
    };
    // Action 0 asks and obeys the answer, 1 closes without asking, 2 leaves the shift open without
    // asking. For 1 and 2 the prepared answer is the opposite of the outcome, so a command that
    // listened to it would fail.
    const Case cases[] = {
        {0, QMessageBox::Yes, 1, true},
        {0, QMessageBox::No, 1, false},
        {1, QMessageBox::No, 0, true},
        {2, QMessageBox::Yes, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quitAction);
        fiscal = TFakeFiscal();
        fiscal.shift = true;
        fiscal.quit = c.quitAction;
        answer = c.answer;
        questions.clear();
        CloseFiscalSessionAtExit(*form);
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(fiscal.calls.contains("CloseShift"), c.closed);
    }

    // The Z-report command: OK closes an open shift.
    fiscal = TFakeFiscal();
    fiscal.shift = true;
    // This question is confirmed with OK, unlike the one at exit, which takes Yes.
    answer = QMessageBox::Ok;
    questions.clear();
    click("NFrCloseSession");
    EXPECT_EQ(fiscal.calls, QStringList{"CloseShift"});
    EXPECT_EQ(questions.last(), "Смена закрыта!");
}

TEST_F(MenuCommands, DefaultWindowSizesForgetTheSavedDesktopOnlyOnYes)
{
    // A new TSaveConfig is created for each read, so the value comes from the store and not from
    // an object that wrote it. A missing entry and an empty one both read as an empty string.
    const auto saved = [] { return TSaveConfig::Create(DestWorkstation, "DESKTOP").ReadString("WINDOWS", ""); };
    {
        TSaveConfig desktop = TSaveConfig::Create(DestWorkstation, "DESKTOP");
        desktop.WriteString("WINDOWS", "1 2");
        // The value has to be written out before the click, because the command works through a
        // config object of its own.
        desktop.Flush();
    }
    answer = QMessageBox::No;
    click("NRestore");
    EXPECT_EQ(questions, QStringList{"При следующем открытии размер и положение окон будут установлены по умолчанию. "
                                     "Продолжить ?"});
    EXPECT_EQ(saved(), "1 2");
    answer = QMessageBox::Yes;
    click("NRestore");
    EXPECT_EQ(saved(), "");
}

TEST_F(MenuCommands, TaxInvoicesOfMyOrganisationOnlyWhileItsFilterIsOn)
{
    record("MyOrgFilterName", "ООО Ромашка");
    record("ShowTaxInvoiceList");
    click("NS_F");
    // MyOrgFilterName would answer with a name, yet the first argument is empty while nmyorg is
    // unchecked. Asking for the name also writes args, but the list is opened afterwards, so args
    // holds the call of ShowTaxInvoiceList.
    EXPECT_EQ(args, (QVariantList{QString(), true, true}));
    form->menuItem("nmyorg")->setChecked(true);
    click("NS_F");
    EXPECT_EQ(args, (QVariantList{"ООО Ромашка", true, true}));
}

// A window that records the warehouse change and may close itself on it.
class TWarehouseListener : public TMarelChild {
public:
    // The log is held by reference and belongs to the test, so no notification may be sent after
    // the test body ends.
    TWarehouseListener(QStringList &log, const QString &name, bool closesItself)
        : m_log(log), m_name(name), m_closes(closesItself)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void BeforeChangedSclad() override
    {
        // The entry is made before close, so a window that closes itself still shows that it was
        // told.
        m_log << "before " + m_name;
        if (m_closes)
            close();
    }
    void AfterChangedSclad() override { m_log << "after " + m_name; }

private:
    QStringList &m_log;
    QString m_name;
    bool m_closes;
};

TEST_F(MenuCommands, WarehouseChangeReachesEveryWindowEvenWhenOneClosesItself)
{
    QStringList log;
    // B stands between two others, so a walk that lost its place when B closes would miss C. After
    // that B is gone: the second round, with false for after the change, logs A and C only.
    for (const auto &[name, closes] : {std::pair{"A", false}, std::pair{"B", true}, std::pair{"C", false}}) {
        auto *window = new TWarehouseListener(log, QString::fromLatin1(name), closes);
        form->mdiArea()->addSubWindow(window);
        window->show();
    }
    NotifyWarehouseChange(*form, true);
    NotifyWarehouseChange(*form, false);
    EXPECT_EQ(log, (QStringList{"before A", "before B", "before C", "after A", "after C"}));
}

} // namespace
} // namespace tvrx::test

namespace tvrx::test {
namespace {

TEST_F(MenuCommands, MinimisedWindowsLineUpAlongTheBottom)
{
    form->resize(900, 700);
    // The form is shown at a fixed size so that the MDI area has a real layout; the positions
    // below are measured against it.
    form->show();
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow *window = form->mdiArea()->addSubWindow(new QWidget);
        window->resize(300, 200);
        window->show();
        windows << window;
    }
    windows[1]->move(40, 40);
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    for (QMdiSubWindow *w : {windows[0], windows[2]})
        w->move(123, 45); // anywhere
    steps().errors.clear();
    click("N59");
    EXPECT_TRUE(steps().errors.isEmpty()) << steps().errors.join(", ").toStdString();
    const int bottom = form->mdiArea()->viewport()->height();
    // QRect::bottom is top plus height minus one, so one is added to reach the edge: a bar 30 high
    // at y 570 in a viewport of 600 has bottom 599.
    EXPECT_EQ(windows[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[0]->x(), 0);
    // The second bar begins right where the first one ends. The width is read from the window,
    // since it depends on the style.
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
    EXPECT_EQ(windows[2]->y(), windows[0]->y());
    EXPECT_EQ(windows[1]->pos(), QPoint(40, 40)); // an open window stays where it is
}

} // namespace
} // namespace tvrx::test

namespace tvrx::test {
namespace {

// The remote warehouse's receiver beside the program: missing, not a
// program, or running for this run until the run ends.
TEST_F(MenuCommands, TheRemoteReceiverRunsForThisRunOnly)
{
    const QString receiver = mrl::folders::programFolder() + QStringLiteral("mardts");
    struct Case {
        const char *what;
        const char *script; // null: no file
        QFile::Permissions permissions;
        const char *error;
    };
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The cases differ in the file only: none, one without the execute bit, one with it. exec
    // makes the sleep take the place of the shell, so the started process is the one that has to
    // be ended. The case that starts something comes last, which keeps the count at 0 for the
    // others.
    const Case cases[] = {
        {"missing", nullptr, {}, "Программа приема данных с удаленного склада не найдена"},
        {"not a program", "#!/bin/sh\nexec sleep 60\n", QFile::ReadOwner | QFile::WriteOwner,
         "Ошибка выполнения программы приема данных с удаленного склада"},
        {"a program", "#!/bin/sh\nexec sleep 60\n", executable, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(receiver);
        if (c.script) {
            QFile file(receiver);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.script);
            // Closing puts the script on disk and drops the write handle, as a file still open for
            // writing cannot be executed on Linux.
            file.close();
            file.setPermissions(c.permissions);
        }
        questions.clear();
        click("NW_TRANS2");
        EXPECT_EQ(questions, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        EXPECT_EQ(mrl::base::RunningBoundPrograms(), c.error ? 0 : 1);
    }
    // The script would sleep for a minute, so a count of 0 right after this call shows that it was
    // ended and did not simply finish.
    mrl::base::EndBoundPrograms(2000);
    EXPECT_EQ(mrl::base::RunningBoundPrograms(), 0) << "the run's end ends the receiver";
    QFile::remove(receiver);
}

} // namespace
} // namespace tvrx::test
