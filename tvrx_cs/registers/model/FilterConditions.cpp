#include "tvrx_cs/registers/model/FilterConditions.h"

#include "tvrx_cs/core/model/OtborValues.h"

#include <QDateTime>

namespace tvrx {

SqlCondition TypedTextCondition(const QString &column, const QString &value, bool exact, const QString &param)
{
    if (exact)
        return SqlCondition::text(QStringLiteral("upper(%1) = upper(:%2)").arg(column, param), {{param, value}});
    return SqlCondition::contains(column, value, param, kFilterAnyChar);
}

SqlCondition TypedPrefixCondition(const QString &column, const QString &value, const QString &param)
{
    const QString length = QString::number(value.size());
    return SqlCondition::text(QStringLiteral("upper(substr(%1, 1, %2)) = upper(:%3)").arg(column, length, param),
                              {{param, value}});
}

SqlCondition TypedMatchCondition(const QString &column, const QString &value, bool exact, bool prefix,
                                 const QString &param)
{
    if (!exact && prefix)
        return TypedPrefixCondition(column, value, param);
    return TypedTextCondition(column, value, exact, param);
}

SqlCondition OrganisationCondition(const TOtborValues &v, const QString &codeColumn, const QString &nameColumn)
{
    const int mode = v.OrgFullOnly ? 3 : v.OrgBriefAndFull ? 2 : v.OrgShortName ? 0 : 1;
    auto one = [&](const QString &column, const QString &value, const QString &param) {
        return TypedMatchCondition(column, value, v.OrgExact, v.OrgPrefix, param);
    };
    SqlCondition shortName, fullName;
    if (mode != 3)
        shortName = one(codeColumn, v.OrgCode.trimmed(), QStringLiteral("Sl_Org"));
    if (mode != 0)
        fullName = one(nameColumn, v.OrgName.trimmed(), QStringLiteral("Sl_Completeorg"));
    if (mode == 1)
        return SqlCondition::anyOf({shortName, fullName});
    return SqlCondition::allOf({shortName, fullName});
}

void AddRecordDateConditions(SqlCondition &w, const QString &table, const TRecordDateItems &items,
                             const TOtborValues &v)
{
    const QString corr = table + QStringLiteral(".CORRDATE"), created = table + QStringLiteral(".CREATEDATE");
    if (items.corrected)
        w.add(DayRangeCondition(corr, v.CorrDateFrom, v.CorrDateTo, QStringLiteral("CorFST"), QStringLiteral("CorLST")));
    if (items.created)
        w.add(DayRangeCondition(created, v.CreateDateFrom, v.CreateDateTo, QStringLiteral("CrFST"), QStringLiteral("CrLST")));
    if (items.either)
        w.add(SqlCondition::anyOf({DayRangeCondition(corr, v.CorrOrCreateFrom, v.CorrOrCreateTo, QStringLiteral("CorCrFST"),
                                                     QStringLiteral("CorCrLST")),
                                   DayRangeCondition(created, v.CorrOrCreateFrom, v.CorrOrCreateTo,
                                                     QStringLiteral("CorCrFST"), QStringLiteral("CorCrLST"))}));
}

} // namespace tvrx
