// The organisation card's contact persons and contracts: what is stored
// comes back whole, the organisation's CRM link is made once, and each way
// document entry opens the card gives its page what it takes.

#include "stockmini/model/OrgContacts.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Starts each test with two added organisations of type 'Т', AB and ABC. One code is a prefix of
// the other, so a lookup that matched only the beginning of a code would show up as rows of the
// wrong organisation. The tests save through the model's own functions and read back through them,
// going to the tables with rowsOf only for what those functions do not return.
class OrgContactsTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one would go on
        // and run its inserts without the check.
        if (IsSkipped())
            return;
        // One bound value fills both places of :c, so each organisation's name is the same as its
        // code.
        for (const char *code : {"AB", "ABC"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :c, 'Т')", {{"c", code}});
    }

    // A person with all four phone places in use. phoneKinds and phones run in parallel: the kind
    // at an index describes the number at the same index. The id is left unset, and saving such a
    // person adds a new one.
    static ContactPerson fourPhones()
    {
        ContactPerson p;
        p.surname = "Смирнова";
        p.name = "Елена";
        p.patronymic = "Викторовна";
        p.position = "МО1";
        p.email = "smirnova@abs.ru";
        p.phoneKinds = {"Рабочий1", "Рабочий2", "Факс", "Мобильный"};
        p.phones = {"(495) 554-62-08", "(495) 554-62-09", "(495) 554-62-10", "+7 903 118-27-65"};
        p.document = "паспорт 45 12 №559985";
        p.description = "склад";
        return p;
    }
};

TEST_P(OrgContactsTest, AContactKeepsEveryFieldAfterStoringAndEditing)
{
    ContactPerson p = fourPhones();
    // The returned id is put back into the person because the second save below must find the same
    // row; with the id unset it would add another person.
    p.id = SaveContact(db(), "ABC", p);
    ASSERT_GT(p.id, 0);
    QList<ContactPerson> read = ReadContacts(db(), "ABC");
    // An assertion that ends the test, since read[0] on an empty list would be out of range.
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].phoneKinds, p.phoneKinds);
    EXPECT_EQ(read[0].phones, p.phones);
    // The text is the position, a colon, then surname, name and patronymic with single spaces, so
    // this one line covers four stored fields.
    EXPECT_EQ(ContactPersonText(read[0]), "МО1: Смирнова Елена Викторовна");
    EXPECT_EQ(read[0].document, p.document);
    // Edited: the fourth phone moves to the first place, the third is cleared.
    p.phoneKinds = {"Мобильный", "Рабочий2", "", "Домашний"};
    // The cleared third place stays in the list as an empty string. "Домашний" therefore has to
    // come back at index 3; a store that dropped empty phones would move it to index 2 and break
    // the pairing with its kind.
    p.phones = {"+7 903 118-27-65", "(495) 554-62-09", "", "(495) 111-22-33"};
    p.description.clear();
    // Getting the same id back, with the list still holding one person below, shows that the edit
    // replaced the row and did not add one.
    EXPECT_EQ(SaveContact(db(), "ABC", p), p.id);
    read = ReadContacts(db(), "ABC");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].phoneKinds, p.phoneKinds);
    EXPECT_EQ(read[0].phones, p.phones);
    EXPECT_EQ(read[0].description, "");
    // The person was saved under ABC, so AB, the shorter code, must list nobody.
    EXPECT_TRUE(ReadContacts(db(), "AB").isEmpty());
}

TEST_P(OrgContactsTest, TheFirstContactLinksTheOrganisationOnce)
{
    // The organisation starts without a link, so the single row counted after two saves was made
    // by SaveContact.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'AB'"), "0");
    ContactPerson p = fourPhones();
    SaveContact(db(), "AB", p);
    p.surname = "Кузнецов";
    p.position = "ДИР";
    // The id returned by the first save was not kept in p, so this save adds a second person. The
    // organisation is already linked by then, and the link must be reused.
    const int second = SaveContact(db(), "AB", p);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'AB'"), "1");
    EXPECT_EQ(ReadContacts(db(), "AB").size(), 2);
    // The position combo offers what any organisation's persons hold.
    SaveContact(db(), "ABC", p);
    // "ДИР" is now held by two persons, one in each organisation, yet is listed once. It also
    // comes before "МО1", which was stored first, so the list is sorted and not in the order of
    // saving.
    EXPECT_EQ(StoredPositions(db()), QStringList({"ДИР", "МО1"}));
    // The id alone says which person goes; no organisation is passed. The first person of AB must
    // stay.
    DeleteContact(db(), second);
    const QList<ContactPerson> left = ReadContacts(db(), "AB");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].surname, "Смирнова");
}

