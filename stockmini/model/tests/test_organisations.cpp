// stockmini's organisations: the tabs by type letter, a deletion refused
// while documents, archived documents or payments name the organisation
// (and otherwise taking its contact persons along), the own firm marked
// alone without touching another code's additional index, the main
// contract.

#include "stockmini/model/Organisations.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Starts each test with seven organisations in three type letters. DOC, ARC and PAY are each named
// by one record in a different table, while AB and ABC are named by none, so a refused deletion
// points to the table that caused it.
class OrganisationsTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The index column covers three situations: SKLAD's index equals its own code, which marks
        // it as the own firm; ABC has a different additional index that must survive a change of
        // that mark; the others have an empty one.
        const struct {
            const char *code, *name, *type, *index;
        } orgs[] = {{"AB", "Иванов", "Т", ""},    {"ABC", "Петров", "Т", "AB-2"}, {"SKLAD", "Склад", "Я", "SKLAD"},
                    {"SKLAD2", "Склад 2", "Я", ""}, {"DOC", "С накладной", "К", ""}, {"ARC", "С архивом", "К", ""},
                    {"PAY", "С платежом", "К", ""}};
        for (const auto &o : orgs)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, INDEX_USER) VALUES (:c, :n, :t, :i)",
                      {{"c", o.code}, {"n", o.name}, {"t", o.type}, {"i", o.index}});
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD) VALUES (1, 'П', 'DOC', :w)", {{"w", w}});
        db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD) VALUES (2, 'С', 'ARC', :w)", {{"w", w}});
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ORG_PREDM) VALUES (3, 'PAY')");
    }

    // Runs a tab's query with its own parameters and returns the first column in the order of the
    // result. The comparisons with QStringList below therefore check the order of the codes as
    // well as their presence.
    QStringList codes(int tab)
    {
        const GoodsQuery q = OrganisationsQuery(tab);
        mrl::db::Query r(db(), q.sql);
        r.bindAll(q.params);
        r.exec();
        QStringList list;
        while (r.next())
            list << r.value(0).toString();
        return list;
    }
};

TEST_P(OrganisationsTest, TheTabsByTypeLetter)
{
    // Tab 0 does not filter by type and lists all seven. Tabs 3 and 5 show the letters 'Т' and
    // 'Я', and tab 1 stands for a letter none of the seven has.
    EXPECT_EQ(codes(0).size(), 7);
    EXPECT_EQ(codes(3), QStringList({"AB", "ABC"}));
    EXPECT_EQ(codes(5), QStringList({"SKLAD", "SKLAD2"}));
    EXPECT_TRUE(codes(1).isEmpty());
}

TEST_P(OrganisationsTest, ADeletionIsRefusedWhileAnythingNamesTheOrganisation)
{
    for (const char *used : {"DOC", "ARC", "PAY"}) {
        try {
            DeleteOrganisation(db(), QString::fromUtf8(used));
            // Reached only if the deletion went through. It records the failure without leaving
            // the loop, so the remaining codes are still tried.
            ADD_FAILURE() << used;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Удаление не возможно, имеются документы с этой организацией!") << used;
        }
        // The refusal must come with the row still in place, not after a partial deletion.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", used}}), "1") << used;
    }
    // A contact person does not block the deletion the way documents and payments do; the person
    // goes together with the organisation.
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('AB', 'Сидоров')");
    DeleteOrganisation(db(), "AB");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'AB'"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = 'AB'"), "0");
}

TEST_P(OrganisationsTest, TheOwnFirmIsMarkedAlone)
{
    // The mark is an index equal to the code. Moving it clears SKLAD's index and sets SKLAD2's,
    // while ABC keeps "AB-2" because that index is not its own code.
    SetOwnFirm(db(), "SKLAD2");
    EXPECT_EQ(rowsOf("SELECT N_USER, INDEX_USER FROM _PARTNER WHERE INDEX_USER <> '' ORDER BY N_USER"),
              "ABC AB-2 | SKLAD2 SKLAD2");
    // An unknown code must throw without losing the existing mark: the query after it still finds
    // SKLAD2, so the old mark is not left cleared when no new one can be set.
    EXPECT_THROW(SetOwnFirm(db(), "НЕТ"), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT N_USER FROM _PARTNER WHERE INDEX_USER = N_USER"), "SKLAD2");
}

TEST_P(OrganisationsTest, TheMainContract)
{
    // An organisation without contracts gives an empty number and no error.
    EXPECT_EQ(FindMainContract(db(), "AB").number, "");
    srv::EnsureCrmPartnerLink(db(), "AB");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('ДЕЙСТВУЕТ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ХРАНЕНИЕ')");
    // The class template deduces const char* for the literals, so both tuples have one type, as a
    // braced list in a range-for requires. The two contracts share a date and the main one comes
    // second, so neither the date nor taking the first row would find it; the mark "Основной"
    // does.
    for (const auto &[id, number, mark] : {std::tuple{1, 1, "Прочий"}, std::tuple{2, 7, "Основной"}}) {
        db().exec("INSERT INTO CRM_DOGOVORS (DG_ID, DG_NUMBER, DG_DOPNUMBER, DG_TD_VALUE, DG_SD_VALUE, DG_DATE,"
                  " DG_SPECIAL_MARKS) VALUES (:i, :n, '/2', 'ХРАНЕНИЕ', 'ДЕЙСТВУЕТ', :d, :m)",
                  {{"i", id}, {"n", number}, {"d", QDate(2024, 1, 15)}, {"m", mark}});
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:i, 'AB')", {{"i", id}});
    }
    const MainContract c = FindMainContract(db(), "AB");
    // Number 7 and additional number "/2" are joined as they stand.
    EXPECT_EQ(c.number, "7/2");
    EXPECT_EQ(c.date, "15.01.2024");
    EXPECT_EQ(FindMainContract(db(), "ABC").number, "");
}

MAREL_DB_ENGINES(OrganisationsTest);

} // namespace
