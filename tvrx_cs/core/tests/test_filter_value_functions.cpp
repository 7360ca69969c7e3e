// The evaluator's view of the program state: the global filter's values
// while their items are ticked (the bounds and empty texts otherwise), and
// the document sums that evaluations and the program share.

#include "tvrx_cs/core/model/FilterValueFunctions.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "client/Evaluator.h"

#include <gtest/gtest.h>

using namespace tvrx;
using namespace mrl::eval;

namespace {

// The places of the 21 functions that the fixture registers, one for each row of FilterCases. A
// function added to one list belongs in the other too, or it would stay registered after the test.
const int FilterPlaces[] = {
    place::PeriodBegin,      place::PeriodEnd,       place::ShipBegin,        place::ShipEnd,
    place::FilterGoods,      place::FilterOrg,       place::FilterOrgFull,    place::FilterSumFrom,
    place::FilterSumTo,      place::FilterContract,  place::FilterAdvert,     place::FilterGoodsGroup,
    place::FilterSupplier,   place::FilterOperation, place::FilterOperations, place::FilterContactType,
    place::FilterOrgType,    place::FilterOrgGroup,  place::FilterOwnOrg,     place::FilterActivity,
    place::FilterBatch};

// Makes results of different kinds comparable as text. Strings are put in quotes, so an empty text
// reads '' and the text '12' cannot pass for the number 12; a kind not handled here gives a
// question mark.
QString valueText(const TEvalValue &v)
{
    if (v.kind == ekDate)
        return EvalQDate(v.date).toString(QStringLiteral("dd.MM.yyyy"));
    if (v.kind == ekNumber)
        return QString::number(double(v.number), 'f', 0);
    return v.kind == ekString ? QStringLiteral("'%1'").arg(v.text) : QStringLiteral("?");
}

// Fills every filter value first and leaves the items off, so a test that sees an empty text or a
// bound knows that the switch caused it and not a missing value.
class FilterFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OtborValues() is shared by the program, so its content is copied here and put back in
        // TearDown.
        kept = OtborValues();
        TOtborValues &v = OtborValues();
        v = TOtborValues();
        v.DateFrom = QDate(2024, 1, 1);
        v.DateTo = QDate(2024, 3, 31);
        v.ShipDateFrom = QDate(2024, 2, 1);
        v.ShipDateTo = QDate(2024, 2, 29);
        v.Article = QStringLiteral("A-17");
        v.OrgCode = QStringLiteral("ROM");
        v.OrgName = QStringLiteral("ООО \"Ромашка\"");
        v.SumFrom = 100;
        v.SumTo = 2500;
        v.Contract = QStringLiteral("Д-5");
        v.InfoSource = QStringLiteral("Газета");
        v.GoodsGroup = QStringLiteral("Напитки");
        v.Supplier = QStringLiteral("Завод");
        v.OpKind = QStringLiteral("Опт");
        v.OpKindListText = QStringLiteral("Опт,Розница");
        v.ContactType = QStringLiteral("Клиент");
        v.OrgType = QStringLiteral("П");
        v.OrgGroupChoice = 12;
        v.MyOrgName = QStringLiteral("ООО \"Лютик\"");
        v.Activity = QStringLiteral("Торговля");
        v.Lot = QStringLiteral("П-3");
        // N66 counts by being enabled, not ticked; disabled, it means that no document date range
        // is in force.
        menu.SetEnabled(QStringLiteral("N66"), false);
        // The menu is asked for at evaluation and copied then, so a later tick is seen without
        // registering again. A null pointer stands for a program without its main window.
        RegisterFilterValueFunctions([this]() -> std::unique_ptr<IFilterMenu> {
            if (!hasMenu)
                return nullptr;
            return std::make_unique<TFilterMenuState>(menu);
        });
    }
    void TearDown() override
    {
        OtborValues() = kept;
        // An empty function clears the place and with it the captured this, which would dangle
        // once the fixture is gone.
        for (int p : FilterPlaces)
            RegisterEvalFunction(p, {});
    }
    QString eval(const QString &name) { return valueText(EvaluateExpression(name + QStringLiteral("()"))); }

    TOtborValues kept;
    TFilterMenuState menu;
    bool hasMenu = true;
};

// A function, the menu item that governs it, and its value as valueText writes it with the item on
// and off.
struct FilterCase {
    const char *function;
    const char *item; // ticked, or for the document dates enabled
    const char *on, *off;
};

