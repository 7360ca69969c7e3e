// A page split by warehouse or by tax rate saved as one document per part:
// all parts in one transaction under one number and their own suffixes,
// none of them when one fails, and the questions of a correction and of a
// page whose parts are corrected one by one.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/documents/model/SplitSave.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"

#include "client/ProgramSettings.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Saves pages whose lines belong to several warehouses or tax rates, then compares both the stored
// rows and what the page shows. SetUp stores the goods and the page's header, addLine() enters
// lines, TServerDocumentSaver does the save, and stored() and stock() read the result by SQL.
// Questions are answered from a queue, so a test must list its answers in the order the questions
// come. The two derived fixtures reuse this for bills split by free stock and for parts saved one
// at a time.
class SplitSaveTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (3, 'Второй')");
        // A1 lies in both warehouses, but the second holds just 5, little enough for one part to
        // fail while the other is covered. B2 has the rate 10, so a split by rate cuts differently
        // from one by warehouse.
        for (const char *goods : {"('A1', 1, 'Гвозди', 100, 100, 100, 20)", "('A1', 3, 'Гвозди', 5, 5, 5, 20)",
                                  "('B2', 1, 'Хлеб', 100, 100, 100, 10)"})
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, "
                                     "REZ_KOLCH, NAL1_ART) VALUES ") + QLatin1String(goods));
        entry.doc.open();
        TPageHeader &h = entry.header(PageOutgoing);
        h.date = "15.03.2026";
        h.recipient = "Альфа";
        // The parts add to this suffix, "к/1" or "к/20"; the tests check that the page shows the
        // plain "к" again afterwards.
        h.suffix = "к";
        entry.doc.values(PageOutgoing).OrgCode = "ORG1";
        entry.settings.setPageValue("OplD", PageOutgoing, 1);
        entry.settings.setPageValue("SMD", PageOutgoing, 0);
        entry.settings.setPageValue("CAS", PageOutgoing, false);
        entry.doc.state(PageOutgoing).Saved = false;
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // An empty queue means Cancel. An answer is used up even if the prompt has no such
            // button, and the first button is then pressed instead, so a wrong order of answers
            // shifts all that follow.
            const int answer = answers.isEmpty() ? AnswerCancel : answers.takeFirst();
            return p.buttons.contains(answer) ? answer : p.buttons.first();
        });
    }
    void TearDown() override
    {
        // The handler and its queue belong to this fixture, so both go before the base class takes
        // the database down.
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
        CompanyDbTest::TearDown();
    }
    void addLine(const QString &article, int warehouse, double quantity, double rate)
    {
        mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
        lines.append();
        // Numbered after the append, from the lines on the page; a part numbers its lines anew
        // when it is saved by itself.
        lines.fieldByName("NUM_PREDM").setValue(lines.recordCount());
        lines.fieldByName("NAME_PREDM").setValue(article);
        lines.fieldByName("KOLC_PREDM").setValue(quantity);
        lines.fieldByName("Cena_PREDM").setValue(10.0);
        lines.fieldByName("CENA_NACEN").setValue(10.0);
        // Kept equal to price times quantity, 2 pieces giving 20, since the sum is stored in the
        // row and not worked out here later.
        lines.fieldByName("Sum_PREDM").setValue(10.0 * quantity);
        lines.fieldByName("ID_SCLAD").setValue(warehouse);
        lines.fieldByName("NALOG1_PROC").setValue(rate);
        lines.fieldByName("TEST_FACT").setValue(true);
        lines.fieldByName("TEST_SVOB").setValue(true);
        lines.post();
    }
    // The documents stored: number, suffix, warehouse and their lines.
    QString stored()
    {
        // One row per stored line, documents in the order of their ids. The inner join leaves out
        // a document without lines, so tests that expect nothing stored count SCL_NAKL directly.
        return rowsOf("SELECT n.N_PLAT_POR, n.DOPN_SCHET, n.ID_SCLAD, m.NAME_PREDM, m.ID_SCLAD, m.KOLC_PREDM"
                      " FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM ORDER BY n.UNICUM_NUM, m.NUM_PREDMT");
    }
    QString stock() { return rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"); }

    TDocEntryModel entry;
    TPromptHandler previous;
    QStringList asked;
    QList<int> answers;
};

