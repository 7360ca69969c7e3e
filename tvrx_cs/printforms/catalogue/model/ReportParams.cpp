/*
 * Turns a window's flat list of names and values into parameter records, and supplies the defaults
 * for parameters a window leaves out. Pairs are checked in order and the first bad one throws, so
 * a caller gets the whole list or none of it. Repeated names are kept; which one counts is settled
 * when they are set into the named values.
 */
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

namespace {

bool reportParamIsName(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

bool reportParamIsValueKind(const QVariant &v)
{
    // An empty variant has no type listed below and would be refused by the switch, so it is let
    // through first.
    if (!v.isValid())
        return true; // an empty variant
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QStringList:
        return true;
    // Lists of variants, times without a date and other kinds end here, and MakeReportParams
    // refuses them by parameter name.
    default:
        return false;
    }
}

} // namespace

TParamArray MakeReportParams(const QVariantList &pairs)
{
    TParamArray result;
    if (pairs.isEmpty())
        return result;
    if (pairs.size() % 2 != 0)
        throw mrl::Error(QStringLiteral("Размер массива параметров должен быть четным"));
    // i counts pairs, not elements: i = 1 reads elements 2 and 3. The number in the name error is
    // this index, so the first pair is 0.
    for (qsizetype i = 0; i < pairs.size() / 2; ++i) {
        const QVariant &name = pairs.at(2 * i);
        QVariant value = pairs.at(2 * i + 1);
        if (!reportParamIsName(name))
            throw mrl::Error(QStringLiteral("Неподдерживаемый тип имени параметра ") + QString::number(i));
        const QString text = name.toString();
        if (!reportParamIsValueKind(value))
            throw mrl::Error(QStringLiteral("Неподдерживаемый тип значения параметра ") + text);
        // Done after the kind check, which accepts a character; the record itself holds text.
        if (value.metaType().id() == QMetaType::QChar)
            value = QString(value.toChar());
        result.append({text, value});
    }
    return result;
}

void SetWindowParamDefaults(TNamedParam &values)
{
    const QString empty;
    // The types matter as well as the values, since a report reads a number, a flag or a text from
    // them. The two -1 defaults differ from a 0 that a window passes on purpose.
    const std::pair<const char *, QVariant> defaults[] = {
        {"ВводУник", 0},          {"ВводУникКол", 0},      {"ВводУникСписок", empty}, {"ВводПлатУник", 0},
        {"РеестрУник", 0},        {"РеестрЗакл", -1},      {"РеестрАрхив", false},    {"РеестрПлатУник", 0},
        {"РеестрПлатЗакл", -1},   {"СправОргКод", empty},  {"СправОргКодДоп", 0},     {"СправОргДопРекв", false},
        {"СправОргЗакл", empty},  {"СправТовАртикул", empty}, {"СправТовСклад", 0},   {"СправТовОтметка", empty},
        {"УникНакл", 0},          {"УникПлат", 0},
    };
    for (const auto &[name, value] : defaults)
        values.SetParam(QString::fromUtf8(name), value);
}

} // namespace tvrx
