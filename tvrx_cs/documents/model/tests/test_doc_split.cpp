// A page's document in parts by warehouse or by tax rate, and what the
// print command does with the parts: which lines each part shows, its
// suffix, the questions between the parts, and the page as it was after.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tvrx;

namespace {

// One line of a test page, holding what the splitting looks at: the warehouse, and the two tax
// rates that are added together.
struct SplitLine {
    const char *article;
    int warehouse;
    double rate1, rate2;
};

// Appends and posts the rows in the order given, numbering them from 1. It does not clear the
// page, so a test that refills a page has to delete the old lines first.
void fillSplitLines(TDocEntryModel &entry, int page, std::initializer_list<SplitLine> rows)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    int n = 0;
    for (const SplitLine &r : rows) {
        lines.append();
        lines.fieldByName("NUM_PREDM").setValue(++n);
        lines.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(r.article));
        lines.fieldByName("KOLC_PREDM").setValue(1.0);
        lines.fieldByName("ID_SCLAD").setValue(r.warehouse);
        lines.fieldByName("NALOG1_PROC").setValue(r.rate1);
        lines.fieldByName("NALOG2_PROC").setValue(r.rate2);
        lines.post();
    }
}

// The shown lines as "number:article" in their order.
QString shownSplitLines(TDocEntryModel &entry, int page)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QStringList out;
    // Walks the data set as a print would, so lines hidden by the current part do not appear. It
    // moves the current row and leaves it at the end.
    for (lines.first(); !lines.eof(); lines.next())
        out << lines.fieldByName("NUM_PREDM").asString() + u':' + lines.fieldByName("NAME_PREDM").asString();
    return out.join(u' ');
}

