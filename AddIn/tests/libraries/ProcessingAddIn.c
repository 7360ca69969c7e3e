/* A processing add-in for the registers' tests, written against the C
 * header alone. Its data chooses what it does:
 *   "record"  writes what it was given into the named parameters: "ЧИСЛО"
 *             the rows of A_UPS, else of A_UNS ("нет" without either),
 *             "ТАБЛИЦА" the one read, "КЛЮЧИ" its keys ascending, "НОМЕР" the number, "ВЗЯТ" the source's state after
 *             taking it, "ПОВТОР" the code of taking it again, "ДАТА_ВКЛ"
 *             the parameter "ОТБДАТА_ВКЛ", "НЕТ" the text of a parameter not
 *             given; then tells the host "Обработано".
 *   "fail"    marks every payment through the host, then fails with the
 *             text "Отказ модуля".
 *   "commit"  marks every payment in a transaction of its own ("BEGIN" …
 *             "COMMIT"); "commit-fail" then fails as "fail" does.
 *   "plain"   answers no processing interface. */
#include "AddIn/MarelAddIn.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Implements one reference-counted object that shows the host three C interfaces: a library face,
   a processing face and an error face. DllGetClassObject creates it, initialize stores the mode
   text, and process picks its branch from that text. A branch that fails leaves a message in the
   object, which the host can then fetch through the error face. The faces are embedded structs, so
   a pointer to one leads back to the whole object and its single count. Initialize has to come
   before process, since an unset mode falls through to the branch that records. */
typedef struct Object {
    IMrlAddInLibrary library;
    IMrlAddInProcessing processing;
    IMrlAddInError error;
    int refs;
    char mode[16];
    char lastError[128];
} Object;

/* A null a compares as unequal, so an id handed in by the host needs no check of its own; b must
   be a real GUID. */
static int sameGuid(const MrlGuid *a, const MrlGuid *b)
{
    return a && memcmp(a, b, sizeof *b) == 0;
}

/* Steps back from an embedded face to the object around it. The member named must be the one p
   points at, or the result is a wrong address. */
#define OWNER(p, member) ((Object *)((char *)(p) - offsetof(Object, member)))

/* Returns the face without counting a reference; query does that. The unknown id gives the same
   address whichever face is asked, so callers can compare unknown pointers to see whether two
   faces share one object. */
static void *faceOf(Object *o, const MrlGuid *iid)
{
    if (sameGuid(iid, &MRL_IID_UNKNOWN) || sameGuid(iid, &MRL_IID_ADDIN_LIBRARY))
        return &o->library;
    if (sameGuid(iid, &MRL_IID_ADDIN_ERROR))
        return &o->error;
    /* Before initialize the mode is empty and processing is answered; once it is "plain" the face
       is refused. */
    if (sameGuid(iid, &MRL_IID_ADDIN_PROCESSING) && strcmp(o->mode, "plain") != 0)
        return &o->processing;
    return NULL;
}

static MRL_HRESULT query(Object *o, const MrlGuid *iid, void **out)
{
    if (!out)
        return MRL_E_POINTER;
    *out = faceOf(o, iid);
    if (!*out)
        return MRL_E_NOINTERFACE;
    ++o->refs;
    return MRL_S_OK;
}

static uint32_t release(Object *o)
{
    /* The count is kept in a local because o may be freed before the return. */
    const int left = --o->refs;
    if (left == 0)
        free(o);
    return (uint32_t)left;
}

/* These adapters differ in the member given to OWNER. All count on the same refs, so the object
   lives until the last reference to any face is gone. */
static MRL_HRESULT libQuery(IMrlAddInLibrary *p, const MrlGuid *iid, void **out) { return query(OWNER(p, library), iid, out); }
static uint32_t libAddRef(IMrlAddInLibrary *p) { return (uint32_t)++OWNER(p, library)->refs; }
static uint32_t libRelease(IMrlAddInLibrary *p) { return release(OWNER(p, library)); }
static MRL_HRESULT procQuery(IMrlAddInProcessing *p, const MrlGuid *iid, void **out) { return query(OWNER(p, processing), iid, out); }
static uint32_t procAddRef(IMrlAddInProcessing *p) { return (uint32_t)++OWNER(p, processing)->refs; }
static uint32_t procRelease(IMrlAddInProcessing *p) { return release(OWNER(p, processing)); }
static MRL_HRESULT errQuery(IMrlAddInError *p, const MrlGuid *iid, void **out) { return query(OWNER(p, error), iid, out); }
static uint32_t errAddRef(IMrlAddInError *p) { return (uint32_t)++OWNER(p, error)->refs; }
static uint32_t errRelease(IMrlAddInError *p) { return release(OWNER(p, error)); }

