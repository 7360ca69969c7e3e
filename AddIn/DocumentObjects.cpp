/*
 * Implements the objects that the program passes to add-ins through C function tables. A call from
 * an add-in enters a static thunk, which checks the out pointer, converts the interface pointer
 * back to the C++ object, calls its method and turns the answer into a result code. Lifetime is by
 * reference count: an object handed out carries a reference that the receiver must release. Keys
 * are 64-bit inside and 32-bit at the interface, so they are checked on the way out.
 */
#include "AddIn/DocumentObjects.h"

#include "AddIn/AddInHost.h"

#include <limits>

namespace tvrx {

namespace {

bool fitsKey(qint64 key)
{
    // A key outside the 32-bit range is refused rather than cut: 2147483648 would otherwise reach
    // the add-in as a different, negative key.
    return key >= std::numeric_limits<int32_t>::min() && key <= std::numeric_limits<int32_t>::max();
}

} // namespace

// --- one number ------------------------------------------------------------------

struct TOneUniqThunks {
    // Both steps must be static casts. The C++ base has virtual functions, so the interface part
    // need not lie at the object's start, and the casts adjust the address where a
    // reinterpret_cast would not.
    static TOneUniq *self(IMrlNumberSource *p) { return static_cast<TOneUniq *>(TOneUniq::Of(p)); }
    static MRL_HRESULT finished(IMrlNumberSource *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = self(p)->Finished() ? 1 : 0;
        return MRL_S_OK;
    }
    static MRL_HRESULT next(IMrlNumberSource *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        // Read before NextNumber, which sets the flag; afterwards the first call would look like a
        // repeated one. With number 57 the first call gives 57 and MRL_S_OK, the second 0 and
        // MRL_S_FALSE.
        const bool was = self(p)->Finished();
        *out = self(p)->NextNumber();
        return was ? MRL_S_FALSE : MRL_S_OK;
    }
};

// The order must match the slots of the C struct. Finished and NextNumber have the same signature,
// so swapping them would still compile.
const IMrlNumberSourceVtbl TOneUniq::s_vtbl = {&TOneUniq::QueryInterfaceSlot, &TOneUniq::AddRefSlot,
                                               &TOneUniq::ReleaseSlot, &TOneUniqThunks::finished,
                                               &TOneUniqThunks::next};

TOneUniq::TOneUniq(int number) : TAddInObject(&s_vtbl, MRL_IID_NUMBER_SOURCE), m_number(number) {}

int TOneUniq::NextNumber()
{
    if (m_taken)
        return 0;
    m_taken = true;
    return m_number;
}

// --- the register's list -----------------------------------------------------------

struct TListDocumentThunks {
    static TListDocument *self(IMrlListDocument *p) { return static_cast<TListDocument *>(TListDocument::Of(p)); }
    static MRL_HRESULT first(IMrlListDocument *p)
    {
        self(p)->First();
        return MRL_S_OK;
    }
    static MRL_HRESULT next(IMrlListDocument *p) { return self(p)->Next() ? MRL_S_OK : MRL_E_FAIL; }
    static MRL_HRESULT eof(IMrlListDocument *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = self(p)->Eof() ? -1 : 0;
        return MRL_S_OK;
    }
    static MRL_HRESULT current(IMrlListDocument *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        // Past the end and a key too wide for 32 bits give the same failure, and *out keeps its
        // old value in both cases.
        const std::optional<qint64> key = self(p)->Current();
        if (!key || !fitsKey(*key))
            return MRL_E_FAIL;
        *out = int32_t(*key);
        return MRL_S_OK;
    }
};

const IMrlListDocumentVtbl TListDocument::s_vtbl = {&TListDocument::QueryInterfaceSlot, &TListDocument::AddRefSlot,
                                                    &TListDocument::ReleaseSlot,         &TListDocumentThunks::first,
                                                    &TListDocumentThunks::next,          &TListDocumentThunks::eof,
                                                    &TListDocumentThunks::current};

TListDocument::TListDocument(QList<qint64> keys) : TAddInObject(&s_vtbl, MRL_IID_LIST_DOCUMENT), m_keys(std::move(keys)) {}

// Succeeds also when it steps from the last key to the end, so a caller asks Eof before Current.
// With two keys the first two calls return true and the third false; m_at never exceeds the size.
bool TListDocument::Next()
{
    if (Eof())
        return false;
    ++m_at;
    return true;
}

std::optional<qint64> TListDocument::Current() const
{
    if (Eof())
        return std::nullopt;
    return m_keys.at(m_at);
}

// --- one document ------------------------------------------------------------------

struct TDocIdentifierThunks {
    static TDocIdentifier *self(IMrlDocIdentifier *p) { return static_cast<TDocIdentifier *>(TDocIdentifier::Of(p)); }
    static MRL_HRESULT docId(IMrlDocIdentifier *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        if (!fitsKey(self(p)->DocID()))
            return MRL_E_FAIL;
        *out = int32_t(self(p)->DocID());
        return MRL_S_OK;
    }
    static MRL_HRESULT list(IMrlDocIdentifier *p, IMrlListDocument **out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = self(p)->List();
        return MRL_S_OK;
    }
};

const IMrlDocIdentifierVtbl TDocIdentifier::s_vtbl = {&TDocIdentifier::QueryInterfaceSlot, &TDocIdentifier::AddRefSlot,
                                                      &TDocIdentifier::ReleaseSlot, &TDocIdentifierThunks::docId,
                                                      &TDocIdentifierThunks::list};

TDocIdentifier::TDocIdentifier(qint64 key, QString keyField, QList<qint64> keys)
    : TAddInObject(&s_vtbl, MRL_IID_DOC_IDENTIFIER), m_key(key), m_keyField(std::move(keyField)), m_keys(std::move(keys))
{
}

TDocIdentifier::~TDocIdentifier()
{
    // Drops only the object's own reference; a list that an add-in still holds lives on with its
    // own copy of the keys.
    if (m_list)
        m_list->Release();
}

IMrlListDocument *TDocIdentifier::List()
{
    // The new list's initial reference stays with this object and the AddRef below is the
    // caller's, so the count is 2 after the first call. Later callers share the same cursor and
    // should start with First.
    if (!m_list)
        m_list = new TListDocument(m_keys);
    m_list->AddRef();
    return m_list->Interface();
}

// --- named values ------------------------------------------------------------------

struct TEnumUniDocThunks {
    static TEnumUniDoc *self(IMrlEnumUniDoc *p) { return static_cast<TEnumUniDoc *>(TEnumUniDoc::Of(p)); }
    static MRL_HRESULT count(IMrlEnumUniDoc *p, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = self(p)->Count();
        return MRL_S_OK;
    }
    static MRL_HRESULT name(IMrlEnumUniDoc *p, int32_t index, char *buffer, int32_t size)
    {
        if (!buffer || size <= 0)
            return MRL_E_POINTER;
        // The range check comes first because QList::at requires a valid index.
        if (index < 0 || index >= self(p)->Count())
            return MRL_E_FAIL;
        CopyAddInText(self(p)->m_entries.at(index).first, buffer, size);
        return MRL_S_OK;
    }
    static MRL_HRESULT item(IMrlEnumUniDoc *p, int32_t index, IMrlUnknown **out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = nullptr;
        if (index < 0 || index >= self(p)->Count())
            return MRL_E_FAIL;
        IMrlUnknown *entry = self(p)->m_entries.at(index).second;
        // The entry may be any kind of interface, so it is counted through its own table; the
        // reference added here belongs to the caller.
        entry->vtbl->AddRef(entry);
        *out = entry;
        return MRL_S_OK;
    }
};

const IMrlEnumUniDocVtbl TEnumUniDoc::s_vtbl = {&TEnumUniDoc::QueryInterfaceSlot, &TEnumUniDoc::AddRefSlot,
                                                &TEnumUniDoc::ReleaseSlot,         &TEnumUniDocThunks::count,
                                                &TEnumUniDocThunks::name,          &TEnumUniDocThunks::item};

TEnumUniDoc::TEnumUniDoc() : TAddInObject(&s_vtbl, MRL_IID_ENUM_UNI_DOC) {}

TEnumUniDoc::~TEnumUniDoc()
{
    for (const auto &[name, item] : m_entries)
        item->vtbl->Release(item);
}

// Item must not be null, as it is dereferenced at once. Names are not compared, so a repeated name
// makes a second entry.
void TEnumUniDoc::Add(const QString &name, IMrlUnknown *item)
{
    item->vtbl->AddRef(item);
    m_entries.push_back({name, item});
}

} // namespace tvrx
