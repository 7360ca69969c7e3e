// The counterparty register's type tabs and list statement: which rows the
// database answers for a tab, the criteria, the rights and the user.

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/counterparties/model/PartnerCodes.h"
#include "tvrx_cs/counterparties/model/PartnerList.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

// The order matters: each caption's place is its tab number, so "Поставщики" is tab 3 and "Мои
// фирмы" tab 5. Extra types follow from tab 6.
const QString kStandardPages = QStringLiteral("Все,Партнеры,Дилеры,Поставщики,Покупатели,Мои фирмы");

// Grants each right except those listed. The list is captured by value because the returned check
// outlives the argument.
TRightCheck denying(QStringList denied)
{
    return [denied](const QString &code) { return !denied.contains(code, Qt::CaseInsensitive); };
}

// The six standard tabs and two extra types make eight. Extra names and letters pair up by
// position: the second name, "Перевозчики", gets the second letter "З" and the right OrgList2.
TEST(PartnerTypes, TabsLettersAndRightsIncludeExtraTypes)
{
    const TPartnerTypes types = TPartnerTypes::fromSettings(kStandardPages, QStringLiteral("Банки,Перевозчики"),
                                                            QStringLiteral("БЗ"));
    ASSERT_EQ(types.count(), 8);
    EXPECT_EQ(types.tab(0).right, QStringLiteral("OrgVse"));
    // The first tab stands for every type, so it has no letter to filter by.
    EXPECT_EQ(types.letterOfTab(0), QString());
    EXPECT_EQ(types.letterOfTab(5), QStringLiteral("Я"));
    EXPECT_EQ(types.tab(7).caption, QStringLiteral("Перевозчики"));
    EXPECT_EQ(types.letterOfTab(7), QStringLiteral("З"));
    EXPECT_EQ(types.tab(7).right, QStringLiteral("OrgList2"));
    EXPECT_EQ(types.typeName(QStringLiteral("Т")), QStringLiteral("Поставщики"));
    EXPECT_EQ(types.typeName(QStringLiteral("Б")), QStringLiteral("Банки"));
    // An unknown letter gives an empty name, not an error.
    EXPECT_EQ(types.typeName(QStringLiteral("Q")), QString());
    // Refused rights are turned into the type letters to hide: OrgMoi gives "Я" and OrgList1, the
    // first extra type, gives "Б".
    EXPECT_EQ(types.deniedLetters(denying({"OrgMoi", "OrgList1"})), (QStringList{"Я", "Б"}));
    // A missing extra letter drops its name; a short caption list falls back.
    const TPartnerTypes shortTypes = TPartnerTypes::fromSettings(QStringLiteral("Все,Партнеры"), QStringLiteral("А,Б"),
                                                                 QStringLiteral("А"));
    // Two extra names with one letter leave one extra tab, hence 6 + 1 = 7. Two standard captions
    // are too few, so the built-in ones are used and tab 4 still has its name.
    EXPECT_EQ(shortTypes.count(), 7);
    EXPECT_EQ(shortTypes.tab(4).caption, QStringLiteral("Покупатели"));
    // Eight rows: five standard letters, then the row for partners without a type with an empty
    // letter, then the two extras. The tab for all types has no row.
    const auto rows = types.typeTableRows();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.at(4), std::make_pair(QStringLiteral("Я"), QStringLiteral("Моя орган-я")));
    EXPECT_EQ(rows.at(5), std::make_pair(QString(), QStringLiteral("Отсутствует")));
    EXPECT_EQ(rows.at(7), std::make_pair(QStringLiteral("З"), QStringLiteral("Перевозчики")));
}

TEST(PartnerTypes, StartTabFallsBackToTheFirstAllowedStandardTab)
{
    // The wanted tab is kept if its right is granted. If not, the search begins at tab 0: with
    // tabs 0 and 1 refused the answer is 2, and -1 says that no standard tab may be opened.
    const TPartnerTypes types = TPartnerTypes::fromSettings(kStandardPages, {}, {});
    EXPECT_EQ(types.startTab(3, denying({})), 3);
    EXPECT_EQ(types.startTab(3, denying({"OrgPost"})), 0);
    EXPECT_EQ(types.startTab(0, denying({"OrgVse", "OrgPart"})), 2);
    EXPECT_EQ(types.startTab(0, denying({"OrgVse", "OrgPart", "OrgDil", "OrgPost", "OrgPokup", "OrgMoi"})), -1);
}

