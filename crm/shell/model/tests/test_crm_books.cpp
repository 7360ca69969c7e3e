// MarelCRM's reference books: the fixed list and its queries, what typing
// does to a value, each refusal in the books' words over several books, and
// the change of a contract type in one transaction.

#include "crm/shell/model/CrmBooks.h"

#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

// Turns a refusal into a comparable text. An action that wrongly succeeds gives "(none)", which
// matches no expected message; an exception of another type is not caught and fails the test.
QString messageOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QStringLiteral("(none)");
}

// Rights of user 1 with just these items granted. The values stay null because the presence of the
// key is what grants; an empty list grants nothing.
tvrx::TSecurityRights holding(const QList<int> &items)
{
    QHash<int, QVariant> g;
    for (int i : items)
        g.insert(i, QVariant());
    return tvrx::TSecurityRights::Granted(1, g);
}

// Needs no database: only the fixed list and the query texts built from it are looked at.
TEST(CrmBooks, OnlyTheListedBooksAndTheirOwnQueries)
{
    EXPECT_EQ(FindCrmBook("USERS"), nullptr);
    // The lookup ignores case. A name outside the list gives nullptr, as "USERS" does, so only
    // listed names may be dereferenced.
    EXPECT_EQ(FindCrmBook("crm_spr_prior")->sort, "PR_ORDER");
    // byOrder matters only for a book with a sort column: CRM_SPR_PRIOR changes from PR_VALUE to
    // PR_ORDER. SCM_PRICENAME has none and GOROD's INT1 is a code, so both stay sorted by their
    // value even when byOrder is true.
    const struct {
        const char *table;
        bool byOrder;
        const char *sql;
    } cases[] = {
        {"CRM_SPR_PRIOR", false, "SELECT PR_VALUE,PR_ORDER FROM CRM_SPR_PRIOR ORDER BY PR_VALUE"},
        {"CRM_SPR_PRIOR", true, "SELECT PR_VALUE,PR_ORDER FROM CRM_SPR_PRIOR ORDER BY PR_ORDER"},
        {"SCM_PRICENAME", true, "SELECT PRN_NAME FROM SCM_PRICENAME ORDER BY PRN_NAME"},
        {"GOROD", true, "SELECT SIGNIFIC,INT1 FROM GOROD ORDER BY SIGNIFIC"},
        {"CRM_SPR_REGION", true, "SELECT RG_VALUE,RG_ORDER,RG_DESCR FROM CRM_SPR_REGION ORDER BY RG_ORDER"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrmBookSelect(*FindCrmBook(c.table), c.byOrder), c.sql) << c.table;
    EXPECT_EQ(FindCrmSpecialBook(4)->search, "IO_VALUE");
    EXPECT_EQ(FindCrmSpecialBook(9), nullptr);
}

class CrmBooksTest : public marel::testing::CompanyDbTest {
protected:
    // By default the editor turns typed text into upper case and holds all three rights; a test
    // passes a shorter list to meet a refusal. The table must be a listed book, as the found
    // pointer is dereferenced.
    TCrmBookEditor editor(const char *table, bool upper = true, const QList<int> &rights = {kBookAdd, kBookEdit, kBookDelete})
    {
        return TCrmBookEditor(db(), *FindCrmBook(table), holding(rights), upper);
    }
};

TEST_P(CrmBooksTest, TypedValuesAreCleanedAndEachRefusalToldByKind)
{
    // Cleaning removes the double quotes and then, if asked, raises the case: "срочно" in quotes
    // is stored as СРОЧНО. With upper off only the quotes go, so Россия keeps its small letters.
    editor("CRM_SPR_PRIOR").Insert({{"PR_VALUE", "\"срочно\""}, {"PR_ORDER", 2}});
    editor("CRM_SPR_COUNTRY", false).Insert({{"CT_VALUE", "Россия \"РФ\""}});
    editor("SCM_PRICENAME").Insert({{"PRN_NAME", "оптовая"}});
    EXPECT_EQ(rowsOf("SELECT PR_VALUE, PR_ORDER FROM CRM_SPR_PRIOR"), "СРОЧНО 2");
    EXPECT_EQ(rowsOf("SELECT CT_VALUE FROM CRM_SPR_COUNTRY"), "Россия РФ");

    // The type and the status go in before the contract that refers to them. That contract is what
    // makes both values "used" in the cases below.
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('ДЕЙСТВУЕТ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ПОСТАВКА')");
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_TD_VALUE, DG_SD_VALUE) VALUES (1, 'ПОСТАВКА', 'ДЕЙСТВУЕТ')");
    // The lambdas run only in the loop below, after the rows they rely on are in place. A repeated
    // key and a repeated unique value are told in different words, as are a used value renamed and
    // one deleted.
    const struct Case {
        const char *name;
        std::function<void()> run;
        QString message;
    } cases[] = {
        {"a repeated key", [&] { editor("CRM_SPR_PRIOR").Insert({{"PR_VALUE", "срочно"}}); }, "Такая запись уже есть"},
        {"a repeated unique value", [&] { editor("SCM_PRICENAME").Insert({{"PRN_NAME", "\"Оптовая\""}}); },
         "Такое значение уже есть."},
        {"only quotes", [&] { editor("CRM_SPR_TYPE_TASK").Insert({{"TT_VALUE", "\"\"\""}}); }, "Значение должно быть не пустым."},
        {"a used value renamed", [&] { editor("CRM_SPR_TYPE_DOGOVORA").Update("ПОСТАВКА", {{"TD_VALUE", "ПРОДАЖА"}}); },
         "Нельзя удалить или изменить. Запись используется в других таблицах.\n\rПопробуйте изменить через кнопочку <Изменить>."},
        {"a used value deleted", [&] { editor("CRM_SPR_STATUS_DOGOVORA").Delete("ДЕЙСТВУЕТ"); },
         "Нельзя удалить. Запись используется в других таблицах."},
        {"a code that is no number", [&] { editor("GOROD").Insert({{"SIGNIFIC", "Тула"}, {"INT1", "7a"}}); },
         "Поле <Код> должно содержать целое число."},
        {"no right to add", [&] { editor("CRM_SPR_PRIOR", true, {kBookEdit}).CheckInsert(); },
         "Вам запрещено добавление записей справочников."},
        {"no right to edit", [&] { editor("CRM_SPR_PRIOR", true, {kBookAdd}).CheckEdit(); },
         "Вам запрещена коррекция записей справочников."},
        {"no right to delete", [&] { editor("CRM_SPR_PRIOR", true, {}).CheckDelete(); },
         "Вам запрещено удаление записей справочников."},
    };
    // Each case must leave the tables as they were, because the later ones and the counts after
    // the loop build on the same rows.
    for (const Case &c : cases)
        EXPECT_EQ(messageOf(c.run), c.message) << c.name;
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SPR_TYPE_TASK"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM GOROD WHERE SIGNIFIC = 'ТУЛА'"), "0");
    // Spaces around a number are dropped, so " 71 " is stored as 71, while "7a" was refused above
    // without leaving a row.
    editor("GOROD").Insert({{"SIGNIFIC", "Тула"}, {"INT1", " 71 "}});
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC, INT1 FROM GOROD WHERE SIGNIFIC = 'ТУЛА'"), "ТУЛА 71");
    // The first argument is the key as stored, already cleaned; the new values are typed text and
    // go through the cleaning again. The key itself may change, since no other row refers to it.
    editor("CRM_SPR_PRIOR").Update("СРОЧНО", {{"PR_VALUE", "не срочно"}, {"PR_ORDER", 3}});
    EXPECT_EQ(rowsOf("SELECT PR_VALUE, PR_ORDER FROM CRM_SPR_PRIOR"), "НЕ СРОЧНО 3");
    editor("CRM_SPR_PRIOR").Delete("НЕ СРОЧНО");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SPR_PRIOR"), "0");
}

