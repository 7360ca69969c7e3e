// The template codec: byte-exact round trips over a hand-built stream with
// every value type, the resource header, and damaged streams refused with a
// message instead of a crash.

#include "FormBytes.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormStream.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using mrl::print::FormObject;
using mrl::print::FormValueType;
using mrl::printtest::FormBytes;
namespace pr = mrl::print;

// A document with one property of each value type and nested objects.
// Everything is stored in the type the text form gives back, so the text
// trip must also be exact; WithUtf8 adds the one type the text form cannot
// tell from other strings.
QByteArray everyTypeStream(bool withUtf8)
{
    FormBytes b;
    // An object is its class and name, its properties, an end, its children and a second end. The
    // calls below follow that order, so leaving out one end would turn what follows into part of
    // the wrong list.
    b.raw("TPF0").object("TScladDocument", "ScladDocument1");
    b.prop("Caption").str(mrl::codepage::toCp1251(QStringLiteral("Накладная 'ТОРГ-12'")));
    b.prop("Left").int8(-12);
    b.prop("Top").int16(300);
    // The text form has no integer widths, so the values are picked to need theirs: -12 fits one
    // byte, 300 needs two, 70000 needs four and 50000000000 needs eight. A 5 stored as int16 would
    // not survive the text trip.
    b.prop("Width").int32(70000);
    b.prop("Tag64").int64(50000000000LL);
    b.prop("Ratio").extended(1.1L);
    // A set is a run of short strings ended by an empty one, so this holds two members and its
    // text is [fsBold, fsItalic].
    b.prop("Font.Style").u8(11).sstr("fsBold").sstr("fsItalic").sstr("");
    b.prop("Visible").u8(9);
    b.prop("Enabled").u8(8);
    b.prop("Color").ident("clWhite");
    b.prop("Picture.Data").binary(QByteArray::fromHex("0742697466ff00d0a0"));
    // The 300-byte item is too long for a one-byte length, so it has to be a long string. The end
    // closes the list, not the object.
    b.prop("Lines.Strings").u8(1).str("first").str("").lstr(QByteArray(300, 'x')).int8(5).end();
    // 298 bytes in all. The line break in the middle forces the text writer out of its quotes,
    // which the search for #13#10'kkk checks.
    b.prop("Notes").lstr(QByteArray(256, 'n') + "\r\n" + QByteArray(40, 'k'));
    b.prop("DataSource").u8(13);
    b.prop("Items").u8(14);
    // An item without an order number starts directly with its property list, which this end
    // closes.
    b.u8(1).prop("Width").int8(10).end();
    // Here the number 3 comes before the item's list and must come back as its order. The end on
    // the next line closes the collection itself.
    b.int8(3).u8(1).prop("Title.Caption").str("A").prop("Set").u8(11).sstr("").end();
    b.end();
    b.prop("Scale").single(0.1f);
    // The raw stored integer. Currency counts ten-thousandths, so this is -12.3456; the test
    // compares the unscaled number.
    b.prop("Price").currency(-123456);
    b.prop("Stamp").date(45000.25);
    b.prop("Wide").wstr(QStringLiteral("Ж€"));
    b.prop("Empty").u8(0);
    if (withUtf8)
        b.prop("Utf").utf8(QStringLiteral("Итог €").toUtf8());
    // Ends the root's properties. The objects after this point are its children, up to the last
    // end.
    b.end();
    // children: a band with an element, then an inherited one at a position
    b.object("TQRBand", "Band1").prop("Height").int8(40).end();
    // An element with an empty name. Its two ends close its properties and its children, and the
    // single end on the next line closes the band's children.
    b.object("TQRLabel", "").prop("Caption").str("<<НОМЕР>>").end().end();
    b.end();
    // The prefix byte has its upper four bits set as a marker and the flags in the lower ones: F3h
    // carries 1 + 2, inherited and child position. Because of the second flag, the position 2
    // follows before the class name.
    b.u8(0xF3).int8(2).object("TQRShape", "Shape1").end().end();
    b.end();
    return b.bytes;
}

