// Edit and post steps as the windows call them: what they answer, and that
// a failing post is shown once and still reaches the caller.

#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

TEST(DataSetRoutines, EditAndPostAnswerWhetherTheSetWasOpen)
{
    // With no set at all the answer is false and nothing is thrown, while a closed set is an error
    // for EditDataSet.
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
    // The lambda refers to the local list, so the earlier responder is put back at the end, before
    // that list goes away.
    const TMessageResponder old = SetMessageResponder([&](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    mrl::data::DataSet goods;
    goods.addField("NAME", mrl::data::FieldType::String, 20);
    // Kept in a shared pointer so the test can exchange the hook while the set is using the
    // strategy.
    auto poster = std::make_shared<mrl::data::PostHooks>();
    poster->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Error(QStringLiteral("Нарушен ключ")); };
    goods.setPostStrategy(poster);
    goods.open();
    goods.append();
    EXPECT_THROW(PostDataSet(&goods), mrl::Error);
    EXPECT_EQ(shown, QStringList{"Нарушен ключ"});

    // The silent cancel is not shown.
    shown.clear();
    // The failed post left the appended record pending, so the next PostDataSet runs onInsert
    // again, now with the new hook.
    poster->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    EXPECT_THROW(PostDataSet(&goods), mrl::Abort);
    EXPECT_TRUE(shown.isEmpty());
    SetMessageResponder(old);
}

TEST(DataSetRoutines, SumsLocatesAndAsksAboutAnEditedRecord)
{
    mrl::data::DataSet pays;
    pays.addField("NAME", mrl::data::FieldType::String, 20);
    pays.addField("SUMMA", mrl::data::FieldType::Float);
    pays.open();
    EXPECT_EQ(SumQueryField(pays, "SUMMA"), 0.0);
    // The middle record has no sum and must count as nothing. Adding 0.1 and 0.2 as doubles gives
    // 0.30000000000000004, which the exact comparison below would reject; as 1000 + 2000
    // ten-thousandths the sum is 0.3.
    for (const auto &[name, sum] : {std::pair{"А", QVariant(0.1)}, {"Б", QVariant()}, {"В", QVariant(0.2)}}) {
        pays.append();
        pays.fieldByName("NAME").setValue(QString::fromUtf8(name));
        pays.fieldByName("SUMMA").setValue(sum);
        pays.post();
    }
    // Put in the middle so the check after the sum shows that walking the records returns to where
    // it began.
    pays.setRecNo(2);
    EXPECT_EQ(SumQueryField(pays, "SUMMA"), 0.3); // in ten-thousandths: no binary remainder
    EXPECT_EQ(pays.recNo(), 2);

    EXPECT_TRUE(LocateByFind(pays, "NAME", "В"));
    EXPECT_EQ(pays.recNo(), 3);
    // A search that finds nothing does not come back to record 3 but leaves the set at its end.
    EXPECT_FALSE(LocateByFind(pays, "NAME", "Г"));
    EXPECT_TRUE(pays.eof());

    // The field is found whatever the case and shown as it was declared. True means descending,
    // and an unknown field gives no caption.
    EXPECT_EQ(SortCaption(pays, "summa", true), "Cорт. по убыванию поле <SUMMA>");
    EXPECT_EQ(SortCaption(pays, "NAME", false), "Cорт. по возрастанию поле <NAME>");
    EXPECT_EQ(SortCaption(pays, "NONE", false), "");

    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        asked << r.text;
        return answer;
    });
    ConfirmPostOrCancel(pays, "Сохранить?"); // browsing: nothing asked
    pays.first();
    // Answered No, the edit is cancelled and the old name returns; answered Yes, it is posted.
    // With the call while browsing asking nothing, that makes two questions in all.
    pays.edit();
    pays.fieldByName("NAME").setValue(QStringLiteral("Я"));
    ConfirmPostOrCancel(pays, "Сохранить?");
    EXPECT_EQ(pays.fieldByName("NAME").asString(), "А");
    answer = QMessageBox::Yes;
    pays.edit();
    pays.fieldByName("NAME").setValue(QStringLiteral("Я"));
    ConfirmPostOrCancel(pays, "Сохранить?");
    EXPECT_EQ(pays.state(), mrl::data::DataSetState::Browse);
    EXPECT_EQ(pays.fieldByName("NAME").asString(), "Я");
    EXPECT_EQ(asked.size(), 2);
    SetMessageResponder(previous);
}

class DataSetRoutinesDb : public marel::testing::CompanyDbTest {};

TEST_P(DataSetRoutinesDb, DistinctValuesGetOneEmptyLineFirstAndOnlyPlainNames)
{
    // The table is made afresh in the test, which runs once for each database engine given by the
    // macro at the end.
    db().exec("CREATE TABLE T_KINDS (KIND VARCHAR(20))");
    for (const char *v : {"Б", "", "А", "Б"})
        db().exec("INSERT INTO T_KINDS (KIND) VALUES (:v)", {{"v", QString::fromUtf8(v)}});
    // The empty value is already among the rows, so asking for an empty line must not add a second
    // one. It comes first either way, and the repeated "Б" is listed once.
    EXPECT_EQ(DistinctValues(db(), "T_KINDS", "KIND", true), QStringList({"", "А", "Б"}));
    EXPECT_EQ(DistinctValues(db(), "T_KINDS", "KIND", false), QStringList({"", "А", "Б"}));
    db().exec("DELETE FROM T_KINDS WHERE KIND = ''");
    EXPECT_EQ(DistinctValues(db(), "T_KINDS", "KIND", true), QStringList({"", "А", "Б"}));
    // Unlike DistinctValues, this returns the rows as the query gives them, repeats included.
    EXPECT_EQ(StringsFromSql(db(), "SELECT KIND FROM T_KINDS WHERE KIND = 'Б'", false), QStringList({"Б", "Б"}));
    EXPECT_EQ(StringsFromSql(db(), "SELECT KIND FROM T_KINDS WHERE 1 = 0", true), QStringList({""}));
    // The name goes into the SQL text, so one that is not a plain identifier is refused. The count
    // shows that its second statement never ran: four rows less the one deleted above leave 3.
    EXPECT_THROW(DistinctValues(db(), "T_KINDS; DELETE FROM T_KINDS", "KIND", false), mrl::InternalError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_KINDS").toInt(), 3);
}

MAREL_DB_ENGINES(DataSetRoutinesDb);

} // namespace
} // namespace tvrx
