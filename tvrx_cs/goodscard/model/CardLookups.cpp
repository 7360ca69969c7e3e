/*
 * Supplies the choices for the goods card's lists and answers whether a purpose shows stock. The
 * list functions build a one-column query and pass it through column(), which cleans the values in
 * one place. PurposeShowsStock reads its single flag directly, because there a NULL has a meaning
 * of its own.
 */
#include "tvrx_cs/goodscard/model/CardLookups.h"

#include "tvrx_cs/goodscard/model/GoodsCard.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx::card {

namespace {

// Runs a query and returns its first column in the query's order. NULLs are dropped and values
// trimmed; empty strings stay, and values that differ only in outer blanks are not merged.
QStringList column(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {})
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QStringList values;
    while (q.next())
        if (!q.isNull(0))
            values << q.value(0).toString().trimmed();
    return values;
}


} // namespace

QStringList GroupLevelValues(mrl::db::Database db, int level, const std::array<QString, 6> &higher)
{
    const mrl::db::Dialect &d = db.dialect();
    // Only the selected column is clamped to 1 to 6; the loop below uses the level as given.
    const QString col = QLatin1String(kGroupColumns[qBound(1, level, 6) - 1]);
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC WHERE %1 IS NOT NULL").arg(col);
    mrl::db::Params params;
    // Level 1 adds no condition. Level 3 selects kGroupColumns[2] and adds conditions on columns 0
    // and 1, bound as g0 and g1. Column names come from the constant table, typed values only
    // through parameters.
    for (int k = 0; k < level - 1; ++k) {
        const QString p = QStringLiteral("g%1").arg(k);
        // Typed in any case on the card: "Без названия" lists its sub-groups too.
        sql += QStringLiteral(" AND %1 = %2").arg(d.upper(QLatin1String(kGroupColumns[k])), d.upper(QLatin1Char(':') + p));
        params.insert(p, higher[std::size_t(k)].trimmed());
    }
    return column(db, sql + QStringLiteral(" ORDER BY %1").arg(col), params);
}

QStringList PurposeList(mrl::db::Database db)
{
    // The empty item lets the card go without a purpose, which PurposeShowsStock accepts.
    return QStringList{QString()} + column(db, QStringLiteral("SELECT SIGNIFIC FROM TIP_TOVR ORDER BY SIGNIFIC"));
}

bool PurposeShowsStock(mrl::db::Database db, const QString &purpose)
{
    if (purpose.trimmed().isEmpty())
        return true;
    mrl::db::Query q(db, QStringLiteral("SELECT SHOW_OSTATOK FROM TIP_TOVR WHERE SIGNIFIC = :p"));
    q.bind(QStringLiteral("p"), purpose.trimmed());
    q.exec();
    // Stock is hidden only by an existing row with a false flag. The order matters: next() must
    // run before the column is read.
    return !q.next() || q.isNull(0) || q.value(0).toBool();
}

QStringList CardListValues(mrl::db::Database db, CardList list)
{
    switch (list) {
    case CardList::Units:
        return column(db, QStringLiteral("SELECT SIGNIFIC FROM EDIN_IZM ORDER BY SIGNIFIC"));
    case CardList::SizeUnits:
        return column(db, QStringLiteral("SELECT SIGNIFIC FROM EDIN_RZM ORDER BY SIGNIFIC"));
    case CardList::Countries:
        // Put in by hand because saving the card stores this country as NULL, and column() leaves
        // NULLs out.
        return QStringList{QStringLiteral("Россия")} +
               column(db, QStringLiteral("SELECT DISTINCT COUNTRY FROM ALL_ARTC ORDER BY COUNTRY"));
    case CardList::S50:
        return column(db, QStringLiteral("SELECT DISTINCT S50 FROM ALL_ARTC ORDER BY S50"));
    case CardList::Suppliers:
        return CounterpartiesOfKind(db, QStringLiteral("Т"));
    case CardList::Notes:
        return column(db, QStringLiteral("SELECT DISTINCT DOP2_ARTIC FROM SCL_ARTC ORDER BY DOP2_ARTIC"));
    case CardList::Descriptions:
        return column(db, QStringLiteral("SELECT DISTINCT DOP3_ARTIC FROM SCL_ARTC ORDER BY DOP3_ARTIC"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QStringList CounterpartiesOfKind(mrl::db::Database db, const QString &letter)
{
    return column(db, QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :k ORDER BY NAME_USER"),
                  {{"k", letter}});
}

} // namespace tvrx::card
