// Edit and post steps as the windows call them: what they answer, and that
// a failing post is shown once and still reaches the caller.

#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

TEST(DataSetRoutines, EditAndPostAnswerWhetherTheSetWasOpen)
{
    EXPECT_FALSE(EditDataSet(nullptr));
    EXPECT_FALSE(PostDataSet(nullptr));

    mrl::data::DataSet goods;
    goods.addField("NAME", mrl::data::FieldType::String, 20);
    EXPECT_THROW(EditDataSet(&goods), mrl::Error); // a closed set cannot be edited
    goods.open();
    goods.append();
    goods.fieldByName("NAME").setValue(QStringLiteral("Мыло"));
    goods.post();
    EXPECT_TRUE(EditDataSet(&goods));
    goods.fieldByName("NAME").setValue(QStringLiteral("Соль"));
    EXPECT_TRUE(PostDataSet(&goods));
    EXPECT_EQ(goods.fieldByName("NAME").asString(), "Соль");
}

TEST(DataSetRoutines, AFailingPostIsShownOnceAndPassedOn)
{
    QStringList shown;
    const TMessageResponder old = SetMessageResponder([&](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    mrl::data::DataSet goods;
    goods.addField("NAME", mrl::data::FieldType::String, 20);
    auto poster = std::make_shared<mrl::data::PostHooks>();
    poster->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Error(QStringLiteral("Нарушен ключ")); };
    goods.setPostStrategy(poster);
    goods.open();
    goods.append();
    EXPECT_THROW(PostDataSet(&goods), mrl::Error);
    EXPECT_EQ(shown, QStringList{"Нарушен ключ"});

    // The silent cancel is not shown.
    shown.clear();
    poster->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    EXPECT_THROW(PostDataSet(&goods), mrl::Abort);
    EXPECT_TRUE(shown.isEmpty());
    SetMessageResponder(old);
}

} // namespace
} // namespace tvrx
