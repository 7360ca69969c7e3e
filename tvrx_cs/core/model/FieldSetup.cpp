/*
 * Sets how the fields of a data set are shown, and names field and parameter types by the
 * platform's type numbers. The set-up routines write visibility, label, width and tag straight
 * into the fields, so a later call overrides an earlier one. Type texts are made in two steps: a
 * field or value is mapped to a number, then the number is looked up in a name table. Sorting by a
 * column rests on the position of the field among the non-calculated ones.
 */
#include "tvrx_cs/core/model/FieldSetup.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <iterator>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;

// ---- Field set-ups -----------------------------------------------------------

void SetFieldsTag(DataSet &dataSet, int tag, const QStringList &names)
{
    for (const QString &name : names)
        if (Field *f = dataSet.findField(name))
            f->setTag(tag);
}

// Walks the fields, not the infos, so an info without a field has no effect. A field that is shown
// keeps the tag it had; only hiding changes a tag.
void ApplyFieldInfos(DataSet &dataSet, const QList<TFldInfo> &infos)
{
    for (Field *f : dataSet.fields()) {
        const TFldInfo *info = nullptr;
        for (const TFldInfo &i : infos)
            if (i.Name.compare(f->name(), Qt::CaseInsensitive) == 0) {
                // Stopping here makes the first of several infos with the same name count.
                info = &i;
                break;
            }
        if (info) {
            f->setVisible(true);
            f->setDisplayLabel(info->Label);
            f->setDisplayWidth(info->Width);
        } else {
            f->setVisible(false);
            if (f->tag() != KeepFieldTag)
                f->setTag(HiddenFieldTag);
        }
    }
}

// Works in two passes: everything is hidden first, then the listed fields are brought back. With a
// name listed twice, the label and width of the later info remain, unlike in ApplyFieldInfos.
void ShowOnlyFields(DataSet &dataSet, const QList<TFldInfo> &infos)
{
    for (Field *f : dataSet.fields()) {
        f->setVisible(false);
        if (f->tag() != KeepFieldTag)
            f->setTag(HiddenFieldTag);
    }
    for (const TFldInfo &info : infos) {
        Field *f = dataSet.findField(info.Name);
        if (!f)
            continue;
        f->setVisible(true);
        // A field tagged -2 is shown and hidden like the others, but its tag survives both passes.
        if (f->tag() != KeepFieldTag)
            f->setTag(0);
        f->setDisplayLabel(info.Label);
        f->setDisplayWidth(info.Width);
    }
}

void SetBooleanDisplayValues(DataSet &dataSet)
{
    for (Field *f : dataSet.fields())
        if (f->type() == FieldType::Bool)
            f->setDisplayFormat(QStringLiteral("Да;Нет"));
}

QString PlatformTypeName(int typeNumber)
{
    // The position in the array is the type number, so an entry may not be inserted or left out;
    // number 19 holds a null pointer to keep the later names in place.
    static const char *const names[] = {
        "ftUnknown", "ftString",  "ftSmallint", "ftInteger", "ftWord",   "ftBoolean",  "ftFloat",
        "ftCurrency", "ftBCD",    "ftDate",     "ftTime",    "ftDateTime", "ftBytes", "ftVarBytes",
        "ftAutoInc", "ftBlob",    "ftMemo",     "ftGraphic", "ftFmtMemo", nullptr,    "ftDBaseOle",
        "ftTypedBinary", "ftCursor",
    };
    // The range is tested before the array is read, and the null entry last.
    if (typeNumber < 0 || typeNumber >= int(std::size(names)) || !names[typeNumber])
        return {};
    return QLatin1String(names[typeNumber]);
}

namespace {
// The platform's numbers of the types the names stand for.
constexpr int ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
              ftFloat = 6, ftCurrency = 7, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBlob = 15,
              ftMemo = 16, ftLargeint = 25;
} // namespace

int PlatformFieldType(const Field &field)
{
    switch (field.type()) {
    case FieldType::String: return ftString;
    case FieldType::Integer: return ftInteger;
    case FieldType::Int64: return ftLargeint;
    case FieldType::Float: return ftFloat;
    case FieldType::Currency: return ftCurrency;
    case FieldType::Bool: return ftBoolean;
    case FieldType::Date: return ftDate;
    case FieldType::DateTime: return ftDateTime;
    case FieldType::Blob: return ftBlob;
    case FieldType::Memo: return ftMemo;
    case FieldType::Fixed4: return ftCurrency; // four decimals kept exactly, as the currency type keeps them
    }
    return ftUnknown;
}

// Goes by the type the variant holds: an invalid variant gives ftUnknown.
int PlatformParamType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar: return ftString;
    case QMetaType::Short: return ftSmallint;
    case QMetaType::Int: return ftInteger;
    case QMetaType::UShort: return ftWord;
    // A 32-bit unsigned value such as 4000000000 does not fit a signed integer, so it is reported
    // as the large type.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftUnknown;
    }
}

// An Int64 field maps to 25, which lies past the name table, and so gives "()".
QString FieldTypeText(const Field &field)
{
    const QString name = PlatformTypeName(PlatformFieldType(field));
    if (field.type() == FieldType::String)
        return QStringLiteral("(%1 (%2))").arg(name).arg(field.size() + 1);
    return QStringLiteral("(%1)").arg(name);
}

QString ParamTypeName(const QVariant &value)
{
    return PlatformTypeName(PlatformParamType(value));
}

int DataFieldIndex(const Field &field)
{
    const int index = field.index();
    if (index < 0)
        return -1;
    const DataSet &ds = field.dataSet();
    int count = 0;
    // For fields A, B (calculated) and C, the position of C is 2, the count reaches 2 and the
    // result is 1.
    for (int i = 0; i <= index && i < ds.fieldCount(); ++i)
        if (!ds.field(i).isCalculated())
            ++count;
    return count - 1;
}

QString DescText(bool desc)
{
    return desc ? QStringLiteral(" desc ") : QString();
}

// The caller keeps sortColumn and desc between clicks. With column 2 sorted ascending, a click on
// column 2 gives " desc "; a click on column 3 after that sorts by 3, still descending.
void ToggleSortOrder(const Field &field, int &sortColumn, bool &desc, QString &orderSuffix)
{
    const int column = DataFieldIndex(field) + 1;
    if (column == sortColumn)
        desc = !desc;
    else
        sortColumn = column;
    orderSuffix = DescText(desc);
}

QVariant FieldValueOrDefault(const mrl::data::Field &field, const QVariant &defaultValue)
{
    return field.isNull() ? defaultValue : field.value();
}

// Reads the visibility as it stands, so it belongs after the calls that set it. The old tag is not
// looked at: a -2 is replaced as well.
void TagHiddenFields(mrl::data::DataSet &dataSet)
{
    for (mrl::data::Field *field : dataSet.fields())
        field->setTag(field->isVisible() ? 0 : mrl::data::FieldTag::Hidden);
}

} // namespace tvrx
