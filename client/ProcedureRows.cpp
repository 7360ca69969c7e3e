/*
 * Calls the stored procedure at each load and copies the result columns into the loader by name,
 * leaving out those that either side lacks.
 */
#include "client/ProcedureRows.h"

#include "client/DBPool.h"

#include "platform/db/Procedure.h"

namespace tvrx {

TProcedureRows::TProcedureRows(QString name, QList<mrl::data::ColumnInfo> columns)
    : m_name(std::move(name)), m_columns(std::move(columns))
{
}

void TProcedureRows::load(const QVariantMap &, mrl::data::RowLoader &loader)
{
    const mrl::db::ProcResult result = mrl::db::callProcedure(GetFreeDatabase(), m_name, params);
    const mrl::db::ResultTable &rows = result.resultSet();
    const std::vector<int> &columnSlots = loader.bind(m_columns);
    // Runs parallel to m_columns and columnSlots: entry i is the index of that column in the
    // result, and the copy loop skips the column when either number is negative.
    std::vector<int> source;
    for (const mrl::data::ColumnInfo &column : m_columns)
        source.push_back(rows.indexOf(column.name));
    loader.reserve(rows.rowCount());
    for (const QVariantList &row : rows.rows) {
        loader.addRow();
        for (size_t i = 0; i < columnSlots.size(); ++i)
            if (columnSlots[i] >= 0 && source[i] >= 0)
                loader.set(columnSlots[i], row.value(source[i]));
    }
}

} // namespace tvrx
