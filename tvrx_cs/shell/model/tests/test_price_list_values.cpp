// P_PARAM and P_GOS as the price-list forms read them: the session's
// price-list choice and its first chosen warehouse, through the evaluator.

#include "tvrx_cs/shell/model/PriceListFilter.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/Evaluator.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// The evaluator finds P_PARAM and P_GOS through functions registered for the whole program, so
// each test registers them and takes them back.
class PriceListValuesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterPriceListFunctions(); }
    void TearDown() override
    {
        // An empty function clears the place, so later tests do not run into this registration.
        mrl::eval::RegisterEvalFunction(mrl::eval::place::PParam, {});
        mrl::eval::RegisterEvalFunction(mrl::eval::place::PGos, {});
    }

    TClientSession session;
    // Must stay below session: it refers to it, and members are destroyed in reverse order, so the
    // scope ends first.
    TCurrentSessionScope current{session};
};

// Only the first chosen warehouse counts, so 3 and 7 give 3, and no choice gives -1. The limits
// cover how numbers are written: 100000 stays in full, while 1e-7 becomes 1e-07.
TEST_F(PriceListValuesTest, TheEightValuesOfTheChoice)
{
    struct Case {
        QStringList warehouses;
        int kind, op;
        double limit;
        int order;
        bool priceListOnly, recalc;
        const char *param;
    } cases[] = {
        {{"3", "7"}, 0, 4, 0, 0, true, true, "3//05.03.2024//0//4//0//0//1//1"},
        {{"3"}, 1, 0, 12.75, 2, false, false, "3//05.03.2024//1//0//12.75//2//0//0"},
        {{"12"}, 2, 5, -1.5, 1, true, false, "12//05.03.2024//2//5//-1.5//1//1//0"},
        {{"3"}, 1, 3, 1e-7, 0, false, true, "3//05.03.2024//1//3//1e-07//0//0//1"},
        {{}, 0, 2, 100000, 2, true, true, "-1//05.03.2024//0//2//100000//2//1//1"}, // no warehouse chosen
    };
    for (const Case &c : cases) {
        Config().warehouseIds = c.warehouses;
        // A reference to the session's own choice, so what is set here is what the evaluated
        // expression reads.
        TPriceOtborInfo &f = PriceOtborInfo();
        f.PriceDate = QDate(2024, 3, 5);
        f.QtyKind = c.kind;
        f.QtyOp = c.op;
        f.QtyLimit = c.limit;
        f.PrintOrder = c.order;
        f.PriceListOnly = c.priceListOnly;
        f.CurrencyRecalc = c.recalc;
        EXPECT_EQ(mrl::eval::EvaluateExpression(QStringLiteral("P_PARAM()")).text, QString::fromLatin1(c.param));
    }
}

TEST_F(PriceListValuesTest, TheGroupPathOfTheChoice)
{
    TPriceOtborInfo &f = PriceOtborInfo();
    // Without a group the path is an empty text.
    EXPECT_EQ(mrl::eval::EvaluateExpression(QStringLiteral("P_GOS()")).text, QString());
    f.Group = QStringLiteral("Чай \"Цейлон\"");
    f.SubGroups[0] = QStringLiteral("Листовой");
    // SubGroups[1] stays empty, so this one is not reached. The quotes in the group name come
    // through unchanged.
    f.SubGroups[2] = QStringLiteral("после пустой");
    EXPECT_EQ(mrl::eval::EvaluateExpression(QStringLiteral("P_GOS()")).text, QStringLiteral("Чай \"Цейлон\"//Листовой"));
}

} // namespace