static MRL_HRESULT enumerate(IMrlAddInLibrary *self, IMrlAddInHostInfo *host)
{
    (void)self;
    /* The length 6 covers "record" without its terminating zero, which initialize adds back. */
    host->vtbl->Announce(host, "#Проверка ключей", 0, &MRL_TYPE_PAYMENTS, "record", 6);
    host->vtbl->Announce(host, "#Проверка ключей", 0, &MRL_TYPE_DOCUMENTS, "record", 6);
    return MRL_S_OK;
}

static MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *host, const void *data, int32_t size)
{
    Object *o = OWNER(p, library);
    (void)host;
    /* Accepts 1 to 15 bytes, leaving room for the terminator; "commit-fail" takes 11. */
    if (!data || size <= 0 || size >= (int32_t)sizeof o->mode)
        return MRL_E_FAIL;
    memcpy(o->mode, data, (size_t)size);
    o->mode[size] = 0;
    return MRL_S_OK;
}

/* Runs one statement through the host, binding param to :p, or no parameter at all when it is
   null. The status comes back in hr, the answer in buffer. */
static const char *value(IMrlAddInHostInfo *host, const char *sql, const char *param, char *buffer, int32_t size,
                         MRL_HRESULT *hr)
{
    const char *names[] = {"p"};
    const char *values[] = {param};
    *hr = host->vtbl->QueryValue(host, sql, param ? 1 : 0, names, values, buffer, size);
    return buffer;
}

