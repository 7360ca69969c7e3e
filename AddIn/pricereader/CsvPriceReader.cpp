// Our price reader: a supplier's price list as a CSV file (fields apart by
// ";" or ",", quotes as in RFC 4180), one product a line, read by the
// import's column layout. Its two add-ins differ by the file's code page:
// init data "cp1251" or "utf-8", optionally followed by "|" and the price
// kind the file's price is also recorded under. A line it cannot take stops
// the import with the line and column named; the host then saves nothing.
// It uses nothing but the add-in header and the C++ standard library.

#include "AddIn/MarelAddIn.h"
#include "AddIn/example/AddInSupport.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {


bool validUtf8(const std::string &s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::vector<std::string> splitCsv(const std::string &line, char separator)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else if (c != '\r' && c != '\n') {
            fields.back() += c;
        }
    }
    return fields;
}

struct Reader;

template <class I>
using Face = AddInFace<Reader, I>;

// The layout's value names as the reader hands them on.
enum Value { kArticle, kCurrency, kChainDelay, kExtra1, kDelivery = kExtra1 + 8, kName, kPerPack, kMinLot, kPrice, kValues };
const char *const kValueNames[kValues] = {"АРТИКУЛ_ПОСТАВЩИКА", "ВАЛЮТА", "ВРЕМЯ_В_ПУТИ", "ДОП1", "ДОП2", "ДОП3", "ДОП4",
                                          "ДОП5", "ДОП6", "ДОП7", "ДОП8", "ЗАДЕРЖКА_ВЫПОЛНЕНИЯ", "ИМЯ_ТОВАРА",
                                          "КОЛВО_В_УПАК", "МИН_ПАРТИЯ", "ЦЕНА"};

struct Reader {
    Face<IMrlAddInLibrary> library;
    Face<IMrlPriceReader> reader;
    Face<IMrlAddInError> error;
    std::atomic<int> refs{1};
    bool cp1251 = false;
    std::string priceKind;
    std::string lastError;
    std::vector<std::string> lines;
    size_t next = 0;
    int column[kValues];
    char separator = ';';

    Reader();

    void *face(const MrlGuid *iid)
    {
        if (sameGuid(iid, MRL_IID_UNKNOWN) || sameGuid(iid, MRL_IID_ADDIN_LIBRARY))
            return &library;
        if (sameGuid(iid, MRL_IID_PRICE_READER))
            return &reader;
        if (sameGuid(iid, MRL_IID_ADDIN_ERROR))
            return &error;
        return nullptr;
    }
    MRL_HRESULT fail(const std::string &text)
    {
        lastError = text;
        return MRL_E_FAIL;
    }
    MRL_HRESULT open(IMrlPriceOptions *options);
    MRL_HRESULT readRow(IMrlRowImporter *importer);
};

const char kCp1251[] = "cp1251";
const char kUtf8[] = "utf-8";

MRL_HRESULT enumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    host->vtbl->Announce(host, "Прайс-лист CSV (Windows-1251)", 0, &MRL_TYPE_PRICE_IMPORT, kCp1251, int32_t(sizeof kCp1251 - 1));
    host->vtbl->Announce(host, "Прайс-лист CSV (UTF-8)", 0, &MRL_TYPE_PRICE_IMPORT, kUtf8, int32_t(sizeof kUtf8 - 1));
    return MRL_S_OK;
}

MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    Reader *o = ownerOf<Reader>(p);
    const std::string init = data && size > 0 ? std::string(static_cast<const char *>(data), size_t(size)) : std::string();
    const size_t bar = init.find('|');
    const std::string page = init.substr(0, bar);
    if (page != kCp1251 && page != kUtf8)
        return o->fail("Кодировка прайс-листа должна быть cp1251 или utf-8");
    o->cp1251 = page == kCp1251;
    o->priceKind = bar == std::string::npos ? std::string() : trim(init.substr(bar + 1));
    return MRL_S_OK;
}

std::string text(IMrlPriceOptions *options, int index, bool name)
{
    char buffer[1024] = {};
    if (name)
        options->vtbl->GetColumnName(options, index, buffer, int32_t(sizeof buffer));
    else
        options->vtbl->GetSourceName(options, buffer, int32_t(sizeof buffer));
    return buffer;
}

MRL_HRESULT Reader::open(IMrlPriceOptions *options)
{
    if (!options)
        return fail("Для чтения прайс-листа нужна раскладка колонок");
    for (int &c : column)
        c = -1;
    int32_t count = 0;
    if (MRL_FAILED(options->vtbl->GetColumnCount(options, &count)))
        return fail("Раскладка колонок не читается");
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        options->vtbl->GetColumnId(options, i, &id);
        const std::string name = text(options, i, true);
        for (int v = 0; v < kValues; ++v)
            if (name == kValueNames[v])
                column[v] = id;
    }
    if (column[kArticle] < 0 || column[kPrice] < 0)
        return fail("В раскладке колонок нет артикула поставщика или цены");
    const std::string path = text(options, 0, false);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("Не могу открыть прайс-лист " + path);
    lines.clear();
    next = 0;
    for (std::string line; std::getline(in, line);)
        if (!trim(line).empty())
            lines.push_back(line);
    // ";" when the first line has one (a decimal comma is common), else ",".
    separator = !lines.empty() && lines[0].find(';') == std::string::npos ? ',' : ';';
    return MRL_S_OK;
}

