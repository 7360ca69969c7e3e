/*
 * Writes small DBF tables into a temporary folder and checks DbfWriter, DbfReader, DbfMoveRows and
 * DbfEmpty on them, with dbfread and python3-dbf run as separate processes for an outside opinion.
 * Several tests start from the fixture's three-row sample, whose second row is deleted; they
 * compare its values, or overwrite bytes at known offsets and expect an mrl::Error naming the
 * fault. An open reader or writer holds its file, so a handle must be gone before the same table
 * is opened for changing. Offsets and row counts follow from the sample's field list: a change in
 * writeSample has to be carried into them.
 */
#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"
#include "platform/office/testing/OutsideDbf.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mrl::office;
using namespace mrl::officetest;

namespace {

class DbfTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // A small table of every type, one row deleted.
    QString writeSample(const QString &name, DbfCodePage cp = DbfCodePage::Cp1251)
    {
        const QString file = path(name);
        // The offsets used further down rest on this list. A record is the deletion flag plus the
        // widths, 1 + 20 + 12 + 6 + 1 + 8 = 48 bytes; the header is 32 + 5 * 32 + 1 = 193 bytes;
        // with three rows and the end mark the file has 193 + 144 + 1 = 338 bytes. The lower-case
        // "summa" reaches the header as SUMMA.
        DbfWriter out(file,
                      {{"POSTAV", DbfType::Character, 20},
                       {"summa", DbfType::Numeric, 12, 2},
                       {"RUB_VAL", DbfType::Numeric, 6},
                       {"UCH_ALL", DbfType::Logical},
                       {"DT", DbfType::Date}},
                      cp);
        out.setText(0, QStringLiteral("ООО «Ёлка» и сыновья, длинное имя"));
        out.setNumber(1, -1234.567);
        out.setInteger(2, 48);
        out.setLogical(3, true);
        out.setDate(4, QDate(2026, 12, 17));
        out.appendRow();
        // appendRow leaves a blank row behind, so only what differs is set here. The third row
        // relies on it: its POSTAV, RUB_VAL and DT are never set and come back empty or null, and
        // the deleted flag does not carry over to it.
        out.setText(0, QStringLiteral("удалённая"));
        out.setDeleted(true);
        out.appendRow();
        out.setNumber(1, -0.004); // rounds to 0.00, never "-0.00"
        out.setLogical(3, false);
        out.appendRow();
        out.close();
        return file;
    }

    static QByteArray bytes(const QString &file) { return fileBytes(file); }
    static void save(const QString &file, const QByteArray &b) { saveFileBytes(file, b); }

    // gtest builds a new fixture for each test, so each has a folder of its own, removed with the
    // fixture, and equal file names in two tests cannot meet.
    QTemporaryDir dir;
};

// dbfread sees our header, field list, code page, values, nulls and the deleted row.
TEST_F(DbfTest, WrittenTableReadBackByDbfread)
{
    const QString file = writeSample(QStringLiteral("sample.dbf"));
    const QJsonObject out = runPython(ReadDbfScript, {file}).object();
    EXPECT_EQ(out["version"].toInt(), 3);
    EXPECT_EQ(out["codepage"].toInt(), 0xC9);
    // The header counts deleted rows too: three here, which dbfread splits into two live rows and
    // one deleted.
    EXPECT_EQ(out["count"].toInt(), 3);
    const QJsonArray expected = QJsonDocument::fromJson(R"([["POSTAV","C",20,0],["SUMMA","N",12,2],
        ["RUB_VAL","N",6,0],["UCH_ALL","L",1,0],["DT","D",8,0]])").array();
    EXPECT_EQ(out["fields"].toArray(), expected);

    const QJsonArray rows = out["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["POSTAV"].toString(), QStringLiteral("ООО «Ёлка» и сыновья")); // cut to 20
    EXPECT_DOUBLE_EQ(first["SUMMA"].toDouble(), -1234.57);
    EXPECT_EQ(first["RUB_VAL"].toInt(), 48);
    EXPECT_TRUE(first["UCH_ALL"].toBool());
    EXPECT_EQ(first["DT"].toString(), "2026-12-17");
    const QJsonObject last = rows[1].toObject();
    EXPECT_EQ(last["POSTAV"].toString(), "");
    EXPECT_EQ(last["SUMMA"].toDouble(), 0.0);
    EXPECT_TRUE(last["RUB_VAL"].isNull());
    // Compared as a JSON value because toBool() would give false for a null as well; this tells a
    // stored "no" from a blank field.
    EXPECT_EQ(last["UCH_ALL"], QJsonValue(false));
    EXPECT_TRUE(last["DT"].isNull());

    const QJsonArray deleted = out["deleted"].toArray();
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].toObject()["POSTAV"].toString(), QStringLiteral("удалённая"));
    EXPECT_FALSE(bytes(file).contains("-0.00"));
    EXPECT_EQ(bytes(file).back(), '\x1A');
}

