// bench_backup: a backup of a company with 1,000,000 movement lines (--rows=N
// for another count) into a backup file, beside the bare copy of the same
// data in the same run: pg_dump -Fc into a file on PostgreSQL, one
// sqlite3_backup step into a file on SQLite. Then the restore under another
// name (checked, compared and swapped) beside bare pg_restore into a new
// database, or a file copy. Best of three each.

#include "BenchArgs.h"
#include "BenchEngines.h"
#include "BenchMovementLines.h"

#include "Schema/BackupRestore.h"
#include "platform/db/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

QString newestPgProgram(const QString &name)
{
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    return versions.isEmpty() ? name : base.filePath(versions.first() + QStringLiteral("/bin/") + name);
}

void runProgram(const QString &program, const QStringList &arguments, const mrl::db::ConnectionParams &p)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error(process.readAllStandardError().toStdString());
}

QStringList connection(const mrl::db::ConnectionParams &p, const QString &database)
{
    return {QStringLiteral("--host=") + p.host, QStringLiteral("--port=%1").arg(p.port), QStringLiteral("--username=") + p.user,
            QStringLiteral("--dbname=") + database, QStringLiteral("--no-password")};
}

void bareSqliteBackup(mrl::db::Database db, const QString &to)
{
    QFile::remove(to);
    const QVariant handle = db.qtDatabase().driver()->handle();
    sqlite3 *src = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3 *dst = nullptr;
    sqlite3_open(QFile::encodeName(to).constData(), &dst);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(dst);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000000);
    std::printf("%-11s %10s %10s %7s %11s %10s %7s %10s\n", "engine", "backup s", "bare s", "ratio", "restore s", "bare s",
                "ratio", "file MB");
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        bench::FillMovementLines(db, engine, rows, QDate(2025, 1, 1));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("company.bak"));
        const QString bareFile = dir.filePath(QStringLiteral("bare.copy"));
        const mrl::db::ConnectionParams p = db.params();
        const double ours = bench::BestSeconds(
            [&] {
                schema::TBackup job(p, p.databaseName());
                job.SetFiles(file);
                job.SetInitialize(true);
                job.Execute(nullptr);
            },
            3);
        const double bare = bench::BestSeconds(
            [&] {
                if (server)
                    runProgram(newestPgProgram(QStringLiteral("pg_dump")),
                               QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + bareFile}
                                   + connection(p, p.database),
                               p);
                else
                    bareSqliteBackup(db, bareFile);
            },
            3);
        const QString target = server ? p.database + QStringLiteral("_restored") : QStringLiteral("restored.db");
        const mrl::db::ConnectionParams targetParams = p.withDatabase(target);
        const double restore = bench::BestSeconds(
            [&] {
                schema::TRestore job(p, target);
                job.SetFiles(file);
                job.SetReplace(true);
                job.Execute(nullptr);
            },
            3);
        const QString bareTarget = server ? p.database + QStringLiteral("_bare") : QStringLiteral("bare.db");
        const mrl::db::ConnectionParams bareParams = p.withDatabase(bareTarget);
        const double bareRestore = bench::BestSeconds(
            [&] {
                mrl::db::DropDatabase(bareParams);
                if (server) {
                    db.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(bareTarget));
                    runProgram(newestPgProgram(QStringLiteral("pg_restore")),
                               QStringList{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), bareFile}
                                   + connection(p, bareTarget),
                               p);
                } else {
                    QFile::copy(bareFile, bareParams.path);
                }
            },
            3);
        mrl::db::DropDatabase(targetParams);
        mrl::db::DropDatabase(bareParams);
        std::printf("%-11s %10.2f %10.2f %6.2fx %11.2f %10.2f %6.2fx %10.1f\n", engine, ours, bare, ours / bare, restore,
                    bareRestore, restore / bareRestore, QFileInfo(file).size() / 1048576.0);
        std::fflush(stdout);
    });
    return 0;
}
