// Every save takes its locks in one order (server/README.md): workstations
// mixing corrections with an archive copy, archive saves and new saves never
// deadlock, so no call has to run again.

#include "server/documents/tests/DocumentsDb.h"

#include <QUuid>

#include <mutex>
#include <thread>

namespace {

using namespace docs_testing;

// Runs eight threads, each with its own connection, through a rotating mix of new saves,
// corrections and archive saves of the same two articles in one warehouse. Each thread remembers
// the last live document it saved, because its next correction must name that document and
// version. Errors are collected under a mutex and judged on the main thread after all threads have
// joined. The retry counters are compared as well, since a deadlock resolved by running the call
// again would not show up as an error.
class SaveLockOrderTest : public DocumentsDbTest {};

TEST_P(SaveLockOrderTest, CorrectionsArchiveSavesAndNewSavesNeverDeadlock)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite's write transaction holds the whole file: there is no order of row locks to keep";
    // The rotation makes 85 new saves in all: 10 for each of workstations 0, 3 and 6, and 11 for
    // each of the other five. Each takes one A2, and a correction replaces its document, so 100
    // pieces cover them.
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 100, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE COD_ARTIC = 'A2'");
    constexpr int workstations = 8;
    constexpr int rounds = 30;
    // The counters may already hold retries from earlier calls in the process, so only the
    // difference counts.
    const mrl::db::ProcedureRetries before = mrl::db::ProcedureRetryCount();
    std::mutex m;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            // Declared outside the try block so that the connection can still be removed after an
            // exception.
            mrl::db::Database conn;
            try {
                conn = mrl::db::Database::open(params(), QStringLiteral("lock%1_").arg(w) + QUuid::createUuid().toString());
                int doc = 0, version = 0;
                for (int round = 0; round < rounds; ++round) {
                    const QList<TStagingLine> lines{goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A2", 1, sclad[0])};
                    mrl::db::ProcResult r;
                    const int step = (w + round) % 3;
                    // A thread has nothing to correct until its first save, so it starts with a
                    // new one whatever its step. Workstation 1 begins at step 1 with doc 0, saves
                    // a new document, and makes its first correction in round 3.
                    if (step == 0 || doc == 0) {
                        r = save(conn, srv::KindOutgoing, lines);
                    } else if (step == 1) {
                        // The correction keeps an archive copy and takes a new number.
                        r = save(conn, srv::KindOutgoing, lines,
                                 {{"corr_unicum", doc}, {"corr_version", version}, {"need_arc", 1}});
                    } else {
                        mrl::db::Params p{{"unicum_tmp", stage(conn, lines)}, {"type_doc", srv::KindOutgoing},
                                          {"date_p_por", "15.03.2026"}, {"stnd_uchet", true}, {"brieforg", "ORG1"},
                                          {"n_plat_por", QVariant()}};
                        const mrl::db::ProcResult a = mrl::db::callProcedure(conn, "INS_ARC_NAKL", p);
                        if (a.returnValue != 0)
                            throw mrl::Error(QStringLiteral("archive save: %1").arg(a.returnValue));
                        // An archive save leaves doc and version alone, so they go on naming the
                        // last live document.
                        continue;
                    }
                    if (r.returnValue != 0)
                        throw mrl::Error(QStringLiteral("save step %1: %2").arg(step).arg(r.returnValue));
                    doc = r.output("unicum_num").toInt();
                    version = r.output("row_version").toInt();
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
    EXPECT_EQ(failures, QStringList());
    const mrl::db::ProcedureRetries after = mrl::db::ProcedureRetryCount();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.serialization - before.serialization, 0);
    // Counts the numbers that were given to more than one document of the same type.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM (SELECT N_PLAT_POR FROM SCL_NAKL GROUP BY TYPE_DOC, N_PLAT_POR"
                     " HAVING COUNT(*) > 1) D"),
              "0");
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(SaveLockOrderTest);

} // namespace
