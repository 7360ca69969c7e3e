// The history and planned registers over a few contacts: each listed once
// with its first person, the date filter at the edges of its period, one
// rebuild per change of the filters, the stored sort checked.

#include "crm/records/model/ContactRegisters.h"
#include "crm/records/model/FilterEditor.h"

#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Seeds five contacts of two organisations and checks what TContactRegister lists for them under a
// shared TCrmOtbors filter set. SetUp fills the tables before any register exists; each test then
// builds its own filter set and registers, causes a build through Rebuild, a filter update or
// SortBy, and reads Rows() back as one joined string. A register follows the filter set it was
// constructed with, so a change there rebuilds it without a call from the test. The expected
// strings depend on the dates, history flags, persons and stage seeded here, so a changed row
// means changed expectations.
class ContactRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        for (const char *code : {"A1", "B1"}) {
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
            db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
        }
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES ('u1', :a)", {{"a", true}});
        user = db().scalar("SELECT US_ID FROM CRM_USERS").toInt();
        // Петров goes in before Иванов, the reverse of alphabetical order, so a register that
        // picked the person by name would show Иванов and fail.
        for (const char *name : {"Петров", "Иванов"})
            db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2) VALUES ('A1', :n, 'И', 'О')",
                      {{"n", QString::fromUtf8(name)}});
        const int contract = srv::AddCrmContract(db(), {QStringLiteral("A1"), 12, QString(), QDate(2026, 1, 10)});
        const int stage = srv::AddCrmStage(db(), contract, 3, QStringLiteral("Э3"));
        // Two contacts lie inside March and two just outside: 28 February 23:59:59 is one second
        // early, 1 April 00:00 the first moment too late. The plan of 10 March has a date that
        // fits but history false, so it must stay out of the history register.
        const struct {
            const char *org, *descr;
            QDateTime at;
            bool history;
            bool staged;
        } rows[] = {
            {"A1", "до", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), true, false},
            {"A1", "первый", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), true, true},
            {"B1", "последний", QDateTime(QDate(2026, 3, 31), QTime(23, 59)), true, false},
            {"A1", "после", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), true, false},
            {"A1", "план", QDateTime(QDate(2026, 3, 10), QTime(9, 0)), false, false},
        };
        // An unstaged contact gets a NULL CN_ST_ID from the empty QVariant, so the register has to
        // keep contacts that have no stage or contract to join.
        for (const auto &r : rows)
            db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DESCR, CN_DATE, CN_HISTORY, CN_CREATE_US_ID, CN_ST_ID)"
                      " VALUES (:o, :d, :t, :h, :u, :s)",
                      {{"o", QString::fromUtf8(r.org)}, {"d", QString::fromUtf8(r.descr)}, {"t", r.at}, {"h", r.history}, {"u", user},
                       {"s", r.staged ? QVariant(stage) : QVariant()}});
        // "первый" links Петров first, then Иванов.
        const int first = db().scalar("SELECT CN_ID FROM CRM_CONTACTS WHERE CN_DESCR = 'первый'").toInt();
        for (const char *name : {"Петров", "Иванов"})
            db().exec("INSERT INTO CRM_CONTACT_LINKS (CL_CN_ID, CL_CP_ID) SELECT :c, CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = :n",
                      {{"c", first}, {"n", QString::fromUtf8(name)}});
    }
    // Walks the rows from the first and leaves the cursor at the end. A contact gives
    // description/person/contract/stage, as in "первый/Петров И О/12/3"; one with neither person
    // nor stage gives "до///", the person being trimmed so that bare spaces count as none.
    static QString listed(TContactQuery &q)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << (q.fieldByName("CN_DESCR").asString() + u'/' + q.fieldByName("CONTACTING").asString().trimmed() + u'/' +
                    q.fieldByName("DG_NUMBER").asString() + u'/' + q.fieldByName("ST_NUMBER").asString());
        return out.join(QStringLiteral(" | "));
    }
    // US_ID of the one CRM user: it creates the seeded contacts and is the user the registers'
    // rights are granted to.
    int user = 0;
};

TEST_P(ContactRegisterTest, ListsEachContactOnceWithItsFirstPersonAndFollowsTheDateFilter)
{
    TCrmOtbors otbors;
    TContactRegister history(true, otbors, db(), tvrx::TSecurityRights::Granted(user, {}), {});
    history.Rebuild();
    EXPECT_EQ(listed(history.Rows()), "до/// | первый/Петров И О/12/3 | последний/// | после///");
    TContactRegister planned(false, otbors, db(), tvrx::TSecurityRights::Granted(user, {}), {});
    planned.Rebuild();
    EXPECT_EQ(listed(planned.Rows()), "план///");
    // listed() has run to the end of the rows, yet the field still reads the single planned
    // contact.
    EXPECT_EQ(planned.Rows().fieldByName("CN_DATE").displayText(), "10.03.2026 09:00");
    // The open rows keep the old date until the Rebuild below reads the table again; a NULL date
    // has to display as empty text.
    db().exec("UPDATE CRM_CONTACTS SET CN_DATE = NULL WHERE CN_HISTORY = :f", {{"f", false}});
    planned.Rebuild();
    EXPECT_EQ(planned.Rows().fieldByName("CN_DATE").displayText(), "");

    int rebuilt = 0;
    history.OnRebuilt = [&] { ++rebuilt; };
    auto *dates = otbors.As<TVarDate>("CntDT");
    // Three setters follow, and each could set off a rebuild of its own; the BeginUpdate/EndUpdate
    // pair joins them into the one that is counted.
    otbors.BeginUpdate();
    dates->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The upper bound is given as midnight at the start of 31 March, yet "последний" at 23:59 that
    // day must be listed: the period covers its last day whole. "после", one minute later, is out.
    dates->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    dates->SetActive(true);
    otbors.EndUpdate();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(listed(history.Rows()), "первый/Петров И О/12/3 | последний///");
    EXPECT_TRUE(history.Caption().startsWith("История Дата контакта")) << history.Caption().toStdString();
}

