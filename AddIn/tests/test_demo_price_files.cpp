// The demo's supplier offers and its two price files, each imported by its
// own setting as a user runs it: the 190 articles the supplier has mapped
// take the file's prices without a question, the ten new ones are put to
// the user, and the dollar supplier keeps its currency.

#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"
#include "AddIn/SharedAddIns.h"
#include "server/orders/DemoSupplierOffers.h"

#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Fills a company database with the demo's supplier offers and price settings, then runs each
// configured file through the separately built reader library, with code answering the questions a
// user would get. The partners, the price name and twenty products are inserted before the offers
// are filled, and the settings are stored before they are loaded. Each pass of the loop has its
// own importer, options, host and library wrapper, so the suppliers share only the database.
class QuietHost : public TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

class DemoPriceFilesTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoPriceFilesTest, EachFileImportsByItsSetting)
{
    QTemporaryDir dir;
    const TAddInFolders folders(dir.path() + "/exp");
    QDir().mkpath(folders.Folders()[1]);
    // The file name is appended straight to the folder, so the folder string has to end with a
    // separator.
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(PRICE_READER), folders.Folders()[1] + "libcsv_price_reader.so"));
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ТЕХНОСН', 'ООО «Техноснаб»', 'Т'),"
              " ('КАНЦМИР', 'ООО «Канцмир»', 'Т')");
    db().exec("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('ОПТОВАЯ')");
    // Four groups of five make twenty products, ХБ-Г-01 to ХТ-В-05.
    for (const char *group : {"ХБ-Г-", "ХБ-П-", "ХБ-Ч-", "ХТ-В-"})
        for (int i = 1; i <= 5; ++i)
            db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES (:a, :a)",
                      {{"a", QString::fromUtf8(group) + QStringLiteral("0%1").arg(i)}});
    srv::FillDemoSupplierOffers(db());
    ConfigureDemoOrderPriceImports(db());
    // The left join repeats an offer for each further price: 170 offers without any and 20 with
    // two give 170 + 40 = 210 rows. COUNT over the currency skips nulls, so it shows 210 for the
    // dollar supplier and 0 for the rouble one.
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, COUNT(*), COUNT(a.sam_codval), COUNT(DISTINCT f.FP_PR_ID) FROM scm_artcmap a"
                     " JOIN scm_partner p ON p.par_id = a.sam_prv_id"
                     " LEFT JOIN CRM_FOREIGNPRICE f ON f.FP_PR_ID = a.sam_pr_id AND f.FP_PAR_ID = a.sam_prv_id"
                     " GROUP BY p.par_nuser ORDER BY p.par_nuser"),
              "КАНЦМИР 210 210 20 | ТЕХНОСН 210 0 20") << "two further prices of each of the twenty offers";

    const QList<TFPPrice> prices = LoadPriceImports(db());
    ASSERT_EQ(prices.size(), 2);
    // Taken by value because the source path is rewritten below for the build tree.
    for (TFPPrice price : prices) {
        SCOPED_TRACE(price.supplierName.toStdString());
        price.sourceName = marel::testing::BuildTreePath("../" + price.sourceName);
        QStringList asked;
        TPriceImportHooks hooks;
        hooks.askProduct = [&](const QString &article, const QString &, bool &) -> std::optional<int> {
            asked << article;
            return std::nullopt;
        };
        // Only the expected count is confirmed. With any other number the save is refused and the
        // queries after the loop fail.
        hooks.confirm = [](const QString &question) { return question.startsWith("Подготовленно товаров : 190\n"); };
        TRowImporterSave importer(db(), price.supplierName, hooks);
        TPriceOptions options(price);
        TAddInRef<IMrlAddInHostInfo> host((new QuietHost)->Interface());
        TaddInWrapper wrapper(price.libName, price.initData, folders, host.get());
        // The reader is declared after the wrapper and the host, so it is released before either
        // of them.
        const auto reader = TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlPriceReader>(MRL_IID_PRICE_READER);
        RunPriceImport(reader.get(), wrapper.AddIn(), importer, options.Interface(), host.get());
        EXPECT_EQ(asked.size(), 10);
        EXPECT_TRUE(asked.value(0).contains("НОВ-01")) << asked.value(0).toStdString();
    }
    // The file's prices are 3 % above the stored ones; the first fastener:
    // 2 roubles and 0.02 dollars before.
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, a.sam_price, COALESCE(a.sam_codval, '') FROM scm_artcmap a"
                     " JOIN scm_partner p ON p.par_id = a.sam_prv_id JOIN CRM_PRODUCT c ON c.pr_id = a.sam_pr_id"
                     " WHERE c.pr_articul = 'КР-001' ORDER BY p.par_nuser"),
              "КАНЦМИР 0.02 USD | ТЕХНОСН 2.06 ");
    // Two files with 190 mapped rows each make 380; the ten skipped articles of each file add
    // nothing.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_FOREIGNPRICE f JOIN SCM_PRICENAME n ON n.PRN_ID = f.FP_PRN_ID WHERE n.PRN_NAME = 'ОПТОВАЯ'"),
              "380") << "each imported row's price recorded as ОПТОВАЯ";
}

MAREL_DB_ENGINES(DemoPriceFilesTest);

} // namespace
} // namespace tvrx
