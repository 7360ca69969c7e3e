// The run of the recalculation's batches as the wait window drives it: the
// questions about problem articles and their answers, the cancel button,
// an empty warehouse; the texts of the questions and the method rules.

#include "tvrx_cs/period/model/AccountingRecalc.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

#include <array>

namespace tvrx {
namespace {

class AccountingRecalcTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base fixture may skip the test or fail fatally, and a return from its SetUp does not
        // end this one. Without the check below, the inserts would run without a usable database.
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG) VALUES (1, 'Р', :d, 'ORG1')",
                  {{"d", QDate(2025, 1, 1)}});
        // N1, N3 and N4 are issued short; N2 is not.
        int day = 0;
        // Each article opens with 1 piece and has one issue, on 1 to 4 January in turn. An issue
        // of 3 leaves 1 - 3 = -2 and makes a problem article, while N2's issue of 1 ends at
        // exactly 0, which must not count as one.
        for (const auto &[code, short_] : {std::pair{"N1", true}, std::pair{"N2", false}, std::pair{"N3", true},
                                          std::pair{"N4", true}}) {
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, UCHET_0_C) VALUES (:a, :w, 1, 10)",
                      {{"a", QString::fromUtf8(code)}, {"w", warehouse}});
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
                      " VALUES (1, 1, :a, :w, 'Р', :d, :q)",
                      {{"a", QString::fromUtf8(code)}, {"w", warehouse}, {"d", QDate(2025, 1, ++day)}, {"q", short_ ? 3 : 1}});
        }
        presets.warehouse = warehouse;
        presets.method = 0;
    }
    // The articles whose issue got its accounting sum.
    QString valued()
    {
        return rowsOf("SELECT NAME_PREDM FROM SCL_MOVE WHERE SUM_UCHET IS NOT NULL AND SUM_UCHET <> 0 ORDER BY 1");
    }

    int warehouse = 0;
    TAccountingPresets presets;
};

TEST_P(AccountingRecalcTest, AnswersToTheProblemArticlesStopOrGoOn)
{
    struct Case {
        const char *what;
        QList<TProblemAnswer> answers;
        int asked;
        bool stopped;
        const char *valued;
    } cases[] = {
        {"Yes stops after the first", {TProblemAnswer::Stop}, 1, true, "N1"},
        // The last article's problem ends the run without a question.
        {"No goes on, asking again", {TProblemAnswer::GoOn, TProblemAnswer::GoOn}, 2, false, "N1 | N2 | N3 | N4"},
        {"All passes the later ones", {TProblemAnswer::All}, 1, false, "N1 | N2 | N3 | N4"},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the sums left by the previous case are wiped first.
        // Otherwise the Stop case's expectation of N1 alone would depend on the order of the
        // cases.
        db().exec("UPDATE SCL_MOVE SET SUM_UCHET = NULL");
        QStringList asked;
        QList<TProblemAnswer> answers = c.answers;
        TRecalcHooks hooks;
        // Answers are consumed from the front in the order of the questions. A question beyond the
        // prepared ones gets GoOn, so a surplus shows up as a wrong count of questions and not as
        // a read from an empty list.
        hooks.ask = [&](const QString &text) {
            asked << text;
            return answers.isEmpty() ? TProblemAnswer::GoOn : answers.takeFirst();
        };
        const TRecalcOutcome out = RunAccountingRecalc(db(), presets, hooks);
        EXPECT_EQ(asked.size(), c.asked) << c.what;
        EXPECT_EQ(out.stopped, c.stopped) << c.what;
        EXPECT_EQ(valued(), c.valued) << c.what;
        EXPECT_EQ(out.total, 4) << c.what;
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first(), "Арт.N1: отрицательный остаток на 01.01.2025. Прервать расчет?") << c.what;
        }
    }
}

TEST_P(AccountingRecalcTest, CancelEndsAfterTheCurrentBatchAndTheGaugeFollows)
{
    TRecalcHooks hooks;
    QList<int> advances;
    hooks.progress = [&](const QString &, int, int, int advance) { advances << advance; };
    int batches = 0;
    // The first call answers true and the second false. The run has then made two batches, N1
    // alone and N2 with N3, so N4 stays without its sum.
    hooks.running = [&] { return ++batches < 2; };
    const TRecalcOutcome cancelled = RunAccountingRecalc(db(), presets, hooks);
    EXPECT_TRUE(cancelled.stopped);
    EXPECT_EQ(cancelled.calls, 2);
    EXPECT_EQ(valued(), "N1 | N2 | N3");

    // An empty function takes the cancel button away, and the same presets now run through to all
    // four articles. The gauge steps collected by the cancelled run are dropped before the
    // comparison.
    hooks.running = {};
    advances.clear();
    const TRecalcOutcome whole = RunAccountingRecalc(db(), presets, hooks);
    EXPECT_EQ(whole.processed, 4);
    // N1 alone (its problem ends the batch), N2 and N3, then N4: 25 and 50 per cent.
    EXPECT_EQ(advances, (QList<int>{25, 50}));
    // The percentage is the sum of the reported steps, 25 + 50. The last batch reports none, so a
    // finished run of this size ends at 75 and not at 100.
    EXPECT_EQ(whole.percent, 75);

    // An empty warehouse: one call, nothing loops, the gauge stays at 0.
    presets.warehouse = insertWarehouse(QStringLiteral("Пустой"));
    advances.clear();
    const TRecalcOutcome empty = RunAccountingRecalc(db(), presets, hooks);
    EXPECT_EQ(empty.calls, 1);
    EXPECT_EQ(empty.total, 0);
    EXPECT_EQ(empty.percent, 0);
    EXPECT_TRUE(advances.isEmpty());
}

TEST(AccountingRecalcTexts, QuestionsAndMethodRules)
{
    // Both the method and the date choose the wording. The zero date turns method 5's text from a
    // missing lot in a receipt into a mismatch of opening data, while method 1 keeps the negative
    // balance text and prints the zero date as it is.
    struct Text {
        int method;
        const char *date, *text;
    } texts[] = {
        {0, "05.02.2025", "Арт.A1: отрицательный остаток на 05.02.2025. Прервать расчет?"},
        {5, "05.02.2025", "Арт.A1: не указана партия в приходе от 05.02.2025. Прервать расчет?"},
        {5, "00.00.0000", "Арт.A1: несоответствие начальных данных по партиям справочнику товаров. Прервать расчет?"},
        {1, "00.00.0000", "Арт.A1: отрицательный остаток на 00.00.0000. Прервать расчет?"},
    };
    for (const Text &t : texts)
        EXPECT_EQ(RecalcProblemText(t.method, "A1", t.date), t.text) << t.method << t.date;

    // method: period, taxes, group
    const bool rules[6][3] = {{false, true, true},  {true, true, true},   {true, true, true},
                              {false, false, true}, {false, false, true}, {false, true, false}};
    // The row number is the method, 0 to 5, and the columns are compared as one array, so a
    // failure prints all three flags of that method together.
    for (int m = 0; m < 6; ++m) {
        const TMethodRules r = MethodRules(m);
        EXPECT_EQ((std::array{r.period, r.taxes, r.group}), (std::array{rules[m][0], rules[m][1], rules[m][2]})) << m;
    }
}

// The suite is parameterised, so its TEST_P cases run only through this instantiation. The plain
// TEST above needs no database and is outside it.
MAREL_DB_ENGINES(AccountingRecalcTest);

} // namespace
} // namespace tvrx
