// Batches of document lines: the pick strategy, batch numbers and their
// length, the batch with prices, and the queries that must see a batch
// stored as NULL, "" or the character 160 as one "no batch".

#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/base/CodePage.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// One character with code 160, built from the number so that the invisible character never has to
// be typed in the source. The cases below pass it wherever a line has no batch.
const QString kNb = QString(QChar(0xA0));

// Answers prompts without a screen: each text goes to asked and the first button is pressed. Tests
// therefore check both that a message appeared and that none did.
class BatchPromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call hands back the handler it replaces. The new one captures this fixture, so
        // TearDown must put the old one back before the object is gone.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }
    QStringList asked;
    TPromptHandler previous;
};

TEST(DocBatches, MethodAndOperationKindGiveTheStrategy)
{
    // Without a listed kind the method alone decides, and numbers outside the table such as 10 and
    // -1 end in strategy 4. The kind list carries a comma at both ends, so a whole entry must
    // match: "ОПТОВЫЙ" does not match ",ОПТ,", and an empty kind matches nothing, so both rows
    // fall back to method 0 and give 2.
    const struct {
        int method;
        const char *podbor8, *kind;
        int strategy;
    } cases[] = {
        {0, "", "", 2},   {1, "", "", 1},  {2, "", "", 4},  {3, "", "", 3},  {4, "", "", 4},   {5, "", "", 4},
        {6, "", "", 5},   {7, "", "", 7},  {8, "", "", 8},  {9, "", "", 9},  {10, "", "", 4},  {-1, "", "", 4},
        // A listed kind wins over every method, compared in capitals.
        {0, ",ОПТ,РОЗНИЦА,", "розница", 8}, {7, ",ОПТ,", "ОПТ", 8},
        {0, ",ОПТ,", "ОПТОВЫЙ", 2}, {0, ",ОПТ,", "", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PickStrategy(c.method, QString::fromUtf8(c.podbor8), QString::fromUtf8(c.kind)), c.strategy)
            << c.method << " " << c.kind;
    // The fourth argument is the strategy. With 7 the document date is passed on to the lot
    // choice, with 1 it stays empty.
    EXPECT_EQ(PickLotsParams(1, "A", 3, 7, {}, {}, "17.12.2026").dateDoc, QStringLiteral("17.12.2026"));
    EXPECT_EQ(PickLotsParams(1, "A", 3, 1, {}, {}, "17.12.2026").dateDoc, QString());
}

TEST_F(BatchPromptsTest, NextBatchNumber)
{
    // Eighteen letters and two digits make exactly 20 characters, so counting on to 100 would need
    // 21 and forces the question.
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQR99");
    // Trailing digits are counted on, keeping leading zeros (L-08 gives L-09), and a text without
    // digits gets a 1. A number may grow by a digit while the result fits. Nineteen letters and a
    // 9 have no room for 10, so the user is asked; 18 letters and 19 become 20 in place and nobody
    // is asked.
    const struct {
        QString batch, next;
        bool asks;
    } cases[] = {
        {"A17", "A18", false},       {"A99", "A100", false}, {"99", "100", false}, {"ABC", "ABC1", false},
        {"", "1", false},            {"A9", "A10", false},   {"L-08", "L-09", false},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRS9"), QStringLiteral("ABCDEFGHIJKLMNOPQRS0"), true},
        {QStringLiteral("ABCDEFGHIJKLMNOPQR19"), QStringLiteral("ABCDEFGHIJKLMNOPQR20"), false},
    };
    for (const auto &c : cases) {
        int asks = 0;
        // The callback gives no answer and only counts its calls. The expected text of the asking
        // case is thus what remains when the user enters nothing: the 9 turns into 0 and the
        // length stays 20.
        const QString next = NextPartyNumber(c.batch, [&](const QString &) {
            ++asks;
            return std::optional<QString>();
        });
        EXPECT_EQ(next, c.next) << c.batch.toStdString();
        EXPECT_EQ(asks > 0, c.asks) << c.batch.toStdString();
    }
    // Too long an answer is refused until one fits.
    QStringList answers{twenty + QStringLiteral("X"), QStringLiteral("B1")};
    // The first answer has 21 characters and is refused, the second fits and is returned
    // unchanged, without being counted on. The list holds just these two, so a third question
    // would take from an empty list.
    EXPECT_EQ(NextPartyNumber(twenty, [&](const QString &) { return std::optional<QString>(answers.takeFirst()); }),
              QStringLiteral("B1"));
    // One message for one refused answer; the cases in the loop above must not have shown any.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Длина партии <= 20 символов!")});
}

TEST_F(BatchPromptsTest, ATypedBatchOverTwentyCharactersIsRefused)
{
    // The limit is inclusive: 20 characters pass silently, 21 are refused with the message.
    EXPECT_TRUE(CheckBatchLength(QString(20, QLatin1Char('x'))));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(CheckBatchLength(QString(21, QLatin1Char('x'))));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Длина партии <= 20 символов!")});
}

TEST_F(BatchPromptsTest, BatchWithPricesFitsAndStepsPastTakenLots)
{
    // The batch is followed by # and the price, then ! and the retail price. LONGBATCH12 with both
    // prices would take 27 characters, so the first price is left out and the result is exactly 20
    // long. When a candidate is taken its last character moves to the next code: 15 becomes 16,
    // then 17.
    const struct {
        const char *what, *batch;
        double price, retail;
        int taken;
        const char *result;
    } cases[] = {
        {"plain", "L1", 12.5, 15, 0, "L1#12.5!15"},
        {"replaces the part after #", "L1#old", 12.5, 15, 0, "L1#12.5!15"},
        {"cut to twenty", "LONGBATCH12", 1234.56, 1500.75, 0, "LONGBATCH12#!1500.75"},
        {"one taken", "L1", 12.5, 15, 1, "L1#12.5!16"},
        {"two taken", "L1", 12.5, 15, 2, "L1#12.5!17"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int left = c.taken;
        // The callback says whether a candidate is already taken. It answers yes for the first
        // c.taken calls and no from then on, so the walk should stop after that many steps.
        const auto r = BatchWithPrices(QString::fromUtf8(c.batch), c.price, c.retail, [&](const QString &) {
            return left-- > 0;
        });
        ASSERT_TRUE(r.has_value());
        EXPECT_LE(r->size(), 20);
        EXPECT_EQ(*r, QString::fromUtf8(c.result));
    }
    // Every candidate taken: the walk ends at the last code of the code page.
    int tries = 0;
    // A callback that always says yes would never let the walk stop by itself, so it has to give
    // up and return no value.
    EXPECT_FALSE(BatchWithPrices(QStringLiteral("L1"), 1, 2, [&](const QString &candidate) {
                     ++tries;
                     // Each candidate stays in Windows-1251.
                     EXPECT_EQ(mrl::codepage::fromCp1251(mrl::codepage::toCp1251(candidate)), candidate);
                     return true;
                 }).has_value());
    // A one-byte code page has 256 codes, which bounds the number of values the last character can
    // step through.
    EXPECT_LE(tries, 256);
    // The list has not been cleared since SetUp, so this also proves that the five cases above,
    // including the shortened one, showed no message.
    EXPECT_EQ(asked.size(), 1);
}

// Adds an open document and a fixed set of generation settings to the prompt recording. Tests
// change g between calls, and GenerateLineBatch reads it anew each time.
class BatchGenerationTest : public BatchPromptsTest {
protected:
    void SetUp() override
    {
        // The base SetUp must be called by hand, since this override hides it; without it no
        // handler would record the prompts.
        BatchPromptsTest::SetUp();
        doc.open();
        g.page = PageIncoming;
        g.docDate = QDate(2026, 12, 17);
        // The clock is passed in through the settings, so the stamp is predictable: 17.12.2026
        // 09:30:15 becomes 261217093015. The login kassir contributes its first four letters in
        // capitals, KASS.
        g.now = QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15));
        g.userName = QStringLiteral("kassir");
        g.railwayBill = QStringLiteral("ЭА-77");
        // A pointer, because generation also writes the separator back; the fixture member shows
        // the value after the call.
        g.separator = &separator;
    }
    // Adds one posted line to the incoming page. Callers must choose the current row themselves
    // afterwards, since generation and filling work from the current line.
    mrl::data::DataSet &line(const char *article, const QString &batch, const QDate &expiry = {}, double qty = 3)
    {
        mrl::data::DataSet &t = doc.lines(PageIncoming);
        t.append();
        // The number comes from the row count, so successive calls number the lines in order; it
        // can later appear in a generated batch.
        t.fieldByName("NUM_PREDM").setValue(t.rowCount());
        t.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(article));
        t.fieldByName("ID_SCLAD").setValue(1);
        t.fieldByName("KOLC_PREDM").setValue(qty);
        t.fieldByName("PARTIA").setValue(batch);
        // A missing expiry is written as an empty QVariant and not as an invalid date, so the
        // field holds no value at all.
        t.fieldByName("SROK_GODN").setValue(expiry.isValid() ? QVariant(expiry) : QVariant());
        // These two prices are the ones that show up in the batch with prices as 12.5 and 15.
        t.fieldByName("CENA_NACEN").setValue(12.5);
        t.fieldByName("CENA_ROZN").setValue(15.0);
        t.post();
        return t;
    }
    QString batchAt(int row)
    {
        return doc.lines(PageIncoming).rowView(row).value("PARTIA").toString();
    }
    TGoodsDocument doc;
    TBatchGeneration g;
    QChar separator = QLatin1Char('/');
};

