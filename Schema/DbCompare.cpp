#include "Schema/DbCompare.h"

#include "Schema/Alter.h"
#include "Schema/DbLive.h"
#include "Schema/OUCompare.h"
#include "Schema/SchemaCreate.h"
#include "Schema/SchemaViews.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include <QHash>
#include <QScopeGuard>

#include <map>
#include <optional>

namespace schema {

using mrl::db::Engine;

namespace {

bool cmpSameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool cmpSameFields(const QStringList &a, const QStringList &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), cmpSameName);
}

// The same names, in any order and letter case.
bool cmpSameSet(const QStringList &wanted, const QStringList &live)
{
    if (wanted.size() != live.size())
        return false;
    for (const QString &w : wanted)
        if (std::none_of(live.begin(), live.end(), [&](const QString &l) { return cmpSameName(w, l); }))
            return false;
    return true;
}

bool isPkColumn(const ITableInfo &t, const QString &column)
{
    const IIndexInfoPtr pk = t.GetPrimaryKey();
    if (!pk)
        return false;
    const QStringList f = pk->GetFields();
    return std::any_of(f.begin(), f.end(), [&](const QString &n) { return cmpSameName(n, column); });
}

// The live index standing for a wanted one: under one of its candidate names.
IIndexInfoPtr liveIndexOf(const ITableInfo &live, const QString &table, const QString &name)
{
    for (const QString &candidate : IndexNameCandidates(table, name))
        if (IIndexInfoPtr i = live.FindIndex(candidate))
            return i;
    return nullptr;
}

bool namedAsWanted(const QString &table, const QString &wanted, const QString &live)
{
    const QStringList c = IndexNameCandidates(table, wanted);
    return std::any_of(c.begin(), c.end(), [&](const QString &n) { return cmpSameName(n, live); });
}

// A live identity column seen as the plain column it stays once the
// identity leaves it.
class CmpPlainColumn final : public IColumnInfo {
public:
    explicit CmpPlainColumn(const IColumnInfo &c) : m_c(c) {}
    QString GetName() const override { return m_c.GetName(); }
    QString GetPhysicalType() const override { return m_c.GetPhysicalType(); }
    int GetDataLength() const override { return m_c.GetDataLength(); }
    QString GetDefValue() const override { return m_c.GetDefValue(); }
    bool GetAllowNull() const override { return false; }
    bool GetIdentity() const override { return false; }

private:
    const IColumnInfo &m_c;
};

// A foreign key pointing at Fields of its master; one written without
// master columns points at the master's primary key.
bool cmpReferences(const IFKeyInfo &fk, const QString &table, const QStringList &keyFields)
{
    if (!cmpSameName(fk.GetMasterTable(), table))
        return false;
    const QStringList master = fk.GetMasterFields();
    return master.isEmpty() || cmpSameSet(master, keyFields);
}

class Comparison {
public:
    Comparison(const IDatabaseInfo &wanted, mrl::db::Database db, const CompareOptions &o)
        : m_wanted(wanted), m_db(db), m_o(o), m_writer(db)
    {
        m_ctx.db = db;
        m_ctx.writer = &m_writer;
        m_ctx.trace = o.trace;
        m_ctx.dryRun = o.dryRun;
    }

