/*
 * Reads, writes and deletes units of measure, with the short name serving as the row's key. Since
 * the name itself can be edited, SaveUnit takes the old name beside the new values.
 */
#include "stockmini/model/Units.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace stockmini {

namespace {

// A null QVariant that still has the string type is bound as NULL, whereas an empty QString would
// be stored as an empty text.
QVariant textOrNull(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}

} // namespace

QList<Unit> ReadUnits(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC, FULLNAME, CODE FROM EDIN_IZM ORDER BY SIGNIFIC"));
    q.exec();
    QList<Unit> out;
    while (q.next())
        out << Unit{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

void SaveUnit(mrl::db::Database db, const QString &old, const Unit &unit)
{
    const QString name = unit.shortName.trimmed();
    if (name.isEmpty())
        throw mrl::Error(QStringLiteral("Не введено краткое наименование единицы измерения"));
    const mrl::db::Params p{{"s", name}, {"f", textOrNull(unit.fullName)}, {"c", textOrNull(unit.code)}, {"old", old}};
    // An empty old name means a new unit. Otherwise it is compared as given, without trimming, so
    // pass the name just as ReadUnits returned it.
    if (old.isEmpty()) {
        db.exec(QStringLiteral("INSERT INTO EDIN_IZM (SIGNIFIC, FULLNAME, CODE) VALUES (:s, :f, :c)"), p);
        return;
    }
    // No row changed means that the old name is gone. Without this check the edit would be lost
    // silently.
    if (db.exec(QStringLiteral("UPDATE EDIN_IZM SET SIGNIFIC = :s, FULLNAME = :f, CODE = :c WHERE SIGNIFIC = :old"), p) == 0)
        throw mrl::Error(QStringLiteral("Единица измерения «%1» не найдена: ее удалили на другом рабочем месте").arg(old));
}

void DeleteUnit(mrl::db::Database db, const QString &shortName)
{
    db.exec(QStringLiteral("DELETE FROM EDIN_IZM WHERE SIGNIFIC = :s"), {{"s", shortName}});
}

} // namespace stockmini
