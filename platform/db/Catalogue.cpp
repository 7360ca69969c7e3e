#include "platform/db/Catalogue.h"

#include "platform/db/DbInternal.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace mrl::db {

Catalogue::Catalogue(Database db) : m_db(std::move(db)) {}

namespace {

// The truth of "table Param exists" as an SQL expression (Param a bound
// parameter's name with its colon).
QString tableExistsExpr(Engine engine, const QString &param)
{
    // Views count as tables on both engines, and so do temporary tables. The result is a single
    // value, so several of these expressions can stand side by side in one SELECT.
    if (engine == Engine::SQLite)
        return QStringLiteral("((SELECT COUNT(*) FROM (SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
                              " UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table', 'view'))"
                              " WHERE name = %1 COLLATE NOCASE) > 0)")
            .arg(param);
    // Unquoted names are kept in lower case: the name's index answers
    // those; only a name not found so is compared over the whole catalogue.
    return QStringLiteral("(EXISTS (SELECT 1 FROM pg_catalog.pg_class c"
                          " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE c.relname = lower(%1) AND c.relkind IN ('r', 'v', 'p', 'm', 'f')"
                          " AND (n.nspname = current_schema() OR n.oid = pg_my_temp_schema()))"
                          " OR EXISTS (SELECT 1 FROM pg_catalog.pg_class c"
                          " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE lower(c.relname) = lower(%1) AND c.relkind IN ('r', 'v', 'p', 'm', 'f')"
                          " AND (n.nspname = current_schema() OR n.oid = pg_my_temp_schema())))")
        .arg(param);
}

// What a scope read for its connection, by lower-case table name.
template<typename T>
struct ScopeAnswers {
    // Answers hold for this connection alone: scopeAnswer() passes over scopes opened on another
    // one.
    Database db;
    QHash<QString, T> byName;
};

// The open scopes of this thread, made with the first and freed with the
// last: a thread_local with a destructor would keep a library loaded by
// dlopen (the setup library) from unloading, and with it its connections.
thread_local std::vector<ScopeAnswers<bool>> *openScopes = nullptr;
// A stack apart from openScopes, so existence and column scopes may be nested in either order
// without one closing the other's entry.
thread_local std::vector<ScopeAnswers<QList<ColumnInfo>>> *openColumnScopes = nullptr;

// The innermost open scope's answer for Table on Db, or null.
template<typename T>
const T *scopeAnswer(const std::vector<ScopeAnswers<T>> *scopes, const Database &db, const QString &table)
{
    if (!scopes)
        return nullptr;
    const QString name = table.toLower();
    // Searched from the latest scope outwards. A name the inner scope was not asked about falls
    // through to an outer one, so null means that no open scope on this connection listed the
    // table. The pointer leads into the scope's hash and must not be kept beyond the scope.
    for (auto it = scopes->rbegin(); it != scopes->rend(); ++it)
        if (it->db == db)
            if (auto found = it->byName.constFind(name); found != it->byName.cend())
                return &*found;
    return nullptr;
}

template<typename Answers>
void openScope(std::vector<Answers> *&scopes, Answers answers)
{
    if (!scopes)
        scopes = new std::vector<Answers>;
    scopes->push_back(std::move(answers));
}

// Removes the last entry without checking whose it is. Scopes must therefore end in the reverse
// order of their opening and on the thread that opened them, as local variables do.
template<typename Answers>
void closeScope(std::vector<Answers> *&scopes)
{
    scopes->pop_back();
    if (scopes->empty()) {
        delete scopes;
        scopes = nullptr;
    }
}

} // namespace

