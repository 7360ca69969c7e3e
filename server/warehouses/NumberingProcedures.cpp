/*
 * Keeps the rows of SCL_NUMCOUNTER, each holding the next number for a key of kind letter, series,
 * organisation and warehouse, and hands numbers out of them. NumberingScope derives the key from a
 * warehouse's flags, and HasNumberCounter and TakeCounterNumber look that key up. iSetLastNumber
 * writes and deletes the rows under keys that keyOf builds from parameters, so both builders must
 * normalise alike or a counter is set up that no document finds. After each change of a row the
 * counter bit in SCLAD_R.N_5 is recomputed.
 */
#include "server/warehouses/NumberingProcedures.h"
#include "server/warehouses/NumberingPlan.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/ProcedureRegistry.h"

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Bits 0..3 of N_5 ask for a separate series by kind and bit 4 for numbering by organisation; bits
// 5..9 repeat these five for the common numbering, which bit 10 switches on.
constexpr int kByOrgBit = 16;
constexpr int kCommonBit = 1024;
constexpr int kCounterBit = 2048;

mrl::db::Params keyParams(const NumberCounterKey &key)
{
    // These names must match the placeholders of kKeyCondition and of the INSERT in
    // iSetLastNumber.
    return {{"type", key.typeDoc}, {"neuch", key.neuch}, {"org", key.myOrg}, {"sclad", key.warehouse}};
}

const QString kKeyCondition = QStringLiteral("TYPE_DOC = :type AND NEUCH = :neuch AND MY_ORG = :org AND ID_SCLAD = :sclad");

NumberCounterKey keyOf(ProcContext &c)
{
    NumberCounterKey key;
    key.typeDoc = c.param(QStringLiteral("type_doc")).toString().left(1);
    key.neuch = c.param(QStringLiteral("neuch")).toString().left(1);
    // No series is stored as one space, the same value NumberingScope gives; an empty string here
    // would make a different key.
    if (key.neuch.isEmpty())
        key.neuch = QStringLiteral(" ");
    key.myOrg = c.param(QStringLiteral("my_org")).toString().trimmed().left(50);
    // A null or non-numeric id_sclad becomes 0, which is the key of the common numbering.
    key.warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    if (key.typeDoc.isEmpty())
        throw mrl::Error(QStringLiteral("Не задан тип документа"));
    return key;
}

// The counter flag of the warehouse (0: of all) follows whether a counter applies to it.
void markWarehouses(mrl::db::Database &db, int warehouse)
{
    // Without a warehouse the text has no :sclad, so the parameter is added only in the other
    // case.
    const QString which = warehouse == 0 ? QStringLiteral("1 = 1") : QStringLiteral("ID_SCLAD = :sclad");
    mrl::db::Params params;
    if (warehouse != 0)
        params.insert(QStringLiteral("sclad"), warehouse);
    const QString n5 = QStringLiteral("CAST(COALESCE(N_5, 0) AS INTEGER)");
    // Its own counters or those of the common numbering.
    const QString has = QStringLiteral("EXISTS (SELECT 1 FROM SCL_NUMCOUNTER C WHERE C.ID_SCLAD = SCLAD_R.ID_SCLAD"
                                       " OR C.ID_SCLAD = 0)");
    // The bit is added arithmetically, so the test for a clear bit is what keeps a second run from
    // carrying into bit 12: 1027 becomes 3075 and then stays.
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_5 = %1 + %2 WHERE %3 AND (%1 & %2) = 0 AND %4")
                .arg(n5).arg(kCounterBit).arg(which, has),
            params);
    // The reverse, guarded the same way. A counter of warehouse 0 satisfies the EXISTS for every
    // warehouse, so while it stands no bit is cleared, even where a warehouse's own counter was
    // just deleted.
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_5 = %1 - %2 WHERE %3 AND (%1 & %2) <> 0 AND NOT %4")
                .arg(n5).arg(kCounterBit).arg(which, has),
            params);
}

ProcResult iSetLastNumber(ProcContext &c)
{
    // The key is built before the mode is looked at, so a missing document kind is refused in each
    // mode.
    const NumberCounterKey key = keyOf(c);
    const int mode = c.param(QStringLiteral("mode")).toInt();
    mrl::db::Database &db = c.db();
    ProcResult r;
    switch (mode) {
    case 0: {
        Query q(db, QStringLiteral("SELECT NEXT_NUMBER FROM SCL_NUMCOUNTER WHERE ") + kKeyCondition);
        for (auto [name, value] : keyParams(key).asKeyValueRange())
            q.bind(name, value);
        q.exec();
        r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
        return r;
    }
    case 1: {
        const int number = c.param(QStringLiteral("number")).toInt();
        if (number <= 0)
            throw mrl::Error(QStringLiteral("Номер счетчика должен быть больше нуля"));
        mrl::db::Params params = keyParams(key);
        params.insert(QStringLiteral("number"), number);
        // The update is tried first and the insert follows only when it touched no row, so setting
        // a counter again replaces its number instead of adding a second row.
        if (db.exec(QStringLiteral("UPDATE SCL_NUMCOUNTER SET NEXT_NUMBER = :number WHERE ") + kKeyCondition, params) == 0)
            db.exec(QStringLiteral("INSERT INTO SCL_NUMCOUNTER (TYPE_DOC, NEUCH, MY_ORG, ID_SCLAD, NEXT_NUMBER)"
                                   " VALUES (:type, :neuch, :org, :sclad, :number)"),
                    params);
        // Must follow the write, because the flag is computed from the rows now in SCL_NUMCOUNTER.
        markWarehouses(db, key.warehouse);
        return r;
    }
    case 2:
        // Deleting a counter that is not there changes no row and is no error; the flags are
        // recomputed all the same.
        db.exec(QStringLiteral("DELETE FROM SCL_NUMCOUNTER WHERE ") + kKeyCondition, keyParams(key));
        markWarehouses(db, key.warehouse);
        return r;
    default:
        throw mrl::Error(QStringLiteral("Неизвестный режим счетчика нумерации: %1").arg(mode));
    }
}

