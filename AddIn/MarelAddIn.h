/*
 * MarelAddIn.h: what an add-in library of the Marel programs sees.
 *
 * An add-in library is a shared library placed in the program's add-in folder
 * (<program folder>/scripts/) or in the folder named by key Folder of section
 * AddIns of variraze.ini. The host loads it by absolute path and calls:
 *
 *   MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out);
 *       clsid is MRL_CLSID_ADDIN_LIBRARY, iid MRL_IID_ADDIN_LIBRARY; the
 *       library returns a new object of IMrlAddInLibrary with one reference.
 *   void SetAppDir(const char *folder);            (optional)
 *       the add-in folder, before the first DllGetClassObject.
 *
 * Every interface is a pointer to a struct whose first member points to a
 * table of functions; the first three are QueryInterface, AddRef and Release,
 * the others follow in the order given here, which never changes. Texts are
 * zero-terminated UTF-8. Results are HRESULT codes: 0 success, bit 31 set for
 * a failure. An add-in that fails answers MRL_IID_ADDIN_ERROR with its text.
 *
 * Add-ins get no password and no connection string: they reach the host's
 * company database through IMrlAddInHostInfo (slots 5 and 6).
 *
 * A processing add-in of a register (types "Обработка документов" and
 * "Обработка платежных документов") answers MRL_IID_ADDIN_PROCESSING. The
 * host calls Process with a host-information object whose QueryValue runs
 * on one connection for the whole call; when the add-in's description
 * begins with "#" the keys of every row of the register are in a
 * temporary table of that connection: A_UPS (column UP) for payments,
 * A_UNS (column UN) for goods documents. What the add-in
 * changes through it is kept only when Process succeeds.
 */
#ifndef MAREL_ADDIN_H
#define MAREL_ADDIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t MRL_HRESULT;

#define MRL_S_OK ((MRL_HRESULT)0)
#define MRL_S_FALSE ((MRL_HRESULT)1)
#define MRL_E_NOTIMPL ((MRL_HRESULT)0x80004001)
#define MRL_E_NOINTERFACE ((MRL_HRESULT)0x80004002)
#define MRL_E_POINTER ((MRL_HRESULT)0x80004003)
#define MRL_E_FAIL ((MRL_HRESULT)0x80004005)
#define MRL_FAILED(hr) (((MRL_HRESULT)(hr)) < 0)

typedef struct MrlGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} MrlGuid;

#define MRL_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    static const MrlGuid name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