    CompareReport run(QStringList &rebuilt)
    {
        if (!m_o.dryRun)
            DropSchemaViews(m_db);
        m_live = ReadLiveSchema(m_db);
        // Kind 2 names and numbers the accounting-object tables on the way.
        if (kind2())
            m_ou.emplace(m_db, dynamic_cast<const TMutiFileDBInfo *>(&m_wanted));
        // Pass 1: tables.
        if (!kind2())
            dropForeignKeysOnGoingKeys();
        for (int i = 0; i < m_wanted.TableCount(); ++i)
            compareTable(m_wanted.GetTable(i));
        m_report.skippedProcedures = m_wanted.ProcCount();
        // Entries that would point at a number no longer there stop the
        // run before anything changes.
        if (m_ou)
            m_ou->validate();
        m_recorder.Run(m_ctx);

        // Pass 2: foreign keys, against the tables as pass 1 left them.
        if (!m_ctx.statements.isEmpty())
            m_live = ReadLiveSchema(m_db);
        for (int i = 0; i < m_wanted.TableCount(); ++i) {
            const ITableInfoPtr w = m_wanted.GetTable(i);
            ITableInfoPtr l = m_live->FindTable(w->GetName());
            const bool listedOnly = !l;
            if (!l) {
                // A dry run did not create it. PostgreSQL adds the keys of
                // a new table here, so the run lists them; SQLite writes
                // them into the CREATE TABLE.
                if (!m_o.dryRun || m_db.engine() == Engine::SQLite
                    || !std::any_of(m_report.createdTables.begin(), m_report.createdTables.end(),
                                    [&](const QString &n) { return cmpSameName(n, w->GetName()); }))
                    continue;
                l = w;
            }
            m_recorder.OpenGroup(NewAlterTable(l, w));
            for (int k = 0; k < w->FKeyCount(); ++k) {
                const IFKeyInfoPtr fk = w->GetFKey(k);
                if (listedOnly || !l->FindFKey(fk->GetName()))
                    m_recorder.Add(NewCreateFK(fk));
            }
            m_recorder.CloseGroup();
        }
        m_recorder.Run(m_ctx);

        // Pass 3: commands.
        if (IInitCommands *commands = m_wanted.initCommands())
            for (int i = 0; i < commands->CommandCount(); ++i) {
                const ICommandInfoPtr c = commands->GetCommand(i);
                if (IsOURegistrationCommand(c->GetText())) {
                    // Runs when the guards or the stored list would change.
                    if (TActionPtr a = m_ou ? m_ou->registration() : nullptr)
                        m_recorder.Add(std::move(a));
                    continue;
                }
                const QStringList tables = c->GetCreatedTables();
                const bool created = std::all_of(tables.begin(), tables.end(), [&](const QString &t) {
                    return std::any_of(m_report.createdTables.begin(), m_report.createdTables.end(),
                                       [&](const QString &n) { return cmpSameName(n, t); });
                });
                if (created)
                    m_recorder.Add(NewExecSQL(c->GetText()));
            }
        m_recorder.Run(m_ctx);
        if (!m_o.dryRun)
            CreateSchemaViews(m_db);

        m_report.actions = m_ctx.listed;
        m_report.statements = m_ctx.statements;
        rebuilt = m_ctx.rebuilt;
        return m_report;
    }

private:
    bool kind2() const { return m_o.kind == 2; }

    ITableInfoPtr matchTable(const ITableInfoPtr &w)
    {
        const QString name = w->GetName();
        if (kind2() && !w->GetPrimaryKey())
            throw mrl::Error(QStringLiteral("исходная таблица %1 не имеет PK").arg(name));
        const ITableInfoPtr l = m_live->FindTable(name);
        if (!l || !kind2())
            return l;
        const IIndexInfoPtr lpk = l->GetPrimaryKey();
        const IIndexInfoPtr wpk = w->GetPrimaryKey();
        if (!lpk)
            throw mrl::Error(QStringLiteral("воздействуемая таблица %1 не имеет PK").arg(name));
        const QString wname = wpk->GetName().isEmpty() ? QStringLiteral("PK_") + name : wpk->GetName();
        if (!namedAsWanted(name, wname, lpk->GetName()))
            throw mrl::Error(QStringLiteral("имя %1 PK воздействуемой таблицы %2 не совпадает с требуемым именем")
                                 .arg(lpk->GetName(), name));
        if (!cmpSameSet(wpk->GetFields(), lpk->GetFields()))
            throw mrl::Error(QStringLiteral("поля PK %1 %2 воздействуемой таблицы %3 не совпадает с исходными полями")
                                 .arg(lpk->GetName(), lpk->GetFields().join(QLatin1Char('\n')) + QLatin1Char('\n'), name));
        return l;
    }

