#pragma once
// The catalogue's pick: a window that wants products from the firm's own
// catalogue subscribes to TOurTvrExchange on the session's hub
// (client/DataRegistration.h) and shows the catalogue; every product the
// user picks there arrives as one record. While such a window lives it may
// set a test of the products it already holds, which the catalogue paints
// grey.
//
//   TEventSubscription picks(GetDataRegistration(), [&](TOurTvrExchange &p) { add(p); });
//   SetCatalogPickHandler([&](int id) { return holds(id); }, this);
//   ShowCatalogWindow();

#include "client/DataRegistration.h"
#include "platform/base/Fixed4.h"

#include <QString>
#include <QVariant>

#include <functional>

class QObject;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// One picked product, its prices as the value x 10000.
class TOurTvrExchange : public TDataEvent {
public:
    TOurTvrExchange(qint32 productId, QString articul, QString name, mrl::Fixed4 price, bool priceInCurrency,
                    QString currency, mrl::Fixed4 valPrice, double weight, double volume);
    qint32 GetProductId() const { return m_productId; }
    const QString &GetArticul() const { return m_articul; }
    const QString &GetName() const { return m_name; }
    mrl::Fixed4 GetPrice() const { return m_price; }
    bool PriceInCurrency() const { return m_priceInCurrency; }
    const QString &GetCurrency() const { return m_currency; }
    mrl::Fixed4 GetValPrice() const { return m_valPrice; }
    double GetWeight() const { return m_weight; }
    double GetVolume() const { return m_volume; }

private:
    qint32 m_productId;
    QString m_articul, m_name;
    mrl::Fixed4 m_price;
    bool m_priceInCurrency;
    QString m_currency;
    mrl::Fixed4 m_valPrice;
    double m_weight, m_volume;
};

// The pick of the current product of a catalogue list (PR_ID, PR_ARTICUL,
// PR_NAME, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE, PR_WEIGHT,
// PR_VOLUME): with the rouble and currency prices of DopPrices' current row
// (ODC_PRICE, ODC_VALPRICE) when it is given and not empty. A null price is
// 0; one of more than four decimals rounds to the nearest unit, ties to the
// even one; one that is no number raises mrl::Error.
TOurTvrExchange CatalogPickOf(const mrl::data::DataSet &products, const mrl::data::DataSet *dopPrices = nullptr);

// How the program shows its one catalogue window (its main sets it).
void SetCatalogWindowShower(std::function<void()> show);
// Shows it; raises mrl::Error when this program has none.
void ShowCatalogWindow();
// The same for the catalogue of suppliers' prices, whose picks arrive as
// TFTovarSelection; Has tells whether this program has one.
void SetSupplierCatalogWindowShower(std::function<void()> show);
bool HasSupplierCatalogWindow();
void ShowSupplierCatalogWindow();

// The test of the window that holds products, and who set it; the catalogue
// is told to repaint. Clear removes it only when Owner set it.
void SetCatalogPickHandler(std::function<bool(int productId)> test, const void *owner);
void ClearCatalogPickHandler(const void *owner);
// True when a test is set and answers true for ProductId.
bool CatalogPickMarked(int productId);
bool HasCatalogPickHandler();
// The open catalogue's repaint, called when the test changes.
void SetCatalogPickRepaint(std::function<void()> repaint, const void *owner);
void ClearCatalogPickRepaint(const void *owner);

// The supplier the catalogue's product lists keep to (scm_partner.par_id of
// the articles mapped in scm_artcmap), asked at every opening of a list; -1
// or no source: every product. MarelOrder's parcel editor is the source.
void SetCatalogSupplierSource(std::function<qint64()> supplier);
qint64 CatalogSupplier();

// What a window that takes products does in one call: its handler gets the
// picks and its test marks what it holds for as long as Owner lives (a later
// call replaces both), then the catalogue is shown.
void TakeCatalogPicks(QObject *owner, std::function<void(const TOurTvrExchange &)> handler,
                      std::function<bool(int productId)> holds);

} // namespace tvrx
