/*
 * Numbers the accounting-object tables and records them in the database. TBHTableModificator reads
 * the list stored in BH_CONFIG, finds or hands out a number and name per table, and writes both
 * into the schema objects. ListOfOUTables later collects them from there, and RegisterOUTables
 * turns that list into the guard triggers of the entry registers and the stored component text.
 * The checks for "already in place" build the same trigger sources and the same bytes again and
 * compare them with the database, so whatever is generated here must come out identical from run
 * to run.
 */
#include "Schema/OUTables.h"

#include "Schema/ComponentText.h"
#include "Schema/SchemaCreate.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace schema {

namespace {

using mrl::db::Database;
using mrl::db::Dialect;

const QString kOUMessageInUse = QStringLiteral("Значение используется");
const QString kOUMessageNoType = QStringLiteral("Имеются проводки с несуществующим OUTYPE. Обновление невозможно");

// The two entry registers: table, column of the number, guard trigger, its message.
struct OURegister {
    const char *table, *column, *trigger;
    QString message;
};
const OURegister kOURegisters[] = {
    {"BH_OBJECTUCHET", "OU_TYPEOU", "TRG_OBJECTUCHET", QStringLiteral("Попытка задать неверное значение OUTYPE")},
    {"BH_ZOBJECTUCHET", "ZOU_TYPEOU", "TRG_ZOBJECTUCHET", QStringLiteral("Попытка задать неверное значение ZOUTYPE")},
};

// Joins in the order given: 3, 7, 12 become "3,7,12". The text ends up in trigger conditions that
// are compared as text, so callers must pass the numbers in a stable order.
QString ouNumberList(std::vector<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QString::number(n);
    return list.join(u',');
}

// One guard trigger as Dialect::guardTrigger takes it.
struct OUGuard {
    // Creating a trigger and checking it both work from these same values, which keeps the two
    // from drifting apart.
    QString table, name;
    int events;
    QString updateColumn, condition, message;