    // 0 missing, 1 the same, 2 to be changed.
    int compareColumn(const QString &table, const IColumnInfo &w, const IColumnInfoPtr &l, bool pk)
    {
        if (!l) {
            if (kind2() && !w.GetAllowNull() && !w.GetIdentity() && w.GetDefValue().trimmed().isEmpty())
                throw mrl::Error(QStringLiteral("попытка добавления для таблицы %1 поля %2 not null default = ''")
                                     .arg(table, w.GetName()));
            return 0;
        }
        const EngineColumn we = WantedInEngine(m_writer, table, w, pk);
        const EngineColumn le = LiveInEngine(*l);
        if (kind2()) {
            // Kind 2 leaves an identity as it is: the types compare as
            // the plain columns.
            const QString wantedType = w.GetIdentity() ? WantedInEngine(m_writer, table, CmpPlainColumn(w), pk).baseType : we.baseType;
            const QString liveType = le.identity ? LiveInEngine(CmpPlainColumn(*l)).baseType : le.baseType;
            auto asChar = [](const QString &t) { return t == QLatin1String("varchar") ? QStringLiteral("char") : t; };
            if (asChar(wantedType) != asChar(liveType) || we.allowNull != le.allowNull)
                throw mrl::Error(QStringLiteral("поле %1 воздействуемой и исходной таблиц %2 не совпадает по типу")
                                     .arg(l->GetName(), table));
        } else if (le.identity && !we.identity && we.baseType == LiveInEngine(CmpPlainColumn(*l)).baseType) {
            // The identity leaves the column (the table's key moves to
            // another one): the column stays with its values.
        } else if (ScalesToFixed4(we, le)) {
            return 2;
        } else if (we.baseType != le.baseType || we.identity != le.identity) {
            // A changed nullability is altered (NOT NULL over NULL rows then
            // fails with the engine's message): refusing it would leave
            // a database of an earlier build that no upgrade can reach.
            throw mrl::Error(QStringLiteral("Field drop is not supported\r\nField %1 already exists in %2 and is not of required type")
                                 .arg(w.GetName(), table));
        }
        if (we.isVarchar() && we.length != le.length)
            return 2;
        if (kind2())
            return we.def != le.def && !(we.identity || le.identity) ? 2 : 1;
        if (we.def != le.def || we.allowNull != le.allowNull || we.identity != le.identity)
            return 2;
        // Another type of the same kind (a length of numeric, ...): not changed.
        return 1;
    }

