/*
 * Reads, saves and deletes rows of simple reference tables with SQL assembled from a BookSpec, so
 * a further table needs only a further spec. Table and field names come from the specs and go into
 * the SQL text, while the user's values are bound as parameters. A row's values stand in the order
 * of spec.columns in ReadBook and SaveBookRow alike.
 */
#include "stockmini/model/Books.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace stockmini {

namespace {

// Text that is empty or only spaces is stored as NULL, other text trimmed. ReadBook turns NULL
// back into an empty string.
QVariant textOrNull(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}

QVariant keyValue(const BookSpec &spec, const QString &key)
{
    return spec.generatedKey ? QVariant(key.toInt()) : QVariant(key);
}

} // namespace

// The key here is the first column, typed by the user, so renaming a unit changes its key.
const BookSpec &UnitsBook()
{
    static const BookSpec spec{QStringLiteral("Единицы измерения"), "EDIN_IZM", "SIGNIFIC", false,
                               {{"SIGNIFIC", "Крат. наим.", 88}, {"FULLNAME", "Наименование", 242}, {"CODE", "Код", 77}},
                               "Не введено краткое наименование единицы измерения"};
    return spec;
}

const BookSpec &DriversBook()
{
    static const BookSpec spec{QStringLiteral("Справочник водителей"), "BIL_VOD", "ID", true,
                               {{"FIO", "ФИО", 200},
                                {"M_AVTO", "Марка автомобиля", 120},
                                {"N_AVTO", "Гос. № автомобиля", 110},
                                {"M_PRICEP", "Марка прицепа", 120},
                                {"N_PRICEP", "Гос. № прицепа", 110}},
                               nullptr};
    return spec;
}

const BookSpec &DirectionsBook()
{
    static const BookSpec spec{QStringLiteral("Справочник направлений"), "BIL_NAPR", "ID", true,
                               {{"NAPR", "Направление", 300}}, nullptr};
    return spec;
}

QList<BookRow> ReadBook(mrl::db::Database db, const BookSpec &spec)
{
    QStringList fields;
    for (const BookColumn &c : spec.columns)
        fields << QLatin1String(c.field);
    // The key is column 0 and the values start at 1. For the units this gives SELECT SIGNIFIC,
    // SIGNIFIC, FULLNAME, CODE, with the key read twice on purpose of the numbering.
    mrl::db::Query q(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                             .arg(QLatin1String(spec.key), fields.join(QStringLiteral(", ")), QLatin1String(spec.table)));
    q.exec();
    QList<BookRow> rows;
    while (q.next()) {
        BookRow r;
        r.key = q.value(0).toString();
        for (int i = 0; i < spec.columns.size(); ++i)
            r.values << (q.value(i + 1).isNull() ? QString() : q.value(i + 1).toString());
        rows << r;
    }
    return rows;
}

// An empty key inserts, another one updates. Returns the key the row has afterwards: the generated
// id, or the trimmed first value where the key is typed. For the directions the two statements are
// INSERT INTO BIL_NAPR (NAPR) VALUES (:v0) and UPDATE BIL_NAPR SET NAPR = :v0 WHERE ID = :key.
QString SaveBookRow(mrl::db::Database db, const BookSpec &spec, const QString &key, const QStringList &values)
{
    if (spec.required && values.value(0).trimmed().isEmpty())
        throw mrl::Error(QString::fromUtf8(spec.required));
    QStringList fields, marks, sets;
    mrl::db::Params p{{"key", keyValue(spec, key)}};
    for (int i = 0; i < spec.columns.size(); ++i) {
        const QString f = QLatin1String(spec.columns[i].field);
        fields << f;
        marks << QStringLiteral(":v%1").arg(i);
        sets << QStringLiteral("%1 = :v%2").arg(f).arg(i);
        p.insert(QStringLiteral("v%1").arg(i), textOrNull(values.value(i)));
    }
    const QLatin1String table(spec.table);
    if (key.isEmpty()) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        if (spec.generatedKey)
            q.returnId(QLatin1String(spec.key));
        q.bindAll(p);
        q.exec();
        return spec.generatedKey ? q.lastInsertId().toString() : values.value(0).trimmed();
    }
    // No row updated means the key no longer exists, which is raised as an error so that the edit
    // is not lost unnoticed.
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key").arg(table, sets.join(QStringLiteral(", ")),
                                                                     QLatin1String(spec.key)),
                p)
        == 0)
        throw mrl::Error(QStringLiteral("Запись «%1» не найдена: ее удалили на другом рабочем месте").arg(key));
    return spec.generatedKey ? key : values.value(0).trimmed();
}

// The number of deleted rows is not looked at, so a row already gone counts as deleted.
void DeleteBookRow(mrl::db::Database db, const BookSpec &spec, const QString &key)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(QLatin1String(spec.table), QLatin1String(spec.key)),
            {{"key", keyValue(spec, key)}});
}

} // namespace stockmini