TEST_P(ContactRegisterTest, SortsByAColumnOfItsStatementOnly)
{
    TCrmOtbors otbors;
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    // The stored text goes on after the column name with a second statement; once loaded, the sort
    // field must be the bare column, since it ends up in the ordering of a query.
    tvrx::TIniStorage(store, "TfHistory").WriteString("SortField", "CN_DATE; DROP TABLE CRM_CONTACTS");
    TContactRegister history(true, otbors, db(), tvrx::TSecurityRights::Granted(user, {}), {});
    history.LoadSort(store);
    EXPECT_EQ(history.SortField(), "CN_DATE");
    // Steps build on each other. The same column again flips the direction, so the three accepted
    // calls give ascending, descending, ascending; a refused name returns false and leaves the
    // last order standing. "после" sorts before "последний" because it is a prefix of it, which
    // also tells this order from the one by date.
    const struct {
        const char *column;
        bool accepted;
        const char *order;
    } steps[] = {
        {"CN_DESCR", true, "до | первый | после | последний"},
        {"CN_DESCR", true, "последний | после | первый | до"},
        {"CN_DESCR", true, "до | первый | после | последний"},
        {"CN_CREATE_USER", false, "до | первый | после | последний"},
        {"CN_DATE DESC", false, "до | первый | после | последний"},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(history.SortBy(QString::fromUtf8(s.column)), s.accepted) << s.column;
        QStringList order;
        for (history.Rows().first(); !history.Rows().eof(); history.Rows().next())
            order << history.Rows().fieldByName("CN_DESCR").asString();
        EXPECT_EQ(order.join(" | "), s.order) << s.column;
    }
}

TEST_P(ContactRegisterTest, TheTechniqueFilterKeepsTheContactsOfItsMachines)
{
    // The id is returned as text because ID_V holds text, as the link with 'x' below shows.
    const auto id = [&](const char *descr) {
        return db().scalar("SELECT CN_ID FROM CRM_CONTACTS WHERE CN_DESCR = :d", {{"d", QString::fromUtf8(descr)}}).toString();
    };
    // "первый" and "после" were about the loader, "до" about a machine whose VIN has a quote; a stray link names no contact.
    for (auto [vin, contact] : {std::pair{"ПОГРУЗЧИК", "первый"}, {"ПОГРУЗЧИК", "после"}, {"O'HARA-1", "до"}})
        db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:c, :v, 'CONTACTS')",
                  {{"c", id(contact)}, {"v", QString::fromUtf8(vin)}});
    // A filter that converted ID_V to a number would stumble over this 'x'; the link has to be
    // passed over without an error.
    db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES ('x', 'ПОГРУЗЧИК', 'CONTACTS')");
    // This link carries a contact's id but belongs to another table, so only a check of TableLink
    // keeps "последний" out when ТРАКТОР is chosen.
    db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:c, 'ТРАКТОР', '_Partner')", {{"c", id("последний")}});
    TCrmOtbors otbors;
    TContactRegister history(true, otbors, db(), tvrx::TSecurityRights::Granted(user, {}), {});
    // Following the Tech variable is opt-in for a register; the one named plain at the end skips
    // this call and still lists all four contacts while the filter is on.
    history.FollowTechnique(otbors);
    auto *tech = otbors.As<TVarStringCompare>("Tech");
    const struct {
        const char *what;
        QList<TOtborMachine> machines;
        bool on;
        const char *listed;
    } cases[] = {
        {"off: every contact", {{"ПОГРУЗЧИК", "ПГ-001"}}, false, "до | первый | последний | после"},
        {"one machine", {{"ПОГРУЗЧИК", "ПГ-001"}}, true, "первый | после"},
        {"two machines, a quote in one", {{"ПОГРУЗЧИК", "ПГ-001"}, {"O'HARA-1", "OH-1"}}, true, "до | первый | после"},
        {"a machine of organisations only", {{"ТРАКТОР", "ТР-002"}}, true, ""},
        {"a text that does not read", {}, true, ""},
    };
    history.Rebuild();
    int rebuilt = 0;
    history.OnRebuilt = [&] { ++rebuilt; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rebuilt = 0;
        otbors.BeginUpdate();
        // An empty list stands for the unreadable case: the bare name has none of the marks
        // EncodeMachinery writes. An active filter with such text must list nothing, not fall back
        // to every contact or match the name itself.
        tech->SetValue(c.machines.isEmpty() ? QStringLiteral("ПОГРУЗЧИК") : EncodeMachinery(c.machines));
        tech->SetActive(c.on);
        otbors.EndUpdate();
        // The first case changes the value while the variable is off, which must cause no rebuild;
        // the others change an active one, or switch it on, and cause exactly one.
        EXPECT_EQ(rebuilt, c.on ? 1 : 0) << "the register follows the variable";
        QStringList order;
        for (history.Rows().first(); !history.Rows().eof(); history.Rows().next())
            order << history.Rows().fieldByName("CN_DESCR").asString();
        EXPECT_EQ(order.join(" | "), QString::fromUtf8(c.listed));
    }
    // Without the setting the register does not follow the variable.
    TContactRegister plain(true, otbors, db(), tvrx::TSecurityRights::Granted(user, {}), {});
    plain.Rebuild();
    EXPECT_EQ(plain.Rows().recordCount(), 4);
}

MAREL_DB_ENGINES(ContactRegisterTest);

} // namespace
} // namespace crm
