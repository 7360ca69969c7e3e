/*
 * Converts a form, a tree of objects with properties and nested children, between a binary stream,
 * that stream behind a resource header, and an editable text. The tree sits in the middle: a
 * binary or text reader builds a FormObject by recursive descent, and a binary or text writer
 * walks one and appends to a byte buffer, so converting text to resource is one read followed by
 * one write. The binary reader and writer must agree byte for byte on tags, lengths and
 * terminators, and the text pair on names, number suffixes and quoting. Malformed input ends in a
 * thrown Error, and both readers cap nesting at FormStreamMaxDepth.
 */
#include "FormStream.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"

#include <QFileInfo>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mrl::print {

// The code copies exactly ten bytes to and from a long double, so a platform where the type is
// smaller, for example where it equals double, has to fail at build time rather than read past the
// variable.
static_assert(sizeof(long double) >= 10, "extended values need the x87 80-bit long double");

// ---------------------------------------------------------------- values

FormValue FormValue::ofInteger(std::int64_t v)
{
    // Picks the narrowest type that holds the number, since the type decides how many bytes the
    // binary writer emits: 100 becomes Int8, 200 is past 127 and becomes Int16, 40000 is past
    // 32767 and becomes Int32.
    FormValue value;
    value.integer = v;
    if (v >= INT8_MIN && v <= INT8_MAX)
        value.type = FormValueType::Int8;
    else if (v >= INT16_MIN && v <= INT16_MAX)
        value.type = FormValueType::Int16;
    else if (v >= INT32_MIN && v <= INT32_MAX)
        value.type = FormValueType::Int32;
    else
        value.type = FormValueType::Int64;
    return value;
}

FormValue FormValue::ofBool(bool v)
{
    // The truth value lives in the type alone; integer and bytes stay at their defaults.
    FormValue value;
    value.type = v ? FormValueType::True : FormValueType::False;
    return value;
}

FormValue FormValue::ofIdent(const QByteArray &name)
{
    FormValue value;
    value.type = FormValueType::Ident;
    value.bytes = name;
    return value;
}

FormValue FormValue::ofString(const QByteArray &bytes)
{
    FormValue value;
    // A String is stored behind a one-byte length, so 255 bytes is the most it can carry; 256
    // bytes switch to LString with its four-byte length.
    value.type = bytes.size() > 255 ? FormValueType::LString : FormValueType::String;
    value.bytes = bytes;
    return value;
}

FormValue FormValue::ofExtended(long double v)
{
    FormValue value;
    value.type = FormValueType::Extended;
    // Only the ten bytes that carry the value are kept. The rest of a long double is padding with
    // no defined content and must not reach the stream.
    value.bytes = QByteArray(10, '\0');
    std::memcpy(value.bytes.data(), &v, 10);
    return value;
}

FormValue FormValue::ofBinary(const QByteArray &data)
{
    FormValue value;
    value.type = FormValueType::Binary;
    value.bytes = data;
    return value;
}

bool FormValue::isInteger() const
{
    return type == FormValueType::Int8 || type == FormValueType::Int16 || type == FormValueType::Int32
           || type == FormValueType::Int64;
}

bool FormValue::isString() const
{
    return type == FormValueType::String || type == FormValueType::LString || type == FormValueType::WString
           || type == FormValueType::Utf8String;
}

long double FormValue::extended() const
{
    // Bytes of any length other than ten give 0, not an error.
    long double v = 0;
    if (bytes.size() == 10)
        std::memcpy(&v, bytes.constData(), 10);
    return v;
}

QString FormValue::text() const
{
    // Decoding depends on the type: WString bytes are taken as UTF-16 in host byte order, with an
    // odd last byte ignored by the division, and everything that is neither wide nor UTF-8 is read
    // as Windows-1251.
    switch (type) {
    case FormValueType::WString:
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    case FormValueType::Utf8String:
        return QString::fromUtf8(bytes);
    default:
        return codepage::fromCp1251(bytes);
    }
}

