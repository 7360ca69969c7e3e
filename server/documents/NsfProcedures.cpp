/*
 * Gives out tax-invoice numbers from counters kept in NSF_ORG and writes them onto goods
 * documents. A stored method decides whether a counter belongs to a warehouse, to an organisation,
 * to both or to neither; NextNsfNumber reads it, builds the counter's key, locks that row and
 * moves it on. The procedures wrap this for a client that wants a number, for a document whose
 * number is already known, and for numbering a document in one step. The lock holds for the
 * caller's transaction, so number and document must be stored in that same transaction.
 */
#include "server/documents/NsfProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Starts the service rows' NAME_USER, setting them apart from ordinary names in the same table.
const QChar kNsfMark(0xA0);
// A counter key spends three characters on the mark and "СФ", which leaves 17 for the
// organisation.
constexpr int kNsfKeyLength = 20;

QString methodKeyPrefix()
{
    return QString(kNsfMark) + QLatin1Char('F');
}

int methodOf(Database &db)
{
    // The flags are part of the row's name, so the row is found by its prefix. With no such row
    // the key is empty, and both flags read as off.
    const QString key = db.scalar(QStringLiteral("SELECT NAME_USER FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m"),
                                  {{"m", methodKeyPrefix() + QLatin1Char('%')}})
                            .toString();
    // The size is tested before each flag, so a key that came back without its trailing blanks is
    // still read correctly. Flags of blank and "1" give 0 + 2, method 2.
    const bool through = key.size() > 2 && key.at(2) == QLatin1Char('1');
    const bool byOrg = key.size() > 3 && key.at(3) == QLatin1Char('1');
    return (through ? 1 : 0) + (byOrg ? 2 : 0);
}

void setMethod(Database &db, int method)
{
    // The reverse of methodOf: bit 1 is the flag through all warehouses, bit 2 the one per
    // organisation. Method 2 is written as a blank followed by "1".
    const QString key = methodKeyPrefix() + QLatin1Char(method & 1 ? '1' : ' ') + QLatin1Char(method & 2 ? '1' : ' ');
    // Changing the method changes the row's name, so the old row is removed by prefix first;
    // otherwise two method rows would remain and methodOf could read either.
    db.exec(QStringLiteral("DELETE FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m"),
            {{"m", methodKeyPrefix() + QLatin1Char('%')}});
    db.exec(QStringLiteral("INSERT INTO NSF_ORG (ID_SCLAD, NAME_USER, N_3) VALUES (0, :k, 0)"), {{"k", key}});
}

// The own organisation's code for the counter key: its register code when
// the text names one (by code or name), else the text when it fits.
QString orgKeyOf(Database &db, const QString &org)
{
    const QString text = org.trimmed();
    if (text.isEmpty())
        throw mrl::Error(QStringLiteral("Не задана организация!"));
    // A code match wins over a name match. When several partners share the name, ORDER BY picks
    // the lowest code, so the same text keeps leading to the same counter.
    QVariant code = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE N_USER = :o"), {{"o", text}});
    if (!code.isValid())
        code = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE NAME_USER = :o ORDER BY N_USER"), {{"o", text}});
    const QString key = code.isValid() ? code.toString().trimmed() : text;
    // Refused rather than cut, since two long names with the same beginning would otherwise end up
    // sharing a counter.
    if (key.size() > kNsfKeyLength - 3)
        throw mrl::Error(QStringLiteral("Организация «%1» не найдена в справочнике").arg(text));
    return key;
}

// Locks the scope's counter row (made at 0 when missing) and gives its value.
int lockCounter(Database &db, const Params &key)
{
    // The list of columns to update is empty, so an existing counter keeps its value. Creating the
    // row first gives the next statement something to lock; without it, two first callers could
    // both find nothing and both take number 1.
    db.exec(db.dialect().upsert(QStringLiteral("NSF_ORG"), {QStringLiteral("ID_SCLAD"), QStringLiteral("NAME_USER")}, {}),
            {{"ID_SCLAD", key.value("s")}, {"NAME_USER", key.value("n")}});
    return db.scalar(QStringLiteral("SELECT N_3 FROM NSF_ORG WHERE ID_SCLAD = :s AND NAME_USER = :n") + db.dialect().forUpdate(),
                     key)
        .toInt();
}

// Call it after lockCounter with the same key and in the same transaction, or another caller could
// change the counter between the read and this write.
void storeCounter(Database &db, const Params &key, int value)
{
    Params p = key;
    p.insert(QStringLiteral("v"), value);
    db.exec(QStringLiteral("UPDATE NSF_ORG SET N_3 = :v WHERE ID_SCLAD = :s AND NAME_USER = :n"), p);
}

