// "Обновление справочника из файла" of the goods list: shown by its
// setting, the questions and messages of a run, and the warehouse the lines
// go to by the warehouses chosen at login.

#include "tvrx_cs/catalogue/CatalogueFileDialog.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/GoodsFilter.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Runs the file update against a test database with a scripted user. Message texts collect in
// `messages`, and `answer` is what a confirmation gets, so a test sets `answer`, starts a run and
// then reads its course with shown().
class CatalogueFileDialogTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // rows would still go to a database that is not ready.
        if (IsSkipped())
            return;
        srv::installProcedures();
        ids = goodstest::fillGoodsFixture(db());
        Config().warehouseIds = {QString::number(ids.main)};
        Config().allWarehouses = false;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Notices get Ok whatever `answer` holds, so a test that sets No turns down the
            // question and nothing else.
            return r.kind == TMsgKind::Confirmation ? answer : QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture and would outlive it if it were not
        // removed here.
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }

    QString file(const char *name, const QString &text)
    {
        // The path stays in the temporary folder after the call, so a later step can load the same
        // file again without writing it anew.
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text goes out in code page 1251. QFile flushes and closes when `f` is destroyed on
        // return, before the caller opens the path.
        f.write(mrl::codepage::toCp1251(text));
        return path;
    }

    // The messages with the elapsed time as "T".
    QString shown()
    {
        QString all = messages.join(QStringLiteral(" | "));
        // Emptied on reading, so each call reports the messages since the last one.
        messages.clear();
        // The elapsed time differs from run to run: "(0:00:01)" becomes "(T)" and can be compared
        // exactly.
        return all.replace(QRegularExpression(QStringLiteral("\\d+:\\d\\d:\\d\\d")), QStringLiteral("T"));
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QTemporaryDir dir;
};

TEST_P(CatalogueFileDialogTest, QuestionsAndMessagesOfARun)
{
    // N1 has all seven fields of the heading, the last two empty. N2 stops after the second and is
    // the line that must end in the .bad file.
    const QString lines = QStringLiteral("ARTICUL;NAME;UNIT;PRICE;NDS;GROUP;OKDP\r\nN1;Новый;шт;10;20;;\r\nN2;Без поля\r\n");
    // The answer is Ok here, yet no question is recorded: an empty file is turned away before the
    // user is asked.
    EXPECT_FALSE(UpdateCatalogueFromFile(db(), file("empty.csv", QString())));
    EXPECT_EQ(shown(), QStringLiteral("Файл пуст!"));

    answer = QMessageBox::No;
    EXPECT_FALSE(UpdateCatalogueFromFile(db(), file("goods.csv", lines)));
    EXPECT_EQ(shown(), QStringLiteral("Обновить справочник товаров данными из файла?"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'N1'"), QStringLiteral("0"));

    answer = QMessageBox::Ok;
    // The file written for the refused run is loaded again. One good line is enough for true, even
    // though N2 was rejected.
    EXPECT_TRUE(UpdateCatalogueFromFile(db(), dir.filePath(QStringLiteral("goods.csv"))));
    EXPECT_EQ(shown(), QStringLiteral("Обновить справочник товаров данными из файла? | "
                                      "Подъем завершен. Список неподнятых товаров - в файле *.bad. (T)"));
    // The line names no warehouse, so the article lands in the single one chosen in SetUp.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'N1'"),
              QStringLiteral("%1 Новый").arg(ids.main));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("goods.bad"))));

    // A heading without lines changes nothing, so the result is false although the closing message
    // speaks of success.
    EXPECT_FALSE(UpdateCatalogueFromFile(db(), file("header.csv", QStringLiteral("ARTICUL;NAME\r\n"))));
    EXPECT_EQ(shown(), QStringLiteral("Обновить справочник товаров данными из файла? | Подъем завершен успешно.(T)"));

    // Several warehouses chosen: the lines name none, so no new article.
    Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
    // N3 has its seven fields, like N1 before it, so what keeps it out is the choice of two
    // warehouses. With no line applied the run returns false.
    EXPECT_FALSE(UpdateCatalogueFromFile(db(), file("more.csv", QStringLiteral("N3;Ещё;шт;1;20;;\r\n"))));
    EXPECT_TRUE(shown().endsWith(QStringLiteral("в файле *.bad. (T)")));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'N3'"), QStringLiteral("0"));

    // An unreadable file is named.
    EXPECT_FALSE(UpdateCatalogueFromFile(db(), dir.filePath(QStringLiteral("none.csv"))));
    EXPECT_TRUE(shown().contains(QStringLiteral("none.csv")));
}

TEST_P(CatalogueFileDialogTest, TheGoodsListShowsTheCommandBySetting)
{
    for (const char *value : {"0", "1"}) {
        // Written before the form is built, so each turn opens a new form under the value it
        // tests.
        TSaveConfig::Create(DestWorkstation, GoodsSettingsSection).WriteString(QStringLiteral("InvF"), QString::fromLatin1(value));
        auto *form = new TForm202(db());
        // close() at the end of the turn also frees the form, so the pointer must not be used
        // after it.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        ASSERT_NE(form->command(QStringLiteral("NInvF")), nullptr);
        // The command exists under both values; the setting decides its visibility alone.
        EXPECT_EQ(form->command(QStringLiteral("NInvF"))->isVisible(), value[0] == '1');
        EXPECT_EQ(form->command(QStringLiteral("NInvF"))->text(), QStringLiteral("Обновление справочника из файла"));
        form->close();
    }
}

MAREL_DB_ENGINES(CatalogueFileDialogTest);

} // namespace
