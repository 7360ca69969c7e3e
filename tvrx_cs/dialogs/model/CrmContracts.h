#pragma once
// The CRM contracts of an organisation as the client keeps them: whether
// the CRM part is installed, the contract and stage lists of the contract
// window, and the contract writes of its editor, done by the CRM's contract
// writer in this window's words.
//
//   if (!HasCrmContracts(db, true)) return;           // says why
//   TCrmContractStore store(db, orgCode);
//   const int id = store.Insert(values);               // column -> value
//   store.Update(id, values); store.Remove(id);

#include "platform/db/Database.h"
#include "server/crm/ContractWriter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tvrx {

inline constexpr const char *kCrmMissingText = "У вас не установлена CRM часть.";

// True when the CRM link table exists and the CRM holds contracts;
// otherwise false, after "У вас не установлена CRM часть." when Tell.
bool HasCrmContracts(mrl::db::Database db, bool tell);

// The contracts of :pUser (organisation code), ordered by date, and the
// stages of the contract :DG_ID.
QString CrmContractsSql();
QString CrmStagesSql();
// The contract columns the window shows, in order, with their labels.
struct TCrmColumn {
    const char *field;
    const char *label;
    bool visible;
    int width = 0; // characters; 0 the field's own
};
extern const TCrmColumn kCrmContractColumns[18];
extern const TCrmColumn kCrmStageColumns[12];

// The directories the editor picks from: statuses, types, currencies.
QStringList CrmStatusValues(mrl::db::Database db);
QStringList CrmTypeValues(mrl::db::Database db);
QStringList CrmCurrencyValues(mrl::db::Database db);

class TCrmContractStore {
public:
    TCrmContractStore(mrl::db::Database db, QString orgCode);

    // The first CRM user, who creates and corrects contracts here;
    // mrl::Error "Используйте модуль CRM для заведения договоров." without one.
    int UserId();
    // A new contract's values: today, the first status and type.
    QVariantMap NewContractValues();

    // Values by column name (DG_NUMBER ... DG_CODVALUT). Insert gives the
    // new contract's id; it and its organisation links are written together.
    int Insert(const QVariantMap &values);
    // Renumbering carries the contract's document links along.
    void Update(int id, const QVariantMap &values);
    // The number of documents and payments linked to the contract.
    int LinkedRecords(int id);
    // Deletes the contract with its organisation and document links.
    void Remove(int id);

private:
    srv::ContractWriter writer();
    static QVariantMap edited(const QVariantMap &values);

    mrl::db::Database m_db;
    QString m_org;
    int m_user = 0;
};

} // namespace tvrx
