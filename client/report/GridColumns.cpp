/*
 * Cuts the column text at ";", then each entry at its first ":" and the remainder at its first
 * ",", so a title may itself hold both of these signs.
 */
#include "client/report/GridColumns.h"

namespace tvrx {

QList<TGridColumnSpec> ParseGridColumns(const QString &columns)
{
    QList<TGridColumnSpec> specs;
    QStringList entries = columns.split(QLatin1Char(';'));
    // An empty text splits into one empty entry, which goes here too. Just one entry is removed:
    // "A;;" keeps "A" and an empty one.
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    for (const QString &entry : entries) {
        TGridColumnSpec spec;
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // Without a ":" the whole entry is the field name, even if it holds a ",".
        spec.fieldName = colon < 0 ? entry : entry.left(colon);
        const QString rest = colon < 0 ? QString() : entry.mid(colon + 1);
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        const QString width = comma < 0 ? rest : rest.left(comma);
        spec.title = comma < 0 ? QString() : rest.mid(comma + 1);
        bool ok = false;
        const int chars = width.trimmed().toInt(&ok);
        // "20" gives 20; "", "abc" and "-5" give 0.
        spec.widthChars = ok && chars > 0 ? chars : 0;
        specs.append(spec);
    }
    return specs;
}

} // namespace tvrx
