// A configured price import run as the user meets it: the reader library
// from the add-in folder, the picker asked for the article without a
// mapping (its choice taken, the picker closed), the save asked and done.

#include "clientui/PriceImportRun.h"

#include "AddIn/AddInHost.h"
#include "clientui/ProductPicker.h"
#include "clientui/StatusMessage.h"
#include "clientui/tests/CatalogTestBase.h"
#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class SilentHost : public TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

// Our reader in a fresh add-in folder, the supplier ХИМБЫТ, and the
// user's yes to every question.
class PriceImportRunTest : public CatalogTestBase {
protected:
    void SetUp() override
    {
        CatalogTestBase::SetUp();
        QDir().mkpath(folders.Folders()[1]);
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(PRICE_READER), folders.Folders()[1] + "libcsvprice.so"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'Химбыт')");
        answer = QMessageBox::Yes;
    }
    // A price file of article, name and price; its path.
    QString priceFile(const QByteArray &lines)
    {
        QFile file(dir.path() + "/price.csv");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        return file.fileName();
    }
    void run(const QString &file, const QString &libName = "libcsvprice.so")
    {
        TAddInRef<IMrlAddInHostInfo> host((new SilentHost)->Interface());
        ExecutePriceImport(db(), {"ХИМБЫТ", libName, "utf-8", "", file, {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}}},
                           folders, host.get());
    }
    QTemporaryDir dir;
    const TAddInFolders folders{dir.path() + "/exp"};
};

TEST_P(PriceImportRunTest, TheArticleWithoutAMappingIsPutToTheUserAndTheRowsAreSavedAfterTheQuestion)
{
    const QString file = priceFile("\"Н-1\";\"Гель «Ласка»\";\"12,5\"\r\n\"Н-2\";\"Другой\";\"3\"\r\n");
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('Л-1', 'Ласка'), ('Д-1', 'Другое')");

    QStringList captions;
    SetModalRunner([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TSelectAnalog4Product &>(dialog);
        captions << picker.windowTitle();
        if (captions.size() == 2) // "Пропустить"
            return int(QDialog::Rejected);
        picker.List().Search("PR_ARTICUL", "Л-1");
        picker.Choose();
        return picker.result();
    });
    run(file);
    EXPECT_EQ(captions, QStringList({"Выбор товара для поставщика [Артикул: Н-1, Наименование: Гель «Ласка»]",
                                     "Выбор товара для поставщика [Артикул: Н-2, Наименование: Другой]"}));
    EXPECT_EQ(messages, QStringList({"Подготовленно товаров : 1\n\rЖелаете сохранить их в базу?", "Сохранение законченно."}));
    EXPECT_EQ(rowsOf("SELECT pr_articul, sam_artc, sam_price FROM scm_artcmap JOIN crm_product ON pr_id = sam_pr_id"), "Л-1 Н-1 12.5");

    // A library given with a folder part is not opened.
    EXPECT_THROW(run(file, "../exp/libcsvprice.so"), mrl::Error);
}

TEST_P(PriceImportRunTest, TheStatusWindowsStopEndsTheImportWithNothingWrittenOrAsked)
{
    const QString file = priceFile("\"Н-1\";\"Гель\";\"12,5\"\r\n\"Н-2\";\"Другой\";\"3\"\r\n\"Н-3\";\"Третий\";\"4\"\r\n");
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('Л-1', 'Ласка')");
    int asked = 0;
    // The first article is chosen; while the second is asked the user
    // presses the status window's stop.
    SetModalRunner([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TSelectAnalog4Product &>(dialog);
        if (++asked == 2) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *status = qobject_cast<TfStatusMessage *>(w); status && status->isVisible())
                    status->bStop->click();
            return int(QDialog::Rejected);
        }
        picker.Choose();
        return picker.result();
    });
    run(file);
    EXPECT_EQ(asked, 2); // the third row is not read
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM scm_artcmap), (SELECT COUNT(*) FROM scm_partner), (SELECT COUNT(*) FROM CRM_FOREIGNPRICE)"),
              "0 0 0");
}

MAREL_DB_ENGINES(PriceImportRunTest);

} // namespace
} // namespace tvrx
