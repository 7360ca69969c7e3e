#include "server/crm/PhoneProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/RowBatches.h"

#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>
#include <set>
#include <vector>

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
    std::vector<int> queued;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT PS_ID, PS_N_USER FROM CRM_PHONE_STALE") + db.dialect().forUpdate());
        q.exec();
        while (q.next()) {
            queued.push_back(q.value(0).toInt());
            codes.insert(q.value(1).toString());
        }
    }
    if (queued.empty())
        return;
    // A chunk of codes at a time: their phones read, their digits replaced,
    // a few statements for a chunk however many codes an import queued.
    const QStringList all(codes.cbegin(), codes.cend());
    for (qsizetype first = 0; first < all.size(); first += kKeysPerStatement) {
        const QStringList chunk = all.mid(first, kKeysPerStatement);
        mrl::db::Params keys;
        for (int i = 0; i < chunk.size(); ++i)
            keys.insert(QStringLiteral("k%1").arg(i), chunk.at(i));
        const QString in = KeyList(int(chunk.size()));
        std::set<std::pair<QString, QString>> numbers;
        const auto collect = [&](const QString &sql) {
            mrl::db::Query q(db, sql.arg(in));
            q.bindAll(keys);
            q.exec();
            while (q.next())
                for (int i = 1; i < q.fieldCount(); ++i)
                    if (const QString d = CleanPhoneNumber(q.value(i).toString()); !d.isEmpty())
                        numbers.insert({q.value(0).toString(), d.left(60)});
        };
        collect(QStringLiteral("SELECT N_USER, TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER WHERE N_USER IN (%1)"));
        collect(QStringLiteral("SELECT CP_PL_N_USER, CP_PHONE, CP_PHONE1, CP_PHONE2, CP_PHONE3 FROM CRM_CONTACT_PEOPLE"
                               " WHERE CP_PL_N_USER IN (%1)"));
        db.exec(QStringLiteral("DELETE FROM CRM_PHONE_DIGITS WHERE PH_N_USER IN (%1)").arg(in), keys);
        std::vector<QVariantList> rows;
        rows.reserve(numbers.size());
        for (const auto &[code, digits] : numbers)
            rows.push_back({code, digits});
        InsertRows(db, QStringLiteral("CRM_PHONE_DIGITS"), {QStringLiteral("PH_N_USER"), QStringLiteral("PH_DIGITS")}, rows);
    }
    // The rows read, by their keys: a code queued meanwhile stays for the next lookup.
    for (std::size_t first = 0; first < queued.size(); first += kKeysPerStatement) {
        const std::size_t last = std::min(queued.size(), first + kKeysPerStatement);
        mrl::db::Params keys;
        for (std::size_t i = first; i < last; ++i)
            keys.insert(QStringLiteral("k%1").arg(i - first), queued[i]);
        db.exec(QStringLiteral("DELETE FROM CRM_PHONE_STALE WHERE PS_ID IN (%1)").arg(KeyList(int(last - first))), keys);
    }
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
