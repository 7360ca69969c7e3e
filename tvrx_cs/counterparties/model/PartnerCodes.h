#pragma once
// Short codes of counterparties as the register proposes and checks them.

#include "server/partners/PartnerProcedures.h"

#include <QString>
#include <QTime>

namespace tvrx {

// The first proposal for a new row without a code: the first eight
// characters of the name, treated as a typed code.
QString DefaultPartnerCode(const QString &name);
// The next proposal while the first is taken: the first six characters of
// the name, treated the same way, and the two digits of the seconds of Now.
QString RetryPartnerCode(const QString &name, const QTime &now);

} // namespace tvrx
