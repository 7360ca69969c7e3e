/*
 * Searches the product catalogue by one column and brings a chosen product into the goods tables.
 * BuildCrmCatalogSearch only prepares a statement and its parameter for the caller to run.
 * TakeCrmProduct runs the procedure, after which CrmProductCode gives the code by which
 * ReadTakenArticle can load the article's row. The column table supplies names and captions and
 * limits what may be searched.
 */
#include "tvrx_cs/catalogue/model/CrmCatalogSearch.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

struct CrmCatalogColumn {
    const char *name;
    const char *caption;
};
const CrmCatalogColumn CrmCatalogColumnTable[] = {
    {"PR_ARTICUL", "Артикул"},
    {"PR_NAME", "Наименование"},
    {"PR_OKDP_ARTIC", "Код"},
};

} // namespace

QStringList CrmCatalogColumns()
{
    QStringList names;
    for (const CrmCatalogColumn &c : CrmCatalogColumnTable)
        names << QLatin1String(c.name);
    return names;
}

QString CrmCatalogCaption(const QString &column)
{
    for (const CrmCatalogColumn &c : CrmCatalogColumnTable)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.caption);
    return {};
}

TCrmCatalogSearch BuildCrmCatalogSearch(const mrl::db::Dialect &dialect, const QString &column, const QString &value,
                                        int mode)
{
    // The name becomes part of the SQL text, so it is taken from the column table and never from
    // the caller's string.
    QString name = QStringLiteral("PR_ARTICUL");
    for (const QString &c : CrmCatalogColumns())
        if (column.compare(c, Qt::CaseInsensitive) == 0)
            name = c;
    // For "AB" the pattern is "AB%" in mode 0, "%AB%" in mode 1 and "AB" in any other mode.
    const QString pattern = mode == 0 ? value + QLatin1Char('%')
                            : mode == 1 ? QLatin1Char('%') + value + QLatin1Char('%')
                                        : value;
    TCrmCatalogSearch s;
    s.sql = QStringLiteral("SELECT PR_ID, PR_ARTICUL, PR_NAME, PR_OKDP_ARTIC FROM CRM_PRODUCT WHERE %1 ORDER BY %2")
                .arg(dialect.ilike(name, QStringLiteral(":value")), name);
    s.params.insert(QStringLiteral("value"), pattern);
    return s;
}

QString TakeCrmProduct(mrl::db::Database db, int productId, int sclad, int allScladMode)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("crmPRODtoARTC"), {{"pr_id", productId}, {"sclad", sclad}, {"all_scl", allScladMode}});
    // A missing row is an error, because an empty text in the first value means success and the
    // two must not be confused.
    if (r.resultSets.empty() || r.resultSets.front().rows.empty())
        throw mrl::Error(QStringLiteral("Процедура crmPRODtoARTC не вернула ответа"));
    return r.resultSets.front().rows.front().value(0).toString().trimmed();
}

QString CrmProductCode(mrl::db::Database db, int productId)
{
    return db.scalar(QStringLiteral("SELECT PR_ARTICUL FROM CRM_PRODUCT WHERE PR_ID = :id"), {{"id", productId}})
        .toString()
        .trimmed();
}

// Columns and values are parallel lists, so the position of the name is the position of its value;
// an unknown name gives an invalid QVariant.
QVariant TTakenArticle::value(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

TTakenArticle ReadTakenArticle(mrl::db::Database db, const QString &code, int sclad)
{
    mrl::db::Query q(db, QStringLiteral("SELECT A.*, L.* FROM SCL_ARTC A LEFT JOIN ALL_ARTC L ON L.COD_ARTIC = A.COD_ARTIC"
                                        " WHERE A.COD_ARTIC = :code AND A.ID_SCLAD = :sclad"));
    q.bindAll({{"code", code}, {"sclad", sclad}});
    q.exec();
    TTakenArticle a;
    if (!q.next())
        return a;
    // A.* precedes L.* in the select, so the SCL_ARTC value of a shared column such as COD_ARTIC
    // is met first and the later one skipped. The test by name keeps this true even when the first
    // value is invalid.
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fields().at(i).name;
        if (a.value(name).isValid() || a.columns.contains(name, Qt::CaseInsensitive))
            continue;
        a.columns << name;
        a.values << q.value(i);
    }
    return a;
}

} // namespace tvrx
