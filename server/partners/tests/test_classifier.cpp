// The address and country classifier tables: the extract fills them, and
// a load replaces a table whole or, failing, leaves it as it was.

#include "server/partners/Classifier.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>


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
    EXPECT_EQ(srv::ReplaceClassifierRows(db(), ClassifierKind::Places, srv::ClassifierExtractRows(ClassifierKind::Places)), 13);
    EXPECT_EQ(count(QStringLiteral("KLADR_KLADR")), 13);
}

TEST_P(ClassifierTest, AFailingLoadLeavesTheTableAsItWas)
{
    srv::FillDemoClassifier(db());
    QList<srv::ClassifierRow> rows = srv::ClassifierExtractRows(ClassifierKind::Countries);
    rows << rows.first(); // the same key twice: the database refuses the second
    EXPECT_THROW(srv::ReplaceClassifierRows(db(), ClassifierKind::Countries, rows), mrl::Error);
    EXPECT_EQ(count(QStringLiteral("OKSM_COUNTRY")), 5);
}

MAREL_DB_ENGINES(ClassifierTest);

} // namespace
