// Filling a line column from the current value (down, all, marked rows,
// numbered) and writing the note columns back into the goods book: the
// warehouses PrimAllSclad names, and one transaction for a whole run.

#include "tvrx_cs/documents/model/ColumnFill.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Runs on a line table in memory, without a database; the prompts are answered from answers, then
// by their first button.
class ColumnFillLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        // The fields must be defined before the table is opened, since the lines are filled by
        // field name right after.
        DefineLineFields(lines);
        lines.open();
        fiveLines();
    }
    void fiveLines()
    {
        // Empties the table first, so the method serves both SetUp and each new case. It ends with
        // the last line current, and a test has to choose its row itself.
        while (!lines.isEmpty()) {
            lines.first();
            lines.deleteRecord();
        }
        for (int i = 1; i <= 5; ++i) {
            lines.append();
            lines.fieldByName("NUM_PREDM").setValue(i);
            lines.fieldByName("NAME_PREDM").setValue(QStringLiteral("A%1").arg(i));
            lines.fieldByName("PARTIA").setValue(QStringLiteral("P%1").arg(i));
            lines.post();
        }
    }
    void TearDown() override { SetEntryPromptHandler(previous); }

    QString column(const char *field)
    {
        QStringList values;
        // Moves the current row to the last line, so it is called after the fill under test and
        // not before it.
        for (int r = 0; r < lines.rowCount(); ++r) {
            lines.setCurrentRow(r);
            values << lines.fieldByName(QLatin1String(field)).asString();
        }
        return values.join(',');
    }

    mrl::data::DataSet lines;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

// The current line is the third, row 2 counted from 0. Rest fills from there down and leaves P1
// and P2, All fills the lines above as well, and Number gives each following line the successor of
// the one before: A09, A10, A11, or 99, 100, 101.
TEST_F(ColumnFillLines, KindsFillTheirLines)
{
    struct Case {
        TColumnFill kind;
        const char *start;
        // Row numbers from 0: {1, 3, 4} are the lines P2, P4 and P5. P2 is the first marked one,
        // so with a yes it lands in the last two, while the unmarked third line keeps P3.
        QList<int> marked;
        QList<int> answers;
        const char *result;
    };
    const Case cases[] = {
        {TColumnFill::Rest, "X", {}, {}, "P1,P2,X,X,X"},
        {TColumnFill::All, "X", {}, {}, "X,X,X,X,X"},
        {TColumnFill::Number, "A09", {}, {}, "P1,P2,A09,A10,A11"},
        {TColumnFill::Number, "99", {}, {}, "P1,P2,99,100,101"},
        // The first marked row gives its value to the others.
        {TColumnFill::Marked, "X", {1, 3, 4}, {AnswerOk}, "P1,P2,P3,P2,P2"},
        {TColumnFill::Marked, "X", {1, 3, 4}, {AnswerNo}, "P1,P2,P3,P4,P5"},
    };
    for (const Case &c : cases) {
        fiveLines();
        asked.clear();
        lines.setCurrentRow(2);
        lines.edit();
        lines.fieldByName("PARTIA").setValue(QString::fromLatin1(c.start));
        lines.post();
        // The current line gets its own P3 back, so the result shows that a marked fill takes its
        // value from the first marked row and not from the current one.
        if (c.kind == TColumnFill::Marked) {
            lines.edit();
            lines.fieldByName("PARTIA").setValue(QStringLiteral("P3"));
            lines.post();
        }
        // The handler takes answers off the fixture's list, so each case hands in a fresh copy.
        answers = c.answers;
        // The null is the goods book: this fill touches the lines only. The last member is the
        // step from one number to the next, which the Number cases use.
        TColumnFillRequest r{QStringLiteral("PARTIA"), c.kind, c.marked, nullptr,
                             [](const QString &v) { return NextPartyNumber(v); }};
        FillLineColumn(lines, r);
        EXPECT_EQ(column("PARTIA"), QString::fromLatin1(c.result)) << int(c.kind) << " from " << c.start;
        if (c.kind == TColumnFill::Marked) {
            // Stops the test when nothing was asked, as reading asked[0] from an empty list would
            // be out of range.
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0], "Заполнить поле \"Партия\" для отмеченных товаров значением (P2)?");
        }
    }
}

TEST(ColumnNumbering, OfferedForAValueEndingInADigit)
{
    EXPECT_TRUE(ColumnNumberingOffered("A09"));
    EXPECT_TRUE(ColumnNumberingOffered("7"));
    EXPECT_FALSE(ColumnNumberingOffered("A09b"));
    // An empty value has no last character to look at and must answer no.
    EXPECT_FALSE(ColumnNumberingOffered(""));
}

