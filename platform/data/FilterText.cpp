/*
 * Turns a filter text into a predicate by recursive descent with one token of lookahead.
 * FilterText builds a Parser over the text; parse() descends from OR through AND and NOT to single
 * comparisons, and each level returns a closure built from the closures below it. The levels share
 * m_tok, the token not yet consumed, and m_next, where scanning resumes; a level calls advance()
 * once it has accepted a token. Field names are resolved while parsing, so the finished predicate
 * holds only copied values and needs neither the parser nor the data set.
 */
#include "platform/data/FilterText.h"

#include "platform/base/Errors.h"

#include <memory>

namespace mrl::data {

namespace {

enum class Tok { Name, Text, Number, Op, Open, Close, End };

// One lexical unit. For Text the quotes are already removed and doubled ones merged; pos is the
// zero-based offset of its first character, kept for error messages.
struct Token {
    Tok kind = Tok::End;
    QString text;
    qsizetype pos = 0;
};

class Parser {
public:
    // Reads the first token, since each parsing method expects m_tok to hold the token it is to
    // look at.
    Parser(const QString &text, const DataSet &ds, FilterTextOptions options)
        : m_text(text), m_ds(ds), m_options(options)
    {
        advance();
    }

    // A complete condition may still leave tokens behind, as in "A=1 B=2", where orExpr stops at
    // B; without the End test the rest would be dropped silently.
    DataSet::Filter parse()
    {
        DataSet::Filter f = orExpr();
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("лишний текст"));
        return f;
    }

private:
    // Reports the current token's position counted from 1, so a check must call this before
    // advancing past the offending token.
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Ошибка в условии отбора «%1» (позиция %2): %3").arg(m_text).arg(m_tok.pos + 1).arg(what));
    }

