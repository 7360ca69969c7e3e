// The table link dialog's model: existing links rebuilt from the table's
// values, links made and removed in the index's order, and the indexes the
// schema gives (an unnamed primary key shows as "Первичный").

#include "tvrx_cs/printforms/inspector/model/TableLink.h"

#include "Schema/DbMultiFile.h"
#include "Schema/Idb.h"
#include "Schema/SchemaCreate.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tvrx {
namespace {

// The tests refer to these by position: 0 has one field and 1 has three, enough to leave some
// fields unlinked and to see their order.
const QList<TTableIndex> kLinkIndexes{{"Первичный", {"ID"}}, {"BY_DOC", {"ID_DOC", "LINE", "KIND"}}};

TEST(TableLink, ExistingLinksAreRebuiltFromTheTablesValues)
{
    struct Case {
        QString indexFieldNames, indexName, masterFields;
        int index;
        QStringList links, detail;
    };
    // In the first case the lower-case field list picks index 1 although the name points at index
    // 0; ID and N then take the first two fields and KIND is left over. The last case matches
    // neither way, so the index is -1 and the master text is ignored.
    const Case cases[] = {
        // the index whose fields equal IndexFieldNames wins over IndexName
        {"id_doc;line;kind", "Первичный", "ID;N", 1, {"ID_DOC -> ID", "LINE -> N"}, {"KIND"}},
        {"", "BY_DOC", "ID", 1, {"ID_DOC -> ID"}, {"LINE", "KIND"}},
        // more master fields than index fields: the surplus is dropped
        {"ID", "", "A;B", 0, {"ID -> A"}, {}},
        {"", "", "ID", -1, {}, {}},
    };
    for (const Case &c : cases) {
        // The model is const, so what is compared is the constructor's work alone. A and B in the
        // third case are not among the master fields given here, yet A is linked, because the text
        // is not checked against that list.
        const TTableLinkModel m(kLinkIndexes, {"ID", "N"}, c.indexFieldNames, c.indexName, c.masterFields);
        EXPECT_EQ(m.currentIndex(), c.index) << c.indexFieldNames.toStdString();
        EXPECT_EQ(m.linkTexts(), c.links);
        EXPECT_EQ(m.detailFields(), c.detail);
    }
}

TEST(TableLink, RemovedLinksReturnTheirFieldToItsPlaceAndOkJoinsTheLinks)
{
    TTableLinkModel m(kLinkIndexes, {"ID", "N", "K"}, "", "BY_DOC", "");
    // Row 3 is one past the last of the three master fields.
    EXPECT_FALSE(m.canLink(0, 3));
    // Row 1 is used twice because taking LINE out moves KIND up into its place.
    m.link(1, 1); // LINE -> N
    m.link(1, 2); // KIND -> K
    m.link(0, 0); // ID_DOC -> ID
    EXPECT_TRUE(m.detailFields().isEmpty());
    EXPECT_EQ(m.indexFieldNames(), "LINE;KIND;ID_DOC");
    EXPECT_EQ(m.masterFieldsText(), "N;K;ID");
    // The higher row goes first, so row 0 still means LINE afterwards. ID_DOC returns to an empty
    // list, then LINE goes in behind it, while KIND stays linked.
    m.remove(2);
    m.remove(0);
    EXPECT_EQ(m.detailFields(), QStringList({"ID_DOC", "LINE"}));
    EXPECT_EQ(m.linkTexts(), QStringList({"KIND -> K"}));
    m.clear();
    // KIND comes back last, which completes the index's own order.
    EXPECT_EQ(m.detailFields(), QStringList({"ID_DOC", "LINE", "KIND"}));
    EXPECT_EQ(m.indexFieldNames(), "");

    m.link(0, 0);
    m.chooseIndex(0); // another index clears the links
    EXPECT_TRUE(m.links().isEmpty());
    EXPECT_EQ(m.detailFields(), QStringList({"ID"}));
}

TEST(TableLink, TheSchemaGivesTablesAndIndexesWithTheUnnamedPrimaryKeyAsPrimary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one.scm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One table is upper case and one lower case, so a case-sensitive sort would put LINES before
    // alpha. LINES has a primary key with an empty name and one named secondary index.
    f.write("object TDataBaseInfo\n  Tables = <\n"
            "    item\n      DisplayName = 'LINES'\n      Columns = <\n"
            "        item\n          DisplayName = 'ID'\n          PhisicalType = 'int'\n          AllowNull = False\n        end\n"
            "        item\n          DisplayName = 'ID_DOC'\n          PhisicalType = 'int'\n          AllowNull = True\n        end>\n"
            "      PrimaryKeyName = ''\n      PrimaryKeyFields = 'ID'\n"
            "      SKeys = <\n        item\n          DisplayName = 'BY_DOC'\n          Fields = 'ID_DOC,ID'\n        end>\n"
            "    end\n"
            "    item\n      DisplayName = 'alpha'\n      Columns = <\n"
            "        item\n          DisplayName = 'A'\n          PhisicalType = 'int'\n        end>\n"
            "    end>\nend\n");
    // Closing writes out what QFile still buffers; the loader opens the file by its path and must
    // find the whole text.
    f.close();
    const auto source = schema::LoadScmFiles(path);
    EXPECT_EQ(DesignerTableNames(*source), QStringList({"alpha", "LINES"}));
    // The name is given in lower case to show that the table lookup ignores case.
    const QList<TTableIndex> indexes = DesignerTableIndexes(*source, "lines");
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[0].name, "Первичный");
    EXPECT_EQ(indexes[0].fields, QStringList({"ID"}));
    EXPECT_EQ(indexes[1].name, "BY_DOC");
    // The comma-separated Fields text arrives as separate names in their written order.
    EXPECT_EQ(indexes[1].fields, QStringList({"ID_DOC", "ID"}));
    EXPECT_TRUE(DesignerTableIndexes(*source, "NONE").isEmpty());

    // the company schema names its primary keys
    const auto company = schema::LoadScmFiles(
        schema::CompanySchemaFiles(marel::testing::CompanySchemaDir()).join(QLatin1Char('\n')));
    // Checks only that the table and at least one index are found, so other changes to the company
    // schema do not break the test.
    EXPECT_TRUE(DesignerTableNames(*company).contains("SCLAD_R"));
    EXPECT_FALSE(DesignerTableIndexes(*company, "SCLAD_R").isEmpty());
}

} // namespace
} // namespace tvrx
