#include "server/ParamDates.h"

#include <QDateTime>
#include <QString>

namespace srv {

QDate DateOfValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        const QDate dmy = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        return dmy.isValid() ? dmy : QDate::fromString(s.left(10), Qt::ISODate);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

} // namespace srv
