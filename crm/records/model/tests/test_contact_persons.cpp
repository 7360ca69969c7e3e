// Contact persons: the chooser's text, the refused delete of a linked
// person, and the register that edits CRM_CONTACT_PEOPLE alone under an
// organisation filter.

#include "crm/records/model/ContactPersons.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// The blanks come from two places. Each name part brings one behind it, so the text ends in a
// blank even without a phone; the phone part then starts with a blank of its own, which makes two
// before the dash.
TEST(ContactPersonText, TwoBlanksStandBeforeThePhonesDash)
{
    EXPECT_EQ(ContactPersonText("Иванов", "Иван", "Иванович", ""), "Иванов Иван Иванович ");
    EXPECT_EQ(ContactPersonText("Иванов", "Иван", "Иванович", "123"), "Иванов Иван Иванович  - телефон : 123");
}

// Two persons at A1 and one at B1. Иванов is linked to a contact and therefore cannot be deleted;
// Петров and Сидоров are free.
class ContactPersonsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        for (const char *code : {"A1", "B1"}) {
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Фирма ") + QString::fromUtf8(code)}});
            db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
        }
        // The first element is spelled as std::pair to fix the type of the list; the bare braces
        // after it convert to that type.
        for (const auto &[org, name] : {std::pair{"A1", "Иванов"}, {"A1", "Петров"}, {"B1", "Сидоров"}})
            db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES (:o, :n)",
                      {{"o", QString::fromUtf8(org)}, {"n", QString::fromUtf8(name)}});
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER) VALUES ('A1')");
        // MIN turns the one contact into a single-row result that can stand beside the subquery
        // for the person, so link and ids are put together in one statement.
        db().exec("INSERT INTO CRM_CONTACT_LINKS (CL_CN_ID, CL_CP_ID) SELECT MIN(CN_ID), (SELECT CP_ID FROM CRM_CONTACT_PEOPLE"
                  " WHERE CP_NAME = 'Иванов') FROM CRM_CONTACTS");
    }
    // Looks a person up by surname, so tests need not know which ids the engine gave out.
    int person(const char *name)
    {
        return db().scalar("SELECT CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = :n", {{"n", QString::fromUtf8(name)}}).toInt();
    }
};

// Иванов has a link row and is refused with a message; Петров has none and goes. The link count at
// the end shows that the refusal did not remove the link either.
TEST_P(ContactPersonsTest, ALinkedPersonIsNotDeletedAndAFreeOneIs)
{
    try {
        DeleteContactPerson(db(), person("Иванов"));
        ADD_FAILURE() << "deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нельзя удалить контактное лицо.\n\rОно используется в контактах или истории.");
    }
    DeleteContactPerson(db(), person("Петров"));
    EXPECT_EQ(rowsOf("SELECT CP_NAME FROM CRM_CONTACT_PEOPLE ORDER BY CP_NAME"), "Иванов | Сидоров");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_LINKS"), "1");
}

// Taking over makes a new row under the target organisation and leaves the original alone. An id
// of 0 means that no copy was made.
TEST_P(ContactPersonsTest, APersonOfAnotherOrganisationIsTakenOverAsACopyAndOneOfTheSameIsNot)
{
    // Fills each column with a value of its own, so that a value copied into the wrong column
    // would show in the comparison below.
    db().exec("UPDATE CRM_CONTACT_PEOPLE SET CP_NAME1 = 'Сергей', CP_NAME2 = 'Петрович', CP_POSITION = 'Директор', CP_DEP = 'Сбыт',"
              " CP_PHONE = '111', CP_PHONE1 = '222', CP_PHONE_VID = 'Рабочий', CP_EMAIL = 's@b1.ru', CP_DESCR = 'лпр',"
              " CP_MAIL_GROUP = 'Дилеры', CP_DATE = :d, CP_DATEBRD = :b WHERE CP_NAME = 'Сидоров'",
              {{"d", QDateTime(QDate(2026, 3, 1), QTime(9, 30))}, {"b", QDateTime(QDate(1980, 12, 31), QTime())}});
    // The organisation stands first so that it can be cut off. The three columns that a copy
    // leaves empty stand last, with '-' for NULL, so they form one piece of text at the end.
    const QString columns = "CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION, CP_DEP, CP_PHONE, CP_EMAIL, CP_DESCR,"
                            " CP_DATE, CP_DATEBRD, COALESCE(CP_PHONE1, '-'), COALESCE(CP_PHONE_VID, '-'), COALESCE(CP_MAIL_GROUP, '-')";
    const struct {
        const char *name;
        const char *person;
        const char *code;
        bool copied;
    } cases[] = {
        {"another organisation's person", "Сидоров", "A1", true},
        {"a person of the same organisation", "Петров", "A1", false},
        {"to an organisation without its CRM row yet", "Иванов", "C1", true},
    };
    // The partner exists but has no row in CRM_PARTNER_LINKS, which is the state the third case
    // needs.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('C1', 'Фирма C1')");
    for (const auto &c : cases) {
        const QString before = rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE");
        const int id = TakeOverContactPerson(db(), person(c.person), QString::fromUtf8(c.code));
        EXPECT_EQ(id != 0, c.copied) << c.name;
        // For a person already in the target organisation the row count has to stay the same;
        // there is no new row to compare.
        if (!c.copied) {
            EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE"), before) << c.name;
            continue;
        }
        // rowsOf parts columns with blanks, so section(u' ', 1) drops the organisation, the one
        // value meant to differ. For Сидоров the original ends in "222 Рабочий Дилеры" and the
        // copy in "- - -". Иванов has NULL in those columns, so both sides already end in "- - -"
        // and the replace finds nothing.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT %1 FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id").arg(columns), {{"id", id}}).section(u' ', 1),
                  rowsOf(QStringLiteral("SELECT %1 FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id").arg(columns), {{"id", person(c.person)}})
                          .section(u' ', 1)
                          .replace(QStringLiteral("222 Рабочий Дилеры"), QStringLiteral("- - -")))
            << c.name;
        EXPECT_EQ(rowsOf("SELECT CP_PL_N_USER FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id", {{"id", id}}), c.code) << c.name;
        // One row in either case: for A1 the existing one is not doubled, for C1 the takeover had
        // to create it.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c", {{"c", QString::fromUtf8(c.code)}}), "1") << c.name;
    }
    // The original stays with its organisation.
    EXPECT_EQ(rowsOf("SELECT CP_PL_N_USER, CP_PHONE1 FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Сидоров' ORDER BY CP_ID"), "B1 222 | A1 ");
    // An id that belongs to no person gives 0 and no exception.
    EXPECT_EQ(TakeOverContactPerson(db(), -5, QStringLiteral("A1")), 0);
}

