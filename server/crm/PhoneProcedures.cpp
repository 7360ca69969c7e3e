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

namespace {

// The phones of Sql's rows (code, then phone columns) as the digits kept.
void collectDigits(Database db, const QString &sql, const mrl::db::Params &keys, std::set<std::pair<QString, QString>> &numbers)
{
    mrl::db::Query q(db, sql);
    q.bindAll(keys);
    q.exec();
    while (q.next())
        for (int i = 1; i < q.fieldCount(); ++i)
            if (const QString d = CleanPhoneNumber(q.value(i).toString()); !d.isEmpty())
                numbers.insert({q.value(0).toString(), d.left(60)});
}

void insertDigits(Database db, const std::set<std::pair<QString, QString>> &numbers)
{
    std::vector<QVariantList> rows;
    rows.reserve(numbers.size());
    for (const auto &[code, digits] : numbers)
        rows.push_back({code, digits});
    InsertRows(db, QStringLiteral("CRM_PHONE_DIGITS"), {QStringLiteral("PH_N_USER"), QStringLiteral("PH_DIGITS")},
               std::move(rows));
}

// A few codes (a lookup after one card was saved): their phones read by
// key, a few statements however many codes.
void refreshFew(Database db, const QStringList &codes, const std::vector<int> &queued)
{
    mrl::db::Params keys;
    for (int i = 0; i < codes.size(); ++i)
        keys.insert(QStringLiteral("k%1").arg(i), codes.at(i));
    const QString in = KeyList(int(codes.size()));
    std::set<std::pair<QString, QString>> numbers;
    collectDigits(db, QStringLiteral("SELECT N_USER, TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER WHERE N_USER IN (%1)").arg(in),
                  keys, numbers);
    collectDigits(db,
                  QStringLiteral("SELECT CP_PL_N_USER, CP_PHONE, CP_PHONE1, CP_PHONE2, CP_PHONE3 FROM CRM_CONTACT_PEOPLE"
                                 " WHERE CP_PL_N_USER IN (%1)")
                      .arg(in),
                  keys, numbers);
    db.exec(QStringLiteral("DELETE FROM CRM_PHONE_DIGITS WHERE PH_N_USER IN (%1)").arg(in), keys);
    insertDigits(db, numbers);
    // The rows read, by their keys: a code queued meanwhile stays for the next lookup.
    mrl::db::Params ids;
    for (std::size_t i = 0; i < queued.size(); ++i)
        ids.insert(QStringLiteral("k%1").arg(i), queued[i]);
    db.exec(QStringLiteral("DELETE FROM CRM_PHONE_STALE WHERE PS_ID IN (%1)").arg(KeyList(int(queued.size()))), ids);
}

// True when the queue holds Count rows: the rows read and locked, none
// added since.
bool queueHoldsOnly(Database db, std::size_t count)
{
    mrl::db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM CRM_PHONE_STALE"));
    q.exec();
    return q.next() && q.value(0).toLongLong() == qint64(count);
}

// Many codes (an import): the codes and the queue's rows read go into
// temporary tables, so that each table is joined once instead of being
// searched a chunk of keys at a time.
void refreshMany(Database db, const QStringList &codes, const std::vector<int> &queued)
{
    const mrl::db::Dialect &d = db.dialect();
    const QString codesName = QStringLiteral("PHONE_CODES"), idsName = QStringLiteral("PHONE_QUEUED");
    for (const QString &name : {codesName, idsName})
        db.exec(d.dropTempTable(name));
    db.exec(d.createTempTable(codesName, QStringLiteral("CODE VARCHAR(60) NOT NULL PRIMARY KEY")));
    db.exec(d.createTempTable(idsName, QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY")));
    const QString codeTable = d.qualifiedTempTable(codesName), idTable = d.qualifiedTempTable(idsName);
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(codes.size()));
    for (const QString &code : codes)
        rows.push_back({code});
    InsertRows(db, codeTable, {QStringLiteral("CODE")}, std::move(rows));
    rows.clear();
    rows.reserve(queued.size());
    for (const int id : queued)
        rows.push_back({id});
    InsertRows(db, idTable, {QStringLiteral("ID")}, std::move(rows));
    std::set<std::pair<QString, QString>> numbers;
    collectDigits(db,
                  QStringLiteral("SELECT P.N_USER, P.TEL1_USER, P.TEL2_USER, P.FAX_USER FROM _PARTNER P JOIN %1 T ON T.CODE = P.N_USER")
                      .arg(codeTable),
                  {}, numbers);
    collectDigits(db,
                  QStringLiteral("SELECT C.CP_PL_N_USER, C.CP_PHONE, C.CP_PHONE1, C.CP_PHONE2, C.CP_PHONE3 FROM CRM_CONTACT_PEOPLE C"
                                 " JOIN %1 T ON T.CODE = C.CP_PL_N_USER")
                      .arg(codeTable),
                  {}, numbers);
    db.exec(QStringLiteral("DELETE FROM CRM_PHONE_DIGITS WHERE PH_N_USER IN (SELECT CODE FROM %1)").arg(codeTable));
    insertDigits(db, numbers);
    // The rows read, by their keys: a code queued meanwhile stays for the
    // next lookup. Where the rows read are the whole queue and no one can
    // add to it, it is emptied wholesale: PostgreSQL keeps deleted rows until
    // vacuumed, and every lookup's read of the queue would step over them.
    const QString queue = QStringLiteral("CRM_PHONE_STALE");
    if (mrl::db::holdTableAlone(db, queue) && queueHoldsOnly(db, queued.size()))
        db.exec(d.truncateTable(queue));
    else
        db.exec(QStringLiteral("DELETE FROM CRM_PHONE_STALE WHERE PS_ID IN (SELECT ID FROM %1)").arg(idTable));
    for (const QString &name : {codesName, idsName})
        db.exec(d.dropTempTable(name));
}

} // namespace

void RefreshPhoneDigits(Database db)
{
    QSet<QString> codes;
    std::vector<int> queued;
    {
        // Both texts of a lookup are parsed once for the connection: a call
        // centre asks them call after call.
        mrl::db::Query q(db);
        q.prepareKept(QStringLiteral("SELECT PS_ID, PS_N_USER FROM CRM_PHONE_STALE") + db.dialect().forUpdate());
        q.exec();
        while (q.next()) {
            queued.push_back(q.value(0).toInt());
            codes.insert(q.value(1).toString());
        }
    }
    if (queued.empty())
        return;
    const QStringList all(codes.cbegin(), codes.cend());
    if (all.size() > kKeysPerStatement || queued.size() > std::size_t(kKeysPerStatement))
        refreshMany(db, all, queued);
    else
        refreshFew(db, all, queued);
}

namespace {

// The codes of Digits and whether the queue held anything, read by one
// statement, so both come from the same moment: an empty queue vouches for
// the codes. The key makes each code found once. An organisation deleted
// meanwhile keeps no row here once its delete is redone, and the EXISTS
// keeps it out until then.
QStringList codesOfDigits(Database db, const QString &digits, bool &queued)
{
    mrl::db::Query q(db);
    q.prepareKept(QStringLiteral("SELECT (SELECT 1 FROM CRM_PHONE_STALE LIMIT 1), D.PH_N_USER FROM (SELECT 1 AS ONE) O"
                                 " LEFT JOIN CRM_PHONE_DIGITS D ON D.PH_DIGITS = :digits"
                                 " AND EXISTS (SELECT 1 FROM _PARTNER P WHERE P.N_USER = D.PH_N_USER)"
                                 " ORDER BY D.PH_N_USER"));
    q.bindAll({{"digits", digits}});
    q.exec();
    QStringList codes;
    queued = false;
    while (q.next()) {
        queued = !q.isNull(0);
        if (!q.isNull(1))
            codes << q.value(1).toString();
    }
    return codes;
}

} // namespace

QStringList OrganizationsByPhone(Database db, const QString &phone)
{
    const QString digits = CleanPhoneNumber(phone).left(60);
    if (digits.isEmpty())
        return {};
    // Call after call finds the queue empty: then the lookup is one read,
    // no transaction begun.
    bool queued = false;
    QStringList codes = codesOfDigits(db, digits, queued);
    if (!queued)
        return codes;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    RefreshPhoneDigits(db);
    codes = codesOfDigits(db, digits, queued);
    tx.commit();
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
    registry.registerProcedure(QStringLiteral("CRM_FIND_BY_PHONE"), &findByPhone, mrl::db::ProcTx::Own);
}

} // namespace srv
