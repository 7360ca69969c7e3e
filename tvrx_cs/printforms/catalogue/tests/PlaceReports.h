#pragma once
// Stored reports at chosen call places, for the windows' menu tests, and the
// report items a menu shows.

#include "clientui/ReportMenu.h"
#include "platform/db/Db.h"
#include "platform/db/ReportData.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace tvrx::testing {

inline QString PlaceReportCaption(int place) { return QStringLiteral("Отчет места %1").arg(place); }

// One item "Отчет места N" at each place of First..Last, running the demo's
// register report (FillDemoStoredReports first).
inline void AddPlaceReports(mrl::db::Database &db, int first, int last)
{
    for (int place = first; place <= last; ++place)
        db.exec(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                               " VALUES (:i, :n, 4, :p, NULL, 1)"),
                {{"i", 100 + place}, {"n", PlaceReportCaption(place)}, {"p", place}});
}

// The demo's stored reports in Db, which is the session's main database
// while the scope lives; the reports run go to Output.
class TStoredReportsScope {
public:
    TStoredReportsScope(mrl::db::Database db, const mrl::db::ConnectionParams &params, StoredReportOutput output = {})
    {
        FillDemoStoredReports(db);
        m_main = mrl::db::Database::open(params, TDataModuleMain::MainDatabaseName);
        SetStoredReportOutput(std::move(output));
    }
    ~TStoredReportsScope()
    {
        SetStoredReportOutput({});
        mrl::db::ReportData::clearDatabaseNames();
        m_main.remove();
    }
    TStoredReportsScope(const TStoredReportsScope &) = delete;
    TStoredReportsScope &operator=(const TStoredReportsScope &) = delete;

private:
    mrl::db::Database m_main;
};

// The items the report menu put into Menu, in order; "-" for a separator.
inline QStringList ReportItemsOf(const QMenu &menu)
{
    QStringList items;
    for (const QAction *a : menu.actions())
        if (IsReportMenuAction(a))
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

} // namespace tvrx::testing
