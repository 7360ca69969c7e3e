// The organisation cards' save: the code the server gives a new organisation
// (its name, the name's stem with a counter, the next number), a taken code
// or ИНН refused with nothing written, the group and the curator of a new
// one in the same transaction, a field's text as its value, and the
// machinery attached to an organisation.

#include "crm/organizations/model/OrganizCard.h"
#include "crm/organizations/model/OrganizPageStorage.h"
#include "server/partners/PartnerProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks the save of an organisation card end to end, then the text, type and tab rules around it.
// The fixture's cases take a company database: they seed rows by plain SQL, save through
// SaveOrganizCard and read the tables back, with refusal() turning a thrown error into text that
// can be compared. The two OrganizCardValues cases on types and tabs, like the one on field texts,
// use no database and walk tables of inputs. Cases inside one table share the rows saved before
// them, so their order and the seeded codes matter.
class OrganizCardTest : public marel::testing::CompanyDbTest {
public:
    // Runs before each case of the fixture, so a case can save or call srv::PartnerCodeFromName
    // without installing the procedures itself.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
    }
    // Inserts straight into _PARTNER, past SaveOrganizCard, so the code lands exactly as given and
    // no refusal can apply. An omitted ИНН is bound as an empty string, not as a null one.
    void org(const char *code, const char *name, const char *inn = "")
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, PST_B_USER, REALIZ, DOLG, REGIS_USER) VALUES (:c, :n, :i, :f, 0, 0)",
                  {{"c", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}, {"i", QString::fromUtf8(inn)}, {"f", false}});
    }
    // A snapshot for before-and-after comparison: sorted by code, so equal rows give equal text.
    // It holds codes and names only; a change in another column does not show in it.
    QString partners() { return rowsOf("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"); }
    // The error text of Save, empty when it saved.
    QString refusal(const std::function<void()> &save)
    {
        // Only mrl::Error counts as a refusal. Any other exception leaves the helper and fails the
        // case.
        try {
            save();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
};

// The seeded codes set up the collisions. "Альфа-Трейд" cuts to "АЛЬФА-ТР", which is taken, so the
// stem "АЛЬФА" gets a three-digit counter; 000 is taken as well, hence АЛЬФА001. For numbers, 99
// sorts after 100 as text, so the expected 101 holds only if codes are compared as numbers and
// "ABC" is passed over.
TEST_P(OrganizCardTest, ANewOrganisationGetsItsCodeFromTheServer)
{
    org("АЛЬФА-ТР", "Другая");
    org("ГАММА", "Гамма");
    org("АЛЬФА000", "Первая копия");
    org("100", "Сотая");
    org("ABC", "Буквы");
    org("99", "Девяносто девятая");
    // A null storedName skips the check of the name. The quotes fall away after the cut to eight:
    // the first eight characters of the "Дельта" name are the word with both its quotes, giving
    // ДЕЛЬТА, while dropping the quotes first would give "ДЕЛЬТА П". The blank name is filled from
    // INFORM_PAR cut to 50 characters, and its code from the first eight of that text.
    const struct {
        const char *what;
        const char *code, *name, *inform;
        bool numeric;
        const char *stored, *storedName;
    } cases[] = {
        {"a typed code as stored", " \"бета\" ", "Бета", "", false, "БЕТА", "Бета"},
        {"a free name's first eight characters", "", "\"Дельта\" плюс", "", false, "ДЕЛЬТА", nullptr},
        {"a name whose eight are taken: the stem's first free number", "", "Альфа-Трейд", "", false, "АЛЬФА001", "Альфа-Трейд"},
        {"a blank name from the additional information", "", "  ", "Ромашка, цветочный магазин на углу улиц Ленина и Мира в центре",
         false, "РОМАШКА,", "Ромашка, цветочный магазин на углу улиц Ленина и М"},
        {"the next number among 100, ABC and 99", "", "Числовая", "", true, "101", "Числовая"},
        {"latin letters upper-cased", "", "zeta ltd", "", false, "ZETA LTD", "zeta ltd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TOrganizCardSave how;
        how.numericCode = c.numeric;
        // The two ways of making a code are set as opposites. The first row has codeFromName on as
        // well, yet its typed code is the one stored: a typed code goes before a made one.
        how.codeFromName = !c.numeric;
        const QString stored = SaveOrganizCard(db(),
                                               {{"N_USER", QString::fromUtf8(c.code)},
                                                {"NAME_USER", QString::fromUtf8(c.name)},
                                                {"INFORM_PAR", QString::fromUtf8(c.inform)}},
                                               how);
        const QString expected = QString::fromUtf8(c.stored).remove(u'"');
        EXPECT_EQ(stored, expected);
        if (c.storedName) {
            EXPECT_EQ(db().scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c", {{"c", stored}}).toString(),
                      QString::fromUtf8(c.storedName));
        }
    }
    // Asks the server's function directly, without a save. ГАММА was seeded and no ГАММА code with
    // a counter exists yet, so this shows that the counter starts at 000.
    EXPECT_EQ(srv::PartnerCodeFromName(db(), QStringLiteral("Гамма")), QStringLiteral("ГАММА000"));
}

// Three refusals come first and must leave _PARTNER as it was; the saves that must pass follow,
// since they change the rows the refusals depend on.
TEST_P(OrganizCardTest, ATakenCodeOrInnIsRefusedAndNothingIsWritten)
{
    org("АЛЬФА", "Альфа", "7701000001");
    // The second ИНН belongs to АЛЬФА too, but sits in _PARTNER_PL. The uniqueness check has to
    // look in both tables, which the loop over the two numbers proves.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, PST_B_USER) VALUES ('АЛЬФА', 'Доп', '7701000002')");
    const QString before = partners();
    TOrganizCardSave how;
    // The code is typed in lower case and the refusal names it in upper case: the comparison is
    // made on the code as it would be stored, not as typed.
    EXPECT_EQ(refusal([&] { SaveOrganizCard(db(), {{"N_USER", "альфа"}, {"NAME_USER", "Новая"}}, how); }),
              QStringLiteral("Уже существует организация c таким именем <АЛЬФА>, измените его!"));
    how.innUnique = true;
    for (const char *inn : {"7701000001", "7701000002"})
        EXPECT_FALSE(refusal([&] {
                         SaveOrganizCard(db(), {{"N_USER", "БЕТА"}, {"NAME_USER", "Бета"}, {"PST_B_USER", QString::fromLatin1(inn)}}, how);
                     }).isEmpty())
            << inn;
    // Compared once after all three refusals, so a row left by any of them would show here.
    EXPECT_EQ(partners(), before);
    // Its own ИНН and a blank one pass; without the switch any does.
    how.oldCode = QStringLiteral("АЛЬФА");
    // With oldCode set this is an edit. 7701000002 is found in _PARTNER_PL, but on the
    // organisation's own row, so it is no duplicate although innUnique is still on.
    EXPECT_EQ(SaveOrganizCard(db(), {{"N_USER", "АЛЬФА"}, {"NAME_USER", "Альфа"}, {"PST_B_USER", "7701000002"}}, how),
              QStringLiteral("АЛЬФА"));
    // Resetting the whole structure also clears oldCode; otherwise the next save would be taken
    // for an edit of АЛЬФА.
    how = {};
    how.innUnique = true;
    // An ИНН of spaces counts as none given and is not put to the uniqueness check as a value.
    EXPECT_EQ(SaveOrganizCard(db(), {{"N_USER", "ГАММА"}, {"NAME_USER", "Гамма"}, {"PST_B_USER", "   "}}, how), QStringLiteral("ГАММА"));
    how.innUnique = false;
    EXPECT_EQ(SaveOrganizCard(db(), {{"N_USER", "ДЕЛЬТА"}, {"NAME_USER", "Дельта"}, {"PST_B_USER", "7701000001"}}, how),
              QStringLiteral("ДЕЛЬТА"));
}

TEST_P(OrganizCardTest, ANewOrganisationJoinsItsGroupAndGetsItsCuratorInOneTransaction)
{
    // The curator is found by the login of the connection, so CRM_USERS needs an active row with
    // exactly this login before the save.
    const QString login = mrl::db::LoginCatalogue(db()).currentUser();
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, 'Я', :a)", {{"l", login}, {"a", true}});
    const int user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    mrl::db::Query g(db(), "INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
    // Has to be named before exec(): it tells the query which generated column lastInsertId() will
    // give back.
    g.returnId("GR_ID");
    g.exec();
    const int group = g.lastInsertId().toInt();
    TOrganizCardSave how;
    how.targetGroup = group;
    how.addCurator = true;
    EXPECT_EQ(SaveOrganizCard(db(), {{"N_USER", "НОВАЯ"}, {"NAME_USER", "Новая"}, {"INFORM_PAR", "Заметка"}}, how),
              QStringLiteral("НОВАЯ"));
    EXPECT_EQ(rowsOf("SELECT GL_PL_N_USER FROM CRM_GROUP_LINKS WHERE GL_GR_ID = :g", {{"g", group}}), QStringLiteral("НОВАЯ"));
    // The flag is bound as a bool, so the statement needs no engine's own spelling of true.
    EXPECT_EQ(db().scalar("SELECT MN_US_ID FROM CRM_MANAGERS WHERE MN_PL_N_USER = 'НОВАЯ' AND MN_KURATOR = :k", {{"k", true}}).toInt(),
              user);
    // Read back through ReadOrganizCard, not by SQL, so that saving and reading are checked to
    // agree on the field.
    EXPECT_EQ(ReadOrganizCard(db(), QStringLiteral("НОВАЯ")).value("INFORM_PAR").toString(), QStringLiteral("Заметка"));
    // A group deleted meanwhile: named in the refusal, the organisation not saved either.
    how.targetGroup = group + 1000;
    // Only one group was inserted, so group + 1000 is the id of none. The refusal carries that id
    // in place of a name.
    EXPECT_EQ(refusal([&] { SaveOrganizCard(db(), {{"N_USER", "ВТОРАЯ"}, {"NAME_USER", "Вторая"}}, how); }),
              QStringLiteral("Ошибка прикрепления организации к группе <%1>").arg(group + 1000));
    // The group's failure has to undo the organisation as well: an empty result means that no row
    // of ВТОРАЯ stayed behind.
    EXPECT_EQ(rowsOf("SELECT N_USER FROM _PARTNER WHERE N_USER = 'ВТОРАЯ'"), QString());
    // An edit changes the row only: no second link, no curator.
    how = {};
    // oldCode alone turns the save into an edit. The group and the curator are asked for again on
    // purpose, and the two counts below must still be 1.
    how.oldCode = QStringLiteral("НОВАЯ");
    how.targetGroup = group;
    how.addCurator = true;
    // The edit starts from the full card as read, the way a card is opened, changed and saved;
    // only the phone and the credit differ.
    QVariantMap values = ReadOrganizCard(db(), QStringLiteral("НОВАЯ"));
    values["TEL1_USER"] = QStringLiteral("123-45-67");
    // A null of type Double, not an invalid variant: the field is present in the map and has to be
    // written as NULL.
    values["KREDIT"] = QVariant(QMetaType(QMetaType::Double));
    SaveOrganizCard(db(), values, how);
    // One query checks both changes: the phone comes back only if KREDIT is NULL in the same row.
    EXPECT_EQ(rowsOf("SELECT TEL1_USER FROM _PARTNER WHERE N_USER = 'НОВАЯ' AND KREDIT IS NULL"), QStringLiteral("123-45-67"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_GROUP_LINKS"), QStringLiteral("1"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MANAGERS"), QStringLiteral("1"));
    // Gone meanwhile: its own refusal.
    db().exec("DELETE FROM CRM_MANAGERS");
    db().exec("DELETE FROM CRM_GROUP_LINKS");
    db().exec("DELETE FROM CRM_PARTNER_INFO");
    db().exec("DELETE FROM CRM_PARTNER_LINKS");
    // The organisation's own row goes last, after the links and managers that name it by its code.
    db().exec("DELETE FROM _PARTNER");
    EXPECT_TRUE(ReadOrganizCard(db(), QStringLiteral("НОВАЯ")).isEmpty());
    // `how` still holds oldCode НОВАЯ, so this is an edit of a row that is gone. It must be
    // refused, not turned into an insert of a new organisation.
    EXPECT_TRUE(refusal([&] { SaveOrganizCard(db(), values, how); }).contains(QStringLiteral("уже нет в справочнике")));
}

// A link joins an organisation to a kind of machinery (VIN). Attaching ТРАКТОР twice must leave
// one link, so with КОМБАЙН the table holds two rows, not three.
TEST_P(OrganizCardTest, MachineryIsAttachedOnceAndDetachedByItsLinkOnly)
{
    org("АЛЬФА", "Альфа");
    // The machinery book's rows by kind (VIN), each machine by its ID_TEH.
    for (const char *kind : {"ТРАКТОР", "КОМБАЙН"})
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:k)", {{"k", QString::fromUtf8(kind)}});
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME, ID_TEH) VALUES ('ТРАКТОР', 'Трактор', 'ТР-1'), ('КОМБАЙН', 'Комбайн', 'КМ-1')");
    // Runs the statement of the machinery list itself for АЛЬФА and joins its second column, the
    // ID_TEH. The tractor is attached first, but КМ-1 is expected first: the rows do not come in
    // the order of attaching.
    const auto shown = [&] {
        mrl::db::Query q(db(), OrganizMachinerySql());
        q.bind("Partner", QStringLiteral("АЛЬФА"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.value(1).toString();
        return rows.join(u' ');
    };
    AttachOrganizMachinery(db(), "АЛЬФА", "ТРАКТОР");
    AttachOrganizMachinery(db(), "АЛЬФА", "ТРАКТОР");
    AttachOrganizMachinery(db(), "АЛЬФА", "КОМБАЙН");
    EXPECT_EQ(shown(), QStringLiteral("КМ-1 ТР-1"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TOVR_PROP_LINK"), QStringLiteral("2"));
    DetachOrganizMachinery(db(), "АЛЬФА", "ТРАКТОР");
    EXPECT_EQ(shown(), QStringLiteral("КМ-1"));
    // Detaching removes the link only; both machines stay in the book and can be attached again.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VID_TOVR_PROP"), QStringLiteral("2"));
}

// Bodies of TEST_P run only once their suite is instantiated with parameters, so a fixture without
// such a line would run none of its cases.
MAREL_DB_ENGINES(OrganizCardTest);

// Typed text becomes a field's value by the field's type. Numbers take a comma or a point and lose
// outer spaces, a blank number or date becomes a typed null, and plain text keeps its spaces. A
// word, a number as large as 1e300 and a day that does not exist, 31.02, are refused by an
// exception.
TEST(OrganizCardValues, TextsOfTheEditsAreCheckedAsTheirFieldsValues)
{
    const struct {
        const char *field, *text;
        // Three outcomes in one variant: a value to compare, a valid but null one for a cleared
        // field, and an invalid one for a refusal.
        QVariant value; // invalid: refused
    } cases[] = {
        {"KREDIT", "12,5", 12.5},
        {"DOLG", " 1000.25 ", 1000.25},
        {"KREDIT", "", QVariant(QMetaType(QMetaType::Double))},
        {"SKIDKAPRCNT", "пять", QVariant()},
        {"DOLG", "1e300", QVariant()},
        {"KNTRS_USER", "01.03.2026", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
        {"KNTRS_USER", "  ", QVariant(QMetaType(QMetaType::QDateTime))},
        {"KNTRS_USER", "31.02.2026", QVariant()},
        {"TEL1_USER", " 12-34 ", QStringLiteral(" 12-34 ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        try {
            const QVariant v = OrganizCardValue(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
            // Reached only when nothing was thrown, so a row that expects a refusal fails here.
            ASSERT_TRUE(c.value.isValid());
            // Nullness is compared apart from the value; for a cleared field it is the whole
            // check.
            EXPECT_EQ(v.isNull(), c.value.isNull());
            if (!c.value.isNull()) {
                EXPECT_EQ(v, c.value);
            }
        } catch (const mrl::Error &e) {
            EXPECT_FALSE(c.value.isValid()) << e.message().toStdString();
        }
    }
    // The way back to text: no trailing zeros, a point for the decimals whatever was typed, and a
    // date without its time of day.
    EXPECT_EQ(OrganizCardText("KREDIT", 1500.0), QStringLiteral("1500"));
    EXPECT_EQ(OrganizCardText("DOLG", 10.5), QStringLiteral("10.5"));
    EXPECT_EQ(OrganizCardText("KNTRS_USER", QDateTime(QDate(2026, 12, 31), QTime(23, 59))), QStringLiteral("31.12.2026"));
}

// Right 11 holds the letters of the types a user may pick; no grant and a Null text both mean no
// limit. The " " entry stays in each list. The letters only filter and do not sort: "ЛК" still
// gives К before Л.
TEST(OrganizCardValues, TheTypesFollowThePagesAndTheTabRightsText)
{
    TOrganizPageStorage none;
    TOrganizPageStorage own;
    own.Labels = {QStringLiteral("Лиды"), QStringLiteral("Холодные")};
    own.Codes = {QStringLiteral("Л"), QStringLiteral("Х")};
    // Captions by tab position, 0 being the tab of all. Position 1 renames П; Д and the rest lie
    // past the end of the list and keep their own captions.
    own.StandardLabels = {QStringLiteral("Всё"), QStringLiteral("Наши партнеры")};
    // Renamed standard captions but no pages of the user's own. Here the cards differ: the mini
    // card takes "Наши партнеры", the full one keeps "Партнер".
    TOrganizPageStorage renamedOnly = own;
    renamedOnly.Labels.clear();
    renamedOnly.Codes.clear();
    const struct {
        const char *name;
        QHash<int, QVariant> grants;
        // A reference, so the three storages must be declared before the table and outlive it.
        const TOrganizPageStorage &pages;
        bool mini;
        const char *types; // code=caption, "|" between
    } cases[] = {
        {"no pages", {}, none, false, " =Отсутствует|П=Партнер|Д=Дилер|Т=Поставщик|К=Покупатель|Я=Моя орган-я"},
        {"a Null text", {{11, QVariant()}}, none, false, " =Отсутствует|П=Партнер|Д=Дилер|Т=Поставщик|К=Покупатель|Я=Моя орган-я"},
        {"two letters", {{11, QStringLiteral("КП")}}, none, false, " =Отсутствует|П=Партнер|К=Покупатель"},
        {"own pages, renamed too", {}, own, false,
         " =Отсутствует|П=Наши партнеры|Д=Дилер|Т=Поставщик|К=Покупатель|Я=Моя орган-я|Л=Лиды|Х=Холодные"},
        {"own pages narrowed", {{11, QStringLiteral("ЛК")}}, own, false, " =Отсутствует|К=Покупатель|Л=Лиды"},
        {"full card, labels without pages", {}, renamedOnly, false,
         " =Отсутствует|П=Партнер|Д=Дилер|Т=Поставщик|К=Покупатель|Я=Моя орган-я"},
        {"mini card, labels without pages", {}, renamedOnly, true,
         " =Отсутствует|П=Наши партнеры|Д=Дилер|Т=Поставщик|К=Покупатель|Я=Моя орган-я"},
    };
    for (const auto &c : cases) {
        QStringList out;
        for (const TOrganizTab &t : OrganizCardTypes(tvrx::TSecurityRights::Granted(1, c.grants), c.pages, c.mini))
            out << t.code + u'=' + t.caption;
        EXPECT_EQ(out.join(u'|'), QString::fromUtf8(c.types)) << c.name;
    }
}

// The same right 11 applied to the window's tabs. "Все" has an empty code that no letter can name,
// yet it stays when the letters narrow the rest: "Л" leaves "Все" and "Лиды".
TEST(OrganizCardValues, TheWindowKeepsTheTabsOfTheTabRightsLetters)
{
    TOrganizPageStorage own;
    own.Labels = {QStringLiteral("Лиды")};
    own.Codes = {QStringLiteral("Л")};
    const struct {
        QVariant letters; // right 11's text; invalid: not granted
        const char *tabs;
    } cases[] = {
        {QVariant(), "Все|Партнеры|Дилеры|Поставщики|Покупатели|Мои|Лиды"},
        {QVariant(QMetaType::fromType<QString>()), "Все|Партнеры|Дилеры|Поставщики|Покупатели|Мои|Лиды"},
        {QStringLiteral("ПК"), "Все|Партнеры|Покупатели"},
        {QStringLiteral("Л"), "Все|Лиды"},
    };
    for (const auto &c : cases) {
        QHash<int, QVariant> grants;
        // An invalid variant leaves right 11 out of the grants, while a null text is put in as
        // granted. Both must show all the tabs.
        if (c.letters.isValid())
            grants.insert(11, c.letters);
        QStringList out;
        for (const TOrganizTab &t : AllowedOrganizTabs(OrganizWindowTabs(own), tvrx::TSecurityRights::Granted(1, grants)))
            out << t.caption;
        EXPECT_EQ(out.join(u'|'), QString::fromUtf8(c.tabs)) << c.letters.toString().toStdString();
    }
}

} // namespace
} // namespace crm
