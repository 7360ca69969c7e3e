/*
 * Ties the CRM program to the shared add-in machinery of tvrx: it names the kinds of modules and
 * actions, reads and writes which modules are configured, and runs them on the session's
 * connection. A program action goes from RunProgramAction through ConfiguredCrmAction, which looks
 * up the bound module, to RunCrmAction; that one and RunSimpleAddIn share the RunCrmModule
 * template. A registry has to be filled by RegisterCrmAddInKinds before a configuration is loaded
 * against it. Modules and action bindings live in the same store under two different descriptions.
 */
#include "crm/shell/model/CrmAddIns.h"

#include "AddIn/PriceImport.h"
#include "AddIn/SharedAddIns.h"

#include "crm/shell/model/CrmSession.h"

#include "AddIn/AddInConfigBlob.h"
#include "AddIn/AddInHost.h"
#include "AddIn/NamedParams.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QFileInfo>

namespace crm {

const QString kCrmAddInConfigDescription = QStringLiteral("Настроенные модули расширения");
const QUuid kCrmToScmExportAddInType(QStringLiteral("{654D6216-36B4-4A3E-8304-FAF826ED598E}"));
const QUuid kSimpleModuleAddInType = tvrx::kSimpleAddInType;
const QUuid kPriceImportAddInType = tvrx::kPriceImportAddInType;
const QString kCrmActionConfigDescription = QStringLiteral("Настроенные действия программы");
const QUuid kStageGoodsToSupplyOrderAction(QStringLiteral("{666F31C2-A0CF-11D7-8983-00002102A44D}"));
const QUuid kSimpleModuleSampleAction(QStringLiteral("{B80015B1-A15F-11D7-8984-00002102A44D}"));

// Each action is registered under the type whose modules can carry it out, after that type itself.
// The loaders here take the registry as the measure of what this program knows, so a new kind has
// to be added in this function.
void RegisterCrmAddInKinds(tvrx::TAddInTypeRegistry &registry)
{
    registry.Register(kCrmToScmExportAddInType, QStringLiteral("Экспорт из CRM в SCM"));
    registry.Register(kSimpleModuleAddInType, QStringLiteral("Простой модуль"));
    registry.RegisterAction(kCrmToScmExportAddInType, kStageGoodsToSupplyOrderAction,
                            QStringLiteral("Передача товаров этапа в Заказ-Поставку"));
    registry.RegisterAction(kSimpleModuleAddInType, kSimpleModuleSampleAction,
                            QStringLiteral("Пробное действие для простого модуля"));
    registry.Register(kPriceImportAddInType, tvrx::kPriceImportAddInTypeName);
}

tvrx::TAddInFolders CrmAddInFolders()
{
    return tvrx::TAddInFolders({}, QStringLiteral("exp"));
}

bool CrmAddInFolderExists()
{
    // isDir is false both when nothing is there and when "exp" is an ordinary file.
    return QFileInfo(tvrx::ProgramAddInFolder(QStringLiteral("exp"))).isDir();
}

// The LoadFromConfig and SaveToConfig calls below all get their store here, so that reading and
// writing meet in the same place.
tvrx::TAddInConfigStore CrmAddInStore(mrl::db::Database db)
{
    return tvrx::SharedAddInStore(db);
}

QList<tvrx::TAddInCollectionItem> ConfiguredCrmAddIns(mrl::db::Database db, const tvrx::TAddInTypeRegistry &registry,
                                                      const QUuid &type)
{
    return tvrx::ConfiguredAddIns(db, registry, type);
}

void ScanCrmAddInFolder(tvrx::TAddInCollection &collection, const QStringList &connectionInfo,
                        const std::function<void(const QString &)> &report)
{
    tvrx::ScanProgramAddInFolder(collection, CrmAddInFolders(), connectionInfo, report);
}

namespace {

// The module Item of "exp" run for the session's user (RunAddInModule).
template <class Iface>
void RunCrmModule(TCrmSession &session, const tvrx::TAddInCollectionItem &item, const MrlGuid &iid, const QString &kind,
                  const std::function<void(const QString &)> &inform,
                  const std::function<MRL_HRESULT(Iface *, IMrlAddInHostInfo *)> &run)
{
    // Iface and iid are given separately, so a caller has to name a matching pair: run calls
    // through the vtbl of Iface. The three texts go in the order server, database, login, the same
    // as in CrmAddInHost. Both callers word kind in the instrumental case.
    tvrx::RunAddInModuleAs<Iface>({session.Db(), {session.ServerName(), session.DatabaseName(), session.UserLogin()},
                                   CrmAddInFolders(), inform},
                                  item, iid, kind, run);
}

} // namespace

void RunSimpleAddIn(TCrmSession &session, const tvrx::TAddInCollectionItem &item, intptr_t parentWindow,
                    const std::function<void(const QString &)> &inform)
{
    // The parameters are owned here and the callback only borrows their interface; they have to
    // live until RunCrmModule has returned. A simple module gets the plain parameter set, while an
    // action gets one built on the session's database.
    const tvrx::TNamedParamsROPtr params(new tvrx::TNamedParams_RO);
    RunCrmModule<IMrlSimpleAddIn>(session, item, MRL_IID_SIMPLE_ADDIN, QStringLiteral("простым модулем"), inform,
                                  [&](IMrlSimpleAddIn *simple, IMrlAddInHostInfo *host) {
                                      return simple->vtbl->Run(simple, parentWindow, host, params->Interface());
                                  });
}

std::optional<tvrx::TAddInCollectionItem> ConfiguredCrmAction(mrl::db::Database db,
                                                              const tvrx::TAddInTypeRegistry &registry,
                                                              const QUuid &action)
{
    tvrx::TAddInActionCollection configured(registry);
    configured.LoadFromConfig(CrmAddInStore(db), kCrmActionConfigDescription);
    // Find gives a pointer into the local collection, which ends with this function, so the item
    // is handed out as a copy.
    if (const tvrx::TAddInCollectionItem *item = configured.Find(action))
        return *item;
    return std::nullopt;
}

tvrx::TAddInRef<IMrlAddInHostInfo> CrmAddInHost(TCrmSession &session, const std::function<void(const QString &)> &inform)
{
    // Nothing here deletes the host: the returned reference is the one handle on it that leaves
    // this function, so the caller has to keep it as long as a module may use the host.
    auto *host = new tvrx::TProgramAddInInfo({session.ServerName(), session.DatabaseName(), session.UserLogin()}, session.Db(), nullptr,
                                   QString(), inform);
    return tvrx::TAddInRef<IMrlAddInHostInfo>(host->Interface());
}

void RunCrmAction(TCrmSession &session, const tvrx::TAddInCollectionItem &item, intptr_t parentWindow,
                  const QList<int32_t> &ids, const std::function<void(const QString &)> &inform)
{
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(session.Db()));
    RunCrmModule<IMrlAddInAction>(session, item, MRL_IID_ADDIN_ACTION, QStringLiteral("модулем действия программы"),
                                  inform, [&](IMrlAddInAction *action, IMrlAddInHostInfo *host) {
                                      // The ids travel as a bare pointer and a count, for example
                                      // {12, 15} as the address of 12 and the count 2. The list
                                      // stays the caller's and must not change during the call; an
                                      // empty one arrives with the count 0.
                                      return action->vtbl->Execute(action, parentWindow, host, ids.constData(),
                                                                   int32_t(ids.size()), params->Interface());
                                  });
}