bool Catalogue::tableExists(const QString &table) const
{
    // A scope's answer comes before everything else, even inside a transaction. A listed table
    // created or dropped while the scope is open keeps the answer read at its opening.
    if (const bool *found = scopeAnswer(openScopes, m_db, table))
        return *found;
    const auto ask = [&] {
        return m_db.scalar(QStringLiteral("SELECT ") + tableExistsExpr(m_db.engine(), QStringLiteral(":t")),
                           {{QStringLiteral("t"), table}})
            .toBool();
    };
    // On SQLite the question reads the whole schema, and the schema's version
    // tells whether it changed: the connection keeps its answers. A
    // transaction's own changes may be rolled back, so inside one it asks.
    if (m_db.engine() != Engine::SQLite || m_db.inTransaction())
        return ask();
    // The kept answers live in the connection's shared state, so every Catalogue on the same
    // connection name uses them. Without a state there is nowhere to keep them and the question is
    // asked each time.
    const std::shared_ptr<Database::State> state = detail::stateNamed(m_db.name());
    if (!state)
        return ask();
    Database::State::TableAnswers &kept = state->sqliteTables;
    // Both versions are read before the question is asked. If the schema changes in between, the
    // newer answer is stored under the older version, and the next call sees a different number
    // and drops it; the other order could keep a stale answer.
    const qint64 main = m_db.scalar(QStringLiteral("PRAGMA main.schema_version")).toLongLong();
    const qint64 temp = m_db.scalar(QStringLiteral("PRAGMA temp.schema_version")).toLongLong();
    // One changed version discards every kept name. If main goes from 7 to 8 because another
    // connection created a table, a kept "does not exist" goes with the rest.
    if (main != kept.main || temp != kept.temp)
        kept = {main, temp, {}};
    // The key is the name as the caller wrote it. The same table in other letters gets an entry of
    // its own, with the same answer, since the query ignores case.
    if (const auto found = kept.byName.constFind(table); found != kept.byName.cend())
        return *found;
    const bool exists = ask();
    kept.byName.insert(table, exists);
    return exists;
}

TableExistenceScope::TableExistenceScope(Database db, const QStringList &tables)
{
    // With a null connection or an empty list the scope stays without answers, but it is still
    // pushed below so that the destructor has its own entry to remove.
    ScopeAnswers<bool> answers{db, {}};
    if (!db.isNull() && !tables.isEmpty() && db.engine() == Engine::SQLite) {
        // One pass over the schema for every name: a column a name would read it once each.
        QStringList marks;
        Params params;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const QString name = QStringLiteral("t%1").arg(i);
            marks << QLatin1Char(':') + name;
            params.insert(name, tables[i]);
            // Each name starts as missing. The query returns rows just for tables that exist, so
            // without this entry a missing table would look like one never asked about, and
            // tableExists() would query again.
            answers.byName.insert(tables[i].toLower(), false);
        }
        Query q(db);
        // The collation stands on the left operand of IN, which is the side SQLite takes it from,
        // so names match whatever their case.
        q.exec(QStringLiteral("SELECT name FROM (SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
                              " UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table', 'view'))"
                              " WHERE name COLLATE NOCASE IN (%1)")
                   .arg(marks.join(QStringLiteral(", "))),
               params);
        while (q.next())
            for (const QString &t : tables)
                if (t.compare(q.value(0).toString(), Qt::CaseInsensitive) == 0)
                    answers.byName.insert(t.toLower(), true);
    } else if (!db.isNull() && !tables.isEmpty()) {
        // The reply is one row with a truth value per name: column i answers tables[i]. The select
        // list and the loop that reads it must keep the same order.
        QStringList columns;
        Params params;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const QString name = QStringLiteral("t%1").arg(i);
            columns << tableExistsExpr(db.engine(), QLatin1Char(':') + name);
            params.insert(name, tables[i]);
        }
        Query q(db);
        q.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
        if (q.next())
            for (qsizetype i = 0; i < tables.size(); ++i)
                answers.byName.insert(tables[i].toLower(), q.value(int(i)).toBool());
    }
    // Pushed last: if a query above throws, nothing has been added to the stack. The destructor
    // does not run for an object whose constructor threw, so an entry pushed earlier would stay
    // behind.
    openScope(openScopes, std::move(answers));
}

TableExistenceScope::~TableExistenceScope()
{
    closeScope(openScopes);
}

