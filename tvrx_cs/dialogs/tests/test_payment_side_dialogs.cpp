// The side dialogs of payment and document entry as the user meets them:
// the signatures and the registrar's cashier, the payment date of a saved
// document, the invoice number, the cash desk of marel.ini, the transfer
// warehouse and the counterparty's turnover, on both engines where the
// company database answers.

#include "tvrx_cs/dialogs/PaymentSideDialogs.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "server/ProcedureRegistry.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tvrx;

namespace {

// Prompts written down and answered with Answer; the runner given per test.
class SideDialogsTest : public ::testing::Test {
protected:
    // Moves the client folder to a temporary directory and replaces the prompt handler; both are
    // program-wide, so the former values are kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = Config().clientFolder;
        Config().clientFolder = m_dir.path();
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            // 0 means no answer was chosen and takes the prompt's first button; a test that needs
            // another button sets answer beforehand.
            return answer ? answer : p.buttons.front();
        });
    }
    // The runner and the registrar source are lambdas that may refer to a test's locals, so they
    // are emptied here, before another test can call them. The folder is put back while m_dir
    // still exists; its directory goes later, with the fixture.
    void TearDown() override
    {
        SetSideDialogRunner({});
        SetEntryPromptHandler(m_prompts);
        SetFiscalRegistrSource({});
        Config().clientFolder = m_folder;
    }
    // The runner receives the dialog in place of a modal loop. It plays the user on the controls
    // and returns the dialog code, so nothing waits for input.
    void run(std::function<int(QDialog &)> runner) { SetSideDialogRunner(std::move(runner)); }

    QStringList prompts;
    int answer = 0;
    QTemporaryDir m_dir;

private:
    QString m_folder;
    TPromptHandler m_prompts;
};