// The result tells only whether a module was bound. A run that fails leaves as an exception, so
// true means that RunCrmAction came back normally.
bool RunProgramAction(TCrmSession &session, const QUuid &action, intptr_t parentWindow, const QList<int32_t> &ids,
                      const std::function<void(const QString &)> &inform)
{
    tvrx::TAddInTypeRegistry registry;
    RegisterCrmAddInKinds(registry);
    const std::optional<tvrx::TAddInCollectionItem> item = ConfiguredCrmAction(session.Db(), registry, action);
    if (!item)
        return false;
    RunCrmAction(session, *item, parentWindow, ids, inform);
    return true;
}

void ConfigureDemoCrmAddIns(mrl::db::Database db)
{
    tvrx::TAddInTypeRegistry types;
    RegisterCrmAddInKinds(types);
    tvrx::TAddInCollection configured(types);
    // Loading comes before appending because SaveToConfig writes from this collection: starting
    // with an empty one would leave out the modules stored earlier.
    configured.LoadFromConfig(CrmAddInStore(db), kCrmAddInConfigDescription);
    configured.AddIns.append(tvrx::TAddInCollectionItem::Create("crm-summary", kSimpleModuleAddInType,
                                                                QStringLiteral("Пример: сводка контактов и задач"),
                                                                QStringLiteral("libexample_addin.so")));
    configured.SaveToConfig(CrmAddInStore(db), kCrmAddInConfigDescription);
    tvrx::TAddInActionCollection actions(types);
    actions.LoadFromConfig(CrmAddInStore(db), kCrmActionConfigDescription);
    // last() is the demo module appended above, so no other append may come between the two. The
    // binding carries that same item under the action's id.
    actions.AddIns.append(tvrx::TAddInCollectionItem::ForAction(kSimpleModuleSampleAction, configured.AddIns.last()));
    actions.SaveToConfig(CrmAddInStore(db), kCrmActionConfigDescription);
}

void ConfigureDemoPriceImport(mrl::db::Database db)
{
    tvrx::TAddInTypeRegistry types;
    RegisterCrmAddInKinds(types);
    tvrx::TAddInCollection configured(types);
    configured.LoadFromConfig(CrmAddInStore(db), kCrmAddInConfigDescription);
    const QString reader = QStringLiteral("libcsv_price_reader.so");
    // Both entries use the same library and differ in the configuration text and the title.
    configured.AddIns.append(tvrx::TAddInCollectionItem::Create("cp1251|Опт", kPriceImportAddInType,
                                                                QStringLiteral("Прайс-лист CSV (Windows-1251)"), reader));
    configured.AddIns.append(
        tvrx::TAddInCollectionItem::Create("utf-8|Опт", kPriceImportAddInType, QStringLiteral("Прайс-лист CSV (UTF-8)"), reader));
    configured.SaveToConfig(CrmAddInStore(db), kCrmAddInConfigDescription);
    // The import repeats the library, the configuration text and the title of the UTF-8 entry
    // above; change them together.
    tvrx::StorePriceImports(db, {{QStringLiteral("ХИМБЫТ"), reader, "utf-8|Опт", QStringLiteral("Прайс-лист CSV (UTF-8)"),
                                  QStringLiteral("demo/himbyt-price.csv"),
                                  {{0, QStringLiteral("АРТИКУЛ_ПОСТАВЩИКА")},
                                   {1, QStringLiteral("ИМЯ_ТОВАРА")},
                                   {2, QStringLiteral("ЦЕНА")},
                                   {3, QStringLiteral("КОЛВО_В_УПАК")}}}});
}

} // namespace crm
