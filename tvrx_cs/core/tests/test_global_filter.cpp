// The global document filter without a window: the snapshot and the
// procedure parameters, the caption, the date range, the switches and the
// filter test of a changed document.

#include "tvrx_cs/core/model/DateFilter.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/CodeOrder.h"
#include "tvrx_cs/core/DateEntry.h"
#include "tvrx_cs/core/model/FilterCaption.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/GlobalFilter.h"
#include "tvrx_cs/core/model/GlobalFilterValue.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "client/SaveConfig.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tvrx;

namespace {

// UTF-8 text, so that results compare with the plain literals of the tables and print readably
// when a test fails.
std::string s(const QString &text)
{
    return text.toStdString();
}

// A menu as a new installation has it: the first item of each switch group.
TFilterMenuState freshMenu()
{
    TFilterMenuState menu;
    // The first item of a group is its choice without a restriction, which is why the
    // NothingChosen case below gets NULL for every flag.
    for (const TSwitchGroup *group : SwitchGroups)
        menu.SetChecked(QString::fromLatin1(group->items[0]), true);
    // A disabled N66 is how the menu says that no date range is in force.
    menu.SetEnabled(QStringLiteral("N66"), false);
    return menu;
}

// The assertion leaves only this helper, not the calling test. It also fails for an item already
// checked, since ClickSwitchItem refuses that, so the first item of a group cannot be chosen on a
// fresh menu.
void choose(TFilterMenuState &menu, const char *item)
{
    ASSERT_TRUE(ClickSwitchItem(menu, QString::fromLatin1(item))) << item;
}

// Every filter parameter, with a value that shows whether it was touched.
TProcParams allParams(TProcParamType flagType, TProcParamType dateType = TProcParamType::Date)
{
    // The start values lie outside what the filter can produce, so three outcomes stay distinct: a
    // parameter set to a value, one set to NULL and one never touched. The types of flags and
    // dates vary, because the filter writes only to types it knows.
    TProcParams p;
    for (const char *name : {"@UCHET", "@RUBL", "@OPLAT", "@VOZVR", "@NAL"})
        p.Add(QString::fromLatin1(name), flagType, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@OPLAT_MODE"), TProcParamType::Integer, -1);
    for (const char *pair : {"ORG", "KNTR", "VOP", "INF"}) {
        p.Add(QStringLiteral("@%1_STR").arg(QLatin1String(pair)), TProcParamType::String, QStringLiteral("old"));
        p.Add(QStringLiteral("@%1_PARM").arg(QLatin1String(pair)), TProcParamType::SmallInt, -1);
    }
    for (const char *name : {"@KNTR_NOT", "@VOP_NOT"})
        p.Add(QString::fromLatin1(name), TProcParamType::Boolean, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@DATE_ST"), dateType, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@DATE_EN"), dateType, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@SUM_ST"), TProcParamType::Float, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@SUM_EN"), TProcParamType::Float, QStringLiteral("untouched"));
    p.Add(QStringLiteral("@SID_SCLAD"), TProcParamType::String);
    return p;
}

// setUp changes a fresh menu and the sample values; expected lists only the parameters that the
// case is about, so the others are not checked.
struct ParamCase {
    const char *name;
    std::function<void(TFilterMenuState &, TOtborValues &)> setUp;
    TProcParamType flagType;
    TProcParamType dateType;
    // Expected values; an invalid QVariant stands for NULL.
    std::vector<std::pair<const char *, QVariant>> expected;
};

QVariant null()
{
    return {};
}

// The range lies inside one year and off the month limits, so it cannot be mistaken for a month or
// a quarter.
const QDate kFrom(2009, 3, 5), kTo(2009, 4, 20);

// Values with an organisation, a contract, dates and sums.
TOtborValues sampleValues()
{
    TOtborValues values;
    values.OrgCode = QStringLiteral("ОРГ1");
    values.Contract = QStringLiteral("К-7");
    values.DateFrom = kFrom;
    values.DateTo = kTo;
    values.SumFrom = 10;
    values.SumTo = 99.5;
    return values;
}

class FilterParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(FilterParams, ReachTheProcedure)
{
    const ParamCase &c = GetParam();
    TFilterMenuState menu = freshMenu();
    // Every value is filled from the start while the items are off: a value may reach a parameter
    // only through its checked item.
    TOtborValues values = sampleValues();
    c.setUp(menu, values);
    TOtborInfo info;
    TProcParams params = allParams(c.flagType, c.dateType);
    ApplyOtborParams(info, menu, values, QStringLiteral("3,7"), params);
    for (const auto &[name, value] : c.expected) {
        const QVariant got = params.Value(QString::fromLatin1(name));
        // NULL is tested on its own, as an invalid QVariant in the table need not equal the null
        // value that the parameter holds.
        if (!value.isValid()) {
            EXPECT_TRUE(got.isNull()) << name << " = " << s(got.toString());
        } else {
            EXPECT_EQ(got, value) << name << " = " << s(got.toString());
        }
    }
}

