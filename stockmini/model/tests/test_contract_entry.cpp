// The contract dialog's store: one main contract per organisation, the
// number pair unique across organisations, a refusal changing nothing,
// empty dates as NULL, the login's CRM user recorded, and a delete taking
// the links of its own pair only.

#include "stockmini/model/ContractEntry.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Adds organisations, CRM users and the status and type lists to the custodial database, so that a
// save can succeed and a refusal has the one cause its test sets up.
class ContractEntryTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        // A skip in the base class only leaves the base SetUp, so it has to be checked again
        // before the database is used.
        if (IsSkipped())
            return;
        // One code is the beginning of the other, so a lookup that compared only a prefix would
        // mix up the two organisations.
        for (const char *code : {"AB", "ABC"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :c, 'Т')", {{"c", code}});
        // A second active user, inserted first: a store that took just any user, or the first one,
        // would record the wrong id.
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('другой', 'Другой', :a)", {{"a", true}});
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, 'Кладовщик', :a)",
                  {{"l", mrl::db::LoginCatalogue(db()).currentUser()}, {"a", true}});
        user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_NAME = 'Кладовщик'").toInt();
        // Inserted against the alphabet, so the default "first by value" differs from the first
        // row inserted. The types below are set up the same way.
        for (const char *s : {"ДЕЙСТВУЕТ", "АКТИВНЫЙ"})
            db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES (:v)", {{"v", QString::fromUtf8(s)}});
        for (const char *t : {"ХРАНЕНИЕ", "АРЕНДНЫЙ"})
            db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES (:v)", {{"v", QString::fromUtf8(t)}});
    }

    ContractDraft draft(const QString &number, const QString &extra = {}, bool main = false)
    {
        // Starting from the dialog's defaults gives the draft a valid status and type; a test then
        // changes only what it is about.
        ContractDraft d = NewContractDraft(db());
        d.number = number;
        d.extraNumber = extra;
        d.main = main;
        d.date = QDate(2026, 3, 1);
        return d;
    }

    // Numbers of all the organisation's main contracts. Two marked at once would show as "1 | 2",
    // so comparing with a single number also proves that there is no second one.
    QString mains(const QString &org)
    {
        return rowsOf("SELECT D.DG_NUMBER FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                      " WHERE L.DL_PL_N_USER = '"
                      + org + "' AND D.DG_SPECIAL_MARKS = 'Основной' ORDER BY D.DG_NUMBER");
    }

    // Gives the message of an mrl::Error, or an empty text when nothing was thrown, so a missing
    // refusal fails the comparison too. Other exceptions pass through and fail the test.
    QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }

    int user = 0;
};

TEST_P(ContractEntryTest, ANewContractStartsAsTheDialogShowsIt)
{
    const ContractDraft d = NewContractDraft(db());
    EXPECT_EQ(d.status, "АКТИВНЫЙ"); // the first by value
    EXPECT_EQ(d.type, "АРЕНДНЫЙ");
    EXPECT_EQ(d.sum, "0.00");
    EXPECT_FALSE(d.main);
    EXPECT_FALSE(d.date.isValid());
    EXPECT_EQ(ContractStatuses(db()), QStringList({"АКТИВНЫЙ", "ДЕЙСТВУЕТ"}));
}

TEST_P(ContractEntryTest, EmptyMasksStoreNullAndAnEmptyStatusTheDefault)
{
    ContractDraft d = draft("17", "/ОХ");
    // A date mask that holds only its dots and blanks counts as no date. The begin date is never
    // set and must end up as NULL as well.
    d.date = MaskedDate("  .  .    ", "Дата");
    d.end = MaskedDate("31.12.2026", "Дата окончания");
    d.status.clear();
    d.type = " ";
    d.sum = "1500.50";
    d.description = "Хранение зерна";
    const int id = SaveContract(db(), "ABC", 0, d);
    // COALESCE turns NULL into the word null, which tells it apart from an empty text. The blank
    // type " " is replaced by the default just like the cleared status.
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, COALESCE(CAST(DG_DATE AS varchar(30)), 'null'),"
                     " COALESCE(CAST(DG_DATE_BEGIN AS varchar(30)), 'null'), DG_SD_VALUE, DG_TD_VALUE, DG_DESCR,"
                     " COALESCE(DG_NOTE, 'null'), COALESCE(DG_SPECIAL_MARKS, 'null') FROM CRM_DOGOVORS"),
              "17 /ОХ null null АКТИВНЫЙ АРЕНДНЫЙ Хранение зерна null null");
    // Sum and end date are compared as values, so the check does not depend on how a database
    // engine prints them.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT DG_SUM_RUB FROM CRM_DOGOVORS").toDouble(), 1500.5);
    EXPECT_EQ(db().scalar("SELECT DG_DATE_END FROM CRM_DOGOVORS").toDate(), QDate(2026, 12, 31));
    // Recorded as the login's own CRM user, created and changed.
    EXPECT_EQ(rowsOf("SELECT DG_CREATE_US_ID, DG_CORR_US_ID FROM CRM_DOGOVORS"), QString("%1 %1").arg(user));
    EXPECT_EQ(rowsOf("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = " + QString::number(id)), "ABC");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'ABC'"), "1");
    // Edited: the dates emptied again.
    ContractDraft e = DraftOf(ReadContracts(db(), "ABC").value(0));
    // The draft gives the sum back with two decimals, as the dialog shows it.
    EXPECT_EQ(e.sum, "1500.50");
    e.end = {};
    e.note = "продлён";
    // Id 0 creates a contract, any other id changes that one and is returned again.
    EXPECT_EQ(SaveContract(db(), "ABC", id, e), id);
    EXPECT_EQ(rowsOf("SELECT COALESCE(CAST(DG_DATE_END AS varchar(30)), 'null'), DG_NOTE FROM CRM_DOGOVORS"), "null продлён");
    // The text fits the mask, but February has no such day. The second argument supplies the field
    // name in the message.
    EXPECT_EQ(refusal([] { MaskedDate("31.02.2026", "Дата"); }), "Поле «Дата»: «31.02.2026» не является датой.");
}