TEST_F(SideDialogsTest, SignaturesAndTheRegistrarsCashier)
{
    tvrx::testing::TRecordingFiscal fiscal;
    SetFiscalRegistrSource([&fiscal] { return &fiscal; });
    const TPaymentSignatures before{"Иванов", "Петрова", "Сидорова", "Директор"};
    // Installs a runner that fills in all four fields and presses OK. typed is copied into the
    // inner lambda because that runs later, inside EditPaymentSignatures, when the argument passed
    // here is already gone. The static_cast holds only as long as the next dialog opened is the
    // signatures one.
    const auto typing = [this](const TPaymentSignatures &typed) {
        run([typed](QDialog &d) {
            auto &f = static_cast<TFormFamilPlat &>(d);
            f.director->setText(typed.director);
            f.accountant->setText(typed.accountant);
            f.cashier->setText(typed.cashier);
            f.directorTitle->setText(typed.directorTitle);
            return int(QDialog::Accepted);
        });
    };
    // Only the head's name: the registrar is not asked.
    fiscal.cashierFrom = 0;
    TPaymentSignatures s = before;
    typing({"Смирнов", "Петрова", "Сидорова", "Директор"});
    EXPECT_TRUE(EditPaymentSignatures(s));
    EXPECT_EQ(s.director, QStringLiteral("Смирнов"));
    EXPECT_TRUE(fiscal.calls.isEmpty());

    // The registrar is asked only when cashierFrom is 0 and a shift is open, as the empty calls of
    // the last two rows show. Its refusal is the one outcome that makes EditPaymentSignatures
    // return false here; calls holds the old and the new cashier in that order.
    const struct {
        const char *what;
        int cashierFrom;
        bool shift, accept;
        bool changed;
        const char *calls;
    } cases[] = {
        {"declined shift change", 0, true, false, false, "ChangeCashier Сидорова Кузнецова"},
        {"accepted shift change", 0, true, true, true, "ChangeCashier Сидорова Кузнецова"},
        {"no open shift", 0, false, false, true, ""},
        {"cashier from the login", 1, true, false, true, ""},
    };
    for (const auto &c : cases) {
        fiscal.calls.clear();
        fiscal.cashierFrom = c.cashierFrom;
        fiscal.shift = c.shift;
        fiscal.acceptCashier = c.accept;
        // s is reset for each case, since an accepted one overwrites it.
        s = before;
        typing({"Смирнов", "Орлова", "Кузнецова", "Глава"});
        EXPECT_EQ(EditPaymentSignatures(s), c.changed) << c.what;
        // Declined: all four stay, even those edited.
        EXPECT_EQ(s.director, QString::fromUtf8(c.changed ? "Смирнов" : "Иванов")) << c.what;
        EXPECT_EQ(s.cashier, QString::fromUtf8(c.changed ? "Кузнецова" : "Сидорова")) << c.what;
        EXPECT_EQ(fiscal.calls.join(u'|'), QString::fromUtf8(c.calls)) << c.what;
    }
    // No registrar at all: the change is taken.
    SetFiscalRegistrSource([]() -> IFiscalRegistr * { throw mrl::Error(QStringLiteral("нет драйвера")); });
    // The source throws instead of returning null. EditPaymentSignatures absorbs the exception and
    // still reports the change as made.
    s = before;
    typing({"Смирнов", "Орлова", "Кузнецова", "Глава"});
    EXPECT_TRUE(EditPaymentSignatures(s));
    // Cancel changes nothing.
    s = before;
    run([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(EditPaymentSignatures(s));
    EXPECT_EQ(s.director, before.director);

    // "Сохранить" keeps the signatures per organisation.
    SavePaymentSignatures({"Иванов", "Петрова", "Сидорова", "Директор"}, QStringLiteral("ВЕКТОР"));
    SavePaymentSignatures({"Лосев", "Зайцева", "Волкова", "Президент"}, QStringLiteral("АГРО"));
    // The organisation's name is appended to the key, as in famRukВЕКТОР, so the second save
    // leaves the first organisation's values alone.
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
    EXPECT_EQ(section.ReadString(QStringLiteral("famRukВЕКТОР"), {}), QStringLiteral("Иванов"));
    EXPECT_EQ(section.ReadString(QStringLiteral("famKassАГРО"), {}), QStringLiteral("Волкова"));
    EXPECT_EQ(section.ReadString(QStringLiteral("dlzRukАГРО"), {}), QStringLiteral("Президент"));
}

TEST_F(SideDialogsTest, InvoiceNumberAndCashDesk)
{
    // Starts non-empty so that the check after Cancel can tell clearing from leaving the text as
    // it was.
    QString text = QStringLiteral("old");
    run([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(AskInvoiceNumber(text));
    EXPECT_TRUE(text.isEmpty()) << "Cancel gives an empty text";
    run([](QDialog &d) {
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
        edit->setText(QStringLiteral("1234"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(AskInvoiceNumber(text));
    // Four digits and six blanks: the number comes back ten characters wide.
    EXPECT_EQ(text, QStringLiteral("1234      ")) << "padded with blanks";

    // A name typed that no table offers is stored; a read-only marel.ini keeps its value.
    run([](QDialog &d) {
        auto *combo = d.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        combo->setEditText(QStringLiteral("  Касса у входа  "));
        return int(QDialog::Accepted);
    });
    // An empty argument and a typed name: the text goes into the setting with its outer blanks
    // trimmed.
    ChooseDeskKassa({});
    EXPECT_EQ(GetDeskKassaSetting(), QStringLiteral("Касса у входа"));
    const QString path = mrl::folders::windowsFolder() + QStringLiteral("/marel.ini");
    ASSERT_TRUE(QFile::exists(path));
    // Takes away the write permission just for the one call below. It is given back before any
    // check, so the last line of the test can write again.
    QFile::setPermissions(path, QFile::ReadOwner);
    SetDeskKassaSetting(QStringLiteral("Другая"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Root writes to a file whatever its permission bits say, so the kept value can be expected
    // only for another user. isWritable() confirms that the permission did come back.
    if (QFileInfo(path).isWritable() && ::geteuid() != 0) {
        EXPECT_EQ(GetDeskKassaSetting(), QStringLiteral("Касса у входа"));
    }
    // Leaves the setting empty, so the name typed here does not stay behind in marel.ini.
    SetDeskKassaSetting({});
}

// The dialogs that ask the company database.
class SideDialogsDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = Config().clientFolder;
        Config().clientFolder = m_dir.path();
        // Copied after clientFolder was changed, so this copy holds the temporary path; the real
        // one is kept apart in m_folder.
        m_config = Config();
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return answer ? answer : p.buttons.front();
        });
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        w3 = insertWarehouse(QStringLiteral("Склад у моря"));
    }
    // After a skip nothing was saved, and restoring would overwrite the live configuration and
    // handler with empty ones. Otherwise the whole configuration goes back first, which also
    // undoes changes such as allWarehouses, and then the folder, because m_config carries the
    // temporary one. The base class comes last.
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetSideDialogRunner({});
            SetEntryPromptHandler(m_prompts);
            Config() = m_config;
            Config().clientFolder = m_folder;
        }
        CompanyDbTest::TearDown();
    }
    // Inserts a document header in the first warehouse with one goods line and returns its number,
    // 501 for the first in a test. What is left to pay is sum minus paid. The header and the line
    // carry the same number, date, organisation and cash flag.
    int document(const QString &org, double sum, double paid, bool cash, const QDate &date = QDate(2026, 3, 1))
    {
        const int id = ++m_doc;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR, NOT_NAL, STND_UCHET)"
                  " VALUES (:u, 'Р', :o, :w, :d, :c, :s)",
                  {{"u", id}, {"o", org}, {"w", w1}, {"d", date}, {"c", cash}, {"s", true}});
        // A line with a zero sum gets an accounting sum of 30, so goods given away free still have
        // a value to count; any other line gets 0 there.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " KOLC_PREDM, SUM_PREDM, SUM_OPL, SUM_VALUT, SUMVAL_OPL, SUM_UCHET, NOT_NAL, VOZVRAT_PR)"
                  " VALUES (:u, 1, 'A1', :w, 'Р', :d, :o, 1, :s, :p, 0, 0, :a, :c, :r)",
                  {{"u", id}, {"w", w1}, {"d", date}, {"o", org}, {"s", sum}, {"p", paid}, {"a", sum == 0 ? 30 : 0},
                   {"c", cash}, {"r", false}});
        return id;
    }
    void run(std::function<int(QDialog &)> runner) { SetSideDialogRunner(std::move(runner)); }
    // Reads the kind back from the database, so the tests see what was really written and not what
    // the dialog shows.
    bool cashOf(int doc) { return db().scalar("SELECT NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toBool(); }

    QStringList prompts;
    int answer = 0;
    int w1 = 0, w2 = 0, w3 = 0;

private:
    QTemporaryDir m_dir;
    QString m_folder;
    TConfigType m_config;
    TPromptHandler m_prompts;
    int m_doc = 500;
};

TEST_P(SideDialogsDbTest, PaymentDateWritesOnlyAChangedKindOrASalary)
{
    // 300 with 100 paid, in cash. The same document serves the steps below until the overpaid one,
    // so the change of kind made early on stays in force for the later ones.
    const int doc = document("ORG1", 300, 100, true);
    QDate paid;
    // Untouched: nothing written, today's date.
    QString shown;
    run([&shown](QDialog &d) {
        shown = static_cast<TFormDateOpl &>(d).roubles->text();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    EXPECT_EQ(paid, QDate::currentDate());
    EXPECT_EQ(shown, QStringLiteral("200.00")) << "what is left to pay";
    EXPECT_TRUE(cashOf(doc));

    // "безналичная" for a cash document writes the kind; "Дата неизвестна" gives no date.
    run([](QDialog &d) {
        auto &f = static_cast<TFormDateOpl &>(d);
        f.cashless->setChecked(true);
        f.unknownDate->click();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    // Success and a known date are separate results: the call returns true and hands back an
    // invalid QDate for "Дата неизвестна".
    EXPECT_FALSE(paid.isValid());
    EXPECT_FALSE(cashOf(doc));

    // A salary document: an empty or lone "." sum writes nothing, a sum is written.
    for (const char *typed : {"", " . ", "1500.5"}) {
        // The fourth argument is now true, which makes it a salary document. The sum is read after
        // the loop, when the last value, 1500.5, must be the one stored.
        run([typed](QDialog &d) {
            static_cast<TFormDateOpl &>(d).salary->setText(QString::fromLatin1(typed));
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(AskPaymentDate(db(), doc, false, true, QDate(2026, 3, 1), paid)) << typed;
    }
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM_ZRP FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDouble(), 1500.5);

    // The arrows beside the date move it a day up or down.
    run([](QDialog &d) {
        auto &f = static_cast<TFormDateOpl &>(d);
        f.dateEdit->setText(QStringLiteral("10.03.2026"));
        auto *up = f.findChild<QAbstractButton *>(QStringLiteral("SpinUp"));
        auto *down = f.findChild<QAbstractButton *>(QStringLiteral("SpinDown"));
        // Should a button not be found, the date stays at 10.03 and the check for 09.03 fails,
        // instead of the test crashing on a null pointer. With both found it goes 11, 10, 9.
        if (up && down) {
            up->click();
            down->click();
            down->click();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    EXPECT_EQ(paid, QDate(2026, 3, 9));

    // A date before the document's is taken after the warning.
    run([](QDialog &d) {
        auto &f = static_cast<TFormDateOpl &>(d);
        f.dateEdit->setText(QStringLiteral("15.02.2026"));
        // setText does not emit editingFinished, which Qt sends on Enter or loss of focus, so the
        // signal is raised by hand to make the dialog compare the dates.
        Q_EMIT f.dateEdit->editingFinished();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    EXPECT_EQ(paid, QDate(2026, 2, 15));
    EXPECT_TRUE(prompts.contains(QStringLiteral("Введенная дата меньше даты документа!")));

    // Paid beyond its sum: the warning and no dialog.
    const int over = document("ORG1", 100, 150, false);
    // Counts the dialogs opened. With 100 less 150 the rest is -50, and AskPaymentDate must return
    // false before the runner is reached, leaving this at 0.
    int shownDialogs = 0;
    run([&shownDialogs](QDialog &) { return ++shownDialogs, int(QDialog::Accepted); });
    EXPECT_FALSE(AskPaymentDate(db(), over, false, false, QDate(2026, 3, 1), paid));
    EXPECT_EQ(shownDialogs, 0);
    EXPECT_EQ(prompts.last(), QStringLiteral("Льгота превышает зарплату!"));
}

// "Печать чека" prints what is left to pay by departments and leaves the
// dialog open; a receipt program that is not there is said, and the date
// is still asked.
TEST_P(SideDialogsDbTest, PaymentDatePrintsTheDocumentsReceipts)
{
    // Leaves 300 - 100.25 = 199.75 to pay, an amount with kopecks, so both parts of the receipt
    // line are tested.
    const int doc = document("ORG1", 300, 100.25, true);
    QTemporaryDir work;
    {
        // The inner block ends this object before the dialog reads the same file. PrgFile names a
        // program that does not exist in the new directory, which gives the first half its launch
        // failure.
        mrl::IniFile ini(Config().clientFolder + "/kassa.ini");
        ini.writeString("KASSA", "PrgFile", work.filePath("fp_win1.exe"));
        ini.writeString("KASSA", "WorkDir", work.path());
    }
    // Captures nothing, so one runner serves both halves of the test. The click comes before
    // Accepted is returned: printing must neither close the dialog nor stop the date from being
    // given. The picture is saved only when the environment variable names a directory.
    const auto printThenConfirm = [](QDialog &d) {
        if (const QString shots = qEnvironmentVariable("MAREL_SCREENSHOT_DIR"); !shots.isEmpty())
            d.grab().save(shots + "/payment-date-receipt.png");
        static_cast<TFormDateOpl &>(d).printCheck->click();
        return int(QDialog::Accepted);
    };
    run(printThenConfirm);
    QDate paid;
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    // An ASSERT, because the next line indexes the list and would run past its end if nothing had
    // been asked.
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("Не удается запустить программу печати чеков")) << prompts[0].toStdString();
    EXPECT_EQ(paid, QDate::currentDate());

    // Only PrgFile changes; WorkDir stays as written above, so the built program leaves its log in
    // the same temporary directory.
    mrl::IniFile(Config().clientFolder + "/kassa.ini")
        .writeString("KASSA", "PrgFile", marel::testing::BuildTreePath(QStringLiteral(MAREL_RECEIPT_PROGRAM)));
    prompts.clear();
    ASSERT_TRUE(AskPaymentDate(db(), doc, false, false, QDate(2026, 3, 1), paid));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
    // Opened straight after AskPaymentDate returns, so the receipt has to be on disk by then.
    QFile trace(work.filePath("receipts.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // One receipt, one department line: roubles and kopecks of 199.75.
    const QStringList lines = QString::fromLatin1(trace.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    // 199.75 is split into roubles padded with zeros to seven digits and two digits of kopecks.
    EXPECT_TRUE(lines[0].endsWith(" 0000199 75 001")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "----");
}

TEST_P(SideDialogsDbTest, TransferWarehouseLeavesOutTheDocumentsOwn)
{
    // No runner is set for the first call, as no dialog is expected when all three warehouses are
    // excluded.
    QString name;
    // Every warehouse already in the document: the warning and -1.
    EXPECT_EQ(SelectTransferWarehouse(db(), {w1, w2, w3}, name, 60, false), -1);
    EXPECT_EQ(prompts.last(), QStringLiteral("Отсутствуют склады, на которые возможно перемещение"));

    // A preset that matches nothing stands on the first; the search goes by the beginning.
    QStringList offered;
    QString current;
    // Notes the list and the preselected row before searching, since the search moves the current
    // row. The lower-case "склад" finds "Склад у моря", so case does not matter.
    run([&](QDialog &d) {
        auto *list = d.findChild<QListWidget *>(QStringLiteral("DBGrid1"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        current = list->currentItem()->text();
        auto *search = d.findChild<QLineEdit *>(QStringLiteral("EditS"));
        search->setText(QStringLiteral("склад"));
        // setText does not emit textEdited, which Qt keeps for the user's own typing, so the
        // search is started by hand.
        Q_EMIT search->textEdited(search->text());
        Q_EMIT d.findChild<QDialogButtonBox *>()->accepted();
        // The dialog's own result is returned and not a fixed Accepted, because the confirming
        // question raised by OK can still turn the choice down.
        return d.result();
    });
    name = QStringLiteral("Нет такого");
    answer = AnswerYes;
    EXPECT_EQ(SelectTransferWarehouse(db(), {w1}, name, 5, false), w3);
    EXPECT_EQ(offered, (QStringList{"Второй", "Склад у моря"}));
    EXPECT_EQ(current, QStringLiteral("Второй"));
    // The limit of 5 shortens only the name handed back; the question below still shows the full
    // one.
    EXPECT_EQ(name, QStringLiteral("Склад")) << "cut to the length asked";
    EXPECT_EQ(prompts.last(), QStringLiteral("Переместить товары на склад Склад у моря?"));

    // Cancel to the question closes without a choice; with ConfChTranDest "0" nothing is asked.
    answer = AnswerCancel;
    EXPECT_EQ(SelectTransferWarehouse(db(), {w1}, name, 60, false), -1);
    TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials")).WriteString(QStringLiteral("ConfChTranDest"), "0");
    prompts.clear();
    // answer is still AnswerCancel, so a question would have ended in -1. Getting w3 shows that
    // none was put.
    EXPECT_EQ(SelectTransferWarehouse(db(), {w1}, name, 60, true), w3);
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_P(SideDialogsDbTest, TurnoverAndTheAdvertisingRest)
{
    document("ORG1", 2000, 0, false, QDate(2026, 2, 10));
    document("ORG1", 0, 0, false, QDate(2026, 2, 11)); // free of charge, accounted at 30
    document("ORG1", 0, 0, false, QDate(2025, 12, 1)); // before the period
    document("ORG2", 700, 0, false, QDate(2026, 2, 10));
    Config().allWarehouses = true;
    // The period covers February only. With the percentage at 5, the 2000 of 10.02 gives 100, the
    // free line of 11.02 counts in the period, and the one of December goes into the opening
    // figure.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl")).WriteString(QStringLiteral("Date1"), "01.02.2026");
    TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl")).WriteString(QStringLiteral("Date2"), "28.02.2026");
    TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl")).WriteString(QStringLiteral("RProc"), "5");

    bool automatic = true;
    QStringList seen;
    // The figures are read before the controls are touched, so they belong to the stored period.
    // The date and the box are then changed and "Выход" clicked, to see what leaving this way
    // keeps.
    run([&seen](QDialog &d) {
        auto &f = static_cast<TFormObrPart &>(d);
        seen << f.windowTitle() << f.turnover->text() << f.total->text() << f.free->text() << f.opening->text()
             << f.rest->text();
        f.automatic->setChecked(false);
        f.date1->setText(QStringLiteral("01.01.2026"));
        f.exitButton->click();
        return d.result();
    });
    ShowOrgTurnover(db(), QStringLiteral("org1"), automatic);
    // 5 % of 2000.00 is 100.00; less 30.00 given free and with -30.00 carried in, 40.00 is left.
    // The 700 of ORG2 stays out, and the name typed in lower case is found and shown as ORG1.
    EXPECT_EQ(seen, (QStringList{"Оборот по ORG1", "2000.00", "100.00", "30.00", "-30.00", "40.00"}));
    EXPECT_FALSE(automatic) << "\"Выход\" gives the box back";
    EXPECT_EQ(ReadTurnoverSettings().date1, QStringLiteral("01.01.2026"));

    // No advertising arrangement: the turnover alone; the window's close button stores nothing.
    bool advertising = true;
    // isVisibleTo asks whether the field would appear if the form did, so it gives an answer
    // though the form itself is not shown. The box and date are changed here as well, and neither
    // may survive the Rejected returned at the end.
    run([&](QDialog &d) {
        auto &f = static_cast<TFormObrPart &>(d);
        seen = {f.turnover->text()};
        advertising = f.rest->isVisibleTo(&f);
        f.automatic->setChecked(true);
        f.date1->setText(QStringLiteral("01.03.2026"));
        return int(QDialog::Rejected);
    });
    ShowOrgTurnover(db(), QStringLiteral("ORG2"), automatic);
    EXPECT_EQ(seen, QStringList{"700.00"});
    EXPECT_FALSE(advertising);
    EXPECT_FALSE(automatic);
    // Still the date stored by "Выход" in the first run, not the 01.03.2026 typed in the second.
    EXPECT_EQ(ReadTurnoverSettings().date1, QStringLiteral("01.01.2026"));

    // An invalid date stops the calculation.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl")).WriteString(QStringLiteral("Date1"), "31.02.2026");
    run([](QDialog &) { return int(QDialog::Rejected); });
    prompts.clear();
    ShowOrgTurnover(db(), QStringLiteral("ORG1"), automatic);
    // 31.02.2026 is no calendar date; one prompt is raised and nothing else.
    EXPECT_EQ(prompts, QStringList{"Неправильная дата!"});
}

// Supplies the engines the TEST_P cases run on; gtest runs no parameterised test without such an
// instantiation.
MAREL_DB_ENGINES(SideDialogsDbTest);

// Checks the arithmetic and the decision to write without a database or a dialog.
TEST(SideDialogsRules, AdvertisingAndTheKindToWrite)
{
    // Percentage 5 of 2000 is 100; 30 received and 10 carried in leave 80.
    const TAdvertising a = AdvertisingOf(2000, 5, 30, 10);
    EXPECT_DOUBLE_EQ(a.total, 100);
    // The carried-in amount is added, 100 - 30 + 10, so a negative one lowers the rest, as in the
    // turnover test.
    EXPECT_DOUBLE_EQ(a.rest, 80);

    TPaymentDateState cash;
    cash.cash = true;
    // The kind chosen equals the stored one and there is no salary, so no call is due.
    EXPECT_FALSE(ReplaceNalCallFor(cash, true, QString()).has_value());
    const auto changed = ReplaceNalCallFor(cash, false, QString());
    ASSERT_TRUE(changed.has_value());
    EXPECT_FALSE(changed->cash);
    // A null salary tells a change of kind alone from one that also sets a sum.
    EXPECT_TRUE(changed->salary.isNull());
    TPaymentDateState salary = cash;
    salary.salary = true;
    // The kind is unchanged and a lone "." counts as no sum, so nothing is left to write.
    EXPECT_FALSE(ReplaceNalCallFor(salary, true, QStringLiteral(".")).has_value());
    // A sum alone is enough for a call. The blank between the thousands is dropped and the value
    // rounded to kopecks, 12500.456 becoming 12500.46.
    EXPECT_DOUBLE_EQ(ReplaceNalCallFor(salary, true, QStringLiteral("12 500.456"))->salary.toDouble(), 12500.46);
}

} // namespace
