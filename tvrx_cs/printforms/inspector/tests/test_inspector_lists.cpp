// The inspector's lists and "Активна" on a company database, both engines:
// database names are the gate's (no folder), procedures only the
// registered read-only ones, tables and indexes the schema's, fields read
// through the read-only gate; a text the gate refuses stays off and
// changes nothing.

#include "tvrx_cs/printforms/inspector/DesignerDialogs.h"
#include "tvrx_cs/printforms/inspector/tests/InspectorFixture.h"

#include "Schema/DbMultiFile.h"
#include "Schema/SchemaCreate.h"
#include "clientui/MessageDlg.h"
#include "platform/db/ReportData.h"
#include "platform/print/FormElements.h"
#include "testing/CompanyDb.h"

#include <QCheckBox>
#include <QComboBox>

namespace tvrx {
namespace {

namespace pr = mrl::print;

// Folds the case so that field names compare equal in whichever case an engine reports them. It
// works on its own copy of the list.
QStringList inspectorUpper(QStringList names)
{
    for (QString &n : names)
        n = n.toUpper();
    return names;
}

// Runs the inspector against a real company database, once for each engine. The registered
// database names, the allowed procedures and the designer's schema are set through free or static
// functions, not held by the fixture, so SetUp starts from empty registrations and TearDown
// removes them again.
class InspectorListsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base SetUp can skip or fail, but that only returns from the base call. Without this
        // check the code below would use a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        mrl::db::ReportData::clearDatabaseNames();
        mrl::db::ReportData::clearProcedures();
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        mrl::db::ReportData::allowProcedure(QStringLiteral("A_SEL_PRIC_TV"));
        // The loader gets all schema files as one string with a path on each line.
        SetDesignerSchema(schema::LoadScmFiles(
            schema::CompanySchemaFiles(marel::testing::CompanySchemaDir()).join(QLatin1Char('\n'))));
        // These two rows are what the record counts of 2 below rely on.
        insertWarehouse(QStringLiteral("Склад 1"));
        insertWarehouse(QStringLiteral("Склад 2"));
        scene = std::make_unique<testing::InspectorScene>();
    }
    void TearDown() override
    {
        // The scene goes first, while the schema, the names and the database its elements refer to
        // still exist. The reset does no harm after a skipped SetUp, when the pointer is still
        // null.
        scene.reset();
        SetDesignerSchema(nullptr);
        mrl::db::ReportData::clearDatabaseNames();
        mrl::db::ReportData::clearProcedures();
        CompanyDbTest::TearDown();
    }
    // Opens and closes the popup before reading, so that a list filled only on opening is
    // complete. The control must be a combo box, as the cast is not checked.
    QStringList itemsOf(const QString &element, const QString &control)
    {
        scene->show(element);
        auto *combo = qobject_cast<QComboBox *>(scene->inspector->control(control));
        combo->showPopup();
        combo->hidePopup();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    std::unique_ptr<testing::InspectorScene> scene;
};

TEST_P(InspectorListsTest, ListsComeFromTheGateAndTheSchema)
{
    // The whole list is compared: exactly the one name mapped in SetUp may be offered, and in the
    // next line exactly the one allowed procedure.
    EXPECT_EQ(itemsOf("Query1", "QueryAlias"), QStringList({"MarelMain"}));
    EXPECT_EQ(itemsOf("Proc1", "SPName"), QStringList({"A_SEL_PRIC_TV"}));
    const QStringList tables = itemsOf("Table1", "TableNameCombo");
    EXPECT_TRUE(tables.contains("SCLAD_R"));
    // sqlite_master is SQLite's own catalogue table; it must not be offered as a table of the
    // company.
    EXPECT_FALSE(tables.contains("sqlite_master"));
    EXPECT_FALSE(itemsOf("Table1", "TableIndexCombo").isEmpty());
    // fields through the gate, from the query behind the data source
    EXPECT_EQ(inspectorUpper(itemsOf("Text1", "DBTextDataFieldCombo")), QStringList({"NAME_SCLAD", "QTY"}));
    EXPECT_TRUE(scene->messages.isEmpty()) << scene->messages.join('\n').toStdString();

    // the master's fields in the link dialog come the same way
    auto *table = qobject_cast<pr::TTable *>(scene->doc->findElement("Table1"));
    // With the master source set, the model follows it to the query behind it and reads the same
    // two fields as the text element's list above.
    table->MasterSource = scene->doc->findElement("Source1");
    const TTableLinkModel link = TableLinkModelFor(*table);
    EXPECT_EQ(inspectorUpper(link.masterFields()), QStringList({"NAME_SCLAD", "QTY"}));
    EXPECT_FALSE(link.indexes().isEmpty());
}

TEST_P(InspectorListsTest, ActiveOpensThroughTheGateAndARefusedTextStaysOff)
{
    auto *query = qobject_cast<pr::TQuery *>(scene->doc->findElement("Query1"));
    // Selects the query again, so the box shows the present state, then clicks it and returns how
    // it stands afterwards. A click toggles: the first call opens the query, the next one closes
    // it.
    const auto activate = [&] {
        scene->show("Query1");
        auto *open = qobject_cast<QCheckBox *>(scene->inspector->control("QueryOpen"));
        open->click();
        return open->isChecked();
    };
    // With MINID at 0 both warehouses are returned, hence the two records.
    query->ParamValues.insert("MINID", 0);
    EXPECT_TRUE(activate());
    EXPECT_TRUE(query->Active);
    ASSERT_TRUE(query->rows());
    EXPECT_EQ(query->rows()->recordCount(), 2);
    EXPECT_FALSE(activate()); // off again
    EXPECT_FALSE(query->Active);

    // A plain DELETE, a DELETE behind a harmless first statement, and one inside a WITH clause.
    // The last begins with WITH and ends in a SELECT, so looking at the first or last words would
    // not be enough.
    const QString refused[] = {"DELETE FROM SCLAD_R", "SELECT 1; DELETE FROM SCLAD_R",
                               "WITH gone AS (DELETE FROM SCLAD_R RETURNING 1) SELECT * FROM gone"};
    for (const QString &sql : refused) {
        scene->messages.clear();
        query->sql()->Strings = QStringList{sql};
        EXPECT_FALSE(activate()) << sql.toStdString();
        EXPECT_FALSE(query->Active);
        // Exactly one message per refused text, and the row count shows that the DELETE did not
        // run before the refusal.
        EXPECT_EQ(scene->messages.size(), 1) << sql.toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 2) << sql.toStdString();
    }
    // a folder is no database of a template
    scene->messages.clear();
    // The SQL set next is a plain SELECT, so only the database name can cause this refusal, and
    // the message has to quote it.
    query->DatabaseName = "/tmp/tables";
    query->sql()->Strings = QStringList{"SELECT 1"};
    EXPECT_FALSE(activate());
    ASSERT_EQ(scene->messages.size(), 1);
    EXPECT_TRUE(scene->messages[0].contains("/tmp/tables")) << scene->messages[0].toStdString();
}

// A TEST_P body runs only when its suite is instantiated.
MAREL_DB_ENGINES(InspectorListsTest);

} // namespace
} // namespace tvrx
