// The numbering menu of payment entry on both engines (method row and
// counters written by one insert-or-update each, refused without the
// right), and the DBF import's reading, grouping and questions.

#include "tvrx_cs/payments/model/PaymentNumbering.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/office/DbfTable.h"

#include <QTemporaryDir>

namespace {

using namespace tvrx;
using mrl::office::DbfCodePage;
using mrl::office::DbfField;
using mrl::office::DbfType;

// Checks the rows that numbering calls leave in NSF_ORG, then checks the DBF import without a
// database. The database tests run through the inherited fixture and compare values read back
// through the model with raw SQL on the same table; their exact row counts need NSF_ORG to hold no
// such rows at the start. The import half writes small tables to a temporary directory and reads
// them back. The question loop is driven separately by hooks that count their calls, so reading
// and prompting are tested apart.
class PaymentNumberingTest : public pay_testing::PromptedDbTest {
protected:
    // The fixed order by warehouse and name makes two results equal only when ids, names and N_3
    // agree, which the before-and-after comparisons need.
    QString nsfRows() { return rowsOf("SELECT ID_SCLAD, NAME_USER, N_3 FROM NSF_ORG ORDER BY 1, 2"); }
};

TEST_P(PaymentNumberingTest, MethodRowIsReadBackAsSet)
{
    // Eight combinations run without clearing the table, so each pass after the first meets a row
    // already set and must replace it.
    for (int method = 0; method < 4; ++method)
        for (bool counter : {false, true}) {
            SetPaymentNumbering(db(), method, counter);
            const TPaymentNumbering n = ReadPaymentNumbering(db());
            EXPECT_EQ(n.method, method) << counter;
            EXPECT_EQ(n.byCounter, counter) << method;
            // One method row whatever was set before.
            EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m",
                                  {{"m", QString(QChar(0xA0)) + "L%"}})
                          .toInt(),
                      1);
        }
    // The two spaces after the opening quote are part of the expected text. The counter flag only
    // appends words: method 0 with it ends in "по счетчику", method 3 without it stops at the
    // method's own name.
    EXPECT_EQ(PaymentNumberingQuestion(0, true), "Установить нумерацию \"  По складу по счетчику\"?");
    EXPECT_EQ(PaymentNumberingQuestion(3, false), "Установить нумерацию \"  Сквозную и по организации\"?");
}

TEST_P(PaymentNumberingTest, NoRowMeansPerWarehouse)
{
    // Nothing is written first, so by these two fields a missing row looks the same as a stored
    // method 0 without the counter.
    const TPaymentNumbering n = ReadPaymentNumbering(db());
    EXPECT_EQ(n.method, 0);
    EXPECT_FALSE(n.byCounter);
}

