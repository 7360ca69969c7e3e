// The options of the settlement report in variraze.ini: the first use reads
// the saved set, the last report's set afterwards, and what comes back of
// a stored value the program can no longer show.

#include "tvrx_cs/settlement/model/OrgReportOptions.h"

#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tvrx {
namespace {

// Checks how the settlement report's options pass between the workstation ini file, the in-memory
// OrgReportState and TOrgReportOptions. SetUp deletes the ini file and blanks the state, so a test
// sees just what it wrote itself, and TearDown hands back the state it found. The tests write raw
// strings into a section, load them as options and look at the fields, or store options and read
// the raw strings back.
class OrgReportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        m_state = OrgReportState();
        OrgReportState() = {};
    }
    void TearDown() override { OrgReportState() = m_state; }
    static void write(const char *section, const char *key, const QString &value)
    {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(section));
        cfg.WriteString(QLatin1String(key), value);
    }
    static QString read(const char *section, const char *key)
    {
        // The "-" fallback lets a test tell a key that was not stored from one holding a value.
        return TSaveConfig::Create(DestWorkstation, QLatin1String(section)).ReadString(QLatin1String(key), QStringLiteral("-"));
    }

private:
    TOrgReportState m_state;
};

TEST_F(OrgReportOptionsTest, TheFirstUseReadsTheSavedSetThenTheLastReports)
{
    // The two sections disagree on purpose, so the loaded value tells which one was read: "0"
    // gives sum == false, hence the saved section.
    write(OrgReportSavedSection, "Nsumorg", QStringLiteral("0"));
    write(OrgReportSection, "Nsumorg", QStringLiteral("1"));
    EXPECT_FALSE(LoadOrgReportSettings(false, false).sum);
    // The first use marked itself and wrote the options it read.
    EXPECT_EQ(read(OrgReportSection, "FirstIni"), QStringLiteral("0"));
    EXPECT_EQ(read(OrgReportSection, "Nsumorg"), QStringLiteral("0"));
    write(OrgReportSection, "Nsumorg", QStringLiteral("1"));
    // FirstIni is now "0", so the same call takes the "1" just written to the report's own
    // section, while passing true as the first argument still reaches the saved "0".
    EXPECT_TRUE(LoadOrgReportSettings(false, false).sum);
    EXPECT_FALSE(LoadOrgReportSettings(true, false).sum); // "from saved"
}

TEST_F(OrgReportOptionsTest, StoredValuesComeBackAsTheDialogCanShowThem)
{
    // Marks the first use as done. Without it the first load would read the saved section and
    // overwrite the keys written below.
    write(OrgReportSection, "FirstIni", QStringLiteral("0"));
    struct Case {
        const char *what;
        const char *key, *value;
        std::function<bool(const TOrgReportOptions &)> holds;
    };
    const Case cases[] = {
        {"an activity type after a restart", "TypeOrg", "6", [](const TOrgReportOptions &o) { return o.orgType == 0; }},
        {"a type out of range", "TypeOrg", "9", [](const TOrgReportOptions &o) { return o.orgType == 0; }},
        {"a supplier type", "TypeOrg", "3", [](const TOrgReportOptions &o) { return o.orgType == 3; }},
        {"a bills choice out of range", "RadioGroupSch", "5", [](const TOrgReportOptions &o) { return o.bills == 1; }},
        {"a date choice out of range", "RadioGroupOplDat", "-1", [](const TOrgReportOptions &o) { return o.paidByDate == 0; }},
        {"a currency option without a currency", "CheckBoxValut", "1",
         [](const TOrgReportOptions &o) { return !o.currencyOnly; }},
        {"goods and totals check the goods name and article", "Nitogorg", "1",
         [](const TOrgReportOptions &o) { return o.goodsMode == 1 && o.goodsName && o.article && !o.fullName; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(OrgReportSection, c.key, QLatin1String(c.value));
        EXPECT_TRUE(c.holds(LoadOrgReportSettings(false, false)));
        // Blanks the key again so that the next row is judged on its own value alone.
        write(OrgReportSection, c.key, QString());
    }
    // With a remembered activity the type stays.
    write(OrgReportSection, "TypeOrg", QStringLiteral("6"));
    // The same stored "6" that fell back to 0 in the first row is kept here, because the activity
    // lives in OrgReportState and not in the key.
    OrgReportState().activity = QStringLiteral("Торговля");
    EXPECT_EQ(LoadOrgReportSettings(false, false).orgType, 6);
    // A goods filter locks the opening and the closing.
    const TOrgReportOptions locked = LoadOrgReportSettings(false, true);
    EXPECT_TRUE(locked.openingClosingLocked);
    EXPECT_FALSE(locked.opening);
    EXPECT_FALSE(locked.closing);
}

TEST_F(OrgReportOptionsTest, AnEmptyCurrencyKeepsTheStoredOneAndTheBoxesWantOne)
{
    TOrgReportOptions o;
    o.currency = QStringLiteral("USD");
    StoreOrgReportSettings(o, true, false);
    // The second store carries an empty currency and must leave the "USD" of the first in place;
    // it must not put a currency into the saved section either.
    o.currency.clear();
    StoreOrgReportSettings(o, true, true);
    EXPECT_EQ(read(OrgReportSection, "Valut_OrgOtchet"), QStringLiteral("USD"));
    EXPECT_EQ(read(OrgReportSavedSection, "Valut_OrgOtchet"), QStringLiteral("-"));

    EXPECT_EQ(TickCurrencyOption(o, true, true), QStringLiteral("Сначала выберите валюту!"));
    EXPECT_FALSE(o.currencyOnly);
    o.currency = QStringLiteral("EUR");
    o.convertDebt = true;
    EXPECT_TRUE(TickCurrencyOption(o, true, true).isEmpty());
    EXPECT_TRUE(o.currencyOnly);
    // Ticking one currency option releases the other: currencyOnly goes on and convertDebt off,
    // and unticking it turns convertDebt back on.
    EXPECT_FALSE(o.convertDebt);
    EXPECT_TRUE(TickCurrencyOption(o, false, true).isEmpty());
    EXPECT_FALSE(o.currencyOnly);
    EXPECT_TRUE(o.convertDebt);
}

} // namespace
} // namespace tvrx
