// The add-in parameters as "Настройки" edits them: a list parameter takes
// one of its allowed values, a typed one any text; only scm_parametrs'
// value is written.

#include "client/AddInParameters.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class AddInParametersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        const char *insert = "INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES (:n, :i, :v, :t)";
        db().exec(insert, {{"n", "А заголовок"}, {"i", "Title"}, {"v", "Сводка"}, {"t", 0}});
        db().exec(insert, {{"n", "Б закрывать"}, {"i", "Close"}, {"v", "Нет"}, {"t", 1}});
        db().exec(insert, {{"n", "В пустой список"}, {"i", "Bare"}, {"v", QVariant()}, {"t", 1}});
        for (const auto &[v, c] : {std::pair{"Да", "закрываются"}, std::pair{"Нет", "считаются"}})
            db().exec("INSERT INTO scm_values (INSIDE_NAME_NASTR, VALUE_NAME_NASTR, COMMENT) VALUES ('Close', :v, :c)",
                      {{"v", v}, {"c", c}});
    }
};

TEST_P(AddInParametersTest, AListParameterTakesAnAllowedValueAndATypedOneAnyText)
{
    TAddInParameters p(db());
    p.Open();
    TUpdatedADOQuery &q = p.Parameters();
    ASSERT_EQ(q.recordCount(), 3);

    // A typed parameter offers no list and is edited in place.
    EXPECT_FALSE(p.IsList());
    EXPECT_TRUE(p.Choices().isEmpty());
    q.edit();
    q.fieldByName(QStringLiteral("VALUE_NASTR")).setValue(QStringLiteral("Итоги"));
    q.post();

    q.next();
    ASSERT_TRUE(p.IsList());
    EXPECT_EQ(q.fieldByName(QStringLiteral("COMMENT")).asString(), "считаются");
    const QList<TAddInParameters::TChoice> choices = p.Choices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].value, "Да");
    p.SetChoice(0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("COMMENT")).asString(), "закрываются");

    q.next(); // a list without allowed values: nothing to choose
    EXPECT_TRUE(p.IsList());
    EXPECT_TRUE(p.Choices().isEmpty());

    EXPECT_EQ(rowsOf("SELECT INSIDE_NAME_NASTR, VALUE_NASTR FROM scm_parametrs ORDER BY NAME_NASTR"),
              "Title Итоги | Close Да | Bare ");
    EXPECT_EQ(rowsOf("SELECT VALUE_NAME_NASTR, COMMENT FROM scm_values ORDER BY VALUE_NAME_NASTR"),
              "Да закрываются | Нет считаются");

    // Rows are neither added nor removed.
    EXPECT_THROW(q.deleteRecord(), mrl::Error);
    q.append();
    q.fieldByName(QStringLiteral("INSIDE_NAME_NASTR")).setValue(QStringLiteral("New"));
    EXPECT_THROW(q.post(), mrl::Error);
    q.cancel();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM scm_parametrs").toInt(), 3);
}

MAREL_DB_ENGINES(AddInParametersTest);

} // namespace
} // namespace tvrx
