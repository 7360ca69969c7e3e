#include "tools/DemoOlapReportList.h"

#include "client/LocalTables.h"
#include "platform/db/Database.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

void WriteDemoOlapReportList(const QString &clientFolder)
{
    constexpr int olapTab = 7;
    mrl::db::Database local = tvrx::OpenLocalDatabase(clientFolder, QStringLiteral("DemoOlapReportList"));
    // A path without a folder is the reports folder's, where run.sh puts the file.
    const QString path = QStringLiteral("Платежи по месяцам.cbf");
    for (const tvrx::TOutsideForm &f : tvrx::ReadOutsideForms(local, olapTab))
        if (f.path == path)
            return;
    local.exec(QStringLiteral("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (:t, :d, :p)"),
               {{QStringLiteral("t"), olapTab}, {QStringLiteral("d"), QStringLiteral("Платежи по месяцам")},
                {QStringLiteral("p"), path}});
}