TEST_P(CrmBooksTest, TheBooksOfTheirOwnQueryAreEditedByTheirShownColumns)
{
    // These books are found by a mode number and not by a table name. The mode must be a known
    // one, because the pointer is dereferenced.
    const auto special = [&](int mode, bool upper = true) {
        return TCrmBookEditor(db(), *FindCrmSpecialBook(mode), holding({kBookAdd, kBookEdit, kBookDelete}), upper);
    };
    // ORGANIZ_KT is typed as an empty text and stored as NULL, which COALESCE shows as "-". An
    // empty text in the column would show as nothing.
    special(1).Insert({{"SIGNIFIC", "к-1"}, {"NAME_KONTR", "\"Поставка\" 2026"}, {"ORGANIZ_KT", ""}});
    // Upper case is off so that the code stays "Usd"; the rename to "USD" below depends on that.
    special(2, false).Insert({{"CODVALUT", "Usd"}, {"NAMEVALUT", "Доллар \"США\""}});
    special(3).Insert({{"MN_NAME", "\"завод\""}});
    special(4).Insert({{"IO_VALUE", "выставка"}, {"IO_COD", "в1"}});
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC, NAME_KONTR, COALESCE(ORGANIZ_KT, '-') FROM _KONTRCT"), "К-1 ПОСТАВКА 2026 -")
        << "an emptied text is no value";
    EXPECT_EQ(rowsOf("SELECT CODVALUT, NAMEVALUT, COALESCE(RELCOD, '-') FROM VALUTCOD WHERE CODVALUT = 'Usd'"), "Usd Доллар США -");
    EXPECT_EQ(rowsOf(FindCrmSpecialBook(3)->query), "ЗАВОД");
    EXPECT_EQ(rowsOf(FindCrmSpecialBook(4)->query), "ВЫСТАВКА В1");

    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('ДЕЙСТВУЕТ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ПОСТАВКА')");
    // The contract refers to the currency by the code "Usd", which makes it a used record for the
    // last two cases.
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_TD_VALUE, DG_SD_VALUE, DG_CODVALUT) VALUES (1, 'ПОСТАВКА', 'ДЕЙСТВУЕТ', 'Usd')");
    // Values are compared after cleaning: "Завод" becomes ЗАВОД and meets the stored one. "Usd" to
    // "USD" differs only in case, yet it changes the key the contract points to and is refused.
    const struct Case {
        const char *name;
        std::function<void()> run;
        QString message;
    } cases[] = {
        {"a repeated contract", [&] { special(1).Insert({{"SIGNIFIC", "К-1"}}); }, "Такая запись уже есть"},
        {"a repeated manufacturer", [&] { special(3).Insert({{"MN_NAME", "Завод"}}); }, "Такое значение уже есть."},
        {"a currency without its name", [&] { special(2).Insert({{"CODVALUT", "EUR"}, {"NAMEVALUT", "\"\""}}); },
         "Значение должно быть не пустым."},
        {"a used currency's code changed", [&] { special(2, false).Update("Usd", {{"CODVALUT", "USD"}, {"NAMEVALUT", "Доллар"}}); },
         "Нельзя удалить или изменить. Запись используется в других таблицах.\n\rПопробуйте изменить через кнопочку <Изменить>."},
        {"a used currency deleted", [&] { special(2).Delete("Usd"); }, "Нельзя удалить. Запись используется в других таблицах."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageOf(c.run), c.message) << c.name;
    // One row is left of the three codes asked for: neither EUR nor USD was written, and the
    // refused update did not change the name either.
    EXPECT_EQ(rowsOf("SELECT CODVALUT, NAMEVALUT FROM VALUTCOD WHERE CODVALUT IN ('Usd', 'USD', 'EUR')"), "Usd Доллар США");

    // The record is found by its shown value ВЫСТАВКА, and both columns are replaced in one call.
    special(4).Update("ВЫСТАВКА", {{"IO_VALUE", "сайт"}, {"IO_COD", "c2"}});
    special(3).Delete("ЗАВОД");
    EXPECT_EQ(rowsOf(FindCrmSpecialBook(4)->query), "САЙТ C2");
    EXPECT_EQ(rowsOf(FindCrmSpecialBook(3)->query), "");
}