    QStringList statements(const Dialect &d) const { return d.guardTrigger(table, name, events, updateColumn, condition, message); }
    // Compares source text, not meaning: a trigger that behaves the same but is written
    // differently counts as not in place.
    bool inPlace(Database db) const
    {
        return mrl::db::Catalogue(db).guardTriggerSource(table, name)
            == db.dialect().guardTriggerSource(table, name, events, updateColumn, condition, message);
    }
};

// With the numbers 3 and 7 allowed, the guard on BH_OBJECTUCHET fires on "NEW.OU_TYPEOU NOT IN
// (3,7)", for inserts and for updates of that column.
OUGuard ouRegisterGuard(const OURegister &r, const QString &allowed)
{
    const QString column = QLatin1String(r.column);
    return {QLatin1String(r.table), QLatin1String(r.trigger), Dialect::OnInsert | Dialect::OnUpdate, column,
            QStringLiteral("NEW.%1 NOT IN (%2)").arg(column, allowed), r.message};
}

// For number 7 the condition looks for an entry with OU_TYPEOU = 7 whose OU_REFOU is the ID of the
// row being deleted. The number is what ties entries to this table, hence the refusal of 0 and
// below.
OUGuard ouDeleteGuard(const QString &table, int ouType)
{
    if (ouType <= 0)
        throw mrl::InternalError(QStringLiteral("Триггер удаления таблицы объекта учёта %1 без номера объекта").arg(table));
    return {table, QStringLiteral("TR_DELETE_") + table, Dialect::OnDelete, {},
            QStringLiteral("EXISTS (SELECT 1 FROM BH_OBJECTUCHET WHERE OU_TYPEOU = %1 AND OU_REFOU = OLD.ID)").arg(ouType),
            kOUMessageInUse};
}

// --- the stored list as component text ------------------------------------------------

using OUProps = std::vector<CtProperty>;

// Empty texts are left out of the list, and the reader accepts their absence.
void ouText(OUProps &p, const char *name, const QString &v)
{
    if (!v.isEmpty())
        p.push_back({QString::fromLatin1(name), CtValue::ofText(v)});
}

// The order of the properties is part of the stored bytes, so moving one makes lists stored
// earlier look changed. Childrens is written even though it has no items.
OUProps ouColumnProps(const TOUListColumn &c)
{
    OUProps p;
    ouText(p, "PhisName", c.PhisName);
    ouText(p, "DispName", c.DispName);
    ouText(p, "BuhType", c.BuhType);
    ouText(p, "EditMask", c.EditMask);
    if (c.OUType != 0)
        p.push_back({QStringLiteral("OUType"), CtValue::ofInteger(c.OUType)});
    p.push_back({QStringLiteral("Childrens"), CtValue::ofCollection()});
    return p;
}

[[noreturn]] void ouListFault(const QString &what, int line, const QString &why)
{
    throw mrl::Error(QStringLiteral("Список таблиц объектов учёта (%1) не читается: строка %2: %3").arg(what).arg(line).arg(why));
}

// The reference points into the property, so it must not be kept longer than that.
const QString &ouTextOf(const CtProperty &p, const QString &what)
{
    if (p.value.kind != CtValue::Text)
        ouListFault(what, p.line, QStringLiteral("свойство %1 не текст").arg(p.name));
    return p.value.text;
}

int ouIntOf(const CtProperty &p, const QString &what)
{
    // The range is tested before the cast, so 3000000000 raises instead of being cut down to some
    // other number.
    if (p.value.kind != CtValue::Integer || p.value.integer < INT_MIN || p.value.integer > INT_MAX)
        ouListFault(what, p.line, QStringLiteral("свойство %1 не целое число").arg(p.name));
    return int(p.value.integer);
}

const std::vector<std::vector<CtProperty>> &ouItemsOf(const CtProperty &p, const QString &what)
{
    if (p.value.kind != CtValue::Collection)
        ouListFault(what, p.line, QStringLiteral("свойство %1 не коллекция").arg(p.name));
    return p.value.items;
}

// Properties may come in any order or be absent, but an unknown one raises. Childrens is checked
// to be a collection and its items are dropped, so they do not survive a read and a rewrite.
TOUListColumn readOUColumn(const std::vector<CtProperty> &props, const QString &what)
{
    TOUListColumn c;
    for (const CtProperty &p : props) {
        if (p.name == u"PhisName")
            c.PhisName = ouTextOf(p, what);
        else if (p.name == u"DispName")
            c.DispName = ouTextOf(p, what);
        else if (p.name == u"BuhType")
            c.BuhType = ouTextOf(p, what);
        else if (p.name == u"EditMask")
            c.EditMask = ouTextOf(p, what);
        else if (p.name == u"OUType")
            c.OUType = ouIntOf(p, what);
        else if (p.name == u"Childrens")
            ouItemsOf(p, what);
        else
            ouListFault(what, p.line, QStringLiteral("неизвестное свойство %1").arg(p.name));
    }
    return c;
}

// A repeated text or number replaces the earlier one, while a repeated ColumnInfos appends its
// columns.
TOneTable readOUTable(const std::vector<CtProperty> &props, const QString &what)
{
    TOneTable t;
    for (const CtProperty &p : props) {
        if (p.name == u"ColumnInfos") {
            for (const auto &item : ouItemsOf(p, what))
                t.ColumnInfos.push_back(readOUColumn(item, what));
        } else if (p.name == u"DispTableName") {
            t.DispTableName = ouTextOf(p, what);
        } else if (p.name == u"PhisTableName") {
            t.PhisTableName = ouTextOf(p, what);
        } else if (p.name == u"TableIdent") {
            t.TableIdent = ouIntOf(p, what);
        } else if (p.name == u"IID") {
            t.IID = QUuid::fromString(ouTextOf(p, what));
            // fromString returns a null QUuid for text it cannot parse, so a malformed IID and an
            // all-zero one both stop here.
            if (t.IID.isNull())
                ouListFault(what, p.line, QStringLiteral("IID не GUID"));
        } else {
            ouListFault(what, p.line, QStringLiteral("неизвестное свойство %1").arg(p.name));
        }
    }
    return t;
}

} // namespace