    void compareTable(const ITableInfoPtr &w)
    {
        if (m_ou)
            m_ou->name(*w);
        const QString name = w->GetName();
        if (name.isEmpty())
            throw mrl::Error(QStringLiteral("Таблице учётных объектов %1 ещё не присвоено имя")
                                 .arg(w->GetIID().toString(QUuid::WithBraces).toUpper()));
        // The schema's triggers are SQL Server text; an OU table's delete
        // trigger is generated and runs.
        const int ouType = m_ou ? m_ou->ouTypeOf(*w) : 0;
        m_report.skippedTriggers += w->TriggerCount() - (w->GetIID().isNull() ? 0 : 1);
        const ITableInfoPtr l = matchTable(w);
        const auto deleteTrigger = [&] {
            if (ouType > 0)
                if (TActionPtr a = m_ou->deleteTrigger(name, ouType, !l))
                    m_recorder.Add(std::move(a));
        };
        if (!l) {
            m_recorder.Add(NewCreateTable(w));
            m_report.createdTables << name;
            m_writer.reserveNames({name});
            deleteTrigger();
            return;
        }
        const IIndexInfoPtr wpk = w->GetPrimaryKey();
        const IIndexInfoPtr lpk = l->GetPrimaryKey();
        const KeyChange key = keyChange(*w, *l);
        if (key == KeyChange::Moves && holdsNoRows(*l)) {
            // An empty table keyed otherwise (an earlier build's draft of
            // it) is made anew: no row is lost, and none of its old columns
            // stays behind to refuse the new writers.
            m_recorder.Add(NewExecSQL(QStringLiteral("DROP TABLE %1").arg(m_db.dialect().quoteIdentifier(l->GetName()))));
            m_recorder.Add(NewCreateTable(w));
            m_report.createdTables << name;
            deleteTrigger();
            return;
        }
        m_recorder.OpenGroup(NewAlterTable(l, w));
        // SQLite drops a foreign key by making the table again, in its own
        // group (it checks keys only at the commit).
        for (const QString &fk : m_sqliteKeyDrops.value(name.toLower()))
            m_recorder.Add(NewDropKey(fk));
        // The old key goes before the columns: a column of it cannot lose
        // its NOT NULL while the key holds it.
        if (key != KeyChange::None)
            m_recorder.Add(NewDropKey(lpk->GetName()));
        QList<IIndexInfoPtr> remembered;
        for (int i = 0; i < w->IndexCount(); ++i) {
            const IIndexInfoPtr wi = w->GetIndex(i);
            if (wi->GetFields().isEmpty())
                throw mrl::InternalError(QStringLiteral("Индекс %1 таблицы %2 без полей").arg(wi->GetName(), name));
            if ((wi->GetOptions() & kIndexPrimary) && wpk && cmpSameFields(wi->GetFields(), wpk->GetFields()))
                continue; // the primary key itself
            const IIndexInfoPtr li = liveIndexOf(*l, name, wi->GetName());
            const bool unique = wi->GetOptions() & (kIndexUnique | kIndexPrimary);
            int result = 0;
            if (li)
                result = unique == bool(li->GetOptions() & kIndexUnique) && cmpSameFields(wi->GetFields(), li->GetFields())
                    ? 1
                    : 2;
            if (kind2() && unique) {
                const QStringList lf = li ? li->GetFields() : QStringList();
                const QStringList wf = wi->GetFields();
                const bool widened = li && (li->GetOptions() & kIndexUnique)
                    && std::all_of(lf.begin(), lf.end(), [&](const QString &f) {
                           return std::any_of(wf.begin(), wf.end(), [&](const QString &n) { return cmpSameName(n, f); });
                       });
                if (result == 0 || (result == 2 && !widened))
                    throw mrl::Error(QStringLiteral("попытка создания нового уникального индекса для таблицы %1").arg(name));
            }
            if (result == 1)
                continue;
            if (li)
                m_recorder.Add(NewDropIndex(li));
            remembered << wi;
        }
        for (int i = 0; i < w->ColumnCount(); ++i) {
            const IColumnInfoPtr wc = w->GetColumn(i);
            const IColumnInfoPtr lc = l->FindColumn(wc->GetName());
            const bool pk = isPkColumn(*w, wc->GetName());
            const int result = compareColumn(name, *wc, lc, pk);
            if (result == 0)
                m_recorder.Add(NewCreateColumn(wc, pk));
            else if (result == 2)
                m_recorder.Add(NewAlterColumn(wc, lc, pk));
        }
        if (wpk && !kind2() && (!lpk || key == KeyChange::Moves))
            m_recorder.Add(NewCreateKey(wpk));
        for (const IIndexInfoPtr &wi : remembered)
            m_recorder.Add(NewCreateIndex(wi));
        m_recorder.CloseGroup();
        deleteTrigger();
    }

