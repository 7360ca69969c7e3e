// The period closing window: the rules of its controls in single- and
// multi-warehouse mode, a carry-over run from OK with its log in the
// progress window, no second run while one goes, and the progress window's
// line replacing.

#include "tvrx_cs/period/NewPeriodWindow.h"
#include "tvrx_cs/period/ProgressWindow.h"

#include "client/DBPool.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Feeds the window through a real TPeriodLog and a small sink, so the replace-or-add rule is
// checked from the log's calls down to the text on screen, then checks the font buttons and the
// saved file.
TEST(ProgressWindowTest, ProgressLinesReplaceTheLastLineAndNewLinesAddOne)
{
    TFrmShow show;
    EXPECT_EQ(show.windowTitle(), "показ процесса выполнения");
    EXPECT_EQ(show.Lines(), QStringList{""});
    // Through the period log: what its first change brings is not shown.
    struct Sink : TPeriodProgressSink {
        // A local struct cannot use the test's local variables, so the window reaches it through
        // this pointer, which must be set before the log writes its first line.
        TFrmShow *show = nullptr;
        int begun = 0;
        // Counts the calls only; the five entries below must begin the progress once, not once per
        // entry.
        void BeginProgress(const QString &) override { ++begun; }
        void ShowProgressLine(const QString &text, int key) override { show->ShowProgressLine(text, key); }
    } sink;
    sink.show = &show;
    QTemporaryDir dir;
    TPeriodLog log;
    log.SetFolder(dir.path());
    // A fixed clock makes the stamps predictable: 19 December 2026, 20:00 is written as "12:19
    // 20:00:00", month before day.
    log.Recorder().Clock = [] { return QDateTime(QDate(2026, 12, 19), QTime(20, 0)); };
    log.SetSink(&sink);
    log.Start();
    log.AddTimed("перенос учётных цен");
    log.AddTimed("справочник товаров");
    log.SetProgress("справочник товаров начальные значение ", 10);
    log.SetProgress("справочник товаров начальные значение ", 20);
    log.AddTimed("Конец перехода");
    EXPECT_EQ(sink.begun, 1);
    // Five entries leave three lines. The plain "справочник товаров" line is overwritten by its
    // progress at 10, that one by the progress at 20, and the closing entry gets a line of its
    // own.
    EXPECT_EQ(show.Lines(), QStringList({"12:19 20:00:00\tперенос учётных цен",
                                         "12:19 20:00:00\tсправочник товаров начальные значение  ..........% 20",
                                         "12:19 20:00:00\tКонец перехода"}));
    show.N2Click();
    EXPECT_EQ(show.Memo->font().pointSize(), 11);
    show.N3Click();
    show.N3Click();
    EXPECT_EQ(show.Memo->font().pointSize(), 9);
    const QString file = dir.filePath("показ.txt");
    ASSERT_TRUE(show.SaveLines(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Three newlines for three lines: the last line is ended too. Counting only '\n' gives the
    // same result if the line ends carry a carriage return.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).count('\n'), 3);
}

// Gives each test two warehouses, the first one chosen and holding a single article, and a session
// of its own. No dialog waits for a user: the responder keeps each text in messages and answers
// Yes.
class NewPeriodWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        InitDatabasePool(0, db());
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        second = insertWarehouse(QStringLiteral("Второй"));
        // The one article to be carried: 4 pieces at 10, which the carry-over test expects back as
        // quantity 4 and sum 40.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_0_C)"
                  " VALUES ('A1', :w, 4, 4, 4, 10)",
                  {{"w", warehouse}});
        // The text is stored before the hook runs, so if the hook itself causes a message, the two
        // stay in the order they were raised.
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            if (onMessage)
                onMessage(r);
            return QMessageBox::Yes;
        });
        chooseWarehouses({warehouse});
    }
    void TearDown() override
    {
        SetMessageResponder(m_oldResponder);
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // Replaces the ids and names together, keeping the two lists equal in length and order. Call
    // it before constructing the window, whose mode depends on the choice.
    void chooseWarehouses(const QList<int> &ids)
    {
        Config().warehouseIds.clear();
        Config().warehouseNames.clear();
        for (int id : ids) {
            Config().warehouseIds << QString::number(id);
            Config().warehouseNames << QStringLiteral("склад %1").arg(id);
        }
    }

    int warehouse = 0, second = 0;
    QStringList messages;
    // Empty unless a test sets it. It runs while the window is still waiting for its answer, so a
    // test can act in the middle of a run.
    std::function<void(const TMessageRequest &)> onMessage;

private:
    TTvrxSession m_session;
    // Must be declared after m_session: members are built in this order and destroyed in reverse,
    // so the scope ends while its session still exists.
    TTvrxSessionScope m_scope{m_session};
    TMessageResponder m_oldResponder;
};