TEST(PartnerVisibility, RightsAndUserNameDecide)
{
    // The denied right narrows the view. The department is the part of the user name from "#" on,
    // so a name without it, like "ivanov", sees everything even when the department right is
    // refused. Spaces around the name are dropped before it is compared.
    const struct {
        const char *user;
        QStringList denied;
        TPartnerVisibility::Kind kind;
        const char *value;
    } cases[] = {
        {"ivanov ", {"NSpect_org_view"}, TPartnerVisibility::OwnContactType, "ivanov"},
        {"ivanov#sales", {"NSpect_org_otd_view"}, TPartnerVisibility::Department, "#sales"},
        {"ivanov", {"NSpect_org_otd_view"}, TPartnerVisibility::All, ""},
        {"ivanov#sales", {}, TPartnerVisibility::All, ""},
    };
    for (const auto &c : cases) {
        const TPartnerVisibility v = TPartnerVisibility::decide(QString::fromUtf8(c.user), denying(c.denied));
        EXPECT_EQ(v.kind, c.kind) << c.user;
        EXPECT_EQ(v.value, QString::fromUtf8(c.value)) << c.user;
    }
}

TEST(PartnerListCaption, ShowsTheActiveCriteria)
{
    TPartnerCriteria criteria;
    EXPECT_EQ(PartnerListCaption(criteria), QStringLiteral("Справочник организаций"));
    // The last value is the kind of match: 1 searches inside the text and is shown between percent
    // signs, 0 compares the whole value and is shown bare.
    criteria.items[TPartnerCriteria::Name] = {true, QStringLiteral("Рога"), 1};
    criteria.items[TPartnerCriteria::Inn] = {true, QStringLiteral("7714"), 0};
    criteria.controlDateActive = true;
    criteria.firstDate = QDate(2024, 1, 1);
    criteria.lastDate = QDate(2024, 2, 1);
    EXPECT_EQ(PartnerListCaption(criteria),
              QStringLiteral("Организации  Имя орг. =%Рога%, ИНН =7714, Контр. срок <01.01.2024-01.02.2024>"));
    // With the columns' own labels.
    const QStringList labels{"Наименование", "Адрес", "Индекс", "Рег.N", "Валюта", "ИНН/КПП", "Город", "Тип", "Вид", "Срок"};
    EXPECT_EQ(PartnerListCaption(criteria, labels),
              QStringLiteral("Организации  Наименование =%Рога%, ИНН/КПП =7714, Срок <01.01.2024-01.02.2024>"));
}

TEST(PartnerChooser, ExitKeepsTheRegisterOpenOnlyForWaitingCallers)
{
    for (int code : {1, 11, 12, 201, 203})
        EXPECT_TRUE(PartnerCallerKeepsRegisterOpen(code)) << code;
    for (int code : {0, 999, 5})
        EXPECT_FALSE(PartnerCallerKeepsRegisterOpen(code)) << code;
}

