#pragma once
// What MarelCRM and MarelOrder share of their add-ins: the configured
// modules (the row "Настроенные модули расширения" of SCL_CONFIG with
// CF_TYPE 2; modules of types a program does not know stay in it
// untouched), the host information a module run sees, and the type of the
// supplier price readers.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInHost.h"
#include "client/AddInTypes.h"

#include "platform/db/Database.h"

#include <QUuid>

#include <functional>

namespace tvrx {

inline constexpr int kSharedAddInConfigType = 2;
extern const QString kSharedAddInConfigDescription; // "Настроенные модули расширения"

// {81E84845-7220-4356-9BBF-151FADBF98AF} "Импорт прайсов поставщиков".
inline constexpr QUuid kPriceImportAddInType{0x81E84845, 0x7220, 0x4356, 0x9B, 0xBF, 0x15, 0x1F, 0xAD, 0xBF, 0x98, 0xAF};
extern const QString kPriceImportAddInTypeName;

// The stored configuration on Db.
TAddInConfigStore SharedAddInStore(mrl::db::Database db);
// The configured modules of Type (every registered one when null).
QList<TAddInCollectionItem> ConfiguredAddIns(mrl::db::Database db, const TAddInTypeRegistry &registry, const QUuid &type);
// The configured price readers, whichever program registered them.
QList<TAddInCollectionItem> ConfiguredPriceReaders(mrl::db::Database db);

// The demo company's readers for MarelOrder's price files (our reader for
// CSV in cp1251 and for Excel books) and the imports of Техноснаб's
// demo/orders-price-tehnosnab.csv and Канцмир's demo/orders-price-kancmir.xlsx
// (relative to the folder the program is started in), added to what the
// rows hold.
void ConfigureDemoOrderPriceImports(mrl::db::Database db);

// The host a module sees: the connection (server, database, login) and its
// queries on Db, the program's messages through Inform; announcements of a
// folder scan go into Collection (of Library).
class TProgramAddInInfo : public TAddInHostInfoBase {
public:
    TProgramAddInInfo(QStringList connection, mrl::db::Database db, TAddInCollection *collection, QString library,
                      std::function<void(const QString &)> inform);

protected:
    MRL_HRESULT Announce(const QString &description, const QUuid &type, const QByteArray &initData) override;
    QStringList ConnectionInfo() const override { return m_connection; }
    QString QueryValue(const QString &sql, const QVariantMap &params) override;
    bool Inform(const QString &text) override;

private:
    QStringList m_connection;
    mrl::db::Database m_db;
    TAddInCollection *m_collection;
    QString m_library;
    std::function<void(const QString &)> m_inform;
};

} // namespace tvrx
