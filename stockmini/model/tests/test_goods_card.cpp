// stockmini's article card: the mode by caption, the fixed codes, the weight
// as typed, the subgroup chain, reading, and every answer of INSERT_TOVAR and
// I_UPDATE_TOVAR (a generated code taken meanwhile is generated again, a
// refused insert stores nothing); the tariff rows written through their
// procedures with what they refuse.

#include "stockmini/model/GoodsCard.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "server/goods/StorageTariffs.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Plain TEST rather than TEST_P: these rules take text in and give a value back, so they run once
// and open no database.
TEST(GoodsCardRules, ModeFixedCodesWeightAndSubgroups)
{
    // The caption decides the mode as a whole: the second caption begins with all of the first,
    // "Ввод новой позиции", so a match on the beginning alone would turn a copy into a plain new
    // card.
    EXPECT_EQ(CardModeOfCaption("Ввод новой позиции"), CardMode::New);
    EXPECT_EQ(CardModeOfCaption("Ввод новой позиции из текущей"), CardMode::CopyOfCurrent);
    EXPECT_EQ(CardModeOfCaption("Просмотр / редактирование"), CardMode::View);

    // The letter case rule differs by code. "единхранения" in small letters is not fixed while
    // "обмотка" is, and "Прием_Товара" is in mixed case. "ОБМОТКА1" shows that the whole code has
    // to match, not its beginning. A change that folds the case for every code alike breaks the
    // second row.
    const struct {
        const char *code;
        bool fixed;
    } codes[] = {{"ЕДИНХРАНЕНИЯ", true}, {"единхранения", false}, {"ОБМОТКА", true}, {"обмотка", true},
                 {"Прием_Товара", true}, {"СР_ПЕРЕСТ", true},     {"ОБМОТКА1", false}, {"AB-1", false}};
    for (const auto &c : codes)
        EXPECT_EQ(IsFixedServiceCode(c.code), c.fixed) << c.code;

    // The check accepts what may stand in the field while it is being typed: nothing at all, or
    // "12." on the way to "12.5". It takes digits with at most one point, so a second point, a
    // comma, a sign and an exponent are refused, and a point needs a digit beside it.
    const struct {
        const char *text;
        bool accepted;
    } weights[] = {{"", true},    {"12", true},    {"12.", true},  {"12.5", true}, {"0.005", true},
                   {"12.5.", false}, {"12,5", false}, {"-1", false}, {"1e3", false}, {"абв", false}, {".", false}};
    for (const auto &w : weights)
        EXPECT_EQ(NumberTextAccepted(w.text), w.accepted) << w.text;

    // The gap at index 1 is the case of interest. A level is open when every level above it is
    // filled: 0 is open at once, 1 because "a" is filled, 2 is closed because 1 is empty. Levels 3
    // and 4 stay closed although "c" and "d" stand right above them.
    std::array<QString, SubgroupCount> subs{"a", "", "c", "d", "e"};
    EXPECT_EQ(SubgroupsEnabled(subs), (std::array<bool, SubgroupCount>{true, true, false, false, false}));
    // Changes the array in place: all that follows the first empty level is wiped, so "c", "d" and
    // "e" go and a stored path has no holes.
    KeepSubgroupChain(subs);
    EXPECT_EQ(subs, (std::array<QString, SubgroupCount>{"a", "", "", "", ""}));
    EXPECT_EQ(GroupOfKind("УСЛУГА"), "Услуги");
    EXPECT_EQ(GroupOfKind("ХРАНЕНИЕ"), "Хранение");
    EXPECT_EQ(GroupOfKind("ТОВАР"), "Товары");
}

