/*
 * Builds code proposals from a counterparty's name, removing double quotes before the cut so that
 * they do not use up the eight or six characters.
 */
#include "tvrx_cs/counterparties/model/PartnerCodes.h"

namespace tvrx {

QString DefaultPartnerCode(const QString &name)
{
    QString plain = name;
    plain.remove(QLatin1Char('"'));
    return srv::NormalizePartnerCode(plain.left(8));
}

QString RetryPartnerCode(const QString &name, const QTime &now)
{
    QString plain = name;
    plain.remove(QLatin1Char('"'));
    return srv::NormalizePartnerCode(plain.left(6)) + now.toString(QStringLiteral("ss"));
}

} // namespace tvrx
