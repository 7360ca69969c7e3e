// The contract and stage procedures decide by the login's own CRM user and
// items, whatever user id the caller sends: another user's contract or
// stage is edited only with item 7 and deleted only with item 8, and a
// refusal writes nothing.

#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A company database with one partner and three logins, two of which are CRM users. Tests act
// through each login's own connection, then compare the tables, printed as text by the owner's
// connection, with what they expect.
class ContractProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function; without this
        // test the lines below would go on with a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        installLogins();
        // The partner whose code contract() sends as @PARTNER_CODE.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОКУП', 'Покупатель')");
        srv::EnsureCrmDirectories(db());
        srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
        author = addLogin(QStringLiteral("author"), QStringLiteral("pw-a"));
        other = addLogin(QStringLiteral("other"), QStringLiteral("pw-o"));
        // Gets no crmUser call, unlike the two above: this is the login the CRM does not know.
        clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("pw-c"));
        authorId = crmUser(author);
        otherId = crmUser(other);
    }
    // Adds an active CRM user under the login's name and reads the generated id back by that name.
    int crmUser(const QString &login)
    {
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)", {{"l", login}, {"a", true}});
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    }
    // A granted item stays until its row is deleted, so in a table of cases it also holds for the
    // cases after it.
    void grant(int user, int item)
    {
        db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", item}, {"u", user}});
    }
    // A plain login's writes on PostgreSQL go through the procedure server.
    bool writesRefused() const { return isPostgres() && params().procedureServer.isEmpty(); }
    // Turns a raised mrl::Error into its text so that a refusal can be compared as a string; an
    // empty result means the call went through. On a refusal out keeps its former value, so read
    // it only after checking for "".
    static QString call(mrl::db::Database conn, const char *procedure, const mrl::db::Params &p, mrl::db::ProcResult *out = nullptr)
    {
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(conn, QString::fromLatin1(procedure), p);
            if (out)
                *out = r;
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // Parameters of a full contract save; id 0 makes a new one. There is no @US_ID here: a test
    // that claims to be some user adds it itself.
    static mrl::db::Params contract(int id, int number, const QString &descr)
    {
        return {{"@DG_ID", id},           {"@PARTNER_CODE", "ПОКУП"},       {"@NUMBERING", 0},
                {"@DG_NUMBER", number},   {"@DG_DOPNUMBER", QString()},     {"@DG_DATE", QDate(2026, 3, 2)},
                {"@DG_SD_VALUE", "Действует"}, {"@DG_TD_VALUE", "Поставка"}, {"@DG_DESCR", descr}};
    }
    // Prints fields parted by spaces, contracts before " / " and stages after it, so two empty
    // tables give just " / ". The creator and corrector ids are included, which lets one
    // comparison catch a wrong stamp as well as a wrong value.
    QString rows()
    {
        return rowsOf("SELECT DG_ID, DG_NUMBER, DG_DESCR, DG_CREATE_US_ID, DG_CORR_US_ID FROM CRM_DOGOVORS ORDER BY DG_ID") + " / "
            + rowsOf("SELECT ST_ID, ST_DESCR, ST_CREATE_US_ID, ST_CORR_US_ID FROM CRM_STAGE ORDER BY ST_ID");
    }
    // One call of a table of refusals and successes: a refusal leaves State as it was.
    struct Case {
        // Goes into SCOPED_TRACE, so a failure names the case it came from.
        const char *what;
        // Optional; may change rights or rows without spoiling the comparison, as it runs before
        // the state is read.
        std::function<void()> setup;
        // Decides which login the call is made as, whatever user id the parameters carry.
        mrl::db::Database conn;
        const char *procedure;
        mrl::db::Params params;
        const char *refusal; // empty: done; "*": any refusal
    };
    // Runs the cases in order on one database, so each starts from what the earlier ones left
    // behind; moving a case can change its outcome. The state is passed as a function because it
    // has to be read afresh around each call.
    void runCases(std::initializer_list<Case> cases, const std::function<QString()> &state)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            if (c.setup)
                c.setup();
            // Read after setup, so that only the call's own writes count as a change.
            const QString before = state();
            const QString refusal = call(c.conn, c.procedure, c.params);
            // The star is for refusals whose wording is not pinned down; it still fails when the
            // call succeeds.
            if (QString::fromUtf8(c.refusal) == "*")
                EXPECT_FALSE(refusal.isEmpty());
            else
                EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
            // Only refusals are compared here. What a successful case wrote is checked by the test
            // after the table.
            if (!refusal.isEmpty())
                EXPECT_EQ(state(), before);
        }
    }
    QString author, other, clerk;
    int authorId = 0, otherId = 0;
};

