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
    tvrx::AddOutsideFormOnce(local, olapTab, {QStringLiteral("Платежи по месяцам"), path});
}