TEST_P(NewPeriodWindowTest, SingleWarehouseControlsFollowTheirRules)
{
    TNewPeriod w(db());
    EXPECT_EQ(w.windowTitle(), "Переход на новый отчетный период");
    EXPECT_FALSE(w.Ch_InTran->isVisibleTo(&w));
    EXPECT_FALSE(w.BtnMany->isVisibleTo(&w));
    EXPECT_FALSE(w.OkBtn->isEnabled());
    EXPECT_FALSE(w.BallTxBtn->isEnabled());

    // click() acts as a user does: it emits clicked, which setChecked() does not, and it does
    // nothing on a disabled box.
    w.CheckBoxPerehod->click();
    EXPECT_TRUE(w.OkBtn->isEnabled());
    EXPECT_TRUE(w.EditName->isEnabled());
    EXPECT_FALSE(w.ComboBox1->isEnabled());
    // The debt report by the report's data: zero goods are carried and the
    // unpaid documents cannot be chosen.
    w.RadioGroup1->button(1)->click();
    // The radio button and this box are moved off the values expected below, so the checks after
    // the click prove a reset and not just the defaults.
    w.CB_NotOplDoc->setChecked(true);
    w.CheckBoxOtchet->click();
    EXPECT_EQ(w.RadioGroup1->checkedId(), 0);
    EXPECT_FALSE(w.RadioGroup1->button(1)->isEnabled());
    EXPECT_FALSE(w.CB_NotOplDoc->isChecked());
    EXPECT_FALSE(w.CB_NotOplDoc->isEnabled());
    // Unticking the report frees the unpaid documents box again; otherwise the click on it below
    // would be ignored and OK would stay disabled.
    w.CheckBoxOtchet->click();
    w.CheckBoxPerehod->click();
    EXPECT_FALSE(w.OkBtn->isEnabled());
    w.CB_NotOplDoc->click();
    EXPECT_TRUE(w.OkBtn->isEnabled());
    EXPECT_FALSE(w.TypeOrg->isEnabled());
    EXPECT_FALSE(w.EditName->isEnabled());

    // Currency without a code goes back to roubles.
    w.RadioGroup3->button(1)->click();
    EXPECT_EQ(w.RadioGroup3->checkedId(), 0);
    // The debt page before a report is refused.
    messages.clear();
    EXPECT_FALSE(w.TabbedNotebook1Change(1));
    EXPECT_EQ(messages, QStringList{"Прежде чем переносить долги на новый период нужно составить отчет о долгах и переплатах!"});
    EXPECT_EQ(w.TabbedNotebook1->currentIndex(), 0);
}

