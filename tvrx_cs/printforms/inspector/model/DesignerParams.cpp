/*
 * Converts the type, kind and value of a query parameter to and from what the designer's lists,
 * text fields and streams use. The enum values double as positions in the caption and identifier
 * tables, so one integer links a list row, an enum member and a stream name. StoreParamValue
 * converts typed text by the parameter's type, and ParamValueText goes the other way. A text that
 * StoreParamValue can't convert ends in paramConversionFailed, which throws before the parameter
 * is touched.
 */
#include "tvrx_cs/printforms/inspector/model/DesignerParams.h"

#include "platform/base/Errors.h"
#include "platform/data/DisplayFormat.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tvrx {

namespace {

// Indexed by int(FieldType), so the order must match the enum: Integer is 6 and entry 6 is
// "ftInteger". The range test and the loop below use 10 as the last position and must change along
// with a new entry.
const char *const kFieldTypeIdents[] = {"ftBCD",     "ftBoolean", "ftCurrency", "ftDate",
                                        "ftDateTime", "ftFloat",   "ftInteger",  "ftSmallint",
                                        "ftString",   "ftTime",    "ftWord"};
// Indexed by int(ParamKind) in the same way, with 3 as the last position.
const char *const kParamKindIdents[] = {"ptInput", "ptInputOutput", "ptOutput", "ptResult"};

[[noreturn]] void paramConversionFailed(const TFormParam &param, const QString &text, const QString &what)
{
    // The three texts go into one arg call, so a "%1" typed by the user is shown as it is and not
    // filled in by a later replacement.
    throw mrl::Error(QStringLiteral("Параметр \"%1\": \"%2\" не является %3").arg(param.name, text, what));
}

QVariant paramBoolean(const TFormParam &param, const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text must be a number: "0" gives false, "1" or "-2" gives true.
    if (const auto n = mrl::data::format::parseNumber(t))
        return *n != 0;
    paramConversionFailed(param, text, QStringLiteral("логическим значением"));
}

QTime paramTime(const QString &text)
{
    // The patterns cover hours of one or two digits, with or without seconds; "9:05" becomes
    // 09:05:00. An invalid QTime tells the caller that none fitted.
    for (const char *format : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

const QStringList &FieldTypeCaptions()
{
    static const QStringList captions{"BCD",   "Boolean", "Currency", "Date",   "DateTime", "Float",
                                      "Integer", "SmallInt", "String", "Time", "Word"};
    return captions;
}

FieldType FieldTypeFromIndex(int index)
{
    return index >= 0 && index <= 10 ? FieldType(index) : FieldType::Unknown;
}

int FieldTypeIndex(FieldType type) { return int(type); }

QString FieldTypeIdent(FieldType type)
{
    // Unknown is -1 and must be caught before it is used as an index into the table.
    return type == FieldType::Unknown ? QStringLiteral("ftUnknown") : QString::fromLatin1(kFieldTypeIdents[int(type)]);
}

FieldType FieldTypeOfIdent(const QString &ident)
{
    for (int i = 0; i <= 10; ++i)
        if (ident.compare(QLatin1String(kFieldTypeIdents[i]), Qt::CaseInsensitive) == 0)
            return FieldType(i);
    // "ftUnknown" isn't in the table either, so it lands here and the identifier of Unknown reads
    // back as Unknown.
    return FieldType::Unknown;
}

const QStringList &ParamKindCaptions()
{
    static const QStringList captions{"Input", "Input/Output", "Output", "Result"};
    return captions;
}

ParamKind ParamTypeFromIndex(int index) { return index >= 0 && index <= 3 ? ParamKind(index) : ParamKind::Unknown; }

int ParamTypeIndex(ParamKind kind) { return int(kind); }

QString ParamKindIdent(ParamKind kind)
{
    return kind == ParamKind::Unknown ? QStringLiteral("ptUnknown") : QString::fromLatin1(kParamKindIdents[int(kind)]);
}

ParamKind ParamKindOfIdent(const QString &ident)
{
    for (int i = 0; i <= 3; ++i)
        if (ident.compare(QLatin1String(kParamKindIdents[i]), Qt::CaseInsensitive) == 0)
            return ParamKind(i);
    return ParamKind::Unknown;
}

QString ParamValueText(const TFormParam &param)
{
    if (!param.value.isValid() || param.value.isNull() || FieldTypeIndex(param.dataType) < 0)
        return {};
    switch (param.dataType) {
    case FieldType::Date:
        return mrl::data::format::dateText(param.value.toDate());
    case FieldType::DateTime:
        return param.value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Time:
        return param.value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        // The C locale gives a decimal point whatever the user's settings are. Fifteen significant
        // digits hide binary noise: 0.1 + 0.2 shows as "0.3".
        return QLocale::c().toString(param.value.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return param.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return param.value.toString();
    }
}

void StoreParamValue(TFormParam &param, const QString &text)
{
    // Only a text of length zero stops here. Blanks alone go on to the conversion, and a String
    // parameter stores them untrimmed.
    if (text.isEmpty())
        return;
    QVariant value;
    switch (param.dataType) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word: {
        const auto n = mrl::data::format::parseInteger(text.trimmed());
        if (!n)
            paramConversionFailed(param, text, QStringLiteral("целым числом"));
        value = qlonglong(*n);
        break;
    }
    // Currency and BCD are rounded to four decimals by scaling: 1.23456 becomes 12345.6, then
    // 12346, then 1.2346. Float keeps the parsed value.
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        const auto n = mrl::data::format::parseNumber(text.trimmed());
        if (!n)
            paramConversionFailed(param, text, QStringLiteral("числом"));
        // currency and BCD hold four decimals
        value = param.dataType == FieldType::Float ? *n : std::llround(*n * 10000.0) / 10000.0;
        break;
    }
    case FieldType::Date: {
        const auto d = mrl::data::format::parseDate(text.trimmed());
        if (!d)
            paramConversionFailed(param, text, QStringLiteral("датой"));
        value = *d;
        break;
    }
    case FieldType::DateTime: {
        const auto d = mrl::data::format::parseDateTime(text.trimmed());
        if (!d)
            paramConversionFailed(param, text, QStringLiteral("датой и временем"));
        value = *d;
        break;
    }
    case FieldType::Time: {
        const QTime t = paramTime(text);
        if (!t.isValid())
            paramConversionFailed(param, text, QStringLiteral("временем"));
        value = t;
        break;
    }
    case FieldType::Boolean:
        value = paramBoolean(param, text);
        break;
    case FieldType::String:
    // A parameter without a type keeps the raw text, though ParamValueText shows nothing until a
    // type is set.
    case FieldType::Unknown:
        value = text;
        break;
    }
    // The single assignment comes after the conversions that can throw, so a failure leaves the
    // old value in place.
    param.value = value;
}

void CheckParamType(const TFormParam &param)
{
    if (FieldTypeIndex(param.dataType) < 0)
        throw mrl::Error(QStringLiteral("Для параметра \"%1\" нужно выбрать тип данных").arg(param.name));
}

} // namespace tvrx
