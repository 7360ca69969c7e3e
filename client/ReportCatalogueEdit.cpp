/*
 * Serves the catalogue editor: lists are read with plain SELECTs, while every change is handed to
 * a stored procedure. The lists share one row reader that relies on a fixed column order, and the
 * parents passed in go through one conversion, so null and 0 both mean the top level. The setup
 * given at construction decides which folders and call places are listed and whether rights
 * holders are users or security groups. No list is kept here, so a caller has to read again after
 * a change to see its effect.
 */
#include "client/ReportCatalogueEdit.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>

namespace tvrx {

namespace {

// Turns the rows of Sql into entries by column position: id, name, then the report id if
// WithReport, then the child count if WithCount. A SELECT passed here must keep that order and set
// the flags to match, or a count would be taken for a report id.
QList<TCatalogueEntry> catalogueEntries(mrl::db::Database &db, const QString &sql, const mrl::db::Params &params,
                                        bool withCount, bool withReport)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TCatalogueEntry> list;
    while (q.next()) {
        TCatalogueEntry e;
        e.id = q.value(0).toInt();
        e.name = q.value(1).toString().trimmed();
        // Column 2 is the report id when there is one, which moves the count to column 3;
        // otherwise the count itself is in column 2.
        int column = 2;
        if (withReport)
            e.reportId = q.value(column++).toInt();
        if (withCount)
            e.hasChildren = q.value(column).toInt() > 0;
        list.append(e);
    }
    return list;
}

// Gives NULL for null, for 0 and for a value that is no number, since toInt() makes 0 of it; any
// other value is passed on as an int. Ids from the tree can thus be used directly, with 0 for the
// root.
QVariant catalogueParentValue(const QVariant &parent)
{
    return parent.isNull() || parent.toInt() == 0 ? QVariant() : QVariant(parent.toInt());
}

} // namespace

TReportCatalogueEdit::TReportCatalogueEdit(mrl::db::Database db, TCatalogueEditorSetup setup)
    : m_db(std::move(db)), m_setup(setup)
{
}

QList<TCatalogueEntry> TReportCatalogueEdit::Folders(const QVariant &parent) const
{
    // The SQL text and its parameters are chosen by the same test, so :u is bound exactly when the
    // text holds it. The count covers subfolders only: a folder that holds just reports has
    // hasChildren false.
    const QVariant p = catalogueParentValue(parent);
    return catalogueEntries(m_db,
                            QStringLiteral("SELECT T.IDNODE, T.NMNODE, (SELECT COUNT(1) FROM FR_REPTREE T1"
                                           " WHERE T1.IDUPNODE = T.IDNODE) FROM FR_REPTREE T WHERE T.IDTYPE = :t AND ")
                                + (p.isNull() ? QStringLiteral("T.IDUPNODE IS NULL") : QStringLiteral("T.IDUPNODE = :u"))
                                + QStringLiteral(" ORDER BY T.NMNODE"),
                            p.isNull() ? mrl::db::Params{{"t", m_setup.folderType}}
                                       : mrl::db::Params{{"t", m_setup.folderType}, {"u", p}},
                            true, false);
}

QList<TCatalogueEntry> TReportCatalogueEdit::Reports(int folder) const
{
    return catalogueEntries(m_db, QStringLiteral("SELECT IDREPORT, NMREPORT FROM FR_REPORTS WHERE IDNODE = :f ORDER BY NMREPORT"),
                            {{"f", folder}}, false, false);
}

QList<TCatalogueEntry> TReportCatalogueEdit::Places() const
{
    // Both ends of the range belong to it: the Crm() setup lists places 2001 to 3000, 3000
    // included.
    return catalogueEntries(m_db,
                            QStringLiteral("SELECT IDPLACE, NMPLACE FROM FR_CALLPLACE WHERE IDPLACE >= :a AND IDPLACE <= :b"
                                           " ORDER BY IDPLACE"),
                            {{"a", m_setup.firstPlace}, {"b", m_setup.lastPlace}}, false, false);
}