// The value types the templates themselves hold (lists, integers, strings,
// identifiers, Booleans, binary data, sets) with extended floats, long
// strings, collections and nil: what Free Pascal's converters also know.
QByteArray templateTypesStream()
{
    // Leaves out the 64-bit integer, single, currency, date, wide, null and UTF-8 values, the item
    // order and the inherited prefix, all of which everyTypeStream has. A type added here must be
    // one that Free Pascal reads and writes the same way.
    FormBytes b;
    b.raw("TPF0").object("TIDesignForm", "Form1");
    b.prop("Caption").str(mrl::codepage::toCp1251(QStringLiteral("Счет 'N'")));
    b.prop("Left").int8(-12).prop("Top").int16(300).prop("Width").int32(70000);
    b.prop("Ratio").extended(1.1L);
    b.prop("Font.Style").u8(11).sstr("fsBold").sstr("fsItalic").sstr("");
    b.prop("Visible").u8(9).prop("Enabled").u8(8).prop("Color").ident("clWhite");
    b.prop("Picture.Data").binary(QByteArray::fromHex("0742697466ff00d0a0"));
    b.prop("Lines.Strings").u8(1).str("first").str("").lstr(QByteArray(300, 'x')).int8(5).end();
    b.prop("DataSource").u8(13);
    b.prop("Items").u8(14).u8(1).prop("Width").int8(10).end().end();
    b.end();
    b.object("TQRBand", "Band1").prop("Height").int8(40).end();
    b.object("TProgLabel", "Label1").prop("Caption").str("<<N>>").end().end();
    b.end();
    b.end();
    return b.bytes;
}

TEST(FormStreamCodec, EveryValueTypeWritesBackByteForByte)
{
    const QByteArray stream = everyTypeStream(true);
    const FormObject root = pr::readFormStream(stream);
    // Equality of bytes means the writer must keep the stored type of a value and may not pick a
    // shorter one.
    EXPECT_EQ(pr::writeFormStream(root), stream);

    // what was read is what was stored
    ASSERT_EQ(root.children.size(), 2);
    // Stored as "Caption" and looked up in lower case: property() ignores case here, so the lookup
    // must not be changed to an exact comparison.
    EXPECT_EQ(root.property("caption")->value.text(), QStringLiteral("Накладная 'ТОРГ-12'"));
    EXPECT_EQ(root.property("Ratio")->value.extended(), 1.1L);
    EXPECT_EQ(root.property("Wide")->value.text(), QStringLiteral("Ж€"));
    EXPECT_EQ(root.property("Price")->value.integer, -123456);
    EXPECT_EQ(root.property("Items")->value.items.at(1).order, 3);
    EXPECT_EQ(root.children[1].flags, FormObject::Inherited | FormObject::ChildPos);
    EXPECT_EQ(root.children[1].childPos.integer, 2);
    EXPECT_EQ(root.children[0].children[0].name, QByteArray());
}

TEST(FormStreamCodec, BinaryToTextToBinaryIsExact)
{
    const QByteArray stream = everyTypeStream(false);
    const QByteArray text = pr::formToText(pr::readFormStream(stream));
    const QByteArray back = pr::writeFormStream(pr::formFromText(text));
    // Finds the first differing byte for the failure message. Both sizes bound the loop, so if one
    // array is a prefix of the other it stops at the shorter length.
    qsizetype firstDiff = 0;
    while (firstDiff < back.size() && firstDiff < stream.size() && back[firstDiff] == stream[firstDiff])
        ++firstDiff;
    // Shows 24 bytes around the difference. Near the start the position goes negative and mid()
    // clips it: for byte 3 it asks for 24 bytes from -5 and gets the first 19.
    EXPECT_EQ(back, stream) << "differs from byte " << firstDiff << ": "
                            << stream.mid(firstDiff - 8, 24).toHex().toStdString() << " / "
                            << back.mid(firstDiff - 8, 24).toHex().toStdString();
    // Cyrillic stays in Windows-1251, control characters go as #n
    EXPECT_TRUE(text.contains("Caption = '" + mrl::codepage::toCp1251(QStringLiteral("Накладная")) + " ''"));
    EXPECT_TRUE(text.contains("#13#10'kkk"));
    EXPECT_TRUE(text.contains("Font.Style = [fsBold, fsItalic]"));
    EXPECT_TRUE(text.contains("object Band1: TQRBand"));
    // The child position goes in brackets after the class, and the flag becomes the word
    // "inherited" in place of "object".
    EXPECT_TRUE(text.contains("inherited Shape1: TQRShape [2]"));
    // text we wrote reads and writes back to the same text
    EXPECT_EQ(pr::formToText(pr::formFromText(text)), text);
}