TEST_P(SplitSaveTest, EveryPartIsADocumentUnderOneNumberAndItsSuffix)
{
    // The page holds A1 2 from warehouse 1, A1 4 from warehouse 3, both at 20, and B2 1 from
    // warehouse 1 at 10. By warehouse that gives A1 with B2, then A1 alone. By rate it gives B2
    // alone, then both A1 lines, and that document has no warehouse of its own, hence the two
    // blanks after "к/20".
    const struct {
        const char *what;
        int multiBreak;
        int shkol;
        const char *documents;
        const char *numbers; // kept for the print
        const char *shown;   // the number the page shows after
    } cases[] = {
        {"by warehouse", 1, 0, "1 к/1 1 A1 1 2 | 1 к/1 1 B2 1 1 | 1 к/3 3 A1 3 4", "", "1"},
        {"by tax rate", 2, 0, "1 к/10 1 B2 1 1 | 1 к/20  A1 1 2 | 1 к/20  A1 3 4", "", "1"},
        // with Shkol each part takes a number of its own warehouse's counter,
        // the suffix as typed, and the numbers are kept
        {"by warehouse, Shkol", 1, 1, "1 к 1 A1 1 2 | 1 к 1 B2 1 1 | 1 к 3 A1 3 4", "1        1        ", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue("Shkol", c.shkol);
        // Lines go before the documents they belong to.
        for (const char *table : {"SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        entry.doc.resetLines(PageOutgoing);
        // After a split save the page is marked as saved with DocId -1. Number, id and mark are
        // reset together to make it a new document for the next case.
        entry.header(PageOutgoing).number.clear();
        entry.doc.state(PageOutgoing).DocId = 0;
        entry.doc.state(PageOutgoing).Saved = false;
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        addLine("A1", 1, 2, 20);
        addLine("A1", 3, 4, 20);
        addLine("B2", 1, 1, 10);
        asked.clear();
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
        EXPECT_EQ(stored().toStdString(), std::string(c.documents));
        // Two parts in all three cases, though the lines are three.
        EXPECT_EQ(entry.SavedIds.size(), 2);
        EXPECT_EQ(entry.doc.state(PageOutgoing).SavedNumbers, QLatin1String(c.numbers));
        EXPECT_EQ(entry.header(PageOutgoing).number, QLatin1String(c.shown));
        // the page shows its whole document again, no longer one to correct
        EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 3);
        EXPECT_EQ(entry.header(PageOutgoing).suffix, "к");
        // -1 and not the id of a part: the page again shows lines of several documents, so none of
        // them could be corrected from it.
        EXPECT_EQ(entry.doc.state(PageOutgoing).DocId, -1);
        EXPECT_TRUE(entry.doc.state(PageOutgoing).Saved);
        // A case takes 4 of the 5 pieces of A1 in warehouse 3. Without putting the stock back the
        // next case would lack goods and fail.
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH, REZ_KOLCH = NACH_KOLCH");
    }
    entry.settings.setWindowValue("Shkol", 0);
}

TEST_P(SplitSaveTest, APartThatFailsLeavesNoneStored)
{
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    addLine("A1", 1, 2, 20);
    addLine("A1", 3, 7, 20); // the second warehouse holds 5
    // Taken before the save, so that the comparison also covers goods of the part that had enough.
    const QString before = stock();
    answers = {AnswerCancel};
    TServerDocumentSaver saver(db());
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    // The first part asks 2 of 100 and could be stored by itself; finding no document shows that
    // it was taken back with the second.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0) << asked.join(u'\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE").toInt(), 0);
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 2);
    // The page must not keep anything of the attempt: no "/1" in the suffix, no number, no saved
    // ids, both lines in place.
    EXPECT_EQ(entry.header(PageOutgoing).suffix, "к");
    EXPECT_TRUE(entry.header(PageOutgoing).number.isEmpty());
    EXPECT_FALSE(entry.doc.state(PageOutgoing).Saved);
    EXPECT_TRUE(entry.SavedIds.isEmpty());
}

TEST_P(SplitSaveTest, ACorrectionOrAPageOfCorrectedPartsAsksFirst)
{
    // For a correction OK replaces the one document as a whole, No leaves it stored and the page
    // unsaved. With MultiSchool, Yes shows the first part and stores nothing, No stores that part,
    // Cancel leaves the page with both lines.
    const struct {
        const char *what;
        bool correction, multiSchool;
        int answer;
        const char *question;
        int documents, shownLines;
        bool saved;
    } cases[] = {
        // the corrected document replaced as a whole, or left as it was
        {"correction saved whole", true, false, AnswerOk, kSplitCorrectionText, 1, 2, true},
        {"correction stopped", true, false, AnswerNo, kSplitCorrectionText, 1, 2, false},
        {"parts corrected: the first one shown", false, true, AnswerYes, kSplitShowFirstText, 0, 1, false},
        {"parts corrected: the first one saved", false, true, AnswerNo, kSplitShowFirstText, 1, 1, true},
        {"parts corrected: cancelled", false, true, AnswerCancel, kSplitShowFirstText, 0, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        entry.doc.resetLines(PageOutgoing);
        // The split is off for the first save of a correction case, so there is one document with
        // both warehouses to correct. It is switched on below, before the save under test.
        entry.settings.setPageValue("MultiBreak", PageOutgoing, 0);
        entry.settings.setPageValue("MultiSchool", PageOutgoing, false);
        entry.header(PageOutgoing).number.clear();
        entry.doc.state(PageOutgoing).DocId = 0;
        addLine("A1", 1, 2, 20);
        // One piece, as this loop does not put the stock back and warehouse 3 has 5.
        addLine("A1", 3, 1, 20);
        TServerDocumentSaver saver(db());
        int correcting = 0;
        if (c.correction) {
            entry.doc.state(PageOutgoing).Saved = false;
            ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
            correcting = entry.doc.state(PageOutgoing).LastSavedId;
            // Setting the id of the stored document is what turns the next save into a correction.
            entry.doc.state(PageOutgoing).DocId = correcting;
        }
        entry.doc.state(PageOutgoing).Saved = false;
        entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
        entry.settings.setPageValue("MultiSchool", PageOutgoing, c.multiSchool);
        // Drops the questions of the preparing save, so the expected one must come from the save
        // under test.
        asked.clear();
        // the correction's own questions first: saved again, no archive copy
        answers = c.correction ? QList<int>{AnswerNo, c.answer} : QList<int>{c.answer};
        EXPECT_EQ(saver.SaveDocument(entry, PageOutgoing), c.saved);
        EXPECT_TRUE(asked.contains(QString::fromUtf8(c.question))) << asked.join(u'\n').toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), c.documents);
        if (c.documents == 1 && c.multiSchool) {
            // The first part is warehouse 1 with its 2 pieces; the line of warehouse 3 must not be
            // stored with it.
            EXPECT_EQ(rowsOf("SELECT ID_SCLAD, KOLC_PREDM FROM SCL_MOVE"), "1 2") << "the part shown alone";
        }
        EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), c.shownLines);
    }
}

