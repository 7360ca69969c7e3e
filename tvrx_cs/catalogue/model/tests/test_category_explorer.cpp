// The category explorer: paths through the attributes of the goods to the
// values of the filter record, on both engines, with every value bound by
// its field's type.

#include "tvrx_cs/catalogue/model/CategoryExplorer.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

namespace {

using tvrx::CategoryExplorer;
using tvrx::CategoryNode;
using tvrx::CategoryType;

// Non-breaking space that parts a value from the field opened below it: "Продукты", the mark, then
// "/Цена". StripValueMark cuts the text from the mark on.
const QChar kMark(0xA0);

// The order here is the order in which the tree offers the fields. NAME_ARTIC carries false in its
// last member and is not offered under the root.
QList<tvrx::CategoryField> goodsFields()
{
    return {{"NGROUP_TVR", "Группа", CategoryType::Text, true},
            {"DOP2_ARTIC", "Поставщик", CategoryType::Text, true},
            {"ID_SCLAD", "Склад", CategoryType::Integer, true},
            {"CENA_ARTIC", "Цена", CategoryType::Float, true},
            {"PRICE_LIST", "В прайс-листе", CategoryType::Boolean, true},
            {"NAME_ARTIC", "Наименование", CategoryType::Text, false}};
}

QString texts(const CategoryNode *node)
{
    QStringList t;
    for (const auto &c : node->children)
        t << c->text;
    return t.join(" | ");
}

// Finds a child by its value without the mark, since an opened value's text also names the field
// below it. With no match it records a failure and returns the parent, so the caller never gets a
// null pointer.
CategoryNode *child(CategoryNode *node, const QString &text)
{
    for (const auto &c : node->children)
        if (tvrx::StripValueMark(c->text) == text)
            return c.get();
    ADD_FAILURE() << "no node " << text.toStdString() << " under " << node->text.toStdString();
    return node;
}

// QMap runs in key order, so the text does not depend on the path taken: CENA_ARTIC comes before
// NGROUP_TVR even when the group was chosen first. "нет" stands for no record at all, an empty
// string for a record without conditions.
QString recordText(const std::optional<QMap<QString, QVariant>> &record)
{
    if (!record)
        return "нет";
    QStringList t;
    for (auto it = record->cbegin(); it != record->cend(); ++it)
        t << it.key() + "=" + it.value().toString();
    return t.join(", ");
}

TEST(CategoryPathText, ValueMarksAndPathElements)
{
    EXPECT_EQ(tvrx::StripValueMark(QString("Продукты") + kMark + "/Цена"), "Продукты");
    EXPECT_EQ(tvrx::StripValueMark("Продукты"), "Продукты");
    // Elements count from 0, and an index past the end or below 0 gives an empty string: in
    // "A;B;C" index 1 is "B" and -1 is "".
    struct Case {
        const char *path;
        int n;
        const char *element;
    } cases[] = {{"", 0, ""}, {"NGROUP_TVR", 0, "NGROUP_TVR"}, {"NGROUP_TVR;DOP2_ARTIC", 1, "DOP2_ARTIC"},
                 {"NGROUP_TVR;DOP2_ARTIC", 2, ""}, {"A;B;C", 1, "B"}, {"A;B;C", -1, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::GetPathElement(c.path, c.n), c.element) << c.path << " " << c.n;
}

TEST(CategoryValueTypes, ValuesMustFitTheirField)
{
    // The text must fit as a whole: "12 OR 1=1" is refused, not cut down to 12, and "31.02.2026"
    // is refused because there is no such day. Text fields keep their outer spaces, and a decimal
    // comma is accepted, "2,5" giving 2.5.
    struct Case {
        CategoryType type;
        const char *text;
        QVariant value; // invalid: refused
    } cases[] = {
        {CategoryType::Text, " как есть ", QString(" как есть ")},
        {CategoryType::Integer, "12", qlonglong(12)},
        {CategoryType::Integer, "12 OR 1=1", QVariant()},
        {CategoryType::Float, "2,5", 2.5},
        {CategoryType::Float, "два", QVariant()},
        {CategoryType::Date, "01.03.2026", QDate(2026, 3, 1)},
        {CategoryType::Date, "31.02.2026", QVariant()},
        {CategoryType::Boolean, "1", true},
        {CategoryType::Boolean, "да", QVariant()},
        {CategoryType::Float, "", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const tvrx::CategoryField f{"F", "Поле", c.type, true};
        if (c.value.isValid()) {
            EXPECT_EQ(tvrx::CategoryValueOf(f, c.text), c.value);
        } else {
            try {
                tvrx::CategoryValueOf(f, c.text);
                ADD_FAILURE() << "accepted";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().startsWith("Значение ")) << e.message().toStdString();
                // The message names the field by its label.
                EXPECT_TRUE(e.message().contains("\"Поле\"")) << e.message().toStdString();
            }
        }
    }
    const tvrx::CategoryField price{"CENA_ARTIC", "Цена", CategoryType::Float, true};
    // The text made from a value must parse back to the same value, because the tree keeps values
    // as node texts.
    EXPECT_EQ(tvrx::CategoryValueOf(price, tvrx::CategoryValueText(55.0, CategoryType::Float)), 55.0);
    // A field's name goes into the SQL as an identifier and cannot be bound as a parameter, so the
    // constructor refuses a name that is not plain.
    EXPECT_THROW(CategoryExplorer({{"A; DROP TABLE X", "Плохое", CategoryType::Text, true}}), mrl::Error);
}

TEST(GoodsCategories, TheGoodsColumnsGiveLabelsAndTypes)
{
    // NAME_SCLAD and "НЕТ" drop out without an error; the other three keep the order asked for.
    const QList<tvrx::CategoryField> fields =
        tvrx::GoodsCategoryFields({"NGROUP_TVR", "NAME_SCLAD", "PRICE_LIST", "CENA_ARTIC", "НЕТ"});
    QStringList t;
    for (const tvrx::CategoryField &f : fields)
        t << f.name + ":" + f.label + ":" + QString::number(int(f.type));
    EXPECT_EQ(t.join(" "), "NGROUP_TVR:Группа:0 PRICE_LIST:" + fields.value(1).label + ":4 CENA_ARTIC:"
                               + fields.value(2).label + ":2");
    EXPECT_FALSE(tvrx::GoodsCategoryFields(tvrx::DefaultGoodsCategoryNames()).isEmpty());
    mrl::db::Params p;
    // NAME_ARTIC is not among `fields`, and a record naming such a field is refused instead of
    // being ignored.
    EXPECT_THROW(tvrx::CategoryFilterWhere(mrl::db::Dialect::forEngine(mrl::db::Engine::SQLite), fields,
                                           {{"NAME_ARTIC", "x"}}, p),
                 mrl::Error);
}

// The explorer keeps the tree and asks a lister for values; the lister here queries the database
// under the conditions of the path above. A selected node then becomes a filter record, which
// goodsMatching turns back into SQL to count the goods it lets through.
class CategoryExplorerTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        // The condition excludes no article, but it makes the source's own parameter travel
        // through each value query together with the path's conditions.
        source.from = "FROM SCL_ARTC a";
        source.where = "a.COD_ARTIC <> :skip";
        source.params = {{"skip", "нет такого"}};
    }
    CategoryExplorer::ValueLister lister(const CategoryExplorer &e)
    {
        // The lambda holds the explorer by reference, so it must not outlive it.
        return [this, &e](int field, const QList<tvrx::CategoryCondition> &conditions) {
            QStringList v = tvrx::ListCategoryValues(db(), source, e.fields(), field, conditions);
            v.sort(); // text order differs between the engines' collations
            return v;
        };
    }
    // Expands Node and, when it hands back a field node, that one too.
    void open(CategoryExplorer &e, CategoryNode *node)
    {
        if (CategoryNode *next = e.ExpandCategoryNode(node, lister(e)))
            e.ExpandCategoryNode(next, lister(e));
    }
    int goodsMatching(const QList<tvrx::CategoryField> &fields, const QMap<QString, QVariant> &record)
    {
        mrl::db::Params p;
        // Fills `p` as it builds the text, so it has to run before the query. An empty record
        // gives an empty condition, and then all goods are counted.
        const QString where = tvrx::CategoryFilterWhere(db().dialect(), fields, record, p);
        return db().scalar("SELECT COUNT(*) FROM SCL_ARTC a" + (where.isEmpty() ? QString() : " WHERE " + where), p).toInt();
    }
    tvrx::CategorySource source;
};

