/*
 * Reads the names of export libraries from the database, loads each one briefly to learn its name
 * and exports, and later loads a library again when one of its exports is opened. Listing keeps
 * only texts and paths, so no library stays loaded because of it. An opened export is wrapped in a
 * counted object that owns both the library and the library's export, and forwards calls to it.
 * Throughout, objects made by a library must be released before it is unloaded, since their code
 * lives there. One manager for the whole program is made on demand by a registered factory and
 * kept until it is released.
 */
#include "AddIn/ExportManager.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QLibrary>

#include <atomic>
#include <cstring>

namespace tvrx {

namespace {

// The libraries' own buffers for names: longer names come back cut.
constexpr int kNameBuffer = 256;

QString missingModule(const QString &path)
{
    return QStringLiteral("Не могу найти или загрузить модуль \n\r") + path;
}

QString codeText(MRL_HRESULT hr)
{
    // The unsigned cast and zero padding give the usual eight hex digits: MRL_E_FAIL becomes
    // 80004005.
    return QStringLiteral("%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

// Serves both the export list and a single export, since each table has a GetName of the same
// form. The result code is not looked at: the buffer starts zeroed, so a call that writes nothing
// gives an empty name.
template <class T>
QString nameOf(T *object)
{
    char buffer[kNameBuffer] = {};
    object->vtbl->GetName(object, buffer, kNameBuffer);
    // Ends the text even if the library filled all 256 bytes without a zero.
    buffer[kNameBuffer - 1] = 0;
    return QString::fromUtf8(buffer);
}

// A loaded export library with its list of exports; the list is released
// before the library goes.
struct TLoadedExportLibrary {
    std::unique_ptr<QLibrary> library;
    TAddInRef<IMrlExportModuleList> list;

    // Also runs when a later step throws, so a library that loaded but turned out unusable is
    // unloaded as well.
    ~TLoadedExportLibrary()
    {
        list = {};
        if (library)
            library->unload();
    }

    // Loads Path (checked and probed first) and gives its
    // DllGetClassObject. What makes a library no export library raises
    // here: the list passes such a one over.
    MrlDllGetClassObjectFn open(const QString &path, const TAddInFolders &folders)
    {
        if (!QFileInfo(path).isFile())
            throw mrl::Error(missingModule(path));
        // Both steps must come before load(), because loading already runs the library's
        // initialisation code inside this process.
        folders.Check(path);
        ProbeAddInLibrary(path);
        library = std::make_unique<QLibrary>(path);
        if (!library->load()) {
            // The text is copied first, since the reset below destroys the object that holds it.
            const QString why = library->errorString();
            library.reset();
            // dlopen names a library it needs and cannot find this way.
            if (why.contains(QLatin1String("No such file")) || why.contains(QLatin1String("cannot open shared object")))
                throw mrl::Error(missingModule(path));
            throw mrl::Error(why);
        }
        const auto getObject = reinterpret_cast<MrlDllGetClassObjectFn>(library->resolve("DllGetClassObject"));
        if (!getObject)
            throw mrl::Error(QStringLiteral("Модуль ") + path + QStringLiteral("\n\rНе поддерживает импорт."));
        // Optional, and called before the caller can use DllGetClassObject. The folder text is a
        // temporary, valid only until the call returns.
        if (const auto setAppDir = reinterpret_cast<MrlSetAppDirFn>(library->resolve("SetAppDir")))
            setAppDir(folders.AppDir().toUtf8().constData());
        return getObject;
    }

    // The library's list of exports; a failure of its object raises.
    void createList(MrlDllGetClassObjectFn getObject, const QString &path)
    {
        // Success without an object counts as a failure too; the message then shows code 00000000.
        const MRL_HRESULT hr =
            getObject(&MRL_CLSID_EXPORT_MODULE, &MRL_IID_EXPORT_MODULE_LIST, reinterpret_cast<void **>(list.put()));
        if (MRL_FAILED(hr) || !list)
            throw mrl::Error(QStringLiteral("Модуль %1 не дал списка экспортов (код %2)").arg(path, codeText(hr)));
    }

    // The returned reference must be dropped before this library object goes, or its release would
    // call unloaded code.
    TAddInRef<IMrlExportModule> exportAt(int index, const QString &path) const
    {
        TAddInRef<IMrlExportModule> one;
        const MRL_HRESULT hr = list->vtbl->GetExport(list.get(), int32_t(index), one.put());
        if (MRL_FAILED(hr) || !one)
            throw mrl::Error(QStringLiteral("Модуль %1 не дал экспорта %2 (код %3)").arg(path).arg(index).arg(codeText(hr)));
        return one;
    }
};

// An opened export: the library's object, its library held loaded as long
// as the caller references it. Every call goes to the library's object.
class TOneExportFromCRMTransport {
public:
    static TAddInRef<IMrlExportModule> Open(const QString &path, int index, const TAddInFolders &folders)
    {
        auto *self = new TOneExportFromCRMTransport;
        ++self->m_refs;
        // From here the reference owns the object: if loading or fetching the export throws, held
        // releases it, the count falls from 1 to 0 and everything is freed.
        TAddInRef<IMrlExportModule> held(&self->m_face.face); // takes that reference
        self->m_loaded.createList(self->m_loaded.open(path, folders), path);
        self->m_export = self->m_loaded.exportAt(index, path);
        return held;
    }

private:
    TOneExportFromCRMTransport() { m_face.face.vtbl = &s_vtbl; m_face.owner = this; }
    ~TOneExportFromCRMTransport()
    {
        // The object's code lives in the library: it goes first.
        m_export = {};
    }

    static TOneExportFromCRMTransport *of(IMrlExportModule *p)
    {
        // Valid because the interface is the first member of Face, so both have the same address.
        return reinterpret_cast<Face *>(p)->owner;
    }
    // Set by the time Open returns, so holders of the wrapper reach a real export; the forwarding
    // slots still answer MRL_E_FAIL if it is null.
    static IMrlExportModule *inner(IMrlExportModule *p) { return of(p)->m_export.get(); }

    static MRL_HRESULT queryInterface(IMrlExportModule *p, const MrlGuid *iid, void **out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = nullptr;
        // Bytewise comparison works because the GUID's fields fill its 16 bytes without padding.
        // The library's object is not asked, so callers get only the wrapper and cannot bypass its
        // hold on the library.
        if (!iid || (std::memcmp(iid, &MRL_IID_EXPORT_MODULE, sizeof *iid) != 0
                     && std::memcmp(iid, &MRL_IID_UNKNOWN, sizeof *iid) != 0))
            return MRL_E_NOINTERFACE;
        addRef(p);
        *out = p;
        return MRL_S_OK;
    }
    static uint32_t addRef(IMrlExportModule *p) { return ++of(p)->m_refs; }
    static uint32_t release(IMrlExportModule *p)
    {
        // The decremented value is kept in a local because the object may be gone by the return,
        // and being atomic it lets exactly one caller see 0.
        const uint32_t left = --of(p)->m_refs;
        if (left == 0)
            delete of(p);
        return left;
    }
    static MRL_HRESULT getName(IMrlExportModule *p, char *buffer, int32_t size)
    {
        IMrlExportModule *e = inner(p);
        return e ? e->vtbl->GetName(e, buffer, size) : MRL_E_FAIL;
    }
    static MRL_HRESULT operation5(IMrlExportModule *p, intptr_t a)
    {
        IMrlExportModule *e = inner(p);
        return e ? e->vtbl->Operation5(e, a) : MRL_E_FAIL;
    }
    static MRL_HRESULT operation6(IMrlExportModule *p, intptr_t a)
    {
        IMrlExportModule *e = inner(p);
        return e ? e->vtbl->Operation6(e, a) : MRL_E_FAIL;
    }
    static MRL_HRESULT operation7(IMrlExportModule *p, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5)
    {
        IMrlExportModule *e = inner(p);
        return e ? e->vtbl->Operation7(e, a1, a2, a3, a4, a5) : MRL_E_FAIL;
    }

    static const IMrlExportModuleVtbl s_vtbl;

    // The interface with the way back to its object (face first).
    struct Face {
        IMrlExportModule face;
        TOneExportFromCRMTransport *owner;
    };
    Face m_face{};
    std::atomic<uint32_t> m_refs{0};
    // Declared so that the export is released before the library unloads.
    TLoadedExportLibrary m_loaded;
    TAddInRef<IMrlExportModule> m_export;
};

// Entries follow the slot order of the C table; operation5 and operation6 share a signature, so
// the compiler would not notice a swap.
const IMrlExportModuleVtbl TOneExportFromCRMTransport::s_vtbl = {
    &TOneExportFromCRMTransport::queryInterface, &TOneExportFromCRMTransport::addRef,
    &TOneExportFromCRMTransport::release,        &TOneExportFromCRMTransport::getName,
    &TOneExportFromCRMTransport::operation5,     &TOneExportFromCRMTransport::operation6,
    &TOneExportFromCRMTransport::operation7,
};

TExportManagerFactory &exportFactory()
{
    // Made at first use, so a registration during static initialisation of another source file
    // finds it ready.
    static TExportManagerFactory f;
    return f;
}

std::unique_ptr<TExportManager> &currentExportManager()
{
    static std::unique_ptr<TExportManager> m;
    return m;
}

} // namespace

TExportManager::~TExportManager() = default;

std::unique_ptr<TExportLibraries> TExportLibraries::Create(mrl::db::Database db, const TAddInFolders &folders,
                                                           const std::function<void(const QString &)> &report)
{
    std::unique_ptr<TExportLibraries> manager(new TExportLibraries(folders));
    QStringList files;
    {
        // The inner block ends the query before any library is loaded.
        mrl::db::Query q(db, QStringLiteral("SELECT EXP_FILE FROM CRM_EXPORT_FILE WHERE EXP_TYPE = 1 ORDER BY EXP_FILE"));
        q.exec();
        while (q.next())
            files << q.value(0).toString().trimmed();
    }
    for (const QString &file : files) {
        // Lives for one pass of the loop, so each library is unloaded before the next is tried.
        TLoadedExportLibrary loaded;
        QString path;
        MrlDllGetClassObjectFn getObject = nullptr;
        try {
            path = folders.Resolve(file);
            getObject = loaded.open(path, folders);
        } catch (const mrl::Error &e) {
            // Not there, not trusted or no export library: named when opened.
            if (report)
                report(e.message());
            // A skipped library takes no index: if the second of three files is missing, the third
            // becomes module 1.
            continue;
        }
        // Outside the try on purpose of the contract: a library that offers DllGetClassObject but
        // fails to deliver its list ends Create with an error instead of being passed over.
        loaded.createList(getObject, path);
        Module m;
        m.path = QFileInfo(path).absoluteFilePath();
        int32_t count = 0;
        const MRL_HRESULT hr = loaded.list->vtbl->GetCount(loaded.list.get(), &count);
        if (MRL_FAILED(hr))
            throw mrl::Error(QStringLiteral("Модуль %1 не назвал числа экспортов (код %2)").arg(path, codeText(hr)));
        // Each export is a temporary released at the end of its statement, while the library is
        // still loaded. A count of zero or less leaves the module without exports.
        for (int i = 0; i < count; ++i)
            m.exports << nameOf(loaded.exportAt(i, path).get());
        m.name = nameOf(loaded.list.get());
        manager->m_modules.append(m);
    }
    return manager;
}

// The single range check for module indexes; the public methods go through it, so a bad index
// raises mrl::Error.
const TExportLibraries::Module &TExportLibraries::module(int index) const
{
    if (index < 0 || index >= m_modules.size())
        throw mrl::Error(QStringLiteral("Нет модуля экспорта с номером %1").arg(index));
    return m_modules[index];
}

QString TExportLibraries::ModuleName(int index) const
{
    return module(index).name;
}

QString TExportLibraries::ModulePath(int index) const
{
    return module(index).path;
}

int TExportLibraries::ExportCount(int index) const
{
    return int(module(index).exports.size());
}

QString TExportLibraries::ExportName(int index, int exportIndex) const
{
    const Module &m = module(index);
    if (exportIndex < 0 || exportIndex >= m.exports.size())
        throw mrl::Error(QStringLiteral("Нет экспорта %1 в модуле %2").arg(exportIndex).arg(m.name));
    return m.exports[exportIndex];
}

TAddInRef<IMrlExportModule> TExportLibraries::OpenExport(int index, int exportIndex) const
{
    // Called only for its range checks, so a wrong index raises before any library is loaded.
    ExportName(index, exportIndex);
    // The file is checked, probed and loaded afresh, so it may fail here although it was fine when
    // listed.
    return TOneExportFromCRMTransport::Open(module(index).path, exportIndex, m_folders);
}

void RegisterExportManagerFactory(TExportManagerFactory f)
{
    // An empty function counts as none, so registering one does not block a later registration.
    if (exportFactory())
        throw mrl::InternalError(QStringLiteral("Фабрика менеджера экспорта уже зарегистрирована"));
    exportFactory() = std::move(f);
}

void ClearExportManagerFactory()
{
    currentExportManager().reset();
    exportFactory() = nullptr;
}

TExportManager &GetExportManager()
{
    if (!currentExportManager()) {
        if (!exportFactory())
            throw mrl::InternalError(QStringLiteral("Фабрика менеджера экспорта не зарегистрирована"));
        // If the factory throws, nothing is stored and the next call tries again. The returned
        // reference is valid until the manager is released or the factory cleared.
        currentExportManager() = exportFactory()();
    }
    return *currentExportManager();
}

void ReleaseExportManager()
{
    // The factory stays registered, so the next GetExportManager builds a new manager; with
    // TExportLibraries::Create behind it, that reads the table again.
    currentExportManager().reset();
}

} // namespace tvrx
