// The administrator's script runner: the JavaScript files (*.js, UTF-8) of
// the folder the host gives through SetAppDir are its scripts. A script's
// identifier is its file name; its caption the text of a first line
// "// caption", else the file name without ".js". Run executes the script in
// the suite's script host with the globals "database" and "factory".

#include "admin/wsfrun/ScriptRun.h"

#include "client/ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cstring>
#include <string>

namespace {

QString g_wsfFolder;

// A database script may run long statements: the watchdog only stops a
// script that hangs.
constexpr int kWsfTimeoutMs = 30 * 60 * 1000;
constexpr qint64 kWsfMaxScriptBytes = 4 * 1024 * 1024;

bool wsfSameGuid(const MrlGuid *a, const MrlGuid &b)
{
    return a && std::memcmp(a, &b, sizeof b) == 0;
}

struct WsfObject;

template <class I>
struct WsfFace : I {
    WsfObject *owner;
};

struct WsfObject {
    WsfObject();
    void *face(const MrlGuid *iid);
    MRL_HRESULT fail(const QString &text)
    {
        lastError = text.toUtf8();
        return MRL_E_FAIL;
    }

    int refs = 1;
    QString script; // the file name, once initialised
    QByteArray lastError;
    WsfFace<IMrlAddInLibrary> library;
    WsfFace<IMrlScriptRun> run;
    WsfFace<IMrlAddInError> error;
};

template <class I>
WsfObject *wsfOwner(I *p)
{
    return static_cast<WsfFace<I> *>(p)->owner;
}

void *WsfObject::face(const MrlGuid *iid)
{
    if (wsfSameGuid(iid, MRL_IID_UNKNOWN) || wsfSameGuid(iid, MRL_IID_ADDIN_LIBRARY))
        return static_cast<IMrlAddInLibrary *>(&library);
    if (wsfSameGuid(iid, MRL_IID_ADDIN_ERROR))
        return static_cast<IMrlAddInError *>(&error);
    if (wsfSameGuid(iid, MRL_IID_SCRIPT_RUN) && !script.isEmpty())
        return static_cast<IMrlScriptRun *>(&run);
    return nullptr;
}

template <class I>
MRL_HRESULT wsfQueryInterface(I *p, const MrlGuid *iid, void **out)
{
    if (!out)
        return MRL_E_POINTER;
    *out = wsfOwner(p)->face(iid);
    if (!*out)
        return MRL_E_NOINTERFACE;
    ++wsfOwner(p)->refs;
    return MRL_S_OK;
}

template <class I>
uint32_t wsfAddRef(I *p)
{
    return uint32_t(++wsfOwner(p)->refs);
}

template <class I>
uint32_t wsfRelease(I *p)
{
    WsfObject *o = wsfOwner(p);
    const int left = --o->refs;
    if (left == 0)
        delete o;
    return uint32_t(left);
}

QString wsfCaption(const QFileInfo &file)
{
    QFile f(file.absoluteFilePath());
    if (f.open(QIODevice::ReadOnly)) {
        const QString first = QString::fromUtf8(f.readLine(1024)).trimmed();
        if (first.startsWith(QLatin1String("//")) && first.size() > 2)
            return first.mid(2).trimmed();
    }
    return file.completeBaseName();
}

MRL_HRESULT wsfEnumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    if (g_wsfFolder.isEmpty())
        return MRL_S_OK;
    const QFileInfoList files = QDir(g_wsfFolder).entryInfoList({QStringLiteral("*.js")}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        const QByteArray caption = wsfCaption(f).toUtf8();
        const QByteArray id = f.fileName().toUtf8();
        host->vtbl->Announce(host, caption.constData(), 0, &MRL_TYPE_ADMIN_SCRIPT, id.constData(), int32_t(id.size()));
    }
    return MRL_S_OK;
}

MRL_HRESULT wsfInitialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    WsfObject *o = wsfOwner(p);
    const QString name = size > 0 && data ? QString::fromUtf8(static_cast<const char *>(data), size) : QString();
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String("..") || !name.endsWith(QLatin1String(".js")))
        return o->fail(QStringLiteral("Сценарий \"%1\" должен быть именем файла *.js в папке сценариев").arg(name));
    o->script = name;
    return MRL_S_OK;
}

MRL_HRESULT wsfRun(IMrlScriptRun *p, intptr_t, void *database, void *factory)
{
    WsfObject *o = wsfOwner(p);
    const QString path = QDir(g_wsfFolder).filePath(o->script);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return o->fail(QStringLiteral("Не удалось открыть сценарий %1").arg(path));
    if (file.size() > kWsfMaxScriptBytes)
        return o->fail(QStringLiteral("Сценарий %1 слишком велик").arg(path));
    const QString code = QString::fromUtf8(file.readAll());
    try {
        tvrx::ScriptHost host(o->script);
        host.setTimeout(kWsfTimeoutMs);
        host.addObject(QStringLiteral("database"), static_cast<QObject *>(database));
        host.addObject(QStringLiteral("factory"), static_cast<QObject *>(factory));
        host.load(code);
    } catch (const mrl::Error &e) {
        return o->fail(e.message());
    }
    return MRL_S_OK;
}

MRL_HRESULT wsfErrorReserved(IMrlAddInError *)
{
    return MRL_E_NOTIMPL;
}

MRL_HRESULT wsfErrorText(IMrlAddInError *p, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    const QByteArray &text = wsfOwner(p)->lastError;
    const qsizetype n = std::min(text.size(), qsizetype(size - 1));
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return MRL_S_OK;
}

const IMrlAddInLibraryVtbl kWsfLibraryVtbl = {&wsfQueryInterface<IMrlAddInLibrary>, &wsfAddRef<IMrlAddInLibrary>,
                                              &wsfRelease<IMrlAddInLibrary>, &wsfEnumerate, &wsfInitialize};
const IMrlScriptRunVtbl kWsfRunVtbl = {&wsfQueryInterface<IMrlScriptRun>, &wsfAddRef<IMrlScriptRun>,
                                       &wsfRelease<IMrlScriptRun>, &wsfRun};
const IMrlAddInErrorVtbl kWsfErrorVtbl = {&wsfQueryInterface<IMrlAddInError>, &wsfAddRef<IMrlAddInError>,
                                          &wsfRelease<IMrlAddInError>, &wsfErrorReserved, &wsfErrorText};

WsfObject::WsfObject() : library{{&kWsfLibraryVtbl}, this}, run{{&kWsfRunVtbl}, this}, error{{&kWsfErrorVtbl}, this}
{
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SetAppDir(const char *folder)
{
    g_wsfFolder = folder ? QString::fromUtf8(folder) : QString();
}

__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid,
                                                                      void **out)
{
    if (!out)
        return MRL_E_POINTER;
    *out = nullptr;
    if (!wsfSameGuid(clsid, MRL_CLSID_ADDIN_LIBRARY))
        return MRL_E_NOINTERFACE;
    auto *object = new WsfObject;
    *out = object->face(iid);
    if (!*out) {
        delete object;
        return MRL_E_NOINTERFACE;
    }
    return MRL_S_OK;
}

} // extern "C"