// Tables written by python3-dbf in two Russian code pages read with their
// text, numbers, nulls and deleted flags.
TEST_F(DbfTest, OutsideTablesRead)
{
    for (const char *cp : {"cp1251", "cp866"}) {
        SCOPED_TRACE(cp);
        const QString file = path(QStringLiteral("outside_%1.dbf").arg(QLatin1String(cp)));
        QJsonObject spec;
        spec["spec"] = "NAME C(30); SUMMA N(12,3); OK L; DT D";
        spec["codepage"] = cp;
        spec["rows"] = QJsonDocument::fromJson(R"([["Поставщик Ъ", -5.125, true, "1900-01-05"],
            ["стёртая", 1, false, "2000-02-29"], ["", null, null, null]])").array();
        // The index counts from 0, so this deletes the second row, "стёртая", whose place in the
        // file is row 2.
        spec["delete"] = QJsonArray{1};
        runPython(WriteDbfScript, {file, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});

        DbfReader in(file);
        ASSERT_EQ(in.fields().size(), 4);
        EXPECT_EQ(in.fields()[1].type, DbfType::Numeric);
        EXPECT_EQ(in.fields()[1].decimals, 3);
        EXPECT_EQ(in.rowCount(), 3);
        ASSERT_TRUE(in.next());
        EXPECT_EQ(in.text(in.requireField(u"name")), QStringLiteral("Поставщик Ъ"));
        // Exact comparison works since -5.125 has a finite binary form and fits the three decimals
        // of N(12,3).
        EXPECT_EQ(in.number(1), -5.125);
        EXPECT_EQ(in.logical(2), true);
        EXPECT_EQ(in.date(3), QDate(1900, 1, 5));
        ASSERT_TRUE(in.next()); // the deleted row is passed over
        // Row numbers are places in the file, not a count of the rows handed out: the second
        // successful next() lands on row 3.
        EXPECT_EQ(in.rowNumber(), 3);
        EXPECT_EQ(in.text(0), QString());
        EXPECT_EQ(in.number(1), std::nullopt);
        EXPECT_EQ(in.logical(2), std::nullopt);
        EXPECT_FALSE(in.date(3).isValid());
        EXPECT_FALSE(in.next());
    }
}

