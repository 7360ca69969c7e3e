// The units of measure: written, renamed, emptied fields stored as NULL, an
// empty short name refused, and a deleted unit leaving the articles' names.

#include "stockmini/model/Units.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Saves, renames and deletes units against a real database and compares the whole EDIN_IZM table
// as one string after each step, cells parted by a space and rows by " | ".
class UnitsTest : public stockmini::testing::CustodyDbTest {
protected:
    // The dash stands for NULL, so an empty string stored in its place would not match.
    QString units() { return rowsOf("SELECT SIGNIFIC, COALESCE(FULLNAME, '-'), COALESCE(CODE, '-') FROM EDIN_IZM ORDER BY 1"); }
};

TEST_P(UnitsTest, UnitsAreWrittenRenamedAndDeleted)
{
    db().exec("DELETE FROM EDIN_IZM");
    SaveUnit(db(), {}, {"шт", "Штука", "796"});
    SaveUnit(db(), {}, {" кг ", "Килограмм", "166"});
    SaveUnit(db(), {}, {"рул", "", " "});
    EXPECT_EQ(units(), "кг Килограмм 166 | рул - - | шт Штука 796");
    SaveUnit(db(), "рул", {"т", "Тонна", "168"});
    EXPECT_EQ(units(), "кг Килограмм 166 | т Тонна 168 | шт Штука 796");
    // Sorted by short name the units are кг, т, шт, which puts the tonne at index 1.
    const stockmini::Unit tonne{"т", "Тонна", "168"};
    EXPECT_EQ(ReadUnits(db()).value(1), tonne);

    // Refused are a name of blanks, a rename of a unit that is not there and a name already taken;
    // the table compared afterwards is unchanged.
    const struct {
        const char *old, *name;
    } refused[] = {{"", " "}, {"нет", "м"}, {"", "шт"}};
    for (const auto &r : refused)
        EXPECT_ANY_THROW(SaveUnit(db(), r.old, {r.name, "x", "1"})) << r.name;
    EXPECT_EQ(units(), "кг Килограмм 166 | т Тонна 168 | шт Штука 796");

    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, EDIN_IZMER) VALUES ('A1', :w, 'Ящик',"
              " 'ТОВАР', 'шт')",
              {{"w", w}});
    DeleteUnit(db(), "шт");
    EXPECT_EQ(units(), "кг Килограмм 166 | т Тонна 168");
    EXPECT_EQ(rowsOf("SELECT EDIN_IZMER FROM SCL_ARTC WHERE COD_ARTIC = 'A1'"), "шт");
}

MAREL_DB_ENGINES(UnitsTest);

} // namespace
