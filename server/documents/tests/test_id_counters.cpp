// Ids of documents and payments: above every id a database already holds,
// in consecutive blocks, distinct when many workstations take them at once;
// and the number a save issues at its end reaches every row that carries it.

#include "server/documents/tests/DocumentsDb.h"

#include <QSet>
#include <QUuid>

#include <mutex>
#include <thread>

namespace {

using namespace docs_testing;

class IdCountersTest : public DocumentsDbTest {
protected:
    // A document written straight into the table, as a generator or an older program does.
    void writeDocument(int id)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, N_PLAT_POR) VALUES (:u, 'Р', :d, :s, 0)",
                  {{"u", id}, {"d", QDate(2026, 3, 1)}, {"s", sclad[0]}});
    }

    QList<int> take(const QString &counter, int count)
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        const QList<int> ids =
            srv::TakeIds(db(), counter, {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")}, count,
                         QStringLiteral("UNICUM_NUM"));
        tx.commit();
        return ids;
    }

    // A plain login of its own group, which may not make the counters' sequences.
    mrl::db::Database connectClerk()
    {
        installLogins();
        const QString password = QStringLiteral("Пароль-1");
        const QString clerk = addLogin(QStringLiteral("clerk"), password);
        const QString role = addRole(QStringLiteral("clerks"), {clerk});
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        return connectAs(clerk, password);
    }
};

TEST_P(IdCountersTest, IdsGoAboveTheCounterAndTheStoredIdsOfADatabaseMadeBefore)
{
    const struct {
        const char *counter;
        int counterValue; // 0: no counter row
        int storedId;     // 0: no document stored
        int count;
    } cases[] = {
        {"T1.UNICUM_NUM", 0, 0, 1},     {"T2.UNICUM_NUM", 500, 0, 1}, {"T3.UNICUM_NUM", 10, 700, 3},
        {"T4.UNICUM_NUM", 900, 800, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.counter);
        db().exec("DELETE FROM SCL_NAKL");
        if (c.counterValue > 0)
            db().exec("INSERT INTO MRL_COUNTERS (CNT_NAME, CNT_VALUE) VALUES (:n, :v)",
                      {{"n", c.counter}, {"v", c.counterValue}});
        if (c.storedId > 0)
            writeDocument(c.storedId);
        const QList<int> first = take(c.counter, c.count);
        ASSERT_EQ(first.size(), c.count);
        EXPECT_GT(first.front(), std::max(c.counterValue, c.storedId));
        EXPECT_EQ(first.back() - first.front(), c.count - 1);

        // An id written past the counter later on moves it on too.
        writeDocument(first.back() + 40);
        const QList<int> next = take(c.counter, c.count);
        EXPECT_GT(next.front(), first.back() + 40);
        EXPECT_EQ(next.back() - next.front(), c.count - 1);
    }
}

// The first save of a counter makes what serves its ids; rolled back, it
// made nothing, and the next save makes it again instead of counting on it.
TEST_P(IdCountersTest, ACounterWhoseFirstSaveRolledBackIsMadeAgain)
{
    const QStringList tables{QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")};
    QList<int> ids;
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        for (int take = 0; take < 2; ++take)
            ids << srv::TakeIds(db(), QStringLiteral("T9.UNICUM_NUM"), tables, 1, QStringLiteral("UNICUM_NUM"));
        if (keep)
            tx.commit();
        else
            tx.rollback();
    }
    ids << take(QStringLiteral("T9.UNICUM_NUM"), 1) << take(QStringLiteral("T9.UNICUM_NUM"), 1);
    ASSERT_EQ(ids.size(), 6);
    EXPECT_LT(ids[3], ids[4]);
    EXPECT_LT(ids[4], ids[5]);
}

TEST_P(IdCountersTest, WorkstationsTakingBlocksAtOnceGetDistinctConsecutiveIds)
{
    constexpr int workstations = 8;
    constexpr int rounds = 40;
    std::mutex m;
    QStringList failures;
    QList<QList<int>> blocks;
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            mrl::db::Database conn;
            try {
                conn = mrl::db::Database::open(params(), QStringLiteral("ids%1_").arg(w) + QUuid::createUuid().toString());
                for (int round = 0; round < rounds; ++round) {
                    const int count = 1 + (w + round) % 3;
                    mrl::db::Transaction tx(conn, mrl::db::TxMode::Write);
                    const QList<int> ids =
                        srv::TakeIds(conn, QStringLiteral("SCL_NAKL.UNICUM_NUM"), {QStringLiteral("SCL_NAKL")}, count,
                                     QStringLiteral("UNICUM_NUM"));
                    tx.commit();
                    std::lock_guard lock(m);
                    if (ids.size() != count)
                        failures << QStringLiteral("%1 ids for %2").arg(ids.size()).arg(count);
                    blocks << ids;
                }
            } catch (const std::exception &e) {
                std::lock_guard lock(m);
                failures << QString::fromUtf8(e.what());
            }
            if (!conn.isNull())
                conn.remove();
        });
    for (auto &t : threads)
        t.join();
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    QSet<int> seen;
    for (const QList<int> &ids : blocks) {
        EXPECT_EQ(ids.back() - ids.front(), ids.size() - 1) << "a block that is not consecutive";
        for (int id : ids) {
            EXPECT_FALSE(seen.contains(id)) << "id " << id << " handed out twice";
            seen.insert(id);
        }
    }
}