// A stream may name a property or class with any bytes; the text form holds
// only names, so such a stream is refused rather than written as another.
TEST(FormStreamCodec, ANameTheTextCannotHoldIsRefusedByTheTextWriter)
{
    // A leading space, an empty part between dots, a leading digit and a character that is not
    // part of a name.
    for (const QByteArray &bad : {QByteArray(" Caption"), QByteArray("Font..Style"), QByteArray("1st"), QByteArray("A=B")}) {
        SCOPED_TRACE(bad.toStdString());
        FormObject property;
        property.className = "TQRBand";
        property.properties.append({bad, pr::FormValue::ofInteger(1)});
        FormObject named = property;
        named.properties.clear();
        // A dot is legal in a property name but not in an object's, so the dotted case is swapped
        // for "A.B", which would be fine as a property and must still be refused here.
        named.name = bad.contains('.') ? QByteArray("A.B") : bad;
        for (const FormObject &o : {property, named}) {
            try {
                pr::formToText(o);
                // Reached when formToText returns without throwing, so silent acceptance fails the
                // test as well as a wrong message does.
                ADD_FAILURE() << "written";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().contains(u"не является именем")) << e.message().toStdString();
            }
        }
    }
    FormObject fine;
    fine.className = "TQRBand";
    fine.properties.append({"Font.Style", pr::FormValue::ofInteger(1)});
    // The counterpart to the refusals: one dot between two names is accepted. An object without a
    // name is written as its class alone, with no colon.
    EXPECT_EQ(pr::formToText(fine), QByteArray("object TQRBand\n  Font.Style = 1\nend\n"));
}

TEST(FormStreamCodec, Utf8StringComesBackFromTextAsItsText)
{
    const FormObject root = pr::readFormStream(everyTypeStream(true));
    const FormObject again = pr::formFromText(pr::formToText(root));
    const pr::FormValue &utf = again.property("Utf")->value;
    // The text survives but the type does not, so writing this tree back would not reproduce the
    // original stream.
    EXPECT_EQ(utf.type, FormValueType::WString);
    EXPECT_EQ(utf.text(), QStringLiteral("Итог €"));
}