TEST_P(SplitSaveTest, TheServerSplitsTheStoredDocumentWhenMultiMichSaysSo)
{
    // The mode decides when the server is asked: with 1 a page of one warehouse is not sent for
    // splitting, with 2 it is, and comes back as the one document it was. Two warehouses give two
    // documents in both modes.
    const struct {
        const char *what;
        int multiMich;
        bool twoWarehouses;
        int documents, savedIds;
        bool oneDocument;
    } cases[] = {
        {"MultiMich 1, two warehouses", 1, true, 2, 2, false},
        {"MultiMich 1, one warehouse: no call", 1, false, 1, 1, true},
        {"MultiMich 2, one warehouse: called, nothing to split", 2, false, 1, 1, true},
        {"MultiMich 2, two warehouses", 2, true, 2, 2, false},
    };
    // With this on, a single stored document stays in DocId after the save, which is how the cases
    // tell one document from a split one.
    entry.settings.setWindowValue("CorrAfterSave", 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        entry.doc.resetLines(PageOutgoing);
        entry.header(PageOutgoing).number.clear();
        entry.doc.state(PageOutgoing).DocId = 0;
        entry.doc.state(PageOutgoing).Saved = false;
        entry.settings.setWindowValue("MultiMich", c.multiMich);
        entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
        addLine("A1", 1, 2, 20);
        // Both choices have the rate 20, so the cases differ in the warehouses alone: A1 from 3,
        // or B2 from 1.
        addLine(c.twoWarehouses ? "A1" : "B2", c.twoWarehouses ? 3 : 1, 1, 20);
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), c.documents);
        EXPECT_EQ(entry.SavedIds.size(), c.savedIds);
        // the parts are the documents stored, each of one warehouse
        for (const int id : entry.SavedIds)
            EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT ID_SCLAD) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}).toInt(), 1);
        // One stored document leaves its id for a correction; after a split there is no single id
        // to leave.
        EXPECT_EQ(entry.doc.state(PageOutgoing).DocId > 0, c.oneDocument) << "a document split on the server is no one to correct";
        if (!c.oneDocument) {
            // the parts' numbers kept for the print, one slot each
            EXPECT_EQ(entry.doc.state(PageOutgoing).SavedNumbers.size(), kSavedNumberWidth * entry.SavedIds.size());
        }
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH, REZ_KOLCH = NACH_KOLCH");
    }
    entry.settings.setWindowValue("MultiMich", 0);
}

