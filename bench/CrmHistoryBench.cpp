// MarelCRM's "История контактов" over 200,000 history contacts, opened into
// the register's contact data set beside the same statement into a bare data
// set on the same connection; and the write-back of a 100 MB working copy
// beside a bare bound update of the same bytes.
//
//   bench_crm_history     (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCrm.h"
#include "bench/BenchEngines.h"

#include "crm/records/model/AttachEdit.h"
#include "crm/records/model/ContactRegisters.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times the contact register in its history mode against its own statement in a plain data set. No
// filter is switched on in the set, so the whole history is loaded.
void historyRegister(mrl::db::Database db, const char *engine)
{
    crm::TCrmOtbors set;
    crm::TContactRegister reg(true, set, db, tvrx::TSecurityRights::Granted(1, {}), {});
    int rows = 0;
    const double window = bench::BestSeconds([&] {
        reg.Rebuild();
        rows = reg.Rows().recordCount();
    });
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] {
        mrl::data::SqlDataSet ds(db, reg.Sql());
        // The one parameter is set by hand instead of being copied from the register, so a further
        // parameter in the register's statement would have to be set here too.
        ds.setParam(QStringLiteral("history"), true);
        ds.open();
        bareRows = ds.recordCount();
    });
    if (rows != bareRows)
        std::fprintf(stderr, "%s: the register has %d rows, the bare data set %d\n", engine, rows, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("\"История контактов\", all history", window, bare, rows);
}

// Stores one file of 104,857,600 bytes, takes it out as a working copy, and then times two ways of
// writing changed bytes back to the same row.
void writeBack(mrl::db::Database db, const char *engine)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("big.odt");
    QByteArray bytes(100 * 1024 * 1024, 'a');
    {
        // The block closes the file, which flushes it, before the attachment record is made from
        // its path.
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // Relies on the contacts filled in by run; the file has to hang on an existing one.
    const int contact = db.scalar(QStringLiteral("SELECT MIN(CN_ID) FROM CRM_CONTACTS")).toInt();
    const crm::TAttachKind &kind = *crm::FindAttachKind(QStringLiteral("CRM_CONTACT_FILES"));
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        crm::SaveAttachFiles(db, kind, contact, {crm::NewAttachRecord(source, QStringLiteral("большой"))}, {});
        tx.commit();
    }
    // The record just saved has the highest id, as nothing else adds files in between.
    const int id = db.scalar(QStringLiteral("SELECT MAX(CF_ID) FROM CRM_CONTACT_FILES")).toInt();
    // The working copies live inside the temporary folder. It is declared earlier in this
    // function, so it is removed after the table is gone.
    crm::TAttachTableCRM table(db, 1, QStringLiteral("bench"), dir.filePath("files"));
    const QString copy = table.EditAttachment(crm::AttachLocator(kind, id));
    char fill = 'b';
    // The editor's save: new bytes in the copy.
    const auto edit = [&] {
        // Each call moves on to the next letter, 'b', then 'c', then 'd', so the bytes to be saved
        // differ from those stored by the run before.
        bytes.fill(fill++);
        QFile f(copy);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    const double window = bench::BestSeconds(
        [&] {
            // Rewriting the copy is timed in both halves, so its cost weighs equally on each.
            edit();
            table.SavePending();
        },
        3);
    const double bare = bench::BestSeconds(
        [&] {
            edit();
            // The file is read back although its bytes are still in memory, because a write-back
            // has to start from the copy on disk.
            QFile r(copy);
            r.open(QIODevice::ReadOnly);
            const QByteArray read = r.readAll();
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            db.exec(QStringLiteral("UPDATE CRM_CONTACT_FILES SET CF_FILE = :f WHERE CF_ID = :id"), {{"f", read}, {"id", id}});
            tx.commit();
        },
        3);
    // Comes after both measurements, because the bare half goes on rewriting the same working
    // copy.
    table.FinishAll();
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("write-back of a 100 MB working copy", window, bare, 1);
}

void run(mrl::db::Database db, const char *engine, bool)
{
    bench::FillCrmOrganisations(db);
    historyRegister(db, engine);
    writeBack(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