// Follows one contract and its stage from creation to deletion while the second user gains and
// loses items 7 and 8.
TEST_P(ContractProceduresTest, AnotherUsersContractAndStageChangeOnlyWithTheLoginsOwnItems)
{
    // In this setup a plain login's direct writes are refused before the procedures' own rules
    // could be seen.
    if (writesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // Both connections stay open for the whole test, so a right granted or withdrawn later must
    // take effect on a connection already made.
    mrl::db::Database a = connectAs(author, QStringLiteral("pw-a"));
    mrl::db::Database o = connectAs(other, QStringLiteral("pw-o"));
    // The author claims to be the other user: the server writes his own id.
    mrl::db::Params first = contract(0, 7, QStringLiteral("Первый"));
    first.insert(QStringLiteral("@US_ID"), otherId);
    mrl::db::ProcResult saved;
    ASSERT_EQ(call(a, "CRM_DOGOVOR_SAVE", first, &saved), "");
    const int dg = saved.output(QStringLiteral("DG_ID")).toInt();
    EXPECT_TRUE(saved.output(QStringLiteral("JUST_INSERTED")).toBool());
    ASSERT_EQ(call(a, "CRM_STAGE_SAVE", {{"@ST_ID", 0}, {"@ST_DG_ID", dg}, {"@ST_DESCR", "Этап"}, {"@US_ID", otherId}}, &saved), "");
    const int st = saved.output(QStringLiteral("ST_ID")).toInt();
    // With contract 1, stage 1 and author 1 this reads "1 7 Первый 1 1 / 1 Этап 1 1". The author's
    // id stands in all four stamps, where the claimed otherId would show if it had been believed.
    const QString created = QStringLiteral("%1 7 Первый %2 %2 / %3 Этап %2 %2").arg(dg).arg(authorId).arg(st);
    EXPECT_EQ(rows(), created);

    // Changes both the number, 7 to 8, and the description, so an edit that should have been
    // refused would show in rows().
    const mrl::db::Params editContract = contract(dg, 8, QStringLiteral("Правка"));
    const mrl::db::Params editStage{{"@ST_ID", st}, {"@ST_DG_ID", dg}, {"@ST_DESCR", "Правка"}};
    // Both deletions name the author as the user; sent by the other login, that claim must not
    // help.
    const mrl::db::Params dropContract{{"@DG_ID", dg}, {"@US_ID", authorId}};
    const mrl::db::Params dropStage{{"@ST_ID", st}, {"@US_ID", authorId}};
    const char *const noEdit = "Вам запрещена коррекция записей других пользователей.";
    const char *const noDelete = "Вам запрещено удаление записей других пользователей.";
    // The order carries the proof. Item 8 comes first and alone, to show it does not permit
    // editing; item 7 then lets the other user edit. Item 8 is taken away again before the
    // deletions, so having corrected a row is shown not to make him its creator. The stage goes
    // before its contract.
    runCases({
        {"another user edits the contract without item 7", {}, o, "CRM_DOGOVOR_SAVE", editContract, noEdit},
        {"naming its author changes nothing", {}, o, "CRM_DOGOVOR_SAVE",
         [&] { mrl::db::Params p = editContract; p.insert("@US_ID", authorId); return p; }(), noEdit},
        {"the stage without item 7", {}, o, "CRM_STAGE_SAVE", editStage, noEdit},
        {"item 8 is no item 7", [&] { grant(otherId, 8); }, o, "CRM_STAGE_SAVE", editStage, noEdit},
        {"the author edits his own without either", {}, a, "CRM_STAGE_SAVE", editStage, ""},
        {"with item 7 the other edits the contract", [&] { grant(otherId, 7); }, o, "CRM_DOGOVOR_SAVE", editContract, ""},
        {"and its stage", {}, o, "CRM_STAGE_SAVE", editStage, ""},
        {"an editor is not the creator: deleting still needs item 8", [&] { db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 8"); },
         o, "CRM_STAGE_DELETE", dropStage, noDelete},
        {"the contract likewise", {}, o, "CRM_DOGOVOR_DELETE", dropContract, noDelete},
        {"with item 8 the stage goes", [&] { grant(otherId, 8); }, o, "CRM_STAGE_DELETE", dropStage, ""},
        {"and the contract", {}, o, "CRM_DOGOVOR_DELETE", dropContract, ""},
    }, [&] { return rows(); });
    // Both tables are empty, which leaves only the separator.
    EXPECT_EQ(rows(), " / ");
}

// Covers two ways of not being an active CRM user: no row in CRM_USERS, and a row whose US_ACTIVE
// is false.
TEST_P(ContractProceduresTest, ALoginThatIsNoActiveCrmUserWritesNoContract)
{
    if (writesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // A real contract gives the deletions below a target, so their refusal cannot come from a
    // missing row.
    const int dg = srv::AddCrmContract(db(), {QStringLiteral("ПОКУП"), 3, QString(), QDate(2026, 3, 2)});
    mrl::db::Database c = connectAs(clerk, QStringLiteral("pw-c"));
    mrl::db::Database o = connectAs(other, QStringLiteral("pw-o"));
    // Switched off after the connection was opened: the flag has to be looked at when the
    // procedure is called, not just at login.
    db().exec("UPDATE CRM_USERS SET US_ACTIVE = :a WHERE US_ID = :u", {{"a", false}, {"u", otherId}});
    const QString before = rows();
    const struct {
        const char *what;
        mrl::db::Database conn;
        QString login;
    } logins[] = {{"a login never entered in the CRM", c, clerk}, {"a CRM user switched off", o, other}};
    for (const auto &l : logins) {
        SCOPED_TRACE(l.what);
        // The message must name the login of the connection, not the user claimed in @US_ID.
        const QString refusal = QStringLiteral("Пользователь '%1' не имеет доступа. Обратитесь к администратору.").arg(l.login);
        mrl::db::Params p = contract(0, 9, QStringLiteral("Чужой"));
        // The claimed user exists and is active, so only the connection's own login can be the
        // reason for the refusal.
        p.insert(QStringLiteral("@US_ID"), authorId);
        EXPECT_EQ(call(l.conn, "CRM_DOGOVOR_SAVE", p), refusal);
        EXPECT_EQ(call(l.conn, "CRM_DOGOVOR_DELETE", {{"@DG_ID", dg}}), refusal);
        EXPECT_EQ(rows(), before);
    }
}

// The counterpart of the tests above: on the fixture's own connection @US_ID is believed. It needs
// no skip, because no plain login writes here.
TEST_P(ContractProceduresTest, TheOwnerWritesAsTheUserItNames)
{
    mrl::db::Params p = contract(0, 5, QStringLiteral("Владельца"));
    p.insert(QStringLiteral("@US_ID"), authorId);
    mrl::db::ProcResult saved;
    ASSERT_EQ(call(db(), "CRM_DOGOVOR_SAVE", p, &saved), "");
    const int dg = saved.output(QStringLiteral("DG_ID")).toInt();
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_CREATE_US_ID FROM CRM_DOGOVORS"), QStringLiteral("5 %1").arg(authorId));
    // Saving the contract must also have tied it to its partner in the link table.
    EXPECT_EQ(rowsOf("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :d", {{"d", dg}}), "ПОКУП");
    // 3 is not among the accepted numbering modes; contract() sends 0. The deletion that follows
    // still finds the contract.
    EXPECT_EQ(call(db(), "CRM_DOGOVOR_SAVE", {{"@DG_ID", dg}, {"@NUMBERING", 3}}), "Неизвестный способ нумерации договора: 3.");
    // otherId neither created the contract nor holds item 8, yet the deletion goes through on this
    // connection.
    EXPECT_EQ(call(db(), "CRM_DOGOVOR_DELETE", {{"@DG_ID", dg}, {"@US_ID", otherId}}), "");
    EXPECT_EQ(rows(), " / ");
}

// Puts payments and events through the same rights as stages, along with the checks of a payment's
// own values and of the event it is tied to.
TEST_P(ContractProceduresTest, PaymentsAndEventsAreWrittenWithTheRightsOfStagesAndAnEventsPaymentsOutliveIt)
{
    if (writesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    mrl::db::Database a = connectAs(author, QStringLiteral("pw-a"));
    mrl::db::Database o = connectAs(other, QStringLiteral("pw-o"));
    const int dg = srv::AddCrmContract(db(), {QStringLiteral("ПОКУП"), 3, QString(), QDate(2026, 3, 2)});
    const int st = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
    // A second stage of the same contract, needed for an event that exists but does not belong to
    // the payment's stage.
    const int elsewhere = srv::AddCrmStage(db(), dg, 2, QStringLiteral("Э2"));
    // The author names the other user: the rows are stamped with his own id.
    mrl::db::ProcResult saved;
    ASSERT_EQ(call(a, "CRM_EVENT_SAVE", {{"@EV_ID", 0}, {"@EV_ST_ID", st}, {"@EV_DESCR", "Звонок"}, {"@EV_ALERT", true}, {"@US_ID", otherId}},
                   &saved),
              "");
    const int ev = saved.output(QStringLiteral("EV_ID")).toInt();
    ASSERT_EQ(call(a, "CRM_EVENT_SAVE", {{"@EV_ID", 0}, {"@EV_ST_ID", elsewhere}, {"@EV_DESCR", "Чужое"}}, &saved), "");
    const int foreign = saved.output(QStringLiteral("EV_ID")).toInt();
    // The sum is sent as text with a decimal comma, and the currency as an empty text.
    ASSERT_EQ(call(a, "CRM_OPLATA_SAVE",
                   {{"@OP_ID", 0}, {"@OP_ST_ID", st}, {"@OP_DESCR", "Аванс"}, {"@OP_SUM_RUB", "150,5"}, {"@OP_CODVALUT", ""},
                    {"@OP_ISOPL", true}, {"@OP_WHOPAYER", 1}, {"@OP_EV_ID", ev}, {"@US_ID", otherId}},
                   &saved),
              "");
    const int op = saved.output(QStringLiteral("OP_ID")).toInt();
    // Prints values in a form that does not depend on how an engine shows decimals, booleans or
    // NULL: the sum "150,5" appears as 15050, a paid flag as 1, a missing currency as "-" and a
    // missing event as 0.
    const auto payments = [&] {
        return rowsOf("SELECT OP_ST_ID, OP_DESCR, CAST(OP_SUM_RUB * 100 AS INTEGER), COALESCE(OP_CODVALUT, '-'),"
                      " CASE WHEN OP_ISOPL THEN 1 ELSE 0 END, OP_WHOPAYER, COALESCE(OP_EV_ID, 0), OP_CREATE_US_ID, OP_CORR_US_ID"
                      " FROM CRM_OPLATA ORDER BY OP_ID");
    };
    const auto events = [&] { return rowsOf("SELECT EV_ID, EV_DESCR, EV_CREATE_US_ID, EV_CORR_US_ID FROM CRM_EVENTS ORDER BY EV_ID"); };
    // The empty currency was stored as NULL, hence the "-", and both stamps are the author's
    // although the call named the other user.
    EXPECT_EQ(payments(), QStringLiteral("%1 Аванс 15050 - 1 1 %2 %3 %3").arg(st).arg(ev).arg(authorId));
    EXPECT_EQ(events(), QStringLiteral("%1 Звонок %3 %3 | %2 Чужое %3 %3").arg(ev).arg(foreign).arg(authorId));

    // Sends only the id and the description. The sum and flags are expected unchanged afterwards,
    // so a parameter left out must leave its column as it was.
    const mrl::db::Params editPayment{{"@OP_ID", op}, {"@OP_DESCR", "Правка"}};
    const char *const noEdit = "Вам запрещена коррекция записей других пользователей.";
    const char *const noDelete = "Вам запрещено удаление записей других пользователей.";
    // The author's calls come first: he may edit the payment, so those refusals can only come from
    // the values or ids sent. Adding 100 gives ids beyond the few rows made here. The other user's
    // calls follow, with item 7 granted before item 8 to show that neither stands in for the
    // other.
    runCases({
        {"a payment tied to another stage's event", {}, a, "CRM_OPLATA_SAVE", {{"@OP_ID", op}, {"@OP_EV_ID", foreign}},
         "Событие оплаты не найдено среди событий этапа."},
        {"a currency not in the book", {}, a, "CRM_OPLATA_SAVE", {{"@OP_ID", op}, {"@OP_CODVALUT", "XYZ"}},
         "Поле < Код валюты > должно содержать значение существующее в справочнике."},
        {"a sum that is no number", {}, a, "CRM_OPLATA_SAVE", {{"@OP_ID", op}, {"@OP_SUM_RUB", "сто"}}, "*"},
        {"a payment of a stage gone", {}, a, "CRM_OPLATA_SAVE", {{"@OP_ID", 0}, {"@OP_ST_ID", st + 100}},
         "Этап договора уже удалён. Обновите список этапов."},
        {"a payment gone", {}, a, "CRM_OPLATA_SAVE", {{"@OP_ID", op + 100}, {"@OP_DESCR", "x"}},
         "Оплата уже удалена. Обновите список оплат."},
        {"another user edits the payment without item 7", {}, o, "CRM_OPLATA_SAVE", editPayment, noEdit},
        {"or the event", {}, o, "CRM_EVENT_SAVE", {{"@EV_ID", ev}, {"@EV_DESCR", "Правка"}}, noEdit},
        {"with item 7 he deletes it no more than before", [&] { grant(otherId, 7); }, o, "CRM_EVENT_DELETE", {{"@EV_ID", ev}}, noDelete},
        {"with item 7 the payment changes", {}, o, "CRM_OPLATA_SAVE", editPayment, ""},
        {"with item 8 the event goes", [&] { grant(otherId, 8); }, o, "CRM_EVENT_DELETE", {{"@EV_ID", ev}}, ""},
    }, [&] { return payments() + " / " + events(); });
    // The payment stays, corrected by the other user and tied to no event.
    EXPECT_EQ(payments(), QStringLiteral("%1 Правка 15050 - 1 1 0 %2 %3").arg(st).arg(authorId).arg(otherId));
    // Only the event of the second stage is left, still with the author's stamps.
    EXPECT_EQ(events(), QStringLiteral("%1 Чужое %2 %2").arg(foreign).arg(authorId));
    // The other user did not create this payment; item 8, granted in the last case above, is what
    // lets him delete it.
    EXPECT_EQ(call(o, "CRM_OPLATA_DELETE", {{"@OP_ID", op}}), "");
    EXPECT_EQ(payments(), "");
}

// TEST_P only defines the tests; they run for the database engines supplied here.
MAREL_DB_ENGINES(ContractProceduresTest);

} // namespace
