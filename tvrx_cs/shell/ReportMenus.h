#pragma once
// The menu "Мои отчеты" (the user's generated reports of the local report
// list, then the reports of the database catalogue) and the language of the
// main menu's captions.

#include "client/ReportCatalogue.h"

#include <QList>
#include <QString>

class QMenu;

namespace mrl::db {
class Database;
}

namespace tvrx {

class TForm512;
class TSaveConfig;

// A standalone report of the local list REP_TBL.
struct TLocalReportEntry {
    QString description;
    QString path;
};

// The records of REPORTTYPE 0 of REP_TBL in the local database, in index
// order.
QList<TLocalReportEntry> ReadLocalReports(const mrl::db::Database &local);
// The catalogue of the session's main database as the user may see it
// (the owner and superusers: all of it).
TReportCatalogue SessionReportCatalogue();

// Empties Menu and fills it: the local reports when ShowLocal, then the
// catalogue entries (BuildReportMenu), a separator between the two when
// both are present. The local entries carry their path (property
// "reportPath"); a catalogue entry runs "RunCatalogueReport" with its
// report id. Returns whether Menu has any entry.
bool FillMyReportsMenu(QMenu *menu, bool showLocal, const QList<TLocalReportEntry> &local,
                       const QList<TReportMenuEntry> &catalogue);

// Setting mmrpts of Common: whether "Мои отчеты" lists the local generated
// reports. On where it was never written, for the menu and the settings
// dialog alike, so that the dialog's OK keeps what the menu showed.
bool ShowsLocalReports(const TSaveConfig &common);

// Rebuilds "Мои отчеты" of Form from setting mmrpts of section common of
// variraze.ini, the local list of the database "MarelPdx" and the catalogue
// of the main database; the item is visible exactly when it has entries.
// A local list that cannot be read raises its error.
void RebuildMyReportsMenu(TForm512 &form);

// A report path without a folder is taken in the reports folder.
QString GetReportFilePath(const QString &path);

// "Генерируемые отчеты": the chooser over the local list, the chosen
// report printed, the menu rebuilt in any case.
void RunGeneratedReports(TForm512 &form);

// "lang_" + N + ".mnu" in the program's folder.
QString MenuLanguageFilePath(int n);
// 0: the captions of the menus as designed; above 0: the language file of
// N, or, when it cannot be read, the captions as designed and the message
// that the language is not supported.
void SetMenuLanguage(TForm512 &form, int n);
// Applies the Name=Caption lines of FileName (Windows-1251) to the menu
// items of Form; lines naming no menu item are skipped. False when the file
// cannot be read.
bool LoadMenuCaptions(TForm512 &form, const QString &fileName);

} // namespace tvrx
