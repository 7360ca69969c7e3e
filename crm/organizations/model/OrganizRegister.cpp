/*
 * Builds the organisations list as one SQL statement and keeps the opened rows in a data set with
 * two columns computed on demand. TOrganizRegister::Open asks BuildOrganizRegister for text and
 * parameters, loads the rows and can return to a given organisation. Folder names are not part of
 * that statement: fillFolders reads them in batches when rows are shown and caches them until the
 * next Open. The remaining functions supply the field list, the sort rule, the group tree and the
 * column labels. Field names decide the table by prefix, so the field lists and qualified have to
 * agree.
 */
#include "crm/organizations/model/OrganizRegister.h"

#include "crm/shell/model/CrmFilterWhere.h"
#include "crm/shell/model/OrganizLayout.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

namespace crm {

namespace {

// Every name has to start with "PI_", since qualified uses that prefix to choose CRM_PARTNER_INFO
// over _PARTNER.
const QStringList kInfoFields = {"PI_REG_DATE", "PI_WWW",          "PI_PERSPECTIVE", "PI_COUNTRY",  "PI_REGION",
                                 "PI_TOWN",     "PI_DESCR",        "PI_SOURCE_INFO", "PI_SOURCE_INFO2",
                                 "PI_SPHERE",   "PI_SPHERE2",      "PI_ADRES",       "PI_LEVEL",    "PI_INITIATOR",
                                 "PI_PT_VALUE", "PI_DATE_CREATE",  "PI_DATE_CORR",   "PI_CREATE_US_ID",
                                 "PI_CORR_US_ID"};

QString qualified(const QString &field)
{
    return (field.startsWith(QLatin1String("PI_")) ? QStringLiteral("CRM_PARTNER_INFO.") : QStringLiteral("_PARTNER."))
           + field;
}

// The register's own tables; the group conditions name _PARTNER.N_USER.
const QString kFrom = QStringLiteral("_PARTNER LEFT JOIN CRM_PARTNER_LINKS ON _PARTNER.N_USER = PL_N_USER"
                                     " LEFT JOIN CRM_PARTNER_INFO ON PL_N_USER = PI_PL_N_USER");

// UNION rather than UNION ALL drops ids already found, so the recursion ends even if the parent
// links form a loop. Each statement that embeds this text has to bind :grp.
const QString kDescendants = QStringLiteral("WITH RECURSIVE sub(id) AS (SELECT GR_ID FROM CRM_GROUPS WHERE GR_ID = :grp"
                                            " UNION SELECT g.GR_ID FROM CRM_GROUPS g JOIN sub ON g.GR_PARENT_ID = sub.id)"
                                            " SELECT id FROM sub");

// The number of rows whose folders are read ahead in one query. Each row is one bound parameter,
// so a larger value also makes a longer IN list.
constexpr int kFoldersBatch = 200;

} // namespace

const QStringList &OrganizFilterNames()
{
    static const QStringList names = {"SecMyOrg", "OrgNU",   "OrgAU", "OrgIU",  "OrgDRNU", "OrgV",      "OrgPSTB",
                                      "OrgTB",    "OrgCP2",  "OrgCP1", "OrgKS", "OrgMORG", "OrgInform", "OrgSR",
                                      "OrgSR2",   "OrgSP",   "OrgSP2", "OrgP",  "OrgRD",   "OrgPT",     "OrgPLEV",
                                      "OrgPINIT", "OrgREGION", "OrgTOWN", "ManUS"};
    return names;
}

// The position counts: OrganizWindowTabs takes replacement captions by index. The letters are
// repeated in TOrganizPageStorage::ValidatePage as reserved codes and in OrganizTypeText, so a new
// tab has to be added there too.
const QList<TOrganizTab> &OrganizStandardTabs()
{
    static const QList<TOrganizTab> tabs = {{QStringLiteral("Все"), QString()},
                                            {QStringLiteral("Партнеры"), QStringLiteral("П")},
                                            {QStringLiteral("Дилеры"), QStringLiteral("Д")},
                                            {QStringLiteral("Поставщики"), QStringLiteral("Т")},
                                            {QStringLiteral("Покупатели"), QStringLiteral("К")},
                                            {QStringLiteral("Мои"), QStringLiteral("Я")}};
    return tabs;
}

const QStringList &OrganizRegisterFields()
{
    static const QStringList fields = [] {
        QStringList out = srv::PartnerSavedColumns();
        out << QStringLiteral("INFORM_PAR") << kInfoFields;
        return out;
    }();
    return fields;
}

// The result goes into SQL text, so a stored name is only matched against the known fields and the
// list's own spelling is returned. " pi_town " gives "PI_TOWN" and "DAYS" gives "days";
// INFORM_PAR, although a register field, falls through to "N_USER" like an unknown name.
QString OrganizSortField(const QString &stored)
{
    const QString name = stored.trimmed();
    for (const QString &f : OrganizRegisterFields())
        if (f.compare(name, Qt::CaseInsensitive) == 0 && f != QLatin1String("INFORM_PAR"))
            return f;
    if (name.compare(QLatin1String("days"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("days");
    return QStringLiteral("N_USER");
}

// The select list, the filter conditions, the group condition and the order are made separately
// and joined at the end. Values travel in the returned params, which have to be bound before the
// statement is run.
TOrganizQuery BuildOrganizRegister(const tvrx::TVarList &filters, const TOrganizSelection &selection,
                                   const mrl::db::Dialect &dialect)
{
    // Counts the days from the latest CRM_CONTACTS row marked as history to today. An organisation
    // without such a row gets NULL, which the sort below treats as an empty value.
    const QString days = QStringLiteral("(SELECT %1 FROM CRM_CONTACTS WHERE CN_HISTORY = %2 AND CN_PL_N_USER = _PARTNER.N_USER)")
                             .arg(dialect.daysBetween(QStringLiteral("MAX(CN_DATE)"), dialect.currentDate()),
                                  dialect.boolLiteral(true));
    QStringList columns;
    for (const QString &f : OrganizRegisterFields())
        columns << qualified(f);
    columns << days + QStringLiteral(" AS days");

    // These are the three tables kFrom already joins. GetOtborWhere receives the set together with
    // the filters, and what GetOtborTables makes of it is appended after kFrom.
    TOtborTables tables = TablesOf({CrmTable::Partner, CrmTable::PartnerLinks, CrmTable::PartnerInfo});
    TOtborParams params;
    QString where;
    GetOtborWhere(filters, tables, where, params, dialect);

    TOrganizQuery q;
    q.params = params.values;
    QString group;
    // Groups are tested with EXISTS instead of a join, so an organisation linked to several groups
    // still appears once.
    const QString links = QStringLiteral("SELECT 1 FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = _PARTNER.N_USER");
    if (selection.group == kWithoutGroups) {
        group = QStringLiteral("NOT EXISTS (%1)").arg(links);
    } else if (selection.group == kInAnyGroup) {
        group = QStringLiteral("EXISTS (%1)").arg(links);
    } else if (selection.group > 0) {
        // The parameter is added only in this branch because the other group conditions contain no
        // :grp. A number that is neither above 0 nor one of the two constants adds no group
        // condition.
        q.params.insert(QStringLiteral("grp"), selection.group);
        group = selection.withSubgroups ? QStringLiteral("EXISTS (%1 AND GL_GR_ID IN (%2))").arg(links, kDescendants)
                                        : QStringLiteral("EXISTS (%1 AND GL_GR_ID = :grp)").arg(links);
    }
    QString condition = group;
    if (!where.trimmed().isEmpty())
        condition = condition.isEmpty() ? where : condition + QStringLiteral("\r\nAND ") + where;
    // Empty values first in ascending order, on both engines; the code
    // decides between equal values.
    const QString sort = OrganizSortField(selection.sortField);
    // The key is used inside a CASE expression, where not every SQL engine accepts the alias of a
    // selected column. For days the whole subquery is therefore repeated.
    const QString key = sort == QLatin1String("days") ? days : qualified(sort);
    const QString dir = selection.descending ? QStringLiteral(" DESC") : QString();
    // The last arg call applies only to the ORDER BY literal, so a percent sign in the conditions
    // is not taken for a placeholder. Sorting by PI_TOWN descending puts DESC on both the CASE and
    // the column, which moves empty towns from the start to the end.
    q.sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + kFrom
            + GetOtborTables(tables) + (condition.isEmpty() ? QString() : QStringLiteral("\r\nWHERE ") + condition)
            + QStringLiteral("\r\nORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END%2, %1%2").arg(key, dir);
    // The code as a last key gives equal values a fixed order between openings. It stays ascending
    // even when the main sort is descending.
    if (sort != QLatin1String("N_USER"))
        q.sql += QStringLiteral(", _PARTNER.N_USER");
    return q;
}

// The group itself is part of the result. An id that is not in CRM_GROUPS gives an empty list,
// since the recursion then has no starting row.
QList<int> GroupWithDescendants(mrl::db::Database db, int group)
{
    mrl::db::Query q(db, kDescendants + QStringLiteral(" ORDER BY id"));
    q.bind(QStringLiteral("grp"), group);
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QHash<QString, QString> FoldersOf(mrl::db::Database db, const QStringList &codes)
{
    QHash<QString, QString> names;
    // Without codes the statement would contain "IN ()", which standard SQL does not accept.
    if (codes.isEmpty())
        return names;
    QStringList markers;
    mrl::db::Params params;
    for (const QString &code : codes) {
        // The marker's number is the list size before the append, so the codes become :c0, :c1 and
        // so on. The parameter name is the same text without its colon, and a repeated code simply
        // gets a second marker.
        markers << QStringLiteral(":c%1").arg(markers.size());
        params.insert(markers.last().mid(1), code);
    }
    mrl::db::Query q(db, QStringLiteral("SELECT L.GL_PL_N_USER, G.GR_DESCR FROM CRM_GROUP_LINKS L JOIN CRM_GROUPS G"
                                        " ON G.GR_ID = L.GL_GR_ID WHERE L.GL_PL_N_USER IN (%1)"
                                        " ORDER BY L.GL_PL_N_USER, L.GL_ID DESC")
                             .arg(markers.join(QLatin1Char(','))));
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        // operator[] creates an empty entry at an organisation's first row, and later rows extend
        // it. The statement sorts by GL_ID descending, so links with ids 5 and 9 give the name for
        // 9, a comma, then the name for 5. An organisation without links gets no entry.
        QString &joined = names[q.value(0).toString()];
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += q.value(1).toString();
    }
    return names;
}

// Climbs from the group to its root, one query per level, and puts each name in front: a group
// "Москва" under "Клиенты" gives "\Клиенты\Москва". A null parent reads as 0 and ends the climb.
QString GroupPath(mrl::db::Database db, int group)
{
    if (group <= 0)
        return {};
    QStringList names;
    QSet<int> seen;
    // The set of visited ids stops the climb if the parent links form a loop.
    for (int id = group; id > 0 && !seen.contains(id);) {
        seen.insert(id);
        mrl::db::Query q(db, QStringLiteral("SELECT GR_PARENT_ID, GR_DESCR FROM CRM_GROUPS WHERE GR_ID = :id"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        // A group missing anywhere on the way makes the whole result empty; a partial path is not
        // returned.
        if (!q.next())
            return {};
        names.prepend(q.value(1).toString());
        id = q.value(0).toInt();
    }
    return QStringLiteral("\\") + names.join(QLatin1Char('\\'));
}

TOrganizRegister::TOrganizRegister(mrl::db::Database db) : m_db(db)
{
    m_rows.setDatabase(db);
    mrl::data::Field &folders = m_rows.addCalculatedField(QStringLiteral("FOLDERS"), mrl::data::FieldType::String, 255);
    folders.setLazy(true);
    // Both computed when a row is first shown, not for every row at the load.
    m_rows.addCalculatedField(QStringLiteral("INFORM_SHORT"), mrl::data::FieldType::String, 255).setLazy(true);
    // The hook captures this, so it has to run only while this object exists at the same address.
    // The cut to 255 characters matches the size declared for INFORM_SHORT.
    m_rows.hooks.onLazyCalcFields = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("INFORM_SHORT")).setValue(ds.fieldByName(QStringLiteral("INFORM_PAR")).asString().left(255));
        fillFolders(ds);
    };
}

void TOrganizRegister::fillFolders(mrl::data::DataSet &ds)
{
    const QString code = ds.fieldByName(QStringLiteral("N_USER")).asString();
    if (!m_folders.contains(code)) {
        // The rows about to be shown, read in one go.
        const int slot = ds.fieldByName(QStringLiteral("N_USER")).slot();
        // Reading starts at the row being shown and runs forward: row 350 of 1000 covers 350 to
        // 549, row 900 covers 900 to 999. A negative search result is raised to row 0.
        const int from = std::max(0, ds.findRowText(slot, code));
        // The current code goes in first, so it is looked up even if the range does not contain
        // it. Its second appearance from the range does no harm, as the same value is stored
        // twice.
        QStringList codes{code};
        for (int row = from; row < std::min(ds.recordCount(), from + kFoldersBatch); ++row)
            codes << ds.rowValue(row, slot).toString();
        const QHash<QString, QString> found = FoldersOf(m_db, codes);
        // Codes without folders are cached too, with an empty text. Otherwise each display of such
        // a row would start another batch query.
        for (const QString &c : codes)
            m_folders.insert(c, found.value(c));
    }
    ds.fieldByName(QStringLiteral("FOLDERS")).setValue(m_folders.value(code));
}

// Closing comes first, and the folder cache is emptied so that links changed since the last
// opening are read again.
void TOrganizRegister::Open(const tvrx::TVarList &filters, const TOrganizSelection &selection, const QString &keep)
{
    m_rows.close();
    m_folders.clear();
    const TOrganizQuery q = BuildOrganizRegister(filters, selection, m_db.dialect());
    m_rows.setSql(q.sql);
    // The previous statement may have had other parameters, such as grp, so the old set is dropped
    // before the new values are bound.
    m_rows.clearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        m_rows.setParam(it.key(), it.value());
    m_rows.open();
    if (!keep.isEmpty())
        m_rows.locate(QStringLiteral("N_USER"), keep);
}

// The designed labels are entered first and the captions kept in the user's layout are laid over
// them. An empty kept caption leaves the designed one, and a kept caption for a field not listed
// here adds an entry. Keys are compared with letter case, so a kept key has to be spelt like the
// field to replace its label.
QHash<QString, QString> OrganizFieldLabels(const mrl::IniFile &columns)
{
    static const struct {
        const char *field;
        const char *label;
    } designed[] = {
        {"N_USER", "Кратко"},
        {"NAME_USER", "Имя орг."},
        {"TEL1_USER", "Телефон 1"},
        {"TEL2_USER", "Телефон 2"},
        {"FAX_USER", "Факс"},
        {"KNTRS_USER", "Контр.срок"},
        {"KREDIT", "Кредит"},
        {"NAMEP_USER", "Имя для плат. докум."},
        {"BANK_USER", "Банк"},
        {"SCT_B_USER", "Расч.счет"},
        {"SCT_2_USER", "К/c"},
        {"COD_B_USER", "БИК"},
        {"TOWNB_USER", "Город банка"},
        {"PST_B_USER", "ИНН"},
        {"ADRES_USER", "Инд.,Адрес"},
        {"INDEX_USER", "Доп.Индекс"},
        {"DOST_ADRESS", "Адрес доставки"},
        {"CP_1", "Вид деятельности"},
        {"CP_2", "Тип контактов"},
        {"DOLG", "Долг"},
        {"REGIS_USER", "Рег. номер"},
        {"DOPRG_USER", "Доп.рег.N"},
        {"EMAIL_USER", "Эл. почта"},
        {"SKIDKAPRCNT", "Скидка,%"},
        {"DOLGVALUT", "Долг, валюта"},
        {"VALUTA", "Валюта"},
        {"OKONH_USER", "ОКВЭД"},
        {"OKPO_USER", "ОКПО"},
        {"PRIMECH", "Примечание"},
        {"KPP", "КПП"},
        {"PI_REG_DATE", "Дата рег."},
        {"PI_WWW", "WWW"},
        {"PI_PERSPECTIVE", "Перспектива"},
        {"PI_COUNTRY", "Страна"},
        {"PI_REGION", "Регион"},
        {"PI_TOWN", "Город"},
        {"PI_DESCR", "Хар-ка клиента"},
        {"PI_SOURCE_INFO", "Источник"},
        {"PI_SOURCE_INFO2", "Источник2"},
        {"PI_SPHERE", "Отрасль"},
        {"PI_SPHERE2", "Отрасль2"},
        {"PI_ADRES", "Факт. адрес"},
        {"PI_LEVEL", "Важность"},
        {"PI_INITIATOR", "Инициатор"},
        {"PI_PT_VALUE", "Тип фирмы"},
        {"PI_DATE_CREATE", "Дата создания"},
        {"PI_DATE_CORR", "Дата коррекции"},
        {"PI_CREATE_US_ID", "Кто создал"},
        {"PI_CORR_US_ID", "Кто корректировал"}
    };
    QHash<QString, QString> labels;
    for (const auto &d : designed)
        labels.insert(QLatin1String(d.field), QString::fromUtf8(d.label));
    const QHash<QString, QString> kept = OrganizLayoutCaptions(columns);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (!it.value().isEmpty())
            labels.insert(it.key(), it.value());
    return labels;
}

} // namespace crm