TEST_F(BatchGenerationTest, GeneratedBatchesByTheSettings)
{
    // Traced results: with number1 17 and number2 А the batch is # and both parts, then =, the
    // organisation code, + and the advertising text. With genMps the existing L1 gets =, the
    // railway bill, + and the quantity 3. A batch that already contains = is left alone, so a
    // second run does not add the bill twice.
    const struct {
        const char *what;
        const char *batch;
        bool mps, va, number;
        const char *result;
    } cases[] = {
        {"time stamp and user", "", false, false, false, "261217093015KASS="},
        {"document number and counterparty", "", false, false, true, "#17А=ОРГ+газета"},
        {"railway bill and quantity", "L1", true, false, false, "L1=ЭА-77+3"},
        {"a batch with = stays", "L1=X", true, false, false, "L1=X"},
        {"prices", "L1", false, true, false, "L1#12.5!15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from no lines keeps the line under test at row 0 and prevents lines of earlier
        // cases from counting as the same goods.
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line("A", QString::fromUtf8(c.batch).isEmpty() ? kNb : QString::fromUtf8(c.batch));
        t.first();
        // The settings object is shared by all cases, so every switch is written each time, and
        // the numbers are emptied again when the case does not use them.
        g.genMps = c.mps;
        g.vaGenPart = c.va;
        g.number1 = c.number ? QStringLiteral("17") : QString();
        g.number2 = c.number ? QStringLiteral("А") : QString();
        g.orgCode = QStringLiteral("ОРГ");
        g.advertising = QStringLiteral("газета");
        GenerateLineBatch(t, g);
        // The generated values may still sit in a row being edited; posting them first makes
        // batchAt read the stored line.
        PostIfEditing(t);
        EXPECT_EQ(batchAt(0), QString::fromUtf8(c.result));
    }
}

TEST_F(BatchGenerationTest, LinesOfOneGoodsGetTheirLineNumber)
{
    line("A", kNb);
    line("A", kNb);
    line("B", kNb);
    mrl::data::DataSet &t = doc.lines(PageIncoming);
    // The lines are generated in turn because the result depends on the others: the second line of
    // goods A needs a mark to differ from the first, while the only line of B gets none although
    // it is third.
    for (int row = 0; row < 3; ++row) {
        t.setCurrentRow(row);
        GenerateLineBatch(t, g);
        PostIfEditing(t);
    }
    EXPECT_EQ(batchAt(0), QStringLiteral("261217093015KASS="));
    EXPECT_EQ(batchAt(1), QStringLiteral("261217093015KASS/2="));
    EXPECT_EQ(batchAt(2), QStringLiteral("261217093015KASS="));
    // For new goods every line gets its number, and the separator goes back.
    separator = QLatin1Char('\\');
    t.setCurrentRow(2);
    t.edit();
    // Takes the batch made by the loop away again, so the line is generated from the same empty
    // state as before.
    WriteLineField(t, "PARTIA", kNb);
    WriteLineField(t, "SROK_GODN", QVariant());
    GenerateLineBatch(t, g);
    PostIfEditing(t);
    EXPECT_EQ(batchAt(2), QStringLiteral("261217093015KASS\\3="));
    // The choice holds for one generation only: the call resets the separator to / through the
    // pointer in the settings.
    EXPECT_EQ(separator, QLatin1Char('/'));
}

TEST_F(BatchGenerationTest, WhatIsNotGenerated)
{
    // The server numbers receipts on saving.
    mrl::data::DataSet &t = line("A", kNb);
    t.first();
    // A refusal is reported by the return value false, and the line is not given a batch.
    g.genPartSrv = 1;
    EXPECT_FALSE(GenerateLineBatch(t, g));
    // In serial-number mode only goods without lots get one.
    g.genPartSrv = 0;
    g.serialMode = true;
    EXPECT_FALSE(GenerateLineBatch(t, g));
    // Batch data of GenParty comes first when it gives any.
    g.serialMode = false;
    // A stand-alone source for the batch data. When it returns a value, both its batch and its
    // expiry are written and the time stamp is not used.
    g.genParty = [](const QString &, int) {
        TGeneratedBatch b;
        b.batch = QStringLiteral("GP-1");
        b.expiry = QDate(2027, 6, 1);
        return std::optional<TGeneratedBatch>(b);
    };
    // The same line was refused twice above and kept its empty batch, so it can still be generated
    // here.
    EXPECT_TRUE(GenerateLineBatch(t, g));
    PostIfEditing(t);
    EXPECT_EQ(batchAt(0), QStringLiteral("GP-1"));
    EXPECT_EQ(t.fieldByName("SROK_GODN").asDate(), QDate(2027, 6, 1));
    // Without GenParty registered nothing is asked of the database.
    EXPECT_FALSE(GenPartyByProc(mrl::db::Database(), "A", 1, "17.12.2026").has_value());
}

// The lines' batches and expiries as "batch/dd.MM" joined by " | ".
QString batchesOf(mrl::data::DataSet &t)
{
    QStringList out;
    for (int row = 0; row < t.rowCount(); ++row) {
        const mrl::data::RowView v = t.rowView(row);
        // QString::trimmed also strips the character 160, and an invalid date formats as an empty
        // text. A line without batch and expiry therefore prints as a bare "/".
        out << v.value("PARTIA").toString().trimmed() + QLatin1Char('/') +
                   v.value("SROK_GODN").toDate().toString(QStringLiteral("dd.MM"));
    }
    return out.join(QStringLiteral(" | "));
}

// The current line is the source of both batch and expiry, and the lines without either take them
// silently.
TEST_F(BatchGenerationTest, TheCurrentBatchFillsTheOtherLines)
{
    const QDate may(2027, 5, 1), june(2027, 6, 1);
    // At most one question covers all filled lines. After No, L2 and L3 keep their data while the
    // empty line between them is still filled. A line that already has the same batch and expiry
    // raises no question. If the current line itself has no batch, agreeing empties the others.
    const struct {
        const char *what;
        QList<std::pair<QString, QDate>> lines;
        int current;
        QList<int> answers;
        const char *result;
        int asked;
    } cases[] = {
        {"empty lines at once", {{"L1", may}, {kNb, {}}, {kNb, {}}}, 0, {}, "L1/01.05 | L1/01.05 | L1/01.05", 0},
        {"filled lines after one question", {{"L1", may}, {"L2", {}}, {kNb, june}}, 0, {AnswerOk},
         "L1/01.05 | L1/01.05 | L1/01.05", 1},
        {"filled lines kept on No", {{"L1", may}, {"L2", {}}, {kNb, {}}, {"L3", june}}, 0, {AnswerNo},
         "L1/01.05 | L2/ | L1/01.05 | L3/01.06", 1},
        {"the same lot is not asked about", {{"L1", may}, {"L1", may}, {kNb, {}}}, 0, {}, "L1/01.05 | L1/01.05 | L1/01.05",
         0},
        {"no batch from the current line clears the others", {{"L2", {}}, {kNb, {}}}, 1, {AnswerOk}, "/ | /", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageIncoming);
        for (const auto &[batch, expiry] : c.lines)
            line("A", batch, expiry);
        mrl::data::DataSet &t = doc.lines(PageIncoming);
        t.setCurrentRow(c.current);
        asked.clear();
        QList<int> answers = c.answers;
        // Replaces the fixture's handler for this case with one that gives the scripted answers in
        // order, then falls back to the first button.
        const TPromptHandler inner = SetEntryPromptHandler([&](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        FillAllBatches(t);
        // The case handler refers to the local answers, so it has to be removed before the loop
        // body ends.
        SetEntryPromptHandler(inner);
        EXPECT_EQ(batchesOf(t), QString::fromUtf8(c.result));
        EXPECT_EQ(asked.size(), c.asked);
        // Filling walks over the rows but must leave the user on the line where it began.
        EXPECT_EQ(t.currentRow(), c.current);
    }
}

// The added text goes to every line or to none, so the length has to be checked for all lines
// before the first one is written.
TEST_F(BatchGenerationTest, ATextAddedToEveryBatch)
{
    const QDate may(2027, 5, 1);
    // By order, L2#7 loses everything from # and becomes L2#9, and every line also takes the
    // expiry 01.05 of the first line; plain appending leaves expiries alone. In the last case the
    // text has 17 characters: L1 would reach 19 and fit, but L2#7 would reach 21, so L1 stays
    // unchanged too.
    const struct {
        const char *what;
        const char *text;
        bool byOrder;
        const char *result;
        const char *asked;
    } cases[] = {
        {"appended", "-A", false, "L1-A/01.05 | L2#7-A/ | -A/", ""},
        {"by order: from the first # on", "9", true, "L1#9/01.05 | L2#9/01.05 | #9/01.05", ""},
        {"nothing typed", "", false, "L1/01.05 | L2#7/ | /", ""},
        {"a batch past twenty: no line changes", "-1234567890123456", false, "L1/01.05 | L2#7/ | /",
         "Длина партии <= 20 символов!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        doc.resetLines(PageIncoming);
        line("A", QStringLiteral("L1"), may);
        line("A", QStringLiteral("L2#7"));
        line("A", kNb);
        mrl::data::DataSet &t = doc.lines(PageIncoming);
        t.first();
        AppendToAllBatches(t, QString::fromLatin1(c.text), c.byOrder);
        EXPECT_EQ(batchesOf(t), QString::fromUtf8(c.result));
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.asked));
    }
}

// Fills a company database with one warehouse and eight movements, each under a bill of its own,
// for queries that run in SQL.
class BatchQueriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts would go on without a database.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')");
        // The database assigns the warehouse key, so it is read back instead of being assumed.
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        int n = 0;
        // Quantities differ so that a balance shows which rows were taken off. For L1 only the 6
        // counts: the 7 belongs to a bill that is not accounted and the 8 to another document
        // kind.
        const struct {
            const char *article;
            QVariant batch;
            QDate expiry;
            const char *kind;
            bool accounted;
            double qty;
        } moves[] = {
            {"A", QVariant(), QDate(), "С", true, 2},           // no batch as NULL
            {"A", QString(), QDate(), "С", true, 3},            // as ""
            {"A", kNb, QDate(), "С", true, 4},                  // as 160
            {"A", kNb, QDate(2027, 1, 1), "С", true, 5},        // no batch with an expiry
            {"A", QStringLiteral("L1"), QDate(), "С", true, 6}, // a batch
            {"A", QStringLiteral("L1"), QDate(), "С", false, 7},
            {"A", QStringLiteral("L1"), QDate(), "Р", true, 8},
            {"B", QStringLiteral("L2"), QDate(2027, 1, 1), "П", true, 1},
        };
        for (const auto &m : moves) {
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD, STND_UCHET) VALUES (:u, :w, :a)",
                      {{"u", ++n}, {"w", w}, {"a", m.accounted}});
            // The accounted flag is written to the movement as well as to its bill, with the same
            // value, so the two never disagree in this data.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM,"
                      " STND_UCHET, PARTIA, SROK) VALUES (:u, 1, :a, :w, :k, :q, :acc, :p, :s)",
                      {{"u", n}, {"a", m.article}, {"w", w}, {"k", QString::fromUtf8(m.kind)}, {"q", m.qty},
                       {"acc", m.accounted}, {"p", m.batch}, {"s", m.expiry}});
        }
    }
    int w = 0;
};

