// Contacts and their companion rows written through the two data sets, on a
// small company: one organisation with two persons, two users, the three
// directories and a contract stage.

#include "crm/records/model/ContactRecords.h"

#include "platform/base/Errors.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// One organisation, two users, two persons, a contract stage and a single value in each directory.
// Data sets made with the fixture's rights act as user u1.
class ContactRecordsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('u1', 'Первый', :a)", {{"a", true}});
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('u2', 'Второй', :a)", {{"a", true}});
        user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u1'").toInt();
        other = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u2'").toInt();
        // One entry per directory. Posts check their values against these, so any other text is
        // refused.
        db().exec("INSERT INTO CRM_SPR_PRIOR (PR_VALUE) VALUES ('ВЫСОКИЙ')");
        db().exec("INSERT INTO CRM_SPR_CONTACT_VID (CV_VALUE) VALUES ('ЗВОНОК')");
        db().exec("INSERT INTO CRM_SPR_INITIATOR (IN_VALUE) VALUES ('МЫ')");
        // A stage hangs on a contract, so the contract is made first and its id passed on.
        const int contract = srv::AddCrmContract(db(), {QStringLiteral("A1"), 7, QString(), QDate(2026, 1, 10)});
        stage = srv::AddCrmStage(db(), contract, 1, QStringLiteral("Э1"));
        for (const char *name : {"Иванов", "Петров"})
            db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('A1', :n)", {{"n", QString::fromUtf8(name)}});
        // The order is relied on later: persons[0] is Иванов and persons[1] is Петров, whose link
        // insert one test makes fail.
        persons << db().scalar("SELECT CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Иванов'").toInt()
                << db().scalar("SELECT CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Петров'").toInt();
        defaults = {QStringLiteral("ЗВОНОК"), QStringLiteral("ВЫСОКИЙ"), QStringLiteral("МЫ"), true};
        // Another user's records need items 7 and 8.
        rights = tvrx::TSecurityRights::Granted(user, {{29, {}}, {30, {}}});
    }
    // A new planned contact of A1, left in insert state.
    void appendPlanned(TContactQuery &q)
    {
        // A data set that has already posted is still open, so the helper can be called on it
        // again for a further contact.
        if (!q.isActive())
            q.open();
        q.append();
        q.fieldByName("CN_PL_N_USER").setValue(QStringLiteral("A1"));
    }
    // Counts persons, employees and files of a contact, in that order: "2 2 1" means two, two and
    // one. It also works for a deleted contact, where rows left behind would show as a number
    // above 0.
    QString companions(int id)
    {
        return rowsOf("SELECT (SELECT COUNT(*) FROM CRM_CONTACT_LINKS WHERE CL_CN_ID = :id),"
                      " (SELECT COUNT(*) FROM CRM_CONTACT_USERS WHERE CU_CN_ID = :id),"
                      " (SELECT COUNT(*) FROM CRM_CONTACT_FILES WHERE CF_CN_ID = :id)",
                      {{"id", id}});
    }
    int user = 0, other = 0, stage = 0;
    QList<int> persons;
    TContactDefaults defaults;
    tvrx::TSecurityRights rights;
};

