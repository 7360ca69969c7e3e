#pragma once
// The goods rows a contract stage takes from elsewhere: a product picked in
// the own or the suppliers' catalogue, a goods row of another contract, a
// line of a warehouse document. Each source sets its own columns (the
// Goods* functions); the row is written by CRM_TVR_ADD, which for a
// warehouse line first brings its article into the catalogue, in the same
// transaction. The catalogue intakes last while their subscription to the
// session's hub does.
//
//   TGoodsIntake intake(db, userId, [&] { return currentStageId; }, tvrx::GetDataRegistration());
//   intake.StartOurCatalog();            // each TOurTvrExchange becomes a row
//   intake.AddGoodsFromScladDoc(line);   // mrl::Error with the refusal's text

#include "client/CatalogPick.h"
#include "client/DataRegistration.h"
#include "platform/db/Database.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace crm {

// A warehouse document line (SCL_MOVE) as the warehouse documents window hands it.
struct TScladTvrExchange {
    QString article;
    double quantity = 0;
    double priceRub = 0;
    double priceVal = 0;
    QString currency;
    double markup = 0;
    double sumRub = 0;
    double sumVal = 0;
    QString docType; // TYPE_DOC of the line's document
    int warehouse = 0;
};

// A goods row of a contract (CRM_TVR with its product's article and name).
struct TDogovorTvrExchange {
    int productId = 0;
    QString article;
    QString name;
    QString currency;
    double priceRub = 0;
    double priceVal = 0;
    double priceRubEnd = 0;
    double priceValEnd = 0;
    double quantity = 0;
    double sumRub = 0;
    double sumVal = 0;
    QString descr;
    bool arrival = false;
};

// The goods columns each source sets (CRM_TVR's, without the stage and
// the creation columns the server sets). Money goes through one checked
// conversion; a value that is no number raises mrl::Error.
QVariantMap GoodsFromOurCatalog(const tvrx::TOurTvrExchange &picked);
QVariantMap GoodsFromSupplierCatalog(const tvrx::TFTovarSelection &picked);
QVariantMap GoodsFromContract(const TDogovorTvrExchange &row);
QVariantMap GoodsFromScladLine(const TScladTvrExchange &line);

class TGoodsIntake {
public:
    // CurrentStage gives the stage rows go to, 0 for none (then nothing is
    // added); UserId is the session's CRM user (the server's own when the
    // login has one).
    TGoodsIntake(mrl::db::Database db, int userId, std::function<int()> currentStage, tvrx::TDataRegistration &hub);
    ~TGoodsIntake();

    // The receivers: each gives the new row's TV_ID, 0 without a stage;
    // a refusal raises mrl::Error with its text and adds nothing.
    int AddGoodsFromOurCatalog(const tvrx::TOurTvrExchange &picked);
    int AddGoodsFromSupplierCatalog(const tvrx::TFTovarSelection &picked);
    int AddGoodsFromContract(const TDogovorTvrExchange &row);
    int AddGoodsFromScladDoc(const TScladTvrExchange &line);

    // "Начать приём из нашего каталога товаров" and its end; false when
    // there is no stage or the intake is already on.
    bool StartOurCatalog();
    void StopOurCatalog();
    bool OurCatalogActive() const { return bool(m_our); }
    // The same for the suppliers' catalogue.
    bool StartSupplierCatalog();
    void StopSupplierCatalog();
    bool SupplierCatalogActive() const { return bool(m_supplier); }

    // After every row added (the window reopens its goods); a catalogue
    // pick that is refused is handed to OnRefused, the catalogue going on.
    std::function<void(int tvId)> OnAdded;
    std::function<void(const QString &message)> OnRefused;

private:
    int add(const QVariantMap &values, const QString &article = {}, int warehouse = 0);
    template <class E>
    void deliver(const E &event, int (TGoodsIntake::*receiver)(const E &));

    mrl::db::Database m_db;
    int m_user;
    std::function<int()> m_stage;
    tvrx::TDataRegistration &m_hub;
    std::unique_ptr<tvrx::TEventSubscription> m_our;
    std::unique_ptr<tvrx::TEventSubscription> m_supplier;
};

} // namespace crm
