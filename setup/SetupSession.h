#pragma once
// What the setup library does for an installer, one call at a time: the
// server job of the last successful connect, and the four operations the
// exports of MarSetupExports.cpp turn into. Each operation catches every
// error, appends its name and the error's message to the log and answers
// false; it never logs the job's password.
//
//   setup::SetupSession s(setup::SetupLog(libraryPath));
//   s.SetupConnect("sqlite:/srv/marel", "admin", password);
//   s.MakeDB2("sklad", "loadscm=/opt/marel/goods.scm\ncomparator=cmp1");
//
// A script is the schema script of SqlScript.h, one line per line of the
// text. MakeDB2 loads it before it makes anything and drops the new
// database again when applying fails, so a retry starts afresh.

#include "Schema/PrepareDb.h"
#include "Schema/SqlScript.h"
#include "setup/SetupLog.h"

#include <QString>

#include <functional>
#include <memory>

namespace setup {

class SetupSession {
public:
    explicit SetupSession(SetupLog log) : m_log(std::move(log)) {}

    bool SetupConnect(const QString &server, const QString &login, const QString &password);
    bool MakeDB2(const QString &database, const QString &script);
    bool DBUpdate(const QString &database, const QString &script);
    // Replaces Database by the newest set of the backup file.
    bool Restore(const QString &database, const QString &file);

    const SetupLog &log() const { return m_log; }
    // Drops the job (the library is being unloaded).
    void Release() { m_job.reset(); }

private:
    bool run(const QString &what, const std::function<void()> &work);
    schema::IMakeDBReady &job();
    void applyScript(const QString &script);

    SetupLog m_log;
    std::shared_ptr<schema::IMakeDBReady> m_job;
    QString m_secret; // the password of the last connect, kept out of the log
};

// The merged schema and comparator of a script text; refuses a script
// that names no schema.
schema::SchemaScript LoadSetupScript(const QString &script);

} // namespace setup
