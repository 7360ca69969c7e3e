#pragma once
// MarelCRM's add-ins: the kinds it registers, its configured modules (the
// row "Настроенные модули расширения" of SCL_CONFIG with CF_TYPE 2 that
// MarelOrder shares; the modules of types this program does not know stay
// in the row untouched), the libraries of the folder "exp" beside the
// program, and the run of a simple module.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInLoader.h"
#include "client/AddInTypes.h"

#include "platform/db/Database.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace crm {

class TCrmSession;

inline constexpr int kCrmAddInConfigType = 2;
extern const QString kCrmAddInConfigDescription; // "Настроенные модули расширения"
extern const QUuid kCrmToScmExportAddInType;     // {654D6216-...} "Экспорт из CRM в SCM"
extern const QUuid kSimpleModuleAddInType;       // {84E0EE7D-...} "Простой модуль"
extern const QUuid kPriceImportAddInType;        // {81E84845-...} "Импорт прайсов поставщиков"
extern const QString kCrmActionConfigDescription; // "Настроенные действия программы"
extern const QUuid kStageGoodsToSupplyOrderAction; // {666F31C2-...} of kCrmToScmExportAddInType
extern const QUuid kSimpleModuleSampleAction;      // {B80015B1-...} of kSimpleModuleAddInType

// The three types and the two actions in their order.
void RegisterCrmAddInKinds(tvrx::TAddInTypeRegistry &registry);

// <program folder>/exp/.
tvrx::TAddInFolders CrmAddInFolders();
bool CrmAddInFolderExists();

// The stored configuration on Db.
tvrx::TAddInConfigStore CrmAddInStore(mrl::db::Database db);
// The configured modules of Type (every registered one when null).
QList<tvrx::TAddInCollectionItem> ConfiguredCrmAddIns(mrl::db::Database db, const tvrx::TAddInTypeRegistry &registry,
                                                      const QUuid &type);

// What the libraries of "exp" offer of the registered kinds; a library
// that fails is reported and skipped.
void ScanCrmAddInFolder(tvrx::TAddInCollection &collection, const QStringList &connectionInfo,
                        const std::function<void(const QString &)> &report);

// The host a module run for the session's user sees: its connection, and
// Inform for the module's texts.
tvrx::TAddInRef<IMrlAddInHostInfo> CrmAddInHost(TCrmSession &session, const std::function<void(const QString &)> &inform);

// Runs the simple module Item for the session's user: its library from
// "exp" (probed first), its queries on the session's connection in one
// transaction kept only when the module succeeds. Inform shows the
// module's texts. Raises mrl::Error naming the library, or with the
// module's own text of its failure.
void RunSimpleAddIn(TCrmSession &session, const tvrx::TAddInCollectionItem &item, intptr_t parentWindow,
                    const std::function<void(const QString &)> &inform);

// The module bound to Action in "Настроенные действия программы" (the
// first stored one when another program bound it twice); none when no
// module of a registered type is bound.
std::optional<tvrx::TAddInCollectionItem> ConfiguredCrmAction(mrl::db::Database db,
                                                              const tvrx::TAddInTypeRegistry &registry,
                                                              const QUuid &action);

// Carries out a program action with the module Item for the records Ids of
// the calling window, as RunSimpleAddIn runs a simple module; the module
// reads the company's add-in parameters (scm_parametrs).
void RunCrmAction(TCrmSession &session, const tvrx::TAddInCollectionItem &item, intptr_t parentWindow,
                  const QList<int32_t> &ids, const std::function<void(const QString &)> &inform);

// The configured module of Action carried out with RunCrmAction; false,
// doing nothing, when no module is bound to it.
bool RunProgramAction(TCrmSession &session, const QUuid &action, intptr_t parentWindow, const QList<int32_t> &ids,
                      const std::function<void(const QString &)> &inform);

// The demo company's simple module: the example library's summary of the
// user's contacts and tasks (libexample_addin.so in "exp"), added to what
// the row holds, and the same module bound to the sample action.
void ConfigureDemoCrmAddIns(mrl::db::Database db);
// The demo's price readers (our CSV reader in both code pages) and a
// configured import of ХИМБЫТ's price list demo/himbyt-price.csv (relative
// to the folder the program is started in).
void ConfigureDemoPriceImport(mrl::db::Database db);

} // namespace crm
