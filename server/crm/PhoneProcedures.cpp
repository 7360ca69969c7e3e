#include "server/crm/PhoneProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

namespace srv {

using mrl::db::Database;

QString CleanPhoneNumber(const QString &phone)
{
    QString digits;
    for (const QChar c : phone)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.size() == 11 && digits.startsWith(u'8'))
        digits[0] = u'7';
    return digits;
}

void RefreshPhoneDigits(Database db)
{
    QSet<QString> codes;
    QList<int> queued;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT PS_ID, PS_N_USER FROM CRM_PHONE_STALE") + db.dialect().forUpdate());
        q.exec();
        while (q.next()) {
            queued << q.value(0).toInt();
            codes.insert(q.value(1).toString());
        }
    }
    for (const QString &code : codes) {
        QSet<QString> numbers;
        const auto collect = [&](const QString &sql) {
            mrl::db::Query q(db, sql);
            q.bindAll({{"code", code}});
            q.exec();
            while (q.next())
                for (int i = 0; i < q.fieldCount(); ++i)
                    if (const QString d = CleanPhoneNumber(q.value(i).toString()); !d.isEmpty())
                        numbers.insert(d.left(60));
        };
        collect(QStringLiteral("SELECT TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER WHERE N_USER = :code"));
        collect(QStringLiteral("SELECT CP_PHONE, CP_PHONE1, CP_PHONE2, CP_PHONE3 FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = :code"));
        // Planned each time: the digits table grows under a bulk redo.
        db.exec(QStringLiteral("DELETE FROM CRM_PHONE_DIGITS WHERE PH_N_USER = :code"), {{"code", code}});
        for (const QString &d : numbers)
            db.execForTransaction(QStringLiteral("INSERT INTO CRM_PHONE_DIGITS (PH_N_USER, PH_DIGITS) VALUES (:code, :digits)"),
                                  {{"code", code}, {"digits", d}});
    }
    // The rows read, by their keys: a code queued meanwhile stays for the next lookup.
    for (int id : queued)
        db.execForTransaction(QStringLiteral("DELETE FROM CRM_PHONE_STALE WHERE PS_ID = :id"), {{"id", id}});
}

QStringList OrganizationsByPhone(Database db, const QString &phone)
{
    const QString digits = CleanPhoneNumber(phone);
    if (digits.isEmpty())
        return {};
    RefreshPhoneDigits(db);
    // An organisation deleted meanwhile keeps no row here once its delete
    // is redone, and the join keeps it out until then.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT D.PH_N_USER FROM CRM_PHONE_DIGITS D"
                                        " JOIN _PARTNER P ON P.N_USER = D.PH_N_USER"
                                        " WHERE D.PH_DIGITS = :digits ORDER BY D.PH_N_USER"));
    q.bindAll({{"digits", digits.left(60)}});
    q.exec();
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

namespace {

mrl::db::ProcResult findByPhone(mrl::db::ProcContext &c)
{
    mrl::db::ResultTable t;
    t.fields << QStringLiteral("N_USER");
    for (const QString &code : OrganizationsByPhone(c.db(), c.param(QStringLiteral("PHONE")).toString()))
        t.rows.push_back({code});
    mrl::db::ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

} // namespace

void RegisterCrmPhoneProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("CRM_FIND_BY_PHONE"), &findByPhone);
}

} // namespace srv
