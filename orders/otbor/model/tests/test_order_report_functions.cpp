// MarelOrder's report functions: inactive date filters give 01.01.1899 and
// 01.01.2100, a period its start and its end at 23:59:59, texts, states and
// marks as the filters hold them, rounding with halves away from zero to
// each kind of decimals, and the registers' current documents (-1 closed).

#include "orders/otbor/model/OrderReportFunctions.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "AddIn/NamedParams.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Each call gets a fresh TNamedParam, so no value carries over from one report function to the
// next.
QVariant call(const tvrx::TReportFunctions &f, const QString &name, const QVariantList &args = {})
{
    tvrx::TNamedParam values;
    return f.Call(name, args, values);
}

TEST(OrderReportFunctions, FiltersRoundingAndRegisters)
{
    TGlobalOtbors set({}, [](const QString &) { return QString(); });
    TOrderReportContext context;
    context.filters = &set;
    context.quantityDecimals = 2;
    context.roubleDecimals = 2;
    context.currencyDecimals = 2;
    bool confirmedOpen = false;
    // The lambda captures confirmedOpen by reference, so flipping the flag later changes the
    // answer of the functions already built. nullopt stands for a closed register and 0 for an
    // open one without rows; the two must stay distinct, since the first is reported as -1 and the
    // second as 0.
    context.currentKey = [&](TOrderRegister r) -> std::optional<qint64> {
        if (r == TOrderRegister::ConfirmedOrders && confirmedOpen)
            return 0; // open, no rows
        return std::nullopt;
    };
    const tvrx::TReportFunctions f = OrderReportFunctions(context);
    ASSERT_EQ(OrderReportFunctionTable().size(), 31);
    EXPECT_EQ(f.names.size(), 31);

    // No filter is active yet, so both bounds are the open ones. The second name is written in
    // lower case on purpose: the lookup has to ignore case.
    EXPECT_EQ(call(f, "Дата_ЗЯ_К").toDateTime(), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    EXPECT_EQ(call(f, "дата_зя_н").toDateTime(), QDateTime(QDate(1899, 1, 1), QTime(0, 0)));
    auto *orderDate = set.As<TVarDate>(otbor::OrderDate);
    orderDate->SetActive(true);
    orderDate->SetIntervalType(itPeriod);
    orderDate->SetDateStart(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    orderDate->SetDateEnd(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    EXPECT_EQ(call(f, "Дата_ЗК_Н").toDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(call(f, "Дата_ЗК_К").toDateTime(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    // The dates stay set, but a one-sided kind opens the other side: itBefore puts the start back
    // to 1899, itAfter the end to 2100.
    orderDate->SetIntervalType(itBefore);
    EXPECT_EQ(call(f, "Дата_ЗК_Н").toDateTime(), QDateTime(QDate(1899, 1, 1), QTime(0, 0)));
    orderDate->SetIntervalType(itAfter);
    EXPECT_EQ(call(f, "Дата_ЗК_К").toDateTime(), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));

    EXPECT_EQ(call(f, "Поставщик").toString(), "");
    auto *supplier = set.As<TVarStringCompare>(otbor::SupplierID);
    supplier->SetCompareText("АГРО");
    supplier->SetActive(true);
    EXPECT_EQ(call(f, "Поставщик").toString(), "АГРО");

    // Pairs of the state stored in the filter and the number the report gets: 0 gives 2, 1 gives
    // 1, 2 gives 3. The stored 255 gives 0, the same answer as an inactive filter.
    const struct {
        int state;
        int result;
    } states[] = {{0, 2}, {1, 1}, {2, 3}, {255, 0}};
    auto *accepted = set.As<TDocStateOtbor>(otbor::AcceptedState);
    EXPECT_EQ(call(f, "Состояние_ПЗ").toInt(), 0);
    accepted->SetActive(true);
    for (const auto &s : states) {
        accepted->SetDocState(s.state);
        EXPECT_EQ(call(f, "Состояние_ПЗ").toInt(), s.result) << s.state;
    }
    // Three answers from two settings: 0 while inactive, 1 for marked, 2 for unmarked.
    auto *marked = set.As<TVarBool>(otbor::MarkedOrders);
    EXPECT_EQ(call(f, "Отметка_ЗК").toInt(), 0);
    marked->SetActive(true);
    marked->SetValue(true);
    EXPECT_EQ(call(f, "Отметка_ЗК").toInt(), 1);
    marked->SetValue(false);
    EXPECT_EQ(call(f, "Отметка_ЗК").toInt(), 2);

    // 2.125 and 0.375 are exact in binary, so these are true halves and not values lying slightly
    // to one side. Rounding halves to even would give 2.12 and fail here.
    EXPECT_DOUBLE_EQ(call(f, "RDU", {2.125}).toDouble(), 2.13);
    EXPECT_DOUBLE_EQ(call(f, "KRDU", {0.375}).toDouble(), 0.38);
    EXPECT_DOUBLE_EQ(call(f, "VRDU", {-2.125}).toDouble(), -2.13);

    EXPECT_EQ(call(f, "SUO_ID").toLongLong(), -1);
    EXPECT_EQ(call(f, "SOA_SUO_ID").toLongLong(), -1);
    // Same function list as before: the register is asked at every call, not once when the list is
    // built.
    confirmedOpen = true;
    EXPECT_EQ(call(f, "SOA_SUO_ID").toLongLong(), 0);
}

} // namespace
} // namespace orders
