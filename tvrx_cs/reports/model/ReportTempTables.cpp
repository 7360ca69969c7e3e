/*
 * Ties a list of temporary tables to the lifetime of one object, which creates them from selects
 * and drops them by name.
 */
#include "tvrx_cs/reports/model/ReportTempTables.h"

#include "platform/db/Dialect.h"

namespace tvrx {

TReportTempTables::TReportTempTables(const mrl::db::Database &db, QStringList names) : m_db(db), m_names(std::move(names))
{
    dropAll();
}

TReportTempTables::~TReportTempTables()
{
    // An exception leaving a destructor would end the program, so a failed drop is swallowed here,
    // while the constructor lets it through.
    try {
        dropAll();
    } catch (...) {
        // a broken connection takes its temporary tables with it
    }
}

QString TReportTempTables::name(const char *table) const
{
    return m_db.dialect().tempTableName(QString::fromLatin1(table));
}

// Only tables in m_names are dropped, so Table has to be listed there.
void TReportTempTables::fill(const char *table, const QString &select, const mrl::db::Params &params)
{
    m_db.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 AS ").arg(name(table)) + select, params);
    m_db.exec(QStringLiteral("ANALYZE ") + name(table));
}

void TReportTempTables::dropAll()
{
    for (const QString &t : m_names)
        m_db.exec(m_db.dialect().dropTempTable(t));
}

} // namespace tvrx
