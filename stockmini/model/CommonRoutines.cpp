/*
 * Spells amounts and counts in Russian words and formats dates for the printed forms. Both
 * spelling functions split the number into groups of three digits, hand each group to mrl::words
 * and add the scale word in the form that fits the group. SumInWords divides from the milliards
 * down and appends, while CountInWords cuts decimal text from the right and builds its result back
 * to front. Nothing is kept between calls except constant word forms.
 */
#include "stockmini/model/CommonRoutines.h"

#include "client/NumberWords.h"

#include <cmath>

namespace stockmini {

namespace {

using mrl::words::Gender;
using mrl::words::NounForms;
using mrl::words::NumberForm;
using mrl::words::NumberFormOf;

// Pads with zeros to three digits, so 21 becomes "021" and the hundreds, tens and units keep their
// places. A longer value is not shortened, so it must stay below 1000.
QString triad(std::int64_t value)
{
    return QString::number(value).rightJustified(3, u'0');
}

// A group of 1..999 with its unit word, each word followed by a blank.
QString groupWords(std::int64_t value, Gender gender, const NounForms &unit)
{
    return mrl::words::FormatHundredsInWords(triad(value), gender).simplified() + u' ' + unit.of(value) + u' ';
}

} // namespace

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString SumInWords(std::int64_t v)
{
    static const NounForms milliards{QStringLiteral("миллиард"), QStringLiteral("миллиарда"),
                                     QStringLiteral("миллиардов")};
    static const NounForms millions{QStringLiteral("миллион"), QStringLiteral("миллиона"),
                                    QStringLiteral("миллионов")};
    static const NounForms thousands{QStringLiteral("тысяча"), QStringLiteral("тысячи"), QStringLiteral("тысяч")};
    static const NounForms roubles{QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей")};
    static const NounForms kopecks{QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек")};
    constexpr std::int64_t Unit = 10000;
    // Taken before the loop reduces v: exactly 1000 roubles also leave nothing for the rouble
    // group, but must not get the zero word.
    const bool belowOne = v < Unit;
    QString text;
    const struct {
        std::int64_t scale;
        const NounForms *words;
        Gender gender;
    } groups[] = {{1000000000, &milliards, Gender::Masculine},
                  {1000000, &millions, Gender::Masculine},
                  {1000, &thousands, Gender::Feminine}};
    for (const auto &g : groups) {
        const std::int64_t n = v / (g.scale * Unit);
        if (n > 0) {
            text += groupWords(n, g.gender, *g.words);
            v -= n * g.scale * Unit;
        }
    }
    // At most 999 roubles are left here. For v = 212100 r is 21, 2100 remains, and k becomes 2100
    // * 100 / 10000 = 21 kopecks.
    const std::int64_t r = v / Unit;
    // After whole thousands the rouble group is empty, yet the unit word must still follow, as in
    // "одна тысяча рублей".
    if (r < 1) {
        text += roubles.many + u' ';
    } else {
        text += groupWords(r, Gender::Masculine, roubles);
        v -= r * Unit;
    }
    const std::int64_t k = v * 100 / Unit;
    text += QString::number(k).rightJustified(2, u'0') + u' ' + kopecks.of(k);
    if (belowOne)
        text.prepend(QStringLiteral("ноль "));
    text[0] = text[0].toUpper();
    return text;
}

QString CountInWords(const QString &number)
{
    QString digits = number.trimmed();
    const bool minus = digits.startsWith(u'-');
    if (minus)
        digits.remove(0, 1);
    // Eighteen digits make six groups, which is as far as the five scale words reach.
    digits = digits.right(18);
    while (digits.size() % 3 != 0)
        digits.prepend(u'0');
    static const char *const scales[] = {"тысяч", "миллион", "миллиард", "триллион", "квадраллион"};
    QString text;
    const int groups = int(digits.size() / 3);
    // Goes from the lowest group up and prepends: "2005" is padded to "002005", gives "пять "
    // first and then puts "две тысячи " before it.
    for (int i = 0; i < groups; ++i) {
        const QString group = digits.mid(digits.size() - 3 * (i + 1), 3);
        bool ok = false;
        const int value = group.toInt(&ok);
        if (!ok || value == 0)
            continue;
        QString part;
        const int units = value % 10;
        const int tens = value / 10 % 10;
        if (i > 0) {
            // The teens take the plural whatever their last digit: 12 gives "тысяч", but 22 gives
            // "тысячи".
            const int last = tens == 1 ? 0 : units;
            const bool one = last == 1, few = last >= 2 && last <= 4;
            const QString ending = i == 1 ? (one ? QStringLiteral("а ") : few ? QStringLiteral("и ") : QStringLiteral(" "))
                                          : (one ? QStringLiteral(" ") : few ? QStringLiteral("а ") : QStringLiteral("ов "));
            part = QString::fromUtf8(scales[i - 1]) + ending;
        }
        QString words = mrl::words::FormatHundredsInWords(group, i == 1 ? Gender::Feminine : Gender::Masculine)
                            .simplified();
        // Counted lines are neuter: "одно" in the units and the larger groups.
        if (i != 1)
            words = mrl::words::NeuterOne(words);
        text.prepend(words + u' ' + part);
    }
    if (text.isEmpty())
        text = QStringLiteral("ноль");
    if (minus)
        text.prepend(QStringLiteral("минус "));
    return text;
}

} // namespace stockmini
