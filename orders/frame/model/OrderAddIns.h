#pragma once
// MarelOrder's add-ins: the kinds and program actions it registers, the
// configured module of an action ("Настроенные действия программы", the
// rows MarelCRM keeps its own in), and the calls that hand a register's
// documents to the module bound to an action. Every call runs on the
// user's own connection in one transaction kept only when the module
// succeeds; a transaction the module leaves open is rolled back.
//
//   RunDocumentSetAction(db, MRL_ACTION_PROCESS_ORDER,
//                        "Не зарегистрировано действие для обработки заказа",
//                        {{"Order", id, "suo_id", keysInListOrder}}, true);

#include "AddIn/AddInCollection.h"
#include "AddIn/MarelAddIn.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tvrx {
class TAddInTypeRegistry;
}

namespace orders {

extern const QUuid kPlanningAddInType; // "Заполнение заказов поставщику"
extern const QUuid kPlanOrdersAction;  // "Заказ товаров"
extern const QUuid kPlanReorderAction; // "Дозаказ товаров"
extern const QUuid kRunModulesAddInType; // "Выполнение модулей"
extern const QString kOrderActionsDescription; // "Настроенные действия программы"

// The kinds and the program actions in their order.
void RegisterOrderAddInKinds(tvrx::TAddInTypeRegistry &registry);

// The configured module of Action, if any.
std::optional<tvrx::TAddInCollectionItem> FindConfiguredAction(mrl::db::Database db, const QUuid &action);
// The configured modules of the kind "Выполнение модулей", in their order.
QList<tvrx::TAddInCollectionItem> ConfiguredSimpleModules(mrl::db::Database db);

// Module added to "Настроенные модули расширения" and bound to Actions in
// "Настроенные действия программы", beside what the rows hold.
void ConfigureOrderAddIn(mrl::db::Database db, const tvrx::TAddInCollectionItem &module, const QList<QUuid> &actions);
// The demo company's example modules (liborder_example_addin.so in "exp"):
// the simple module, the order print into orders-print.txt, the processing
// of requests, orders, confirmed orders and invoices, and of parcels.
void ConfigureDemoOrderAddIns(mrl::db::Database db);

// What the calls of this session hand the modules, set once at the login.
struct TOrderAddInSession {
    QStringList connection;  // server, database, login
    QString extraFolder;     // a folder of modules besides "exp" (tests)
    intptr_t window = 0;     // the application's window
    std::function<void(const QString &)> inform; // the modules' texts
};
TOrderAddInSession &OrderAddInSession();

// A document handed under Name: its key, the key field's name and the keys
// of the register's rows in its order.
struct TAddInDocument {
    QString name;
    qint64 key = 0;
    QString keyField;
    QList<qint64> keys;
};

// IDocumentSetProcessing of the module bound to Action with Documents and,
// when WithConnection, "dbConn". No module bound: mrl::Error(Missing).
void RunDocumentSetAction(mrl::db::Database db, const MrlGuid &action, const QString &missing,
                          const QList<TAddInDocument> &documents, bool withConnection);
// IDocumentProcessing with the one Document and the company's parameters.
void RunDocumentAction(mrl::db::Database db, const MrlGuid &action, const QString &missing, qint64 document);
// IWayBillProcessing with the parcels and the company's parameters.
void RunWayBillAction(mrl::db::Database db, const MrlGuid &action, const QString &missing, const QList<qint64> &wayBills);
// ISimpleModule of the module bound to Action, or of Item itself.
void RunSimpleAction(mrl::db::Database db, const MrlGuid &action, const QString &missing);
void RunSimpleModule(mrl::db::Database db, const tvrx::TAddInCollectionItem &item);

} // namespace orders
