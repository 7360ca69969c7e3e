// Program settings: sections read with their defaults and clamps, written
// back by key, the saved filter and its date range, organisation types.

#include "client/ProgramSettings.h"

#include "platform/base/IniFile.h"
#include "platform/db/testing/TestDatabases.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs the settings loaders and savers against a real ini file in a folder made for each test.
// Text goes in through put() and comes out through a Load function, or a filled struct goes
// through a Save function and is read back. raw() reads the file past the loaders, which shows
// whether a key was written at all and in what form. Dates depend on a fixed day handed to the
// loaders. The organisation types at the end need neither file nor session.
class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unique suffix gives each test a folder without an ini file, so defaults can be
        // tested. MAREL_TEST_SANDBOX has to be set: an unset variable reads as empty and the path
        // would then start at the root.
        const QString folder =
            qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/settings-" + mrl::dbtest::uniqueSuffix();
        // On failure this leaves SetUp before m_folder is set, and TearDown then has nothing to
        // remove.
        ASSERT_TRUE(QDir().mkpath(folder));
        Config().clientFolder = folder;
        m_folder = folder;
    }
    void TearDown() override
    {
        // To QDir an empty path means the working directory, so without this check a failed SetUp
        // would end in deleting that directory.
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    static TSaveConfig section(const QString &name) { return TSaveConfig::Create(DestWorkstation, name); }
    // The raw text of Key in Section of variraze.ini; "<none>" when absent.
    static QString raw(const QString &sectionName, const QString &key)
    {
        // The marker as default tells an absent key from one stored with an empty value.
        return mrl::IniFile(Config().clientFolder + WorkstationIniFileName)
            .readString(sectionName, key, QStringLiteral("<none>"));
    }
    static void put(const QString &sectionName, const QString &key, const QString &value)
    {
        section(sectionName).WriteString(key, value);
    }

    // Stands in for the current day so that results don't change with the calendar. 2024 is a leap
    // year, which the February rows of the date test rely on.
    const QDate today{2024, 3, 15};

private:
    TClientSession m_session;
    // Refers to m_session and so must be declared after it: members are built in this order and
    // destroyed in reverse, which ends the scope before its session.
    TCurrentSessionScope m_currentSession{m_session};
    QString m_folder;
};

TEST_F(ProgramSettingsTest, FreshFileGivesTheDefaults)
{
    TCommonSettings common;
    common.Znak_drb = 9; // must be overwritten by the default
    LoadCommonSettings(section("Common"), common, "Small_Name_sclad", today);
    EXPECT_EQ(common.Znak_drb, 2);
    EXPECT_EQ(common.Valt_drb, 2);
    EXPECT_EQ(common.Colc_drb, 0);
    EXPECT_EQ(common.IntervalChange_Auto, 15);
    EXPECT_TRUE(common.Send_Auto);
    EXPECT_TRUE(common.Change_Auto);
    EXPECT_EQ(common.Contrl_Date, 5);
    EXPECT_TRUE(common.YesContrl_Date);
    EXPECT_FALSE(common.YesContrlr_Date);
    EXPECT_FALSE(common.YesContrlp_Date);
    // An unset date takes the day passed in, not the system's.
    EXPECT_EQ(common.SlOTGR_Date1, today);
    EXPECT_EQ(common.DefCountry, "Россия");

    TSavedFilter filter;
    LoadSavedFilter(section("Select"), filter);
    // The default has eight characters, the length to which the round-trip test sees a longer
    // Sl_Org cut.
    EXPECT_EQ(filter.value("Sl_Org"), "Неизвест");
    EXPECT_FALSE(filter.checks.value("N38"));
    EXPECT_TRUE(filter.option("ShortFullSel_Org"));
    EXPECT_EQ(filter.value("Sl_Sum1"), "0.000001");
}

