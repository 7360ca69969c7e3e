// Components read from their streams: the binary form the original program
// writes and the text form give one tree; a damaged stream or a character
// the text form cannot carry is refused with a message naming the stream.

#include "orders/frame/model/ComponentStreams.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using schema::CtObject;
using schema::CtProperty;
using schema::CtValue;

// A property as one line of text: enough to compare two trees.
QString shown(const CtValue &v)
{
    // There is no default branch: a kind not listed here leaves the switch and shows as an empty
    // string at the end of the function.
    switch (v.kind) {
    case CtValue::Integer: return QString::number(v.integer);
    case CtValue::Identifier: return v.text;
    case CtValue::Text: return QLatin1Char('\'') + v.text + QLatin1Char('\'');
    case CtValue::Set: return QLatin1Char('[') + v.members.join(QLatin1Char(',')) + QLatin1Char(']');
    // Collections nest, so each property value of an item goes back through this function. Spaces
    // part the properties of an item and " | " parts the items, so a property that moved to
    // another item changes the line.
    case CtValue::Collection: {
        QStringList items;
        for (const auto &item : v.items) {
            QStringList props;
            for (const CtProperty &p : item)
                props << p.name + QLatin1Char('=') + shown(p.value);
            items << props.join(QLatin1Char(' '));
        }
        return QLatin1Char('<') + items.join(QStringLiteral(" | ")) + QLatin1Char('>');
    }
    }
    return {};
}

// The outer object shows as its class name and its properties in stored order, so two trees with
// the same properties in another order count as different.
QString shown(const CtObject &o)
{
    QStringList props;
    for (const CtProperty &p : o.properties)
        props << p.name + QLatin1Char('=') + shown(p.value);
    return o.className + QLatin1Char(' ') + props.join(QLatin1Char(' '));
}

// The binary form as the original program's component streams lay it out.
struct Binary {
    QByteArray bytes = "TPF0";
    Binary &shortText(const QByteArray &s)
    {
        // The length takes one byte, which limits a string to 255 bytes. An empty string becomes a
        // lone zero byte, and binaryForm() uses that to end a set.
        bytes.append(char(s.size())).append(s);
        return *this;
    }
    Binary &byte(int b)
    {
        bytes.append(char(b));
        return *this;
    }
    Binary &ansi(const char *name, const QString &value) // vaString, Windows-1251
    {
        return shortText(name).byte(6).shortText(mrl::codepage::toCp1251(value));
    }
    Binary &wide(const char *name, const QString &value) // vaWString, UTF-16LE
    {
        // The value differs from ansi() in its marker byte, in a four-byte length and in two bytes
        // per character. Both must read to the same kind of text value.
        shortText(name).byte(18);
        // The length counts UTF-16 units, not bytes: "Заявки" gives 6 and is followed by 12 bytes,
        // low byte first.
        const qint32 n = qint32(value.size());
        bytes.append(reinterpret_cast<const char *>(&n), 4);
        for (QChar c : value)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return *this;
    }
};

// This text is also the expected output of the writer, so indents, CRLF line ends, property order
// and the "end>" that closes a collection all count byte for byte. The Cyrillic name is spelled in
// escapes because the source file itself is not in Windows-1251.
const char *const kText =
    "object TDataTableFieldMap\r\n"
    "  Tables = <\r\n"
    "    item\r\n"
    "      PhisName = 'scm_business_offer'\r\n"
    "      Visible = True\r\n"
    "      DisplayIndex = -1\r\n"
    "      Options = [foRead, foWrite]\r\n"
    "      EditName = '\xc7\xe0\xff\xe2\xea\xe8'\r\n" // "Заявки" in Windows-1251
    "    end\r\n"
    "    item\r\n"
    "      PhisName = 'SCM_supplier_order'\r\n"
    "      DisplayIndex = 300\r\n"
    "    end>\r\n"
    "end\r\n";

