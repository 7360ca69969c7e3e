// Our demo export library: the list "Демонстрационный экспорт" with two
// exports. What an export's operations mean is each library's own; the
// demo's answer what they were given, so that a host sees its calls arrive
// unchanged: 5 writes the export's number (from 1) into the int32_t its
// argument points to, 6 succeeds, 7 writes a1 + a2 + a3 + a4 into the
// intptr_t a5 points to. It uses nothing but the add-in header and the
// C++ standard library.

#include "AddIn/MarelAddIn.h"
#include "AddIn/example/AddInSupport.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Serves a host one List object, which makes Export objects on request. The host enters through
// DllGetClassObject, asks the list for its name and count, then calls exportAt with an index from
// zero; the new Export keeps that index and answers by it. Calls come in through tables of static
// functions, and those that need their object get it back from the interface pointer with ownerOf.
// The objects share no changing state, and each counts its own references.
const char *const kListName = "Демонстрационный экспорт";
const char *const kExportNames[] = {"Организации в текстовый файл", "Контакты в текстовый файл"};
// Has to match the number of entries in kExportNames: exportAt bounds its index by this value, and
// Export::name then indexes the array without checking again.
constexpr int32_t kExportCount = 2;

// A name too long for the buffer is cut to size - 1 bytes and still reported as success; a buffer
// of one byte gets just the terminator.
MRL_HRESULT copyName(const char *name, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    const size_t n = std::min(std::strlen(name), size_t(size - 1));
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return MRL_S_OK;
}

struct Export {
    AddInFace<Export, IMrlExportModule> module;
    std::atomic<int> refs{1};
    int32_t index;

    explicit Export(int32_t i);
    void *face(const MrlGuid *iid)
    {
        return sameGuid(iid, MRL_IID_EXPORT_MODULE) || sameGuid(iid, MRL_IID_UNKNOWN) ? &module : nullptr;
    }

    static MRL_HRESULT name(IMrlExportModule *p, char *buffer, int32_t size)
    {
        return copyName(kExportNames[ownerOf<Export>(p)->index], buffer, size);
    }
    static MRL_HRESULT number(IMrlExportModule *p, intptr_t argument)
    {
        if (!argument)
            return MRL_E_POINTER;
        *reinterpret_cast<int32_t *>(argument) = ownerOf<Export>(p)->index + 1;
        return MRL_S_OK;
    }
    static MRL_HRESULT succeed(IMrlExportModule *, intptr_t) { return MRL_S_OK; }
    static MRL_HRESULT sum(IMrlExportModule *, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5)
    {
        if (!a5)
            return MRL_E_POINTER;
        *reinterpret_cast<intptr_t *>(a5) = a1 + a2 + a3 + a4;
        return MRL_S_OK;
    }
};

// The entries stand in the interface's slot order. Counted from 1, number, succeed and sum are the
// fifth, sixth and seventh, which gives the operations their numbers.
const IMrlExportModuleVtbl kExportVtbl = {&queryInterface<Export, IMrlExportModule>, &addRef<Export, IMrlExportModule>,
                                          &release<Export, IMrlExportModule>,        &Export::name,
                                          &Export::number,                           &Export::succeed,
                                          &Export::sum};

Export::Export(int32_t i) : index(i)
{
    // Defined after the table because it takes the table's address, while the table needs the
    // complete Export.
    module = {{&kExportVtbl}, this};
}

struct List {
    AddInFace<List, IMrlExportModuleList> list;
    std::atomic<int> refs{1};

    List();
    void *face(const MrlGuid *iid)
    {
        return sameGuid(iid, MRL_IID_EXPORT_MODULE_LIST) || sameGuid(iid, MRL_IID_UNKNOWN) ? &list : nullptr;
    }

    static MRL_HRESULT name(IMrlExportModuleList *, char *buffer, int32_t size) { return copyName(kListName, buffer, size); }
    static MRL_HRESULT count(IMrlExportModuleList *, int32_t *out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = kExportCount;
        return MRL_S_OK;
    }
    // Each call makes a new object, even for an index asked for before. Its count starts at one,
    // and that reference is the caller's to release.
    static MRL_HRESULT exportAt(IMrlExportModuleList *, int32_t index, IMrlExportModule **out)
    {
        if (!out)
            return MRL_E_POINTER;
        *out = nullptr;
        // Indexes 0 and 1 pass, 2 is refused; the caller's pointer is already null by then.
        if (index < 0 || index >= kExportCount)
            return MRL_E_FAIL;
        *out = &(new Export(index))->module.iface;
        return MRL_S_OK;
    }
};

const IMrlExportModuleListVtbl kListVtbl = {&queryInterface<List, IMrlExportModuleList>,
                                            &addRef<List, IMrlExportModuleList>,
                                            &release<List, IMrlExportModuleList>,
                                            &List::name,
                                            &List::count,
                                            &List::exportAt};

List::List()
{
    list = {{&kListVtbl}, this};
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    return newLibraryObject<List>(clsid, iid, out, MRL_CLSID_EXPORT_MODULE);
}
}
