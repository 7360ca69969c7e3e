/*
 * Computes the functions typed into a print form and converts the amounts they work on.
 * EvaluateTemplateFunction cuts the text into name and arguments and picks the branch; bad input
 * comes back as a result with ok false and an error text. Money is held as whole ten-thousandths,
 * so 12.5 is 125000 and totals add up without binary fractions. The expression calculator instead
 * works on doubles and rounds by another rule than the money functions do. Words for an amount may
 * take their number from a nested calculation.
 */
#include "crm/printing/model/TemplateFunctions.h"

#include "client/Evaluator.h"
#include "client/NumberWords.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace crm {

namespace {

// Pairs disableControls with enableControls through its lifetime, so the controls come back even
// when a row's evaluation throws.
struct DisabledControls {
    mrl::data::DataSet &ds;
    explicit DisabledControls(mrl::data::DataSet &d) : ds(d) { ds.disableControls(); }
    ~DisabledControls() { ds.enableControls(); }
};

// Latin letters folded only, as the names are compared.
bool sameLatinFolded(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a[i], y = b[i];
        // Cyrillic letters are compared as they stand, so "сумма" does not match "СУММА".
        if (x.unicode() < 128)
            x = x.toUpper();
        if (y.unicode() < 128)
            y = y.toUpper();
        if (x != y)
            return false;
    }
    return true;
}

