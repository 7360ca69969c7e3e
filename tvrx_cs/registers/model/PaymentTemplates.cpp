/*
 * Reads the template table and turns it into register filters, quick tabs and captions. The set of
 * value columns differs between databases, so it is taken from the catalogue or the result row and
 * matched through PaymentTemplateColumn. PaymentTemplateTabs supplies the tags: a template's tag
 * is the id DescribePaymentTemplate loads, while -2 and -3 are modes that work with
 * PaymentTemplateCondition. Without the table these functions answer with empty results instead of
 * failing.
 */
#include "tvrx_cs/registers/model/PaymentTemplates.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Dialect.h"

namespace tvrx {

namespace {

const char *const TemplateTable = "Gus_templ";

// Templates hold a radio index for these two columns, not the flag itself.
// BuildPaymentRegisterFilterSQL names the same pair, so a further flag column must be added in
// both places.
bool isFlagColumn(const QString &column)
{
    return column == QLatin1String("STND_UCHET") || column == QLatin1String("VALUTROUBL");
}

QString PaymentTemplateCaption(int kind, const QString &name)
{
    // The backslash is part of the text: kind 0 named "Аренда" gives "ПО\(Аренда)".
    return PaymentKindAbbrev(kind) + QStringLiteral("\\(") + name + QLatin1Char(')');
}

} // namespace

SqlCondition PaymentTemplateCondition(const mrl::db::Database &db)
{
    const mrl::db::Dialect &d = db.dialect();
    const QList<mrl::db::ColumnInfo> columns = db.catalogue().columns(QLatin1String(TemplateTable));
    // The empty condition makes BuildPaymentRegisterFilterSQL skip the template modes.
    if (columns.isEmpty())
        return {};
    // The template's kind of a payment: 2 for a bank one, plus 1 for a payment out.
    QStringList tests{QStringLiteral("g.gs_type = CASE WHEN scl_plat.NOT_NAL = %1 THEN 2 ELSE 0 END"
                                     " + CASE WHEN scl_plat.TYPE_POR = %1 THEN 0 ELSE 1 END")
                          .arg(d.boolLiteral(true))};
    // Columns without a counterpart in SCL_PLAT, such as gs_id and gs_descr, add no test.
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
        // A blank field passes by itself, so a template that fixes nothing matches every payment
        // of its kind. For a flag, '1' is compared as false and any other text as true.
        tests << QStringLiteral("(%1 OR %2)").arg(blank, value);
    }
    // EXISTS yields true or false, never NULL, so its negation for "Без шабл." gives exactly the
    // remaining payments.
    return SqlCondition::text(QStringLiteral("EXISTS(SELECT 1 FROM %1 g WHERE %2)")
                                  .arg(QLatin1String(TemplateTable), tests.join(QStringLiteral(" AND "))));
}

bool DescribePaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplateFilter &filter)
{
    if (!db.catalogue().tableExists(QLatin1String(TemplateTable)))
        return false;
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE gs_id = :id").arg(QLatin1String(TemplateTable)));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (!q.next())
        return false;
    // Filter is changed only from here on, after the row was found. Its mode and matchesTemplate
    // are left as they were.
    filter.kind = q.value(QStringLiteral("gs_type")).toInt();
    filter.caption = PaymentTemplateCaption(filter.kind, q.value(QStringLiteral("gs_descr")).toString());
    filter.fields.clear();
    // Old fields were cleared above, so values of a template chosen earlier do not linger. Blank
    // values are dropped; the others keep their spaces.
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fields().at(i).name;
        const QString value = q.value(i).toString();
        if (!PaymentTemplateColumn(name).isEmpty() && !value.trimmed().isEmpty())
            filter.fields.append({name, value});
    }
    return true;
}

QString PaymentKindAbbrev(int kind)
{
    static const char *const abbrevs[] = {"ПО", "РО", "ПБ", "РБ"};
    return kind >= 0 && kind < 4 ? QString::fromUtf8(abbrevs[kind]) : QString();
}

bool PaymentTemplateKindMatches(int kind, int listKind)
{
    // Agrees with templateFits in the filter for pages 1 to 6. Page 0 differs: it lists every
    // template, though the filter applies no template fields there.
    switch (listKind) {
    case 1: return kind == 0;
    case 2: return kind == 1;
    case 3: return kind == 0 || kind == 1;
    case 4: return kind == 2;
    case 5: return kind == 3;
    case 6: return kind == 2 || kind == 3;
    default: return true;
    }
}

QList<TPaymentTemplateRow> PaymentTemplateRows(const mrl::db::Database &db)
{
    QList<TPaymentTemplateRow> rows;
    if (!db.catalogue().tableExists(QLatin1String(TemplateTable)))
        return rows;
    mrl::db::Query q(db, QStringLiteral("SELECT gs_id, gs_type, gs_descr FROM %1 ORDER BY gs_descr, gs_id")
                             .arg(QLatin1String(TemplateTable)));
    // The id in the order settles equal names, which keeps the tabs in place between calls.
    q.exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return rows;
}

QList<TPaymentTemplateTab> PaymentTemplateTabs(const mrl::db::Database &db, int listKind)
{
    QList<TPaymentTemplateTab> tabs{{QStringLiteral("Все"), kPaymentTemplatesAll}};
    // Offered on page 0 only, the one kind for which the filter heeds these modes.
    if (listKind == 0)
        tabs << TPaymentTemplateTab{QStringLiteral("С шабл."), kPaymentWithTemplate}
             << TPaymentTemplateTab{QStringLiteral("Без шабл."), kPaymentWithoutTemplate};
    for (const TPaymentTemplateRow &t : PaymentTemplateRows(db))
        if (PaymentTemplateKindMatches(t.kind, listKind))
            tabs << TPaymentTemplateTab{t.name, t.id};
    return tabs;
}

int PaymentRegisterPageOfKind(int kind)
{
    // Gives the page of one direction, not the joint pages 3 and 6: kind 2 leads to page 4, where
    // the filter does apply the template's fields.
    static const int pages[] = {1, 2, 4, 5};
    return kind >= 0 && kind < 4 ? pages[kind] : -1;
}

} // namespace tvrx