// A flag is NULL while its group allows both sides and 1 or 0 for one side. @OPLAT_MODE tells the
// paid items apart in more detail: 0 without a choice, 2 for N81, 3 for Nchastopl and 5 for
// nOplPart. A text condition that is off sets its mode to 0 and leaves the text as it was, hence
// old in @ORG_STR.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterParams,
    ::testing::Values(
        ParamCase{"NothingChosen", [](TFilterMenuState &, TOtborValues &) {}, TProcParamType::Integer, TProcParamType::Date,
                  {{"@UCHET", null()}, {"@RUBL", null()}, {"@OPLAT", null()}, {"@VOZVR", null()}, {"@NAL", null()},
                   {"@ORG_PARM", 0}, {"@ORG_STR", QStringLiteral("old")}, {"@KNTR_PARM", 0},
                   {"@DATE_ST", null()}, {"@SUM_EN", null()}, {"@SID_SCLAD", QStringLiteral("3,7")},
                   {"@OPLAT_MODE", 0}}},
        ParamCase{"OnlyOneSideOfEachSwitchInIntegers",
                  [](TFilterMenuState &m, TOtborValues &) {
                      // One item from each of five groups. The sign of a flag follows the item and
                      // not the group: N86, N83 and N89 give 1, N93 and N81 give 0.
                      choose(m, "N86"); choose(m, "N93"); choose(m, "N81"); choose(m, "N83"); choose(m, "N89");
                  },
                  TProcParamType::Integer, TProcParamType::Date,
                  {{"@UCHET", 1}, {"@RUBL", 0}, {"@OPLAT", 0}, {"@VOZVR", 1}, {"@NAL", 1}, {"@OPLAT_MODE", 2}}},
        ParamCase{"FlagsInBooleans",
                  [](TFilterMenuState &m, TOtborValues &) { choose(m, "N86"); choose(m, "N90"); },
                  TProcParamType::Boolean, TProcParamType::Date, {{"@UCHET", true}, {"@NAL", false}, {"@RUBL", null()}}},
        ParamCase{"FlagsLeaveOtherTypesAlone",
                  [](TFilterMenuState &m, TOtborValues &) { choose(m, "N86"); },
                  TProcParamType::String, TProcParamType::Date, {{"@UCHET", QStringLiteral("untouched")}}},
        ParamCase{"FinerPaidItemsNeverLeaveAStaleSwitch",
                  [](TFilterMenuState &m, TOtborValues &) { choose(m, "N80"); choose(m, "Nchastopl"); },
                  TProcParamType::Integer, TProcParamType::Date, {{"@OPLAT", null()}, {"@OPLAT_MODE", 3}}},
        ParamCase{"PaidAndPartlyPaid",
                  [](TFilterMenuState &m, TOtborValues &) { choose(m, "nOplPart"); },
                  TProcParamType::Integer, TProcParamType::Date, {{"@OPLAT", null()}, {"@OPLAT_MODE", 5}}},
        ParamCase{"OrganisationPartial",
                  [](TFilterMenuState &m, TOtborValues &) { m.SetChecked(QStringLiteral("N38"), true); },
                  TProcParamType::Integer, TProcParamType::Date,
                  {{"@ORG_STR", QStringLiteral("ОРГ1")}, {"@ORG_PARM", 2}, {"@KNTR_PARM", 0}}},
        ParamCase{"ContractExact",
                  [](TFilterMenuState &m, TOtborValues &v) {
                      // The mode of a text condition is 1 for an exact match and 2 for a partial
                      // one; without ContractExact this case would give 2, as the organisation
                      // case does.
                      m.SetChecked(QStringLiteral("N39"), true);
                      v.ContractExact = true;
                  },
                  TProcParamType::Integer, TProcParamType::Date,
                  {{"@KNTR_STR", QStringLiteral("К-7")}, {"@KNTR_PARM", 1}, {"@KNTR_NOT", false}}},
        ParamCase{"ExcludedContractAndOperationKind",
                  [](TFilterMenuState &m, TOtborValues &v) {
                      // Exclusion is a parameter of its own beside the mode: the contract keeps
                      // mode 2, for a partial match, and @KNTR_NOT turns it round.
                      m.SetChecked(QStringLiteral("N39"), true);
                      v.ContractExcept = true;
                      v.OpKindExcept = true; // its item is off: nothing is negated
                  },
                  TProcParamType::Integer, TProcParamType::Date,
                  {{"@KNTR_STR", QStringLiteral("К-7")}, {"@KNTR_PARM", 2}, {"@KNTR_NOT", true}, {"@VOP_PARM", 0},
                   {"@VOP_NOT", false}}},
        ParamCase{"DatesAndSumsWhenOn",
                  [](TFilterMenuState &m, TOtborValues &) {
                      // N94 stands for the dates and N40 for the sums. Checking the item is enough
                      // here; N66 stays disabled, as the parameters do not depend on it.
                      m.SetChecked(QStringLiteral("N94"), true);
                      m.SetChecked(QStringLiteral("N40"), true);
                  },
                  TProcParamType::Integer, TProcParamType::Date,
                  {{"@DATE_ST", kFrom}, {"@DATE_EN", kTo}, {"@SUM_ST", 10.0}, {"@SUM_EN", 99.5}}},
        ParamCase{"DateParameterOfAnotherTypeUntouched",
                  [](TFilterMenuState &m, TOtborValues &) { m.SetChecked(QStringLiteral("N67"), true); },
                  TProcParamType::Integer, TProcParamType::DateTime, {{"@DATE_ST", QStringLiteral("untouched")}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The two lists are applied in different ways: switch items by a click, which unchecks the rest of
// their group, and condition items by a plain check.
struct ReadFilterCase {
    const char *name;
    bool fresh; // the menu of a new installation, else one with nothing checked
    std::vector<const char *> clicked; // switch items clicked
    std::vector<const char *> checked; // condition items checked
    TGlobalFilter expected;
};

class ReadGlobalFilterCases : public ::testing::TestWithParam<ReadFilterCase> {};

// Reads the menu into a TGlobalFilter, the value that can stand in for the menu when parameters
// are set.
TEST_P(ReadGlobalFilterCases, TakesTheValueFromTheMenu)
{
    const ReadFilterCase &c = GetParam();
    TFilterMenuState menu = c.fresh ? freshMenu() : TFilterMenuState();
    for (const char *item : c.clicked)
        choose(menu, item);
    for (const char *item : c.checked)
        menu.SetChecked(QString::fromLatin1(item), true);
    const TGlobalFilter got = ReadGlobalFilter(menu);
    // The equality covers every field but prints nothing useful, so the comparisons after it
    // repeat three fields to show what differs.
    EXPECT_TRUE(got == c.expected);
    EXPECT_EQ(int(got.paid), int(c.expected.paid));
    EXPECT_EQ(int(got.accounted), int(c.expected.accounted));
    EXPECT_EQ(got.dates, c.expected.dates);
}

constexpr TSwitchChoice kNone = TSwitchChoice::None;

// A fresh menu gives the default TGlobalFilter, with both sides of each switch allowed. A menu
// with nothing checked gives None for each switch, which is another state: it says that the group
// has no choice at all, not that both sides are wanted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadGlobalFilterCases,
    ::testing::Values(
        ReadFilterCase{"NewInstallation", true, {}, {}, TGlobalFilter{}},
        ReadFilterCase{"NothingChecked", false, {}, {},
                       TGlobalFilter{.paid = TPaidChoice::None, .returned = kNone, .marked = kNone,
                                     .accounted = kNone, .cash = kNone, .currency = kNone}},
        ReadFilterCase{"OneSideOfEachSwitch", true, {"N81", "N84", "NOtm", "N86", "N89", "N93"}, {},
                       TGlobalFilter{.paid = TPaidChoice::Unpaid, .returned = TSwitchChoice::Not,
                                     .marked = TSwitchChoice::Only, .accounted = TSwitchChoice::Only,
                                     .cash = TSwitchChoice::Only, .currency = TSwitchChoice::Not}},
        ReadFilterCase{"FinerPaidItem", true, {"nFullNeopl"}, {}, TGlobalFilter{.paid = TPaidChoice::FullyUnpaid}},
        ReadFilterCase{"EveryCondition", true, {},
                       {"N38", "N39", "Nvidoper", "N41", "N43", "NSelPartia", "N40", "NSelSrokGodn"},
                       TGlobalFilter{.organization = true, .contract = true, .opKind = true, .infoSource = true,
                                     .article = true, .lot = true, .sum = true, .expiry = true}},
        ReadFilterCase{"AMonthPutsTheDatesOn", true, {}, {"N73"}, TGlobalFilter{.dates = true}},
        ReadFilterCase{"TheDateOffItemAloneDoesNot", true, {}, {"N66"}, TGlobalFilter{}}),
    [](const auto &info) { return std::string(info.param.name); });

// The procedures' parameters come from a value as well as from a menu.
TEST(FilterSnapshot, ParamsFromAValueWithoutAMenu)
{
    // No menu is involved: what is not named here keeps its default, so the currency flag, the
    // organisation and the sums must come out as not set.
    const TGlobalFilter filter{.paid = TPaidChoice::PartlyPaid, .accounted = TSwitchChoice::Not, .contract = true,
                               .dates = true};
    TOtborValues values = sampleValues();
    values.ContractExcept = true;
    TOtborInfo info;
    TProcParams params = allParams(TProcParamType::Integer);
    ApplyOtborParams(info, filter, values, QStringLiteral("5"), params);
    // The partly paid choice has no place in a flag of two sides, so @OPLAT is NULL and only
    // @OPLAT_MODE, with 3, carries it.
    EXPECT_TRUE(params.Value(QStringLiteral("@OPLAT")).isNull());
    EXPECT_EQ(params.Value(QStringLiteral("@OPLAT_MODE")), 3);
    EXPECT_EQ(params.Value(QStringLiteral("@UCHET")), 0);
    EXPECT_TRUE(params.Value(QStringLiteral("@RUBL")).isNull());
    EXPECT_EQ(params.Value(QStringLiteral("@KNTR_STR")), QStringLiteral("К-7"));
    EXPECT_EQ(params.Value(QStringLiteral("@KNTR_NOT")), true);
    EXPECT_EQ(params.Value(QStringLiteral("@ORG_PARM")), 0);
    EXPECT_EQ(params.Value(QStringLiteral("@DATE_ST")), kFrom);
    EXPECT_TRUE(params.Value(QStringLiteral("@SUM_ST")).isNull());
    EXPECT_EQ(params.Value(QStringLiteral("@SID_SCLAD")), QStringLiteral("5"));
}

// A group with nothing checked must leave the snapshot as it was. The second fill goes into the
// same info, so 1 can only be the value left by the first.
TEST(FilterSnapshot, KeepsASwitchWhenNoItemOfItsGroupIsChecked)
{
    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    TOtborInfo info;
    choose(menu, "N87");
    FillOtborInfo(info, menu, values);
    EXPECT_EQ(info.UchetSwitch, 1);
    for (const char *item : {"N85", "N86", "N87"})
        menu.SetChecked(QString::fromLatin1(item), false);
    FillOtborInfo(info, menu, values);
    EXPECT_EQ(info.UchetSwitch, 1);
}

// A text condition is written whole or not at all: unless the string parameter has the String type
// and the mode parameter exists, both keep what they held.
TEST(FilterSnapshot, TextParamsNeedTheStringParameterAndTheMode)
{
    TTextFilter on{QStringLiteral("X"), 1};
    TProcParams noMode{{QStringLiteral("@ORG_STR"), TProcParamType::String, QStringLiteral("old")}};
    SetTextFilterParams(noMode, QStringLiteral("@ORG_STR"), QStringLiteral("@ORG_PARM"), on);
    // The name is given in lower case here and found all the same.
    EXPECT_EQ(noMode.Value(QStringLiteral("@org_str")), QStringLiteral("old"));

    // The mode parameter would accept a value, but its string partner is an Integer, so the mode
    // must stay 5 too.
    TProcParams textNotString{{QStringLiteral("@ORG_STR"), TProcParamType::Integer, 5},
                              {QStringLiteral("@ORG_PARM"), TProcParamType::Integer, 5}};
    SetTextFilterParams(textNotString, QStringLiteral("@ORG_STR"), QStringLiteral("@ORG_PARM"), on);
    EXPECT_EQ(textNotString.Value(QStringLiteral("@ORG_PARM")), 5);
}

// ---- reapplying the filter to an open or closed data set -------------------------------

struct ReapplyCase {
    const char *name;
    bool open;
    bool fail;
};

class ReapplyFilter : public ::testing::TestWithParam<ReapplyCase> {};

// New parameters may be set only while the data set is closed. ReapplyFilterTo closes it, lets
// apply change the parameters, and opens it again if it was open before, even when apply raises an
// error.
TEST_P(ReapplyFilter, PutsTheOpenStateBack)
{
    const ReapplyCase &c = GetParam();
    mrl::data::DataSet dataSet;
    dataSet.addField(QStringLiteral("A"), mrl::data::FieldType::Integer);
    if (c.open)
        dataSet.open();
    TProcParams params{{QStringLiteral("@UCHET"), TProcParamType::Integer, 0}};
    // Set inside apply, because after the call the data set is back in its former state and no
    // longer shows that it was closed.
    bool closedWhileApplied = false;
    const auto apply = [&](TProcParams &p) {
        closedWhileApplied = !dataSet.isActive();
        if (c.fail)
            throw mrl::Error(QStringLiteral("параметр не принял значение"));
        p.Find(QStringLiteral("@UCHET"))->Value = 1;
    };
    if (c.fail)
        EXPECT_THROW(ReapplyFilterTo(dataSet, params, apply), mrl::Error);
    else
        ReapplyFilterTo(dataSet, params, apply);
    EXPECT_TRUE(closedWhileApplied);
    EXPECT_EQ(dataSet.isActive(), c.open);
    if (!c.fail) {
        // The parameter @UCHET reaches the data set under its name without the at sign and in any
        // case.
        EXPECT_EQ(dataSet.param(QStringLiteral("uchet")), 1);
    }
}

// An error while closed is left out of the cases; the one with an error starts open, where a
// missed reopening would leave the user with an empty table.
INSTANTIATE_TEST_SUITE_P(Cases, ReapplyFilter,
                         ::testing::Values(ReapplyCase{"OpenStaysOpen", true, false},
                                           ReapplyCase{"ClosedStaysClosed", false, false},
                                           ReapplyCase{"OpenReopenedAfterAnError", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- caption ----------------------------------------------------------------------------------

struct CaptionCase {
    const char *name;
    // Receives the menu, the values and the caption's context, which holds what the menu does not
    // know: the warehouses, the date text, the decimals and the captions of organisation types.
    std::function<void(TFilterMenuState &, TOtborValues &, TFilterCaptionContext &)> setUp;
    const char *expected;
};

class FilterCaption : public ::testing::TestWithParam<CaptionCase> {};

// Each case starts from one warehouse and no restriction, so every part of the caption beyond the
// warehouse comes from its setUp.
TEST_P(FilterCaption, InWords)
{
    const CaptionCase &c = GetParam();
    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    TFilterCaptionContext context;
    context.warehouseCount = 1;
    context.warehouseNames = QStringLiteral("Основной");
    c.setUp(menu, values, context);
    EXPECT_EQ(s(BuildFilterCaption(menu, values, context)), c.expected);
}

// The expected texts fix the order of the parts and their punctuation as well as their wording, so
// a separator changed in BuildFilterCaption shows up here even where the words stay the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCaption,
    ::testing::Values(
        CaptionCase{"OneWarehouseNothingElse", [](auto &, auto &, auto &) {}, "Склад \"Основной\""},
        CaptionCase{"ThreeWarehousesDropTheLeadingComma",
                    [](TFilterMenuState &m, TOtborValues &, TFilterCaptionContext &c) {
                        // With several warehouses but not all, the warehouse part goes to the end,
                        // after the switches; with one, or with all, it comes first.
                        choose(m, "N86");
                        c.warehouseCount = 3;
                        c.warehouseNames = QStringLiteral("А, Б, В");
                    },
                    "учитыв., Склад \"А, Б, В\""},
        CaptionCase{"AllWarehousesComeFirst",
                    [](TFilterMenuState &m, TOtborValues &, TFilterCaptionContext &c) {
                        // These two become the parts for accounted and not returned, in that
                        // order.
                        choose(m, "N86");
                        choose(m, "N84");
                        c.allWarehouses = true;
                        c.warehouseCount = 3;
                        c.warehouseNames = QStringLiteral(" ВСЕ СКЛАДЫ");
                    },
                    "Склад \" ВСЕ СКЛАДЫ\", учитыв., невозвращ."},
        CaptionCase{"OrganisationPartialWithFullName",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &) {
                        // With a code present, the code comes first in quotes and the full name
                        // follows in brackets.
                        m.SetChecked(QStringLiteral("N38"), true);
                        v.OrgCode = QStringLiteral("РОМ");
                        v.OrgName = QStringLiteral("ООО Ромашка");
                    },
                    "Склад \"Основной\", организ.\"РОМ\"(ООО Ромашка)"},
        CaptionCase{"OrganisationFullNameOnlyByPrefix",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &) {
                        // OrgFullOnly drops the code and marks the part as a full name; OrgPrefix
                        // adds the sign for a match at the beginning.
                        m.SetChecked(QStringLiteral("N38"), true);
                        v.OrgName = QStringLiteral("ООО Ромашка");
                        v.OrgFullOnly = v.OrgPrefix = true;
                    },
                    "Склад \"Основной\", организ.полн.=нач\"ООО Ромашка\""},
        CaptionCase{"ContractExceptAndDate",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &c) {
                        // The date text stands before the contract, although the contract is set
                        // first here, so the order does not follow the order of choice.
                        m.SetChecked(QStringLiteral("N39"), true);
                        v.Contract = QStringLiteral("К1");
                        v.ContractExcept = true;
                        c.dateText = QStringLiteral("Март 2009 года");
                    },
                    "Склад \"Основной\", Март 2009 года, контракт кроме \"К1\""},
        CaptionCase{"SumsWithTheSumDecimals",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &c) {
                        // Both bounds get the context's decimals: 10 becomes 10.00 and 1234.5
                        // becomes 1234.50.
                        m.SetChecked(QStringLiteral("N40"), true);
                        v.SumFrom = 10;
                        v.SumTo = 1234.5;
                        c.sumDecimals = 2;
                    },
                    "Склад \"Основной\", 10.00<=Сумма<=1234.50"},
        CaptionCase{"EmptyShipmentDateHasNoComma",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &) {
                        // The shipment date comes last and without a comma, though its item is
                        // checked before the control date. ShipDateEmpty replaces its range, so no
                        // shipment dates are needed.
                        m.SetChecked(QStringLiteral("NSelPartia"), true);
                        v.Lot = QStringLiteral("П1");
                        m.SetChecked(QStringLiteral("NDATOTGR"), true);
                        v.ShipDateEmpty = true;
                        m.SetChecked(QStringLiteral("Nkontrdate"), true);
                        v.ControlDateFrom = QDate(2009, 1, 2);
                        v.ControlDateTo = QDate(2009, 2, 3);
                    },
                    "Склад \"Основной\", партия \"П1\", 02.01.2009<Контр.дата<=03.02.2009<Дата отгрузки=пустая>"},
        CaptionCase{"OrganisationTypeAndGroups",
                    [](TFilterMenuState &m, TOtborValues &v, TFilterCaptionContext &c) {
                        // The values hold only the code of the type; the words come from the
                        // orgTypeCaption function. This part is joined by a comma without a space,
                        // unlike the goods groups after it.
                        m.SetChecked(QStringLiteral("NTipOrg"), true);
                        v.OrgType = QStringLiteral("К");
                        c.orgTypeCaption = [](const QString &) { return QStringLiteral("Покупатели"); };
                        m.SetChecked(QStringLiteral("Npgr"), true);
                        v.GroupLevel = 2;
                        v.GroupListText = QStringLiteral("Чай,Кофе");
                    },
                    "Склад \"Основной\",тип орг.\"Покупатели\", подгруппы 2-го уровня= Чай,Кофе"},
        CaptionCase{"OnlyTheFirstPaidItem",
                    [](TFilterMenuState &m, TOtborValues &, TFilterCaptionContext &) {
                        // The two items belong to different groups, so both appear: the paid
                        // choice first and the currency after it.
                        choose(m, "nFullNeopl");
                        choose(m, "N92");
                    },
                    "Склад \"Основной\", полн.неоплач., рубли"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the date range -------------------------------------------------------------------------

TEST(DateItemBounds, QuartersAndMonths)
{
    // The bounds come back as day and month without a year. The year matters only for the end of
    // February: N68 ends on 29.02 for 2012 and on 28.02 for 2013.
    struct Row {
        const char *item;
        int year;
        const char *start, *end;
    } rows[] = {{"N17", 2009, "01.01", "31.03"}, {"N410", 2009, "01.10", "31.12"}, {"N68", 2012, "01.02", "29.02"},
                {"N68", 2013, "01.02", "28.02"}, {"N75", 2013, "01.09", "30.09"}, {"N78", 2013, "01.12", "31.12"}};
    for (const Row &r : rows) {
        const auto bounds = DateItemBounds(QString::fromLatin1(r.item), r.year);
        ASSERT_TRUE(bounds) << r.item;
        EXPECT_EQ(s(bounds->first), r.start) << r.item;
        EXPECT_EQ(s(bounds->second), r.end) << r.item << " " << r.year;
    }
    // N55, which stands for today, is neither a quarter nor a month, so it has no fixed bounds and
    // gives no value.
    EXPECT_FALSE(DateItemBounds(QStringLiteral("N55"), 2013));
}

// A date filter over a menu, values and rights that a test can change at any moment, because the
// hooks read the fixture's members each time they are called.
class DateFilterTest : public ::testing::Test {
protected:
    // The filter keeps working on the fixture's menu and values, so these are declared before it
    // and exist when it is built.
    DateFilterTest() : filter(menu, values, hooks()) {}

    TDateFilter::Hooks hooks()
    {
        TDateFilter::Hooks h;
        h.refresh = [this] { ++refreshes; };
        // A right counts as given unless the test puts it into denied, so an empty list is a user
        // with full rights.
        h.allowed = [this](const QString &right) { return !denied.contains(right); };
        h.closedPeriod = [this] { return closed; };
        h.inform = [this](const QString &text) { messages << text; };
        return h;
    }
    QString text() const { return filter.DateFilterText(); }

    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    int refreshes = 0;
    QStringList denied;
    QStringList messages;
    // Invalid by default, which means that there is no closed period.
    QDate closed;
    TDateFilter filter;
};

// A quarter or month item takes only the year from the present DateFrom: from 01.06.2009 the item
// N17 gives 01.01.2009 to 31.03.2009. The day and month of that date do not matter.
TEST_F(DateFilterTest, KindItemsGiveTheirRangeAndText)
{
    struct Row {
        const char *item;
        QDate from;
        QDate expectedFrom, expectedTo;
        const char *text;
        const char *submenu;
    } rows[] = {{"N17", QDate(2009, 6, 1), QDate(2009, 1, 1), QDate(2009, 3, 31), "1 кв.2009 год", "N53"},
                {"N210", QDate(2009, 6, 1), QDate(2009, 4, 1), QDate(2009, 6, 30), "2 кв.2009 года", "N53"},
                {"N69", QDate(2009, 6, 1), QDate(2009, 3, 1), QDate(2009, 3, 31), "Март 2009 года", "N54"},
                {"N68", QDate(2012, 6, 1), QDate(2012, 2, 1), QDate(2012, 2, 29), "Февраль 2012 года", "N54"}};
    for (const Row &r : rows) {
        values.DateFrom = r.from;
        refreshes = 0;
        ASSERT_TRUE(filter.ChooseKind(QString::fromLatin1(r.item)));
        EXPECT_EQ(values.DateFrom, r.expectedFrom) << r.item;
        EXPECT_EQ(values.DateTo, r.expectedTo) << r.item;
        // The first quarter ends in another form of the word for year than the rest; the texts are
        // compared to the letter.
        EXPECT_EQ(s(text()), r.text);
        EXPECT_EQ(refreshes, 1);
        // Choosing a kind also enables N66, the item that removes the range, and by that puts the
        // date filter in force.
        EXPECT_TRUE(menu.IsEnabled(QStringLiteral("N66")));
        EXPECT_TRUE(menu.IsChecked(QString::fromLatin1(r.submenu))) << r.item;
    }
    // Only the last choice stays checked.
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N17")));
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N53")));
    EXPECT_TRUE(menu.IsChecked(QStringLiteral("N54")));
}

// A second click must not rebuild the range, or it would overwrite dates that were changed after
// the first one; the refresh count of 1 shows that it ended early.
TEST_F(DateFilterTest, ACheckedItemClickedAgainDoesNothing)
{
    values.DateFrom = QDate(2009, 6, 1);
    filter.ChooseKind(QStringLiteral("N67"));
    values.DateFrom = QDate(2009, 1, 15); // a later change of the range stays
    filter.ChooseKind(QStringLiteral("N67"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(values.DateFrom, QDate(2009, 1, 15));
}

TEST_F(DateFilterTest, TodayYearAndRange)
{
    // Read once, so that the bounds and the text are compared with the same day.
    const QDate today = QDate::currentDate();
    filter.ChooseKind(QStringLiteral("N55"));
    EXPECT_EQ(values.DateFrom, today);
    EXPECT_EQ(values.DateTo, today);
    EXPECT_EQ(text(), QStringLiteral("Сегодня, ") + today.toString(QStringLiteral("dd.MM.yyyy")));

    // The day before is a kind of its own, and choosing it takes the check off N55.
    filter.ChooseKind(QStringLiteral("N56"));
    EXPECT_EQ(values.DateFrom, today.addDays(-1));
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N55")));

    filter.ChooseYear(2011);
    EXPECT_EQ(values.DateFrom, QDate(2011, 1, 1));
    EXPECT_EQ(values.DateTo, QDate(2011, 12, 31));
    // The chosen year is written into the caption of its menu item, so the menu shows which year
    // is in force.
    EXPECT_EQ(menu.Caption(QStringLiteral("N52")), QStringLiteral("Год 2011"));
    EXPECT_EQ(s(text()), "2011 год");
    // Confirming the year already chosen must not refresh again, as a refresh reads the documents
    // anew.
    const int before = refreshes;
    filter.ChooseYear(2011); // the same year confirmed again
    EXPECT_EQ(refreshes, before);

    // A free range clears the check of the former kind, here the year, and is described by its two
    // dates.
    filter.ChooseRange(QDate(2009, 3, 5), QDate(2009, 4, 20));
    EXPECT_EQ(s(text()), "с 05.03.2009 по 20.04.2009");
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N52")));
}

// The closed period limits the range only for a user without the ClosePeriod right. The same kind
// of request is therefore made with the right first and then without it.
TEST_F(DateFilterTest, ClosedPeriodRaisesTheStartOnlyForRestrictedUsers)
{
    closed = QDate(2009, 2, 10);
    values.DateFrom = QDate(2009, 6, 1);
    filter.ChooseKind(QStringLiteral("N17"));
    EXPECT_EQ(values.DateFrom, QDate(2009, 1, 1)); // allowed to see the closed period

    denied << QStringLiteral("ClosePeriod");
    // The start of 01.01.2009 lies before the closed date of 10.02.2009 and is raised to it; the
    // end of 31.03.2009 lies after it and stays.
    filter.SetDateRangeFilter(QStringLiteral("01.01.2009"), QStringLiteral("31.03.2009"));
    EXPECT_EQ(values.DateFrom, closed);
    EXPECT_EQ(values.DateTo, QDate(2009, 3, 31));
    // Here both bounds lie before the closed date. Both move to 10.02.2009, so the range shrinks
    // to one day and never ends before it starts.
    filter.SetDateRangeFilter(QStringLiteral("01.01.2009"), QStringLiteral("31.01.2009"));
    EXPECT_EQ(values.DateFrom, closed);
    EXPECT_EQ(values.DateTo, closed);
}

// Both texts must be read before either date is stored. The second call shows it: its start is a
// good date, and yet the bad end leaves the former start in place.
TEST_F(DateFilterTest, ABadBoundLeavesTheRange)
{
    filter.SetFilterDates(QDate(2009, 3, 5), QDate(2009, 4, 20));
    EXPECT_THROW(filter.SetDateRangeFilter(QStringLiteral("31.02"), QStringLiteral("01.03")), mrl::Error);
    EXPECT_THROW(filter.SetDateRangeFilter(QStringLiteral("01.01.2009"), QStringLiteral("x")), mrl::Error);
    EXPECT_EQ(values.DateFrom, QDate(2009, 3, 5));
    EXPECT_EQ(values.DateTo, QDate(2009, 4, 20));
}

// Removal needs the right N66, and where a closed period is set the right ClosePeriod as well;
// without a closed period the second right does not matter.
TEST_F(DateFilterTest, RemovalByRights)
{
    struct Row {
        const char *name;
        QStringList denied;
        bool closedPeriod;
        bool removed;
    } rows[] = {{"allowed", {}, true, true},
                {"noRightN66", {QStringLiteral("N66")}, false, false},
                {"closedPeriodWithoutClosePeriod", {QStringLiteral("ClosePeriod")}, true, false},
                {"noClosedPeriodWithoutClosePeriod", {QStringLiteral("ClosePeriod")}, false, true}};
    for (const Row &r : rows) {
        // Puts the range back in force for each row. The rights and the closed date of the row
        // before still apply at this point, but that date, 01.01.2009, lies before 05.03.2009 and
        // raises nothing.
        filter.ChooseRange(QDate(2009, 3, 5), QDate(2009, 4, 20));
        denied = r.denied;
        closed = r.closedPeriod ? QDate(2009, 1, 1) : QDate();
        messages.clear();
        refreshes = 0;
        EXPECT_EQ(filter.RemoveDateFilter(), r.removed) << r.name;
        // Removal disables N66 and a refusal leaves it enabled, so the state of the filter can be
        // read from the menu alone.
        EXPECT_EQ(menu.IsEnabled(QStringLiteral("N66")), !r.removed) << r.name;
        EXPECT_EQ(refreshes, r.removed ? 1 : 0) << r.name;
        EXPECT_EQ(messages, r.removed ? QStringList() : QStringList{QStringLiteral("Снятие отбора с диапазонов дат Вам не доступно")})
            << r.name;
        // Removal keeps the dates in the values and only takes them out of force, so the same
        // range can be put back later.
        EXPECT_EQ(values.DateFrom, QDate(2009, 3, 5)) << r.name;
        EXPECT_EQ(text().isEmpty(), r.removed) << r.name;
    }
}

// The section is read and written through an ini file of the sandbox.
class DateFilterSettings : public DateFilterTest {
protected:
    TSaveConfig section = TSaveConfig::CreateInFile(9, QStringLiteral("Select"), QStringLiteral("date_filter_test.ini"));
    // Erases the section after each test, since the keys are written to a file and would reach the
    // next test.
    void TearDown() override { section.EraseSection(); }
};

// Save writes the parts of the dates and the kind as separate keys. After a restart N66 is
// disabled, so Restore brings back the dates only: no kind is checked and the filter text is
// empty.
TEST_F(DateFilterSettings, ARestartBringsTheDatesBackWithoutAKind)
{
    values.DateFrom = QDate(2009, 6, 1);
    filter.ChooseKind(QStringLiteral("N69"));
    filter.Save(section);
    EXPECT_EQ(section.ReadInteger(QStringLiteral("Начало:Месяц"), 0), 3);
    EXPECT_TRUE(section.ReadBool(QStringLiteral("Месяц"), false));

    TFilterMenuState restarted = freshMenu();
    TOtborValues fresh;
    TDateFilter next(restarted, fresh, hooks());
    // The present day is passed in and fixed, so the result does not depend on the clock; the
    // saved year 2009 is accepted and the day is not needed.
    next.Restore(section, QDate(2026, 5, 5));
    EXPECT_EQ(fresh.DateFrom, QDate(2009, 3, 1));
    EXPECT_EQ(fresh.DateTo, QDate(2009, 3, 31));
    EXPECT_FALSE(restarted.IsChecked(QStringLiteral("N69")));
    EXPECT_TRUE(next.DateFilterText().isEmpty());
}

// The years 1990 and 2200 are not accepted and give way to 2026, the year of the day passed in.
// The saved month 5 is kept for the start, with the first day for the missing one; the end has no
// month saved and becomes 31.12.2026.
TEST_F(DateFilterSettings, RestoreOutsideTheYearsAndWithTheFilterOn)
{
    section.WriteInteger(QStringLiteral("Начало:Год"), 1990);
    section.WriteInteger(QStringLiteral("Конец:Год"), 2200);
    section.WriteInteger(QStringLiteral("Начало:Месяц"), 5);
    section.WriteBool(QStringLiteral("Квартал"), true);
    filter.Restore(section, QDate(2026, 5, 5));
    EXPECT_EQ(values.DateFrom, QDate(2026, 5, 1));
    EXPECT_EQ(values.DateTo, QDate(2026, 12, 31));

    // A later re-run while the range is on rebuilds the saved kind.
    menu.SetEnabled(QStringLiteral("N66"), true);
    // With N66 enabled the saved kind counts again. The kind is a quarter and the start is
    // 01.05.2026, so the second quarter is chosen and the range becomes 01.04.2026 to 30.06.2026.
    filter.Restore(section, QDate(2026, 5, 5));
    EXPECT_TRUE(menu.IsChecked(QStringLiteral("N210")));
    EXPECT_EQ(values.DateFrom, QDate(2026, 4, 1));
    EXPECT_EQ(values.DateTo, QDate(2026, 6, 30));
}

// ---- switches and the filter menu's commands ------------------------------------------------

TEST(FilterSwitches, OneItemOfAGroupAndNoSecondClick)
{
    TFilterMenuState menu = freshMenu();
    EXPECT_TRUE(ClickSwitchItem(menu, QStringLiteral("N80")));
    // The name is matched without regard to case, so this is the same item as before, already
    // checked, and the click is refused.
    EXPECT_FALSE(ClickSwitchItem(menu, QStringLiteral("n80")));
    // Positions in a group count from 0, with N79 as the first item and N80 as the next.
    EXPECT_EQ(CheckedSwitchIndex(menu, PaidGroup), 1);
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N79")));
    // N38 is a condition and belongs to no switch group, so it cannot be clicked as one.
    EXPECT_FALSE(ClickSwitchItem(menu, QStringLiteral("N38")));
}

TEST(FilterSwitches, ClearAllButDatesKeepsTheDatesAndALockedSource)
{
    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    // Without the right NSpect_doc the user sees only documents under his own name: the name is
    // trimmed, put into the source filter and matched exactly.
    ApplyInfoSourceLock(menu, values, [](const QString &r) { return r != QLatin1String("NSpect_doc"); },
                        QStringLiteral(" ivanov "));
    EXPECT_EQ(values.InfoSource, QStringLiteral("ivanov"));
    EXPECT_TRUE(values.InfoSourceExact);
    // Two groups are moved off their first item, so that the clearing has something to set back.
    choose(menu, "nOplPart");
    choose(menu, "NOtm");
    for (const char *item : {"N38", "N43", "NSelSrokGodn", "N94", "NTipPart"})
        menu.SetChecked(QString::fromLatin1(item), true);
    menu.SetEnabled(QStringLiteral("N66"), true);
    values.OrgCode = QStringLiteral("ОРГ");

    // The rights given here deny only NTipPart_add, which is why NTipPart stays checked. N41 stays
    // as well although its rights are granted in this call, so its lock comes from the state that
    // ApplyInfoSourceLock left.
    ClearAllButDates(menu, values, [](const QString &r) { return r != QLatin1String("NTipPart_add"); });
    for (const char *item : {"N38", "N43", "NSelSrokGodn", "nOplPart", "NOtm"})
        EXPECT_FALSE(menu.IsChecked(QString::fromLatin1(item))) << item;
    // N79 and Notmvse are the first items of their groups and must be checked again, as a group
    // with nothing checked is another state than one without a restriction.
    for (const char *item : {"N79", "Notmvse", "N41", "N94", "NTipPart"})
        EXPECT_TRUE(menu.IsChecked(QString::fromLatin1(item))) << item;
    EXPECT_TRUE(menu.IsEnabled(QStringLiteral("N66")));
    // Only the checks are cleared; the text stays in the values and is there when the item is
    // checked again.
    EXPECT_EQ(values.OrgCode, QStringLiteral("ОРГ"));
}

// The department is the part of the user name from the # sign on, kept with the sign and matched
// partly, so colleagues of one department see each other's documents. A name without it gives no
// text to filter by, and no lock is set.
TEST(FilterSwitches, InfoSourceLockByDepartment)
{
    struct Row {
        const char *name;
        QStringList denied;
        const char *user;
        bool locked;
        const char *source;
        bool exact;
    } rows[] = {{"department", {QStringLiteral("NSpect_otdel")}, "petrov#sklad2", true, "#sklad2", false},
                {"noDepartmentInTheName", {QStringLiteral("NSpect_otdel")}, "petrov", false, "", false},
                {"allRights", {}, "petrov#sklad2", false, "", false}};
    for (const Row &r : rows) {
        TFilterMenuState menu = freshMenu();
        TOtborValues values;
        ApplyInfoSourceLock(menu, values, [&r](const QString &right) { return !r.denied.contains(right); },
                            QString::fromUtf8(r.user));
        EXPECT_EQ(menu.IsChecked(QStringLiteral("N41")), r.locked) << r.name;
        // A locked item is checked and disabled at once, so the filter is in force and the user
        // cannot switch it off.
        EXPECT_EQ(menu.IsEnabled(QStringLiteral("N41")), !r.locked) << r.name;
        EXPECT_EQ(s(values.InfoSource), r.source) << r.name;
        EXPECT_EQ(values.InfoSourceExact, r.exact) << r.name;
    }
}

// The entry is shown only while N38 is checked. The code is cut to 8 characters, so the nine
// digits of the second code give the same entry as the first.
TEST(FilterSwitches, OrganisationTypeEntryOfTheSettlementsReport)
{
    TFilterMenuState menu;
    TOtborValues values;
    values.OrgCode = QStringLiteral("12345678");
    EXPECT_EQ(s(OrgTypeListEntry(menu, values)), "Все");
    menu.SetChecked(QStringLiteral("N38"), true);
    EXPECT_EQ(s(OrgTypeListEntry(menu, values)), "Орг.12345678");
    values.OrgCode = QStringLiteral("123456789");
    EXPECT_EQ(s(OrgTypeListEntry(menu, values)), "Орг.12345678");
}

TEST(FilterSwitches, OrganisationType)
{
    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    // Clearing the type when none is chosen changes nothing and returns false, so the caller need
    // not refresh.
    EXPECT_FALSE(ClickOrgTypeItem(menu, values, QStringLiteral("NNotTypeorg"), {}));
    EXPECT_TRUE(ClickOrgTypeItem(menu, values, QStringLiteral("NTIP_POKUP"), {}));
    EXPECT_EQ(values.OrgType, QStringLiteral("К"));
    EXPECT_TRUE(menu.IsChecked(QStringLiteral("NTipOrg")));
    // For an item such as s1 the number is a position in the list, counted from 0, so s1 takes the
    // second code of the two.
    EXPECT_TRUE(ClickOrgTypeItem(menu, values, QStringLiteral("s1"), {QStringLiteral("А"), QStringLiteral("Б")}));
    EXPECT_EQ(values.OrgType, QStringLiteral("Б"));
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("NTIP_POKUP")));
    // Takes away the code and the check on NTipOrg together; either alone would leave the filter
    // half set.
    EXPECT_TRUE(ClickOrgTypeItem(menu, values, QStringLiteral("NNotTypeorg"), {}));
    EXPECT_TRUE(values.OrgType.isEmpty());
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("NTipOrg")));
}

