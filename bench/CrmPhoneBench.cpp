// MarelCRM's caller lookup among 100,000 organisations with 200,000 contact
// persons, phones written in several formats: CRM_FIND_BY_PHONE (the queue
// of changed codes asked beside the digits index) beside the bare indexed
// select of the same digits on the same connection; and the first lookup
// after the phones of every organisation were written at once. PostgreSQL's
// lookups are timed again once the emptied queue is vacuumed. Also timed:
// 10,000 calls with no digits, which do no database work.
//
//   bench_crm_phone [--transport=procd]   (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCrm.h"
#include "bench/BenchEngines.h"

#include "crm/CallCenter/model/CallerCard.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

namespace {

void run(mrl::db::Database db, const char *engine, bool)
{
    bench::FillCrmOrganisations(db);
    const QString text = QStringLiteral("CAST(%1 AS TEXT)");
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // O<i>: "+7 (495) 1000000+i", its two persons "8-812-2000000+i" and "(343) 2000000+i".
        const QString n = QStringLiteral("CAST(substr(N_USER, 2) AS INTEGER)");
        db.exec(QStringLiteral("UPDATE _PARTNER SET TEL1_USER = '+7 (495) ' || %1").arg(text.arg(QStringLiteral("1000000 + ") + n)));
        for (const char *prefix : {"'8-812-'", "'(343) '"})
            db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_PHONE) SELECT N_USER, 'Иванов', %1 || %2"
                                   " FROM _PARTNER")
                        .arg(QLatin1String(prefix), text.arg(QStringLiteral("2000000 + ") + n)));
        tx.commit();
    }
    QElapsedTimer first;
    first.start();
    const QStringList found = crm::FindOrganizationsByPhone(db, QStringLiteral("74951050000"));
    const double firstSeconds = first.nsecsElapsed() / 1e9;
    std::printf("%s: the first lookup after 300,000 phones were written: %.2f s (%s)\n", engine, firstSeconds,
                qPrintable(found.join(u',')));
    int i = 0;
    const auto next = [&] { return QStringLiteral("7495%1").arg(1000000 + 1 + (i++ * 7919) % bench::kCrmOrganisations); };
    const auto lookups = [&](const char *when) {
        int rows = 0;
        i = 0;
        const double lookup = bench::BestSeconds([&] {
            for (int k = 0; k < 100; ++k)
                rows += int(crm::FindOrganizationsByPhone(db, next()).size());
        });
        int bareRows = 0;
        i = 0;
        const double bare = bench::BestSeconds([&] {
            for (int k = 0; k < 100; ++k) {
                mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT PH_N_USER FROM CRM_PHONE_DIGITS WHERE PH_DIGITS = :d ORDER BY PH_N_USER"));
                q.bindAll({{"d", next()}});
                q.exec();
                while (q.next())
                    ++bareRows;
            }
        });
        if (rows == 0 || bareRows == 0)
            std::fprintf(stderr, "%s: the lookups found nothing (%d, %d)\n", engine, rows, bareRows);
        std::printf("%s, %s: ", engine, when);
        bench::ReportAgainstBare("100 caller lookups by digits", lookup, bare, 100, 2.0);
    };
    // The first lookup empties the queue wholesale where no one else holds
    // it; were its 300,000 rows deleted one by one, PostgreSQL would keep
    // them until vacuumed and every lookup's read of the queue would page
    // through them: the two timings on PostgreSQL show it.
    // A number without digits is answered before any database work: its
    // time is what a call costs apart from the lookup (through
    // marel_procd, the round trip to the server and its hand-offs).
    const double empty = bench::BestSeconds([&] {
        for (int k = 0; k < 10000; ++k)
            crm::FindOrganizationsByPhone(db, QString());
    }, 3);
    std::printf("%s: 10,000 calls without digits: %.1f ms (%.1f us a call)\n", engine, empty * 1000, empty * 100);
    lookups("right after the import");
    if (std::strcmp(engine, "PostgreSQL") == 0) {
        db.exec(QStringLiteral("VACUUM ANALYZE CRM_PHONE_STALE"));
        lookups("the queue vacuumed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    bench::RunOnBothEngines(run);
    return 0;
}
