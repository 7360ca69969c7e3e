// The manager's marks on both engines: the attention mark and the groups
// written for several articles at once or not at all, the kind row made
// once, and the settings bits.

#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

namespace {

using tvrx::MarkKind;

// Runs on the goods fixture with the mark tables added. The property codes seen in the tests are
// 1048576 for attention, 2097152 for substitutes and 2097153 for same-type goods.
class ProductMarksTest : public goodstest::GoodsExtrasDbTest {
protected:
    // Writes of the article Code into ArtcPropValues fail from now on.
    void failWritesOf(const QString &code)
    {
        // PostgreSQL needs a trigger function, while SQLite takes the body in the trigger itself.
        // The code is pasted into the text because a trigger definition takes no bound parameters,
        // so it must hold no quotes. The SQLite trigger watches inserts only: pass an article that
        // has no mark yet.
        if (isPostgres()) {
            db().exec(QStringLiteral("CREATE OR REPLACE FUNCTION mrl_marks_fail() RETURNS trigger AS $$ BEGIN"
                                     " IF NEW.cod_artic = '%1' THEN RAISE EXCEPTION 'injected'; END IF; RETURN NEW;"
                                     " END $$ LANGUAGE plpgsql")
                          .arg(code));
            db().exec("CREATE TRIGGER mrl_marks_fail BEFORE INSERT OR UPDATE ON ArtcPropValues FOR EACH ROW"
                      " EXECUTE FUNCTION mrl_marks_fail()");
        } else {
            db().exec(QStringLiteral("CREATE TRIGGER mrl_marks_fail BEFORE INSERT ON ArtcPropValues"
                                     " WHEN NEW.COD_ARTIC = '%1' BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(code));
        }
    }
    // Rows are joined with " | " and cells with a space. A NULL leaves its cell blank, so "A1
    // Сладкое" with two spaces means that ValueInt is NULL.
    QString marks(int code)
    {
        return rowsOf("SELECT COD_ARTIC, ValueInt, ValueChar FROM ArtcPropValues WHERE PropCode = :c ORDER BY COD_ARTIC",
                      {{"c", code}});
    }
};

TEST_P(ProductMarksTest, AttentionIsSetAndRemovedForTheWholeList)
{
    const tvrx::MarkChange set = tvrx::SetAttentionMark(db(), {"A1", "C1"}, true, "Петров");
    EXPECT_EQ(set.rows, 2);
    EXPECT_TRUE(set.when.isValid());
    EXPECT_EQ(marks(1048576), "A1 1 Петров | C1 1 Петров");
    // The kind row did not exist before; the first mark of a kind creates it together with the
    // article rows.
    EXPECT_EQ(rowsOf("SELECT CODE, Description, ValueType FROM ArtcPropTypes"), "1048576 Внимание! I");
    // Again by another user: the rows are renewed, the kind row stays one.
    tvrx::SetAttentionMark(db(), {"C1"}, true, "Иванова", "Другое имя");
    // Only C1 changes hands. The other kind name given with that call does not rename a kind row
    // that already exists.
    EXPECT_EQ(marks(1048576), "A1 1 Петров | C1 1 Иванова");
    EXPECT_EQ(tvrx::MarkKindName(db(), MarkKind::Attention), "Внимание!");
    // The count is of rows really removed: B1 never had the mark, so two articles give 1.
    EXPECT_EQ(tvrx::SetAttentionMark(db(), {"A1", "B1"}, false, "Петров").rows, 1);
    EXPECT_EQ(marks(1048576), "C1 1 Иванова");
    // A row removed meanwhile: nothing is affected.
    EXPECT_EQ(tvrx::SetAttentionMark(db(), {"A1"}, false, "Петров").rows, 0);
}

TEST_P(ProductMarksTest, AFailingArticleLeavesEveryArticleAsItWas)
{
    // A1 is marked before the trigger is made, so there is an earlier state that the failed call
    // has to leave intact.
    tvrx::SetAttentionMark(db(), {"A1"}, true, "Петров");
    const QString before = marks(1048576);
    failWritesOf("C2");
    // The statement of the third article fails: the first two stay unmarked.
    EXPECT_THROW(tvrx::SetAttentionMark(db(), {"C1", "A2", "C2"}, true, "Сидоров"), mrl::Error);
    EXPECT_EQ(marks(1048576), before);
    EXPECT_THROW(tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "Все", {"A1", "C1", "C2"}, "A1", true),
                 mrl::Error);
    // The failed call was also the first for this kind, so the kind row it would have created must
    // be undone with the article rows.
    EXPECT_EQ(marks(2097152), "");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM ArtcPropTypes WHERE CODE = 2097152"), "0");
}

TEST_P(ProductMarksTest, GroupsTakeTheListedGoodsOncePerArticle)
{
    // A1 lies in two warehouses, X9 in none.
    // Rows: article, stay-shown flag (blank for NULL), group.
    auto g = tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "  Сладкое ", {"A1", "A2", "X9"}, "A2", true);
    // Two of three: A1 counts once in spite of its two warehouses, and X9 is passed over because
    // no warehouse has it. The spaces around the group name are trimmed before it is stored.
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(marks(2097152), "A1  Сладкое | A2 1 Сладкое");
    EXPECT_EQ(rowsOf("SELECT Description, ValueType FROM ArtcPropTypes WHERE CODE = 2097152"), "Товары-заменители C");
    // Renaming keeps the rows; the stay-shown flag is the current article's.
    tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "Сыпучее", {"A1", "C1"}, "A1", false);
    // A1 is now the current article and gets the flag 0 from the last argument. C1 is merely
    // listed, so its flag stays NULL, and A2 is not in this list and keeps its old group.
    EXPECT_EQ(marks(2097152), "A1 0 Сыпучее | A2 1 Сладкое | C1  Сыпучее");
    EXPECT_EQ(marks(2097153), "");
    // A blank name takes them out.
    EXPECT_EQ(tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, " ", {"A1", "A2"}, "A1", false).rows, 2);
    EXPECT_EQ(marks(2097152), "C1  Сыпучее"); // no stay-shown flag: NULL
    // A name of 65 characters is refused outright rather than cut, and no row of the kind is
    // written.
    EXPECT_THROW(tvrx::ApplyMarkGroup(db(), MarkKind::SameType, QString(65, u'я'), {"A1"}, "A1", false), mrl::Error);
    EXPECT_EQ(marks(2097153), "");
    // A long list of marked goods goes in slices, still in one transaction.
    QStringList many;
    // None of these 1200 codes is in the goods table, so C2 alone is counted below. The length
    // matters because engines limit the bound parameters of one statement.
    for (int i = 0; i < 1200; ++i)
        many << QString("X%1").arg(i);
    many << "C2";
    EXPECT_EQ(tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "Много", many, "C2", true).rows, 1);
    EXPECT_EQ(marks(2097153), "C2 1 Много");
    EXPECT_EQ(tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "", many, "C2", true).rows, 1);
    EXPECT_EQ(tvrx::SetAttentionMark(db(), many, false, "Петров").rows, 0);
}