TEST_F(ProgramSettingsTest, CommonIsWrittenByKeyAndReadBack)
{
    TCommonSettings common;
    common.Znak_drb = 4;
    common.IntervalChange_Auto = 40;
    common.Send_Auto = false;
    common.YesContrlr_Date = true;
    common.Contrlp_Date = 12;
    common.LeftMargin = 7;
    common.Tools_printing = 1;
    common.SlOTGR_Date1 = QDate(2023, 1, 2);
    common.Small_Name_sclad = "ФИРМА";
    // Values the main window only reads: never written at exit.
    common.Lang = 1;
    common.sa_dostup = false;
    common.CheckBoxOtpuskNet = true;
    common.Fileprintsch = "bill.frf";

    // With a limited choice of warehouses their ids become part of the key: "3" and "5" turn
    // Small_Name_sclad into Small_Name_sclad3,5. Each choice of warehouses thus keeps its own firm
    // name.
    Config().allWarehouses = false;
    Config().warehouseIds = QStringList{"3", "5"};
    const QString ownFirmKey = OwnFirmKey(Config());
    EXPECT_EQ(ownFirmKey, "Small_Name_sclad3,5");
    {
        // The inner block destroys s before raw() opens the file, so the checks don't depend on
        // anything s might still hold.
        TSaveConfig s = section("Common");
        SaveCommonSettings(s, common, ownFirmKey);
    }
    // These fields were set above, so a saver that wrote them would leave a key in the file.
    for (const char *key : {"Lang", "sa_dostup", "CheckBoxOtpuskNet", "Fileprintsch"})
        EXPECT_EQ(raw("Common", key), "<none>") << key;
    EXPECT_EQ(raw("Common", "Znak_drb"), "4");
    // Booleans are stored as 0 and 1.
    EXPECT_EQ(raw("Common", "Send_Auto"), "0");
    // 2 January 2023 as a day number since 30 December 1899.
    EXPECT_EQ(raw("Common", "SlOTGR_Date1"), "44928");
    EXPECT_EQ(raw("Common", "Small_Name_sclad3,5"), "ФИРМА");

    TCommonSettings back;
    // A new struct is filled under the same firm key, so nothing can be left over from the saved
    // one. With another key the firm name would not be found.
    LoadCommonSettings(section("Common"), back, ownFirmKey, today);
    EXPECT_EQ(back.Znak_drb, 4);
    EXPECT_EQ(back.IntervalChange_Auto, 40);
    EXPECT_FALSE(back.Send_Auto);
    EXPECT_TRUE(back.YesContrlr_Date);
    EXPECT_EQ(back.Contrlp_Date, 12);
    EXPECT_EQ(back.LeftMargin, 7);
    EXPECT_EQ(back.Tools_printing, 1);
    EXPECT_EQ(back.SlOTGR_Date1, QDate(2023, 1, 2));
    // This is the system date, while the loader was given the fixed one, so the value was put into
    // the file by the save.
    EXPECT_EQ(back.SlOTGR_Date2, QDate::currentDate()); // unset: saved as the day of saving
    EXPECT_EQ(back.Small_Name_sclad, "ФИРМА");
    // Lang was 1 when saved, but the saver leaves it out, so reading gives the default.
    EXPECT_EQ(back.Lang, 0);

    TPrinterSettings printer;
    printer.Printer_Portret = false;
    // Zero is a real value here and has to come back as stored, not be taken for unset.
    printer.Copier = 0;
    printer.Printer_SIZE = 4;
    {
        TSaveConfig s = section("Printer");
        SavePrinterSettings(s, printer);
    }
    TPrinterSettings printerBack;
    LoadPrinterSettings(section("Printer"), printerBack);
    EXPECT_FALSE(printerBack.Printer_Portret);
    EXPECT_EQ(printerBack.Copier, 0);
    EXPECT_EQ(printerBack.Printer_SIZE, 4);
}

// Unusable text doesn't fail the load but is replaced. Lang accepts 1 and turns 5 and -1 into 0,
// an empty BarDelim becomes one space, and a word in place of a number gives the default, 2 for
// Znak_drb.
TEST_F(ProgramSettingsTest, ValuesOutOfRangeReadAsTheProgramTakesThem)
{
    struct Case {
        const char *key;
        const char *text;
        // A predicate for each row lets one table check fields of different types.
        std::function<bool(const TCommonSettings &)> holds;
    } cases[] = {
        {"Lang", "5", [](const TCommonSettings &c) { return c.Lang == 0; }},
        {"Lang", "-1", [](const TCommonSettings &c) { return c.Lang == 0; }},
        {"Lang", "1", [](const TCommonSettings &c) { return c.Lang == 1; }},
        {"BarDelim", "", [](const TCommonSettings &c) { return c.BarDelim == " "; }},
        {"BarDelim", ";", [](const TCommonSettings &c) { return c.BarDelim == ";"; }},
        {"Znak_drb", "два", [](const TCommonSettings &c) { return c.Znak_drb == 2; }},
    };
    for (const Case &c : cases) {
        // Each row has to start from an empty section, otherwise keys of earlier rows would still
        // be read.
        section("Common").EraseSection();
        put("Common", c.key, c.text);
        TCommonSettings common;
        LoadCommonSettings(section("Common"), common, "Small_Name_sclad", today);
        EXPECT_TRUE(c.holds(common)) << c.key << "=" << c.text;
    }
}

