// Contact persons: the case words, rows written at once, the duplicate of
// code and case, and the CRM link made with the first person.

#include "client/ContactPeople.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TEST(ContactPeopleCases, WordsAndLetters)
{
    EXPECT_EQ(PeopleCaseWords().size(), 6);
    // Going from word to letter and back would return the wrong word if two cases shared a letter.
    for (const QString &word : PeopleCaseWords())
        EXPECT_EQ(PeopleCaseWord(PeopleCaseLetter(word)), word);
    EXPECT_EQ(PeopleCaseWord(QStringLiteral("Р")), QStringLiteral("родительный"));
    EXPECT_EQ(PeopleCaseLetter(QStringLiteral("творительный")), QStringLiteral("Т"));
    // An unknown letter or word gives an empty string in both directions, not an error.
    EXPECT_EQ(PeopleCaseWord(QStringLiteral("Z")), QString());
    EXPECT_EQ(PeopleCaseLetter(QStringLiteral("звательный")), QString());
}

// Adds two counterparties to the company database so that tests can tell the rows of one from
// those of the other.
class ContactPeopleTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so the inserts below have to
        // be held back here.
        if (IsSkipped())
            return;
        for (const char *code : {"АЛЬФА", "БЕТА"})
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)"), {{"c", QString::fromUtf8(code)}});
    }
    // Appends a person and posts it; the answer is the refusal's message.
    QString add(TContactPeople &people, const char *code, const char *caseWord, const char *name)
    {
        // The order matters: append makes the new row current, the field values and the case word
        // go into that row, and post tries to write it. An empty answer means it was written.
        auto &rows = people.rows();
        rows.append();
        rows.fieldByName(QStringLiteral("PP_CODE")).setValue(QString::fromUtf8(code));
        people.setCaseWord(QString::fromUtf8(caseWord));
        rows.fieldByName(QStringLiteral("PP_POSITION")).setValue(QStringLiteral("Директор"));
        rows.fieldByName(QStringLiteral("PP_NAME")).setValue(QString::fromUtf8(name));
        return people.post();
    }
    // Counts in the table itself, so a row that exists just in the data set is not included.
    int stored(const char *partner)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_PEOPLE WHERE PP_PL_N_USER = :c"),
                           {{"c", QString::fromUtf8(partner)}})
            .toInt();
    }
};

TEST_P(ContactPeopleTest, RowsAreWrittenAtOnceAndCodeWithCaseIsUniquePerCounterparty)
{
    TContactPeople people;
    people.open(db(), QStringLiteral("АЛЬФА"));
    // Opening the list must not create the link; the first posted person does.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_PARTNER_LINKS").toInt(), 0);
    EXPECT_EQ(add(people, "ДИР", "именительный", "Иванов Иван Иванович"), QString());
    // The first person made the counterparty's CRM link.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'АЛЬФА'").toInt(), 1);
    // The same code is accepted in another case, since the pair of code and case is what must be
    // unique.
    EXPECT_EQ(add(people, "ДИР", "родительный", "Иванова Ивана Ивановича"), QString());
    EXPECT_EQ(add(people, "ДИР", "именительный", "Петров"), QStringLiteral("Такое сочетание кода и падежа уже есть для выбранной организации"));
    // The refused row stays in editing for correction.
    EXPECT_EQ(people.rows().state(), mrl::data::DataSetState::Insert);
    // Drops the refused row, which leaves the two accepted ones in the table.
    people.rows().cancel();
    EXPECT_EQ(stored("АЛЬФА"), 2);

    TContactPeople other;
    other.open(db(), QStringLiteral("БЕТА"));
    // The pair ДИР and именительный is already used by АЛЬФА, yet it is accepted here because
    // uniqueness holds within one counterparty.
    EXPECT_EQ(add(other, "ДИР", "именительный", "Сидоров"), QString());
    EXPECT_EQ(other.rows().recordCount(), 1);

    // Reopened: the rows come back; a deletion is written at once.
    people.open(db(), QStringLiteral("АЛЬФА"));
    ASSERT_EQ(people.rows().recordCount(), 2);
    people.rows().first();
    // No post follows, so the count falling from 2 to 1 shows that the deletion reached the table
    // by itself. The row of БЕТА stays.
    people.rows().deleteRecord();
    EXPECT_EQ(stored("АЛЬФА"), 1);
    EXPECT_EQ(stored("БЕТА"), 1);
}

TEST_P(ContactPeopleTest, ALetterOutsideTheTableIsKeptWhenOtherColumnsChange)
{
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('АЛЬФА')");
    // The row is inserted by SQL because no case word leads to the letter Z.
    db().exec("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME)"
              " VALUES ('АЛЬФА', 'БУХ', 'Z', 'Бухгалтер', 'Смирнова')");
    TContactPeople people;
    people.open(db(), QStringLiteral("АЛЬФА"));
    auto &rows = people.rows();
    EXPECT_EQ(PeopleCaseWord(rows.fieldByName(QStringLiteral("PP_TYPE")).asString()), QString());
    rows.edit();
    // This word has no letter, and neither has the stored Z a word. Setting it must leave PP_TYPE
    // alone; writing the empty letter would lose the Z when the name is saved.
    people.setCaseWord(QStringLiteral("звательный"));
    rows.fieldByName(QStringLiteral("PP_NAME")).setValue(QStringLiteral("Смирнова Анна"));
    EXPECT_EQ(people.post(), QString());
    EXPECT_EQ(db().scalar("SELECT PP_TYPE || '/' || PP_NAME FROM CRM_PARTNER_PEOPLE").toString(), QStringLiteral("Z/Смирнова Анна"));
}

// Google Test runs TEST_P bodies for the parameters a suite is instantiated with, so the fixture
// has to be named here.
MAREL_DB_ENGINES(ContactPeopleTest);

} // namespace
