/*
 * Spells values in Russian words by cutting their decimal text into groups of three digits.
 * FormatNumberInWords (values below 10^12) and SpellInteger (digit strings) each walk these
 * groups, spell one with FormatHundredsInWords and take its scale word from NounForms::of. Money
 * goes through moneyInWords, which rounds once and then splits the text, so the whole part and the
 * cents agree. Inner results can carry blanks at their ends, so code that joins them has to trim.
 * The only state kept is constant tables and noun forms.
 */
#include "client/NumberWords.h"

#include "platform/base/Errors.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mrl::words {

namespace {

// Digits 1 and 2 take two places each, masculine then feminine, so 3 to 9 sit one place past their
// own value: index 4 is "три".
const char *const Units[] = {"один", "одна", "два", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char *const Teens[] = {"десять",     "одиннадцать", "двенадцать",  "тринадцать",   "четырнадцать",
                             "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
const char *const Tens[] = {"двадцать",   "тридцать",  "сорок",       "пятьдесят",
                            "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
const char *const Hundreds[] = {"сто",     "двести",   "триста",    "четыреста", "пятьсот",
                                "шестьсот", "семьсот", "восемьсот", "девятьсот"};
const char *const Months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                              "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// The forms are built on the first call and live until the program ends, so SpellInteger can keep
// plain pointers to them.
const NounForms &thousandForms()
{
    static const NounForms forms{QStringLiteral("тысяча"), QStringLiteral("тысячи"), QStringLiteral("тысяч")};
    return forms;
}
const NounForms &millionForms()
{
    static const NounForms forms{QStringLiteral("миллион"), QStringLiteral("миллиона"), QStringLiteral("миллионов")};
    return forms;
}
const NounForms &milliardForms()
{
    static const NounForms forms{QStringLiteral("миллиард"), QStringLiteral("миллиарда"),
                                 QStringLiteral("миллиардов")};
    return forms;
}
const NounForms &trillionForms()
{
    static const NounForms forms{QStringLiteral("триллион"), QStringLiteral("триллиона"),
                                 QStringLiteral("триллионов")};
    return forms;
}
const NounForms &quadrillionForms()
{
    static const NounForms forms{QStringLiteral("квадриллион"), QStringLiteral("квадриллиона"),
                                 QStringLiteral("квадриллионов")};
    return forms;
}

// Fractions by their number of digits: one tenth, then hundredths and on.
const char *const FractionOne[] = {"десятая",         "сотая",          "тысячная",
                                   "десятитысячная",  "стотысячная",    "миллионная",
                                   "десятимиллионная", "стомиллионная", "миллиардная"};
// Same order as FractionOne: the index is the number of decimals less one.
const char *const FractionMany[] = {"десятых",         "сотых",          "тысячных",
                                    "десятитысячных",  "стотысячных",    "миллионных",
                                    "десятимиллионных", "стомиллионных", "миллиардных"};
constexpr int FractionDigits = 9;
constexpr int MaxSpelledDigits = 18;

QString trimRight(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    text.truncate(n);
    return text;
}

// Missing places read as zeros on the right, so "5" alone would be five hundred; callers pad a
// short group on the left first.
int digitAt(const QString &digits, int i)
{
    if (i >= digits.size())
        return 0;
    const QChar c = digits[i];
    return c >= u'0' && c <= u'9' ? c.unicode() - '0' : 0;
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The value as fixed-point text with Decimals decimals, the one rounding
// that words and figures share.
QString fixedText(long double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    return QString::fromLatin1(buffer);
}

constexpr long double WordsLimit = 1e12L;

void checkRange(long double value)
{
    // NaN fails every ordering comparison, so the size test alone would let it through; isfinite
    // stops it.
    if (!std::isfinite(value) || std::fabs(value) >= WordsLimit)
        throw Error(QStringLiteral("Число %1 слишком велико для записи прописью (не более 999 999 999 999)")
                        .arg(fixedText(value, 0)));
}

// NumberFormOf looks at no more than two digits, and cutting the text first keeps the conversion
// in range for any length.
long long lastTwoDigits(const QString &digits)
{
    return digits.right(2).toLongLong();
}

// With major null the name stands as given, whatever the number. With minor null the result still
// ends in the blank after the cents, which FormatCurrencyInWordsNoCents counts on.
QString moneyInWords(long double value, const QString &majorName, const NounForms *major, const NounForms *minor)
{
    QString sign;
    if (value < 0) {
        // The sign is kept apart because FormatNumberInWords drops it: -5 gives "-Пять рублей 00
        // копеек".
        sign = QStringLiteral("-");
        value = -value;
    }
    // Rounding comes before the split so that a carry reaches the whole part: 1.999 becomes "2.00"
    // and reads "Два рубля 00 копеек", and 999999999999.999 is already 10^12 when checkRange sees
    // it.
    const QString text = fixedText(value, 2);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const long double wholeValue = whole.trimmed().toLongLong();
    checkRange(wholeValue);
    // The rouble forms fit in 7 characters; a currency name of up to five characters keeps its
    // whole mark, as in "USD #".
    const QString majorWord = (major ? major->of(lastTwoDigits(whole)) : majorName).left(7);
    const QString words = capitalised(FormatNumberInWords(wholeValue).trimmed());
    QString result = sign + words + u' ' + majorWord;
    if (point >= 0 && point + 1 < text.size()) {
        const QString cents = text.mid(point + 1).trimmed();
        const QString minorWord = minor ? minor->of(lastTwoDigits(cents)).left(8) : QString();
        result += u' ' + cents.rightJustified(2, u'0') + u' ' + minorWord;
    }
    return result;
}

const NounForms &roubleForms()
{
    static const NounForms forms{QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей")};
    return forms;
}
const NounForms &kopeckForms()
{
    static const NounForms forms{QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек")};
    return forms;
}

} // namespace

QString SpellInteger(const QString &digits, Gender gender)
{
    // Eighteen digits make six groups, the units and five scales, so scales[group - 1] stays
    // inside the array.
    if (digits.size() > MaxSpelledDigits)
        throw Error(QStringLiteral("Число %1 слишком велико для записи прописью (не более %2 цифр в целой части)")
                        .arg(digits)
                        .arg(MaxSpelledDigits));
    const NounForms *scales[] = {&thousandForms(), &millionForms(), &milliardForms(), &trillionForms(),
                                 &quadrillionForms()};
    QStringList parts;
    // Groups of three from the units up; a group of zeros says nothing, not
    // even its scale word.
    for (qsizetype end = digits.size(), group = 0; end > 0; end -= 3, ++group) {
        // "1234567" is cut into "567", "234" and "1", the last padded to "001".
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        const QString triad = digits.mid(start, end - start).rightJustified(3, u'0');
        // The caller's gender reaches the units alone: "тысяча" is feminine ("две тысячи"), the
        // larger scales masculine ("два миллиона").
        const Gender triadGender = group == 0 ? gender : group == 1 ? Gender::Feminine : Gender::Masculine;
        const QString words = FormatHundredsInWords(triad, triadGender).simplified();
        if (words.isEmpty())
            continue;
        // Both words go to the front of the list, the scale first, so that the number ends up
        // before its scale.
        if (group > 0)
            parts.prepend(scales[group - 1]->of(triad.toInt()));
        parts.prepend(words);
    }
    return parts.isEmpty() ? QStringLiteral("ноль") : parts.join(u' ');
}

QString NumberWithFractionInWords(long double value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Значение %1 нельзя записать прописью").arg(fixedText(value, 0)));
    // Digits past the ninth decimal are rounded away by the text itself.
    const QString text = fixedText(std::fabs(value), FractionDigits);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // The digits left choose the name: 1.5 gives "500000000", then "5", one digit, so "десятых".
    // Zeros in front stay and count: "05" is "пять сотых".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    static const NounForms wholeForms{QStringLiteral("целая"), QStringLiteral("целых"), QStringLiteral("целых")};
    QString result = SpellInteger(whole, Gender::Feminine) + u' ' + wholeForms.of(lastTwoDigits(whole));
    if (!fraction.isEmpty()) {
        const int last = int(fraction.size()) - 1;
        // "21" gives "двадцать одна сотая", but "11" gives "одиннадцать сотых".
        const bool one = NumberFormOf(lastTwoDigits(fraction)) == NumberForm::One;
        result += u' ' + SpellInteger(fraction, Gender::Feminine) + u' ' +
                  QString::fromUtf8(one ? FractionOne[last] : FractionMany[last]);
    }
    // A negative value that rounds to zero is plain zero, not "минус ноль".
    if (value < 0 && (fraction.size() > 0 || whole.toLongLong() != 0))
        return QStringLiteral("Минус ") + result;
    return capitalised(result);
}

NumberForm NumberFormOf(long long number)
{
    const long long n = (number < 0 ? -number : number) % 100;
    // The teens are tested before the last digit: 112 leaves 12 and is Many, while 122 leaves 22
    // and its 2 makes it Few.
    if (n >= 11 && n <= 19)
        return NumberForm::Many;
    switch (n % 10) {
    case 1:
        return NumberForm::One;
    case 2:
    case 3:
    case 4:
        return NumberForm::Few;
    default:
        return NumberForm::Many;
    }
}

// The reference points into this object, so it must not be kept longer than the NounForms itself.
const QString &NounForms::of(long long number) const
{
    switch (NumberFormOf(number)) {
    case NumberForm::One:
        return one;
    case NumberForm::Few:
        return few;
    case NumberForm::Many:
        break;
    }
    return many;
}

// A blank can stand at either end: "005" gives " пять", and "120" gives "сто двадцать " with
// nothing in the units place.
QString FormatHundredsInWords(const QString &threeDigits, Gender gender)
{
    const int h = digitAt(threeDigits, 0), d = digitAt(threeDigits, 1), u = digitAt(threeDigits, 2);
    const QString hundreds = h > 0 ? QString::fromUtf8(Hundreds[h - 1]) : QString();
    if (d == 0 && u == 0)
        return hundreds;
    // Ten to nineteen are one word that takes in the units digit and ignores gender: "112" gives
    // "сто двенадцать".
    if (d == 1)
        return (trimRight(hundreds) + u' ' + QString::fromUtf8(Teens[u])).left(30);
    const QString tens = d >= 2 ? QString::fromUtf8(Tens[d - 2]) : QString();
    const bool feminine = gender == Gender::Feminine;
    QString units;
    // A feminine 2 gives index (2 - 1) * 2 + 1 = 3, "две".
    if (u == 1 || u == 2)
        units = QString::fromUtf8(Units[(u - 1) * 2 + (feminine ? 1 : 0)]);
    else if (u >= 3)
        units = QString::fromUtf8(Units[u + 1]);
    return trimRight(hundreds + u' ' + tens).left(30) + u' ' + units;
}

QString FormatNumberInWords(long double value)
{
    checkRange(value);
    // Twelve digits, the point and three decimals make 16 characters, so the groups lie at fixed
    // places: 1234.5 becomes "000000001234.500". The sign is lost here, the decimals at the cut to
    // 12.
    const QString fixed = fixedText(std::fabs(value), 3).rightJustified(16, u'0');
    // 999999999999.9996 passes the first check but prints as 17 characters. WordsLimit itself is
    // out of range, so this call throws.
    if (fixed.size() > 16) // rounded up to 10^12
        checkRange(WordsLimit);
    const QString digits = fixed.left(12);
    if (digits == QLatin1String("000000000000"))
        return QStringLiteral("Ноль");
    const NounForms *scales[] = {&milliardForms(), &millionForms(), &thousandForms()};
    QString groups[4];
    for (int g = 0; g < 4; ++g) {
        const QString group = digits.mid(g * 3, 3);
        if (group == QLatin1String("000"))
            continue;
        const Gender gender = g == 2 ? Gender::Feminine : Gender::Masculine;
        QString words = FormatHundredsInWords(group, gender);
        // The trim removes the blank that an empty units place leaves, as in "двадцать " before
        // "тысяч".
        if (g < 3)
            words = trimRight(words) + u' ' + scales[g]->of(group.toInt());
        // The longest group, "восемьсот восемьдесят восемь миллиардов", has 39 characters, so the
        // cut loses nothing.
        groups[g] = words.left(40);
    }
    // The collapsed text is then padded on the left to its old length, which moves the removed
    // blanks to the front: 5 gives "  пять".
    const QString joined =
        trimRight(trimRight(groups[0] + u' ' + groups[1]) + u' ' + groups[2]) + u' ' + groups[3];
    // Empty places inside leave no double blank ("одна тысяча тринадцать").
    return joined.simplified().rightJustified(joined.size(), u' ');
}

QString FormatMoneyInWords(long double value)
{
    return moneyInWords(value, {}, &roubleForms(), &kopeckForms());
}

QString FormatCurrencyInWords(const QString &name, long double value)
{
    return moneyInWords(value, name + QStringLiteral(" #"), nullptr, nullptr);
}

QString FormatCurrencyInWordsNoCents(const QString &name, long double value)
{
    const QString words = FormatCurrencyInWords(name, value);
    // "Сто USD # 50 " loses "# 50 " and becomes "Сто USD ", its last blank kept.
    return words.left(words.size() - 5);
}

QString FormatDateInWords(const QDate &date)
{
    // The month of an invalid date is 0, which would index before the start of Months.
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2 %3 г.")
        .arg(date.day())
        .arg(QString::fromUtf8(Months[date.month() - 1]))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString NeuterOne(const QString &words)
{
    // The blank in " один" makes the match a whole word; a lone "один" has none before it and
    // needs the second test.
    if (words.endsWith(QStringLiteral(" один")) || words == QStringLiteral("один"))
        return words.chopped(4) + QStringLiteral("одно");
    return words;
}

QString FormatCountInWords(long long count, const NounForms &noun)
{
    // Trimming puts a letter at index 0 for capitalised. NeuterOne runs before the noun is added
    // because it looks at the end of the text.
    return capitalised(NeuterOne(FormatNumberInWords(count).trimmed()).toLower()) + u' ' + noun.of(count);
}

} // namespace mrl::words
