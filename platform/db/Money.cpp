#include "platform/db/Money.h"

#include "platform/base/Errors.h"

#include <cmath>

namespace mrl::db {

std::optional<double> MoneyOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    double d = 0;
    bool ok = false;
    const int type = value.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        QString text = value.toString().trimmed();
        text.remove(u' ').remove(QChar(0xA0));
        if (text.isEmpty())
            return 0.0;
        text.replace(u',', u'.');
        d = text.toDouble(&ok);
    } else if (type != QMetaType::Bool) {
        d = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d) || std::abs(d) >= MoneyLimit)
        return std::nullopt;
    return d;
}

QString MoneyRefusal(const QVariant &value, const QString &what)
{
    const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
    return QStringLiteral("%1: недопустимая сумма «%2» (допустимы суммы меньше 100 000 000 000 по модулю)").arg(what, text);
}

double CheckedMoney(const QVariant &value, const QString &what)
{
    const std::optional<double> d = MoneyOf(value);
    if (!d)
        throw mrl::Error(MoneyRefusal(value, what));
    return *d;
}

} // namespace mrl::db
