// A configured price import run as the user meets it: the reader library
// from the add-in folder, the picker asked for the article without a
// mapping (its choice taken, the picker closed), the save asked and done.

#include "clientui/PriceImportRun.h"

#include "AddIn/AddInHost.h"
#include "clientui/ProductPicker.h"
#include "clientui/tests/CatalogTestBase.h"
#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class SilentHost : public TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

class PriceImportRunTest : public CatalogTestBase {};

TEST_P(PriceImportRunTest, TheArticleWithoutAMappingIsPutToTheUserAndTheRowsAreSavedAfterTheQuestion)
{
    QTemporaryDir dir;
    const TAddInFolders folders(dir.path() + "/exp");
    QDir().mkpath(folders.Folders()[1]);
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(PRICE_READER), folders.Folders()[1] + "libcsvprice.so"));
    QFile file(dir.path() + "/price.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"Н-1\";\"Гель «Ласка»\";\"12,5\"\r\n\"Н-2\";\"Другой\";\"3\"\r\n");
    file.close();
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'Химбыт')");
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('Л-1', 'Ласка'), ('Д-1', 'Другое')");
    answer = QMessageBox::Yes;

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
    TAddInRef<IMrlAddInHostInfo> host((new SilentHost)->Interface());
    ExecutePriceImport(db(), {"ХИМБЫТ", "libcsvprice.so", "utf-8", "", file.fileName(), {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}}},
                       folders, host.get());
    EXPECT_EQ(captions, QStringList({"Выбор товара для поставщика [Артикул: Н-1, Наименование: Гель «Ласка»]",
                                     "Выбор товара для поставщика [Артикул: Н-2, Наименование: Другой]"}));
    EXPECT_EQ(messages, QStringList({"Подготовленно товаров : 1\n\rЖелаете сохранить их в базу?", "Сохранение законченно."}));
    EXPECT_EQ(rowsOf("SELECT pr_articul, sam_artc, sam_price FROM scm_artcmap JOIN crm_product ON pr_id = sam_pr_id"), "Л-1 Н-1 12.5");

    // A library given with a folder part is not opened.
    EXPECT_THROW(ExecutePriceImport(db(), {"ХИМБЫТ", "../exp/libcsvprice.so", "utf-8", "", file.fileName(), {}}, folders, host.get()),
                 mrl::Error);
}

MAREL_DB_ENGINES(PriceImportRunTest);

} // namespace
} // namespace tvrx
