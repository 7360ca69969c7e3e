#include "platform/base/CodeOrder.h"

#include <QCollator>
#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>
#include <optional>

namespace mrl {

namespace {

// The characters that the order of codes treats apart, in the order they decide.
const QString kSpecialChars = QStringLiteral("№™@?>=<;:-*'\"");

int cp1251Code(QChar c)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QString(c));
    return bytes.isEmpty() ? c.unicode() : quint8(bytes.at(0));
}

const QCollator &codeCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int localeCompare(const QString &a, const QString &b)
{
    return codeCollator().compare(a, b);
}

bool hasSpecialChar(const QString &t)
{
    return std::any_of(t.begin(), t.end(), [](QChar c) { return kSpecialChars.contains(c); });
}

// The order of X against C around the letters Before and After it sits between.
int betweenLetters(QChar c, QChar x, QChar mark, QChar before, QChar after, int &result)
{
    if (c == mark) {
        result = x == before ? -1 : x == after ? 1 : (x.unicode() > before.unicode() ? 1 : -1);
        return true;
    }
    if (x == mark) {
        result = c == before ? 1 : c == after ? -1 : (c.unicode() > before.unicode() ? -1 : 1);
        return true;
    }
    return false;
}

// Whether Upper has none of the special characters, and whether it is of
// digits and Latin letters alone: the locale orders such codes as their
// character codes (digits before letters, no accents to weigh), so two of
// them compare as plain strings, without a collation key.
struct CodeClass {
    bool plain = true, latin = true;
};

CodeClass classOf(const QString &upper)
{
    CodeClass k;
    for (QChar c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
            continue;
        k.latin = false;
        if (kSpecialChars.contains(c)) {
            k.plain = false;
            break;
        }
    }
    return k;
}

} // namespace

int CompareSpecialChar(QChar c, QChar x)
{
    for (QChar first : {QLatin1Char('\''), QLatin1Char('-'), QLatin1Char(' ')}) {
        if (c == first)
            return 1;
        if (x == first)
            return -1;
    }
    int result = 0;
    if (betweenLetters(c, x, QChar(0x2116), QLatin1Char('N'), QLatin1Char('O'), result)
        || betweenLetters(c, x, QChar(0x2122), QLatin1Char('T'), QLatin1Char('U'), result))
        return result;
    return cp1251Code(c) < cp1251Code(x) ? 1 : -1;
}

int CompareCodes(const QString &first, const QString &second, bool version7)
{
    const QString a = first.toUpper(), b = second.toUpper();
    if (!hasSpecialChar(a) && !hasSpecialChar(b))
        return localeCompare(a, b);
    if (a == b)
        return 0;
    const int common = int(std::min(a.size(), b.size()));
    int i = 0;
    while (i < common && a.at(i) == b.at(i))
        ++i;
    const auto hyphenOrApostrophe = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('\''); };
    if (i == common) {
        if (a.size() > b.size())
            return !version7 ? 1 : hyphenOrApostrophe(a.at(i)) ? -1 : 1;
        return !version7 ? -1 : hyphenOrApostrophe(b.at(i)) ? 1 : -1;
    }
    const QChar ca = a.at(i), cb = b.at(i);
    for (QChar x : kSpecialChars) {
        if (ca == x)
            return CompareSpecialChar(cb, x);
        if (cb == x)
            return -CompareSpecialChar(ca, x);
    }
    return localeCompare(QString(ca), QString(cb)) > 0 ? 1 : -1;
}

void SortCodes(QStringList &codes, bool version7)
{
    struct Item {
        QString code, upper;
        bool plain;
        std::optional<QCollatorSortKey> key;
    };
    std::vector<Item> items;
    items.reserve(codes.size());
    // Most lists are of digits and Latin letters alone: the keys are made
    // only when some code is not.
    bool keyed = false;
    for (const QString &c : codes) {
        QString upper = c.toUpper();
        const CodeClass k = classOf(upper);
        keyed = keyed || (k.plain && !k.latin);
        items.push_back({c, std::move(upper), k.plain, std::nullopt});
    }
    if (keyed)
        for (Item &i : items)
            if (i.plain)
                i.key = codeCollator().sortKey(i.upper);
    // The positions are sorted, not the items: a swap moves two numbers.
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    const Item *item = items.data();
    std::sort(order.data(), order.data() + order.size(), [item, version7, keyed](int x, int y) {
        const Item &a = item[x], &b = item[y];
        if (!a.plain || !b.plain)
            return CompareCodes(a.code, b.code, version7) < 0;
        return keyed ? a.key->compare(*b.key) < 0 : a.upper < b.upper;
    });
    for (qsizetype i = 0; i < codes.size(); ++i)
        codes[i] = std::move(items[size_t(order[size_t(i)])].code);
}

} // namespace mrl