// A text as the designer of the old program saved it: Windows-1251 letters
// as they are, strings joined with '+', hex integers, a single-line list.
TEST(FormStreamCodec, ForeignTextReadsItsForms)
{
    // The parser takes bytes in the ANSI code page, so the literal is converted first; passed as
    // UTF-8 its letters would read back as others.
    const QByteArray text = mrl::codepage::toCp1251(QStringLiteral(
        "object TIDesignForm\r\n"
        "  Caption = 'Прайс' +\r\n"
        "    '-лист'#13#10\r\n"
        "  Color = $00FF\r\n"
        "  Size = 1.5E2\r\n"
        "  Lines.Strings = ('a' 'b')\r\n"
        "  Data = {\r\n"
        "    0A0b\r\n"
        "    FF}\r\n"
        "  object QuickReport1: TQuickReport\r\n"
        "  end\r\n"
        "end\r\n"));
    const FormObject root = pr::formFromText(text);
    // With no colon, the single word after "object" is the class and not the name.
    EXPECT_EQ(root.className, "TIDesignForm");
    EXPECT_EQ(root.property("Caption")->value.text(), QStringLiteral("Прайс-лист\r\n"));
    EXPECT_EQ(root.property("Color")->value.integer, 255);
    // The type follows from the value and not from the digits written: $00FF is 255, over the 127
    // of a signed byte, so it becomes Int16.
    EXPECT_EQ(root.property("Color")->value.type, FormValueType::Int16);
    EXPECT_EQ(root.property("Size")->value.extended(), 150.0L);
    EXPECT_EQ(root.property("Lines.Strings")->value.list.size(), 2);
    // Hex digits may be in either case and run over several lines: 0A0b and FF give three bytes.
    EXPECT_EQ(root.property("Data")->value.bytes, QByteArray::fromHex("0a0bff"));
    ASSERT_EQ(root.children.size(), 1);
    EXPECT_EQ(root.children[0].name, "QuickReport1");
}

// ---------------------------------------------------------------- header

struct HeaderCase {
    const char *what;
    QByteArray input; // a whole template
    QByteArray name;  // the name its header must carry
};

std::vector<HeaderCase> headerCases()
{
    const QByteArray stream = FormBytes().raw("TPF0").object("TIDesignForm", "").end().end().bytes;
    const QByteArray name63(63, 'N');
    // E0h is a small Cyrillic letter in Windows-1251. The lower-cased file name must come back as
    // this value, so upper-casing on write has to touch ASCII letters alone; a code-page-aware one
    // would turn E0h into C0h.
    const QByteArray cyr = QByteArray("SCF_2004\xE0.RPT");
    return {
        {"63-character name", FormBytes::header(name63, 0) + stream, name63},
        {"byte E0h kept", FormBytes::header(cyr, 9999) + stream, cyr},
        {"text converted", pr::formTextToResource("object TIDesignForm\nend\n"), "TIDESIGNFORM"},
        {"written from a file name", pr::writeFormResource(pr::readFormStream(stream), "nakl1.rpt"), "NAKL1.RPT"},
        {"cyrillic file name", pr::writeFormResource(pr::readFormStream(stream), cyr.toLower()), cyr},
        {"long file name cut", pr::writeFormResource(pr::readFormStream(stream), QByteArray(70, 'a')),
         QByteArray(63, 'A')},
    };
}

TEST(FormStreamHeader, NameAndBodyOfEveryHeader)
{
    for (const HeaderCase &c : headerCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pr::formResourceName(c.input), c.name);
        // Two of the inputs carry the lengths 0 and 9999, neither of which matches the stream, so
        // the body has to be read without relying on the header's length.
        const FormObject root = pr::readFormResource(c.input);
        EXPECT_EQ(root.className, "TIDesignForm") << c.what;
    }
}

TEST(FormStreamHeader, WrittenHeaderCarriesStreamLength)
{
    const FormObject root = pr::readFormStream(everyTypeStream(true));
    const QByteArray file = pr::writeFormResource(root, "A.DAT");
    const QByteArray stream = pr::writeFormStream(root);
    // The length counts the stream without the header, unlike the made-up lengths that the reader
    // tolerates.
    EXPECT_EQ(file, FormBytes::header("A.DAT", std::uint32_t(stream.size())) + stream);
    // Takes the last part of the path and leaves its case alone; upper-casing happens when the
    // header is written.
    EXPECT_EQ(pr::formResourceNameForPath(QStringLiteral("/x/y/a.rpt")), "a.rpt");
}

// ---------------------------------------------------------------- damaged

struct DamagedCase {
    const char *what;
    QByteArray input;
    bool resource; // with a header, else a bare stream
    // A part of the expected message, in UTF-8. It ties the refusal to its cause, so an input
    // rejected for another reason fails the test.
    const char *message;
};