TEST_P(PaymentNumberingTest, CounterIsInsertedThenUpdated)
{
    const TPaymentCounterScope cash{sclad[0], true, false, {}};
    const TPaymentCounterScope bankByOrg{0, false, true, "ORG1"};
    // An absent counter reads as 0, the same value later stored for bankByOrg, so it is the row
    // count and not the value that proves a stored 0 has its own row.
    EXPECT_EQ(ReadPaymentCounter(db(), cash), 0);
    SetPaymentCounter(db(), cash, 7);
    // The second write to the same scope must turn 7 into 12 in place. With the one bankByOrg row
    // that makes 2 rows, where an insert each time would leave 3.
    SetPaymentCounter(db(), cash, 12);
    SetPaymentCounter(db(), bankByOrg, 0);
    EXPECT_EQ(ReadPaymentCounter(db(), cash), 12);
    EXPECT_EQ(ReadPaymentCounter(db(), bankByOrg), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NSF_ORG").toInt(), 2);
    // Looks the counter up by its raw key, ID_SCLAD 0 and a NAME_USER ending in the organisation's
    // code, because the count above says nothing about names.
    EXPECT_EQ(db().scalar("SELECT N_3 FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER = :n",
                          {{"n", QString(QChar(0xA0)) + "РБORG1"}})
                  .toInt(),
              0);
}

TEST_P(PaymentNumberingTest, WithoutTheRightNothingIsWritten)
{
    const QString clerk = addClerkDenied("N117", "Перерасчет учетных цен", "Пароль-1");
    mrl::db::Database theirs = connectAs(clerk, "Пароль-1");
    // Read through the fixture's own connection, before and after, so the comparison shows the
    // table itself and not the clerk's view of it.
    const QString before = nsfRows();
    EXPECT_THROW(SetPaymentNumbering(theirs, 1, false), mrl::Error);
    EXPECT_THROW(SetPaymentCounter(theirs, {0, true, false, {}}, 5), mrl::Error);
    EXPECT_EQ(nsfRows(), before);
}

TEST_P(PaymentNumberingTest, ServerRefusesABadCounterOrMethod)
{
    const QString before = nsfRows();
    // Calls the procedure directly with a QVariant, so a negative number, a fraction and a text
    // reach the server and have to be refused there.
    for (const QVariant &bad : {QVariant(-1), QVariant(1.5), QVariant("abc")})
        EXPECT_THROW(mrl::db::callProcedure(db(), "I_SET_PLAT_COUNTER",
                                            {{"@id_sclad", 0}, {"@receipt", true}, {"@bank", false}, {"@org", ""},
                                             {"@value", bad}}),
                     mrl::Error)
            << bad.toString().toStdString();
    // Methods run from 0 to 3, so 4 is the first value past the range.
    EXPECT_THROW(SetPaymentNumbering(db(), 4, false), mrl::Error);
    EXPECT_EQ(nsfRows(), before);
}

MAREL_DB_ENGINES(PaymentNumberingTest);

TEST(PaymentCounterText, OnlyWholeNumbersFromZero)
{
    // Outer spaces are dropped, but a letter after the digits spoils the whole text instead of
    // giving 12. The last case is all digits yet too large for a 32-bit int, and must give no
    // value rather than a wrapped one.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"0", 0}, {"15", 15}, {" 42 ", 42}, {"abc", std::nullopt}, {"-1", std::nullopt},
        {"1.5", std::nullopt}, {"", std::nullopt}, {"12а", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParsePaymentCounter(QString::fromUtf8(text)), value) << text;
}

// --- DBF ---------------------------------------------------------------------------

struct DbfLine {
    const char *article;
    double price, quantity;
};

// Returns its own argument so that a call can be nested inside ReadDbfPaymentRows. Quantity is the
// last column, so leaving it out keeps columns 0 and 1 in place.
QString writeDbf(const QString &path, const QList<DbfLine> &lines, DbfCodePage page, bool withQuantity = true)
{
    QList<DbfField> fields{{"NAME_PREDM", DbfType::Character, 20}, {"CENA_PREDM", DbfType::Numeric, 12, 2}};
    if (withQuantity)
        fields << DbfField{"KOLC_PREDM", DbfType::Numeric, 12, 3};
    mrl::office::DbfWriter out(path, fields, page);
    for (const DbfLine &l : lines) {
        out.setText(0, QString::fromUtf8(l.article));
        out.setNumber(1, l.price);
        if (withQuantity)
            out.setNumber(2, l.quantity);
        out.appendRow();
    }
    out.close();
    return path;
}

QString describe(const QList<TDbfPaymentRow> &rows)
{
    QStringList out;
    for (const TDbfPaymentRow &r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.article).arg(r.price).arg(r.quantity);
    return out.join(" | ");
}

TEST(DbfPaymentRows, GroupedByArticleAndPriceInEitherCodePage)
{
    QTemporaryDir dir;
    // Five lines make three groups: Гвозди at 12.5 gives 2 + 3 = 5, A1 at 10 gives 1 + 0.5 = 1.5,
    // and Гвозди at 11 stays apart because its price differs. The result is ordered by article,
    // then price.
    const QList<DbfLine> lines = {{"Гвозди", 12.5, 2}, {"A1", 10, 1}, {"Гвозди", 11, 4},
                                  {"Гвозди", 12.5, 3}, {"A1", 10, 0.5}};
    for (DbfCodePage page : {DbfCodePage::Cp866, DbfCodePage::Cp1251})
        EXPECT_EQ(describe(ReadDbfPaymentRows(writeDbf(dir.filePath("pay.dbf"), lines, page))),
                  "A1 10 1.5 | Гвозди 11 4 | Гвозди 12.5 5");
}

TEST(DbfPaymentRows, MissingColumnIsNamedAndNothingIsRead)
{
    QTemporaryDir dir;
    const QString path = writeDbf(dir.filePath("short.dbf"), {{"A1", 10, 1}}, DbfCodePage::Cp1251, false);
    try {
        ReadDbfPaymentRows(path);
        FAIL() << "read a table without KOLC_PREDM";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains("KOLC_PREDM")) << e.message().toStdString();
    }
}

