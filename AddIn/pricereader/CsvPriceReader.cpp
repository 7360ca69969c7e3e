// Our price reader: a supplier's price list as a CSV file (fields apart by
// ";" or ",", quotes as in RFC 4180, a quoted field may hold line breaks)
// or as the first sheet of an Excel book, one product a row, read by the
// import's column layout a row at a time, so a file of any length takes
// little memory. Its three add-ins differ by the file: init data "cp1251"
// or "utf-8" (a byte-order mark passed over) for CSV, "xlsx" for a book
// (.xls too), then as PriceRows.h gives. A row it cannot take stops the
// import with the row and column named; the host then saves nothing.

#include "AddIn/pricereader/CsvFields.h"
#include "AddIn/pricereader/PriceRows.h"
#include "platform/base/Errors.h"
#include "platform/office/SheetReader.h"

#include <memory>

#include <atomic>
#include <cstring>
#include <fstream>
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

using mrl::addin::SplitCsvFields;

struct Reader;

template <class I>
using Face = AddInFace<Reader, I>;

struct Reader {
    Face<IMrlAddInLibrary> library;
    Face<IMrlPriceReader> reader;
    Face<IMrlAddInError> error;
    std::atomic<int> refs{1};
    bool cp1251 = false;
    PriceInit init;
    std::string lastError;
    std::ifstream in;
    // The next record not yet handed on, read ahead for the end test.
    std::string pending;
    bool havePending = false;
    long line = 0;        // the file's line the pending record starts on
    long nextLine = 1;    // the line the next read starts on
    PriceLayout layout;
    char separator = ';';
    // A book instead of a CSV file; its next row read ahead as text.
    std::unique_ptr<mrl::office::SheetRowStream> sheet;
    std::vector<std::string> sheetRow, handed;
    size_t width = 0; // of the layout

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
    // The next non-empty record into Pending; a quoted field runs on over
    // line breaks.
    void readAhead()
    {
        havePending = false;
        if (sheet) {
            int row = 0;
            std::vector<QVariant> cells;
            while (sheet->next(row, cells)) {
                if (row + 1 < init.firstRow)
                    continue;
                line = row + 1;
                // A book keeps no cells after a row's last value: they are empty, not missing.
                sheetRow.resize(std::max(cells.size(), width));
                for (size_t i = 0; i < sheetRow.size(); ++i) {
                    const QVariant *v = i < cells.size() ? &cells[i] : nullptr;
                    if (!v || v->isNull())
                        sheetRow[i].clear();
                    else if (v->typeId() == QMetaType::Double)
                        sheetRow[i] = mrl::office::SheetNumberText(v->toDouble()).toStdString();
                    else
                        sheetRow[i] = v->toString().toStdString();
                }
                havePending = true;
                return;
            }
            return;
        }
        for (std::string text; std::getline(in, text);) {
            line = nextLine++;
            while (std::count(text.begin(), text.end(), '"') % 2 != 0) {
                std::string more;
                if (!std::getline(in, more))
                    break;
                ++nextLine;
                text += '\n' + more;
            }
            if (line < init.firstRow || trim(text).empty())
                continue;
            pending = std::move(text);
            havePending = true;
            return;
        }
    }
    MRL_HRESULT open(IMrlPriceOptions *options);
    MRL_HRESULT readRow(IMrlRowImporter *importer);
};

const char kCp1251[] = "cp1251";
const char kUtf8[] = "utf-8";
const char kXlsx[] = "xlsx";

MRL_HRESULT enumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    host->vtbl->Announce(host, "Прайс-лист CSV (Windows-1251)", 0, &MRL_TYPE_PRICE_IMPORT, kCp1251, int32_t(sizeof kCp1251 - 1));
    host->vtbl->Announce(host, "Прайс-лист CSV (UTF-8)", 0, &MRL_TYPE_PRICE_IMPORT, kUtf8, int32_t(sizeof kUtf8 - 1));
    host->vtbl->Announce(host, "Прайс-лист Excel", 0, &MRL_TYPE_PRICE_IMPORT, kXlsx, int32_t(sizeof kXlsx - 1));
    return MRL_S_OK;
}

MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    Reader *o = ownerOf<Reader>(p);
    if (const std::string bad = o->init.parse(data && size > 0 ? std::string(static_cast<const char *>(data), size_t(size)) : std::string());
        !bad.empty())
        return o->fail(bad);
    if (o->init.kind != kCp1251 && o->init.kind != kUtf8 && o->init.kind != kXlsx)
        return o->fail("Кодировка прайс-листа должна быть cp1251 или utf-8, или прайс-лист - книга Excel (xlsx)");
    o->cp1251 = o->init.kind == kCp1251;
    return MRL_S_OK;
}

MRL_HRESULT Reader::open(IMrlPriceOptions *options)
{
    std::string path;
    if (const std::string bad = layout.read(options, path); !bad.empty())
        return fail(bad);
    width = layout.width();
    line = 0;
    nextLine = 1;
    if (init.kind == kXlsx) {
        try {
            sheet = std::make_unique<mrl::office::SheetRowStream>(QString::fromStdString(path));
            readAhead();
        } catch (const mrl::Error &e) {
            return fail(e.message().toStdString());
        }
        return MRL_S_OK;
    }
    in.close();
    in.clear();
    in.open(path, std::ios::binary);
    if (!in)
        return fail("Не могу открыть прайс-лист " + path);
    line = 0;
    nextLine = 1;
    readAhead();
    static const std::string bom = "\xEF\xBB\xBF";
    if (havePending && pending.compare(0, bom.size(), bom) == 0) {
        if (cp1251)
            return fail("Прайс-лист " + path + " в кодировке UTF-8, а в настройке импорта cp1251");
        pending.erase(0, bom.size());
    }
    // ";" when the first line has one (a decimal comma is common), else ",".
    separator = init.separator ? init.separator : havePending && pending.find(';') == std::string::npos ? ',' : ';';
    return MRL_S_OK;
}

MRL_HRESULT Reader::readRow(IMrlRowImporter *importer)
{
    if (!havePending)
        return MRL_S_OK;
    const std::string where = "Строка " + std::to_string(line);
    if (sheet) {
        // The row handed on; the next one read into the other's strings.
        std::vector<std::string> &fields = handed;
        fields.swap(sheetRow);
        try {
            readAhead();
        } catch (const mrl::Error &e) {
            return fail(e.message().toStdString());
        }
        if (const std::string bad = layout.hand(importer, fields, where, init.priceKind); !bad.empty())
            return fail(bad);
        return MRL_S_OK;
    }
    std::string record = std::move(pending);
    readAhead();
    if (cp1251)
        record = cp1251ToUtf8(record);
    else if (!validUtf8(record))
        return fail(where + ": текст не в кодировке UTF-8");
    if (const std::string bad = layout.hand(importer, SplitCsvFields(record, separator), where, init.priceKind); !bad.empty())
        return fail(bad);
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
    *eof = !ownerOf<Reader>(p)->havePending;
    return MRL_S_OK;
}
MRL_HRESULT priceClose(IMrlPriceReader *p)
{
    ownerOf<Reader>(p)->in.close();
    ownerOf<Reader>(p)->havePending = false;
    ownerOf<Reader>(p)->sheet.reset();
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
    return newLibraryObject<Reader>(clsid, iid, out);
}
}
