// An example add-in library: it offers one client-bank import that reads a
// statement in the 1C exchange text format ("1CClientBankExchange"), in
// Windows-1251 or UTF-8, and hands the host one payment order at a time,
// and one processing of the payment register that reports the number and
// the sum of the payments shown (it changes nothing). It uses nothing but
// the add-in header and the C++ standard library. A simple module of the
// customer-relations programs counts the user's contacts and tasks.
//
// The import's data is the statement's file name: absolute, or relative to
// the add-in folder the host gives through SetAppDir.

#include "AddIn/MarelAddIn.h"
#include "AddIn/example/AddInSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One Import object carries every interface the host can ask for, and the bytes given to
// initialize choose its role: two fixed texts select the totals or the summary, while other text
// is taken as a file name. For a statement, bankOpen has read() parse and check the whole file
// into orders, then bankEof and bankReadRow walk them by the index next. The other roles query the
// database through the host and answer with Inform. Failures leave their text in lastError for the
// error interface. This folder is shared by all objects, so SetAppDir must come before the
// initialize that uses it.
std::string g_appDir;

// A type no Marel program registers: hosts must not list it.
MRL_DEFINE_GUID(kForeignType, 0x5A1E0001, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);


// Days since 30.12.1899 of dd.mm.yyyy; false for another text or a day the
// month does not have ("31.02.2024").
bool parseDate(const std::string &text, double &value)
{
    // Width limits are maxima, so "1.3.2024" passes as well as "01.03.2024". The fourth conversion
    // exists to catch trailing text: "01.03.2024x" yields 4 conversions, not 3, and is refused.
    int d = 0, m = 0, y = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail) != 3 || m < 1 || m > 12 || d < 1 || y < 1900)
        return false;
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 29.02.2000 is accepted, 29.02.1900 is
    // not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    // Days from the civil date (proleptic Gregorian).
    const int yy = y - (m <= 2);
    // Years count from March, so January and February belong to the year before and the leap day
    // falls last. Plain division is enough for the 400-year era because y is at least 1900.
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    // Days since 1 March: 0 for 01.03, and 365 for 29.02, where m + 9 = 11 gives 337 + 29 - 1.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = long(era) * 146097 + doe - 719468; // since 01.01.1970
    // 25569 is the number of days from 30.12.1899 to 01.01.1970. For 01.03.2024: era 5, yoe 24,
    // doy 0, doe 8766, days 19783, value 45352.
    value = double(days + 25569);
    return true;
}

// One document section. The texts stay as read, in UTF-8, while date and sum are filled by the
// checks at the end of Import::read(), so they mean nothing before these have passed.
struct Order {
    std::map<std::string, std::string> fields;
    std::map<std::string, long> lines; // the statement's line of each field
    long line = 0;                     // of "СекцияДокумент"
    double date = 0;
    // Ten-thousandths of a rouble, as parseSum gives them: "1250,5" becomes 12505000.
    int64_t sum = 0;
    // A missing field and an empty one both give an empty string, so callers can't tell them
    // apart; the check for required fields relies on this.
    std::string get(const char *key) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    // Falls back to the line where the document starts, so an error message has a place to point
    // to even for an absent field.
    long lineOf(const char *key) const
    {
        const auto it = lines.find(key);
        return it == lines.end() ? line : it->second;
    }
    // B is used when A is missing and also when it is present but empty.
    std::string firstOf(const char *a, const char *b) const
    {
        const std::string v = get(a);
        return v.empty() ? get(b) : v;
    }
};

struct Import;

// The interfaces of one object.
template <class I>
using Face = AddInFace<Import, I>;

// The data of the payment register's processing.
const char kTotalsData[] = "payment-totals";
// The data of the simple module.
const char kSimpleData[] = "crm-summary";