TEST_F(ProgramSettingsTest, OtherSectionsReadTheirKeys)
{
    // The number in the key is not the array index: the key ending in 13 fills element 8.
    put("ReestrNakl:common", "pagereestruchit13", "страница 8");
    // Forty letters, ten more than the loader keeps; the check below expects 30.
    put("ReestrNakl:common", "KolichMarok", QString(40, u'м'));
    put("ReestrNakl:common", "DelLinkedPlat", "1");
    TRegisterSettings registers;
    LoadRegisterSettings(section("ReestrNakl:common"), registers);
    EXPECT_EQ(registers.pagereestruchit[8], "страница 8");
    EXPECT_EQ(registers.KolichMarok.size(), 30);
    EXPECT_TRUE(registers.DelLinkedPlat);
    EXPECT_FALSE(registers.DelLinkedNakl);

    // This section lives in the shared destination, not the workstation's, so writing and loading
    // must both name DestShared.
    TSaveConfig::Create(DestShared, "TORGZAL").WriteString("CheckBoxAuto", "1");
    TSaveConfig::Create(DestShared, "TORGZAL").WriteString("SpinEditInterval", "20");
    TSalesHallSettings hall;
    LoadSalesHallSettings(TSaveConfig::Create(DestShared, "TORGZAL"), hall);
    EXPECT_TRUE(hall.CheckBoxAuto);
    EXPECT_EQ(hall.SpinEditInterval, 20);

    TOrganizationSettings organization;
    LoadOrganizationSettings(section("Organization"), organization);
    EXPECT_EQ(organization.standartPages, "Все,Партнеры,Дилеры,Поставщики,Покупатели,Мои фирмы");
}

// Stored values that break a rule are corrected while loading, then the corrected filter is saved
// and read again. The second half shows which keys the saver leaves out.
TEST_F(ProgramSettingsTest, SavedFilterRoundTripKeepsValuesAndMendsTheirRules)
{
    put("Select", "Sl_Org", "ОРГАНИЗАЦИЯ1"); // cut to 8
    // Zero and text that is no number both become 0.000001, the same value an unset sum has.
    put("Select", "Sl_Sum1", "0");
    put("Select", "Sl_Sum2", "abc");
    // MyOrg and nmyorg feed the same check. With 1 in the first and 0 in the second the result is
    // unchecked.
    put("Select", "MyOrg", "1");
    put("Select", "nmyorg", "0");          // read last: wins
    // The two options depend on each other: with BesideSel_Contr on, the stored 0 of
    // AccuranceSel_Contr still reads as true.
    put("Select", "BesideSel_Contr", "1");
    put("Select", "AccuranceSel_Contr", "0");
    put("Select", "Oplat", "4");
    put("Select", "Vozvr", "9");           // out of range: all
    put("Select", "sel_prodplat", "1");    // read, never written
    put("Select", "Partner_Small_Name", "ПАРТН");
    put("Select", "sl_TypeOrg", "Оптовики");

    TSavedFilter filter;
    LoadSavedFilter(section("Select"), filter);
    EXPECT_EQ(filter.value("Sl_Org"), "ОРГАНИЗА");
    EXPECT_EQ(filter.value("Sl_Sum1"), "0.000001");
    EXPECT_EQ(filter.value("Sl_Sum2"), "0.000001");
    EXPECT_FALSE(filter.checks.value("nmyorg"));
    EXPECT_TRUE(filter.option("AccuranceSel_Contr"));
    EXPECT_EQ(filter.switches.value("Oplat"), 4);
    EXPECT_EQ(filter.switches.value("Vozvr"), 0);
    EXPECT_TRUE(filter.option("sel_prodplat"));
    EXPECT_EQ(filter.value("Partner_Small_Name"), "ПАРТН");

    // The spaces at both ends belong to the value and must survive both writing and reading.
    filter.values.insert("Sl_MyOrg", "  Моя фирма ");
    filter.checks.insert("notbvidtov", true);
    // Removes what put() wrote, so that the keys found afterwards come from SaveSavedFilter alone.
    // Otherwise sel_prodplat would still be in the file.
    section("Select").EraseSection();
    {
        TSaveConfig s = section("Select");
        SaveSavedFilter(s, filter);
    }
    for (const char *key : {"sel_prodplat", "Common_SlPartia_Postav", "AccuranceSel_Partia"})
        EXPECT_EQ(raw("Select", key), "<none>") << key;
    // The filter values of the organisations register live in Select only.
    for (const char *key : {"Partner_Small_Name", "sl_VidDeat", "sl_TypeOrg"})
        EXPECT_EQ(raw("Common", key), "<none>") << key;

    TSavedFilter back;
    LoadSavedFilter(section("Select"), back);
    EXPECT_EQ(back.value("Sl_MyOrg"), "  Моя фирма ");
    EXPECT_EQ(back.value("Partner_Small_Name"), "ПАРТН");
    EXPECT_EQ(back.value("sl_TypeOrg"), "Оптовики");
    EXPECT_TRUE(back.option("BesideSel_Contr"));
    EXPECT_TRUE(back.option("AccuranceSel_Contr"));
    EXPECT_TRUE(back.checks.value("notbvidtov"));
    EXPECT_FALSE(back.checks.value("notbnazntov"));
    EXPECT_EQ(back.switches.value("Oplat"), 4);
    // It was true in the saved filter but isn't written, so it is lost on purpose between two
    // runs.
    EXPECT_FALSE(back.option("sel_prodplat"));
}