// A bill of MaxFas by the free stock of its goods: A1 has 5 free of 8, B2
// covers its 2, C3 has none of its 4.
class FreeStockSaveTest : public SplitSaveTest {
protected:
    void prepareBill()
    {
        // REZ_KOLCH is the quantity still free: A1 keeps its balance of 100 but has 5 free, so a
        // save going by the balance would cover all 8.
        db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = 5 WHERE COD_ARTIC = 'A1' AND ID_SCLAD = 1");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART)"
                  " VALUES ('C3', 1, 'Мыло', 0, 0, 0, 20)");
        entry.settings.setWindowValue("MaxFas", true);
        TPageHeader &h = entry.header(PageBill);
        h.date = "15.03.2026";
        h.recipient = "Альфа";
        h.suffix = "б";
        entry.doc.values(PageBill).OrgCode = "ORG1";
        entry.doc.setComboText(PageBill, TGoodsDocument::ComboText::Contract, "Д-1"); // MaxFas wants one
        entry.settings.setPageValue("OplD", PageBill, 1);
        entry.settings.setPageValue("CAS", PageBill, false);
        entry.doc.state(PageBill).Saved = false;
        entry.doc.state(PageBill).DocId = 0;
        // The first element names std::pair and so fixes the type of the list; the bare braces
        // after it could not do that.
        for (const auto &[article, q] : {std::pair{"A1", 8.0}, {"B2", 2.0}, {"C3", 4.0}}) {
            mrl::data::DataSet &lines = entry.doc.lines(PageBill);
            lines.append();
            lines.fieldByName("NUM_PREDM").setValue(lines.recordCount());
            lines.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(article));
            lines.fieldByName("KOLC_PREDM").setValue(q);
            lines.fieldByName("Cena_PREDM").setValue(10.0);
            lines.fieldByName("CENA_NACEN").setValue(10.0);
            lines.fieldByName("Sum_PREDM").setValue(10.0 * q);
            lines.fieldByName("ID_SCLAD").setValue(1);
            lines.fieldByName("SvobOstatok").setValue(1000.0); // stale: the save reads the balances again
            lines.post();
        }
    }
    QString bills()
    {
        // Shows the accounted mark, the quantity stored and the quantity asked side by side, so a
        // line cut in two can be recognised by its equal KOLTREB_PR.
        return rowsOf("SELECT n.DOPN_SCHET, n.STND_UCHET, m.NAME_PREDM, m.KOLC_PREDM, m.KOLTREB_PR, m.SUM_PREDM FROM SCL_NAKL n"
                      " JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM ORDER BY n.UNICUM_NUM, m.NUM_PREDMT");
    }
};

TEST_P(FreeStockSaveTest, TheExcessGoesUnaccountedAndTheFreeRestAccounted)
{
    prepareBill();
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageBill)) << asked.join(u'\n').toStdString();
    // A1 asks 8 with 5 free: 3 go to the unaccounted bill for 30, 5 to the accounted one for 50,
    // and both keep the 8 asked. C3 has nothing free and goes over whole, B2 is covered and stays
    // whole. The unaccounted bill is stored first, with "з" added to the suffix.
    EXPECT_EQ(bills(), "бз false A1 3 8 30 | бз false C3 4 4 40 | б true A1 5 8 50 | б true B2 2 2 20");
    EXPECT_EQ(entry.SavedIds.size(), 2);
    // the accounted bill holds the free stock, the unaccounted one nothing
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, REZ_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = 1 ORDER BY 1"), "A1 0 | B2 98 | C3 0");
    EXPECT_EQ(entry.header(PageBill).suffix, "б");
}

