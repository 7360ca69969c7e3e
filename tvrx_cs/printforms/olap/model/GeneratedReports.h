#pragma once
// The user's list of generated reports: print-form reports and OLAP report
// files in the local table REP_TBL, by tab (REPORTTYPE 0..7), with where
// their files are and who may change the list.
//
//   TGeneratedReportList list(local);
//   list.Add(OlapReportsTab, "Платежи", StoredReportPath(chosenFile, reportsFolder));
//   for (const TGeneratedReport &r : list.Rows(OlapReportsTab)) GetReportFilePath(r.path, reportsFolder);

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// The tabs of the chooser in REPORTTYPE order.
const QStringList &GeneratedReportTabs();
inline constexpr int FormReportsTab = 0;
inline constexpr int OlapReportsTab = 7;
// The characters of a description the list keeps.
inline constexpr int GeneratedReportDescriptionSize = 30;

struct TGeneratedReport {
    int recno = 0;
    int tab = 0;
    QString description;
    QString path;
};

// The file of a stored path: a path with a folder part as it is (a
// relative one under the reports folder), else the reports folder's file of
// that name; "\" reads as "/". Empty for an empty path.
QString GetReportFilePath(const QString &name, const QString &reportsFolder);

// What the list keeps of a chosen file: its name alone when its folder is
// the reports folder (the canonical folders equal exactly: folders may
// differ by letter case alone), else the whole path.
QString StoredReportPath(const QString &file, const QString &reportsFolder);

class TGeneratedReportList {
public:
    // The client folder's local database; an absent list is made empty.
    explicit TGeneratedReportList(mrl::db::Database local);

    QList<TGeneratedReport> Rows(int tab) const;
    // A new row of Tab; mrl::Error for a path longer than the list keeps.
    int Add(int tab, const QString &description, const QString &path);
    // The row's description and path as edited in the grid; the checks of Add.
    void Update(int recno, const QString &description, const QString &path);
    void Remove(int recno);

private:
    mrl::db::Database m_local;
};

// What the chooser lets the user do.
struct TGeneratedReportRights {
    bool open = false;         // "execsmith"
    bool changeList = false;   // add and delete rows, edit the grid
    bool design = false;       // "Разработка": "use_designer"
};
// MenuItemEnabled: the main-menu item "Генерируемые отчеты" is enabled.
TGeneratedReportRights GeneratedReportRights(const std::function<bool(const QString &)> &allowed,
                                             bool menuItemEnabled);

// What "Разработка" does on a tab.
enum class TGeneratedReportEdit { Denied, OlapEditor, FormDesigner, Explain };
TGeneratedReportEdit GeneratedReportEditAction(int tab, bool design);

// The three lines "Разработка" shows on the document tabs.
QString GeneratedReportEditHint();

} // namespace tvrx