// Our own round trip, deleted rows asked for, and the numbers at their edges.
TEST_F(DbfTest, RoundTripAndNumberEdges)
{
    const QString file = writeSample(QStringLiteral("own.dbf"), DbfCodePage::Cp866);
    DbfReader in(file);
    EXPECT_EQ(in.codePage(), DbfCodePage::Cp866);
    // Names are looked up without regard to case; an unknown one gives -1 here.
    EXPECT_EQ(in.fieldIndex(u"Summa"), 1);
    EXPECT_EQ(in.fieldIndex(u"NONE"), -1);
    // With true, next() also hands out deleted rows, so three calls succeed where the plain form
    // gives two.
    ASSERT_TRUE(in.next(true));
    // Code page 866 has no « or », and the writer puts "?" for each. The replacement keeps one
    // byte per character, so the cut still falls at 20.
    EXPECT_EQ(in.text(0), QStringLiteral("ООО «Ёлка» и сыновья").replace(u'«', u'?').replace(u'»', u'?'));
    EXPECT_EQ(in.integer(2), 48);
    ASSERT_TRUE(in.next(true));
    EXPECT_TRUE(in.deleted());
    ASSERT_TRUE(in.next(true));
    EXPECT_EQ(in.number(1), 0.0);
    EXPECT_FALSE(in.next(true));

    struct Case {
        int length, decimals;
        double value;
        const char *stored; // nullptr: refused
    };
    // The width covers sign, point and decimals. 1000 with two decimals is "1000.00", seven
    // characters for a field of six, and is refused, never cut; 1e14 with four decimals takes 15 +
    // 1 + 4 = 20 and just fills its field. Shorter figures are padded with spaces on the left.
    const Case cases[] = {
        {6, 2, 1.005, "  1.00"},  // 1.005 is below it in binary
        {6, 2, -99.999, nullptr}, // "-100.00" is seven wide
        {6, 2, 999.99, "999.99"},
        {6, 2, 1000, nullptr},
        {5, 0, -1234, "-1234"},
        {5, 0, 123456, nullptr},
        {20, 4, 1e14, "100000000000000.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QString f = path(QStringLiteral("n.dbf"));
        DbfWriter out(f, {{"N", DbfType::Numeric, c.length, c.decimals}});
        if (!c.stored) {
            try {
                out.setNumber(0, c.value);
                ADD_FAILURE() << "accepted";
            } catch (const mrl::Error &e) {
                // The refusal comes from setNumber itself, before appendRow, and already names the
                // row being filled, counted from 1.
                EXPECT_TRUE(e.message().contains(QStringLiteral("строка 1, поле N"))) << e.what();
            }
            continue;
        }
        out.setNumber(0, c.value);
        out.appendRow();
        out.close();
        const QByteArray b = bytes(f);
        // The value starts after the 32-byte header, one 32-byte field description, the byte
        // ending the list and the row's deletion flag, at offset 66.
        EXPECT_EQ(b.mid(32 + 32 + 1 + 1, c.length), QByteArray(c.stored)) << b.toStdString();
    }
}

// Broken files are refused with a message that names the file (and the row
// where there is one) before any row is handed out.
TEST_F(DbfTest, BrokenFilesRefused)
{
    const QByteArray good = bytes(writeSample(QStringLiteral("good.dbf")));
    // The cases below write at offsets up to 192, so a shorter sample would be indexed past its
    // end.
    ASSERT_GT(good.size(), 200);
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> spoil;
        const char *message;
    };
    // Chopping 40 of 338 bytes leaves 298, inside row 3, which starts at 289; 20 bytes do not even
    // hold the fixed 32-byte part of the header. Bytes 8 and 9 are the header length, low byte
    // first: adding 32 makes 193 into 225, room for a sixth field that is not described, and 0x7F
    // in the high byte makes 32705, past the end of the file. Byte 10 turns the record length 48
    // into 49, byte 192 ends the field list, and byte 43 is the first field's type.
    const Case cases[] = {
        {"truncated", [](QByteArray &b) { b.chop(40); }, "обрезан: строка 3 из 3"},
        {"short", [](QByteArray &b) { b.truncate(20); }, "короче заголовка"},
        {"header length", [](QByteArray &b) { b[8] = char(b[8] + 32); }, "не сходится с описанием полей"},
        {"header beyond file", [](QByteArray &b) { b[9] = char(0x7F); }, "неверная длина заголовка"},
        {"record length", [](QByteArray &b) { b[10] = char(b[10] + 1); }, "длина записи"},
        {"field count", [](QByteArray &b) { b[32 + 5 * 32] = 'X'; }, "не сходится с описанием полей"},
        {"code page", [](QByteArray &b) { b[29] = char(0x7E); }, "неизвестная кодовая страница 7e"},
        {"field type", [](QByteArray &b) { b[32 + 11] = 'G'; }, "неподдерживаемого типа \"G\""},
        {"not dbf", [](QByteArray &b) { b[0] = 'P'; }, "неизвестный формат"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a fresh copy, so the faults do not add up and the message belongs to
        // one change.
        QByteArray b = good;
        c.spoil(b);
        const QString file = path(QStringLiteral("bad.dbf"));
        save(file, b);
        try {
            DbfReader in(file);
            ADD_FAILURE() << "opened";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(file))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// Values that do not parse name the file, the row and the field.
TEST_F(DbfTest, BadValuesNameTheRow)
{
    const QByteArray good = bytes(writeSample(QStringLiteral("v.dbf")));
    const int header = 32 + 5 * 32 + 1;
    const int record = 1 + 20 + 12 + 6 + 1 + 8;
    struct Case {
        int offset; // within the third record
        QByteArray text;
        std::function<void(DbfReader &)> read;
        const char *message;
    };
    // Offsets count from the record's deletion flag: POSTAV at 1, SUMMA at 21, RUB_VAL at 33,
    // UCH_ALL at 39, DT at 40. No text is longer than its field, so neighbours and the file length
    // stay as they were and only the value is at fault. The last date has month 13.
    const Case cases[] = {
        {21, "  12,5 rub.", [](DbfReader &in) { (void)in.number(1); }, "поле SUMMA: не число"},
        {21, "    1.2.3   ", [](DbfReader &in) { (void)in.number(1); }, "поле SUMMA: не число"},
        {33, "   2.5", [](DbfReader &in) { (void)in.integer(2); }, "поле RUB_VAL: не целое число"},
        {39, "X", [](DbfReader &in) { (void)in.logical(3); }, "поле UCH_ALL: не логическое"},
        {40, "20261301", [](DbfReader &in) { (void)in.date(4); }, "поле DT: неверная дата"},
    };
    {
        // Asterisks are shapelib's null number, not a bad one.
        QByteArray b = good;
        b.replace(header + 2 * record + 21, 12, QByteArray(12, '*'));
        const QString file = path(QStringLiteral("stars.dbf"));
        save(file, b);
        DbfReader in(file);
        ASSERT_TRUE(in.next());
        ASSERT_TRUE(in.next());
        EXPECT_TRUE(in.isBlank(1));
        EXPECT_EQ(in.number(1), std::nullopt);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QByteArray b = good;
        b.replace(header + 2 * record + c.offset, c.text.size(), c.text);
        const QString file = path(QStringLiteral("badvalue.dbf"));
        save(file, b);
        DbfReader in(file);
        // Opening and stepping succeed on a bad value; the error comes only when the field is
        // read. Two steps reach row 3 because row 2 is deleted.
        ASSERT_TRUE(in.next());
        ASSERT_TRUE(in.next());
        try {
            c.read(in);
            ADD_FAILURE() << "read";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\", строка 3, ").arg(file))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// While a table is written no one else opens it, for reading or writing;
// once closed it opens again.
TEST_F(DbfTest, WriterHoldsAnExclusiveLock)
{
    const QString file = path(QStringLiteral("locked.dbf"));
    // Held by pointer so that the test chooses when the writer ends. Both attempts below run in
    // this same process, so the lock has to work between two handles of one process too.
    auto out = std::make_unique<DbfWriter>(file, QList<DbfField>{{"A", DbfType::Character, 5}});
    out->setText(0, u"x");
    out->appendRow();
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0) {
                DbfReader in(file);
            } else {
                DbfWriter again(file, {{"A", DbfType::Character, 5}});
            }
            ADD_FAILURE() << "opened while written";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("занят другой программой"))) << e.what();
        }
    }
    out.reset(); // the destructor finishes the table
    DbfReader in(file);
    EXPECT_EQ(in.rowCount(), 1);
    ASSERT_TRUE(in.next());
    EXPECT_EQ(in.text(0), "x");
}