// Several checked items still give one number, chosen by the switch's own order of items: N80 with
// N81 gives 2, as N81 alone does, while N80 with nOplPart gives 1. With nothing checked the value
// is 0.
TEST_F(ProgramSettingsTest, SwitchValueFollowsTheCheckedItemInItsOrder)
{
    struct Case {
        const char *key;
        QStringList checked;
        int value;
    } cases[] = {
        {"Oplat", {"N81"}, 2},
        {"Oplat", {"N80", "N81"}, 2},
        {"Oplat", {"N80", "nOplPart"}, 1},
        {"Oplat", {"nFullNeopl"}, 4},
        {"Oplat", {"N79"}, 0},
        {"Otmetka", {"NotOtm"}, 2},
        {"Otmetka", {"NOtm"}, 1},
        {"Valut", {}, 0},
    };
    for (const Case &c : cases) {
        // A hash keeps no order, so the result can't depend on the order in which items were
        // checked. Items left out count as unchecked.
        QHash<QString, bool> checked;
        for (const QString &item : c.checked)
            checked.insert(item, true);
        EXPECT_EQ(SwitchValueFromChecks(c.key, checked), c.value) << c.key << " " << c.checked.join(',').toStdString();
    }
}

// With active false the stored dates are used and the choice keys are ignored: the first row has
// the quarter key set, yet keeps 10 February 2022 to 5 January 2023 and checks no item. With
// active true the stored choice shapes the range, and with no choice stored the month is taken.
TEST_F(ProgramSettingsTest, DateRangeIsRestoredByTheSavedChoice)
{
    struct Case {
        const char *name;
        // Only the keys a row is about are stored. Absent ones fall back to the whole current
        // year: this year, January to December, first to last day.
        QList<std::pair<const char *, const char *>> keys;
        bool active;
        QDate lower, upper;
        // A quarter or month checks two items, one for the kind of range and one for the period.
        // Start month 5 lies in the second quarter, giving 1 April to 30 June with N53 and N210;
        // February gives N54 and N68.
        QStringList items;
    } cases[] = {
        {"program start takes the dates as stored",
         {{"Начало:Год", "2022"}, {"Начало:Месяц", "2"}, {"Начало:День", "10"}, {"Конец:Год", "2023"},
          {"Конец:Месяц", "1"}, {"Конец:День", "5"}, {"Квартал", "1"}},
         false, {2022, 2, 10}, {2023, 1, 5}, {}},
        {"a year out of range is this year", {{"Начало:Год", "1990"}, {"Конец:Год", "1990"}}, false,
         {2024, 1, 1}, {2024, 12, 31}, {}},
        {"an end year before the start is the start year", {{"Начало:Год", "2020"}, {"Конец:Год", "2019"}},
         false, {2020, 1, 1}, {2020, 12, 31}, {}},
        {"an upper date below the lower is the lower",
         {{"Начало:Месяц", "6"}, {"Конец:Месяц", "3"}}, false, {2024, 6, 1}, {2024, 6, 1}, {}},
        {"a day beyond the month is its last day", {{"Конец:Месяц", "2"}, {"Конец:День", "31"}}, false,
         {2024, 1, 1}, {2024, 2, 29}, {}},
        {"arbitrary range", {{"Произвольный диапазон", "1"}, {"Начало:Месяц", "3"}}, true, {2024, 3, 1},
         {2024, 12, 31}, {"N94"}},
        {"today", {{"Сегодняшний день", "1"}}, true, {2024, 3, 15}, {2024, 3, 15}, {"N55"}},
        {"from yesterday", {{"Начиная с предыдущего дня", "1"}}, true, {2024, 3, 14}, {2024, 3, 15}, {"N56"}},
        {"year ignores the end year", {{"Отбор за год", "1"}, {"Начало:Год", "2021"}, {"Конец:Год", "2023"}},
         true, {2021, 1, 1}, {2021, 12, 31}, {"N52"}},
        {"quarter from its second month", {{"Квартал", "1"}, {"Начало:Месяц", "5"}}, true, {2024, 4, 1},
         {2024, 6, 30}, {"N53", "N210"}},
        {"last quarter", {{"Квартал", "1"}, {"Начало:Месяц", "12"}}, true, {2024, 10, 1}, {2024, 12, 31},
         {"N53", "N410"}},
        {"month", {{"Начало:Месяц", "2"}}, true, {2024, 2, 1}, {2024, 2, 29}, {"N54", "N68"}},
        {"month 13 is January", {{"Начало:Месяц", "13"}}, true, {2024, 1, 1}, {2024, 1, 31}, {"N54", "N67"}},
    };
    for (const Case &c : cases) {
        section("Select").EraseSection();
        for (const auto &[key, value] : c.keys)
            put("Select", QString::fromUtf8(key), QString::fromUtf8(value));
        const TFilterDates dates = RestoreFilterDates(section("Select"), today, c.active);
        EXPECT_EQ(dates.lower, c.lower) << c.name;
        EXPECT_EQ(dates.upper, c.upper) << c.name;
        EXPECT_EQ(dates.checkedItems, c.items) << c.name;
    }
}

