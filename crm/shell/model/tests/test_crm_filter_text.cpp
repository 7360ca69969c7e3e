// The filters in force in words: each kind's item, the fixed order, the
// tabs, and the periods told as a day, a month, a quarter or a year.

#include "crm/shell/model/CrmFilterText.h"

#include "crm/shell/model/CrmFilterVars.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Compares the Russian wording that DescribePeriod, MonthName and DescribeActiveOtbors produce
// with exact texts. The list being described shares its variables with a TCrmOtbors set, so a test
// changes a variable through set.As and reads the effect from the list. Only active variables are
// told, and each step switches off those of the step before, so that its expected text holds just
// what it set.
TEST(CrmFilterText, PeriodsAsATable)
{
    // A period gets a short name only when it ends on the true last day: 1 to 29 February 2004 is
    // the month, while 1 to 28 of that leap year is a span of days. 1 February to 30 April 2005
    // lasts three months but is no calendar quarter, so it is told as two dates.
    const struct {
        QDate from, to;
        const char *text;
    } cases[] = {
        {{2005, 1, 1}, {2005, 3, 31}, "за 1 квартал 2005 г."},
        {{2005, 10, 1}, {2005, 12, 31}, "за 4 квартал 2005 г."},
        {{2005, 1, 1}, {2005, 6, 30}, "за полугодие 2005 г."},
        {{2005, 1, 1}, {2005, 9, 30}, "за 9 месяцев 2005 г."},
        {{2004, 2, 1}, {2004, 2, 29}, "за Февраль 2004 г."},
        {{2005, 2, 1}, {2005, 2, 28}, "за Февраль 2005 г."},
        {{2004, 2, 1}, {2004, 2, 28}, "c 1 по 28 Февраля 2004 г."},
        {{2005, 3, 5}, {2005, 3, 5}, "5 Марта 2005 г."},
        {{2005, 3, 3}, {2005, 3, 17}, "c 3 по 17 Марта 2005 г."},
        {{2005, 1, 1}, {2005, 12, 31}, "за 2005 г."},
        {{2005, 2, 1}, {2005, 4, 30}, "01.02.2005-30.04.2005"},
        {{2004, 12, 15}, {2005, 1, 15}, "15.12.2004-15.01.2005"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DescribePeriod(c.from, c.to), c.text) << c.text;
    // A month out of range gives the error word, while an unknown form for a valid month gives an
    // empty text.
    EXPECT_EQ(MonthName(13, 1), "ошибка");
    EXPECT_EQ(MonthName(5, 3), "");
}

TEST(CrmFilterText, ActiveVariablesInTheFixedOrder)
{
    TCrmOtbors set([](bool, int id) { return QStringLiteral("Пользователь %1").arg(id); });
    tvrx::TVarList list;
    // Added in another order than the one they are told in: TskHist goes in before TskTT, yet the
    // type of the task comes first below.
    for (const char *name : {"TskHist", "TskTT", "OrgNU", "OrgMORG", "CntDT", "DogNum", "TskUFor", "Tech", "SecUser"})
        list.Add(set.Shared(name));
    EXPECT_EQ(DescribeActiveOtbors(list), "") << "nothing active";

    auto *name = set.As<TVarStringCompare>("OrgNU");
    name->SetActive(true);
    // Compare kind 1 puts the value between percent signs, while kind 0, used for the task type
    // below, shows it bare.
    name->SetCompareKind(1);
    name->SetValue(QStringLiteral("ООО"));
    EXPECT_EQ(DescribeActiveOtbors(list), "Имя партнёра=%ООО%");

    name->SetActive(false);
    set.As<TVarBoolean>("TskHist")->SetActive(true);
    set.As<TVarBoolean>("TskHist")->SetValue(true);
    auto *type = set.As<TVarStringCompare>("TskTT");
    type->SetActive(true);
    type->SetCompareKind(0);
    type->SetValue(QStringLiteral("Звонок"));
    EXPECT_EQ(DescribeActiveOtbors(list), "Тип задачи=Звонок,Выполнена=\"ДА\"");

    set.As<TVarBoolean>("TskHist")->SetActive(false);
    type->SetActive(false);
    auto *tab = set.As<TVarStringCompare>("OrgMORG");
    tab->SetActive(true);
    // One letter for each outcome: "Я" has a built-in name, "1" is found in the map passed to the
    // call, and "Z" is in neither and gives the error text.
    for (const auto &[letter, shown] : {std::pair{"Я", "Закладка=Моя"}, std::pair{"1", "Закладка=Оптовики"},
                                        std::pair{"Z", "Закладка=ОШИБКА!"}}) {
        tab->SetValue(QString::fromUtf8(letter));
        EXPECT_EQ(DescribeActiveOtbors(list, {{QChar(u'1'), QStringLiteral("Оптовики")}}), shown) << letter;
    }
    tab->SetActive(false);
    auto *date = set.As<TVarDate>("CntDT");
    date->SetActive(true);
    date->SetDateFrom(QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    date->SetDateTo(QDateTime(QDate(2005, 3, 31), QTime(23, 59, 59)));
    auto *number = set.As<TVarInt>("DogNum");
    number->SetActive(true);
    number->SetValue(17);
    auto *user = set.As<TVarUser>("TskUFor");
    user->SetActive(true);
    user->SetValue(3);
    EXPECT_EQ(DescribeActiveOtbors(list), "Дата контакта=за 1 квартал 2005 г.,Номер договора=17,Для кого задача=Пользователь 3");
    set.Var("SecUser")->SetActive(true);
    EXPECT_FALSE(DescribeActiveOtbors(list).contains("SecUser")) << "the rights' own variable is never told";
}

} // namespace
} // namespace crm
