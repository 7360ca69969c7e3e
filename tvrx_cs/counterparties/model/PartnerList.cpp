/*
 * Defines the columns of the counterparty register and turns a request into one parameterised
 * SELECT over _PARTNER. The builder collects conditions from the group, the filter criteria, the
 * tab, the user's visibility and the control dates, joins them with AND and appends the sort.
 * Visibility is decided beforehand from the user name and rights and arrives inside the request.
 * The caption is made from the same criteria, so the window title describes the filter in force.
 * Audit data is read separately from ds_orgn and matched to the rows by code.
 */
#include "tvrx_cs/counterparties/model/PartnerList.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <vector>

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

// The order here is the order of the SELECT list, and these names are also the only ones accepted
// for sorting, so a column added here becomes both read and sortable.
const QList<TPartnerColumn> kPartnerListColumns = {
    {"N_USER", "Кратко", true},
    {"NAME_USER", "Имя организации", true},
    {"TEL1_USER", "Телефон 1", true},
    {"TEL2_USER", "Телефон 2", true},
    {"FAX_USER", "Факс", true},
    {"EMAIL_USER", "Электронная почта", true},
    {"INDEX_USER", "Доп. Индекс", true},
    {"ADRES_USER", "Инд., Адрес", true},
    {"NAMEP_USER", "Имя для платежных документов", true},
    {"BANK_USER", "Наименование банка", true},
    {"SCT_B_USER", "N счета", true},
    {"SCT_2_USER", "N cчета 2", true},
    {"COD_B_USER", "БИК", true},
    {"TOWNB_USER", "Город банка", true},
    {"PST_B_USER", "ИНН", true},
    {"KPP", "КПП", true},
    {"OKONH_USER", "ОКВЭД", true},
    {"OKPO_USER", "ОКПО", true},
    {"CP_1", "Вид деятельности", true},
    {"CP_2", "Тип контактов", true},
    {"MY_ORGANIZ", "", true},
    {"DATE1PRT", "Дата 1", false},
    {"DATE2PRT", "Дата 2", false},
    {"SALDDEB", "", false},
    {"SALDCRED", "", false},
    {"MARK", "", true},
    {"REALIZ", "", false},
    {"DOLG", "Долг", false},
    {"DOLGVALUT", "Долг,валют", false},
    {"VALUTA", "Валют", true},
    {"KNTRS_USER", "Контр.срок", false},
    {"REGIS_USER", "Рег.Номер", false},
    {"DOPRG_USER", "Доп.Рег.N", true},
    {"SKIDKAPRCNT", "Скидка, %", false},
    {"KREDIT", "Кредит", false},
    {"PRIMECH", "Примечание", true},
    {"DOST_ADRESS", "Адрес доставки", true},
};

// These names are not in the SELECT list of the register query, so their cells have to be filled
// from elsewhere. The "tt_" prefix is what IsPartnerAuditColumn recognises.
const QList<TPartnerCalcColumn> kPartnerCalcColumns = {
    {"Currentorg", "Склад", 7},
    {"tt_createDate", "Дата созд.", 40},
    {"tt_CorrDate", "Дата Корр.", 40},
    {"tt_who_create", "Кто Создал", 30},
    {"tt_who_corr", "Кто коррек.", 30},
    {kPartnerFoldersColumn, "Папка", 100},
};

// This array and the two after it run in parallel: index i means the same criterion in each of
// them and in TPartnerCriteria::items, so entries must be added or moved in all together.
const char *const kPartnerCriterionColumns[] = {"NAME_USER", "ADRES_USER", "INDEX_USER", "DOPRG_USER", "VALUTA",
                                                "PST_B_USER", "TOWNB_USER", "CP_2", "CP_1"};
// All conditions share one parameter map, so these names must differ from each other and from
// pGROUP, pMy_Organiz, pUSER, pSEENBYALL, pDENIED, FST and LST.
const char *const kPartnerCriterionParams[] = {"pNAMEORGANIZ", "pADRES", "pDOPINDEX", "pDOPREGNUM", "pVALUTDOLGA",
                                               "pINN", "pGORODBANKA", "pTYPEKONT", "pVID"};
const char *const kPartnerCriterionLabels[] = {"Имя орг.", "Адрес", "Доп. индекс", "Доп. рег. ном.", "Вал. долга",
                                               "ИНН", "Город Банка", "Тип контактов", "Вид деятельности"};

} // namespace

const QList<TPartnerColumn> &PartnerListColumns()
{
    return kPartnerListColumns;
}