// The register joins in the partner's name for filtering, yet edits must reach the person's table
// alone. Steps build on each other: the sort set here decides which row is first and which is last
// further down.
TEST_P(ContactPersonsTest, TheRegisterUnderAnOrganisationFilterEditsPersonsOnly)
{
    TCrmOtbors otbors;
    TContactPeopleRegister reg(otbors, db());
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    // A sort column saved earlier may not belong to the register. NAME_USER is such a one, and
    // loading falls back to CP_NAME.
    tvrx::TIniStorage(store, "TfContactPeople").WriteString("SortField", "NAME_USER");
    reg.LoadSort(store);
    EXPECT_EQ(reg.SortField(), "CP_NAME"); // no column of the register
    reg.Rebuild();
    EXPECT_EQ(reg.Rows().recordCount(), 3);

    auto *name = otbors.As<TVarStringCompare>("OrgNU");
    // Value and activity are changed as one step. After EndUpdate the register already shows the
    // filtered rows, with no Rebuild call here.
    otbors.BeginUpdate();
    name->SetValue(QStringLiteral("Фирма A1"));
    name->SetActive(true);
    otbors.EndUpdate();
    // Fatal on a wrong count, as the steps below work on particular rows of this result.
    ASSERT_EQ(reg.Rows().recordCount(), 2) << reg.Sql().toStdString();
    EXPECT_TRUE(reg.Caption().startsWith("Контактные лица Имя партнёра")) << reg.Caption().toStdString();
    // The register is already sorted by CP_NAME, so choosing the same column again turns the order
    // round: Петров comes first and Иванов last.
    EXPECT_TRUE(reg.SortBy("CP_NAME"));
    EXPECT_EQ(reg.Rows().fieldByName("CP_NAME").asString(), "Петров");

    // The current row is Петров. The two queries after the post show that his position was written
    // and that no partner name changed.
    reg.Rows().edit();
    reg.Rows().fieldByName("CP_POSITION").setValue(QStringLiteral("Директор"));
    reg.Rows().post();
    EXPECT_EQ(rowsOf("SELECT CP_NAME, CP_POSITION FROM CRM_CONTACT_PEOPLE WHERE CP_POSITION IS NOT NULL"), "Петров Директор");
    EXPECT_EQ(rowsOf("SELECT NAME_USER FROM _PARTNER ORDER BY N_USER"), "Фирма A1 | Фирма B1");

    // The linked one stays, in the grid as in the table.
    reg.Rows().last();
    ASSERT_EQ(reg.Rows().fieldByName("CP_NAME").asString(), "Иванов");
    // The refusal comes before the row leaves the grid, so the data set still counts two rows.
    EXPECT_THROW(reg.Rows().deleteRecord(), mrl::Error);
    EXPECT_EQ(reg.Rows().recordCount(), 2);
    // Adding is refused as well. The check accepts any standard exception, where the delete above
    // has to raise mrl::Error.
    EXPECT_THROW(reg.Rows().append(), std::exception);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE"), "3");
}

// Runs the TEST_P bodies above; the text test at the top is a plain TEST and does not depend on
// it.
MAREL_DB_ENGINES(ContactPersonsTest);

} // namespace
} // namespace crm
