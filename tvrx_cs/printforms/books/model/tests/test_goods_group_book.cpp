// The goods groups book on both engines: codes, the "*" lock, the writes'
// messages by error kind, and the case-free search.

#include "tvrx_cs/printforms/books/model/GoodsGroupBook.h"

#include "tvrx_cs/printforms/books/model/tests/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using tvrx::TGoodsGroup;
using tvrx::TGoodsGroupBook;

TEST(GoodsGroupCode, TwoDigitsAtLeast)
{
    // 9 and 10 stand on either side of the padding limit; 123 shows that longer numbers are not
    // cut to two digits.
    const std::pair<int, const char *> cases[] = {{1, "01"}, {3, "03"}, {9, "09"}, {10, "10"}, {123, "123"}};
    for (const auto &[n, code] : cases)
        EXPECT_EQ(tvrx::FormatGroupCode(n), code) << n;
}

class GoodsGroupBookTest : public tvrx::testing::BooksDbTest {
protected:
    // Goes through a book that holds the right, so that a test can also build groups beneath a
    // starred one. Returns the new key.
    int add(int parent, const QString &name, const QString &code)
    {
        return book(true).Add({0, parent, name, code, true});
    }
    // Makes a new book on each call, so no state of one book carries over to the next check. The
    // flag is captured by value because the lambda is kept in the book after this function
    // returns.
    TGoodsGroupBook book(bool mayEditLocked = false) const
    {
        return TGoodsGroupBook(db(), [mayEditLocked] { return mayEditLocked; });
    }
};

TEST_P(GoodsGroupBookTest, LevelsAreReadWithTheTopLevelStoredAsNull)
{
    const int food = add(0, "Продукты", "01");
    const int juice = add(food, "Соки", "01");
    add(food, "Чай", "02");
    // Callers write 0 for the top level, but the row must hold NULL there; reading it back turns
    // the NULL into 0 again.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM msc_groupTvr WHERE gr_parent_id IS NULL"), "1");
    const QList<TGoodsGroup> top = book().Children(0);
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].descr, "Продукты");
    EXPECT_EQ(top[0].parentId, 0);
    EXPECT_EQ(book().Children(food).size(), 2);
    // The chain begins with 0, the root, and ends with the group itself. An id with no row gives
    // an empty list, not a chain of just the root.
    EXPECT_EQ(book().AncestorChain(juice), (QList<int>{0, food, juice}));
    EXPECT_TRUE(book().AncestorChain(juice + 100).isEmpty());
}