MRL_HRESULT Reader::readRow(IMrlRowImporter *importer)
{
    if (next >= lines.size())
        return MRL_S_OK;
    const std::string where = "Строка " + std::to_string(next + 1);
    std::string line = lines[next++];
    if (cp1251)
        line = cp1251ToUtf8(line);
    else if (!validUtf8(line))
        return fail(where + ": текст не в кодировке UTF-8");
    const std::vector<std::string> fields = splitCsv(line, separator);
    const auto field = [&](int value) { return trim(fields[size_t(column[value])]); };
    for (int v = 0; v < kValues; ++v)
        if (column[v] >= int(fields.size()))
            return fail(where + ", колонка " + std::to_string(column[v] + 1) + ": в строке " + std::to_string(fields.size())
                        + " колонок, нет значения " + kValueNames[v]);
    const std::string article = field(kArticle);
    if (article.empty())
        return fail(where + ", колонка " + std::to_string(column[kArticle] + 1) + ": пустой артикул");
    const auto money = [&](int value, int64_t &out) -> MRL_HRESULT {
        if (!parseSum(field(value), out, true))
            return fail(where + ", колонка " + std::to_string(column[value] + 1) + ": «" + field(value) + "» не число");
        return MRL_S_OK;
    };
    int64_t price = 0;
    if (MRL_FAILED(money(kPrice, price)))
        return MRL_E_FAIL;
    int32_t supplier = 0;
    importer->vtbl->GetPartnerId(importer, "", &supplier);
    const std::string name = column[kName] >= 0 ? field(kName) : std::string();
    // The name the host shows when it asks for the product, not yet the row's.
    importer->vtbl->SetText(importer, 0, name.c_str());
    const std::string currency = column[kCurrency] >= 0 ? field(kCurrency) : std::string();
    if (MRL_FAILED(importer->vtbl->AssignProduct(importer, supplier, article.c_str(), price, currency.c_str())))
        return fail(where + ": строка не принята");
    // Only what the file carries: the rest keeps what is stored.
    if (column[kName] >= 0)
        importer->vtbl->SetText(importer, MRL_PRICE_NAME, name.c_str());
    for (int i = 0; i < 8; ++i)
        if (column[kExtra1 + i] >= 0)
            importer->vtbl->SetText(importer, MRL_PRICE_EXTRA1 + i, field(kExtra1 + i).c_str());
    const struct {
        int value, code;
    } amounts[] = {{kMinLot, MRL_PRICE_MIN_LOT}, {kPerPack, MRL_PRICE_PER_PACK}}, delays[] = {{kDelivery, MRL_PRICE_DELIVERY_DELAY}, {kChainDelay, MRL_PRICE_CHAIN_DELAY}};
    for (const auto &a : amounts) {
        int64_t v = 0;
        if (column[a.value] >= 0) {
            if (MRL_FAILED(money(a.value, v)))
                return MRL_E_FAIL;
            importer->vtbl->SetCurrency(importer, a.code, v);
        }
    }
    for (const auto &d : delays) {
        int64_t v = 0;
        if (column[d.value] >= 0) {
            if (!parseSum(field(d.value), v) || v % 10000 != 0)
                return fail(where + ", колонка " + std::to_string(column[d.value] + 1) + ": «" + field(d.value) + "» не целое число");
            importer->vtbl->SetInteger(importer, d.code, int32_t(v / 10000));
        }
    }
    if (!priceKind.empty())
        importer->vtbl->AddPrice(importer, priceKind.c_str(), price);
    return MRL_S_OK;
}

MRL_HRESULT priceRead(IMrlPriceReader *p, IMrlRowImporter *importer)
{
    if (!importer)
        return MRL_E_POINTER;
    return ownerOf<Reader>(p)->readRow(importer);
}
MRL_HRESULT priceUnused(IMrlPriceReader *, int32_t *unused)
{
    if (unused)
        *unused = 0;
    return MRL_S_OK;
}
MRL_HRESULT priceOpen(IMrlPriceReader *p, intptr_t, IMrlAddInHostInfo *, IMrlPriceOptions *options)
{
    return ownerOf<Reader>(p)->open(options);
}
MRL_HRESULT priceEof(IMrlPriceReader *p, int32_t *eof)
{
    if (!eof)
        return MRL_E_POINTER;
    *eof = ownerOf<Reader>(p)->next >= ownerOf<Reader>(p)->lines.size();
    return MRL_S_OK;
}
MRL_HRESULT priceClose(IMrlPriceReader *p)
{
    ownerOf<Reader>(p)->lines.clear();
    return MRL_S_OK;
}

const IMrlAddInLibraryVtbl kLibraryVtbl = {&queryInterface<Reader, IMrlAddInLibrary>, &addRef<Reader, IMrlAddInLibrary>,
                                           &release<Reader, IMrlAddInLibrary>, &enumerate, &initialize};
const IMrlPriceReaderVtbl kReaderVtbl = {&queryInterface<Reader, IMrlPriceReader>, &addRef<Reader, IMrlPriceReader>, &release<Reader, IMrlPriceReader>,
                                         &priceRead, &priceUnused, &priceOpen, &priceEof, &priceUnused, &priceClose};
const IMrlAddInErrorVtbl kErrorVtbl = errorVtbl<Reader>();

Reader::Reader() : library{{&kLibraryVtbl}, this}, reader{{&kReaderVtbl}, this}, error{{&kErrorVtbl}, this}
{
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    if (!out)
        return MRL_E_POINTER;
    *out = nullptr;
    if (!sameGuid(clsid, MRL_CLSID_ADDIN_LIBRARY))
        return MRL_E_NOINTERFACE;
    Reader *object = new Reader;
    void *face = object->face(iid);
    if (!face) {
        delete object;
        return MRL_E_NOINTERFACE;
    }
    *out = face;
    return MRL_S_OK;
}
}
