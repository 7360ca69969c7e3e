// The display defaults of a window's fields and the links of child windows.

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "clientui/DefaultFields.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::data::DataSet;
using mrl::data::FieldType;

// The defaults are checked through three stages in one test: the same fields changed by hand, then
// fields made anew, then a window with no data sets at all.
TEST(DefaultFieldsTest, RestoresWhatWasShownWhenRemembered)
{
    QObject form;
    auto *frame = new QObject(&form); // a data module or frame owned by the form
    auto *docs = new DataSet(&form);
    // This set is a grandchild of the form, so Remember has to go through all descendants and not
    // only the direct children.
    auto *lines = new DataSet(frame);
    docs->addField("NUM", FieldType::Integer).setDisplayLabel("Номер");
    docs->addField("NAME", FieldType::String, 40);
    docs->addField("SUM", FieldType::Currency);
    lines->addField("QTY", FieldType::Float);

    TDefaultFields defaults;
    defaults.Remember(&form);
    defaults.Remember(&form); // again: nothing twice
    // Three fields of docs and one of lines. A second Remember that added them again would give 8.
    ASSERT_EQ(defaults.Count(), 4);

    // The user rearranges the columns.
    docs->fieldByName("SUM").setIndex(0);
    docs->fieldByName("NUM").setDisplayLabel("№");
    docs->fieldByName("NAME").setVisible(false);
    docs->fieldByName("NAME").setDisplayWidth(5);
    lines->fieldByName("QTY").setVisible(false);

    defaults.RestoreAll();
    // Moving SUM to index 0 made the order SUM, NUM, NAME; the restored one is NUM, NAME, SUM.
    EXPECT_EQ(docs->field(0).name(), "NUM");
    EXPECT_EQ(docs->field(2).name(), "SUM");
    EXPECT_EQ(docs->fieldByName("NUM").displayLabel(), "Номер");
    EXPECT_TRUE(docs->fieldByName("NAME").isVisible());
    // No width was ever set by hand, so the default that comes back is the declared size of the
    // text field, 40.
    EXPECT_EQ(docs->fieldByName("NAME").displayWidth(), 40);
    EXPECT_TRUE(lines->fieldByName("QTY").isVisible());

    // Fields made again are found by their names; a field that is gone is skipped.
    docs->clearFields();
    // The new fields come in another order and without NAME. NUM gets back its remembered label
    // although it was made without one, while SUM never had a label and shows its name.
    docs->addField("SUM", FieldType::Currency);
    docs->addField("NUM", FieldType::Integer);
    defaults.RestoreAll();
    EXPECT_EQ(docs->fieldByName("NUM").displayLabel(), "Номер");
    EXPECT_EQ(docs->fieldByName("SUM").displayLabel(), "SUM");

    TDefaultFields none;
    QObject empty;
    none.Remember(&empty);
    EXPECT_EQ(none.Count(), 0);
    none.RestoreAll();
}

TEST(ServerManagerTest, KeysOfZeroMatchAnything)
{
    struct Case {
        int linkKey1, linkKey2, key1, key2;
        bool matches;
    } cases[] = {
        {5, 0, 5, 7, true}, {5, 0, 6, 7, false}, {5, 0, 0, 0, true}, {5, 3, 5, 4, false}, {0, 0, 9, 9, true},
    };
    // A zero on either side is a wildcard for that key alone: link {5, 0} accepts 5,7 but refuses
    // 6,7, because the first keys still differ.
    for (const Case &c : cases)
        EXPECT_EQ(ServerLinkMatches(TServerLink{nullptr, c.linkKey1, c.linkKey2}, c.key1, c.key2), c.matches)
            << c.linkKey1 << "," << c.linkKey2 << " vs " << c.key1 << "," << c.key2;

    TServerManager manager;
    QWidget a;
    QWidget b;
    manager.AddLink(&a, 1, 1);
    // The pointer is compared again at the end, so a link has to keep its address while others are
    // added and removed.
    TServerLink *kept = manager.AddLink(&b, 1, 1);
    manager.AddLink(&a, 2, 5);
    manager.AddLink(&a, 1, 9);
    // Key 0 stands for any second key, so both (1, 1) and (1, 9) of this window go. Its (2, 5)
    // stays, and so does the (1, 1) of the other window, which makes 2.
    manager.RemoveMatchingLinks(&a, 1, 0);
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.FindFirstLink(&a)->key1, 2);
    EXPECT_EQ(manager.FindNextLink(&a, manager.FindFirstLink(&a)), nullptr);
    manager.RemoveFormLinks(&a);
    manager.RemoveFormLinks(&a); // a window without links: nothing happens
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.FindFirstLink(&b), kept);
}

} // namespace
} // namespace tvrx
