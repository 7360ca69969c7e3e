// The print setup dialog over a section of variraze.ini: what it lists,
// removal with its question, saving and its status line, leaving without
// saving; and a listed form whose file is missing, which is not printed.

#include "tvrx_cs/printforms/PrnSetupDialog.h"
#include "tvrx_cs/printforms/model/DemoPrintLists.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Each test works in a temporary client folder with the demo print lists, and answers message
// boxes, modal dialogs and the printer query through replaceable hooks, so nothing waits for a
// user. A test writes or picks a list section, drives the dialog or one of the print functions,
// then compares the messages collected, the calls counted and the section as read back.
class PrnSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no lists are written
        // without a folder of their own.
        ASSERT_TRUE(dir.isValid());
        // Set before the demo lists are written, so that they go to the temporary folder.
        Config().clientFolder = dir.path();
        WriteDemoPrintFormLists();
        SetInstalledPrinters([] { return QStringList({"Офис"}); });
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Read when the box is shown, so a test can change the reply between two steps.
            return answer;
        });
    }
    void TearDown() override
    {
        // The hooks outlive the test, while the lambdas in them refer to the fixture or to a
        // test's local variables; left in place they would dangle.
        SetMessageResponder({});
        SetModalRunner({});
        SetInstalledPrinters({});
    }
    // One string for each row, as caption|file, so that order, names and files are compared at
    // once.
    static QStringList captions(const TdlgPrnSetup &d)
    {
        QStringList out;
        for (int i = 0; i < d.lvReports->topLevelItemCount(); ++i)
            out << d.lvReports->topLevelItem(i)->text(0) + QLatin1Char('|') + d.lvReports->topLevelItem(i)->text(1);
        return out;
    }
    QTemporaryDir dir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    const QString buyer = OrgPrintListSection(QString::fromUtf8(kDemoListBuyer), QStringLiteral("Расх"));
};

TEST_F(PrnSetupDialogTest, RemovingAsksAndSavingRenumbersWithTheStatusLine)
{
    TdlgPrnSetup d(PrintListSource::Entry, buyer);
    EXPECT_EQ(captions(d), QStringList({"ТОРГ-12 (два экземпляра)|:/forms/NAKL6.rpt", "Счёт-фактура|:/forms/CHET4.rpt"}));
    // Entries count from one here: 1 is ТОРГ-12, as the question below confirms.
    d.SelectEntry(1);
    // Not the entry's position: it agrees with the two copies that the caption speaks of.
    EXPECT_EQ(d.seNumber->value(), 2);
    // The refusal has to come first, since the consent removes the entry that both turns select.
    const struct {
        QMessageBox::StandardButton answer;
        int left;
    } cases[] = {{QMessageBox::No, 2}, {QMessageBox::Yes, 1}};
    for (const auto &c : cases) {
        answer = c.answer;
        messages.clear();
        d.SelectEntry(1);
        d.pmRemove->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("Удаление из списка \"ТОРГ-12 (два экземпляра)\"!\n\nФайл \":/forms/NAKL6.rpt\" с "
                                              "диска удален не будет.\n\nПродолжать?"));
        EXPECT_EQ(d.lvReports->topLevelItemCount(), c.left);
    }
    // The removed entry's keys are gone at once; the counter waits for the save.
    EXPECT_EQ(ReadPrintFormList(buyer).size(), 2);
    EXPECT_TRUE(ReadPrintFormFileName(buyer, 1).isEmpty());
    d.bnOkClick();
    // The line counts the forms by kind: the one left has isDocNakl false, so it falls under Счф
    // and Накл drops to 0.
    EXPECT_EQ(d.StatusBar->currentMessage(), QStringLiteral("Накл -0; Счф-1 "));
    const QList<TPrintFormEntry> saved = ReadPrintFormList(buyer);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].fileName, QStringLiteral(":/forms/CHET4.rpt"));
    EXPECT_FALSE(saved[0].data.isDocNakl);
}

TEST_F(PrnSetupDialogTest, AnEmptySectionOffersOneFormAndLeavingWithoutSavingWritesNothing)
{
    {
        TdlgPrnSetup d(PrintListSource::Register, QStringLiteral("Reestr4"));
        // The section holds no entries, yet the dialog shows one blank form to fill in.
        EXPECT_EQ(captions(d), QStringList({"Форма 1|"}));
        d.edRptFile->setText(QStringLiteral("/forms/x.rpt"));
        // Typing the file name updates the list row at once, before any save.
        EXPECT_EQ(captions(d), QStringList({"Форма 1|/forms/x.rpt"}));
        d.pmAppend->trigger();
        EXPECT_EQ(captions(d), QStringList({"Форма 1|/forms/x.rpt", "Форма 2|"}));
        d.reject();
    }
    // Read after the block has closed, so the check also covers the dialog's destruction.
    EXPECT_TRUE(ReadPrintFormList(QStringLiteral("Reestr4")).isEmpty());
}

