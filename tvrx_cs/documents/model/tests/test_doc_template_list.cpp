// The templates window's list: rows written as they are posted, older
// tables without the optional columns, the switches through their lookup
// captions, and the messages of refused rows.

#include "tvrx_cs/documents/model/DocTemplateList.h"

#include "testing/CompanyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TEST(DocTemplateList, KindNamesAndWarehouseLists)
{
    // Blanks around a name are ignored, but the rest has to match: "Приход" begins like "Прих."
    // and still gives -1, the value for an unknown kind.
    const struct {
        const char *text;
        int kind;
    } kinds[] = {{"Расх.", 0}, {" счёт. ", 1}, {"Прих.", 2}, {"сборка", 3}, {"Приход", -1}, {"", -1}};
    for (const auto &c : kinds)
        EXPECT_EQ(DocTemplateKindIndex(QString::fromUtf8(c.text)), c.kind) << c.text;

    EXPECT_EQ(JoinTemplateWarehouses({"1", "5"}), "1 , 5");
    // One item that is not a number empties the whole list, so "1, x" does not give "1". Items are
    // read as numbers, which turns "007" into "7".
    const struct {
        const char *text;
        QStringList ids;
    } lists[] = {
        {"1 , 5", {"1", "5"}}, {" 3,4 ,12", {"3", "4", "12"}}, {"", {}}, {"1, x", {}}, {"007", {"7"}},
    };
    for (const auto &c : lists)
        EXPECT_EQ(TemplateWarehouseIds(QString::fromUtf8(c.text)), c.ids) << c.text;
}

class DocTemplateListTest : public marel::testing::CompanyDbTest {
protected:
    QVariant stored(const QString &code, const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the code
        // is bound to :c. Reading past the data set shows what really reached the table.
        return db().scalar(QStringLiteral("SELECT %1 FROM Inn_Templ WHERE tm_code = :c").arg(QLatin1String(column)),
                           {{"c", code}});
    }
};