TEST(DocSplitTest, PartsComeInAscendingKeysEachWithItsLinesNumberedFromOne)
{
    // In the warehouse case A and D share 7, B and E share 2, and C is alone in 5. In the rate
    // case B gives 17.6, rounded to 18, and joins D, whose -18 counts as 18, while C and E share
    // the key 0.
    const struct {
        const char *what;
        int multiBreak;
        QList<int> keys;
        QStringList parts;
    } cases[] = {
        {"by warehouse", 1, {2, 5, 7}, {"1:B 2:E", "1:C", "1:A 2:D"}},
        // 17.6 rounds to 18, and a negative sum of rates counts by its size
        {"by tax rate", 2, {0, 10, 18}, {"1:C 2:E", "1:A", "1:B 2:D"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocEntryModel entry;
        entry.doc.open();
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        fillSplitLines(entry, PageOutgoing,
                  {{"A", 7, 10, 0}, {"B", 2, 17.6, 0}, {"C", 5, 0, 0}, {"D", 7, -18, 0}, {"E", 2, 0, 0}});
        EXPECT_EQ(SplitKeys(entry.doc.lines(PageOutgoing), PageSplitBy(entry, PageOutgoing)), c.keys);
        EXPECT_TRUE(SplitNeeded(entry, PageOutgoing));
        QStringList parts;
        QList<int> keys;
        // Zero is a real key here, the part of untaxed lines, so the loop ends on a negative key
        // and not on zero. The step past the last part is also what brings the hidden lines back,
        // so leaving the loop early would leave the page filtered.
        for (int key = SplitFirstPart(entry, PageOutgoing); key >= 0; key = SplitNextPart(entry, PageOutgoing, key)) {
            keys << key;
            EXPECT_EQ(SplitCurrentKey(entry, PageOutgoing), key);
            parts << shownSplitLines(entry, PageOutgoing);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(parts, c.parts);
        // after the last part every line is back, numbered in its order
        EXPECT_EQ(SplitCurrentKey(entry, PageOutgoing), -1);
        EXPECT_EQ(shownSplitLines(entry, PageOutgoing), "1:A 2:B 3:C 4:D 5:E");
    }
}

TEST(DocSplitTest, OneWarehouseOrNoSettingIsNoSplit)
{
    TDocEntryModel entry;
    entry.doc.open();
    fillSplitLines(entry, PageOutgoing, {{"A", 3, 20, 0}, {"B", 3, 10, 0}});
    EXPECT_FALSE(SplitNeeded(entry, PageOutgoing)) << "MultiBreak 0";
    // Both lines lie in warehouse 3, which makes a single key and so no split. With the setting at
    // 2 the same lines give the keys 10 and 20, and the page does split.
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    EXPECT_FALSE(SplitNeeded(entry, PageOutgoing));
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 2);
    EXPECT_TRUE(SplitNeeded(entry, PageOutgoing));
}

// The print command over a page that is never saved: what each print gets.
class EntryPrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Prompts are recorded and answered from the list in order. When the list is empty the
        // answer is No, so an unexpected question cannot block the test; between two parts that
        // answer ends the printing.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? AnswerNo : answers.takeFirst();
        });
        // The goods looked up for the lines: none are known.
        mrl::db::ConnectionParams params;
        params.path = dir.filePath(QStringLiteral("print.db"));
        params.createIfMissing = true;
        db = mrl::db::Database::add(params, QStringLiteral("ENTRY_PRINT_COMMAND"));
        // Both tables stay empty, so a lookup runs without an error and finds no goods.
        db.exec("CREATE TABLE SCL_ARTC (COD_ARTIC VARCHAR(20), ID_SCLAD INT, NAME_ARTIC VARCHAR(100), "
                "EDIN_IZMER VARCHAR(10), NDS_ARTIC FLOAT)");
        db.exec("CREATE TABLE EDIN_IZM (SIGNIFIC VARCHAR(10), CODE VARCHAR(4))");
        entry.doc.open();
        entry.header(PageOutgoing).number = "15";
        entry.header(PageOutgoing).suffix = "а";
        entry.header(PageOutgoing).date = "15.03.2026";
        entry.doc.state(PageOutgoing).Saved = false;
        // By warehouse these lines make the parts 1 (B) and 4 (A, C); by rate they make 10 (B, C)
        // and 20 (A). The expectations of the tests below rest on this.
        fillSplitLines(entry, PageOutgoing, {{"A", 4, 20, 0}, {"B", 1, 10, 0}, {"C", 4, 10, 0}});
        // Each print is recorded as number, articles, path and index. The built-in form has an
        // empty path, which explains the two blanks in "15а A,B,C  #1"; prints from a report file
        // show the index -1.
        printing.hooks.print = [this](PrintableDocument &d, const TPrintRequest &r) {
            QStringList articles;
            for (d.lines->first(); !d.lines->eof(); d.lines->next())
                articles << d.lines->fieldByName("NAME_PREDM").asString();
            printed << QStringLiteral("%1 %2 %3 #%4").arg(d.document.DocNumber, articles.join(u','), r.path).arg(r.index);
        };
    }
    void TearDown() override
    {
        // The prompt handler is global and captures this fixture, so it has to be replaced before
        // the fixture is destroyed.
        SetEntryPromptHandler(previous);
        db.remove();
    }

    // Members are destroyed in reverse order, so the directory holding the database file outlives
    // the members declared after it.
    QTemporaryDir dir;
    TDocEntryModel entry;
    mrl::db::Database db;
    // The database is handed over through a function because it is opened only in SetUp, after
    // this member has been built.
    TEntryPrinting printing{[this] { return db; }};
    TPromptHandler previous;
    QStringList asked, printed;
    QList<int> answers;
};