// One scripted run of the import; the length of unpaid also sets the number of rows.
struct DbfImportCase {
    const char *name;
    QList<int> unpaid;   // lines found per row
    QList<int> answers;  // to the "Неоплаченных нет" questions, in turn
    bool finished;
    int questions, selected;
};

class DbfImportFlow : public ::testing::TestWithParam<DbfImportCase> {};

TEST_P(DbfImportFlow, AsksUntilAllOrStopped)
{
    const DbfImportCase &c = GetParam();
    QList<TDbfPaymentRow> rows;
    // The article carries the row's index, A0, A1 and so on, and selectUnpaid takes it back with
    // mid(1) to find that row's count.
    for (int i = 0; i < c.unpaid.size(); ++i)
        rows << TDbfPaymentRow{QStringLiteral("A%1").arg(i), 10, 1};
    int questions = 0, selected = 0;
    QList<int> answers = c.answers;
    TDbfImportHooks hooks;
    hooks.selectUnpaid = [&](const TDbfPaymentRow &row, double *price) {
        ++selected;
        *price = 10;
        return c.unpaid[row.article.mid(1).toInt()];
    };
    hooks.warn = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    hooks.askContinue = [&](const QString &) {
        ++questions;
        // A script that has run out answers No, so an unexpected question ends the run and shows
        // up in the count.
        return answers.isEmpty() ? AnswerNo : answers.takeFirst();
    };
    EXPECT_EQ(ImportDbfPayment(rows, hooks), c.finished);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(selected, c.selected);
}

// A row with no unpaid lines raises the question. For {0, 0, 1, 0} AnswerAll at the first row
// silences the later empty ones, so one question and four look-ups; for {0, 1, 0} AnswerNo stops
// at the first row, leaving one look-up and a false result.
INSTANTIATE_TEST_SUITE_P(Cases, DbfImportFlow,
                         ::testing::Values(DbfImportCase{"AllPaid", {1, 2}, {}, true, 0, 2},
                                           DbfImportCase{"AllThenNoMore", {0, 0, 1, 0}, {AnswerAll}, true, 1, 4},
                                           DbfImportCase{"YesAsksAgain", {0, 0}, {AnswerYes, AnswerYes}, true, 2, 2},
                                           DbfImportCase{"NoStops", {0, 1, 0}, {AnswerNo}, false, 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DbfImportFlow, PriceDifferenceWarns)
{
    QStringList warnings;
    TDbfImportHooks hooks;
    hooks.selectUnpaid = [](const TDbfPaymentRow &row, double *price) {
        *price = row.article == "A1" ? 10.004 : 10.5;
        return 1;
    };
    hooks.warn = [&](const QString &text) { warnings << text; };
    // A question would be answered No and make the result false, so the true below also shows that
    // a price difference alone asks nothing. A1 is off by 0.004 and stays silent, A2 is off by 0.5
    // and warns.
    hooks.askContinue = [](const QString &) { return int(AnswerNo); };
    EXPECT_TRUE(ImportDbfPayment({{"A1", 10, 1}, {"A2", 10, 1}}, hooks));
    EXPECT_EQ(warnings, QStringList{"Арт.A2: Цена в накладной (10.50) не соответствует заданной (10)"});
}

} // namespace
