#pragma once
// The stored-report catalogue of the company database: the report menus of
// the call places (FR_MENU) as the user may see them, and the stored
// reports (FR_REPORTS). A denial (FR_DENIED) names a rights holder and an
// item: tvrx_cs's holders are the security groups of the user's roles,
// the other programs' the user himself. A denied submenu hides all below it.
//
//   TReportCatalogue cat(db, TRightsModel(db).CurrentGroupIds(), owner);
//   QList<TReportMenuEntry> items = cat.ReadMenu(10);
//   TStoredReportRow row = cat.ReadReport(id);   // refuses an unknown id
//
// Nothing is cached: every call reads the tables.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvrx {

struct TReportMenuEntry {
    int id = 0;
    QString caption;
    int reportId = 0; // 0: a submenu or a separator
    QList<TReportMenuEntry> entries;
    bool isSeparator() const { return caption == QLatin1String("-"); }
};

struct TStoredReportRow {
    int id = 0;
    QString name;
    QByteArray data;
    bool hasData = false; // REPDATA not null
};

class TReportCatalogue {
public:
    // SeesAll: the owner or a superuser (no denial applies); else Holders
    // are the ids whose denials apply to the user.
    TReportCatalogue(mrl::db::Database db, QList<int> holders, bool seesAll);

    // The items of Place the user may see, each level in NUMORD order;
    // submenus left empty are dropped. None when the database has no FR_MENU.
    QList<TReportMenuEntry> ReadMenu(int place) const;
    // Whether some item of some place that the user may see runs ReportId
    // (the owner: any report).
    bool IsReportOffered(int reportId) const;
    // Raises mrl::Error "Указан код несуществующего отчета. Обратитесь к
    // адинистратору." when there is no such report.
    TStoredReportRow ReadReport(int reportId) const;

private:
    QList<TReportMenuEntry> readLevel(int place, int parent, int depth) const;
    QString deniedCondition(mrl::db::Params &params) const;
    mutable mrl::db::Database m_db;
    QList<int> m_holders;
    bool m_seesAll;
};

} // namespace tvrx