// Captions, split at commas, and code characters are paired by position, and the shorter list sets
// the count. Two captions with the codes "О" leave one pair, one caption with "ОРЗ" also one.
// Empty captions give no pair, nor does the empty piece after a trailing comma.
TEST(OrgTypes, UserTypesPairCaptionsWithCodeCharacters)
{
    struct Case {
        const char *captions;
        const char *codes;
        QStringList expectCaptions;
        QStringList expectCodes;
    } cases[] = {
        {"Оптовики,Розница", "ОР", {"Оптовики", "Розница"}, {"О", "Р"}},
        {"Оптовики,Розница", "О", {"Оптовики"}, {"О"}},
        {"Оптовики", "ОРЗ", {"Оптовики"}, {"О"}},
        {"", "ОР", {}, {}},
        {"Оптовики,", "ОР", {"Оптовики"}, {"О"}},
    };
    for (const Case &c : cases) {
        TOrgTypes types;
        types.SetUserTypes(QString::fromUtf8(c.captions), QString::fromUtf8(c.codes));
        EXPECT_EQ(types.userCaptions, c.expectCaptions) << c.captions << " / " << c.codes;
        EXPECT_EQ(types.userCodes, c.expectCodes) << c.captions << " / " << c.codes;
    }

    TOrgTypes types;
    types.SetStandardNames("Все,Партнеры,Дилеры,Поставщики,Покупатели,Мои фирмы,Лишнее");
    // The third caption repeats the code О, which makes the lookup ambiguous on purpose.
    types.SetUserTypes("Оптовики,Розница,Дилеры-2", "ОРО");
    EXPECT_EQ(types.CaptionOf("Д"), "Дилеры");
    EXPECT_EQ(types.CaptionOf("Я"), "Мои фирмы");
    EXPECT_EQ(types.CaptionOf("О"), "Оптовики"); // the first of that code
    EXPECT_EQ(types.CaptionOf("Р"), "Розница");
    // An unknown code and an empty one both give an empty caption instead of an error.
    EXPECT_EQ(types.CaptionOf("Ж"), "");
    EXPECT_EQ(types.CaptionOf(""), "");
}

} // namespace
