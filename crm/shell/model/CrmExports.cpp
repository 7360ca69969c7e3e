/*
 * Hands export managers and the demo library's row (type 1) to the database; the factory holds the
 * session by reference, so the session must outlive its last call.
 */
#include "crm/shell/model/CrmExports.h"

#include "crm/shell/model/CrmAddIns.h"
#include "crm/shell/model/CrmSession.h"

namespace crm {

void RegisterCrmExportManager(TCrmSession &session)
{
    tvrx::RegisterExportManagerFactory([&session]() -> std::unique_ptr<tvrx::TExportManager> {
        return tvrx::TExportLibraries::Create(session.Db(), CrmAddInFolders());
    });
}

void ConfigureDemoCrmExports(mrl::db::Database db)
{
    db.exec(QStringLiteral("INSERT INTO CRM_EXPORT_FILE (EXP_TYPE, EXP_FILE) VALUES (1, :f)"),
            {{"f", QString::fromLatin1(kDemoExportLibrary)}});
}

} // namespace crm
