/*
 * Tests the hold on a new document whose counterparty has overdue invoices, from single rules up
 * to the whole check. The first two tests call functions that need no database: which refusal
 * applies to a page, and which code stands for the counterparty. DebtCheckTest seeds invoices and
 * limit rows and runs the queries against a fixed time. TDebtCheck gets its connection, refusals,
 * time and supervisor's answer from lambdas over the test's variables, so one check object can be
 * asked again after they change. SupervisorTest adds logins and a refused role and follows a hold
 * until a supervisor releases it.
 */
#include "tvrx_cs/documents/model/DebtCheck.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/DM_SEC.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "testing/CompanyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;
using mrl::db::Database;

namespace {

// The result is the refused function that holds the page, or an empty string for no hold. Kind 0
// looks at OutCntrlSrok; kind 1 at OutCntrlSrokRzv with a credit and at OutCntrlSrokRzvCr0 without
// one; kinds 2 and 3 are not held by any of the three.
TEST(DebtHoldFunction, ByPageKindCreditAndRefusals)
{
    const struct {
        int kind;
        bool hasCredit;
        // Several rows refuse only functions that do not belong to the page, to show that such a
        // refusal has no effect.
        QSet<QString> denied;
        const char *expected;
    } cases[] = {
        {0, false, {"OutCntrlSrok"}, "OutCntrlSrok"},
        {0, false, {"OutCntrlSrokRzv", "OutCntrlSrokRzvCr0"}, ""},
        {1, true, {"OutCntrlSrokRzv"}, "OutCntrlSrokRzv"},
        {1, false, {"OutCntrlSrokRzvCr0"}, "OutCntrlSrokRzvCr0"},
        {1, true, {"OutCntrlSrokRzvCr0"}, ""},
        {1, false, {"OutCntrlSrok"}, ""},
        {2, false, {"OutCntrlSrok", "OutCntrlSrokRzv", "OutCntrlSrokRzvCr0"}, ""},
        {3, false, {"OutCntrlSrok", "OutCntrlSrokRzv", "OutCntrlSrokRzvCr0"}, ""},
    };
    for (const auto &c : cases) {
        TDebtCheckPage page;
        page.kind = c.kind;
        page.hasCredit = c.hasCredit;
        EXPECT_EQ(DebtHoldFunction(page, [&](const QString &code) { return c.denied.contains(code); }),
                  QLatin1String(c.expected))
            << "page " << c.kind << " credit " << c.hasCredit;
    }
}

// A code of spaces counts as blank. The name is then cut to eight characters, so "ooo Бeta-plus"
// gives "OOO БETA", and a shorter name is used whole.
TEST(DebtHoldOrgCode, BlankCodeFallsBackToTheNameWithLatinUpperCased)
{
    EXPECT_EQ(DebtHoldOrgCode(QStringLiteral("ABC"), QStringLiteral("whatever")), QStringLiteral("ABC"));
    EXPECT_EQ(DebtHoldOrgCode(QStringLiteral("   "), QStringLiteral("ooo Бeta-plus")), QStringLiteral("OOO БETA"));
    EXPECT_EQ(DebtHoldOrgCode(QString(), QStringLiteral("ab")), QStringLiteral("AB"));
}

// Outgoing invoices seeded directly: the counterparty "DEBT" / "Должник"
// and, for contrast, another one.
class DebtCheckTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so both are tested
        // here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // All comparisons use this time and not the clock: 1 March is overdue and 1 April is not
        // due yet.
        now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    }

    // An invoice whose one line owes Owed.
    void addInvoice(int id, const QString &type, int sclad, const QVariant &control, bool paid, double owed,
                    const QString &brief = QStringLiteral("DEBT"), const QString &name = QStringLiteral("Должник"))
    {
        // The paid flag goes into the header and into the line below, so the two rows agree.
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, CONTRLDATE, OPLATA_SCH,"
                                 " BRIEFORG, ORGANIZNKL, STND_UCHET, NOT_NAL, VALUTROUBL, CHAST_OPLT, VOZVRAT_PR,"
                                 " OTMETKA, ROW_VERSION) VALUES (:id, :type, :sclad, :control, :paid, :brief, :name,"
                                 " :no, :no, :no, :no, :no, :no, 0)"),
                  {{"id", id}, {"type", type}, {"sclad", sclad}, {"control", control}, {"paid", paid},
                   {"brief", brief}, {"name", name}, {"no", false}});
        // SUM_OPL is 0, so the whole of SUM_PREDM is owed. The line's RECNO is the invoice's id,
        // so each invoice in one test needs an id of its own.
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, SUM_OPL,"
                                 " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                 " VALUES (:id, :id, 'A1', :sclad, :sum, 0, :no, :no, :no, :paid, :no, :no)"),
                  {{"id", id}, {"sclad", sclad}, {"sum", owed}, {"paid", paid}, {"no", false}});
    }

    // The default user is a null string and makes the common row; a name makes a row of that
    // user's own.
    void setLimit(const QString &text, const QVariant &user = QVariant(QMetaType(QMetaType::QString)))
    {
        db().exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME)"
                                 " VALUES (1, 'OwingLimit', :ust, :user)"),
                  {{"ust", text}, {"user", user}});
    }

    // Both the code and the name are filled in, and all warehouses count unless a test says
    // otherwise.
    TOverdueQuery query(double limit = 0) const
    {
        TOverdueQuery q;
        q.limit = limit;
        q.orgCode = QStringLiteral("DEBT");
        q.recipient = QStringLiteral("Должник");
        return q;
    }

    QDateTime now;
};