TEST_P(ProductMarksTest, TheDialogReadsTheArticlesRowAndTheGroupNames)
{
    // Three answers are told apart: no kind row at all, as here; a kind row but none for the
    // article, as with B1 below; and both present, as with A1.
    EXPECT_FALSE(tvrx::ReadArticleMark(db(), MarkKind::Attention, "A1").typeExists);
    tvrx::SetAttentionMark(db(), {"A1"}, true, "Петров");
    tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "Письмо", {"C1", "C2"}, "C1", true);
    tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "Бакалея", {"A1"}, "A1", false);
    const tvrx::ArticleMark a1 = tvrx::ReadArticleMark(db(), MarkKind::Attention, "A1");
    EXPECT_TRUE(a1.typeExists && a1.present);
    EXPECT_EQ(a1.valueInt, 1);
    EXPECT_EQ(a1.valueChar, "Петров");
    EXPECT_TRUE(a1.valueDate.isValid());
    const tvrx::ArticleMark b1 = tvrx::ReadArticleMark(db(), MarkKind::Attention, "B1");
    EXPECT_TRUE(b1.typeExists);
    EXPECT_FALSE(b1.present);
    // Names come back sorted, not in the order they were made, and once each although C1 and C2
    // share a group. Those of another kind are not mixed in.
    EXPECT_EQ(tvrx::MarkGroupNames(db(), MarkKind::SameType), QStringList({"Бакалея", "Письмо"}));
    EXPECT_TRUE(tvrx::MarkGroupNames(db(), MarkKind::Substitutes).isEmpty());
}