TEST(FilterSwitches, GoodsGroups)
{
    TFilterMenuState menu = freshMenu();
    TOtborValues values;
    QStringList refusals, questions;
    // The answer 0 is yes and 1 is no.
    int answer = 0;
    // The questions, the refusals and the path selected in the goods tree come in through this
    // structure, so the choice can be tested without a window.
    TGroupChoiceIO io;
    io.refuse = [&](const QString &t) { refusals << t; };
    io.ask = [&](const QString &t) {
        questions << t;
        return answer;
    };
    // The path has six levels; those not named stay empty, and the question joins only the filled
    // ones: Чай>Зеленый.
    io.selectedPath = std::array<QString, 6>{QStringLiteral("Чай"), QStringLiteral("Зеленый")};

    EXPECT_TRUE(ChooseGoodsGroups(menu, values, QStringLiteral("NGRPGR"), io));
    EXPECT_EQ(s(questions.last()), "Вы хотите сделать отбор по группе и подгруппам товара:\"Чай>Зеленый\" ?");
    EXPECT_TRUE(menu.IsChecked(QStringLiteral("Npgr")));
    // GroupPathLevel marks a choice by the whole path, as against a list of groups of one level,
    // which holds the level's own number.
    EXPECT_EQ(values.GroupLevel, GroupPathLevel);

    // One level: a new list, then a second group of that level added.
    EXPECT_TRUE(ChooseGoodsGroups(menu, values, QStringLiteral("NPGR1"), io));
    EXPECT_EQ(values.GroupLevel, 1);
    // The same level chosen again adds to the list in place of starting a new one, so the question
    // names both groups.
    io.selectedPath = std::array<QString, 6>{QStringLiteral("Чай"), QStringLiteral("Черный")};
    EXPECT_TRUE(ChooseGoodsGroups(menu, values, QStringLiteral("NPGR1"), io));
    EXPECT_EQ(s(questions.last()), "Вы хотите сделать отбор по нескольким подгруппам товара 1-го уровня:\"Зеленый,Черный\" ?");

    // "No" puts the former list back.
    answer = 1;
    EXPECT_FALSE(ChooseGoodsGroups(menu, values, QStringLiteral("NPGR1"), io));
    // After the no, nothing may be left from the attempt in the place that follows the two groups
    // accepted before.
    EXPECT_TRUE(values.GroupList[2].isEmpty());

    // Fills every place, after which a further group is refused with the limit of 31 named in the
    // message.
    for (QString &g : values.GroupList)
        g = QStringLiteral("x");
    EXPECT_FALSE(ChooseGoodsGroups(menu, values, QStringLiteral("NPGR1"), io));
    EXPECT_EQ(s(refusals.last()), "Превышено максимальное число выбранных групп-подгрупп (31)");

    // Without a selected group there is nothing to filter by: the choice is refused with a hint
    // and returns false.
    io.selectedPath = std::array<QString, 6>{};
    EXPECT_FALSE(ChooseGoodsGroups(menu, values, QStringLiteral("NGRPGR"), io));
    EXPECT_TRUE(refusals.last().startsWith(QStringLiteral("Для задания этого отбора необходимо")));
}

