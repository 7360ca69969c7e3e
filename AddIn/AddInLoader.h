#pragma once
// Loading add-in libraries. A library is loaded only by absolute path from
// one of the add-in folders: the program's own (<program folder>/scripts/)
// and the one named in the workstation's settings. A library name taken from
// the stored configuration is a file name and selects among those folders;
// a name with a folder part is refused, never looked up elsewhere. A library
// or folder that anyone but its owner and root may change (another owner,
// group or world write) is refused, naming it: its code would run in this
// user's session.

#include "AddIn/MarelAddIn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLibrary;

namespace tvrx {

// The program's add-in folder (tvrx_cs "scripts", MarelCRM and MarelOrder
// "exp"), with a trailing '/'.
QString ProgramAddInFolder(const QString &name = QStringLiteral("scripts"));

// The folders add-ins may be loaded from, each absolute with a trailing '/'.
class TAddInFolders {
public:
    // The program's add-in folder of that name and, when not empty, Extra
    // (relative to the program's folder when not absolute).
    explicit TAddInFolders(const QString &extra = {}, const QString &programFolderName = QStringLiteral("scripts"));
    const QStringList &Folders() const { return m_folders; }
    // The folder handed to libraries (SetAppDir): the program's add-in folder.
    QString AppDir() const { return m_folders.value(0); }

    // The library of a stored file name in the first folder holding it.
    // Raises mrl::Error for a name with a folder part or found nowhere.
    QString Resolve(const QString &fileName) const;
    // Raises mrl::Error unless Path lies in one of the folders, and the
    // library and the folder it really lies in are changed by none but
    // their owner (this user or root).
    void Check(const QString &path) const;
    // Every shared library of the folders, folder by folder, sorted by name;
    // a folder that others may change is reported through Report, once,
    // and its libraries are left out.
    QStringList Libraries(const std::function<void(const QString &message)> &report = {}) const;

private:
    QStringList m_folders;
};

// A reference to an add-in interface, released at the end.
template <class T>
class TAddInRef {
public:
    TAddInRef() = default;
    explicit TAddInRef(T *p) : m_p(p) {} // takes over one reference
    // A reference of its own to an interface the caller holds.
    static TAddInRef Borrow(T *p)
    {
        if (p)
            p->vtbl->AddRef(p);
        return TAddInRef(p);
    }
    TAddInRef(const TAddInRef &o) : m_p(o.m_p) { if (m_p) m_p->vtbl->AddRef(m_p); }
    TAddInRef &operator=(TAddInRef o) { std::swap(m_p, o.m_p); return *this; }
    ~TAddInRef() { if (m_p) m_p->vtbl->Release(m_p); }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T **put() { *this = TAddInRef(); return &m_p; }

    // The object's interface Iid as U; empty when it has none.
    template <class U>
    TAddInRef<U> As(const MrlGuid &iid) const
    {
        TAddInRef<U> r;
        if (m_p && m_p->vtbl->QueryInterface(m_p, &iid, reinterpret_cast<void **>(r.put())) != MRL_S_OK)
            return {};
        return r;
    }

private:
    T *m_p = nullptr;
};

// The add-in's own text of its failure (from its error interface, cut at the
// first zero of 1025 bytes); Found is false when it has no error interface.
QString AddInErrorText(IMrlUnknown *addIn, bool *found = nullptr);

// The probe beside the program that loads a library in a process of its
// own; without it libraries are not probed.
QString AddInProbePath();
inline constexpr int kAddInProbeMilliseconds = 10000;
// Raises mrl::Error when the library brings the probe down or hangs in it.
void ProbeAddInLibrary(const QString &path);

// An opened add-in library with its object.
class TAddInLibrary {
public:
    // Probes Path (which Folders must hold), loads it, gives it AppDir through its
    // optional SetAppDir and creates its object. Raises mrl::Error with a
    // message naming the library when it cannot be loaded, lacks
    // DllGetClassObject or gives no object.
    TAddInLibrary(const QString &path, const TAddInFolders &folders);
    ~TAddInLibrary();
    TAddInLibrary(const TAddInLibrary &) = delete;
    TAddInLibrary &operator=(const TAddInLibrary &) = delete;

    IMrlAddInLibrary *Object() const { return m_object.get(); }
    const QString &Path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLibrary> m_library;
    TAddInRef<IMrlAddInLibrary> m_object;
};

// Asks the library at Path to announce its add-ins to Host. A failure the
// library returns is swallowed (it then announces fewer); a library that
// cannot be loaded raises as TAddInLibrary does.
void EnumerateAddIns(const QString &path, const TAddInFolders &folders, IMrlAddInHostInfo *host);

// Every library of the folders announces to Host; a library that fails is
// reported through Report and skipped.
void ScanAddInFolders(const TAddInFolders &folders, IMrlAddInHostInfo *host,
                      const std::function<void(const QString &message)> &report);

// One started add-in: its library stays loaded while the wrapper lives.
class TaddInWrapper {
public:
    // Loads the library of FileName from Folders and initialises its object
    // with Host and InitData. A failure raises mrl::Error with the add-in's
    // own text, or "Error running programm" when it gives none.
    TaddInWrapper(const QString &fileName, const QByteArray &initData, const TAddInFolders &folders,
                  IMrlAddInHostInfo *host);
    ~TaddInWrapper();

    // The add-in's object (IUnknown of its interfaces).
    IMrlUnknown *AddIn() const { return reinterpret_cast<IMrlUnknown *>(m_library->Object()); }

private:
    std::unique_ptr<TAddInLibrary> m_library;
};

} // namespace tvrx
