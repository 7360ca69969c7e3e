/*
 * Writes DBF tables with DbfWriter and has dbfread and python3-dbf read them back, then turns the
 * direction round and gives DbfReader a table made by python3-dbf. The four tests start from the
 * table of writeFox, so its column order (indexes 0 to 6) and its three rows are repeated in the
 * checks and in the byte offsets of the damage test; a change there has to be followed in them.
 * The Python scripts print one JSON object, with rows keyed by field name from dbfread and by
 * position from python3-dbf. The last test packs the table in place and compares what is left.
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

// dbfread's view of a table with memo, binary and null values: each value
// as JSON with its Python type's name, so a float is told from a Decimal.
const QString FoxReadScript = QStringLiteral(R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors="strict")
def cell(v):
    return [type(v).__name__, v if isinstance(v, (int, float, str, type(None))) else str(v)]
out = {"version": t.header.dbversion, "fields": [[f.name, f.type, f.length] for f in t.fields],
       "rows": [{k: cell(v) for k, v in r.items() if k != "_NullFlags"} for r in t.records],
       "deleted": len(t.deleted)}
print(json.dumps(out, ensure_ascii=False))
)");

// python3-dbf reads the same table on its own.
const QString FoxReadDbfScript = QStringLiteral(R"(
import json, sys, dbf
t = dbf.Table(sys.argv[1])
t.open(mode=dbf.READ_ONLY)
rows = []
for r in t:
    if dbf.is_deleted(r):
        continue
    rows.append([None if v is None else (v if isinstance(v, (int, float, str)) else str(v)) for v in
                 [(x.rstrip() if isinstance(x, str) else x) for x in r]])
print(json.dumps({"names": t.field_names, "rows": rows}, ensure_ascii=False))
t.close()
)");

// python3-dbf writes a Visual FoxPro table for us to read.
const QString FoxWriteScript = QStringLiteral(R"(
import datetime, decimal, sys, dbf
t = dbf.Table(sys.argv[1], "N I; F B; W T; S Y; TXT M; NAME C(10) NULL", codepage="cp1251", dbf_type="vfp")
t.open(mode=dbf.READ_WRITE)
t.append((-7, 0.1 + 0.2, datetime.datetime(2026, 12, 20, 23, 59, 58, 123000), decimal.Decimal("-12.3456"),
          "Длинная памятка " * 40, "Ёж"))
t.append((0, 0.0, None, decimal.Decimal("0"), "", None))
t.close()
print("{}")
)");

// gtest builds a new fixture for each test, so each has its own temporary folder, and
// QTemporaryDir removes it afterwards. Files of one test can't disturb another.
class DbfFoxTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    static QByteArray bytes(const QString &file) { return fileBytes(file); }
    static void save(const QString &file, const QByteArray &b) { saveFileBytes(file, b); }

    static QString longText()
    {
        // 39 characters repeated 30 times make 1170, more than two 512-byte blocks of a dBASE III
        // memo even at one byte a character. The text therefore has to be followed across block
        // borders, and it ends in a line break that a reader may strip.
        return QStringLiteral("Строка памятки, кириллица и \"кавычки\"\r\n").repeated(30);
    }

    // A Visual FoxPro table of every new type: a full row, a deleted one,
    // a row of nulls and zeros.
    QString writeFox(const QString &name)
    {
        const QString file = path(name);
        // After the type come length, decimals and the nullable flag. The nullable columns bring
        // in the hidden _NullFlags field, which the damage test counts as an eighth descriptor.
        DbfWriter out(file,
                      {{"ID", DbfType::Integer},
                       {"KOLVO", DbfType::Double, 0, 3},
                       {"CORRDATE", DbfType::DateTime, 0, 0, true},
                       {"SUMMA", DbfType::Currency},
                       {"NOTE", DbfType::Memo},
                       {"N_PLAT_POR", DbfType::Numeric, 10, 0, true},
                       {"NAME", DbfType::Character, 12, 0, true}});
        // One above the lowest 32-bit integer, so the sign and the full width are both exercised.
        out.setInteger(0, -2147483647);
        // In a double this is 0.30000000000000004. The checks compare it exactly, so rounding to
        // the column's 3 decimals or passing through short decimal text would fail them.
        out.setNumber(1, 0.1 + 0.2);
        out.setDateTime(2, QDateTime(QDate(2026, 12, 20), QTime(23, 59, 58, 123)));
        // Visual FoxPro keeps currency as a 64-bit count of ten-thousandths, here 12345678912,
        // which no longer fits 32 bits.
        out.setNumber(3, 1234567.8912);
        out.setText(4, longText());
        out.setInteger(5, 42);
        out.setText(6, QStringLiteral("Склад №2"));
        out.appendRow();
        out.setInteger(0, 5);
        // The deleted row gets a memo of its own, so skipping or packing it must not upset the
        // memo of the row before.
        out.setText(4, QStringLiteral("удалённая"));
        out.setDeleted(true);
        out.appendRow();
        // Only the two zeros are set here. The memo and the deleted mark of the previous row must
        // not outlive appendRow: the tests expect this row live and its NOTE blank.
        out.setInteger(0, 0);
        out.setNumber(1, 0.0);
        out.appendRow();
        out.close();
        return file;
    }

    QTemporaryDir dir;
};

// Floats to the last bit, milliseconds, currency, long Cyrillic memo and
// nulls apart from zeros, as dbfread and python3-dbf see them.
TEST_F(DbfFoxTest, VisualFoxProTableReadByOutsideReaders)
{
    const QString file = writeFox(QStringLiteral("exp_nakl.dbf"));
    // The memo lies beside the table under the same base name, with the FoxPro extension.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("exp_nakl.fpt"))));

    const QJsonObject out = runPython(FoxReadScript, {file}).object();
    EXPECT_EQ(out["version"].toInt(), 0x30);
    EXPECT_EQ(out["deleted"].toInt(), 1);
    // dbfread keeps deleted rows apart from records, so index 1 here is the third row written.
    const QJsonArray rows = out["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject a = rows[0].toObject();
    // Each cell is a pair from the script's cell(): element 0 is the Python type name, element 1
    // the value.
    EXPECT_EQ(a["ID"].toArray()[1].toInt(), -2147483647);
    EXPECT_EQ(a["KOLVO"].toArray()[0].toString(), "float");
    EXPECT_EQ(a["KOLVO"].toArray()[1].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(a["CORRDATE"].toArray()[1].toString(), "2026-12-20 23:59:58.123000");
    // The Decimal reaches JSON through str(), so the comparison is of exact text with all four
    // decimals.
    EXPECT_EQ(a["SUMMA"].toArray()[1].toString(), "1234567.8912");
    EXPECT_EQ(a["NOTE"].toArray()[1].toString(), longText());
    EXPECT_EQ(a["N_PLAT_POR"].toArray()[1].toInt(), 42);
    EXPECT_EQ(a["NAME"].toArray()[1].toString(), QStringLiteral("Склад №2"));
    const QJsonObject b = rows[1].toObject();
    EXPECT_EQ(b["ID"].toArray()[1].toInt(), 0);
    EXPECT_TRUE(b["CORRDATE"].toArray()[1].isNull());
    EXPECT_TRUE(b["NOTE"].toArray()[1].isNull() || b["NOTE"].toArray()[1].toString().isEmpty());

    const QJsonObject other = runPython(FoxReadDbfScript, {file}).object();
    const QJsonArray rows2 = other["rows"].toArray();
    ASSERT_EQ(rows2.size(), 2);
    EXPECT_EQ(rows2[0].toArray()[1].toDouble(), 0.1 + 0.2);
    // The script strips trailing whitespace from text and so loses the final line break; trimming
    // both sides evens that out.
    EXPECT_EQ(rows2[0].toArray()[4].toString().trimmed(), longText().trimmed());
    // python3-dbf honours the null flags of numbers (text it shows blank).
    EXPECT_TRUE(rows2[1].toArray()[5].isNull());
    EXPECT_EQ(rows2[1].toArray()[6].toString().trimmed(), "");
}

// Our reader on our own tables of both memo formats and on python3-dbf's
// Visual FoxPro table.
TEST_F(DbfFoxTest, RoundTripsAndOutsideTable)
{
    {
        DbfReader in(writeFox(QStringLiteral("own.dbf")));
        ASSERT_EQ(in.fields().size(), 7); // _NullFlags stays hidden
        EXPECT_TRUE(in.fields()[2].nullable);
        ASSERT_TRUE(in.next());
        EXPECT_EQ(in.integer(0), -2147483647);
        EXPECT_EQ(in.number(1), 0.1 + 0.2);
        EXPECT_EQ(in.dateTime(2), QDateTime(QDate(2026, 12, 20), QTime(23, 59, 58, 123)));
        EXPECT_EQ(in.number(3), 1234567.8912);
        // The same currency field read as text must show its four decimals, with no padding.
        EXPECT_EQ(in.text(3), "1234567.8912");
        EXPECT_EQ(in.text(4), longText());
        EXPECT_EQ(in.integer(5), 42);
        ASSERT_TRUE(in.next());
        // Row numbers count from 1 and include the deleted row: the second next() lands on row 3.
        EXPECT_EQ(in.rowNumber(), 3);
        EXPECT_EQ(in.number(0), 0.0); // zero is a value, not blank
        EXPECT_FALSE(in.isBlank(0));
        EXPECT_TRUE(in.isBlank(2));
        EXPECT_FALSE(in.dateTime(2).isValid());
        // A memo never set reads as empty text; Qt treats a null and an empty QString as equal.
        EXPECT_EQ(in.text(4), QString());
        EXPECT_TRUE(in.isBlank(5));
        EXPECT_EQ(in.integer(5), std::nullopt);
        EXPECT_TRUE(in.isBlank(6));
    }
    {
        // Memo alone keeps the table dBASE III, the memo in .DBT.
        const QString file = path(QStringLiteral("MEMO.DBF"));
        DbfWriter out(file, {{"K", DbfType::Numeric, 5}, {"TXT", DbfType::Memo}});
        out.setInteger(0, 1);
        out.setText(1, longText());
        out.appendRow();
        out.setInteger(0, 2);
        // TXT stays unset in this row, which the last check of the block expects to be blank.
        out.appendRow();
        out.close();
        // The memo extension follows the upper case of .DBF, which matters where file names are
        // case-sensitive.
        ASSERT_TRUE(QFile::exists(path(QStringLiteral("MEMO.DBT"))));
        const QJsonObject seen = runPython(FoxReadScript, {file}).object();
        EXPECT_EQ(seen["version"].toInt(), 0x83);
        EXPECT_EQ(seen["rows"].toArray()[0].toObject()["TXT"].toArray()[1].toString(), longText());
        DbfReader in(file);
        ASSERT_TRUE(in.next());
        EXPECT_EQ(in.text(1), longText());
        ASSERT_TRUE(in.next());
        EXPECT_TRUE(in.isBlank(1));
    }
    {
        const QString file = path(QStringLiteral("fox.dbf"));
        runPython(FoxWriteScript, {file});
        DbfReader in(file);
        ASSERT_TRUE(in.next());
        EXPECT_EQ(in.integer(0), -7);
        EXPECT_EQ(in.number(1), 0.1 + 0.2);
        EXPECT_EQ(in.dateTime(2), QDateTime(QDate(2026, 12, 20), QTime(23, 59, 58, 123)));
        EXPECT_EQ(in.number(3), -12.3456);
        EXPECT_EQ(in.text(4), QStringLiteral("Длинная памятка ").repeated(40));
        EXPECT_EQ(in.text(5), QStringLiteral("Ёж"));
        ASSERT_TRUE(in.next());
        EXPECT_FALSE(in.dateTime(2).isValid());
        // NAME is the sixth column of the python3-dbf table, index 5, and was written there as
        // None.
        EXPECT_TRUE(in.isBlank(5));
    }
}

// A memo file missing or short, a memo pointer past its end and a binary
// field of the wrong size each name the file.
TEST_F(DbfFoxTest, BrokenFoxTablesRefused)
{
    const QString file = writeFox(QStringLiteral("b.dbf"));
    const QString memo = path(QStringLiteral("b.fpt"));
    const QByteArray table = bytes(file);
    const QByteArray memoBytes = bytes(memo);
    // A 32-byte file header, eight 32-byte descriptors (seven columns and _NullFlags), the
    // terminator byte and the 263-byte area of Visual FoxPro: 552, where the first record starts.
    const int header = 32 + 8 * 32 + 1 + 263;
    // The deletion mark, then ID of 4 bytes and KOLVO, CORRDATE and SUMMA of 8 each, which puts
    // NOTE at byte 29.
    const int noteOffset = 1 + 4 + 8 + 8 + 8; // NOTE in the record

    struct Case {
        const char *name;
        std::function<void()> spoil;
        // True when the constructor itself has to throw, false when the damage lies in the memo
        // data met by text(4).
        bool onOpen;
        const char *message;
    };
    const Case cases[] = {
        {"memo missing", [&] { QFile::remove(memo); }, true, "не найден файл примечаний"},
        {"memo short", [&] { save(memo, memoBytes.left(100)); }, true, "короче заголовка"},
        {"pointer past the end",
         [&] {
             QByteArray b = table;
             // NOTE holds a 4-byte little-endian block number. 0x7F in its third byte makes it at
             // least 0x7F0000, or 8323072 blocks, far past the end of this small file.
             b[header + noteOffset + 2] = char(0x7F);
             save(file, b);
         },
         false, "примечание за концом файла"},
        {"memo cut",
         [&] { save(memo, memoBytes.left(memoBytes.size() - 600)); }, false, "примечание длиннее файла"},
        {"integer length",
         [&] {
             QByteArray b = table;
             // Descriptors start at byte 32 and keep the field length at offset 16, so byte 48 is
             // the length of ID, changed from 4 to 8.
             b[32 + 16] = 8;
             save(file, b);
         },
         true, "поле ID длины 8 вместо 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are restored first, so each case sees only its own damage, even after one
        // that removed the memo.
        save(file, table);
        save(memo, memoBytes);
        c.spoil();
        try {
            DbfReader in(file);
            ASSERT_FALSE(c.onOpen) << "opened";
            ASSERT_TRUE(in.next());
            (void)in.text(4);
            ADD_FAILURE() << "read";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            // "b." matches b.dbf as well as b.fpt, since the fault may be reported against either.
            EXPECT_TRUE(e.message().contains(QStringLiteral("b."))) << e.what();
        }
    }
}

// PACK drops the deleted rows, keeps every other value and memo, and
// refuses a table someone holds.
TEST_F(DbfFoxTest, PackRewritesWithoutDeletedRows)
{
    const QString file = writeFox(QStringLiteral("p.dbf"));
    // The result is the number of rows dropped, here the one marked deleted.
    EXPECT_EQ(DbfPack(file), 1);
    {
        DbfReader in(file);
        EXPECT_EQ(in.rowCount(), 2);
        // With true the reader also gives deleted rows, so a leftover one would show up here
        // instead of being passed over.
        ASSERT_TRUE(in.next(true));
        EXPECT_EQ(in.text(4), longText());
        ASSERT_TRUE(in.next(true));
        EXPECT_FALSE(in.deleted());
        EXPECT_EQ(in.integer(0), 0);
        EXPECT_FALSE(in.next(true));
    }
    EXPECT_EQ(runPython(FoxReadScript, {file}).object()["rows"].toArray().size(), 2);
    // The working copy beside the table must not remain after success.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".pack")));
    EXPECT_EQ(DbfPack(file), 0);

    const QByteArray before = bytes(file);
    {
        // The reader has to stay in scope during the call: its hold on the file is what DbfPack
        // must notice, even within one process.
        DbfReader holder(file);
        try {
            DbfPack(file);
            ADD_FAILURE() << "packed while read";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("занят другой программой"))) << e.what();
        }
    }
    // A refusal has to leave the table byte for byte as it was.
    EXPECT_EQ(bytes(file), before);
}

} // namespace
