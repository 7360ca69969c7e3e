// The organisations window's own pages read from and written to the place
// the user chose, in their order, checked before they are kept, and named by
// the filter descriptions and the window's tabs.

#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "platform/base/IniFile.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

// Stores the user's pages in one of three places and checks what is read, written and refused
// there. The kind number picks the place: 0 is the "pages" section of CRM/CConfig.ini, 1 the
// "Organization" section of variraze.ini, 2 two rows of CRM_CONFIG. Each test has its own
// temporary client folder and a company database, filled by write() or storeInDatabase().
// TOrganizPageStorage then loads the place with Create, and the results are compared as joined
// "caption=code" text.
class OrganizPagesTest : public marel::testing::CompanyDbTest {
protected:
    // Ends with a slash because file names are appended to it directly.
    QString folder() const { return client.path() + u'/'; }
    // The keys are a list of pairs, not a map: for CConfig.ini the order of the keys in the file
    // is the order of the pages, and a map would sort them.
    void write(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &keys)
    {
        // Makes the CRM subfolder of "CRM/CConfig.ini", which a new client folder does not have.
        QDir().mkpath(QFileInfo(folder() + file).path());
        mrl::IniFile ini(folder() + file);
        for (const auto &[key, value] : keys)
            ini.writeString(section, key, value);
    }
    // Adds the two rows and replaces none, so a test that stores more than once deletes the old
    // ones first. Captions and codes are matched by line number.
    void storeInDatabase(const QString &labels, const QString &codes)
    {
        db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesLabels', :v)", {{"v", labels}});
        db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesValues', :v)", {{"v", codes}});
    }
    QTemporaryDir client;
};

