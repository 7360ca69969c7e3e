/*
 * Translates between the ParamData collection in a data set's stored record and the TFormParams
 * list. Reading turns each collection item into one parameter and, for a query, adds the SQL
 * markers that no item names yet. Writing rebuilds the items on top of the old ones of the same
 * name, then refills ParamValues from the same list. Property and parameter names are matched
 * without regard to case.
 */
#include "tvrx_cs/printforms/inspector/FormParams.h"

#include "platform/base/CodePage.h"
#include "platform/print/FormElements.h"

#include <QDateTime>

namespace tvrx {

namespace {

using mrl::print::FormCollectionItem;
using mrl::print::FormProperty;
using mrl::print::FormValue;
using mrl::print::FormValueType;

// Days since 30.12.1899, the stream's date-time.
const QDateTime kFormParamEpoch(QDate(1899, 12, 30), QTime(0, 0));

// The inverse of formParamStreamValue. A type without a case here becomes an invalid QVariant,
// which WriteFormParams treats as no value.
QVariant formParamValueOf(const FormValue &v)
{
    if (v.isInteger())
        return qlonglong(v.integer);
    if (v.isString())
        return v.text();
    switch (v.type) {
    case FormValueType::True:
        return true;
    case FormValueType::False:
        return false;
    case FormValueType::Extended:
        return double(v.extended());
    case FormValueType::Single:
        return v.real;
    case FormValueType::Currency:
        // Currency is kept as a whole number of ten-thousandths: a stored 123400 reads as 12.34.
        return double(v.integer) / 10000.0;
    case FormValueType::Date:
        // The whole part counts days, the fraction is the time of day: 1.5 gives 31.12.1899 12:00.
        return kFormParamEpoch.addMSecs(qint64(v.real * 86400000.0));
    default:
        return {};
    }
}

FormValue formParamStreamValue(const TFormParam &p)
{
    // The type held in the variant picks the stream form; the declared dataType matters only for
    // doubles.
    switch (p.value.metaType().id()) {
    case QMetaType::Bool:
        return FormValue::ofBool(p.value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FormValue::ofInteger(p.value.toLongLong());
    case QMetaType::Double:
        if (p.dataType == FieldType::Currency || p.dataType == FieldType::BCD) {
            FormValue v;
            v.type = FormValueType::Currency;
            // Rounded, not cut off, so a product landing just under a whole number does not lose a
            // ten-thousandth.
            v.integer = std::llround(p.value.toDouble() * 10000.0);
            return v;
        }
        return FormValue::ofExtended(p.value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        // A time alone is put on the epoch day, which leaves only the fraction: 06:00 is stored as
        // 0.25.
        QDateTime at;
        if (p.value.metaType().id() == QMetaType::QDate)
            at = QDateTime(p.value.toDate(), QTime(0, 0));
        else if (p.value.metaType().id() == QMetaType::QTime)
            at = QDateTime(kFormParamEpoch.date(), p.value.toTime());
        else
            at = p.value.toDateTime();
        FormValue v;
        v.type = FormValueType::Date;
        v.real = double(kFormParamEpoch.msecsTo(at)) / 86400000.0;
        v.bytes = QByteArray(reinterpret_cast<const char *>(&v.real), 8);
        return v;
    }
    default:
        return FormValue::ofString(mrl::codepage::toCp1251(p.value.toString()));
    }
}

// Replaces the first property of that name where it stands, so the record's order and spelling
// survive; a missing one goes to the end.
void formParamSet(QList<FormProperty> &properties, const QByteArray &name, const FormValue &value)
{
    for (FormProperty &p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    properties.append({name, value});
}

void formParamDrop(QList<FormProperty> &properties, const QByteArray &name)
{
    properties.removeIf([&](const FormProperty &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

// The pointer leads into the record's own list and holds only until that list changes; null means
// there is no ParamData.
FormProperty *formParamData(mrl::print::FormObject &record)
{
    for (FormProperty &p : record.properties)
        if (p.name.compare("ParamData", Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TFormParam formParamOf(const FormCollectionItem &item)
{
    // Properties missing from the item leave the defaults of TFormParam; unknown ones are passed
    // over.
    TFormParam p;
    for (const FormProperty &prop : item.properties) {
        if (prop.name.compare("Name", Qt::CaseInsensitive) == 0)
            p.name = prop.value.text();
        else if (prop.name.compare("DataType", Qt::CaseInsensitive) == 0)
            p.dataType = FieldTypeOfIdent(QString::fromLatin1(prop.value.bytes));
        else if (prop.name.compare("ParamType", Qt::CaseInsensitive) == 0)
            p.kind = ParamKindOfIdent(QString::fromLatin1(prop.value.bytes));
        else if (prop.name.compare("Value", Qt::CaseInsensitive) == 0)
            p.value = formParamValueOf(prop.value);
    }
    return p;
}

} // namespace

TFormParams ReadFormParams(const mrl::print::FormDataSet &dataSet)
{
    TFormParams out;
    // A copy, because formParamData needs a mutable record and dataSet is const here.
    mrl::print::FormObject record = dataSet.stored;
    if (const FormProperty *data = formParamData(record))
        for (const FormCollectionItem &item : data->value.items)
            out.append(formParamOf(item));
    if (const auto *query = qobject_cast<const mrl::print::TQuery *>(&dataSet))
        for (const QString &name : query->paramNames()) {
            // The check also sees markers added earlier in this loop. With D1 stored and :d1, :D2
            // and :d2 in the SQL, only D2 is added.
            const bool known = std::any_of(out.cbegin(), out.cend(), [&](const TFormParam &p) {
                return p.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                out.append({name, FieldType::Unknown, ParamKind::Input, {}});
        }
    return out;
}

void WriteFormParams(mrl::print::FormDataSet &dataSet, const TFormParams &params)
{
    FormProperty *data = formParamData(dataSet.stored);
    if (!data) {
        FormValue empty;
        empty.type = FormValueType::Collection;
        dataSet.stored.properties.append({"ParamData", empty});
        // Taken after the append, which may move the list's elements.
        data = &dataSet.stored.properties.last();
        // the property as read: nothing for the writer to replace
        dataSet.loaded.insert("PARAMDATA", QVariant(dataSet.ParamData));
    }
    QList<FormCollectionItem> items;
    for (const TFormParam &p : params) {
        FormCollectionItem item;
        // Starting from the old item keeps the properties the dialogs do not edit. A stored item
        // that no parameter names drops out of the new list.
        for (const FormCollectionItem &old : data->value.items)
            if (formParamOf(old).name.compare(p.name, Qt::CaseInsensitive) == 0)
                item = old;
        formParamSet(item.properties, "DataType", FormValue::ofIdent(FieldTypeIdent(p.dataType).toLatin1()));
        formParamSet(item.properties, "Name", FormValue::ofString(mrl::codepage::toCp1251(p.name)));
        formParamSet(item.properties, "ParamType", FormValue::ofIdent(ParamKindIdent(p.kind).toLatin1()));
        // Without a value the property has to go, or the one copied from the old item would stay.
        if (p.value.isValid() && !p.value.isNull())
            formParamSet(item.properties, "Value", formParamStreamValue(p));
        else
            formParamDrop(item.properties, "Value");
        items.append(item);
    }
    // Replaced only now, since the loop above looks up the old items for each parameter.
    data->value.items = items;
    dataSet.ParamValues.clear();
    for (const TFormParam &p : params)
        dataSet.ParamValues.insert(p.name, p.value);
}

} // namespace tvrx