// ---- the filter test of a changed document --------------------------------------------------

TEST(MatchesMainFilter, DatesAndSwitches)
{
    // A changed document is described by flags for its switches and by its lowest and highest
    // date; the filter's range is 05.03.2009 to 20.04.2009 in every row. The date rows leave the
    // flags at 0, so the switches must not refuse while both sides are allowed.
    struct Row {
        const char *name;
        std::vector<const char *> switches;
        bool dateOn;
        quint32 flags;
        QDate low, high;
        bool expected;
    } rows[] = {
        {"bothEverywhere", {}, false, 0xFFFF, {}, {}, true},
        {"paidOnlyRefusesUnpaid", {"N80"}, false, 2, {}, {}, false},
        {"paidOnlyTakesPaid", {"N80"}, false, 1, {}, {}, true},
        {"currencyOnlyRefusesRoubles", {"N93"}, false, 256, {}, {}, false},
        {"cashOnlyRefusesNonCash", {"N89"}, false, 128 | 64, {}, {}, false},
        {"insideTheRange", {}, true, 0, QDate(2009, 3, 10), QDate(2009, 3, 10), true},
        {"enclosesTheRange", {}, true, 0, QDate(2009, 1, 1), QDate(2009, 12, 31), true},
        {"endsInTheRange", {}, true, 0, QDate(2009, 1, 1), QDate(2009, 3, 5), true},
        {"beforeTheRange", {}, true, 0, QDate(2009, 1, 1), QDate(2009, 3, 4), false},
        {"rangeOffTakesAnyDate", {}, false, 0, QDate(1990, 1, 1), QDate(1990, 1, 1), true},
        {"partlyPaidLetsPaidAndUnpaidThrough", {"Nchastopl"}, false, 1 | 2, {}, {}, true},
        {"partlyPaidStillTestsTheOtherSwitches", {"Nchastopl", "N86"}, false, 1 | 32, {}, {}, false},
    };
    for (const Row &r : rows) {
        TFilterMenuState menu = freshMenu();
        for (const char *item : r.switches)
            choose(menu, item);
        // An enabled N66 decides whether the dates are tested; with it off, even a document of
        // 1990 passes.
        menu.SetEnabled(QStringLiteral("N66"), r.dateOn);
        TOtborValues values;
        values.DateFrom = QDate(2009, 3, 5);
        values.DateTo = QDate(2009, 4, 20);
        // The date test asks whether the two ranges touch. A document that ends on 05.03.2009, the
        // first day of the filter, matches, one that ends on 04.03.2009 does not, and one that
        // spans the whole filter range matches too. The partly paid item does not test the paid
        // flags, but the other switches still count.
        EXPECT_EQ(MatchesMainFilter(menu, values, r.flags, r.low, r.high), r.expected) << r.name;
    }
}

