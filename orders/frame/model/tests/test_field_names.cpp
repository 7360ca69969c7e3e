// The display names of tables and fields: stored names win over the
// defaults, a lost table comes back, unknown items survive a save, and an
// unreadable row leaves the defaults in memory and the row as it was.

#include "orders/frame/model/FieldNames.h"

#include "AddIn/AddInConfigBlob.h"
#include "platform/base/CodePage.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using orders::FindFieldInfo;
using orders::TDataTableFieldMap;

class FieldNamesTest : public marel::testing::CompanyDbTest {
protected:
    // Writes the row directly as UTF-8, past the map's own saving, so a test can put in text that
    // the map would not write itself.
    void store(const QString &text)
    {
        tvrx::SaveConfigBlob(db(), orders::kFieldNamesConfigType, text.toUtf8(),
                             QString::fromLatin1(orders::kFieldNamesDescription));
    }
    // Reads the raw row back under the same type and description as store(), so a check sees what
    // the database holds and not what the map made of it.
    QString stored()
    {
        return QString::fromUtf8(tvrx::LoadConfigBlob(db(), orders::kFieldNamesConfigType,
                                                      QString::fromLatin1(orders::kFieldNamesDescription)));
    }
};

TEST(FieldNames, DefaultsNameTablesByTheirFormats)
{
    TDataTableFieldMap map;
    map.AddDefaults();
    ASSERT_EQ(map.Tables.size(), 8u);
    // The cases share one map and run in order. "SU_ORDERS" must come before "su_orders", because
    // the second empties the edit name that the first expects to find. The differing letter case
    // also shows that tables are found without regard to it.
    const struct {
        const char *table;
        const char *editName; // null: keep the default
        const char *display;
    } cases[] = {
        {"bof_headers", nullptr, "Заявка покупателя"},
        {"SU_ORDERS", nullptr, "Заказ поставщику"},
        {"su_orders", "", "Заказ"},
        {"acceptedOrders", nullptr, "Подтвержденный заказ"},
        {"scm_waybill", "морем", "Посылка морем"},
        {"bof_products", "любая", "товары заявки"}, // fixed: the edit name is not read
        {"offer_state", nullptr, "Состояние заявки"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        auto *t = map.FindTable(QString::fromUtf8(c.table));
        ASSERT_NE(t, nullptr);
        // A null pointer leaves the edit name alone, while "" overwrites it with nothing:
        // su_orders then shows "Заказ" in place of "Заказ поставщику".
        if (c.editName)
            t->EditName = QString::fromUtf8(c.editName);
        EXPECT_EQ(t->DisplayName(), QString::fromUtf8(c.display));
    }
    // A table that has no format of its own shows an empty name, even with an edit name set, so a
    // caller cannot count on getting a text.
    orders::TableInfo other;
    other.PhisName = QStringLiteral("crm_product");
    other.EditName = QStringLiteral("x");
    EXPECT_EQ(other.DisplayName(), QString());
    EXPECT_EQ(FindFieldInfo(map.FindTable("scm_waybill"), "SWB_STEPDATE")->DisplayName, QStringLiteral("Дата зтапа"));
    // An unknown field gives a null pointer, not an exception, so callers have to test the result
    // before they use it.
    EXPECT_EQ(FindFieldInfo(map.FindTable("scm_waybill"), "pr_name"), nullptr);
}

TEST_P(FieldNamesTest, StoredNamesWinAndMissingOnesComeBack)
{
    // One known table stored with a renamed field in other letter case, an
    // unknown table and unknown properties; seven tables are missing.
    store(QStringLiteral("object TDataTableFieldMap\r\n"
                         "  Tables = <\r\n"
                         "    item\r\n"
                         "      PhisName = 'su_orders'\r\n"
                         "      Fields = <\r\n"
                         "        item\r\n"
                         "          PhisName = 'SUO_DATE'\r\n"
                         "          Visible = True\r\n"
                         "          DisplayName = 'Когда'\r\n"
                         "          DisplayIndex = 3\r\n"
                         "          Width = 40\r\n"
                         "        end>\r\n"
                         "      EditName = 'изготовителю'\r\n"
                         "    end\r\n"
                         "    item\r\n"
                         "      PhisName = 'scm_claims'\r\n"
                         "      EditName = 'Претензия'\r\n"
                         "      Color = clRed\r\n"
                         "    end>\r\n"
                         "  Tag = 7\r\n"
                         "end\r\n"));
    // The message is filled when the row cannot be read; after a good read it has to stay empty.
    QString message;
    TDataTableFieldMap map = orders::LoadDataTableFieldMap(db(), &message);
    EXPECT_EQ(message, QString());
    // Two tables are stored and seven defaults are added, which makes nine. su_orders is one of
    // the eight defaults and must not appear twice.
    ASSERT_EQ(map.Tables.size(), 9u);
    // This variable has the namespace's name. The calls below still compile, because a name before
    // "::" is not looked up among variables. It points into map.Tables, so it holds only as long
    // as that list is not regrown.
    auto *orders = map.FindTable("su_orders");
    EXPECT_EQ(orders->DisplayName(), QStringLiteral("Заказ изготовителю"));
    // If the letter case counted, the default suo_date would be added beside the stored SUO_DATE
    // and the table would hold 16 fields.
    ASSERT_EQ(orders->Fields.size(), 15u) << "the stored SUO_DATE counts as suo_date";
    EXPECT_EQ(FindFieldInfo(orders, "suo_date")->DisplayName, QStringLiteral("Когда"));
    EXPECT_TRUE(FindFieldInfo(orders, "suo_date")->Visible);
    // The stored table lists one field; the others, such as this one, are filled in from the
    // defaults without touching the stored one.
    EXPECT_EQ(FindFieldInfo(orders, "suo_id")->DisplayName, QStringLiteral("№ заказа"));
    EXPECT_EQ(map.FindTable("bof_headers")->DisplayName(), QStringLiteral("Заявка покупателя"));

    // An apostrophe also bounds strings in the text form, so this name survives the save and the
    // second load only if the writer and the reader agree on how to escape it.
    FindFieldInfo(map.FindTable("scm_waybill"), "swb_car_id")->DisplayName = QStringLiteral("Вагон 'особый'");
    map.SaveToConfig(db());
    const QString text = stored();
    // The four texts cover every level: a property of a field, one of a table, one of the root
    // object, and a whole table the defaults do not know.
    for (const char *kept : {"Width = 40", "Color = clRed", "Tag = 7", "PhisName = 'scm_claims'"})
        EXPECT_TRUE(text.contains(QLatin1String(kept))) << kept;

    TDataTableFieldMap again = orders::LoadDataTableFieldMap(db());
    // The text of a freshly loaded map equals the text of the saved one, so repeated loads and
    // saves do not make the row drift or grow.
    EXPECT_EQ(again.ToText(), map.ToText());
    EXPECT_EQ(FindFieldInfo(again.FindTable("scm_waybill"), "swb_car_id")->DisplayName,
              QStringLiteral("Вагон 'особый'"));
    EXPECT_EQ(FindFieldInfo(again.FindTable("su_orders"), "suo_date")->DisplayIndex, 3);
}

TEST_P(FieldNamesTest, AnOlderNameBeforeThePhysicalOneGivesTheUsualWords)
{
    // The order of the two properties decides. With DisplayName before PhisName, su_orders gets
    // its usual word back and shows "Заказ поставщику". With DisplayName after it, as in
    // bof_headers, no word is supplied and the name is the bare "Заявка", not the default "Заявка
    // покупателя".
    store(QStringLiteral("object TDataTableFieldMap\r\n  Tables = <\r\n"
                         "    item\r\n      DisplayName = 'Старое'\r\n      PhisName = 'su_orders'\r\n    end\r\n"
                         "    item\r\n      DisplayName = 'Старое'\r\n      PhisName = 'scm_waybill'\r\n    end\r\n"
                         "    item\r\n      PhisName = 'bof_headers'\r\n      DisplayName = 'Старое'\r\n    end>\r\n"
                         "end\r\n"));
    TDataTableFieldMap map = orders::LoadDataTableFieldMap(db());
    EXPECT_EQ(map.FindTable("su_orders")->DisplayName(), QStringLiteral("Заказ поставщику"));
    EXPECT_EQ(map.FindTable("scm_waybill")->DisplayName(), QStringLiteral("Посылка"));
    EXPECT_EQ(map.FindTable("bof_headers")->DisplayName(), QStringLiteral("Заявка"));
    EXPECT_FALSE(QString::fromLatin1(map.ToText()).contains(QLatin1String("DisplayName = 'Старое'")));
}

TEST_P(FieldNamesTest, AnUnreadableRowGivesTheDefaultsAndStaysAsItIs)
{
    // The damage sits at different depths: text that ends inside an item, a readable component of
    // another class, a number where the collection belongs, and a number where a nested field
    // wants a boolean. The last three are well-formed text, so reading the stream alone does not
    // catch them.
    const QString cases[] = {
        QStringLiteral("object TDataTableFieldMap\r\n  Tables = <\r\n    item\r\n      PhisName = 'su_orders'\r\n"),
        QStringLiteral("object TForm\r\nend\r\n"),
        QStringLiteral("object TDataTableFieldMap\r\n  Tables = 5\r\nend\r\n"),
        QStringLiteral("object TDataTableFieldMap\r\n  Tables = <\r\n    item\r\n      Fields = <\r\n        item\r\n"
                       "          Visible = 3\r\n        end>\r\n    end>\r\nend\r\n"),
    };
    for (const QString &damaged : cases) {
        SCOPED_TRACE(damaged.toStdString());
        store(damaged);
        QString message;
        TDataTableFieldMap map = orders::LoadDataTableFieldMap(db(), &message);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(map.Tables.size(), 8u);
        // In the first case su_orders was already met before the text broke off. The default name
        // here shows that nothing half read is mixed into the result.
        EXPECT_EQ(map.FindTable("su_orders")->DisplayName(), QStringLiteral("Заказ поставщику"));
        // Loading must not write. Saving the defaults here would destroy a row that somebody may
        // still be able to repair.
        EXPECT_EQ(stored(), damaged);
    }
}

// TEST_P cases run only when their suite is instantiated, which happens here; the plain TEST above
// needs no database and does not depend on it.
MAREL_DB_ENGINES(FieldNamesTest);

} // namespace
