// The SIGNIFIC reference books: typed values, writing at once with the
// database's refusals reported, search, and the lists of other tables.

#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"
#include "client/BooksSprav.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using tvrx::SpravKindDef;
using tvrx::SpravOptions;
using tvrx::TSpravBook;

// Opens the reference books by their kind number and checks what reaches the tables when rows are
// typed, changed, deleted or searched. A kind is first resolved to a definition with its table and
// options, and a book is then built on it and opened before its data set is used. Stored values
// are read back by a separate query, so the tests see the table itself and not the rows held by
// the book. Refused writes must raise the book's own message and leave the table as it was.
SpravKindDef kindDef(int kind, const SpravOptions &options = {})
{
    std::optional<SpravKindDef> d = tvrx::SpravKindFor(kind, options);
    EXPECT_TRUE(d.has_value()) << kind;
    return d.value_or(SpravKindDef{});
}

class BooksSpravTest : public marel::testing::CompanyDbTest {
protected:
    QStringList values(const QString &table, const QString &order = "SIGNIFIC")
    {
        mrl::db::Query q(db(), "SELECT SIGNIFIC FROM " + table + " ORDER BY " + order);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Goes over the loaded rows by number and leaves the current record where it is, unlike a loop
    // with next().
    static QStringList column(const TSpravBook &book, const QString &name)
    {
        QStringList out;
        mrl::data::SqlDataSet &ds = book.dataSet();
        const int slot = ds.fieldByName(name).slot();
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.rowValue(r, slot).toString();
        return out;
    }
};

TEST(BooksSpravValues, TypedValuesLoseQuotesAreUpperCasedAndCut)
{
    struct Case {
        int kind;
        const char *typed;
        const char *stored;
    };
    // Kind 27 keeps its letter case and only loses the quotes. Kind 7 is cut to 20 characters, so
    // the third value ends after the first letter of the last word.
    const Case cases[] = {
        {1, "газета \"Вечерка\"", "ГАЗЕТА ВЕЧЕРКА"},
        {27, "Нижний \"Новгород\"", "Нижний Новгород"},
        {7, "оптовая продажа со склада", "ОПТОВАЯ ПРОДАЖА СО С"},
        {9, "ab\"c", "ABC"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::NormalizeSpravValue(kindDef(c.kind), QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << c.kind;
    // An unknown kind gives an empty result and no exception; the caller shows the text below
    // instead.
    EXPECT_FALSE(tvrx::SpravKindFor(11, {}).has_value());
    EXPECT_EQ(tvrx::SpravNoTableText(11), QStringLiteral("для справочника 11 таблица не определена!"));
}

TEST_P(BooksSpravTest, NewChangedAndDeletedRowsAreWrittenAtOnce)
{
    TSpravBook book(db(), kindDef(7));
    book.open();
    mrl::data::SqlDataSet &ds = book.dataSet();
    ds.append();
    ds.fieldByName("SIGNIFIC").setValue(QStringLiteral("\"розница\" в кредит на 12 месяцев"));
    ds.fieldByName("CHAR10").setValue("Р");
    ds.post();
    // Quotes go before the cut: without them the first 20 characters end in the space after "НА".
    // Had the cut come first, two of the 20 places would have gone to the quotes.
    EXPECT_EQ(values("VID_OPER"), QStringList{"РОЗНИЦА В КРЕДИТ НА "});
    EXPECT_EQ(db().scalar("SELECT CHAR10 FROM VID_OPER").toString(), "Р");

    // After the post the new row is still the current one, so it is edited and later deleted
    // without being looked up again.
    ds.edit();
    ds.fieldByName("SIGNIFIC").setValue("опт");
    ds.post();
    EXPECT_EQ(values("VID_OPER"), QStringList{"ОПТ"});

    ds.deleteRecord();
    EXPECT_TRUE(values("VID_OPER").isEmpty());
}

TEST_P(BooksSpravTest, ARepeatedValueIsRefusedWithTheBooksMessageAndNothingWritten)
{
    db().exec("INSERT INTO EDIN_RZM (SIGNIFIC) VALUES ('XL'), ('M')");
    TSpravBook book(db(), kindDef(3));
    book.open();
    mrl::data::SqlDataSet &ds = book.dataSet();
    ds.append();
    // Typed in small letters on purpose. The value is put in capitals before it is compared, so it
    // collides with XL, and the message names it in that form.
    ds.fieldByName("SIGNIFIC").setValue("xl");
    try {
        ds.post();
        FAIL() << "a repeated value was accepted";
    } catch (const tvrx::SpravDuplicateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Уже существует такое имя:XL в справочнике, измените имя!"));
    }
    // The refused row is still being edited after the exception. It has to be dropped before the
    // book can move to another row.
    ds.cancel();
    // Renaming onto another row's value is refused the same way.
    ASSERT_TRUE(book.locateValue("m"));
    ds.edit();
    ds.fieldByName("SIGNIFIC").setValue("XL");
    EXPECT_THROW(ds.post(), tvrx::SpravDuplicateError);
    ds.cancel();
    EXPECT_EQ(values("EDIN_RZM"), (QStringList{"M", "XL"}));
}

TEST_P(BooksSpravTest, AValueOtherRowsUseCannotBeDeleted)
{
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ОБУВЬ')");
    // The property row refers to the value through VIN, which is what makes the deletion below
    // fail.
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME) VALUES ('ОБУВЬ', 'Размер')");
    TSpravBook book(db(), kindDef(9));
    book.open();
    try {
        book.dataSet().deleteRecord();
        FAIL() << "a value with dependent rows was deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Значение удалить нельзя! Есть зависимые записи!"));
    }
    EXPECT_EQ(values("VID_TOVR"), QStringList{"ОБУВЬ"});
    // The row must also remain in the open book, otherwise the window would show it as gone while
    // the table still holds it.
    EXPECT_EQ(book.dataSet().recordCount(), 1);
}

TEST_P(BooksSpravTest, SearchFindsByTheBeginningOrAnywhereIgnoringCase)
{
    db().exec("INSERT INTO EDIN_IZM (SIGNIFIC) VALUES ('КГ'), ('ПАЧКА'), ('УПАКОВКА'), ('ШТ')");
    TSpravBook book(db(), kindDef(2, {.unitsHaveFullName = true}));
    book.open();
    struct Case {
        const char *text;
        bool everywhere;
        bool found;
        const char *current;
    };
    // The cases share one book and run in order, because a failed search leaves the current row
    // alone. "пак" at the beginning matches nothing and the row stays on "УПАКОВКА" from the case
    // before. Spaces around the text are ignored, and an empty text finds nothing.
    const Case cases[] = {
        {"пак", true, true, "УПАКОВКА"}, {"пак", false, false, "УПАКОВКА"}, {" па", false, true, "ПАЧКА"},
        {"шт", false, true, "ШТ"},       {"", true, false, "ШТ"},           {"ящик", true, false, "ШТ"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(book.search(QString::fromUtf8(c.text), c.everywhere), c.found) << c.text;
        EXPECT_EQ(book.currentValue(), QString::fromUtf8(c.current)) << c.text;
    }
}

TEST_P(BooksSpravTest, UnitsWithoutAFullNameColumnShowTheValueAlone)
{
    // The option is set from the real columns of the table, so the definition asks for the full
    // name only where it exists.
    SpravOptions withFullName{.unitsHaveFullName = tvrx::TableHasField(db(), "EDIN_IZM", "FULLNAME")};
    TSpravBook full(db(), kindDef(2, withFullName));
    full.open();
    EXPECT_EQ(full.dataSet().fieldCount(), 3);
    EXPECT_TRUE(full.definition().titles);

    db().exec("CREATE TABLE EDIN_IZM_OLD (SIGNIFIC varchar(10) NOT NULL PRIMARY KEY)");
    EXPECT_FALSE(tvrx::TableHasField(db(), "EDIN_IZM_OLD", "FULLNAME"));
    SpravKindDef plain = kindDef(2, {});
    // Only the table name is exchanged. The default options already leave out the full name, which
    // brings the book down to one field and no titles.
    plain.table = "EDIN_IZM_OLD";
    TSpravBook bare(db(), plain);
    bare.open();
    EXPECT_EQ(bare.dataSet().fieldCount(), 1);
    EXPECT_FALSE(bare.definition().titles);
}

TEST_P(BooksSpravTest, SettingsNarrowTheContractsAndContactTypes)
{
    db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES ('K-10%'), ('K-100'), ('K-2')");
    // As a wildcard, the % would let K-100 through as well. Only K-10% may remain.
    TSpravBook contracts(db(), kindDef(0, {.contractFilter = "10%"}));
    contracts.open();
    EXPECT_EQ(column(contracts, "SIGNIFIC"), QStringList{"K-10%"}) << "the setting's % is a plain character";

    db().exec("INSERT INTO TIP_ORG (SIGNIFIC, INT1) VALUES ('ОПТ', 1), ('РОЗНИЦА', 0)");
    TSpravBook own(db(), kindDef(6, {.ownContactType = "РОЗНИЦА"}));
    own.open();
    EXPECT_EQ(column(own, "SIGNIFIC"), QStringList{"РОЗНИЦА"});
    // A book narrowed to the user's own contact type is for choosing only and takes no changes.
    EXPECT_FALSE(own.dataSet().canModify());
}

TEST_P(BooksSpravTest, ListsComeFromTheGoodsAndPartnersOfTheChosenWarehouses)
{
    db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной'), (2, 'Второй')");
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NGROUP_TVR) VALUES ('A', 1, 'ОБУВЬ'), ('B', 1, 'ОБУВЬ'),"
              " ('C', 2, 'ОДЕЖДА'), ('D', 1, 'ИГРУШКИ')");
    // Only warehouse 1 is chosen, so the group of article C is missing. "ОБУВЬ" is listed once
    // although two articles have it, and the list cannot be edited.
    TSpravBook groups(db(), kindDef(4), {1});
    groups.open();
    EXPECT_EQ(column(groups, "NGROUP_TVR"), (QStringList{"ИГРУШКИ", "ОБУВЬ"}));
    EXPECT_FALSE(groups.dataSet().canModify());

    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('P1', 'Ромашка', 'Т'), ('P2', 'Альфа', 'Т'),"
              " ('C1', 'Покупатель', 'П')");
    TSpravBook suppliers(db(), kindDef(18));
    suppliers.open();
    // C1 is left out because its MY_ORGANIZ differs from that of the other two, and the names come
    // sorted, not in the order of insertion.
    EXPECT_EQ(column(suppliers, "DOP2_ARTIC"), (QStringList{"Альфа", "Ромашка"}));
    ASSERT_TRUE(suppliers.search("ром", true));
    // The list shows the partner's name as stored, but the value handed on for this kind is in
    // capitals.
    EXPECT_EQ(suppliers.currentValue(), "РОМАШКА");
}

MAREL_DB_ENGINES(BooksSpravTest);

} // namespace
