// What the pickers list and hand back: articles once with their largest
// name, lots without empty ones, own firms of one kind, the payer combo's
// texts and the warehouse chooser's answers.

#include "tvrx_cs/catalogue/model/ChoosersQueries.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// Stands between code and name in the payer texts, followed by "- ". An ordinary space there does
// not separate them, so the expectations must be built with this character.
const QChar kNbsp(0x00A0);

// Runs a chooser's SQL with named parameters and returns the rows as text in the order they come,
// so comparing the result checks the sorting too. A NULL turns into an empty string and cannot be
// told from one.
QList<QStringList> chooserRows(const mrl::db::Database &db, const QString &sql, const QVariantMap &params = {})
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

// Fills two warehouses, four article rows and four partners before each test; lots are added only
// by the test that needs them.
class ChoosersQueriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        for (const char *store : {"Основной", "Розница"})
            db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(store)}});
        // A-1 stands in both warehouses under two names, which forces the chooser to pick one. The
        // codes are out of order so that sorting shows.
        const char *goods[][3] = {{"A-2", "1", "Болт М6"}, {"A-1", "1", "Гайка"}, {"A-1", "2", "Гайка М8"},
                                  {"A-3", "2", "Шайба"}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, NACH_KOLCH)"
                      " VALUES (:a, :w, :n, 0, 0, 0)",
                      {{"a", goods[&g - goods][0]}, {"w", QString(g[1]).toInt()}, {"n", QString::fromUtf8(g[2])}});
        // Three firms of kind "Я" and one of kind "Т" that the own-firm lists must leave out. ORG3
        // has an empty name, which the list and the initial text treat differently.
        const char *parties[][3] = {{"ORG1", "Я", "ООО Ромашка"}, {"ORG2", "Я", "ИП Петров"}, {"SUP1", "Т", "Поставщик"},
                                    {"ORG3", "Я", ""}};
        for (const auto &p : parties)
            db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER) VALUES (:c, :k, :n)",
                      {{"c", p[0]}, {"k", QString::fromUtf8(p[1])}, {"n", QString::fromUtf8(p[2])}});
    }
};

TEST_P(ChoosersQueriesTest, ArticlesComeOnceWithTheirLargestName)
{
    // A-1 has "Гайка" and "Гайка М8"; the second begins with the first and is longer, so it is the
    // larger text and the one shown.
    EXPECT_EQ(chooserRows(db(), tvrx::ArticleChooserSql({})),
              (QList<QStringList>{{"A-1", "Гайка М8"}, {"A-2", "Болт М6"}, {"A-3", "Шайба"}}));
    // The larger name of A-1 belongs to warehouse 2, so with warehouse 1 alone "Гайка" is left,
    // and A-3 drops out altogether.
    EXPECT_EQ(chooserRows(db(), tvrx::ArticleChooserSql("ID_SCLAD = :w"), {{"w", 1}}),
              (QList<QStringList>{{"A-1", "Гайка"}, {"A-2", "Болт М6"}}))
        << "the caller's condition restricts the rows before grouping";
    EXPECT_EQ(chooserRows(db(), tvrx::ArticleChooserSql("   ")).size(), 3) << "a blank condition adds no WHERE";
}

TEST_P(ChoosersQueriesTest, LotsComeOnceWithoutEmptyOnes)
{
    // One lot twice, a NULL and an empty text, with П-02 ahead of П-01: the answer must drop the
    // repeat and both blanks and put the rest in order.
    const QVariantList lots{"П-02", QVariant(), "П-01", "", "П-02"};
    for (const QVariant &lot : lots)
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA) VALUES ('A-1', 1, :p)", {{"p", lot}});
    EXPECT_EQ(chooserRows(db(), tvrx::LotChooserSql()), (QList<QStringList>{{"П-01"}, {"П-02"}}));
}

TEST_P(ChoosersQueriesTest, OwnFirmsOfOneKindByCode)
{
    // A firm without a name stays in the list; only the kind decides, so SUP1 is missing.
    EXPECT_EQ(chooserRows(db(), tvrx::OwnOrgChooserSql(), {{"kind", "Я"}}),
              (QList<QStringList>{{"ORG1", "ООО Ромашка"}, {"ORG2", "ИП Петров"}, {"ORG3", ""}}));
    // The kind is bound as a value, so the quotes in it are compared as plain text and match no
    // row instead of widening the condition.
    EXPECT_TRUE(chooserRows(db(), tvrx::OwnOrgChooserSql(), {{"kind", "Я' OR '1'='1"}}).isEmpty());
    // No kind is passed here, yet SUP1 is absent. ORG3 keeps the separator and "- " although
    // nothing follows them.
    EXPECT_EQ(tvrx::PayerOrgItems(db()), (QStringList{QString("ORG1") + kNbsp + "- ООО Ромашка",
                                                      QString("ORG2") + kNbsp + "- ИП Петров",
                                                      QString("ORG3") + kNbsp + "- "}));
}

