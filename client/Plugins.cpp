/*
 * Turns the lines of section PLGS into loaded libraries. LoadPluginList passes each line to
 * ResolvePluginPath, which confines it to the plug-in folder and lets ResolveLibraryIn pick the
 * file on disk; the constructor of TAPluginEntry then loads that file and looks up its export. An
 * mrl::Error from either step ends the attempt for that line only.
 */
#include "client/Plugins.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "client/MarelIni.h"

#include <QFileInfo>
#include <QLibrary>

namespace tvrx {

TAPluginEntry::TAPluginEntry(const QString &libraryPath)
    : m_fileName(libraryPath), m_library(std::make_unique<QLibrary>(libraryPath))
{
    // Plug-ins stay loaded until the process ends.
    m_library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library->load())
        throw mrl::Error(QStringLiteral("Не удалось загрузить модуль расширения %1: %2")
                             .arg(libraryPath, m_library->errorString()));
    m_entry = reinterpret_cast<void *>(m_library->resolve("PluginEntry"));
    if (!m_entry)
        throw mrl::Error(
            QStringLiteral("Модуль расширения %1 не содержит функции PluginEntry").arg(libraryPath));
}

// Defined here, where QLibrary is a complete type; the unique_ptr in the header sees only its
// forward declaration.
TAPluginEntry::~TAPluginEntry() = default; // never unloads (see the load hint)

QString PluginFolder()
{
    return mrl::folders::withSlash(mrl::folders::programFolder() + QStringLiteral("plugins"));
}

QString ResolveLibraryIn(const QString &folder, const QString &name)
{
    const QString path = mrl::folders::resolveIn(folder, name);
    if (QFileInfo::exists(path))
        return QFileInfo(path).absoluteFilePath();
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0) {
        // The base name is put in lower case: "BarCode.dll" is looked for as "libbarcode.so" in
        // the same folder.
        const QString unix = info.absolutePath() + QStringLiteral("/lib") + info.completeBaseName().toLower()
                           + QStringLiteral(".so");
        if (QFileInfo::exists(unix))
            return unix;
    }
    return info.absoluteFilePath();
}

QString ResolvePluginPath(const QString &line)
{
    QString name = line.trimmed();
    // Backslashes become '/' before the isInside test, so "..\x.dll" is judged as "../x.dll", a
    // path with a parent step, and not as one odd file name.
    name.replace(u'\\', u'/');
    const QString folder = PluginFolder();
    const QString path = mrl::folders::resolveIn(folder, name);
    if (name.isEmpty() || !mrl::folders::isInside(folder, path))
        throw mrl::Error(QStringLiteral("Модуль расширения %1 должен лежать в папке %2").arg(line.trimmed(), folder));
    return ResolveLibraryIn(folder, name);
}

std::vector<std::unique_ptr<TAPluginEntry>> LoadPluginList(const std::function<void(const QString &)> &report)
{
    std::vector<std::unique_ptr<TAPluginEntry>> plugins;
    const QStringList lines = TMarelIni().readSectionLines(QStringLiteral("PLGS"));
    for (const QString &line : lines) {
        try {
            plugins.push_back(std::make_unique<TAPluginEntry>(ResolvePluginPath(line)));
        } catch (const mrl::Error &e) {
            report(e.message());
        }
    }
    return plugins;
}

} // namespace tvrx
