/*
 * Converts the list of price imports to one form stream and back. WritePriceImports nests two
 * collections, the imports and within each its columns, and ReadPriceImports looks up the same
 * property names, so a name changed on one side has to change on the other. Missing properties are
 * read as defaults, while one of the wrong type raises mrl::Error and no partial list is returned.
 */
#include "client/PriceImportSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormStream.h"

namespace tvrx {

using mrl::print::FormCollectionItem;
using mrl::print::FormObject;
using mrl::print::FormProperty;
using mrl::print::FormValue;
using mrl::print::FormValueType;

const QStringList &PriceColumnNames()
{
    static const QStringList names{"АРТИКУЛ_ПОСТАВЩИКА", "ВАЛЮТА", "ВРЕМЯ_В_ПУТИ", "ДОП1", "ДОП2", "ДОП3", "ДОП4", "ДОП5",
                                   "ДОП6", "ДОП7", "ДОП8", "ЗАДЕРЖКА_ВЫПОЛНЕНИЯ", "ИМЯ_ТОВАРА", "КОЛВО_В_УПАК",
                                   "МИН_ПАРТИЯ", "ЦЕНА"};
    return names;
}

namespace {

FormProperty text(const char *name, const QString &value)
{
    return {name, FormValue::ofString(mrl::codepage::toCp1251(value))};
}

FormValue collection(QList<FormCollectionItem> items)
{
    FormValue v;
    v.type = FormValueType::Collection;
    v.items = std::move(items);
    return v;
}

// Returns a pointer into the list passed in, valid only while that list lives and is unchanged.
// With a duplicate name the first one wins; null means the property is absent.
const FormValue *find(const QList<FormProperty> &properties, const char *name)
{
    for (const FormProperty &p : properties)
        if (p.name == name)
            return &p.value;
    return nullptr;
}

// An absent property reads as an empty string, but one that is present and not a string raises the
// error.
QString textOf(const QList<FormProperty> &properties, const char *name)
{
    const FormValue *v = find(properties, name);
    if (v && !v->isString())
        throw mrl::Error(QStringLiteral("Настройка импорта прайсов повреждена: %1 не текст").arg(QLatin1String(name)));
    return v ? v->text() : QString();
}

} // namespace

QByteArray WritePriceImports(const QList<TFPPrice> &prices)
{
    QList<FormCollectionItem> items;
    for (const TFPPrice &p : prices) {
        FormCollectionItem item;
        // The bytes of initData are taken as UTF-8 text here; ReadPriceImports turns the text back
        // with toUtf8.
        item.properties = {text("SupplierName", p.supplierName), text("LibName", p.libName),
                           text("InitData", QString::fromUtf8(p.initData)), text("PrgName", p.prgName),
                           text("SourceName", p.sourceName)};
        QList<FormCollectionItem> columns;
        for (const auto &c : p.columns) {
            FormCollectionItem column;
            column.properties = {{"ColumnID", FormValue::ofInteger(c.first)}, text("Name", c.second)};
            columns << column;
        }
        item.properties.append({"Columns", collection(columns)});
        items << item;
    }
    FormObject root;
    root.className = "THostComponent";
    root.properties = {{"Prices", collection(items)}};
    return mrl::print::writeFormStream(root);
}

QList<TFPPrice> ReadPriceImports(const QByteArray &stream)
{
    QList<TFPPrice> prices;
    // An empty stream returns here without reaching the parser and gives the same result as a
    // stream with no Prices property: an empty list.
    if (stream.isEmpty())
        return prices;
    const FormObject root = mrl::print::readFormStream(stream);
    const FormValue *list = find(root.properties, "Prices");
    if (!list)
        return prices;
    if (list->type != FormValueType::Collection)
        throw mrl::Error(QStringLiteral("Настройка импорта прайсов повреждена: Prices не коллекция"));
    for (const FormCollectionItem &item : list->items) {
        TFPPrice p;
        p.supplierName = textOf(item.properties, "SupplierName");
        p.libName = textOf(item.properties, "LibName");
        p.initData = textOf(item.properties, "InitData").toUtf8();
        p.prgName = textOf(item.properties, "PrgName");
        p.sourceName = textOf(item.properties, "SourceName");
        if (const FormValue *columns = find(item.properties, "Columns")) {
            if (columns->type != FormValueType::Collection)
                throw mrl::Error(QStringLiteral("Настройка импорта прайсов повреждена: Columns не коллекция"));
            for (const FormCollectionItem &c : columns->items) {
                const FormValue *id = find(c.properties, "ColumnID");
                // The range test counts on Int8 to Int32 standing next to each other in the enum;
                // Int64 is tested on its own. An absent ColumnID passes and becomes column 0
                // below.
                if (id && (id->type < FormValueType::Int8 || id->type > FormValueType::Int32) && id->type != FormValueType::Int64)
                    throw mrl::Error(QStringLiteral("Настройка импорта прайсов повреждена: ColumnID не число"));
                p.columns.append({id ? int(id->integer) : 0, textOf(c.properties, "Name")});
            }
        }
        prices << p;
    }
    return prices;
}

} // namespace tvrx
