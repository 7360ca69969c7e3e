// Comparing entered lines with a reference document: what is left are the
// differences (positive beyond, negative missing), the line warning, and a
// comparison that breaks off putting the entered lines back.

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/ReferenceCompare.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace tvrx;

// Fixture with reference document 5 in the database and the entered lines in a data set.
// reference() writes the document and line() the page; goods missing from the page arrive through
// hooks.addLine, which also ends in line(). Prompts are noted in asked.
class ReferenceCompareTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The handler captures this, so TearDown has to put the former one back. With no answer
        // queued, the prompt's first button is taken.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        w = insertWarehouse("Основной");
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (5, 'Р', :d, :s)",
                  {{"d", QDate(2026, 3, 1)}, {"s", w}});
        // A1: 10 in two lines of two lots; B2: 4; C3: 1.
        reference("A1", 6, "L1", QDate(2027, 1, 1));
        reference("A1", 4, "L2", QVariant());
        reference("B2", 4, QVariant(), QVariant());
        reference("C3", 1, QVariant(), QVariant());
        DefineLineFields(lines);
        lines.open();
        hooks.addLine = [this](const TReferenceRow &row, double quantity) {
            // Lets a test break the comparison off in the middle, at the point where a missing
            // article is to be added.
            if (failAdding)
                throw mrl::Error(QStringLiteral("Товар не найден"));
            line(row.article, quantity, row.batch);
        };
        hooks.recalcTotals = [this] { ++recalcs; };
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        CompanyDbTest::TearDown();
    }

    // Adds one goods row to document 5. A null QVariant for batch or expiry is stored as NULL.
    void reference(const char *art, double q, const QVariant &batch, const QVariant &expiry)
    {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " PARTIA, SROK) VALUES (5, 1, :a, :s, 'Р', :d, :q, :p, :e)",
                  {{"a", QString::fromLatin1(art)}, {"s", w}, {"d", QDate(2026, 3, 1)}, {"q", q}, {"p", batch},
                   {"e", expiry}});
    }

    // The new line is still current after post(), which the CheckLine() test relies on. PARTIA
    // stays unset unless a batch is given.
    void line(const QString &art, double q, const QString &batch = {})
    {
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue(art);
        lines.fieldByName("ID_SCLAD").setValue(w);
        lines.fieldByName("KOLC_PREDM").setValue(q);
        if (!batch.isEmpty())
            lines.fieldByName("PARTIA").setValue(batch);
        lines.post();
    }

    // "article:quantity" of the lines in their order.
    QString page()
    {
        QStringList out;
        // Moves the current line to the end of the set. QString::number() prints no trailing
        // zeros, so a quantity of 2.0 reads "2".
        for (lines.first(); !lines.eof(); lines.next())
            out << lines.fieldByName("NAME_PREDM").asString() + ':'
                       + QString::number(lines.fieldByName("KOLC_PREDM").asFloat());
        return out.join(',');
    }

    // The comparison loads document 5 into ref by itself, so tests need no ref.Load() before it.
    // compParty makes it go by lot.
    bool compare(bool compParty = false)
    {
        return CompareWithReferenceDoc(lines, ref, db(), 5, compParty, hooks, saved);
    }

    mrl::data::DataSet lines;
    TReferenceDoc ref;
    TReferenceCompareHooks hooks;
    bool saved = false;
    bool failAdding = false;
    int recalcs = 0;
    int w = 0;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