TEST_F(EntryPrintCommandTest, ASplitPagePrintsEachPartUnderItsSuffixThenComesBackAsItWas)
{
    // Two parts leave room for one question, asked after the first part has printed. No therefore
    // still yields one print, and Yes or All yields both.
    const struct {
        const char *what;
        int multiBreak;
        bool multiPrint;
        QList<int> answers;
        QStringList printed;
        int questions;
    } cases[] = {
        {"not split", 0, false, {}, {"15а A,B,C  #1"}, 0},
        {"by warehouse, Yes", 1, false, {AnswerYes}, {"15а/1 B  #1", "15а/4 A,C  #1"}, 1},
        {"by warehouse, No stops", 1, false, {AnswerNo}, {"15а/1 B  #1"}, 1},
        {"by rate, All asks no more", 2, false, {AnswerAll}, {"15а/10 B,C  #1", "15а/20 A  #1"}, 1},
        {"MultiPrint never splits", 1, true, {}, {"15а A,B,C  #1"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on the same page, so settings, answers and records are set anew each time.
        // Whatever a print failed to restore would spill into the next case.
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        entry.settings.setWindowValue("MultiPrint", c.multiPrint);
        answers = c.answers;
        asked.clear();
        printed.clear();
        printing.PrintDocument(entry, PageOutgoing, true);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(asked.size(), c.questions) << asked.join(u'\n').toStdString();
        // While a part prints, the suffix is extended with its key, as in "а/4". Both the suffix
        // and the unsaved state have to be back afterwards, and the lines must carry their first
        // numbers again.
        EXPECT_EQ(entry.header(PageOutgoing).suffix, "а");
        EXPECT_FALSE(entry.doc.state(PageOutgoing).Saved);
        EXPECT_EQ(shownSplitLines(entry, PageOutgoing), "1:A 2:B 3:C");
    }
}

// While a part prints, the document functions read its lines and its sums;
// afterwards the sums are what they were.
TEST_F(EntryPrintCommandTest, EachPartPrintsWithItsOwnLinesAndSums)
{
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    answers = {AnswerAll};
    // The hook counts the lines shown at the moment it is called. A result of 100 for the first
    // part and 200 for the second therefore proves that the part's filter is in place before the
    // sums are taken.
    printing.hooks.partSums = [this](int page) {
        mrl::eval::EvalDocumentSums sums;
        sums.sumPlat = entry.doc.lines(page).rowCount() * 100;
        return sums;
    };
    printing.hooks.print = [this](PrintableDocument &, const TPrintRequest &) {
        const TValuePage page = CurrentValuePage();
        printed << QStringLiteral("%1 lines, %2").arg(page.lines ? page.lines->rowCount() : -1)
                       .arg(double(mrl::eval::DocumentSums().sumPlat));
    };
    mrl::eval::DocumentSums() = {};
    // The sums are global. The 7 marks the state before the command and must be there again after
    // both parts have replaced it with their own.
    mrl::eval::DocumentSums().sumPlat = 7;
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(printed, (QStringList{"1 lines, 100", "2 lines, 200"}));
    EXPECT_EQ(double(mrl::eval::DocumentSums().sumPlat), 7);
    EXPECT_EQ(CurrentValuePage().lines, nullptr) << "no page outside a print job without a window";
}

TEST_F(EntryPrintCommandTest, TheNumberTheDebtHoldAndTheFormsDecideWhatPrints)
{
    // PulsM wants a number
    entry.settings.setWindowValue("PulsM", true);
    // A blank counts as no number. PulsM stays on for the rest of the test, so the number has to
    // be put back below before anything can print.
    entry.header(PageOutgoing).number = " ";
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kNoDocNumberText)});
    EXPECT_TRUE(printed.isEmpty());
    entry.header(PageOutgoing).number = "15";

    // an overdue debt holds the page
    int checked = 0;
    // Returning true holds the page. The count shows that the check runs once per command, and the
    // hook is then replaced with one that lets everything through.
    entry.debtCheck = [&checked](int page) {
        ++checked;
        return page == PageOutgoing;
    };
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(printed.isEmpty());
    entry.debtCheck = [](int) { return false; };

    // a report file instead of the built-in form, and a second form printed once
    printing.hooks.reportDocPath = [](int kind) { return QStringLiteral("rep%1.rpt").arg(kind); };
    entry.settings.setPageValue("FormaPrint", PageOutgoing, -3);
    // The leading "!" asks for the second form once: after printing it the mark turns into "*",
    // and the second command skips it. Two commands therefore give three prints. The FormaPrint
    // value -3 reaches reportDocPath as kind 2.
    entry.settings.setPageValue("Path2Form", PageOutgoing, "!second.rpt");
    printing.PrintDocument(entry, PageOutgoing, true);
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(printed, QStringList({"15а A,B,C rep2.rpt #-1", "15а A,B,C second.rpt #-1", "15а A,B,C rep2.rpt #-1"}));
    EXPECT_EQ(entry.settings.pageText("Path2Form", PageOutgoing), "*second.rpt");

    // dopnakl.rpt instead of the forms, neither printer nor second form asked
    printed.clear();
    printing.hooks.dopNaklPath = [] { return QStringLiteral("/client/dopnakl.rpt"); };
    printing.hooks.choosePrinter = [](const QString &) { return false; };
    entry.settings.setPageValue("Path2Form", PageOutgoing, "second.rpt");
    printing.PrintDocument(entry, PageOutgoing, true, TEntryPrinting::DopNakl);
    EXPECT_EQ(printed, QStringList{"15а A,B,C /client/dopnakl.rpt #-1"});

    // a form that fails is said, and a split page comes back whole
    printed.clear();
    asked.clear();
    printing.hooks.choosePrinter = [](const QString &) { return true; };
    // A copy of the recording hook is kept, because the member is replaced twice below, first by
    // one that throws and then by an empty one.
    const auto recording = printing.hooks.print;
    printing.hooks.print = [](PrintableDocument &, const TPrintRequest &) { throw mrl::Error("Нет формы 7"); };
    // With the split on, the page has two parts, yet a single message is expected: the error in
    // the first part ends the command before the question about the next one.
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(asked, QStringList{"Нет формы 7"});
    EXPECT_EQ(shownSplitLines(entry, PageOutgoing), "1:A 2:B 3:C");
    EXPECT_EQ(entry.header(PageOutgoing).suffix, "а");
    printing.hooks.print = {};
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_EQ(asked.last(), QString::fromUtf8(kNotAvailableYetText)) << "no printing installed";
    // Recording is switched on again so that the empty list expected at the end really means that
    // nothing was printed.
    printing.hooks.print = recording;
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 0);

    // a printer refused ends the command
    printed.clear();
    printing.hooks.choosePrinter = [](const QString &) { return false; };
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(EntryPrintCommandTest, APrinterOfTheSettingsIsChosenOrAskedAbout)
{
    const struct {
        const char *name;
        QList<int> answers;
        bool result;
        const char *selected;
        int questions;
    } cases[] = {
        {"", {}, true, "", 0},                 // the printer in use
        {"Склад", {}, true, "Склад", 0},       // installed
        {"Нет", {AnswerOk}, true, "", 1},      // missing: the printer in use
        {"Нет", {AnswerCancel}, false, "", 1}, // missing: no print
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answers = c.answers;
        asked.clear();
        QString selected;
        // The callback is the only thing that fills selected, so an empty string shows that no
        // printer was chosen and the one in use stays.
        EXPECT_EQ(CheckPrinterExists(QString::fromUtf8(c.name), {QStringLiteral("Склад"), QStringLiteral("Офис")},
                                     [&selected](const QString &p) { selected = p; }),
                  c.result);
        EXPECT_EQ(selected, QString::fromUtf8(c.selected));
        EXPECT_EQ(asked.size(), c.questions);
    }
    // The list is cleared for each case, so it holds the question of the last one. The test for
    // emptiness guards last(), which must not be called on an empty list.
    if (!asked.isEmpty()) {
        EXPECT_EQ(asked.last(), "Принтер Нет не найден. Печатать на принтер по умолчанию?");
    }

    // the first form's printer is put back before the second form chooses its own
    QStringList events;
    printing.hooks.currentPrinter = [] { return QStringLiteral("P0"); };
    printing.hooks.choosePrinter = [&events](const QString &p) {
        events << QStringLiteral("choose ") + p;
        return true;
    };
    printing.hooks.restorePrinter = [&events](const QString &p) { events << QStringLiteral("restore ") + p; };
    // The wrapper calls this copy. Calling the member from inside it would call the wrapper itself
    // without end.
    const auto recording = printing.hooks.print;
    printing.hooks.print = [&events, recording](PrintableDocument &d, const TPrintRequest &r) {
        events << QStringLiteral("print ") + r.path;
        recording(d, r);
    };
    entry.settings.setPageValue("PrinterName", PageOutgoing, "P1");
    entry.settings.setPageValue("Printer2Name", PageOutgoing, "P2");
    entry.settings.setPageValue("Path2Form", PageOutgoing, "second.rpt");
    printing.PrintDocument(entry, PageOutgoing, true);
    // The built-in form prints with an empty path, hence "print " with nothing after it. P0 is the
    // printer that was current before the first choice.
    EXPECT_EQ(events, QStringList({"choose P1", "print ", "restore P0", "choose P2", "print second.rpt"}));
}