ProcResult nsfProcedure(ProcContext &c)
{
    TNsfRequest r;
    r.warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    r.mode = c.param(QStringLiteral("mode")).toInt();
    r.method = c.param(QStringLiteral("method")).toInt();
    r.number = c.param(QStringLiteral("nsf")).toInt();
    r.org = c.param(QStringLiteral("org")).toString();
    const TNsfAnswer a = NextNsfNumber(c.db(), r);
    ProcResult out;
    out.setOutput(QStringLiteral("method"), a.method);
    out.setOutput(QStringLiteral("nsf"), a.number);
    return out;
}

// The tax-invoice number and date of a saved document.
ProcResult setDocumentNsf(ProcContext &c)
{
    const QDate date = c.param(QStringLiteral("sch_date")).toDate();
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Не указана дата счета-фактуры"));
    // The number arrives ready, so no counter is touched here. It is trimmed before being cut to
    // 13 characters, so outer blanks do not use up the length.
    const int rows = c.db().exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = :n, SCH_DATE = :d WHERE UNICUM_NUM = :id"),
                                 {{"n", c.param(QStringLiteral("nsf")).toString().trimmed().left(13)},
                                  {"d", date.startOfDay()},
                                  {"id", c.param(QStringLiteral("unicum_num")).toInt()}});
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

// A saved document's tax invoice numbered from its warehouse's (and own
// organisation's) counter, number and document in the one transaction.
ProcResult assignDocumentNsf(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const QDate date = c.param(QStringLiteral("sch_date")).toDate();
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Не указана дата счета-фактуры"));
    // The document is locked and proved to exist before the counter is touched, so a missing one
    // does not move the numbering.
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = :id") +
                             db.dialect().forUpdate());
    q.bind(QStringLiteral("id"), doc);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(doc));
    TNsfRequest r;
    r.warehouse = q.isNull(0) ? 0 : q.value(0).toInt();
    r.org = q.value(1).toString();
    q.finish();
    // The request keeps its default mode NsfNew. Its method field stays unset because the method
    // in force is read from the table.
    const int number = NextNsfNumber(db, r).number;
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = :n, SCH_DATE = :d WHERE UNICUM_NUM = :id"),
            {{"n", QString::number(number)}, {"d", date.startOfDay()}, {"id", doc}});
    ProcResult out;
    out.setOutput(QStringLiteral("nsf"), number);
    return out;
}

} // namespace

TNsfAnswer NextNsfNumber(Database db, const TNsfRequest &r)
{
    TNsfAnswer a;
    // The range test relies on the modes being consecutive, with NsfNew first and NsfSetMethod
    // last; a mode added to the enum has to keep that.
    if (r.mode < NsfNew || r.mode > NsfSetMethod)
        throw mrl::Error(QStringLiteral("Неизвестный режим нумерации счетов-фактур: %1").arg(r.mode));
    // Setting the method leaves the counters as they are and answers with number 0.
    if (r.mode == NsfSetMethod) {
        if (r.method < 0 || r.method > 3)
            throw mrl::Error(QStringLiteral("Неизвестный способ нумерации счетов-фактур: %1").arg(r.method));
        setMethod(db, r.method);
        a.method = r.method;
        return a;
    }
    a.method = methodOf(db);
    a.number = r.number;
    // These cases hand back the number as it came, with no counter row created or locked.
    if (r.mode == NsfClear || (r.mode == NsfTyped && r.number <= 0))
        return a;
    if (r.mode == NsfRestart && r.number <= 0)
        throw mrl::Error(QStringLiteral("Номер счета-фактуры должен быть больше нуля"));
    const bool through = a.method & 1, byOrg = a.method & 2;
    // Method 3 puts every warehouse under 0 and appends the organisation's code; method 0 uses the
    // request's warehouse and no code. orgKeyOf runs just when the organisation counts, so an
    // empty one is an error only then.
    const Params key{{"s", through ? 0 : r.warehouse},
                     {"n", QString(kNsfMark) + QStringLiteral("СФ") + (byOrg ? orgKeyOf(db, r.org) : QString())}};
    const int last = lockCounter(db, key);
    // With the counter at 41, a new number is 42. A typed 40 leaves the counter alone, and a typed
    // 50 raises it so that 51 comes next. A restart stores its number even when that is lower.
    if (r.mode == NsfNew) {
        a.number = last + 1;
        storeCounter(db, key, a.number);
    } else if (r.mode == NsfRestart || r.number > last)
        storeCounter(db, key, r.number);
    return a;
}

void RegisterNsfProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_NSF_GET_NEW"), &nsfProcedure);
    registry.registerProcedure(QStringLiteral("I_SET_NSF_DOC"), &setDocumentNsf);
    registry.registerProcedure(QStringLiteral("I_ASSIGN_NSF_DOC"), &assignDocumentNsf);
}

} // namespace srv