// Our INSERT_NAKL2, failing from its Nth call on.
struct SaveFailingFrom final : mrl::db::ProcedureLibrary {
    // Replaces one procedure by name, in any letter case, and hands the others on to the real
    // registry. The pointer returned leads into this object, so it must outlive its installation.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        return name.compare("INSERT_NAKL2", Qt::CaseInsensitive) == 0 ? &save : srv::ProcedureRegistry::instance().find(name);
    }
    int calls = 0, failing = 2;
    // Holds this, so a copied or moved library would still count in the old object.
    mrl::db::ProcedureFn save = [this](mrl::db::ProcContext &c) {
        // Counted before the comparison: with failing = 2 the first call passes on to the real
        // procedure and the second throws.
        if (++calls >= failing)
            throw mrl::Error(QStringLiteral("соединение потеряно"));
        return (*srv::ProcedureRegistry::instance().find(QStringLiteral("INSERT_NAKL2")))(c);
    };
};

TEST_P(FreeStockSaveTest, ASecondBillThatFailsLeavesNeitherAndTheLinesAsEntered)
{
    prepareBill();
    SaveFailingFrom library;
    mrl::db::installProcedureLibrary(&library);
    // The failing save is this process's own.
    const mrl::db::InProcessProcedures inProcess(db());
    TServerDocumentSaver saver(db());
    const bool saved = saver.SaveDocument(entry, PageBill);
    // Put back straight after the save and before the checks, because the library is a local
    // object and the installed pointer would outlast it.
    mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
    EXPECT_FALSE(saved);
    EXPECT_EQ(library.calls, 2) << "the first bill was stored before the second failed";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    // The first bill had been stored by then, so unchanged free stock, A1 still 5, shows that its
    // effect on the goods was undone too.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, REZ_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = 1 ORDER BY 1"), "A1 5 | B2 100 | C3 0");
    mrl::data::DataSet &lines = entry.doc.lines(PageBill);
    QStringList shown;
    for (lines.first(); !lines.eof(); lines.next())
        shown << lines.fieldByName("NAME_PREDM").asString() + u' ' + lines.fieldByName("KOLC_PREDM").asString() + u' ' +
                     lines.fieldByName("Sum_PREDM").asString();
    // The lines carry the quantities as entered, 8 and not the 3 or 5 of a bill, with sums to
    // match.
    EXPECT_EQ(shown, QStringList({"A1 8 80", "B2 2 20", "C3 4 40"}));
    EXPECT_EQ(entry.header(PageBill).suffix, "б");
    EXPECT_FALSE(entry.doc.state(PageBill).Saved);
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const QString &m) { return m.contains("соединение потеряно"); }))
        << asked.join(u'\n').toStdString();
}


// The parts of a split saved one by one (MultiSchool): each a new document
// of its own lines, the receipt of a cash sale per part, the page moved on
// to the next part and, after the last, its whole document again.
class SplitPartsSaveTest : public SplitSaveTest {
protected:
    void SetUp() override
    {
        SplitSaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The save prints to a recorder and the cash input agrees at once, so no device and no
        // dialog is needed.
        SetFiscalRegistrSource([this] { return &fiscal; });
        SetFiscalCashInput([](const QString &, const QString &, QString &) { return true; });
        entry.doc.state(PageOutgoing).NeedsNewDoc = false; // the page as the fixture filled it
        entry.SelectPage(PageOutgoing);
        // B2 is entered last but shares warehouse 1 with the first line. Split by warehouse it
        // therefore moves up to second place in its part.
        addLine("A1", 1, 2, 20);
        addLine("A1", 3, 4, 20);
        addLine("B2", 1, 1, 10);
    }
    void TearDown() override
    {
        // The source hands out the address of a member, so it is withdrawn while the fixture still
        // exists.
        SetFiscalRegistrSource({});
        SetFiscalCashInput({});
        SplitSaveTest::TearDown();
    }
    // Per document stored: its lines as article, warehouse, quantity, number.
    QString documents()
    {
        // The first column is the distance from the lowest id, 0 for the first document and 1 for
        // the second, so the text does not depend on the ids given out.
        return rowsOf("SELECT n.UNICUM_NUM - (SELECT MIN(UNICUM_NUM) FROM SCL_NAKL), m.NAME_PREDM, m.ID_SCLAD,"
                      " m.KOLC_PREDM, m.NUM_PREDMT FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM"
                      " ORDER BY n.UNICUM_NUM, m.NUM_PREDMT");
    }
    // Per receipt printed: its goods and quantities.
    QStringList receipts() const
    {
        QStringList out;
        for (const QString &call : fiscal.calls) {
            // BeginCheck opens a new entry and goods are added to the last one; goods recorded
            // before a receipt was begun are passed over.
            if (call.startsWith("BeginCheck"))
                out << QString();
            else if (call.startsWith("AddGoodToCheck") && !out.isEmpty()) {
                // Skips the call's name, 14 characters, and the separator after it. Of the
                // remaining fields the second is the article and the sixth the quantity, which
                // gives "A1x2".
                const QStringList f = call.mid(15).split(u'|');
                out.last() += (out.last().isEmpty() ? QString() : QStringLiteral(" ")) + f.value(1) + u'x' + f.value(5);
            }
        }
        return out;
    }
    tvrx::testing::TRecordingFiscal fiscal;
};

