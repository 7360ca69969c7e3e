#pragma once
// What MarelCRM and MarelOrder share of their add-ins: the configured
// modules (the row "Настроенные модули расширения" of SCL_CONFIG with
// CF_TYPE 2; modules of types a program does not know stay in it
// untouched), the host information a module run sees, and the type of the
// supplier price readers.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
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

    // While a call runs in a transaction of the host's: every query in a
    // savepoint of its own (a failing one undoes only itself), and the
    // module's own "BEGIN", "COMMIT" and "ROLLBACK" kept apart inside it.
    void BeginGuardedCall();
    // The call ended; a transaction the module left open is rolled back.
    void EndGuardedCall();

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
    bool m_guarded = false, m_moduleTransaction = false;
};

// What the libraries of Folders offer of the kinds Collection takes, each
// library asked with a host of its own (ConnectionInfo, no database); a
// library that fails is reported and skipped.
void ScanProgramAddInFolder(TAddInCollection &collection, const TAddInFolders &folders, const QStringList &connectionInfo,
                            const std::function<void(const QString &)> &report);

// Value of Query run inside a savepoint of Db's open transaction: a
// failing statement undoes only itself and the transaction goes on.
QString QueryInSavepoint(mrl::db::Database db, const std::function<QString()> &query);

// One call of a configured module on the user's own connection.
struct TAddInModuleCall {
    mrl::db::Database db;
    QStringList connection; // server, database, login: never a password
    TAddInFolders folders;
    std::function<void(const QString &)> inform;
    QString refusal; // the program's own text for a module without the interface asked for
};

// Starts the module Item from Call's folders (a bare file name there,
// probed first), asks it for Iid (Kind names it in the refusal: "... не
// является <Kind>", unless Call has a refusal of its own) and runs Run with that interface and the host, in one
// transaction of Call.db kept only when Run succeeds. A transaction the
// module begins and leaves open is rolled back; afterwards the engine is
// asked whether one is still open and it is rolled back too. Raises
// mrl::Error naming the library, or with the module's own text of its
// failure.
void RunAddInModule(const TAddInModuleCall &call, const TAddInCollectionItem &item, const MrlGuid &iid,
                    const QString &kind, const std::function<MRL_HRESULT(IMrlUnknown *, IMrlAddInHostInfo *)> &run);

template <class Iface>
void RunAddInModuleAs(const TAddInModuleCall &call, const TAddInCollectionItem &item, const MrlGuid &iid,
                      const QString &kind, const std::function<MRL_HRESULT(Iface *, IMrlAddInHostInfo *)> &run)
{
    RunAddInModule(call, item, iid, kind, [&run](IMrlUnknown *face, IMrlAddInHostInfo *host) {
        return run(reinterpret_cast<Iface *>(face), host);
    });
}

} // namespace tvrx
