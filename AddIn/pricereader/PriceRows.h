#pragma once
// What our price readers share: the import's layout (which source column
// holds which value), the reader's init data, and one source row handed to
// the host's importer. A row the importer cannot take fails with the row
// and column named; the host then saves nothing. The standard library
// alone, as the readers use nothing but MarelAddIn.h besides their source.

#include "AddIn/MarelAddIn.h"
#include "AddIn/example/AddInSupport.h"

#include <string>
#include <vector>

namespace {

// The layout's value names as the reader hands them on.
enum Value { kArticle, kCurrency, kChainDelay, kExtra1, kDelivery = kExtra1 + 8, kName, kPerPack, kMinLot, kPrice, kValues };
const char *const kValueNames[kValues] = {"АРТИКУЛ_ПОСТАВЩИКА", "ВАЛЮТА", "ВРЕМЯ_В_ПУТИ", "ДОП1", "ДОП2", "ДОП3", "ДОП4",
                                          "ДОП5", "ДОП6", "ДОП7", "ДОП8", "ЗАДЕРЖКА_ВЫПОЛНЕНИЯ", "ИМЯ_ТОВАРА",
                                          "КОЛВО_В_УПАК", "МИН_ПАРТИЯ", "ЦЕНА"};

// The init data "<kind>|<price kind>|<separator>|<first row>": the kind of
// source ("cp1251", "utf-8", "xlsx"), the price kind the file's price is
// also recorded under, the CSV separator (";" or ","; found from the first
// line when empty) and the first row read (1 when empty).
struct PriceInit {
    std::string kind, priceKind;
    char separator = 0;
    long firstRow = 1;

    // Empty when it reads; else why not.
    std::string parse(const std::string &init)
    {
        std::vector<std::string> parts(1);
        for (char c : init)
            if (c == '|')
                parts.emplace_back();
            else
                parts.back().push_back(c);
        parts.resize(4);
        kind = trim(parts[0]);
        priceKind = trim(parts[1]);
        const std::string sep = trim(parts[2]);
        if (sep.size() > 1 || (sep.size() == 1 && sep != ";" && sep != ","))
            return "Разделитель колонок прайс-листа должен быть \";\" или \",\"";
        separator = sep.empty() ? 0 : sep[0];
        const std::string first = trim(parts[3]);
        firstRow = 1;
        if (!first.empty()) {
            if (first.size() > 7 || first.find_first_not_of("0123456789") != std::string::npos || std::stol(first) < 1)
                return "Первая строка прайс-листа должна быть числом от 1";
            firstRow = std::stol(first);
        }
        return {};
    }
};

struct PriceLayout {
    int column[kValues];

    static std::string text(IMrlPriceOptions *options, int index, bool name)
    {
        char buffer[1024] = {};
        if (name)
            options->vtbl->GetColumnName(options, index, buffer, int32_t(sizeof buffer));
        else
            options->vtbl->GetSourceName(options, buffer, int32_t(sizeof buffer));
        return buffer;
    }

    // One past the last column the layout reads.
    size_t width() const
    {
        int last = -1;
        for (int c : column)
            last = std::max(last, c);
        return size_t(last + 1);
    }

    // The layout of Options and the source's path; empty when it reads.
    std::string read(IMrlPriceOptions *options, std::string &path)
    {
        if (!options)
            return "Для чтения прайс-листа нужна раскладка колонок";
        for (int &c : column)
            c = -1;
        int32_t count = 0;
        if (MRL_FAILED(options->vtbl->GetColumnCount(options, &count)))
            return "Раскладка колонок не читается";
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            options->vtbl->GetColumnId(options, i, &id);
            const std::string name = text(options, i, true);
            for (int v = 0; v < kValues; ++v)
                if (name == kValueNames[v])
                    column[v] = id;
        }
        if (column[kArticle] < 0 || column[kPrice] < 0)
            return "В раскладке колонок нет артикула поставщика или цены";
        path = text(options, 0, false);
        return {};
    }

