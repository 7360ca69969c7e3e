/*
 * Keeps the list of print forms in REP_TBL of a local database and creates the table on demand.
 * Reading begins with EnsureReportList, and appending begins with a read, so both SELECT and
 * INSERT find the table even on a first run. The overload without a database opens the client
 * folder's one and hands over to the general reader.
 */
#include "tvrx_cs/documents/model/OutsideForms.h"

#include "client/ConfigType.h"
#include "client/LocalTables.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace tvrx {

namespace {

constexpr int kReportListDefinition = 24; // REP_TBL of the client folder's set

} // namespace

void EnsureReportList(mrl::db::Database &local)
{
    // An existing table is left as it is, whatever its columns.
    if (local.catalogue().tableExists(QStringLiteral("REP_TBL")))
        return;
    TLocalTableDef definition;
    if (!LoadTableDefinition(kReportListDefinition, definition))
        throw mrl::InternalError(QStringLiteral("Нет описания таблицы REP_TBL"));
    QStringList columns;
    bool first = true;
    for (const TLocalFieldDef &f : definition.fields) {
        // The flag is true just for a first field of type lftAutoInc; a later field of that type
        // gets false.
        columns << LocalColumnText(f, first && f.type == lftAutoInc);
        first = false;
    }
    local.exec(QStringLiteral("CREATE TABLE REP_TBL (%1)").arg(columns.join(QStringLiteral(", "))));
}

QList<TOutsideForm> ReadOutsideForms(mrl::db::Database local, int reportType)
{
    EnsureReportList(local);
    QList<TOutsideForm> forms;
    mrl::db::Query q(local, QStringLiteral("SELECT DESCRIPTION, PATH FROM REP_TBL WHERE REPORTTYPE = :t ORDER BY RECNO"));
    q.bind(QStringLiteral("t"), reportType);
    q.exec();
    while (q.next())
        forms.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return forms;
}

void AddOutsideFormOnce(mrl::db::Database local, int reportType, const TOutsideForm &form)
{
    // The path alone decides, compared with case: a known path under a new description adds
    // nothing, while the same path under another report type does not count.
    for (const TOutsideForm &f : ReadOutsideForms(local, reportType))
        if (f.path == form.path)
            return;
    local.exec(QStringLiteral("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (:t, :d, :p)"),
               {{QStringLiteral("t"), reportType}, {QStringLiteral("d"), form.description}, {QStringLiteral("p"), form.path}});
}

QList<TOutsideForm> ReadOutsideForms(int reportType)
{
    return ReadOutsideForms(OpenLocalDatabase(Config().clientFolder, QString::fromLatin1(ClientLocalAlias)), reportType);
}

} // namespace tvrx