// The change touches the book and the contracts together, so the test looks at both tables after a
// refusal and after a success.
TEST_P(CrmBooksTest, AContractTypeChangesWithItsContractsOrNotAtAll)
{
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('ДЕЙСТВУЕТ')");
    // Both types get the sort number 5, so that a number lost in the change can be seen.
    for (const char *t : {"ПОСТАВКА", "АРЕНДА"})
        db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE, TD_ORDER) VALUES (:t, 5)", {{"t", QString::fromUtf8(t)}});
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_TD_VALUE, DG_SD_VALUE) VALUES (1, 'ПОСТАВКА', 'ДЕЙСТВУЕТ')");
    TCrmBookEditor types = editor("CRM_SPR_TYPE_DOGOVORA");
    // "аренда" is raised to АРЕНДА, which the book already has. The contract and both types must
    // then be as before, and no transaction may stay open on the connection.
    EXPECT_EQ(messageOf([&] { types.ChangeContractType("ПОСТАВКА", "аренда"); }), "Такая запись уже есть");
    EXPECT_EQ(rowsOf("SELECT DG_TD_VALUE FROM CRM_DOGOVORS"), "ПОСТАВКА");
    EXPECT_EQ(rowsOf("SELECT TD_VALUE FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_VALUE"), "АРЕНДА | ПОСТАВКА");
    EXPECT_FALSE(db().inTransaction());
    types.ChangeContractType("ПОСТАВКА", "\"продажа\"");
    EXPECT_EQ(rowsOf("SELECT DG_TD_VALUE FROM CRM_DOGOVORS"), "ПРОДАЖА");
    // COALESCE would show a missing number as -1, so the 0 is a stored zero: ПРОДАЖА does not take
    // over the 5 of ПОСТАВКА, while the untouched АРЕНДА keeps its own.
    EXPECT_EQ(rowsOf("SELECT TD_VALUE, COALESCE(TD_ORDER, -1) FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_VALUE"),
              "АРЕНДА 5 | ПРОДАЖА 0") << "the sort number is not carried over";
}

