// Loading the address and country classifiers from their DBF files: the
// extract fills its tables, and a damaged file or one in another code page
// is refused with its message while the table keeps what it had.

#include "server/partners/Classifier.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using srv::ClassifierKind;

class ClassifierTest : public marel::testing::CompanyDbTest {
protected:
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    QString placeName(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT NAME FROM KLADR_KLADR WHERE CODE = :c"), {{"c", code}}).toString();
    }
};

TEST_P(ClassifierTest, ExtractFillsTheThreeTablesWithTheirTexts)
{
    srv::FillDemoClassifier(db());
    EXPECT_EQ(count(QStringLiteral("KLADR_KLADR")), 13);
    EXPECT_EQ(count(QStringLiteral("KLADR_STREET")), 13);
    EXPECT_EQ(count(QStringLiteral("OKSM_COUNTRY")), 5);
    EXPECT_EQ(placeName(QStringLiteral("5000001800000")), QStringLiteral("Подольск"));
    const QString index = db().dialect().quoteIdentifier(QStringLiteral("INDEX"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM KLADR_KLADR WHERE CODE = '5000001800000'").arg(index)).toString(),
              QStringLiteral("142100"));
    // A blank postcode is stored as none.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT %1 FROM KLADR_KLADR WHERE CODE = '7700000000000'").arg(index)).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NMCOUNTRY FROM OKSM_COUNTRY WHERE DIGIT3 = '643'")).toString(),
              QStringLiteral("Российская Федерация"));
    // Loading again replaces the rows instead of adding to them.
    EXPECT_EQ(srv::LoadClassifierDbf(db(), srv::ClassifierExtractDbf(ClassifierKind::Places), QStringLiteral("KLADR.DBF")), 13);
    EXPECT_EQ(count(QStringLiteral("KLADR_KLADR")), 13);
}

TEST_P(ClassifierTest, DeletedRecordsAreSkippedAndFilesAreReadFromDisk)
{
    QByteArray bytes = srv::ClassifierExtractDbf(ClassifierKind::Countries);
    const int header = quint8(bytes.at(8)) | (quint8(bytes.at(9)) << 8);
    bytes[header] = '*';
    const QString path = QDir::current().filePath(QStringLiteral("OKSM.DBF"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(srv::LoadClassifierFile(db(), path), 4);
    EXPECT_EQ(count(QStringLiteral("OKSM_COUNTRY")), 4);
}

TEST_P(ClassifierTest, BadFilesAreRefusedAndTheTableKeepsItsRows)
{
    srv::FillDemoClassifier(db());
    const QByteArray good = srv::ClassifierExtractDbf(ClassifierKind::Places);
    const int header = quint8(good.at(8)) | (quint8(good.at(9)) << 8);
    const int record = quint8(good.at(10)) | (quint8(good.at(11)) << 8);
    // The first record's NAME starts after its deletion flag.
    const int firstName = header + 1;
    const struct {
        const char *what;
        std::function<QByteArray(QByteArray)> spoil;
        const char *message;
    } cases[] = {
        {"not a DBF", [](QByteArray) { return QByteArray("NAME;SOCR;CODE\n"); }, "не является таблицей dBASE"},
        {"cut", [&](QByteArray b) { return b.left(header + record * 3); }, "записей в файле меньше, чем указано в заголовке"},
        {"record length", [](QByteArray b) { b[10] = char(quint8(b.at(10)) + 1); return b; },
         "длина записи не совпадает с описанием полей"},
        {"Windows code page mark", [](QByteArray b) { b[29] = char(0xC9); return b; }, "в кодировке Windows-1251"},
        {"Windows-1251 text",
         [&](QByteArray b) {
             const QByteArray name = mrl::codepage::toCp1251(QStringLiteral("Москва"));
             b.replace(firstName, name.size(), name);
             return b;
         },
         "не в кодировке DOS (cp866)"},
        {"spoilt flag", [&](QByteArray b) { b[header + record] = 'X'; return b; }, "запись 2 испорчена"},
        {"spoilt code",
         [&](QByteArray b) {
             b[firstName + 40 + 10 + 3] = 'A';
             return b;
         },
         "неверный код"},
        {"other table",
         [](QByteArray b) {
             b.replace(32 * 3, 4, "KODE");
             return b;
         },
         "не является файлом классификатора"},
    };
    for (const auto &c : cases) {
        try {
            srv::LoadClassifierDbf(db(), c.spoil(good), QStringLiteral("KLADR.DBF"));
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("KLADR.DBF"))) << c.what;
        }
        EXPECT_EQ(count(QStringLiteral("KLADR_KLADR")), 13) << c.what;
        EXPECT_EQ(placeName(QStringLiteral("7700000000000")), QStringLiteral("Москва")) << c.what;
    }
}

MAREL_DB_ENGINES(ClassifierTest);

} // namespace