TEST_P(ProductMarksTest, ALoginDeniedTheMarksChangesNothing)
{
    // The rights check is tested through a real second login, so the server procedures and the
    // login tables have to be in place before the login and its role are added.
    srv::installProcedures();
    installLogins();
    const QString password = "Пароль-1";
    const QString login = addLogin("marks", password);
    const QString role = addRole("nomarks", {login});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('SetSTMarks', '', 'Отметки менеджера', 0)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP, IS_ADMIN) VALUES (:r, :r, :no)", {{"r", role}, {"no", false}});
    // Ties the right SetSTMarks to the role's group. GROUP_ID is looked up by the group's code
    // because the insert above does not set it.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'SetSTMarks', GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :r",
              {{"r", role}});
    // A separate connection under the restricted login; db() remains the owner's and is used for
    // the setup and for the checks at the end.
    mrl::db::Database denied = connectAs(login, password);
    // Each attempt has its own try, so the refusal of the first call does not keep the second from
    // being tested.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                tvrx::SetAttentionMark(denied, {"A1"}, true, login);
            else
                tvrx::ApplyMarkGroup(denied, MarkKind::Substitutes, "Сладкое", {"A1"}, "A1", true);
            // Unlike FAIL, this does not leave the test, so the other call is still tried.
            ADD_FAILURE() << "written";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Нет права изменять отметки менеджера");
        }
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM ArtcPropValues"), "0");
    EXPECT_EQ(tvrx::SetAttentionMark(db(), {"A1"}, true, "владелец").rows, 1); // the owner may
}

TEST_P(ProductMarksTest, DetailAndHideConditionsSelectTheirGoods)
{
    tvrx::SetAttentionMark(db(), {"C1"}, true, "Петров");
    tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "Сладкое", {"A1", "A2"}, "A1", true);
    tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "Письмо", {"C1", "C2"}, "C1", false);
    // The conditions refer to the goods table as a, so the alias must stay. DISTINCT folds the two
    // warehouse rows of A1 into one.
    auto codes = [&](const QString &where, const mrl::db::Params &p = {}) {
        return rowsOf("SELECT DISTINCT a.COD_ARTIC FROM SCL_ARTC a WHERE " + where + " ORDER BY a.COD_ARTIC", p);
    };
    EXPECT_EQ(codes(tvrx::MarkDetailWhere(1, {})), "C1");
    // Details 2 and 3 list the other members of the current article's group: for A1 the answer is
    // A2, without A1 itself. The article arrives as the bound parameter cod_artic, which detail 1
    // does not need.
    EXPECT_EQ(codes(tvrx::MarkDetailWhere(2, {}), {{"cod_artic", "A1"}}), "A2");
    EXPECT_EQ(codes(tvrx::MarkDetailWhere(3, {}), {{"cod_artic", "C1"}}), "C2");
    const int shop = db().scalar("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = 'C2'").toInt();
    // A warehouse number outside the fixture leaves nothing, which shows that the list of
    // warehouses narrows the detail.
    EXPECT_EQ(codes(tvrx::MarkDetailWhere(3, {shop + 100}), {{"cod_artic", "C1"}}), "");
    tvrx::MarkSettings s;
    s.hideSubstitutes = s.hideSameType = true;
    QString title = "Справочник товаров", hide;
    // Appends to both strings. The condition text starts with its own AND, so it can only follow
    // an existing condition, here 1 = 1.
    tvrx::AddHideGroupFilters(s, title, hide);
    EXPECT_EQ(title, "Справочник товаров, без заменителей, без однотипных");
    // A2 and C2 are hidden members; A1 stays shown by its flag; C1 is hidden too.
    EXPECT_EQ(codes("1 = 1" + hide), "A1 | B1");
    s.addAttentionToSales = true;
    // The filter widens the condition it is given: B1 meets it, and C1 joins because of its
    // attention mark.
    EXPECT_EQ(codes(tvrx::AddAttentionToSalesFilter(s, "a.COD_ARTIC = 'B1'")), "B1 | C1");
}

