#pragma once
// What "О программе" tells of the running program: its file, name, version
// (the one compiled in) and the file's date.

#include <QString>

namespace crm {

struct TVerInfo {
    QString path;
    QString productName;
    QString fileVersion;
    QString fileDate; // dd.mm.yyyy
};

// Of the running program (QCoreApplication's file and version).
TVerInfo GetVersionInfo();
// Of File with Version; an empty date for a file that is not there.
TVerInfo GetVersionInfo(const QString &file, const QString &version);

// The maker's addresses the box shows, and what a click opens.
inline const QString kMakerSite = QStringLiteral("www.marel.example");
inline const QString kMakerMail = QStringLiteral("support@marel.example");
QString SiteUrl(const QString &label);  // "http://" + the label
QString MailUrl(const QString &label);  // "mailto:" + the label

} // namespace crm
