/*
 * Gives add-ins a table of C functions through which they call back into the program, and keeps
 * the program's current add-in manager. The thunks check raw pointers and sizes, convert them to
 * Qt values, call the virtual methods of TAddInHostInfoBase and turn the outcome into a result
 * code. The manager side pairs one registered factory with one owned manager, and a factory must
 * be registered before GetAddInsManager is called.
 */
#include "AddIn/AddInHost.h"

#include "platform/base/Errors.h"

#include <cstring>

namespace tvrx {

void CopyAddInText(const QString &text, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    QByteArray bytes = text.toUtf8();
    // One byte is kept for the zero. With size 4, "яя" (D1 8F D1 8F) is cut to D1 8F D1; the lone
    // lead byte D1 is then dropped, leaving one whole letter.
    if (bytes.size() >= size) {
        bytes.truncate(size - 1);
        // Never cut inside a UTF-8 sequence.
        while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
            bytes.chop(1);
        if (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0x80))
            bytes.chop(1);
    }
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = 0;
}

namespace {

// A static inside a function is made on first use, so a registration that runs during static
// initialisation finds it ready.
TAddInsManagerFactory &factory()
{
    static TAddInsManagerFactory f;
    return f;
}

std::unique_ptr<TAddInsManager> &lastManager()
{
    static std::unique_ptr<TAddInsManager> m;
    return m;
}

} // namespace

struct TAddInHostInfoThunks {
    static TAddInHostInfoBase *self(IMrlAddInHostInfo *p) { return static_cast<TAddInHostInfoBase *>(TAddInHostInfoBase::Of(p)); }

    static MRL_HRESULT announce(IMrlAddInHostInfo *p, const char *description, int32_t, const MrlGuid *type,
                                const void *initData, int32_t size)
    {
        // Null data is accepted when the size is 0. The description's length argument is not used,
        // so the text is read up to its zero.
        if (!type || size < 0 || (size > 0 && !initData))
            return MRL_E_POINTER;
        try {
            return self(p)->Announce(QString::fromUtf8(description ? description : ""), ToQUuid(*type),
                                     QByteArray(static_cast<const char *>(initData), size));
        } catch (const std::exception &) {
            return MRL_E_FAIL;
        }
    }
    static MRL_HRESULT connectionInfo(IMrlAddInHostInfo *p, char *buffer, int32_t size)
    {
        CopyAddInText(self(p)->ConnectionInfo().join(u'\t'), buffer, size);
        return MRL_S_OK;
    }
    static MRL_HRESULT queryValue(IMrlAddInHostInfo *p, const char *sql, int32_t count, const char *const *names,
                                  const char *const *values, char *buffer, int32_t size)
    {
        if (!sql || count < 0 || (count > 0 && (!names || !values)))
            return MRL_E_POINTER;
        try {
            // Values travel as text, a null value becomes an empty one, and a repeated name keeps
            // its last value.
            QVariantMap params;
            for (int32_t i = 0; i < count; ++i)
                params.insert(QString::fromUtf8(names[i]), QString::fromUtf8(values[i] ? values[i] : ""));
            CopyAddInText(self(p)->QueryValue(QString::fromUtf8(sql), params), buffer, size);
            return MRL_S_OK;
        } catch (const mrl::Error &e) {
            // On failure the buffer carries the error message in place of a value, so the add-in
            // must look at the result before using the text.
            CopyAddInText(e.message(), buffer, size);
        } catch (const std::exception &e) {
            CopyAddInText(QString::fromUtf8(e.what()), buffer, size);
        }
        return MRL_E_FAIL;
    }
    static MRL_HRESULT inform(IMrlAddInHostInfo *p, const char *text)
    {
        if (!text)
            return MRL_E_POINTER;
        try {
            // MRL_E_NOTIMPL tells the add-in that this host shows nothing, as distinct from a
            // failed attempt.
            return self(p)->Inform(QString::fromUtf8(text)) ? MRL_S_OK : MRL_E_NOTIMPL;
        } catch (const std::exception &) {
            return MRL_E_FAIL;
        }
    }
};

// Entries are matched by position, so their order must follow the slots of IMrlAddInHostInfoVtbl.
const IMrlAddInHostInfoVtbl TAddInHostInfoBase::s_vtbl = {
    &TAddInHostInfoBase::QueryInterfaceSlot, &TAddInHostInfoBase::AddRefSlot,
    &TAddInHostInfoBase::ReleaseSlot,        &TAddInHostInfoThunks::announce,
    &TAddInHostInfoThunks::connectionInfo,   &TAddInHostInfoThunks::queryValue,
    &TAddInHostInfoThunks::inform,
};

TAddInHostInfoBase::TAddInHostInfoBase() : TAddInObject(&s_vtbl, MRL_IID_ADDIN_HOST_INFO) {}

TAddInHostInfoBase::~TAddInHostInfoBase() = default;

QString TAddInHostInfoBase::QueryValue(const QString &, const QVariantMap &)
{
    throw mrl::Error(QStringLiteral("Программа не даёт модулям расширения доступа к базе данных"));
}

TAddInsManager::~TAddInsManager() = default;

void RegisterAddInsManagerFactory(TAddInsManagerFactory f)
{
    if (factory())
        throw mrl::InternalError(QStringLiteral("Фабрика менеджера модулей расширения уже зарегистрирована"));
    factory() = std::move(f);
}

void ClearAddInsManagerFactory()
{
    lastManager().reset();
    factory() = nullptr;
}

TAddInsManager &GetAddInsManager()
{
    if (!factory())
        throw mrl::InternalError(QStringLiteral("Фабрика менеджера модулей расширения не зарегистрирована"));
    // The old manager is destroyed before the factory runs, so the two never exist together, and
    // references from an earlier call end here. If the factory throws, no manager is held. The
    // factory must return a non-null one, as it is dereferenced below.
    lastManager().reset();
    lastManager() = factory()();
    return *lastManager();
}

} // namespace tvrx
