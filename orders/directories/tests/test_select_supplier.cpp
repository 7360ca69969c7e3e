// "Выбор поставщика": only suppliers that have supplier articles, each once,
// by name; the choice gives the name and par_id, a cancel or an empty list
// ends the caller's command silently.

#include "orders/directories/SelectSupplier.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Drives SelectSupplier without a user: the modal runner stands in for the dialog's event loop and
// plays the choice or the cancel. The helpers fill the supplier and article tables the list is
// drawn from.
class SelectSupplierTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
    }
    // The runner set by a test captures that test's locals by reference, so it must not outlive
    // the test.
    void TearDown() override
    {
        tvrx::SetModalRunner({});
        CompanyDbTest::TearDown();
    }
    // A supplier is a row in each of two tables tied by the code; the returned par_id is what the
    // choice is expected to give.
    int supplier(const QString &code, const QString &name)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'Т')", {{"c", code}, {"n", name}});
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toInt();
    }
    // The article text serves as the name too; the remaining values are fillers.
    void article(int product, int supplier, const QString &article)
    {
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_deliverydelay,"
                  " sam_pieceperpack, sam_chaindelay, sam_minpartia) VALUES (:p, :s, :a, :a, 1, 0, 1, 0, 1)",
                  {{"p", product}, {"s", supplier}, {"a", article}});
    }
};

TEST_P(SelectSupplierTest, SuppliersWithArticlesOnceEachAndTheChosenOnesNameAndId)
{
    // No runner is set yet and no supplier exists: the call has to end by itself with Abort.
    EXPECT_THROW(SelectSupplier(db()), mrl::Abort) << "an empty list";
    const int beta = supplier("БЕТА", "Бета");
    const int alpha = supplier("АЛЬФ", "Альфа");
    supplier("ГАММ", "Гамма"); // no articles
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('1', 'Один'), ('2', 'Два')");
    const int one = db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = '1'").toInt();
    const int two = db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = '2'").toInt();
    article(one, beta, "B-1");
    // A second article for the same supplier; the expected size of 2 below fails if it is listed
    // once per article.
    article(two, beta, "B-2");
    article(one, alpha, "A-1");

    QStringList shown;
    int pick = 1;
    // Holds pick by reference, so the same runner accepts row 1 on the first call and cancels once
    // pick is -1.
    tvrx::SetModalRunner([&](QDialog &dialog) {
        auto &window = static_cast<TselectSupplier &>(dialog);
        EXPECT_EQ(window.windowTitle(), "Выбор поставщика");
        shown.clear();
        for (int row = 0; row < window.List().rowCount(); ++row)
            shown << window.List().rowView(row).value("name_user").toString();
        if (pick < 0)
            return int(QDialog::Rejected);
        window.List().setCurrentRow(pick);
        return int(QDialog::Accepted);
    });
    const TChosenSupplier chosen = SelectSupplier(db());
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.contains("Альфа") && shown.contains("Бета"));
    // Compared with the row that was picked, not with a fixed name, so the check holds whichever
    // supplier stands second.
    EXPECT_EQ(chosen.name, shown[1]);
    EXPECT_EQ(chosen.id, shown[1] == "Бета" ? beta : alpha);
    pick = -1;
    EXPECT_THROW(SelectSupplier(db()), mrl::Abort);
}

MAREL_DB_ENGINES(SelectSupplierTest);

} // namespace
} // namespace orders
