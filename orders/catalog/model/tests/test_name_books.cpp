// The price names and manufacturers: new rows take the id of their insert,
// a name given twice or a row still used is refused with its message and
// nothing changes, the manufacturers' empty name stays out of sight.

#include "orders/catalog/model/NameBooks.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Takes both name books, manufacturers and price names, through the same additions, then tries
// deletes on the manufacturers. Refusals arrive as mrl::Error, and attempt() turns them into a
// string, "ok" meaning success, so the test can go on after a refused post. Edits go through the
// book's dataset, while the outcome is read back from the tables by SQL.
class NameBooksTest : public marel::testing::CompanyDbTest {
protected:
    QString attempt(const std::function<void()> &step)
    {
        try {
            step();
            return "ok";
        } catch (const mrl::Error &e) {
            return e.message();
        }
    }
};

TEST_P(NameBooksTest, NamesAreOnceAndUsedOnesStay)
{
    // The empty name is seeded to be hidden: the book lists only "BOSCH | MANN", yet the row stays
    // in the table, so the last query's text begins with " | ".
    db().exec("INSERT INTO CRM_MANUFACTURE (MN_NAME) VALUES (''), ('BOSCH'), ('MANN')");
    db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, pr_mn_id) SELECT 'A', 'A', MN_ID FROM CRM_MANUFACTURE WHERE MN_NAME = 'MANN'");
    const struct {
        TNameBook book;
        const char *table, *name;
        const char *shown;
    } books[] = {{TNameBook::Manufacturers, "CRM_MANUFACTURE", "MN_NAME", "BOSCH | MANN"},
                 {TNameBook::PriceNames, "SCM_PRICENAME", "PRN_NAME", ""}};
    for (const auto &b : books) {
        SCOPED_TRACE(b.table);
        TNameBookDM dm(db(), b.book);
        tvrx::TUpdatedADOQuery &rows = dm.Rows();
        const QString name = QLatin1String(b.name);
        QStringList shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown << rows.fieldByName(name).asString();
        EXPECT_EQ(shown.join(" | "), b.shown);
        const auto add = [&](const QString &text) {
            return attempt([&] {
                rows.append();
                rows.fieldByName(name).setValue(text);
                try {
                    rows.post();
                } catch (...) {
                    // The pending row is dropped before the error goes on to attempt(), so the
                    // next append starts afresh.
                    rows.cancel();
                    throw;
                }
            });
        };
        // Outer spaces are trimmed: "  Henkel " is stored as "Henkel", which is why the next
        // addition counts as a duplicate.
        EXPECT_EQ(add("  Henkel "), "ok");
        // The id is read from the current row straight after the post, without reopening the book.
        EXPECT_GT(rows.fieldByName(b.book == TNameBook::Manufacturers ? "MN_ID" : "PRN_ID").value().toInt(), 0);
        EXPECT_EQ(add("Henkel"), "Наименование «Henkel» уже есть");
        EXPECT_EQ(add(" "), "Поле < Наименование > должно быть не пустым.");
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Henkel'").arg(QLatin1String(b.table), name)), "1");
    }
    // A used manufacturer stays; an unused one goes.
    TNameBookDM makers(db(), TNameBook::Manufacturers);
    ASSERT_TRUE(makers.Rows().locate("MN_NAME", QStringLiteral("MANN")));
    EXPECT_EQ(attempt([&] { makers.Rows().deleteRecord(); }), "«MANN» используется, удалить нельзя");
    ASSERT_TRUE(makers.Rows().locate("MN_NAME", QStringLiteral("BOSCH")));
    // No product refers to BOSCH, so nothing holds it back.
    EXPECT_EQ(attempt([&] { makers.Rows().deleteRecord(); }), "ok");
    EXPECT_EQ(rowsOf("SELECT MN_NAME FROM CRM_MANUFACTURE ORDER BY MN_NAME"), " | Henkel | MANN");
}

MAREL_DB_ENGINES(NameBooksTest);

} // namespace
} // namespace orders
