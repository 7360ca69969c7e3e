// The catalogue's pick: the prices a pick carries (own or the current extra
// price, ties to the even unit), and a window's subscription and holding
// test living exactly as long as the window.

#include "client/CatalogPick.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "testing/QStringPrinter.h"

#include <QObject>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::data::ColumnInfo;
using mrl::data::FieldType;

// The rows added in the tests list their values in this column order, so a column inserted in the
// middle shifts all of them.
std::shared_ptr<mrl::data::MemoryProvider> productRows()
{
    return std::make_shared<mrl::data::MemoryProvider>(QList<ColumnInfo>{
        {"PR_ID", FieldType::Integer, 0, "P", "PR_ID", true}, {"PR_ARTICUL", FieldType::String, 20},
        {"PR_NAME", FieldType::String, 200}, {"OU_PRICE", FieldType::Float}, {"OP_PRVAL", FieldType::Bool},
        {"OP_CODVAL", FieldType::String, 8}, {"OP_VALPRICE", FieldType::Float}, {"PR_WEIGHT", FieldType::Float},
        {"PR_VOLUME", FieldType::Float}});
}

TEST(CatalogPick, StoredPricesBecomeTenThousandthsWithTiesToTheEvenUnit)
{
    // Ties as counted in units: 1.00005 is 10000.5 and goes to 10000, 1.00015 is 10001.5 and goes
    // to 10002, 1.00025 is 10002.5 and goes back to 10002. A null price counts as 0, and text
    // holding a number is accepted.
    const struct {
        QVariant stored;
        qint64 units;
    } cases[] = {
        {12.5, 125000},   {1.00005, 10000}, {1.00015, 10002}, {1.00025, 10002},
        {-2.00005, -20000}, {0.0, 0},       {QVariant(), 0},  {QString("7.25"), 72500},
    };
    for (const auto &c : cases) {
        // Names the stored value in a failure message, since all cases share the same
        // expectations.
        SCOPED_TRACE(c.stored.toString().toStdString());
        auto rows = productRows();
        // The same value fills the price and the currency price, so both conversions are checked.
        // The code carries a trailing blank to show that the pick returns it trimmed.
        rows->addRow({1, "A-1", "Мука", c.stored, true, "USD ", c.stored, 1.5, 0.25});
        mrl::data::DataSet products;
        products.setProvider(rows);
        products.open();
        const TOurTvrExchange pick = CatalogPickOf(products);
        EXPECT_EQ(pick.GetPrice().units(), c.units);
        EXPECT_EQ(pick.GetValPrice().units(), c.units);
        EXPECT_EQ(pick.GetCurrency(), "USD");
        EXPECT_TRUE(pick.PriceInCurrency());
        EXPECT_EQ(pick.GetWeight(), 1.5);
    }
    auto rows = productRows();
    // Text that is no number must raise an error, unlike the null above, which gives 0.
    rows->addRow({1, "A-1", "Мука", QString("много"), false, "", 1.0, 0.0, 0.0});
    mrl::data::DataSet products;
    products.setProvider(rows);
    products.open();
    EXPECT_THROW(CatalogPickOf(products), mrl::Error);
}