bool IsPartnerListColumn(const QString &name)
{
    for (const TPartnerColumn &c : kPartnerListColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QList<TPartnerCalcColumn> &PartnerCalculatedColumns()
{
    return kPartnerCalcColumns;
}

bool IsPartnerAuditColumn(const QString &name)
{
    return name.startsWith(QLatin1String("tt_"), Qt::CaseInsensitive);
}

// Gives four texts in a fixed order: created, corrected, who created, who corrected. A row whose
// two times are equal counts as never corrected, so both correction texts stay empty.
QStringList TPartnerAudit::texts() const
{
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz");
    const bool same = corrected == created;
    return {created.isValid() ? created.toString(format) : QString(),
            same || !corrected.isValid() ? QString() : corrected.toString(format), whoCreated,
            same ? QString() : whoCorrected};
}

QHash<QString, TPartnerAudit> ReadPartnerAudit(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT pt_n_user, pt_create_date, pt_corr_date, pt_who_create, pt_who_corr FROM ds_orgn"));
    q.exec();
    QHash<QString, TPartnerAudit> rows;
    // Keys are trimmed and upper-cased, so a lookup must treat its code the same way. If two rows
    // reduce to one key, the later one replaces the earlier.
    while (q.next())
        rows.insert(q.value(0).toString().trimmed().toUpper(),
                    {q.value(1).toDateTime(), q.value(2).toDateTime(), q.value(3).toString(), q.value(4).toString()});
    return rows;
}

QStringList DefaultVisiblePartnerColumns()
{
    return {QStringLiteral("N_USER"),    QStringLiteral("NAME_USER"),  QStringLiteral("TEL1_USER"),
            QStringLiteral("TEL2_USER"), QStringLiteral("FAX_USER"),   QStringLiteral("KNTRS_USER"),
            QStringLiteral("KREDIT"),    QStringLiteral("PRIMECH")};
}

bool TPartnerCriteria::anyActive() const
{
    for (const TPartnerCriterion &c : items)
        if (c.active)
            return true;
    return controlDateActive;
}

const char *TPartnerCriteria::columnOf(int index)
{
    // The index is not checked; it must lie between 0 and TPartnerCriteria::Count - 1.
    return kPartnerCriterionColumns[index];
}

QString PartnerSeenByAll()
{
    return QStringLiteral("#Видно всем#");
}

// The narrower limit is tested first: without NSpect_org_view the user is held to an own contact
// type, whatever the department right says.
TPartnerVisibility TPartnerVisibility::decide(const QString &dbUserName, const TRightCheck &allowed)
{
    if (!allowed(QStringLiteral("NSpect_org_view")))
        return {OwnContactType, dbUserName.trimmed()};
    const qsizetype hash = dbUserName.indexOf(QLatin1Char('#'));
    // The "#" stays in the value: "user#dept" gives "#dept", which the query then looks for
    // anywhere inside CP_2.
    if (!allowed(QStringLiteral("NSpect_org_otd_view")) && hash >= 0)
        return {Department, dbUserName.mid(hash).trimmed()};
    return {};
}

TPartnerListQuery BuildPartnerListQuery(const TPartnerTypes &types, const TPartnerListRequest &request,
                                        const TRightCheck &allowed, const mrl::db::Dialect &dialect)
{
    QStringList columns;
    for (const TPartnerColumn &c : kPartnerListColumns)
        columns << QLatin1String(c.name);
    TPartnerListQuery query;
    query.sql = QStringLiteral("SELECT %1 FROM _PARTNER").arg(columns.join(QLatin1Char(',')));

    QStringList parts;
    switch (request.group) {
    case kAllPartnerGroups:
        break;
    case kPartnersWithoutGroup:
        parts << QStringLiteral("N_USER NOT IN (SELECT GL_PL_N_USER FROM CRM_GROUP_LINKS)");
        break;
    case kPartnersInAnyGroup:
        parts << QStringLiteral("N_USER IN (SELECT GL_PL_N_USER FROM CRM_GROUP_LINKS)");
        break;
    // Any other number is a group id. When groupIds is filled, that list is used and the single
    // number is ignored.
    default:
        if (request.groupIds.isEmpty()) {
            parts << QStringLiteral("N_USER IN (SELECT GL_PL_N_USER FROM CRM_GROUP_LINKS WHERE GL_GR_ID = :pGROUP)");
            query.params.insert(QStringLiteral("pGROUP"), request.group);
        } else {
            QStringList names;
            for (qsizetype i = 0; i < request.groupIds.size(); ++i) {
                // Each id gets its own parameter: two ids give ":pGROUP0,:pGROUP1" in the text,
                // while the map keys drop the colon.
                names << QStringLiteral(":pGROUP%1").arg(i);
                query.params.insert(names.last().mid(1), request.groupIds.at(i));
            }
            parts << QStringLiteral("N_USER IN (SELECT GL_PL_N_USER FROM CRM_GROUP_LINKS WHERE GL_GR_ID IN (%1))")
                         .arg(names.join(QLatin1Char(',')));
        }
    }

    SqlCondition where;
    for (int i = 0; i < TPartnerCriteria::Count; ++i) {
        const TPartnerCriterion &c = request.criteria.items[i];
        if (!c.active)
            continue;
        const QString column = QLatin1String(kPartnerCriterionColumns[i]);
        const QString param = QLatin1String(kPartnerCriterionParams[i]);
        where.add(c.match == 1 ? SqlCondition::contains(column, c.text, param) : SqlCondition::equals(column, c.text, param));
    }
    // A tab other than the one for all types narrows the list to its letter; the all-types tab
    // adds no such condition.
    const QString letter = types.letterOfTab(request.tab);
    if (request.tab != TPartnerTypes::kAllTab)
        where.add(SqlCondition::equals(QStringLiteral("MY_ORGANIZ"), letter, QStringLiteral("pMy_Organiz")));
    // Added as an alternative to both visibility limits, so rows marked for everyone appear to
    // restricted users as well.
    const SqlCondition seenByAll =
        SqlCondition::equals(QStringLiteral("CP_2"), PartnerSeenByAll(), QStringLiteral("pSEENBYALL"));
    if (request.visibility.kind == TPartnerVisibility::OwnContactType)
        where.add(SqlCondition::anyOf(
            {SqlCondition::equals(QStringLiteral("CP_2"), request.visibility.value, QStringLiteral("pUSER")), seenByAll}));
    else if (request.visibility.kind == TPartnerVisibility::Department)
        where.add(SqlCondition::anyOf(
            {SqlCondition::contains(QStringLiteral("CP_2"), request.visibility.value, QStringLiteral("pUSER")), seenByAll}));
    // With no letter condition on this tab, the types denied by the rights have to be taken out
    // explicitly.
    if (request.tab == TPartnerTypes::kAllTab) {
        const QStringList denied = types.deniedLetters(allowed);
        if (!denied.isEmpty()) {
            QVariantList values;
            for (const QString &l : denied)
                values << l;
            // Rows of no type stay visible: their letter is compared as empty text.
            where.add(SqlCondition::negate(
                SqlCondition::in(SqlCondition::nullAsEmpty(QStringLiteral("MY_ORGANIZ")), values, QStringLiteral("pDENIED"))));
        }
    }
    // Rendering gets the map that already holds the group ids, so text and values stay together in
    // one query. An empty result must not reach the join, or a stray AND would break the SQL.
    const QString rendered = where.render(dialect, query.params);
    if (!rendered.isEmpty())
        parts << rendered;
    if (request.criteria.controlDateActive) {
        parts << QStringLiteral("KNTRS_USER BETWEEN :FST AND :LST");
        // The bounds run from the start of the first day to the end of the last, so a row stamped
        // at noon on the last day still matches. Rows with a null KNTRS_USER drop out, as BETWEEN
        // is not true for them.
        query.params.insert(QStringLiteral("FST"), request.criteria.firstDate.startOfDay());
        query.params.insert(QStringLiteral("LST"), request.criteria.lastDate.endOfDay());
    }
    if (!parts.isEmpty())
        query.sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    // A column name cannot be bound as a parameter, so the requested one is only compared, and the
    // spelling from the table goes into the SQL. An unknown or empty name sorts by N_USER.
    QString sort = QStringLiteral("N_USER");
    for (const TPartnerColumn &c : kPartnerListColumns)
        if (request.sortColumn.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            sort = QLatin1String(c.name);
    query.sql += QStringLiteral(" ORDER BY ") + sort;
    return query;
}

QString PartnerListCaption(const TPartnerCriteria &criteria, const QStringList &labels)
{
    if (!criteria.anyActive())
        return QStringLiteral("Справочник организаций");
    QStringList parts;
    for (int i = 0; i < TPartnerCriteria::Count; ++i) {
        const TPartnerCriterion &c = criteria.items[i];
        if (!c.active)
            continue;
        // The labels may be fewer than the criteria; a missing one falls back to the built-in text
        // at the same index.
        const QString label = labels.size() > i ? labels.at(i) : QString::fromUtf8(kPartnerCriterionLabels[i]);
        // Percent signs around the text mark a "contains" match: the text 77 under the label ИНН
        // gives "ИНН =%77%", an exact match "ИНН =77". Passing both values to one arg call keeps a
        // "%2" inside the label from being replaced.
        parts << (c.match == 1 ? QStringLiteral(" %1 =%%2%").arg(label, c.text) : QStringLiteral(" %1 =%2").arg(label, c.text));
    }
    // The control dates have no entry among the criteria, so their label is expected just after
    // the others, at position Count.
    if (criteria.controlDateActive)
        parts << QStringLiteral(" %1 <%2-%3>")
                     .arg(labels.size() > TPartnerCriteria::Count ? labels.at(TPartnerCriteria::Count) : QStringLiteral("Контр. срок"),
                          criteria.firstDate.toString(QStringLiteral("dd.MM.yyyy")),
                          criteria.lastDate.toString(QStringLiteral("dd.MM.yyyy")));
    return QStringLiteral("Организации ") + parts.join(QLatin1Char(','));
}

} // namespace tvrx
