// A built-in form read as the codec's tree: its program labels in stream
// order with their captions, found by the template's name in any case.

#include "platform/print/FormResourceTree.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltInFormTree, TheLabelsOfABillInStreamOrder)
{
    QStringList names;
    QString first;
    mrl::print::WalkComponentsOfClass(mrl::print::ReadFormResourceTree("chet1"), "TProgLabel",
                                      [&](const QString &name, const QString &caption) {
                                          if (names.isEmpty())
                                              first = caption;
                                          names << name;
                                      });
    ASSERT_EQ(names.size(), 29);
    EXPECT_EQ(names.first(), "OwnFirm");
    EXPECT_EQ(first, "<<Query1@ParamsByName('kind', 'Я')>>");
    EXPECT_EQ(names.indexOf("LTitle4"), 1);
}

} // namespace