QStringList Catalogue::tableNames() const
{
    // Unlike tableExists(), this lists neither views nor temporary tables. The underscore is
    // escaped because LIKE takes a bare one for any character: a user's table named sqliteXcopy
    // would otherwise be left out along with SQLite's internal ones. The names come in no promised
    // order.
    Query q(m_db, m_db.engine() == Engine::SQLite
                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                      : QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c"
                                       " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                                       " WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()"));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// What comes back differs by engine: SQLite gives the whole CREATE TRIGGER text, PostgreSQL the
// body of the function the trigger calls. An empty list means that no such trigger was found on
// the table.
QStringList Catalogue::guardTriggerSource(const QString &table, const QString &name) const
{
    QStringList out;
    if (m_db.engine() == Engine::SQLite) {
        // One guard may be spread over several SQLite triggers, as each of those fires for a
        // single kind of event. The bare name and the three suffixed ones are looked up in this
        // order, and those not found are skipped.
        for (const char *suffix : {"", "_I", "_U", "_D"}) {
            const QVariant sql = m_db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger'"
                                                            " AND tbl_name = :t COLLATE NOCASE AND name = :n COLLATE NOCASE"),
                                             {{QStringLiteral("t"), table}, {QStringLiteral("n"), name + QLatin1String(suffix)}});
            if (sql.isValid())
                out << sql.toString();
        }
        return out;
    }
    Query q(m_db, QStringLiteral("SELECT p.prosrc FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_proc p ON p.oid = t.tgfoid"
                                 " JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid"
                                 " JOIN pg_catalog.pg_namespace s ON s.oid = c.relnamespace"
                                 " WHERE NOT t.tgisinternal AND s.nspname = current_schema()"
                                 " AND lower(c.relname) = lower(:t) AND lower(t.tgname) = lower(:n)"));
    q.bind(QStringLiteral("t"), table);
    q.bind(QStringLiteral("n"), name);
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Reports keys of a single column. A key over several columns is left out on both engines: here by
// refusing one that has a part with seq above 0, in PostgreSQL by asking for a conkey of length 1.
QList<Catalogue::ForeignKeyRef> Catalogue::foreignKeysTo(const QString &table) const
{
    QList<ForeignKeyRef> out;
    if (m_db.engine() == Engine::SQLite) {
        // The pragma has no names: they are read from the table's own text.
        Query q(m_db, QStringLiteral("SELECT m.name, m.sql, f.\"from\", f.id FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f"
                                     " WHERE m.type = 'table' AND lower(f.\"table\") = lower(:t)"
                                     " AND NOT EXISTS (SELECT 1 FROM pragma_foreign_key_list(m.name) g WHERE g.id = f.id AND g.seq > 0)"));
        q.bind(QStringLiteral("t"), table);
        q.exec();
        while (q.next()) {
            const QString column = q.value(2).toString();
            // For a column ITEM and a table MOVE this finds FK_X in: CONSTRAINT FK_X FOREIGN KEY
            // (ITEM) REFERENCES MOVE. Both names are escaped, and arg() fills them in together, so
            // a percent sign in the first is not taken for a placeholder.
            const QRegularExpression named(QStringLiteral("CONSTRAINT\\s+\"?(\\w+)\"?\\s+FOREIGN\\s+KEY\\s*\\(\\s*\"?%1\"?\\s*\\)\\s*REFERENCES\\s+\"?%2\\b")
                                               .arg(QRegularExpression::escape(column), QRegularExpression::escape(table)),
                                           QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = named.match(q.value(1).toString());
            // A key declared without a name, or directly at its column, does not match the
            // pattern. It is still reported, with a null name.
            out.append({m.hasMatch() ? m.captured(1) : QString(), q.value(0).toString(), column});
        }
        return out;
    }
    Query q(m_db, QStringLiteral("SELECT c.conname, t.relname, a.attname FROM pg_constraint c"
                                 " JOIN pg_class t ON t.oid = c.conrelid"
                                 " JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]"
                                 " JOIN pg_class r ON r.oid = c.confrelid"
                                 " WHERE c.contype = 'f' AND cardinality(c.conkey) = 1 AND r.relname = lower(:t)"
                                 " AND r.relnamespace = to_regnamespace(current_schema())"));
    q.bind(QStringLiteral("t"), table);
    q.exec();
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// Goes through columns(), so an open TableColumnsScope answers it without a query. A missing table
// has no columns and gives false.
bool Catalogue::columnExists(const QString &table, const QString &column) const
{
    for (const ColumnInfo &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

QList<ColumnInfo> sqliteColumns(Database &db, const QString &table)
{
    QList<ColumnInfo> out;
    // The temporary schema first, as name resolution does.
    for (const char *schema : {"temp", "main"}) {
        Query q(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk"
                                   " FROM pragma_table_info(:t, :s) ORDER BY cid"));
        q.bind(QStringLiteral("t"), table);
        q.bind(QStringLiteral("s"), QString::fromLatin1(schema));
        q.exec();
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString();
            c.declaredType = q.value(1).toString().toUpper();
            c.type = detail::typeOfDeclaration(c.declaredType, &c.length, &c.precision, &c.scale);
            c.notNull = q.value(2).toInt() != 0;
            c.defaultValue = q.value(3).toString();
            c.primaryKey = q.value(4).toInt() != 0;
            out << c;
        }
        // A missing table yields no rows rather than an error, so an empty list sends the search
        // on to main, and a temporary table with columns ends it.
        if (!out.isEmpty())
            break;
    }
    return out;
}

// The columns of each of Tables, in their order; a temporary table hides
// a real one of the same name.
QList<QList<ColumnInfo>> postgresColumns(Database &db, const QStringList &tables)
{
    QStringList marks, order;
    Params params;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString name = QStringLiteral("t%1").arg(i);
        marks << QStringLiteral("lower(:%1)").arg(name);
        // Turns each row's table name back into its index in Tables: for two names, WHEN
        // lower(:t0) THEN 0 WHEN lower(:t1) THEN 1. If a name is listed twice, the first WHEN
        // takes all the rows.
        order << QStringLiteral("WHEN lower(:%1) THEN %2").arg(name).arg(i);
        params.insert(name, tables[i]);
    }
    // The first column is that index, and sorting by it keeps each table's rows together, a
    // temporary table's ahead of a real one's, and columns in the order of their definition. The
    // reading loop below relies on this order.
    Query q(db, QStringLiteral(
                    "SELECT CASE lower(c.relname) %1 END, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
                    " pg_get_expr(d.adbin, d.adrelid),"
                    " EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisprimary"
                    "         AND a.attnum = ANY (i.indkey)),"
                    " a.attidentity"
                    " FROM pg_catalog.pg_class c"
                    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                    " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
                    " LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum"
                    " WHERE lower(c.relname) IN (%2) AND c.relkind IN ('r', 'v', 'p', 'm', 'f')"
                    " AND (n.nspname = current_schema() OR n.oid = pg_my_temp_schema())"
                    " ORDER BY 1, CASE WHEN n.oid = pg_my_temp_schema() THEN 0 ELSE 1 END, a.attnum")
                    .arg(order.join(QLatin1Char(' ')), marks.join(QStringLiteral(", "))));
    q.bindAll(params);
    q.exec();
    QList<QList<ColumnInfo>> out(tables.size());
    QList<bool> hidden(tables.size(), false); // the temporary namesake has been read
    while (q.next()) {
        const int table = q.value(0).toInt();
        if (hidden[table])
            continue;
        QList<ColumnInfo> &columns = out[table];
        ColumnInfo c;
        c.name = q.value(1).toString();
        // If a temporary and a real table share the name, the temporary one hides the other.
        if (std::any_of(columns.cbegin(), columns.cend(), [&](const ColumnInfo &o) { return o.name == c.name; })) {
            hidden[table] = true;
            continue;
        }
        c.declaredType = q.value(2).toString().toUpper();
        // The declared type keeps the server's spelling, in capitals; a copy is rewritten to the
        // short names given to typeOfDeclaration(). So CHARACTER VARYING(40) becomes VARCHAR(40)
        // and CHARACTER(3) becomes CHAR(3).
        QString t = c.declaredType;
        t.replace(QLatin1String("CHARACTER VARYING"), QLatin1String("VARCHAR"));
        t.replace(QLatin1String("TIMESTAMP WITHOUT TIME ZONE"), QLatin1String("TIMESTAMP"));
        t.replace(QLatin1String("TIMESTAMP(3) WITHOUT TIME ZONE"), QLatin1String("TIMESTAMP(3)"));
        t.replace(QLatin1String("DOUBLE PRECISION"), QLatin1String("DOUBLE"));
        if (t == QLatin1String("CHARACTER") || t.startsWith(QLatin1String("CHARACTER(")))
            t.replace(QLatin1String("CHARACTER"), QLatin1String("CHAR"));
        c.type = detail::typeOfDeclaration(t, &c.length, &c.precision, &c.scale);
        c.notNull = q.value(3).toBool();
        c.defaultValue = q.value(4).toString();
        c.primaryKey = q.value(5).toBool();
        columns << c;
    }
    // A name listed twice in other letters: the first took the rows.
    for (qsizetype i = 0; i < tables.size(); ++i)
        for (qsizetype j = 0; j < i && out[i].isEmpty(); ++j)
            if (tables[j].compare(tables[i], Qt::CaseInsensitive) == 0)
                out[i] = out[j];
    return out;
}

} // namespace

QList<ColumnInfo> Catalogue::columns(const QString &table) const
{
    if (const QList<ColumnInfo> *found = scopeAnswer(openColumnScopes, m_db, table))
        return *found;
    if (m_db.engine() == Engine::SQLite)
        return sqliteColumns(m_db, table);
    // The result has one list for each name asked, so first() exists even for an unknown table and
    // is then empty.
    return postgresColumns(m_db, {table}).first();
}

// Column lists are those at the time of opening: a column added while the scope is open is not
// seen through it. A table that does not exist is kept with an empty list, which also spares a
// second query.
TableColumnsScope::TableColumnsScope(Database db, const QStringList &tables)
{
    ScopeAnswers<QList<ColumnInfo>> answers{db, {}};
    if (!db.isNull() && !tables.isEmpty()) {
        if (db.engine() == Engine::SQLite) {
            // A pragma of the connection's own file each: nothing to gather.
            for (const QString &t : tables)
                answers.byName.insert(t.toLower(), sqliteColumns(db, t));
        } else {
            // One statement for them all: a statement a table is a round trip each.
            const QList<QList<ColumnInfo>> found = postgresColumns(db, tables);
            for (qsizetype i = 0; i < tables.size(); ++i)
                answers.byName.insert(tables[i].toLower(), found[i]);
        }
    }
    openScope(openColumnScopes, std::move(answers));
}

TableColumnsScope::~TableColumnsScope()
{
    closeScope(openColumnScopes);
}

// Returns -1 both for a column that is not text and for one that does not exist, so the result
// cannot tell the two apart.
int Catalogue::columnMaxLength(const QString &table, const QString &column) const
{
    for (const ColumnInfo &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == QMetaType::QString ? c.length : -1;
    return -1;
}

QString Catalogue::currentDatabase() const
{
    // An SQLite database is known by its file path as given in the parameters, a PostgreSQL one by
    // its name.
    if (m_db.engine() == Engine::SQLite)
        return m_db.params().path;
    return m_db.scalar(QStringLiteral("SELECT current_database()")).toString();
}

QStringList Catalogue::serverDatabases() const
{
    QStringList names;
    if (m_db.engine() == Engine::SQLite) {
        // SQLite has no server, so the database files beside the current one stand for its list.
        // These are bare file names, whereas currentDatabase() returns the path.
        const QDir folder = QFileInfo(m_db.params().path).absoluteDir();
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.db"), QStringLiteral("*.sqlite")},
                                                          QDir::Files | QDir::Readable, QDir::Name))
            names << file.fileName();
        return names;
    }
    // Leaves out templates, databases that accept no connections, and the maintenance database
    // postgres.
    Query q(m_db, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn"
                                 " AND datname <> :maintenance ORDER BY datname"));
    q.bind(QStringLiteral("maintenance"), QStringLiteral("postgres"));
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString Catalogue::currentUser() const
{
    // A login set on the connection goes before the engine's own answer. SQLite knows no users, so
    // there the name comes from the connection parameters.
    if (const QString acting = m_db.actingLogin(); !acting.isEmpty())
        return acting;
    if (m_db.engine() == Engine::SQLite)
        return m_db.params().user;
    return m_db.scalar(QStringLiteral("SELECT CAST(current_user AS TEXT)")).toString();
}

QString Catalogue::serverVersion() const
{
    if (m_db.engine() == Engine::SQLite)
        return m_db.scalar(QStringLiteral("SELECT sqlite_version()")).toString();
    return m_db.scalar(QStringLiteral("SELECT current_setting('server_version')")).toString();
}

} // namespace mrl::db