// An owner or stage that is NULL or 0 has to arrive as NULL, since 0 is no contact's id and the
// foreign keys would reject it. The history data set differs from the planned one in its two flags
// alone.
TEST_P(ContactRecordsTest, NewContactsTakeTheDefaultsAndStoreNullForEmptyOrZeroReferences)
{
    const struct {
        const char *name;
        // -1 stands for the fixture's real stage. An empty QVariant converts to 0, so it is not
        // mistaken for that marker.
        QVariant owner, stageValue;
        bool history;
        const char *stored; // CN_OWNER_ID, CN_ST_ID as NULL/set, CN_HISTORY, CN_ALERT
    } cases[] = {
        {"empty", QVariant(), QVariant(), false, "- - 0 1"},
        {"zero", 0, 0, false, "- - 0 1"},
        {"history", 0, 0, true, "- - 1 0"},
        {"stage", QVariant(), -1, false, "- S 0 1"},
    };
    for (const auto &c : cases) {
        std::unique_ptr<TContactQuery> q;
        // SingleContactSql(-1) selects no contact, so the data set opens empty and the appended
        // row is its only one.
        if (c.history)
            q = std::make_unique<TQueryHistory>(db(), rights, defaults, SingleContactSql(-1));
        else
            q = std::make_unique<TQueryContacts>(db(), rights, defaults, SingleContactSql(-1));
        // НИЗКИЙ is not in the directory. Were the defaults not applied after this handler, the
        // post would be refused and not just store another priority.
        q->OnNewRecord = [](TContactQuery &s) { s.fieldByName("CN_PR_VALUE").setValue(QStringLiteral("НИЗКИЙ")); };
        appendPlanned(*q);
        q->fieldByName("CN_OWNER_ID").setValue(c.owner);
        q->fieldByName("CN_ST_ID").setValue(c.stageValue.toInt() == -1 ? QVariant(stage) : c.stageValue);
        q->post();
        // The id is known to the data set right after the post, without a new query.
        const int id = q->fieldByName("CN_ID").asInteger();
        ASSERT_GT(id, 0) << c.name;
        // Flags are compared with a bound boolean and turned into 1 or 0, so the text is the same
        // on engines that store booleans differently.
        EXPECT_EQ(rowsOf("SELECT CASE WHEN CN_OWNER_ID IS NULL THEN '-' ELSE 'O' END, CASE WHEN CN_ST_ID IS NULL THEN '-' ELSE 'S' END,"
                         " CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END, CASE WHEN CN_ALERT = :t THEN 1 ELSE 0 END"
                         " FROM CRM_CONTACTS WHERE CN_ID = :id",
                         {{"id", id}, {"t", true}}),
                  c.stored)
            << c.name;
        // The handler's priority is overwritten by the default.
        EXPECT_EQ(rowsOf("SELECT CN_PR_VALUE, CN_CV_VALUE, CN_IN_VALUE, CN_CREATE_US_ID - :u, CN_CORR_US_ID - :u FROM CRM_CONTACTS"
                         " WHERE CN_ID = :id",
                         {{"id", id}, {"u", user}}),
                  "ВЫСОКИЙ ЗВОНОК МЫ 0 0")
            << c.name;
    }
}

// First, one data set posts twice: the second post must find the row by the id it received from
// the first. Then the history data set is given flags that contradict the stored ones.
TEST_P(ContactRecordsTest, ASecondPostUpdatesTheRowAndHistoryKeepsItsFlags)
{
    TQueryContacts planned(db(), rights, defaults, SingleContactSql(-1));
    appendPlanned(planned);
    planned.fieldByName("CN_DESCR").setValue(QStringLiteral("первый"));
    planned.post();
    // Kept for the history data set below, which opens this very contact.
    const int id = planned.fieldByName("CN_ID").asInteger();
    planned.edit();
    planned.fieldByName("CN_DESCR").setValue(QStringLiteral("второй"));
    planned.fieldByName("CN_RUNTIME").setValue(true);
    planned.post();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS"), "1");
    EXPECT_EQ(rowsOf("SELECT CN_DESCR, CASE WHEN CN_RUNTIME = :t THEN 1 ELSE 0 END FROM CRM_CONTACTS", {{"t", true}}), "второй 1");

    // The history data set writes no flag of the planned ones, whatever its row holds.
    db().exec("UPDATE CRM_CONTACTS SET CN_HISTORY = :t, CN_ALERT = :t, CN_RUNTIME = :f", {{"t", true}, {"f", false}});
    TQueryHistory history(db(), rights, defaults, SingleContactSql(id));
    history.open();
    history.edit();
    // All three values are the opposite of what the table holds. After the post the row still
    // reads 1 1 0, and of the four changes just the note has arrived.
    history.fieldByName("CN_HISTORY").setValue(false);
    history.fieldByName("CN_ALERT").setValue(false);
    history.fieldByName("CN_RUNTIME").setValue(true);
    history.fieldByName("CN_NOTE").setValue(QStringLiteral("заметка"));
    history.post();
    EXPECT_EQ(rowsOf("SELECT CN_NOTE, CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END, CASE WHEN CN_ALERT = :t THEN 1 ELSE 0 END,"
                     " CASE WHEN CN_RUNTIME = :t THEN 1 ELSE 0 END FROM CRM_CONTACTS",
                     {{"t", true}}),
              "заметка 1 1 0");
}

