// Goods-kind properties: the name cache, the VID_TOVR_PR card's row with the
// table's own columns, and the book's commands.

#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// The lookup passed in notes each kind it is asked for, so `asked` tells the Get calls that
// reached it from those the cache answered. Two early calls for K1 leave one entry.
TEST(BooksVidTovrNames, EachKindIsLookedUpOnceWhileItStaysInTheRing)
{
    QStringList asked;
    tvrx::TVidTovrPropNames names([&](const QString &kind) -> std::optional<QString> {
        asked << kind;
        return kind == "K0" ? QString() : "имя " + kind;
    });
    EXPECT_EQ(names.Get("K1"), "имя K1");
    EXPECT_EQ(names.Get("K1"), "имя K1");
    // A null string inside the optional is a successful answer with an empty name; lookups go on
    // after it, unlike after nullopt.
    EXPECT_EQ(names.Get("K0"), "");
    EXPECT_EQ(names.Get("K1"), "имя K1");
    EXPECT_EQ(names.Get("  "), "");
    EXPECT_EQ(asked, (QStringList{"K1", "K0"}));

    // 256 more kinds push K1 out of the ring: it is looked up again.
    for (int i = 2; i <= 257; ++i)
        names.Get(QStringLiteral("K%1").arg(i));
    // K2 to K257 are 256 kinds, so K200 is still held while K1, read before them, has to be asked
    // for again.
    asked.clear();
    EXPECT_EQ(names.Get("K200"), "имя K200");
    EXPECT_EQ(names.Get("K1"), "имя K1");
    EXPECT_EQ(asked, QStringList{"K1"});
}

TEST(BooksVidTovrNames, AFailedLookupSwitchesTheLookupsOff)
{
    int calls = 0;
    tvrx::TVidTovrPropNames names([&](const QString &) -> std::optional<QString> {
        ++calls;
        return std::nullopt;
    });
    // The nullopt for A turns lookups off, so B comes back empty without a second call.
    EXPECT_EQ(names.Get("A"), "");
    EXPECT_EQ(names.Get("B"), "");
    EXPECT_EQ(calls, 1);
}

class BooksVidTovrTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must stop too
        // before it touches the database.
        if (IsSkipped())
            return;
        // The answer about the table's existence is remembered between calls; dropping it here and
        // in TearDown keeps one test's database from answering for another's.
        tvrx::ForgetHasVidTovrPr();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD) VALUES ('A-1', 1)");
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ОБУВЬ'), ('ОДЕЖДА')");
    }
    void TearDown() override
    {
        tvrx::ForgetHasVidTovrPr();
        CompanyDbTest::TearDown();
    }
    // Not part of SetUp, because one test first needs the table absent and another creates it with
    // different columns.
    void createPr()
    {
        db().exec("CREATE TABLE VID_TOVR_PR (VID_TOVR varchar(20) NOT NULL PRIMARY KEY, Артикул varchar(20),"
                  " РАЗМЕР varchar(10), WEIGHT float)");
    }
};

TEST_P(BooksVidTovrTest, TheCardsRowIsInsertedOrEditedWithTheTablesOwnColumns)
{
    EXPECT_FALSE(tvrx::HasVidTovrPr(db()));
    // Without this the "no table" answer just given would still stand after createPr.
    tvrx::ForgetHasVidTovrPr();
    createPr();
    EXPECT_TRUE(tvrx::HasVidTovrPr(db()));

    {
        tvrx::TVidTovrPrRow cancelled(db(), "ОБУВЬ");
        EXPECT_TRUE(cancelled.isNew());
        cancelled.dataSet().fieldByName("РАЗМЕР").setValue("42");
        cancelled.dataSet().cancel();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VID_TOVR_PR").toInt(), 0) << "cancelling inserts nothing";

    {
        tvrx::TVidTovrPrRow row(db(), "ОБУВЬ");
        mrl::data::SqlDataSet &ds = row.dataSet();
        EXPECT_TRUE(ds.fieldByName("VID_TOVR").isReadOnly());
        EXPECT_THROW(ds.fieldByName("VID_TOVR").setValue("X"), mrl::Error);
        ds.fieldByName("Артикул").setValue("NO-SUCH");
        ds.fieldByName("WEIGHT").setValue(1.5);
        ds.post();
        // The unknown article is posted all the same; it gives a warning text, not a refusal.
        EXPECT_EQ(tvrx::VidTovrArticleWarning(db(), ds), "Артикула NO-SUCH нет в справочнике");
    }
    {
        tvrx::TVidTovrPrRow row(db(), "ОБУВЬ");
        // The posted row is found again by its kind, so this is an edit, and the WEIGHT of 1.5
        // that it leaves alone survives.
        EXPECT_FALSE(row.isNew());
        row.dataSet().fieldByName("Артикул").setValue("A-1");
        row.dataSet().post();
        EXPECT_EQ(tvrx::VidTovrArticleWarning(db(), row.dataSet()), "");
    }
    EXPECT_EQ(db().scalar("SELECT Артикул FROM VID_TOVR_PR WHERE VID_TOVR = 'ОБУВЬ'").toString(), "A-1");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT WEIGHT FROM VID_TOVR_PR").toDouble(), 1.5);
}

TEST_P(BooksVidTovrTest, AColumnThatIsNotAPlainIdentifierIsRefused)
{
    db().exec("CREATE TABLE VID_TOVR_PR (VID_TOVR varchar(20) NOT NULL PRIMARY KEY, \"a b\" varchar(10))");
    EXPECT_THROW(tvrx::TVidTovrPrRow(db(), "ОБУВЬ"), mrl::Error);
}

TEST_P(BooksVidTovrTest, PropertyNamesAndTheBooksCommands)
{
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME) VALUES ('ОБУВЬ', 'Размер')");
    EXPECT_EQ(tvrx::ReadVidTovrPropName(db(), "ОБУВЬ"), std::optional<QString>("Размер"));
    // A kind with no property row gives an engaged, empty optional, which the name cache does not
    // take for a failure.
    EXPECT_EQ(tvrx::ReadVidTovrPropName(db(), "ОДЕЖДА"), std::optional<QString>(""));

    tvrx::AddVidTovr(db(), "ИГРУШКИ");
    EXPECT_THROW(tvrx::AddVidTovr(db(), "ОБУВЬ"), mrl::db::SqlError);
    tvrx::DeleteVidTovr(db(), "ОБУВЬ");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VID_TOVR_PROP").toInt(), 0);
    // Two kinds from SetUp plus one added minus one deleted leaves 2; the deleted kind's property
    // row went with it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VID_TOVR").toInt(), 2);
}

MAREL_DB_ENGINES(BooksVidTovrTest);

} // namespace