TEST_P(DocTemplateListTest, RowsAreWrittenAsTheyArePostedAndRefusalsKeepTheEdit)
{
    TDocTemplateList list(db());
    list.open();
    mrl::data::SqlDataSet &ds = list.dataSet();
    EXPECT_EQ(ds.fieldByName("tm_code").displayLabel(), "Код документа");
    EXPECT_FALSE(ds.fieldByName("tm_Oplat").isVisible()) << "the switch shows through its caption";

    ds.append();
    ds.fieldByName("tm_code").setValue("Розница");
    ds.fieldByName("tm_Osnov").setValue("Продажа в розницу");
    // The switch is set by its caption and stored as its number: "Безнал." arrives in tm_Oplat as
    // 1.
    list.setSwitch("Oplat", "Безнал.");
    ds.post();
    // The kind, the warehouses flag and the visible flag were not set above, so these values are
    // the presets of a new row.
    EXPECT_EQ(stored("Розница", "tm_BazeType").toInt(), 0);
    EXPECT_TRUE(stored("Розница", "tm_AllSclads").toBool());
    EXPECT_TRUE(stored("Розница", "tm_Visible").toBool());
    EXPECT_EQ(stored("Розница", "tm_Oplat").toInt(), 1);
    EXPECT_EQ(ds.fieldByName("Oplat").value().toString(), "Безнал.");
    EXPECT_EQ(ds.fieldByName("tm_BazeType").displayText(), "Расх.");
    EXPECT_EQ(ds.fieldByName("tm_AllSclads").displayText(), "да");
    EXPECT_EQ(list.statusText(), "Документ -'Розница' ");
    EXPECT_GT(ds.fieldByName("tm_id").value().toInt(), 0) << "the new id comes back";

    // The same code again: the unique key's message, and the row stays in insert.
    ds.append();
    ds.fieldByName("tm_code").setValue("Розница");
    // A try block is used because the message is examined too. FAIL records the failure and
    // returns without throwing, so the handler below cannot swallow it.
    try {
        ds.post();
        FAIL() << "a second template of one code was saved";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Таой шаблон этим кодом уже добавлено ранее!\t")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("TM_CODE")) << "the column the server named";
    }
    EXPECT_EQ(ds.state(), mrl::data::DataSetState::Insert);
    // The refused row is still being inserted and has to be dropped first; the edit that follows
    // then works on the saved row.
    ds.cancel();

    // A base kind typed as text: one of the four names or refused.
    ds.edit();
    ds.fieldByName("tm_BazeType").setText("Прих.");
    EXPECT_EQ(ds.fieldByName("tm_BazeType").value().toInt(), 2);
    EXPECT_THROW(ds.fieldByName("tm_BazeType").setText("Приход"), mrl::Error);
    // A refused text leaves the earlier value in place, so the post below still writes 2.
    EXPECT_EQ(ds.fieldByName("tm_BazeType").value().toInt(), 2);
    ds.post();
    EXPECT_EQ(stored("Розница", "tm_BazeType").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Inn_Templ").toInt(), 1);
}

TEST_P(DocTemplateListTest, AnOlderTableWithoutTheOptionalColumnsStillSaves)
{
    db().exec("DROP TABLE Inn_Templ");
    db().exec("CREATE TABLE Inn_Templ (tm_id INTEGER PRIMARY KEY, tm_code VARCHAR(100), tm_BazeType INTEGER,"
              " tm_AllSclads BOOLEAN, tm_ListSclad VARCHAR(250), tm_Osnov VARCHAR(100))");
    TDocTemplateList list(db());
    list.open();
    mrl::data::SqlDataSet &ds = list.dataSet();
    // A field for a missing column still exists, but as a calculated one with the tag -1. Code
    // that reads it by name keeps working, and the post leaves it out.
    const mrl::data::Field &visible = ds.fieldByName("tm_Visible");
    EXPECT_TRUE(visible.isCalculated());
    EXPECT_EQ(visible.tag(), -1);
    EXPECT_TRUE(visible.isVisible()) << "an empty column shows";
    ds.append();
    // This table declares tm_id without a default or an identity, so the row brings its own id.
    ds.fieldByName("tm_id").setValue(7);
    ds.fieldByName("tm_code").setValue("Старый");
    ds.post();
    EXPECT_TRUE(stored("Старый", "tm_Osnov").isNull()) << "saved without the missing columns";
    EXPECT_TRUE(stored("Старый", "tm_AllSclads").toBool()) << "the new row's preset";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Inn_Templ").toInt(), 1);
}

// The switch captions come from the table, and are there for a login that
// may not write it even when the table is empty.
TEST_P(DocTemplateListTest, LookupCaptionsReachEveryLogin)
{
    installLogins();
    db().exec("DELETE FROM Inn_LookUp");
    // Only the row for value 0 exists, which leaves the captions of value 1 to be supplied by the
    // loading.
    db().exec("INSERT INTO Inn_LookUp (lk_Value, lk_DispOpl, lk_DispRub, lk_DispUch) VALUES (0, 'Нал', 'Руб', 'Уч')");
    const QString clerk = addLogin("clerk", "Пароль-1");
    // The clerk has to load before the owner does. The owner's load adds the missing row, after
    // which the clerk would simply read it and the test would no longer show that the captions
    // come without writing.
    const TTemplateLookups seen = LoadTemplateLookups(connectAs(clerk, "Пароль-1"));
    EXPECT_EQ(seen.payment, (QMap<int, QString>{{0, "Нал"}, {1, "Безнал."}}));
    EXPECT_EQ(seen.accounting.value(1), "Неучит.");

    const TTemplateLookups owner = LoadTemplateLookups(db());
    EXPECT_EQ(owner.currency, (QMap<int, QString>{{0, "Руб"}, {1, "Вал."}}));
    // Loading as the owner completed the table: the row for 0 kept its own captions and the row
    // for 1 was added.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Inn_LookUp").toInt(), 2);
}

MAREL_DB_ENGINES(DocTemplateListTest);

} // namespace