// Companion lists are handed over before the post and written together with the contact. A flag
// decides whether a list is applied at all, so an empty list with its flag set removes rows, while
// one without it changes nothing.
TEST_P(ContactRecordsTest, CompanionRowsFollowTheirFlagsAndAFailureAmongThemLeavesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/offer.odt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("offer");
    }
    TQueryContacts q(db(), rights, defaults, SingleContactSql(-1));
    appendPlanned(q);
    TPendingLinks links;
    links.persons = persons;
    links.employees = {user, other};
    links.files = {NewAttachRecord(file, QStringLiteral(" предложение"))};
    // Without these flags the filled lists above would be passed over.
    links.personsChanged = links.employeesChanged = links.filesChanged = true;
    q.SetPendingLinks(links);
    q.post();
    const int id = q.fieldByName("CN_ID").asInteger();
    EXPECT_EQ(companions(id), "2 2 1");
    // The description keeps its leading blank, and the file is stored under its bare name.
    EXPECT_EQ(rowsOf("SELECT CF_DESCR, CF_FILENAME FROM CRM_CONTACT_FILES"), " предложение offer.odt");

    // The four lists come first, then the flags for persons, employees and files. The cases run on
    // one contact and add up: 2 2 1 stays, then the persons go and leave 0 2 1, then one employee
    // replaces two and leaves 0 1 1.
    const struct {
        const char *name;
        TPendingLinks links;
        const char *after;
    } cases[] = {
        {"no flag: the contact alone", {{}, {}, {}, {}, false, false, false}, "2 2 1"},
        {"an empty persons list removes the links", {{}, {}, {}, {}, true, false, false}, "0 2 1"},
        {"one employee", {{}, {other}, {}, {}, false, true, false}, "0 1 1"},
    };
    for (const auto &c : cases) {
        q.SetPendingLinks(c.links);
        q.edit();
        // The note gives the post a change of its own and marks which case wrote last; the check
        // after the failure relies on it.
        q.fieldByName("CN_NOTE").setValue(QString::fromUtf8(c.name));
        q.post();
        EXPECT_EQ(companions(id), c.after) << c.name;
    }

    // The link insert fails: neither the contact's edit nor its companions change.
    injectWriteFailure("links_fail", "INSERT", "CRM_CONTACT_LINKS", "NEW.CL_CP_ID = " + QString::number(persons[1]));
    TPendingLinks failing;
    failing.persons = persons;
    failing.employees = {user};
    failing.personsChanged = failing.employeesChanged = true;
    q.SetPendingLinks(failing);
    q.edit();
    q.fieldByName("CN_NOTE").setValue(QStringLiteral("не записано"));
    EXPECT_ANY_THROW(q.post());
    // The data set stays in edit state after the failure, so the user's input is still there to be
    // corrected or given up.
    EXPECT_EQ(q.state(), mrl::data::DataSetState::Edit);
    EXPECT_EQ(companions(id), "0 1 1");
    // "one employee" is the note from the last case of the loop.
    EXPECT_EQ(rowsOf("SELECT CN_NOTE FROM CRM_CONTACTS"), "one employee");
    // A new contact whose companions fail is not stored either.
    q.cancel();
    appendPlanned(q);
    // The same failing lists on an insert: the contact's row would be written before its links, so
    // the count of 1 shows that it was taken back.
    q.SetPendingLinks(failing);
    EXPECT_ANY_THROW(q.post());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS"), "1");
}