TEST_P(OrgContactsTest, ContractsNewestFirstWithTheirNumberText)
{
    // Contracts are joined to an organisation by its code in DL_PL_N_USER, the code that
    // CRM_PARTNER_LINKS holds in PL_N_USER, so both organisations are linked before any contract
    // is entered.
    srv::EnsureCrmPartnerLink(db(), "AB");
    srv::EnsureCrmPartnerLink(db(), "ABC");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('АКТИВНЫЙ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ХРАНЕНИЕ')");
    // AB's contracts are entered with the older one first, so newest first cannot come from the
    // order of insertion. The third contract is the newest of all but belongs to ABC: if the
    // organisation were ignored, it would head the list.
    const struct {
        int id, number;
        const char *extra;
        QDate date;
        const char *org;
    } contracts[] = {{1, 12, "/ОХ", QDate(2024, 1, 10), "AB"}, {2, 15, "", QDate(2024, 2, 29), "AB"}, {3, 9, "", QDate(2024, 3, 1), "ABC"}};
    for (const auto &c : contracts) {
        db().exec("INSERT INTO CRM_DOGOVORS (DG_ID, DG_NUMBER, DG_DOPNUMBER, DG_DATE, DG_SUM_RUB, DG_SD_VALUE, DG_TD_VALUE)"
                  " VALUES (:i, :n, :x, :d, 100.5, 'АКТИВНЫЙ', 'ХРАНЕНИЕ')",
                  {{"i", c.id}, {"n", c.number}, {"x", c.extra}, {"d", c.date}});
        // The contract row itself names no organisation; this row alone decides whose list it
        // appears in.
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:i, :o)", {{"i", c.id}, {"o", c.org}});
    }
    const QList<Contract> list = ReadContracts(db(), "AB");
    ASSERT_EQ(list.size(), 2);
    // The additional number is appended as stored, with no separator added: 15 with an empty one
    // gives "15", 12 with "/ОХ" gives "12/ОХ".
    EXPECT_EQ(ContractNumberText(list[0]), "15");
    EXPECT_EQ(ContractNumberText(list[1]), "12/ОХ");
    const OrgCardChoice choice = ContractChoice(OrgCardPick::ContractAct, list[0]);
    EXPECT_TRUE(choice.valid);
    EXPECT_EQ(choice.contractNumber, "15");
    EXPECT_EQ(choice.contractDate, "29.02.2024");
    // The same contract that was valid for the act is refused here, so validity follows from the
    // pick and not from the contract's data.
    EXPECT_FALSE(ContractChoice(OrgCardPick::ThroughAccepted, list[0]).valid);
}

// A TEST_P runs only for the parameters its suite is instantiated with; this line supplies them
// for the tests above.
MAREL_DB_ENGINES(OrgContactsTest);

// Needs no database: the code, the mode and the two choices are worked out from their arguments
// alone.
TEST(OrgCardPicks, EachCodeOpensItsModeAndTakesItsPart)
{
    ContactPerson person;
    // Any id other than 0 would do, as 0 is what a choice holds when it takes no person's id.
    person.id = 7;
    person.position = "ДИР";
    person.surname = "Кузнецов";
    person.name = "Андрей";
    person.patronymic = "Петрович";
    person.document = "паспорт";
    // Each row gives a code, then the expected mode, caption, tab and the parts taken. A tab of -1
    // goes with plain editing, where no tab is asked for. Codes are matched with their case: "ДгС"
    // opens the choice of a contract, while "дгс" falls back to editing just as an empty code
    // does.
    const struct {
        const char *code;
        OrgCardMode mode;
        const char *caption;
        int tab;
        bool takesPerson, takesAttorney, takesContract;
    } cases[] = {
        {"ЧКП", OrgCardMode::ChooseThrough, " Выбор \"Через кого\"", 1, true, true, false},
        {"ЧКР", OrgCardMode::ChooseThrough, " Выбор \"Через кого\"", 1, true, true, false},
        {"МОП", OrgCardMode::ChooseResponsible, " Выбор \"Материально-ответственного\"", 1, true, false, false},
        {"МОР", OrgCardMode::ChooseResponsible, " Выбор \"Материально-ответственного\"", 1, true, false, false},
        {"ДгП", OrgCardMode::ChooseContract, " Выбор договора", 2, false, false, true},
        {"ДгР", OrgCardMode::ChooseContract, " Выбор договора", 2, false, false, true},
        {"ДгА", OrgCardMode::ChooseContract, " Выбор договора", 2, false, false, true},
        {"ДгС", OrgCardMode::ChooseContract, " Выбор договора", 2, false, false, true},
        {"дгс", OrgCardMode::Edit, " Редактирование организации", -1, false, false, false},
        {"", OrgCardMode::Edit, " Редактирование организации", -1, false, false, false},
    };
    for (const auto &c : cases) {
        const OrgCardPick pick = OrgCardPickOf(QString::fromUtf8(c.code));
        EXPECT_EQ(OrgCardModeOf(pick), c.mode) << c.code;
        EXPECT_EQ(OrgCardCaption(OrgCardModeOf(pick)), QString::fromUtf8(c.caption)) << c.code;
        EXPECT_EQ(OrgCardModeTab(OrgCardModeOf(pick)), c.tab) << c.code;
        // Called for each code, also those that take no person; such a choice must come back
        // invalid and with its fields empty.
        const OrgCardChoice chosen = ContactChoice(pick, person);
        EXPECT_EQ(chosen.valid, c.takesPerson) << c.code;
        if (c.takesPerson) {
            EXPECT_EQ(chosen.person, "ДИР: Кузнецов Андрей Петрович") << c.code;
        }
        // Only the "Через кого" picks take the id, the basis and the identity document. The
        // responsible person's picks take the person's text and leave these three at their
        // defaults, although the person here has an id and a document.
        EXPECT_EQ(chosen.personId, c.takesAttorney ? 7 : 0) << c.code;
        // The wording is a blank to be completed in the document: the gaps stand where the number
        // and the date of the power of attorney go, so their spaces are part of the expected
        // value.
        EXPECT_EQ(chosen.basis, c.takesAttorney ? "по доверенности №   от   г." : "") << c.code;
        EXPECT_EQ(chosen.document, c.takesAttorney ? "паспорт" : "") << c.code;
        // An empty contract is enough, because the pick alone decides whether a contract may be
        // taken.
        EXPECT_EQ(ContractChoice(pick, {}).valid, c.takesContract) << c.code;
    }
}

} // namespace
