#include "tvrx_cs/shell/model/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace tvrx {

namespace {

QString probeName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("MARELPROBE_%1").arg(++counter);
}

// Whether the database of Params opens and holds the warehouse table.
bool isCompanyDatabase(mrl::db::ConnectionParams params)
{
    params.createIfMissing = false;
    params.requiredTable.clear();
    try {
        mrl::db::Database db = mrl::db::Database::open(params, probeName());
        const bool company = db.catalogue().tableExists(QStringLiteral("SCLAD_R"));
        db.remove();
        return company;
    } catch (const mrl::Error &) {
        return false;
    }
}

} // namespace

QString CompanyDatabaseName(const mrl::db::ConnectionParams &params)
{
    return params.engine == mrl::db::Engine::SQLite ? QFileInfo(params.path).fileName() : params.database;
}

QStringList ListCompanyDatabases(const mrl::db::ConnectionParams &login, const QString &exclude)
{
    QStringList names;
    if (login.engine == mrl::db::Engine::SQLite) {
        const QDir folder = QFileInfo(login.path).absoluteDir();
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.db"), QStringLiteral("*.sqlite")},
                                                          QDir::Files | QDir::Readable, QDir::Name)) {
            if (file.fileName() == exclude)
                continue;
            mrl::db::ConnectionParams p = login;
            p.path = file.absoluteFilePath();
            if (isCompanyDatabase(p))
                names << file.fileName();
        }
    } else {
        mrl::db::ConnectionParams p = login;
        mrl::db::Database server = mrl::db::Database::open(p, probeName());
        QStringList candidates;
        try {
            mrl::db::Query q(server, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate"
                                                    " AND datallowconn AND datname <> :base ORDER BY datname"));
            q.bind(QStringLiteral("base"), exclude);
            q.exec();
            while (q.next())
                candidates << q.value(0).toString();
        } catch (...) {
            server.remove();
            throw;
        }
        server.remove();
        for (const QString &name : candidates) {
            p.database = name;
            if (isCompanyDatabase(p))
                names << name;
        }
    }
    if (names.isEmpty())
        throw mrl::Error(QString::fromUtf8(NoOtherDatabasesText));
    return names;
}

} // namespace tvrx