// Rows appended to a table another program wrote (python3-dbf, cp866) and
// to one of ours follow the old ones; the header counts them and the end
// mark closes the file, as dbfread sees it. While appending, the table is
// the appender's alone.
TEST_F(DbfTest, RowsAppendedToExistingTables)
{
    const QString outside = path(QStringLiteral("outside.dbf"));
    runPython(WriteDbfScript, {outside, QStringLiteral(R"({"spec": "NAME C(10); SUMMA N(12,2); DT D",
        "codepage": "cp866", "rows": [["старый", 1.5, "2026-01-02"]]})")});
    const QString ours = writeSample(QStringLiteral("ours.dbf"));
    for (const QString &file : {outside, ours}) {
        SCOPED_TRACE(file.toStdString());
        // The temporary reader is gone at the end of this statement; kept open, it would stand in
        // the way of openForAppend. The count includes deleted rows: 1 for the outside table, 3
        // for ours.
        const qint64 before = DbfReader(file).rowCount();
        auto out = DbfWriter::openForAppend(file);
        try {
            DbfReader busy(file);
            ADD_FAILURE() << "read while appended";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("занят другой программой"))) << e.what();
        }
        // The two tables name their text field differently, NAME and POSTAV, and fieldIndex gives
        // -1 for the one a table lacks.
        const int text = out->fieldIndex(u"name") >= 0 ? out->fieldIndex(u"name") : out->fieldIndex(u"POSTAV");
        const int sum = out->fieldIndex(u"summa");
        ASSERT_GE(text, 0);
        ASSERT_GE(sum, 0);
        out->setText(text, u"новая");
        out->setNumber(sum, 12.345);
        out->appendRow();
        out->appendRow();
        out->close();
        const QJsonObject read = runPython(ReadDbfScript, {file}).object();
        EXPECT_EQ(read["count"].toInt(), before + 2);
        const QJsonArray rows = read["rows"].toArray();
        ASSERT_GE(rows.size(), 2);
        // Two rows were appended, the second left blank, so the filled one is last but one among
        // the live rows.
        const QJsonObject added = rows[rows.size() - 2].toObject();
        EXPECT_EQ(added[out->fields()[text].name].toString(), QStringLiteral("новая"));
        // 12.345 lies slightly above itself in binary and rounds up to 12.35, unlike 1.005 in the
        // edge cases.
        EXPECT_DOUBLE_EQ(added["SUMMA"].toDouble(), 12.35);
        EXPECT_EQ(bytes(file).back(), '\x1A');
        EXPECT_EQ(bytes(file).count('\x1A'), 1);
    }
    DbfReader again(outside);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text(0), QStringLiteral("старый"));
    EXPECT_EQ(again.codePage(), DbfCodePage::Cp866);
}

