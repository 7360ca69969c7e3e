#pragma once
// What the report catalogue's editor reads and writes, without widgets:
// the folders and reports, the call places and their menus, and the
// holders of an item's rights. Writes go through the server's MRL_FR_*
// procedures (server/reports/CatalogueProcedures.h), which check the
// login's right and keep each change whole.
//
//   TReportCatalogueEdit edit(db, TCatalogueEditorSetup{});   // tvrx_cs
//   int folder = edit.NewFolder(QVariant());                  // under the root
//   edit.Rename(TReportCatalogueEdit::Folder, folder, "Склад");
//
// The three programs differ only in the setup: the folders' IDTYPE, the
// range of their call places and who holds rights (tvrx_cs: the security
// groups that are roles of the database; MarelCRM, MarelOrder: the users).

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace tvrx {

struct TCatalogueEditorSetup {
    int folderType = 0;
    int firstPlace = -2147483647 - 1;
    int lastPlace = 1000;
    bool holdersAreUsers = false;

    static TCatalogueEditorSetup Crm() { return {2, 2001, 3000, true}; }
    static TCatalogueEditorSetup Orders() { return {1, 1001, 2000, true}; }
};

struct TCatalogueEntry {
    int id = 0;
    QString name;
    bool hasChildren = false; // folders and menu items
    int reportId = 0;         // menu items: 0 for a submenu or a separator
    bool isSeparator() const { return name == QLatin1String("-"); }
};

struct TRightsHolder {
    int id = 0;
    QString name;
    bool denied = false;
};

class TReportCatalogueEdit {
public:
    enum Kind { Folder, Report, MenuItem };

    TReportCatalogueEdit(mrl::db::Database db, TCatalogueEditorSetup setup);

    const TCatalogueEditorSetup &setup() const { return m_setup; }
    mrl::db::Database database() const { return m_db; }

    // Parent null: the top level.
    QList<TCatalogueEntry> Folders(const QVariant &parent) const;
    QList<TCatalogueEntry> Reports(int folder) const;
    QList<TCatalogueEntry> Places() const;
    QList<TCatalogueEntry> MenuItems(int place, const QVariant &parent) const;
    // The report's name; empty when there is none.
    QString ReportName(int report) const;
    // Raises mrl::Error "Указан код несуществующего отчета" when the row is gone.
    QByteArray ReportData(int report, bool *hasData) const;
    // The holders of rights, by name, with the item's denial of each.
    QList<TRightsHolder> Holders(int item) const;
    // The longest name Kind's column takes (0: unknown).
    int NameLength(Kind kind) const;

    int NewFolder(const QVariant &parent);
    void MoveFolder(int folder, const QVariant &target);
    void DeleteFolder(int folder);
    int NewReport(int folder);
    void MoveReport(int report, int folder);
    void DeleteReport(int report);
    void SetReportData(int report, const QByteArray &data);
    // A name longer than its column is refused before anything is written.
    void Rename(Kind kind, int id, const QString &name);

    int NewSubmenu(int place, const QVariant &parent, bool separator);
    int AddReportItem(int place, const QVariant &parent, int report);
    int AddFolderMenu(int place, const QVariant &parent, int folder);
    void MoveMenuItem(int item, const QVariant &target);
    // The item it changed places with; 0 when it is first (last) already.
    int StepMenuItem(int item, bool up);
    void DeleteMenuItem(int item, bool subtree);
    // How many items were copied.
    int CopyMenu(int source, int place);
    void SetDenied(int item, int holder, bool denied);

private:
    int call(const char *procedure, const mrl::db::Params &params);
    mutable mrl::db::Database m_db;
    TCatalogueEditorSetup m_setup;
};

} // namespace tvrx