TEST_P(SplitPartsSaveTest, EveryPartIsSavedAsANewDocumentWithItsOwnReceipt)
{
    // By warehouse the first save stores A1 2 and B2 1, the second A1 4. By rate it is B2 first,
    // then both A1 lines, renumbered 1 and 2. The single No answers the question whether to show
    // the first part and so saves it at once; the later questions take their default.
    const struct {
        const char *what;
        int multiBreak;
        bool multiSchool;
        QList<int> answers; // in turn; any other question takes its first button
        int saves;
        const char *nextQuestion; // after a part, empty: none
        int secondPartLines;
        const char *documents;
        QStringList receipts;
    } cases[] = {
        {"by warehouse", 1, true, {AnswerNo}, 2, kNextWarehousePartText, 1,
         "0 A1 1 2 1 | 0 B2 1 1 2 | 1 A1 3 4 1", {"A1x2 B2x1", "A1x4"}},
        {"by tax rate", 2, true, {AnswerNo}, 2, kNextRatePartText, 2,
         "0 B2 1 1 1 | 1 A1 1 2 1 | 1 A1 3 4 2", {"B2x1", "A1x2 A1x4"}},
        // all parts in one save: the receipt of the whole page, once
        {"all parts at once", 1, false, {}, 1, "", 0, "0 A1 1 2 1 | 0 B2 1 1 2 | 1 A1 3 4 1", {"A1x2 A1x4 B2x1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH, REZ_KOLCH = NACH_KOLCH");
        // The three lines come from SetUp and are not entered again, so the split must be undone
        // for the next case to start from the whole page.
        SplitReset(entry, PageOutgoing);
        fiscal.calls.clear();
        // A reference, so the checks after a save read the page's state as it is then.
        TPageState &state = entry.doc.state(PageOutgoing);
        state.DocId = 0;
        state.Saved = false;
        entry.header(PageOutgoing).number.clear();
        entry.header(PageOutgoing).cash = true;
        entry.settings.setPageValue("OplD", PageOutgoing, 4); // paid at once, with its receipt
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        entry.settings.setPageValue("MultiSchool", PageOutgoing, c.multiSchool);
        asked.clear();
        answers = c.answers;
        TServerDocumentSaver saver(db());
        // -1 is no page, so it tells apart a hook that was not called.
        int newDocument = -1;
        saver.hooks.newDocument = [&](int page) { newDocument = page; };
        ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
        if (c.saves == 2) {
            // the next part shown, unsaved, to be stored as a document of its own
            EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), c.secondPartLines);
            EXPECT_FALSE(state.Saved);
            EXPECT_EQ(state.DocId, 0);
            EXPECT_EQ(NewDocCaption(entry, PageOutgoing), "Сл.Док");
            EXPECT_TRUE(asked.contains(QString::fromUtf8(kSavedText) + QString::fromUtf8(c.nextQuestion)))
                << asked.join(u'\n').toStdString();
            // The queue is empty by now: a part already on the screen goes to the save with no
            // answer prepared.
            ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
            EXPECT_EQ(asked.count(QString::fromUtf8(kSplitShowFirstText)), 1) << "a part shown is saved without asking";
            // asked is not cleared between the two saves, so a count of 1 covers both: the closing
            // message came after one of them and not after the other.
            EXPECT_EQ(asked.count(QString::fromUtf8(kAllPartsShownText)), 1);
        }
        EXPECT_EQ(documents().toStdString(), std::string(c.documents));
        EXPECT_EQ(receipts(), c.receipts);
        // the whole page again, saved, no document to correct
        EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 3);
        EXPECT_TRUE(state.Saved);
        EXPECT_LE(state.DocId, 0);
        EXPECT_EQ(NewDocCaption(entry, PageOutgoing), "НовДок");
        // The hook runs after the save of all parts at once; going from part to part does not call
        // it.
        EXPECT_EQ(newDocument, c.multiSchool ? -1 : int(PageOutgoing));
    }
}