// Runs the generated statement against a real database, since the visible rows depend on how the
// engine treats NULL, wildcards and dates.
class PartnerListTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this test
        // the inserts below would go on without a usable database.
        if (IsSkipped())
            return;
        // Each row serves a case: "%" and "_" in names test literal search, "#Видно всем#" marks
        // rows that every user sees, and "ivanov#salesmen" separates an exact contact from a
        // department match. The control days differ so that a period picks out single rows.
        const struct {
            const char *code, *type, *name, *contact, *inn;
            int controlDay;
        } rows[] = {
            {"СУП1", "Т", "Поставщик 100%", "ivanov", "7714000001", 10},
            {"СУП2", "Т", "Поставщик_два", "#Видно всем#", "7714000002", 11},
            {"КУП1", "К", "Покупатель Один", "petrov#sales", "7714000003", 12},
            {"МОЯ", "Я", "Своя фирма", "#Видно всем#", "7714000004", 3},
            {"БЕЗ", "", "Без типа", "ivanov#salesmen", "7714000005", 4},
            {"БАНК", "Б", "Банк экстра", "sidorov", "7714000006", 5},
        };
        for (const auto &r : rows)
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, CP_2, PST_B_USER, REALIZ, KNTRS_USER)"
                                     " VALUES (:c, :t, :n, :k, :i, :r, :d)"),
                      {{"c", QString::fromUtf8(r.code)},
                       {"t", QString::fromUtf8(r.type)},
                       {"n", QString::fromUtf8(r.name)},
                       {"k", QString::fromUtf8(r.contact)},
                       {"i", QString::fromUtf8(r.inn)},
                       {"r", false},
                       {"d", QDateTime(QDate(2024, 3, r.controlDay), QTime(12, 0))}});
        // The insert above wrote an empty string; NULL is the harder case, because a plain
        // comparison with a letter is neither true nor false for it and would drop the row.
        db().exec(QStringLiteral("UPDATE _PARTNER SET MY_ORGANIZ = NULL WHERE N_USER = :c"), {{"c", QStringLiteral("БЕЗ")}});
        db().exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", QStringLiteral("КУП1")}});
        db().exec(QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, :d)"), {{"d", QStringLiteral("Опт")}});
        // The database assigns the group's number, so it is read back as the largest one right
        // after the insert. Another insert in between would make this the wrong group.
        m_group = db().scalar(QStringLiteral("SELECT MAX(GR_ID) FROM CRM_GROUPS")).toInt();
        // КУП1 becomes the one partner in a group; the cases for any group and no group rest on
        // that.
        db().exec(QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)"),
                  {{"g", m_group}, {"c", QStringLiteral("КУП1")}});
    }

    // Follows the same path for each case: types, statement, bound parameters, rows. The first
    // column has to be N_USER, and the order of the rows is kept, so sorting is compared too.
    QStringList codes(const TPartnerListRequest &request, const TRightCheck &allowed)
    {
        // A single extra type, so "Банки" is tab 6 and its right is OrgList1.
        const TPartnerTypes types = TPartnerTypes::fromSettings(kStandardPages, QStringLiteral("Банки"), QStringLiteral("Б"));
        const TPartnerListQuery q = BuildPartnerListQuery(types, request, allowed, db().dialect());
        mrl::db::Query query(db(), q.sql);
        query.bindAll(q.params);
        query.exec();
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    int m_group = 0;
};

TEST_P(PartnerListTest, TheDatabaseAnswersOnlyTheVisibleRows)
{
    // A refused type disappears from the first tab as well, while the untyped БЕЗ stays, having no
    // letter to refuse. The contact "ivanov" must match in full, so "ivanov#salesmen" is left out,
    // but the department "#sales" is found inside it. Among buyers nobody is without a group,
    // because КУП1 is the one buyer.
    const struct {
        const char *what;
        int tab;
        TPartnerVisibility visibility;
        QStringList denied;
        int group;
        QStringList expected; // in N_USER order
    } cases[] = {
        {"all tab, all rights", 0, {}, {}, kAllPartnerGroups, {"БАНК", "БЕЗ", "КУП1", "МОЯ", "СУП1", "СУП2"}},
        {"suppliers tab", 3, {}, {}, kAllPartnerGroups, {"СУП1", "СУП2"}},
        {"extra type tab", 6, {}, {}, kAllPartnerGroups, {"БАНК"}},
        {"no own firms on all", 0, {}, {"OrgMoi"}, kAllPartnerGroups, {"БАНК", "БЕЗ", "КУП1", "СУП1", "СУП2"}},
        {"only untyped and allowed extra",
         0,
         {},
         {"OrgPart", "OrgDil", "OrgPost", "OrgPokup", "OrgMoi"},
         kAllPartnerGroups,
         {"БАНК", "БЕЗ"}},
        {"extra type denied", 0, {}, {"OrgList1"}, kAllPartnerGroups, {"БЕЗ", "КУП1", "МОЯ", "СУП1", "СУП2"}},
        {"own contact type", 0, {TPartnerVisibility::OwnContactType, "ivanov"}, {}, kAllPartnerGroups,
         {"МОЯ", "СУП1", "СУП2"}},
        {"department", 0, {TPartnerVisibility::Department, "#sales"}, {}, kAllPartnerGroups, {"БЕЗ", "КУП1", "МОЯ", "СУП2"}},
        {"a user name with a quote", 0, {TPartnerVisibility::OwnContactType, "o'brien"}, {}, kAllPartnerGroups,
         {"МОЯ", "СУП2"}},
        {"in no group", 4, {}, {}, kPartnersWithoutGroup, {}},
        {"in any group", 0, {}, {}, kPartnersInAnyGroup, {"КУП1"}},
        {"without group on all", 0, {}, {}, kPartnersWithoutGroup, {"БАНК", "БЕЗ", "МОЯ", "СУП1", "СУП2"}},
    };
    for (const auto &c : cases) {
        TPartnerListRequest request;
        request.tab = c.tab;
        request.visibility = c.visibility;
        request.group = c.group;
        // Rights are passed separately from the visibility, so a case can vary either without the
        // other.
        EXPECT_EQ(codes(request, denying(c.denied)), c.expected) << c.what;
    }
    TPartnerListRequest group;
    // A real group number in place of the special constants narrows the list to that group's
    // members.
    group.group = m_group;
    EXPECT_EQ(codes(group, denying({})), QStringList{"КУП1"});
}