// Each Face holds the address of this object, which ownerOf reads back from an interface pointer,
// so the object must stay where it was created. It lives on the heap and the release that brings
// refs to zero deletes it.
struct Import {
    Face<IMrlAddInLibrary> library;
    Face<IMrlClientBankImport> bank;
    Face<IMrlAddInError> error;
    Face<IMrlAddInProcessing> processing;
    Face<IMrlSimpleAddIn> simple;
    Face<IMrlAddInAction> action;
    bool totals = false; // started as the payment register's processing
    bool summary = false; // started as the simple module
    // Starts at 1 for the pointer newLibraryObject hands out, which is why that function adds no
    // reference of its own.
    std::atomic<int> refs{1};
    std::string fileName;
    // Written by fail() and not cleared by a later success, so it is meaningful only right after a
    // failed call.
    std::string lastError;
    std::vector<Order> orders;
    // Index in orders of the document bankReadRow hands out next; equal to orders.size() when all
    // have been read.
    size_t next = 0;
    bool open = false;

    Import();

    // Gives a bare pointer without counting it; queryInterface adds the reference. The unknown
    // interface is answered with library whichever interface asks, so the object has one identity.
    // Processing, simple and action appear only after initialize has set their flag, so a host
    // must initialize first and query for them afterwards. A null or unknown iid gives null.
    void *face(const MrlGuid *iid)
    {
        if (sameGuid(iid, MRL_IID_UNKNOWN) || sameGuid(iid, MRL_IID_ADDIN_LIBRARY))
            return &library;
        if (sameGuid(iid, MRL_IID_CLIENT_BANK_IMPORT))
            return &bank;
        if (sameGuid(iid, MRL_IID_ADDIN_ERROR))
            return &error;
        if (sameGuid(iid, MRL_IID_ADDIN_PROCESSING) && totals)
            return &processing;
        if (sameGuid(iid, MRL_IID_SIMPLE_ADDIN) && summary)
            return &simple;
        if (sameGuid(iid, MRL_IID_ADDIN_ACTION) && summary)
            return &action;
        return nullptr;
    }

    // Returns the failure code so that a method can record the text and leave in one statement.
    MRL_HRESULT fail(const std::string &text)
    {
        lastError = text;
        return MRL_E_FAIL;
    }

    MRL_HRESULT read();
};

// Announces four entries, each with a type and the data that initialize recognises. Lengths leave
// out the terminating zero, because initialize compares the exact bytes and an extra zero would
// make the fixed texts differ.
MRL_HRESULT enumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    const char statement[] = "statement.txt";
    host->vtbl->Announce(host, "Пример: выписка \"Клиент-Банк\"", 0, &MRL_TYPE_CLIENT_BANK, statement,
                         int32_t(sizeof statement - 1));
    host->vtbl->Announce(host, "#Пример: итоги платежей отбора", 0, &MRL_TYPE_PAYMENTS, kTotalsData,
                         int32_t(sizeof kTotalsData - 1));
    host->vtbl->Announce(host, "Пример: сводка контактов и задач", 0, &MRL_TYPE_SIMPLE, kSimpleData,
                         int32_t(sizeof kSimpleData - 1));
    // Carries no data, unlike the entries above; initialize would refuse it with size 0.
    host->vtbl->Announce(host, "Пример: модуль чужой программы", 0, &kForeignType, nullptr, 0);
    return MRL_S_OK;
}

// Data is bytes with a length and needs no terminating zero. Nothing is opened here: a wrong file
// name shows up only in bankOpen.
MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    Import *o = ownerOf<Import>(p);
    if (size <= 0 || !data)
        return o->fail("Не указан файл выписки");
    // The fixed texts are compared before the data is taken as a path, so a statement file with
    // exactly such a name could not be chosen by the bare name.
    if (std::string(static_cast<const char *>(data), size_t(size)) == kTotalsData) {
        o->totals = true;
        return MRL_S_OK;
    }
    if (std::string(static_cast<const char *>(data), size_t(size)) == kSimpleData) {
        o->summary = true;
        return MRL_S_OK;
    }
    o->fileName.assign(static_cast<const char *>(data), size_t(size));
    // The size check above guarantees a first character. The slash is added only when the folder
    // lacks one: "/srv/addins" and "statement.txt" give "/srv/addins/statement.txt". Without a
    // folder the name stays relative to the process's current directory.
    if (o->fileName[0] != '/' && !g_appDir.empty())
        o->fileName = g_appDir + (g_appDir.back() == '/' ? "" : "/") + o->fileName;
    return MRL_S_OK;
}

