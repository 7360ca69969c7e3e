/*
 * Keeps lists of item names as text in SCL_CONFIG rows and turns database refusals into messages
 * for the list editor. StoreMiniReport joins the items into one text, GetMiniReportItems fetches
 * that text by name, and SplitMiniReportItems takes it apart again.
 */
#include "tvrx_cs/registers/model/SavedMiniReports.h"

#include "platform/db/Db.h"
#include "platform/db/SqlError.h"

namespace tvrx {

// Ordered by CF_ID, so a name saved again keeps its place: the save updates CF_UST in the existing
// row.
QStringList GetMiniReportNames(mrl::db::Database db, int type)
{
    mrl::db::Query q(db, QStringLiteral("SELECT CF_DESCR FROM SCL_CONFIG WHERE CF_TYPE = :t ORDER BY CF_ID"));
    q.bind(QStringLiteral("t"), type);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString GetMiniReportItems(mrl::db::Database db, const QString &name, int type)
{
    return db.scalar(QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = :t AND CF_DESCR = :n"),
                     {{"t", type}, {"n", name}})
        .toString();
}

bool StoreMiniReport(mrl::db::Database db, const QStringList &items, const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return false;
    QString text;
    // The last item gets its line end too: A and B become "A\r\nB\r\n". An empty list still stores
    // a row, with empty text.
    for (const QString &i : items)
        text += i + QStringLiteral("\r\n");
    // The partial unique index of the names of type 0 decides insert or update.
    db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST) VALUES (0, :n, :u)"
                           " ON CONFLICT (CF_DESCR) WHERE CF_TYPE = 0 DO UPDATE SET CF_UST = excluded.CF_UST"),
            {{"n", n.left(100)}, {"u", text}});
    return true;
}

// Cutting at LF and trimming takes off the CR, so texts with either line end work. "A\r\nB\r\n"
// falls into "A\r", "B\r" and an empty piece, which is dropped, leaving A and B.
QStringList SplitMiniReportItems(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString item = line.trimmed();
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

QString MiniReportNameTakenText()
{
    return QStringLiteral("Такое название мини-отчёта уже есть!");
}

QString MiniReportErrorText(const mrl::db::SqlError &error)
{
    using Kind = mrl::db::SqlError::Kind;
    switch (error.kind()) {
    case Kind::UniqueKey: {
        // The row key repeating is none of the user's doing; a name is.
        const QString key = error.constraint();
        // A row key is known by its constraint name, in either naming style, or by its column. Any
        // other unique refusal counts as a taken name.
        const bool rowKey = key.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive)
            || key.endsWith(QLatin1String("_pkey"), Qt::CaseInsensitive)
            || error.column().compare(QLatin1String("CF_ID"), Qt::CaseInsensitive) == 0;
        return rowKey ? QStringLiteral("Такая запись уже есть в списке мини-отчётов") : MiniReportNameTakenText();
    }
    case Kind::ForeignKey:
        return QStringLiteral("Свойство с этим кодом отсутствует!");
    case Kind::RequiredValue:
        return error.column().compare(QLatin1String("CF_DESCR"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Поле название отчёта должно быть заполнено")
            : QStringLiteral("Поле  должно быть заполнено");
    default:
        return QStringLiteral("Ошибка записи списка мини-отчётов: ") + error.message();
    }
}

} // namespace tvrx
