/*
 * Finds add-in libraries in the permitted folders, checks and loads them, and runs their objects.
 * TAddInFolders decides which paths are acceptable, and TAddInLibrary applies that decision before
 * any code of the library runs in this process. Scanning opens a library only for the length of
 * one Enumerate call, while TaddInWrapper keeps its library loaded for its own lifetime. Failures
 * are raised as mrl::Error, which a scan reports before going on to the next library.
 */
#include "AddIn/AddInLoader.h"

#include "platform/base/Errors.h"
#include "platform/base/FileTrust.h"
#include "platform/base/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

namespace tvrx {

namespace {

void checkFolderTrust(const QString &folder)
{
    mrl::requireTrusted(folder, QStringLiteral("Папка модулей расширения %1 принадлежит другому пользователю"),
                        QStringLiteral("Папку модулей расширения %1 могут изменять другие пользователи"));
}

void checkLibraryTrust(const QString &path)
{
    mrl::requireTrusted(path, QStringLiteral("Модуль расширения %1 принадлежит другому пользователю"),
                        QStringLiteral("Модуль расширения %1 могут изменять другие пользователи"));
}

} // namespace

QString ProgramAddInFolder(const QString &name)
{
    return mrl::folders::withSlash(mrl::folders::programFolder() + name);
}

TAddInFolders::TAddInFolders(const QString &extra, const QString &programFolderName)
{
    // The program's folder comes first, so Resolve prefers its files and AppDir returns it.
    m_folders << ProgramAddInFolder(programFolderName);
    QString folder = extra.trimmed();
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty()) {
        // cleanPath removes a trailing slash, so withSlash comes after it; the duplicate test
        // below needs both entries in the same form. With the program in /opt/app/, the setting
        // "..\addins" becomes /opt/addins/.
        folder = mrl::folders::withSlash(
            QDir::cleanPath(mrl::folders::resolveIn(mrl::folders::programFolder(), folder)));
        if (!m_folders.contains(folder))
            m_folders << folder;
    }
}

QString TAddInFolders::Resolve(const QString &fileName) const
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..")
        || name == QLatin1String("."))
        throw mrl::Error(QStringLiteral("Модуль расширения \"%1\" должен быть именем файла в папке модулей").arg(name));
    // Folder order decides between files of the same name: the first folder that has it wins.
    for (const QString &folder : m_folders) {
        const QString path = folder + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    throw mrl::Error(QStringLiteral("Модуль расширения \"%1\" не найден в папках %2")
                         .arg(name, m_folders.join(QStringLiteral(", "))));
}

void TAddInFolders::Check(const QString &path) const
{
    const QFileInfo info(path);
    if (info.isAbsolute()) {
        // canonicalFilePath is empty for a file that does not exist, so the absolute path stands
        // in for it.
        const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath()
                                                                      : info.canonicalFilePath();
        for (const QString &folder : m_folders) {
            const QString real = QFileInfo(folder).canonicalFilePath();
            // The path must lie in the folder both as written and after links are followed. A link
            // scripts/a.so to /tmp/a.so passes the first test and fails the second, whereas a
            // folder that is itself a link still works because its real path is compared.
            if (mrl::folders::isInside(folder, info.absoluteFilePath())
                && (real.isEmpty() || mrl::folders::isInside(mrl::folders::withSlash(real), canonical))) {
                // Owner and rights are checked on the real file and its real folder, since those
                // hold the code that gets loaded.
                checkFolderTrust(QFileInfo(canonical).absolutePath());
                checkLibraryTrust(canonical);
                return;
            }
        }
    }
    throw mrl::Error(QStringLiteral("Модуль расширения %1 лежит вне папок модулей (%2)")
                         .arg(path, m_folders.join(QStringLiteral(", "))));
}

QStringList TAddInFolders::Libraries(const std::function<void(const QString &message)> &report) const
{
    QStringList result;
    for (const QString &folder : m_folders) {
        try {
            const QString real = QFileInfo(folder).canonicalFilePath();
            checkFolderTrust(real.isEmpty() ? folder : real);
        } catch (const mrl::Error &e) {
            if (report)
                report(e.message());
            continue;
        }
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        // isLibrary judges by the file name alone; whether the file really loads shows only when
        // it is opened.
        for (const QFileInfo &f : files)
            if (QLibrary::isLibrary(f.fileName()))
                result << f.absoluteFilePath();
    }
    return result;
}

