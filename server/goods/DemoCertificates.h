#pragma once
// The demo company's quality certificates and goods reminders: five
// articles with certificates (one shared by two articles, one ending in
// three days, one ended yesterday) whose scans lie in the workstation's
// certificate folder, and reminders in force, ending today, ended
// yesterday and one given to two articles alike, with a response.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// A scanned certificate of the demo: its file in the certificate folder
// and what the scan shows.
struct DemoCertificateScan {
    QString file;
    QString number;
    QString issuer;
    QString goods;
    QDate from, until;
};
QList<DemoCertificateScan> DemoCertificateScans(const QDate &today);

// Inside the caller's transaction.
void FillDemoCertificatesAndReminders(mrl::db::Database &db, int mainWarehouse, const QDate &today);

} // namespace srv
