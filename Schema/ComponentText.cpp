#include "Schema/ComponentText.h"

#include "platform/base/InputText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace schema {

namespace {

constexpr int kLineLength = 64;
// Collections within collections: schema files need two levels; the bound
// keeps a damaged or hostile file from running the reader out of stack.
constexpr int kMaxCollectionDepth = 32;
const char *const kCrLf = "\r\n";

QString indent(int level) { return QString(level * 2, QLatin1Char(' ')); }

bool canEncode1251(const QString &text)
{
    QStringEncoder enc("windows-1251");
    const QByteArray bytes = enc.encode(text);
    if (enc.hasError())
        return false;
    // ICU substitutes 0x1A for what the code page lacks; a genuine 0x1A in
    // the text is written as #26, so any 0x1A here stands for a loss.
    return !bytes.contains('\x1A') || text.contains(QChar(0x1A));
}

class Writer {
public:
    QString out;

    void object(const CtObject &o)
    {
        out += QStringLiteral("object ");
        out += o.name.isEmpty() ? o.className : o.name + QStringLiteral(": ") + o.className;
        out += QLatin1String(kCrLf);
        properties(o.properties, 1);
        out += QStringLiteral("end");
        out += QLatin1String(kCrLf);
    }

private:
    void properties(const std::vector<CtProperty> &props, int level)
    {
        for (const CtProperty &p : props) {
            out += indent(level) + p.name + QStringLiteral(" = ");
            value(p, level);
            out += QLatin1String(kCrLf);
        }
    }

    void value(const CtProperty &p, int level)
    {
        const CtValue &v = p.value;
        switch (v.kind) {
        case CtValue::Integer:
            out += QString::number(v.integer);
            break;
        case CtValue::Identifier:
            out += v.text;
            break;
        case CtValue::Set:
            out += QLatin1Char('[') + v.members.join(QStringLiteral(", ")) + QLatin1Char(']');
            break;
        case CtValue::Text:
            if (!canEncode1251(v.text))
                throw mrl::Error(QStringLiteral("Свойство %1: текст содержит знаки, которых нет в кодировке Windows-1251")
                                     .arg(p.name));
            text(v.text, level);
            break;
        case CtValue::Collection:
            if (v.items.empty()) {
                out += QStringLiteral("<>");
                break;
            }
            out += QLatin1Char('<');
            for (size_t i = 0; i < v.items.size(); ++i) {
                out += QLatin1String(kCrLf) + indent(level + 1) + QStringLiteral("item") + QLatin1String(kCrLf);
                properties(v.items[i], level + 2);
                out += indent(level + 1) + QStringLiteral("end");
            }
            out += QLatin1Char('>');
            break;
        }
    }

    // Texts longer than a line start on a line of their own, one level
    // deeper, and are cut every 64 characters with " +" at the cut.
    void text(const QString &s, int level)
    {
        const qsizetype n = s.size();
        if (n == 0) {
            out += QStringLiteral("''");
            return;
        }
        auto newLine = [&] { out += QLatin1String(kCrLf) + indent(level + 1); };
        if (n > kLineLength)
            newLine();
        qsizetype i = 0, lineStart = 0;
        while (i < n) {
            bool lineBreak = false;
            const QChar c = s.at(i);
            if (c.unicode() >= 32 && c != QLatin1Char('\'')) {
                const qsizetype j = i;
                do {
                    ++i;
                } while (i < n && s.at(i).unicode() >= 32 && s.at(i) != QLatin1Char('\'')
                         && i - lineStart < kLineLength);
                if (i - lineStart >= kLineLength)
                    lineBreak = true;
                out += QLatin1Char('\'') + s.mid(j, i - j) + QLatin1Char('\'');
            } else {
                out += QLatin1Char('#') + QString::number(c.unicode());
                ++i;
                if (i - lineStart >= kLineLength)
                    lineBreak = true;
            }
            if (lineBreak && i < n) {
                out += QStringLiteral(" +");
                newLine();
                lineStart = i;
            }
        }
    }
};

// --- reading --------------------------------------------------------------------

struct Token {
    enum Kind { End, Ident, Integer, String, Symbol };
    Kind kind = End;
    QString text;
    qint64 integer = 0;
    QChar symbol;
    int line = 0;
};

class Reader {
public:
    Reader(const QString &text, const QString &file) : m_s(text), m_file(file) { advance(); }

