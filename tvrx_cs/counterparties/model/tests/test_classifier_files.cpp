// Loading the address and country classifiers from their published DBF
// files: the extract fills its tables, and a damaged file or one in
// another code page is refused with its message while the table keeps
// what it had.

#include "tvrx_cs/counterparties/model/ClassifierFiles.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace tvrx;
using srv::ClassifierKind;

namespace {

// Files are written to a temporary directory that belongs to the fixture object. GoogleTest makes
// a new object for each test, so no file passes from one test or engine to the next.
class ClassifierFilesTest : public marel::testing::CompanyDbTest {
protected:
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    QString placeName(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT NAME FROM KLADR_KLADR WHERE CODE = :c"), {{"c", code}}).toString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opening for writing truncates, so a shorter spoilt file keeps no tail of the previous one.
    // The function returns void because ASSERT_TRUE demands it; a failure leaves only this
    // function, not the calling test.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// The loader is given no kind, so the target table has to follow from the file itself.
TEST_P(ClassifierFilesTest, ThePublishedFilesFillTheirTables)
{
    const struct {
        ClassifierKind kind;
        const char *file, *table;
        int rows;
    } cases[] = {
        {ClassifierKind::Places, "KLADR.DBF", "KLADR_KLADR", 13},
        {ClassifierKind::Streets, "STREET.DBF", "KLADR_STREET", 13},
        {ClassifierKind::Countries, "OKSM.DBF", "OKSM_COUNTRY", 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied first, so that the count afterwards shows only rows that came from the file.
        db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(c.table));
        WriteClassifierExtractFile(c.kind, path(QLatin1String(c.file)));
        EXPECT_EQ(LoadClassifierFile(db(), path(QLatin1String(c.file))), c.rows);
        EXPECT_EQ(count(QLatin1String(c.table)), c.rows);
    }
    EXPECT_EQ(placeName(QStringLiteral("5000001800000")), QStringLiteral("Подольск")) << "cp866 read as such";
    EXPECT_EQ(db().scalar("SELECT NMCOUNTRY FROM OKSM_COUNTRY WHERE DIGIT3 = '643'").toString(), "Российская Федерация");
}

TEST_P(ClassifierFilesTest, DeletedRecordsAreSkipped)
{
    WriteClassifierExtractFile(ClassifierKind::Countries, path("OKSM.DBF"));
    QByteArray bytes = read(path("OKSM.DBF"));
    // Bytes 8 and 9 of a DBF hold the header length, low byte first, which is also the offset of
    // the first record. The quint8 casts keep bytes above 127 from turning negative where char is
    // signed.
    const int header = quint8(bytes.at(8)) | (quint8(bytes.at(9)) << 8);
    // Each record begins with a flag byte, and '*' marks it deleted. The file still announces 5
    // records, but 4 are loaded.
    bytes[header] = '*';
    write(path("OKSM.DBF"), bytes);
    EXPECT_EQ(LoadClassifierFile(db(), path("OKSM.DBF")), 4);
    EXPECT_EQ(count(QStringLiteral("OKSM_COUNTRY")), 4);
}

// Every case changes one thing in a good file, so the message can be traced to that one fault.
// Bytes 10 and 11 hold the record length, flag included.
TEST_P(ClassifierFilesTest, BadFilesAreRefusedAndTheTableKeepsItsRows)
{
    srv::FillDemoClassifier(db());
    WriteClassifierExtractFile(ClassifierKind::Places, path("good.dbf"));
    const QByteArray good = read(path("good.dbf"));
    const int header = quint8(good.at(8)) | (quint8(good.at(9)) << 8);
    const int record = quint8(good.at(10)) | (quint8(good.at(11)) << 8);
    // The first record's NAME starts after its deletion flag.
    const int firstName = header + 1;
    const struct {
        const char *what;
        // The bytes are passed by value: each case spoils its own copy and the next one starts
        // from the intact file.
        std::function<QByteArray(QByteArray)> spoil;
        const char *message;
    } cases[] = {
        {"not a DBF", [](QByteArray) { return QByteArray("NAME;SOCR;CODE\n"); }, "не прочитан"},
        {"cut", [&](QByteArray b) { return b.left(header + record * 3); }, "не прочитан"},
        {"record length", [](QByteArray b) { b[10] = char(quint8(b.at(10)) + 1); return b; }, "не прочитан"},
        {"Windows code page mark", [](QByteArray b) { b[29] = char(0xC9); return b; }, "в кодировке Windows-1251"},
        {"Windows-1251 text",
         [&](QByteArray b) {
             // The code page mark in the header stays as it was, so only the text can give the
             // mistake away: the first byte of "Москва" in Windows-1251, 0xCC, is a box-drawing
             // character in cp866.
             const QByteArray name = mrl::codepage::toCp1251(QStringLiteral("Москва"));
             b.replace(firstName, name.size(), name);
             return b;
         },
         "не в кодировке DOS (cp866)"},
        {"spoilt code", [&](QByteArray b) { b[firstName + 40 + 10 + 3] = 'A'; return b; }, "в записи 1 неверный код"},
        {"other table", [](QByteArray b) { b.replace(32 * 3, 4, "KODE"); return b; }, "не является файлом классификатора"},
        {"repeated code",
         [&](QByteArray b) {
             // One byte less than a record is copied because the start lies past the deletion
             // flag.
             b.replace(firstName + 2 * record, record - 1, b.mid(firstName, record - 1)); // record 3 as record 1
             return b;
         },
         "код \"7700000000000\" записи 3 уже есть в записи 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(path("KLADR.DBF"), c.spoil(good));
        try {
            LoadClassifierFile(db(), path("KLADR.DBF"));
            ADD_FAILURE() << "loaded";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("KLADR.DBF")));
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Загрузка отменена, таблица не изменена."))) << e.message().toStdString();
        }
        // The table was filled with 13 places at the start; an emptied or partly loaded one would
        // show here.
        EXPECT_EQ(count(QStringLiteral("KLADR_KLADR")), 13);
        EXPECT_EQ(placeName(QStringLiteral("7700000000000")), QStringLiteral("Москва"));
    }
}

MAREL_DB_ENGINES(ClassifierFilesTest);

} // namespace