// A null iid would match the first table stored without an IID; OUComparison::name turns such
// tables away before asking.
const TOneTable *TListTable::find(const QUuid &iid) const
{
    for (const TOneTable &t : Tables)
        if (t.IID == iid)
            return &t;
    return nullptr;
}

// OUTablesRegistered compares this output byte for byte with the stored value. A change of order,
// case or omitted properties here therefore makes existing databases register again.
QByteArray WriteListTable(const TListTable &list)
{
    CtObject o;
    o.className = QStringLiteral("TListTable");
    CtValue tables = CtValue::ofCollection();
    for (const TOneTable &t : list.Tables) {
        OUProps p;
        CtValue columns = CtValue::ofCollection();
        for (const TOUListColumn &c : t.ColumnInfos)
            columns.items.push_back(ouColumnProps(c));
        p.push_back({QStringLiteral("ColumnInfos"), columns});
        ouText(p, "DispTableName", t.DispTableName);
        ouText(p, "PhisTableName", t.PhisTableName);
        p.push_back({QStringLiteral("TableIdent"), CtValue::ofInteger(t.TableIdent)});
        // toString gives lower-case digits, so they are raised to the one stored form. A null IID
        // is omitted because readOUTable refuses it.
        if (!t.IID.isNull())
            p.push_back({QStringLiteral("IID"), CtValue::ofText(t.IID.toString(QUuid::WithBraces).toUpper())});
        tables.items.push_back(std::move(p));
    }
    o.properties.push_back({QStringLiteral("Tables"), tables});
    return WriteComponentText(o);
}

// Parser errors are raised again as mrl::Error with the list named; faults in the content go
// through ouListFault with their line.
TListTable ReadListTable(const QByteArray &bytes, const QString &what)
{
    CtObject o;
    try {
        o = ReadComponentText(bytes, what);
    } catch (const ComponentTextError &e) {
        throw mrl::Error(QStringLiteral("Список таблиц объектов учёта не читается: %1").arg(e.message()));
    }
    if (o.className != u"TListTable")
        ouListFault(what, 1, QStringLiteral("класс %1 вместо TListTable").arg(o.className));
    TListTable list;
    for (const CtProperty &p : o.properties) {
        if (p.name != u"Tables")
            ouListFault(what, p.line, QStringLiteral("неизвестное свойство %1").arg(p.name));
        for (const auto &item : ouItemsOf(p, what))
            list.Tables.push_back(readOUTable(item, what));
    }
    return list;
}