// An invoice holds if it is an unpaid outgoing one, past its control date or without one, in a
// chosen warehouse, and owes more than the limit. The limit itself is still allowed: 100.5 against
// 100 holds, 100 does not.
TEST_P(DebtCheckTest, OverdueInvoicesOfTheCounterparty)
{
    const QDateTime past(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime future(QDate(2026, 4, 1), QTime(0, 0));
    // A null of the date type, stored as a missing control date.
    const QVariant none(QMetaType(QMetaType::QDateTime));
    const struct {
        const char *what;
        QString type;
        int sclad;
        QVariant control;
        bool paid;
        double owed;
        double limit;
        bool held;
    } cases[] = {
        {"overdue, limit 0", QStringLiteral("Р"), 1, past, false, 10, 0, true},
        {"never-paid without a control date", QStringLiteral("Р"), 1, none, false, 10, 0, true},
        {"not due yet", QStringLiteral("Р"), 1, future, false, 10, 0, false},
        {"paid", QStringLiteral("Р"), 1, past, true, 10, 0, false},
        {"incoming invoice", QStringLiteral("П"), 1, past, false, 10, 0, false},
        {"owes more than the limit", QStringLiteral("Р"), 1, past, false, 100.5, 100, true},
        {"owes exactly the limit", QStringLiteral("Р"), 1, past, false, 100, 100, false},
        {"other warehouse", QStringLiteral("Р"), 2, past, false, 10, 0, false},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that id 1 can be used again and the previous invoice cannot
        // decide the result.
        db().exec(QStringLiteral("DELETE FROM SCL_MOVE"));
        db().exec(QStringLiteral("DELETE FROM SCL_NAKL"));
        addInvoice(1, c.type, c.sclad, c.control, c.paid, c.owed);
        TOverdueQuery q = query(c.limit);
        // The list of warehouses counts only with this switched off. The last case stores its
        // invoice in warehouse 2, outside 1 and 3.
        q.allWarehouses = false;
        q.warehouses = {1, 3};
        EXPECT_EQ(HasOverdueInvoices(db(), q, now), c.held) << c.what;
    }
}

TEST_P(DebtCheckTest, CounterpartyMatchesByCodeOrExactNameAndAllWarehousesCount)
{
    // The stored code differs from the query's, so the first match can come only from the name.
    addInvoice(1, QStringLiteral("Р"), 7, QVariant(QMetaType(QMetaType::QDateTime)), false, 10,
               QStringLiteral("OTHER"), QStringLiteral("Должник"));
    TOverdueQuery q = query();
    EXPECT_TRUE(HasOverdueInvoices(db(), q, now)) << "by name, every warehouse";
    q.recipient = QStringLiteral("должник");
    EXPECT_FALSE(HasOverdueInvoices(db(), q, now)) << "the name must match exactly";
    // The name still does not match here, so the code alone is enough.
    q.orgCode = QStringLiteral("OTHER");
    EXPECT_TRUE(HasOverdueInvoices(db(), q, now)) << "by code";
    q.allWarehouses = false;
    // An empty list means no warehouse, not all of them.
    q.warehouses = {};
    EXPECT_FALSE(HasOverdueInvoices(db(), q, now)) << "no warehouse chosen";
}

TEST_P(DebtCheckTest, LimitIsTheCommonRowOnly)
{
    EXPECT_THROW(ReadOwingLimit(db()), mrl::Error) << "missing";
    // The user's row does not take the place of the common one. When both are stored, the common
    // 250.75 is read and not the user's 500.
    setLimit(QStringLiteral("500"), QStringLiteral("someone"));
    EXPECT_THROW(ReadOwingLimit(db()), mrl::Error) << "a user's own row is no limit";
    setLimit(QStringLiteral("250.75"));
    EXPECT_DOUBLE_EQ(ReadOwingLimit(db()), 250.75);
}

// The whole check with scripted refusals and supervisor answers.
TEST_P(DebtCheckTest, HoldAppliesToNewPagesOnlyAndReadsTheLimitOnce)
{
    // Due on 1 January, long before now, and owing 50; the empty time stands for midnight.
    addInvoice(1, QStringLiteral("Р"), 1, QDateTime(QDate(2026, 1, 1), QTime()), false, 50);
    // Text that is not a number shows when the limit is read, because reading it throws.
    setLimit(QStringLiteral("bad"));
    int asked = 0;
    TDebtCheckServices s;
    s.connection = [this] { return db(); };
    s.denied = [](const QString &code) { return code == QLatin1String("OutCntrlSrok"); };
    // An empty answer is a cancelled dialog, and the counter tells whether the supervisor was
    // asked at all.
    s.askSupervisor = [&]() -> std::optional<TSupervisorLogin> { ++asked; return std::nullopt; };
    s.now = [this] { return now; };
    TWarehouseChoice chosen;
    s.warehouses = [&] { return chosen; };
    // One object serves all the calls below, since it remembers that the limit has been read.
    TDebtCheck check(s);

    TDebtCheckPage page;
    page.orgCode = QStringLiteral("DEBT");
    page.docId = 5;
    // Neither this page nor the incoming one throws, so both are let through before the limit is
    // read.
    EXPECT_FALSE(check.CheckDebtLimits(page)) << "a saved document";
    page.docId = 0;
    page.kind = 2;
    EXPECT_FALSE(check.CheckDebtLimits(page)) << "incoming invoice";
    EXPECT_EQ(asked, 0);
    page.kind = 0;
    EXPECT_THROW(check.CheckDebtLimits(page), mrl::Error) << "the limit does not convert";
    // The limit is not read again. It stands at 0, the debt of 50 is above it, and the cancelled
    // dialog keeps the hold.
    EXPECT_TRUE(check.CheckDebtLimits(page)) << "then counts as 0; cancelled";
    // Only the second call on this page asked; the one that threw had not come that far.
    EXPECT_EQ(asked, 1);
    // The warehouses are asked for at each check, so the same object sees the new choice. Without
    // an overdue invoice the supervisor is not asked either.
    chosen = {false, {9}};
    EXPECT_FALSE(check.CheckDebtLimits(page)) << "the debt is in a warehouse not chosen now";
    EXPECT_EQ(asked, 1);
}

// A user refused the hold's function and a supervisor allowed it.
class SupervisorTest : public DebtCheckTest {
protected:
    void SetUp() override
    {
        DebtCheckTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The server's procedures and the logins are installed before the first login is added.
        srv::installProcedures();
        installLogins();
        seller = addLogin(QStringLiteral("seller"), password);
        chief = addLogin(QStringLiteral("chief"), password);
        // Only the seller gets the role, so the refusal added to it below does not touch the
        // chief.
        sales = addRole(QStringLiteral("sales"), {seller});
        db().exec(QStringLiteral("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', :n, 0)"),
                  {{"c", QStringLiteral("OutCntrlSrok")}, {"n", QStringLiteral("Контроль сроков оплаты")}});
        TDM_SEC dm(db());
        dm.Synchronise();
        // addRole gives the group's code but AddDeny takes its id, so the group is looked up after
        // Synchronise.
        for (const TSecGroup &g : dm.Groups())
            if (g.code == sales)
                dm.AddDeny(QStringLiteral("OutCntrlSrok"), g.id, false);
    }

    const QString password = QStringLiteral("Пароль-1");
    QString seller, chief, sales;
};

TEST_P(SupervisorTest, OnlyTheRightPasswordOfALoginWithTheFunctionReleases)
{
    const QString code = QStringLiteral("OutCntrlSrok");
    // There are three outcomes: true for a login that has the function, false for a right password
    // whose login is refused it, and an SqlError for a wrong password.
    EXPECT_TRUE(CheckSupervisorLogin(db(), {chief, password}, code));
    EXPECT_FALSE(CheckSupervisorLogin(db(), {seller, password}, code)) << "a login refused the function";
    EXPECT_THROW(CheckSupervisorLogin(db(), {chief, QStringLiteral("wrong")}, code), mrl::db::SqlError);

    addInvoice(1, QStringLiteral("Р"), 1, QDateTime(QDate(2026, 1, 1), QTime()), false, 50);
    setLimit(QStringLiteral("0"));
    // With this limit the debt of 50 would not hold. The hold below shows that the common 0 is
    // used.
    setLimit(QStringLiteral("1000"), seller);
    std::optional<TSupervisorLogin> answer;
    TDebtCheckServices s;
    s.connection = [this] { return db(); };
    s.denied = [&](const QString &c) { return c == code; };
    // The answer is captured by reference, so each step below changes it without building a new
    // check.
    s.askSupervisor = [&] { return answer; };
    s.now = [this] { return now; };
    TDebtCheck check(s);
    TDebtCheckPage page;
    // No code is given, so the invoice is found by the counterparty's name.
    page.recipient = QStringLiteral("Должник");
    answer = TSupervisorLogin{seller, password};
    EXPECT_TRUE(check.CheckDebtLimits(page)) << "held; the user's own limit changes nothing";
    // A mistyped password is said and keeps the hold, never ends the save with an error.
    QStringList said;
    // Catches the message in place of a dialog. The lambda refers to a local list, so the previous
    // handler is put back before the test ends.
    const TPromptHandler previous = SetEntryPromptHandler([&said](const TPrompt &p) {
        said << p.text;
        return int(AnswerOk);
    });
    answer = TSupervisorLogin{chief, QStringLiteral("wrong")};
    // The same wrong password made CheckSupervisorLogin throw above; here the check turns the
    // error into one message and a hold.
    EXPECT_TRUE(check.CheckDebtLimits(page));
    EXPECT_EQ(said.size(), 1);
    SetEntryPromptHandler(previous);
    answer = TSupervisorLogin{chief, password};
    EXPECT_FALSE(check.CheckDebtLimits(page)) << "released by the supervisor";
}

// Each suite needs its own line: SupervisorTest inherits the fixture, but neither the tests of
// DebtCheckTest nor its instantiation.
MAREL_DB_ENGINES(DebtCheckTest);
MAREL_DB_ENGINES(SupervisorTest);

} // namespace