QString AddInErrorText(IMrlUnknown *addIn, bool *found)
{
    // Set before the null test, so the caller's flag is defined on each return path.
    if (found)
        *found = false;
    if (!addIn)
        return {};
    TAddInRef<IMrlAddInError> error = TAddInRef<IMrlUnknown>::Borrow(addIn).As<IMrlAddInError>(MRL_IID_ADDIN_ERROR);
    if (!error)
        return {};
    if (found)
        *found = true;
    char buffer[1025] = {};
    // The result is not needed: an add-in that writes nothing leaves the zeroed buffer, which
    // reads as empty text. The last byte is zeroed again afterwards in case the add-in filled the
    // whole buffer.
    error->vtbl->GetErrorText(error.get(), buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return QString::fromUtf8(buffer);
}

QString AddInProbePath()
{
    return mrl::folders::programFolder() + QStringLiteral("marel_addin_probe");
}

void ProbeAddInLibrary(const QString &path)
{
    const QString probe = AddInProbePath();
    if (!QFileInfo(probe).isExecutable())
        return;
    // The library is first loaded in a separate process, so a crash or hang in its start-up code
    // ends that process and not the program. The probe's exit code is not read; an ordinary load
    // error is left to TAddInLibrary, which has the loader's message.
    QProcess process;
    process.start(probe, {path});
    if (!process.waitForFinished(kAddInProbeMilliseconds)) {
        process.kill();
        process.waitForFinished(1000);
        throw mrl::Error(QStringLiteral("Модуль расширения %1 не загрузился за %2 с").arg(path).arg(kAddInProbeMilliseconds / 1000));
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw mrl::Error(QStringLiteral("Модуль расширения %1 аварийно завершается при загрузке").arg(path));
}

TAddInLibrary::TAddInLibrary(const QString &path, const TAddInFolders &folders)
    : m_path(path)
{
    // The order matters: the folder and rights check precedes the probe, since even the probe runs
    // the library's code, and the probe precedes the load into this process.
    folders.Check(m_path);
    m_path = QFileInfo(path).absoluteFilePath();
    ProbeAddInLibrary(m_path);
    m_library = std::make_unique<QLibrary>(m_path);
    if (!m_library->load())
        throw mrl::Error(QStringLiteral("Не удалось загрузить модуль расширения %1: %2")
                             .arg(m_path, m_library->errorString()));
    const auto getObject = reinterpret_cast<MrlDllGetClassObjectFn>(m_library->resolve("DllGetClassObject"));
    if (!getObject)
        throw mrl::Error(QStringLiteral("Модуль расширения %1 не содержит функции DllGetClassObject").arg(m_path));
    if (const auto setAppDir = reinterpret_cast<MrlSetAppDirFn>(m_library->resolve("SetAppDir")))
        setAppDir(folders.AppDir().toUtf8().constData());
    const MRL_HRESULT hr =
        getObject(&MRL_CLSID_ADDIN_LIBRARY, &MRL_IID_ADDIN_LIBRARY, reinterpret_cast<void **>(m_object.put()));
    // A success code with a null object is refused too, so Object() is non-null once construction
    // succeeds.
    if (MRL_FAILED(hr) || !m_object)
        throw mrl::Error(QStringLiteral("Модуль расширения %1 не создал свой объект (код %2)")
                             .arg(m_path)
                             .arg(quint32(hr), 8, 16, QLatin1Char('0')));
}

// Interfaces obtained from the object must be released before this point, since their code may go
// with the library. QLibrary counts users of the same file, and the last one to unload removes it.
TAddInLibrary::~TAddInLibrary()
{
    // The object's code lives in the library: release it before unloading.
    m_object = {};
    if (m_library)
        m_library->unload();
}

void EnumerateAddIns(const QString &path, const TAddInFolders &folders, IMrlAddInHostInfo *host)
{
    // The library is unloaded on return, so the host must copy whatever it is told; the announce
    // thunk does so by building its own QString and QByteArray.
    TAddInLibrary library(path, folders);
    // A failed answer only means fewer add-ins on offer.
    library.Object()->vtbl->Enumerate(library.Object(), host);
}

void ScanAddInFolders(const TAddInFolders &folders, IMrlAddInHostInfo *host,
                      const std::function<void(const QString &message)> &report)
{
    for (const QString &path : folders.Libraries(report)) {
        try {
            EnumerateAddIns(path, folders, host);
        } catch (const mrl::Error &e) {
            if (report)
                report(e.message());
        }
    }
}

// Resolve turns the stored file name into a path, TAddInLibrary opens it, and Initialize starts
// the add-in. If this body throws, m_library is already built and is destroyed, which releases the
// object and unloads the library.
TaddInWrapper::TaddInWrapper(const QString &fileName, const QByteArray &initData, const TAddInFolders &folders,
                             IMrlAddInHostInfo *host)
    : m_library(std::make_unique<TAddInLibrary>(folders.Resolve(fileName), folders))
{
    IMrlAddInLibrary *object = m_library->Object();
    const MRL_HRESULT hr = object->vtbl->Initialize(object, host, initData.constData(), int32_t(initData.size()));
    if (MRL_FAILED(hr)) {
        bool found = false;
        const QString text = AddInErrorText(AddIn(), &found);
        // An empty text from the error interface gets the general message here, unlike in
        // CheckAddInCall, which passes it on as it is.
        throw mrl::Error(found && !text.isEmpty() ? text : QStringLiteral("Error running programm"));
    }
}

// Destroys the library, so interfaces taken from AddIn() must be released before the wrapper goes.
TaddInWrapper::~TaddInWrapper() = default;

} // namespace tvrx
