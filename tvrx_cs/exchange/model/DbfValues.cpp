#include "tvrx_cs/exchange/model/DbfValues.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace tvrx {

using mrl::office::DbfType;

QVariant DbfValueOf(const mrl::office::DbfReader &in, int field)
{
    const DbfType type = in.fields().at(field).type;
    const bool binary = type == DbfType::Integer || type == DbfType::Double || type == DbfType::Currency ||
                        type == DbfType::DateTime;
    // A binary zero is a value, not a blank.
    if (binary ? in.isNull(field) : in.isBlank(field))
        return {};
    switch (type) {
    case DbfType::Character:
    case DbfType::Memo:
        return in.text(field);
    case DbfType::Numeric:
    case DbfType::Float:
    case DbfType::Double:
    case DbfType::Currency:
        return *in.number(field);
    case DbfType::Integer:
        return *in.integer(field);
    case DbfType::Logical:
        return *in.logical(field);
    case DbfType::Date:
        return in.date(field);
    case DbfType::DateTime:
        return in.dateTime(field);
    }
    return {};
}

void SetDbfValue(mrl::office::DbfWriter &out, int field, const QVariant &v)
{
    const mrl::office::DbfField &f = out.fields().at(field);
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
        out.setNull(field);
        return;
    }
    switch (f.type) {
    case DbfType::Character:
    case DbfType::Memo:
        out.setText(field, v.toString());
        break;
    case DbfType::Integer: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || d != std::floor(d))
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не целое число").arg(f.name, v.toString()));
        out.setInteger(field, qint64(d));
        break;
    }
    case DbfType::DateTime: {
        QDateTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                      : v.typeId() == QMetaType::QDate   ? v.toDate().startOfDay()
                                                         : QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!t.isValid())
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не дата и время").arg(f.name, v.toString()));
        out.setDateTime(field, t);
        break;
    }
    case DbfType::Numeric:
    case DbfType::Float:
    case DbfType::Double:
    case DbfType::Currency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не число").arg(f.name, v.toString()));
        out.setNumber(field, d);
        break;
    }
    case DbfType::Logical:
        out.setLogical(field, v.toBool());
        break;
    case DbfType::Date: {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (!d.isValid())
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не дата").arg(f.name, v.toString()));
        out.setDate(field, d);
        break;
    }
    }
}

void RenameFileOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(from);
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(QDir::toNativeSeparators(to)));
    }
}

QString BesideTablePath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".new.") +
           (info.suffix().isEmpty() ? QStringLiteral("dbf") : info.suffix());
}

namespace {

bool dbfHasMemo(const QList<mrl::office::DbfField> &fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [](const mrl::office::DbfField &f) { return f.type == DbfType::Memo; });
}

} // namespace

void RenameTableOver(const QString &beside, const QString &path, const QList<mrl::office::DbfField> &fields)
{
    if (dbfHasMemo(fields)) {
        const bool fox = mrl::office::DbfIsVisualFoxPro(fields);
        RenameFileOver(mrl::office::DbfMemoPath(beside, fox), mrl::office::DbfMemoPath(path, fox));
    }
    RenameFileOver(beside, path);
}

void RemoveBesideTable(const QString &beside, const QList<mrl::office::DbfField> &fields)
{
    QFile::remove(beside);
    if (dbfHasMemo(fields))
        QFile::remove(mrl::office::DbfMemoPath(beside, mrl::office::DbfIsVisualFoxPro(fields)));
}

} // namespace tvrx
