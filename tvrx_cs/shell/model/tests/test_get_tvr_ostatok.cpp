// The stock reservation service against a company database: workstation
// ids, switching, the sums of the other workstations, reservations, and two
// workstations racing for the last units.

#include "tvrx_cs/shell/model/GetTvrOstatok.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/testing/TestDatabases.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

#include <barrier>
#include <thread>

using mrl::db::Database;

namespace tvrx::test {
namespace {

using Amounts = IGetTvrOstatok::Amounts;

// The mode argument of CheckStock: ModeSums only reads what other workstations hold, ModeReserve
// tests the asked amount against the limit and records it when it passes.
constexpr quint8 ModeSums = 0;
constexpr quint8 ModeReserve = 1;
// The kind picks the table and procedures (Invoice uses SCL_NR, Bill uses SCL_NS) and is also the
// index in Amounts of the quantity asked for.
constexpr quint8 Invoice = 1;
constexpr quint8 Bill = 2;

// Two connections to one company database play two workstations. Article A1 starts with 5 free
// units in warehouse w, and the amounts in the tests are chosen around that 5.
class GetTvrOstatokTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only ends that function, so without this return the inserts
        // below would still run.
        if (IsSkipped())
            return;
        // Needed before every test: GetTvrOstatokParams leaves no procedure library installed when
        // it ends.
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Основной"));
        // Free balance 5.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH) VALUES (:a, :w, 5, 5)",
                  {{"a", "A1"}, {"w", w}});
        theirConnection = otherConnection();
    }

    // Computer name and connection are chosen separately, so a test can ask for one workstation
    // over another's connection. The lambda keeps its own copy of the handle and gives it out at
    // each request.
    std::unique_ptr<TDBGetTvrOstatok> service(const QString &computer, Database on)
    {
        return std::make_unique<TDBGetTvrOstatok>(computer, [on] { return on; });
    }

    double reserved(const QString &table, int user)
    {
        const QString amount = table == "SCL_NR" ? "RN_Amount" : "SC_Amount";
        return db().scalar("SELECT SUM(" + amount + ") FROM " + table + " WHERE UserID = :u", {{"u", user}})
            .toDouble();
    }
    // Counts the rows of all workstations in both tables, so a test also notices a deletion that
    // hit somebody else's rows.
    int rows() { return db().scalar("SELECT (SELECT COUNT(*) FROM SCL_NR) + (SELECT COUNT(*) FROM SCL_NS)").toInt(); }

    int w = 0;
    Database theirConnection;
    const QDate d{2027, 1, 31};
};

TEST_P(GetTvrOstatokTest, WorkstationIdIsUniqueForEachComputerAndStableForOne)
{
    // The two names differ only in their first eight characters.
    auto mine = service("OFFICE01-PC0001", db());
    auto theirs = service("OFFICE02-PC0001", theirConnection);
    const int myId = mine->WorkstationId(db());
    EXPECT_NE(myId, theirs->WorkstationId(theirConnection));
    EXPECT_EQ(mine->WorkstationId(db()), myId);
    // A new object over the other connection gets the same id: it belongs to the computer name,
    // not to the object or the connection.
    EXPECT_EQ(service("OFFICE01-PC0001", theirConnection)->WorkstationId(theirConnection), myId);

    // A name of blanks only cannot identify a workstation and is refused with an exception.
    EXPECT_THROW(service("  ", db()), mrl::Error);
}