TEST_P(CategoryExplorerTest, PathsGiveTheValuesOfTheFilterRecord)
{
    CategoryExplorer e(goodsFields());
    CategoryNode *root = e.BuildCategoryRoot();
    EXPECT_EQ(root->text, "Категории");
    EXPECT_EQ(texts(root), "Группа | Поставщик | Склад | Цена | В прайс-листе");
    // Opening a field node turns its parent into that field's level: the root takes the label
    // "Группа" and its children become values. Nodes are therefore looked up again after each
    // open.
    open(e, child(root, "Группа"));
    EXPECT_EQ(root->text, "Группа");
    EXPECT_EQ(texts(root), "Канцтовары | Продукты | Услуги");
    CategoryNode *food = child(root, "Продукты");
    open(e, food);
    // The group is already fixed on this path and is not offered again.
    EXPECT_EQ(texts(food), "Поставщик | Склад | Цена | В прайс-листе");
    open(e, child(food, "Цена"));
    EXPECT_EQ(food->text, QString("Продукты") + kMark + "/Цена");
    EXPECT_EQ(texts(food), "20 | 50 | 55");
    CategoryNode *price = child(food, "55");
    open(e, price);
    open(e, child(price, "Склад"));
    EXPECT_EQ(texts(price), QString::number(ids.shop));
    CategoryNode *shop = child(price, QString::number(ids.shop));
    open(e, shop);
    // Group, price and warehouse are used up by now, which leaves two fields.
    EXPECT_EQ(texts(shop), "Поставщик | В прайс-листе");
    CategoryNode *supplierField = child(shop, "Поставщик");

    struct Case {
        const char *what;
        const CategoryNode *selected;
        QString record;
        int goods; // -1: no filter
    } cases[] = {
        {"the root", root, "", 6},
        {"a group", food, "NGROUP_TVR=Продукты", 3},
        {"a group and a price", price, "CENA_ARTIC=55, NGROUP_TVR=Продукты", 1},
        {"three values", shop, QString("CENA_ARTIC=55, ID_SCLAD=%1, NGROUP_TVR=Продукты").arg(ids.shop), 1},
        {"a field node", supplierField, "нет", -1},
        {"nothing", nullptr, "нет", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = e.ApplyCategoryFilter(c.selected);
        EXPECT_EQ(recordText(record), c.record);
        // The root gives a record without conditions, which matches all 6 goods. A field node or
        // no selection gives no record, so there is nothing to count.
        if (record) {
            EXPECT_EQ(goodsMatching(e.fields(), *record), c.goods);
        }
    }
}

TEST_P(CategoryExplorerTest, ARememberedOrderOpensItsFieldsAtOnce)
{
    CategoryExplorer e(goodsFields());
    CategoryNode *root = e.BuildCategoryRoot();
    open(e, child(root, "Группа"));
    CategoryNode *office = child(root, "Канцтовары");
    open(e, office);
    open(e, child(office, "В прайс-листе"));
    // Remembers the fields on the way to this node, not the values chosen there: the path holds
    // NGROUP_TVR and PRICE_LIST, without "Канцтовары" or "1".
    e.CategoryTreeCommand(6, child(office, "1"));
    EXPECT_EQ(e.categoryPath(), "NGROUP_TVR;PRICE_LIST");

    root = e.BuildCategoryRoot();
    EXPECT_EQ(root->text, "Группа");
    // The rebuilt root already stands for the first remembered field, so it opens straight into
    // values with no field to choose.
    open(e, root);
    EXPECT_EQ(texts(root), "Канцтовары | Продукты | Услуги");
    CategoryNode *services = child(root, "Услуги");
    // Another value than the one used when remembering: the second field opens below it by itself.
    open(e, services);
    EXPECT_EQ(services->text, QString("Услуги") + kMark + "/В прайс-листе");
    EXPECT_EQ(texts(services), "1");
    // Below the remembered order every unused field is offered.
    CategoryNode *listed = child(services, "1");
    open(e, listed);
    EXPECT_EQ(texts(listed), "Поставщик | Склад | Цена");

    // Needs no node. It clears the path and builds the tree anew, so the root is read from the
    // explorer again.
    EXPECT_TRUE(e.CategoryTreeCommand(7, nullptr));
    EXPECT_EQ(e.categoryPath(), "");
    EXPECT_EQ(e.root()->text, "Категории");
}

TEST_P(CategoryExplorerTest, NullsAreLeftOutAndUnfitValuesChangeNothing)
{
    db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = NULL WHERE COD_ARTIC IN ('A2', 'B1')");
    CategoryExplorer e(goodsFields());
    CategoryNode *root = e.BuildCategoryRoot();
    open(e, child(root, "Поставщик"));
    // With A2 and B1 emptied, two suppliers remain and no blank entry stands for the NULLs.
    EXPECT_EQ(texts(root), "АГРОТОРГ | КАНЦМИР");
    CategoryNode *agro = child(root, "АГРОТОРГ");
    open(e, agro);
    open(e, child(agro, "Цена"));
    CategoryNode *price = child(agro, "50");
    open(e, price);
    // A value typed into the tree that is no number: refused, tree kept.
    price->text = "пятьдесят";
    const QString before = texts(price);
    try {
        // Listing warehouses needs the price above as a condition, and "пятьдесят" fails there,
        // before the tree is changed.
        open(e, child(price, "Склад"));
        ADD_FAILURE() << "listed";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Значение «пятьдесят» не подходит к полю \"Цена\": нужно число");
    }
    EXPECT_EQ(texts(price), before);
    // The filter puts the path's values through the same check.
    EXPECT_THROW(e.ApplyCategoryFilter(price), mrl::Error);
}

MAREL_DB_ENGINES(CategoryExplorerTest);

} // namespace