TEST_P(NewPeriodWindowTest, SeveralWarehousesForceTheOtherDatabaseAndTheCorrespondence)
{
    chooseWarehouses({warehouse, second});
    // The payment belongs to the second warehouse, so the date proposed below shows that the
    // search goes beyond the first one chosen. Paid on 31.03.2026, it gives a start of 01.04.2026.
    db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ID_SCLAD, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET,"
              " UCHET_MOVE, OTMETKA) VALUES (1, :s, :d, :f, :f, :f, :f, :f, :f)",
              {{"s", second}, {"d", QDate(2026, 3, 31)}, {"f", false}});
    TNewPeriod w(db());
    EXPECT_EQ(w.MaskEditDate->text(), "01.04.2026");
    EXPECT_TRUE(w.CheckBoxNewBase->isChecked());
    EXPECT_FALSE(w.CheckBoxNewBase->isEnabled());
    EXPECT_TRUE(w.CheckBoxManyScl->isChecked());
    EXPECT_FALSE(w.CheckBoxPerehod->isEnabled());
    EXPECT_FALSE(w.CheckBoxOtchet->isEnabled());
    EXPECT_TRUE(w.BtnMany->isVisibleTo(&w));
    EXPECT_FALSE(w.ComboBox1->isVisibleTo(&w));
    EXPECT_FALSE(w.OkBtn->isEnabled());
    w.CB_NotOplDoc->click();
    EXPECT_TRUE(w.OkBtn->isEnabled());
    // One destination for two chosen warehouses: the lists do not match, and OK must stop with
    // this single message, before any question is asked.
    w.Run().destinations = {second};
    messages.clear();
    w.OkBtnClick();
    EXPECT_EQ(messages, QStringList{"Нет соответствия складов!"});

    // No payments in them: today.
    db().exec("DELETE FROM SCL_PLAT");
    // A new window is needed because the start date is proposed when the window is built.
    TNewPeriod today(db());
    EXPECT_EQ(today.MaskEditDate->text(), QDate::currentDate().toString("dd.MM.yyyy"));
}

TEST_P(NewPeriodWindowTest, OkCarriesOverOnceAndShowsTheLog)
{
    QTemporaryDir client;
    const QString before = Config().clientFolder;
    // Restores the folder even when an ASSERT leaves the test early. Being declared before the
    // window, the guard runs after the window is destroyed.
    const auto restore = qScopeGuard([&] { Config().clientFolder = before; });
    Config().clientFolder = client.path();
    TNewPeriod w(db());
    w.MaskEditDate->setText("01.12.2026");
    w.CheckBoxPerehod->click();
    w.EditName->setText("Декабрь");
    int runs = 0;
    onMessage = [&](const TMessageRequest &r) {
        // A second OK while the run asks its question is ignored.
        if (r.text.startsWith(" Вы хотите перейти")) {
            ++runs;
            EXPECT_TRUE(w.Running());
            EXPECT_FALSE(w.OkBtn->isEnabled());
            // Calling the handler directly gets past the disabled button, so only the window's own
            // check for a run in progress can stop it. Without that check the question would come
            // up again inside itself and runs would pass 1.
            w.OkBtnClick();
        }
    };
    w.OkBtnClick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages.last(), "Переход на новый отчетный период завершен!\nВы можете начинать вести новый период в складе\n"
                               "\"ДЕКАБРЬ\" с 01.12.2026");
    // second is the highest id inserted by SetUp, so a greater one means a warehouse was created
    // and neither existing one reused.
    EXPECT_GT(w.Run().newWarehouse, second);
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", w.Run().newWarehouse}}),
              "Декабрь с 01.12.2026");
    EXPECT_EQ(rowsOf("SELECT NACH_KOLCH, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w", {{"w", w.Run().newWarehouse}}), "4 40");
    // The window stays for the debts; the log is in the workstation's folder and in the progress window.
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.OkBtn->isEnabled());
    ASSERT_NE(w.ProgressWindow(), nullptr);
    const QStringList shown = w.ProgressWindow()->Lines();
    EXPECT_TRUE(shown.filter("справочника товаров(scl_artc)\tперенесено позиций\t1").size() == 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.last().endsWith("\tконец "));
    const QString logFile = QDir(client.path()).filePath("!НовыйПериод.txt");
    EXPECT_EQ(w.Run().log.Recorder().LogFile(), logFile);
    // remove() returns true only for a file that was there, so this also proves that the log was
    // written.
    EXPECT_TRUE(QFile::remove(logFile));
}

