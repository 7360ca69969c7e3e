#include "tvrx_cs/counterparties/model/PartnerCodes.h"

namespace tvrx {

QString NormalizePartnerCode(const QString &typed)
{
    QString code = typed;
    code.remove(QLatin1Char('"'));
    return code.trimmed().toUpper();
}

QString DefaultPartnerCode(const QString &name)
{
    QString plain = name;
    plain.remove(QLatin1Char('"'));
    return NormalizePartnerCode(plain.left(8));
}

QString RetryPartnerCode(const QString &name, const QTime &now)
{
    QString plain = name;
    plain.remove(QLatin1Char('"'));
    return NormalizePartnerCode(plain.left(6)) + now.toString(QStringLiteral("ss"));
}

} // namespace tvrx
