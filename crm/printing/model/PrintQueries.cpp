/*
 * Builds the data sets that a printed CRM record is filled from, and the callbacks that printing
 * uses to reach the session. Numeric ids are converted from text before binding, while
 * organisation codes and mail groups are bound as they come. The organisation query relies on
 * _PARTNER_TYPES being refilled just before it. The callbacks look up CurOrgName at the moment
 * they are called, which is how WithCurrentOrganization can switch the own organisation for the
 * length of one piece of work.
 */
#include "crm/printing/model/PrintQueries.h"

#include "crm/shell/model/CrmSession.h"

#include "client/CrmPartnerTypes.h"
#include "client/IniStorage.h"

#include <QTime>

namespace crm {

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kCurOrgName = QStringLiteral("CurOrgName");

// A key of a whole-number column as the caller read it; null when it is
// none, which selects no row.
QVariant idKey(const QString &text)
{
    // Blanks around the digits are dropped: " 17 " gives 17, while "17a" gives a null key, and an
    // SQL comparison with NULL is never true.
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The SQL must name its parameter :key, which is bound before the open. If the open throws, the
// data set is destroyed with it.
std::unique_ptr<mrl::data::SqlDataSet> opened(mrl::db::Database db, const QString &sql, const QVariant &key)
{
    auto ds = std::make_unique<mrl::data::SqlDataSet>(db, sql);
    ds->setParam(QStringLiteral("key"), key);
    ds->open();
    return ds;
}

// Without COALESCE one NULL part would make the whole concatenation NULL. The separating blanks
// stay even when a part is absent.
const QString kFullName = QStringLiteral("COALESCE(CP_NAME, '') || ' ' || COALESCE(CP_NAME1, '') || ' ' || COALESCE(CP_NAME2, '')");

} // namespace

QList<std::pair<QString, QString>> PrintPartnerTypeRows(const TOrganizPageStorage &pages)
{
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("П"), QStringLiteral("Партнер")},   {QStringLiteral("Д"), QStringLiteral("Дилер")},
        {QStringLiteral("Т"), QStringLiteral("Поставщик")}, {QStringLiteral("К"), QStringLiteral("Покупатель")},
        {QStringLiteral("Я"), QStringLiteral("Моя орган-я")}, {QString(), QStringLiteral("Отсутствует")},
    };
    // Codes and Labels run in parallel; stopping at the shorter one drops an entry that lacks its
    // counterpart.
    for (qsizetype i = 0; i < pages.Labels.size() && i < pages.Codes.size(); ++i)
        rows.append({pages.Codes[i], pages.Labels[i]});
    return rows;
}

std::unique_ptr<mrl::data::SqlDataSet> OpenOrganizPrintQuery(mrl::db::Database db, const TOrganizPageStorage &pages,
                                                             const QString &nUser)
{
    // Must precede the SELECT, which takes the type name from this table. The LEFT JOINs keep the
    // partner's row when links, information or type are absent.
    tvrx::ResetPartnerTypes(db, PrintPartnerTypeRows(pages));
    return opened(db,
                  QStringLiteral("SELECT * FROM _PARTNER LEFT JOIN CRM_PARTNER_LINKS ON N_USER = PL_N_USER"
                                 " LEFT JOIN CRM_PARTNER_INFO ON PL_N_USER = PI_PL_N_USER"
                                 " LEFT JOIN _PARTNER_TYPES ON MY_ORGANIZ = _TYPES WHERE N_USER = :key"),
                  nUser);
}

std::unique_ptr<mrl::data::SqlDataSet> OpenOrganizPrintQuery(TCrmSession &session, const QString &nUser)
{
    const TOrganizPageStorage pages =
        TOrganizPageStorage::Create(OrganizPagesKind(session.Store()), session.ClientDir(), session.Db());
    return OpenOrganizPrintQuery(session.Db(), pages, nUser);
}

std::unique_ptr<mrl::data::SqlDataSet> OpenContactPersonQuery(mrl::db::Database db, const QString &cpId)
{
    return opened(db,
                  QStringLiteral("SELECT CP_POSITION, CP_DEP, CP_PHONE, CP_EMAIL, CP_DESCR, %1 AS CP_NAME, CP_PL_N_USER"
                                 " FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :key")
                      .arg(kFullName),
                  idKey(cpId));
}

std::unique_ptr<mrl::data::SqlDataSet> OpenMailGroupPeople(mrl::db::Database db, const QString &group, const QSet<QString> &codes)
{
    auto ds = opened(db,
                     QStringLiteral("SELECT CP_ID, CP_POSITION, CP_DEP, CP_PHONE, CP_EMAIL, CP_DESCR, %1 AS CP_NAME, CP_PL_N_USER, P.*"
                                    " FROM CRM_CONTACT_PEOPLE JOIN _PARTNER P ON P.N_USER = CP_PL_N_USER"
                                    " WHERE COALESCE(CP_MAIL_GROUP, '') = :key ORDER BY CP_PL_N_USER, CP_ID")
                         .arg(kFullName),
                     group);
    // Codes are matched here row by row, not in the SQL, so an empty set shows nobody. The set is
    // captured by value because the filter outlives this call.
    ds->setFilter([codes](const mrl::data::RowView &row) { return codes.contains(row.value(QStringLiteral("CP_PL_N_USER")).toString()); });
    ds->setFiltered(true);
    return ds;
}

