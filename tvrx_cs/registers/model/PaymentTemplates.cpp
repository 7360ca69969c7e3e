#include "tvrx_cs/registers/model/PaymentTemplates.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Dialect.h"

namespace tvrx {

namespace {

const char *const TemplateTable = "Gus_templ";

bool isFlagColumn(const QString &column)
{
    return column == QLatin1String("STND_UCHET") || column == QLatin1String("VALUTROUBL");
}

} // namespace

SqlCondition PaymentTemplateCondition(const mrl::db::Database &db)
{
    const mrl::db::Dialect &d = db.dialect();
    const QList<mrl::db::ColumnInfo> columns = db.catalogue().columns(QLatin1String(TemplateTable));
    if (columns.isEmpty())
        return {};
    // The template's kind of a payment: 2 for a bank one, plus 1 for a payment out.
    QStringList tests{QStringLiteral("g.gs_type = CASE WHEN scl_plat.NOT_NAL = %1 THEN 2 ELSE 0 END"
                                     " + CASE WHEN scl_plat.TYPE_POR = %1 THEN 0 ELSE 1 END")
                          .arg(d.boolLiteral(true))};
    for (const mrl::db::ColumnInfo &c : columns) {
        const QString column = PaymentTemplateColumn(c.name);
        if (column.isEmpty())
            continue;
        const QString field = QStringLiteral("g.") + d.quoteIdentifier(c.name);
        const QString blank = QStringLiteral("COALESCE(%1, '') = ''").arg(d.trim(field));
        const QString value = isFlagColumn(column)
            // The window keeps the radio index: 1 is "no".
            ? QStringLiteral("CASE WHEN %1 = '1' THEN %2 ELSE %3 END = scl_plat.%4")
                  .arg(d.trim(field), d.boolLiteral(false), d.boolLiteral(true), column)
            : QStringLiteral("%1 = scl_plat.%2").arg(field, column);
        tests << QStringLiteral("(%1 OR %2)").arg(blank, value);
    }
    return SqlCondition::text(QStringLiteral("EXISTS(SELECT 1 FROM %1 g WHERE %2)")
                                  .arg(QLatin1String(TemplateTable), tests.join(QStringLiteral(" AND "))));
}

bool DescribePaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplateFilter &filter)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE gs_id = :id").arg(QLatin1String(TemplateTable)));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (!q.next())
        return false;
    filter.caption = q.value(QStringLiteral("gs_descr")).toString();
    filter.kind = q.value(QStringLiteral("gs_type")).toInt();
    filter.fields.clear();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fields().at(i).name;
        const QString value = q.value(i).toString();
        if (!PaymentTemplateColumn(name).isEmpty() && !value.trimmed().isEmpty())
            filter.fields.append({name, value});
    }
    return true;
}

} // namespace tvrx