    bool holdsNoRows(const ITableInfo &live)
    {
        return !m_db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(m_db.dialect().quoteIdentifier(live.GetName())))
                    .isValid();
    }

    enum class KeyChange { None, Dropped, Moves };
    // What becomes of a live table's primary key. Kind 2 refused another
    // key when matching the table.
    KeyChange keyChange(const ITableInfo &w, const ITableInfo &l) const
    {
        const IIndexInfoPtr wpk = w.GetPrimaryKey(), lpk = l.GetPrimaryKey();
        if (!lpk)
            return KeyChange::None;
        const QStringList f = lpk->GetFields();
        const bool rowIdOnly = m_db.engine() == Engine::SQLite && f.size() == 1 && l.FindColumn(f.first())
            && l.FindColumn(f.first())->GetIdentity();
        if (!wpk)
            return rowIdOnly ? KeyChange::None : KeyChange::Dropped;
        return !kind2() && !cmpSameFields(wpk->GetFields(), f) ? KeyChange::Moves : KeyChange::None;
    }

    // The live foreign keys on a primary key that goes are dropped before
    // anything else: PostgreSQL refuses to drop a key others point at, and
    // on SQLite a key on columns no longer unique fails every write. Pass 2
    // makes again those the schema still wants.
    void dropForeignKeysOnGoingKeys()
    {
        // By child table (lower case, in a stable order): the table and its keys.
        std::map<QString, std::pair<ITableInfoPtr, QStringList>> drops;
        for (int i = 0; i < m_wanted.TableCount(); ++i) {
            const ITableInfoPtr w = m_wanted.GetTable(i);
            const ITableInfoPtr l = w->GetName().isEmpty() ? nullptr : m_live->FindTable(w->GetName());
            if (!l || keyChange(*w, *l) == KeyChange::None)
                continue;
            const QStringList fields = l->GetPrimaryKey()->GetFields();
            for (int c = 0; c < m_live->TableCount(); ++c) {
                const ITableInfoPtr child = m_live->GetTable(c);
                for (int k = 0; k < child->FKeyCount(); ++k)
                    if (const IFKeyInfoPtr fk = child->GetFKey(k); cmpReferences(*fk, l->GetName(), fields)) {
                        auto &entry = drops[child->GetName().toLower()];
                        entry.first = child;
                        entry.second << fk->GetName();
                    }
            }
        }
        const bool sqlite = m_db.engine() == Engine::SQLite;
        for (const auto &[key, drop] : drops) {
            const auto &[child, names] = drop;
            bool wanted = false;
            for (int w = 0; w < m_wanted.TableCount() && !wanted; ++w)
                wanted = cmpSameName(m_wanted.GetTable(w)->GetName(), child->GetName());
            if (sqlite) {
                if (!wanted)
                    throw mrl::Error(QStringLiteral("Таблица %1: внешний ключ %2 ссылается на удаляемый первичный ключ, "
                                                    "а таблицы %1 нет в схеме")
                                         .arg(child->GetName(), names.first()));
                m_sqliteKeyDrops.insert(key, names);
                continue;
            }
            m_recorder.OpenGroup(NewAlterTable(child, nullptr));
            for (const QString &fk : names)
                m_recorder.Add(NewDropKey(fk));
            m_recorder.CloseGroup();
        }
    }

    QHash<QString, QStringList> m_sqliteKeyDrops;

    const IDatabaseInfo &m_wanted;
    mrl::db::Database m_db;
    CompareOptions m_o;
    DdlWriter m_writer;
    AlterContext m_ctx;
    TActionRecorder m_recorder;
    std::shared_ptr<const IDatabaseInfo> m_live;
    std::optional<OUComparison> m_ou;
    CompareReport m_report;
};

} // namespace