std::unique_ptr<mrl::data::SqlDataSet> OpenContractQuery(mrl::db::Database db, const QString &dgId)
{
    return opened(db, QStringLiteral("SELECT * FROM CRM_DOGOVORS WHERE DG_ID = :key"), idKey(dgId));
}

std::unique_ptr<mrl::data::SqlDataSet> OpenHistoryContactQuery(mrl::db::Database db, const QString &cnId)
{
    // Bypasses opened() because the calculated fields and their hook must be in place before
    // open(). The CASE keeps CP_NAME null when no person is linked; the name expression alone
    // would give two blanks.
    auto ds = std::make_unique<mrl::data::SqlDataSet>(
        db, QStringLiteral("SELECT CN_ID, CN_DATE, CN_PL_N_USER, CN_CV_VALUE, CN_DESCR, CN_PURPOSE, CN_NOTE, CN_SPECIAL_MARKS,"
                           " CN_IN_VALUE, CN_PR_VALUE, CASE WHEN CP_ID IS NULL THEN NULL ELSE %1 END AS CP_NAME"
                           " FROM CRM_CONTACTS LEFT JOIN CRM_CONTACT_LINKS ON CN_ID = CL_CN_ID"
                           " LEFT JOIN CRM_CONTACT_PEOPLE ON CP_ID = CL_CP_ID WHERE CN_ID = :key ORDER BY CL_ID")
                .arg(kFullName));
    ds->addCalculatedField(QStringLiteral("CN_DATECALC"), mrl::data::FieldType::Date);
    ds->addCalculatedField(QStringLiteral("CN_TIMECALC"), mrl::data::FieldType::String, 8);
    ds->hooks.onCalcFields = [](mrl::data::DataSet &d) {
        // An invalid CN_DATE leaves both fields null. "H" writes no leading zero: five past nine
        // gives "9:05:00".
        const QDateTime at = d.fieldByName(QStringLiteral("CN_DATE")).value().toDateTime();
        d.fieldByName(QStringLiteral("CN_DATECALC")).setValue(at.isValid() ? QVariant(at.date()) : QVariant());
        d.fieldByName(QStringLiteral("CN_TIMECALC"))
            .setValue(at.isValid() ? QVariant(at.time().toString(QStringLiteral("H:mm:ss"))) : QVariant());
    };
    ds->setParam(QStringLiteral("key"), idKey(cnId));
    ds->open();
    return ds;
}

std::unique_ptr<mrl::data::SqlDataSet> OpenStageQuery(mrl::db::Database db, const QString &stId)
{
    return opened(db, QStringLiteral("SELECT * FROM CRM_STAGE WHERE ST_ID = :key"), idKey(stId));
}

QString GetContractPartner(mrl::db::Database db, const QString &dgId)
{
    return db
        .scalar(QStringLiteral("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :key ORDER BY DL_ID"),
                {{"key", idKey(dgId)}})
        .toString();
}

QString ResponsiblePerson(mrl::db::Database db, const QString &org, const QString &code, const QString &gramCase,
                          const QString &kind)
{
    // A column name cannot be bound as a parameter, so it is picked from two fixed names and Kind
    // itself never enters the SQL. Anything but "Д" reads the name.
    const QString column = kind == QStringLiteral("Д") ? QStringLiteral("PP_POSITION") : QStringLiteral("PP_NAME");
    return db
        .scalar(QStringLiteral("SELECT %1 FROM CRM_PARTNER_PEOPLE WHERE PP_PL_N_USER = :org AND PP_CODE = :code"
                               " AND PP_TYPE = :type")
                    .arg(column),
                {{"org", org}, {"code", code}, {"type", gramCase}})
        .toString();
}

TPrintSources PrintSourcesOf(TCrmSession &session)
{
    // The callbacks hold the session by reference, so it must outlive the returned sources.
    TPrintSources s;
    s.ownOrganization = [&session]() -> std::unique_ptr<mrl::data::DataSet> {
        // Read on each call, not when the sources are built. Without an own organisation the
        // result is a null pointer, which the caller must allow for.
        const QString own = tvrx::TIniStorage(session.Store(), kCommon).ReadString(kCurOrgName, QString());
        if (own.isEmpty())
            return nullptr;
        return OpenOrganizPrintQuery(session, own);
    };
    s.openOrganization = [&session](const QString &code) -> std::unique_ptr<mrl::data::DataSet> {
        return OpenOrganizPrintQuery(session, code);
    };
    s.responsiblePerson = [&session](const QString &org, const QString &code, const QString &gramCase, const QString &kind) {
        return ResponsiblePerson(session.Db(), org, code, gramCase, kind);
    };
    return s;
}

void WithCurrentOrganization(TCrmSession &session, const QString &ownOrg, const std::function<void()> &work)
{
    tvrx::TIniStorage common(session.Store(), kCommon);
    // A name that was not set reads as empty and is put back as empty; ownOrganization treats both
    // as no organisation.
    const QString before = common.ReadString(kCurOrgName, QString());
    common.WriteString(kCurOrgName, ownOrg);
    try {
        work();
    } catch (...) {
        // Restored before the rethrow, so whoever handles the error already finds the previous
        // name.
        common.WriteString(kCurOrgName, before);
        throw;
    }
    common.WriteString(kCurOrgName, before);
}

} // namespace crm