TEST_P(ProductMarksTest, CellStylesAskOncePerArticleAndSwitchOffOnAFailure)
{
    tvrx::SetAttentionMark(db(), {"C1"}, true, "Петров");
    tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "Сладкое", {"A1", "A2"}, "A1", true);
    tvrx::ApplyMarkGroup(db(), MarkKind::SameType, "Сладкое", {"A1"}, "A1", true);
    // Attention bold, substitutes italic, same-type underlined.
    tvrx::MarkSettings s = tvrx::DecodeMarkSettings(0x3 | 0x50 | 0x900, 1);
    tvrx::ArticleMarkStyles styles(db(), s);
    // Writes a style as letters: A1 is in both kinds of group, so italic and underline add up to
    // "miu", while an article without marks gives "-".
    auto text = [&](const QString &code) {
        const auto st = styles.styleOf(code);
        return QString("%1%2%3%4").arg(st.marked ? "m" : "-", st.bold ? "b" : "", st.italic ? "i" : "",
                                        st.underline ? "u" : "");
    };
    // Three cells of each row, painted twice.
    QStringList seen;
    // 2 passes of 4 articles and 3 cells make 24 calls, which the check further down allows only
    // five queries.
    for (int pass = 0; pass < 2; ++pass)
        for (const char *code : {"A1", "A2", "B1", "C1"})
            for (int cell = 0; cell < 3; ++cell)
                seen << text(code);
    // Keeps the first of each text, so the four styles stand in the order of the articles.
    seen.removeDuplicates();
    EXPECT_EQ(seen.join(' '), "miu mi - mb");
    EXPECT_EQ(styles.queries(), 1 + 4); // the attention set, then one per article
    // Without the reset A1 would be answered from memory and the dropped table would go unnoticed.
    styles.reset();
    db().exec("DROP TABLE ArtcPropValues");
    EXPECT_THROW(styles.styleOf("A1"), mrl::Error);
    // The failure clears the caller's own settings, so the styles object works on s itself and s
    // must outlive it.
    EXPECT_EQ(tvrx::EncodeMarks(s), 0);
    // The table is still gone, yet this call neither throws nor asks: one error is reported, not
    // one for every painted cell.
    EXPECT_FALSE(styles.styleOf("A1").marked);
}

TEST_P(ProductMarksTest, TheGoodsQueryLeavesOutHiddenGroupMembers)
{
    tvrx::ApplyMarkGroup(db(), MarkKind::Substitutes, "Сладкое", {"A1", "A2"}, "A1", true);
    tvrx::GoodsQueryState state;
    state.warehouses = {ids.main};
    state.visibleColumns = {"COD_ARTIC", "NAME_ARTIC"};
    tvrx::MarkSettings s;
    s.hideSubstitutes = true;
    QString caption = "Товары";
    // The hide condition travels in state.markConditions, and BuildGoodsQuery has to work it into
    // the WHERE clause.
    tvrx::AddHideGroupFilters(s, caption, state.markConditions);
    EXPECT_EQ(caption, "Товары, без заменителей");
    const tvrx::GoodsQuery q = tvrx::BuildGoodsQuery(db().dialect(), state);
    mrl::db::Query rows(db(), q.sql);
    // The SQL is run here without GoodsTable, so its parameters must be bound by hand before exec.
    rows.bindAll(q.params);
    rows.exec();
    QStringList codes;
    while (rows.next())
        codes << rows.value("COD_ARTIC").toString();
    codes.sort();
    // A2 is hidden as a group member without the stay-shown flag; C2 is absent because it lies in
    // the shop alone.
    EXPECT_EQ(codes.join(' '), "A1 B1 C1");
}

