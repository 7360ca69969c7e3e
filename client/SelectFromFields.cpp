/*
 * Writes a select list as text, one "expression AS name" for each column whose field exists and is
 * not calculated, in the order of the columns.
 */
#include "client/SelectFromFields.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace tvrx {

QString BuildSelectFromFields(const mrl::data::DataSet &dataSet, const QStringList &forced,
                              const QList<TSelectColumn> &columns)
{
    QStringList out;
    for (const TSelectColumn &c : columns) {
        const QString name = QLatin1String(c.name);
        const mrl::data::Field *f = dataSet.findField(name);
        if (!f || f->isCalculated())
            continue;
        // A column neither visible nor forced keeps its alias: without an expression, QTY gives
        // "l.QTY AS QTY" when taken and "NULL AS QTY" otherwise.
        const bool taken = f->isVisible() || forced.contains(name, Qt::CaseInsensitive);
        const QString expression = c.expression.isEmpty() ? QStringLiteral("l.") + name : c.expression;
        out << (taken ? expression : QStringLiteral("NULL")) + QStringLiteral(" AS ") + name;
    }
    return out.join(QStringLiteral(", "));
}

} // namespace tvrx
