#include "setup/SetupSession.h"

#include "Schema/SqlScript.h"
#include "platform/base/Errors.h"
#include "server/security/RightsTables.h"

#include <QRegularExpression>

namespace setup {

schema::SchemaScript LoadSetupScript(const QString &script)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    schema::SchemaScript loaded = schema::LoadSchemaScript(script.split(lineBreak));
    if (!loaded.schema)
        throw mrl::Error(QStringLiteral("Сценарий не называет ни одного файла схемы"));
    return loaded;
}

bool SetupSession::run(const QString &what, const std::function<void()> &work)
{
    QString failure;
    try {
        work();
        return true;
    } catch (const mrl::Error &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Внутренняя ошибка");
    }
    // A server may quote what it was given; the password stays out.
    m_log.append(what + u' ' + WithoutSecret(failure, m_secret));
    return false;
}

schema::IMakeDBReady &SetupSession::job()
{
    if (!m_job)
        throw mrl::Error(QStringLiteral("Нет соединения с сервером: сначала SetupConnect"));
    return *m_job;
}

bool SetupSession::SetupConnect(const QString &server, const QString &login, const QString &password)
{
    // A connect that fails leaves no job: later calls must not go on with
    // an earlier server unasked.
    m_job.reset();
    m_secret = password;
    std::shared_ptr<schema::IMakeDBReady> made;
    const bool ok = run(QStringLiteral("SetupConnect"), [&] {
        // The job guards the rights tables after its grants.
        made = schema::CreateMakeDBReady(server, srv::PrepareRightsTables);
        made->SetLogin(login);
        made->SetPassword(password);
        made->SetConnected(true);
    });
    if (!ok)
        return false;
    m_job = std::move(made);
    return true;
}

void SetupSession::applyScript(const QString &script)
{
    const schema::SchemaScript loaded = LoadSetupScript(script);
    job().ApplySchema(*loaded.schema, loaded.comparator);
}

bool SetupSession::MakeDB2(const QString &database, const QString &script)
{
    return run(QStringLiteral("MakeDB2"), [&] {
        schema::IMakeDBReady &j = job();
        // The script first: one that cannot be read makes nothing.
        const schema::SchemaScript loaded = LoadSetupScript(script);
        const QString previous = j.GetDatabaseName();
        j.Databases()->Create(database);
        try {
            j.SetDatabaseName(database);
            j.ApplySchema(*loaded.schema, loaded.comparator);
        } catch (...) {
            j.SetDatabaseName(previous);
            try {
                j.Databases()->Drop(database);
            } catch (const mrl::Error &) {
                // The first failure is the one to report.
            }
            throw;
        }
    });
}

bool SetupSession::DBUpdate(const QString &database, const QString &script)
{
    return run(QStringLiteral("DBUpdate"), [&] {
        job().SetDatabaseName(database);
        applyScript(script);
    });
}

bool SetupSession::Restore(const QString &database, const QString &file)
{
    return run(QStringLiteral("Restore"), [&] {
        schema::IMakeDBReady &j = job();
        j.SetDatabaseName(database);
        std::shared_ptr<schema::TRestore> restore = j.GetRestore();
        restore->SetFiles(file);
        // The newest set: what an installer restoring a backup file means.
        const int sets = restore->Count();
        if (sets == 0)
            throw mrl::Error(QStringLiteral("В файле %1 нет ни одного полного набора").arg(file));
        restore->SetFileNumber(sets - 1);
        restore->SetReplace(true);
        // The job's own connection to the target would keep it from being
        // replaced; the restored database is a new one, opened afresh.
        j.SetConnected(false);
        restore->Execute(nullptr);
        j.RefreshDatabases();
        j.SetDatabaseName(database);
    });
}

} // namespace setup
