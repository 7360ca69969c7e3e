#include "tvrx_cs/exchange/model/DbfValues.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace tvrx {

using mrl::office::DbfType;

QVariant DbfValueOf(const mrl::office::DbfReader &in, int field)
{
    if (in.isBlank(field))
        return {};
    switch (in.fields().at(field).type) {
    case DbfType::Character:
        return in.text(field);
    case DbfType::Numeric:
        return *in.number(field);
    case DbfType::Logical:
        return *in.logical(field);
    case DbfType::Date:
        return in.date(field);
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
        out.setText(field, v.toString());
        break;
    case DbfType::Numeric: {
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

} // namespace tvrx