// A table cut short, a memo field and a missing file are refused by name
// before anything is written.
TEST_F(DbfTest, AppendRefusesWhatItCannotExtend)
{
    const QString cut = writeSample(QStringLiteral("cut.dbf"));
    QByteArray b = bytes(cut);
    // Leaves 318 of 338 bytes, so the third row breaks off in the middle.
    save(cut, b.left(b.size() - 20));
    const QString memo = path(QStringLiteral("memo.dbf"));
    b = bytes(writeSample(QStringLiteral("memo.dbf")));
    b[32 + 11] = 'M';
    save(memo, b);
    const struct {
        QString file;
        const char *says;
    } cases[] = {
        {cut, "обрезан"},
        {memo, "типа \"M\" не дописывается"},
        {path(QStringLiteral("none.dbf")), "не найден"},
    };
    for (const auto &c : cases) {
        const QByteArray was = bytes(c.file);
        try {
            DbfWriter::openForAppend(c.file);
            ADD_FAILURE() << c.says;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_TRUE(e.message().contains(c.file)) << e.what();
        }
        EXPECT_EQ(bytes(c.file), was) << c.says;
    }
}

// dBASE IV F fields are written as numbers dbfread reads as floats, and
// read back by us as N fields are.
TEST_F(DbfTest, FloatFieldsWrittenAndReadLikeNumbers)
{
    const QString file = path(QStringLiteral("float.dbf"));
    {
        DbfWriter out(file, {{"PR", DbfType::Float, 15, 4}, {"KOL", DbfType::Float, 12, 3}});
        out.setNumber(0, 12.5);
        out.setNumber(1, -0.25);
        out.appendRow();
        out.close();
    }
    const QJsonObject read = runPython(ReadDbfScript, {file}).object();
    EXPECT_EQ(read["fields"].toArray(),
              QJsonDocument::fromJson(R"([["PR","F",15,4],["KOL","F",12,3]])").array());
    EXPECT_DOUBLE_EQ(read["rows"].toArray()[0].toObject()["PR"].toDouble(), 12.5);
    DbfReader in(file);
    // The reader reports an F field as Numeric, so code that tests the type needs no case for
    // Float when reading.
    EXPECT_EQ(in.fields()[0].type, DbfType::Numeric);
    ASSERT_TRUE(in.next());
    EXPECT_EQ(in.number(1), -0.25);
}

