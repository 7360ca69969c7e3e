#pragma once
// What tvrx_cs adds to the add-in framework: the host-information object
// its libraries announce their add-ins to, the configuration kept in one
// shared row of SCL_CONFIG, the manager over that configuration and the
// check of every result an add-in returns.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInConfigBlob.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tvrx {

// CF_TYPE and CF_DESCR of the stored configuration.
inline constexpr int kAddInConfigType = 22;
extern const QString kAddInConfigDescription; // "Настроенные модули расширения"

// The add-in folders of this workstation: the program's and the one named
// by key Folder of section AddIns of variraze.ini.
TAddInFolders ProgramAddInFolders();
// What an add-in is told of the user's connection: server, database and
// login, never the password.
QStringList ProgramAddInConnection();

// Takes announced add-ins of the session's registered types into Collection
// under LibraryName; gives libraries the server, database and login of the
// session and answers their queries on a pooled connection.
class TAddInInfo : public TAddInHostInfoBase {
public:
    TAddInInfo(TAddInCollection &collection, QString libraryName);

protected:
    MRL_HRESULT Announce(const QString &description, const QUuid &type, const QByteArray &initData) override;
    QStringList ConnectionInfo() const override;
    QString QueryValue(const QString &sql, const QVariantMap &params) override;

private:
    TAddInCollection &m_collection;
    QString m_libraryName;
};

// SaveConfigBlob and LoadConfigBlob with CF_TYPE 22 on pooled connections
// of the session.
TAddInConfigStore ProgramAddInStore();

// Offers of every library in the add-in folders; libraries that fail are
// reported through Report.
void ScanAddInFolder(TAddInCollection &collection, const std::function<void(const QString &)> &report = {});

// The stored configuration at the moment of creation, only items of the
// types registered in this program.
class TaddInsManager : public TAddInsManager {
public:
    TaddInsManager();
    explicit TaddInsManager(const TAddInConfigStore &store);
    int Count() const override;
    const TAddInCollectionItem *Item(int index) const override;

private:
    QList<TAddInCollectionItem> m_items;
};

// Makes GetAddInsManager() create TaddInsManager (once per process).
void RegisterProgramAddInsManager();

} // namespace tvrx