class GoodsCardTest : public stockmini::testing::CustodyDbTest {
protected:
    // A valid card in which the code and the name alone vary. Several tests compare the stored row
    // with these very values through article(), so a changed default here changes their expected
    // strings as well.
    ArticleCard card(const QString &code, const QString &name)
    {
        ArticleCard c;
        c.code = code;
        c.name = name;
        c.group = "Товары";
        c.kind = "ТОВАР";
        c.unit = "шт";
        // The weight is text, as typed. Hence a test can also hand over an empty one, or a word.
        c.weight = "2.5";
        c.account = "002";
        c.cargo = "Сыпучий";
        c.subgroups = {"AB", "Мелкие", "", "", ""};
        return c;
    }
    // Gives the stored row as one line of text, the columns parted by a space. An empty column
    // leaves its space behind, so a card without weight shows two spaces after "шт". A row that
    // does not exist gives an empty string, which the rename test relies on.
    QString article(const QString &code, int warehouse)
    {
        // DOP1_ARTIC is where the card's cargo lands, NGROUP_TV2 and NGROUP_TV3 the first two
        // subgroups. The code itself is not selected, being the key of the search.
        return rowsOf("SELECT NAME_ARTIC, TIP_TOVR, EDIN_IZMER, VES_EDINIC, SCHET_ART, DOP1_ARTIC, NGROUP_TV2, NGROUP_TV3"
                      " FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w",
                      {{"c", code}, {"w", warehouse}});
    }
    // Counts the service items too, so the figure is useful as a difference between two moments
    // and not as a number of goods.
    int goodsCount() { return db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :w", {{"w", w}}).toInt(); }
};

TEST_P(GoodsCardTest, ANewArticleWithoutCodeGetsTheNextNumber)
{
    // Only the service items, none of which reads as a number.
    EXPECT_EQ(NextArticleCode(db(), w), "1");
    // The last argument is the question put to the user when the name is already in use. Answering
    // false makes a question that should not arise visible, since the card would then not be
    // stored.
    const CardSave first = InsertArticle(db(), w, card("", "Ящик"), [] { return false; });
    EXPECT_TRUE(first.stored);
    EXPECT_EQ(first.code, "1");
    EXPECT_EQ(article("1", w), "Ящик ТОВАР шт 2.5 002 Сыпучий AB Мелкие");
    // Two codes that test the numbering: "9" is a number, "10A" is not and must be passed over.
    // The highest number is then 9 and the next code 10; reading "10A" as 10 would give 11, and
    // counting the other warehouse's "500" would give 501.
    InsertArticle(db(), w, card("9", "Мешок"), [] { return false; });
    InsertArticle(db(), w, card("10A", "Бочка"), [] { return false; });
    // Numbers compared as numbers, not as text ("9" after "10").
    InsertArticle(db(), other, card("500", "Чужой"), [] { return false; });
    EXPECT_EQ(NextArticleCode(db(), w), "10");
    const std::optional<ArticleCard> read = ReadArticleCard(db(), w, "1");
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->weight, "2.5");
    EXPECT_EQ(read->subgroups[1], "Мелкие");
    // An unknown code gives an empty optional, not an exception.
    EXPECT_FALSE(ReadArticleCard(db(), w, "нет"));
}

TEST_P(GoodsCardTest, AGeneratedCodeTakenElsewhereIsGeneratedAgain)
{
    // The other warehouse has "1" with a supplier: INSERT_TOVAR answers 4
    // for it, which is no mistake of the user's.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, DOP2_ARTIC) VALUES"
              " ('1', :o, 'Чужой', 'ТОВАР', 'Поставщик')",
              {{"o", other}});
    // This warehouse holds no numeric code, so the first try is "1". The other warehouse's
    // supplier rules it out, and the second try, "2", is stored without the user having to act.
    const CardSave s = InsertArticle(db(), w, card("", "Ящик"), [] { return false; });
    EXPECT_TRUE(s.stored) << s.message.toStdString();
    EXPECT_EQ(s.code, "2");
    EXPECT_EQ(article("2", w), "Ящик ТОВАР шт 2.5 002 Сыпучий AB Мелкие");
}

TEST_P(GoodsCardTest, TheAnswersOfAnInsert)
{
    InsertArticle(db(), w, card("A1", "Ящик"), [] { return false; });
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, DOP2_ARTIC) VALUES"
              " ('B7', :o, 'Чужой', 'ТОВАР', 'Поставщик')",
              {{"o", other}});
    // Taken after A1 and B7 are in place, so the check at the end sees what the four cases add and
    // nothing else.
    const int before = goodsCount();
    // The first two cases would confirm if asked, yet expect no question: a code that is taken
    // ends the matter before the name is looked at. A2 and A3 repeat the name of A1 and differ in
    // the answer alone: no leaves the card unstored with no message, yes stores it.
    const struct {
        const char *code, *name;
        bool confirm;
        bool stored, asked;
        const char *message;
    } cases[] = {
        {"A1", "Другое", true, false, false, "Такой код уже существует! Введите другой."},
        {"B7", "Другое", true, false, false,
         "Товар с таким кодом есть на другом складе с другим поставщиком! Введите другой код."},
        {"A2", "Ящик", false, false, true, ""},
        {"A3", "Ящик", true, true, true, ""},
    };
    int stored = 0;
    for (const auto &c : cases) {
        // Reset for each case, so a question asked in one does not count for the next.
        bool asked = false;
        const CardSave s = InsertArticle(db(), w, card(c.code, c.name), [&] {
            asked = true;
            return c.confirm;
        });
        EXPECT_EQ(s.stored, c.stored) << c.code;
        EXPECT_EQ(asked, c.asked) << c.code;
        EXPECT_EQ(s.message, QString::fromUtf8(c.message)) << c.code;
        // An error is exactly an outcome with a message. The user's own "no" in case A2 is
        // therefore not stored and not an error either.
        EXPECT_EQ(s.error, !s.message.isEmpty()) << c.code;
        // A bool adds 0 or 1. With A3 alone stored, the warehouse must end up one row larger.
        stored += c.stored;
    }
    EXPECT_EQ(goodsCount(), before + stored);
    // The refused card with code A1 was named "Другое"; the old name shows that it did not
    // overwrite the row.
    EXPECT_EQ(article("A1", w), "Ящик ТОВАР шт 2.5 002 Сыпучий AB Мелкие");
}