QList<TCatalogueEntry> TReportCatalogueEdit::MenuItems(int place, const QVariant &parent) const
{
    // Unlike the menu a user gets, this one is not filtered by denials, and submenus with nothing
    // in them stay, so that they can still be edited. Items without a report get report id 0
    // through COALESCE.
    const QVariant p = catalogueParentValue(parent);
    mrl::db::Params params{{"p", place}};
    if (!p.isNull())
        params.insert(QStringLiteral("u"), p);
    return catalogueEntries(m_db,
                            QStringLiteral("SELECT M.IDITEM, M.NMITEM, COALESCE(M.IDREPORT, 0), (SELECT COUNT(1) FROM FR_MENU M1"
                                           " WHERE M1.IDUPITEM = M.IDITEM) FROM FR_MENU M WHERE M.IDPLACE = :p AND ")
                                + (p.isNull() ? QStringLiteral("M.IDUPITEM IS NULL") : QStringLiteral("M.IDUPITEM = :u"))
                                + QStringLiteral(" ORDER BY M.NUMORD"),
                            params, true, true);
}

QString TReportCatalogueEdit::ReportName(int report) const
{
    return m_db.scalar(QStringLiteral("SELECT NMREPORT FROM FR_REPORTS WHERE IDREPORT = :id"), {{"id", report}})
        .toString()
        .trimmed();
}

QByteArray TReportCatalogueEdit::ReportData(int report, bool *hasData) const
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT REPDATA FROM FR_REPORTS WHERE IDREPORT = :id"));
    q.bind(QStringLiteral("id"), report);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Указан код несуществующего отчета"));
    // HasData may be null when the caller has no use for it. It is written only once the row is
    // found, so after the exception it still holds its earlier value.
    if (hasData)
        *hasData = !q.isNull(0);
    return q.value(0).toByteArray();
}