// The goods A1 and A2 stand in three warehouses with the note 'old', and the two document lines
// name them in the first warehouse. The line's DOP2_ARTIC is what arrives in DOP1_ARTIC of the
// goods book, so a changed DOP1_ARTIC shows which rows were written.
class GoodsBookNotesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base leaves only the base's SetUp, so both are tested
        // before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
        srv::installProcedures();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        w1 = insertWarehouse("Первый");
        w2 = insertWarehouse("Второй");
        w3 = insertWarehouse("Третий");
        for (const int w : {w1, w2, w3})
            for (const char *art : {"A1", "A2"})
                db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP1_ARTIC) VALUES (:a, :s, 'x', 'old')",
                          {{"a", QString::fromLatin1(art)}, {"s", w}});
        DefineLineFields(lines);
        lines.open();
        for (const char *art : {"A1", "A2"}) {
            lines.append();
            lines.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(art));
            lines.fieldByName("ID_SCLAD").setValue(w1);
            lines.fieldByName("DOP2_ARTIC").setValue(QStringLiteral("новая"));
            lines.post();
        }
        // Makes the line of A1 current, on which the tests that write a single line rely.
        lines.first();
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        CompanyDbTest::TearDown();
    }

    // Warehouses whose row of A1 has the new note.
    QList<int> notedWarehouses(const char *art = "A1")
    {
        // Collected in the order w1, w2, w3, so the expected lists must name the warehouses in
        // that order.
        QList<int> out;
        for (const int w : {w1, w2, w3})
            if (db().scalar("SELECT DOP1_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s",
                            {{"a", QString::fromLatin1(art)}, {"s", w}})
                    .toString()
                == QStringLiteral("новая"))
                out << w;
        return out;
    }

    mrl::data::DataSet lines;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
    int w1 = 0, w2 = 0, w3 = 0;
};

TEST_P(GoodsBookNotesTest, PrimAllScladChoosesTheWarehouses)
{
    // The owner's own warehouses: none listed sees all; then w1 and w3 only.
    const int owner = mrl::db::LoginCatalogue::OwnerUserId;
    // With 0 only the line's own warehouse is written, even though the login sees all three. The
    // other values follow the warehouses the login may see: all of them without a list, w1 and w3
    // with one.
    struct Case {
        int primAllSclad;
        bool ownList;
        QList<int> expected;
    };
    const Case cases[] = {
        {0, false, {w1}},
        {2, false, {w1, w2, w3}},
        {1, false, {w1, w2, w3}},
        {1, true, {w1, w3}},
        {3, true, {w1, w3}},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the notes and the warehouse list of the case before are
        // taken back first.
        db().exec("UPDATE SCL_ARTC SET DOP1_ARTIC = 'old'");
        db().exec("DELETE FROM SEC_SCLAD");
        if (c.ownList)
            for (const int w : {w1, w3})
                db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :s)", {{"u", owner}, {"s", w}});
        TGoodsBookNotes book(db(), c.primAllSclad);
        book.write(lines, QStringLiteral("DOP2_ARTIC"));
        // The notes stay in the goods book only after commit; a book destroyed without it leaves
        // the rows as they were, as the end of the next test shows.
        book.commit();
        EXPECT_EQ(notedWarehouses(), c.expected) << "PrimAllSclad " << c.primAllSclad << (c.ownList ? " listed" : "");
        EXPECT_TRUE(notedWarehouses("A2").isEmpty()) << "only the current line's goods";
    }
}