ProcResult iGetUchet(ProcContext &c)
{
    const int order = c.param(QStringLiteral("order")).toInt();
    // N_5 comes as stored, possibly null, and N_5_ALL is the same value as an integer with null
    // read as 0.
    const QString columns = QStringLiteral(
        "R.ID_SCLAD, R.NAME_SCLAD, R.N_4, R.N_2, R.N_5, CAST(COALESCE(R.N_5, 0) AS INTEGER) AS N_5_ALL");
    // By groups: the first warehouse of each accounting group stands for it.
    const QString sql = order == 1
        ? QStringLiteral("SELECT %1 FROM SCLAD_R R WHERE R.N_4 IS NULL OR R.ID_SCLAD = (SELECT MIN(O.ID_SCLAD)"
                         " FROM SCLAD_R O WHERE O.N_4 = R.N_4) ORDER BY R.N_4, R.NAME_SCLAD, R.ID_SCLAD")
              .arg(columns)
        : QStringLiteral("SELECT %1 FROM SCLAD_R R ORDER BY R.NAME_SCLAD, R.ID_SCLAD").arg(columns);
    Query q(c.db(), sql);
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    return r;
}

} // namespace

NumberCounterKey NumberingScope(mrl::db::Database db, const QString &kind, int warehouse, bool accounted,
                                const QString &myOrg)
{
    // A warehouse that is not found reads as flags 0: its own number, no series, no organisation.
    const int n5 = db.scalar(QStringLiteral("SELECT CAST(COALESCE(N_5, 0) AS INTEGER) FROM SCLAD_R WHERE ID_SCLAD = :s"),
                             {{"s", warehouse}})
                       .toInt();
    const bool common = n5 & kCommonBit;
    // With N_5 = 1568 (1024 + 544) the common flags are (1568 >> 5) & 31 = 17: bit 0 separates the
    // series of "Б" and bit 4 separates organisations.
    const int flags = common ? (n5 >> 5) & 31 : n5 & 31;
    // The position of the letter is its flag bit, so the order of the string matters: "Р" stands
    // at 2 and tests mask 4.
    const qsizetype kindBit = QStringLiteral("БСРП").indexOf(kind.left(1));
    NumberCounterKey key;
    key.typeDoc = kind.left(1);
    // An unknown letter gives -1, and the range test must come first because a shift by a negative
    // count is undefined.
    const bool separate = kindBit >= 0 && (flags & (1 << kindBit));
    key.neuch = !separate ? QStringLiteral(" ") : accounted ? QStringLiteral("U") : QStringLiteral("N");
    key.myOrg = (flags & kByOrgBit) ? myOrg.trimmed().left(50) : QString();
    key.warehouse = common ? 0 : warehouse;
    return key;
}

QString NumberingScopeText(const NumberCounterKey &key)
{
    // The organisation is free text, so it stands last, where a bar inside it cannot be taken for
    // a separator, and is filled in last, so that a "%3" in it is not replaced.
    return QStringLiteral("%1|%2|%3|%4").arg(key.typeDoc, key.neuch).arg(key.warehouse).arg(key.myOrg);
}

std::optional<int> TakeCounterNumber(mrl::db::Database db, const NumberCounterKey &key,
                                     const std::function<bool(int)> &taken)
{
    const QString lock = db.dialect().forUpdate();
    // The lock comes with the read: a second save on the same key waits and then sees the advanced
    // number.
    const QVariant next =
        db.scalar(QStringLiteral("SELECT NEXT_NUMBER FROM SCL_NUMCOUNTER WHERE ") + kKeyCondition + lock, keyParams(key));
    if (!next.isValid() || next.isNull())
        return std::nullopt;
    // With 5 stored and 5 and 6 held, 7 is returned and 8 stored. If 5 to 1005 are all held the
    // error leaves before the UPDATE, so the counter still says 5. An empty taken skips nothing.
    int number = next.toInt();
    // A counter set back below numbers already given goes on past them instead of failing every save.
    for (int skipped = 0; taken && taken(number); ++skipped, ++number)
        if (skipped == kMaxSkippedNumbers)
            throw mrl::Error(QStringLiteral("Номера с %1 по %2 уже заняты документами: установите счетчик нумерации"
                                            " заново («Настройка нумерации»)")
                                 .arg(next.toInt())
                                 .arg(number));
    mrl::db::Params params = keyParams(key);
    params.insert(QStringLiteral("next"), number + 1);
    db.exec(QStringLiteral("UPDATE SCL_NUMCOUNTER SET NEXT_NUMBER = :next WHERE ") + kKeyCondition, params);
    return number;
}

bool HasNumberCounter(mrl::db::Database db, const NumberCounterKey &key)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_NUMCOUNTER WHERE ") + kKeyCondition, keyParams(key)).isValid();
}

void RegisterNumberingProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_LAST_NUMBER"), &iSetLastNumber);
    registry.registerProcedure(QStringLiteral("I_GET_UCHET"), &iGetUchet);
    RegisterNumberingPlanProcedures(registry);
}

} // namespace srv