TEST_P(PartnerListTest, CriteriaAreBoundAndMatchTheirTextLiterally)
{
    // Match 0 compares the whole value, 1 searches inside it. As a wildcard "_" would find all six
    // rows; as a plain character it finds СУП2 alone.
    const struct {
        const char *what;
        int criterion;
        const char *text;
        int match;
        QStringList expected;
    } cases[] = {
        {"full name", TPartnerCriteria::Name, "Своя фирма", 0, {"МОЯ"}},
        {"partial, any case", TPartnerCriteria::Name, "покупатель", 1, {"КУП1"}},
        {"percent is a percent", TPartnerCriteria::Name, "100%", 1, {"СУП1"}},
        {"underscore is an underscore", TPartnerCriteria::Name, "_", 1, {"СУП2"}},
        {"a quote finds nothing and breaks nothing", TPartnerCriteria::Name, "' OR '1'='1", 1, {}},
        {"ИНН", TPartnerCriteria::Inn, "7714000006", 0, {"БАНК"}},
        {"contact type", TPartnerCriteria::ContactType, "#sales", 1, {"БЕЗ", "КУП1"}},
    };
    for (const auto &c : cases) {
        TPartnerListRequest request;
        request.criteria.items[c.criterion] = {true, QString::fromUtf8(c.text), c.match};
        EXPECT_EQ(codes(request, denying({})), c.expected) << c.what;
    }
    TPartnerListRequest dates;
    dates.criteria.controlDateActive = true;
    dates.criteria.firstDate = QDate(2024, 3, 3);
    // The stored times are at noon. Comparing with midnight at the start of 4 March would lose
    // БЕЗ, so the last day has to count in full.
    dates.criteria.lastDate = QDate(2024, 3, 4);
    EXPECT_EQ(codes(dates, denying({})), (QStringList{"БЕЗ", "МОЯ"})) << "control dates, days inclusive";
    // A sort column from a stored layout is checked against the list.
    TPartnerListRequest sorted;
    sorted.tab = 3;
    // The column name is recognised in lower case too.
    sorted.sortColumn = QStringLiteral("name_user");
    EXPECT_EQ(codes(sorted, denying({})), (QStringList{"СУП1", "СУП2"}));
    // Text that names no column must still give the same two rows in the same order, not a failed
    // statement.
    sorted.sortColumn = QStringLiteral("NAME_USER DESC; DROP TABLE _PARTNER");
    EXPECT_EQ(codes(sorted, denying({})), (QStringList{"СУП1", "СУП2"}));
}

// TEST_P bodies run only for an instantiated suite, so this line has to stay with the fixture.
MAREL_DB_ENGINES(PartnerListTest);

} // namespace

namespace {

TEST(PartnerCodes, ProposalsFromTheName)
{
    // The first proposal drops quotes, raises the letters and keeps eight characters; the retry
    // keeps six and adds the seconds in two digits. At 10:20:07 "ООО Альфа" gives "ООО АЛЬФ" and
    // then "ООО АЛ07".
    const struct {
        const char *name;
        const char *first;
        const char *retry; // at 10:20:07
    } cases[] = {
        {"\"Ромашка\" и партнеры", "РОМАШКА ", "РОМАШК07"},
        {"ООО Альфа", "ООО АЛЬФ", "ООО АЛ07"},
        {"  ип", "ИП", "ИП07"},
        {"\"\"", "", "07"},
    };
    for (const auto &c : cases) {
        // The table shows the eight-character cut with its trailing space, "РОМАШКА ", while the
        // code itself comes without it, so the expected value is trimmed.
        EXPECT_EQ(DefaultPartnerCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.first).trimmed()) << c.name;
        EXPECT_EQ(RetryPartnerCode(QString::fromUtf8(c.name), QTime(10, 20, 7)), QString::fromUtf8(c.retry)) << c.name;
    }
    // An entered code gets the same cleaning: spaces around it and the quote inside it go, and the
    // letters are raised.
    EXPECT_EQ(srv::NormalizePartnerCode(QStringLiteral(" o\"neil ")), QStringLiteral("ONEIL"));
}

} // namespace
