/*
 * Connects the catalogue window with the windows that take products from it, through callbacks
 * kept with the current session. A taking window subscribes to TOurTvrExchange, sets a test of the
 * products it holds and has the catalogue shown; TakeCatalogPicks does this in one call.
 * CatalogPickOf builds the record from the catalogue's current row, and CatalogPickMarked answers
 * which products to mark. Changing or clearing the test calls the catalogue's repaint.
 */
#include "client/CatalogPick.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QObject>

namespace tvrx {

namespace {

// An empty function means that nothing is set. The owners are bare addresses, compared to decide
// who may clear a callback and never dereferenced.
struct TCatalogPickHooks {
    std::function<void()> show;
    std::function<void()> showSupplier;
    std::function<bool(int)> test;
    const void *testOwner = nullptr;
    std::function<void()> repaint;
    const void *repaintOwner = nullptr;
    std::function<qint64()> supplier;
};

// Looked up at each call rather than kept, so the callbacks belong to whichever session is
// current.
TCatalogPickHooks &hooks()
{
    return TClientSession::Current().Part<TCatalogPickHooks>();
}

void repaint()
{
    // Called through a copy, so a callback that replaces or clears its own hook does not destroy
    // the function being run. The other callbacks here are called the same way.
    if (const auto r = hooks().repaint)
        r();
}

} // namespace

TOurTvrExchange::TOurTvrExchange(qint32 productId, QString articul, QString name, mrl::Fixed4 price, bool priceInCurrency,
                                 QString currency, mrl::Fixed4 valPrice, double weight, double volume)
    : m_productId(productId), m_articul(std::move(articul)), m_name(std::move(name)), m_price(price),
      m_priceInCurrency(priceInCurrency), m_currency(std::move(currency)), m_valPrice(valPrice), m_weight(weight),
      m_volume(volume)
{
}

TOurTvrExchange CatalogPickOf(const mrl::data::DataSet &products, const mrl::data::DataSet *dopPrices)
{
    const auto value = [&](const mrl::data::DataSet &d, const char *name) {
        return d.fieldByName(QLatin1StringView(name)).value();
    };
    const auto price = [&](const mrl::data::DataSet &d, const char *name) {
        return d.fieldByName(QLatin1StringView(name)).asFixed4();
    };
    // Both prices switch together: with a current row in dopPrices, ODC_PRICE and ODC_VALPRICE
    // replace OU_PRICE and OP_VALPRICE. The currency flag and code still come from products. The
    // pointer is tested first, then whether the set is open, and only then whether it has rows.
    const bool dop = dopPrices && dopPrices->isActive() && !dopPrices->isEmpty();
    const mrl::data::DataSet &prices = dop ? *dopPrices : products;
    return TOurTvrExchange(value(products, "PR_ID").toInt(), value(products, "PR_ARTICUL").toString(),
                           value(products, "PR_NAME").toString(), price(prices, dop ? "ODC_PRICE" : "OU_PRICE"),
                           value(products, "OP_PRVAL").toBool(), value(products, "OP_CODVAL").toString().trimmed(),
                           price(prices, dop ? "ODC_VALPRICE" : "OP_VALPRICE"), value(products, "PR_WEIGHT").toDouble(),
                           value(products, "PR_VOLUME").toDouble());
}

void SetCatalogWindowShower(std::function<void()> show)
{
    hooks().show = std::move(show);
}

void ShowCatalogWindow()
{
    const auto show = hooks().show;
    if (!show)
        throw mrl::Error(QStringLiteral("Каталог товаров в этой программе не открывается"));
    show();
}

void SetSupplierCatalogWindowShower(std::function<void()> show)
{
    hooks().showSupplier = std::move(show);
}

bool HasSupplierCatalogWindow()
{
    return bool(hooks().showSupplier);
}

void ShowSupplierCatalogWindow()
{
    const auto show = hooks().showSupplier;
    if (!show)
        throw mrl::Error(QStringLiteral("Каталог товаров поставщиков в этой программе не открывается"));
    show();
}

void SetCatalogPickHandler(std::function<bool(int)> test, const void *owner)
{
    hooks().test = std::move(test);
    // Setting an empty test also drops the owner, so an owner is on record only while a test
    // exists. The repaint comes last, when the catalogue already sees the new test.
    hooks().testOwner = hooks().test ? owner : nullptr;
    repaint();
}

void ClearCatalogPickHandler(const void *owner)
{
    // A null owner is turned away first, since it would equal the null stored when no test is set.
    // A window closing late therefore cannot remove a test that another has set since.
    if (!owner || hooks().testOwner != owner)
        return;
    hooks().test = {};
    hooks().testOwner = nullptr;
    repaint();
}

bool CatalogPickMarked(int productId)
{
    // Without a test no product is marked.
    const auto test = hooks().test;
    return test && test(productId);
}

void SetCatalogSupplierSource(std::function<qint64()> supplier)
{
    hooks().supplier = std::move(supplier);
}

qint64 CatalogSupplier()
{
    const auto supplier = hooks().supplier;
    // Asked anew at each call, so the answer follows the source's present choice.
    return supplier ? supplier() : -1;
}

bool HasCatalogPickHandler()
{
    return bool(hooks().test);
}

void SetCatalogPickRepaint(std::function<void()> repaint, const void *owner)
{
    // Unlike setting a test, this only stores the callback and does not call it.
    hooks().repaint = std::move(repaint);
    hooks().repaintOwner = hooks().repaint ? owner : nullptr;
}

void ClearCatalogPickRepaint(const void *owner)
{
    if (owner && hooks().repaintOwner == owner) {
        hooks().repaint = {};
        hooks().repaintOwner = nullptr;
    }
}

namespace {

// Lives as the owner's child: the subscription and the test end with it.
class TCatalogPickTaker : public QObject {
public:
    // The handler moves into the subscription's own function, so it lives as long as m_picks does.
    TCatalogPickTaker(QObject *owner, std::function<void(const TOurTvrExchange &)> handler)
        : QObject(owner), m_picks(GetDataRegistration(), [h = std::move(handler)](TOurTvrExchange &p) { h(p); })
    {
        setObjectName(QStringLiteral("catalogPicks"));
    }
    // Clears the test only if it is still this taker's. The body runs before m_picks is destroyed,
    // so the test goes first and the subscription after it.
    ~TCatalogPickTaker() override { ClearCatalogPickHandler(this); }

private:
    TEventSubscription m_picks;
};

} // namespace

void TakeCatalogPicks(QObject *owner, std::function<void(const TOurTvrExchange &)> handler, std::function<bool(int)> holds)
{
    for (QObject *child : owner->children())
        if (dynamic_cast<TCatalogPickTaker *>(child))
            delete child;
    // Parented to the owner, so Qt deletes it with the owner. Its own address, not the owner's,
    // identifies the test, which is what its destructor passes when clearing.
    auto *taker = new TCatalogPickTaker(owner, std::move(handler));
    SetCatalogPickHandler(std::move(holds), taker);
    // Shown last, so that the subscription and the test are in place before the user can pick
    // anything.
    ShowCatalogWindow();
}

} // namespace tvrx
