/*
 * Moves one column's values between storage, typed access and text. Reading starts at value(),
 * which asks the data set for the current record's entry at the field's slot; the typed accessors
 * then convert that entry or throw. Writing ends in setValue, where convert brings the value to
 * the field's type before it reaches the row being calculated or the edit buffer. storageValue is
 * the lenient counterpart for loaded data and keeps what it cannot convert, so the readers test
 * the variant's actual type as well as the field type. Changes of label, width, visibility and
 * format are reported to the data set.
 */
#include "platform/data/Field.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"

#include <cmath>
#include <limits>

namespace mrl::data {

// Bool is not numeric here, although the accessors below turn it into 1 or 0.
bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed4:
        return true;
    default:
        return false;
    }
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Int64: return QStringLiteral("Int64");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::Bool: return QStringLiteral("Boolean");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Fixed4: return QStringLiteral("Fixed4");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new type is not listed.
    return QString();
}

namespace {

// Bool is left out on purpose of the callers' logic: they test it apart, and fixedUnits must not
// take true for one unit.
bool isIntegral(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// The field's own texts are tried before the built-in words, so with "N;Y" as display texts "n"
// means true. Case and outer spaces do not matter. Blank or unknown text gives nullopt, never
// false.
std::optional<bool> boolFromText(const QString &text, const QString &displayValues)
{
    const QString t = text.trimmed();
    if (!displayValues.isEmpty()) {
        const QStringList parts = displayValues.split(u';');
        // value() gives an empty string when the part is missing, and an empty part is skipped so
        // that blank text cannot match it.
        if (!parts.value(0).isEmpty() && t.compare(parts.value(0), Qt::CaseInsensitive) == 0)
            return true;
        if (!parts.value(1).isEmpty() && t.compare(parts.value(1), Qt::CaseInsensitive) == 0)
            return false;
    }
    for (const char *yes : {"1", "true", "t", "y", "yes"})
        if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *no : {"0", "false", "f", "n", "no"})
        if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

// The units of an exact number: an integer is units as it is (a BIGINT
// column), a double is taken by its shortest text, a text is parsed
// straight to units.
std::optional<qint64> fixedUnits(const QVariant &v, int id)
{
    if (isIntegral(id))
        return v.toLongLong();
    std::optional<mrl::Fixed4> f;
    if (isFloating(id))
        f = mrl::Fixed4::fromDouble(v.toDouble());
    else if (id == QMetaType::QString)
        f = mrl::Fixed4::parse(v.toString());
    if (!f)
        return std::nullopt;
    return f->units();
}

// The text of an exact number for editing: no trailing zeros.
QString fixedEditText(qint64 units)
{
    // Cutting zeros relies on the four decimals being written out; on a plain "100" the loop would
    // eat digits of the number. "12.5000" becomes "12.5", and "12.0000" becomes "12." and then
    // "12".
    QString t = mrl::Fixed4::fromUnits(units).toString(4);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

} // namespace

// Loaded values: right types pass; convertible ones are converted; anything
// else is kept as it came, so that nothing read is lost (typed access raises
// a clear error on it later).
QVariant storageValue(FieldType type, QVariant &&value)
{
    if (value.isNull())
        return QVariant();
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return std::move(value);
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        // Byte arrays are decoded as UTF-8 above; the remaining types use QVariant's own text.
        return value.toString();
    case FieldType::Integer:
    case FieldType::Int64:
        // The integer keeps its width, so an Integer field may hold a 64-bit value after loading;
        // asInteger checks the range when it is read.
        if (isIntegral(id))
            return std::move(value);
        if (id == QMetaType::Bool)
            return QVariant(value.toBool() ? 1 : 0);
        if (isFloating(id))
            return QVariant(qlonglong(std::llround(value.toDouble())));
        if (id == QMetaType::QString) {
            if (const auto v = format::parseInteger(value.toString()))
                return QVariant(qlonglong(*v));
        }
        return std::move(value);
    case FieldType::Float:
    case FieldType::Currency:
        if (id == QMetaType::Double)
            return std::move(value);
        if (isIntegral(id) || id == QMetaType::Float)
            return QVariant(value.toDouble());
        if (id == QMetaType::QString) {
            if (const auto v = format::parseNumber(value.toString()))
                return QVariant(*v);
        }
        return std::move(value);
    case FieldType::Bool:
        if (id == QMetaType::Bool)
            return std::move(value);
        if (isIntegral(id) || isFloating(id))
            return QVariant(value.toDouble() != 0);
        if (id == QMetaType::QString) {
            // No field is at hand here, so only the built-in words are understood, not a field's
            // display texts.
            if (const auto v = boolFromText(value.toString(), QString()))
                return QVariant(*v);
        }
        return std::move(value);
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return std::move(value);
        if (id == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        if (id == QMetaType::QString) {
            const QString s = value.toString();
            if (const auto d = format::parseDate(s))
                return QVariant(*d);
        }
        return std::move(value);
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return std::move(value);
        if (id == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        if (id == QMetaType::QString) {
            if (const auto dt = format::parseDateTime(value.toString()))
                return QVariant(*dt);
        }
        return std::move(value);
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return std::move(value);
        if (id == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return std::move(value);
    case FieldType::Fixed4:
        // A loaded integer is already in units and must not be scaled again.
        if (isIntegral(id))
            return std::move(value);
        if (const auto units = fixedUnits(value, id))
            return QVariant(qlonglong(*units));
        return std::move(value);
    }
    return std::move(value);
}

// The size is fixed while the data set is open; a field without a data set may change it freely.
void Field::setSize(int size)
{
    if (m_dataSet && m_dataSet->isActive())
        throw mrl::InternalError(QStringLiteral("Размер поля %1 меняют только у закрытого набора данных").arg(m_name));
    m_size = size;
}

// Only stores its arguments. The field is not entered in the data set's list here, and index()
// gives -1 until it is.
Field::Field(DataSet *dataSet, const QString &name, FieldType type, int size, bool calculated)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_size(size), m_calculated(calculated)
{
}

// Searches the field list on each call, so the result follows a reordering. This is the place in
// field order; values are addressed by m_slot instead, and the two must not be mixed up.
int Field::index() const
{
    const auto &list = m_dataSet->m_fields;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return int(i);
    return -1;
}

void Field::setIndex(int index) { m_dataSet->moveField(*this, index); }

void Field::setDisplayLabel(const QString &label)
{
    // An unchanged label returns early, so that setting it again does not trigger a layout notice.
    // The width, visibility and format setters do the same.
    if (label == m_label)
        return;
    m_label = label;
    m_dataSet->fieldLayoutChanged();
}

int Field::displayWidth() const
{
    // A negative width means not set, and the type decides; 0 is a width of its own. The defaults
    // for Date and DateTime equal the length of their default texts: "31.12.2024" has 10
    // characters, and with " 09:05:00" it has 19.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String: return m_size > 0 ? m_size : 20;
    case FieldType::Integer: return 10;
    case FieldType::Int64: return 15;
    case FieldType::Float:
    case FieldType::Currency: return 10;
    case FieldType::Bool: return 5;
    case FieldType::Date: return 10;
    case FieldType::DateTime: return 19;
    case FieldType::Blob:
    case FieldType::Memo: return 10;
    case FieldType::Fixed4: return 12;
    }
    return 10;
}

// A negative width brings back the default of the type.
void Field::setDisplayWidth(int width)
{
    if (width == m_displayWidth)
        return;
    m_displayWidth = width;
    m_dataSet->fieldLayoutChanged();
}

// Has effect only on calculated fields; on others the flag stays off without an error. m_hasLazy
// is only ever raised here, so it tells that a lazy field has been set, not that one still is.
void Field::setLazy(bool lazy)
{
    m_lazy = lazy && m_calculated;
    if (m_lazy)
        m_dataSet->m_hasLazy = true;
}

// Switching off drops the text index kept for this slot. Switching on only sets the flag and
// builds nothing here.
void Field::setIndexed(bool indexed)
{
    m_indexed = indexed;
    if (!indexed)
        m_dataSet->dropTextIndex(m_slot);
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_dataSet->fieldLayoutChanged();
}

// For a Bool field the format holds the true and false texts, so changing it also changes which
// typed words asBoolean and convert accept.
void Field::setDisplayFormat(const QString &format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    m_dataSet->fieldLayoutChanged();
}

void Field::setOrigin(const QString &table, const QString &column)
{
    m_originTable = table;
    m_originColumn = column;
}

// Fetched anew on each call. The accessors below take one copy first, so that the null test and
// the conversion look at the same value.
QVariant Field::value() const { return m_dataSet->currentValue(m_slot); }

// Does not return. Callers end in it without a return value, and in convert a case would otherwise
// run on into the next one. arg() with three texts fills all places in one pass, so a "%2" inside
// the value is shown as it is.
void Field::raiseConversion(const QVariant &value, const char *target) const
{
    throw Error(QStringLiteral("Значение «%1» поля «%2» нельзя представить как %3")
                    .arg(value.toString(), displayLabel(), QString::fromUtf8(target)));
}

int Field::asInteger() const
{
    const qint64 v = asInt64();
    // Anything outside 32 bits is an error rather than cut off: 3000000000 raises.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        raiseConversion(value(), "целое число");
    return int(v);
}

qint64 Field::asInt64() const
{
    const QVariant v = value();
    // Null reads as 0 here, as do blank texts further down; a caller that must tell them apart has
    // to look at value().
    if (v.isNull())
        return 0;
    const int id = v.metaType().id();
    if (isIntegral(id))
        return v.toLongLong();
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isFloating(id)) {
        const double d = v.toDouble();
        // The limit lies just under 2^63, about 9.22e18, so the cast below stays in range; NaN and
        // infinities are refused as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            raiseConversion(v, "целое число");
        // The platform's rounding: halves go to the even neighbour.
        return qint64(std::nearbyint(d));
    }
    if (id == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return 0;
        // Only whole numbers in text are accepted: "12.5" raises, while the double 12.5 is rounded
        // to 12.
        if (const auto i = format::parseInteger(v.toString()))
            return *i;
    }
    raiseConversion(v, "целое число");
}

mrl::Fixed4 Field::asFixed4() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    const int id = v.metaType().id();
    // An integer is read by the field's type. In a Fixed4 field it holds units, in another field
    // it is a whole number that fromInteger has to scale; a stored 5 is five units in the first
    // case and 5 in the second. When the scaling gives no result, the error below is raised.
    if (m_type == FieldType::Fixed4) {
        if (const auto units = fixedUnits(v, id))
            return mrl::Fixed4::fromUnits(*units);
    } else if (isIntegral(id)) {
        if (const auto f = mrl::Fixed4::fromInteger(v.toLongLong()))
            return *f;
    } else if (const auto units = fixedUnits(v, id)) {
        return mrl::Fixed4::fromUnits(*units);
    }
    raiseConversion(v, "число с четырьмя знаками");
}

double Field::asFloat() const { return toFloat(value()); }

// Takes the value as an argument, so it also serves values that are not in the current record.
double Field::toFloat(const QVariant &v) const
{
    if (v.isNull())
        return 0;
    const int id = v.metaType().id();
    // Must come before the general integer test, which would return the units themselves as the
    // number.
    if (m_type == FieldType::Fixed4 && isIntegral(id))
        return mrl::Fixed4::fromUnits(v.toLongLong()).toDouble();
    if (isFloating(id) || isIntegral(id))
        return v.toDouble();
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (id == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return 0;
        if (const auto d = format::parseNumber(v.toString()))
            return *d;
    }
    raiseConversion(v, "число");
}

// Null is false and a number is true unless it is 0. Blank text raises, unlike in the number
// accessors.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool)
        return v.toBool();
    if (isIntegral(id) || isFloating(id))
        return v.toDouble() != 0;
    if (id == QMetaType::QString) {
        // Only a Bool field's format is a pair of words. In other types it is a pattern such as
        // "0;-0", whose parts must not be read as true and false.
        if (const auto b = boolFromText(v.toString(), m_type == FieldType::Bool ? m_displayFormat : QString()))
            return *b;
    }
    raiseConversion(v, "логическое значение");
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDate();
    const int id = v.metaType().id();
    if (id == QMetaType::QDate)
        return v.toDate();
    if (id == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (id == QMetaType::QString) {
        if (const auto d = format::parseDate(v.toString()))
            return *d;
        // parseDate refuses "05.03.2024 10:30" because its formats must match the whole text, so
        // the date-time forms are tried next and the time is dropped.
        if (const auto dt = format::parseDateTime(v.toString()))
            return dt->date();
    }
    raiseConversion(v, "дату");
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    const int id = v.metaType().id();
    if (id == QMetaType::QDateTime)
        return v.toDateTime();
    if (id == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (id == QMetaType::QString) {
        if (const auto dt = format::parseDateTime(v.toString()))
            return *dt;
    }
    raiseConversion(v, "дату и время");
}

// The plain text of a value, without the display format except for Bool. Each case handles the
// variant type that fits the field and otherwise breaks to the tests below the switch, which go by
// the variant alone.
QString Field::toString(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    const int id = v.metaType().id();
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Currency:
        if (isFloating(id))
            return format::floatText(v.toDouble());
        break;
    case FieldType::Bool:
        if (id == QMetaType::Bool) {
            const QStringList parts = m_displayFormat.split(u';');
            // Both texts are needed; with fewer than two the words are True and False, which
            // boolFromText reads back.
            if (parts.size() >= 2)
                return v.toBool() ? parts.at(0) : parts.at(1);
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        }
        break;
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return format::dateText(v.toDate());
        break;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return format::dateTimeText(v.toDateTime());
        break;
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        break;
    case FieldType::Fixed4:
        if (isIntegral(id))
            return fixedEditText(v.toLongLong());
        break;
    default:
        break;
    }
    // Reached by values that do not fit the field type, such as a date in a String field. They
    // still get the run's formats rather than QVariant's own.
    if (id == QMetaType::QDate)
        return format::dateText(v.toDate());
    if (id == QMetaType::QDateTime)
        return format::dateTimeText(v.toDateTime());
    if (isFloating(id))
        return format::floatText(v.toDouble());
    return v.toString();
}

QString Field::editText(const QVariant &v) const
{
    // The last argument tells the handler what the text is for: false for editing, true for
    // display in formatValue.
    return m_onGetText ? m_onGetText(*this, v, false) : toString(v);
}

void Field::setText(const QString &text)
{
    // A handler replaces the assignment altogether, so nothing is stored unless it sets the value
    // itself. It should not call setText on the same field, which would lead back into it.
    if (m_onSetText)
        m_onSetText(*this, text);
    else
        setAsString(text);
}

QString Field::formatValue(const QVariant &v) const
{
    // The handler is asked for nulls as well. If it wants the usual text it has to use
    // formatPlain, since formatValue would call it again.
    if (m_onGetText)
        return m_onGetText(*this, v, true);
    return formatPlain(v);
}

QString Field::formatPlain(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    const int id = v.metaType().id();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Int64:
        // Without a format, or with a value that is not a number, the plain text from toString is
        // used.
        if (!m_displayFormat.isEmpty() && (isIntegral(id) || isFloating(id)))
            return format::formatFloat(m_displayFormat, v.toDouble());
        break;
    case FieldType::Float:
        if (isFloating(id) || isIntegral(id))
            return m_displayFormat.isEmpty() ? format::floatText(v.toDouble())
                                             : format::formatFloat(m_displayFormat, v.toDouble());
        break;
    case FieldType::Currency:
        // Differs from Float only without a format: 1234.5 shows as 1,234.50 here and as 1234.5
        // there.
        if (isFloating(id) || isIntegral(id))
            return m_displayFormat.isEmpty() ? format::moneyText(v.toDouble())
                                             : format::formatFloat(m_displayFormat, v.toDouble());
        break;
    case FieldType::Date:
        // The formatter takes a date with time, so midnight is added; time letters in the pattern
        // would show zeros.
        if (id == QMetaType::QDate && !m_displayFormat.isEmpty())
            return format::formatDateTime(m_displayFormat, QDateTime(v.toDate(), QTime(0, 0)));
        break;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime && !m_displayFormat.isEmpty())
            return format::formatDateTime(m_displayFormat, v.toDateTime());
        break;
    case FieldType::Blob:
        // Contents are never shown in a grid cell; toString still gives them as text.
        return QStringLiteral("(BLOB)");
    case FieldType::Fixed4:
        // Shown only: the pattern's decimals of a value that stays exact.
        if (isIntegral(id) && !m_displayFormat.isEmpty())
            return format::formatFloat(m_displayFormat, mrl::Fixed4::fromUnits(v.toLongLong()).toDouble());
        break;
    default:
        break;
    }
    return toString(v);
}