// The pattern is checked first so that words such as "inf" or "nan" are not taken for numbers.
// Exponents are allowed because generalText may write one into a token.
std::optional<double> numberOf(const QString &text)
{
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!kNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Intermediate results travel as text with 15 significant digits, which drops binary noise:
// 0.1+0.2 becomes "0.3".
QString generalText(double v) { return QString::number(v, 'g', 15); }

// One bracket-free group: numbers and operators, "*" and "/" first.
std::optional<QString> computeGroup(const QString &text)
{
    QStringList tokens; // number, operator, number, ...
    QString number;
    auto isOp = [](QChar c) { return c == u'*' || c == u'/' || c == u'+' || c == u'-'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A minus is a sign at the start or right after an operator, otherwise a subtraction. This
        // matters once a bracket has been replaced by its value: "3-[2-5]" becomes "3--3", split
        // as 3, -, -3, which gives 6. A leading plus is no sign and makes the group fail.
        const bool sign = c == u'-' && number.isEmpty() && (i == 0 || isOp(text[i - 1]));
        if (isOp(c) && !sign) {
            tokens << number << QString(c);
            number.clear();
        } else {
            number += c;
        }
    }
    tokens << number;
    // Folds number, operator, number starting at At into one token. Division by zero or a result
    // that is not finite fails the whole expression.
    auto apply = [&](int at) -> bool {
        const auto a = numberOf(tokens[at]);
        const auto b = numberOf(tokens[at + 2]);
        if (!a || !b)
            return false;
        const QChar op = tokens[at + 1][0];
        double r = 0;
        if (op == u'*')
            r = *a * *b;
        else if (op == u'/') {
            if (*b == 0)
                return false;
            r = *a / *b;
        } else if (op == u'+')
            r = *a + *b;
        else
            r = *a - *b;
        if (!std::isfinite(r))
            return false;
        tokens[at] = generalText(r);
        tokens.remove(at + 1, 2);
        return true;
    };
    // Each pass removes two tokens, so the loop ends with one. The first operator is applied
    // unless it is "+" or "-" and the next is "*" or "/": 2+3*4*5 goes to 2+12*5, 2+60, 62. Equal
    // ranks run from the left: 10-4-3 is 3.
    while (tokens.size() > 1) {
        const QString &op1 = tokens[1];
        int at = 0;
        if (op1 != QStringLiteral("*") && op1 != QStringLiteral("/") && tokens.size() > 3
            && (tokens[3] == QStringLiteral("*") || tokens[3] == QStringLiteral("/")))
            at = 2;
        if (!apply(at))
            return std::nullopt;
    }
    // A group without any operator reaches this point unchecked; "[]" is refused here.
    if (!numberOf(tokens[0]))
        return std::nullopt;
    return tokens[0];
}

QString upperFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

const QStringList &TemplateFunctionNames()
{
    static const QStringList names{QStringLiteral("=СУММА("), QStringLiteral("=ПРОПИСЬЮ("), QStringLiteral("=ОТВЛИЦО("),
                                   QStringLiteral("=ВЫЧИСЛИТЬ(")};
    return names;
}

std::optional<qint64> CurrencyOfText(const QString &text)
{
    static const QRegularExpression kAmount(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = kAmount.match(text);
    // Both digit parts are optional in the pattern, so a lone "." or sign must be refused here;
    // "5." and ".5" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    if (whole.size() > 15)
        return std::nullopt;
    QString frac = m.captured(3);
    // The fifth decimal alone decides the rounding. "1.23455" gives 12345 + 1 = 12346, and
    // "0.99999" carries to 10000. The sign is applied last, so negative amounts round away from
    // zero too.
    const bool up = frac.size() > 4 && frac[4] >= u'5';
    frac = (frac + QStringLiteral("0000")).left(4);
    qint64 v = whole.toLongLong() * 10000 + frac.toLongLong() + (up ? 1 : 0);
    if (v > std::numeric_limits<qint64>::max() / 2)
        return std::nullopt;
    return m.captured(1) == QStringLiteral("-") ? -v : v;
}

QString CurrencyText(qint64 v)
{
    const bool negative = v < 0;
    // Adding 1 before negating keeps the smallest qint64 from overflowing, as it has no positive
    // counterpart.
    const quint64 a = negative ? quint64(-(v + 1)) + 1 : quint64(v);
    QString out = QString::number(a / 10000);
    QString frac = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        out += u'.' + frac;
    return negative ? u'-' + out : out;
}

qint64 RoundCurrency(qint64 v, int decimals)
{
    if (decimals >= 4)
        return v;
    const qint64 step = decimals <= 2 ? 100 : 10;
    const qint64 half = step / 2;
    // Half a step is added away from zero, then the remainder is cut: 129950 (12.995) becomes
    // 130000, and -129950 becomes -130000.
    const qint64 moved = v >= 0 ? v + half : v - half;
    return moved - moved % step; // the remainder truncates toward zero
}

double RoundDigits(int decimals, double value)
{
    const double power = std::pow(10.0, decimals);
    // The shift by half follows the sign because trunc cuts toward zero: -2.5 with 0 decimals
    // moves to -3.0 and stays -3.
    const double moved = value * power + (value < 0 ? -0.5 : 0.5);
    return std::trunc(moved) / power;
}

QString SpellAmount(qint64 amount, const QString &major, const QString &minor)
{
    const quint64 a = amount < 0 ? quint64(-(amount + 1)) + 1 : quint64(amount);
    quint64 roubles = a / 10000;
    quint64 kopecks = (a % 10000 + 50) / 100; // half away from zero, as RoundCurrency
    if (kopecks == 100) {
        ++roubles;
        kopecks = 0;
    }
    static const mrl::words::NounForms kScales[] = {
        {},
        {QStringLiteral("тысяча"), QStringLiteral("тысячи"), QStringLiteral("тысяч")},
        {QStringLiteral("миллион"), QStringLiteral("миллиона"), QStringLiteral("миллионов")},
        {QStringLiteral("миллиард"), QStringLiteral("миллиарда"), QStringLiteral("миллиардов")},
        {QStringLiteral("триллион"), QStringLiteral("триллиона"), QStringLiteral("триллионов")},
    };
    QString text;
    // Takes groups of three digits from the lowest up and puts each in front of the text. Five
    // groups cover the largest qint64 amount. The units group has no scale word, hence two blanks
    // before Major. With no roubles nothing is spelled and the text starts with Major.
    for (int triad = 0; roubles > 0 && triad < 5; ++triad, roubles /= 1000) {
        const int v = int(roubles % 1000);
        if (v == 0)
            continue;
        // Thousands are feminine in Russian: "одна тысяча", but "один миллион".
        const QString words = mrl::words::SpellInteger(QString::number(v),
                                                       triad == 1 ? mrl::words::Gender::Feminine : mrl::words::Gender::Masculine);
        text = words + u' ' + (triad ? kScales[triad].of(v) : QString()) + u' ' + text;
    }
    text += major + u' ' + QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0')) + u' ' + minor;
    return upperFirst(text.trimmed());
}

std::optional<QString> CalculateExpression(const QString &functionText)
{
    QString t = functionText.trimmed();
    t.remove(u' ');
    const qsizetype open = t.indexOf(u'(');
    t = open < 0 ? QString() : t.mid(open + 1);
    t.chop(1);
    int decimals = 2;
    if (const qsizetype semi = t.indexOf(u';'); semi >= 0) {
        bool ok = false;
        decimals = t.mid(semi + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        t = t.left(semi);
    }
    // The outer brackets make the whole expression one more group. The first "]" and the nearest
    // "[" before it enclose an innermost group: "[[2+3]*4]" becomes "[5*4]", then "20". An
    // unpaired bracket ends in an empty result.
    t = u'[' + t + u']';
    while (t.contains(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const qsizetype start = t.lastIndexOf(u'[', close);
        if (start < 0)
            return std::nullopt;
        const auto value = computeGroup(t.mid(start + 1, close - start - 1));
        if (!value)
            return std::nullopt;
        t.replace(start, close - start + 1, *value);
    }
    const auto value = numberOf(t);
    if (!value)
        return std::nullopt;
    double v = *value;
    const int d = std::max(decimals, 0);
    for (int i = 0; i < d; ++i)
        v *= 10;
    // Unlike RoundDigits, 2.5 with 0 decimals gives 2 here, and 3.5 gives 4.
    v = std::nearbyint(v); // ties to the even neighbour
    for (int i = 0; i < d; ++i)
        v /= 10;
    // Turns a negative zero, as from -0.4 with 0 decimals, into a plain one.
    return generalText(v == 0 ? 0.0 : v);
}

TFunctionResult EvaluateTemplateFunction(const QString &text, const TDsArray &ds, const TPrintSources &sources)
{
    auto fail = [](const QString &why) { return TFunctionResult{false, why}; };
    // The slices assume that the text starts with "=" and ends with ")"; neither is checked.
    const qsizetype open = text.indexOf(u'(');
    const QString name = text.mid(1, open - 1);
    QString argText = text.mid(open + 1, text.size() - open - 2);
    enum { Sum, Words, Person, Calc } which;
    if (sameLatinFolded(name, QStringLiteral("СУММА")))
        which = Sum;
    else if (sameLatinFolded(name, QStringLiteral("ПРОПИСЬЮ")))
        which = Words;
    else if (sameLatinFolded(name, QStringLiteral("ОТВЛИЦО")))
        which = Person;
    else if (sameLatinFolded(name, QStringLiteral("ВЫЧИСЛИТЬ")))
        which = Calc;
    else
        return fail(QStringLiteral("Нет такой функциию"));

    if (which == Calc) {
        const auto v = CalculateExpression(text);
        return v ? TFunctionResult{true, *v} : fail(QString());
    }
    if (which == Words) {
        if (argText.contains(QStringLiteral("ВЫЧИСЛИТЬ"))) {
            // The text ends at the first ")", which closes the inner call:
            // "=ПРОПИСЬЮ(=ВЫЧИСЛИТЬ(2+3)" leaves "=ВЫЧИСЛИТЬ(2+3", so the bracket is added again.
            const TFunctionResult inner = EvaluateTemplateFunction(argText + u')', ds, sources);
            if (!inner.ok)
                return inner;
            argText = inner.value;
        }
        const auto amount = CurrencyOfText(argText);
        if (!amount)
            return fail(QStringLiteral("Функция ПРОПИСЬЮОшибка преобразования числа в вид прописью."));
        return {true, SpellAmount(*amount, QStringLiteral("руб."), QStringLiteral("коп."))};
    }
    const QStringList args = argText.split(u',');
    if (which == Sum) {
        if (args.size() != 3)
            return fail(QStringLiteral("Функция СУММА - Неверное число параметров"));
        const QString factor = args[2].trimmed();
        if (!CurrencyOfText(factor))
            return fail(QStringLiteral("Функция СУММА - Ошибка преобразования %1 в число.").arg(args[2]));
        const QString op = args[1].trimmed();
        // The length is checked first because contains() would also accept an empty text or a run
        // such as "*+".
        if (op.size() != 1)
            return fail(QStringLiteral("Функция СУММА - Ошибка неизвестное действие \"%1\".").arg(args[1]));
        if (!QStringLiteral("*+-/").contains(op))
            return fail(QStringLiteral("Функция СУММА- Ошибка неизвестное действие \"%1\".").arg(args[1]));
        const QString column = BookmarkColumn(args[0].trimmed());
        mrl::data::DataSet *d = column.isEmpty() ? nullptr : DataSetWithColumn(ds, column);
        if (!d)
            return fail(QStringLiteral("Ошибка! Нет такого поля - ") + args[0]);
        const mrl::data::Field &field = d->fieldByName(column);
        DisabledControls quiet(*d);
        // Each row is rounded to ten-thousandths and the total to kopecks only once: three rows of
        // 0.333 make 9990, written as "1". A row whose result is not a number adds nothing, and a
        // data set without rows gives "0".
        qint64 total = 0;
        for (d->first(); !d->eof(); d->next()) {
            const mrl::eval::TEvalValue v = mrl::eval::EvaluateExpression(field.asString() + op + factor);
            if (v.kind == mrl::eval::ekNumber)
                total += qint64(std::llround(double(mrl::eval::GetEvalNumber(v) * 10000)));
        }
        return {true, CurrencyText(RoundCurrency(total))};
    }
    // ОТВЛИЦО
    if (args.size() != 4)
        return fail(QStringLiteral("Функция ОТВЛИЦО - Неверное число параметров"));
    // Only the first letter counts, so a case written out in full works. These arguments are not
    // trimmed: a blank after the comma is refused.
    const QString gramCase = args[2].left(1);
    if (gramCase.isEmpty() || !QStringLiteral("ИРДВТП").contains(gramCase))
        return fail(QStringLiteral("Функция ОТВЛИЦО - Неизвестный падеж"));
    const QString kind = args[3].left(1);
    if (kind != QStringLiteral("И") && kind != QStringLiteral("Д"))
        return fail(QStringLiteral("Функция ОТВЛИЦО - Непонятный 3-ий параметр должно быть \"Д\" или \"И\""));
    // Without a callback the function still succeeds, with an empty text.
    return {true, sources.responsiblePerson ? sources.responsiblePerson(args[0], args[1], gramCase, kind) : QString()};
}

} // namespace crm
