/*
 * Ties the program's actions to configured add-in modules and runs them. Two shared lists hold the
 * configuration, one of modules and one of modules bound to actions; ConfigureOrderAddIn reads,
 * extends and writes back both. A run goes the other way: boundModule finds the action's module or
 * throws the caller's text, moduleCall gathers connection, folders and the inform callback, and
 * RunAddInModuleAs passes the module's interface to a lambda that makes the call. The session part
 * must be filled before the first run, since connection and window are read from it at that
 * moment.
 */
#include "orders/frame/model/OrderAddIns.h"

#include "AddIn/AddInConfigBlob.h"
#include "AddIn/DocumentObjects.h"
#include "AddIn/NamedParams.h"
#include "AddIn/SharedAddIns.h"
#include "client/AddInTypes.h"
#include "client/ClientSession.h"
#include "platform/base/Errors.h"

#include <limits>

namespace orders {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope without one would be private to this file.
const QUuid kPlanningAddInType = tvrx::ToQUuid(MRL_TYPE_ORDER_PLANNING);
const QUuid kPlanOrdersAction = tvrx::ToQUuid(MRL_ACTION_PLAN_ORDERS);
const QUuid kPlanReorderAction = tvrx::ToQUuid(MRL_ACTION_PLAN_REORDER);
const QUuid kRunModulesAddInType = tvrx::ToQUuid(MRL_TYPE_RUN_MODULES);

// Names the row of action bindings for loading as well as saving, so a changed text would no
// longer find bindings stored under the old one.
const QString kOrderActionsDescription = QStringLiteral("Настроенные действия программы");

void RegisterOrderAddInKinds(tvrx::TAddInTypeRegistry &registry)
{
    using tvrx::ToQUuid;
    registry.Register(kRunModulesAddInType, QStringLiteral("Выполнение модулей"));
    registry.Register(ToQUuid(MRL_TYPE_DOCUMENTS), QStringLiteral("Обработка документов"));
    registry.Register(ToQUuid(MRL_TYPE_GENERAL_PROCESSING), QStringLiteral("Общая обработка"));
    registry.Register(kPlanningAddInType, QStringLiteral("Заполнение заказов поставщику"));
    registry.Register(tvrx::kPriceImportAddInType, tvrx::kPriceImportAddInTypeName);
    registry.Register(ToQUuid(MRL_TYPE_WAYBILL_PROCESSING), QStringLiteral("Обработка посылок"));
    // Each row's type is one of the kinds registered above, so a new action of a new kind needs a
    // Register line there too. The price import kind has no action here.
    const struct {
        const MrlGuid &type, &action;
        const char *caption;
    } actions[] = {
        {MRL_TYPE_DOCUMENTS, MRL_ACTION_PRINT_SUPPLIER_ORDER, "Печать заказа поставщику"},
        {MRL_TYPE_ORDER_PLANNING, MRL_ACTION_PLAN_ORDERS, "Заказ товаров"},
        {MRL_TYPE_ORDER_PLANNING, MRL_ACTION_PLAN_REORDER, "Дозаказ товаров"},
        {MRL_TYPE_RUN_MODULES, MRL_ACTION_ORDERS_FROM_REQUESTS, "Формирование заказов на основе заявок"},
        {MRL_TYPE_GENERAL_PROCESSING, MRL_ACTION_PROCESS_ORDER, "Обработка заказа"},
        {MRL_TYPE_GENERAL_PROCESSING, MRL_ACTION_PROCESS_INVOICE, "Обработка инвойса"},
        {MRL_TYPE_GENERAL_PROCESSING, MRL_ACTION_PROCESS_REQUEST, "Обработка заявки"},
        {MRL_TYPE_GENERAL_PROCESSING, MRL_ACTION_PROCESS_CONFIRMED_ORDER, "Обработка подтвержденного заказа"},
        {MRL_TYPE_WAYBILL_PROCESSING, MRL_ACTION_PROCESS_WAYBILL, "Обработка посылки"},
    };
    // Registers in table order, which is therefore the order of the program actions. The captions
    // are narrow UTF-8 literals, hence fromUtf8.
    for (const auto &a : actions)
        registry.RegisterAction(ToQUuid(a.type), ToQUuid(a.action), QString::fromUtf8(a.caption));
}

// Builds a fresh registry and reads the configuration anew on each call, so a binding saved a
// moment ago is found without any refresh.
std::optional<tvrx::TAddInCollectionItem> FindConfiguredAction(mrl::db::Database db, const QUuid &action)
{
    tvrx::TAddInTypeRegistry types;
    RegisterOrderAddInKinds(types);
    tvrx::TAddInActionCollection configured(types);
    configured.LoadFromConfig(tvrx::SharedAddInStore(db), kOrderActionsDescription);
    // Find points into the local collection, which ends with this function, so the item is
    // returned as a copy.
    if (const tvrx::TAddInCollectionItem *item = configured.Find(action))
        return *item;
    return std::nullopt;
}

QList<tvrx::TAddInCollectionItem> ConfiguredSimpleModules(mrl::db::Database db)
{
    tvrx::TAddInTypeRegistry types;
    RegisterOrderAddInKinds(types);
    return tvrx::ConfiguredAddIns(db, types, kRunModulesAddInType);
}

// Appends without looking for an equal entry: a second call with the same module adds it again to
// both lists.
void ConfigureOrderAddIn(mrl::db::Database db, const tvrx::TAddInCollectionItem &module, const QList<QUuid> &actions)
{
    tvrx::TAddInTypeRegistry types;
    RegisterOrderAddInKinds(types);
    tvrx::TAddInCollection modules(types);
    // Loading before appending keeps the modules already configured, because SaveToConfig is given
    // the whole collection. The bindings below follow the same load, append, save order.
    modules.LoadFromConfig(tvrx::SharedAddInStore(db), tvrx::kSharedAddInConfigDescription);
    modules.AddIns.append(module);
    modules.SaveToConfig(tvrx::SharedAddInStore(db), tvrx::kSharedAddInConfigDescription);
    tvrx::TAddInActionCollection bound(types);
    bound.LoadFromConfig(tvrx::SharedAddInStore(db), kOrderActionsDescription);
    // One binding per action, all to the same module: four actions add four entries. With no
    // actions the module is configured but bound to nothing.
    for (const QUuid &action : actions)
        bound.AddIns.append(tvrx::TAddInCollectionItem::ForAction(action, module));
    bound.SaveToConfig(tvrx::SharedAddInStore(db), kOrderActionsDescription);
}

void ConfigureDemoOrderAddIns(mrl::db::Database db)
{
    using tvrx::ToQUuid;
    const QString library = QStringLiteral("liborder_example_addin.so");
    // The first argument is the data string kept with the item. It lets one library serve several
    // entries, and "walk" is used twice below under different kinds, each with its own actions.
    const auto module = [&](const char *data, const MrlGuid &type, const char *description) {
        return tvrx::TAddInCollectionItem::Create(data, ToQUuid(type), QString::fromUtf8(description), library);
    };
    // No action is bound, as modules of this kind can be listed by ConfiguredSimpleModules and run
    // directly through RunSimpleModule.
    ConfigureOrderAddIn(db, module("open-tx", MRL_TYPE_RUN_MODULES, "Пример: модуль, оставляющий транзакцию"), {});
    ConfigureOrderAddIn(db, module("print:orders-print.txt", MRL_TYPE_DOCUMENTS, "Пример: печать заказа в файл"),
                        {ToQUuid(MRL_ACTION_PRINT_SUPPLIER_ORDER)});
    ConfigureOrderAddIn(db, module("walk", MRL_TYPE_GENERAL_PROCESSING, "Пример: обработка документов реестра"),
                        {ToQUuid(MRL_ACTION_PROCESS_ORDER), ToQUuid(MRL_ACTION_PROCESS_CONFIRMED_ORDER),
                         ToQUuid(MRL_ACTION_PROCESS_REQUEST), ToQUuid(MRL_ACTION_PROCESS_INVOICE)});
    ConfigureOrderAddIn(db, module("walk", MRL_TYPE_WAYBILL_PROCESSING, "Пример: обработка посылок"),
                        {ToQUuid(MRL_ACTION_PROCESS_WAYBILL)});
}

// The values belong to the current client session, not to a global of this file, so the call needs
// that session to exist.
TOrderAddInSession &OrderAddInSession()
{
    return tvrx::TClientSession::Current().Part<TOrderAddInSession>();
}

namespace {

tvrx::TAddInModuleCall moduleCall(mrl::db::Database db)
{
    const TOrderAddInSession &s = OrderAddInSession();
    return {db, s.connection, tvrx::TAddInFolders(s.extraFolder, QStringLiteral("exp")), s.inform};
}

// Turns "nothing configured" into an error with the caller's own wording, which lets each action
// say what is not registered.
tvrx::TAddInCollectionItem boundModule(mrl::db::Database db, const MrlGuid &action, const QString &missing)
{
    std::optional<tvrx::TAddInCollectionItem> item = FindConfiguredAction(db, tvrx::ToQUuid(action));
    if (!item)
        throw mrl::Error(missing);
    return *item;
}

// Narrows a 64-bit key to the 32-bit number the modules take and throws instead of cutting it off:
// 0 and 2147483647 pass, -1 and 2147483648 are refused.
int32_t documentNumber(qint64 key)
{
    if (key < 0 || key > std::numeric_limits<int32_t>::max())
        throw mrl::Error(QStringLiteral("Номер документа %1 не передается модулю расширения").arg(key));
    return int32_t(key);
}

} // namespace

void RunDocumentSetAction(mrl::db::Database db, const MrlGuid &action, const QString &missing,
                          const QList<TAddInDocument> &documents, bool withConnection)
{
    // Looked up first, so an unbound action fails before any module is started.
    const tvrx::TAddInCollectionItem item = boundModule(db, action, missing);
    const TOrderAddInSession &session = OrderAddInSession();
    tvrx::RunAddInModuleAs<IMrlDocumentSetProcessing>(
        moduleCall(db), item, MRL_IID_DOCUMENT_SET_PROCESSING, QStringLiteral("модулем обработки документов"),
        [&](IMrlDocumentSetProcessing *processing, IMrlAddInHostInfo *host) {
            const tvrx::TAddInRef<IMrlEnumUniDoc> list((new tvrx::TEnumUniDoc)->Interface());
            // The same object as list, seen as its implementing class so that Add can be called.
            // It owns nothing; list keeps the object alive until Process has returned.
            auto *named = static_cast<tvrx::TEnumUniDoc *>(tvrx::TEnumUniDoc::Of(list.get()));
            for (const TAddInDocument &d : documents) {
                // Called for its range check alone: the result is dropped and the document
                // receives the full 64-bit key.
                documentNumber(d.key);
                // This reference ends with the loop turn, before Process runs, so the list has to
                // hold its own by then.
                const tvrx::TAddInRef<IMrlDocIdentifier> doc((new tvrx::TDocIdentifier(d.key, d.keyField, d.keys))->Interface());
                named->Add(d.name, reinterpret_cast<IMrlUnknown *>(doc.get()));
            }
            // The host object itself goes in under this name, after the documents: one order with
            // the connection makes a list of two entries.
            if (withConnection)
                named->Add(QStringLiteral("dbConn"), reinterpret_cast<IMrlUnknown *>(host));
            return processing->vtbl->Process(processing, session.window, host, 0, list.get());
        });
}

void RunDocumentAction(mrl::db::Database db, const MrlGuid &action, const QString &missing, qint64 document)
{
    const tvrx::TAddInCollectionItem item = boundModule(db, action, missing);
    // Checked before the parameters are created and the module is started, so a refused number has
    // no side effects there.
    const int32_t number = documentNumber(document);
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(db));
    tvrx::RunAddInModuleAs<IMrlAddInProcessing>(
        moduleCall(db), item, MRL_IID_ADDIN_PROCESSING, QStringLiteral("модулем обработки документов"),
        [&](IMrlAddInProcessing *processing, IMrlAddInHostInfo *host) {
            // The interface takes a source of numbers, so the single document is wrapped as a
            // source of one.
            const tvrx::TAddInRef<IMrlNumberSource> one((new tvrx::TOneUniq(number))->Interface());
            return processing->vtbl->Process(processing, OrderAddInSession().window, host, one.get(), params->Interface());
        });
}