// A part whose receipt fails is stored all the same; the receipt's warning
// is followed by the question for the next part, with no message between.
TEST_P(SplitPartsSaveTest, AFailedReceiptOfAPartLeadsStraightToTheNextPart)
{
    entry.header(PageOutgoing).cash = true;
    entry.settings.setPageValue("OplD", PageOutgoing, 4);
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    entry.settings.setPageValue("MultiSchool", PageOutgoing, true);
    // Makes the recorder fail at the closing of the receipt, when its goods have already been
    // entered.
    fiscal.failing = QStringLiteral("CloseCheck");
    answers = {AnswerNo};
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
    EXPECT_EQ(documents().toStdString(), "0 A1 1 2 1 | 0 B2 1 1 2");
    const qsizetype warned = asked.indexOf(QStringLiteral("Ошибка ФР при печати, чек  №1134 аннулирован!"));
    // Must stop the test if the warning is missing: the index would be -1, and the line below
    // would then look at the first question instead.
    ASSERT_GE(warned, 0) << asked.join(u'\n').toStdString();
    EXPECT_EQ(asked.value(warned + 1), QString::fromUtf8(kSavedText) + QString::fromUtf8(kNextWarehousePartText));
}

TEST_P(SplitPartsSaveTest, NoKeepsThePartShownAndTheNewDocumentButtonMovesOn)
{
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    entry.settings.setPageValue("MultiSchool", PageOutgoing, true);
    entry.settings.setWindowValue("ClrAfterMulti", true);
    // The first No saves the part at the opening question, the second one declines to go on to the
    // next part, so the saved part stays shown.
    answers = {AnswerNo, AnswerNo};
    TServerDocumentSaver saver(db());
    int newDocument = -1;
    saver.hooks.newDocument = [&](int page) { newDocument = page; };
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
    EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 2) << "the first part stays on the screen";
    EXPECT_TRUE(entry.doc.state(PageOutgoing).Saved);
    EXPECT_EQ(entry.SelectPage(PageOutgoing).newDocCaption, "Сл.Док");

    // "Сл.Док": the next part, a new unsaved document
    ASSERT_TRUE(entry.NewDocument());
    // The key of a part is what the page is split by, here warehouse 3.
    EXPECT_EQ(SplitCurrentKey(entry, PageOutgoing), 3);
    EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 1);
    // This line was second on the whole page; in its part it starts at 1 again.
    EXPECT_EQ(entry.doc.lines(PageOutgoing).fieldByName("NUM_PREDM").asInteger(), 1);
    EXPECT_FALSE(entry.doc.state(PageOutgoing).Saved);
    EXPECT_EQ(entry.doc.state(PageOutgoing).DocId, 0);

    // the last part saved and answered Yes: with ClrAfterMulti the window starts anew
    answers = {AnswerYes};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 2);
    // Two documents: the first with both lines of warehouse 1, the second with the line of
    // warehouse 3.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, KOLC_PREDM FROM SCL_MOVE ORDER BY UNICUM_NUM, NUM_PREDMT"), "1 2 | 1 1 | 3 4");
    EXPECT_TRUE(asked.contains(QString::fromUtf8(kAllPartsShownText))) << asked.join(u'\n').toStdString();
    // Unlike in the cases above, the hook is called after a part here, since ClrAfterMulti is on
    // and the last question was answered Yes.
    EXPECT_EQ(newDocument, int(PageOutgoing));
    // -1 means that no part is shown any more.
    EXPECT_EQ(SplitCurrentKey(entry, PageOutgoing), -1);
    entry.settings.setWindowValue("ClrAfterMulti", false);
}

MAREL_DB_ENGINES(SplitSaveTest);
// The derived fixtures do not run the tests of SplitSaveTest again; each has its own tests and its
// own instantiation.
MAREL_DB_ENGINES(SplitPartsSaveTest);
MAREL_DB_ENGINES(FreeStockSaveTest);

} // namespace