/* {00000000-0000-0000-C000-000000000046} */
MRL_DEFINE_GUID(MRL_IID_UNKNOWN, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
/* {33CAA45F-E980-4EA3-B84C-68682F80DE49} the class of every add-in library */
MRL_DEFINE_GUID(MRL_CLSID_ADDIN_LIBRARY, 0x33CAA45F, 0xE980, 0x4EA3, 0xB8, 0x4C, 0x68, 0x68, 0x2F, 0x80, 0xDE, 0x49);
/* {D87235D3-9BD6-4F75-983F-EB79D8A2FE00} */
MRL_DEFINE_GUID(MRL_IID_ADDIN_LIBRARY, 0xD87235D3, 0x9BD6, 0x4F75, 0x98, 0x3F, 0xEB, 0x79, 0xD8, 0xA2, 0xFE, 0x00);
/* {2B09C9EF-C6DD-40C6-A53A-C2405E55B4DD} */
MRL_DEFINE_GUID(MRL_IID_ADDIN_HOST_INFO, 0x2B09C9EF, 0xC6DD, 0x40C6, 0xA5, 0x3A, 0xC2, 0x40, 0x5E, 0x55, 0xB4, 0xDD);
/* {D9BC25DA-C87A-475C-AFC7-4BD43C839F0A} */
MRL_DEFINE_GUID(MRL_IID_ADDIN_ERROR, 0xD9BC25DA, 0xC87A, 0x475C, 0xAF, 0xC7, 0x4B, 0xD4, 0x3C, 0x83, 0x9F, 0x0A);
/* {D562DB2A-DDB3-46F1-9FF0-D515B5B05D5B} */
MRL_DEFINE_GUID(MRL_IID_ADDIN_PROCESSING, 0xD562DB2A, 0xDDB3, 0x46F1, 0x9F, 0xF0, 0xD5, 0x15, 0xB5, 0xB0, 0x5D, 0x5B);
/* {C75B96B2-D66C-4BEC-9A7A-E75FE8F008C2} */
MRL_DEFINE_GUID(MRL_IID_NUMBER_SOURCE, 0xC75B96B2, 0xD66C, 0x4BEC, 0x9A, 0x7A, 0xE7, 0x5F, 0xE8, 0xF0, 0x08, 0xC2);
/* {F99A7873-578A-48C2-A072-1024C196805A} */
MRL_DEFINE_GUID(MRL_IID_NAMED_PARAMS, 0xF99A7873, 0x578A, 0x48C2, 0xA0, 0x72, 0x10, 0x24, 0xC1, 0x96, 0x80, 0x5A);
/* {4C0F30C8-4B5B-40E6-BEF0-C6D6519AB098} */
MRL_DEFINE_GUID(MRL_IID_SIMPLE_ADDIN, 0x4C0F30C8, 0x4B5B, 0x40E6, 0xBE, 0xF0, 0xC6, 0xD6, 0x51, 0x9A, 0xB0, 0x98);
/* {40AF5814-D9D5-4E8B-875C-9EE09664FC9F} */
MRL_DEFINE_GUID(MRL_IID_ADDIN_ACTION, 0x40AF5814, 0xD9D5, 0x4E8B, 0x87, 0x5C, 0x9E, 0xE0, 0x96, 0x64, 0xFC, 0x9F);
/* {70B4AA66-5B71-4002-9B70-AD4A40107FFF} */
MRL_DEFINE_GUID(MRL_IID_CLIENT_BANK_ROW, 0x70B4AA66, 0x5B71, 0x4002, 0x9B, 0x70, 0xAD, 0x4A, 0x40, 0x10, 0x7F, 0xFF);
/* {0922CAE7-EC38-46A9-988D-94FBA49E0D65} */
MRL_DEFINE_GUID(MRL_IID_CLIENT_BANK_IMPORT, 0x0922CAE7, 0xEC38, 0x46A9, 0x98, 0x8D, 0x94, 0xFB, 0xA4, 0x9E, 0x0D, 0x65);
/* {34C604E3-2DE4-11D7-96B7-00C0DFF32DB4} a price reader */
MRL_DEFINE_GUID(MRL_IID_PRICE_READER, 0x34C604E3, 0x2DE4, 0x11D7, 0x96, 0xB7, 0x00, 0xC0, 0xDF, 0xF3, 0x2D, 0xB4);
/* {34C604E4-2DE4-11D7-96B7-00C0DFF32DB4} and {9FA0F141-7AE5-11D7-8968-00002102A44D}: the row importer */
MRL_DEFINE_GUID(MRL_IID_ROW_IMPORTER_BASE, 0x34C604E4, 0x2DE4, 0x11D7, 0x96, 0xB7, 0x00, 0xC0, 0xDF, 0xF3, 0x2D, 0xB4);
MRL_DEFINE_GUID(MRL_IID_ROW_IMPORTER, 0x9FA0F141, 0x7AE5, 0x11D7, 0x89, 0x68, 0x00, 0x00, 0x21, 0x02, 0xA4, 0x4D);
/* {90CAAA85-D7C6-4B12-B5FD-51B961F4A0AC} the row importer, products by name */
MRL_DEFINE_GUID(MRL_IID_ROW_IMPORTER_BY_NAME, 0x90CAAA85, 0xD7C6, 0x4B12, 0xB5, 0xFD, 0x51, 0xB9, 0x61, 0xF4, 0xA0, 0xAC);
/* {4826704E-D259-43D5-BE44-9FA45CF96003} the layout of a configured price import */
MRL_DEFINE_GUID(MRL_IID_PRICE_OPTIONS, 0x4826704E, 0xD259, 0x43D5, 0xBE, 0x44, 0x9F, 0xA4, 0x5C, 0xF9, 0x60, 0x03);
/* {81E84845-7220-4356-9BBF-151FADBF98AF} "Импорт прайсов поставщиков" */
MRL_DEFINE_GUID(MRL_TYPE_PRICE_IMPORT, 0x81E84845, 0x7220, 0x4356, 0x9B, 0xBF, 0x15, 0x1F, 0xAD, 0xBF, 0x98, 0xAF);

/* Add-in types of tvrx_cs. */
/* {84E0EE7D-C9B7-4647-AD59-CE501C077D23} "Простой модуль" */
MRL_DEFINE_GUID(MRL_TYPE_SIMPLE, 0x84E0EE7D, 0xC9B7, 0x4647, 0xAD, 0x59, 0xCE, 0x50, 0x1C, 0x07, 0x7D, 0x23);
/* {F302A2BC-7C72-450A-9752-E380A76E003E} "Обработка документов" */
MRL_DEFINE_GUID(MRL_TYPE_DOCUMENTS, 0xF302A2BC, 0x7C72, 0x450A, 0x97, 0x52, 0xE3, 0x80, 0xA7, 0x6E, 0x00, 0x3E);
/* {3D87411F-A8FE-4D78-A994-791F20FC8B81} "Обработка платежных документов" */
MRL_DEFINE_GUID(MRL_TYPE_PAYMENTS, 0x3D87411F, 0xA8FE, 0x4D78, 0xA9, 0x94, 0x79, 0x1F, 0x20, 0xFC, 0x8B, 0x81);
/* {CFA8D0EF-FF27-4485-B85C-A3E69B85B860} "Импорт из системы "Клиент-Банк"" */
MRL_DEFINE_GUID(MRL_TYPE_CLIENT_BANK, 0xCFA8D0EF, 0xFF27, 0x4485, 0xB8, 0x5C, 0xA3, 0xE6, 0x9B, 0x85, 0xB8, 0x60);

#define MRL_UNKNOWN_SLOTS(T)                                                        \
    MRL_HRESULT (*QueryInterface)(T * self, const MrlGuid *iid, void **out);        \
    uint32_t (*AddRef)(T * self);                                                  \
    uint32_t (*Release)(T * self)

typedef struct IMrlUnknown IMrlUnknown;
typedef struct IMrlUnknownVtbl {
    MRL_UNKNOWN_SLOTS(IMrlUnknown);
} IMrlUnknownVtbl;
struct IMrlUnknown {
    const IMrlUnknownVtbl *vtbl;
};

/* The host: given to the library while it announces its add-ins and to
 * every add-in it starts. */
typedef struct IMrlAddInHostInfo IMrlAddInHostInfo;
typedef struct IMrlAddInHostInfoVtbl {
    MRL_UNKNOWN_SLOTS(IMrlAddInHostInfo);
    /* 4: announces one add-in; S_OK when taken, S_FALSE when the program
     * does not know its type. The data is copied. */
    MRL_HRESULT (*Announce)(IMrlAddInHostInfo *self, const char *description, int32_t reserved,
                            const MrlGuid *type, const void *initData, int32_t initDataSize);
    /* 5: "server<TAB>database<TAB>login" of the host's connection, cut to
     * Size bytes with its zero; never a password. */
    MRL_HRESULT (*GetConnectionInfo)(IMrlAddInHostInfo *self, char *buffer, int32_t size);
    /* 6: runs Sql on the host's connection with the named parameters bound
     * as texts (":name" in Sql) and copies the first value of the first row
     * as text into Buffer (empty without rows). The database's message is
     * the error text of a failure. */
    MRL_HRESULT (*QueryValue)(IMrlAddInHostInfo *self, const char *sql, int32_t paramCount,
                              const char *const *paramNames, const char *const *paramValues, char *buffer,
                              int32_t size);
    /* 7: shows Text to the user and returns when the user has read it;
     * MRL_E_NOTIMPL when the host shows nothing. */
    MRL_HRESULT (*Inform)(IMrlAddInHostInfo *self, const char *text);
} IMrlAddInHostInfoVtbl;
struct IMrlAddInHostInfo {
    const IMrlAddInHostInfoVtbl *vtbl;
};

/* The library's object. */
typedef struct IMrlAddInLibrary IMrlAddInLibrary;
typedef struct IMrlAddInLibraryVtbl {
    MRL_UNKNOWN_SLOTS(IMrlAddInLibrary);
    /* 4: calls Host->Announce once per add-in the library offers. */
    MRL_HRESULT (*Enumerate)(IMrlAddInLibrary *self, IMrlAddInHostInfo *host);
    /* 5: makes this object the add-in announced with InitData; the host
     * then asks it for the interface of the add-in's type. */
    MRL_HRESULT (*Initialize)(IMrlAddInLibrary *self, IMrlAddInHostInfo *host, const void *initData,
                              int32_t initDataSize);
} IMrlAddInLibraryVtbl;
struct IMrlAddInLibrary {
    const IMrlAddInLibraryVtbl *vtbl;
};

/* The text of the add-in's last failure. */
typedef struct IMrlAddInError IMrlAddInError;
typedef struct IMrlAddInErrorVtbl {
    MRL_UNKNOWN_SLOTS(IMrlAddInError);
    /* 4: not called by the hosts. */
    MRL_HRESULT (*Reserved)(IMrlAddInError *self);
    /* 5: copies the text, with its zero, into Buffer of Size bytes. */
    MRL_HRESULT (*GetErrorText)(IMrlAddInError *self, char *buffer, int32_t size);
} IMrlAddInErrorVtbl;
struct IMrlAddInError {
    const IMrlAddInErrorVtbl *vtbl;
};

/* One payment order, filled by a client-bank add-in. Texts are copied. */
typedef struct IMrlClientBankRow IMrlClientBankRow;
typedef struct IMrlClientBankRowVtbl {
    MRL_UNKNOWN_SLOTS(IMrlClientBankRow);
    void (*SetNumber)(IMrlClientBankRow *self, const char *value);             /* 4 */
    void (*SetDate)(IMrlClientBankRow *self, double value);                    /* 5: days since 30.12.1899 */
    void (*SetSum)(IMrlClientBankRow *self, int64_t value);                    /* 6: roubles x 10000 */
    void (*SetPayerInn)(IMrlClientBankRow *self, const char *value);           /* 7 */
    void (*SetPayerName)(IMrlClientBankRow *self, const char *value);          /* 8 */
    void (*SetPayerAccount)(IMrlClientBankRow *self, const char *value);       /* 9 */
    void (*SetPayerBank)(IMrlClientBankRow *self, const char *value);          /* 10 */
    void (*SetPayerBik)(IMrlClientBankRow *self, const char *value);           /* 11 */
    void (*SetPayerCorrAccount)(IMrlClientBankRow *self, const char *value);   /* 12 */
    void (*SetPayerKpp)(IMrlClientBankRow *self, const char *value);           /* 13 */
    void (*SetReceiverKpp)(IMrlClientBankRow *self, const char *value);        /* 14 */
    void (*SetReceiverBank)(IMrlClientBankRow *self, const char *value);       /* 15 */
    void (*SetReceiverBik)(IMrlClientBankRow *self, const char *value);        /* 16 */
    void (*SetReceiverCorrAccount)(IMrlClientBankRow *self, const char *value);/* 17 */
    void (*SetReceiverInn)(IMrlClientBankRow *self, const char *value);        /* 18 */
    void (*SetReceiverName)(IMrlClientBankRow *self, const char *value);       /* 19 */
    void (*SetReceiverAccount)(IMrlClientBankRow *self, const char *value);    /* 20 */
    void (*SetPurpose)(IMrlClientBankRow *self, const char *value);            /* 21 */
    void (*SetPriority)(IMrlClientBankRow *self, const char *value);           /* 22 */
    void (*SetTerm)(IMrlClientBankRow *self, const char *value);               /* 23 */
    void (*SetKind)(IMrlClientBankRow *self, int32_t value);                   /* 24 */
} IMrlClientBankRowVtbl;
struct IMrlClientBankRow {
    const IMrlClientBankRowVtbl *vtbl;
};

/* A client-bank add-in: reads the bank's statement order by order. */
typedef struct IMrlClientBankImport IMrlClientBankImport;
typedef struct IMrlClientBankImportVtbl {
    MRL_UNKNOWN_SLOTS(IMrlClientBankImport);
    MRL_HRESULT (*ReadRow)(IMrlClientBankImport *self, IMrlClientBankRow *row); /* 4 */
    MRL_HRESULT (*Open)(IMrlClientBankImport *self, intptr_t parentWindow);     /* 5 */
    MRL_HRESULT (*Eof)(IMrlClientBankImport *self, int32_t *eof);               /* 6 */
    MRL_HRESULT (*Reserved)(IMrlClientBankImport *self);                        /* 7: not called */
    MRL_HRESULT (*Close)(IMrlClientBankImport *self);                           /* 8 */
} IMrlClientBankImportVtbl;
struct IMrlClientBankImport {
    const IMrlClientBankImportVtbl *vtbl;
};

/* The number of the register's current row, handed over once. */
typedef struct IMrlNumberSource IMrlNumberSource;
typedef struct IMrlNumberSourceVtbl {
    MRL_UNKNOWN_SLOTS(IMrlNumberSource);
    /* 4: *Finished 1 once the number has been taken, else 0. */
    MRL_HRESULT (*Finished)(IMrlNumberSource *self, int32_t *finished);
    /* 5: the number, marking it taken; S_FALSE (and 0) when it was taken. */
    MRL_HRESULT (*NextNumber)(IMrlNumberSource *self, int32_t *number);
} IMrlNumberSourceVtbl;
struct IMrlNumberSource {
    const IMrlNumberSourceVtbl *vtbl;
};

/* A named value with its kind. Texts are UTF-8. A date-time is an OLE date:
 * days since 30.12.1899, the time of day as the fraction. One parameter, the
 * goods-group filter's slots, is a list of 31 texts (slots 0 to 30, empty
 * texts for slots without a code). */
#define MRL_PARAM_EMPTY 0
#define MRL_PARAM_BOOLEAN 1
#define MRL_PARAM_INTEGER 2
#define MRL_PARAM_FLOAT 3
#define MRL_PARAM_DATETIME 4
#define MRL_PARAM_STRING 5
#define MRL_PARAM_STRINGS 6
#define MRL_PARAM_STRING_SLOTS 31

typedef struct MrlParamValue {
    int32_t kind; /* MRL_PARAM_... */
    union {
        int32_t boolean; /* 0 or 1 */
        int64_t integer;
        double real;     /* MRL_PARAM_FLOAT and MRL_PARAM_DATETIME */
        const char *text;
        const char *texts[MRL_PARAM_STRING_SLOTS];
    } value;
} MrlParamValue;

/* Named values (the host's current filter and the calling window's keys).
 * Names are UTF-8 and compare exactly, letter case included. Slots 4 and 5
 * speak texts: numbers with "." for decimals, dates yyyy-mm-dd, switches
 * "1" or "0"; slots 6 and 7 the values with their kinds.
 * The lists the customer-relations programs hand to their modules are read
 * only: names compare without regard to case, an unknown name fails with
 * "Параметр <name> не настроен" and slots 5 and 7 always fail
 * ("Изменение параметров не поддерживается"). */
typedef struct IMrlNamedParams IMrlNamedParams;
typedef struct IMrlNamedParamsVtbl {
    MRL_UNKNOWN_SLOTS(IMrlNamedParams);
    /* 4: the value of Name (the exact name) into Buffer of Size bytes; a
     * failure with the text "Парамeтр <name> не найден" (the read-only
     * lists: "Параметр <name> не настроен") in Buffer when
     * there is none. */
    MRL_HRESULT (*GetParam)(IMrlNamedParams *self, const char *name, char *buffer, int32_t size);
    /* 5: stores Value under Name, replacing the value of a known name. */
    MRL_HRESULT (*SetParam)(IMrlNamedParams *self, const char *name, const char *value);
    /* 6: the value of Name into *Value; its texts stay valid until the next
     * call on the list or its release. A failure (and kind MRL_PARAM_EMPTY)
     * when there is none; slot 4 gives the message. */
    MRL_HRESULT (*GetValue)(IMrlNamedParams *self, const char *name, MrlParamValue *value);
    /* 7: stores a copy of *Value under Name; an unknown kind fails. */
    MRL_HRESULT (*SetValue)(IMrlNamedParams *self, const char *name, const MrlParamValue *value);
} IMrlNamedParamsVtbl;
struct IMrlNamedParams {
    const IMrlNamedParamsVtbl *vtbl;
};

/* A processing add-in of a register. */
typedef struct IMrlAddInProcessing IMrlAddInProcessing;
typedef struct IMrlAddInProcessingVtbl {
    MRL_UNKNOWN_SLOTS(IMrlAddInProcessing);
    /* 4: does the add-in's work. A failure keeps nothing of it; its text
     * is the add-in's error text (MRL_IID_ADDIN_ERROR). */
    MRL_HRESULT (*Process)(IMrlAddInProcessing *self, intptr_t parentWindow, IMrlAddInHostInfo *connection,
                           IMrlNumberSource *number, IMrlNamedParams *params);
} IMrlAddInProcessingVtbl;
struct IMrlAddInProcessing {
    const IMrlAddInProcessingVtbl *vtbl;
};

/* A simple module ("Простой модуль"), run from the customer-relations
 * programs' menu. */
typedef struct IMrlSimpleAddIn IMrlSimpleAddIn;
typedef struct IMrlSimpleAddInVtbl {
    MRL_UNKNOWN_SLOTS(IMrlSimpleAddIn);
    /* 4: does the module's work. It reaches the company database through
     * Host (never a connection of its own); a failure keeps nothing of what
     * it changed there, its text is the error text (MRL_IID_ADDIN_ERROR).
     * Params: the host's named values, or null when it hands none. */
    MRL_HRESULT (*Run)(IMrlSimpleAddIn *self, intptr_t parentWindow, IMrlAddInHostInfo *host, IMrlNamedParams *params);
} IMrlSimpleAddInVtbl;
struct IMrlSimpleAddIn {
    const IMrlSimpleAddInVtbl *vtbl;
};

/* A module bound to a program action ("Регистрация действий программы"),
 * called by the window where the user starts the action. */
typedef struct IMrlAddInAction IMrlAddInAction;
typedef struct IMrlAddInActionVtbl {
    MRL_UNKNOWN_SLOTS(IMrlAddInAction);
    /* 4: not called by the hosts. */
    MRL_HRESULT (*Reserved)(IMrlAddInAction *self);
    /* 5: carries out the action for the Count records Ids of the calling
     * window. It reaches the company database through Host (never a
     * connection of its own); a failure keeps nothing of what it changed
     * there, its text is the error text (MRL_IID_ADDIN_ERROR). Params: the
     * company's add-in parameters. */
    MRL_HRESULT (*Execute)(IMrlAddInAction *self, intptr_t parentWindow, IMrlAddInHostInfo *host, const int32_t *ids,
                           int32_t count, IMrlNamedParams *params);
} IMrlAddInActionVtbl;
struct IMrlAddInAction {
    const IMrlAddInActionVtbl *vtbl;
};

/* Export libraries of MarelCRM: a library of the folder "exp" named in
 * CRM_EXPORT_FILE (EXP_TYPE 1). DllGetClassObject with
 * MRL_CLSID_EXPORT_MODULE and MRL_IID_EXPORT_MODULE_LIST gives the list of
 * the library's exports, each an IMrlExportModule. The host names them and
 * hands an opened export to whoever asks, its library held loaded while the
 * export is referenced. Names are cut to Size bytes with their zero. */
/* {83D94991-6A6A-11D7-8952-00002102A44D} */
MRL_DEFINE_GUID(MRL_CLSID_EXPORT_MODULE, 0x83D94991, 0x6A6A, 0x11D7, 0x89, 0x52, 0x00, 0x00, 0x21, 0x02, 0xA4, 0x4D);
/* {F6CAAC01-60F2-11D7-8948-00002102A44D} */
MRL_DEFINE_GUID(MRL_IID_EXPORT_MODULE_LIST, 0xF6CAAC01, 0x60F2, 0x11D7, 0x89, 0x48, 0x00, 0x00, 0x21, 0x02, 0xA4, 0x4D);
/* {F6CAAC02-60F2-11D7-8948-00002102A44D} */
MRL_DEFINE_GUID(MRL_IID_EXPORT_MODULE, 0xF6CAAC02, 0x60F2, 0x11D7, 0x89, 0x48, 0x00, 0x00, 0x21, 0x02, 0xA4, 0x4D);

/* One export of a library. The host passes 5 to 7 on unchanged: what they
 * mean is the library's. */
typedef struct IMrlExportModule IMrlExportModule;
typedef struct IMrlExportModuleVtbl {
    MRL_UNKNOWN_SLOTS(IMrlExportModule);
    MRL_HRESULT (*GetName)(IMrlExportModule *self, char *buffer, int32_t size);                 /* 4 */
    MRL_HRESULT (*Operation5)(IMrlExportModule *self, intptr_t argument);                       /* 5 */
    MRL_HRESULT (*Operation6)(IMrlExportModule *self, intptr_t argument);                       /* 6 */
    MRL_HRESULT (*Operation7)(IMrlExportModule *self, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                              intptr_t a5);                                                     /* 7 */
} IMrlExportModuleVtbl;
struct IMrlExportModule {
    const IMrlExportModuleVtbl *vtbl;
};

typedef struct IMrlExportModuleList IMrlExportModuleList;
typedef struct IMrlExportModuleListVtbl {
    MRL_UNKNOWN_SLOTS(IMrlExportModuleList);
    MRL_HRESULT (*GetName)(IMrlExportModuleList *self, char *buffer, int32_t size);             /* 4 */
    MRL_HRESULT (*GetCount)(IMrlExportModuleList *self, int32_t *count);                        /* 5 */
    /* 6: from 0; the export with one reference for the caller. */
    MRL_HRESULT (*GetExport)(IMrlExportModuleList *self, int32_t index, IMrlExportModule **out);
} IMrlExportModuleListVtbl;
struct IMrlExportModuleList {
    const IMrlExportModuleListVtbl *vtbl;
};

/* Supplier price lists. A price reader reads a supplier's file row by row
 * and hands each row to the host's row importer, which finds the product
 * the supplier's article stands for and keeps the row; the host saves the
 * rows at the end, all or none. Money is value x 10000. */

/* The configured import: the file and which column holds which value. */
typedef struct IMrlPriceOptions IMrlPriceOptions;
typedef struct IMrlPriceOptionsVtbl {
    MRL_UNKNOWN_SLOTS(IMrlPriceOptions);
    MRL_HRESULT (*GetSourceName)(IMrlPriceOptions *self, char *buffer, int32_t size);            /* 4 */
    MRL_HRESULT (*GetColumnCount)(IMrlPriceOptions *self, int32_t *count);                       /* 5 */
    MRL_HRESULT (*GetColumnId)(IMrlPriceOptions *self, int32_t index, int32_t *column);          /* 6: from 0 */
    /* 7: "АРТИКУЛ_ПОСТАВЩИКА", "ВАЛЮТА", "ВРЕМЯ_В_ПУТИ", "ДОП1" to "ДОП8",
     * "ЗАДЕРЖКА_ВЫПОЛНЕНИЯ", "ИМЯ_ТОВАРА", "КОЛВО_В_УПАК", "МИН_ПАРТИЯ", "ЦЕНА" */
    MRL_HRESULT (*GetColumnName)(IMrlPriceOptions *self, int32_t index, char *buffer, int32_t size);
} IMrlPriceOptionsVtbl;
struct IMrlPriceOptions {
    const IMrlPriceOptionsVtbl *vtbl;
};

/* Field codes of the row importer's setters. */
#define MRL_PRICE_DELIVERY_DELAY 1 /* SetInteger */
#define MRL_PRICE_MIN_LOT 2        /* SetCurrency or SetFloat */
#define MRL_PRICE_PER_PACK 3       /* SetCurrency or SetFloat */
#define MRL_PRICE_CHAIN_DELAY 4    /* SetInteger */
#define MRL_PRICE_NAME 5           /* SetText */
#define MRL_PRICE_EXTRA1 6         /* SetText, to MRL_PRICE_EXTRA1 + 7 */

/* The row importer. AssignProduct starts a row; the setters and AddPrice
 * fill the row started last and are ignored while the last article was
 * skipped. The name AssignProduct shows the user is the last SetText. */
#define MRL_ROW_IMPORTER_SLOTS(T)                                                        \
    MRL_UNKNOWN_SLOTS(T);                                                                \
    MRL_HRESULT (*SetText)(T * self, int32_t field, const char *value);      /* 4 */     \
    MRL_HRESULT (*SetInteger)(T * self, int32_t field, int32_t value);       /* 5 */     \
    MRL_HRESULT (*SetCurrency)(T * self, int32_t field, int64_t value);      /* 6 */     \
    MRL_HRESULT (*SetFloat)(T * self, int32_t field, double value);          /* 7: to 4 places, ties to even */ \
    MRL_HRESULT (*AddPrice)(T * self, const char *kind, int64_t price);      /* 8 */     \
    MRL_HRESULT (*Reserved9)(T * self, int32_t a, int32_t b);                            \
    MRL_HRESULT (*Reserved10)(T * self, int32_t a, int32_t b);                           \
    MRL_HRESULT (*Reserved11)(T * self, int32_t a, int32_t b, int32_t c);                \
    MRL_HRESULT (*Reserved12)(T * self, int32_t a, int32_t b, int32_t c);                \
    MRL_HRESULT (*Reserved13)(T * self)

typedef struct IMrlRowImporter IMrlRowImporter;
typedef struct IMrlRowImporterVtbl {
    MRL_ROW_IMPORTER_SLOTS(IMrlRowImporter);
    /* 14: the supplier of the import (the code is not used by a configured one) */
    MRL_HRESULT (*GetPartnerId)(IMrlRowImporter *self, const char *code, int32_t *id);
    /* 15 */
    MRL_HRESULT (*AssignProduct)(IMrlRowImporter *self, int32_t supplier, const char *article, int64_t price,
                                 const char *currency);
    /* 16: not for readers: the host saves at the end */
    MRL_HRESULT (*SaveAll)(IMrlRowImporter *self);
} IMrlRowImporterVtbl;
struct IMrlRowImporter {
    const IMrlRowImporterVtbl *vtbl;
};

typedef struct IMrlRowImporterByName IMrlRowImporterByName;
typedef struct IMrlRowImporterByNameVtbl {
    MRL_ROW_IMPORTER_SLOTS(IMrlRowImporterByName);
    /* 14: the import's own supplier */
    MRL_HRESULT (*AssignProduct)(IMrlRowImporterByName *self, const char *name, const char *article, int64_t price,
                                 const char *currency);
} IMrlRowImporterByNameVtbl;
struct IMrlRowImporterByName {
    const IMrlRowImporterByNameVtbl *vtbl;
};

/* The reader: Open, Reserved5 and Reserved8 once, then Eof and ReadRow until
 * the end, Close in every case once Open succeeded. Host reaches the
 * company database; Options is null without a configured layout. A failure
 * is the reader's error text (MRL_IID_ADDIN_ERROR) and saves nothing. */
typedef struct IMrlPriceReader IMrlPriceReader;
typedef struct IMrlPriceReaderVtbl {
    MRL_UNKNOWN_SLOTS(IMrlPriceReader);
    MRL_HRESULT (*ReadRow)(IMrlPriceReader *self, IMrlRowImporter *importer);                    /* 4 */
    MRL_HRESULT (*Reserved5)(IMrlPriceReader *self, int32_t *unused);                             /* 5 */
    MRL_HRESULT (*Open)(IMrlPriceReader *self, intptr_t parentWindow, IMrlAddInHostInfo *host,
                        IMrlPriceOptions *options);                                               /* 6 */
    MRL_HRESULT (*Eof)(IMrlPriceReader *self, int32_t *eof);                                      /* 7 */
    MRL_HRESULT (*Reserved8)(IMrlPriceReader *self, int32_t *unused);                             /* 8 */
    MRL_HRESULT (*Close)(IMrlPriceReader *self);                                                  /* 9 */
} IMrlPriceReaderVtbl;
struct IMrlPriceReader {
    const IMrlPriceReaderVtbl *vtbl;
};

/* Order planning of MarelOrder: a planning add-in (type
 * MRL_TYPE_ORDER_PLANNING "Заполнение заказов поставщику") bound to the
 * actions "Заказ товаров" (MRL_ACTION_PLAN_ORDERS) or "Дозаказ товаров"
 * (MRL_ACTION_PLAN_REORDER) delivers the products to plan and the proposed
 * order lines through the host's callback. Texts are UTF-8, copied into a
 * caller's Buffer of Size bytes with their zero; quantities and money are
 * value x 10000; dates are OLE dates (days since 30.12.1899). */
/* {FA958E02-0CB3-43EA-8BEE-CD021584733A} */
MRL_DEFINE_GUID(MRL_TYPE_ORDER_PLANNING, 0xFA958E02, 0x0CB3, 0x43EA, 0x8B, 0xEE, 0xCD, 0x02, 0x15, 0x84, 0x73, 0x3A);
/* {D2C10CB1-15D4-4299-BD94-8E5B544EFE26} */
MRL_DEFINE_GUID(MRL_ACTION_PLAN_ORDERS, 0xD2C10CB1, 0x15D4, 0x4299, 0xBD, 0x94, 0x8E, 0x5B, 0x54, 0x4E, 0xFE, 0x26);
/* {BB561866-A7D4-4A16-8CEC-DA8ABBCFF917} */
MRL_DEFINE_GUID(MRL_ACTION_PLAN_REORDER, 0xBB561866, 0xA7D4, 0x4A16, 0x8C, 0xEC, 0xDA, 0x8A, 0xBB, 0xCF, 0xF9, 0x17);
/* {CEEC400B-254E-4DF7-9B71-4C1570C7422F} */
MRL_DEFINE_GUID(MRL_IID_ORDER_PLANNING_ADDIN, 0xCEEC400B, 0x254E, 0x4DF7, 0x9B, 0x71, 0x4C, 0x15, 0x70, 0xC7, 0x42, 0x2F);
/* {F526A0D8-E694-439F-B4BB-B52656A3D17F} */
MRL_DEFINE_GUID(MRL_IID_ORDER_PLANNING_CALLBACK, 0xF526A0D8, 0xE694, 0x439F, 0xB4, 0xBB, 0xB5, 0x26, 0x56, 0xA3, 0xD1, 0x7F);

/* A product to plan, read by the host during AddProduct. */
typedef struct IMrlPlannedProduct IMrlPlannedProduct;
typedef struct IMrlPlannedProductVtbl {
    MRL_UNKNOWN_SLOTS(IMrlPlannedProduct);
    MRL_HRESULT (*GetName)(IMrlPlannedProduct *self, char *buffer, int32_t size);     /* 4 */
    MRL_HRESULT (*GetArticle)(IMrlPlannedProduct *self, char *buffer, int32_t size);  /* 5 */
    MRL_HRESULT (*GetProductId)(IMrlPlannedProduct *self, int32_t *value);            /* 6: pr_id */
    MRL_HRESULT (*GetMinPrice)(IMrlPlannedProduct *self, int64_t *value);             /* 7 */
    MRL_HRESULT (*GetAvailable)(IMrlPlannedProduct *self, int64_t *value);            /* 8 */
    MRL_HRESULT (*GetSuggestion)(IMrlPlannedProduct *self, int64_t *value);           /* 9: to buy */
    MRL_HRESULT (*GetGroupId)(IMrlPlannedProduct *self, int32_t *value);              /* 10 */
    MRL_HRESULT (*GetAnalogId)(IMrlPlannedProduct *self, int32_t *value);             /* 11: 0 none */
    MRL_HRESULT (*GetLastSales)(IMrlPlannedProduct *self, int64_t *value);            /* 12 */
    MRL_HRESULT (*GetSalesBefore)(IMrlPlannedProduct *self, int64_t *value);          /* 13 */
    MRL_HRESULT (*GetLastPrice)(IMrlPlannedProduct *self, int64_t *value);            /* 14 */
    MRL_HRESULT (*GetColor)(IMrlPlannedProduct *self, int32_t *value);                /* 15: 0xBBGGRR, 0 none */
    MRL_HRESULT (*GetLastDate)(IMrlPlannedProduct *self, double *value);              /* 16: 0 none */
} IMrlPlannedProductVtbl;
struct IMrlPlannedProduct {
    const IMrlPlannedProductVtbl *vtbl;
};

/* A proposed order line, read by the host during AddOrderLine. The host
 * keeps one order per supplier and currency. */
typedef struct IMrlPlannedOrderLine IMrlPlannedOrderLine;
typedef struct IMrlPlannedOrderLineVtbl {
    MRL_UNKNOWN_SLOTS(IMrlPlannedOrderLine);
    MRL_HRESULT (*GetOrderDate)(IMrlPlannedOrderLine *self, double *value);                     /* 4 */
    MRL_HRESULT (*GetSupplierId)(IMrlPlannedOrderLine *self, int32_t *value);                   /* 5: par_id */
    MRL_HRESULT (*GetText1)(IMrlPlannedOrderLine *self, char *buffer, int32_t size);            /* 6: not read */
    MRL_HRESULT (*GetDescription)(IMrlPlannedOrderLine *self, char *buffer, int32_t size);      /* 7 */
    MRL_HRESULT (*GetCurrency)(IMrlPlannedOrderLine *self, char *buffer, int32_t size);         /* 8: empty roubles */
    MRL_HRESULT (*GetProductId)(IMrlPlannedOrderLine *self, int32_t *value);                    /* 9 */
    MRL_HRESULT (*GetText2)(IMrlPlannedOrderLine *self, char *buffer, int32_t size);            /* 10: not read */
    MRL_HRESULT (*GetQuantity)(IMrlPlannedOrderLine *self, int64_t *value);                     /* 11 */
    MRL_HRESULT (*GetPrice)(IMrlPlannedOrderLine *self, int64_t *value);                        /* 12: roubles */
    MRL_HRESULT (*GetCurrencyPrice)(IMrlPlannedOrderLine *self, int64_t *value);                /* 13 */
} IMrlPlannedOrderLineVtbl;
struct IMrlPlannedOrderLine {
    const IMrlPlannedOrderLineVtbl *vtbl;
};

/* The host's callback; a refused record fails, its text the host's. */
typedef struct IMrlOrderPlanningCallback IMrlOrderPlanningCallback;
typedef struct IMrlOrderPlanningCallbackVtbl {
    MRL_UNKNOWN_SLOTS(IMrlOrderPlanningCallback);
    MRL_HRESULT (*AddProduct)(IMrlOrderPlanningCallback *self, IMrlPlannedProduct *product);  /* 4 */
    MRL_HRESULT (*AddOrderLine)(IMrlOrderPlanningCallback *self, IMrlPlannedOrderLine *line); /* 5 */
} IMrlOrderPlanningCallbackVtbl;
struct IMrlOrderPlanningCallback {
    const IMrlOrderPlanningCallbackVtbl *vtbl;
};

/* The planning add-in. It reads the company database through Host;
 * Params answers the company's add-in parameters and, for "Заказ товаров",
 * "date_first" and "date_end" (the period, as dates). A failure is its
 * error text (MRL_IID_ADDIN_ERROR) and the host keeps nothing of the plan;
 * a transaction it leaves open is rolled back either way. */
typedef struct IMrlOrderPlanningAddIn IMrlOrderPlanningAddIn;
typedef struct IMrlOrderPlanningAddInVtbl {
    MRL_UNKNOWN_SLOTS(IMrlOrderPlanningAddIn);
    MRL_HRESULT (*Prepare)(IMrlOrderPlanningAddIn *self, intptr_t parentWindow, IMrlAddInHostInfo *host,
                           IMrlOrderPlanningCallback *callback, IMrlNamedParams *params); /* 4 */
} IMrlOrderPlanningAddInVtbl;
struct IMrlOrderPlanningAddIn {
    const IMrlOrderPlanningAddInVtbl *vtbl;
};

/* The program actions of MarelOrder. Its registers hand the current
 * document to the add-in bound to an action ("Настроенные действия
 * программы"). Every call gets the application's window and, for the
 * program's connection, a host-information object on the user's own
 * connection (no password); the call runs in one transaction kept only when
 * it succeeds, and a transaction the add-in begins and leaves open
 * (a "BEGIN" through QueryValue) is rolled back. Interfaces:
 *   ISimpleModule        = IMrlSimpleAddIn (MRL_IID_SIMPLE_ADDIN);
 *   IDocumentProcessing  = IMrlAddInProcessing (MRL_IID_ADDIN_PROCESSING),
 *                          its number source holding the one document;
 *   IDocumentSetProcessing, IWayBillProcessing below. */
/* Kinds: {709AFBA1-1D0D-4FA3-BE78-3DA09BD71EF2} "Выполнение модулей" */
MRL_DEFINE_GUID(MRL_TYPE_RUN_MODULES, 0x709AFBA1, 0x1D0D, 0x4FA3, 0xBE, 0x78, 0x3D, 0xA0, 0x9B, 0xD7, 0x1E, 0xF2);
/* {F14A544D-DD8B-4699-80DC-B439B69A795D} "Общая обработка" */
MRL_DEFINE_GUID(MRL_TYPE_GENERAL_PROCESSING, 0xF14A544D, 0xDD8B, 0x4699, 0x80, 0xDC, 0xB4, 0x39, 0xB6, 0x9A, 0x79, 0x5D);
/* {46010E48-5629-429E-BFB5-A1A01E3673E1} "Обработка посылок" */
MRL_DEFINE_GUID(MRL_TYPE_WAYBILL_PROCESSING, 0x46010E48, 0x5629, 0x429E, 0xBF, 0xB5, 0xA1, 0xA0, 0x1E, 0x36, 0x73, 0xE1);
/* Actions (their kind in brackets): {A405C6F2-...} "Печать заказа
 * поставщику" (documents, IDocumentProcessing) */
MRL_DEFINE_GUID(MRL_ACTION_PRINT_SUPPLIER_ORDER, 0xA405C6F2, 0x3224, 0x4AF8, 0x89, 0xBF, 0xC2, 0x01, 0x67, 0x55, 0x44, 0x7E);
/* {77531B1F-...} "Формирование заказов на основе заявок" (run modules, ISimpleModule) */
MRL_DEFINE_GUID(MRL_ACTION_ORDERS_FROM_REQUESTS, 0x77531B1F, 0xF253, 0x41A0, 0x9C, 0xD8, 0xD8, 0xB2, 0x90, 0x93, 0x24, 0x2C);
/* {FB22DDC3-...} "Обработка заказа" (general, IDocumentSetProcessing: "Order", "dbConn") */
MRL_DEFINE_GUID(MRL_ACTION_PROCESS_ORDER, 0xFB22DDC3, 0x0EEC, 0x4E17, 0x8D, 0x9A, 0xDC, 0x60, 0x9B, 0x13, 0x5B, 0xB7);
/* {5192BAE2-...} "Обработка инвойса" (general, IDocumentSetProcessing: "Delivery") */
MRL_DEFINE_GUID(MRL_ACTION_PROCESS_INVOICE, 0x5192BAE2, 0x51FC, 0x410C, 0xBF, 0xA0, 0xF8, 0x1B, 0x11, 0xBE, 0x09, 0x0E);
/* {33BBBC8A-...} "Обработка заявки" (general, IDocumentSetProcessing: "Offer") */
MRL_DEFINE_GUID(MRL_ACTION_PROCESS_REQUEST, 0x33BBBC8A, 0xA7EA, 0x4038, 0xA4, 0x78, 0xA1, 0x4A, 0xBA, 0x03, 0xD6, 0xF6);
/* {E3264732-...} "Обработка подтвержденного заказа" (general, IDocumentSetProcessing: "Order", "dbConn") */
MRL_DEFINE_GUID(MRL_ACTION_PROCESS_CONFIRMED_ORDER, 0xE3264732, 0xB37B, 0x405C, 0xAC, 0x37, 0xC8, 0x1E, 0x1F, 0x9D, 0xEE, 0xE2);
/* {5F106417-...} "Обработка посылки" (parcels, IWayBillProcessing) */
MRL_DEFINE_GUID(MRL_ACTION_PROCESS_WAYBILL, 0x5F106417, 0x0238, 0x4F5D, 0xA7, 0xEA, 0xED, 0xFF, 0x35, 0x0A, 0x80, 0x3C);
/* {F530B63B-7EF7-4787-8A30-9DFF9A909E51} */
MRL_DEFINE_GUID(MRL_IID_DOCUMENT_SET_PROCESSING, 0xF530B63B, 0x7EF7, 0x4787, 0x8A, 0x30, 0x9D, 0xFF, 0x9A, 0x90, 0x9E, 0x51);
/* {BC8A7D44-2A0E-4F8F-858C-CE4E69533ED3} */
MRL_DEFINE_GUID(MRL_IID_ENUM_UNI_DOC, 0xBC8A7D44, 0x2A0E, 0x4F8F, 0x85, 0x8C, 0xCE, 0x4E, 0x69, 0x53, 0x3E, 0xD3);
/* {A4876E17-45BC-4789-8FEA-84E9A328BBA5} */
MRL_DEFINE_GUID(MRL_IID_DOC_IDENTIFIER, 0xA4876E17, 0x45BC, 0x4789, 0x8F, 0xEA, 0x84, 0xE9, 0xA3, 0x28, 0xBB, 0xA5);
/* {8284301B-F8AF-41D1-BBC6-EB770E8C1F2D} */
MRL_DEFINE_GUID(MRL_IID_LIST_DOCUMENT, 0x8284301B, 0xF8AF, 0x41D1, 0xBB, 0xC6, 0xEB, 0x77, 0x0E, 0x8C, 0x1F, 0x2D);
/* {A307EFD9-C7EA-4C4F-8D96-D56DFF06A37D} */
MRL_DEFINE_GUID(MRL_IID_WAYBILL_PROCESSING, 0xA307EFD9, 0xC7EA, 0x4C4F, 0x8D, 0x96, 0xD5, 0x6D, 0xFF, 0x06, 0xA3, 0x7D);

/* The documents a register shows, in its order, each key read through
 * Current; the list has its own cursor, the register's does not move. */
typedef struct IMrlListDocument IMrlListDocument;
typedef struct IMrlListDocumentVtbl {
    MRL_UNKNOWN_SLOTS(IMrlListDocument);
    MRL_HRESULT (*First)(IMrlListDocument *self);                   /* 4 */
    MRL_HRESULT (*Next)(IMrlListDocument *self);                    /* 5: a failure past the end */
    MRL_HRESULT (*Eof)(IMrlListDocument *self, int32_t *eof);       /* 6: -1 past the last, else 0 */
    MRL_HRESULT (*Current)(IMrlListDocument *self, int32_t *key);   /* 7: a failure at Eof */
} IMrlListDocumentVtbl;
struct IMrlListDocument {
    const IMrlListDocumentVtbl *vtbl;
};

/* One document: its key and the list of the register it was taken from. */
typedef struct IMrlDocIdentifier IMrlDocIdentifier;
typedef struct IMrlDocIdentifierVtbl {
    MRL_UNKNOWN_SLOTS(IMrlDocIdentifier);
    MRL_HRESULT (*DocID)(IMrlDocIdentifier *self, int32_t *key);                /* 4 */
    /* 5: the same list on every call, with one reference for the caller. */
    MRL_HRESULT (*List)(IMrlDocIdentifier *self, IMrlListDocument **list);
} IMrlDocIdentifierVtbl;
struct IMrlDocIdentifier {
    const IMrlDocIdentifierVtbl *vtbl;
};

/* Named values: "Order", "Offer", "Delivery" (an IMrlDocIdentifier) and
 * "dbConn" (the call's IMrlAddInHostInfo). GetItem gives the entry with
 * one reference for the caller; ask it for the interface wanted. */
typedef struct IMrlEnumUniDoc IMrlEnumUniDoc;
typedef struct IMrlEnumUniDocVtbl {
    MRL_UNKNOWN_SLOTS(IMrlEnumUniDoc);
    MRL_HRESULT (*Count)(IMrlEnumUniDoc *self, int32_t *count);                              /* 4 */
    MRL_HRESULT (*GetName)(IMrlEnumUniDoc *self, int32_t index, char *buffer, int32_t size); /* 5 */
    MRL_HRESULT (*GetItem)(IMrlEnumUniDoc *self, int32_t index, IMrlUnknown **item);         /* 6 */
} IMrlEnumUniDocVtbl;
struct IMrlEnumUniDoc {
    const IMrlEnumUniDocVtbl *vtbl;
};

/* IDocumentSetProcessing. A failure keeps nothing of what the add-in
 * changed; its text is the error text (MRL_IID_ADDIN_ERROR). */
typedef struct IMrlDocumentSetProcessing IMrlDocumentSetProcessing;
typedef struct IMrlDocumentSetProcessingVtbl {
    MRL_UNKNOWN_SLOTS(IMrlDocumentSetProcessing);
    /* 4: Reserved is always 0. */
    MRL_HRESULT (*Process)(IMrlDocumentSetProcessing *self, intptr_t parentWindow, IMrlAddInHostInfo *connection,
                           int32_t reserved, IMrlEnumUniDoc *documents);
} IMrlDocumentSetProcessingVtbl;
struct IMrlDocumentSetProcessing {
    const IMrlDocumentSetProcessingVtbl *vtbl;
};

/* IWayBillProcessing: the parcels' numbers (swb_id), the named parameters. */
typedef struct IMrlWayBillProcessing IMrlWayBillProcessing;
typedef struct IMrlWayBillProcessingVtbl {
    MRL_UNKNOWN_SLOTS(IMrlWayBillProcessing);
    MRL_HRESULT (*Process)(IMrlWayBillProcessing *self, intptr_t parentWindow, IMrlAddInHostInfo *connection,
                           const int32_t *wayBills, int32_t count, IMrlNamedParams *params); /* 4 */
} IMrlWayBillProcessingVtbl;
struct IMrlWayBillProcessing {
    const IMrlWayBillProcessingVtbl *vtbl;
};

typedef MRL_HRESULT (*MrlDllGetClassObjectFn)(const MrlGuid *clsid, const MrlGuid *iid, void **out);
typedef void (*MrlSetAppDirFn)(const char *folder);

#ifdef __cplusplus
}
#endif

#endif /* MAREL_ADDIN_H */