// The statement is read a line at a time: no line may be longer than
// this, so a damaged file cannot take the memory of a whole file per line.
constexpr size_t kMaxLineBytes = 64 * 1024;

// Both keys are compared with the file's raw bytes as well as with decoded text, so this source
// must stay in UTF-8.
const char kSectionUtf8[] = "СекцияДокумент";
const char kEncodingUtf8[] = "Кодировка=";

// The bytes of an UTF-8 text in Windows-1251 (Cyrillic letters only, what
// the keys hold).
std::string utf8ToCp1251(const std::string &in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // ASCII is copied as it stands, and so is a last byte that has no second byte to pair
        // with.
        if (c < 0x80 || i + 1 >= in.size()) {
            out += char(c);
            continue;
        }
        // Joins the low 5 bits of the first byte and the low 6 of the second. "С" is D0 A1: 0x400
        // | 0x21 = 0x421, written as 0xC0 + 0x11 = 0xD1. Ё and ё lie outside the run from А to я
        // in both encodings and get their own codes.
        const unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(in[++i]) & 0x3F);
        out += code == 0x401 ? char(0xA8) : code == 0x451 ? char(0xB8) : char(0xC0 + (code - 0x410));
    }
    return out;
}

// Runs in two passes: the first splits the file into documents and the second checks them all, so
// a single bad document fails the whole statement before the host has seen any row. On failure
// orders may hold a partial result, which bankOpen clears.
MRL_HRESULT Import::read()
{
    std::FILE *file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return fail("Не удалось открыть файл выписки " + fileName);
    // Closes the file on each of the early returns below.
    struct Closer {
        std::FILE *f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    // Windows-1251 unless the file starts with the UTF-8 mark (which no
    // header overrules) or its header says "Кодировка=UTF-8".
    bool utf8 = false;
    // Remembers that the UTF-8 mark was seen, so that a header line naming another encoding can't
    // switch it off.
    bool marked = false;
    bool sawSectionInOtherEncoding = false;
    // The same 14 letters take 28 bytes in UTF-8 and 14 in Windows-1251, so the search below needs
    // a separate pattern and length for each encoding.
    const std::string sectionCp1251 = utf8ToCp1251(kSectionUtf8);
    // Points into orders, whose elements may move when it grows; it is set anew right after each
    // emplace_back. Null between documents.
    Order *current = nullptr;
    std::string raw;
    long lineNumber = 0;
    char buffer[16384];
    // The unread part of buffer is from at to have. It outlives one line, since a block usually
    // holds several lines and a line may span blocks.
    size_t have = 0, at = 0;
    bool end = false;
    for (;;) {
        // The next line into Raw, without its '\n'.
        raw.clear();
        // Tells an empty line from the end of the file: raw is empty in both cases. A last line
        // without '\n' still counts as a line.
        bool got = false;
        for (;;) {
            if (at == have) {
                if (end)
                    break;
                have = std::fread(buffer, 1, sizeof buffer, file);
                at = 0;
                // A read error also ends here with 0 bytes; ferror after the loop tells the two
                // apart.
                if (have == 0) {
                    end = true;
                    break;
                }
            }
            got = true;
            const char *start = buffer + at;
            const void *nl = std::memchr(start, '\n', have - at);
            const size_t take = nl ? size_t(static_cast<const char *>(nl) - start) : have - at;
            // Checked before appending, so raw never grows past the limit. A line of exactly 65536
            // bytes passes, one byte more fails. The number reported is lineNumber + 1 because the
            // counter moves only once the line is complete.
            if (raw.size() + take > kMaxLineBytes)
                return fail("Строка " + std::to_string(lineNumber + 1) + " файла " + fileName + " длиннее "
                            + std::to_string(kMaxLineBytes) + " байт: это не выписка в формате 1CClientBankExchange");
            raw.append(start, take);
            // Steps over the '\n' too, but only when one was found in this block.
            at += take + (nl ? 1 : 0);
            if (nl)
                break;
        }
        if (!got)
            break;
        ++lineNumber;
        // The mark has to go before the line is compared with the format's name, or a UTF-8
        // statement would be refused.
        if (lineNumber == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            raw.erase(0, 3);
            utf8 = marked = true;
        }
        // Decoding comes line by line with the encoding known so far, which lets the header change
        // it for the lines that follow. trim also drops the '\r' of Windows line ends.
        const std::string line = trim(utf8 ? raw : cp1251ToUtf8(raw));
        if (lineNumber == 1) {
            if (line != "1CClientBankExchange")
                return fail("Файл " + fileName + " не является выпиской в формате 1CClientBankExchange");
            continue;
        }
        // Splits at the first '=' only, so "НазначениеПлатежа=Счет=5" keeps the value "Счет=5".
        // Without '=' the whole line is the key, which is how the end of a document is matched.
        const auto eq = line.find('=');
        const std::string key = trim(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        // The header names its encoding before the first document; read in
        // Windows-1251, an UTF-8 header line is known by its bytes.
        const std::string rawLine = trim(raw);
        const bool encodingLine = key == "Кодировка" || rawLine.compare(0, sizeof kEncodingUtf8 - 1, kEncodingUtf8) == 0;
        // Once a document has been started the encoding is settled, and such a line no longer
        // changes it.
        if (encodingLine && !current && orders.empty()) {
            // Taken from the raw bytes, since the names compared are ASCII and look the same in
            // both encodings.
            const std::string named = trim(rawLine.substr(rawLine.find('=') + 1));
            utf8 = marked || named == "UTF-8" || named == "UTF8";
        } else if (key == kSectionUtf8) {
            // A new section starts a new document even when the previous one had no closing line.
            orders.emplace_back();
            current = &orders.back();
            current->line = lineNumber;
        } else if (key == "КонецДокумента") {
            current = nullptr;
        } else if (current && eq != std::string::npos) {
            // A key repeated in one document keeps its last value and that value's line. Lines
            // outside a document don't get here, because current is null.
            current->fields[key] = value;
            current->lines[key] = lineNumber;
        } else if (raw.compare(0, utf8 ? sectionCp1251.size() : sizeof kSectionUtf8 - 1,
                               utf8 ? sectionCp1251 : std::string(kSectionUtf8))
                   == 0) {
            // Only a hint for the message after the loop: the section's name was found in the
            // bytes of the encoding not in use.
            sawSectionInOtherEncoding = true;
        }
    }
    if (std::ferror(file))
        return fail("Ошибка чтения файла выписки " + fileName);
    // Without this check, a statement read in the wrong encoding would look like one with no
    // documents at all.
    if (orders.empty() && sawSectionInOtherEncoding)
        return fail(std::string("В выписке ") + fileName + " не прочитано ни одного документа в кодировке "
                    + (utf8 ? "UTF-8" : "Windows-1251") + ", а в кодировке " + (utf8 ? "Windows-1251" : "UTF-8")
                    + " документы в ней есть: укажите в её заголовке строку \"Кодировка="
                    + (utf8 ? "Windows" : "UTF-8") + "\"");
    // Documents are numbered from 1 in messages, in file order.
    int index = 0;
    for (Order &o : orders) {
        ++index;
        const std::string where = "документе " + std::to_string(index);
        for (const char *key : {"Номер", "Дата", "Сумма", "ПлательщикСчет", "ПолучательСчет"})
            if (o.get(key).empty())
                return fail(std::string("В ") + where + " (строка " + std::to_string(o.line) + ") нет поля " + key);
        // Fills date and sum of the stored document, which is why the loop takes it by reference.
        if (!parseDate(o.get("Дата"), o.date))
            return fail("Неверная дата \"" + o.get("Дата") + "\" в " + where + " (строка "
                        + std::to_string(o.lineOf("Дата")) + ")");
        // Called without rounding, so a fifth decimal or a minus sign is an error here.
        if (!parseSum(o.get("Сумма"), o.sum))
            return fail("Неверная сумма \"" + o.get("Сумма") + "\" в " + where + " (строка "
                        + std::to_string(o.lineOf("Сумма")) + ")");
    }
    return MRL_S_OK;
}

// May be called again: it drops the earlier documents and starts from the first. The flag open is
// set only by a complete, checked read; the reason for a failure is already in lastError.
MRL_HRESULT bankOpen(IMrlClientBankImport *p, intptr_t)
{
    Import *o = ownerOf<Import>(p);
    o->orders.clear();
    o->next = 0;
    const MRL_HRESULT hr = o->read();
    if (MRL_FAILED(hr))
        o->orders.clear();
    o->open = !MRL_FAILED(hr);
    return hr;
}

// Fails before a successful bankOpen and after bankClose, so a host can't mistake an unopened
// statement for an empty one.
MRL_HRESULT bankEof(IMrlClientBankImport *p, int32_t *eof)
{
    Import *o = ownerOf<Import>(p);
    if (!eof)
        return MRL_E_POINTER;
    if (!o->open)
        return o->fail("Выписка не открыта");
    *eof = o->next >= o->orders.size() ? 1 : 0;
    return MRL_S_OK;
}

// Hands one document to the row through its setters. Missing optional fields arrive as empty
// strings, not as null.
MRL_HRESULT bankReadRow(IMrlClientBankImport *p, IMrlClientBankRow *row)
{
    Import *o = ownerOf<Import>(p);
    if (!row)
        return MRL_E_POINTER;
    if (!o->open || o->next >= o->orders.size())
        return o->fail("В выписке больше нет документов");
    // The index moves on before any setter runs, so a document is given out once; only a new
    // bankOpen goes back to it.
    const Order &d = o->orders[o->next++];
    const IMrlClientBankRowVtbl *v = row->vtbl;
    // The string lives only until the end of this statement, here and in the calls below, so its
    // pointer is valid only during the call.
    v->SetNumber(row, d.get("Номер").c_str());
    v->SetDate(row, d.date);
    v->SetSum(row, d.sum);
    v->SetPayerInn(row, d.get("ПлательщикИНН").c_str());
    // The numbered field wins when it is filled; otherwise the plain one is used.
    v->SetPayerName(row, d.firstOf("Плательщик1", "Плательщик").c_str());
    v->SetPayerAccount(row, d.get("ПлательщикСчет").c_str());
    v->SetPayerBank(row, d.get("ПлательщикБанк1").c_str());
    v->SetPayerBik(row, d.get("ПлательщикБИК").c_str());
    v->SetPayerCorrAccount(row, d.get("ПлательщикКорсчет").c_str());
    v->SetPayerKpp(row, d.get("ПлательщикКПП").c_str());
    v->SetReceiverKpp(row, d.get("ПолучательКПП").c_str());
    v->SetReceiverBank(row, d.get("ПолучательБанк1").c_str());
    v->SetReceiverBik(row, d.get("ПолучательБИК").c_str());
    v->SetReceiverCorrAccount(row, d.get("ПолучательКорсчет").c_str());
    v->SetReceiverInn(row, d.get("ПолучательИНН").c_str());
    v->SetReceiverName(row, d.firstOf("Получатель1", "Получатель").c_str());
    v->SetReceiverAccount(row, d.get("ПолучательСчет").c_str());
    v->SetPurpose(row, d.get("НазначениеПлатежа").c_str());
    v->SetPriority(row, d.get("Очередность").c_str());
    v->SetTerm(row, d.get("СрокПлатежа").c_str());
    // atoi turns an empty or non-numeric text into 0, so only a number equal to 1, such as "1" or
    // "01", sets the kind to 1.
    v->SetKind(row, std::atoi(d.get("ВидОплаты").c_str()) == 1 ? 1 : 0);
    return MRL_S_OK;
}

// Holds its slot in the table, so that bankClose stays in the place the interface gives it.
MRL_HRESULT bankReserved(IMrlClientBankImport *)
{
    return MRL_E_NOTIMPL;
}

// The documents stay in memory until the next bankOpen or the object's end, but open = false stops
// both reading methods.
MRL_HRESULT bankClose(IMrlClientBankImport *p)
{
    ownerOf<Import>(p)->open = false;
    return MRL_S_OK;
}

// The payments of the register are in A_UPS of the host's connection.
MRL_HRESULT processTotals(IMrlAddInProcessing *p, intptr_t, IMrlAddInHostInfo *host, IMrlNumberSource *number,
                          IMrlNamedParams *)
{
    Import *o = ownerOf<Import>(p);
    if (!host)
        return MRL_E_POINTER;
    char count[64] = "", sum[64] = "";
    const MRL_HRESULT a = host->vtbl->QueryValue(host, "SELECT COUNT(*) FROM A_UPS", 0, nullptr, nullptr, count,
                                                 int32_t(sizeof count));
    // After a failed query the buffer is used as the text of the error, here and in the other
    // queries.
    if (MRL_FAILED(a))
        return o->fail(std::string("Не прочитаны платежи реестра: ") + count);
    // SUM over no rows is NULL in SQL; COALESCE turns it into 0, so an empty selection still gives
    // a number to show.
    const MRL_HRESULT b = host->vtbl->QueryValue(
        host, "SELECT COALESCE(SUM(SUM_POR), 0) FROM SCL_PLAT WHERE UNICUM_PLT IN (SELECT UP FROM A_UPS)", 0, nullptr,
        nullptr, sum, int32_t(sizeof sum));
    if (MRL_FAILED(b))
        return o->fail(std::string("Не прочитаны суммы платежей: ") + sum);
    // Stays 0 when there is no number source, and the line about the current payment is then left
    // out.
    int32_t current = 0;
    if (number)
        number->vtbl->NextNumber(number, &current);
    std::string text = std::string("Платежей в отборе: ") + count + ", на сумму " + sum;
    if (current > 0)
        text += "\nТекущий платеж: " + std::to_string(current);
    host->vtbl->Inform(host, text.c_str());
    return MRL_S_OK;
}

// The contacts and open tasks of the host's user, through the host's
// queries alone.
MRL_HRESULT runSummary(IMrlSimpleAddIn *p, intptr_t, IMrlAddInHostInfo *host, IMrlNamedParams *)
{
    Import *o = ownerOf<Import>(p);
    if (!host)
        return MRL_E_POINTER;
    char info[512] = "";
    host->vtbl->GetConnectionInfo(host, info, int32_t(sizeof info));
    std::string login = info;
    // Keeps what follows the last tab: "a\tb\tivan" gives "ivan". A text without tabs is taken
    // whole.
    login = login.substr(login.rfind('\t') == std::string::npos ? 0 : login.rfind('\t') + 1);
    // Names and values are matched by position. The value points into login, which must not change
    // until both queries are done.
    const char *names[] = {"login"};
    const char *values[] = {login.c_str()};
    char contacts[64] = "", tasks[64] = "";
    if (MRL_FAILED(host->vtbl->QueryValue(host,
                                          "SELECT COUNT(*) FROM CRM_CONTACTS JOIN CRM_USERS ON US_ID = CN_CREATE_US_ID"
                                          " WHERE US_LOGIN = :login",
                                          1, names, values, contacts, int32_t(sizeof contacts))))
        return o->fail(std::string("Не прочитаны контакты: ") + contacts);
    // (1 = 0) is false in SQL, so tasks with the flag set are left out; runAction sets the same
    // flag with (1 = 1).
    if (MRL_FAILED(host->vtbl->QueryValue(host,
                                          "SELECT COUNT(*) FROM CRM_TASKS JOIN CRM_USERS ON US_ID = TSK_FOR_US_ID"
                                          " WHERE US_LOGIN = :login AND TSK_HISTORY = (1 = 0)",
                                          1, names, values, tasks, int32_t(sizeof tasks))))
        return o->fail(std::string("Не прочитаны задачи: ") + tasks);
    const std::string text = "Пользователь " + login + ": контактов " + contacts + ", невыполненных задач " + tasks;
    host->vtbl->Inform(host, text.c_str());
    return MRL_S_OK;
}

// Fills the slot before runAction in the action's table.
MRL_HRESULT actionReserved(IMrlAddInAction *)
{
    return MRL_E_NOTIMPL;
}

// The sample program action: closes the given tasks when the company's
// parameter CloseTasks is "Да" and tells how many it closed under the
// title SummaryTitle. A parameter not configured fails the action, and
// the host keeps none of the closings.
MRL_HRESULT runAction(IMrlAddInAction *p, intptr_t, IMrlAddInHostInfo *host, const int32_t *ids, int32_t count,
                      IMrlNamedParams *params)
{
    Import *o = ownerOf<Import>(p);
    // A null ids is accepted only with a count of zero or less, when the loop below never reads
    // it.
    if (!host || !params || (count > 0 && !ids))
        return MRL_E_POINTER;
    char close[256] = "";
    if (MRL_FAILED(params->vtbl->GetParam(params, "CloseTasks", close, int32_t(sizeof close))))
        return o->fail(close);
    int closed = 0;
    // With any answer but "Да" the loop does not run at all, and the message still appears:
    // "закрыто задач 0 из 3" for three tasks.
    for (int32_t i = 0; i < count && std::string(close) == "Да"; ++i) {
        const std::string id = std::to_string(ids[i]);
        const char *names[] = {"id"};
        const char *values[] = {id.c_str()};
        char answer[64] = "";
        if (MRL_FAILED(host->vtbl->QueryValue(host, "UPDATE CRM_TASKS SET TSK_HISTORY = (1 = 1) WHERE TSK_ID = :id", 1,
                                              names, values, answer, int32_t(sizeof answer))))
            return o->fail(std::string("Задача не закрыта: ") + answer);
        ++closed;
    }
    char title[256] = "";
    if (MRL_FAILED(params->vtbl->GetParam(params, "SummaryTitle", title, int32_t(sizeof title))))
        return o->fail(title);
    const std::string text = std::string(title) + ": закрыто задач " + std::to_string(closed) + " из " + std::to_string(count);
    host->vtbl->Inform(host, text.c_str());
    return MRL_S_OK;
}

// The tables are positional: entries must follow the order of the header's structure, with the
// three shared reference functions first. A new method goes in the slot the header gives it.
const IMrlAddInLibraryVtbl kLibraryVtbl = {&queryInterface<Import, IMrlAddInLibrary>, &addRef<Import, IMrlAddInLibrary>,
                                           &release<Import, IMrlAddInLibrary>, &enumerate, &initialize};
const IMrlClientBankImportVtbl kBankVtbl = {&queryInterface<Import, IMrlClientBankImport>,
                                            &addRef<Import, IMrlClientBankImport>,
                                            &release<Import, IMrlClientBankImport>,
                                            &bankReadRow,
                                            &bankOpen,
                                            &bankEof,
                                            &bankReserved,
                                            &bankClose};
const IMrlAddInErrorVtbl kErrorVtbl = errorVtbl<Import>();
const IMrlAddInProcessingVtbl kProcessingVtbl = {&queryInterface<Import, IMrlAddInProcessing>,
                                                 &addRef<Import, IMrlAddInProcessing>, &release<Import, IMrlAddInProcessing>,
                                                 &processTotals};
const IMrlSimpleAddInVtbl kSimpleVtbl = {&queryInterface<Import, IMrlSimpleAddIn>, &addRef<Import, IMrlSimpleAddIn>,
                                         &release<Import, IMrlSimpleAddIn>, &runSummary};
const IMrlAddInActionVtbl kActionVtbl = {&queryInterface<Import, IMrlAddInAction>, &addRef<Import, IMrlAddInAction>,
                                         &release<Import, IMrlAddInAction>, &actionReserved, &runAction};

// Defined down here because it needs the tables, and they need the functions that work on a
// complete Import. Each Face gets its own table and the same owner.
Import::Import()
    : library{{&kLibraryVtbl}, this}, bank{{&kBankVtbl}, this}, error{{&kErrorVtbl}, this},
      processing{{&kProcessingVtbl}, this}, simple{{&kSimpleVtbl}, this}, action{{&kActionVtbl}, this}
{
}

} // namespace

extern "C" {

// Affects only later calls of initialize, since a file name already joined keeps its old folder.
// Null clears the folder.
__attribute__((visibility("default"))) void SetAppDir(const char *folder)
{
    g_appDir = folder ? folder : "";
}

// The first interface asked for must be one that needs no role yet: library, bank, error or the
// unknown one. The others are refused at this point because no object has been initialized.
__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid,
                                                                      void **out)
{
    return newLibraryObject<Import>(clsid, iid, out);
}
}