QByteArray binaryForm()
{
    Binary b;
    // The empty string after the class name is the component's own name, which this stream leaves
    // blank; kText likewise has a class and no name.
    b.shortText("TDataTableFieldMap").shortText("");
    b.shortText("Tables").byte(14);
    // The byte 1 opens an item, and the zero byte that follows the item's last property closes it.
    // Items carry no count, so a missing closing byte would run one item into the next.
    b.byte(1).ansi("PhisName", "scm_business_offer").shortText("Visible").byte(9);
    // The value is one signed byte: 0xFF reads as -1, not 255.
    b.shortText("DisplayIndex").byte(2).byte(0xFF);
    b.shortText("Options").byte(11).shortText("foRead").shortText("foWrite").shortText("");
    b.wide("EditName", QStringLiteral("Заявки")).byte(0);
    // The number takes two bytes here, low byte first: 0x2C and 0x01 make 0x012C, which is 300.
    b.byte(1).ansi("PhisName", "SCM_supplier_order").shortText("DisplayIndex").byte(3).byte(0x2C).byte(0x01).byte(0);
    b.byte(0);       // the collection's end
    b.byte(0);       // the properties' end
    b.byte(0);       // no children
    return b.bytes;
}

TEST(ComponentStreams, EveryFormReadsToOneTree)
{
    const QString expected = QStringLiteral(
        "TDataTableFieldMap Tables=<PhisName='scm_business_offer' Visible=True DisplayIndex=-1 Options=[foRead,foWrite]"
        " EditName='Заявки' | PhisName='SCM_supplier_order' DisplayIndex=300>");
    const QByteArray text(kText);
    // All four reads happen while the array is built, so an exception from one of them ends the
    // test before the loop and without a trace of its form.
    const struct {
        const char *form;
        CtObject read;
    } forms[] = {
        {"text", orders::ReadComponentFromStream(text, "text")},
        {"binary", orders::ReadComponentFromStream(binaryForm(), "binary")},
        {"binary, told apart", orders::ReadComponentFromBinary(binaryForm(), "binary")},
        {"string", orders::CreateComponentFromText(mrl::codepage::fromCp1251(text), "string")},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        EXPECT_EQ(shown(f.read), expected);
        // Whatever form it came in, it is written back as the text form.
        EXPECT_EQ(orders::WriteFieldMapToStream(f.read), text);
    }
}

TEST(ComponentStreams, AStreamThatCannotBeReadIsRefusedByName)
{
    const QByteArray binary = binaryForm();
    // The reads are wrapped in functions so that each throws inside the try block of the loop.
    // Removing 12 bytes from the binary takes the 7 after the last property name and 5 letters of
    // "DisplayIndex" itself, whose length byte still promises 12. The first 60 bytes of the text
    // end within "PhisName", with the item, the collection and the object still open.
    const struct {
        const char *what;
        std::function<void()> read;
    } cases[] = {
        {"binary cut short", [&] { orders::ReadComponentFromStream(binary.left(binary.size() - 12), "SCM_FLD_NAMES"); }},
        {"binary, its signature only", [&] { orders::ReadComponentFromBinary("TPF0", "SCM_FLD_NAMES"); }},
        {"text cut short", [&] { orders::ReadComponentFromStream(QByteArray(kText).left(60), "SCM_FLD_NAMES"); }},
        {"not a component", [&] { orders::ReadComponentFromStream("не поток", "SCM_FLD_NAMES"); }},
        {"a character Windows-1251 lacks",
         [&] { orders::CreateComponentFromText(QStringLiteral("object T\r\n  Name = '中'\r\nend\r\n"), "SCM_FLD_NAMES"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "read";
        } catch (const mrl::Error &e) {
            // The catch takes mrl::Error and nothing else; an exception of another type leaves the
            // loop and fails the whole test.
            EXPECT_TRUE(e.message().contains(QLatin1String("SCM_FLD_NAMES"))) << e.message().toStdString();
        }
    }
}

} // namespace