TEST_P(IdCountersTest, ALoginAndTheOwnerSavingInTurnGetRisingIds)
{
    // A login may not make the counter's sequence: its first save draws from
    // the counter row, the owner's makes the sequence above it, and the
    // login's next save takes from that sequence.
    mrl::db::Database clerkDb = connectClerk();
    QList<int> ids;
    for (mrl::db::Database conn : {clerkDb, db(), clerkDb, db()}) {
        const mrl::db::ProcResult r = save(conn, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, {{"oplata_sch", true}});
        ASSERT_EQ(r.returnValue, 0);
        ids << r.output("unicum_num").toInt();
    }
    for (qsizetype i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT UNICUM_PLT) FROM SCL_PLAT"), "4");
}

TEST_P(IdCountersTest, ALoginMovesTheSequencePastIdsWrittenBeyondIt)
{
    // The owner's save makes the sequence; documents written past it later
    // (a generator, a received packet) must not stop a login's save, which
    // may take from the sequence but not read it.
    mrl::db::Database clerkDb = connectClerk();
    const mrl::db::ProcResult first = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])});
    ASSERT_EQ(first.returnValue, 0);
    const int beyond = first.output("unicum_num").toInt() + 50;
    writeDocument(beyond);
    const mrl::db::ProcResult r = save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])});
    ASSERT_EQ(r.returnValue, 0);
    EXPECT_GT(r.output("unicum_num").toInt(), beyond);
}

TEST_P(IdCountersTest, TheIssuedNumberReachesEveryRowThatCarriesIt)
{
    const mrl::db::Params paid{{"oplata_sch", true}, {"sum_por", 30.0}, {"opltdate", "20.03.2026"}};
    const struct {
        const char *name;
        const char *procedure;
        mrl::db::Params extra;
        int headers;       // documents of SCL_NAKL (or SCL_ARCN) the save wrote
        bool withPayment;
    } cases[] = {
        {"plain", "INSERT_NAKL2", {}, 1, false},
        {"paid", "INSERT_NAKL2", paid, 1, true},
        {"transfer", "INSERT_NAKL2", {{"id_perem", 0}, {"rash_perem", 0}}, 2, false},
        {"transfer spent there", "INSERT_NAKL2", {{"id_perem", 0}, {"rash_perem", 1}}, 3, false},
        {"archive", "INS_ARC_NAKL", {}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mrl::db::Params p{{"unicum_tmp", stage(db(), {goodsLine(1, "A1", 3, sclad[0]), goodsLine(2, "A2", 1, sclad[0])})},
                          {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", true},
                          {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}};
        for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it)
            p.insert(it.key(), it.key() == QLatin1String("id_perem") ? QVariant(sclad[1]) : it.value());
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), c.procedure, p);
        ASSERT_EQ(r.returnValue, 0);
        const int id = r.output("unicum_num").toInt();
        const int number = r.output("n_plat_por").toInt();
        ASSERT_GT(number, 0);
        const bool archive = QLatin1String(c.procedure) == QLatin1String("INS_ARC_NAKL");
        const QString head = archive ? "SCL_ARCN" : "SCL_NAKL";
        const QString lines = archive ? "SCL_ARCM" : "SCL_MOVE";
        const mrl::db::Params range{{"lo", id - c.headers + 1}, {"hi", id}, {"n", number}};
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + head + " WHERE UNICUM_NUM BETWEEN :lo AND :hi AND N_PLAT_POR = :n",
                              range)
                      .toInt(),
                  c.headers);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + lines +
                                  " WHERE UNICUM_NUM BETWEEN :lo AND :hi AND NUMDOCM_PR = :n",
                              range)
                      .toInt(),
                  2 * c.headers);
        if (!archive) {
            EXPECT_EQ(rowsOf("SELECT NUM_YEAR, CASE WHEN NUM_SCOPE IS NULL THEN 0 ELSE 1 END FROM SCL_NAKL"
                             " WHERE UNICUM_NUM = :u",
                             {{"u", id}}),
                      "2026 1");
        }
        EXPECT_EQ(rowsOf("SELECT N_PLAT_POR FROM SCL_PLAT WHERE SAVED_WITH = :u", {{"u", id}}),
                  c.withPayment ? QString::number(number) : QString());
    }
    // Distinct and one after another in the scope of outgoing invoices.
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT N_PLAT_POR), MIN(N_PLAT_POR), MAX(N_PLAT_POR) FROM SCL_NAKL"
                     " WHERE TYPE_DOC = :k AND NUM_SCOPE IS NOT NULL",
                     {{"k", srv::KindOutgoing}}),
              "4 1 4");
}

MAREL_DB_ENGINES(IdCountersTest);

} // namespace
