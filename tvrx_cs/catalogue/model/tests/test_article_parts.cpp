// Compositions of articles on both engines: the checks of a part, the
// refusal of circles, directly and through copying, and the copy itself.

#include "tvrx_cs/catalogue/model/ArticleParts.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "platform/base/Errors.h"

namespace {

using tvrx::ArticleKey;
using tvrx::ArticlePart;

// Runs the article composition functions against a small set of kits and compares the stored rows
// after each call. The fixture builds a chain in which B1 holds A2 and A2 holds A1, so both a
// direct circle and one through another kit can be tried. Rows put in by the fixture go straight
// to the table, while the calls under test pass through the checks of a part. Refusals are judged
// twice, by the message and by a full text dump of SCL_ARTC_PARTS that must equal the one taken
// before.
class ArticlePartsTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        // A2 is made of A1; B1 of A2 (so of A1 below it).
        put("A2", "A1", "1");
        put("B1", "A2", "1");
    }
    // Inserts the row directly, past the checks of SaveArticlePart, so a test can set up the
    // composition it needs. Kit and part both lie in the main warehouse.
    void put(const char *kit, const char *part, const char *spec, double quantity = 1)
    {
        goodstest::insertInto(db(), "SCL_ARTC_PARTS",
                              {{"COD_ARTIC_MAIN", QString::fromLatin1(kit)}, {"ID_SCLAD_MAIN", ids.main},
                               {"COD_ARTIC", QString::fromLatin1(part)}, {"ID_SCLAD", ids.main},
                               {"NUM_SPEC", QString::fromLatin1(spec)}, {"KOLCH", quantity}, {"IS_OPTION", false}});
    }
    ArticleKey key(const char *code) const { return {QString::fromLatin1(code), ids.main}; }
    ArticlePart part(const char *code, double quantity = 1) const
    {
        ArticlePart p;
        p.part = key(code);
        p.quantity = quantity;
        return p;
    }
    // The fixed order makes two dumps comparable as plain text: an added, lost or changed row
    // shows up as a difference.
    QString allParts()
    {
        return rowsOf("SELECT COD_ARTIC_MAIN, COD_ARTIC, NUM_SPEC, KOLCH FROM SCL_ARTC_PARTS"
                      " ORDER BY COD_ARTIC_MAIN, COD_ARTIC, NUM_SPEC");
    }
};