TEST_F(PrnSetupDialogTest, AListedFormWhoseFileIsMissingOpensTheSetupAndPrintsNothing)
{
    TPrintFormEntry e;
    // A path inside the temporary folder at which no file was created.
    e.fileName = dir.filePath(QStringLiteral("gone.rpt"));
    WritePrintFormList(QStringLiteral("Reestr1"), {e});
    int setups = 0;
    // Stands in for running the dialog: it counts the openings and answers as if the user had left
    // the setup without choosing a file.
    SetModalRunner([&setups](QDialog &) {
        ++setups;
        return int(QDialog::Rejected);
    });
    int runs = 0;
    const bool printed = PrintListedForm(PrintListSource::Register, QStringLiteral("Reestr1"), 1,
                                         [&runs](const QString &, bool, int) { ++runs; });
    EXPECT_FALSE(printed);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(setups, 1);
    // Said before the setup, and again when the entry still names no file there.
    const QString missing = QStringLiteral("Выбранная ранее форма отчета \"%1\" не найдена!").arg(e.fileName);
    EXPECT_EQ(messages, QStringList({missing, missing}));
}

TEST_F(PrnSetupDialogTest, AListedFormOnAPrinterThatIsGoneAsksForTheDefaultOne)
{
    TPrintFormEntry e;
    e.fileName = QStringLiteral(":/forms/NAKL6.rpt");
    e.data.printer = QStringLiteral("Склад-2");
    // A number that can be recognised in the callback: receiving 3 shows that the entry's own
    // setting was passed on.
    e.data.copies = 3;
    e.data.preview = false;
    WritePrintFormList(QStringLiteral("Reestr1"), {e});
    const QStringList office{"Офис", "Бухгалтерия"};
    const QString question = QStringLiteral("Выбранный ранее принтер \"Склад-2\" не найден!\n\nОтпечатать на принтере по "
                                            "умолчанию \"Офис\"?");
    // Without any printer there is none to choose: the form runs, and its
    // print offers a file.
    const struct {
        QStringList printers;
        QMessageBox::StandardButton answer;
        bool printed;
        // The printer stored in the list afterwards: consent replaces Склад-2 with the default
        // printer, while the other outcomes leave it alone.
        const char *printerAfter;
        QStringList messages;
    } cases[] = {{office, QMessageBox::No, false, "Склад-2", {question}},
                 {{}, QMessageBox::No, true, "Склад-2", {}},
                 {office, QMessageBox::Yes, true, "Офис", {question}}};
    // The entry is written once and shared by the turns, so the row answered Yes must stay last:
    // it rewrites the stored printer, and a later row would no longer find Склад-2.
    for (const auto &c : cases) {
        SetInstalledPrinters([&c] { return c.printers; });
        answer = c.answer;
        messages.clear();
        int copies = 0;
        EXPECT_EQ(PrintListedForm(PrintListSource::Register, QStringLiteral("Reestr1"), 1,
                                  [&copies](const QString &, bool, int n) { copies = n; }),
                  c.printed);
        EXPECT_EQ(messages, c.messages);
        // The callback is the only thing that changes copies, so 0 means that nothing was run.
        EXPECT_EQ(copies, c.printed ? 3 : 0);
        EXPECT_EQ(ReadPrintFormList(QStringLiteral("Reestr1")).value(0).data.printer, QString::fromUtf8(c.printerAfter));
    }
}

// A list that asks for certificates opens those of the printed document's
// lines once its forms are through; one that does not, never.
TEST_F(PrnSetupDialogTest, AListThatAsksForCertificatesOpensThoseOfTheLines)
{
    TPrintFormEntry e;
    e.fileName = QStringLiteral(":/forms/NAKL6.rpt");
    e.data.copies = 0; // listed, printed not at all
    PrintableDocument doc;
    const mrl::data::DataSet *opened = nullptr;
    // Only the address is kept, to show that the opener receives the document's own lines.
    SetDocCertificatesOpener([&opened](mrl::data::DataSet &lines) { opened = &lines; });
    for (const bool need : {false, true}) {
        WritePrintFormList(QStringLiteral("Расх"), {e});
        TSaveConfig::Create(DestWorkstation, QStringLiteral("Расх")).WriteBool(QStringLiteral("NeedPrnSert"), need);
        // Forgets the previous turn, so that an earlier opening is not taken for a new one.
        opened = nullptr;
        // Success is reported even though the zero copies leave nothing to print.
        EXPECT_TRUE(PrintDocWithSettings(doc, QStringLiteral("Расх"), 0));
        EXPECT_EQ(opened, need ? doc.lines.get() : nullptr) << need;
    }
    // TearDown does not reset this hook, and its lambda refers to a local variable of this test.
    SetDocCertificatesOpener({});
}

} // namespace