TEST_P(GetTvrOstatokTest, SwitchingDeletesOnlyThisWorkstationsReservations)
{
    auto mine = service("OFFICE01-PC0001", db());
    auto theirs = service("OFFICE02-PC0001", theirConnection);
    // A service starts switched off, and SetActive returns the state it has after the call.
    EXPECT_FALSE(mine->IsActive());
    EXPECT_TRUE(mine->SetActive(true));
    theirs->SetActive(true);
    mine->ChangeReservation(w, "A1", "", QDate(), 2, Invoice);
    mine->ChangeReservation(w, "A1", "", QDate(), 1, Bill);
    // The third row: this workstation has one in each table, the other one a single invoice row
    // that has to survive the switch.
    theirs->ChangeReservation(w, "A1", "L1", d, 3, Invoice);
    const int me = mine->WorkstationId(db());

    EXPECT_TRUE(mine->SetActive(true)); // already on: nothing deleted
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(mine->SetActive(false));
    EXPECT_FALSE(mine->IsActive());
    EXPECT_EQ(reserved("SCL_NR", me) + reserved("SCL_NS", me), 0);
    // The row left is the other workstation's invoice.
    EXPECT_EQ(rows(), 1);

    // Inactive: every check passes and nothing is recorded.
    Amounts a{0, 100, 0, 0};
    // Preset to 7 so that the 0 expected below proves the call wrote it. The request for 100
    // against a limit of 5 would fail if the service were active.
    int notAnswered = 7;
    EXPECT_TRUE(mine->CheckStock(w, "A1", "", QDate(), a, 5, ModeReserve, Invoice, &notAnswered));
    EXPECT_EQ(notAnswered, 0);
    mine->ChangeReservation(w, "A1", "", QDate(), 4, Invoice);
    EXPECT_EQ(rows(), 1);
}

// A login who is not the owner only reads the reservation tables: switching
// off still drops what its workstation holds.
TEST_P(GetTvrOstatokTest, ALoginOfItsOwnSwitchesItsReservationsOff)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("c-1"));
    // Only this service works through the clerk's login. The rows are counted through db(), so the
    // clerk's rights do not affect the checks.
    auto mine = service("OFFICE01-PC0001", connectAs(clerk, QStringLiteral("c-1")));
    auto theirs = service("OFFICE02-PC0001", theirConnection);
    mine->SetActive(true);
    theirs->SetActive(true);
    mine->ChangeReservation(w, "A1", "L1", d, 2, Invoice);
    mine->ChangeReservation(w, "A1", "", QDate(), 1, Bill);
    theirs->ChangeReservation(w, "A1", "", QDate(), 3, Invoice);
    ASSERT_EQ(rows(), 3);

    EXPECT_NO_THROW(mine->SetActive(false));
    EXPECT_EQ(rows(), 1);
    // The remaining row is the other workstation's, with its amount of 3 unchanged.
    EXPECT_EQ(reserved("SCL_NR", theirs->WorkstationId(theirConnection)), 3);
}

TEST_P(GetTvrOstatokTest, SumsAreWhatTheOtherWorkstationsHold)
{
    auto mine = service("OFFICE01-PC0001", db());
    auto theirs = service("OFFICE02-PC0001", theirConnection);
    mine->SetActive(true);
    theirs->SetActive(true);

    // The nines show which slots are written: slot 0 keeps its 9, the other three are replaced by
    // 0.
    Amounts a{9, 9, 9, 9};
    EXPECT_TRUE(mine->CheckStock(w, "A1", "", QDate(), a, 0, ModeSums, Invoice, nullptr));
    EXPECT_EQ(a, (Amounts{9, 0, 0, 0})); // no sums at all read as 0

    // These rows give the sums expected below: slot 3 holds invoices of every lot, 2 + 1 = 3, slot
    // 2 the bills, 1.5, and slot 1 only the invoices of the lot asked for.
    theirs->ChangeReservation(w, "A1", "L1", d, 2, Invoice);
    theirs->ChangeReservation(w, "A1", "", QDate(), 1, Invoice);
    theirs->ChangeReservation(w, "A1", "", QDate(), 1.5, Bill);
    mine->ChangeReservation(w, "A1", "", QDate(), 4, Invoice); // its own are left out

    struct Case {
        QString partia;
        QDate srok;
        double sameLot;
    };
    // Lot and date must both match. L1 with its date finds 2, but L1 without a date, or the date
    // without a lot, finds 0. An empty and a null lot are the same and find the row of 1 that has
    // neither.
    for (const Case &c : {Case{"", QDate(), 1}, Case{QString(), QDate(), 1}, Case{"L1", d, 2}, Case{"L1", QDate(), 0},
                          Case{"", d, 0}}) {
        SCOPED_TRACE(c.partia.toStdString() + " " + c.srok.toString(Qt::ISODate).toStdString());
        Amounts s{};
        EXPECT_TRUE(mine->CheckStock(w, "A1", c.partia, c.srok, s, 0, ModeSums, Invoice, nullptr));
        EXPECT_EQ(s, (Amounts{0, c.sameLot, 1.5, 3}));
    }
}

