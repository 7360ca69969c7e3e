/*
 * ScriptRun.h: the administrator's script runner, an add-in library of the
 * program's scripts folder (<program folder>/scripts/libwsfrun.so).
 *
 * It announces each script it can run as an add-in of type
 * MRL_TYPE_ADMIN_SCRIPT; the item's data is the script's identifier, which
 * the host hands back unchanged to Initialize. The object made for a script
 * answers MRL_IID_SCRIPT_RUN.
 */
#ifndef MAREL_SCRIPT_RUN_H
#define MAREL_SCRIPT_RUN_H

#include "AddIn/MarelAddIn.h"

#ifdef __cplusplus
extern "C" {
#endif

/* {5F4D7DCF-3F0B-4314-870E-E88723F016FF} a script of the runner */
MRL_DEFINE_GUID(MRL_TYPE_ADMIN_SCRIPT, 0x5F4D7DCF, 0x3F0B, 0x4314, 0x87, 0x0E, 0xE8, 0x87, 0x23, 0xF0, 0x16, 0xFF);
/* {B9908965-935B-4DC5-9C5F-F20F0BB8251A} */
MRL_DEFINE_GUID(MRL_IID_SCRIPT_RUN, 0xB9908965, 0x935B, 0x4DC5, 0x9C, 0x5F, 0xF2, 0x0F, 0x0B, 0xB8, 0x25, 0x1A);

typedef struct IMrlScriptRun IMrlScriptRun;
typedef struct IMrlScriptRunVtbl {
    MRL_UNKNOWN_SLOTS(IMrlScriptRun);
    /* 4: runs the script. Database and Factory are the host's QObjects (the
     * script's globals "database" and "factory"), owned by the host and
     * alive for the call. A failure's text is the add-in's error text. */
    MRL_HRESULT (*Run)(IMrlScriptRun *self, intptr_t ownerWindow, void *database, void *factory);
} IMrlScriptRunVtbl;
struct IMrlScriptRun {
    const IMrlScriptRunVtbl *vtbl;
};

/* Exported by the administrator program: releases one reference of Object. */
typedef void (*MrlReleaseControllerFn)(IMrlUnknown *object);

#ifdef __cplusplus
}
#endif

#endif /* MAREL_SCRIPT_RUN_H */
