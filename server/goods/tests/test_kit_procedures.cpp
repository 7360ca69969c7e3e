// The kit writes refuse a login denied "corr_scl_cmpl" whatever its client
// allows, and change nothing then.

#include "server/documents/tests/DocumentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/QStringPrinter.h"

namespace {

// Each test gets its own fixture object, and the tests compare the kit table as a whole instead of
// looking at single rows.
class KitProceduresTest : public docs_testing::DocumentsDbTest {
protected:
    // Lists each line of each kit as comparable text. The sort covers name, article and warehouse,
    // so the order does not hang on how the engine returns rows and two readings can be compared
    // directly.
    QString kits() { return rowsOf("SELECT NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD FROM SCL_CMPL ORDER BY 1, 2, 4"); }
};

TEST_P(KitProceduresTest, RefusedToALoginDeniedTheRight)
{
    // This line gives the denied calls something to change, delete, rename or copy, so an
    // unchanged table means more than an empty one would.
    db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES ('Набор', 'A', 2, :s)",
              {{"s", sclad[0]}});
    const QString before = kits();
    const QString clerk = addClerkDenied(QStringLiteral("corr_scl_cmpl"), QStringLiteral("Комплекты"), "pc-1");
    mrl::db::Database conn = connectAs(clerk, "pc-1");
    const struct {
        const char *procedure;
        mrl::db::Params params;
    } calls[] = {
        {"I_KIT_ADD_GOODS", {{"kit", "Набор"}, {"artic", "B"}, {"id_sclad", sclad[0]}}},
        {"I_KIT_SET_ROW", {{"kit", "Набор"}, {"artic", "A"}, {"old_sclad", sclad[0]}, {"kolch", 5}, {"id_sclad", sclad[0]}}},
        {"I_KIT_DEL_ROW", {{"kit", "Набор"}, {"artic", "A"}, {"id_sclad", sclad[0]}}},
        {"I_KIT_DELETE", {{"kit", "Набор"}, {"str_id", ""}}},
        {"I_KIT_RENAME", {{"n_old", "Набор"}, {"n_new", "Подарок"}, {"str_id", ""}}},
        {"I_KIT_COPY", {{"kit", "Набор"}}},
    };
    // ADD_FAILURE records the failure without throwing, so one call that gets through does not
    // hide the results of the calls after it.
    for (const auto &c : calls) {
        SCOPED_TRACE(c.procedure);
        try {
            mrl::db::callProcedure(conn, QString::fromLatin1(c.procedure), c.params);
            ADD_FAILURE() << "written for a denied login";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Изменение комплектов товаров Вам запрещено");
        }
    }
    // Read once after all six calls and through db(), not the clerk's connection, so a write by
    // any of them would show here.
    EXPECT_EQ(kits(), before);
    // The owner's rename of the same kit goes through.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_KIT_RENAME", {{"n_old", "Набор"}, {"n_new", "Подарок"}, {"str_id", ""}})
                  .output("rows")
                  .toInt(),
              1);
}

MAREL_DB_ENGINES(KitProceduresTest);

} // namespace