// ---- domain routines -----------------------------------------------------------------------------

TEST(DomainRoutines, OrganisationGroupConditionBindsTheGroups)
{
    const mrl::db::Dialect &dialect = mrl::db::Dialect::forEngine(mrl::db::Engine::SQLite);
    TOtborValues values;
    QVariantMap params;
    // Negative choices are special and need no ids: -2 takes partners in no group and -3 those in
    // at least one, so neither binds a parameter.
    values.OrgGroupChoice = -2;
    EXPECT_EQ(s(BuildCrmGroupFilter(QStringLiteral("n_user"), values, dialect, params)),
              "\r\n(n_user not in (select distinct GL_PL_N_USER from CRM_GROUP_LINKS  ))\r\n");
    values.OrgGroupChoice = -3;
    EXPECT_EQ(s(BuildCrmGroupFilter(QStringLiteral("n_user"), values, dialect, params)),
              "\r\n(n_user in (select distinct GL_PL_N_USER from CRM_GROUP_LINKS  ))\r\n");
    EXPECT_TRUE(params.isEmpty());

    values.OrgGroupChoice = 0;
    // With the choice 0 the ids come from this text, each checked to be a whole number and bound.
    values.OrgGroupIds = QStringLiteral("17,2045");
    const QString sql = BuildCrmGroupFilter(QStringLiteral("n_user"), values, dialect, params);
    // The id must not appear in the statement's text, since it is passed as a parameter.
    EXPECT_FALSE(sql.contains(QStringLiteral("2045")));
    EXPECT_TRUE(sql.startsWith(QStringLiteral("\r\n(n_user in (select distinct GL_PL_N_USER from CRM_GROUP_LINKS where ")));
    QVariantList bound = params.values();
    // A map gives its values in the order of the parameter names, which need not follow the ids,
    // so they are sorted by number before the comparison.
    std::sort(bound.begin(), bound.end(), [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(bound, (QVariantList{17, 2045}));

    // A text that is not a list of whole numbers raises an error, so it never becomes part of the
    // statement.
    values.OrgGroupIds = QStringLiteral("1) or (1=1");
    EXPECT_THROW(BuildCrmGroupFilter(QStringLiteral("n_user"), values, dialect, params), mrl::Error);
}

// A table joins the list only when a checked condition needs it. The order is fixed: scl_nakl goes
// before _partner although its item is checked last.
TEST(DomainRoutines, JournalFromList)
{
    TFilterMenuState menu;
    EXPECT_EQ(s(BuildJournalFromList(menu)), "scl_move");
    menu.SetChecked(QStringLiteral("NPostav"), true);
    menu.SetChecked(QStringLiteral("NTipOrg"), true);
    EXPECT_EQ(s(BuildJournalFromList(menu)), "scl_move,scl_artc,_partner");
    menu.SetChecked(QStringLiteral("NDATOTGR"), true);
    EXPECT_EQ(s(BuildJournalFromList(menu)), "scl_move,scl_artc,scl_nakl,_partner");
}

TEST(DomainRoutines, NumbersByTheDecimalsSettings)
{
    // The decimals are settings of the whole program and are put back at the end of the test.
    const TDecimalsSettings saved = DecimalsSettings();
    // Two decimals for sums, none for quantities, three for currency sums, and digits grouped by
    // thousands, as the formats below show.
    SetDecimalsSettings(TDecimalsSettings{2, 0, 3, true});
    // The arguments are the width, the decimals and the number. 255 takes the decimals from the
    // settings and a width of 0 adds no blanks.
    EXPECT_EQ(s(FormatSum(0, 255, 12.5)), "12.50");
    EXPECT_EQ(s(FormatSum(0, 255, -3)), "-3.00");
    // Eight places for the four characters of 12.5 give four blanks in front; the next line shows
    // that a width too small does not cut the number.
    EXPECT_EQ(s(FormatSum(8, 1, 12.5)), "    12.5");
    EXPECT_EQ(s(FormatSum(2, 1, 12.5)), "12.5");
    EXPECT_EQ(s(FormatQty(0, 255, 7.6)), "8");
    EXPECT_DOUBLE_EQ(RoundSum(1.006), 1.01);

    mrl::data::DataSet dataSet;
    auto &qty = dataSet.addField(QStringLiteral("QTY"), mrl::data::FieldType::Float);
    // The tag and not the field's name or type selects the decimals, so the field without a tag
    // keeps an empty format although it is a Float too.
    qty.setTag(mrl::data::FieldTag::Quantity);
    auto &sum = dataSet.addField(QStringLiteral("SUM"), mrl::data::FieldType::Float);
    sum.setTag(mrl::data::FieldTag::RoubleSum);
    auto &cur = dataSet.addField(QStringLiteral("CUR"), mrl::data::FieldType::Currency);
    cur.setTag(mrl::data::FieldTag::CurrencySum);
    auto &other = dataSet.addField(QStringLiteral("OTHER"), mrl::data::FieldType::Float);
    SetFloatDisplayFormats(dataSet);
    EXPECT_EQ(s(qty.displayFormat()), "##,###,###,###,###,##0");
    EXPECT_EQ(s(sum.displayFormat()), "##,###,###,###,###,##0.00");
    EXPECT_EQ(s(cur.displayFormat()), "##,###,###,###,###,##0.000");
    EXPECT_TRUE(other.displayFormat().isEmpty());
    TDecimalsSettings plain = DecimalsSettings();
    plain.razdtriad = false;
    SetDecimalsSettings(plain);
    // The second argument limits the call to the first field: the quantity loses its grouping,
    // while the sum keeps the former format until the next call.
    SetTableFloatFormats(dataSet, 1); // the first field only
    EXPECT_EQ(s(qty.displayFormat()), "0");
    EXPECT_EQ(s(sum.displayFormat()), "##,###,###,###,###,##0.00");
    SetFloatDisplayFormats(dataSet);
    EXPECT_EQ(s(sum.displayFormat()), "0.00");
    SetDecimalsSettings(saved);
}

// The order of codes depends on the server version, so each row names it. Under version 7 ABC-1
// comes before ABC, otherwise after it; letters differing only in case are equal in both
// alphabets.
TEST(DomainRoutines, OrderOfCodes)
{
    const bool saved = ServerVersion7();
    struct Row {
        const char *a, *b;
        bool version7;
        int sign;
    } rows[] = {{"AB'C", "AB-C", true, -1},  {"AB-C", "AB C", true, -1}, {"AB C", "ABXC", true, -1},
                {"ABC-1", "ABC", true, -1},  {"ABC-1", "ABC", false, 1}, {"ABC", "ABC1", true, -1},
                {"abc", "ABC", true, 0},     {"A№", "AN", true, 1},      {"A№", "AO", true, -1},
                {"A*", "A:", true, -1},      {"б", "А", true, 1},        {"яблоко", "Яблоко", true, 0}};
    for (const Row &r : rows) {
        SetServerVersion7(r.version7);
        const int got = CompareCodes(QString::fromUtf8(r.a), QString::fromUtf8(r.b));
        EXPECT_EQ((got > 0) - (got < 0), r.sign) << r.a << " / " << r.b << " v7=" << r.version7;
        // The comparison must give the opposite sign with its arguments swapped; without that a
        // sort by it has no defined result.
        const int back = CompareCodes(QString::fromUtf8(r.b), QString::fromUtf8(r.a));
        EXPECT_EQ((back > 0) - (back < 0), -r.sign) << r.b << " / " << r.a << " v7=" << r.version7;
    }
    // Sorting a list gives the order of the comparison, codes with and without special characters mixed.
    QStringList codes;
    for (const Row &r : rows)
        codes << QString::fromUtf8(r.a) << QString::fromUtf8(r.b);
    codes << QStringLiteral("ЖУК") << QStringLiteral("жук2") << QStringLiteral("Z9") << QStringLiteral("a-1");
    // And codes of digits and Latin letters alone, as most counterparty codes are.
    const QStringList latin = {QStringLiteral("O10"), QStringLiteral("o9"), QStringLiteral("O1"), QStringLiteral("A1B"),
                               QStringLiteral("1A"),  QStringLiteral("10"), QStringLiteral("9"),  QStringLiteral("AB"),
                               QStringLiteral("a"),   QStringLiteral("Z"),  QStringLiteral("0"),  QStringLiteral("b10"),
                               QStringLiteral("A10"), QStringLiteral("A9"), QStringLiteral("AZ1"), QStringLiteral("AA")};
    // Such codes with one of Cyrillic letters among them: the letters' scripts by the locale.
    QStringList mixed = latin;
    // One list now mixes digits, Latin and Cyrillic letters and an underscore, so a quick way for
    // plain codes has to agree with the general comparison.
    mixed << QStringLiteral("Б1") << QStringLiteral("ё") << QStringLiteral("A_1");
    for (const QStringList &list : {codes, latin, mixed})
        for (bool version7 : {true, false}) {
            SetServerVersion7(version7);
            QStringList sorted = list;
            SortCodes(sorted);
            // Shows that sorting lost and doubled no code; the check of neighbours alone would
            // pass for a list of equal entries.
            EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), list.begin(), list.end()));
            // Neighbours may compare equal, as O10 and o9 differ but abc and ABC do not, so the
            // test allows 0.
            for (qsizetype i = 1; i < sorted.size(); ++i)
                EXPECT_LE(CompareCodes(sorted[i - 1], sorted[i]), 0) << s(sorted[i - 1]) << " / " << s(sorted[i]);
        }
    // The version is a setting of the whole program, and the codes of later tests would be ordered
    // by the last one set here.
    SetServerVersion7(saved);
}