TEST_P(GoodsGroupBookTest, AStarCodeLocksItsSubtreeButNotItsSiblings)
{
    const int locked = add(0, "Склад", "*01");
    const int sibling = add(0, "Розница", "02");
    const int child = add(locked, "Полки", "01");
    const int grandchild = add(child, "Верхние", "01");
    // node is about changing the group itself or adding beneath it, level about adding beside it.
    // The starred group has level false because its siblings hang on the unlocked root; its
    // subgroup has level true because its siblings would fall inside the locked branch.
    struct Case {
        const char *what;
        int id;
        bool node, level;
    } cases[] = {
        {"the starred group", locked, true, false},
        {"its sibling", sibling, false, false},
        {"its subgroup", child, true, true},
        {"two levels down", grandchild, true, true},
        {"the root", 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(book().Locks(c.id).node, c.node);
        EXPECT_EQ(book().Locks(c.id).level, c.level);
        // With the right, the same ids are free on both counts, so the star alone locks nothing.
        EXPECT_FALSE(book(true).Locks(c.id).node);
        EXPECT_FALSE(book(true).Locks(c.id).level);
    }

    // The writes refuse what the window disables, and change nothing.
    const QString before = rowsOf("SELECT gr_id, gr_descr, gr_code FROM msc_groupTvr ORDER BY gr_id");
    const QString locked_text = tvrx::GoodsGroupLockedText();
    // The parent carries the star itself here. In the next call the parent's code is a plain "01"
    // and the star sits one level higher, so the refusal has to come from walking up the
    // ancestors.
    EXPECT_EQ(failure([&] { book().Add({0, locked, "Новая", "02", true}); }), locked_text);
    EXPECT_EQ(failure([&] { book().Add({0, child, "Новая", "02", true}); }), locked_text);
    EXPECT_EQ(failure([&] { book().Save({child, locked, "Полки 2", "01", true}); }), locked_text);
    EXPECT_EQ(failure([&] { book().Remove(grandchild); }), locked_text);
    EXPECT_EQ(rowsOf("SELECT gr_id, gr_descr, gr_code FROM msc_groupTvr ORDER BY gr_id"), before);
    EXPECT_NO_THROW(book().Add({0, sibling, "Кассы", "01", true}));
    // The same save that was refused above passes once the user has the right, so it was the lock
    // that stopped it and not the data.
    EXPECT_NO_THROW(book(true).Save({child, locked, "Полки 2", "01", true}));
    EXPECT_EQ(book().Group(child)->descr, "Полки 2");
}

TEST_P(GoodsGroupBookTest, FailedWritesSayWhatWasWrongAndKeepTheRows)
{
    const int top = add(0, "Напитки", "01");
    const int sub = add(top, "Соки", "01");
    // Each case breaks one rule and leaves the rest valid, so that the message can be tied to it.
    // A code of two spaces counts as missing, and 256 letters are one over the limit, with only
    // the beginning of the text quoted in the message.
    struct Case {
        const char *what;
        std::function<void(TGoodsGroupBook &)> write;
        const char *message;
    } cases[] = {
        {"a group with subgroups", [&](TGoodsGroupBook &b) { b.Remove(top); }, "Удалить нельзя есть подгруппы!"},
        {"no code", [&](TGoodsGroupBook &b) { b.Add({0, top, "Морсы", "  ", true}); },
         "Значение поля 'код' должно быть заполнено!"},
        {"no name", [&](TGoodsGroupBook &b) { b.Add({0, top, "", "02", true}); },
         "Значение поля 'название' должно быть заполнено!"},
        {"a name cleared", [&](TGoodsGroupBook &b) { b.Save({sub, top, "", "01", true}); },
         "Значение поля 'название' должно быть заполнено!"},
        {"a name too long", [&](TGoodsGroupBook &b) { b.Add({0, top, QString(256, u'я'), "02", true}); },
         "Текст длиннее 255 символов: яяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяяя"},
    };
    const QString before = rowsOf("SELECT gr_id, gr_parent_id, gr_descr, gr_code FROM msc_groupTvr ORDER BY gr_id");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TGoodsGroupBook b = book();
        // A write that wrongly succeeds gives "no error", which matches none of the messages, so a
        // refusal that fails to come is noticed too.
        EXPECT_EQ(failure([&] { c.write(b); }), c.message);
    }
    EXPECT_EQ(rowsOf("SELECT gr_id, gr_parent_id, gr_descr, gr_code FROM msc_groupTvr ORDER BY gr_id"), before);

    // A parent deleted meanwhile is no "duplicate": the failure's own text.
    db().exec("DELETE FROM msc_groupTvr WHERE gr_id = :id", {{"id", sub}});
    // The exact text is left open, since it is the failure's own. It only has to be an error and
    // must not be the message for a repeated value.
    const QString orphan = failure([&] { book().Add({0, sub, "Морсы", "02", true}); });
    EXPECT_NE(orphan, "Такое значение уже есть ");
    EXPECT_NE(orphan, "no error");
    EXPECT_EQ(failure([&] { book().Save({sub, top, "Соки", "01", true}); }), "Группа удалена другим пользователем");
    // Refused at the start of the test because of its subgroup; with that row deleted, the same
    // call goes through.
    EXPECT_NO_THROW(book().Remove(top));
}

TEST_P(GoodsGroupBookTest, SearchIsCaseFreeWithWildcardsAsLetters)
{
    // The names come in near pairs. With "%" as a wildcard, "50%" would also find "Скидка 500",
    // and with "_" as one, "е_з" would also find "Кофе-зерно"; each count would be 2 instead of 1.
    const int a = add(0, "Напитки", "01");
    const int b = add(0, "Скидка 50%", "02");
    add(0, "Скидка 500", "03");
    add(0, "Кофе_зерно", "04");
    add(0, "Кофе-зерно", "05");
    const int deep = add(b, "напитки", "01");
    struct Case {
        const char *what;
        const char *text;
        bool exact;
        int count;
    } cases[] = {
        {"anywhere, another case", "ПИТК", false, 2},
        {"exact, another case", "НАПИТКИ", true, 2},
        {"exact needs all of it", "Напит", true, 0},
        {"a percent sign is a letter", "50%", false, 1},
        {"an underscore is a letter", "е_з", false, 1},
        {"nothing", "Чай", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(book().CountLike(c.text, c.exact), c.count);
    }
    // Two groups of one name: the one with the greater parent is revealed.
    const TGoodsGroupBook::TFound found = book().Find("напитки", true);
    // The first namesake has parent 0 and the second has parent b, so the second comes last by
    // parent id and becomes the target.
    EXPECT_EQ(found.target, deep);
    EXPECT_EQ(found.lines, (QStringList{QStringLiteral("Напитки\t%1\\0").arg(a),
                                        QStringLiteral("напитки\t%1\\%2").arg(deep).arg(b)}));
    // This is the path a tree has to open, from the root down, to show the group that was found.
    EXPECT_EQ(book().AncestorChain(found.target), (QList<int>{0, b, deep}));
}

MAREL_DB_ENGINES(GoodsGroupBookTest);

} // namespace
