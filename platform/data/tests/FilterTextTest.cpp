/*
 * Checks the filter language by its effect on rows. Each text is parsed against an open data set,
 * installed as that set's filter and switched on, and the rows still visible are compared by ID or
 * count. Texts that cannot be parsed must throw an mrl::Error whose message gives the reason in
 * Russian.
 */
#include "Fixtures.h"

#include "platform/base/Errors.h"
#include "platform/data/FilterText.h"

#include <gtest/gtest.h>

using namespace mrl::data;
using namespace mrl::data::testing;

namespace {

// Collects the IDs with the set's own cursor, so the set is left at eof and not on its former row.
QList<int> visibleIds(DataSet &ds)
{
    QList<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids << ds.fieldByName("ID").asInteger();
    return ids;
}

TEST(FilterTextTest, ConditionsOverTheRows)
{
    // Goods: 1 Молоко 55.5, 2 хлеб 30, 3 Сыр 420, 4 Масло (no price), 5 Хлебцы 99.9.
    struct Case {
        const char *text;
        QList<int> ids;
        bool caseInsensitive = false;
    };
    // AND binds tighter than OR: ID > 1 AND ID < 5 gives 2, 3, 4, then OR ID = 5 adds 5. Row 4 has
    // no price, so among the price comparisons only = NULL finds it.
    const Case cases[] = {
        {"PRICE > 50", {1, 3, 5}},
        {"price<=55.5", {1, 2}},
        {"PRICE = NULL", {4}},
        {"PRICE <> NULL AND QTY >= 10", {1, 2}},
        {"PRICE <> 30", {1, 3, 5}} /* a null is never unequal either */,
        {"NAME = 'Хлеб*'", {5}},
        {"NAME = 'Хлеб*'", {2, 5}, true},
        {"NAME = 'хлеб'", {2}},
        {"NOT (ACTIVE = 1) OR ID = 1", {1, 3, 5}},
        {"(ID = 1 OR ID = 2) AND NOT NAME = 'хлеб'", {1}},
        {"ID > 1 AND ID < 5 OR ID = 5", {2, 3, 4, 5}},
        {"NAME > 'М' and name < 'Н'", {1, 4}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DataSet ds;
        attach(ds, goodsTable());
        ds.open();
        ds.setFilter(FilterText(QString::fromUtf8(c.text), ds, {c.caseInsensitive}));
        ds.setFiltered(true);
        EXPECT_EQ(visibleIds(ds), c.ids);
    }
}

TEST(FilterTextTest, QuotesInsideTexts)
{
    auto table = std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"K", FieldType::String, 20}});
    table->addRow({"ООО 'Зерно'"});
    table->addRow({"Зерно"});
    DataSet ds;
    attach(ds, table);
    ds.open();
    // A doubled quote stands for one quote, so the literal reads as ООО 'Зерно' and matches the
    // first row only.
    ds.setFilter(FilterText("K = 'ООО ''Зерно'''", ds));
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(FilterTextTest, TextsThatDoNotParseSayWhere)
{
    DataSet ds;
    attach(ds, goodsTable());
    ds.open();
    const std::pair<const char *, const char *> cases[] = {
        {"NO_SUCH = 1", "нет поля «NO_SUCH»"},
        {"PRICE = 'abc", "нет закрывающей кавычки"},
        {"(PRICE = 1", "нет закрывающей скобки"},
        {"PRICE 1", "ожидается знак сравнения"},
        {"PRICE > NULL", "с NULL сравнивают только = и <>"},
        {"PRICE = 1 ID = 2", "лишний текст"},
        {"= 1", "ожидается имя поля"},
        {"PRICE = 1; DROP", "непонятный знак «;»"},
    };
    for (const auto &[text, reason] : cases) {
        try {
            FilterText(QString::fromUtf8(text), ds);
            // Reached only when the text parsed without an exception, which is the failure here.
            ADD_FAILURE() << text;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(reason))) << e.message().toStdString();
        }
    }
}

} // namespace