TEST(CatalogPick, TheCurrentExtraPriceReplacesTheOwnOneOnlyWhenThereIsOne)
{
    auto rows = productRows();
    rows->addRow({5, "B-2", "Сахар", 10.0, false, "", 0.0, 0.0, 0.0});
    mrl::data::DataSet products;
    products.setProvider(rows);
    products.open();
    auto extra = std::make_shared<mrl::data::MemoryProvider>(
        QList<ColumnInfo>{{"ODC_PRN_ID", FieldType::Integer, 0, "D", "ODC_PRN_ID", true},
                          {"ODC_PRICE", FieldType::Float},
                          {"ODC_VALPRICE", FieldType::Float}});
    extra->addRow({1, 8.0, 0.1});
    extra->addRow({2, 7.0, 0.2});
    mrl::data::DataSet dop;
    dop.setProvider(extra);
    dop.open();
    // Rows count from 0, so this selects the second extra price. The expected 70000 units come
    // from its 7.0; a pick that took the first row would give 80000.
    dop.setCurrentRow(1);
    const TOurTvrExchange withExtra = CatalogPickOf(products, &dop);
    // The product's identity still comes from the catalogue row; only the prices are replaced.
    EXPECT_EQ(withExtra.GetProductId(), 5);
    EXPECT_EQ(withExtra.GetArticul(), "B-2");
    EXPECT_EQ(withExtra.GetPrice().units(), 70000);
    EXPECT_EQ(withExtra.GetValPrice().units(), 2000);

    mrl::data::DataSet none;
    // The same columns without a row: an extra data set that is present but empty must leave the
    // product's own 10.0, that is 100000 units, just as a null pointer does.
    none.setProvider(std::make_shared<mrl::data::MemoryProvider>(extra->columns()));
    none.open();
    EXPECT_EQ(CatalogPickOf(products, &none).GetPrice().units(), 100000);
    EXPECT_EQ(CatalogPickOf(products, nullptr).GetPrice().units(), 100000);
}

TEST(CatalogPick, AWindowTakesPicksAndMarksWhatItHoldsWhileItLives)
{
    TClientSession session;
    TCurrentSessionScope current(session);
    EXPECT_THROW(ShowCatalogWindow(), mrl::Error); // a program without the catalogue
    int shown = 0, repaints = 0;
    SetCatalogWindowShower([&] { ++shown; });
    // Only the address matters: it is the owner key under which the repaint callback is set and
    // later cleared.
    const int painter = 0;
    SetCatalogPickRepaint([&] { ++repaints; }, &painter);

    QList<int> got;
    // Made on the heap so that the test can end the window's life in the middle.
    auto *editor = new QObject;
    TakeCatalogPicks(editor, [&](const TOurTvrExchange &p) { got << p.GetProductId(); }, [](int id) { return id == 3; });
    // Subscribing also brings up the catalogue and repaints it, so that the marks of the new
    // holder appear.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(CatalogPickMarked(3));
    EXPECT_FALSE(CatalogPickMarked(4));
    // Pressed again: still one subscription.
    TakeCatalogPicks(editor, [&](const TOurTvrExchange &p) { got << p.GetProductId(); }, [](int id) { return id == 3; });
    // A second subscription left by the repeated call would deliver this pick twice and give {3,
    // 3}.
    GetDataRegistration().Notify(std::make_unique<TOurTvrExchange>(3, "A", "a", mrl::Fixed4(), false, "", mrl::Fixed4(), 0, 0));
    EXPECT_EQ(got, QList<int>{3});

    // Another window's test is not cleared by the first one going.
    delete editor;
    // Deleting the window has to drop both parts: the holding test, checked here, and the
    // subscription, checked by pick 4 not being added to the list.
    EXPECT_FALSE(HasCatalogPickHandler());
    GetDataRegistration().Notify(std::make_unique<TOurTvrExchange>(4, "B", "b", mrl::Fixed4(), false, "", mrl::Fixed4(), 0, 0));
    EXPECT_EQ(got, QList<int>{3});
    const int other = 0;
    SetCatalogPickHandler([](int) { return true; }, &other);
    // Clearing with a key that did not set the handler must leave it in place; the same call with
    // its own key then removes it.
    ClearCatalogPickHandler(&painter);
    EXPECT_TRUE(CatalogPickMarked(1));
    ClearCatalogPickHandler(&other);
    EXPECT_FALSE(CatalogPickMarked(1));
    // The callback refers to a local counter of this test, so it is taken out before that counter
    // goes.
    ClearCatalogPickRepaint(&painter);
}

} // namespace
} // namespace tvrx