// The strict counterpart of storageValue for values being assigned: the result has the field's
// type or is null, and what cannot be converted raises. It changes nothing itself, so a failure
// leaves the record as it was.
QVariant Field::convert(const QVariant &v) const
{
    if (v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool text = id == QMetaType::QString;
    // Clearing a number, date or Bool cell stores null. The text types and Blob keep blank text as
    // a value, since spaces or an empty string may be meant there.
    if (text && m_type != FieldType::String && m_type != FieldType::Memo && m_type != FieldType::Blob
        && v.toString().trimmed().isEmpty())
        return QVariant();

    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo:
        if (text)
            return v;
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        // Dates and numbers are written in the run's formats, because QVariant would write a date
        // in ISO form.
        if (id == QMetaType::QDate)
            return format::dateText(v.toDate());
        if (id == QMetaType::QDateTime)
            return format::dateTimeText(v.toDateTime());
        if (isFloating(id))
            return format::floatText(v.toDouble());
        return v.toString();
    case FieldType::Integer:
    case FieldType::Int64: {
        qint64 i = 0;
        if (isIntegral(id)) {
            i = v.toLongLong();
        } else if (id == QMetaType::Bool) {
            i = v.toBool() ? 1 : 0;
        } else if (isFloating(id)) {
            const double d = v.toDouble();
            // Tested before the cast, which is undefined for NaN or numbers beyond 64 bits.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                raiseConversion(v, "целое число");
            // Halves go to the even neighbour, as in asInt64: 2.5 gives 2 and 3.5 gives 4.
            i = qint64(std::nearbyint(d));
        } else if (text) {
            const auto parsed = format::parseInteger(v.toString());
            if (!parsed)
                raiseConversion(v, "целое число");
            i = *parsed;
        } else {
            raiseConversion(v, "целое число");
        }
        // All sources share this check. An Integer field gets a 32-bit int or an error, an Int64
        // field the full value.
        if (m_type == FieldType::Integer) {
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                raiseConversion(v, "целое число");
            return QVariant(int(i));
        }
        return QVariant(qlonglong(i));
    }
    case FieldType::Float:
    case FieldType::Currency:
        if (id == QMetaType::Double)
            return v;
        if (isFloating(id) || isIntegral(id))
            return QVariant(v.toDouble());
        if (id == QMetaType::Bool)
            return QVariant(v.toBool() ? 1.0 : 0.0);
        if (text) {
            if (const auto d = format::parseNumber(v.toString()))
                return QVariant(*d);
        }
        raiseConversion(v, "число");
    case FieldType::Bool:
        if (id == QMetaType::Bool)
            return v;
        if (isIntegral(id) || isFloating(id))
            return QVariant(v.toDouble() != 0);
        if (text) {
            // The field's own texts count here, so what the user sees in the cell can be typed
            // back.
            if (const auto b = boolFromText(v.toString(), m_displayFormat))
                return QVariant(*b);
        }
        raiseConversion(v, "логическое значение");
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (text) {
            if (const auto d = format::parseDate(v.toString()))
                return QVariant(*d);
        }
        raiseConversion(v, "дату");
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (text) {
            if (const auto dt = format::parseDateTime(v.toString()))
                return QVariant(*dt);
        }
        raiseConversion(v, "дату и время");
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return v;
        if (text)
            return QVariant(v.toString().toUtf8());
        raiseConversion(v, "двоичные данные");
    case FieldType::Fixed4:
        // An integer is taken as units, so assigning the integer 5 does not store the number 5;
        // the text "5" or the double 5.0 does.
        if (const auto units = fixedUnits(v, id))
            return QVariant(qlonglong(*units));
        raiseConversion(v, "число с четырьмя знаками");
    }
    return v;
}