// What is left is entered less reference, with the two lots of A1 added up to 6 + 4 = 10. First
// case: 12 - 10 = 2, 1 - 4 = -3, and C3, which was not entered, gives 0 - 1 = -1. A line with no
// difference disappears. In the third case the first A1 uses up the whole 10, so the second keeps
// its 3.
TEST_P(ReferenceCompareTest, DifferencesAreLeftOnThePage)
{
    struct Case {
        const char *what;
        QList<std::pair<const char *, double>> entered;
        const char *left;
    };
    const Case cases[] = {
        {"beyond and short", {{"A1", 12}, {"B2", 1}}, "A1:2,B2:-3,C3:-1"},
        {"goods not in the reference stay", {{"Z9", 2}, {"A1", 10}, {"B2", 4}, {"C3", 1}}, "Z9:2"},
        // Two lines of one article share the reference row: the first takes it.
        {"two lines of one article", {{"A1", 10}, {"A1", 3}, {"B2", 4}, {"C3", 1}}, "A1:3"},
        {"short by 3", {{"A1", 7}, {"B2", 4}, {"C3", 1}}, "A1:-3"},
    };
    for (const Case &c : cases) {
        // Differences left by the previous case would otherwise count as entered goods.
        while (!lines.isEmpty()) {
            lines.first();
            lines.deleteRecord();
        }
        for (const auto &[art, q] : c.entered)
            line(QString::fromLatin1(art), q);
        saved = false;
        asked.clear();
        EXPECT_FALSE(compare()) << c.what;
        EXPECT_EQ(page(), QString::fromLatin1(c.left)) << c.what;
        EXPECT_TRUE(saved) << c.what;
        // Differences are told by the page itself, with no prompt.
        EXPECT_TRUE(asked.isEmpty()) << c.what;
        EXPECT_FALSE(ref.isLoaded()) << "the comparison consumes the reference";
    }
}

// The lines are entered in another order than the reference, and A1 as one line against two lots;
// neither counts as a difference. True means that nothing is left, and then the message is given.
TEST_P(ReferenceCompareTest, ExactQuantitiesEmptyThePage)
{
    line("B2", 4);
    line("A1", 10);
    line("C3", 1);
    EXPECT_TRUE(compare());
    EXPECT_EQ(page(), "");
    EXPECT_EQ(asked, QStringList{"Введенные товары соответствуют эталонному документу"});
    EXPECT_EQ(recalcs, 1);
}

// Lots are matched separately: L1 gives 6 - 6 = 0 and goes, L2 gives 5 - 4 = 1 and stays.
TEST_P(ReferenceCompareTest, ByLotEachLotIsItsOwnRow)
{
    line("A1", 6, "L1");
    line("A1", 5, "L2");
    // The reference row of L1 has an expiry date, which line() does not write, so it is filled in
    // here on the first line.
    lines.first();
    lines.edit();
    lines.fieldByName("SROK_GODN").setValue(QDate(2027, 1, 1));
    lines.post();
    line("B2", 4);
    line("C3", 1);
    EXPECT_FALSE(compare(true));
    EXPECT_EQ(page(), "A1:1");
}

// Without the restoring, the page could be left with differences in place of quantities, such as 2
// for A1 instead of 12. The error still reaches the caller, and the totals are recalculated once.
TEST_P(ReferenceCompareTest, BreakingOffPutsTheEnteredLinesBack)
{
    line("A1", 12);
    line("B2", 1);
    saved = false;
    failAdding = true; // C3 is missing and cannot be added
    EXPECT_THROW(compare(), mrl::Error);
    EXPECT_EQ(page(), "A1:12,B2:1");
    EXPECT_FALSE(saved) << "a half-compared page is not marked saved";
    EXPECT_EQ(recalcs, 1);
}

// CheckLine() judges the current line, the one line() has just added, and returns false when it
// goes beyond the reference. 10 of A1 equals 6 + 4 and passes without a prompt; 11 does not.
TEST_P(ReferenceCompareTest, LineWarningUntilAllIsAnswered)
{
    ref.Load(db(), 5, false);
    ASSERT_TRUE(ref.isLoaded());
    line("A1", 10);
    EXPECT_TRUE(ref.CheckLine(lines));
    line("A1", 11);
    answers = {AnswerOk};
    EXPECT_FALSE(ref.CheckLine(lines));
    line("Z9", 1);
    // This answer silences the prompt, not the check: the repeated call still returns false, but
    // asked stays at 2.
    answers = {AnswerAll};
    EXPECT_FALSE(ref.CheckLine(lines));
    EXPECT_FALSE(ref.CheckLine(lines));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], "Товара (арт.A1) в эталонном документе меньше!");
    EXPECT_EQ(asked[1], "Товар (арт.Z9) отсутствует в эталонном документе!");
    ref.Load(db(), 5, false);
    EXPECT_FALSE(ref.CheckLine(lines));
    EXPECT_EQ(asked.size(), 3) << "loading a reference again shows the warnings again";
}

MAREL_DB_ENGINES(ReferenceCompareTest);

} // namespace