TEST_P(GoodsBookNotesTest, FillAnsweredYesWritesEveryLineInOneTransaction)
{
    lines.setCurrentRow(0);
    lines.edit();
    lines.fieldByName("DOP2_ARTIC").setValue(QStringLiteral("новая"));
    lines.post();
    {
        // No commit is called here, yet the notes are in the goods book afterwards: FillLineColumn
        // finishes the run itself. The block ends the book before the transaction is checked.
        TGoodsBookNotes book(db(), 0);
        // One answer serves both lines, because the question is put once for the run.
        answers = {AnswerYes};
        TColumnFillRequest r{QStringLiteral("DOP2_ARTIC"), TColumnFill::All, {}, &book, {}};
        EXPECT_EQ(FillLineColumn(lines, r), 2);
    }
    EXPECT_EQ(asked.count("Сохранить изменения в Справочнике товаров?"), 1) << "asked once per run";
    EXPECT_EQ(notedWarehouses("A1"), QList<int>{w1});
    EXPECT_EQ(notedWarehouses("A2"), QList<int>{w1});
    EXPECT_FALSE(db().inTransaction());

    // A write that fails takes back the writes of the run before it.
    db().exec("UPDATE SCL_ARTC SET DOP1_ARTIC = 'old'");
    // Only the line of A2 gets the overlong note; that of A1 stays writable, so there is a good
    // write for the failure to take back.
    lines.last();
    lines.edit();
    lines.fieldByName("DOP2_ARTIC").setValue(QString(61, QLatin1Char('x'))); // past DOP1_ARTIC's length on PostgreSQL
    lines.post();
    lines.first();
    {
        TGoodsBookNotes book(db(), 0);
        // The first write, for A1, is good and the second, for A2, is too long. On PostgreSQL the
        // error must come out of commit and not out of write, which would end the test early. On
        // either engine A1 must keep its old note.
        book.write(lines, QStringLiteral("DOP2_ARTIC"));
        lines.last();
        book.write(lines, QStringLiteral("DOP2_ARTIC"));
        if (isPostgres()) {
            EXPECT_THROW(book.commit(), mrl::Error);
        }
        // Else left without commit (the run broke off): nothing stays.
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(notedWarehouses("A1").isEmpty());
}

TEST_P(GoodsBookNotesTest, AnsweredNoOrOtherFieldsWriteNothing)
{
    TGoodsBookNotes book(db(), 0);
    // With a no to the goods-book question the fill still runs over the lines, but the notes there
    // stay old.
    answers = {AnswerNo};
    FillLineColumn(lines, {QStringLiteral("DOP2_ARTIC"), TColumnFill::All, {}, &book, {}});
    EXPECT_TRUE(notedWarehouses().isEmpty());
    asked.clear();
    // PARTIA has no counterpart in the goods book, so the question must not appear although a book
    // is handed in.
    FillLineColumn(lines, {QStringLiteral("PARTIA"), TColumnFill::All, {}, &book, {}});
    EXPECT_TRUE(asked.isEmpty()) << "no goods-book question for a field that is no note";

    // A line without a warehouse writes nothing.
    lines.first();
    lines.edit();
    // A warehouse of 0 leaves no goods row to write to, even for a field that is a note.
    lines.fieldByName("ID_SCLAD").setValue(0);
    lines.post();
    SetColumnValue(lines, QStringLiteral("DOP2_ARTIC"), QStringLiteral("новая"), false, &book);
    EXPECT_TRUE(notedWarehouses().isEmpty());
}

// The first answer decides whether the other line gets the text, the second whether the goods book
// does. With no and yes only the typed line changes, so only its article A2 is noted; with yes and
// no both lines change and the book keeps its old notes.
TEST_P(GoodsBookNotesTest, ATypedReceiptNoteGoesWhereTheAnswersSay)
{
    struct Case {
        QList<int> answers; // every line?, into the goods book?
        const char *lines;
        QList<int> bookA1, bookA2;
    };
    const Case cases[] = {
        {{AnswerYes, AnswerYes}, "новая,новая", {w1}, {w1}},
        {{AnswerYes, AnswerNo}, "новая,новая", {}, {}},
        {{AnswerNo, AnswerYes}, "прежняя,новая", {}, {w1}},
        {{AnswerNo, AnswerNo}, "прежняя,новая", {}, {}},
    };
    for (const Case &c : cases) {
        // Both the book and the lines go back to an old value, as the cases share them and would
        // otherwise start from the note of the case before.
        db().exec("UPDATE SCL_ARTC SET DOP1_ARTIC = 'old'");
        for (int r = 0; r < 2; ++r) {
            lines.setCurrentRow(r);
            lines.edit();
            lines.fieldByName("DOP2_ARTIC").setValue(QStringLiteral("прежняя"));
            lines.post();
        }
        // Typed into the second line, as the grid does it: in edit, then posted.
        lines.setCurrentRow(1);
        lines.edit();
        TGoodsBookNotes book(db(), 0);
        answers = c.answers;
        asked.clear();
        TypeReceiptNote(lines, QStringLiteral("DOP2_ARTIC"), QStringLiteral("новая"), book);
        // Filling the other line moves through the table, so the call has to come back to the
        // typed line and leave it in edit. The test stops here if not, since the post below needs
        // a line being edited.
        ASSERT_TRUE(lines.isEditing()) << "the grid posts the typed line";
        lines.post();
        // Both questions come in this order in all four cases: a no to the first does not suppress
        // the second.
        EXPECT_EQ(asked, (QStringList{"Подставить такое же значение для других товаров?",
                                      "Сохранить изменения в Справочнике товаров?"}));
        QStringList notes;
        for (int r = 0; r < 2; ++r) {
            lines.setCurrentRow(r);
            notes << lines.fieldByName("DOP2_ARTIC").asString();
        }
        EXPECT_EQ(notes.join(','), QString::fromUtf8(c.lines));
        EXPECT_EQ(notedWarehouses("A1"), c.bookA1);
        EXPECT_EQ(notedWarehouses("A2"), c.bookA2);
        EXPECT_FALSE(db().inTransaction());
    }
}

// The TEST_P bodies above run only once they are instantiated; this does it for the database
// engines.
MAREL_DB_ENGINES(GoodsBookNotesTest);

} // namespace