// The off values are not uniform: the document period ends at 31.12.2100 but the shipment period
// at 01.01.2100, the sums fall back to plus and minus 999999999999999, and the organisation group
// to -1.
const FilterCase FilterCases[] = {
    {"ДАТА_НАЧАЛА", "N66", "01.01.2024", "01.01.1901"},
    {"ДАТА_КОНЦА", "N66", "31.03.2024", "31.12.2100"},
    {"ДАТАОТГ_НАЧ", "NDATOTGR", "01.02.2024", "01.01.1901"},
    {"ДАТАОТГ_КОН", "NDATOTGR", "29.02.2024", "01.01.2100"},
    {"ОТБТВР", "N43", "'A-17'", "''"},
    {"ОТБОРГ", "N38", "'ROM'", "''"},
    {"ОТБПОЛНОРГ", "N38", "'ООО \"Ромашка\"'", "''"},
    {"ОТБСУМН", "N40", "100", "-999999999999999"},
    {"ОТБСУМК", "N40", "2500", "999999999999999"},
    {"ОТБКНТР", "N39", "'Д-5'", "''"},
    {"ОТБРЕКЛ", "N41", "'Газета'", "''"},
    {"ОТБГРТВР", "N44", "'Напитки'", "''"},
    {"ОТБПОСТАВ", "NPostav", "'Завод'", "''"},
    {"ОТБВИДОПР", "Nvidoper", "'Опт'", "''"},
    {"ОТБВИДОПРСП", "NVidOperLst", "'Опт,Розница'", "''"},
    {"ОТБТИПКОН", "NTipPart", "'Клиент'", "''"},
    {"ОТБТИПОРГ", "NTipOrg", "'П'", "''"},
    {"ОТБГРПОРГ", "NFolderOrg", "12", "-1"},
    {"ОТБМОЯОРГ", "nmyorg", "'ООО \"Лютик\"'", "''"},
    {"ОТБВИДДЕАТ", "NVidDeat", "'Торговля'", "''"},
    {"ОТБПАРТТВР", "NSelPartia", "'П-3'", "''"},
};

// Each row goes off, on and off again, once through the evaluator and once through
// FilterValueWhenOn, which gives no value where the evaluator gives a bound or an empty text.
TEST_F(FilterFunctionsTest, ValuesWhileTheirItemIsOnAndBoundsOtherwise)
{
    for (const FilterCase &c : FilterCases) {
        SCOPED_TRACE(c.function);
        const QString function = QString::fromUtf8(c.function), item = QString::fromLatin1(c.item);
        const bool dates = item == QLatin1String("N66");
        EXPECT_EQ(eval(function), QString::fromUtf8(c.off));
        // what scripts read has no value at all while the switch is off
        EXPECT_FALSE(FilterValueWhenOn(function));
        dates ? menu.SetEnabled(item, true) : menu.SetChecked(item, true);
        EXPECT_EQ(eval(function), QString::fromUtf8(c.on));
        // The name is passed in lower case: the lookup for scripts must not depend on case.
        const std::optional<TEvalValue> scripted = FilterValueWhenOn(function.toLower());
        ASSERT_TRUE(scripted);
        EXPECT_EQ(valueText(*scripted), QString::fromUtf8(c.on));
        // Ticking a date filter item does not set the document dates: only
        // an enabled "Снять отбор по дате" means a date filter is in force.
        if (dates) {
            menu.SetEnabled(item, false);
            menu.SetChecked(item, true);
        } else {
            menu.SetChecked(item, false);
        }
        EXPECT_EQ(eval(function), QString::fromUtf8(c.off));
        EXPECT_FALSE(FilterValueWhenOn(function));
        // Undoes the tick that the date rows left on N66, so that every row starts from the same
        // menu.
        menu.SetChecked(item, false);
    }
    // A name that is not among these functions gives no value, just like one that is switched off.
    EXPECT_FALSE(FilterValueWhenOn(QStringLiteral("ОТБСКЛАД")));
}

// N38 serves the code and the full name of the organisation together, while the own organisation
// and the goods keep their own items and stay empty.
TEST_F(FilterFunctionsTest, OneItemServesItsFunctionsOnly)
{
    menu.SetChecked(QStringLiteral("N38"), true);
    EXPECT_EQ(eval(QStringLiteral("ОТБОРГ")), QStringLiteral("'ROM'"));
    EXPECT_EQ(eval(QStringLiteral("ОТБПОЛНОРГ")), QStringLiteral("'ООО \"Ромашка\"'"));
    EXPECT_EQ(eval(QStringLiteral("ОТБМОЯОРГ")), QStringLiteral("''"));
    EXPECT_EQ(eval(QStringLiteral("ОТБТВР")), QStringLiteral("''"));
}

