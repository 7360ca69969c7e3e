/*
 * Builds the goods name statement; the condition is inserted as it stands after WHERE, so it must
 * not bring that keyword itself.
 */
#include "tvrx_cs/counterparties/model/QueryChooser.h"

namespace tvrx {

QString GoodsNameChooserSql(const QString &condition)
{
    QString sql = QStringLiteral("SELECT DISTINCT NAME_ARTIC FROM SCL_ARTC");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" ORDER BY NAME_ARTIC");
}

} // namespace tvrx
