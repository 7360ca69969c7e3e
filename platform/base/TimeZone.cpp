/*
 * Points TZ at the system's zone file unless TZ is already set, even to nothing, or that file is
 * missing.
 */
#include "platform/base/TimeZone.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace mrl {

void FixTimeZoneLookup()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace mrl
