/* An export library whose list has no exports and a name longer than the
 * host's buffer (300 letters "x"), which it cuts to the size it is given. */
#include "AddIn/MarelAddIn.h"

#include <string.h>

static MRL_HRESULT listQuery(IMrlExportModuleList *self, const MrlGuid *iid, void **out)
{
    if (!out)
        return MRL_E_POINTER;
    if (memcmp(iid, &MRL_IID_EXPORT_MODULE_LIST, sizeof *iid) != 0 && memcmp(iid, &MRL_IID_UNKNOWN, sizeof *iid) != 0) {
        *out = 0;
        return MRL_E_NOINTERFACE;
    }
    *out = self;
    return MRL_S_OK;
}

/* One static object: nothing to free. */
static uint32_t listAddRef(IMrlExportModuleList *self)
{
    (void)self;
    return 2;
}

static uint32_t listRelease(IMrlExportModuleList *self)
{
    (void)self;
    return 1;
}

static MRL_HRESULT listName(IMrlExportModuleList *self, char *buffer, int32_t size)
{
    (void)self;
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    const int32_t n = size - 1 < 300 ? size - 1 : 300;
    memset(buffer, 'x', (size_t)n);
    buffer[n] = 0;
    return MRL_S_OK;
}

static MRL_HRESULT listCount(IMrlExportModuleList *self, int32_t *count)
{
    (void)self;
    *count = 0;
    return MRL_S_OK;
}

static MRL_HRESULT listExport(IMrlExportModuleList *self, int32_t index, IMrlExportModule **out)
{
    (void)self;
    (void)index;
    *out = 0;
    return MRL_E_FAIL;
}

static const IMrlExportModuleListVtbl s_vtbl = {listQuery, listAddRef, listRelease, listName, listCount, listExport};
static IMrlExportModuleList s_list = {&s_vtbl};

MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    if (memcmp(clsid, &MRL_CLSID_EXPORT_MODULE, sizeof *clsid) != 0)
        return MRL_E_NOINTERFACE;
    return listQuery(&s_list, iid, out);
}
