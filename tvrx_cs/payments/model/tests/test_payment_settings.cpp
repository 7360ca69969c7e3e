// Section InpPlat as the payment window keeps it: every key read with its
// default, per-page keys under the page digit, rates as text with either
// point, signatures of the current own organisation first; and written back
// only where a kept value differs from the file.

#include "tvrx_cs/payments/model/PaymentSettings.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace tvrx;

// Runs every test against an empty temporary client folder, so a key is in the section only if the
// test put it there. The scope makes the session current for the life of the fixture; it takes the
// session by reference, so session has to be declared first and is destroyed last.
class PaymentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Config().clientFolder = dir.path(); }
    // Builds a new object on every call, so a check compares what one object wrote with what
    // another one reads.
    TSaveConfig section() { return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat")); }
    // Sorted, so the expected lists below do not depend on the order in which keys were written.
    QStringList keys()
    {
        QStringList list;
        section().ReadSectionKeys(list);
        list.sort();
        return list;
    }

    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

TEST_F(PaymentSettingsTest, EveryKeyIsReadWithItsDefault)
{
    // Nothing is stored yet, so each value here is a default. The true in the braces is what
    // orgFillsInfoSource takes while its key is absent.
    const TInpPlatSettings none = ReadInpPlatSettings(section(), {true, QStringLiteral("МОЯ")});
    EXPECT_EQ(none.basisPrefix, "Оплата за товар по");
    EXPECT_EQ(none.transferKind, 3);
    EXPECT_TRUE(none.preview);
    EXPECT_TRUE(none.orgFillsInfoSource) << "TypCont2Inf follows SLCTSPRKTK";
    EXPECT_EQ(none.pages[2].form, 1);
    // The -1 keeps an absent key apart from a stored answer; NDS_TNDefP3 = 1 further down gives 1.
    EXPECT_EQ(none.pages[2].marginModeDefault, -1);
    EXPECT_EQ(none.pages[2].tax1Rate, 0);

    // The digit that ends a per-page key is the index into pages. The texts cover the awkward
    // forms: a decimal comma, a rate made of letters, and a signature stored both plain and with
    // the organisation's code appended.
    const std::pair<const char *, const char *> file[] = {
        {"Nalog1Name0", "НДС"},   {"Nalog1Proc0", "-20"},     {"Nalog2Name0", "НсП"},  {"Nalog2Proc0", "5,5"},
        {"Nalog1Proc1", "абв"},   {"NalProdDef2", "1"},       {"NDS_TNDefP3", "1"},    {"CheckNlgReg1", "1"},
        {"FormPlat3", "2"},       {"PagePlat", "2"},          {"CorrAfterSave", "1"},  {"SkipQCopy", "1"},
        {"PriceByFasov", "ОПТ,Р"}, {"famRuk", "Иванов"},      {"famRukМОЯ", "Петров"}, {"famBuh", "Сидорова"},
        {"TypCont2Inf", "0"},     {"StndOsnov", "Оплата по"}, {"DRS", "1"},           {"KeepPrec", "0"},
        {"CheckOrg", "2"},        {"Def_PsTel", "1"},         {"DefSrok", "1"},        {"Dates2Pril", "1"},
    };
    for (const auto &[key, value] : file)
        section().WriteString(QString::fromUtf8(key), QString::fromUtf8(value));
    const TInpPlatSettings s = ReadInpPlatSettings(section(), {true, QStringLiteral("МОЯ")});
    EXPECT_EQ(s.pages[0].tax1Name, "НДС");
    // The sign is part of the rate and survives the reading.
    EXPECT_EQ(s.pages[0].tax1Rate, -20);
    EXPECT_EQ(s.pages[0].tax2Name, "НсП");
    EXPECT_EQ(s.pages[0].tax2Rate, 5.5);
    EXPECT_EQ(s.pages[1].tax1Rate, 0) << "a rate that is no number";
    EXPECT_TRUE(s.pages[1].checkTaxCondition);
    // CheckNlgReg1 reaches page 1 alone; a key read without its digit would show up here.
    EXPECT_FALSE(s.pages[0].checkTaxCondition);
    EXPECT_TRUE(s.pages[2].salesTaxDefault);
    EXPECT_EQ(s.pages[3].marginModeDefault, 1);
    EXPECT_EQ(s.pages[3].form, 2);
    EXPECT_EQ(s.page, 2);
    EXPECT_TRUE(s.corrAfterSave);
    EXPECT_TRUE(s.skipQCopy);
    // The list gets a comma at both ends, so an entry can be looked up as ",Р," without hitting
    // part of a longer one.
    EXPECT_EQ(s.priceByFasov, ",ОПТ,Р,");
    EXPECT_EQ(s.director, "Петров") << "the own organisation's signature";
    EXPECT_EQ(s.accountant, "Сидорова") << "the plain key when the organisation has none";
    // A stored 0 wins over the true passed in, which decides only while the key is missing.
    EXPECT_FALSE(s.orgFillsInfoSource);
    EXPECT_EQ(s.basisPrefix, "Оплата по");
    EXPECT_TRUE(s.unroundedSalesGross);
    EXPECT_EQ(s.keepPrecision, 0);
    EXPECT_EQ(s.checkOrg, 2);
    EXPECT_EQ(s.transferKind, 1);
    EXPECT_TRUE(s.dueDateToday);
    EXPECT_TRUE(s.datesToAttachment);
}

TEST_F(PaymentSettingsTest, OnlyWhatChangedIsWritten)
{
    // Reads as -20, though a rate is written back with a point and no trailing zero. Comparing
    // texts instead of numbers would rewrite this key on every save.
    section().WriteString("Nalog1Proc0", "-20,0");
    section().WriteString("CorrAfterSave", "1");
    TInpPlatSettings s = ReadInpPlatSettings(section(), {});
    {
        // The inner block ends the life of the writer before the section is opened again for the
        // checks.
        TSaveConfig out = section();
        SaveInpPlatSettings(out, s);
    }
    EXPECT_EQ(keys(), (QStringList{"CorrAfterSave", "Nalog1Proc0"})) << "nothing changed, nothing written";
    EXPECT_EQ(section().ReadString("Nalog1Proc0", {}), "-20,0") << "the same rate in other words stays";

    // Six of the seven fields changed here have to reach the file, each under one key.
    s.pages[1].tax1Name = "НДС";
    s.pages[1].tax1Rate = -18.5;
    s.pages[3].checkTaxCondition = true;
    s.pages[2].autoSelectAnswer = "Да";
    s.page = 3;
    s.corrAfterSave = false; // read, never written by the window
    s.taxByRates = true;
    {
        TSaveConfig out = section();
        SaveInpPlatSettings(out, s);
    }
    // Six new keys join the two already there. The page digit follows the index:
    // pages[2].autoSelectAnswer lands in AutoBSVal2, pages[3].checkTaxCondition in CheckNlgReg3.
    EXPECT_EQ(keys(), (QStringList{"AutoBSVal2", "CheckNlgReg3", "CorrAfterSave", "Nalog1Name1", "Nalog1Proc0",
                                   "Nalog1Proc1", "PagePlat", "rNDS"}));
    EXPECT_EQ(section().ReadString("Nalog1Proc1", {}), "-18.5");
    EXPECT_EQ(section().ReadString("CorrAfterSave", {}), "1");
    // What was written with a point has to read back as the same number.
    const TInpPlatSettings back = ReadInpPlatSettings(section(), {});
    EXPECT_EQ(back.pages[1].tax1Rate, -18.5);
    EXPECT_EQ(back.page, 3);
    EXPECT_TRUE(back.pages[3].checkTaxCondition);
}

} // namespace