void RunWayBillAction(mrl::db::Database db, const MrlGuid &action, const QString &missing, const QList<qint64> &wayBills)
{
    const tvrx::TAddInCollectionItem item = boundModule(db, action, missing);
    QList<int32_t> numbers;
    // Converts the whole list before the module starts; one key out of range stops the action for
    // all parcels.
    for (qint64 id : wayBills)
        numbers << documentNumber(id);
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(db));
    tvrx::RunAddInModuleAs<IMrlWayBillProcessing>(
        moduleCall(db), item, MRL_IID_WAYBILL_PROCESSING, QStringLiteral("модулем обработки посылок"),
        [&](IMrlWayBillProcessing *processing, IMrlAddInHostInfo *host) {
            // The module gets a bare pointer and a count, for instance two numbers and 2 for
            // parcels 7 and 9. The list lives in the enclosing function and must not be changed
            // during the call. An empty selection is passed on with count 0.
            return processing->vtbl->Process(processing, OrderAddInSession().window, host, numbers.constData(),
                                             int32_t(numbers.size()), params->Interface());
        });
}

// Needs no bound action: the caller supplies the item, either picked from ConfiguredSimpleModules
// or found by RunSimpleAction.
void RunSimpleModule(mrl::db::Database db, const tvrx::TAddInCollectionItem &item)
{
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(db));
    tvrx::RunAddInModuleAs<IMrlSimpleAddIn>(moduleCall(db), item, MRL_IID_SIMPLE_ADDIN, QStringLiteral("простым модулем"),
                                            [&](IMrlSimpleAddIn *simple, IMrlAddInHostInfo *host) {
                                                return simple->vtbl->Run(simple, OrderAddInSession().window, host,
                                                                         params->Interface());
                                            });
}

void RunSimpleAction(mrl::db::Database db, const MrlGuid &action, const QString &missing)
{
    RunSimpleModule(db, boundModule(db, action, missing));
}

} // namespace orders