// Opens lists and closes none. The depth limit has to stop the reader before it runs into the end
// of the data, or the message would be a different one.
QByteArray nestedLists(int depth)
{
    FormBytes b;
    b.raw("TPF0").object("TIDesignForm", "").prop("L");
    for (int i = 0; i < depth; ++i)
        b.u8(1);
    return b.bytes;
}

std::vector<DamagedCase> damagedCases()
{
    const QByteArray valid = everyTypeStream(true);
    FormBytes unknownType;
    unknownType.raw("TPF0").object("TIDesignForm", "").prop("X").u8(21);
    FormBytes longString;
    // Declares 1000 bytes and supplies three.
    longString.raw("TPF0").object("TIDesignForm", "").prop("X").u8(12).le(1000, 4).raw("abc");
    FormBytes fourGb;
    // All bits set. The message must say 4294967295, so the count has to stay unsigned; as a
    // signed 32-bit number it would be -1 and could slip under a size check.
    fourGb.raw("TPF0").object("TIDesignForm", "").prop("X").u8(10).le(0xFFFFFFFFu, 4).raw("abc");
    FormBytes wideCount;
    // This count is in two-byte characters: 7FFFFFFFh doubled is 4294967294 bytes, which overflows
    // a signed 32-bit size.
    wideCount.raw("TPF0").object("TIDesignForm", "").prop("X").u8(18).le(0x7FFFFFFFu, 4).raw("ab");
    FormBytes nestedObjects;
    nestedObjects.raw("TPF0");
    // One end per object closes its properties and leaves its children open, so the next object
    // becomes a child and the nesting grows by one each time.
    for (int i = 0; i < 5000; ++i)
        nestedObjects.object("TQRBand", "").end();
    return {
        {"wrong first byte", QByteArray("\xFE\x0A\x00", 3) + "N" + QByteArray(7, 0) + valid, true, "Неверный формат"},
        {"not RCDATA", QByteArray("\xFF\x0B\x00", 3) + "N" + QByteArray(7, 0) + valid, true, "Неверный формат"},
        {"header without its zero", QByteArray("\xFF\x0A\x00NAME", 7), true, "заголовок ресурса"},
        {"TPF1", QByteArray("TPF1") + valid.mid(4), false, "TPF0"},
        {"empty", QByteArray(), false, "TPF0"},
        {"unknown value type", unknownType.bytes, false, "неизвестный тип значения 21"},
        {"string past the end", longString.bytes, false, "длина 1000"},
        {"4 GB binary count", fourGb.bytes, false, "длина 4294967295"},
        {"wide string count", wideCount.bytes, false, "длина"},
        {"lists 100000 deep", nestedLists(100000), false, "вложенность"},
        {"objects 5000 deep", nestedObjects.bytes, false, "вложенность"},
    };
}

