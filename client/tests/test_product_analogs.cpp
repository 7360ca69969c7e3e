// A product's analogues: added at the top priority, the same one twice
// refused with its message and one row left, re-prioritised and removed; a
// failure of another kind comes through and the list shows the database.

#include "client/ProductAnalogs.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class ProductAnalogsTest : public marel::testing::CompanyDbTest {
protected:
    int product(const char *article)
    {
        db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES (:a, :n)", {{"a", article}, {"n", QStringLiteral("Товар ") + article}});
        return db().scalar("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a", {{"a", article}}).toInt();
    }
    static QString listed(mrl::data::DataSet &ds)
    {
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName("pr_articul").asString() + ":" + ds.fieldByName("cpa_an_priority").asString();
        return rows.join(' ');
    }
};

TEST_P(ProductAnalogsTest, AddedOnceReprioritisedAndRemoved)
{
    const int main = product("M"), b = product("B"), c = product("C");
    TProductAnalogs analogs(db());
    analogs.Open(main);
    EXPECT_EQ(listed(analogs.List()), "");
    analogs.Add(b, "Товар B");
    analogs.Add(c, "Товар C");
    EXPECT_EQ(listed(analogs.List()), "B:1 C:1");
    try {
        analogs.Add(b, "Товар B");
        ADD_FAILURE() << "added twice";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Товар Товар B уже выбран как аналог");
    }
    EXPECT_EQ(listed(analogs.List()), "B:1 C:1");
    analogs.SetPriority(b, 2, "01.01.2027");
    EXPECT_EQ(listed(analogs.List()), "C:1 B:2");
    EXPECT_EQ(analogs.List().fieldByName("pr_articul").asString(), "B") << "the changed row stays current";
    analogs.Remove(c);
    EXPECT_EQ(listed(analogs.List()), "B:2");
    // A product that is not there: the database's own refusal, nothing listed that is not stored.
    EXPECT_THROW(analogs.Add(c + 1000, "Нет такого"), mrl::db::SqlError);
    EXPECT_EQ(listed(analogs.List()), "B:2");
}

MAREL_DB_ENGINES(ProductAnalogsTest);

} // namespace
} // namespace tvrx
