/*
 * Fills the version record that the about box shows and turns its address labels into URLs; the
 * overload without arguments passes the application's own path and version to the other.
 */
#include "crm/shell/model/CrmAbout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace crm {

TVerInfo GetVersionInfo(const QString &file, const QString &version)
{
    TVerInfo v;
    const QFileInfo info(file);
    // absoluteFilePath needs no existing file, so the path is filled either way.
    v.path = info.absoluteFilePath();
    v.productName = QStringLiteral("Марел CRM");
    v.fileVersion = version;
    if (info.exists())
        v.fileDate = info.lastModified().date().toString(QStringLiteral("dd.MM.yyyy"));
    return v;
}

TVerInfo GetVersionInfo()
{
    return GetVersionInfo(QCoreApplication::applicationFilePath(), QCoreApplication::applicationVersion());
}

QString SiteUrl(const QString &label)
{
    return QStringLiteral("http://") + label;
}

QString MailUrl(const QString &label)
{
    return QStringLiteral("mailto:") + label;
}

} // namespace crm