// One statement per table, touching only the rows that change.
int StoreMidnightsAsDates(const IDatabaseInfo &wanted, mrl::db::Database db, QStringList *actions)
{
    if (db.engine() != Engine::SQLite)
        return 0;
    // After the passes every wanted table and column is there.
    const mrl::db::Dialect &d = db.dialect();
    int changed = 0;
    for (int t = 0; t < wanted.TableCount(); ++t) {
        const ITableInfoPtr w = wanted.GetTable(t);
        if (w->GetName().isEmpty())
            continue;
        QStringList sets, midnights;
        for (int c = 0; c < w->ColumnCount(); ++c) {
            const IColumnInfoPtr wc = w->GetColumn(c);
            if (!IsDateColumnType(wc->GetPhysicalType()))
                continue;
            const QString col = d.quoteIdentifier(wc->GetName());
            const QString midnight =
                QStringLiteral("substr(%1, 11) IN (' 00:00:00', ' 00:00:00.000', 'T00:00:00', 'T00:00:00.000')").arg(col);
            sets << QStringLiteral("%1 = CASE WHEN %2 THEN substr(%1, 1, 10) ELSE %1 END").arg(col, midnight);
            midnights << midnight;
        }
        if (sets.isEmpty())
            continue;
        const int rows = db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                     .arg(d.quoteIdentifier(w->GetName()), sets.join(QStringLiteral(", ")),
                                          midnights.join(QStringLiteral(" OR "))));
        if (rows > 0 && actions)
            *actions << QStringLiteral("Даты без времени - %1: %2").arg(w->GetName()).arg(rows);
        changed += rows;
    }
    return changed;
}

CompareReport CompareSchema(const IDatabaseInfo &wanted, mrl::db::Database db, const CompareOptions &options)
{
    if (options.kind != 1 && options.kind != 2)
        throw mrl::Error(QStringLiteral("Неизвестный вид сравнения схем: %1").arg(options.kind));
    RegisterSqlFunctions(db);
    // The generated last command of a schema with OU tables stands for
    // RegisterOUTables; whoever set the builder before gets it back.
    const auto builder = TMutiFileDBInfo::ouCommandTextBuilder();
    UseOURegistrationCommand();
    const auto restoreBuilder = qScopeGuard([&] { TMutiFileDBInfo::SetOUCommandTextBuilder(builder); });
    const bool sqlite = db.engine() == Engine::SQLite;
    // SQLite takes this only outside a transaction.
    if (sqlite && !options.dryRun)
        db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    struct ForeignKeysBack {
        mrl::db::Database db;
        bool on;
        ~ForeignKeysBack()
        {
            if (on)
                try {
                    db.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                } catch (...) {
                }
        }
    } back{db, sqlite && !options.dryRun};

    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (!sqlite)
        db.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(options.lockTimeoutMs));
    CompareReport report;
    try {
        QStringList rebuilt;
        report = Comparison(wanted, db, options).run(rebuilt);
        // The tables made again with foreign keys off: their rows must
        // still point at rows that exist.
        for (const QString &table : rebuilt) {
            QVariant bad;
            try {
                bad = db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check(:t)"), {{QStringLiteral("t"), table}});
            } catch (const mrl::db::SqlError &e) { // a key on columns that are no key of its master
                throw mrl::Error(QStringLiteral("Таблица %1: %2").arg(table, e.engineMessage()));
            }
            if (bad.toInt() > 0)
                throw mrl::Error(QStringLiteral("Таблица %1: строки ссылаются на несуществующие записи").arg(table));
        }
        if (!options.dryRun) {
            report.rewrittenDates = StoreMidnightsAsDates(wanted, db, &report.actions);
            report.statements << HintRepeatedKeys(wanted, db);
            if (options.tableAccess)
                GrantTableAccess(wanted, db);
            if (options.beforeCommit)
                options.beforeCommit(db);
        }
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::Busy)
            throw mrl::Error(QStringLiteral("База данных занята другим сеансом; обновление схемы отменено: %1")
                                 .arg(e.engineMessage()));
        throw;
    } catch (const mrl::Error &e) {
        // A lock wait cut short comes wrapped with the table's name.
        if (e.message().contains(QLatin1String("lock timeout")) || e.message().contains(QLatin1String("canceling statement due to lock")))
            throw mrl::Error(QStringLiteral("База данных занята другим сеансом; обновление схемы отменено: %1").arg(e.message()));
        throw;
    }
    if (options.dryRun)
        tx.rollback();
    else
        tx.commit();
    return report;
}

} // namespace schema