const FormProperty *FormObject::property(const QByteArray &name) const
{
    // Names match without regard to case and the first match wins when a name occurs twice. The
    // result points into the properties list, so it is valid only until that list changes; nullptr
    // means no such property.
    for (const FormProperty &p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// ---------------------------------------------------------------- binary reader

namespace {

// A cursor over the byte array. Every read checks the remaining length before it moves m_pos, so
// m_pos never passes the end and the subtraction in the checks cannot go negative.
class FormBinaryReader {
public:
    explicit FormBinaryReader(const QByteArray &bytes, qsizetype start = 0)
        : m_data(bytes), m_pos(start) {}

    FormObject readRoot()
    {
        // Bytes after the root object's terminator are not looked at.
        if (m_data.size() - m_pos < 4 || std::memcmp(m_data.constData() + m_pos, "TPF0", 4) != 0)
            throw Error(QStringLiteral("Неверный формат потока шаблона: нет подписи \"TPF0\""));
        m_pos += 4;
        return readObject(0);
    }

private:
    [[noreturn]] void cut() const
    {
        throw Error(QStringLiteral("Шаблон поврежден: поток обрывается на байте %1").arg(m_pos));
    }
    void need(qint64 n) const
    {
        // Comparing against the remaining bytes, rather than adding n to m_pos, leaves no sum that
        // could overflow.
        if (n < 0 || m_data.size() - m_pos < n)
            cut();
    }
    void needLength(qint64 n) const
    {
        // Same test as need(), but for lengths taken from the stream itself, so the message can
        // name the bad length and what was really left.
        if (n < 0 || m_data.size() - m_pos < n)
            throw Error(QStringLiteral("Шаблон поврежден: длина %1 на байте %2 больше оставшихся %3 байт")
                            .arg(n)
                            .arg(m_pos)
                            .arg(m_data.size() - m_pos));
    }
    void enter(int depth) const
    {
        // Reading recurses once per nested value or object, so this cap keeps deeply nested input
        // from exhausting the stack. Each call that recurses has to pass depth + 1 for it to work.
        if (depth > FormStreamMaxDepth)
            throw Error(QStringLiteral("Шаблон поврежден: вложенность больше %1 уровней").arg(FormStreamMaxDepth));
    }
    std::uint8_t byte()
    {
        need(1);
        return std::uint8_t(m_data[m_pos++]);
    }
    std::uint8_t peek() const
    {
        // Looks without consuming; the loops use it to test for a terminator, and after a
        // successful peek the byte can be skipped with a bare increment.
        need(1);
        return std::uint8_t(m_data[m_pos]);
    }
    std::uint64_t little(int size)
    {
        need(size);
        std::uint64_t v = 0;
        // Lowest byte first: 34 12 gives 0x1234. The inner cast to uint8_t matters because char
        // may be signed, and a byte of 0x80 or more would otherwise spread ones over all the
        // higher bits.
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t(std::uint8_t(m_data[m_pos + i])) << (8 * i);
        m_pos += size;
        return v;
    }
    QByteArray take(qint64 n)
    {
        // The check has to come before mid(), which would quietly return fewer bytes when the
        // stream is short.
        needLength(n);
        QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    QByteArray shortString()
    {
        const int n = byte();
        return take(n);
    }

    FormValue readValue(int depth)
    {
        enter(depth);
        // Remembers where the tag stood, because byte() has already moved on by the time the error
        // is built.
        const qsizetype at = m_pos;
        const std::uint8_t t = byte();
        // Unknown tags are refused before the cast, so the switch below sees only values within
        // the enum's range and needs no default.
        if (t >= FormValueTypeCount)
            throw Error(QStringLiteral("Шаблон поврежден: неизвестный тип значения %1 на байте %2").arg(t).arg(at));
        FormValue v;
        v.type = FormValueType(t);
        switch (v.type) {
        case FormValueType::Null:
        case FormValueType::False:
        case FormValueType::True:
        case FormValueType::Nil:
            break;
        // A list has no count; its elements run until a zero byte. An element therefore has to
        // start with a non-zero tag.
        case FormValueType::List:
            while (peek() != 0)
                v.list.append(readValue(depth + 1));
            ++m_pos;
            break;
        case FormValueType::Int8:
            // The cast to the signed type of the stored width restores the sign: byte FF arrives
            // as 255 and becomes -1. The wider cases work the same way.
            v.integer = std::int8_t(little(1));
            break;
        case FormValueType::Int16:
            v.integer = std::int16_t(little(2));
            break;
        case FormValueType::Int32:
            v.integer = std::int32_t(little(4));
            break;
        case FormValueType::Int64:
        // Currency is kept as its raw scaled integer, ten-thousandths of a unit, so no rounding
        // takes place.
        case FormValueType::Currency:
            v.integer = std::int64_t(little(8));
            break;
        case FormValueType::Extended:
            // Ten is a fixed size and not a length from the stream, so a short stream should be
            // reported as cut off; take() alone would report a bad length.
            need(10);
            v.bytes = take(10);
            break;
        case FormValueType::Single: {
            const std::uint32_t bits = std::uint32_t(little(4));
            float f;
            std::memcpy(&f, &bits, 4);
            v.real = f;
            // The raw bytes are kept beside the converted number, and the binary writer prefers
            // them, so the value goes back out bit for bit. Code that changes real must also
            // update or clear bytes, or the binary output keeps the old number. The offset steps
            // back by 4 because little() has already advanced; Date follows the same scheme with
            // 8.
            v.bytes = m_data.mid(m_pos - 4, 4);
            break;
        }
        case FormValueType::Date: {
            const std::uint64_t bits = little(8);
            std::memcpy(&v.real, &bits, 8);
            v.bytes = m_data.mid(m_pos - 8, 8);
            break;
        }
        case FormValueType::String:
        case FormValueType::Ident:
            v.bytes = shortString();
            break;
        case FormValueType::LString:
        case FormValueType::Utf8String:
        case FormValueType::Binary:
            // The length is unsigned and 32 bits wide; held in a qint64 it stays positive, and
            // take() then compares it with what is left.
            v.bytes = take(qint64(little(4)));
            break;
        case FormValueType::WString:
            // The stored count is in 16-bit units, so the byte length is twice that. The doubling
            // is done in 64 bits, where the largest count still fits.
            v.bytes = take(qint64(little(4)) * 2);
            break;
        case FormValueType::Set:
            for (;;) {
                // A set is a run of short strings ended by an empty one, whose zero length byte
                // doubles as the terminator.
                QByteArray element = shortString();
                if (element.isEmpty())
                    break;
                v.set.append(element);
            }
            break;
        case FormValueType::Collection:
            while (peek() != 0) {
                FormCollectionItem item;
                const std::uint8_t o = peek();
                // An item may start with an order number, told apart by its integer tag. Int64 is
                // not accepted here, so such an item fails the list-tag check below.
                if (o == std::uint8_t(FormValueType::Int8) || o == std::uint8_t(FormValueType::Int16)
                    || o == std::uint8_t(FormValueType::Int32)) {
                    const FormValue order = readValue(depth + 1);
                    item.hasOrder = true;
                    // The stored width is remembered with the number, so that writing the item
                    // back gives the same bytes even if a narrower type would do.
                    item.orderType = order.type;
                    item.order = order.integer;
                }
                // Each item's properties follow a list tag, and readProperties() consumes the zero
                // byte that closes them. The outer loop then sees either the next item or the zero
                // that ends the collection.
                if (byte() != std::uint8_t(FormValueType::List))
                    throw Error(QStringLiteral("Шаблон поврежден: элемент набора без списка на байте %1")
                                    .arg(m_pos - 1));
                item.properties = readProperties(depth + 1);
                v.items.append(item);
            }
            ++m_pos;
            break;
        }
        return v;
    }

    QList<FormProperty> readProperties(int depth)
    {
        QList<FormProperty> out;
        for (;;) {
            // The list ends at an empty name, that is at a single zero byte. Order and duplicates
            // are kept as they stand in the stream.
            QByteArray name = shortString();
            if (name.isEmpty())
                return out;
            out.append({name, readValue(depth)});
        }
    }

    FormObject readObject(int depth)
    {
        enter(depth);
        FormObject o;
        // A first byte with the high half set to F is a prefix and not the length of the class
        // name; its low half holds the flags, so F2 gives flags 2. The byte is only peeked at,
        // because without a prefix it still has to be read as that length.
        if ((peek() & 0xF0) == 0xF0) {
            o.hasPrefix = true;
            o.flags = byte() & 0x0F;
            if (o.flags & FormObject::ChildPos) {
                o.childPos = readValue(depth + 1);
                // Both writers treat the position as a number, so any other value type is refused
                // at the door.
                if (!o.childPos.isInteger())
                    throw Error(QStringLiteral("Шаблон поврежден: позиция элемента не число на байте %1").arg(m_pos));
            }
        }
        o.className = shortString();
        // An unprefixed child never gets here with an empty name, because the child loop takes a
        // zero byte as its end. The root and a prefixed child can.
        if (o.className.isEmpty())
            throw Error(QStringLiteral("Шаблон поврежден: пустое имя класса на байте %1").arg(m_pos - 1));
        o.name = shortString();
        o.properties = readProperties(depth + 1);
        // Children follow the properties' terminator directly and are ended by a zero byte of
        // their own, so an object without properties or children closes with two zero bytes.
        while (peek() != 0)
            o.children.append(readObject(depth + 1));
        ++m_pos;
        return o;
    }

    // Held by reference, so the caller's array must outlive the reader. The functions below use
    // the reader within a single expression, which keeps that true.
    const QByteArray &m_data;
    qsizetype m_pos;
};

// ---------------------------------------------------------------- binary writer

class FormBinaryWriter {
public:
    // Output only grows at the end. writeFormStream() puts the signature here before the first
    // call, since the methods do not write it.
    QByteArray out;

    void little(std::uint64_t v, int size)
    {
        // Takes the low size bytes, lowest first, and drops the rest: -2 written with size 1
        // becomes FE. A value whose type was set by hand has to fit that type; ofInteger() sees to
        // this itself.
        for (int i = 0; i < size; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    }
    void shortString(const QByteArray &s)
    {
        // The length goes into one byte, so a longer name would be stored with a wrong length and
        // throw off everything behind it.
        if (s.size() > 255)
            throw InternalError(QStringLiteral("Имя длиннее 255 байт в потоке шаблона"));
        out.append(char(s.size()));
        out.append(s);
    }
    void value(const FormValue &v)
    {
        // The tag comes first and the payload must mirror readValue() case by case; a change to
        // one side needs the same change in the other.
        out.append(char(v.type));
        switch (v.type) {
        case FormValueType::Null:
        case FormValueType::False:
        case FormValueType::True:
        case FormValueType::Nil:
            break;
        case FormValueType::List:
            for (const FormValue &item : v.list)
                value(item);
            out.append('\0');
            break;
        case FormValueType::Int8:
            little(std::uint64_t(v.integer), 1);
            break;
        case FormValueType::Int16:
            little(std::uint64_t(v.integer), 2);
            break;
        case FormValueType::Int32:
            little(std::uint64_t(v.integer), 4);
            break;
        case FormValueType::Int64:
        case FormValueType::Currency:
            little(std::uint64_t(v.integer), 8);
            break;
        case FormValueType::Extended:
            // Pads or cuts to exactly ten bytes, the fixed amount the reader takes for this type.
            out.append(v.bytes.leftJustified(10, '\0', true));
            break;
        case FormValueType::Single:
            // Uses the raw bytes if they are there and converts real only for values built without
            // them.
            if (v.bytes.size() == 4) {
                out.append(v.bytes);
            } else {
                const float f = float(v.real);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                little(bits, 4);
            }
            break;
        case FormValueType::Date:
            if (v.bytes.size() == 8) {
                out.append(v.bytes);
            } else {
                std::uint64_t bits;
                std::memcpy(&bits, &v.real, 8);
                little(bits, 8);
            }
            break;
        case FormValueType::String:
        case FormValueType::Ident:
            shortString(v.bytes);
            break;
        case FormValueType::LString:
        case FormValueType::Utf8String:
        case FormValueType::Binary:
            little(std::uint64_t(v.bytes.size()), 4);
            out.append(v.bytes);
            break;
        case FormValueType::WString:
            // The count is in 16-bit units. An odd trailing byte is left out of both count and
            // data, so 5 bytes give a count of 2 and 4 bytes of data.
            little(std::uint64_t(v.bytes.size() / 2), 4);
            out.append(v.bytes.left(v.bytes.size() / 2 * 2));
            break;
        case FormValueType::Set:
            for (const QByteArray &element : v.set)
                shortString(element);
            out.append('\0');
            break;
        case FormValueType::Collection:
            for (const FormCollectionItem &item : v.items) {
                // The order number goes out as an ordinary value with the width it was read with,
                // in front of the item's list tag, where the reader looks for it.
                if (item.hasOrder) {
                    FormValue order;
                    order.type = item.orderType;
                    order.integer = item.order;
                    value(order);
                }
                out.append(char(FormValueType::List));
                properties(item.properties);
            }
            out.append('\0');
            break;
        }
    }
    void properties(const QList<FormProperty> &list)
    {
        for (const FormProperty &p : list) {
            shortString(p.name);
            value(p.value);
        }
        // An empty name closes the list, also when there were no properties at all.
        out.append('\0');
    }
    void object(const FormObject &o)
    {
        // Flags and position reach the stream only when hasPrefix is set. The position must follow
        // the prefix byte directly, because the reader uses the ChildPos bit to decide whether to
        // expect it.
        if (o.hasPrefix) {
            out.append(char(0xF0 | (o.flags & 0x0F)));
            if (o.flags & FormObject::ChildPos)
                value(o.childPos);
        }
        shortString(o.className);
        shortString(o.name);
        properties(o.properties);
        for (const FormObject &child : o.children)
            object(child);
        out.append('\0');
    }
};

} // namespace

FormObject readFormStream(const QByteArray &bytes)
{
    return FormBinaryReader(bytes).readRoot();
}

QByteArray writeFormStream(const FormObject &root)
{
    FormBinaryWriter writer;
    writer.out = QByteArrayLiteral("TPF0");
    writer.object(root);
    return writer.out;
}

static qsizetype formResourceBodyStart(const QByteArray &bytes)
{
    // The header is the three fixed bytes, a name ended by zero, and six more bytes that are
    // stepped over here without being interpreted.
    if (bytes.size() < 3 || std::uint8_t(bytes[0]) != 0xFF || bytes[1] != 0x0A || bytes[2] != 0)
        throw Error(QStringLiteral("Неверный формат потока шаблона: нет заголовка ресурса"));
    const qsizetype zero = bytes.indexOf('\0', 3);
    if (zero < 0 || bytes.size() - zero - 1 < 6)
        throw Error(QStringLiteral("Шаблон поврежден: заголовок ресурса обрывается"));
    // One byte for the name's zero and six after it. With a five-letter name at offsets 3 to 7 the
    // zero is at 8 and the body starts at 15.
    return zero + 7;
}

FormObject readFormResource(const QByteArray &bytes)
{
    return FormBinaryReader(bytes, formResourceBodyStart(bytes)).readRoot();
}

QByteArray formResourceName(const QByteArray &bytes)
{
    const qsizetype start = formResourceBodyStart(bytes);
    // Works back from the body start: taking off the 7 bytes behind the name and the 3 before it
    // leaves the name's length, in the example above 15 - 7 - 3 = 5.
    return bytes.mid(3, start - 7 - 3);
}

QByteArray writeFormResource(const FormObject &root, const QByteArray &name)
{
    // The explicit length is needed because the third byte is zero and would end a plain C string.
    QByteArray header("\xFF\x0A\x00", 3);
    QByteArray upper = name.left(63);
    // A zero inside the name would be taken for its end and shift the start of the body.
    upper.replace('\0', '_');
    // Only ASCII letters are raised; bytes from 0x80 up, such as Cyrillic in Windows-1251, pass
    // through unchanged.
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    header.append(upper);
    header.append('\0');
    header.append("\x30\x10", 2);
    // The body is built first because its length, written lowest byte first, belongs in the header
    // before it.
    const QByteArray stream = writeFormStream(root);
    const std::uint32_t n = std::uint32_t(stream.size());
    for (int i = 0; i < 4; ++i)
        header.append(char((n >> (8 * i)) & 0xFF));
    return header + stream;
}

QByteArray formResourceNameForPath(const QString &path)
{
    // Drops the directories and keeps the extension. Upper-casing and the 63-byte limit are
    // applied by writeFormResource(), not here.
    return codepage::toCp1251(QFileInfo(path).fileName());
}

// ---------------------------------------------------------------- text writer

namespace {

// Prints with a growing number of digits until the text parses back to the same bits, which gives
// the shortest exact form: 0.1 stops at one digit, and 100 also stops there as "1e+02". Comparing
// bytes rather than values keeps -0.0 apart from 0.0, and a long double is compared over 10 bytes
// because the rest is padding. The callers' limits of 9, 17 and 21 digits are enough to tell any
// two values of their type apart.
template <typename T>
QByteArray formShortestFloat(T v, int maxDigits, const char *format)
{
    char buf[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, format, digits, v);
        T back;
        if constexpr (std::is_same_v<T, long double>)
            back = std::strtold(buf, nullptr);
        else if constexpr (std::is_same_v<T, double>)
            back = std::strtod(buf, nullptr);
        else
            back = std::strtof(buf, nullptr);
        if (std::memcmp(&back, &v, std::is_same_v<T, long double> ? 10 : sizeof(T)) == 0)
            break;
    }
    QByteArray text(buf);
    // Without a point or an exponent the text reader would take the number for an integer, so 5 is
    // written as "5.0".
    if (!text.contains('.') && !text.contains('e') && !text.contains('E'))
        text += ".0";
    return text;
}

// Appends the text form to out. The level counts indentation steps of two spaces and has no
// meaning for the reader, which skips blanks.
class FormTextWriter {
public:
    QByteArray out;

    void indent(int level) { out.append(QByteArray(level * 2, ' ')); }

    // The text form holds names as the reader takes them: a name, or for a
    // property names joined by dots. A stream may carry any bytes there;
    // written as they are, they would read back as another form.
    static void checkName(const QByteArray &name, bool path)
    {
        // With path set, each dotted part is checked by itself, so "Font.Name" passes while
        // "Font..Name" fails on its empty middle part. Object and class names may hold no dot.
        const QList<QByteArray> parts = path ? name.split('.') : QList<QByteArray>{name};
        for (const QByteArray &part : parts) {
            bool ok = !part.isEmpty() && part.size() <= 255 && !(part[0] >= '0' && part[0] <= '9');
            for (const char c : part)
                ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                            || std::uint8_t(c) >= 0x80);
            if (!ok)
                throw Error(QStringLiteral("Шаблон нельзя записать текстом: «%1» не является именем")
                                .arg(QString::fromLatin1(name.toPercentEncoding(" .", {}, '%'))));
        }
    }

    // Printable characters stay quoted; control characters and, in a wide
    // string, characters past ASCII are written as #n. Bytes of a
    // single-byte string past ASCII stay as they are (Windows-1251, as the
    // designer of the old program wrote them).
    void quoted(const QList<std::uint32_t> &chars, int level, bool bytes)
    {
        // Something has to be written even for an empty string, or the reader would find no value
        // after the equals sign.
        if (chars.isEmpty()) {
            out.append("''");
            return;
        }
        bool inQuote = false;
        int column = 0;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            // Breaks the literal after 64 characters of the string, not of the output, and joins
            // the parts with a plus sign, which the reader requires once blanks lie between them.
            // A string of 100 characters becomes parts of 64 and 36.
            if (column >= 64 && i < chars.size()) {
                if (inQuote)
                    out.append('\'');
                inQuote = false;
                out.append(" +\n");
                indent(level);
                column = 0;
            }
            const std::uint32_t c = chars[i];
            if ((c >= 32 && c < 127) || (bytes && c >= 128)) {
                if (!inQuote)
                    out.append('\'');
                inQuote = true;
                out.append(char(c));
                // A quote inside the literal is doubled, which is how the reader tells it from the
                // closing one.
                if (c == '\'')
                    out.append('\'');
            } else {
                // Codes stand outside the quotes, so an open literal is closed first. The
                // characters a, b, 13, 10, c come out as 'ab'#13#10'c'.
                if (inQuote)
                    out.append('\'');
                inQuote = false;
                out.append('#').append(QByteArray::number(c));
            }
            ++column;
        }
        if (inQuote)
            out.append('\'');
    }

    void value(const FormValue &v, int level)
    {
        switch (v.type) {
        case FormValueType::Null:
            out.append("Null");
            break;
        case FormValueType::List:
            out.append('(');
            // Elements are separated only by blanks. The closing bracket follows the last one
            // directly, and an empty list is written as ().
            for (qsizetype i = 0; i < v.list.size(); ++i) {
                out.append('\n');
                indent(level + 1);
                value(v.list[i], level + 1);
            }
            out.append(')');
            break;
        case FormValueType::Int8:
        case FormValueType::Int16:
        case FormValueType::Int32:
        case FormValueType::Int64:
            out.append(QByteArray::number(qlonglong(v.integer)));
            break;
        case FormValueType::Extended: {
            const long double x = v.extended();
            // Infinity and NaN have no text form: printed as words they would be read back as
            // identifiers. Single and Date are guarded the same way.
            if (!std::isfinite(x))
                throw Error(QStringLiteral("Значение с плавающей точкой не записывается текстом шаблона"));
            out.append(formShortestFloat<long double>(x, 21, "%.*Lg"));
            break;
        }
        case FormValueType::Single: {
            const float f = float(v.real);
            if (!std::isfinite(f))
                throw Error(QStringLiteral("Значение с плавающей точкой не записывается текстом шаблона"));
            // The suffix letter keeps the type: s for Single, d for Date and c for Currency. A
            // number with a point or an exponent and no suffix reads back as Extended.
            out.append(formShortestFloat<float>(f, 9, "%.*g")).append('s');
            break;
        }
        case FormValueType::Date:
            if (!std::isfinite(v.real))
                throw Error(QStringLiteral("Значение с плавающей точкой не записывается текстом шаблона"));
            out.append(formShortestFloat<double>(v.real, 17, "%.*g")).append('d');
            break;
        case FormValueType::Currency: {
            const bool negative = v.integer < 0;
            // Negating in unsigned arithmetic also handles the smallest 64-bit number, whose
            // positive counterpart does not fit a signed one.
            const std::uint64_t magnitude = negative ? 0 - std::uint64_t(v.integer) : std::uint64_t(v.integer);
            // The last four decimal digits are the fraction, padded on the left so that 5 gives
            // 0.0005 and not 0.5. Trailing zeros are then cut down to one digit at least: 25000
            // becomes 2.5c, 10000 becomes 1.0c.
            QByteArray fraction = QByteArray::number(qulonglong(magnitude % 10000)).rightJustified(4, '0');
            while (fraction.size() > 1 && fraction.endsWith('0'))
                fraction.chop(1);
            if (negative)
                out.append('-');
            out.append(QByteArray::number(qulonglong(magnitude / 10000))).append('.').append(fraction).append('c');
            break;
        }
        case FormValueType::String:
        case FormValueType::LString: {
            QList<std::uint32_t> chars;
            for (char c : v.bytes)
                chars.append(std::uint8_t(c));
            quoted(chars, level + 1, true);
            break;
        }
        case FormValueType::WString:
        case FormValueType::Utf8String: {
            QList<std::uint32_t> chars;
            // Goes through UTF-16 units, so a character past U+FFFF comes out as two codes:
            // U+1F600 is written as #55357#56832. Each code then fits the 65535 limit of the text
            // reader.
            for (QChar c : v.text())
                chars.append(c.unicode());
            quoted(chars, level + 1, false);
            break;
        }
        case FormValueType::Ident:
            out.append(v.bytes);
            break;
        case FormValueType::False:
            out.append("False");
            break;
        case FormValueType::True:
            out.append("True");
            break;
        case FormValueType::Nil:
            out.append("nil");
            break;
        case FormValueType::Binary: {
            out.append('{');
            const QByteArray hex = v.bytes.toHex().toUpper();
            // 64 digits are 32 bytes per line, so 40 bytes fill one line and a quarter of the
            // next. The reader ignores the breaks.
            for (qsizetype i = 0; i < hex.size(); i += 64) {
                out.append('\n');
                indent(level + 1);
                out.append(hex.mid(i, 64));
            }
            out.append('}');
            break;
        }
        case FormValueType::Set:
            out.append('[');
            for (qsizetype i = 0; i < v.set.size(); ++i) {
                if (i)
                    out.append(", ");
                out.append(v.set[i]);
            }
            out.append(']');
            break;
        case FormValueType::Collection:
            out.append('<');
            for (const FormCollectionItem &item : v.items) {
                out.append('\n');
                indent(level + 1);
                out.append("item");
                // The number is written without its stored width; on reading, ofInteger() picks
                // the narrowest type again.
                if (item.hasOrder)
                    out.append(" [").append(QByteArray::number(qlonglong(item.order))).append(']');
                out.append('\n');
                properties(item.properties, level + 2);
                indent(level + 1);
                out.append("end");
            }
            out.append('>');
            break;
        }
    }

    void properties(const QList<FormProperty> &list, int level)
    {
        for (const FormProperty &p : list) {
            checkName(p.name, true);
            indent(level);
            out.append(p.name).append(" = ");
            value(p.value, level);
            out.append('\n');
        }
    }

    void object(const FormObject &o, int level)
    {
        indent(level);
        // Only one keyword can be written, and Inline wins if both bits are set.
        out.append(o.flags & FormObject::Inline      ? "inline "
                   : o.flags & FormObject::Inherited ? "inherited "
                                                     : "object ");
        // An unnamed object is written with its class alone. The reader tells the two forms apart
        // by the colon.
        if (!o.name.isEmpty()) {
            checkName(o.name, false);
            out.append(o.name).append(": ");
        }
        checkName(o.className, false);
        out.append(o.className);
        if (o.hasPrefix && (o.flags & FormObject::ChildPos))
            out.append(" [").append(QByteArray::number(qlonglong(o.childPos.integer))).append(']');
        out.append('\n');
        properties(o.properties, level + 1);
        for (const FormObject &child : o.children)
            object(child, level + 1);
        indent(level);
        out.append("end\n");
    }
};

// ---------------------------------------------------------------- text reader

class FormTextReader {
public:
    // Keeps a reference to the text, so the caller's array has to live as long as the reader.
    explicit FormTextReader(const QByteArray &text) : m_text(text) {}

    FormObject readRoot()
    {
        FormObject root = readObject(0);
        // Blanks after the closing word are fine, any other text is an error, so a second object
        // in the same text is not silently lost.
        skipSpace();
        if (!atEnd())
            fail(QStringLiteral("лишний текст после \"end\""));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Ошибка в тексте шаблона, строка %1: %2").arg(m_line).arg(what));
    }
    void enter(int depth) const
    {
        if (depth > FormStreamMaxDepth)
            fail(QStringLiteral("вложенность больше %1 уровней").arg(FormStreamMaxDepth));
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a zero character at the end, so callers can test the next character without a bounds
    // check of their own. Where the end must be told from a real zero byte, they ask atEnd().
    char cur() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skipSpace()
    {
        // Line breaks are consumed only here, so this is the one place that counts lines for the
        // error messages. Code that moves m_pos back across blanks must restore m_line with it.
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '\n')
                ++m_line;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++m_pos;
            else
                break;
        }
    }
    static bool identStart(char c)
    {
        // Bytes from 0x80 up count as letters, so Cyrillic names in Windows-1251 are accepted, in
        // step with checkName() on the writing side.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || std::uint8_t(c) >= 0x80;
    }
    static bool identChar(char c) { return identStart(c) || (c >= '0' && c <= '9'); }
    QByteArray ident()
    {
        skipSpace();
        if (!identStart(cur()))
            fail(QStringLiteral("ожидается имя"));
        const qsizetype start = m_pos;
        while (!atEnd() && identChar(cur()))
            ++m_pos;
        // The binary form keeps a name behind a one-byte length, so a longer one is refused here,
        // where the line is known.
        if (m_pos - start > 255)
            fail(QStringLiteral("имя длиннее 255 знаков"));
        return m_text.mid(start, m_pos - start);
    }
    // The next word starts a property ("End = 1" is one).
    bool propertyFollows()
    {
        // Looks ahead by parsing a dotted name and testing for an equals sign, then puts position
        // and line back whatever happened. A failed parse just means that no property follows, so
        // the error is swallowed.
        const qsizetype pos = m_pos;
        const int line = m_line;
        bool assign = false;
        try {
            path();
            skipSpace();
            assign = cur() == '=';
        } catch (const Error &) {
        }
        m_pos = pos;
        m_line = line;
        return assign;
    }
    // A dotted property path.
    QByteArray path()
    {
        QByteArray name = ident();
        // A dot has to touch the name before it, while blanks after the dot are skipped by
        // ident(). The length limit applies to the joined name, because that is stored as one
        // short string.
        while (cur() == '.') {
            ++m_pos;
            name += '.' + ident();
        }
        if (name.size() > 255)
            fail(QStringLiteral("имя длиннее 255 знаков"));
        return name;
    }
    void expect(char c)
    {
        skipSpace();
        if (cur() != c)
            fail(QStringLiteral("ожидается \"%1\"").arg(QChar::fromLatin1(c)));
        ++m_pos;
    }
    bool isWord(const char *word)
    {
        skipSpace();
        const qsizetype n = qsizetype(std::strlen(word));
        if (m_text.size() - m_pos < n || m_text.mid(m_pos, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so "endless" is not taken for "end". A match skips the blanks in
        // front but does not consume the word itself.
        return m_pos + n >= m_text.size() || !identChar(m_text[m_pos + n]);
    }
    void word(const char *w)
    {
        if (!isWord(w))
            fail(QStringLiteral("ожидается \"%1\"").arg(QLatin1String(w)));
        m_pos += qsizetype(std::strlen(w));
    }
    std::int64_t integerToken()
    {
        skipSpace();
        const qsizetype start = m_pos;
        if (cur() == '-' || cur() == '+')
            ++m_pos;
        bool hex = false;
        if (cur() == '$') {
            hex = true;
            ++m_pos;
        }
        // Marks the place after sign and dollar, so that a lone "-" or "$" is reported as a
        // missing number.
        const qsizetype digits = m_pos;
        while (!atEnd() && (std::isdigit(std::uint8_t(cur())) || (hex && std::isxdigit(std::uint8_t(cur())))))
            ++m_pos;
        if (m_pos == digits)
            fail(QStringLiteral("ожидается число"));
        // The dollar only selects base 16 and is removed before conversion, while the sign stays:
        // "-$10" becomes "-10" in base 16, which is -16.
        QByteArray token = m_text.mid(start, m_pos - start).replace("$", "");
        bool ok = false;
        const qlonglong v = token.toLongLong(&ok, hex ? 16 : 10);
        if (!ok)
            fail(QStringLiteral("неверное число \"%1\"").arg(QString::fromLatin1(token)));
        return v;
    }

    FormValue number()
    {
        const qsizetype start = m_pos;
        if (cur() == '-' || cur() == '+')
            ++m_pos;
        if (cur() == '$') {
            // Goes back to the sign, since integerToken() reads sign and dollar itself.
            m_pos = start;
            return FormValue::ofInteger(integerToken());
        }
        bool isFloat = false;
        while (!atEnd()) {
            const char c = cur();
            if (std::isdigit(std::uint8_t(c))) {
                ++m_pos;
            } else if (c == '.') {
                isFloat = true;
                ++m_pos;
            } else if ((c == 'e' || c == 'E') && m_pos > start) {
                isFloat = true;
                ++m_pos;
                // A sign is part of the number only right after the exponent letter, as in
                // "1e+02"; anywhere else it ends the token.
                if (cur() == '-' || cur() == '+')
                    ++m_pos;
            } else {
                break;
            }
        }
        const QByteArray token = m_text.mid(start, m_pos - start);
        const char suffix = char(std::tolower(std::uint8_t(cur())));
        // A letter counts as a suffix only if no further name character follows it. "5c" is
        // Currency, while in "5cm" the number ends at 5 and the rest is left for the caller to
        // trip over.
        const bool suffixed = (suffix == 's' || suffix == 'c' || suffix == 'd') && !identChar(
                                  m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : ' ');
        if (!isFloat && !suffixed) {
            bool ok = false;
            const qlonglong v = token.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("неверное число \"%1\"").arg(QString::fromLatin1(token)));
            return FormValue::ofInteger(v);
        }
        char *end = nullptr;
        const std::string s = token.toStdString();
        const long double x = std::strtold(s.c_str(), &end);
        // The scan above lets through any mix of digits and points, so the real check is whether
        // the conversion used up the whole token: "1.2.3" stops at the second point and is
        // refused.
        if (s.empty() || end != s.c_str() + s.size())
            fail(QStringLiteral("неверное число \"%1\"").arg(QString::fromLatin1(token)));
        if (!suffixed)
            return FormValue::ofExtended(x);
        ++m_pos;
        FormValue v;
        if (suffix == 's') {
            v.type = FormValueType::Single;
            // Parsed anew from the text rather than narrowed from x, because rounding twice can
            // land on a neighbouring value. The writer tested its digits with the same function,
            // so the bits come back unchanged.
            const float f = std::strtof(s.c_str(), nullptr);
            v.real = double(f);
            v.bytes = QByteArray(reinterpret_cast<const char *>(&f), 4);
        } else if (suffix == 'd') {
            v.type = FormValueType::Date;
            v.real = std::strtod(s.c_str(), nullptr);
            v.bytes = QByteArray(reinterpret_cast<const char *>(&v.real), 8);
        } else {
            v.type = FormValueType::Currency;
            v.integer = currency(token);
        }
        return v;
    }

    // The exact scaled value of a decimal text.
    std::int64_t currency(const QByteArray &token)
    {
        QByteArray t = token;
        const bool negative = t.startsWith('-');
        if (negative || t.startsWith('+'))
            t.remove(0, 1);
        if (t.contains('e') || t.contains('E')) {
            const long double x = std::strtold(token.constData(), nullptr) * 10000;
            // Written as a negated comparison so that NaN would fail too. The bound lies just
            // under the largest 64-bit number, and an overflowing exponent gives infinity, which
            // is also refused.
            if (!(std::fabs(x) < 9.2e18L))
                fail(QStringLiteral("число вне диапазона"));
            return std::int64_t(std::llroundl(x));
        }
        const qsizetype dot = t.indexOf('.');
        QByteArray whole = dot < 0 ? t : t.left(dot);
        QByteArray fraction = dot < 0 ? QByteArray() : t.mid(dot + 1);
        // Works on the digits alone, so no binary fraction gets in the way. "-1.25" splits into 1
        // and 25, the fraction is filled up to 2500, the joined 12500 is converted and the sign
        // put back: -12500. Digits past the fourth are dropped, not rounded.
        if (fraction.size() > 4)
            fraction.truncate(4);
        fraction = fraction.leftJustified(4, '0');
        bool ok = false;
        // The whole part can be empty, as in "-.5c", and then counts as 0.
        const qlonglong v = (whole.isEmpty() ? QByteArray("0") : whole).append(fraction).toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("число вне диапазона"));
        return negative ? -v : v;
    }

    // Quoted parts, #n characters and '+' joins.
    QList<std::uint32_t> stringChars()
    {
        QList<std::uint32_t> chars;
        skipSpace();
        for (;;) {
            if (cur() == '\'') {
                ++m_pos;
                for (;;) {
                    // A literal cannot run over a line end. This keeps the line count right and
                    // reports a forgotten quote on its own line.
                    if (atEnd() || cur() == '\n')
                        fail(QStringLiteral("строка не закрыта"));
                    const char c = m_text[m_pos++];
                    if (c == '\'') {
                        if (cur() == '\'') {
                            ++m_pos;
                            chars.append('\'');
                            continue;
                        }
                        break;
                    }
                    chars.append(std::uint8_t(c));
                }
            } else if (cur() == '#') {
                ++m_pos;
                const std::int64_t code = integerToken();
                // Each code is one 16-bit unit, the most a WString can store per character.
                // Hexadecimal codes such as #$41 work too, since integerToken() reads them.
                if (code < 0 || code > 0xFFFF)
                    fail(QStringLiteral("неверный код символа %1").arg(code));
                chars.append(std::uint32_t(code));
            } else {
                break;
            }
            // parts written side by side are one string; after blanks only
            // a '+' joins the next part
            if (cur() == '\'' || cur() == '#')
                continue;
            // Blanks and a plus sign are read only on trial. If no further part follows, position
            // and line go back, so two strings on separate lines of a list stay two elements.
            const qsizetype save = m_pos;
            const int line = m_line;
            skipSpace();
            if (cur() == '+') {
                ++m_pos;
                skipSpace();
                if (cur() == '\'' || cur() == '#')
                    continue;
            }
            m_pos = save;
            m_line = line;
            break;
        }
        return chars;
    }

    FormValue stringValue()
    {
        const QList<std::uint32_t> chars = stringChars();
        bool wide = false;
        // One code above 255 makes the whole string wide. 'A'#1040 becomes a WString with the
        // bytes 41 00 10 04, low byte first, while 'A'#13 stays a single-byte string.
        for (std::uint32_t c : chars)
            wide = wide || c > 255;
        if (!wide) {
            QByteArray bytes;
            bytes.reserve(chars.size());
            for (std::uint32_t c : chars)
                bytes.append(char(c));
            return FormValue::ofString(bytes);
        }
        FormValue v;
        v.type = FormValueType::WString;
        for (std::uint32_t c : chars) {
            v.bytes.append(char(c & 0xFF));
            v.bytes.append(char(c >> 8));
        }
        return v;
    }

    FormValue value(int depth)
    {
        enter(depth);
        skipSpace();
        // The first character alone decides the kind of value, so each kind must keep an opening
        // of its own.
        const char c = cur();
        FormValue v;
        if (c == '(') {
            ++m_pos;
            v.type = FormValueType::List;
            for (;;) {
                skipSpace();
                if (cur() == ')')
                    break;
                // Without this test an unclosed list would be reported as a missing value instead.
                if (atEnd())
                    fail(QStringLiteral("список не закрыт"));
                v.list.append(value(depth + 1));
            }
            ++m_pos;
        } else if (c == '[') {
            ++m_pos;
            v.type = FormValueType::Set;
            skipSpace();
            if (cur() != ']') {
                for (;;) {
                    // At least one name is read after an opening bracket that is not closed at
                    // once, and after each comma, so a trailing comma is an error.
                    v.set.append(ident());
                    skipSpace();
                    if (cur() == ']')
                        break;
                    expect(',');
                }
            }
            ++m_pos;
        } else if (c == '{') {
            ++m_pos;
            QByteArray hex;
            for (;;) {
                skipSpace();
                if (cur() == '}')
                    break;
                // At the end of the text cur() gives zero, which is no hex digit, so an unclosed
                // block ends here as well.
                if (!std::isxdigit(std::uint8_t(cur())))
                    fail(QStringLiteral("неверные двоичные данные"));
                hex.append(m_text[m_pos++]);
            }
            ++m_pos;
            if (hex.size() % 2)
                fail(QStringLiteral("нечетное число знаков в двоичных данных"));
            v = FormValue::ofBinary(QByteArray::fromHex(hex));
        } else if (c == '<') {
            ++m_pos;
            v.type = FormValueType::Collection;
            for (;;) {
                skipSpace();
                if (cur() == '>')
                    break;
                word("item");
                FormCollectionItem item;
                skipSpace();
                if (cur() == '[') {
                    ++m_pos;
                    const FormValue order = FormValue::ofInteger(integerToken());
                    // The binary reader recognises an order number only by the three narrower
                    // integer tags, so a wider one could not be read back from the stream.
                    if (order.type == FormValueType::Int64)
                        fail(QStringLiteral("номер элемента набора вне диапазона"));
                    item.hasOrder = true;
                    item.orderType = order.type;
                    item.order = order.integer;
                    expect(']');
                }
                // The word "end" closes the item unless an equals sign follows it, in which case
                // it is a property of that name.
                while (!isWord("end") || propertyFollows()) {
                    if (atEnd())
                        fail(QStringLiteral("нет \"end\""));
                    QByteArray name = path();
                    expect('=');
                    item.properties.append({name, value(depth + 1)});
                }
                word("end");
                v.items.append(item);
            }
            ++m_pos;
        } else if (c == '\'' || c == '#') {
            v = stringValue();
        } else if (c == '-' || c == '+' || c == '$' || std::isdigit(std::uint8_t(c))) {
            v = number();
        } else if (identStart(c)) {
            const QByteArray name = ident();
            // The fixed words are matched in any case and only then is the name taken as an
            // identifier, which may be dotted.
            if (name.compare("True", Qt::CaseInsensitive) == 0)
                v = FormValue::ofBool(true);
            else if (name.compare("False", Qt::CaseInsensitive) == 0)
                v = FormValue::ofBool(false);
            else if (name.compare("nil", Qt::CaseInsensitive) == 0)
                v.type = FormValueType::Nil;
            else if (name.compare("Null", Qt::CaseInsensitive) == 0)
                v.type = FormValueType::Null;
            else {
                QByteArray dotted = name;
                while (cur() == '.') {
                    ++m_pos;
                    dotted += '.' + ident();
                }
                if (dotted.size() > 255)
                    fail(QStringLiteral("имя длиннее 255 знаков"));
                v = FormValue::ofIdent(dotted);
            }
        } else {
            fail(atEnd() ? QStringLiteral("текст обрывается") : QStringLiteral("неверное значение"));
        }
        return v;
    }

    FormObject readObject(int depth)
    {
        enter(depth);
        FormObject o;
        if (isWord("object")) {
            // isWord() has moved to the start of the word, so adding its length steps over it
            // exactly. The plain "object" leaves hasPrefix unset, and no prefix byte is written
            // for it.
            m_pos += 6;
        } else if (isWord("inherited")) {
            m_pos += 9;
            o.hasPrefix = true;
            o.flags = FormObject::Inherited;
        } else if (isWord("inline")) {
            m_pos += 6;
            o.hasPrefix = true;
            o.flags = FormObject::Inline;
        } else {
            fail(QStringLiteral("ожидается \"object\""));
        }
        // The first name is the object's own name if a colon follows and the class otherwise.
        QByteArray first = ident();
        skipSpace();
        if (cur() == ':') {
            ++m_pos;
            o.name = first;
            o.className = ident();
        } else {
            o.className = first;
        }
        skipSpace();
        if (cur() == '[') {
            ++m_pos;
            // Even a plain "object" needs the prefix here, because the binary writer puts flags
            // and position out only with it.
            o.hasPrefix = true;
            o.flags |= FormObject::ChildPos;
            o.childPos = FormValue::ofInteger(integerToken());
            expect(']');
        }
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("нет \"end\""));
            // Asked before the keywords, so that properties called "End" or "Object" are read as
            // properties.
            const bool property = propertyFollows();
            if (!property && isWord("end")) {
                m_pos += 3;
                break;
            }
            if (!property && (isWord("object") || isWord("inherited") || isWord("inline"))) {
                o.children.append(readObject(depth + 1));
                continue;
            }
            // The stream stores all properties ahead of the children, so a late property would
            // lose its place; the text has to keep the same order.
            if (!o.children.isEmpty())
                fail(QStringLiteral("свойство после вложенного элемента"));
            QByteArray name = path();
            expect('=');
            o.properties.append({name, value(depth + 1)});
        }
        return o;
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

QByteArray formToText(const FormObject &root)
{
    FormTextWriter writer;
    writer.object(root, 0);
    return writer.out;
}

FormObject formFromText(const QByteArray &text)
{
    return FormTextReader(text).readRoot();
}

QByteArray formTextToResource(const QByteArray &text)
{
    const FormObject root = formFromText(text);
    // The text has no place for a resource name, so the class name of the root serves as one,
    // upper-cased and cut to 63 bytes by writeFormResource().
    return writeFormResource(root, root.className);
}

QByteArray formResourceToText(const QByteArray &bytes)
{
    // The name in the resource header is not carried over into the text; formResourceName() has to
    // be called separately by anyone who needs it.
    return formToText(readFormResource(bytes));
}

} // namespace mrl::print
