// The chain-article writes: a file is checked whole before it is written and
// counts what it added, replaced and kept; one article's save, delete and
// links give the messages a user reads on either engine; a login denied
// "ExtArtEditCorr" writes nothing.

#include "server/documents/tests/DocumentsDb.h"
#include "server/goods/ChainArticles.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/QStringPrinter.h"

namespace {

using mrl::db::Params;

// Drives the chain-article procedures through small wrappers and checks the stored list and the
// text of each refusal. import() sends file rows to EXT_ART_IMPORT and save() sends one article to
// EXT_ART_SAVE, both as the owner unless another connection is given. refusal() turns a thrown
// mrl::Error into its message, so expected texts can be kept in tables and compared in a loop.
// list() shows one counterparty's articles in article order, and comparing it before and after a
// refused call proves that nothing was written.
class ChainArticlesTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two counterparties, so that a write meant for one list can be seen to leave the other
        // alone.
        for (const char *code : {"СЕТЬ", "ДРУГАЯ"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
    }
    QString list(const char *code = "СЕТЬ")
    {
        // The key ID_EXT is left out, so the expected text does not depend on generated numbers.
        return rowsOf("SELECT EXT_ART, EXT_NAME, EXT_PRICE, EXT_FAS, EXT_CODE, EXT_ADD7 FROM SCL_EXT_ARTIC"
                      " WHERE N_USER = :c ORDER BY EXT_ART",
                      {{"c", QString::fromUtf8(code)}});
    }
    mrl::db::ProcResult import(const QList<QVariantList> &fileRows, bool replace, mrl::db::Database conn = {})
    {
        // Each row is wrapped in a QVariant first: appending a QVariantList to a QVariantList
        // directly would join their cells into one flat list and lose the row borders.
        QVariantList rows;
        for (const QVariantList &r : fileRows)
            rows << QVariant(r);
        // A null connection stands for the owner's db(); the test of rights passes a clerk's
        // connection instead.
        return mrl::db::callProcedure(conn.isNull() ? db() : conn, "EXT_ART_IMPORT",
                                      {{"n_user", QStringLiteral("СЕТЬ")}, {"replace", replace}, {"rows", rows}});
    }
    static QVariantList fileRow(int row, const QVariant &article, const QVariant &name, const QVariant &price,
                                const QVariant &pack = QVariant(), const QVariant &add7 = QVariant())
    {
        // The file's row number comes first, then columns A to D, seven empty cells and add7 in
        // column L: 13 values in all. The order is the contract with the procedure, since cells
        // carry no names.
        QVariantList cells{row, article, name, price, pack};
        for (int i = 0; i < 7; ++i) // E to K
            cells << QVariant();
        cells << add7;
        return cells;
    }
    qint64 save(const Params &extra, mrl::db::Database conn = {})
    {
        // With id_ext 0 the call adds an article; an existing id corrects that one. The id the
        // procedure reports is returned in both cases.
        Params p{{"id_ext", 0},           {"n_user", "СЕТЬ"}, {"EXT_ART", "A-1"}, {"EXT_NAME", "Молоко"},
                 {"EXT_PRICE", 10.0},     {"EXT_FAS", 1.0},   {"EXT_CODE", QVariant()}};
        // A key given in extra takes the place of the default, so a case names just the fields it
        // is about.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return mrl::db::callProcedure(conn.isNull() ? db() : conn, "EXT_ART_SAVE", p).output("id_ext").toLongLong();
    }
    static QString refusal(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        // Returned when the call went through. It equals no expected message, so a missing refusal
        // fails the comparison with a readable text. Exceptions of other types pass through to
        // GoogleTest.
        return QStringLiteral("(written)");
    }
};

TEST_P(ChainArticlesTest, FileAddsReplacesOrKeeps)
{
    import({fileRow(2, "A-1", "Молоко", 10.0, 12.0), fileRow(3, "B-2", "Кефир", 20.0, 6.0)}, false);
    const QString before = list();
    // A-1 is in the list already and C-3 is new. Without replace A-1 is kept at 10 and C-3 added;
    // with replace A-1 takes the file's "12,50" and reads 12.5.
    const struct {
        bool replace;
        int added, replaced, kept;
        const char *price; // of A-1 afterwards
    } cases[] = {{false, 1, 0, 1, "10"}, {true, 1, 1, 0, "12.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.replace);
        // C-3 must be new in each round: left over from the first, it would count as replaced in
        // the second.
        db().exec("DELETE FROM SCL_EXT_ARTIC WHERE EXT_ART = 'C-3'");
        // A text price with a comma, a pack given as text, an empty pack.
        const mrl::db::ProcResult r = import(
            {fileRow(2, "  A-1 ", "Молоко 3,2%", "12,50", "6", "Доп. «7»"), fileRow(3, "C-3", "Сметана", "1 234,50")},
            c.replace);
        EXPECT_EQ(r.output("added").toInt(), c.added);
        EXPECT_EQ(r.output("replaced").toInt(), c.replaced);
        EXPECT_EQ(r.output("kept").toInt(), c.kept);
        EXPECT_EQ(db().scalar("SELECT EXT_PRICE FROM SCL_EXT_ARTIC WHERE EXT_ART = 'A-1'").toString(), c.price);
        EXPECT_EQ(db().scalar("SELECT EXT_FAS FROM SCL_EXT_ARTIC WHERE EXT_ART = 'C-3'").toDouble(), 0);
        // In "1 234,50" the space is dropped and the comma taken as the decimal point, which gives
        // 1234.5.
        EXPECT_EQ(db().scalar("SELECT EXT_PRICE FROM SCL_EXT_ARTIC WHERE EXT_ART = 'C-3'").toDouble(), 1234.5);
    }
    EXPECT_NE(list(), before);
    EXPECT_EQ(list("ДРУГАЯ"), "");
}

TEST_P(ChainArticlesTest, ABadRowNamesItselfAndNothingIsWritten)
{
    import({fileRow(2, "A-1", "Молоко", 10.0)}, false);
    const QString before = list();
    // Rows 2 to 6 are good, with articles N-2 to N-6, and row 8 is good as well. The bad row 7
    // stands between them, so a write made row by row would leave traces of the earlier ones.
    QList<QVariantList> good;
    for (int row = 2; row < 7; ++row)
        good << fileRow(row, QStringLiteral("N-%1").arg(row), "Товар", row * 1.5);
    // N-3 repeats the article of row 3, which the message has to name. The long article has 51
    // letters, one over the limit of 50; it is not ASCII, so the limit is seen to count characters
    // and not UTF-8 bytes.
    const struct {
        const char *what;
        QVariantList row7;
        const char *message;
    } cases[] = {
        {"price", fileRow(7, "X-7", "Хлеб", "дорого"), "Строка 7: цена товара \"X-7\" не число: \"дорого\""},
        {"pack", fileRow(7, "X-7", "Хлеб", 5.0, "1/2"), "Строка 7: фасовка товара \"X-7\" не число: \"1/2\""},
        {"name", fileRow(7, "X-7", "  ", 5.0), "Строка 7: Для товара \"X-7\" не указано наименование"},
        {"twice", fileRow(7, "N-3", "Хлеб", 5.0), "Строка 7: артикул \"N-3\" уже был в строке 3"},
        {"long", fileRow(7, QString(51, u'Щ'), "Хлеб", 5.0),
         "Строка 7: Для товара \"%1\" текст колонки A длиннее 50 знаков"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QVariantList> rows = good;
        rows << c.row7 << fileRow(8, "Z-8", "Последний", 1.0);
        // Only the message for the long article holds %1; the others come out of arg() unchanged.
        EXPECT_EQ(refusal([&] { import(rows, true); }), QString::fromUtf8(c.message).arg(QString(51, u'Щ')));
        EXPECT_EQ(list(), before);
    }
}

TEST_P(ChainArticlesTest, OneArticleSavedDeletedAndLinked)
{
    const qint64 id = save({});
    EXPECT_EQ(db().scalar("SELECT ID_EXT FROM SCL_EXT_ARTIC WHERE EXT_ART = 'A-1'").toLongLong(), id);
    // save() sends no user name, so a filled US_CREATE was set on the server's side.
    EXPECT_FALSE(db().scalar("SELECT US_CREATE FROM SCL_EXT_ARTIC WHERE ID_EXT = :i", {{"i", id}}).toString().isEmpty());
    // The same article in another list is another article.
    EXPECT_GT(save({{"n_user", "ДРУГАЯ"}}), id);
    // A save with an existing id must return that same id, which shows the row was corrected and
    // not added again.
    EXPECT_EQ(save({{"id_ext", id}, {"EXT_NAME", "Молоко 1 л"}}), id);
    EXPECT_EQ(db().scalar("SELECT EXT_NAME FROM SCL_EXT_ARTIC WHERE ID_EXT = :i", {{"i", id}}).toString(), "Молоко 1 л");
    const qint64 other = save({{"EXT_ART", "B-2"}});

    // The three C-3 cases use a free article and spoil one field each, so nothing but that field
    // can cause the refusal. The repeat cases cover both ways to collide: adding A-1 again and
    // renaming B-2 to it.
    const struct {
        const char *what;
        std::function<void()> call;
        const char *message;
    } refused[] = {
        {"repeat", [&] { save({}); }, "Товар с артикулом \"A-1\" уже есть"},
        {"renamed onto another", [&] { save({{"id_ext", other}, {"EXT_ART", "A-1"}}); }, "Товар с артикулом \"A-1\" уже есть"},
        {"no price", [&] { save({{"EXT_ART", "C-3"}, {"EXT_PRICE", QVariant()}}); }, "Для товара \"C-3\" не указана цена"},
        {"no pack", [&] { save({{"EXT_ART", "C-3"}, {"EXT_FAS", QVariant()}}); }, "Для товара \"C-3\" не указана фасовка"},
        {"no counterparty", [&] { save({{"EXT_ART", "C-3"}, {"n_user", "НЕТ"}}); }, "Организация \"НЕТ\" не найдена"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(refusal(r.call), QString::fromUtf8(r.message));
    }

    // A link is made of our article, the warehouse and the chain article; the same three values
    // serve below to repeat it and to take it away.
    const Params link{{"cod_artic", "A1"}, {"id_sclad", sclad[0]}, {"id_ext", id}};
    mrl::db::callProcedure(db(), "EXT_ART_LINK", link);
    EXPECT_EQ(refusal([&] { mrl::db::callProcedure(db(), "EXT_ART_LINK", link); }),
              "Товар уже связан с выбранным товаром торговой сети");
    // The same chain article on another warehouse is another link.
    mrl::db::callProcedure(db(), "EXT_ART_LINK", {{"cod_artic", "A1"}, {"id_sclad", sclad[1]}, {"id_ext", id}});
    EXPECT_EQ(count("SCL_EXTART2ARTIC"), 2);
    // A chain article deleted meanwhile is refused by its key, with the engine's word.
    EXPECT_NE(refusal([&] {
                  mrl::db::callProcedure(db(), "EXT_ART_LINK", {{"cod_artic", "A1"}, {"id_sclad", sclad[0]}, {"id_ext", id + 999}});
              }),
              "Товар уже связан с выбранным товаром торговой сети");
    // Two links still point at the article here. Both have to be removed below before the delete
    // can succeed.
    EXPECT_EQ(refusal([&] { mrl::db::callProcedure(db(), "EXT_ART_DELETE", {{"id_ext", id}}); }),
              "Товар с артикулом \"A-1\" связан с нашим товаром (товарами). Удаление невозможно");
    mrl::db::callProcedure(db(), "EXT_ART_UNLINK", link);
    mrl::db::callProcedure(db(), "EXT_ART_UNLINK", {{"cod_artic", "A1"}, {"id_sclad", sclad[1]}, {"id_ext", id}});
    mrl::db::callProcedure(db(), "EXT_ART_DELETE", {{"id_ext", id}});
    // The two spaces at the end are the empty EXT_CODE and EXT_ADD7. The A-1 of the other
    // counterparty is not in this list, as list() filters by N_USER.
    EXPECT_EQ(list(), "B-2 Молоко 10 1  ");
}

TEST_P(ChainArticlesTest, RefusedToALoginDeniedTheRight)
{
    // Saved by the owner beforehand, so that the clerk's correction and delete have an existing
    // row to aim at.
    const qint64 id = save({});
    const QString before = list();
    const QString clerk = addClerkDenied(QStringLiteral("ExtArtEditCorr"), QStringLiteral("Товары сетей"), "pc-1");
    mrl::db::Database conn = connectAs(clerk, "pc-1");
    // Adding, correcting, deleting and importing are tried one by one: each path has to check the
    // right itself and give the same message.
    const std::function<void()> calls[] = {
        [&] { save({{"EXT_ART", "B-2"}}, conn); },
        [&] { save({{"id_ext", id}, {"EXT_NAME", "Кефир"}}, conn); },
        [&] { mrl::db::callProcedure(conn, "EXT_ART_DELETE", {{"id_ext", id}}); },
        [&] { import({fileRow(2, "C-3", "Сметана", 1.0)}, true, conn); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(refusal(call), "У Вас отсутствуют права на коррекцию справочника товаров торговых сетей");
    EXPECT_EQ(list(), before);
}

// Needs no database, hence a plain TEST outside the fixture.
TEST(ChainArticleNumber, FileCells)
{
    const struct {
        QVariant cell;
        bool ok;
        double value;
    } cases[] = {{QVariant(), true, 0},         {QString(), true, 0},          {12.5, true, 12.5},
                 {QStringLiteral("12,5"), true, 12.5}, {QStringLiteral(" 1 234.50 "), true, 1234.5},
                 {QStringLiteral("1\u00a0000"), true, 1000}, {QStringLiteral("12 руб"), false, 0},
                 {QStringLiteral("1,2,3"), false, 0},       {QStringLiteral("inf"), false, 0}};
    for (const auto &c : cases) {
        // No case expects -1, so an accepted empty cell proves that the function itself wrote the
        // 0.
        double value = -1;
        EXPECT_EQ(srv::ChainArticleNumber(c.cell, value), c.ok) << c.cell.toString().toStdString();
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.cell.toString().toStdString();
        }
    }
}

// TEST_P bodies run only for a suite that is instantiated; the plain TEST above does not depend on
// this line.
MAREL_DB_ENGINES(ChainArticlesTest);

} // namespace
