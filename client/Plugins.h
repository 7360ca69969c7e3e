#pragma once
// Plug-in libraries listed in section PLGS of marel.ini, one file name a
// line. A plug-in does its work when its library is loaded (the bar-code
// plug-in registers its print-form controls then); its export PluginEntry
// only marks the library as one of ours and is never called. Libraries stay
// loaded until the process ends.
//
// Libraries are loaded only by absolute path from the program's plug-in
// folder (<program folder>/plugins/): a line naming a path elsewhere is
// refused, never looked up through the library search path.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;

namespace tvrx {

class TAPluginEntry {
public:
    // Loads the library; raises mrl::Error when it cannot be loaded or does
    // not export PluginEntry.
    explicit TAPluginEntry(const QString &libraryPath);
    ~TAPluginEntry();

    const QString &FileName() const { return m_fileName; }
    void *EntryAddress() const { return m_entry; }

private:
    QString m_fileName;
    std::unique_ptr<QLibrary> m_library;
    void *m_entry = nullptr;
};

// The folder plug-ins are loaded from, with a trailing '/'.
QString PluginFolder();
// The library file Name means in Folder: the file itself, or for a Windows
// name "x.dll" the "libx.so" beside it; the plain path when neither exists.
QString ResolveLibraryIn(const QString &folder, const QString &name);
// The file a line of PLGS names, inside the plug-in folder; a bare Windows
// name "x.dll" also finds "libx.so". Raises mrl::Error for a line that
// names a path outside the folder.
QString ResolvePluginPath(const QString &line);

// Loads every plug-in of PLGS of marel.ini in order. A failing one is
// reported through Report and skipped, so the others and the start-up go on.
std::vector<std::unique_ptr<TAPluginEntry>> LoadPluginList(const std::function<void(const QString &)> &report);

} // namespace tvrx
