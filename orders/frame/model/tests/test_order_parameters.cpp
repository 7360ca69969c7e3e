// The program parameters of "Параметры": what is read, offered and written,
// and who may write it.

#include "orders/frame/model/OrderParameters.h"

#include "server/orders/DemoOrderParameters.h"

#include "platform/base/Errors.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Checks how TOrderParameters reads, offers and saves the program parameters, over a database that
// SetUp fills with warehouses, partners and the demo values. Edits stay in the object until Save,
// so the tests compare the object's values with the table's rows, which stored() gives as one
// text. This helper flattens choices to "key=text" parts in the order offered, which makes that
// order part of the check.
QString keysOf(const QList<orders::TParamChoice> &choices)
{
    QStringList out;
    for (const orders::TParamChoice &c : choices)
        out << c.key + u'=' + c.text;
    return out.join(u' ');
}

class OrderParametersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        m_main = insertWarehouse(QStringLiteral("Основной"));
        m_second = insertWarehouse(QStringLiteral("Второй"));
        // Only the first partner is marked as an own organisation; the second, with a blank mark,
        // must not be offered for MyOrgCons.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('МЫ', 'ООО «Мы»', 'Я'), ('ОНИ', 'ООО «Они»', ' ')");
        srv::FillDemoOrderParameters(db());
    }
    // Sorting by LOWER keeps names of mixed case, such as id_sclad and NDS, in one order whatever
    // the engine's collation.
    QString stored() { return rowsOf("SELECT INSIDE_NAME_NASTR, VALUE_NASTR FROM scm_parametrs ORDER BY LOWER(INSIDE_NAME_NASTR)"); }
    int m_main = 0, m_second = 0;
};

TEST_P(OrderParametersTest, ChoicesComeFromTheirTablesAndOnlyChangedValuesAreWritten)
{
    orders::TOrderParameters p(db());
    // A parameter without a row is reported by name and cannot be set: SetValue throws instead of
    // creating it.
    EXPECT_EQ(p.Missing(), QStringList{"Параметр USE_MYORG_PLAT не настроен"});
    EXPECT_THROW(p.SetValue("USE_MYORG_PLAT", "True"), mrl::Error);

    const struct {
        const char *inside;
        // Warehouses are offered by name, not by id: "Второй" comes first although it was inserted
        // second.
        QString choices;
    } cases[] = {
        {"id_sclad", QStringLiteral("%1=Второй %2=Основной").arg(m_second).arg(m_main)},
        {"MyOrgCons", "МЫ=ООО «Мы»"},
        {"NDS", "0=без НДС 10=НДС 10% 20=НДС 20%"},
        {"VIBOR", "1=по наименьшей цене 2=по приоритету поставщика"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(p.Choices(c.inside)), c.choices) << c.inside;

    const QString before = stored();
    p.SetValue("NDS", "20");
    EXPECT_FALSE(p.Modified()) << "the value it had";
    p.SetValue("NDS", "10");
    p.SetValue("USE_DOPREGN_SCL", "True");
    p.SetValue("id_sclad", QString::number(m_second));
    p.Save();
    EXPECT_FALSE(p.Modified());
    // A second object reads the table afresh, so these values come from the rows and not from the
    // edits held in p. VIBOR was not touched and keeps its 1.
    const orders::TOrderParameters again(db());
    EXPECT_EQ(again.Value("NDS"), "10");
    EXPECT_EQ(again.Value("USE_DOPREGN_SCL"), "True");
    EXPECT_EQ(again.Value("id_sclad"), QString::number(m_second));
    EXPECT_EQ(again.Value("VIBOR"), "1");
    EXPECT_NE(stored(), before);
}

TEST_P(OrderParametersTest, APlainLoginsSaveIsRefusedAndKeepsBothTheRowsAndHisEdits)
{
    if (!isPostgres())
        GTEST_SKIP() << "an embedded database has one writer";
    installLogins();
    const QString seller = addLogin(QStringLiteral("zakup"), QStringLiteral("pw-zakup"));
    const QString before = stored();
    orders::TOrderParameters p(connectAs(seller, QStringLiteral("pw-zakup")));
    p.SetValue("NDS", "0");
    try {
        p.Save();
        // Reached only if Save did not throw; without it a save that went through would pass the
        // test's message check unnoticed.
        FAIL() << "saved";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Параметры программы меняет только администратор");
    }
    EXPECT_EQ(stored(), before);
    // The refused edit stays pending in the object, so the user does not have to enter it again.
    EXPECT_EQ(p.Value("NDS"), "0");
    EXPECT_TRUE(p.Modified());
}

MAREL_DB_ENGINES(OrderParametersTest);

} // namespace