TEST_P(GoodsCardTest, TheAnswersOfAnUpdate)
{
    InsertArticle(db(), w, card("A1", "Ящик"), [] { return false; });
    InsertArticle(db(), w, card("A2", "Мешок"), [] { return false; });
    ArticleCard changed = card("A1", "Ящик большой");
    changed.weight = "";
    changed.subgroups = {"", "", "", "", ""};
    // The third argument is the code the row is found by, the card carries the code it is to have.
    // Here they agree, so just the contents change, and the emptied weight and subgroups must be
    // cleared rather than left as they were.
    CardSave s = UpdateArticle(db(), w, "A1", changed);
    EXPECT_TRUE(s.stored);
    EXPECT_EQ(article("A1", w), "Ящик большой ТОВАР шт  002 Сыпучий  ");

    // A new code passes the old one: the row is renamed, not added.
    changed.code = "A9";
    s = UpdateArticle(db(), w, "A1", changed);
    EXPECT_TRUE(s.stored);
    EXPECT_EQ(article("A1", w), "");
    EXPECT_EQ(article("A9", w), "Ящик большой ТОВАР шт  002 Сыпучий  ");

    // The order of the test matters here. A9 exists because of the rename above and runs into A2,
    // which belongs to another article. A1 no longer exists for the same reason, so it stands for
    // a row that vanished while its card was open.
    const struct {
        const char *oldCode, *code, *message;
    } refused[] = {
        {"A9", "A2", "Такой код уже существует! Введите другой."},
        {"A1", "A1", "Позиция не найдена: ее удалили на другом рабочем месте."},
    };
    for (const auto &r : refused) {
        s = UpdateArticle(db(), w, r.oldCode, card(r.code, "Новое"));
        EXPECT_FALSE(s.stored) << r.oldCode;
        EXPECT_TRUE(s.error) << r.oldCode;
        EXPECT_EQ(s.message, QString::fromUtf8(r.message)) << r.oldCode;
    }
    // Both rows involved in the refusals are compared in full: the name "Новое" must have reached
    // neither.
    EXPECT_EQ(article("A2", w), "Мешок ТОВАР шт 2.5 002 Сыпучий AB Мелкие");
    EXPECT_EQ(article("A9", w), "Ящик большой ТОВАР шт  002 Сыпучий  ");

    ArticleCard bad = card("A9", "Ящик");
    bad.weight = "тяжелый";
    // A weight that is no number ends in an exception, unlike the refusals above, which come back
    // as a CardSave with a message. Callers have to deal with both.
    EXPECT_THROW(UpdateArticle(db(), w, "A9", bad), mrl::Error);
    EXPECT_EQ(article("A9", w), "Ящик большой ТОВАР шт  002 Сыпучий  ");
}

// The prices come as QVariant so that a case can pass them as typed text: "", "0" or "5 руб". An
// id of 0 asks for a new row, an existing id for a change of that row.
mrl::db::Params tariffParams(int id, const char *code, int warehouse, const QVariant &price, const QVariant &second,
                             const QVariant &price2, const QVariant &coefficient)
{
    return {{"@id", id},           {"@cod_artic", code},    {"@id_sclad", warehouse},    {"@date_price", QDate(2026, 3, 10)},
            {"@n_user", ""},       {"@rub_price", price},   {"@valt_price", second},     {"@rub_price2", price2},
            {"@coef_price", coefficient}, {"@contract", "тн"}};
}