// Emptying keeps the table and its fields; moving rows leaves the source
// empty and the copy whole (deleted rows too). A table another program
// holds, or a damaged one, is left as it was and no copy stays.
TEST_F(DbfTest, TablesEmptiedInPlaceAndRowsMovedOut)
{
    const QString sample = writeSample(QStringLiteral("rep.dbf"));
    const QByteArray before = bytes(sample);
    const QString moved = path(QStringLiteral("rep.claim"));
    // The result counts all rows moved, the deleted one included.
    EXPECT_EQ(DbfMoveRows(sample, moved), 3);
    {
        DbfReader source(sample);
        EXPECT_EQ(source.rowCount(), 0);
        EXPECT_EQ(source.fields().size(), 5);
        DbfReader copy(moved);
        EXPECT_EQ(copy.rowCount(), 3);
        ASSERT_TRUE(copy.next());
        EXPECT_EQ(copy.text(0), QStringLiteral("ООО «Ёлка» и сыновья"));
        ASSERT_TRUE(copy.next());
        EXPECT_EQ(copy.rowNumber(), 3);
    }
    EXPECT_EQ(runPython(ReadDbfScript, {sample}).object()["count"].toInt(), 0);
    // Works only because the block above has closed its reader of the copy.
    EXPECT_EQ(DbfEmpty(moved), 3);
    EXPECT_EQ(DbfReader(moved).rowCount(), 0);

    save(sample, before);
    {
        DbfReader held(sample);
        // std::function gives the two lambdas one type, which the braced list needs. The open
        // reader alone is enough to have both calls refused.
        for (const auto &call : {std::function<void()>([&] { DbfEmpty(sample); }),
                                 std::function<void()>([&] { DbfMoveRows(sample, path("held.claim")); })}) {
            try {
                call();
                ADD_FAILURE() << "changed while held";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("занят другой программой"))) << e.what();
            }
        }
    }
    EXPECT_EQ(bytes(sample), before);
    EXPECT_FALSE(QFile::exists(path("held.claim")));

    QByteArray damaged = before;
    damaged[10] = char(damaged[10] + 1); // record length off by one
    save(sample, damaged);
    EXPECT_THROW(DbfMoveRows(sample, path("bad.claim")), mrl::Error);
    // The damage is found before the source is touched: it keeps its bytes, and no copy remains
    // that could pass for a finished move.
    EXPECT_EQ(bytes(sample), damaged);
    EXPECT_FALSE(QFile::exists(path("bad.claim")));
}

} // namespace