TEST(DomainRoutines, DatesReadWithTheCenturyRule)
{
    QStringList warnings;
    // The responder answers in place of the message box, so the test does not wait for a user; the
    // warnings are kept for the comparison.
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        warnings << r.text;
        return QMessageBox::Ok;
    });
    // Two digits of a year up to 93 fall into this century and from 94 into the last: 93 gives
    // 2093 and 94 gives 1994. The year 0600 is corrected to 1600, but with a warning, since it was
    // probably mistyped.
    struct Row {
        const char *text;
        QDate expected;
        bool warned;
    } rows[] = {{"01.02.93", QDate(2093, 2, 1), false}, {"01.02.94", QDate(1994, 2, 1), false},
                {"15.07.2009", QDate(2009, 7, 15), false}, {"01.02.0600", QDate(1600, 2, 1), true}};
    for (const Row &r : rows) {
        warnings.clear();
        EXPECT_EQ(StrToDateChecked(QString::fromLatin1(r.text)), r.expected) << r.text;
        EXPECT_EQ(warnings, r.warned ? QStringList{QStringLiteral("Вероятно год введен неправильно,исправьте дату!")}
                                     : QStringList())
            << r.text;
    }
    // A text that is no date and a day that the month does not have both raise an error and do not
    // become some nearby date.
    EXPECT_THROW(StrToDateChecked(QStringLiteral("xx.02.2009")), mrl::Error);
    EXPECT_THROW(StrToDateChecked(QStringLiteral("30.02.2009")), mrl::Error);
    // The responder refers to the local list of warnings, so it must be replaced before the test
    // ends.
    SetMessageResponder(previous);

    // 1900 divides by 100 but not by 400 and is no leap year, while 2000 is one. A month outside 1
    // to 12 gives 0 days and no error.
    EXPECT_EQ(DaysInMonthOf(2, 1900), 28);
    EXPECT_EQ(DaysInMonthOf(2, 2000), 29);
    EXPECT_EQ(DaysInMonthOf(2, 2004), 29);
    EXPECT_EQ(DaysInMonthOf(13, 2004), 0);
    EXPECT_EQ(DaysInMonthOf(0, 2004), 0);
}