TEST_P(GoodsCardTest, TariffsAreWrittenThroughTheirProcedureAndBadValuesRefused)
{
    const QVariant none;
    // The procedure hands the new row's id back as an output value; the later steps change, refuse
    // and delete by it.
    const int id = mrl::db::callProcedure(db(), "PMX_SAVE_STORAGE_TARIFF",
                                          tariffParams(0, "ЕДИНХРАНЕНИЯ", w, "100", "3", "", "0"))
                       .output("id")
                       .toInt();
    ASSERT_GT(id, 0);
    // An empty second price is NULL; a 0 coefficient stays 0 (none).
    EXPECT_EQ(rowsOf("SELECT RUB_PRICE, VALT_PRICE, RUB_PRICE2 IS NULL, COEF_PRICE, CONTRACT, N_USER IS NULL FROM SCL_PRIC"
                     " WHERE ID = :id",
                     {{"id", id}}),
              rowsOf("SELECT 100.0, 3.0, 1 = 1, 0.0, 'тн', 1 = 1"));
    // What document entry reads: nothing the day before the tariff's date.
    const struct {
        const char *day;
        double price;
    } days[] = {{"09.03.2026", 0}, {"10.03.2026", 100}, {"11.03.2026", 100}};
    for (const auto &d : days) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), "PMX_I_GET_FROM_ARTC_TO_NAKL",
            {{"@cod_artic", "ЕДИНХРАНЕНИЯ"}, {"@id_sclad", w}, {"@org", "D1"}, {"@date", d.day}});
        const mrl::db::ResultTable &t = r.resultSet();
        // One row is expected on the day before the tariff as well: the article is found, and its
        // price is 0.
        ASSERT_EQ(t.rows.size(), 1u) << d.day;
        EXPECT_EQ(t.rows[0][t.fields.indexOf("rub_price")].toDouble(), d.price) << d.day;
    }
    const QList<TariffRow> rows = ReadTariffs(db(), w, "ЕДИНХРАНЕНИЯ");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].date, QDate(2026, 3, 10));
    EXPECT_EQ(rows[0].price.toDouble(), 100);

    // Each row has one bad value, the others being "1" or "5", so the message can come from that
    // field alone. The code matters too: the same field is called «Цена 1» for one service and
    // «Цена с 10-00 до 19-00» for the other. An empty price and a price of 0 have messages of
    // their own.
    const struct {
        const char *code;
        QVariant price, second, price2, coefficient;
        const char *message;
    } refused[] = {
        {"ЕДИНХРАНЕНИЯ", "", "1", "1", "1", "Не введена цена!"},
        {"ЕДИНХРАНЕНИЯ", "0", "1", "1", "1", "Поле «Цена 1» не может быть равно 0!"},
        {"ОБМОТКА", "0", "1", "1", "1", "Поле «Цена с 10-00 до 19-00» не может быть равно 0!"},
        {"ЕДИНХРАНЕНИЯ", "5", "-1", "1", "1", "Поле «Мин.ед. тарификации» не может быть отрицательным!"},
        {"ОБМОТКА", "5", "-1", "1", "1", "Поле «Цена с 19-00 до 10-00» не может быть отрицательным!"},
        {"ЕДИНХРАНЕНИЯ", "5", "1", "-0.01", "1", "Поле «Цена 2» не может быть отрицательным!"},
        {"ЕДИНХРАНЕНИЯ", "5", "1", "1", "-2", "Поле «Коэффициент нетто/брутто» не может быть отрицательным!"},
    };
    for (const auto &r : refused) {
        // The rule is asked directly first and through the procedure next; both must give the same
        // words.
        EXPECT_EQ(srv::StorageTariffRefusal(r.code, {r.price, r.second, r.price2, r.coefficient}), QString::fromUtf8(r.message));
        try {
            // The id of the stored tariff is passed on purpose. A bad value that slipped through
            // would change that row, and the count and price compared after the loop would show
            // it.
            mrl::db::callProcedure(db(), "PMX_SAVE_STORAGE_TARIFF",
                                   tariffParams(id, r.code, w, r.price, r.second, r.price2, r.coefficient));
            ADD_FAILURE() << r.message;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.message));
        }
    }
    EXPECT_THROW(mrl::db::callProcedure(db(), "PMX_SAVE_STORAGE_TARIFF", tariffParams(id, "ЕДИНХРАНЕНИЯ", w, "5 руб", "", "", "")),
                 mrl::Error);
    // The price is good here; it is the article that does not exist.
    EXPECT_THROW(mrl::db::callProcedure(db(), "PMX_SAVE_STORAGE_TARIFF", tariffParams(0, "НЕТ-ТАКОГО", w, "5", "", "", "")),
                 mrl::Error);
    // No WHERE: over the whole table there is still one tariff, at 100, so none of the refused
    // calls added or changed a row.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MIN(RUB_PRICE) FROM SCL_PRIC"), rowsOf("SELECT 1, 100.0"));

    DeleteTariff(db(), id);
    EXPECT_TRUE(ReadTariffs(db(), w, "ЕДИНХРАНЕНИЯ").isEmpty());
}

// TEST_P bodies run only for a suite that has been instantiated with parameters, and no other line
// here could do that for this one.
MAREL_DB_ENGINES(GoodsCardTest);

} // namespace
