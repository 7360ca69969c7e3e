/*
 * Stores payment templates as rows of Gus_templ and finds those that fit a payment. The columns
 * beyond the gs_ ones are not fixed in code: saving asks the catalogue for them, reading takes
 * whatever SELECT * returns, and both pair columns with window controls by name without regard to
 * case. Rows become TPaymentTemplate in one place, which drops blank values, so a blank column
 * means the template does not fix that control. Names are trimmed on saving, deleting and lookup
 * alike.
 */
#include "tvrx_cs/payments/model/PaymentTemplateStore.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

const QString kTemplateTable = QStringLiteral("Gus_templ");

// The control a column names (the engine may keep the name in lower case).
QString controlOf(const QString &column, const TTemplateValues &controls)
{
    // Returns the map's own spelling of the key, because QMap lookups are case-sensitive and the
    // column name might miss. An empty result means no control has this name.
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

// The query must already stand on a row.
TPaymentTemplate templateOf(mrl::db::Query &q)
{
    TPaymentTemplate t;
    t.id = q.value(QStringLiteral("gs_id")).toInt();
    t.page = q.value(QStringLiteral("gs_type")).toInt();
    t.name = q.value(QStringLiteral("gs_descr")).toString();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fields().at(i).name;
        if (name.compare(QLatin1String("gs_id"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("gs_type"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("gs_descr"), Qt::CaseInsensitive) == 0)
            continue;
        // Only the blank test trims; the value itself is kept with its spaces, and
        // MatchingTemplates trims when it compares.
        const QString value = q.value(i).toString();
        if (!value.trimmed().isEmpty())
            t.values.insert(name, value);
    }
    return t;
}

// Parameters must be bound before the call. When no row is found, out keeps its former content.
bool readOne(mrl::db::Query &q, TPaymentTemplate &out)
{
    q.exec();
    if (!q.next())
        return false;
    out = templateOf(q);
    return true;
}

} // namespace

QStringList PaymentTemplateFields(const mrl::db::Database &db)
{
    QStringList fields;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(kTemplateTable))
        if (!c.name.startsWith(QLatin1String("gs_"), Qt::CaseInsensitive))
            fields << c.name;
    return fields;
}

bool SaveTemplate(mrl::db::Database db, const QString &name, int page, const TTemplateValues &controls)
{
    const QString descr = name.trimmed();
    if (descr.isEmpty()) {
        WarnEntry(QStringLiteral("Не задано название шаблона"));
        return false;
    }
    // gs_type is among the updated columns, so saving an existing name from another page moves
    // that template to the new page.
    QStringList columns{QStringLiteral("gs_type")};
    mrl::db::Params params{{QStringLiteral("gs_descr"), descr}, {QStringLiteral("gs_type"), page}};
    for (const QString &column : PaymentTemplateFields(db)) {
        const QString control = controlOf(column, controls);
        const QString value = controls.value(control);
        // Leaving the column out of the list, rather than passing an empty text, is what lets an
        // update keep the stored value.
        if (control.isEmpty() || value.trimmed().isEmpty())
            continue;
        columns << column;
        params.insert(column, value);
    }
    // gs_descr is the conflict key: a new name inserts a row, a known one updates it. Each column
    // listed has its parameter under the same name.
    db.exec(db.dialect().upsert(kTemplateTable, {QStringLiteral("gs_descr")}, columns), params);
    return true;
}

int DeleteTemplate(mrl::db::Database db, const QString &name)
{
    return db.exec(QStringLiteral("DELETE FROM Gus_templ WHERE gs_descr = :n"), {{"n", name.trimmed()}});
}

QStringList PaymentTemplateNames(const mrl::db::Database &db)
{
    QStringList names;
    mrl::db::Query q(db, QStringLiteral("SELECT gs_descr FROM Gus_templ ORDER BY gs_descr"));
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool ReadPaymentTemplate(const mrl::db::Database &db, const QString &name, TPaymentTemplate &out)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM Gus_templ WHERE gs_descr = :n"));
    q.bind(QStringLiteral("n"), name.trimmed());
    return readOne(q, out);
}

bool ReadPaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplate &out)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM Gus_templ WHERE gs_id = :id"));
    q.bind(QStringLiteral("id"), id);
    return readOne(q, out);
}

// A template is kept if no compared value differs. One fixing two controls is dropped when either
// differs, and the inner loop stops at the first difference.
QList<TPaymentTemplate> MatchingTemplates(const mrl::db::Database &db, int page, const TTemplateValues &controls)
{
    QList<TPaymentTemplate> found;
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM Gus_templ WHERE gs_type = :p ORDER BY gs_descr"));
    q.bind(QStringLiteral("p"), page);
    q.exec();
    while (q.next()) {
        const TPaymentTemplate t = templateOf(q);
        int compared = 0;
        bool same = true;
        for (auto it = t.values.cbegin(); it != t.values.cend() && same; ++it) {
            const QString control = controlOf(it.key(), controls);
            // A stored value whose column names no control here is passed over and not counted, so
            // it neither spoils a match nor makes one by itself.
            if (control.isEmpty())
                continue;
            ++compared;
            same = controls.value(control).trimmed().compare(it.value().trimmed(), Qt::CaseInsensitive) == 0;
        }
        // A template fixing nothing would otherwise claim every payment of its page.
        if (same && compared > 0)
            found << t;
    }
    return found;
}

QString FormatTemplateCaption(const QString &caption, const QString &name)
{
    // Everything from the first backslash and bracket on is cut before the new name is added, so
    // repeated calls do not pile names up: "Прих.ордер\(Аренда)" with "Налог" gives
    // "Прих.ордер\(Налог)".
    const qsizetype at = caption.indexOf(QLatin1String("\\("));
    return (at < 0 ? caption : caption.left(at)) + QStringLiteral("\\(") + name + u')';
}

} // namespace tvrx