    // Only Name tokens count, so a quoted 'and' stays a literal.
    bool keyword(const char *word) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        qsizetype i = m_next;
        while (i < m_text.size() && m_text.at(i).isSpace())
            ++i;
        // Set before scanning so that a failure inside this method reports the place of the new
        // token, for instance the opening quote of an unclosed text, and not that of the previous
        // one.
        m_tok = Token{Tok::End, {}, i};
        if (i >= m_text.size()) {
            m_next = i;
            return;
        }
        const QChar c = m_text.at(i);
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < m_text.size() && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == QLatin1Char('_')))
                ++j;
            m_tok = Token{Tok::Name, m_text.mid(i, j - i), i};
            m_next = j;
        } else if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= m_text.size())
                    fail(QStringLiteral("нет закрывающей кавычки"));
                if (m_text.at(j) == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one: 'a''b' gives a'b. A single quote ends the
                    // text.
                    if (j + 1 < m_text.size() && m_text.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += m_text.at(j++);
            }
            m_tok = Token{Tok::Text, value, i};
            // A minus belongs to the number when a digit or point follows, so INT1>-5 reads as a
            // name, an operator and "-5". There is no arithmetic, hence no minus operator.
            m_next = j + 1;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < m_text.size() &&
                                   (m_text.at(i + 1).isDigit() || m_text.at(i + 1) == QLatin1Char('.')))) {
            qsizetype j = i + 1;
            while (j < m_text.size() && (m_text.at(j).isDigit() || m_text.at(j) == QLatin1Char('.')))
                ++j;
            m_tok = Token{Tok::Number, m_text.mid(i, j - i), i};
            m_next = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok = Token{c == QLatin1Char('(') ? Tok::Open : Tok::Close, QString(c), i};
            m_next = i + 1;
        } else {
            // Two-character signs come first: with "<" ahead of "<=", the text "<=5" would split
            // into "<" and a stray "=".
            static const char *const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
            for (const char *op : ops) {
                const QLatin1String o(op);
                if (m_text.mid(i, o.size()) == o) {
                    m_tok = Token{Tok::Op, QString(o), i};
                    m_next = i + o.size();
                    return;
                }
            }
            m_next = i;
            fail(QStringLiteral("непонятный знак «%1»").arg(c));
        }
    }

    // Lowest precedence: A=1 OR B=2 AND C=3 groups as A=1 OR (B=2 AND C=3), because andExpr takes
    // the whole right side.
    DataSet::Filter orExpr()
    {
        DataSet::Filter left = andExpr();
        while (keyword("OR")) {
            advance();
            DataSet::Filter right = andExpr();
            // Captures copies, as left is replaced by the new closure; a reference would make it
            // call itself. Chains group to the left and stop at the first true part.
            left = [left, right](const RowView &r) { return left(r) || right(r); };
        }
        return left;
    }

    DataSet::Filter andExpr()
    {
        DataSet::Filter left = notExpr();
        while (keyword("AND")) {
            advance();
            DataSet::Filter right = notExpr();
            left = [left, right](const RowView &r) { return left(r) && right(r); };
        }
        return left;
    }

    // NOT binds tighter than AND and may repeat. It simply inverts the result, so NOT INT1=1
    // accepts a row where INT1 is null, the inner comparison being false there.
    DataSet::Filter notExpr()
    {
        if (keyword("NOT")) {
            advance();
            DataSet::Filter inner = notExpr();
            return [inner](const RowView &r) { return !inner(r); };
        }
        if (m_tok.kind == Tok::Open) {
            advance();
            DataSet::Filter inner = orExpr();
            if (m_tok.kind != Tok::Close)
                fail(QStringLiteral("нет закрывающей скобки"));
            advance();
            return inner;
        }
        return comparison();
    }

    // Parses field, sign and literal in that order. AND, OR and NULL are refused as field names
    // here, while NOT has already been taken by notExpr.
    DataSet::Filter comparison()
    {
        if (m_tok.kind != Tok::Name || keyword("AND") || keyword("OR") || keyword("NULL"))
            fail(QStringLiteral("ожидается имя поля"));
        const Field *field = m_ds.findField(m_tok.text);
        if (!field)
            fail(QStringLiteral("нет поля «%1»").arg(m_tok.text));
        // Looked up once at parse time, so testing a row needs no search by name.
        const int index = field->index();
        advance();
        if (m_tok.kind != Tok::Op)
            fail(QStringLiteral("ожидается знак сравнения"));
        const QString op = m_tok.text;
        advance();
        // NULL needs its own predicate, since the general one below answers false for a null value
        // before it looks at the sign.
        if (keyword("NULL")) {
            if (op != QLatin1String("=") && op != QLatin1String("<>"))
                fail(QStringLiteral("с NULL сравнивают только = и <>"));
            advance();
            const bool equal = op == QLatin1String("=");
            return [index, equal](const RowView &r) { return r.value(index).isNull() == equal; };
        }
        if (m_tok.kind != Tok::Text && m_tok.kind != Tok::Number)
            fail(QStringLiteral("ожидается значение"));
        const bool number = m_tok.kind == Tok::Number;
        QString literal = m_tok.text;
        const double numberValue = literal.toDouble();
        advance();
        // 'AB*' with = becomes a test for texts beginning with AB; with another sign the star
        // remains an ordinary character.
        const bool prefix = !number && op == QLatin1String("=") && literal.endsWith(QLatin1Char('*'));
        if (prefix)
            literal.chop(1);
        const Qt::CaseSensitivity cs = m_options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const bool numericField = isNumericType(field->type());
        return [index, op, literal, number, numberValue, prefix, cs, numericField](const RowView &r) {
            const QVariant v = r.value(index);
            if (v.isNull())
                return false;
            int order;
            // Either a number literal or a numeric field makes the comparison numeric, so 10 sorts
            // after 9. A text field compared with a number is converted row by row.
            if (number || numericField) {
                bool ok = false;
                const double a = v.toDouble(&ok);
                const double b = number ? numberValue : literal.toDouble();
                // A value that is no number fails with every sign, <> included.
                if (!ok)
                    return false;
                // Both branches reduce to the sign of order, so the operators below are written
                // once for numbers and texts.
                order = a < b ? -1 : a > b ? 1 : 0;
            } else {
                const QString text = v.toString();
                if (prefix)
                    return text.startsWith(literal, cs);
                order = QString::compare(text, literal, cs);
            }
            if (op == QLatin1String("="))
                return order == 0;
            if (op == QLatin1String("<>"))
                return order != 0;
            if (op == QLatin1String("<"))
                return order < 0;
            if (op == QLatin1String(">"))
                return order > 0;
            if (op == QLatin1String("<="))
                return order <= 0;
            // Only >= is left, as the scanner yields just six signs.
            return order >= 0;
        };
    }

    const QString m_text;
    const DataSet &m_ds;
    FilterTextOptions m_options;
    Token m_tok;
    qsizetype m_next = 0;
};

} // namespace

// An empty or blank text accepts every row. The data set is used only during this call; a
// condition that does not parse throws before any predicate is returned.
DataSet::Filter FilterText(const QString &text, const DataSet &dataSet, FilterTextOptions options)
{
    if (text.trimmed().isEmpty())
        return [](const RowView &) { return true; };
    return Parser(text, dataSet, options).parse();
}

} // namespace mrl::data
