// The program's objects of scripted print forms: DOC against the
// evaluator's values on one document, the four document sums, FUNC's words,
// decimals and filter switches (undefined while off).

#include "client/Evaluator.h"
#include "client/NumberWords.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "client/ScriptHost.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterValueFunctions.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/ScriptObjects.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;
using namespace mrl::eval;

// Fixture for tests that share state living outside the test object: the sums, the filter values,
// the named items hook and the filter functions. SetUp copies the first two before a test
// overwrites them, and TearDown puts the copies back, so one test's numbers don't leak into the
// next.
class ScriptObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallScriptObjects();
        m_sums = DocumentSums();
        m_values = OtborValues();
        m_menu.SetEnabled(QStringLiteral("N66"), false); // no date filter
        // The factory copies m_menu at the time of the call, so a test may change the switches
        // after SetUp and the next script sees them. It captures this, so TearDown has to replace
        // it before the fixture is gone.
        RegisterFilterValueFunctions([this] { return std::make_unique<TFilterMenuState>(m_menu); });
    }
    void TearDown() override
    {
        SetScriptNamedItemsHook({});
        DocumentSums() = m_sums;
        OtborValues() = m_values;
        RegisterFilterValueFunctions({});
    }
    // The value of a script expression, as text ("undefined" for none).
    QString run(const QString &expression)
    {
        // A new host for each expression: no script variable survives from one run() to the next,
        // while the C++ state behind DOC and FUNC does.
        ScriptHost host(QStringLiteral("test"));
        AddScriptNamedItems(host);
        // A missing value becomes the word "undefined", which keeps it apart from an empty string.
        // Dates are spelled out by hand to be independent of locale; getMonth() counts from 0,
        // hence the + 1, so 1 January 2024 gives "date:1.1.2024".
        host.load(QStringLiteral("function answer() { var v = %1; return v === undefined ? 'undefined' : "
                                 "(v instanceof Date ? 'date:' + v.getDate() + '.' + (v.getMonth() + 1) + '.' + "
                                 "v.getFullYear() : String(v)); }")
                      .arg(expression));
        return host.callGlobal(QStringLiteral("answer")).toString();
    }

    EvalDocumentSums m_sums;
    TOtborValues m_values;
    TFilterMenuState m_menu;
};

TEST_F(ScriptObjectsTest, DocReadsWhatTheEvaluatorReads)
{
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("15а");
    doc.DocDate = QDateTime(QDate(2009, 12, 31), QTime());
    doc.Recipient = QStringLiteral("Гастроном");
    // Declared after doc, so it is destroyed first and never outlives the document it points to.
    CurrentPrintScope current(&doc, nullptr);
    for (const char *name : {"НОМЕР", "номер", "ДАТА", "ПОЛУЧАТЕЛЬ"}) {
        TEvalValue v;
        // An assertion that stops the test, because without a resolved value there is nothing to
        // compare the script with.
        ASSERT_TRUE(ResolveDocVariable(&doc, QString::fromUtf8(name), v)) << name;
        // The expected date takes the form run() produces, day and month without leading zeros: 31
        // December 2009 would read "date:31.12.2009".
        const QString expected = v.kind == ekDate ? QStringLiteral("date:%1").arg(EvalQDate(v.date).toString("d.M.yyyy"))
                                                  : GetEvalString(v);
        EXPECT_EQ(run(QStringLiteral("DOC.Item('%1')").arg(QString::fromUtf8(name))), expected) << name;
    }
    EXPECT_EQ(run(QStringLiteral("DOC.Item('НЕТ_ТАКОЙ')")), QStringLiteral("undefined"));
}

TEST_F(ScriptObjectsTest, DocKeepsTheFourSumsInAnyCase)
{
    // Four different numbers, so a name wired to the wrong sum fails. Their fractions are exact in
    // binary, which lets the texts be compared literally.
    DocumentSums() = {1250.5, 190.75, 12.5, 18};
    EXPECT_EQ(run(QStringLiteral("DOC.Item('sum_plat')")), QStringLiteral("1250.5"));
    EXPECT_EQ(run(QStringLiteral("DOC.Item('SUM_NAL')")), QStringLiteral("190.75"));
    EXPECT_EQ(run(QStringLiteral("DOC.Item('Sum_Vlut')")), QStringLiteral("12.5"));
    EXPECT_EQ(run(QStringLiteral("DOC.Item('PERCENT_PL')")), QStringLiteral("18"));
}

TEST_F(ScriptObjectsTest, FuncGivesTheWordsAndDecimals)
{
    EXPECT_EQ(run(QStringLiteral("FUNC.NumSpell(121)")), mrl::words::FormatMoneyInWords(121));
    // The expected words come from the library itself, so this tests the binding and its argument
    // order (currency second in the script, first in C++), not the wording.
    EXPECT_EQ(run(QStringLiteral("FUNC.NumSpellV(100.5, 'USD')")),
              mrl::words::FormatCurrencyInWords(QStringLiteral("USD"), 100.5));
    // Script months count from 0, so 2 is March.
    EXPECT_EQ(run(QStringLiteral("FUNC.RusDate(new Date(2008, 2, 5))")), QStringLiteral("5 марта 2008 г."));
    for (int kind = 0; kind <= 4; ++kind) {
        const TDecimalsSettings d = DecimalsSettings();
        // Kinds 1 to 3 have a setting each; 0 and 4 lie just outside that range and must give 0.
        const int expected = kind == 1 ? d.Znak_drb : kind == 2 ? d.Valt_drb : kind == 3 ? d.Colc_drb : 0;
        EXPECT_EQ(run(QStringLiteral("FUNC.Accurance(%1)").arg(kind)), QString::number(expected)) << kind;
    }
}

TEST_F(ScriptObjectsTest, OtborIsUndefinedWhileItsSwitchIsOff)
{
    // The values are filled in before the switches go on, so "undefined" below can come from the
    // switches alone and not from missing data.
    OtborValues().SumFrom = 100;
    OtborValues().OrgCode = QStringLiteral("ROM");
    OtborValues().DateFrom = QDate(2024, 1, 1);
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('ОТБСУМН')")), QStringLiteral("undefined"));
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('ОТБОРГ')")), QStringLiteral("undefined"));
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('ДАТА_НАЧАЛА')")), QStringLiteral("undefined"));
    m_menu.SetChecked(QStringLiteral("N40"), true);
    m_menu.SetChecked(QStringLiteral("N38"), true);
    m_menu.SetEnabled(QStringLiteral("N66"), true);
    // The name is in lower case here and in upper case above: the lookup must ignore case for
    // Cyrillic letters too.
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('отбсумн')")), QStringLiteral("100"));
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('ОТБОРГ')")), QStringLiteral("ROM"));
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('ДАТА_НАЧАЛА')")), QStringLiteral("date:1.1.2024"));
    EXPECT_EQ(run(QStringLiteral("FUNC.Otbor('НЕТ_ТАКОГО')")), QStringLiteral("undefined"));
}

} // namespace