TEST_P(ProductMarksTest, GroupsWithAttentionGoodsAreAskedOnce)
{
    tvrx::SetAttentionMark(db(), {"A1"}, true, "Петров");
    tvrx::GroupAttentionMarks marks(db(), {});
    // The cases share one object and their order matters. Продукты, Продукты/Бакалея, Канцтовары
    // and Продукты/Нет такой cost one query each, and the repeated Продукты is answered from
    // memory, which makes four.
    struct Case {
        QStringList path;
        bool marked;
    } cases[] = {
        {{"Продукты"}, true},          {{"Продукты", "Бакалея"}, true}, {{"Канцтовары"}, false},
        {{"Канцтовары", "Письмо"}, false}, {{"Продукты", "Нет такой"}, false}, {{"Продукты"}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(marks.marked(c.path), c.marked) << c.path.join('/').toStdString();
    // Канцтовары/Письмо sits under a group without marks: never asked.
    EXPECT_EQ(marks.queries(), 4);
    tvrx::GroupAttentionMarks shop(db(), {ids.shop});
    EXPECT_TRUE(shop.marked({"Продукты"}));
    // The sum plus one matches neither warehouse, so the marked A1 is out of its reach.
    tvrx::GroupAttentionMarks office(db(), {ids.main + ids.shop + 1});
    EXPECT_FALSE(office.marked({"Продукты"}));
}

TEST(ProductMarkSettings, BitsRoundTrip)
{
    struct Case {
        int marks, common;
    } cases[] = {{0, 1}, {0x7FFF, 15}, {0x1000 | 0x21, 8}, {0x4000 | 0x300, 2}};
    // Encoding must give back exactly the numbers that were decoded, so no bit may be dropped or
    // moved between the two values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marks);
        const tvrx::MarkSettings s = tvrx::DecodeMarkSettings(c.marks, c.common);
        EXPECT_EQ(tvrx::EncodeMarks(s), c.marks);
        EXPECT_EQ(tvrx::EncodeMarksCommon(s), c.common);
    }
    const tvrx::MarkSettings s = tvrx::DecodeMarkSettings(0x1000 | 0x21, 8);
    // Each kind has its own hexadecimal digit, the lowest first: 0x21 gives 1 to style[0] and 2 to
    // style[1].
    EXPECT_EQ(s.style[0], 1);
    EXPECT_EQ(s.style[1], 2);
    EXPECT_TRUE(s.addAttentionToSales);
    EXPECT_FALSE(s.clearAfterChange);
    EXPECT_TRUE(s.markGroups);
}

TEST(ProductMarkList, MarkedTextAndWorkList)
{
    // The comma at the end adds no entry, but an empty pair of quotes does, and the space inside
    // "C 1" is kept.
    const QStringList marked = tvrx::ParseMarkedArticles("\"A1\",\"C 1\",\"\",");
    EXPECT_EQ(marked, QStringList({"A1", "C 1", ""}));
    EXPECT_EQ(tvrx::JoinMarkedArticles({"A1", "C 1"}), "\"A1\",\"C 1\",");
    // With the last argument true the current article joins the marked ones, at the end and never
    // twice; with false the marked list is ignored and only the current article is worked on.
    EXPECT_EQ(tvrx::MarkWorkList({"A1", "C1"}, "B1", true), QStringList({"A1", "C1", "B1"}));
    EXPECT_EQ(tvrx::MarkWorkList({"A1", "C1"}, "C1", true), QStringList({"A1", "C1"}));
    EXPECT_EQ(tvrx::MarkWorkList({"A1", "C1"}, "B1", false), QStringList({"B1"}));
}

MAREL_DB_ENGINES(ProductMarksTest);

} // namespace