TEST_P(GetTvrOstatokTest, ReservingTakesOnlyWhatIsFree)
{
    auto mine = service("OFFICE01-PC0001", db());
    auto theirs = service("OFFICE02-PC0001", theirConnection);
    mine->SetActive(true);
    theirs->SetActive(true);
    const int me = mine->WorkstationId(db());
    const int they = theirs->WorkstationId(theirConnection);

    // In slot 1, the index of Invoice, goes the quantity wanted. Nobody else holds anything, so 3
    // fits within the limit of 5 and is recorded.
    Amounts a{0, 3, 0, 0};
    EXPECT_TRUE(mine->CheckStock(w, "A1", "L1", d, a, 5, ModeReserve, Invoice, nullptr));
    EXPECT_EQ(reserved("SCL_NR", me), 3);

    Amounts b{0, 3, 0, 0};
    // 3 asked and 3 held make 6, over the limit of 5. The held units are of lot L1 and the request
    // names no lot, so the limit is shared by all lots. A refusal records nothing.
    EXPECT_FALSE(theirs->CheckStock(w, "A1", "", QDate(), b, 5, ModeReserve, Invoice, nullptr));
    EXPECT_EQ(b, (Amounts{0, 3, 0, 0}));
    EXPECT_EQ(reserved("SCL_NR", they), 0);

    // A bill for 2 beside the invoice for 3 comes to exactly 5, which still passes. On return the
    // request is overwritten by what others hold: 3 in slot 1, although of another lot, and 0
    // bills in slot 2.
    Amounts c{0, 0, 2, 0};
    EXPECT_TRUE(theirs->CheckStock(w, "A1", "", QDate(), c, 5, ModeReserve, Bill, nullptr));
    EXPECT_EQ(c, (Amounts{0, 3, 0, 0}));
    EXPECT_EQ(reserved("SCL_NS", they), 2);

    // A refusal by the caller's own limit, and kinds the service does not keep.
    Amounts e{0, 1, 0, 0};
    EXPECT_FALSE(mine->CheckStock(w, "A1", "L2", QDate(), e, 0.5, ModeReserve, Invoice, nullptr));
    // 100 units against a limit of 0 pass both times, because neither kind 3 nor mode 2 leads to a
    // test.
    Amounts f{0, 0, 0, 100};
    EXPECT_TRUE(mine->CheckStock(w, "A1", "", QDate(), f, 0, ModeReserve, 3, nullptr));
    EXPECT_TRUE(mine->CheckStock(w, "A1", "", QDate(), f, 0, 2, Invoice, nullptr));

    // A deleted line gives its units back.
    mine->ChangeReservation(w, "A1", "L1", d, 0, Invoice);
    EXPECT_EQ(reserved("SCL_NR", me), 0);
    // The same request as b, which was refused while the 3 units were held, now passes.
    Amounts g{0, 3, 0, 0};
    EXPECT_TRUE(theirs->CheckStock(w, "A1", "", QDate(), g, 5, ModeReserve, Invoice, nullptr));
}