TEST_P(BatchQueriesTest, RepeatedBatchSeesEveryFormOfNoBatch)
{
    // The batch asked for and the batch stored may be written differently: the NULL query with
    // expiry 01.01.2027 finds the row stored as 160. The expiry is part of the lot, so L1 with a
    // date is not found although L1 without one has moved.
    const struct {
        const char *what, *article;
        QVariant batch;
        QDate expiry;
        bool moved;
    } cases[] = {
        {"no batch, no expiry: not asked", "B", kNb, QDate(), false},
        {"no batch with expiry", "A", QVariant(), QDate(2027, 1, 1), true},
        {"no batch with another expiry", "A", QString(), QDate(2027, 2, 1), false},
        {"batch without expiry", "A", QStringLiteral("L1"), QDate(), true},
        {"batch with an expiry it never had", "A", QStringLiteral("L1"), QDate(2027, 1, 1), false},
        {"batch and expiry", "B", QStringLiteral("L2"), QDate(2027, 1, 1), true},
        {"other goods", "B", QStringLiteral("L1"), QDate(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatchAlreadyMoved(db(), QString::fromLatin1(c.article), c.batch, c.expiry), c.moved) << c.what;
}

TEST_P(BatchQueriesTest, LotBalanceLessAccountedBillsOfTheSameLot)
{
    // With rzv the result is the actual balance less matching bills: 2, 3 and 4 leave 91 for the
    // line without batch and expiry, however it is written, while the row with an expiry is a
    // separate lot and leaves 95.
    const struct {
        const char *what;
        QVariant batch;
        QDate expiry;
        bool rzv;
        double balance;
    } cases[] = {
        {"no batch in all three forms", kNb, QDate(), true, 100 - 2 - 3 - 4},
        {"no batch written empty", QString(), QDate(), true, 100 - 2 - 3 - 4},
        {"no batch with expiry", QVariant(), QDate(2027, 1, 1), true, 100 - 5},
        {"a batch: accounted bills only", QStringLiteral("L1"), QDate(), true, 100 - 6},
        {"without RzvParty the free balance", QStringLiteral("L1"), QDate(), false, 40},
    };
    for (const auto &c : cases) {
        TLotLine line;
        line.article = QStringLiteral("A");
        line.idSclad = w;
        line.batch = c.batch;
        line.expiry = c.expiry;
        // The two balances differ, so the result 40 can only come from the free balance, with no
        // bills subtracted.
        line.factBalance = 100;
        line.freeBalance = 40;
        EXPECT_DOUBLE_EQ(QueryLotBalance(db(), line, c.rzv), c.balance) << c.what;
    }
}

TEST_P(BatchQueriesTest, AnotherLotOnHandAtAnotherRetailPrice)
{
    // L2 has the only different price but nothing on hand. At price 120 there is therefore no
    // other price to report, while starting from 130 or from 0 the lots on hand give 120. N10
    // holds the retail price.
    const struct {
        const char *batch;
        double balance, retail;
    } lots[] = {{"L1", 5, 120}, {"L2", 0, 130}, {"L3", 2, 120}};
    for (const auto &l : lots)
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, N10) VALUES ('C', :w, :p, :q, :r)",
                  {{"w", w}, {"p", QString::fromLatin1(l.batch)}, {"q", l.balance}, {"r", l.retail}});
    const struct {
        const char *what, *article;
        double price;
        std::optional<double> other;
    } cases[] = {
        {"the lots on hand are at the price; the empty one is not counted", "C", 120, std::nullopt},
        {"the empty lot's price", "C", 130, 120},
        {"no price yet", "C", 0, 120},
        {"goods without lots", "A", 120, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OtherLotRetailPrice(db(), QString::fromLatin1(c.article), c.price), c.other) << c.what;
}

// This fixture does not record prompts, so the test installs a handler itself and restores it at
// the end. The checks in between are EXPECT ones, which do not leave the function early.
TEST_P(BatchQueriesTest, TypedBatchesAndTheRepeatedBatchTest)
{
    QStringList asked;
    const TPromptHandler previous = SetEntryPromptHandler([&](const TPrompt &p) {
        asked << p.text;
        return p.buttons.first();
    });
    TGoodsDocument doc;
    doc.open();
    // Level 0 makes no test for a repeated batch, 1 warns and keeps it, 2 warns and clears it. The
    // return value tells whether the typed text was accepted, so it is true even when the batch is
    // cleared afterwards. 31.02.2027 looks like a date but does not exist, and is refused.
    const struct {
        const char *what;
        int page;
        bool enableNeg;
        int uniq;
        const char *field;
        QString text;
        bool taken;
        const char *batchAfter;
        const char *message;
    } cases[] = {
        {"issue page without EnableNegParty", PageOutgoing, false, 2, "PARTIA", "L9", false, "", nullptr},
        {"issue page with it", PageOutgoing, true, 2, "PARTIA", "L9", true, "L9", nullptr},
        {"over twenty characters", PageIncoming, false, 0, "PARTIA", QString(21, QLatin1Char('x')), false, "",
         "Длина партии <= 20 символов!"},
        {"an expiry that is no date", PageIncoming, false, 0, "SROK_GODN", "31.02.2027", false, "", "Срок годности «31.02.2027» не является датой"},
        {"a new lot", PageIncoming, false, 2, "PARTIA", "L7", true, "L7", nullptr},
        {"a lot moved before: warned", PageIncoming, false, 1, "PARTIA", "L1", true, "L1", "Такая партия уже была!"},
        {"warned and cleared", PageIncoming, false, 2, "PARTIA", "L1", true, "", "Такая партия уже была!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mrl::data::DataSet &t = doc.lines(c.page);
        doc.resetLines(c.page);
        t.append();
        t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A"));
        // The line starts without a batch, so an empty batchAfter means that nothing was written
        // or that it was cleared.
        t.fieldByName("PARTIA").setValue(kNb);
        t.post();
        asked.clear();
        TBatchTyping typing;
        typing.page = c.page;
        typing.enableNeg = c.enableNeg;
        typing.checkPartUniq = c.uniq;
        // The repeated batch is looked up among the movements made in SetUp, where L1 occurs for
        // goods A and L7 does not.
        typing.db = db();
        EXPECT_EQ(TypeBatchText(t, QString::fromLatin1(c.field), c.text, typing), c.taken);
        PostIfEditing(t);
        EXPECT_EQ(t.fieldByName("PARTIA").asString().trimmed(), QString::fromUtf8(c.batchAfter));
        EXPECT_EQ(asked, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
    SetEntryPromptHandler(previous);
}

// TEST_P bodies run only when the suite is instantiated with parameters, here the database
// engines.
MAREL_DB_ENGINES(BatchQueriesTest);

} // namespace