// The values are written to two tables, one of texts and one of options, and read back into a
// second object, so a key spelt differently in the two directions shows up as a lost value.
TEST(OtborValuesKeys, ThroughTheSettingsAndBack)
{
    TOtborValues values = sampleValues();
    values.ContractExcept = true;
    values.GoodsKindPrefix = true;
    values.SumTo = 1234.5;
    QHash<QString, QString> texts;
    QHash<QString, bool> options;
    OtborValuesToKeys(values, texts, options);
    EXPECT_EQ(texts.value(QStringLiteral("Sl_Contr")), QStringLiteral("К-7"));
    EXPECT_TRUE(options.value(QStringLiteral("BesideSel_Contr")));
    EXPECT_TRUE(options.value(QStringLiteral("AccuranceSel_VidTovN")));
    // The number is written with a point whatever the locale, so that it reads back as 1234.5.
    EXPECT_EQ(texts.value(QStringLiteral("Sl_Sum2")), QStringLiteral("1234.5"));

    TOtborValues back;
    // Set beforehand so that a missing key can be told from an empty one: with Sl_prod removed
    // below, reading must not touch this value.
    back.Seller = QStringLiteral("kept");
    texts.remove(QStringLiteral("Sl_prod"));
    texts.insert(QStringLiteral("Sl_Org"), QStringLiteral("ДЛИННЫЙКОД"));
    OtborValuesFromKeys(texts, options, back);
    EXPECT_EQ(back.OrgCode, QStringLiteral("ДЛИННЫЙК")); // cut to 8
    EXPECT_EQ(back.Seller, QStringLiteral("kept"));      // absent key: value kept
    EXPECT_TRUE(back.ContractExcept && back.GoodsKindPrefix);
    EXPECT_DOUBLE_EQ(back.SumTo, 1234.5);
}

} // namespace
