/*
 * Turns the filter's values and ticked items into SQL fragments, and tests a changed document
 * against the same menu. BuildCrmGroupFilter puts its values into a parameter map, which the
 * caller must bind to the query that takes the text. GetWarehouseKeepers is the one function here
 * that runs a query itself.
 */
#include "tvrx_cs/core/model/FilterSql.h"

#include "server/period/SettlementItems.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "client/SqlCondition.h"

#include "platform/db/Db.h"

namespace tvrx {

// ---- SQL pieces ---------------------------------------------------------------------

QString BuildCrmGroupFilter(const QString &fieldName, const TOtborValues &values, const mrl::db::Dialect &dialect,
                            QVariantMap &params)
{
    static const QString crlf = QStringLiteral("\r\n");
    QList<int> ids;
    // For the choices -2 and -3 the stored ids are not parsed, so a malformed list raises no error
    // and an empty one is passed on.
    if (values.OrgGroupChoice != -2 && values.OrgGroupChoice != -3)
        for (const QVariant &id : integerIds(values.OrgGroupIds.split(QLatin1Char(','), Qt::SkipEmptyParts)))
            ids << id.toInt();
    return crlf + srv::OrgGroupFilterText(dialect, fieldName, values.OrgGroupChoice, ids, params) + crlf;
}

void AppendAndCondition(const QString &condition, QString &where, bool &hasAny)
{
    if (condition.isEmpty())
        return;
    // The flag decides on the separator, not the text of where, so a chain of calls must share one
    // hasAny. Starting from false, "a" and then "b" give "a AND b". The condition goes in as it
    // is; one with an OR needs brackets of its own.
    if (hasAny)
        where += QStringLiteral(" AND ");
    hasAny = true;
    where += condition;
}

QString BuildJournalFromList(const IFilterMenu &menu)
{
    const auto any = [&menu](std::initializer_list<const char *> items) {
        for (const char *item : items)
            if (menu.IsChecked(QString::fromLatin1(item)))
                return true;
        return false;
    };
    // Each further table is added at most once, however many of its items are ticked: N44 and N38
    // give "scl_move,scl_artc,scl_nakl".
    QString from = QStringLiteral("scl_move");
    if (any({"N44", "Npgr", "NPostav", "notbnazntov"}))
        from += QStringLiteral(",scl_artc");
    if (any({"N41", "NDOPINF", "NSaler", "nmyorg", "Nkontrdate", "NCorrdate", "NcreateDate", "NCorCrDate", "NDATOTGR",
             "NDatOTDEL", "N38", "notbvidtov"}))
        from += QStringLiteral(",scl_nakl");
    if (any({"NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat"}))
        from += QStringLiteral(",_partner");
    return from;
}

QString GetWarehouseKeepers(const mrl::db::Database &db, const QStringList &ids)
{
    QVariantMap params;
    // render fills params while it makes the text, so it has to run before bindAll.
    const QString where = SqlCondition::in(QStringLiteral("ID_SCLAD"), integerIds(ids), QStringLiteral("sclad"))
                              .render(db.dialect(), params);
    mrl::db::Query q(db, QStringLiteral("select C_1 from SCLAD_R where ") + where);
    q.bindAll(params);
    q.exec();
    QStringList keepers;
    while (q.next())
        keepers << q.value(0).toString();
    return keepers.join(QLatin1Char(','));
}

// ---- the filter test ------------------------------------------------------------------

bool MatchesMainFilter(const IFilterMenu &menu, const TOtborValues &values, quint32 flags, const QDate &lowDate,
                       const QDate &highDate)
{
    if (menu.IsEnabled(QStringLiteral("N66"))) {
        const auto inRange = [&values](const QDate &d) { return d >= values.DateFrom && d <= values.DateTo; };
        // The two ranges must overlap: an end of the document's range lies within the filter's, or
        // the document's range covers it whole. For a filter of 1 to 31 March, 20 February to 5
        // April passes only by the last test.
        if (!(inRange(lowDate) || inRange(highDate) || (lowDate <= values.DateFrom && highDate >= values.DateTo)))
            return false;
    }
    struct Rule {
        quint32 bit;
        const char *both;
        const char *needed;
    };
    // A bit set in flags asks for its "both" item or its needed item to be ticked; a clear bit
    // asks for nothing. Flags 1 with only N81 ticked fails, because bit 1 accepts N79 or N80.
    static const Rule rules[] = {{1, "N79", "N80"},   {2, "N79", "N81"},   {16, "N85", "N86"}, {32, "N85", "N87"},
                                 {512, "N91", "N93"}, {256, "N91", "N92"}, {4, "N82", "N83"},  {8, "N82", "N84"},
                                 {64, "N88", "N89"},  {128, "N88", "N90"}};
    // With a finer paid item (partly paid ...) the paid bits cannot decide:
    // the document is let through and the register's own query judges it.
    const bool finerPaid = CheckedSwitchIndex(menu, PaidGroup) >= 3;
    for (const Rule &r : rules) {
        if (finerPaid && (r.bit == 1 || r.bit == 2))
            continue;
        if ((flags & r.bit) && !menu.IsChecked(QString::fromLatin1(r.both))
            && !menu.IsChecked(QString::fromLatin1(r.needed)))
            return false;
    }
    return true;
}

} // namespace tvrx
