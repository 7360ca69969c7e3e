#include "Schema/DbLive.h"

#include "Schema/SchemaCreate.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <array>
#include <map>

namespace schema {

using mrl::db::Database;
using mrl::db::Engine;

namespace {

// Names match without regard to letter case, on PostgreSQL too. It is also handed to std::equal as
// the predicate for whole field lists.
bool liveSameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// --- the CREATE TABLE text of SQLite ---------------------------------------------

struct LiveToken {
    // The kind keeps keywords apart from names and literals: a column quoted as "CHECK" is Quoted,
    // so isWord never takes it for the start of a constraint, and a String is never read as a
    // name.
    enum Kind { Word, Quoted, String, Punct } kind;
    QString text; // a quoted name without its quotes
};

// Splits the text into words, quoted names, strings and single signs, dropping blanks and both
// kinds of comment. An unclosed comment or quote simply runs to the end of the text, so every
// input ends the loop.
QList<LiveToken> liveTokens(const QString &sql)
{
    QList<LiveToken> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Only a bracket closes with another sign; the other three quotes close with themselves.
    auto closing = [](QChar open) {
        return open == QLatin1Char('[') ? QLatin1Char(']') : open;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`') || c == QLatin1Char('\'')) {
            const QChar close = closing(c);
            QString text;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled closing quote stands for one such character inside the text:
                    // 'it''s' gives it's. Brackets have no such doubling, so the first ] ends the
                    // name.
                    if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql.at(i++);
            }
            tokens.append({c == QLatin1Char('\'') ? LiveToken::String : LiveToken::Quoted, text});
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            // Digits count as word characters even in first place, so VARCHAR(40) gives Word,
            // Punct, Word, Punct.
            const qsizetype start = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_') || sql.at(i) == QLatin1Char('$')))
                ++i;
            tokens.append({LiveToken::Word, sql.mid(start, i - start)});
        } else {
            // One shared string per ASCII sign: a table's text has hundreds.
            static const std::array<QString, 128> signs = [] {
                std::array<QString, 128> a;
                for (int k = 0; k < 128; ++k)
                    a[size_t(k)] = QString(QChar(k));
                return a;
            }();
            // The shared strings cover codes 0 to 127; a sign beyond them gets a string of its
            // own, which keeps the array index in range.
            tokens.append({LiveToken::Punct, c.unicode() < 128 ? signs[c.unicode()] : QString(c)});
            ++i;
        }
    }
    return tokens;
}

// Matches unquoted words alone, in any letter case.
bool isWord(const LiveToken &t, const char *word)
{
    return t.kind == LiveToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const LiveToken &t, char c)
{
    return t.kind == LiveToken::Punct && t.text == QLatin1Char(c);
}

bool isName(const LiveToken &t)
{
    return t.kind == LiveToken::Word || t.kind == LiveToken::Quoted;
}

// The names in the parentheses that open at Pos; Pos moves past them.
QStringList nameList(const QList<LiveToken> &t, qsizetype &pos)
{
    QStringList names;
    // Without an opening parenthesis the result is empty and Pos stays where it was, so a caller
    // may ask for an optional list, as after REFERENCES.
    if (pos >= t.size() || !isPunct(t[pos], '('))
        return names;
    int depth = 0;
    // True at the start of each top-level item, so that its first name alone is taken: (A COLLATE
    // NOCASE, B DESC) gives A and B.
    bool expectName = true;
    for (; pos < t.size(); ++pos) {
        if (isPunct(t[pos], '(')) {
            ++depth;
            // Words inside a nested parenthesis are passed over; the next name is expected after a
            // comma back at depth 1.
            expectName = depth == 1;
        } else if (isPunct(t[pos], ')')) {
            // Pos must end behind the matching parenthesis, because parseDefinition goes on
            // reading from there.
            if (--depth == 0) {
                ++pos;
                break;
            }
        } else if (depth == 1 && isPunct(t[pos], ',')) {
            expectName = true;
        } else if (depth == 1 && expectName && isName(t[pos])) {
            names << t[pos].text;
            expectName = false; // COLLATE, ASC ... follow
        }
    }
    return names;
}

// One definition of the table (a column or a table constraint).
void parseDefinition(const QList<LiveToken> &t, QList<DeclaredConstraint> &out)
{
    if (t.isEmpty())
        return;
    // An unquoted constraint keyword in first place marks a table constraint, which lists its own
    // fields; otherwise the first token is the column's name and its constraints apply to that one
    // column.
    const bool tableConstraint = isWord(t[0], "CONSTRAINT") || isWord(t[0], "PRIMARY") || isWord(t[0], "UNIQUE")
        || isWord(t[0], "FOREIGN") || isWord(t[0], "CHECK");
    const QString column = tableConstraint ? QString() : t[0].text;
    // The name after CONSTRAINT is held until the constraint it introduces has been read, then
    // cleared so that a following unnamed one does not inherit it.
    QString pendingName;
    // For a column the scan starts behind its name; the type and words such as NOT NULL match no
    // branch and are stepped over.
    for (qsizetype i = tableConstraint ? 0 : 1; i < t.size(); ++i) {
        if (isWord(t[i], "CONSTRAINT") && i + 1 < t.size()) {
            pendingName = t[i + 1].text;
            ++i;
            continue;
        }
        DeclaredConstraint c;
        c.name = pendingName;
        if (isWord(t[i], "PRIMARY") && i + 1 < t.size() && isWord(t[i + 1], "KEY")) {
            c.kind = DeclaredConstraint::PrimaryKey;
            // Steps over PRIMARY KEY to the token behind it: the field list of a table constraint,
            // or whatever follows in a column's definition.
            i += 2;
            c.fields = tableConstraint ? nameList(t, i) : QStringList{column};
        } else if (isWord(t[i], "UNIQUE")) {
            c.kind = DeclaredConstraint::Unique;
            ++i;
            c.fields = tableConstraint ? nameList(t, i) : QStringList{column};
        } else if (isWord(t[i], "FOREIGN") && i + 1 < t.size() && isWord(t[i + 1], "KEY")) {
            c.kind = DeclaredConstraint::ForeignKey;
            i += 2;
            c.fields = nameList(t, i);
            // REFERENCES is consumed here together with its key. The branch below is closed to
            // table constraints, so one foreign key gives one entry.
            if (i < t.size() && isWord(t[i], "REFERENCES") && i + 1 < t.size()) {
                c.masterTable = t[i + 1].text;
                i += 2;
                c.masterFields = nameList(t, i);
            }
        } else if (isWord(t[i], "REFERENCES") && !tableConstraint && i + 1 < t.size()) {
            c.kind = DeclaredConstraint::ForeignKey;
            c.fields = {column};
            c.masterTable = t[i + 1].text;
            i += 2;
            // REFERENCES M without a list leaves masterFields empty.
            c.masterFields = nameList(t, i);
        } else if (isWord(t[i], "CHECK")) {
            c.kind = DeclaredConstraint::Check;
            ++i;
            // Called for its movement of Pos, the names being dropped: the words of the condition
            // must not be scanned as further constraints.
            nameList(t, i);
        } else {
            continue;
        }
        // Example: in "Id INTEGER PRIMARY KEY" the keyword is token 2, i becomes 4 and goes back
        // to 3, and the loop's ++i resumes at 4. Without the step back the token after each
        // constraint would be lost.
        --i; // the loop steps past the last token read
        out << c;
        pendingName.clear();
    }
}

} // namespace

// Cuts the text between the table's outer parentheses at its top-level commas and parses each
// piece, in declared order. For "T (A NUMERIC(18,4), UNIQUE (A))" the pieces are "A NUMERIC(18,4)"
// and "UNIQUE (A)". Text without a parenthesis, the empty text included, gives an empty list.
QList<DeclaredConstraint> ParseTableConstraints(const QString &createTableSql)
{
    const QList<LiveToken> t = liveTokens(createTableSql);
    // A parenthesis within a quoted table name is part of a Quoted token and does not stop this
    // search.
    qsizetype i = 0;
    while (i < t.size() && !isPunct(t[i], '('))
        ++i;
    QList<DeclaredConstraint> out;
    QList<LiveToken> definition;
    int depth = 0;
    for (++i; i < t.size(); ++i) {
        if (isPunct(t[i], '('))
            ++depth;
        else if (isPunct(t[i], ')') && depth-- == 0)
            break;
        if (depth == 0 && isPunct(t[i], ',')) {
            parseDefinition(definition, out);
            definition.clear();
            continue;
        }
        definition << t[i];
    }
    // No comma follows the last definition, so it is still waiting here.
    parseDefinition(definition, out);
    return out;
}

namespace {

// --- the live objects -------------------------------------------------------------

class LiveColumn final : public IColumnInfo {
public:
    // The type is kept as the database spells it and def as its SQL text, empty when the column
    // has no default; LiveInEngine brings both to the compared form. A length of 0 means that none
    // was declared.
    QString name, type, def;
    int length = 0;
    bool allowNull = true, identity = false;
    QString GetName() const override { return name; }
    QString GetPhysicalType() const override { return type; }
    int GetDataLength() const override { return length; }
    QString GetDefValue() const override { return def; }
    bool GetAllowNull() const override { return allowNull; }
    bool GetIdentity() const override { return identity; }
};

class LiveIndex final : public IIndexInfo {
public:
    QString name, condition;
    QStringList fields;
    // Holds kIndexPrimary for a key and kIndexUnique or 0 for an index; the readers below set no
    // other flags.
    int options = 0;
    QStringList GetFields() const override { return fields; }
    int GetOptions() const override { return options; }
    QString GetName() const override { return name; }
    QString GetCondition() const override { return condition; }
};

class LiveFKey final : public IFKeyInfo {
public:
    // On SQLite the name is empty when the declaration gave none, and masterFields is empty when
    // it named no master columns.
    QString name, master;
    QStringList fields, masterFields;
    QStringList GetFields() const override { return fields; }
    QStringList GetMasterFields() const override { return masterFields; }
    QString GetName() const override { return name; }
    QString GetMasterTable() const override { return master; }
};

class LiveTrigger final : public ITriggerInfo {
public:
    QString name, text;
    QString GetText() const override { return text; }
    QString GetName() const override { return name; }
};

// Gives the first item in list order whose name matches, or null when there is none.
template <class T>
std::shared_ptr<const T> findNamed(const QList<std::shared_ptr<const T>> &items, const QString &name)
{
    for (const auto &item : items)
        if (liveSameName(item->GetName(), name))
            return item;
    return nullptr;
}

// A table as the database has it, filled by one of the two readers and from then on reached as a
// constant ITableInfo. Positions outside a list give a null pointer, because QList::value returns
// a default-made one. A null primaryKey means that the table has no key.
class LiveTable final : public ITableInfo {
public:
    QString name;
    QList<IColumnInfoPtr> columns;
    IIndexInfoPtr primaryKey;
    QList<IIndexInfoPtr> indexes;
    QList<IFKeyInfoPtr> fkeys;
    QList<ITriggerInfoPtr> triggers;
    // Lower-case name to column, filled by the first FindColumn and therefore mutable.
    mutable QHash<QString, IColumnInfoPtr> columnIndex;

    QString GetName() const override { return name; }
    int ColumnCount() const override { return int(columns.size()); }
    IColumnInfoPtr GetColumn(int i) const override { return columns.value(i); }
    IColumnInfoPtr FindColumn(const QString &n) const override
    {
        // Asked once for each wanted column: by a lower-case index.
        if (columnIndex.size() != columns.size()) {
            // A size that differs from the column list means the index is not built yet or is out
            // of date, so it is made anew from the whole list.
            columnIndex.clear();
            for (const IColumnInfoPtr &c : columns)
                columnIndex.insert(c->GetName().toLower(), c);
        }
        return columnIndex.value(n.toLower());
    }
    QUuid GetIID() const override
    {
        // The database stores no such identifier; a caller asking a live table for one gets an
        // error instead of a null id it might go on to compare.
        throw mrl::InternalError(QStringLiteral("У таблицы базы данных %1 нет iid").arg(name));
    }
    IIndexInfoPtr GetPrimaryKey() const override { return primaryKey; }
    int IndexCount() const override { return int(indexes.size()); }
    IIndexInfoPtr GetIndex(int i) const override { return indexes.value(i); }
    IIndexInfoPtr FindIndex(const QString &n) const override { return findNamed(indexes, n); }
    int TriggerCount() const override { return int(triggers.size()); }
    ITriggerInfoPtr GetTrigger(int i) const override { return triggers.value(i); }
    ITriggerInfoPtr FindTrigger(const QString &n) const override { return findNamed(triggers, n); }
    int FKeyCount() const override { return int(fkeys.size()); }
    IFKeyInfoPtr GetFKey(int i) const override { return fkeys.value(i); }
    IFKeyInfoPtr FindFKey(const QString &n) const override { return findNamed(fkeys, n); }
};

// The length in "VARCHAR(40)" / "character varying(40)"; 0 when none.
int declaredLength(const QString &type)
{
    // Read by hand: this runs for every column of every table compared.
    const qsizetype open = type.indexOf(QLatin1Char('('));
    // VARCHAR(40) gives 40, and numeric(18,4) gives its first number, 18. A type without
    // parentheses has no length.
    if (open < 0)
        return 0;
    qsizetype i = open + 1;
    const auto skipBlanks = [&] {
        while (i < type.size() && type.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    const qsizetype digits = i;
    while (i < type.size() && type.at(i) >= QLatin1Char('0') && type.at(i) <= QLatin1Char('9'))
        ++i;
    // Something other than a number in the parentheses, as in varchar(max), counts as no length.
    if (i == digits)
        return 0;
    const int length = QStringView(type).mid(digits, i - digits).toInt();
    skipBlanks();
    // The number must be a whole argument, ending at a comma or the closing parenthesis; otherwise
    // the result is 0.
    return i < type.size() && (type.at(i) == QLatin1Char(',') || type.at(i) == QLatin1Char(')')) ? length : 0;
}

// Runs one query with its parameters bound and calls Row once per result row, in the query's
// order. Row gets the query standing on the current row and must read its values there; an empty
// result means no call at all.
template <class F>
void eachRow(Database db, const QString &sql, const mrl::db::Params &params, F &&row)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    while (q.next())
        row(q);
}

// --- SQLite -------------------------------------------------------------------------

std::shared_ptr<LiveTable> readSqliteTable(Database db, const QString &name, const QString &createSql)
{
    auto table = std::make_shared<LiveTable>();
    table->name = name;
    const mrl::db::Params p{{QStringLiteral("t"), name}};
    QList<std::pair<int, QString>> pkColumns;
    QHash<QString, std::shared_ptr<LiveColumn>> byName;
    eachRow(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(:t) ORDER BY cid"),
            p, [&](mrl::db::Query &q) {
                if (q.value(5).toInt() != 0) // generated columns are no stored columns
                    return;
                auto c = std::make_shared<LiveColumn>();
                c->name = q.value(0).toString();
                c->type = q.value(1).toString();
                c->length = declaredLength(c->type);
                c->allowNull = q.value(2).toInt() == 0;
                c->def = q.value(3).isNull() ? QString() : q.value(3).toString();
                // The pk value is 0 outside the key and otherwise the column's place in it,
                // counted from 1. It is kept for sorting, because the key's order may differ from
                // the table's: for columns A, B and PRIMARY KEY (B, A) the pairs (2, A), (1, B)
                // sort to B, A.
                if (q.value(4).toInt() > 0)
                    pkColumns.append({q.value(4).toInt(), c->name});
                byName.insert(c->name.toLower(), c);
                table->columns << c;
            });
    std::sort(pkColumns.begin(), pkColumns.end());

    const QList<DeclaredConstraint> declared = ParseTableConstraints(createSql);
    // Finds the declared name of a constraint by its kind and its fields in the same order. The
    // result is empty both when nothing matches and when the constraint was declared without a
    // name.
    auto declaredName = [&](DeclaredConstraint::Kind kind, const QStringList &fields) -> QString {
        for (const DeclaredConstraint &c : declared) {
            if (c.kind != kind || c.fields.size() != fields.size())
                continue;
            bool same = true;
            for (qsizetype i = 0; i < fields.size(); ++i)
                same = same && liveSameName(c.fields[i], fields[i]);
            if (same)
                return c.name;
        }
        return {};
    };

    // Only a column declared exactly INTEGER that is the key alone is the row id.
    const bool rowId = pkColumns.size() == 1
        && byName.value(pkColumns.first().second.toLower())->type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    // A plain INTEGER PRIMARY KEY is a row id as well, but it counts as an identity only when the
    // table's text says AUTOINCREMENT.
    const bool autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    if (rowId) {
        auto c = byName.value(pkColumns.first().second.toLower());
        c->identity = autoIncrement;
        c->allowNull = false;
    }

    auto key = std::make_shared<LiveIndex>();
    key->options = kIndexPrimary;
    for (const auto &pc : pkColumns) {
        key->fields << pc.second;
        byName.value(pc.second.toLower())->allowNull = false;
    }
    key->name = declaredName(DeclaredConstraint::PrimaryKey, key->fields);
    if (rowId) {
        // A primary key on other columns than the row id is kept as a
        // UNIQUE constraint beside it.
        for (const DeclaredConstraint &c : declared)
            if (c.kind == DeclaredConstraint::Unique && !c.name.isEmpty()) {
                // The first named UNIQUE takes the place of the row id in both fields and name.
                // With Id INTEGER PRIMARY KEY and CONSTRAINT PK_T UNIQUE (Code) the reported key
                // is PK_T on Code; with no named UNIQUE it stays on Id.
                key->fields.clear();
                for (const QString &f : c.fields) {
                    // The field takes the column's own spelling; a name not found among the stored
                    // columns is kept as the constraint has it.
                    const auto col = byName.value(f.toLower());
                    key->fields << (col ? col->name : f);
                }
                key->name = c.name;
                break;
            }
    }
    // Without key fields primaryKey stays null. An unnamed key is called PK_ and the table's name,
    // the same name LiveDifferences assumes for a wanted key without one.
    if (!key->fields.isEmpty()) {
        if (key->name.isEmpty())
            key->name = QStringLiteral("PK_") + name;
        table->primaryKey = key;
    }

    // The table's index and trigger texts in one pass over sqlite_schema
    // (joining it to each index row would scan it once per index).
    QHash<QString, QString> indexSql;
    eachRow(db, QStringLiteral("SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = :t AND type IN ('index', 'trigger')"
                               " ORDER BY name"),
            p, [&](mrl::db::Query &q) {
                if (q.value(0).toString() == u"index") {
                    // Kept by index name for the next query, which needs the text to find the
                    // condition of a partial index.
                    indexSql.insert(q.value(1).toString(), q.value(2).toString());
                    return;
                }
                auto tr = std::make_shared<LiveTrigger>();
                tr->name = q.value(1).toString();
                tr->text = q.value(2).toString();
                table->triggers << tr;
            });

    std::map<QString, std::shared_ptr<LiveIndex>> indexes; // by name: a stable order
    // Origin 'c' means made by CREATE INDEX. The automatic indexes behind PRIMARY KEY and UNIQUE
    // are left out, as they belong to constraints. The query gives a row per indexed field, and
    // seqno keeps the fields in index order.
    eachRow(db, QStringLiteral("SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list(:t) il"
                               " JOIN pragma_index_info(il.name) ii WHERE il.origin = 'c' ORDER BY il.name, ii.seqno"),
            p, [&](mrl::db::Query &q) {
                auto &index = indexes[q.value(0).toString()];
                // The map makes an empty pointer at an index's first row; later rows of the same
                // index only add a field.
                if (!index) {
                    index = std::make_shared<LiveIndex>();
                    index->name = q.value(0).toString();
                    index->options = q.value(1).toInt() ? kIndexUnique : 0;
                    // A partial index: the condition after WHERE of its text.
                    static const QRegularExpression where(QStringLiteral("\\)\\s*WHERE\\s+(.*)$"),
                                                          QRegularExpression::CaseInsensitiveOption
                                                              | QRegularExpression::DotMatchesEverythingOption);
                    // The pattern wants WHERE right behind a closing parenthesis, the end of the
                    // field list: "CREATE INDEX I ON T (A) WHERE A > 0" gives "A > 0". An index
                    // without such a part keeps an empty condition, which means it covers all
                    // rows.
                    const QRegularExpressionMatch m = where.match(indexSql.value(index->name));
                    if (m.hasMatch())
                        index->condition = m.captured(1).trimmed();
                }
                index->fields << q.value(2).toString();
            });
    for (auto &entry : indexes)
        table->indexes << entry.second;

    std::map<int, std::shared_ptr<LiveFKey>> fkeys;
    eachRow(db, QStringLiteral("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(:t) ORDER BY id, seq"), p,
            [&](mrl::db::Query &q) {
                // Rows with the same id are the field pairs of one key, in seq order.
                auto &fk = fkeys[q.value(0).toInt()];
                if (!fk) {
                    fk = std::make_shared<LiveFKey>();
                    fk->master = q.value(1).toString();
                }
                fk->fields << q.value(2).toString();
                // "to" is null when the key was declared without master columns.
                if (!q.value(3).isNull())
                    fk->masterFields << q.value(3).toString();
            });
    QList<std::shared_ptr<LiveFKey>> ordered;
    for (auto &entry : fkeys) {
        auto &fk = entry.second;
        for (const DeclaredConstraint &c : declared)
            if (c.kind == DeclaredConstraint::ForeignKey && liveSameName(c.masterTable, fk->master)
                && c.fields.size() == fk->fields.size()
                && std::equal(c.fields.begin(), c.fields.end(), fk->fields.begin(), liveSameName)) {
                fk->name = c.name;
                break;
            }
        // Three keys declared as A, B, C have the ids 2, 1, 0; the map gives C, B, A, and putting
        // each in front restores A, B, C.
        ordered.prepend(fk); // the pragma numbers them from the last declared
    }
    for (const auto &fk : ordered)
        table->fkeys << fk;

    return table;
}

// --- PostgreSQL ---------------------------------------------------------------------------

std::shared_ptr<LiveTable> readPostgresTable(Database db, const QString &name, qint64 oid)
{
    // The PostgreSQL catalog holds constraint names and field orders itself, so no SQL text is
    // parsed here. The table is addressed by its oid, which needs neither quoting nor a search
    // path.
    auto table = std::make_shared<LiveTable>();
    table->name = name;
    const mrl::db::Params p{{QStringLiteral("oid"), oid}};
    // The value is bound as a 64-bit number and cast, so that it compares with the catalog's oid
    // columns.
    const QString relation = QStringLiteral("CAST(:oid AS oid)");
    // Positive attnum leaves out the system columns, and attisdropped those that were dropped but
    // still have a catalog row. format_type gives the SQL spelling, such as "character
    // varying(40)", which canonicalType later shortens to varchar(40). Any non-empty attidentity,
    // whether ALWAYS or BY DEFAULT, makes the column an identity.
    eachRow(db,
            QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
                           " pg_get_expr(d.adbin, d.adrelid), a.attidentity <> '' FROM pg_attribute a"
                           " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
                           " WHERE a.attrelid = %1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
                .arg(relation),
            p, [&](mrl::db::Query &q) {
                auto c = std::make_shared<LiveColumn>();
                c->name = q.value(0).toString();
                c->type = q.value(1).toString();
                c->length = declaredLength(c->type);
                c->allowNull = !q.value(2).toBool();
                c->def = q.value(3).isNull() ? QString() : q.value(3).toString();
                c->identity = q.value(4).toBool();
                table->columns << c;
            });

    std::shared_ptr<LiveIndex> key;
    // conkey lists the column numbers in key order, and ORDINALITY carries that order through the
    // join, so a key on (B, A) is not turned into table order.
    eachRow(db,
            QStringLiteral("SELECT co.conname, a.attname FROM pg_constraint co"
                           " CROSS JOIN LATERAL unnest(co.conkey) WITH ORDINALITY AS k(attnum, ord)"
                           " JOIN pg_attribute a ON a.attrelid = co.conrelid AND a.attnum = k.attnum"
                           " WHERE co.conrelid = %1 AND co.contype = 'p' ORDER BY k.ord")
                .arg(relation),
            p, [&](mrl::db::Query &q) {
                if (!key) {
                    key = std::make_shared<LiveIndex>();
                    key->name = q.value(0).toString();
                    key->options = kIndexPrimary;
                }
                key->fields << q.value(1).toString();
            });
    // With no rows key was never made, and the table is reported as having no primary key.
    table->primaryKey = key;

    std::map<QString, std::shared_ptr<LiveIndex>> indexes;
    // Indexes that back a primary, unique or exclusion constraint are left out. The constraint
    // types have to be named: a foreign key's row also carries in conindid the index it relies on,
    // and a table referring to itself would otherwise lose an ordinary unique index here. The LEFT
    // JOIN keeps a row for an indexed expression, which has no column.
    eachRow(db,
            QStringLiteral("SELECT ic.relname, i.indisunique, a.attname, pg_get_expr(i.indpred, i.indrelid) FROM pg_index i"
                           " JOIN pg_class ic ON ic.oid = i.indexrelid"
                           " CROSS JOIN LATERAL unnest(CAST(i.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord)"
                           " LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum"
                           " WHERE i.indrelid = %1 AND NOT EXISTS (SELECT 1 FROM pg_constraint co"
                           " WHERE co.conindid = i.indexrelid AND co.conrelid = i.indrelid AND co.contype IN ('p', 'u', 'x'))"
                           " ORDER BY ic.relname, k.ord")
                .arg(relation),
            p, [&](mrl::db::Query &q) {
                auto &index = indexes[q.value(0).toString()];
                if (!index) {
                    index = std::make_shared<LiveIndex>();
                    index->name = q.value(0).toString();
                    index->options = q.value(1).toBool() ? kIndexUnique : 0;
                    index->condition = q.value(3).toString();
                }
                index->fields << q.value(2).toString();
            });
    for (auto &entry : indexes)
        table->indexes << entry.second;

    std::map<QString, std::shared_ptr<LiveFKey>> fkeys;
    // Unnesting conkey and confkey together pairs each field with the master field it points at.
    // The keys come in order of name, whereas the SQLite reader gives them in declared order.
    eachRow(db,
            QStringLiteral("SELECT co.conname, rc.relname, a.attname, ra.attname FROM pg_constraint co"
                           " JOIN pg_class rc ON rc.oid = co.confrelid"
                           " CROSS JOIN LATERAL unnest(co.conkey, co.confkey) WITH ORDINALITY AS k(attnum, rattnum, ord)"
                           " JOIN pg_attribute a ON a.attrelid = co.conrelid AND a.attnum = k.attnum"
                           " JOIN pg_attribute ra ON ra.attrelid = co.confrelid AND ra.attnum = k.rattnum"
                           " WHERE co.conrelid = %1 AND co.contype = 'f' ORDER BY co.conname, k.ord")
                .arg(relation),
            p, [&](mrl::db::Query &q) {
                auto &fk = fkeys[q.value(0).toString()];
                if (!fk) {
                    fk = std::make_shared<LiveFKey>();
                    fk->name = q.value(0).toString();
                    fk->master = q.value(1).toString();
                }
                fk->fields << q.value(2).toString();
                fk->masterFields << q.value(3).toString();
            });
    for (auto &entry : fkeys)
        table->fkeys << entry.second;

    // Internal triggers are the ones PostgreSQL itself makes to enforce foreign keys and other
    // constraints; they are left out.
    eachRow(db,
            QStringLiteral("SELECT tgname, pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = %1 AND NOT tgisinternal"
                           " ORDER BY tgname")
                .arg(relation),
            p, [&](mrl::db::Query &q) {
                auto tr = std::make_shared<LiveTrigger>();
                tr->name = q.value(0).toString();
                tr->text = q.value(1).toString();
                table->triggers << tr;
            });
    return table;
}

// --- the database -----------------------------------------------------------------------------

class LiveDatabase final : public IDatabaseInfo {
public:
    // Lists the tables without reading them. On SQLite the CREATE text is taken along for the
    // later parse, and its own sqlite_ tables are left out, the underscore being escaped because
    // LIKE takes it as a wildcard. On PostgreSQL ordinary and partitioned tables of the current
    // schema are listed, with their oid.
    explicit LiveDatabase(Database db) : m_db(std::move(db))
    {
        const bool sqlite = m_db.engine() == Engine::SQLite;
        const QString sql = sqlite
            ? QStringLiteral("SELECT name, sql, 0 FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                             " ORDER BY name")
            : QStringLiteral("SELECT c.relname, '', CAST(c.oid AS bigint) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace"
                             " WHERE s.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.relname");
        eachRow(m_db, sql, {}, [&](mrl::db::Query &q) {
            const QString name = q.value(0).toString();
            // Tables whose names begin with MRL_ are kept among the entries but not counted: a
            // walk by TableCount and GetTable passes them by, while FindTable still finds them.
            // The index is noted before the entry is added, so the size is the place it is about
            // to take.
            if (!name.startsWith(QLatin1String("MRL_"), Qt::CaseInsensitive))
                m_listed.push_back(m_entries.size());
            m_entries.push_back({name, q.value(1).toString(), q.value(2).toLongLong(), nullptr});
        });
    }

    int TableCount() const override { return int(m_listed.size()); }
    ITableInfoPtr GetTable(int index) const override
    {
        if (index < 0 || index >= TableCount())
            return nullptr;
        return entryTable(m_listed[size_t(index)]);
    }
    // Searches all entries, not just the counted ones, and reads the table from the database only
    // on a match. Null means there is no such table.
    ITableInfoPtr FindTable(const QString &name) const override
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (liveSameName(m_entries[i].name, name))
                return entryTable(i);
        return nullptr;
    }
    int ProcCount() const override { return 0; }
    IProcedureInfoPtr GetProc(int) const override { return nullptr; }
    IProcedureInfoPtr FindProc(const QString &) const override { return nullptr; }

private:
    ITableInfoPtr entryTable(size_t index) const
    {
        // Held during the read as well, so two threads asking for the same table cause one read
        // and share its result. If the read throws, the lock is released and the entry stays
        // empty, so the next request tries again.
        QMutexLocker lock(&m_mutex);
        Entry &e = m_entries[index];
        // Once read, a table is never refreshed. After a change to the database its new state is
        // seen through a new ReadLiveSchema, not through this object.
        if (!e.table)
            e.table = m_db.engine() == Engine::SQLite ? readSqliteTable(m_db, e.name, e.sql)
                                                      : readPostgresTable(m_db, e.name, e.oid);
        return e.table;
    }

    // sql is filled on SQLite and oid on PostgreSQL, each for its own reader; table is null until
    // the first request.
    struct Entry {
        QString name, sql;
        qint64 oid = 0;
        std::shared_ptr<LiveTable> table;
    };
    mutable Database m_db;
    mutable std::vector<Entry> m_entries;
    std::vector<size_t> m_listed; // the entries TableCount counts
    mutable QMutex m_mutex;
};

} // namespace

// Costs one query for the names. The object keeps the Database it was given and reads through it
// later, at the first request for each table.
std::shared_ptr<const IDatabaseInfo> ReadLiveSchema(Database db)
{
    return std::make_shared<LiveDatabase>(std::move(db));
}

} // namespace schema

// --- differences in the engine's terms ------------------------------------------

namespace schema {

namespace {

QString spelledCanonically(const QString &type);

// A type as either engine spells it, in one spelling. Few distinct types
// come by, once for every column compared: each is spelled once. Not a
// thread_local: one with a destructor keeps a loaded library (the setup
// library an installer unloads) from being unloaded while the thread lives.
QString canonicalType(const QString &type)
{
    static QMutex lock;
    static QHash<QString, QString> spelled;
    const QMutexLocker locked(&lock);
    if (const auto known = spelled.constFind(type); known != spelled.cend())
        return *known;
    // The result is copied out while the lock is still held, so no caller keeps a reference into
    // the shared table.
    return *spelled.insert(type, spelledCanonically(type));
}

// Example: "Character Varying (40)" becomes "character varying(40)", then "charactervarying(40)",
// and its base is replaced to give "varchar(40)". "timestamp(3) without time zone" becomes
// "timestamp(3)", while a type with time zone keeps those words and stays different.
QString spelledCanonically(const QString &type)
{
    QString t = type.trimmed().toLower().simplified();
    // Has to come before the blanks are removed, since the phrase is searched for with its blanks.
    t.replace(QLatin1String(" without time zone"), QString());
    t.replace(QLatin1String(" ("), QLatin1String("("));
    t.remove(QLatin1Char(' '), Qt::CaseSensitive);
    // Only the base name goes through the synonyms; the arguments are put back unchanged, so
    // DECIMAL(18, 4) and numeric(18,4) both end as numeric(18,4).
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    QString base = paren < 0 ? t : t.left(paren);
    const QString args = paren < 0 ? QString() : t.mid(paren);
    // The keys are lower case and without blanks, the form t has by now. A base not listed here
    // stays as it is.
    static const QHash<QString, QString> synonyms = {
        {QStringLiteral("charactervarying"), QStringLiteral("varchar")},
        {QStringLiteral("character"), QStringLiteral("char")},
        {QStringLiteral("int"), QStringLiteral("integer")},
        {QStringLiteral("int4"), QStringLiteral("integer")},
        {QStringLiteral("int2"), QStringLiteral("smallint")},
        {QStringLiteral("int8"), QStringLiteral("bigint")},
        {QStringLiteral("float8"), QStringLiteral("doubleprecision")},
        {QStringLiteral("float4"), QStringLiteral("real")},
        {QStringLiteral("bool"), QStringLiteral("boolean")},
        {QStringLiteral("decimal"), QStringLiteral("numeric")},
    };
    base = synonyms.value(base, base);
    return base + args;
}

// The order counts: (A, B) and (B, A) are different keys and different indexes.
bool liveSameList(const QStringList &a, const QStringList &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), liveSameName);
}

QString shownList(const QStringList &names)
{
    return names.join(QLatin1Char(','));
}

} // namespace

// Brings a default to a form in which two spellings of one value are equal text: casts go first,
// then enclosing parentheses, then the quotes around a number, and last the letter case.
// '0'::numeric and ((0)) both end as 0. An empty text, meaning no default, stays empty.
QString NormalisedDefault(const QString &sql)
{
    QString t = sql.trimmed();
    if (t.isEmpty())
        return t;
    static const QRegularExpression cast(QStringLiteral("::[A-Za-z_][A-Za-z0-9_ ]*(\\([0-9, ]*\\))?(\\[\\])?"));
    if (t.contains(QLatin1String("::")))
        t.remove(cast);
    // Takes CAST(0 AS BIGINT) down to 0. The inner expression may hold no parentheses, so a cast
    // around a function call is left as written.
    static const QRegularExpression castCall(
        QStringLiteral("\\bcast\\(\\s*([^()]*?)\\s+as\\s+[a-z_][a-z0-9_ ]*(\\([0-9, ]*\\))?\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    if (t.contains(QLatin1String("cast"), Qt::CaseInsensitive))
        t.replace(castCall, QStringLiteral("\\1"));
    t = t.trimmed();
    // Tells whether the first parenthesis is closed by the very last character. (1)+(2) also
    // begins and ends with parentheses, but its first one closes at index 2, so nothing may be
    // stripped. Parentheses inside a string are not counted, and a doubled quote flips the flag
    // twice and so leaves it right.
    auto enclosed = [](const QString &s) {
        if (!s.startsWith(QLatin1Char('(')) || !s.endsWith(QLatin1Char(')')))
            return false;
        int depth = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && c == QLatin1Char('('))
                ++depth;
            else if (!quoted && c == QLatin1Char(')') && --depth == 0)
                return i == s.size() - 1;
        }
        return false;
    };
    // Peels one pair per round, as in ((0)), (0), 0.
    while (enclosed(t))
        t = t.mid(1, t.size() - 2).trimmed();
    // A number in quotes equals the bare number: '-1.5' becomes -1.5, while 'abc' keeps its
    // quotes.
    static const QRegularExpression quotedNumber(QStringLiteral("^'([+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?)'$"));
    if (t.startsWith(QLatin1Char('\''))) {
        const QRegularExpressionMatch m = quotedNumber.match(t);
        if (m.hasMatch())
            t = m.captured(1);
    }
    // Keywords and function names in one letter case; strings as they are.
    QString out;
    // CURRENT_TIMESTAMP and current_timestamp come out the same, while 'Abc' and 'abc' remain
    // different values.
    bool quoted = false;
    for (const QChar c : t.simplified()) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        out += quoted ? c : c.toLower();
    }
    return out;
}

// The column as this engine would have it after creation: type and default come from DdlWriter,
// the source of the DDL, and then pass the same normalising as the live side. A key column is
// never nullable here, whatever the schema says, because the readers report it so.
EngineColumn WantedInEngine(DdlWriter &writer, const QString &table, const IColumnInfo &column, bool primaryKeyColumn)
{
    EngineColumn c;
    c.identity = column.GetIdentity();
    c.allowNull = column.GetAllowNull() && !primaryKeyColumn && !c.identity;
    // Engines spell identity columns differently, so the single word "identity" stands for the
    // type; length and default are left unset and are not compared. LiveInEngine does the same.
    if (c.identity) {
        c.type = c.baseType = QStringLiteral("identity");
        return c;
    }
    c.type = canonicalType(writer.columnType(table, column));
    // varchar(40) has the base type varchar and the length 40.
    c.baseType = c.type.section(QLatin1Char('('), 0, 0);
    c.length = declaredLength(c.type);
    QString def = writer.defaultClause(table, column);
    // The clause is cut down to its value, since the live side has no keyword in front of it. Text
    // without the keyword loses nothing.
    def.remove(0, def.startsWith(QLatin1String("DEFAULT ")) ? 8 : 0);
    c.def = NormalisedDefault(def);
    // DEFAULT NULL means the same as no default, so both become empty.
    if (c.def == QLatin1String("null"))
        c.def.clear();
    return c;
}

// The counterpart of WantedInEngine; a step changed in one has to be changed in the other, or
// equal columns would be reported as different. It takes no key flag because the readers have
// already marked key columns as not null.
EngineColumn LiveInEngine(const IColumnInfo &column)
{
    EngineColumn c;
    c.identity = column.GetIdentity();
    c.allowNull = column.GetAllowNull() && !c.identity;
    if (c.identity) {
        c.type = c.baseType = QStringLiteral("identity");
        return c;
    }
    c.type = canonicalType(column.GetPhysicalType());
    c.baseType = c.type.section(QLatin1Char('('), 0, 0);
    c.length = declaredLength(c.type);
    c.def = NormalisedDefault(column.GetDefValue());
    if (c.def == QLatin1String("null"))
        c.def.clear();
    return c;
}

// True when a fractional column is to become a bigint, the case in which stored values need
// Fixed4ScaledSql and not a plain cast. A live integer column gives false, and so does an identity
// on either side. The base types are compared in their canonical spelling, hence
// "doubleprecision".
bool ScalesToFixed4(const EngineColumn &wanted, const EngineColumn &live)
{
    static const QStringList fractional = {QStringLiteral("numeric"), QStringLiteral("doubleprecision"),
                                           QStringLiteral("double"), QStringLiteral("real"), QStringLiteral("float"),
                                           QStringLiteral("money")};
    return !wanted.identity && !live.identity && wanted.baseType == QLatin1String("bigint")
           && fractional.contains(live.baseType);
}

// The value is stored as a whole count of ten-thousandths: 12.3456 becomes 123456. Rounding comes
// before the cast because SQLite's cast drops the fraction, and a product of 2899.9999 would end
// as 2899 instead of 2900. The column's text is put in as given, so any quoting it needs must
// already be there.
QString Fixed4ScaledSql(const QString &column)
{
    return QStringLiteral("CAST(ROUND(%1 * 10000) AS BIGINT)").arg(column);
}

// Lists, in Russian, what the wanted schema has and the database lacks or has otherwise; an empty
// list means that nothing compared here differs. The walk follows the wanted side, so tables,
// columns, indexes and foreign keys found only in the database are not mentioned. It reads and
// changes nothing.
QStringList LiveDifferences(const IDatabaseInfo &wanted, Database db)
{
    const auto live = ReadLiveSchema(db);
    DdlWriter writer(db);
    const bool sqlite = db.engine() == Engine::SQLite;
    QStringList out;
    for (int i = 0; i < wanted.TableCount(); ++i) {
        const ITableInfoPtr w = wanted.GetTable(i);
        const QString name = w->GetName();
        const ITableInfoPtr l = live->FindTable(name);
        if (!l) {
            out << QStringLiteral("%1: нет таблицы").arg(name);
            // A missing table gives this one line, without a further line for each of its columns
            // and keys.
            continue;
        }
        const IIndexInfoPtr wpk = w->GetPrimaryKey();
        const QStringList pkFields = wpk ? wpk->GetFields() : QStringList();
        for (int c = 0; c < w->ColumnCount(); ++c) {
            const IColumnInfoPtr wc = w->GetColumn(c);
            const IColumnInfoPtr lc = l->FindColumn(wc->GetName());
            const QString where = QStringLiteral("%1: поле %2: ").arg(name, wc->GetName());
            if (!lc) {
                out << where + QStringLiteral("нет поля");
                continue;
            }
            bool pkColumn = false;
            // Collected beforehand, because a key column has to be compared as not null even where
            // the schema's column allows null.
            for (const QString &f : pkFields)
                pkColumn = pkColumn || liveSameName(f, wc->GetName());
            const EngineColumn we = WantedInEngine(writer, name, *wc, pkColumn);
            const EngineColumn le = LiveInEngine(*lc);
            // The whole type is compared, length included: varchar(40) against varchar(50) is a
            // difference.
            if (we.type != le.type)
                out << where + QStringLiteral("тип %1, в базе %2").arg(we.type, le.type);
            // The text names the state in the database, which is the opposite of what is wanted.
            if (we.allowNull != le.allowNull)
                out << where + (we.allowNull ? QStringLiteral("NOT NULL в базе") : QStringLiteral("NULL в базе"));
            if (we.def != le.def)
                out << where + QStringLiteral("значение по умолчанию %1, в базе %2").arg(we.def, le.def);
        }
        const IIndexInfoPtr lpk = l->GetPrimaryKey();
        if (wpk && !pkFields.isEmpty()) {
            if (!lpk)
                out << QStringLiteral("%1: нет первичного ключа").arg(name);
            else if (!liveSameList(pkFields, lpk->GetFields()))
                out << QStringLiteral("%1: первичный ключ по полям %2, в базе %3")
                           .arg(name, shownList(pkFields), shownList(lpk->GetFields()));
            else {
                // The key may stand in the database under any of the names IndexNameCandidates
                // gives for it, so one match among them is enough.
                const QString wname = wpk->GetName().isEmpty() ? QStringLiteral("PK_") + name : wpk->GetName();
                bool named = false;
                for (const QString &candidate : IndexNameCandidates(name, wname))
                    named = named || liveSameName(candidate, lpk->GetName());
                if (!named)
                    out << QStringLiteral("%1: первичный ключ %2, в базе %3").arg(name, wname, lpk->GetName());
            }
        } else if (lpk && !(sqlite && lpk->GetFields().size() == 1 && l->FindColumn(lpk->GetFields().first())
                                && l->FindColumn(lpk->GetFields().first())->GetIdentity())) {
            // Reached when the schema wants no key but the database has one. On SQLite a key on a
            // single identity column is passed over, as AUTOINCREMENT can be declared there only
            // on an INTEGER PRIMARY KEY.
            out << QStringLiteral("%1: в базе первичный ключ %2").arg(name, lpk->GetName());
        }
        for (int k = 0; k < w->IndexCount(); ++k) {
            const IIndexInfoPtr wi = w->GetIndex(k);
            // A key listed among the indexes that is the primary key itself.
            if ((wi->GetOptions() & kIndexPrimary) && liveSameList(wi->GetFields(), pkFields))
                continue;
            // The candidates are tried in their order, and the first one found in the database is
            // used.
            IIndexInfoPtr li;
            for (const QString &candidate : IndexNameCandidates(name, wi->GetName()))
                if (!li)
                    li = l->FindIndex(candidate);
            // A key listed among the indexes on other fields than the primary key is expected as a
            // unique index; the live side marks indexes with kIndexUnique alone.
            const bool unique = wi->GetOptions() & (kIndexUnique | kIndexPrimary);
            if (!li)
                out << QStringLiteral("%1: нет индекса %2").arg(name, wi->GetName());
            else if (!liveSameList(wi->GetFields(), li->GetFields()) || unique != bool(li->GetOptions() & kIndexUnique))
                out << QStringLiteral("%1: индекс %2 по полям %3%4, в базе %5%6")
                           .arg(name, wi->GetName(), shownList(wi->GetFields()),
                                unique ? QStringLiteral(" (уникальный)") : QString(), shownList(li->GetFields()),
                                li->GetOptions() & kIndexUnique ? QStringLiteral(" (уникальный)") : QString());
        }
        for (int k = 0; k < w->FKeyCount(); ++k) {
            const IFKeyInfoPtr wf = w->GetFKey(k);
            // Matched by name, so a key present under another name is reported as missing. One
            // that is found has to agree in master table and in its own fields, in order.
            const IFKeyInfoPtr lf = l->FindFKey(wf->GetName());
            if (!lf)
                out << QStringLiteral("%1: нет внешнего ключа %2").arg(name, wf->GetName());
            else if (!liveSameName(wf->GetMasterTable(), lf->GetMasterTable()) || !liveSameList(wf->GetFields(), lf->GetFields()))
                out << QStringLiteral("%1: внешний ключ %2 по полям %3 на %4, в базе по полям %5 на %6")
                           .arg(name, wf->GetName(), shownList(wf->GetFields()), wf->GetMasterTable(),
                                shownList(lf->GetFields()), lf->GetMasterTable());
        }
    }
    return out;
}

} // namespace schema