    CtObject object()
    {
        expectWord(QStringLiteral("object"));
        CtObject o;
        const Token first = take(Token::Ident, QStringLiteral("имя класса"));
        if (m_tok.kind == Token::Symbol && m_tok.symbol == QLatin1Char(':')) {
            advance();
            o.name = first.text;
            o.className = take(Token::Ident, QStringLiteral("имя класса")).text;
        } else {
            o.className = first.text;
        }
        o.properties = properties();
        expectWord(QStringLiteral("end"));
        if (m_tok.kind != Token::End)
            fail(m_tok.line, QStringLiteral("лишний текст после конца объекта"));
        return o;
    }

private:
    [[noreturn]] void fail(int line, const QString &what) const { throw ComponentTextError(m_file, line, what); }

    bool isWord(const QString &w) const
    {
        return m_tok.kind == Token::Ident && m_tok.text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char c) const { return m_tok.kind == Token::Symbol && m_tok.symbol == QLatin1Char(c); }

    void expectWord(const QString &w)
    {
        if (!isWord(w))
            fail(m_tok.line, QStringLiteral("ожидается \"%1\"").arg(w));
        advance();
    }
    void expectSymbol(char c)
    {
        if (!isSymbol(c))
            fail(m_tok.line, QStringLiteral("ожидается \"%1\"").arg(QLatin1Char(c)));
        advance();
    }
    Token take(Token::Kind kind, const QString &what)
    {
        if (m_tok.kind != kind)
            fail(m_tok.line, QStringLiteral("ожидается %1").arg(what));
        Token t = m_tok;
        advance();
        return t;
    }

    std::vector<CtProperty> properties()
    {
        std::vector<CtProperty> props;
        while (m_tok.kind == Token::Ident && !isWord(QStringLiteral("end"))) {
            if (isWord(QStringLiteral("object")))
                fail(m_tok.line, QStringLiteral("вложенные объекты не поддерживаются"));
            CtProperty p;
            p.line = m_tok.line;
            p.name = m_tok.text;
            advance();
            expectSymbol('=');
            p.value = value();
            props.push_back(std::move(p));
        }
        if (m_tok.kind == Token::End)
            fail(m_tok.line, QStringLiteral("нет завершающего \"end\""));
        return props;
    }

    CtValue value()
    {
        CtValue v;
        v.line = m_tok.line;
        switch (m_tok.kind) {
        case Token::Integer:
            v.kind = CtValue::Integer;
            v.integer = m_tok.integer;
            advance();
            return v;
        case Token::Ident:
            v.kind = CtValue::Identifier;
            v.text = m_tok.text;
            advance();
            return v;
        case Token::String:
            v.kind = CtValue::Text;
            v.text = m_tok.text;
            advance();
            while (isSymbol('+')) {
                advance();
                v.text += take(Token::String, QStringLiteral("продолжение текста")).text;
            }
            return v;
        case Token::Symbol:
            if (isSymbol('[')) {
                v.kind = CtValue::Set;
                advance();
                if (!isSymbol(']')) {
                    for (;;) {
                        v.members << take(Token::Ident, QStringLiteral("элемент множества")).text;
                        if (isSymbol(','))
                            advance();
                        else
                            break;
                    }
                }
                expectSymbol(']');
                return v;
            }
            if (isSymbol('<')) {
                if (m_depth >= kMaxCollectionDepth)
                    fail(m_tok.line, QStringLiteral("коллекции вложены глубже %1 уровней").arg(kMaxCollectionDepth));
                v.kind = CtValue::Collection;
                ++m_depth;
                advance();
                while (!isSymbol('>')) {
                    expectWord(QStringLiteral("item"));
                    v.items.push_back(properties());
                    expectWord(QStringLiteral("end"));
                }
                --m_depth;
                advance();
                return v;
            }
            break;
        case Token::End:
            break;
        }
        fail(m_tok.line, QStringLiteral("ожидается значение свойства"));
    }