// Machinery follows the same flag rule as the other companions, but its link table is shared with
// other owners. Replacing must therefore match both the contact's id and the 'CONTACTS' mark.
TEST_P(ContactRecordsTest, TheMachineryOfAContactIsReplacedInItsPostAndAFailureKeepsTheOld)
{
    for (auto [vin, id] : {std::pair{"КРАН", "К-1"}, {"ТРАКТОР", "Т-2"}}) {
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:v)", {{"v", QString::fromUtf8(vin)}});
        db().exec("INSERT INTO VID_TOVR_PROP (VIN, ID_TEH, N_H) VALUES (:v, :i, 1)", {{"v", QString::fromUtf8(vin)}, {"i", QString::fromUtf8(id)}});
    }
    TQueryContacts q(db(), rights, defaults, SingleContactSql(-1));
    appendPlanned(q);
    TPendingLinks links;
    // The list names machines by VIN only; the matching ID_TEH, here К-1, is found by the post.
    links.technique = {QStringLiteral("КРАН")};
    links.techniqueChanged = true;
    q.SetPendingLinks(links);
    q.post();
    const int id = q.fieldByName("CN_ID").asInteger();
    // The organisation's machine under the same key text and another contact's stay.
    db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:id, 'ТРАКТОР', '_Partner'), (:other, 'КРАН', 'CONTACTS')",
              {{"id", QString::number(id)}, {"other", QString::number(id + 1)}});
    // Reads from the database at each call and keeps the order of the load, so a changed order of
    // the list shows in the text.
    const auto machinery = [&] {
        QStringList out;
        for (const TContactMachine &m : LoadContactTechnique(db(), id))
            out << m.vin + u'/' + m.idTeh;
        return out.join(u' ');
    };
    EXPECT_EQ(machinery(), "КРАН/К-1");

    // Each case starts from the result of the one before. The second lists ТРАКТОР ahead of КРАН,
    // against alphabetical order, so sorted output would not match.
    const struct {
        const char *name;
        QStringList vins;
        bool changed;
        const char *after;
    } cases[] = {
        {"no flag keeps them", {}, false, "КРАН/К-1"},
        {"a list replaces them in its order", {"ТРАКТОР", "КРАН"}, true, "ТРАКТОР/Т-2 КРАН/К-1"},
        {"an empty list removes them", {}, true, ""},
    };
    for (const auto &c : cases) {
        TPendingLinks l;
        l.technique = c.vins;
        l.techniqueChanged = c.changed;
        q.SetPendingLinks(l);
        q.edit();
        q.fieldByName("CN_NOTE").setValue(QString::fromUtf8(c.name));
        q.post();
        EXPECT_EQ(machinery(), c.after) << c.name;
    }
    // Selects whatever does not belong to this contact. Both planted rows must be left: one has
    // the contact's id but another TableLink, the other the same TableLink but the next id.
    EXPECT_EQ(rowsOf("SELECT TableLink, ID_TEH FROM TOVR_PROP_LINK WHERE ID_V <> :id OR TableLink <> 'CONTACTS' ORDER BY ID_TEH",
                     {{"id", QString::number(id)}}),
              "CONTACTS КРАН | _Partner ТРАКТОР");

    // A failing machine row leaves the contact and its machinery as they were.
    TPendingLinks kept;
    // The last case left no machinery. One machine is put back, so that the failing post has
    // something it could lose.
    kept.technique = {QStringLiteral("КРАН")};
    kept.techniqueChanged = true;
    q.SetPendingLinks(kept);
    q.edit();
    q.post();
    // Set after the post above and bound to ТРАКТОР. Replacing КРАН by it has to remove the old
    // row and then fails on the new one, so КРАН survives only if the removal is undone.
    injectWriteFailure("machine_fail", "INSERT", "TOVR_PROP_LINK", "NEW.ID_TEH = 'ТРАКТОР'");
    TPendingLinks failing;
    failing.technique = {QStringLiteral("ТРАКТОР")};
    failing.techniqueChanged = true;
    q.SetPendingLinks(failing);
    q.edit();
    q.fieldByName("CN_NOTE").setValue(QStringLiteral("не записано"));
    EXPECT_ANY_THROW(q.post());
    EXPECT_EQ(machinery(), "КРАН/К-1");
    // The post that put КРАН back did not touch the note, so the text of the loop's last case is
    // still the stored one.
    EXPECT_EQ(rowsOf("SELECT CN_NOTE FROM CRM_CONTACTS WHERE CN_ID = :id", {{"id", id}}), "an empty list removes them");
}

