#pragma once
// The outside print forms of the workstation: the local report list
// REP_TBL of the client folder's local database (MarelPdx), by the kind of
// paper (REPORTTYPE). A list that is not there yet is made empty.
//
//   for (const TOutsideForm &f : ReadOutsideForms(local, 2)) ... f.description, f.path ...

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

struct TOutsideForm {
    QString description;
    QString path;
};

// Makes the empty list when the local database has none.
void EnsureReportList(mrl::db::Database &local);

// The rows of ReportType in list order.
QList<TOutsideForm> ReadOutsideForms(mrl::db::Database local, int reportType);
// The same in the client folder's local database.
QList<TOutsideForm> ReadOutsideForms(int reportType);

// Appends Form to the rows of ReportType unless one of them names its path.
void AddOutsideFormOnce(mrl::db::Database local, int reportType, const TOutsideForm &form);

} // namespace tvrx
