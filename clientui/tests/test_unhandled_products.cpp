// "Неразобранные товары" as the user meets it: nothing opened while no
// article waits, the top panel following the current article, "Новый"
// cancelled keeping the article, a refusal shown with the article kept,
// and the window closing with OK after the last one; a product's stations
// at one supplier.

#include "clientui/UnhandledProducts.h"

#include "clientui/ProductGroupTree.h"
#include "clientui/tests/CatalogTestBase.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/QStringPrinter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class UnhandledProductsTest : public CatalogTestBase {
protected:
    void SetUp() override
    {
        CatalogTestBase::SetUp();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'Химбыт')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'ХИМБЫТ')");
        db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('НАШ', 'Наш гель')");
    }
};

TEST_P(UnhandledProductsTest, NothingOpensWhileNoArticleWaits)
{
    int opened = 0;
    SetModalRunner([&](QDialog &) { return ++opened, int(QDialog::Accepted); });
    ShowUnhandledProducts(db());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages, QStringList{"Нет товаров для разбора."});
}

TEST_P(UnhandledProductsTest, TheButtonsWalkThroughTheArticlesAndTheLastClosesTheWindow)
{
    db().exec("INSERT INTO scm_artcmap_new (san_prv_id, san_artc, san_name, san_price, san_codval)"
              " VALUES (1, 'А-1', 'Гель', 12.5, 'USD'), (1, 'А-2', 'Порошок', 3, NULL), (1, 'А-3', 'Мыло', 1, NULL)");
    TUnHandProd window(db());
    EXPECT_EQ(window.Shown("Для товара от поставщика"), "А-1");
    EXPECT_EQ(window.Shown(""), "Химбыт");
    EXPECT_EQ(window.Shown("Базовая цена"), "12.5");
    EXPECT_EQ(window.Shown("Валюта"), "USD");

    // The products without a group are shown first; "Связать" takes the
    // selected one.
    window.LinkSelected();
    EXPECT_EQ(rowsOf("SELECT sam_artc, pr_articul FROM scm_artcmap JOIN crm_product ON pr_id = sam_pr_id"), "А-1 НАШ");
    EXPECT_EQ(window.Shown("Название"), "Порошок");
    // Linked again: refused, shown, the article kept.
    RunShowingRefusal([&] { window.LinkSelected(); });
    EXPECT_EQ(messages, QStringList{"Невозможно связать. У нашего товара НАШ уже есть товар поставщика Химбыт"});
    EXPECT_EQ(window.Shown("Для товара от поставщика"), "А-2");

    // "Новый": the form starts with the supplier's article and name;
    // "Отмена" keeps the article, "Сохранить" links the new product.
    QStringList offered;
    bool save = false;
    SetModalRunner([&](QDialog &dialog) {
        auto &form = dynamic_cast<TNewProductForm &>(dialog);
        offered << form.Article()->text() + " " + form.Name()->text();
        if (!save)
            return int(QDialog::Rejected);
        form.Article()->setText("П-2");
        form.accept();
        return form.result();
    });
    window.AddNew();
    EXPECT_EQ(window.Shown("Для товара от поставщика"), "А-2");
    save = true;
    window.AddNew();
    EXPECT_EQ(offered, QStringList({"А-2 Порошок", "А-2 Порошок"}));
    EXPECT_EQ(rowsOf("SELECT pr_articul, pr_name FROM crm_product JOIN scm_artcmap ON sam_pr_id = pr_id WHERE sam_artc = 'А-2'"),
              "П-2 Порошок");
    EXPECT_EQ(window.Walk().Products().rowCount(), 2); // the list shows the new product

    // "Пропустить" on the last one closes with OK and leaves it waiting.
    window.SkipCurrent();
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_EQ(rowsOf("SELECT san_artc FROM scm_artcmap_new"), "А-3");
}

TEST_P(UnhandledProductsTest, AProductsStationsAreThoseOfItsSupplierAndANewOneIsChosenByName)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ДРУГОЙ', 'Другой')");
    db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (2, 'ДРУГОЙ')");
    db().exec("INSERT INTO scm_station (sta_name) VALUES ('Тула'), ('Москва-Товарная')");
    const int product = db().scalar("SELECT pr_id FROM crm_product").toInt();
    const QVariant tula = db().scalar("SELECT sta_id FROM scm_station WHERE sta_name = 'Тула'");
    const QVariant moscow = db().scalar("SELECT sta_id FROM scm_station WHERE sta_name = 'Москва-Товарная'");
    db().exec("INSERT INTO scm_artc_departure (sad_prv_id, sad_pr_id, sad_sta_id, sad_amount) VALUES (1, :p, :t, 10), (2, :p, :m, 99)",
              {{"p", product}, {"t", tula}, {"m", moscow}});
    QString shown;
    SetModalRunner([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Размещение товоров по станциям");
        mrl::data::DataSet &rows = *dialog.findChild<mrl::ui::DataGrid *>()->dataSet();
        shown = rows.fieldByName("sta_name").asString() + " " + rows.fieldByName("sad_amount").asString();
        EXPECT_EQ(rows.rowCount(), 1); // the other supplier's station is not listed
        rows.append();
        rows.fieldByName("sta_name").setValue("Москва-Товарная");
        rows.fieldByName("sad_amount").setValue(4);
        rows.post();
        return int(QDialog::Accepted);
    });
    ShowProductStations(db(), product, 1);
    EXPECT_EQ(shown, "Тула 10");
    EXPECT_EQ(rowsOf("SELECT sad_prv_id, sta_name, sad_amount FROM scm_artc_departure JOIN scm_station ON sta_id = sad_sta_id"
                     " ORDER BY sad_prv_id, sta_name"),
              "1 Москва-Товарная 4 | 1 Тула 10 | 2 Москва-Товарная 99");
}

MAREL_DB_ENGINES(UnhandledProductsTest);

} // namespace
} // namespace tvrx
