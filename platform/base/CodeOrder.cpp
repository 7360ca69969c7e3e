#include "platform/base/CodeOrder.h"

#include <QCollator>
#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>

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
        QString code;
        bool plain;
        QCollatorSortKey key;
    };
    std::vector<Item> items;
    items.reserve(codes.size());
    for (const QString &c : codes) {
        const QString upper = c.toUpper();
        const bool plain = !hasSpecialChar(upper);
        items.push_back({c, plain, codeCollator().sortKey(plain ? upper : QString())});
    }
    // The positions are sorted, not the items: a swap moves two numbers.
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    const Item *item = items.data();
    std::sort(order.data(), order.data() + order.size(), [item, version7](int x, int y) {
        const Item &a = item[x], &b = item[y];
        return a.plain && b.plain ? a.key.compare(b.key) < 0 : CompareCodes(a.code, b.code, version7) < 0;
    });
    for (qsizetype i = 0; i < codes.size(); ++i)
        codes[i] = std::move(items[size_t(order[size_t(i)])].code);
}

} // namespace mrl
