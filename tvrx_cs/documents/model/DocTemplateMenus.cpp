/*
 * Builds the template lists behind the menus and the item names that go with them. Each list
 * function first checks that the template tables exist and returns an empty list if not. It then
 * reads candidate rows in one query and passes them through the warehouse check, which costs a
 * further query per template. Nothing is cached, so every call shows the database as it is at that
 * moment.
 */
#include "tvrx_cs/documents/model/DocTemplateMenus.h"

#include "tvrx_cs/documents/model/DocTemplates.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

// Older databases have no tm_Visible: every template is shown there.
bool hasVisibleColumn(const mrl::db::Database &db)
{
    return db.catalogue().columnExists(QStringLiteral("Inn_Templ"), QStringLiteral("tm_Visible"));
}

// A menu row plus its visibility, which callers never see. The flag stays true when tm_Visible was
// not read, so such rows pass the visibility test.
struct TRowRead {
    TTemplateMenuRow row;
    bool visible = true;
};

// The templates in tm_code order; Where is one of the fixed conditions below.
QList<TRowRead> readRows(const mrl::db::Database &db, const QString &where, const mrl::db::Params &params,
                         bool withVisible)
{
    QList<TRowRead> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT tm_id, tm_code, tm_BazeType%1 FROM Inn_Templ%2 ORDER BY tm_code")
               .arg(withVisible ? QStringLiteral(", tm_Visible") : QString(), where),
           params);
    while (q.next()) {
        TRowRead r;
        r.row.tmId = q.value(0).toInt();
        r.row.code = q.value(1).toString();
        r.row.baseKind = q.value(2).toInt();
        // Column 3 is in the result only when it was asked for.
        if (withVisible)
            r.visible = q.value(3).toBool();
        rows << r;
    }
    return rows;
}

// The rows the login's warehouses may use; the warehouse question reads
// each template anew, so the list is read out first.
QList<TTemplateMenuRow> allowedOnly(const mrl::db::Database &db, const QList<TRowRead> &rows)
{
    QList<TTemplateMenuRow> out;
    for (const TRowRead &r : rows)
        if (r.visible && TemplateAllowedForWarehouses(db, r.row.tmId))
            out << r.row;
    return out;
}

} // namespace

QList<TTemplateMenuRow> MainMenuTemplates(const mrl::db::Database &db, const std::array<bool, 4> &kinds)
{
    if (!TemplateTablesExist(db))
        return {};
    QList<TRowRead> rows = readRows(db, {}, {}, hasVisibleColumn(db));
    // Kinds are dropped before the warehouse check to spare its query per row. The range test must
    // come first, because baseKind indexes an array of four.
    rows.removeIf([&](const TRowRead &r) {
        return r.row.baseKind < 0 || r.row.baseKind > 3 || !kinds[std::size_t(r.row.baseKind)];
    });
    return allowedOnly(db, rows);
}

QList<TTemplateMenuRow> RegisterPageTemplates(const mrl::db::Database &db, int page)
{
    if (!TemplateTablesExist(db))
        return {};
    if (page == 0)
        return allowedOnly(db, readRows(db, {}, {}, false));
    // Page 3, for example, lists the templates of base kind 2.
    return allowedOnly(db, readRows(db, QStringLiteral(" WHERE tm_BazeType = :kind"), {{QStringLiteral("kind"), page - 1}}, false));
}

QList<TTemplateMenuRow> LoadMenuTemplates(const mrl::db::Database &db)
{
    if (!TemplateTablesExist(db))
        return {};
    // The condition may name tm_Visible only where the column exists; otherwise the statement
    // itself would fail.
    if (!hasVisibleColumn(db))
        return allowedOnly(db, readRows(db, {}, {}, false));
    return allowedOnly(db, readRows(db, QStringLiteral(" WHERE tm_Visible = :visible"), {{QStringLiteral("visible"), true}}, false));
}

QString NewDocItemName(int tmId)
{
    // TakeTemplateLoadChoice reads the id back from position 7, the length of "nNewdoc", so the
    // prefix and that number must change together.
    return QStringLiteral("nNewdoc%1").arg(tmId);
}

QString FilterItemName(int tmId)
{
    return QLatin1String(kFilterAllItemName) + QString::number(tmId);
}

} // namespace tvrx