TEST_F(EntryPrintCommandTest, WithShkolThePartsPrintUnderTheNumbersTheSaveKept)
{
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    entry.settings.setWindowValue("Shkol", 1);
    const struct {
        const char *what;
        const char *numbers;
        QStringList printed;
    } cases[] = {
        {"two numbers kept", "101      102      ", {"101а B  #1", "102а A,C  #1"}},
        {"one number: the second part keeps it", "101      ", {"101а B  #1", "101а A,C  #1"}},
        {"none kept: the suffix marks the part", "", {"15а/1 B  #1", "15а/1 A,C  #1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The kept numbers are stored one after another, each padded with blanks to nine
        // characters. The parts take them in order, so the part of warehouse 1 gets 101 and the
        // part of warehouse 4 gets 102.
        entry.doc.state(PageOutgoing).SavedNumbers = QLatin1String(c.numbers);
        // Each run uses up its answer, so the list is filled again for every case.
        answers = {AnswerYes};
        printed.clear();
        printing.PrintDocument(entry, PageOutgoing, true);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(entry.header(PageOutgoing).number, "15");
        EXPECT_EQ(entry.header(PageOutgoing).suffix, "а");
    }
}

TEST_F(EntryPrintCommandTest, WithPrintNoPartyTheSecondFormPrintsTheJoinedLines)
{
    entry.settings.setPageValue("Path2Form", PageOutgoing, "second.rpt");
    int merges = 0;
    // the join stands in as one line fewer: C joined into another
    printing.hooks.mergeAllLots = [this, &merges](int page) {
        ++merges;
        mrl::data::DataSet &lines = entry.doc.lines(page);
        ASSERT_TRUE(lines.locate(QStringLiteral("NAME_PREDM"), QStringLiteral("C")));
        lines.deleteRecord();
    };
    const struct {
        bool noParty;
        QStringList printed;
        int merges;
    } cases[] = {
        {false, {"15а A,B,C  #1", "15а A,B,C second.rpt #-1"}, 0},
        {true, {"15а A,B,C  #1", "15а A,B second.rpt #-1"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noParty);
        mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
        // The hook really deletes a line, so the page is emptied and rebuilt for each case.
        // Deleting from the first row until none remain avoids stepping through rows while they
        // disappear.
        while (lines.recordCount() > 0) {
            lines.first();
            lines.deleteRecord();
        }
        fillSplitLines(entry, PageOutgoing, {{"A", 4, 20, 0}, {"B", 1, 10, 0}, {"C", 4, 10, 0}});
        entry.settings.setPageValue("PrintNoParty", PageOutgoing, c.noParty);
        printed.clear();
        merges = 0;
        printing.PrintDocument(entry, PageOutgoing, true);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(merges, c.merges);
    }
}

// A print packet prints part by part like the page's forms; a packet
// without forms prints those forms instead.
TEST_F(EntryPrintCommandTest, APacketPrintsPartByPartAndFallsBackToTheFormsWithoutOne)
{
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    QStringList packets;
    bool hasForms = true;
    // The return value tells whether the packet had forms to print. On false the command prints
    // the page's own forms for the same part, under the same suffix.
    printing.hooks.printPacket = [&](PrintableDocument &d, const QString &section, int) {
        packets << d.document.DocNumber + QLatin1Char(' ') + section;
        return hasForms;
    };
    answers = {AnswerAll};
    printing.PrintPacket(entry, PageOutgoing, true, "Мой пакет\\Расх");
    EXPECT_EQ(packets, (QStringList{"15а/1 Мой пакет\\Расх", "15а/4 Мой пакет\\Расх"}));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(entry.header(PageOutgoing).suffix, "а");

    hasForms = false;
    packets.clear();
    answers = {AnswerAll};
    printing.PrintPacket(entry, PageOutgoing, true, "Пустой\\Расх");
    // The packet is tried for both parts even though the first try found no forms, so the fallback
    // is decided part by part.
    EXPECT_EQ(packets.size(), 2);
    EXPECT_EQ(printed, (QStringList{"15а/1 B  #1", "15а/4 A,C  #1"}));
}

TEST_F(EntryPrintCommandTest, AReportFileAndAnEmptySplitPage)
{
    // an outside form (or PrnBeforeSave, PrnAfterSave) prints the whole page once
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    // MultiBreak is on and would split this page into two parts, but a report file ignores it: one
    // print with the plain suffix and no question.
    EXPECT_TRUE(printing.PrintReportFile(entry, PageOutgoing, "outside.rpt", false));
    EXPECT_EQ(printed, QStringList{"15а A,B,C outside.rpt #-1"});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(printing.PrintReportFile(entry, PageOutgoing, "  ", false)) << "no file, nothing printed";

    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    while (lines.recordCount() > 0) {
        lines.first();
        lines.deleteRecord();
    }
    printed.clear();
    // An empty page is reported with a message instead of printing an empty form, and this holds
    // with the split setting still on.
    printing.PrintDocument(entry, PageOutgoing, true);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kNoLinesToPrintText)});
}

} // namespace