    // Fields (UTF-8, of the source row Where names) to the importer; empty
    // when taken, else the refusal naming the row and column.
    std::string hand(IMrlRowImporter *importer, const std::vector<std::string> &fields, const std::string &where,
                     const std::string &priceKind) const
    {
        const auto at = [&](int value) { return ", колонка " + std::to_string(column[value] + 1); };
        for (int v = 0; v < kValues; ++v)
            if (column[v] >= int(fields.size()))
                return where + at(v) + ": в строке " + std::to_string(fields.size()) + " колонок, нет значения " + kValueNames[v];
        const auto field = [&](int value) { return column[value] >= 0 ? trim(fields[size_t(column[value])]) : std::string(); };
        const std::string article = field(kArticle);
        if (article.empty())
            return where + at(kArticle) + ": пустой артикул";
        std::string failure;
        const auto money = [&](int value, int64_t &out) {
            if (!parseSum(field(value), out, true))
                failure = where + at(value) + ": «" + field(value) + "» не число";
            return failure.empty();
        };
        int64_t price = 0;
        if (!money(kPrice, price))
            return failure;
        // Everything checked before the row goes to the importer.
        // An empty amount or delay is one the row does not carry.
        const auto carried = [&](int value) { return column[value] >= 0 && !field(value).empty(); };
        int64_t amounts[2] = {};
        const int amountValues[2] = {kMinLot, kPerPack}, amountCodes[2] = {MRL_PRICE_MIN_LOT, MRL_PRICE_PER_PACK};
        for (int i = 0; i < 2; ++i)
            if (carried(amountValues[i]) && !money(amountValues[i], amounts[i]))
                return failure;
        int32_t delays[2] = {};
        const int delayValues[2] = {kDelivery, kChainDelay}, delayCodes[2] = {MRL_PRICE_DELIVERY_DELAY, MRL_PRICE_CHAIN_DELAY};
        for (int i = 0; i < 2; ++i) {
            if (!carried(delayValues[i]))
                continue;
            int64_t v = 0;
            const std::string text = field(delayValues[i]);
            if (!parseSum(text, v) || v % 10000 != 0)
                return where + at(delayValues[i]) + ": «" + text + "» не целое число";
            // The delays are kept in two bytes.
            if (v / 10000 > 32767 || v / 10000 < -32768)
                return where + at(delayValues[i]) + ": " + kValueNames[delayValues[i]] + " " + text + " больше 32767";
            delays[i] = int32_t(v / 10000);
        }
        int32_t supplier = 0;
        importer->vtbl->GetPartnerId(importer, "", &supplier);
        const std::string name = field(kName);
        // The name the host shows when it asks for the product, not yet the row's.
        importer->vtbl->SetText(importer, 0, name.c_str());
        if (MRL_FAILED(importer->vtbl->AssignProduct(importer, supplier, article.c_str(), price, field(kCurrency).c_str())))
            return where + ": строка не принята";
        // Only what the file carries: the rest keeps what is stored.
        if (column[kName] >= 0)
            importer->vtbl->SetText(importer, MRL_PRICE_NAME, name.c_str());
        for (int i = 0; i < 8; ++i)
            if (column[kExtra1 + i] >= 0)
                importer->vtbl->SetText(importer, MRL_PRICE_EXTRA1 + i, field(kExtra1 + i).c_str());
        for (int i = 0; i < 2; ++i)
            if (carried(amountValues[i]))
                importer->vtbl->SetCurrency(importer, amountCodes[i], amounts[i]);
        for (int i = 0; i < 2; ++i)
            if (carried(delayValues[i]))
                importer->vtbl->SetInteger(importer, delayCodes[i], delays[i]);
        if (!priceKind.empty())
            importer->vtbl->AddPrice(importer, priceKind.c_str(), price);
        return {};
    }
};

} // namespace