// The items are enabled and ticked before the menu is taken away, so only its absence can explain
// the bounds and empty texts.
TEST_F(FilterFunctionsTest, WithoutAMainWindowNothingIsTicked)
{
    for (const char *item : {"N66", "NDATOTGR", "N38", "N40", "NFolderOrg"}) {
        menu.SetEnabled(QString::fromLatin1(item), true);
        menu.SetChecked(QString::fromLatin1(item), true);
    }
    hasMenu = false;
    EXPECT_EQ(eval(QStringLiteral("ДАТА_КОНЦА")), QStringLiteral("31.12.2100"));
    EXPECT_EQ(eval(QStringLiteral("ДАТАОТГ_КОН")), QStringLiteral("01.01.2100"));
    EXPECT_EQ(eval(QStringLiteral("ОТБОРГ")), QStringLiteral("''"));
    EXPECT_EQ(eval(QStringLiteral("ОТБСУМН")), QStringLiteral("-999999999999999"));
    EXPECT_EQ(eval(QStringLiteral("ОТБГРПОРГ")), QStringLiteral("-1"));
}

// ОТБСУМК takes no arguments, yet a call with two of them evaluates and gives the upper sum 2500.
TEST_F(FilterFunctionsTest, ArgumentsAreIgnored)
{
    menu.SetChecked(QStringLiteral("N40"), true);
    EXPECT_EQ(valueText(EvaluateExpression(QStringLiteral("ОТБСУМК('x', 1)"))), QStringLiteral("2500"));
}

// ---- the document sums

class DocumentSumHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the hooks and the sums are process-wide. They are saved before
        // InstallDocumentSumHooks, so that TearDown restores the state without the hooks under
        // test.
        keptHooks = ProgramEvalHooks();
        keptSums = DocumentSums();
        DocumentSums() = {};
        InstallDocumentSumHooks();
    }
    void TearDown() override
    {
        SetProgramEvalHooks(keptHooks);
        DocumentSums() = keptSums;
    }
    long double number(const char *expression) { return EvaluateExpression(QString::fromLatin1(expression)).number; }

    EvalHooks keptHooks;
    EvalDocumentSums keptSums;
};

// The sums go into the variables before an evaluation and come back after it: SUM_PLAT is read as
// 1500, doubled to 3000 and then seen as 3000 both by the program and by the next expression.
TEST_F(DocumentSumHooksTest, WhatAnEvaluationLeavesTheNextOneSees)
{
    EXPECT_EQ(number("SUM_PLAT + SUM_NAL + SUM_VLUT + PERCENT_PL"), 0) << "0 at start";
    DocumentSums() = {1500, 250, 20, 20};
    EXPECT_EQ(number("SUM_PLAT"), 1500);
    EXPECT_EQ(number("SUM_NAL"), 250);
    EXPECT_EQ(number("SUM_VLUT"), 20);
    EXPECT_EQ(number("PERCENT_PL"), 20);

    number("SUM_PLAT := SUM_PLAT * 2, PERCENT_PL := 10");
    EXPECT_EQ(DocumentSums().sumPlat, 3000);
    EXPECT_EQ(DocumentSums().percentPl, 10);
    EXPECT_EQ(DocumentSums().sumNal, 250) << "the others are read back as they were";
    EXPECT_EQ(number("SUM_PLAT"), 3000);
    EXPECT_EQ(number("sum_plat"), 3000) << "names as variables know them";
}

// The assignment stands before the term that fails, so 99 has already been given to the variable;
// the sum still holds 100, because nothing is written back from an evaluation that did not finish.
TEST_F(DocumentSumHooksTest, AFailedEvaluationChangesNothing)
{
    DocumentSums() = {100, 0, 0, 0};
    EXPECT_THROW(EvaluateExpression(QStringLiteral("SUM_PLAT := 99, 1 + 'x'")), CSyntaxError);
    EXPECT_EQ(DocumentSums().sumPlat, 100);
    EXPECT_EQ(number("SUM_PLAT"), 100);
}

TEST_F(DocumentSumHooksTest, HooksInstalledBeforeKeepWorking)
{
    // An installer before this one keeps its own variable.
    SetProgramEvalHooks(keptHooks);
    long double kept = 7;
    EvalHooks other = ProgramEvalHooks();
    other.varsCreated = [&kept](CLocalVars &vars) { SetEvalNumber(GetEvalVariable(vars, "OTHER"), kept); };
    other.done = [&kept](CLocalVars &vars) { kept = GetEvalNumber(GetEvalVariable(vars, "OTHER")); };
    SetProgramEvalHooks(other);
    InstallDocumentSumHooks();
    // Both sets of hooks must run for this to hold: OTHER becomes 7 + 0 + 1 = 8, with SUM_PLAT
    // still 0 from SetUp, and only then does SUM_PLAT become 5.
    number("OTHER := OTHER + SUM_PLAT + 1, SUM_PLAT := 5");
    EXPECT_EQ(kept, 8);
    EXPECT_EQ(DocumentSums().sumPlat, 5);
}

} // namespace