TEST_P(ContractEntryTest, OneMainContractPerOrganisationAndARefusalKeepsTheOldOne)
{
    // Contract 1 of ABC is main until contract 2 is saved as main; contract 5 belongs to AB and
    // must not be affected by either.
    const int first = SaveContract(db(), "ABC", 0, draft("1", "", true));
    SaveContract(db(), "AB", 0, draft("5", "", true));
    const int second = SaveContract(db(), "ABC", 0, draft("2", "", true));
    EXPECT_EQ(mains("ABC"), "2");
    EXPECT_EQ(mains("AB"), "5"); // another organisation's main stays
    // Marked again on editing: the other loses it.
    ContractDraft d = DraftOf(ReadContracts(db(), "ABC").value(1));
    // Stops the test if the second entry is not contract 1, since the draft is saved below under
    // the id of that contract.
    ASSERT_EQ(d.number, "1");
    d.main = true;
    SaveContract(db(), "ABC", first, d);
    EXPECT_EQ(mains("ABC"), "1");

    // Refused saves marking main leave the old main marked.
    const struct {
        // Id 0 tries a new contract, second tries to change contract 2. The pair "5" without an
        // additional number belongs to AB, so both attempts show that pairs are unique across
        // organisations. An additional number does not make up for a missing number.
        ContractDraft draft;
        int id;
        const char *message;
    } refused[] = {
        {draft("5", "", true), 0, "Введенная комбинация номера и доп.номера уже существует!"},
        {draft("", "/2", true), 0, "Введите номер договора."},
        {draft("99999999999", "", true), 0, "Номер договора должен быть целым числом не больше 2147483647: «99999999999»"},
        {draft("5", "", true), second, "Введенная комбинация номера и доп.номера уже существует!"},
        {[&] {
             // Only the status is wrong here, so the refusal can come from nothing else.
             ContractDraft x = draft("3", "", true);
             x.status = "НЕТ ТАКОГО";
             return x;
         }(),
         0, "Поле < Статус договора > должно содержать значение существующее в справочнике."},
    };
    // Each draft asks to be main. A save that unmarked the old main contract and was refused
    // afterwards would leave the list of mains empty.
    for (const auto &r : refused) {
        EXPECT_EQ(refusal([&] { SaveContract(db(), "ABC", r.id, r.draft); }), QString::fromUtf8(r.message)) << r.draft.number.toStdString();
        EXPECT_EQ(mains("ABC"), "1") << r.draft.number.toStdString();
    }
    // Contracts 1, 2 and 5: none of the refused saves left a row.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "3");
    // The same number with another additional number is another pair.
    SaveContract(db(), "AB", 0, draft("1", "/ОХ"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "4");
}

TEST_P(ContractEntryTest, ALoginWithoutACrmUserStoresNothing)
{
    // Moves the CRM user to another login, so the current login matches none although users still
    // exist.
    db().exec("UPDATE CRM_USERS SET US_LOGIN = 'третий' WHERE US_ID = :u", {{"u", user}});
    // Only part of the message is compared; the count below then shows that the refusal came
    // without a stored contract.
    EXPECT_TRUE(refusal([&] { SaveContract(db(), "ABC", 0, draft("1")); }).contains("не заведён в CRM"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "0");
}

TEST_P(ContractEntryTest, ADeleteTakesItsLinksAndItsOwnPairsDocumentsOnly)
{
    // The two other contracts each share one half of the deleted pair: 7 without an additional
    // number, and 8 with "/ОХ". A delete that matched only one half would take their documents
    // too.
    const int gone = SaveContract(db(), "ABC", 0, draft("7", "/ОХ", true));
    SaveContract(db(), "ABC", 0, draft("7"));
    SaveContract(db(), "AB", 0, draft("8", "/ОХ"));
    // These documents point to a contract by its number pair, not by its id. Two belong to the
    // deleted pair and one to each of the others.
    const struct {
        int number;
        const char *extra;
    } documents[] = {{7, "/ОХ"}, {7, "/ОХ"}, {7, ""}, {8, "/ОХ"}};
    for (const auto &d : documents)
        db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER) VALUES (1, :n, :x)",
                  {{"n", d.number}, {"x", QString::fromUtf8(d.extra)}});
    DeleteContract(db(), gone);
    EXPECT_EQ(rowsOf("SELECT D.DG_NUMBER, L.DL_PL_N_USER FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                     " ORDER BY D.DG_NUMBER"),
              "7 ABC | 8 AB");
    // Counted directly, because the join above would not show a link whose contract is gone.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = " + QString::number(gone)), "0");
    // The first two documents are gone. The double blank after 7 is the column separator followed
    // by the empty additional number.
    EXPECT_EQ(rowsOf("SELECT DS_DG_NUMBER, DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC ORDER BY DS_DG_NUMBER, DS_DG_DOPNUMBER"),
              "7  | 8 /ОХ");
    EXPECT_EQ(ReadContracts(db(), "ABC").size(), 1);
}

MAREL_DB_ENGINES(ContractEntryTest);

} // namespace
