// The example add-ins of MarelOrder's program actions, written against the
// C header alone. The data they are configured with chooses what they do:
//   "open-tx"        a simple module that begins a transaction, notes a
//                    parameter "ПРИМЕР_ОТКРЫТО" and returns without
//                    committing;
//   "print:<file>"   prints the supplier order it is handed (number, date,
//                    supplier, sum) into the text file;
//   "walk"           tells the host each document it is handed and the
//                    keys of its register's list, walked from First to Eof,
//                    and "dbConn" when it has the connection; for parcels,
//                    their numbers;
//   "fail"           notes a parameter "ПРИМЕР_ОТКАЗ" and fails with
//                    "Отказ модуля".
#include "AddIn/example/AddInSupport.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// A Module stores its configuration text in mode, and that text decides what the run methods do.
// The host creates the object, calls initialize, then queries for the interface it wants; each run
// method checks mode itself and refuses a text it doesn't serve. Database work goes through
// query(), which turns a failed host call into the module's lastError, and results reach the user
// through tell(). Nothing is kept between runs except mode and lastError.
struct Module;

template <class I>
using Face = AddInFace<Module, I>;

// Every Face points back to this object, so it must not move. The release that brings refs to zero
// deletes it.
struct Module {
    Face<IMrlAddInLibrary> library;
    Face<IMrlAddInError> error;
    Face<IMrlSimpleAddIn> simple;
    Face<IMrlAddInProcessing> processing;
    Face<IMrlDocumentSetProcessing> documents;
    Face<IMrlWayBillProcessing> wayBills;
    std::atomic<int> refs{1};
    // An empty mode means not configured yet; initialize refuses empty data, so a configured
    // object has some text here.
    std::string mode, lastError;

    Module();

    // Before initialize only the library and error interfaces are given. Afterwards all of them
    // are, whatever the mode, so getting an interface doesn't mean that its run method will accept
    // the mode. The caller, queryInterface, counts the reference.
    void *face(const MrlGuid *iid)
    {
        if (sameGuid(iid, MRL_IID_UNKNOWN) || sameGuid(iid, MRL_IID_ADDIN_LIBRARY))
            return &library;
        if (sameGuid(iid, MRL_IID_ADDIN_ERROR))
            return &error;
        if (mode.empty())
            return nullptr;
        if (sameGuid(iid, MRL_IID_SIMPLE_ADDIN))
            return &simple;
        if (sameGuid(iid, MRL_IID_ADDIN_PROCESSING))
            return &processing;
        if (sameGuid(iid, MRL_IID_DOCUMENT_SET_PROCESSING))
            return &documents;
        if (sameGuid(iid, MRL_IID_WAYBILL_PROCESSING))
            return &wayBills;
        return nullptr;
    }

    MRL_HRESULT fail(const std::string &text)
    {
        lastError = text;
        return MRL_E_FAIL;
    }
};

// The first value of Sql with one parameter ":id", or the host's error.
MRL_HRESULT query(Module *m, IMrlAddInHostInfo *host, const char *sql, const std::string &id, std::string &value)
{
    const char *names[] = {"id"};
    const char *values[] = {id.c_str()};
    char buffer[1024] = {};
    // An empty id means a statement without parameters: the count is 0, though the arrays are
    // still passed.
    const MRL_HRESULT r = host->vtbl->QueryValue(host, sql, id.empty() ? 0 : 1, names, values, buffer, sizeof buffer);
    if (MRL_FAILED(r))
        return m->fail(buffer);
    value = buffer;
    return MRL_S_OK;
}

// Name is put into the SQL text itself, not bound as a parameter, so it must be a constant without
// an apostrophe.
MRL_HRESULT note(Module *m, IMrlAddInHostInfo *host, const char *name)
{
    std::string ignored;
    const std::string sql = std::string("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) "
                                        "VALUES ('") + name + "', '" + name + "', '1', 1)";
    return query(m, host, sql.c_str(), {}, ignored);
}

void tell(IMrlAddInHostInfo *host, const std::string &text)
{
    host->vtbl->Inform(host, text.c_str());
}

MRL_HRESULT enumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    // Passes the length without a terminating zero; initialize later compares and stores the text
    // by length.
    const auto announce = [host](const char *description, const MrlGuid &type, const std::string &data) {
        host->vtbl->Announce(host, description, 0, &type, data.data(), int32_t(data.size()));
    };
    announce("Пример: модуль, оставляющий транзакцию", MRL_TYPE_RUN_MODULES, "open-tx");
    announce("Пример: печать заказа в файл", MRL_TYPE_DOCUMENTS, "print:orders-print.txt");
    // "walk" is offered under two types: the interface the host then calls decides between
    // processDocuments and processWayBills.
    announce("Пример: обработка документов реестра", MRL_TYPE_GENERAL_PROCESSING, "walk");
    announce("Пример: обработка посылок", MRL_TYPE_WAYBILL_PROCESSING, "walk");
    announce("Пример: отказ модуля", MRL_TYPE_GENERAL_PROCESSING, "fail");
    return MRL_S_OK;
}