TEST(FormStreamDamaged, EveryDamageIsRefusedWithItsMessage)
{
    for (const DamagedCase &c : damagedCases()) {
        SCOPED_TRACE(c.what);
        try {
            if (c.resource)
                pr::readFormResource(c.input);
            else
                pr::readFormStream(c.input);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST(FormStreamDamaged, CutAtEveryByteIsRefused)
{
    const QByteArray file = pr::writeFormResource(pr::readFormStream(everyTypeStream(true)), "CUT.RPT");
    // Runs from the empty input to the file without its last byte; the whole file is valid and
    // stays out. The last cut loses just the final end, which must not pass as a complete object.
    for (qsizetype n = 0; n < file.size(); ++n) {
        const QByteArray cut = file.left(n);
        try {
            pr::readFormResource(cut);
            ADD_FAILURE() << "a stream cut at byte " << n << " was accepted";
        } catch (const mrl::Error &) {
        }
    }
}

TEST(FormStreamDamaged, BadTextIsRefusedWithItsLine)
{
    struct TextCase {
        const char *text;
        const char *message;
    };
    const TextCase cases[] = {
        {"object A: TB\n  X = 'open\nend\n", "строка 2: строка не закрыта"},
        {"object A: TB\n  X = \nend\n", "строка 4: нет \"end\""},
        {"object A: TB\n  X = 1\n", "нет \"end\""},
        {"thing A: TB\nend\n", "ожидается \"object\""},
        {"object A: TB\n  X = {ABC}\nend\n", "нечетное"},
        {"object A: TB\n  X = #70000\nend\n", "код символа"},
        {"object A: TB\n  X = 99999999999999999999\nend\n", "неверное число"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            pr::formFromText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    // The text counterpart of the deeply nested lists: 100000 open brackets must end in an
    // mrl::Error and not exhaust the stack.
    EXPECT_THROW(pr::formFromText("object A: TB\n  X = " + QByteArray(100000, '(')), mrl::Error);
}

// ---------------------------------------------------------------- outside reader

// Free Pascal's own converters (unit Classes) read our text into a stream
// and write our stream as text; both must agree with ours on the value
// types they know.
class FormStreamFreePascal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so convert() is not
        // reached without a built converter.
        if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
            GTEST_SKIP() << "fpc (fp-compiler) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        const QString source = m_dir.filePath(QStringLiteral("conv.pas"));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The program takes a direction, an input path and an output path. "bin" turns text into a
        // stream, and any other word does the opposite.
        f.write("program conv;\n"
                "{$mode objfpc}\n"
                "uses Classes, SysUtils;\n"
                "var i, o: TFileStream;\n"
                "begin\n"
                "  i := TFileStream.Create(ParamStr(2), fmOpenRead);\n"
                "  o := TFileStream.Create(ParamStr(3), fmCreate);\n"
                "  if ParamStr(1) = 'bin' then ObjectTextToBinary(i, o) else ObjectBinaryToText(i, o);\n"
                "  o.Free; i.Free;\n"
                "end.\n");
        // Closing flushes the source to disk before the compiler opens it.
        f.close();
        QProcess fpc;
        // The source is named relative to this directory, and the program must end up here, where
        // convert() starts it.
        fpc.setWorkingDirectory(m_dir.path());
        fpc.start(QStringLiteral("fpc"), {QStringLiteral("-v0"), QStringLiteral("conv.pas")});
        ASSERT_TRUE(fpc.waitForFinished(120000));
        ASSERT_EQ(fpc.exitCode(), 0) << fpc.readAllStandardOutput().toStdString();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure it
    // carries on and returns what it could read, so the caller's comparison may fail too.
    QByteArray convert(const char *direction, const QByteArray &input)
    {
        // Both calls in the test share these two names; the input is truncated on open and the
        // output is recreated by fmCreate, so nothing of the earlier run remains.
        const QString in = m_dir.filePath(QStringLiteral("in")), out = m_dir.filePath(QStringLiteral("out"));
        QFile f(in);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(input);
        f.close();
        QProcess run;
        run.start(m_dir.filePath(QStringLiteral("conv")), {QString::fromLatin1(direction), in, out});
        EXPECT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        QFile r(out);
        EXPECT_TRUE(r.open(QIODevice::ReadOnly));
        return r.readAll();
    }

    // Each test gets its own fixture object, so the directory and the compiled converter last for
    // one test and are removed with it.
    QTemporaryDir m_dir;
};

TEST_F(FormStreamFreePascal, ReadsOurTextIntoOurBinaryAndBack)
{
    const QByteArray stream = templateTypesStream();
    // Checks our own binary round trip first, so a later mismatch points to the text forms.
    EXPECT_EQ(pr::writeFormStream(pr::readFormStream(stream)), stream);
    const QByteArray ours = pr::formToText(pr::readFormStream(stream));
    EXPECT_EQ(convert("bin", ours), stream);
    const QByteArray theirs = convert("txt", stream);
    // Their text need not match ours character by character; it has to parse back to the same
    // stream.
    EXPECT_EQ(pr::writeFormStream(pr::formFromText(theirs)), stream) << theirs.toStdString();
}

} // namespace
