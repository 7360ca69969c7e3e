// The calculation code of accounting prices as the settings list shows it.

#include "tvrx_cs/shell/model/AccountingCode.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// The tens digit shows the period: 1321 gives the month, 1032 the quarter and 1114 the year, while
// 0 and 9 both give "Нет". 999 is too short for a four-digit code and reads the same as no code at
// all. A failed check prints the code it belongs to.
TEST(AccountingCode, DigitsGiveMethodPeriodAndTaxes)
{
    struct Case {
        QVariant n2;
        const char *method, *period;
        bool taxes;
    } cases[] = {
        {QVariant(), "Не считать", "Нет", true}, // no code: "1103"
        {999.0, "Не считать", "Нет", true},
        {1321.0, "По ЛИФО/скольз", "Месяц", true},
        {1200.0, "По средней/ско", "Нет", false},
        {1032.0, "По ФИФО", "Квартал", false},
        {1114.0, "По справочнику", "Год", true},
        {1095.0, "По партиям", "Нет", false},
    };
    for (const Case &c : cases) {
        const TAccountingCode code = DecodeAccountingCode(c.n2);
        EXPECT_EQ(code.method, QString::fromUtf8(c.method)) << c.n2.toString().toStdString();
        EXPECT_EQ(code.period, QString::fromUtf8(c.period)) << c.n2.toString().toStdString();
        EXPECT_EQ(code.taxes, c.taxes) << c.n2.toString().toStdString();
    }
}

} // namespace
} // namespace tvrx::test