static MRL_HRESULT process(IMrlAddInProcessing *p, intptr_t window, IMrlAddInHostInfo *host, IMrlNumberSource *number,
                           IMrlNamedParams *params)
{
    Object *o = OWNER(p, processing);
    char buffer[256];
    MRL_HRESULT hr;
    (void)window;
    /* Comparing six letters catches both "commit" and "commit-fail"; the full comparison further
       down separates them. */
    if (strncmp(o->mode, "commit", 6) == 0) {
        value(host, "BEGIN", NULL, buffer, sizeof buffer, &hr);
        value(host, "UPDATE SCL_PLAT SET OTMETKA = TRUE", NULL, buffer, sizeof buffer, &hr);
        value(host, "COMMIT", NULL, buffer, sizeof buffer, &hr);
        if (strcmp(o->mode, "commit-fail") != 0)
            return MRL_S_OK;
        strcpy(o->lastError, "Отказ модуля");
        return MRL_E_FAIL;
    }
    if (strcmp(o->mode, "fail") == 0) {
        /* No BEGIN here, unlike the branch above: the update belongs to whatever transaction the
           host has open. */
        value(host, "UPDATE SCL_PLAT SET OTMETKA = TRUE", NULL, buffer, sizeof buffer, &hr);
        strcpy(o->lastError, "Отказ модуля");
        return MRL_E_FAIL;
    }

    /* Payments come in A_UPS (UP), goods documents in A_UNS (UN). */
    const char *table = "A_UPS", *column = "UP";
    value(host, "SELECT COUNT(*) FROM A_UPS", NULL, buffer, sizeof buffer, &hr);
    /* A failed count is taken to mean the table is not there, so the other one is tried, and hr
       then speaks for that second query. */
    if (MRL_FAILED(hr)) {
        table = "A_UNS";
        column = "UN";
        value(host, "SELECT COUNT(*) FROM A_UNS", NULL, buffer, sizeof buffer, &hr);
    }
    params->vtbl->SetParam(params, "ЧИСЛО", MRL_FAILED(hr) ? "нет" : buffer);
    if (!MRL_FAILED(hr)) {
        char keys[4096] = "";
        char last[32] = "0";
        char sql[128];
        params->vtbl->SetParam(params, "ТАБЛИЦА", table);
        snprintf(sql, sizeof sql, "SELECT MIN(%s) FROM %s WHERE %s > CAST(:p AS INTEGER)", column, table, column);
        /* Walks the keys upwards by asking for the smallest one above the last. With keys 3 and 7
           it asks above 0, 3 and 7, gets 3, 7 and nothing, and leaves "3,7". Equal keys appear
           once, and keys of 0 or less are not seen. */
        for (;;) {
            value(host, sql, last, buffer, sizeof buffer, &hr);
            /* The 2 reserves space for the comma and the terminator, so the appends below stay
               within keys. */
            if (MRL_FAILED(hr) || !buffer[0] || strlen(keys) + strlen(buffer) + 2 > sizeof keys)
                break;
            if (keys[0])
                strcat(keys, ",");
            strcat(keys, buffer);
            snprintf(last, sizeof last, "%s", buffer);
        }
        params->vtbl->SetParam(params, "КЛЮЧИ", keys);
    }

    int32_t n = 0, finished = 0;
    number->vtbl->NextNumber(number, &n);
    number->vtbl->Finished(number, &finished);
    snprintf(buffer, sizeof buffer, "%d", (int)n);
    params->vtbl->SetParam(params, "НОМЕР", buffer);
    params->vtbl->SetParam(params, "ВЗЯТ", finished ? "1" : "0");
    /* Taken a second time on purpose. The code and n are recorded together; n still holds the
       first number if the call leaves it alone. */
    hr = number->vtbl->NextNumber(number, &n);
    snprintf(buffer, sizeof buffer, "%d %d", (int)hr, (int)n);
    params->vtbl->SetParam(params, "ПОВТОР", buffer);

    params->vtbl->GetParam(params, "ОТБДАТА_ВКЛ", buffer, sizeof buffer);
    params->vtbl->SetParam(params, "ДАТА_ВКЛ", buffer);
    /* The same name in lower case, so "НЕТ" differs from "ДАТА_ВКЛ" only where the lookup tells
       case apart. */
    params->vtbl->GetParam(params, "отбдата_вкл", buffer, sizeof buffer);
    params->vtbl->SetParam(params, "НЕТ", buffer);
    host->vtbl->Inform(host, "Обработано");
    return MRL_S_OK;
}

/* Holds the slot before errText in the table, so that errText sits where callers expect it. */
static MRL_HRESULT errReserved(IMrlAddInError *p)
{
    (void)p;
    return MRL_E_NOTIMPL;
}

static MRL_HRESULT errText(IMrlAddInError *p, char *buffer, int32_t size)
{
    Object *o = OWNER(p, error);
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    /* Cuts a long text to size and still terminates it; the text is empty if nothing has failed. */
    snprintf(buffer, (size_t)size, "%s", o->lastError);
    return MRL_S_OK;
}

/* The initialisers are positional: their order must follow the header's tables, or callers reach
   the wrong function. */
static const IMrlAddInLibraryVtbl kLibrary = {libQuery, libAddRef, libRelease, enumerate, initialize};
static const IMrlAddInProcessingVtbl kProcessing = {procQuery, procAddRef, procRelease, process};
static const IMrlAddInErrorVtbl kError = {errQuery, errAddRef, errRelease, errReserved, errText};

/* Default visibility keeps the name exported even when the library is built with hidden symbols. */
__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    Object *o;
    if (!out)
        return MRL_E_POINTER;
    *out = NULL;
    if (!sameGuid(clsid, &MRL_CLSID_ADDIN_LIBRARY))
        return MRL_E_NOINTERFACE;
    /* Zeroed memory makes mode and lastError empty strings from the start. */
    o = (Object *)calloc(1, sizeof *o);
    if (!o)
        return MRL_E_FAIL;
    o->library.vtbl = &kLibrary;
    o->processing.vtbl = &kProcessing;
    o->error.vtbl = &kError;
    o->refs = 0;
    /* Success raises the count from 0 to 1, which is the caller's reference. A refusal leaves it
       at 0, so the object is freed directly. */
    if (query(o, iid, out) != MRL_S_OK) {
        free(o);
        return MRL_E_NOINTERFACE;
    }
    return MRL_S_OK;
}