    void advance()
    {
        skipBlanks();
        m_tok = Token();
        m_tok.line = m_line;
        if (m_pos >= m_s.size())
            return;
        const QChar c = m_s.at(m_pos);
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size()
                   && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == QLatin1Char('_')
                       || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            m_tok.kind = Token::Ident;
            m_tok.text = m_s.mid(start, m_pos - start);
            return;
        }
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('$')) {
            number();
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            string();
            return;
        }
        if (QStringLiteral("=:<>[],+").contains(c)) {
            m_tok.kind = Token::Symbol;
            m_tok.symbol = c;
            ++m_pos;
            return;
        }
        fail(m_line, QStringLiteral("недопустимый знак %1").arg(mrl::quoteInput(m_s.mid(m_pos, c.isHighSurrogate() ? 2 : 1))));
    }

    void skipBlanks()
    {
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            if (c == QLatin1Char('\n'))
                ++m_line;
            else if (c.unicode() > 32)
                break;
            ++m_pos;
        }
    }

    void number()
    {
        bool negative = false;
        if (m_s.at(m_pos) == QLatin1Char('-')) {
            negative = true;
            ++m_pos;
        }
        bool hex = false;
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('$')) {
            hex = true;
            ++m_pos;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && (hex ? isxdigit(m_s.at(m_pos).toLatin1()) && m_s.at(m_pos).unicode() < 128
                                          : m_s.at(m_pos).isDigit()))
            ++m_pos;
        const QString digits = m_s.mid(start, m_pos - start);
        bool ok = false;
        qint64 v = 0;
        if (hex) {
            const quint64 u = digits.toULongLong(&ok, 16);
            ok = ok && u <= 0xFFFFFFFFull;
            v = qint32(quint32(u));   // $FFFFFFFF is -1, as a 32-bit value
        } else {
            v = digits.toLongLong(&ok);
            ok = ok && v <= 0x7FFFFFFFll + (negative ? 1 : 0);
        }
        if (!ok || digits.isEmpty())
            fail(m_line, QStringLiteral("неверное число"));
        m_tok.kind = Token::Integer;
        m_tok.integer = negative ? -v : v;
    }

    void string()
    {
        QString text;
        for (;;) {
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_s.size() || m_s.at(m_pos) == QLatin1Char('\n')
                        || m_s.at(m_pos) == QLatin1Char('\r'))
                        fail(m_line, QStringLiteral("незавершённый текст"));
                    const QChar c = m_s.at(m_pos++);
                    if (c == QLatin1Char('\'')) {
                        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('\'')) {
                            text += c;
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    text += c;
                }
            } else if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('#')) {
                ++m_pos;
                const qsizetype start = m_pos;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
                bool ok = false;
                const uint code = m_s.mid(start, m_pos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    fail(m_line, QStringLiteral("неверный код знака"));
                if (code >= 128 && code <= 255) {
                    // An ANSI code: the character of the file's code page.
                    QStringDecoder dec("windows-1251");
                    text += dec.decode(QByteArray(1, char(code)));
                } else {
                    text += QChar(char16_t(code));
                }
            } else {
                break;
            }
        }
        m_tok.kind = Token::String;
        m_tok.text = text;
    }

    QString m_s;
    QString m_file;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_depth = 0; // collections open at the read position
    Token m_tok;
};

} // namespace

ComponentTextError::ComponentTextError(const QString &file, int line, const QString &what)
    : mrl::Error(QStringLiteral("Ошибка в файле схемы %1, строка %2: %3").arg(mrl::quoteInput(file)).arg(line).arg(what)),
      m_file(file), m_line(line)
{
}

QByteArray WriteComponentText(const CtObject &object)
{
    Writer w;
    w.object(object);
    QStringEncoder enc("windows-1251");
    return enc.encode(w.out);
}

CtObject ReadComponentText(const QByteArray &bytes, const QString &fileName)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder dec("windows-1251");
        text = dec.decode(bytes);
    }
    Reader r(text, fileName);
    return r.object();
}

} // namespace schema
