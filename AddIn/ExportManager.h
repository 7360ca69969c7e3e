#pragma once
// Export libraries: the libraries of the program's add-in folder named in
// CRM_EXPORT_FILE (EXP_TYPE 1), each a list of named exports
// (MarelAddIn.h's IMrlExportModuleList). The manager reads the list once,
// names the libraries and their exports, and opens one export on request as
// an object of its own that keeps its library loaded while it is referenced.
//
//   tvrx::RegisterExportManagerFactory([db] { return tvrx::TExportLibraries::Create(db, folders); });
//   tvrx::TExportManager &exports = tvrx::GetExportManager();
//   auto one = exports.OpenExport(0, 1);     // TAddInRef<IMrlExportModule>
//
// A stored name is a bare file name inside the folders (TAddInFolders): one
// with a folder part, or one others may change, is never loaded.

#include "AddIn/AddInLoader.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tvrx {

class TExportManager {
public:
    virtual ~TExportManager();
    virtual int ModuleCount() const = 0;
    virtual QString ModuleName(int module) const = 0;
    virtual int ExportCount(int module) const = 0;
    virtual QString ExportName(int module, int index) const = 0;
    // Raises mrl::Error when the library is gone or no export library.
    virtual TAddInRef<IMrlExportModule> OpenExport(int module, int index) const = 0;
};

// The manager over CRM_EXPORT_FILE and the add-in folders.
class TExportLibraries : public TExportManager {
public:
    // Reads the rows of Db and asks each library its name and exports. A
    // library that is missing, refused by the folders or lacks
    // DllGetClassObject is passed over (Report hears why); one whose
    // object fails raises mrl::Error naming it.
    static std::unique_ptr<TExportLibraries> Create(mrl::db::Database db, const TAddInFolders &folders,
                                                    const std::function<void(const QString &)> &report = {});

    int ModuleCount() const override { return int(m_modules.size()); }
    QString ModuleName(int module) const override;
    int ExportCount(int module) const override;
    QString ExportName(int module, int index) const override;
    TAddInRef<IMrlExportModule> OpenExport(int module, int index) const override;
    // The library of a module (full path).
    QString ModulePath(int module) const;

private:
    explicit TExportLibraries(TAddInFolders folders) : m_folders(std::move(folders)) {}

    struct Module {
        QString path;
        QString name;
        QStringList exports;
    };
    const Module &module(int index) const;

    TAddInFolders m_folders;
    QList<Module> m_modules;
};

using TExportManagerFactory = std::function<std::unique_ptr<TExportManager>()>;
// A second registration is an internal error; ClearExportManagerFactory
// (tests) frees the current manager too.
void RegisterExportManagerFactory(TExportManagerFactory factory);
void ClearExportManagerFactory();
// The current manager, made by the registered factory at the first call and
// kept until ReleaseExportManager. mrl::InternalError without a factory.
TExportManager &GetExportManager();
void ReleaseExportManager();

} // namespace tvrx