TEST_P(CrmBooksTest, TheDemoFillsEveryBookOnceAndTheSourcesWithTheirSubgroups)
{
    srv::FillDemoCrmBooks(db());
    QStringList counts;
    // The counts are kept in the list's order, and the loop after the second fill finds each book
    // again by the same index.
    for (const TCrmBook &b : CrmPlainBooks()) {
        counts << rowsOf(QStringLiteral("SELECT COUNT(*) FROM %1").arg(b.table));
        EXPECT_GE(counts.last().toInt(), 2) << b.table.toStdString();
    }
    srv::FillDemoCrmBooks(db()); // a second run adds nothing
    for (qsizetype i = 0; i < counts.size(); ++i)
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM %1").arg(CrmPlainBooks()[i].table)), counts[i]);
    for (int mode : {3, 4})
        EXPECT_NE(rowsOf("SELECT COUNT(*) FROM (" + FindCrmSpecialBook(mode)->query + ") T"), "0") << mode;
    // LEFT JOIN keeps a source without subgroups, and COUNT over SI2_VALUE skips its NULL, so it
    // would show 0 here instead of disappearing.
    EXPECT_EQ(rowsOf("SELECT SI_VALUE, COUNT(SI2_VALUE) FROM CRM_SPR2_SOURCE_INFO LEFT JOIN CRM_SPR2_SOURCE_INFO2 ON SI2_SI_ID = SI_ID"
                     " GROUP BY SI_VALUE ORDER BY SI_VALUE"),
              "ВЫСТАВКА 2 | ИНТЕРНЕТ 1");
}

TEST_P(CrmBooksTest, TheMachineryBooksListTheDirectoryAndTellTheOrganisationOfAMachine)
{
    // Attached to an organisation, attached only to a contact, attached to nothing.
    for (const char *row : {"КРАН|К-3", "ПОГРУЗЧИК|П-1", "ТЯГАЧ|Т-2"}) {
        // "КРАН|К-3" splits into the machine's name, stored in both tables, and its ID_TEH.
        const QStringList f = QString::fromUtf8(row).split(u'|');
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:v)", {{"v", f[0]}});
        db().exec("INSERT INTO VID_TOVR_PROP (VIN, ID_TEH, N_H) VALUES (:v, :i, 1.5)", {{"v", f[0]}, {"i", f[1]}});
    }
    // In this table ID_TEH holds the machine's name and ID_V its holder, whose kind TableLink
    // tells. ТЯГАЧ's holder is spelled like another machine, so a query that mixed up the two
    // columns would show it.
    db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES ('СТРОЙ', 'КРАН', '_Partner'),"
              " ('17', 'ПОГРУЗЧИК', 'CONTACTS'), ('ПОГРУЗЧИК', 'ТЯГАЧ', 'CONTACTS')");
    // The book's query becomes a subquery M from which single columns are picked. Both texts go
    // into one arg call, which does not look for place markers inside the inserted text.
    const auto listed = [&](int mode, const char *columns) {
        return rowsOf(QStringLiteral("SELECT %1 FROM (%2) M").arg(QLatin1String(columns),
                                                                  CrmSpecialBookSelect(*FindCrmSpecialBook(mode), db().dialect())));
    };
    // VinID joins the name and ID_TEH with "-?-": КРАН and К-3 give КРАН-?-К-3.
    EXPECT_EQ(listed(5, "VinID, N_H"), "КРАН-?-К-3 1.5 | ПОГРУЗЧИК-?-П-1 1.5 | ТЯГАЧ-?-Т-2 1.5") << "by ID_TEH";
    // КРАН is left out because _Partner holds it; a link to a contact does not count as an
    // organisation.
    EXPECT_EQ(listed(6, "VIN"), "ПОГРУЗЧИК | ТЯГАЧ") << "only what no organisation holds";
    EXPECT_EQ(listed(6, "COUNT(*)"), "2");
    // Only КРАН has an organisation. СТРОЙ is a holder and no machine, so it finds nothing, and
    // the last name is compared as a whole text, its quotes included.
    const struct {
        const char *vin, *organisation;
    } cases[] = {{"КРАН", "СТРОЙ"}, {"ПОГРУЗЧИК", ""}, {"ТЯГАЧ", ""}, {"СТРОЙ", ""}, {"КРАН' OR '1'='1", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MachineOrganization(db(), QString::fromUtf8(c.vin)), QString::fromUtf8(c.organisation)) << c.vin;
}