// The checks run in this order on purpose of their meaning: a calculated field is settled first,
// so neither the edit state nor the read-only flag stops a calculation from filling it.
void Field::setValue(const QVariant &v)
{
    DataSet &ds = *m_dataSet;
    if (m_calculated) {
        // m_calcRow is set only while a record is being calculated; outside that a calculated
        // field cannot be written. The result goes straight into that row by slot, past the edit
        // buffer.
        if (!ds.m_calcRow)
            throw Error(QStringLiteral("Поле «%1» вычисляется и не изменяется вручную")
                            .arg(displayLabel()));
        ds.m_calcRow[m_slot] = convert(v);
        return;
    }
    // During a calculation ordinary fields are refused even if the record is being edited, so
    // calculating cannot change the data it works from.
    if (ds.m_calcRow)
        throw Error(QStringLiteral("При расчёте записи можно менять только вычисляемые поля (поле «%1»)")
                        .arg(displayLabel()));
    if (!ds.isEditing())
        throw Error(QStringLiteral("Набор данных не в режиме редактирования или вставки (поле «%1»)")
                        .arg(displayLabel()));
    if (m_readOnly)
        throw Error(QStringLiteral("Поле «%1» нельзя изменить").arg(displayLabel()));
    // The conversion runs before the call, so a value that cannot be converted throws before the
    // buffer is touched.
    ds.setBufferValue(*this, convert(v));
}

} // namespace mrl::data
