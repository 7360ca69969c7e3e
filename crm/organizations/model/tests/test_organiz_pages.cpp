// The organisations window's own pages read from the place the user chose,
// in their order, and named by the filter descriptions.

#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "platform/base/IniFile.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

class OrganizPagesTest : public marel::testing::CompanyDbTest {
protected:
    QString folder() const { return client.path() + u'/'; }
    void write(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &keys)
    {
        QDir().mkpath(QFileInfo(folder() + file).path());
        mrl::IniFile ini(folder() + file);
        for (const auto &[key, value] : keys)
            ini.writeString(section, key, value);
    }
    void storeInDatabase(const QString &labels, const QString &codes)
    {
        db().exec("CREATE TABLE CRM_CONFIG (CG_ID VARCHAR(50), CG_VALUE TEXT)");
        db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesLabels', :v)", {{"v", labels}});
        db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesValues', :v)", {{"v", codes}});
    }
    QTemporaryDir client;
};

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
        {"no table", 2, [] {}, ""},
        {"no such place", 7, [&] { write("CRM/CConfig.ini", "pages", {{"Лиды", "Л"}}); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        db().exec("DROP TABLE IF EXISTS CRM_CONFIG");
        c.store();
        const TOrganizPageStorage s = TOrganizPageStorage::Create(c.kind, folder(), db());
        QStringList pages;
        for (const TOrgTab &t : s.Tabs())
            pages << t.caption + u'=' + t.letter;
        EXPECT_EQ(pages.join(u','), c.pages);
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

TEST_P(OrganizPagesTest, TheDescriptionNamesAUsersPageByItsCaption)
{
    storeInDatabase("Оптовики\nЛиды\n", "О\nЛ\n");
    TCrmOtbors set([](bool, int) { return QString(); });
    tvrx::TVarList list;
    list.Add(set.Shared("OrgMORG"));
    auto *tab = set.As<TVarStringCompare>("OrgMORG");
    tab->SetActive(true);
    const QList<TOrgTab> pages = TOrganizPageStorage::Create(2, folder(), db()).Tabs();
    for (const auto &[letter, shown] : {std::pair{"Л", "Закладка=Лиды"}, std::pair{"К", "Закладка=Покупатели"},
                                        std::pair{"Z", "Закладка=ОШИБКА!"}}) {
        tab->SetValue(QString::fromUtf8(letter));
        EXPECT_EQ(DescribeActiveOtbors(list, pages), shown) << letter;
    }
}

MAREL_DB_ENGINES(OrganizPagesTest);

} // namespace
} // namespace crm