TEST_P(CrmBooksTest, AGroupGoesWithItsSubgroups)
{
    // An unknown book gives nullptr here as well; SOURCE_INFO is listed, so its pointer may be
    // dereferenced.
    EXPECT_EQ(FindTwoLevelBook("CITY"), nullptr);
    const TTwoLevelBook &sources = *FindTwoLevelBook("SOURCE_INFO");
    EXPECT_EQ(TwoLevelSubgroupsSelect(sources),
              "SELECT SI2_SI_ID, SI2_VALUE FROM CRM_SPR2_SOURCE_INFO2 WHERE SI2_SI_ID = :g ORDER BY SI2_VALUE");
    TTwoLevelBookEditor edit(db(), sources, holding({kBookAdd, kBookEdit, kBookDelete}), true);
    // InsertGroup returns the new group's id, by which subgroups are added and groups renamed or
    // deleted; a subgroup is named by that id together with its own value.
    const int fair = edit.InsertGroup("\"выставка\"");
    const int web = edit.InsertGroup("интернет");
    edit.InsertSubgroup(fair, "крокус");
    edit.InsertSubgroup(fair, "экспоцентр");
    edit.InsertSubgroup(web, "крокус"); // the same name under another group
    // Cuts the id out of the column list so that only names are compared. The WHERE part has
    // "SI2_SI_ID = " without the comma and stays, so :g still works.
    const auto subgroups = [&](int group) {
        return rowsOf(TwoLevelSubgroupsSelect(sources).replace("SI2_SI_ID, ", ""), {{"g", group}});
    };
    EXPECT_EQ(subgroups(fair), "КРОКУС | ЭКСПОЦЕНТР");
    // A name may repeat under another group but not within its own. 9999 is no group's id, so the
    // reference fails, and that is told in the same words as a used record.
    const struct Case {
        const char *name;
        std::function<void()> run;
        QString message;
    } cases[] = {
        {"a repeated group", [&] { edit.InsertGroup("Выставка"); }, "Такая запись уже есть"},
        {"a repeated subgroup", [&] { edit.InsertSubgroup(fair, "Крокус"); }, "Такая запись уже есть"},
        {"a subgroup of no group", [&] { edit.InsertSubgroup(9999, "сайт"); },
         "Нельзя удалить или изменить. Запись используется в других таблицах.\n\rПопробуйте изменить через кнопочку <Изменить>."},
        {"an empty group", [&] { edit.InsertGroup("\"\""); }, "Значение должно быть не пустым."},
        {"a group renamed to another's name", [&] { edit.RenameGroup(web, "выставка"); }, "Такая запись уже есть"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageOf(c.run), c.message) << c.name;
    // After all refusals the two groups keep their names, so the rename of "web" left nothing
    // behind.
    EXPECT_EQ(rowsOf(TwoLevelGroupsSelect(sources).replace("SI_ID, ", "")), "ВЫСТАВКА | ИНТЕРНЕТ");

    // A subgroup is addressed by its stored name, КРОКУС. After the rename that name is left only
    // under "web", where the next line deletes it.
    edit.RenameSubgroup(fair, "КРОКУС", "крокус экспо");
    edit.DeleteSubgroup(web, "КРОКУС");
    EXPECT_EQ(subgroups(web), "") << "a group without subgroups";
    // "fair" still has two subgroups and "web" none, so the count of 0 below shows that they went
    // with their group, while ИНТЕРНЕТ stays.
    edit.DeleteGroup(fair);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SPR2_SOURCE_INFO2"), "0");
    EXPECT_EQ(rowsOf(TwoLevelGroupsSelect(sources).replace("SI_ID, ", "")), "ИНТЕРНЕТ");
}

// googletest runs TEST_P bodies only for a fixture that is instantiated, so this line is needed
// once for the fixture; the plain TEST above does not depend on it.
MAREL_DB_ENGINES(CrmBooksTest);

} // namespace
} // namespace crm
