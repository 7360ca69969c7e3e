// Choosing the counterparty of a document: typed look-up, its requisites on
// the right side, the stop list by page and rights, the discount as the
// mark-up of new lines, and the code that is never a typed name.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/CounterpartyRequisites.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class CounterpartyTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped())
            return;
        party = std::make_unique<TCounterparty>(entry, db());
        party->denied = [this](const QString &code) { return denied.contains(code); };
        addOrg("ORG1", "Альфа", 101, 5, "");
        addOrg("STOP1", "Должник", 102, 0, "СТОП");
        addOrg("TW1", "Близнец-1", 200, 0, "");
        addOrg("TW2", "Близнец-2", 200, 0, "");
    }
    void addOrg(const QString &code, const QString &name, double regis, double discount, const QString &dopRg)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, PST_B_USER, REGIS_USER, SKIDKAPRCNT, DOPRG_USER,"
                  " ADRES_USER, CP_1, CP_2, DOST_ADRESS) VALUES (:c, :n, :f, '7701', :r, :d, :s, 'Москва', 'Иван', 'Петров',"
                  " 'Склад 2')",
                  {{"c", code}, {"n", name}, {"f", "ООО " + name}, {"r", regis}, {"d", discount}, {"s", dopRg}});
    }
    std::unique_ptr<TCounterparty> party;
};

// Codes are capitals; a code typed in small letters, Cyrillic too, finds them.
TEST_P(CounterpartyTest, CodeTypedInSmallLettersFindsTheOrganisation)
{
    addOrg("ЛИМИТ", "Лимит", 103, 0, "");
    for (const char *typed : {"org1", "лимит", "Лимит"}) {
        SCOPED_TRACE(typed);
        asked.clear();
        EXPECT_TRUE(party->LookupOrgByValue("N_USER", QString::fromUtf8(typed), 5));
        EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
        EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, QString::fromUtf8(typed).toUpper());
    }
}

TEST_P(CounterpartyTest, TypedCodeBringsTheRequisitesAndTheDiscount)
{
    EXPECT_FALSE(party->LookupOrgByValue("N_USER", "NOPE", 5));
    EXPECT_EQ(asked, QStringList{"Организация не найдена"});
    EXPECT_TRUE(entry.doc.values(PageOutgoing).OrgCode.isEmpty());

    entry.settings.setWindowValue("ZagrInf", true);
    ASSERT_TRUE(party->LookupOrgByValue("N_USER", " ORG1 ", 5));
    const TDocValues &v = entry.doc.values(PageOutgoing);
    EXPECT_EQ(v.OrgCode, "ORG1");
    EXPECT_EQ(entry.header(PageOutgoing).recipient, "Альфа");
    EXPECT_EQ(entry.header(PageOutgoing).info, "Иван Петров");
    EXPECT_EQ(v.requisites.text("PLATEL_POR"), "ООО Альфа");
    EXPECT_EQ(v.requisites.text("L_INN_POR"), "7701");
    EXPECT_EQ(v.requisites.text("G_POL_POR"), "Склад 2");
    EXPECT_TRUE(v.requisites.text("POLCH_POR").isEmpty()) << "the own side is left alone";

    // New lines take the counterparty's discount as their mark-up.
    addGoods("A1", "Чай", 100, 10, 10);
    add("A1");
    EXPECT_DOUBLE_EQ(table().fieldByName("Nacenka").asFloat(), -5);
    EXPECT_EQ(table().fieldByName("SKID_TXT").asString(), "Скидка по организации");

    // A typed name never stands for the code.
    party->PartyFieldEdited(5);
    EXPECT_TRUE(entry.doc.values(PageOutgoing).OrgCode.isEmpty());
}

TEST_P(CounterpartyTest, StopListByPageAndRights)
{
    const struct {
        int page;
        QStringList denied;
        bool warned, applied;
    } cases[] = {
        {PageOutgoing, {}, false, true},
        {PageOutgoing, {"RshStopOrg"}, true, false},
        {PageBill, {}, true, true},
        {PageBill, {"SchStopOrg"}, true, false},
        {PageIncoming, {"CORR_StopListOrg"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        entry.SelectPage(c.page);
        entry.doc.values(c.page).OrgCode = "OLD";
        denied = QSet<QString>(c.denied.begin(), c.denied.end());
        asked.clear();
        const int tag = c.page <= PageBill ? 5 : 0;
        party->LookupOrgByValue("N_USER", "STOP1", tag);
        EXPECT_EQ(asked.contains("Организация имеет признак \"СТОП\""), c.warned);
        EXPECT_EQ(entry.doc.values(c.page).OrgCode, c.applied ? "STOP1" : "OLD");
        if (!c.applied) {
            EXPECT_TRUE(entry.header(c.page).recipient.isEmpty());
        }
    }
}

TEST_P(CounterpartyTest, SeveralMatchesAreAskedAbout)
{
    answers << AnswerNo;
    EXPECT_FALSE(party->LookupOrgByValue("REGIS_USER", "200", 5));
    EXPECT_EQ(asked, QStringList{"Найдено несколько таких организаций. Подставить любую?"});
    answers << AnswerOk;
    EXPECT_TRUE(party->LookupOrgByValue("REGIS_USER", "200", 5));
    EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, "TW2");
    EXPECT_FALSE(party->LookupOrgByValue("REGIS_USER", "двести", 5));
}

TEST_P(CounterpartyTest, TypedTextFindsByTheSettingOrLeavesNoCode)
{
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES ('ORG1', 'Альфа-Опт')");
    const struct {
        const char *what;
        int searchBy;
        const char *typed;
        const char *code;
        bool found;
    } cases[] = {
        {"a code", 1, "ORG1", "ORG1", true},
        {"an unknown code", 1, "NOPE", "", false},
        {"longer than a code: the name", 1, "Близнец-1", "TW1", true},
        {"a name", 0, "Альфа", "ORG1", true},
        {"a payer's name", 0, "Альфа-Опт", "ORG1", true},
        {"the registration number", 2, "101", "ORG1", true},
        {"an unknown name", 0, "Гамма", "", false},
        {"an emptied field", 0, "  ", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue("SearchOrgBy", c.searchBy);
        entry.doc.values(PageOutgoing).OrgCode = "OLD";
        asked.clear();
        party->LookupTypedOrg(QString::fromUtf8(c.typed), 5);
        EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, QString::fromUtf8(c.code));
        EXPECT_EQ(asked, c.found ? QStringList{} : QStringList{"Организация не найдена"});
    }
    // An own firm not found leaves the counterparty as it is.
    entry.doc.values(PageOutgoing).OrgCode = "ORG1";
    party->LookupTypedOrg("Гамма", 0);
    EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, "ORG1");
}

MAREL_DB_ENGINES(CounterpartyTest);

TEST(GkNumberTest, NumberAfterTheMark)
{
    const struct {
        const char *text;
        int number;
    } cases[] = {{"договор гк-15/2", 15}, {"гк-x", -9999}, {"ГК-15", -9999}, {"", -9999}, {"а гк-7 и гк-8", 7}};
    for (const auto &c : cases)
        EXPECT_EQ(ExtractGkNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

} // namespace