// Collects the ids denied for the item, lists the possible holders, then marks those found in
// both. GROUP_ID in FR_DENIED is compared with user ids or with group ids, depending on the setup.
// A denial whose holder is not in the list does not show.
QList<TRightsHolder> TReportCatalogueEdit::Holders(int item) const
{
    QSet<int> denied;
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT GROUP_ID FROM FR_DENIED WHERE IDITEM = :i"));
        q.bind(QStringLiteral("i"), item);
        q.exec();
        while (q.next())
            denied.insert(q.value(0).toInt());
    }
    QList<TRightsHolder> list;
    if (m_setup.holdersAreUsers) {
        if (!m_db.catalogue().tableExists(QStringLiteral("CRM_USERS")))
            return list;
        mrl::db::Query q(m_db, QStringLiteral("SELECT US_ID, US_LOGIN FROM CRM_USERS"));
        q.exec();
        while (q.next())
            list.append({q.value(0).toInt(), q.value(1).toString().trimmed(), false});
    } else {
        // Security groups that are roles of this database, never other codes.
        QSet<QString> roles;
        // Role names and group codes are both lowered before comparing, so a difference in letter
        // case alone does not hide a group.
        for (const QString &role : mrl::db::LoginCatalogue(m_db).roles())
            roles.insert(role.toLower());
        mrl::db::Query q(m_db, QStringLiteral("SELECT GROUP_ID, COD_GROUP FROM SEC_GROUP"));
        q.exec();
        while (q.next()) {
            const QString code = q.value(1).toString().trimmed();
            if (roles.contains(code.toLower()))
                list.append({q.value(0).toInt(), code, false});
        }
    }
    for (TRightsHolder &h : list)
        h.denied = denied.contains(h.id);
    // Sorted here rather than in SQL, so the names follow the rules of the user's locale whatever
    // the collation of the database.
    std::sort(list.begin(), list.end(), [](const TRightsHolder &a, const TRightsHolder &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return list;
}

int TReportCatalogueEdit::NameLength(Kind kind) const
{
    switch (kind) {
    case Folder:
        return m_db.catalogue().columnMaxLength(QStringLiteral("FR_REPTREE"), QStringLiteral("NMNODE"));
    case Report:
        return m_db.catalogue().columnMaxLength(QStringLiteral("FR_REPORTS"), QStringLiteral("NMREPORT"));
    case MenuItem:
        return m_db.catalogue().columnMaxLength(QStringLiteral("FR_MENU"), QStringLiteral("NMITEM"));
    }
    return 0;
}

// Runs a procedure and returns its "id" output as a number. Methods that return nothing ignore
// that number; a failure can reach their caller only as an exception.
int TReportCatalogueEdit::call(const char *procedure, const mrl::db::Params &params)
{
    return mrl::db::callProcedure(m_db, QString::fromLatin1(procedure), params).output(QStringLiteral("id")).toInt();
}

int TReportCatalogueEdit::NewFolder(const QVariant &parent)
{
    return call("MRL_FR_NODE_NEW", {{"parent", catalogueParentValue(parent)}, {"type", m_setup.folderType}});
}

// A null or 0 target moves the folder to the top level.
void TReportCatalogueEdit::MoveFolder(int folder, const QVariant &target)
{
    call("MRL_FR_NODE_MOVE", {{"id", folder}, {"target", catalogueParentValue(target)}});
}

void TReportCatalogueEdit::DeleteFolder(int folder)
{
    call("MRL_FR_NODE_DELETE", {{"id", folder}});
}

int TReportCatalogueEdit::NewReport(int folder)
{
    return call("MRL_FR_REPORT_NEW", {{"folder", folder}});
}

void TReportCatalogueEdit::MoveReport(int report, int folder)
{
    call("MRL_FR_REPORT_MOVE", {{"id", report}, {"folder", folder}});
}

void TReportCatalogueEdit::DeleteReport(int report)
{
    call("MRL_FR_REPORT_DELETE", {{"id", report}});
}

void TReportCatalogueEdit::SetReportData(int report, const QByteArray &data)
{
    call("MRL_FR_REPORT_SET_DATA", {{"id", report}, {"data", data}});
}

void TReportCatalogueEdit::Rename(Kind kind, int id, const QString &name)
{
    // A length of 0 means the column's limit is unknown, and the check is then left to the server.
    // With a limit of 50, a name of 50 passes and one of 51 is refused. size() counts UTF-16
    // units, so a character outside the basic plane counts as two.
    const int length = NameLength(kind);
    if (length > 0 && name.size() > length)
        throw mrl::Error(QStringLiteral("Наименование длиннее %1 символов").arg(length));
    // Indexed by Kind, so the order must follow the enum: Folder 0 is "node", Report 1 "report",
    // MenuItem 2 "item". A new Kind needs its entry here as well as its case in NameLength.
    static const char *const kinds[] = {"node", "report", "item"};
    call("MRL_FR_RENAME", {{"kind", QString::fromLatin1(kinds[kind])}, {"id", id}, {"name", name}});
}

int TReportCatalogueEdit::NewSubmenu(int place, const QVariant &parent, bool separator)
{
    return call("MRL_FR_MENU_NEW", {{"place", place}, {"parent", catalogueParentValue(parent)}, {"separator", separator}});
}

int TReportCatalogueEdit::AddReportItem(int place, const QVariant &parent, int report)
{
    return call("MRL_FR_MENU_ADD_REPORT", {{"place", place}, {"parent", catalogueParentValue(parent)}, {"report", report}});
}

int TReportCatalogueEdit::AddFolderMenu(int place, const QVariant &parent, int folder)
{
    return call("MRL_FR_MENU_ADD_FOLDER", {{"place", place}, {"parent", catalogueParentValue(parent)}, {"folder", folder}});
}

void TReportCatalogueEdit::MoveMenuItem(int item, const QVariant &target)
{
    call("MRL_FR_MENU_MOVE", {{"id", item}, {"target", catalogueParentValue(target)}});
}

int TReportCatalogueEdit::StepMenuItem(int item, bool up)
{
    return call("MRL_FR_MENU_STEP", {{"id", item}, {"up", up}});
}

void TReportCatalogueEdit::DeleteMenuItem(int item, bool subtree)
{
    call("MRL_FR_MENU_DELETE", {{"id", item}, {"subtree", subtree}});
}

int TReportCatalogueEdit::CopyMenu(int source, int place)
{
    // Does not go through call(), because the result wanted is the "copied" output and not "id".
    return mrl::db::callProcedure(m_db, QStringLiteral("MRL_FR_MENU_COPY"), {{"source", source}, {"place", place}})
        .output(QStringLiteral("copied"))
        .toInt();
}

void TReportCatalogueEdit::SetDenied(int item, int holder, bool denied)
{
    // A holder id alone does not tell a user from a security group, so the setup's flag goes along
    // as "users". It must agree with the list the id was taken from in Holders.
    call("MRL_FR_SET_DENIED", {{"item", item}, {"group", holder}, {"denied", denied}, {"users", m_setup.holdersAreUsers}});
}

} // namespace tvrx
