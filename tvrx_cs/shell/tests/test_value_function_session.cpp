// In a running session the print-form functions read the main window's
// filter menu as the user set it, and the document sums are variables of
// every evaluation.

#include "DemoSessionTest.h"

#include "client/Evaluator.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include <QDate>

namespace tvrx::test {
namespace {

using namespace mrl::eval;

// Evaluates print-form expressions in a started session, changing the filter menu and the stored
// filter values between evaluations and comparing the text that comes back. The filter values and
// the document sums are state shared with the evaluator, so each is copied before it is changed
// and put back afterwards.
class ValueFunctionSessionTest : public DemoSessionTest {};

// A date result is spelled out as dd.MM.yyyy here, so that dates and strings can both be compared
// as text.
QString evalText(const char *expression)
{
    const TEvalValue v = EvaluateExpression(QString::fromUtf8(expression));
    return v.kind == ekDate ? EvalQDate(v.date).toString(QStringLiteral("dd.MM.yyyy")) : GetEvalString(v);
}

TEST_P(ValueFunctionSessionTest, TheFunctionsReadTheMainWindowsFilter)
{
    TForm512 form;
    ASSERT_TRUE(startSession(form)) << messages.join(" | ").toStdString();
    for (int place : {place::PeriodBegin, place::FilterOrg, place::FilterOrgGroup, place::PGos, place::PParam})
        EXPECT_TRUE(IsEvalFunctionRegistered(place)) << EvalFunctionName(place).toStdString();

    const TOtborValues kept = OtborValues();
    TFormFilterMenu menu(form);
    OtborValues().OrgCode = QStringLiteral("ROM");
    OtborValues().DateFrom = QDate(2024, 1, 1);
    // The code ROM and the date are already stored, so the empty text and 01.01.1901 come from the
    // menu state alone.
    menu.SetChecked(QStringLiteral("N38"), false);
    menu.SetEnabled(QStringLiteral("N66"), false);
    EXPECT_EQ(evalText("ОТБОРГ()"), QString());
    EXPECT_EQ(evalText("ДАТА_НАЧАЛА()"), QStringLiteral("01.01.1901"));

    menu.SetChecked(QStringLiteral("N38"), true);
    menu.SetEnabled(QStringLiteral("N66"), true);
    EXPECT_EQ(evalText("ОТБОРГ()"), QStringLiteral("ROM"));
    EXPECT_EQ(evalText("ДАТА_НАЧАЛА()"), QStringLiteral("01.01.2024"));
    menu.SetChecked(QStringLiteral("N38"), false);
    OtborValues() = kept;

    const EvalDocumentSums sums = DocumentSums();
    // The assignment in the expression has to reach this same object: 250 + 50 gives 300.
    DocumentSums() = {250, 0, 0, 0};
    EvaluateExpression(QStringLiteral("SUM_PLAT := SUM_PLAT + 50"));
    EXPECT_EQ(double(DocumentSums().sumPlat), 300);
    DocumentSums() = sums;
}

MAREL_DB_ENGINES(ValueFunctionSessionTest);

} // namespace
} // namespace tvrx::test
