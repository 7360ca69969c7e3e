/*
 * Rewrites a report's SQL in one pass from left to right, copying plain text and quoted strings
 * and replacing each marker by numbered parameters. A marker's value comes from the lookup. A text
 * or string list standing alone inside "IN ( )" is spread over one parameter per element, and
 * other values take one parameter. The two bracket helpers decide which case applies by looking at
 * the output written so far and at the source after the marker.
 */
#include "client/report/ReportSql.h"

#include "platform/base/Errors.h"

namespace tvrx {

namespace {

bool reportSqlNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// True when Text up to Pos ends with "IN (" (any case and blanks), and
// gives where that "IN" begins.
bool reportSqlInBefore(const QString &text, qsizetype pos, qsizetype *start)
{
    qsizetype i = pos - 1;
    while (i >= 0 && text.at(i).isSpace())
        --i;
    if (i < 0 || text.at(i) != u'(')
        return false;
    --i;
    while (i >= 0 && text.at(i).isSpace())
        --i;
    if (i < 1 || text.mid(i - 1, 2).compare(QLatin1String("in"), Qt::CaseInsensitive) != 0)
        return false;
    // The letter before must not belong to a name, or "MIN (" would pass for "IN (".
    if (i >= 2 && reportSqlNameChar(text.at(i - 2)))
        return false;
    *start = i - 1;
    return true;
}

bool reportSqlCloseAfter(const QString &text, qsizetype pos, qsizetype *end)
{
    qsizetype i = pos;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The bracket has to follow the marker directly, blanks aside. In "IN (:a, 5)" it does not, so
    // :a is bound as a single value.
    if (i >= text.size() || text.at(i) != u')')
        return false;
    *end = i + 1;
    return true;
}

} // namespace

QStringList ReportListElements(const QString &list)
{
    QStringList elements;
    for (QString part : list.split(QLatin1Char(','))) {
        part = part.trimmed();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. A pair with nothing between becomes empty and is dropped below.
        if (part.size() >= 2 && part.startsWith(u'"') && part.endsWith(u'"'))
            part = part.mid(1, part.size() - 2);
        if (!part.isEmpty())
            elements.append(part);
    }
    return elements;
}

TReportSql BindReportSql(const QString &sql, const ReportValueLookup &lookup)
{
    TReportSql out;
    int next = 0;
    // Numbers run from 1 in order of appearance, so a name used twice gets two parameters, each
    // with its own lookup.
    auto bindValue = [&out, &next](const QVariant &value) {
        const QString name = QStringLiteral("p%1").arg(++next);
        out.params.insert(name, value);
        return u':' + name;
    };
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside quotes only the same quote sign ends the string. A doubled quote ends it and
        // starts it again at once, so 'it''s :x' is copied whole.
        if (!quote.isNull()) {
            out.sql += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out.sql += c;
            continue;
        }
        // Both colons of "a::int" are copied: the first has no name character after it, the second
        // has a colon before it.
        if (c != u':' || i + 1 >= sql.size() || !reportSqlNameChar(sql.at(i + 1))
            || (i > 0 && sql.at(i - 1) == u':')) {
            out.sql += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && reportSqlNameChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        const std::optional<QVariant> value = lookup ? lookup(name) : std::nullopt;
        if (!value)
            throw mrl::Error(QStringLiteral("Не задан параметр отчета \"%1\"").arg(name));
        qsizetype inStart = 0, closeEnd = 0;
        // Only text and string lists are spread; a number inside "IN ( )" is bound as one value.
        const bool list = value->metaType().id() == QMetaType::QString || value->metaType().id() == QMetaType::QStringList;
        if (list && reportSqlInBefore(out.sql, out.sql.size(), &inStart) && reportSqlCloseAfter(sql, end, &closeEnd)) {
            QStringList markers;
            if (value->metaType().id() == QMetaType::QStringList) {
                for (const QString &element : value->toStringList())
                    markers.append(bindValue(element));
            } else {
                // unquoted whole numbers are numbers (document ids), quoted ones codes
                for (QString part : value->toString().split(QLatin1Char(','))) {
                    part = part.trimmed();
                    bool number = false;
                    // From 12,"12",A1 come the number 12, the text 12 and the text A1: the quotes
                    // make the conversion fail, and ReportListElements then strips them.
                    const qlonglong n = part.toLongLong(&number);
                    if (number)
                        markers.append(bindValue(n));
                    else if (const QStringList one = ReportListElements(part); !one.isEmpty())
                        markers.append(bindValue(one.first()));
                }
            }
            // an empty list matches no row
            out.sql += markers.isEmpty() ? QStringLiteral("NULL") : markers.join(QStringLiteral(", "));
            // The source's closing bracket is skipped along with the marker, so it is written
            // here. For "IN (:ids)" with "12,15" the output is "IN (:p1, :p2)".
            out.sql += u')';
            i = closeEnd - 1;
            continue;
        }
        out.sql += bindValue(*value);
        // The loop's own step then moves on to the first character after the name.
        i = end - 1;
    }
    return out;
}

} // namespace tvrx
