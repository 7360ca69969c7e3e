/*
 * Splits a comma text into items with one forward scan and builds such a text from a list.
 */
#include "client/CommaText.h"

namespace tvrx {

// The text a,"b ""c""" d, gives four items: a, then b "c", then d, then an empty one for the
// trailing comma. Blanks alone separate items as a comma does, and two commas in a row enclose an
// empty item.
QStringList SplitCommaText(const QString &text)
{
    QStringList out;
    const qsizetype n = text.size();
    // Counts each character up to the space as blank, tabs and line breaks included, and is false
    // at the end of the text, so the loops using it stop there.
    const auto blank = [&](qsizetype i) { return i < n && text.at(i) <= QLatin1Char(' '); };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // A doubled quote stands for one quote inside the item; a single one closes
                    // it. An item left unclosed runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            const qsizetype from = i;
            while (i < n && text.at(i) > QLatin1Char(' ') && text.at(i) != QLatin1Char(','))
                ++i;
            item = text.mid(from, i - from);
        }
        out << item;
        while (blank(i))
            ++i;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            if (i == n)
                out << QString();
            while (blank(i))
                ++i;
        }
    }
    return out;
}

QString CommaText(const QStringList &items)
{
    QStringList out;
    for (QString item : items) {
        if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"')))
            item = QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out << item;
    }
    return out.join(QLatin1Char(','));
}

} // namespace tvrx
