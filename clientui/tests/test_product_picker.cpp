// The product picker: searching the rows read, "Выбрать" sending the
// current product through the hub (nothing on an empty list), a new product written from its
// card with the supplier's article, a duplicate article dropped with its
// message, and listed products neither changed nor deleted in the database.

#include "clientui/ProductPicker.h"

#include "clientui/tests/CatalogTestBase.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Runs the picker over a few products and watches three results: the record its list stands on,
// the selections received by a hub subscriber, and the rows in crm_product. Dialogs opened by the
// picker are answered by a modal runner, and its messages are collected by the base class.
// Comparing the list with the table shows which actions stay in memory and which reach the
// database.
class ProductPickerTest : public CatalogTestBase {};

TEST_P(ProductPickerTest, SearchGoesToTheFirstRowBeginningWithTheText)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('B-2', 'Мыло'), ('A-1', 'Мука'), ('C-3', 'Масло')");
    TSelectAnalog4Product picker(db());
    TProductPickList &list = picker.List();
    // Reads the record the list stands on, so each check below is a check of the cursor position.
    const auto current = [&] { return list.Products().fieldByName("PR_ARTICUL").asString(); };
    EXPECT_EQ(current(), "C-3"); // by name
    // The steps build on each other. No name begins with "Мя", so the cursor stays on B-2 from the
    // step before; the empty text likewise leaves it on C-3. Small and capital letters match each
    // other.
    const struct {
        int column; // 0 name, 1 article
        const char *text;
        const char *found;
    } searches[] = {{0, "му", "A-1"}, {0, "мы", "B-2"}, {0, "Мя", "B-2"}, {1, "c", "C-3"}, {1, "", "C-3"}};
    for (const auto &s : searches) {
        SCOPED_TRACE(s.text);
        picker.SearchChoice()->setCurrentIndex(s.column);
        picker.SearchText()->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(current(), s.found);
    }
    // Another column clears the text.
    picker.SearchChoice()->setCurrentIndex(0);
    EXPECT_EQ(picker.SearchText()->text(), "");
    picker.SortChoice()->setCurrentIndex(1);
    // Moves to the top explicitly, so the check is about the new order and not about where sorting
    // leaves the cursor.
    list.Products().first();
    EXPECT_EQ(current(), "A-1");
}

TEST_P(ProductPickerTest, ChooseHandsOverTheCurrentProductAndNothingFromAnEmptyList)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('A-1', 'Мука')");
    TSelectAnalog4Product picker(db());
    QList<TFTovarSelection> chosen;
    // Declared after the list it fills, so it is destroyed first and never writes to a dead list.
    const TEventSubscription listening(GetDataRegistration(), [&](TFTovarSelection &s) { chosen << s; });
    picker.Choose();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].article, "A-1");
    EXPECT_EQ(chosen[0].name, "Мука");
    EXPECT_EQ(chosen[0].productId, db().scalar("SELECT pr_id FROM crm_product").toInt());
    EXPECT_TRUE(chosen[0].supplier.isEmpty() && chosen[0].currency.isEmpty() && chosen[0].price.units() == 0);

    // The only product has no group, so this list is empty and Choose sends nothing: the count
    // stays at 1.
    picker.Tree()->setCurrentItem(picker.Tree()->FindList(kProductsWithGroup));
    picker.Choose();
    EXPECT_EQ(chosen.size(), 1);

    // Listed products change in the list only, and stay.
    picker.Tree()->setCurrentItem(picker.Tree()->FindList(kAllProducts));
    picker.List().Products().edit();
    picker.List().Products().fieldByName("PR_NAME").setValue("Другое");
    picker.List().Products().post();
    EXPECT_THROW(picker.List().Products().deleteRecord(), mrl::Abort); // quietly
    EXPECT_EQ(rowsOf("SELECT pr_articul, pr_name FROM crm_product"), "A-1 Мука");

    picker.SetSupplierProduct("S-1", "Поставщика");
    // Uses isHidden because the picker itself is not shown; isVisible would be false for any child
    // of an unshown window.
    EXPECT_FALSE(picker.StopButton()->isHidden());
    picker.StopButton()->click();
    EXPECT_TRUE(picker.Stopped());
}

TEST_P(ProductPickerTest, ANewProductStartsWithTheSuppliersArticleAndADuplicateIsDropped)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('A-1', 'Мука')");
    TSelectAnalog4Product picker(db());
    picker.SetSupplierProduct("S-7", "Сахар поставщика");
    QString article;
    bool ok = true;
    // Captures article and ok by reference, so the later steps change how the same runner fills in
    // and closes the card.
    SetModalRunner([&](QDialog &dialog) {
        auto &card = dynamic_cast<TProductCard &>(dialog);
        EXPECT_EQ(card.Editor("PR_NAME")->text(), "Сахар поставщика");
        if (!article.isEmpty())
            card.Editor("PR_ARTICUL")->setText(article);
        // The runner returns a result without a button being pressed, so the editors are written
        // to the record here.
        card.WriteFields();
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    picker.AddNew();
    // A-1 was inserted directly and has no crm_ourprice row, so its price is blank; the product
    // added through the card has one with price 0.
    EXPECT_EQ(rowsOf("SELECT pr_articul, pr_name, PR_GROUPID, OU_PRICE FROM crm_product LEFT JOIN crm_ourprice ON OP_PR_ID = pr_id"
                     " ORDER BY pr_id"),
              "A-1 Мука   | S-7 Сахар поставщика  0");
    EXPECT_EQ(picker.List().Products().fieldByName("PR_ARTICUL").asString(), "S-7");

    article = "A-1";
    picker.AddNew();
    EXPECT_EQ(messages, QStringList{"Такой артикул уже существует"});
    // The card's fields are still written, but the rejected result must keep the product out of
    // both table and list.
    ok = false;
    article.clear();
    picker.AddNew();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM crm_product"), "2");
    EXPECT_EQ(picker.List().Products().rowCount(), 2);
}

MAREL_DB_ENGINES(ProductPickerTest);

} // namespace
} // namespace tvrx