// Any non-empty text is accepted here; an unknown one is refused only when a run method looks at
// it.
MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    Module *m = ownerOf<Module>(p);
    if (!data || size <= 0)
        return m->fail("Модуль не настроен");
    m->mode.assign(static_cast<const char *>(data), size_t(size));
    return MRL_S_OK;
}

MRL_HRESULT runSimple(IMrlSimpleAddIn *p, intptr_t, IMrlAddInHostInfo *host, IMrlNamedParams *)
{
    Module *m = ownerOf<Module>(p);
    if (m->mode == "fail") {
        // The result is ignored on purpose of the order: fail() comes after it, so lastError ends
        // up as the module's refusal even if the insert failed too.
        note(m, host, "ПРИМЕР_ОТКАЗ");
        return m->fail("Отказ модуля");
    }
    if (m->mode != "open-tx")
        return m->fail("Модуль не является простым модулем");
    std::string ignored;
    // The insert must follow a successful BEGIN, or it would not belong to the transaction that is
    // left open.
    if (MRL_HRESULT r = query(m, host, "BEGIN", {}, ignored); MRL_FAILED(r))
        return r;
    return note(m, host, "ПРИМЕР_ОТКРЫТО");
}

MRL_HRESULT print(IMrlAddInProcessing *p, intptr_t, IMrlAddInHostInfo *host, IMrlNumberSource *number, IMrlNamedParams *)
{
    Module *m = ownerOf<Module>(p);
    // rfind with position 0 tests only the start of the text, so this is a check for the prefix.
    if (m->mode.rfind("print:", 0) != 0)
        return m->fail("Модуль не является печатью заказа");
    int32_t id = 0;
    // Only the first number is taken; further ones are not asked for.
    if (!number || number->vtbl->NextNumber(number, &id) != MRL_S_OK)
        return m->fail("Не передан заказ");
    const std::string key = std::to_string(id);
    std::string date, supplier, sum;
    // All three values are read before the file is opened, so a failed query leaves an existing
    // file as it was.
    if (MRL_HRESULT r = query(m, host, "SELECT suo_date FROM SCM_supplier_order WHERE suo_id = :id", key, date); MRL_FAILED(r))
        return r;
    if (MRL_HRESULT r = query(m, host,
                              "SELECT p.par_nuser FROM SCM_supplier_order o JOIN scm_partner p ON p.par_id = o.suo_supplier "
                              "WHERE o.suo_id = :id",
                              key, supplier);
        MRL_FAILED(r))
        return r;
    if (MRL_HRESULT r = query(m, host, "SELECT suo_sum FROM SCM_supplier_order WHERE suo_id = :id", key, sum); MRL_FAILED(r))
        return r;
    // 6 is the length of "print:", so "print:orders-print.txt" gives "orders-print.txt", relative
    // to the process's current directory.
    const std::string file = m->mode.substr(6);
    // Mode "w" empties an existing file, so each run leaves just the last order printed.
    std::FILE *out = std::fopen(file.c_str(), "w");
    if (!out)
        return m->fail("Не удалось открыть файл " + file);
    std::fprintf(out, "Заказ поставщику № %s\nДата: %s\nПоставщик: %s\nСумма: %s\n", key.c_str(), date.c_str(),
                 supplier.c_str(), sum.c_str());
    std::fclose(out);
    tell(host, "Заказ № " + key + " напечатан в файл " + file);
    return MRL_S_OK;
}

