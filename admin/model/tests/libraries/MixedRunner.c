/* A script runner that offers two scripts and one item of another type. */
#include "admin/wsfrun/ScriptRun.h"

#include <string.h>

MRL_DEFINE_GUID(kMixedOtherType, 0x5A1E0002, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);

/* Answers any interface id with the same object, so a caller cannot learn from it what the library
   supports. */
static MRL_HRESULT mixedQuery(IMrlAddInLibrary *self, const MrlGuid *iid, void **out)
{
    (void)iid;
    *out = self;
    return MRL_S_OK;
}
/* Fills both reference slots of the table below. The object is static, so the count stays at 1 and
   nothing is freed. */
static uint32_t mixedRef(IMrlAddInLibrary *self)
{
    (void)self;
    return 1;
}
static MRL_HRESULT mixedEnumerate(IMrlAddInLibrary *self, IMrlAddInHostInfo *host)
{
    (void)self;
    /* The size 4 counts the bytes of "a.js" without the closing zero. */
    host->vtbl->Announce(host, "Первый", 0, &MRL_TYPE_ADMIN_SCRIPT, "a.js", 4);
    /* Placed between the two scripts, so that dropping it must leave both neighbours in their
       order. */
    host->vtbl->Announce(host, "Чужой", 0, &kMixedOtherType, "x", 1);
    host->vtbl->Announce(host, "Второй", 0, &MRL_TYPE_ADMIN_SCRIPT, "b.js", 4);
    return MRL_S_OK;
}
static MRL_HRESULT mixedInitialize(IMrlAddInLibrary *self, IMrlAddInHostInfo *host, const void *data, int32_t size)
{
    (void)self, (void)host, (void)data, (void)size;
    return MRL_S_OK;
}
static const IMrlAddInLibraryVtbl kMixedVtbl = {mixedQuery, mixedRef, mixedRef, mixedEnumerate, mixedInitialize};
static IMrlAddInLibrary g_mixed = {&kMixedVtbl};

__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    (void)clsid, (void)iid;
    *out = &g_mixed;
    return MRL_S_OK;
}
