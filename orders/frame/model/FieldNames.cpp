/*
 * Keeps the captions, visibility and order of the columns of the order tables, as a map of tables
 * and their fields that is stored in the configuration as component text. Loading parses the
 * stored text into the map and then AddDefaults fills in the tables and fields it lacks from the
 * built-in list, so stored settings win over built-in ones. Properties the reader does not
 * recognise are carried along and written back on saving. GetDataTableFieldMap loads the map once
 * and shares that one object with its callers.
 */
#include "orders/frame/model/FieldNames.h"

#include "AddIn/AddInConfigBlob.h"
#include "orders/frame/model/ComponentStreams.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"

#include <utility>

namespace orders {

namespace {

using schema::CtProperty;
using schema::CtValue;

// One built-in table. The texts are UTF-8 literals and must be read with fromUtf8.
struct KnownTable {
    const char *phisName;
    // The table's title, where %s gives way to the edit name; a title without %s ignores it.
    const char *format;
    bool fixed;
    // The edit name a table gets when AddDefaults creates it; a table already in the map keeps its
    // own.
    const char *editName;
    // Physical name and caption of each field; missing fields join the map in this order.
    std::vector<std::pair<const char *, const char *>> fields;
};

// Built at the first call and kept for the program's life, so the pointers knownTable returns stay
// valid.
const std::vector<KnownTable> &knownTables()
{
    static const std::vector<KnownTable> tables = {
        {"bof_headers", "Заявка %s", false, "покупателя",
         {{"bof_dopnomer", "Доп.номер"}, {"bof_accepted", "Одобрен"}, {"bof_date", "Дата"}, {"bof_sum", "Сумма"},
          {"name_user", "Для кого"}, {"bof_cod_valut", "Валюта"}, {"bof_sum_valut", "Вал сумма"},
          {"bof_description", "Описание"}, {"us_name", "Менеджер"}, {"bof_stage_id", "Этап договора"},
          {"bof_createdate", "Дата создания"}, {"bof_updatedate", "Дата коррекции"}}},
        {"bof_products", "товары заявки %s", true, "",
         {{"pr_articul", "Артикул"}, {"pr_name", "Наименование"}, {"bpd_amount", "Количество"},
          {"arrived", "Прибыло"}, {"bpd_completed", "Состояние"}, {"bpd_deliverydate", "План. дата доставки"},
          {"bpd_sum", "Сумма руб."}, {"bpd_sum_valut", "Сумма вал."}, {"bpd_price", "Цена руб."},
          {"bpd_val_price", "Вал. цена"}}},
        {"offer_state", "Состояние заявки", true, "",
         {{"pr_articul", "Артикул"}, {"amount", "Кол-во"}, {"suo_id", "Заказ"}, {"par_nuser", "Кр.имя"},
          {"name_user", "Поставщик"}, {"soa_deliverydate", "План дата отгрузки"}, {"sde_invoice_num", "№ счета"},
          {"sde_invoice_date", "Дата счета"}, {"swb_arrival_date", "Дата прибытия"},
          {"swb_plan_arrival_date", "План дата прибытия"}, {"swb_id", "Посылка"}, {"swb_stepname", "Этап"},
          {"swb_stepdate", "Дата этапа"}}},
        {"su_orders", "Заказ %s", false, "поставщику",
         {{"suo_id", "№ заказа"}, {"suo_dopnomer", "Доп.номер"}, {"suo_date", "Дата"}, {"suo_sum", "Сумма"},
          {"name_user", "Поставщик"}, {"sop_amount", "Заказ. кол-во"}, {"soa_amount_accepted", "Утв. кол-во"},
          {"suo_waiting", "Ожидание"}, {"suo_sum_valut", "Валютная сумма"}, {"suo_cod_valut", "Валюта"},
          {"suo_accepted", "Одобрено"}, {"suo_description", "Описание"}, {"suo_createdate", "Дата создания"},
          {"suo_updatedate", "Дата коррекции"}, {"st_number", "Этап договора"}}},
        {"orders_products", "товары заказа", true, "",
         {{"pr_articul", "Артикул"}, {"pr_name", "Наименование"}, {"sop_amount", "Кол-во"},
          {"soa_amount", "Подтв-но"}, {"sop_deliverydate", "План. дата дост."}, {"sop_sum", "Сумма"},
          {"sop_sum_valut", "Вал.сумма"}, {"soa_sum", "Подт.сумма"}, {"sop_price", "Цена руб."},
          {"sop_valprice", "Цена вал."}, {"soa_price", "Подт.цена"}}},
        {"acceptedOrders", "Подтвержденный заказ %s", false, "",
         {{"suo_id", "№ П.заказа"}, {"suo_date", "Дата заказа"}, {"name_user", "Поставщик"}, {"soa_amount", "Кол-во"},
          {"sdi_amount", "Кол-во отгружено"}, {"suo_sum", "Сумма"}, {"suo_createdate", "Дата создания"},
          {"suo_updatedate", "Дата коррекции"}, {"suo_cod_valut", "Валюта"}, {"suo_sum_valut", "Вал сумма"},
          {"suo_description", "Описание"}}},
        {"scm_waybill", "Посылка %s", false, "",
         {{"swb_stepname", "Этап"}, {"swb_stepdate", "Дата зтапа"}, {"swb_car_doc_id", "№ ж.д. накладной"},
          {"swb_car_id", "№ вагона"}, {"swb_delivery_condition", "Условия поставки"},
          {"swb_transport_tariff", "Транспортный тариф"}}},
        {"waybill_products", "товары посылки", true, "",
         {{"pr_name", "Наименование"}, {"sdp_sum", "Сумма руб."}, {"pr_articul", "Артикул"},
          {"sdp_amount", "Кол-во по факт"}, {"sdp_amount2", "Кол-во по док"}, {"sdp_certnum", "Серт"},
          {"sdp_certdate", "Дата серт"}, {"sdp_certorg", "Выд серт"}, {"sdp_sum_val", "Сумма вал"},
          {"sde_invoice_num", "№ счета поставщика"}, {"sde_invoice_date", "Дата счета поставщика"},
          {"name_user", "Поставщик"}}},
    };
    return tables;
}

const KnownTable *knownTable(const QString &phisName)
{
    for (const auto &t : knownTables())
        if (phisName.compare(QString::fromUtf8(t.phisName), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Takes a bare identifier as well as a text value. Like the readers below, it raises an error with
// the line and the property's name on another kind, which ends the reading of the whole map.
QString textOf(const CtProperty &p)
{
    if (p.value.kind != CtValue::Text && p.value.kind != CtValue::Identifier)
        throw mrl::Error(QStringLiteral("строка %1: свойство %2 не текст").arg(p.line).arg(p.name));
    return p.value.text;
}

// Only the identifiers True and False count, in any case; a text value or a number is refused.
bool boolOf(const CtProperty &p)
{
    if (p.value.kind == CtValue::Identifier) {
        if (p.value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (p.value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw mrl::Error(QStringLiteral("строка %1: свойство %2 не логическое").arg(p.line).arg(p.name));
}

int intOf(const CtProperty &p)
{
    if (p.value.kind != CtValue::Integer)
        throw mrl::Error(QStringLiteral("строка %1: свойство %2 не число").arg(p.line).arg(p.name));
    return int(p.value.integer);
}

const std::vector<std::vector<CtProperty>> &itemsOf(const CtProperty &p)
{
    if (p.value.kind != CtValue::Collection)
        throw mrl::Error(QStringLiteral("строка %1: свойство %2 не коллекция").arg(p.line).arg(p.name));
    return p.value.items;
}

bool is(const CtProperty &p, const char *name)
{
    return p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A property missing from the item leaves the field's initial value, and of a repeated one the
// last counts. Unrecognised ones are kept in their order for ToText.
TFieldInfo readField(const std::vector<CtProperty> &item)
{
    TFieldInfo f;
    for (const auto &p : item) {
        if (is(p, "PhisName"))
            f.PhisName = textOf(p);
        else if (is(p, "Visible"))
            f.Visible = boolOf(p);
        else if (is(p, "DisplayName"))
            f.DisplayName = textOf(p);
        else if (is(p, "DisplayIndex"))
            f.DisplayIndex = intOf(p);
        else
            f.unknown.push_back(p);
    }
    return f;
}

// Depends on the order of the properties: a DisplayName met before PhisName marks the older form.
// For example DisplayName, then PhisName "bof_headers" gives the edit name "покупателя", which an
// EditName further on replaces.
TableInfo readTable(const std::vector<CtProperty> &item)
{
    TableInfo t;
    bool olderNameFirst = false;
    for (const auto &p : item) {
        if (is(p, "PhisName")) {
            t.PhisName = textOf(p);
            // An older map named the table before its physical name; those
            // two tables then took their usual words.
            if (olderNameFirst) {
                if (t.PhisName == QLatin1String("bof_headers"))
                    t.EditName = QStringLiteral("покупателя");
                else if (t.PhisName == QLatin1String("su_orders"))
                    t.EditName = QStringLiteral("поставщику");
            }
        } else if (is(p, "Fields")) {
            for (const auto &f : itemsOf(p))
                t.Fields.push_back(readField(f));
        } else if (is(p, "EditName")) {
            t.EditName = textOf(p);
        } else if (is(p, "DisplayName")) {
            // Read only to check that it is text. The value is dropped and not kept as unknown,
            // because the title is made from the built-in format and the edit name.
            textOf(p);
            olderNameFirst = t.PhisName.isEmpty();
        } else {
            t.unknown.push_back(p);
        }
    }
    return t;
}

void append(std::vector<CtProperty> &to, const char *name, CtValue value)
{
    CtProperty p;
    p.name = QString::fromLatin1(name);
    p.value = std::move(value);
    to.push_back(std::move(p));
}

// Copies, so the map keeps its unknown properties and can be written again.
void appendUnknown(std::vector<CtProperty> &to, const std::vector<CtProperty> &unknown)
{
    to.insert(to.end(), unknown.begin(), unknown.end());
}

} // namespace

// "Заявка %s" with the edit name "покупателя" reads "Заявка покупателя"; with an empty edit name
// the trim takes off the blank left behind, giving "Заявка". A table outside the built-in list has
// no title: the result is empty.
QString TableInfo::DisplayName() const
{
    const KnownTable *k = knownTable(PhisName);
    if (!k)
        return {};
    QString s = QString::fromUtf8(k->format);
    s.replace(QLatin1String("%s"), GetEditName());
    return s.trimmed();
}

bool TableInfo::IsNameFixed() const
{
    const KnownTable *k = knownTable(PhisName);
    return k && k->fixed;
}

// The pointer leads into Tables, so changes through it change the map; don't hold it while tables
// are added.
TableInfo *TDataTableFieldMap::FindTable(const QString &phisName)
{
    for (auto &t : Tables)
        if (t.PhisName.compare(phisName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Accepts a null table, so the result of FindTable can be passed on unchecked.
TFieldInfo *FindFieldInfo(TableInfo *table, const QString &fieldName)
{
    if (!table)
        return nullptr;
    for (auto &f : table->Fields)
        if (f.PhisName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Only adds, never overwrites, so a second call changes nothing. A stored "bof_headers" holding
// just bof_date keeps that field as it is and gets the other eleven appended after it.
void TDataTableFieldMap::AddDefaults()
{
    for (const auto &k : knownTables()) {
        TableInfo *t = FindTable(QString::fromUtf8(k.phisName));
        if (!t) {
            TableInfo added;
            added.PhisName = QString::fromUtf8(k.phisName);
            added.EditName = QString::fromUtf8(k.editName);
            Tables.push_back(std::move(added));
            // Must point at the element in the map, not at the local one just moved from, or the
            // fields below would be lost.
            t = &Tables.back();
        }
        for (const auto &[name, display] : k.fields) {
            if (FindFieldInfo(t, QString::fromUtf8(name)))
                continue;
            TFieldInfo f;
            f.PhisName = QString::fromUtf8(name);
            f.DisplayName = QString::fromUtf8(display);
            t->Fields.push_back(std::move(f));
        }
    }
}

// Empty names and empty field lists are left out, while Visible and DisplayIndex are written for
// each field. PhisName goes first in a table's item, so readTable does not take the text for the
// older form.
QByteArray TDataTableFieldMap::ToText() const
{
    schema::CtObject root;
    root.className = QStringLiteral("TDataTableFieldMap");
    CtValue tables = CtValue::ofCollection();
    for (const auto &t : Tables) {
        std::vector<CtProperty> item;
        if (!t.PhisName.isEmpty())
            append(item, "PhisName", CtValue::ofText(t.PhisName));
        if (!t.Fields.empty()) {
            CtValue fields = CtValue::ofCollection();
            for (const auto &f : t.Fields) {
                std::vector<CtProperty> field;
                if (!f.PhisName.isEmpty())
                    append(field, "PhisName", CtValue::ofText(f.PhisName));
                append(field, "Visible", CtValue::ofBool(f.Visible));
                if (!f.DisplayName.isEmpty())
                    append(field, "DisplayName", CtValue::ofText(f.DisplayName));
                append(field, "DisplayIndex", CtValue::ofInteger(f.DisplayIndex));
                appendUnknown(field, f.unknown);
                fields.items.push_back(std::move(field));
            }
            append(item, "Fields", std::move(fields));
        }
        if (!t.GetEditName().isEmpty())
            append(item, "EditName", CtValue::ofText(t.GetEditName()));
        appendUnknown(item, t.unknown);
        tables.items.push_back(std::move(item));
    }
    append(root.properties, "Tables", std::move(tables));
    // Unknown properties follow the known ones at each level, so their place among them may differ
    // from the text that was read.
    appendUnknown(root.properties, unknown);
    return WriteFieldMapToStream(root);
}

// Replaces the whole map rather than merging into it, and adds no defaults; that is left to the
// caller.
void TDataTableFieldMap::ReadText(const QByteArray &text)
{
    const schema::CtObject root = ReadComponentFromStream(text, QString::fromLatin1(kFieldNamesDescription));
    if (root.className.compare(QLatin1String("TDataTableFieldMap"), Qt::CaseInsensitive) != 0)
        throw mrl::Error(QStringLiteral("объект класса %1 вместо TDataTableFieldMap").arg(root.className));
    // Filled apart and moved over this map at the end, so an error on the way leaves the old
    // contents whole.
    TDataTableFieldMap read;
    for (const auto &p : root.properties) {
        if (is(p, "Tables")) {
            for (const auto &item : itemsOf(p))
                read.Tables.push_back(readTable(item));
        } else {
            read.unknown.push_back(p);
        }
    }
    *this = std::move(read);
}

// LoadDataTableFieldMap undoes these conversions in reverse, from UTF-8 to characters to cp1251;
// change both together.
void TDataTableFieldMap::SaveToConfig(mrl::db::Database db) const
{
    // CF_UST holds text: the cp1251 form goes in as the characters it spells.
    tvrx::SaveConfigBlob(db, kFieldNamesConfigType, mrl::codepage::fromCp1251(ToText()).toUtf8(),
                         QString::fromLatin1(kFieldNamesDescription));
}

// Text that cannot be read is no failure here: the defaults apply and Message, if given, says why.
// Message is otherwise left untouched, so the caller should pass it empty. Errors of
// LoadConfigBlob itself lie outside the try and reach the caller.
TDataTableFieldMap LoadDataTableFieldMap(mrl::db::Database db, QString *message)
{
    TDataTableFieldMap map;
    const QByteArray stored =
        tvrx::LoadConfigBlob(db, kFieldNamesConfigType, QString::fromLatin1(kFieldNamesDescription));
    if (!stored.isEmpty()) {
        try {
            map.ReadText(mrl::codepage::toCp1251(QString::fromUtf8(stored)));
        } catch (const mrl::Error &e) {
            map = TDataTableFieldMap();
            if (message)
                *message = QStringLiteral("Имена колонок не прочитаны (%1), действуют имена по умолчанию").arg(e.message());
        }
    }
    // Runs in all three cases: after a good read it fills gaps, and with nothing stored or an
    // unreadable text it supplies the entire map.
    map.AddDefaults();
    return map;
}

// Only the first call that succeeds uses Db and Message; later ones return the same map whatever
// they pass. Should the load throw, the map stays unset and the next call tries again. Callers
// share the object, so a change made by one is seen by the others, but it is stored only by
// SaveToConfig.
TDataTableFieldMap &GetDataTableFieldMap(mrl::db::Database db, QString *message)
{
    static TDataTableFieldMap map = LoadDataTableFieldMap(db, message);
    return map;
}

} // namespace orders