TEST_P(NewPeriodWindowTest, AnUnreachableDatabaseIsNamedAndTheCurrentOneStays)
{
    TNewPeriod w(db());
    w.CheckBoxNewBase->setChecked(true);
    w.ComboBoxNewBase->setEditText("нет_такой_базы.db");
    messages.clear();
    w.ComboBoxNewBaseChange();
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared, since the reason for the failure follows on the next line.
    EXPECT_TRUE(messages[0].startsWith("Склады выбранной базы недоступны!\n")) << messages[0].toStdString();
    // The failed choice must not leave the run without a target or with a half-opened one: it
    // still points at the current database.
    EXPECT_EQ(w.Run().target, db());
    // Its warehouses are then the current database's.
    w.ComboBox1DropDown();
    EXPECT_EQ(w.ComboBox1->count(), 2);
    EXPECT_EQ(w.ComboBox1->itemData(1).toInt(), second);
}

// Every opening of a list fills it afresh, not only the first.
TEST_P(NewPeriodWindowTest, EachOpeningOfAListFillsItAgain)
{
    TNewPeriod w(db());
    w.ComboBox1->showPopup();
    w.ComboBox1->hidePopup();
    ASSERT_EQ(w.ComboBox1->count(), 2);
    const int third = insertWarehouse(QStringLiteral("Третий"));
    w.ComboBox1->showPopup();
    w.ComboBox1->hidePopup();
    // Three, not five: the second opening replaces the two earlier items and does not append to
    // them.
    ASSERT_EQ(w.ComboBox1->count(), 3);
    EXPECT_GE(w.ComboBox1->findData(third), 0);
}

// A login kept out of the closed period meets the new closing date in
// document entry as soon as the period window closes, not at its next login.
TEST_P(NewPeriodWindowTest, TheSessionTakesTheNewClosingDateWhenTheWindowCloses)
{
    struct Steps : IStartupSteps {
        // Every right except CORR_CLOSE is granted, which makes this a login bound by the closing
        // date.
        bool IsFunctionAllowed(const QString &function) override { return function != QLatin1String("CORR_CLOSE"); }
    };
    SetStartupSteps(std::make_unique<Steps>());
    const auto steps = qScopeGuard([] { SetStartupSteps(nullptr); });
    QTemporaryDir client;
    const QString before = Config().clientFolder;
    const auto folder = qScopeGuard([&] { Config().clientFolder = before; });
    Config().clientFolder = client.path();
    TForm512 form;
    // The date read at login, before this closing.
    ClosedPeriodDate() = QDate(2026, 6, 1);
    // Stands in for the modal loop, which would wait for a user: it fills in the window, presses
    // OK and returns as if the dialog had been accepted. The reference cast throws if some other
    // dialog is run.
    const TModalRunner runner = SetModalRunner([](QDialog &dialog) {
        auto &w = dynamic_cast<TNewPeriod &>(dialog);
        w.MaskEditDate->setText("01.12.2026");
        w.CheckBoxPerehod->click();
        w.EditName->setText("Декабрь");
        w.OkBtnClick();
        return int(QDialog::Accepted);
    });
    const auto modal = qScopeGuard([&runner] { SetModalRunner(runner); });
    TNewPeriod w(db());
    ExecPeriodWindow(w);
    const QDate closed = db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", warehouse}}).toDate();
    ASSERT_TRUE(closed.isValid()) << messages.join(" | ").toStdString();
    // Rules out a pass by accident: had the carry-over stored 1 June again, the next check would
    // hold even if the session had never taken the new date.
    EXPECT_GT(closed, QDate(2026, 6, 1));
    EXPECT_EQ(ClosedPeriodDate(), closed);
}

MAREL_DB_ENGINES(NewPeriodWindowTest);

} // namespace
} // namespace tvrx