// Has to run before names are looked up or handed out, since it loads the stored list and finds
// the next free number. Calling it again forgets the earlier assignments; passing false changes
// nothing.
void TBHTableModificator::SetActive(bool on)
{
    if (!on)
        return;
    m_stored.reset();
    m_assigned.clear();
    const mrl::db::Catalogue catalogue(m_db);
    // A database without BH_CONFIG, without the row or with an empty value simply has no stored
    // list. Bytes that are there but unreadable raise.
    if (catalogue.tableExists(QStringLiteral("BH_CONFIG"))) {
        mrl::db::Query q(m_db, QStringLiteral("SELECT CF_UST FROM BH_CONFIG WHERE CF_ID = :id"));
        q.bind(QStringLiteral("id"), QString::fromLatin1(kOUListConfigId));
        q.exec();
        if (q.next()) {
            const QByteArray bytes = q.value(0).toByteArray();
            if (!bytes.isEmpty())
                m_stored = ReadListTable(bytes, QStringLiteral("BH_CONFIG.CF_UST"));
        }
    }
    // With the tables bh_a5, BH_A12 and bh_archive the highest number is 12, as "rchive" is no
    // number. A stored TableIdent of 15 raises that to 15, and the next free number is 16. With
    // neither tables nor list, numbering starts at 1.
    int max = 0;
    for (const QString &table : catalogue.tableNames()) {
        if (!table.startsWith(QLatin1String("bh_a"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = table.mid(4).toInt(&ok);
        if (ok)
            max = std::max(max, n);
    }
    // Stored numbers count even when their table is gone, so that a number in the list is not
    // given to another table.
    if (m_stored)
        for (const TOneTable &t : m_stored->Tables)
            max = std::max(max, t.TableIdent);
    m_nextFree = max + 1;
}

// On false both outputs are left untouched, and the caller has to fill them itself.
bool TBHTableModificator::FindStoredTable(const QUuid &iid, int *number, QString *name) const
{
    const TOneTable *t = m_stored ? m_stored->find(iid) : nullptr;
    if (!t)
        return false;
    *number = t->TableIdent;
    *name = t->PhisTableName;
    return true;
}

// Each call uses up a number: if 16 is free, this returns "bh_a16" and the next call "bh_a17".
QString TBHTableModificator::NewTableName(int *number)
{
    *number = m_nextFree++;
    return QStringLiteral("bh_a%1").arg(*number);
}

// Changes the schema's own table object, which is how the number and name reach ouTypeOf and
// ListOfOUTables. An iid the schema does not know raises, and nothing is recorded for Validate.
void TBHTableModificator::AssignTable(const QUuid &iid, const QString &name, int number, const TMutiFileDBInfo *schema)
{
    std::shared_ptr<TMutiFileDBInfo> last;
    if (!schema) {
        last = TMutiFileDBInfo::LastCreated();
        schema = last.get();
    }
    TTableInfo *table = schema ? schema->FindTableByIID(iid) : nullptr;
    if (!table)
        throw mrl::InternalError(QStringLiteral("Нет таблицы объекта учёта %1 в схеме").arg(iid.toString()));
    table->SetOUType(number);
    table->SetDisplayName(name);
    m_assigned.push_back(number);
}

// Call it after the last AssignTable: with 3 and 7 assigned, an entry numbered 9 raises, and so
// would one whose table had not been named yet. Entries with a NULL number pass, since NOT IN is
// not true for NULL.
void TBHTableModificator::Validate() const
{
    // With no numbers the query would read "NOT IN ()", and there is nothing to hold the entries
    // against.
    if (m_assigned.empty())
        return;
    Database db = m_db;
    const mrl::db::Catalogue catalogue(db);
    const QString numbers = ouNumberList(m_assigned);
    for (const OURegister &r : kOURegisters) {
        const QString table = QLatin1String(r.table);
        if (!catalogue.tableExists(table))
            continue;
        // The numbers are this run's own integers, never outside text.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 NOT IN (%3) %4")
                                .arg(table, QLatin1String(r.column), numbers, db.dialect().limit(1));
        // A valid value means a row came back, that is, at least one entry has a foreign number;
        // one row is enough to refuse.
        if (db.scalar(sql).isValid())
            throw mrl::Error(kOUMessageNoType);
    }
}

TListTable ListOfOUTables(const TMutiFileDBInfo &schema)
{
    std::vector<const TTableInfo *> tables;
    for (const auto &root : schema.roots())
        for (const TTableInfo *t : root->Tables())
            if (t->IsOUTable())
                tables.push_back(t);
    // Sorting by number makes the stored bytes and the guards' number lists independent of the
    // order of roots and tables in the schema.
    std::stable_sort(tables.begin(), tables.end(), [](const TTableInfo *a, const TTableInfo *b) { return a->OUType() < b->OUType(); });
    TListTable list;
    for (const TTableInfo *t : tables) {
        TOneTable one;
        // The two similar getters differ: DisplayName holds the database name that AssignTable
        // set, such as "bh_a16", while DispName fills DispTableName.
        one.PhisTableName = t->DisplayName();
        one.IID = t->iid();
        one.TableIdent = t->OUType();
        one.DispTableName = t->DispName();
        for (const TColumnInfo *c : t->Columns())
            one.ColumnInfos.push_back({c->DisplayName(), c->DispName(), c->PhisicalType(), {}, 0});
        list.Tables.push_back(std::move(one));
    }
    return list;
}

// Expects the numbers and names to be assigned already and BH_CONFIG to exist. An empty list
// changes nothing, so a list stored earlier stays.
void RegisterOUTables(Database db, const TMutiFileDBInfo &schema)
{
    const TListTable list = ListOfOUTables(schema);
    if (list.Tables.empty())
        return;
    std::vector<int> numbers;
    for (const TOneTable &t : list.Tables) {
        // Tested before the transaction opens, so a table without a proper number or name raises
        // with the database unchanged.
        if (t.TableIdent <= 0 || !IsPlainName(t.PhisTableName))
            throw mrl::InternalError(QStringLiteral("Таблица объекта учёта %1 без имени или номера").arg(t.IID.toString()));
        numbers.push_back(t.TableIdent);
    }
    const QString allowed = ouNumberList(numbers);
    const mrl::db::Catalogue catalogue(db);
    // Guards and stored list are committed together, because both state the same set of numbers.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const OURegister &r : kOURegisters) {
        // A missing register is skipped. Once it exists, OUTablesRegistered finds its guard absent
        // and asks for registration again.
        if (!catalogue.tableExists(QLatin1String(r.table)))
            continue;
        for (const QString &sql : ouRegisterGuard(r, allowed).statements(db.dialect()))
            db.exec(sql);
    }
    const QString id = QString::fromLatin1(kOUListConfigId);
    // Deleting first leaves exactly one row under this id, which is what OUTablesRegistered
    // insists on.
    db.exec(QStringLiteral("DELETE FROM BH_CONFIG WHERE CF_ID = :id"), {{QStringLiteral("id"), id}});
    db.exec(QStringLiteral("INSERT INTO BH_CONFIG (CF_ID, CF_UST) VALUES (:id, :ust)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("ust"), WriteListTable(list)}});
    tx.commit();
}

namespace {
// The leading "--" makes the whole command an SQL comment: it marks the place of the registration
// and does nothing as SQL.
const QString kOURegistrationPrefix = QStringLiteral("-- accounting-object tables ");
}

void UseOURegistrationCommand()
{
    // The numbers are read when the text is built, so a text built before the tables are numbered
    // does not show their final numbers.
    TMutiFileDBInfo::SetOUCommandTextBuilder([](const TMutiFileDBInfo &schema) {
        std::vector<int> numbers;
        for (const TOneTable &t : ListOfOUTables(schema).Tables)
            numbers.push_back(t.TableIdent);
        return kOURegistrationPrefix + QString::fromLatin1(kOUListConfigId) + QLatin1Char(' ') + ouNumberList(numbers);
    });
}

bool IsOURegistrationCommand(const QString &commandText)
{
    // The number list at the end is not compared, so commands ending in "3,7" and "3,7,12" are
    // both recognised.
    return commandText.startsWith(kOURegistrationPrefix + QString::fromLatin1(kOUListConfigId));
}

QStringList OUDeleteTriggerStatements(const Dialect &dialect, const QString &table, int ouType)
{
    return ouDeleteGuard(table, ouType).statements(dialect);
}

bool OUDeleteTriggerInPlace(Database db, const QString &table, int ouType)
{
    return ouDeleteGuard(table, ouType).inPlace(db);
}

// True means RegisterOUTables would have nothing to change, which includes a schema without such
// tables. The numbers come from the same sorted list, so the guard sources can match.
bool OUTablesRegistered(Database db, const TMutiFileDBInfo &schema)
{
    const TListTable list = ListOfOUTables(schema);
    if (list.Tables.empty())
        return true;
    std::vector<int> numbers;
    for (const TOneTable &t : list.Tables)
        numbers.push_back(t.TableIdent);
    const mrl::db::Catalogue catalogue(db);
    if (!catalogue.tableExists(QStringLiteral("BH_CONFIG")))
        return false;
    for (const OURegister &r : kOURegisters)
        if (catalogue.tableExists(QLatin1String(r.table)) && !ouRegisterGuard(r, ouNumberList(numbers)).inPlace(db))
            return false;
    mrl::db::Query q(db, QStringLiteral("SELECT CF_UST FROM BH_CONFIG WHERE CF_ID = :id"));
    q.bind(QStringLiteral("id"), QString::fromLatin1(kOUListConfigId));
    q.exec();
    // The first next() must come before value(), and the second one must fail: a duplicate row
    // counts as not registered, and registering again reduces it to one.
    return q.next() && q.value(0).toByteArray() == WriteListTable(list) && !q.next();
}

} // namespace schema
