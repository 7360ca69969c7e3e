#include "tvrx_cs/registers/model/FilterConditions.h"

#include "tvrx_cs/core/model/OtborValues.h"

#include <QDateTime>

namespace tvrx {

srv::OrganisationItem OrganisationItemOf(const TOtborValues &v)
{
    return {v.OrgCode.trimmed(), v.OrgName.trimmed(), v.OrgExact, v.OrgPrefix,
            v.OrgFullOnly ? 3 : v.OrgBriefAndFull ? 2 : v.OrgShortName ? 0 : 1};
}

SqlCondition OrganisationCondition(const TOtborValues &v, const QString &codeColumn, const QString &nameColumn)
{
    return srv::OrganisationCondition(OrganisationItemOf(v), codeColumn, nameColumn);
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