TEST_P(ArticlePartsTest, APartIsCheckedBeforeItIsWritten)
{
    // C1 gets a part here only so that the last case has a duplicate to hit.
    put("C1", "A1", "1");
    const QString before = allParts();
    struct Case {
        const char *what;
        const char *kit;
        const char *part; // empty: none chosen
        double quantity;
        const char *message;
    } cases[] = {
        {"no part chosen", "C1", "", 1, "Не выбран товар"},
        {"zero quantity", "C1", "A2", 0, "Количество должно быть положительным"},
        {"negative quantity", "C1", "A2", -2, "Количество должно быть положительным"},
        {"the kit itself", "A1", "A1", 1, "Товар \"Сахар\" не может входить в собственный состав"},
        {"a kit holding the kit", "A1", "A2", 1,
         "Товар \"Соль\" нельзя включить в состав товара \"Сахар\": товар \"Сахар\" уже входит в его состав"},
        {"two kits further down", "A1", "B1", 1,
         "Товар \"Доставка\" нельзя включить в состав товара \"Сахар\": товар \"Сахар\" уже входит в его состав"},
        {"a part already there", "C1", "A1", 3,
         "Товар \"Сахар\" уже присутствует в составе товара \"Ручка 'синяя' 100%\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            tvrx::SaveArticlePart(db(), key(c.kit), part(c.part, c.quantity));
            // ADD_FAILURE does not leave the test, so the table is still compared and the
            // remaining cases still run after a wrongly accepted part.
            ADD_FAILURE() << "saved";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A refusal must come before any write. A row left behind would also spoil the later
        // cases, which share one database.
        EXPECT_EQ(allParts(), before);
    }
}

TEST_P(ArticlePartsTest, PartsOutsideTheCircleAreWrittenAndChanged)
{
    // C1 may hold B1 (and so A1 below it); from then on A1 may not hold C1.
    tvrx::SaveArticlePart(db(), key("C1"), part("B1", 2));
    // The kit comes first and the part proposed for it second. C1 now leads to B1, then A2, then
    // A1, so putting C1 into A1 would close a circle. The reverse is false because A1 has no parts
    // of its own.
    EXPECT_TRUE(tvrx::PartLeadsBackToKit(db(), key("A1"), key("C1")));
    EXPECT_FALSE(tvrx::PartLeadsBackToKit(db(), key("C1"), key("A1")));
    ArticlePart changed = part("A1", 5);
    changed.numSpec = "2";
    changed.option = true;
    // The last argument is the row being replaced. The B1 row disappears and A1 takes its place,
    // so C1 ends with one part, not two.
    tvrx::SaveArticlePart(db(), key("C1"), changed, part("B1", 2));
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NUM_SPEC, KOLCH FROM SCL_ARTC_PARTS WHERE COD_ARTIC_MAIN = 'C1'"), "A1 2 5");
    const QList<ArticlePart> loaded = tvrx::LoadArticleParts(db(), key("C1"), "a.NAME_ARTIC");
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].name, "Сахар");
    EXPECT_TRUE(loaded[0].option);
    EXPECT_EQ(tvrx::DeleteArticlePart(db(), key("C1"), loaded[0]), 1);
    // A known column is matched without regard to case and returned in its own spelling. Any text
    // outside the known columns falls back to p.NUM_SPEC, so typed text does not reach ORDER BY.
    EXPECT_EQ(tvrx::ArticlePartSort("a.name_artic"), "a.NAME_ARTIC");
    EXPECT_EQ(tvrx::ArticlePartSort("p.KOLCH; DROP TABLE SCL_ARTC"), "p.NUM_SPEC");
}

TEST_P(ArticlePartsTest, CopyingTakesTheSourceCompositionOrNothing)
{
    put("C1", "A1", "7", 3);
    put("C1", "A2", "8");
    struct Case {
        const char *what;
        const char *kit;
        const char *source;
        const char *message; // null: copied
    } cases[] = {
        {"into a composition that has parts", "B1", "C1", "Копировать можно только в пустой состав товара"},
        {"a source holding the kit", "A1", "C1",
         "Товар \"Сахар\" не может входить в собственный состав"},
        {"a source whose part leads back", "A1", "B1",
         "Товар \"Соль\" нельзя включить в состав товара \"Сахар\": товар \"Сахар\" уже входит в его состав"},
    };
    // Taken after C1 has received its two parts, so the rows added for this test belong to the
    // expected state.
    const QString before = allParts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The source is given by its code alone; the warehouse is known only from the key of
            // the kit. A1 has no parts, so its two cases pass the empty-composition rule and fail
            // on the circle instead.
            tvrx::CopyArticleParts(db(), key(c.kit), QString::fromLatin1(c.source));
            ADD_FAILURE() << "copied";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(allParts(), before);
    }
    // Into an empty composition outside the circle: the numbers are kept.
    goodstest::insertInto(db(), "SCL_ARTC", {{"COD_ARTIC", QStringLiteral("D1")}, {"ID_SCLAD", ids.main},
                                             {"NAME_ARTIC", QStringLiteral("Набор")}});
    // The result is the number of rows copied. D1 is held by nothing, so both parts of C1 pass,
    // with numbers 7 and 8 and quantities 3 and 1 unchanged.
    EXPECT_EQ(tvrx::CopyArticleParts(db(), key("D1"), "C1"), 2);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NUM_SPEC, KOLCH FROM SCL_ARTC_PARTS WHERE COD_ARTIC_MAIN = 'D1'"
                     " ORDER BY COD_ARTIC"),
              "A1 7 3 | A2 8 1");
}

MAREL_DB_ENGINES(ArticlePartsTest);

} // namespace