// The same three pages come out of each place, though they are kept as keys, as two strings and as
// lines. Their order is not alphabetical, so sorting on the way would show. A missing file,
// section, row or table and an unknown kind give no pages and no error.
TEST_P(OrganizPagesTest, EachPlaceGivesItsPagesInTheirOwnOrder)
{
    const struct {
        const char *what;
        int kind;
        std::function<void()> store;
        QString pages; // "caption=code,..."
    } cases[] = {
        {"the file, in file order",
         0,
         [&] { write("CRM/CConfig.ini", "pages", {{"Оптовики", "О"}, {"Лиды", "Л"}, {"Архив", "А"}}); },
         "Оптовики=О,Лиды=Л,Архив=А"},
        {"variraze.ini, codes one string",
         1,
         [&] {
             write("variraze.ini", "Organization",
                   {{"pages", "Оптовики,Лиды,Архив"}, {"codpages", "ОЛА"}, {"standartPages", "Все, Партнёры ,,"}});
         },
         "Оптовики=О,Лиды=Л,Архив=А"},
        {"the database, a line each", 2, [&] { storeInDatabase("Оптовики\r\nЛиды\r\nАрхив\r\n", "О\r\nЛ\r\nА\r\n"); },
         "Оптовики=О,Лиды=Л,Архив=А"},
        {"no file", 0, [] {}, ""},
        {"another section of the file", 0, [&] { write("CRM/CConfig.ini", "tabs", {{"Лиды", "Л"}}); }, ""},
        {"no rows", 2, [] {}, ""},
        {"no table", 2, [&] { db().exec("DROP TABLE CRM_CONFIG"); }, ""},
        {"no such place", 7, [&] { write("CRM/CConfig.ini", "pages", {{"Лиды", "Л"}}); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied and made again for each row, so a file left by the row before
        // cannot supply the pages.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // Not done for other kinds: the "no table" row drops CRM_CONFIG, and the row after it must
        // not touch the table. That is why "no table" has to stay the last row of kind 2.
        if (c.kind == 2)
            db().exec("DELETE FROM CRM_CONFIG");
        c.store();
        const TOrganizPageStorage s = TOrganizPageStorage::Create(c.kind, folder(), db());
        QStringList pages;
        for (const TOrgTab &t : s.Tabs())
            pages << t.caption + u'=' + t.letter;
        EXPECT_EQ(pages.join(u','), c.pages);
        // Only variraze.ini carries standard captions. "Все, Партнёры ,," splits into four:
        // position 1 is used trimmed, position 2 is blank and falls back to the given caption, as
        // do 5, past the end, and -1.
        if (c.kind == 1) {
            EXPECT_EQ(s.GetStandardLabel(1, "Партнеры"), "Партнёры");
            EXPECT_EQ(s.GetStandardLabel(2, "Дилеры"), "Дилеры") << "a blank caption";
            EXPECT_EQ(s.GetStandardLabel(5, "Мои"), "Мои");
            EXPECT_EQ(s.GetStandardLabel(-1, "Все"), "Все");
        } else {
            EXPECT_EQ(s.GetStandardLabel(1, "Партнеры"), "Партнеры");
        }
    }
    // Without a client folder variraze.ini is not looked for.
    EXPECT_TRUE(TOrganizPageStorage::Create(1, QString(), db()).Labels.isEmpty());
}

// Each row saves over what the row before left in the same place, so the order counts: after three
// pages, saving one must leave no old key, letter or line behind.
TEST_P(OrganizPagesTest, WrittenPagesReadBackFromEachPlaceInTheirOrder)
{
    TOrganizPageStorage three;
    three.Labels = QStringList{"Оптовики", "Лиды", "Архив"};
    three.Codes = QStringList{"A", "B", "Ц"};
    TOrganizPageStorage one;
    one.Labels = QStringList{"Лиды"};
    one.Codes = QStringList{"Л"};
    const TOrganizPageStorage none;
    // What an outside ini reader finds: Python's configparser on the cp1251 file.
    const auto outside = [&](const char *file, const char *section) {
        // A reader that is not the program's own, so a mistake shared by Save and Create cannot
        // hide. It needs python3 on the path. optionxform=str keeps the case of the keys, which
        // the parser would otherwise lower, and "-" tells a missing section from an empty one.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import configparser,sys\n"
                                     "c=configparser.RawConfigParser(); c.optionxform=str\n"
                                     "c.read(sys.argv[1], encoding='cp1251')\n"
                                     "print(','.join(k+'='+v for k,v in c[sys.argv[2]].items()) if c.has_section(sys.argv[2]) else '-')\n"),
                      folder() + QString::fromUtf8(file), QString::fromUtf8(section)});
        EXPECT_TRUE(python.waitForFinished(20000));
        return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    };
    const auto cconfig = [&] { return outside("CRM/CConfig.ini", "pages"); };
    const auto variraze = [&] { return outside("variraze.ini", "Organization"); };
    // Line ends are shown as "/", so the expected text also proves that each line, the last one
    // included, is closed by CR LF.
    const auto rows = [&] { return rowsOf("SELECT CG_ID, CG_VALUE FROM CRM_CONFIG ORDER BY CG_ID").replace("\r\n", "/"); };
    const struct {
        const char *what;
        int kind;
        const TOrganizPageStorage &pages;
        std::function<QString()> stored; // what the place holds afterwards
        const char *expected;
    } cases[] = {
        {"the file, a key a page", 0, three, cconfig, "Оптовики=A,Лиды=B,Архив=Ц"},
        {"the file with fewer pages", 0, one, cconfig, "Лиды=Л"},
        {"the file emptied", 0, none, cconfig, "-"},
        {"variraze.ini, the codes as one string", 1, three, variraze, "standartPages=Все,Свои,pages=Оптовики,Лиды,Архив,codpages=ABЦ"},
        {"variraze.ini emptied", 1, none, variraze, "standartPages=Все,Свои,pages=,codpages="},
        {"the database, a line each", 2, three, rows, "PagesLabels Оптовики/Лиды/Архив/ | PagesValues A/B/Ц/"},
        {"the database with fewer pages", 2, one, rows, "PagesLabels Лиды/ | PagesValues Л/"},
        {"the database emptied, its rows kept", 2, none, rows, "PagesLabels  | PagesValues "},
    };
    // Written once, before the loop: the user's standard captions must come through both saves to
    // variraze.ini untouched.
    write("variraze.ini", "Organization", {{"standartPages", "Все,Свои"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.pages.Save(c.kind, folder(), db());
        EXPECT_EQ(c.stored(), QString::fromUtf8(c.expected));
        const TOrganizPageStorage back = TOrganizPageStorage::Create(c.kind, folder(), db());
        // For the emptied places this also means that an empty string reads as no pages, not as
        // one page with a blank caption.
        EXPECT_EQ(back.Labels, c.pages.Labels);
        EXPECT_EQ(back.Codes, c.pages.Codes);
    }
    EXPECT_EQ(TOrganizPageStorage::Create(1, folder(), db()).GetStandardLabel(1, "Партнеры"), "Свои")
        << "the standard captions stay as they were";
}

// Index -1 is a new page; any other is the page being changed, which is left out of the search for
// duplicates. So page 0 may keep "Л" but not take "А" from page 1.
TEST_P(OrganizPagesTest, APageIsKeptOnlyWithANameAndAFreeOneLetterCode)
{
    TOrganizPageStorage pages;
    pages.Labels = QStringList{"Лиды", "Архив"};
    pages.Codes = QStringList{"Л", "А"};
    // Some rules follow from how a place stores pages. A comma would split the joined list of kind
    // 1, and an equals sign would end the key in kind 0. Names are also keys there, so "лиды"
    // clashes with "Лиды" whatever its case. The database takes an equals sign.
    const struct {
        const char *what;
        int kind, index;
        const char *name, *code, *refusal; // empty: kept
    } cases[] = {
        {"a new page", 2, -1, "Оптовики", "О", ""},
        {"no name", 2, -1, "  ", "О", "Вы не ввели название."},
        {"no code", 2, -1, "Оптовики", " ", "Вы не ввели код."},
        {"two letters", 2, -1, "Оптовики", "ОП", "Код должен состоять из одного символа."},
        {"a standard tab's code", 2, -1, "Оптовики", "К", "Выбранный код уже используется."},
        {"another page's code", 2, -1, "Оптовики", "Л", "Выбранный код уже используется."},
        {"a changed page keeps its own code", 2, 0, "Лиды новые", "Л", ""},
        {"nor may it take another's", 2, 0, "Лиды", "А", "Выбранный код уже используется."},
        {"a comma in the joined list", 1, -1, "Опт, розница", "О", "Название закладки не может содержать символ \",\"."},
        {"a comma elsewhere", 0, -1, "Опт, розница", "О", ""},
        {"an equals sign in a key", 0, -1, "Опт=розница", "О", "Название закладки не может содержать символ \"=\"."},
        {"an equals sign in the database", 2, -1, "Опт=розница", "О", ""},
        {"one key twice in the file", 0, -1, "лиды", "О", "Закладка с таким названием уже есть."},
        {"but its own name", 0, 0, "Лиды", "Ж", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pages.ValidatePage(c.kind, c.index, QString::fromUtf8(c.name), QString::fromUtf8(c.code)), QString::fromUtf8(c.refusal))
            << c.what;
}

TEST_P(OrganizPagesTest, TheWindowsTabsAreTheStandardOnesThenTheUsersPages)
{
    // Two captions but one code: "Без кода" has no letter at its position and gets no tab. The
    // blank first standard caption leaves "Все", and "Свои" renames the second tab without
    // changing its code П.
    write("variraze.ini", "Organization", {{"pages", "Лиды,Без кода"}, {"codpages", "Л"}, {"standartPages", ",Свои"}});
    QStringList tabs;
    for (const TOrganizTab &t : OrganizWindowTabs(TOrganizPageStorage::Create(1, folder(), db())))
        tabs << t.caption + u'=' + t.code;
    EXPECT_EQ(tabs.join(u','), "Все=,Свои=П,Дилеры=Д,Поставщики=Т,Покупатели=К,Мои=Я,Лиды=Л");
}

TEST_P(OrganizPagesTest, TheDescriptionNamesAUsersPageByItsCaption)
{
    // Lines end in a bare LF here, not the CR LF that Save writes; both have to be read.
    storeInDatabase("Оптовики\nЛиды\n", "О\nЛ\n");
    TCrmOtbors set([](bool, int) { return QString(); });
    tvrx::TVarList list;
    // The list and `tab` share one filter object, so each value set in the loop is seen by the
    // description without adding the filter again.
    list.Add(set.Shared("OrgMORG"));
    auto *tab = set.As<TVarStringCompare>("OrgMORG");
    // Only active filters are described.
    tab->SetActive(true);
    const QList<TOrgTab> pages = TOrganizPageStorage::Create(2, folder(), db()).Tabs();
    // A letter is looked up among the user's pages and the standard tabs: Л is a page, К a
    // standard tab, and Z neither, which gives the error word instead of a caption.
    for (const auto &[letter, shown] : {std::pair{"Л", "Закладка=Лиды"}, std::pair{"К", "Закладка=Покупатели"},
                                        std::pair{"Z", "Закладка=ОШИБКА!"}}) {
        tab->SetValue(QString::fromUtf8(letter));
        EXPECT_EQ(DescribeActiveOtbors(list, pages), shown) << letter;
    }
}

MAREL_DB_ENGINES(OrganizPagesTest);

} // namespace
} // namespace crm
