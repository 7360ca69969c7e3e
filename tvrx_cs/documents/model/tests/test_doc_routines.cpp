/*
 * Checks the helper routines around goods documents, first on plain values and an open document
 * without a database, then against a company database. The forced field writes share one rule:
 * they get past a field's read-only state and leave that state as they found it, even when the
 * write throws. The database cases pass their values as parameters, and they compare the columns
 * named by HeaderItems and RequisiteColumns with the real tables, so a change to either list has
 * to be matched in the schema.
 */
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "testing/CompanyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TEST(DocRoutinesTest, CommaListsAccountsAndTexts)
{
    // The expected number is the 1-based position where the whole item starts, and 0 means absent.
    // "A" in "AB,A" gives 4, because the "A" inside "AB" does not count. An empty item matches
    // only an empty place: in "A,,B" that is position 3.
    const std::tuple<const char *, const char *, int> lists[] = {
        {"A", "AB,A", 4}, {"A", "AB", 0}, {"AB", "AB,A", 1}, {"", "A,,B", 3}, {"", "A,B", 0}, {"B", "", 0},
    };
    for (const auto &[item, list, pos] : lists)
        EXPECT_EQ(InCommaList(item, list), pos) << item << " in " << list;
    // The account is padded to three digits and the part after the hyphen to two, so "41-1"
    // becomes "041-01". Blanks are dropped, a blank second part goes together with its hyphen, and
    // longer parts are not cut.
    const std::pair<const char *, const char *> accounts[] = {
        {"41-1", "041-01"}, {"41", "041"}, {"60- ", "060"}, {"1234-567", "1234-567"}, {" 7 - 3 ", "007-03"}, {"", "000"},
    };
    for (const auto &[text, normal] : accounts)
        EXPECT_EQ(NormalizeAccountCode(text), normal) << text;
    EXPECT_EQ(DoubleToSingleQuotes("ООО \"Зерно\""), "ООО 'Зерно'");
    EXPECT_EQ(MsgGoodsAlreadyInDoc("Сахар"), "Товар Сахар уже включен в документ. Изменить количество товара?");
    EXPECT_FALSE(TooManyScladsSelected(QString(255, '1')));
}

TEST(DocRoutinesTest, ForcedWritesKeepTheReadOnlyState)
{
    TGoodsDocument doc;
    doc.open();
    auto &lines = doc.lines(PageOutgoing);
    lines.append();
    auto &sign = lines.fieldByName("PRE_OO");
    SetFieldStrForced(sign, "  ОО  ");
    EXPECT_EQ(sign.asString(), "  ОО  ") << "blanks around a letter stay";
    // Text made only of blanks is stored as null, while the blanks around the letters above were
    // kept.
    SetFieldStrForced(sign, "   ");
    EXPECT_TRUE(sign.isNull());
    EXPECT_TRUE(sign.isReadOnly());
    EXPECT_THROW(sign.setValue("x"), mrl::Error);
    auto &qty = lines.fieldByName("KOLC_PREDM");
    qty.setReadOnly(true);
    SetFieldFloatForced(qty, 2.5);
    EXPECT_EQ(qty.asFloat(), 2.5);
    // 1.5e12 is beyond the range of a 32-bit integer, and the routine lets the field's error
    // through to the caller.
    EXPECT_THROW(SetFieldFloatForced(lines.fieldByName("ID_SCLAD"), 1.5e12), mrl::Error) << "the write fails";
    lines.fieldByName("ID_SCLAD").setReadOnly(true);
    EXPECT_THROW(SetFieldStrForced(lines.fieldByName("FASOVKA"), "много"), mrl::Error);
    // FASOVKA was writable before the failed write and has to be writable after it, so the state
    // is put back on the error path too.
    EXPECT_FALSE(lines.fieldByName("FASOVKA").isReadOnly()) << "and the state is still restored";
    EXPECT_TRUE(qty.isReadOnly());
    SetMemoName(lines, "Сахар-песок");
    // The first call posts the row. The second finds nothing being edited and must do nothing, so
    // callers need not check the state themselves.
    PostIfEditing(lines);
    PostIfEditing(lines);
    EXPECT_EQ(lines.fieldByName("memo_name").asString(), "Сахар-песок");
    EXPECT_FALSE(IsTableEmpty(lines));
    EXPECT_TRUE(IsTableEmpty(doc.lines(PageBill)));
}

class DocRoutinesDbTest : public marel::testing::CompanyDbTest {};