// Two workstations, each on a thread and a connection of its own, ask at
// the same moment for 3 of the 5 free units: one gets them.
TEST_P(GetTvrOstatokTest, TwoWorkstationsRacingForTheLastUnitsGetOnePass)
{
    // Each thread writes only its own element and the test reads them after both joins, so no lock
    // is needed.
    struct Seen {
        bool passed = false;
        Amounts others{};
    };
    Seen seen[2];
    // Used for two meetings. The first lets both requests start together, the second makes sure
    // both are decided before either workstation reads the sums.
    std::barrier meet(2);
    const mrl::db::ConnectionParams where = params();
    auto workstation = [&](int i) {
        // Declared outside the try block so that the connection is also removed after an
        // exception.
        Database conn;
        try {
            // Each thread opens its own connection under a unique name, so the two requests
            // compete in the database and not over a shared handle.
            conn = Database::open(where, "ws-" + mrl::dbtest::uniqueSuffix());
            TDBGetTvrOstatok ws(QStringLiteral("KASSA-%1").arg(i), [conn] { return conn; });
            ws.SetActive(true);
            meet.arrive_and_wait();
            Amounts a{0, 3, 0, 0};
            seen[i].passed = ws.CheckStock(w, "A1", "", QDate(), a, 5, ModeReserve, Invoice, nullptr);
            meet.arrive_and_wait();
            ws.CheckStock(w, "A1", "", QDate(), seen[i].others, 0, ModeSums, Invoice, nullptr);
        } catch (const std::exception &e) {
            // An exception leaving a thread function would end the whole test program, so it is
            // turned into a test failure here.
            ADD_FAILURE() << e.what();
            meet.arrive_and_drop(); // the other workstation does not wait for this one
        }
        if (!conn.isNull())
            conn.remove();
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();

    // Exactly one may pass. The test stops here otherwise, since choosing a winner and a loser
    // below would mean nothing.
    ASSERT_NE(seen[0].passed, seen[1].passed);
    const Seen &winner = seen[0].passed ? seen[0] : seen[1];
    const Seen &loser = seen[0].passed ? seen[1] : seen[0];
    // The loser recorded nothing, so the winner sees zeros. The loser sees the winner's 3 twice:
    // as the same lot in slot 1 and as the total in slot 3.
    EXPECT_EQ(winner.others, (Amounts{0, 0, 0, 0}));
    EXPECT_EQ(loser.others, (Amounts{0, 3, 0, 3}));
    // 3 and not 6. The row is still there although the service object and its connection are gone:
    // reservations last until they are changed or switched off.
    EXPECT_EQ(db().scalar("SELECT SUM(RN_Amount) FROM SCL_NR").toDouble(), 3);

    auto third = service("KASSA-3", db());
    third->SetActive(true);
    Amounts view{};
    third->CheckStock(w, "A1", "", QDate(), view, 0, ModeSums, Invoice, nullptr);
    EXPECT_EQ(view, (Amounts{0, 3, 0, 3}));
}

// TEST_P bodies run only when their suite is instantiated, which happens here for the database
// engines.
MAREL_DB_ENGINES(GetTvrOstatokTest);

// What the service hands the procedures: a parameter only when it carries
// something, so a deleted line is sent without @Amount.
class RecordingProcedures : public mrl::db::ProcedureLibrary {
public:
    // The stored function captures this, so the object must stay where it was built while the
    // function is in use.
    RecordingProcedures()
    {
        m_fn = [this](mrl::db::ProcContext &c) {
            mrl::db::ProcResult r;
            // The id lookup is answered but not recorded, which leaves only the calls under test
            // in the list.
            if (c.name() == "A_TR_GET_USERID") {
                r.setOutput("UserID", 77);
                return r;
            }
            // Sorted, so the expected texts do not depend on the order in which the service adds
            // its parameters.
            QStringList names = c.params().keys();
            names.sort();
            calls << c.name() + " " + names.join(',') + " " + c.params().value("UserID").toString();
            r.resultSets.push_back({{"S", "NR", "NS"}, {{1, 2.5, 3.5}}});
            return r;
        };
    }
    // Every name gets the same function, which tells the procedures apart by c.name(). The pointer
    // leads into this object, so it must outlive its installation.
    const mrl::db::ProcedureFn *find(const QString &) const override { return &m_fn; }
    QStringList calls;

private:
    mrl::db::ProcedureFn m_fn;
};

// Each call against a fresh recording: the procedure it runs with the
// names of its parameters, and the workstation id the database gave (77),
// never one folded from the computer's name.
TEST(GetTvrOstatokParams, OnlyParametersThatCarrySomething)
{
    const QDate d(2027, 1, 31);
    const struct {
        const char *what;
        bool active;
        bool check; // CheckStock, else ChangeReservation
        quint8 mode, kind;
        const char *lot;
        QDate srok;
        double amount;
        const char *expected;
    } cases[] = {
        {"change: nothing but the goods", true, false, 0, Invoice, "", QDate(), 0,
         "A_TR_CHANGE_NR Artic,ID_SCLAD,UserID 77"},
        {"change: lot and date", true, false, 0, Invoice, "L1", d, 2,
         "A_TR_CHANGE_NR Amount,Artic,ID_SCLAD,Partia,SROK,UserID 77"},
        {"change of a bill", true, false, 0, Bill, "", d, 1, "A_TR_CHANGE_NS Amount,Artic,ID_SCLAD,SROK,UserID 77"},
        {"change of an unknown kind", true, false, 0, 3, "L1", d, 1, ""},
        {"change while off", false, false, 0, Invoice, "L1", d, 1, ""},
        {"critical test of a bill", true, true, ModeReserve, Bill, "", QDate(), 4,
         "A_TR_GET_NS Amount,Artic,CriticalValue,ID_SCLAD,UserID 77"},
        {"critical test with nothing", true, true, ModeReserve, Invoice, "", QDate(), 0,
         "A_TR_GET_NR Artic,CriticalValue,ID_SCLAD,UserID 77"},
        {"critical test of kind 0", true, true, ModeReserve, 0, "", QDate(), 4, ""},
        {"sums run no procedure", true, true, ModeSums, Invoice, "L1", d, 4, ""},
        {"another mode", true, true, 2, Invoice, "L1", d, 4, ""},
        {"check while off registers nothing", false, true, ModeReserve, Invoice, "L1", d, 4, ""},
    };
    for (const auto &c : cases) {
        mrl::dbtest::ScratchDatabase scratch(mrl::db::Engine::SQLite);
        // The sums are read without a procedure, so that case needs real tables. Only SCL_NR has
        // columns for lot and date.
        scratch.db().exec("CREATE TABLE SCL_NR (UserID INT, ID_SCLAD INT, RN_Artic VARCHAR(20), RN_Amount FLOAT,"
                          " RN_Partia VARCHAR(20), RN_Srok DATETIME)");
        scratch.db().exec("CREATE TABLE SCL_NS (UserID INT, ID_SCLAD INT, SC_Artic VARCHAR(20), SC_Amount FLOAT)");
        RecordingProcedures library;
        mrl::db::installProcedureLibrary(&library);
        TDBGetTvrOstatok ws("KASSA-1", [&] { return scratch.db(); });
        ws.SetActive(c.active);
        library.calls.clear(); // what switching on cleared
        Amounts a{0, 0, 0, 0};
        // Amounts has a slot for each of the kinds 0 to 3, and the test keeps a larger kind from
        // writing past the end.
        if (c.kind < a.size())
            a[c.kind] = c.amount;
        if (c.check)
            EXPECT_TRUE(ws.CheckStock(1, "A1", c.lot, c.srok, a, 5, c.mode, c.kind, nullptr)) << c.what;
        else
            ws.ChangeReservation(1, "A1", c.lot, c.srok, c.amount, c.kind);
        // Taken out before library goes out of scope at the end of the pass, otherwise the
        // installed pointer would dangle.
        mrl::db::installProcedureLibrary(nullptr);
        // An empty expected text means that no procedure ran at all.
        EXPECT_EQ(library.calls.join(" | "), QLatin1String(c.expected)) << c.what;
    }
}

} // namespace
} // namespace tvrx::test