TEST_P(ChoosersQueriesTest, PayerComboStartsFromTheNameGivenOrStored)
{
    struct Case {
        const char *code, *name, *expected;
    } cases[] = {
        {"ORG1", "Другое имя", "ORG1\u00A0- Другое имя"}, // the caller's name wins
        {"ORG2", "", "ORG2\u00A0- ИП Петров"},             // read from _PARTNER
        {"ORG3", "", "ORG3"},                              // stored without a name
        {"NOBODY", "", "NOBODY"},
        {"", "", ""},
    };
    // Without any name, given or stored, the text is the bare code with no separator, unlike the
    // "ORG3" item in the list above. An unknown code comes back as it was, and an empty one stays
    // empty.
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::PayerOrgInitialText(db(), QString::fromUtf8(c.code), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.code;
}

MAREL_DB_ENGINES(ChoosersQueriesTest);

// A plain TEST, as splitting and joining the text needs no database. Text without the no-break
// space is taken whole as the code, even when it contains " - ". A name longer than 255 characters
// is cut: 300 letters give 255.
TEST(ChoosersTexts, PayerTextSplitsAtTheNoBreakSpace)
{
    struct Case {
        QString text, code, name;
    } cases[] = {
        {"ORG1" + QString(kNbsp) + "- ООО Ромашка", "ORG1", "ООО Ромашка"},
        {"ORG1 - typed by hand", "ORG1 - typed by hand", ""},
        {"", "", ""},
        {"X" + QString(kNbsp) + "-", "X", ""},
        {"X" + QString(kNbsp) + "- " + QString(300, u'я'), "X", QString(255, u'я')},
    };
    for (const Case &c : cases) {
        // Both outputs start with a leftover value, so a split that forgets to set one of them,
        // say for the empty text, is caught.
        QString code = "old", name = "old";
        tvrx::SplitPayerOrgText(c.text, code, name);
        EXPECT_EQ(code, c.code) << c.text.toStdString();
        EXPECT_EQ(name, c.name) << c.text.toStdString();
        // With a name present, joining and splitting must undo each other. The joined name is the
        // one already cut to 255, so a second pass loses nothing more.
        if (!c.name.isEmpty()) {
            QString again, againName;
            tvrx::SplitPayerOrgText(tvrx::PayerOrgText(code, name), again, againName);
            EXPECT_EQ(again + "|" + againName, code + "|" + name);
        }
    }
}

TEST(ChoosersTexts, WarehouseChooserAnswers)
{
    // The ids differ from the positions in the list, so an answer that returned the index instead
    // of the id would show.
    const QList<tvrx::TScladChoiceItem> stores{{3, "Основной"}, {7, "Розница"}, {9, "Опт"}};
    struct Case {
        int current;
        bool viewOnly, allowAll;
        int initial;
        bool accepted;
        int index, result;
    } cases[] = {
        {7, false, false, 1, true, 2, 9},    // a warehouse chosen
        {7, false, false, 1, false, 2, 0},   // cancelled
        {42, false, false, 0, true, 0, 3},   // an unknown current one is ignored
        {7, true, false, 1, true, 1, 0},     // view-only always answers 0
        {0, false, true, 0, true, 0, 0},     // all warehouses
        {0, false, true, 0, true, 2, 7},     // one less with the all item
        {0, false, true, 0, false, 2, -1},   // cancel with the all item
        {9, true, true, 0, true, 3, -1},     // with the all item Current and view-only do not preselect
        {0, false, false, 0, true, 5, 0},    // outside the list
    };
    // The all item takes index 0 and shifts the warehouses by one: index 2 gives 9 without it and
    // 7 with it. Cancelling answers 0 without the all item but -1 with it, because there 0 already
    // stands for all warehouses.
    for (const Case &c : cases) {
        const tvrx::TScladChoice choice(stores, c.current, c.viewOnly, c.allowAll);
        const QString what = QString("current %1 view %2 all %3 index %4").arg(c.current).arg(c.viewOnly).arg(c.allowAll).arg(c.index);
        EXPECT_EQ(choice.InitialIndex(), c.initial) << what.toStdString();
        EXPECT_EQ(choice.Result(c.accepted, c.index), c.result) << what.toStdString();
        EXPECT_EQ(choice.ViewOnly(), c.viewOnly && !c.allowAll) << what.toStdString();
        EXPECT_EQ(choice.Items().size(), stores.size() + (c.allowAll ? 1 : 0));
    }
    EXPECT_EQ(tvrx::TScladChoice(stores, 0, false, true).Items().first(), "<ВСЕ СКЛАДЫ>");
}

} // namespace