TEST_P(DocRoutinesDbTest, ConditionsAndObjectsOfTheDatabase)
{
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST) VALUES (1, 'Credit', '1')");
    const mrl::db::Params p{{"name", "Credit"}};
    const QString count = "SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_DESCR = :name";
    EXPECT_TRUE(CheckSQLCondition({count}, p, db()));
    // The quote and the DROP inside the value are compared as plain text, because the value is
    // bound to :name. The next check confirms that the table is still there.
    EXPECT_FALSE(CheckSQLCondition({count}, {{"name", "Нет'; DROP TABLE SCL_CONFIG; --"}}, db()));
    EXPECT_TRUE(db().catalogue().tableExists("SCL_CONFIG"));
    // A batch whose first result is not the closing one answers by it.
    EXPECT_FALSE(CheckSQLCondition({"UPDATE SCL_CONFIG SET CF_UST = '2' WHERE CF_DESCR = :name",
                                    "SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = :name", count},
                                   p, db()));
    // This also puts CF_UST back to '1' after the batch above set it to '2', and the
    // SQLMessageText check below reads that '1'.
    EXPECT_TRUE(CheckSQLCondition({"UPDATE SCL_CONFIG SET CF_UST = '1' WHERE CF_DESCR = :name"}, p, db()))
        << "no result: the closing SELECT 1";
    EXPECT_EQ(SQLMessageText("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = :name", p, db()), "1");
    EXPECT_THROW(OpenSQLQuery("SELECT NO_SUCH FROM SCL_CONFIG", {}, db()), mrl::Error);

    // "U" is the type code for a user table. Names are found in either case, and an unknown or
    // empty name gives an empty string instead of an error.
    EXPECT_EQ(GetSysObjectType("SCL_NAKL", db()), "U");
    EXPECT_EQ(GetSysObjectType("scl_move", db()), "U");
    EXPECT_EQ(GetSysObjectType("SCL_NAKL' OR '1'='1", db()), "");
    EXPECT_EQ(GetSysObjectType("", db()), "");
    EXPECT_TRUE(IsTableOrView("TMP_MOVE", db()));
    EXPECT_TRUE(ScmWaybillExists(db())) << "the orders family has it";
}

// The document tables hold what the entry window keeps, to the widths it keeps.
TEST_P(DocRoutinesDbTest, DocumentTablesHoldTheHeaderAndLineColumns)
{
    auto catalogue = db().catalogue();
    // An empty string in item.column means no column in that place and is skipped. A named column
    // has to exist both in SCL_NAKL and in SCL_ARCN.
    for (const THeaderItemInfo &item : HeaderItems())
        for (const char *column : item.column)
            if (*column) {
                EXPECT_TRUE(catalogue.columnExists("SCL_NAKL", column)) << column;
                EXPECT_TRUE(catalogue.columnExists("SCL_ARCN", column)) << column;
            }
    for (const TRequisiteColumn &c : RequisiteColumns()) {
        // ASSERT ends the test here, because asking for the length of a missing column would tell
        // nothing.
        ASSERT_TRUE(catalogue.columnExists("SCL_ADDN", c.column)) << c.column;
        // A length of -1 stands for a column without a limit, so it passes for any capacity.
        const int length = catalogue.columnMaxLength("SCL_ADDN", c.column);
        EXPECT_TRUE(length == -1 || length >= c.capacity) << c.column;
    }
    const auto move = catalogue.columns("SCL_MOVE");
    const auto archive = catalogue.columns("SCL_ARCM");
    // The loop indexes both lists with the same i, so the sizes must agree first. The order of the
    // columns counts as well as their names.
    ASSERT_EQ(move.size(), archive.size());
    for (qsizetype i = 0; i < move.size(); ++i)
        EXPECT_EQ(move[i].name.toUpper(), archive[i].name.toUpper());
    EXPECT_EQ(catalogue.columns("TMP_MOVE").size(), 31) << "one column per value of a staged line, and when it was staged";
    // 3000 of these letters take 6000 bytes in UTF-8, and all of them have to come back.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, PRIMECH_PO, IS_NALPROD) VALUES (1, :t, :n, 5)",
              {{"t", "Р"}, {"n", QString(3000, QChar(0x0416))}});
    EXPECT_EQ(db().scalar("SELECT PRIMECH_PO FROM SCL_NAKL").toString().size(), 3000) << "the note is a memo";
}

MAREL_DB_ENGINES(DocRoutinesDbTest);

} // namespace