// Builds a single message from all items: a document "order" with id 12 and keys 5 and 7 adds
// "order 12: 5 7", and items are joined with "; ".
MRL_HRESULT processDocuments(IMrlDocumentSetProcessing *p, intptr_t, IMrlAddInHostInfo *host, int32_t reserved,
                             IMrlEnumUniDoc *list)
{
    Module *m = ownerOf<Module>(p);
    if (m->mode == "fail") {
        note(m, host, "ПРИМЕР_ОТКАЗ");
        return m->fail("Отказ модуля");
    }
    if (m->mode != "walk")
        return m->fail("Модуль не является обработкой документов");
    int32_t count = 0;
    list->vtbl->Count(list, &count);
    // A non-zero reserved argument is made visible at the start of the message.
    std::string text = reserved == 0 ? "" : "reserved ";
    for (int32_t i = 0; i < count; ++i) {
        char name[64] = {};
        list->vtbl->GetName(list, i, name, sizeof name);
        // Each pass owns one reference from GetItem and gives it back at the end of the pass.
        IMrlUnknown *item = nullptr;
        if (list->vtbl->GetItem(list, i, &item) != MRL_S_OK || !item)
            return m->fail(std::string("Нет значения ") + name);
        IMrlDocIdentifier *doc = nullptr;
        IMrlAddInHostInfo *connection = nullptr;
        // The kind of item is found by asking for interfaces, documents first. A successful query
        // gives a second reference, released in its own branch, apart from that of item.
        if (item->vtbl->QueryInterface(item, &MRL_IID_DOC_IDENTIFIER, reinterpret_cast<void **>(&doc)) == MRL_S_OK) {
            int32_t id = 0;
            doc->vtbl->DocID(doc, &id);
            text += std::string(name) + " " + std::to_string(id) + ":";
            IMrlListDocument *keys = nullptr;
            doc->vtbl->List(doc, &keys);
            int32_t eof = 0;
            // Eof is asked before each Current, so an empty list adds no keys. A failing Eof ends
            // the walk as well.
            for (keys->vtbl->First(keys); keys->vtbl->Eof(keys, &eof) == MRL_S_OK && !eof; keys->vtbl->Next(keys)) {
                int32_t key = 0;
                keys->vtbl->Current(keys, &key);
                text += " " + std::to_string(key);
            }
            // The list and the document are released before item, once nothing more is read from
            // them.
            keys->vtbl->Release(keys);
            doc->vtbl->Release(doc);
        } else if (item->vtbl->QueryInterface(item, &MRL_IID_ADDIN_HOST_INFO, reinterpret_cast<void **>(&connection))
                   == MRL_S_OK) {
            char info[256] = {};
            connection->vtbl->GetConnectionInfo(connection, info, sizeof info);
            // An empty first character means the host gave no connection text.
            text += std::string(name) + (info[0] ? " соединение" : " без соединения");
            connection->vtbl->Release(connection);
        }
        item->vtbl->Release(item);
        text += i + 1 < count ? "; " : "";
    }
    tell(host, text);
    return MRL_S_OK;
}

// Takes plain numbers instead of a list object: ids 4 and 9 give "Посылки: 4 9", and a count of 0
// gives just the heading.
MRL_HRESULT processWayBills(IMrlWayBillProcessing *p, intptr_t, IMrlAddInHostInfo *host, const int32_t *ids, int32_t count,
                            IMrlNamedParams *)
{
    Module *m = ownerOf<Module>(p);
    if (m->mode != "walk")
        return m->fail("Модуль не является обработкой посылок");
    std::string text = "Посылки:";
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(ids[i]);
    tell(host, text);
    return MRL_S_OK;
}

// Entries are matched to the header's structure by position, so their order must not change.
const IMrlAddInLibraryVtbl kLibraryVtbl = {&queryInterface<Module, IMrlAddInLibrary>, &addRef<Module, IMrlAddInLibrary>,
                                           &release<Module, IMrlAddInLibrary>, &enumerate, &initialize};
const IMrlAddInErrorVtbl kErrorVtbl = errorVtbl<Module>();
const IMrlSimpleAddInVtbl kSimpleVtbl = {&queryInterface<Module, IMrlSimpleAddIn>, &addRef<Module, IMrlSimpleAddIn>,
                                         &release<Module, IMrlSimpleAddIn>, &runSimple};
const IMrlAddInProcessingVtbl kProcessingVtbl = {&queryInterface<Module, IMrlAddInProcessing>,
                                                 &addRef<Module, IMrlAddInProcessing>,
                                                 &release<Module, IMrlAddInProcessing>, &print};
const IMrlDocumentSetProcessingVtbl kDocumentsVtbl = {&queryInterface<Module, IMrlDocumentSetProcessing>,
                                                      &addRef<Module, IMrlDocumentSetProcessing>,
                                                      &release<Module, IMrlDocumentSetProcessing>, &processDocuments};
const IMrlWayBillProcessingVtbl kWayBillsVtbl = {&queryInterface<Module, IMrlWayBillProcessing>,
                                                 &addRef<Module, IMrlWayBillProcessing>,
                                                 &release<Module, IMrlWayBillProcessing>, &processWayBills};

// Comes after the tables because it takes their addresses; they in turn need the functions above,
// which use a complete Module.
Module::Module()
    : library{{&kLibraryVtbl}, this}, error{{&kErrorVtbl}, this}, simple{{&kSimpleVtbl}, this},
      processing{{&kProcessingVtbl}, this}, documents{{&kDocumentsVtbl}, this}, wayBills{{&kWayBillsVtbl}, this}
{
}

} // namespace

extern "C" {

// The new object has no mode yet, so only the library, error and unknown interfaces can be asked
// for here; for another one newLibraryObject deletes the object and returns MRL_E_NOINTERFACE.
__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid,
                                                                      void **out)
{
    return newLibraryObject<Module>(clsid, iid, out);
}
}
