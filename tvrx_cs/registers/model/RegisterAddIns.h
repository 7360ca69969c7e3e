#pragma once
// Processing add-ins of the registers: the named parameters and the number
// handed to an add-in and the call itself on one connection (through the
// programs' shared module host, SharedAddIns.h), with the keys of the register in A_UPS (the
// payment register) or A_UNS (the goods register) for a "#" add-in. The windows' menus and messages are RegisterAddInMenu.h.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/DocumentObjects.h"
#include "AddIn/NamedParams.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegister.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace tvrx {

// The global filter into List: each switch first as off, then, when on,
// as on with its values after it.
void SetFilterReportParams(TNamedParam &list, const TRegisterFilterSession &filter);

// What an add-in's description asks for: "!" a transfer of the documents
// instead of the add-in ("!!" of all of them), "#" the keys of every row.
enum class TAddInRun { Plain, AllKeys, Transfer, TransferAll };
TAddInRun AddInRunOf(const QString &description);

// The temporary table a "#" add-in reads the keys from: A_UPS (column UP)
// for payments, A_UNS (column UN) for goods documents.
enum class TAddInKeyTable { Payments, Documents };

// The keys of the register's rows: a SELECT of one column with its
// parameters, or, without one, the list.
struct TRegisterKeys {
    QString select;
    QVariantMap params;
    QList<int> ids;
    TAddInKeyTable table = TAddInKeyTable::Payments;
};

// The rows of the goods register as it shows them.
TRegisterKeys DocRegisterKeys(const TDocRegisterModel &model);
// The payments of a tab of the payment register, by its own list statement.
TRegisterKeys PaymentRegisterKeys(const TPaymentRegisterModel &model, int page);

// The "Обработка" button of a register is shown only to a user with
// "DO_VBSCRIPT", with the table scl_config in the database, the add-in
// folder "scripts" beside the program and at least one add-in of the
// register's type configured.
struct TAddInMenuConditions {
    bool right = false;
    bool configTable = false;
    bool folder = false;
    int addIns = 0;
};
bool AddInMenuShown(const TAddInMenuConditions &c);

struct TProcessingCall {
    TAddInCollectionItem item;
    TAddInFolders folders;
    mrl::db::Database db;          // the add-in's connection for the whole call
    QStringList connectionInfo;    // server, database, login
    TRegisterKeys keys;            // put into A_UPS or A_UNS for a "#" add-in
    int number = 0;                // the current row's key
    intptr_t parentWindow = 0;
    std::function<void(TNamedParam &)> fillParams;
    std::function<void(const QString &)> inform;
};

// "Модуль расширения \"%1\" не выполняет обработку реестра"
QString NoProcessingMessage(const QString &description);

// Loads the add-in and calls its processing with the number and the
// parameters, in one transaction on the call's connection (RunAddInModule:
// each of its queries in a savepoint, its own transaction kept inside the
// call's): a library that cannot be loaded, an add-in without the
// processing interface or one that fails raises mrl::Error with the reason,
// and nothing it did is kept.
// A "!" add-in is not for this call (an internal error).
void InvokeProcessingAddIn(const TProcessingCall &call);

// The documents a transfer is made of: for the goods register the keys
// themselves, for the payment register the documents the payments pay.
QList<int> TransferDocuments(mrl::db::Database db, const TRegisterKeys &keys, bool payments);

} // namespace tvrx