// A refused post has to name the field in the user's words or, for broken references, the column,
// table and constraint. The message is compared as a whole, not by a fragment.
TEST_P(ContactRecordsTest, RefusedPostsNameTheFieldAndKeepTheRow)
{
    // The directory values and ids used here have no row in this database. The last case clears
    // the organisation that appendPlanned has just set.
    const struct {
        const char *column;
        QVariant value;
        const char *message;
    } cases[] = {
        {"CN_PR_VALUE", QStringLiteral("НЕТ ТАКОГО"), "Поле < Приоритет > должно содержать значение существующее в справочнике."},
        {"CN_CV_VALUE", QStringLiteral("НЕТ ТАКОГО"), "Поле < Вид > должно содержать значение существующее в справочнике."},
        {"CN_IN_VALUE", QStringLiteral("НЕТ ТАКОГО"), "Поле < Инициатор > должно содержать значение существующее в справочнике."},
        {"CN_OWNER_ID", 999999, "Ошибка поле <CN_OWNER_ID>, таблица <CRM_CONTACTS> , ограничение <FK_CRM_CONTACTS_OWNER>"},
        {"CN_ST_ID", 999999, "Ошибка поле <CN_ST_ID>, таблица <CRM_STAGE> , ограничение <FK_CRM_STAGE_CRM_CONTACTS>"},
        {"CN_PL_N_USER", QVariant(), "Поле < Организация краткое > должно быть не пустым."},
    };
    for (const auto &c : cases) {
        // A new data set for each case, since a refused one stays in insert state with its bad
        // value.
        TQueryContacts q(db(), rights, defaults, SingleContactSql(-1));
        appendPlanned(q);
        q.fieldByName(QLatin1String(c.column)).setValue(c.value);
        try {
            q.post();
            ADD_FAILURE() << c.column << " posted";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.column;
        }
        // Still in insert state, so the entered values can be corrected and posted again.
        EXPECT_EQ(q.state(), mrl::data::DataSetState::Insert) << c.column;
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS"), "0");
}

// Moving a contact to history can leave a follow-up that points back at it through CN_OWNER_ID.
// While that reference exists the first contact cannot be deleted, and the refusal must come
// before its companions are touched.
TEST_P(ContactRecordsTest, AChainMemberPointedAtIsNotDeletedAndKeepsItsCompanions)
{
    TQueryContacts q(db(), rights, defaults, SingleContactSql(-1));
    appendPlanned(q);
    TPendingLinks links;
    links.persons = {persons[0]};
    links.employees = {user};
    links.personsChanged = links.employeesChanged = true;
    q.SetPendingLinks(links);
    q.post();
    const int first = q.fieldByName("CN_ID").asInteger();
    // Returns the follow-up's id. The first contact becomes history in the same call.
    const int next = MoveContactToHistory(q, {true, QStringLiteral("перезвонить"), true});
    ASSERT_GT(next, first);
    // Ids are shown relative to the first contact. Its own row reads 0 1 0 0 -1: history, no
    // alert, no owner. The follow-up reads 0 1 0 for its flags, 0 for an owner equal to the first,
    // and then the given text.
    EXPECT_EQ(rowsOf("SELECT CN_ID - :f, CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END, CASE WHEN CN_ALERT = :t THEN 1 ELSE 0 END,"
                     " CASE WHEN CN_RUNTIME = :t THEN 1 ELSE 0 END, COALESCE(CN_OWNER_ID - :f, -1), CN_DESCR FROM CRM_CONTACTS"
                     " ORDER BY CN_ID",
                     {{"f", first}, {"t", true}}),
              "0 1 0 0 -1  | " + QString::number(next - first) + " 0 1 0 0 перезвонить");

    TQueryHistory history(db(), rights, defaults, SingleContactSql(first));
    history.open();
    try {
        history.deleteRecord();
        ADD_FAILURE() << "deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нельзя удалять контакт из цепочки контактов (На него есть ссылка).");
    }
    // The person and the employee are still linked, so the refused delete did not remove them on
    // the way.
    EXPECT_EQ(companions(first), "1 1 0");
    EXPECT_EQ(history.recordCount(), 1);

    // The end of the chain goes with its companions; then its owner may go.
    TQueryContacts last(db(), rights, defaults, SingleContactSql(next));
    last.open();
    last.deleteRecord();
    history.deleteRecord();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS"), "0");
    EXPECT_EQ(companions(first), "0 0 0");
}

// Two rules on one contact made by another user: a contact marked final moves to history without a
// follow-up, and what may be done with it depends on the items held.
TEST_P(ContactRecordsTest, AFinalContactGetsNoFollowUpAndOthersRecordsNeedTheRights)
{
    // Inserted directly, because a data set would enter its own user as the creator.
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID, CN_HISTORY, CN_FIN, CN_ALERT) VALUES ('A1', :o, :f, :t, :t)",
              {{"o", other}, {"t", true}, {"f", false}});
    const int id = db().scalar("SELECT CN_ID FROM CRM_CONTACTS").toInt();
    TQueryContacts q(db(), rights, defaults, SingleContactSql(id));
    q.open();
    // The fixture's rights hold 29 and 30 but not 7, so this contact of another user can be
    // neither edited nor deleted.
    EXPECT_THROW(q.edit(), mrl::Error);
    EXPECT_THROW(q.deleteRecord(), mrl::Error);
    TQueryContacts mine(db(), tvrx::TSecurityRights::Granted(user, {{7, {}}}), defaults, SingleContactSql(id));
    mine.open();
    // 0 says that no follow-up was made. The move itself still took place, as the next check
    // shows: one contact in all, and it is history.
    EXPECT_EQ(MoveContactToHistory(mine, {true, {}, false}), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*), SUM(CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END) FROM CRM_CONTACTS", {{"t", true}}), "1 1");
    // Planned deletes need item 30 (only 7 held).
    EXPECT_THROW(mine.deleteRecord(), mrl::Error);
}

// Supplies the instantiation without which gtest would run none of the tests of this fixture.
MAREL_DB_ENGINES(ContactRecordsTest);

} // namespace
} // namespace crm
