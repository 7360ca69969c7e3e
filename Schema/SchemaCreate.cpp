/*
 * Brings a live database, SQLite or PostgreSQL, up to a schema described by IDatabaseInfo.
 * CreateMissingObjects drives the work in one write transaction: it compares the schema with the
 * catalogue, alters existing tables, creates the absent ones, then adds foreign keys, triggers,
 * views, access rules and a log row. DdlWriter turns the descriptions into SQL and keeps the set
 * of names already taken, so one writer has to serve the whole run; Runner executes each statement
 * and records it in the report. SQL Server types and defaults are parsed into Kind and
 * DefaultValue first and rendered for the engine afterwards. The functions at the end find the
 * *.scm files of the company schema and feed them into the same path.
 */
#include "Schema/SchemaCreate.h"

#include "Schema/DbMultiFile.h"
#include "Schema/Idb.h"
#include "Schema/SchemaViews.h"
#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>

namespace schema {

using mrl::db::Database;
using mrl::db::Dialect;
using mrl::db::Engine;

namespace {

// PostgreSQL cuts longer identifiers to this length. IndexNameCandidates cuts names itself, so
// that the name it computes is the name the database ends up with; plainNameRule quotes the same
// number to the user.
constexpr int kMaxNameLength = 63;

// Names are matched without regard to case throughout, so "pg_parent" in one place and "PG_PARENT"
// in another mean one column.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsName(const QStringList &names, const QString &name)
{
    for (const QString &n : names)
        if (sameName(n, name))
            return true;
    return false;
}

// --- column kinds ------------------------------------------------------------

enum class Kind { Integer, Number, Bool, Text, DateTime, Date, Time, Binary, Uuid, Unknown };

// Reduces a written type to the key used by kindOf and isSizedType: "NVARCHAR (40)" becomes
// "nvarchar", and "numeric(10,2)" becomes "numeric". Everything from the parenthesis on is
// dropped, and runs of blanks inside "double precision" shrink to one.
QString baseTypeName(const QString &type)
{
    QString t = type.trimmed().toLower();
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0)
        t.truncate(paren);
    return t.simplified();
}

// Sorts a SQL Server type by what its default may look like. A type outside the table gives
// Unknown, for which renderDefault accepts no default but NULL, so a new type with defaults needs
// an entry here.
Kind kindOf(const QString &type)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("int"), Kind::Integer},         {QStringLiteral("integer"), Kind::Integer},
        {QStringLiteral("bigint"), Kind::Integer},      {QStringLiteral("smallint"), Kind::Integer},
        {QStringLiteral("tinyint"), Kind::Integer},     {QStringLiteral("float"), Kind::Number},
        {QStringLiteral("real"), Kind::Number},         {QStringLiteral("double precision"), Kind::Number},
        {QStringLiteral("money"), Kind::Number},        {QStringLiteral("smallmoney"), Kind::Number},
        {QStringLiteral("numeric"), Kind::Number},      {QStringLiteral("decimal"), Kind::Number},
        {QStringLiteral("bit"), Kind::Bool},            {QStringLiteral("char"), Kind::Text},
        {QStringLiteral("varchar"), Kind::Text},        {QStringLiteral("nchar"), Kind::Text},
        {QStringLiteral("nvarchar"), Kind::Text},       {QStringLiteral("character varying"), Kind::Text},
        {QStringLiteral("text"), Kind::Text},           {QStringLiteral("ntext"), Kind::Text},
        {QStringLiteral("datetime"), Kind::DateTime},   {QStringLiteral("datetime2"), Kind::DateTime},
        {QStringLiteral("smalldatetime"), Kind::DateTime}, {QStringLiteral("date"), Kind::Date},
        {QStringLiteral("time"), Kind::Time},           {QStringLiteral("image"), Kind::Binary},
        {QStringLiteral("binary"), Kind::Binary},       {QStringLiteral("varbinary"), Kind::Binary},
        {QStringLiteral("uniqueidentifier"), Kind::Uuid},
    };
    return kinds.value(baseTypeName(type), Kind::Unknown);
}

// The types whose length comes from DataLength. The others, "character varying" among them, are
// passed on by sqlServerType exactly as written.
bool isSizedType(const QString &type)
{
    static const QStringList sized = {QStringLiteral("char"),   QStringLiteral("varchar"),
                                      QStringLiteral("nchar"),  QStringLiteral("nvarchar"),
                                      QStringLiteral("binary"), QStringLiteral("varbinary")};
    return sized.contains(baseTypeName(type));
}

// The SQL Server type with its length: "varchar" of DataLength 40 is
// "varchar(40)", of DataLength -1 "varchar(max)"; a type written with its
// arguments is taken as it is. Empty for a length that no type has.
QString sqlServerType(const IColumnInfo &column)
{
    const QString type = column.GetPhysicalType().trimmed();
    // DataLength is ignored for a type that takes no length or already carries its arguments:
    // "int" with DataLength 4 stays "int", and "varchar(20)" with DataLength 40 stays
    // "varchar(20)".
    if (type.contains(QLatin1Char('(')) || !isSizedType(type))
        return type;
    const int length = column.GetDataLength();
    if (length == -1)
        return type + QStringLiteral("(max)");
    if (length <= 0)
        return {};
    return type + QStringLiteral("(%1)").arg(length);
}

// --- defaults ------------------------------------------------------------------

struct DefaultValue {
    // None and Unsupported both render to nothing but mean different things: None is a column
    // without a default, while Unsupported is a default that was given and could not be
    // understood, which defaultClause turns into an error. Null is a default of NULL written out.
    enum Type { None, Null, Number, String, Now, Login, NewId, Unsupported } type = None;
    QString text; // the number as written, or the string's value
};

// Whether the parenthesis at 0 closes at the very end (quotes respected).
bool enclosedWhole(const QString &text)
{
    // For "((0))" the depth returns to zero at the last character, so the answer is true. For
    // "(1)+(2)" it does so at position 2, so the outer characters are no pair and must not be
    // stripped. A doubled apostrophe flips the quoted flag twice and leaves it as it was. Text
    // that ends with a parenthesis still open gives false.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

// Classifies a SQL Server default by trying NULL, a number, one string literal and then the known
// calls. SQL Server keeps defaults wrapped in parentheses, so these are peeled first: "((0))"
// becomes "(0)" and then "0", a Number. "(N'it''s')" ends as the String it's. Whatever fits no
// case becomes Unsupported.
DefaultValue parseDefault(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    while (text.startsWith(QLatin1Char('(')) && enclosedWhole(text))
        text = text.mid(1, text.size() - 2).trimmed();

    // This compares the bare word, so the quoted 'null' is not caught here and stays a string of
    // four letters.
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return {DefaultValue::Null, {}};

    // Accepts forms such as "12", "-1.", ".5" and "1e3". A blank between the sign and the digits
    // does not match, and the text then falls through to Unsupported.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(text).hasMatch()) {
        if (text.startsWith(QLatin1Char('+')))
            text.remove(0, 1);
        return {DefaultValue::Number, text};
    }

    // 'text' or N'text', with '' for an apostrophe.
    QString s = text;
    // The N is dropped only when an apostrophe follows it, otherwise the call newid() would lose
    // its first letter.
    if (s.startsWith(QLatin1Char('N'), Qt::CaseInsensitive) && s.size() > 1 && s.at(1) == QLatin1Char('\''))
        s.remove(0, 1);
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) {
        const QString inner = s.mid(1, s.size() - 2);
        QString value;
        bool ok = true;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) != QLatin1Char('\'')) {
                value += inner.at(i);
                continue;
            }
            if (i + 1 < inner.size() && inner.at(i + 1) == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                ++i;
                continue;
            }
            // In 'a'+'b' the first and last characters are apostrophes too, but the scan of the
            // inside meets a single one after the a. Without this the whole expression would be
            // stored as one string.
            ok = false; // a lone apostrophe: more than one string
            break;
        }
        if (ok)
            return {DefaultValue::String, value};
    }

    // Case and blanks are removed before the comparison, so "GetDate ( )" is recognised as
    // "getdate()".
    QString call = text.toLower();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    call.remove(blanks);
    if (call == QLatin1String("getdate()") || call == QLatin1String("current_timestamp"))
        return {DefaultValue::Now, {}};
    if (call == QLatin1String("suser_sname()"))
        return {DefaultValue::Login, {}};
    if (call == QLatin1String("newid()"))
        return {DefaultValue::NewId, {}};
    return {DefaultValue::Unsupported, {}};
}

QString sqlString(const QString &value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The formats are tried in turn and the first that fits the whole text wins. A format without a
// time yields midnight, which the Date branch of renderDefault relies on to tell a pure date from
// a moment.
QDateTime parseDateDefault(const QString &text)
{
    static const char *const formats[] = {
        "yyyyMMdd",           "yyyy-MM-dd",          "yyyyMMdd HH:mm",          "yyyyMMdd HH:mm:ss",
        "yyyy-MM-dd HH:mm",   "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd'T'HH:mm:ss",
        "yyyyMMdd HH:mm:ss.zzz",
    };
    const QString t = text.trimmed();
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// A new random UUID as SQL Server's newid() gives it in text: version 4,
// upper case, 36 characters. random() & 3 picks the variant digit.
QString sqliteNewId()
{
    // The parts add up to 36 characters: 8 + 1 + 4 + 1 + 4 + 1 + 4 + 1 + 12. Two random bytes give
    // four hex digits, and substr(..., 2) keeps three of them, which leaves room for the fixed
    // version digit and for the variant digit in the third and fourth groups.
    return QStringLiteral(
        "hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
        "substr('89AB', 1 + (random() & 3), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))");
}

// The default's SQL for a column of Kind, or empty when it does not fit.
QString renderDefault(const Dialect &d, Kind kind, const DefaultValue &v)
{
    const bool sqlite = d.engine() == Engine::SQLite;
    // SQLite takes an expression as a DEFAULT only inside parentheses, so computed defaults are
    // wrapped while literals are left bare.
    auto expr = [](const QString &e) { return QLatin1Char('(') + e + QLatin1Char(')'); };
    switch (v.type) {
    case DefaultValue::None:
    case DefaultValue::Unsupported:
        return {};
    case DefaultValue::Null:
        return QStringLiteral("NULL");
    case DefaultValue::Number:
        switch (kind) {
        case Kind::Integer:
            // A fraction or an exponent is refused, not rounded: "10" passes, while "1.5" and even
            // "1e3" make the default unsupported for an integer column.
            return v.text.contains(QLatin1Char('.')) || v.text.contains(QLatin1Char('e'), Qt::CaseInsensitive) ? QString() : v.text;
        case Kind::Number:
            return v.text;
        case Kind::Bool: {
            bool ok = false;
            // Any number other than zero counts as true, so "1" and "2" give the same literal. The
            // dialect supplies the spelling of that literal.
            const double n = v.text.toDouble(&ok);
            return ok ? d.boolLiteral(n != 0) : QString();
        }
        case Kind::Text:
            return sqlString(v.text);
        default:
            return {};
        }
    case DefaultValue::String:
        switch (kind) {
        case Kind::Text:
            return sqlString(v.text);
        case Kind::Integer:
        case Kind::Number: {
            // SQL Server reads '' as 0 for a number.
            const QString t = v.text.trimmed();
            if (t.isEmpty())
                return QStringLiteral("0");
            // A quoted number is parsed again as a bare one: the string 12 for an integer column
            // becomes the Number 12 and is rendered by the branch above. The recursion is one
            // level deep, since it continues only with a Number.
            const DefaultValue n = parseDefault(t);
            return n.type == DefaultValue::Number ? renderDefault(d, kind, n) : QString();
        }
        case Kind::Bool: {
            const QString t = v.text.trimmed().toLower();
            if (t == QLatin1String("1") || t == QLatin1String("true"))
                return d.boolLiteral(true);
            if (t == QLatin1String("0") || t == QLatin1String("false"))
                return d.boolLiteral(false);
            return {};
        }
        case Kind::DateTime: {
            const QDateTime dt = parseDateDefault(v.text);
            if (!dt.isValid())
                return {};
            // The fraction of a second is written only when it is not zero, so most defaults keep
            // the shorter form.
            return sqlString(dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        case Kind::Date: {
            const QDateTime dt = parseDateDefault(v.text);
            // A default with a time of day is refused for a date column; cutting the time off
            // would change the value unnoticed.
            return dt.isValid() && dt.time() == QTime(0, 0) ? sqlString(dt.date().toString(Qt::ISODate))
                                                            : QString();
        }
        case Kind::Time: {
            const QTime t = QTime::fromString(v.text.trimmed(), QStringLiteral("HH:mm:ss"));
            return t.isValid() ? sqlString(t.toString(QStringLiteral("HH:mm:ss"))) : QString();
        }
        case Kind::Uuid: {
            const QUuid id = QUuid::fromString(v.text.trimmed());
            // fromString gives a null id for text it cannot read, so unreadable text is refused,
            // and so is the id made of zeros.
            return id.isNull() ? QString() : sqlString(id.toString(QUuid::WithoutBraces).toUpper());
        }
        default:
            return {};
        }
    case DefaultValue::Now:
        if (kind == Kind::DateTime)
            return expr(d.currentDateTime());
        if (kind == Kind::Date)
            return expr(d.currentDate());
        return {};
    case DefaultValue::Login:
        if (kind != Kind::Text)
            return {};
        // On SQLite this calls the function that RegisterSqlFunctions adds to a connection, so a
        // connection that inserts rows relying on this default needs that registration first. On
        // PostgreSQL the session user is cast because its type is not text.
        return sqlite ? expr(QStringLiteral("suser_sname()")) : expr(QStringLiteral("CAST(session_user AS TEXT)"));
    case DefaultValue::NewId:
        if (kind == Kind::Uuid && !sqlite)
            return expr(QStringLiteral("gen_random_uuid()"));
        // SQLite gets the upper-case text for both kinds of column. On PostgreSQL a uuid column
        // was served just above, and a text column gets the same 36 upper-case characters.
        if (kind == Kind::Uuid || kind == Kind::Text)
            return expr(sqlite ? sqliteNewId() : QStringLiteral("upper(CAST(gen_random_uuid() AS VARCHAR(36)))"));
        return {};
    }
    return {};
}

// --- messages -------------------------------------------------------------------

// A name of the schema as a message repeats it: a plain name as it is, any
// other quoted and cut (it may hold line breaks or be megabytes long).
QString schemaNameShown(const QString &name)
{
    return IsPlainName(name) ? name : mrl::quoteInput(name);
}

// Being noreturn lets callers such as DdlWriter::freeName end on an error without a return value.
[[noreturn]] void tableError(const QString &table, const QString &what)
{
    throw mrl::Error(QStringLiteral("Таблица %1: %2").arg(schemaNameShown(table), what));
}

[[noreturn]] void columnError(const QString &table, const QString &column, const QString &what)
{
    throw mrl::Error(QStringLiteral("Таблица %1, поле %2: %3").arg(schemaNameShown(table), schemaNameShown(column), what));
}

QString plainNameRule()
{
    return QStringLiteral("допускаются латинские буквы, цифры и «_», не более 63 знаков");
}

void checkTableName(const QString &table)
{
    if (!IsPlainName(table))
        throw mrl::Error(QStringLiteral("Недопустимое имя таблицы %1: %2").arg(schemaNameShown(table), plainNameRule()));
}

// Every name of Fields must be a column of the table (Columns); returns them
// as the columns spell them.
QStringList checkFields(const QString &table, const QStringList &columns, const QStringList &fields,
                        const QString &what)
{
    if (fields.isEmpty())
        tableError(table, QStringLiteral("%1 не называет ни одного поля").arg(what));
    // Each field is replaced by the column's own spelling before the check for repeats, so "id"
    // and "ID" both become the column "ID" and the second is refused. An unknown field raises an
    // error too. The argument what is the text that opens the message, for example the name of the
    // index concerned.
    QStringList result;
    for (const QString &f : fields) {
        QString found;
        for (const QString &c : columns)
            if (sameName(c, f))
                found = c;
        if (found.isEmpty())
            tableError(table, QStringLiteral("%1 называет поле %2, которого нет в таблице").arg(what, schemaNameShown(f)));
        if (containsName(result, found))
            tableError(table, QStringLiteral("%1 называет поле %2 дважды").arg(what, schemaNameShown(f)));
        result << found;
    }
    return result;
}

QStringList columnNames(const ITableInfo &table)
{
    QStringList names;
    for (int i = 0; i < table.ColumnCount(); ++i)
        names << table.GetColumn(i)->GetName();
    return names;
}

QString identityColumnOf(const ITableInfo &table)
{
    // Answers the empty string for a table without a counter. Two counters raise an error here, so
    // the callers can rely on there being at most one.
    QString identity;
    for (int i = 0; i < table.ColumnCount(); ++i) {
        const IColumnInfoPtr c = table.GetColumn(i);
        if (!c->GetIdentity())
            continue;
        if (!identity.isEmpty())
            tableError(table.GetName(), QStringLiteral("больше одного поля-счётчика (%1, %2)")
                                              .arg(schemaNameShown(identity), schemaNameShown(c->GetName())));
        identity = c->GetName();
    }
    return identity;
}

// --- a table described in code (our log table) ------------------------------------

class CodeColumn final : public IColumnInfo {
public:
    CodeColumn(QString name, QString type, bool allowNull, bool identity = false, QString def = {})
        : m_name(std::move(name)), m_type(std::move(type)), m_def(std::move(def)), m_allowNull(allowNull),
          m_identity(identity) {}
    QString GetName() const override { return m_name; }
    QString GetPhysicalType() const override { return m_type; }
    // With a length of 0, sqlServerType refuses a bare "varchar", so a column described in code
    // has to write its length inside the type or use a type without one, as schemaLogTable does.
    int GetDataLength() const override { return 0; }
    QString GetDefValue() const override { return m_def; }
    bool GetAllowNull() const override { return m_allowNull; }
    bool GetIdentity() const override { return m_identity; }

private:
    QString m_name, m_type, m_def;
    bool m_allowNull, m_identity;
};

class CodeKey final : public IIndexInfo {
public:
    CodeKey(QString name, QStringList fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}
    QStringList GetFields() const override { return m_fields; }
    // The key reports both flags, so code that tests for either of them treats it as unique.
    int GetOptions() const override { return kIndexPrimary | kIndexUnique; }
    QString GetName() const override { return m_name; }

private:
    QString m_name;
    QStringList m_fields;
};

// An ITableInfo held in memory, with columns and a primary key but no indexes, triggers or foreign
// keys, so that createTableStatement can build a table that no schema file describes.
class CodeTable final : public ITableInfo {
public:
    CodeTable(QString name, QList<IColumnInfoPtr> columns, IIndexInfoPtr primaryKey)
        : m_name(std::move(name)), m_columns(std::move(columns)), m_primaryKey(std::move(primaryKey)) {}
    QString GetName() const override { return m_name; }
    int ColumnCount() const override { return int(m_columns.size()); }
    // value() answers a null pointer for an index out of range, where at() would assert.
    IColumnInfoPtr GetColumn(int index) const override { return m_columns.value(index); }
    IColumnInfoPtr FindColumn(const QString &name) const override
    {
        for (const auto &c : m_columns)
            if (sameName(c->GetName(), name))
                return c;
        return nullptr;
    }
    QUuid GetIID() const override { return {}; }
    IIndexInfoPtr GetPrimaryKey() const override { return m_primaryKey; }
    int IndexCount() const override { return 0; }
    IIndexInfoPtr GetIndex(int) const override { return nullptr; }
    IIndexInfoPtr FindIndex(const QString &) const override { return nullptr; }
    int TriggerCount() const override { return 0; }
    ITriggerInfoPtr GetTrigger(int) const override { return nullptr; }
    ITriggerInfoPtr FindTrigger(const QString &) const override { return nullptr; }
    int FKeyCount() const override { return 0; }
    IFKeyInfoPtr GetFKey(int) const override { return nullptr; }
    IFKeyInfoPtr FindFKey(const QString &) const override { return nullptr; }

private:
    QString m_name;
    QList<IColumnInfoPtr> m_columns;
    IIndexInfoPtr m_primaryKey;
};

// SL_ID and SL_APPLIED get their values from the counter and from the default, so the insert at
// the end of CreateMissingObjects names just the other two columns. A further column that is not
// nullable needs a default or a place in that insert.
CodeTable schemaLogTable()
{
    const QString table = QLatin1String(kSchemaLogTable);
    return CodeTable(table,
                     {std::make_shared<CodeColumn>(QStringLiteral("SL_ID"), QStringLiteral("int"), false, true),
                      std::make_shared<CodeColumn>(QStringLiteral("SL_APPLIED"), QStringLiteral("datetime"), false,
                                                   false, QStringLiteral("getdate()")),
                      std::make_shared<CodeColumn>(QStringLiteral("SL_SOURCE"), QStringLiteral("text"), true),
                      std::make_shared<CodeColumn>(QStringLiteral("SL_TABLES"), QStringLiteral("int"), false)},
                     std::make_shared<CodeKey>(QStringLiteral("PK_") + table, QStringList{QStringLiteral("SL_ID")}));
}

// Who writes each table of the source, checked against its columns.
QList<mrl::db::LoginCatalogue::TableAccess> tableAccessOf(const QList<ITableInfoPtr> &tables)
{
    // Translates each table's writer settings and refuses contradictory ones. LoginColumns and
    // LoginRows belong to a table that logins do not write as a whole, RuleColumns to one that
    // they do. A table marked as written by procedures takes neither the login settings nor
    // ProcedureColumns. The column names come out as the table spells them.
    QList<mrl::db::LoginCatalogue::TableAccess> access;
    for (const ITableInfoPtr &t : tables) {
        const TableWriters w = t->GetWriters();
        const QString name = t->GetName();
        mrl::db::LoginCatalogue::TableAccess a;
        a.table = name;
        a.loginsWrite = w.loginsWrite;
        if ((!w.loginColumns.isEmpty() || !w.loginRows.isEmpty()) && w.loginsWrite)
            tableError(name, QStringLiteral("LoginColumns и LoginRows нужны только таблице, которую пишут администраторы"));
        const QStringList columns = columnNames(*t);
        if (!w.loginColumns.isEmpty())
            a.loginColumns = checkFields(name, columns, w.loginColumns, QStringLiteral("LoginColumns"));
        // LoginRows is a single column name; it is wrapped in a list to go through the same check,
        // which either raises or returns exactly one name for first().
        if (!w.loginRows.isEmpty())
            a.loginRows = checkFields(name, columns, {w.loginRows}, QStringLiteral("LoginRows")).first();
        a.procedures = w.procedures;
        if (w.procedures && (!w.loginColumns.isEmpty() || !w.loginRows.isEmpty()))
            tableError(name, QStringLiteral("таблицу, которую пишет только сервер процедур, пользователи не пишут"));
        if (!w.ruleColumns.isEmpty() && !w.loginsWrite)
            tableError(name, QStringLiteral("RuleColumns нужны только таблице, которую пишут все пользователи"));
        if (!w.procedureColumns.isEmpty() && w.procedures)
            tableError(name, QStringLiteral("ProcedureColumns не нужны таблице, которую пишет только сервер процедур"));
        if (!w.procedureColumns.isEmpty())
            a.procedureColumns = checkFields(name, columns, w.procedureColumns, QStringLiteral("ProcedureColumns"));
        if (!w.ruleColumns.isEmpty())
            a.ruleColumns = checkFields(name, columns, w.ruleColumns, QStringLiteral("RuleColumns"));
        access << a;
    }
    return access;
}

// --- SQLite functions -----------------------------------------------------------------

void loginFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The user data is the login handed over by RegisterSqlFunctions. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the result does not depend on how long that buffer lives.
    const auto *login = static_cast<const QByteArray *>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, login->constData(), int(login->size()), SQLITE_TRANSIENT);
}

// SQLite calls this when the function is replaced, when the connection closes, and also when the
// registration itself fails.
void deleteLogin(void *login)
{
    delete static_cast<QByteArray *>(login);
}

} // namespace

// --- names --------------------------------------------------------------------------

bool IsDateColumnType(const QString &physicalType)
{
    // A time of day alone is not counted as a date type.
    const Kind k = kindOf(physicalType);
    return k == Kind::Date || k == Kind::DateTime;
}

// The gate for names from the schema before they enter a statement; schemaNameShown also uses it
// to decide whether a message may repeat a name unquoted.
bool IsPlainName(const QString &name)
{
    return Dialect::isValidIdentifier(name);
}

// Index names are unique per table on SQL Server but share one namespace with tables on the
// engines used here, so a name may need changing. Index IX_NAME of table GOODS gives IX_NAME,
// GOODS_IX_NAME, then GOODS_IX_NAME_2 to GOODS_IX_NAME_9. freeName takes the first free one and
// liveIndex looks for the index under the same names, so changing this rule would hide indexes
// already created.
QStringList IndexNameCandidates(const QString &table, const QString &name)
{
    QStringList names{name.left(kMaxNameLength)};
    const QString qualified = table + QLatin1Char('_') + name;
    names << qualified.left(kMaxNameLength);
    for (int n = 2; n <= 9; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        // The cut leaves room for the suffix: 61 characters and "_2" make 63. Cutting afterwards
        // would remove the digit that tells the names apart.
        names << qualified.left(kMaxNameLength - suffix.size()) + suffix;
    }
    names.removeDuplicates();
    return names;
}

// --- DdlWriter --------------------------------------------------------------------------

DdlWriter::DdlWriter(Database db) : m_db(std::move(db)), m_dialect(&m_db.dialect()) {}

bool DdlWriter::foreignKeysInline() const
{
    // SQLite cannot add a foreign key to an existing table, so the key has to stand inside CREATE
    // TABLE. On the other engine it is added once all the tables exist, which lets tables refer to
    // each other in any order.
    return m_dialect->engine() == Engine::SQLite;
}

// Claims the names of tables that are still to be created, so that an index of an earlier table
// does not take one of them. They are kept in lower case, the form freeName looks up.
void DdlWriter::reserveNames(const QStringList &names)
{
    for (const QString &n : names)
        m_reserved.insert(n.toLower());
}

QString DdlWriter::columnType(const QString &table, const IColumnInfo &column) const
{
    if (column.GetPhysicalType().trimmed().isEmpty())
        columnError(table, column.GetName(), QStringLiteral("не указан тип"));
    const QString type = sqlServerType(column);
    if (type.isEmpty())
        columnError(table, column.GetName(),
                    QStringLiteral("неверная длина %1 для типа %2")
                        .arg(column.GetDataLength())
                        .arg(schemaNameShown(column.GetPhysicalType())));
    // A schema holds few distinct types; a comparison asks for each column.
    if (const auto known = m_types.constFind(type); known != m_types.cend())
        return *known;
    // The cache key includes the length, so "varchar(40)" and "varchar(50)" are separate entries.
    // A type the dialect rejects raises before the insert and is not cached; the error is raised
    // again with the table and the column that use the type.
    try {
        return *m_types.insert(type, m_dialect->columnType(type));
    } catch (const mrl::Error &e) {
        columnError(table, column.GetName(), e.message());
    }
}

// Gives an empty string for a column without a default. A default that cannot be rendered raises
// an error, since a column created without it would behave differently unnoticed. "((0))" on an
// int column gives "DEFAULT 0".
QString DdlWriter::defaultClause(const QString &table, const IColumnInfo &column) const
{
    const QString raw = column.GetDefValue();
    const DefaultValue value = parseDefault(raw);
    if (value.type == DefaultValue::None)
        return {};
    const QString sql = renderDefault(*m_dialect, kindOf(column.GetPhysicalType()), value);
    if (sql.isEmpty())
        columnError(table, column.GetName(),
                    QStringLiteral("значение по умолчанию %1 не поддерживается для типа %2")
                        .arg(mrl::quoteInput(raw), schemaNameShown(column.GetPhysicalType())));
    return QStringLiteral("DEFAULT ") + sql;
}

// Builds one column's text, for CREATE TABLE as well as for ALTER TABLE ADD COLUMN. A counter
// takes its whole definition from the dialect and returns early, so the type cache, the
// nullability and the default below do not apply to it; that is why a default on a counter is
// refused.
QString DdlWriter::columnDefinition(const QString &table, const IColumnInfo &column, bool primaryKeyColumn) const
{
    const QString name = column.GetName();
    if (!IsPlainName(name))
        columnError(table, name, QStringLiteral("недопустимое имя поля: ") + plainNameRule());
    const QString quoted = m_dialect->quoteIdentifier(name);
    if (column.GetIdentity()) {
        if (kindOf(column.GetPhysicalType()) != Kind::Integer)
            columnError(table, name, QStringLiteral("счётчиком (identity) может быть только целое поле"));
        if (!column.GetDefValue().trimmed().isEmpty())
            columnError(table, name, QStringLiteral("у поля-счётчика не может быть значения по умолчанию"));
        // On SQLite this makes the column the row id key; elsewhere the key
        // is declared with the table.
        try {
            return quoted + QLatin1Char(' ') + m_dialect->identityColumn(column.GetPhysicalType());
        } catch (const mrl::Error &e) {
            columnError(table, name, e.message());
        }
    }
    QString def = quoted + QLatin1Char(' ') + columnType(table, column);
    // A key column becomes NOT NULL even when the schema allows null, because SQLite otherwise
    // admits NULL in a primary key that is not the row id.
    if (!column.GetAllowNull() || primaryKeyColumn)
        def += QStringLiteral(" NOT NULL");
    const QString dflt = defaultClause(table, column);
    if (!dflt.isEmpty())
        def += QLatin1Char(' ') + dflt;
    return def;
}

// Asks the database itself, within the current transaction. Both queries cover tables, indexes and
// views together because these share one set of names; on PostgreSQL the search is limited to the
// current schema.
bool DdlWriter::nameInUse(const QString &name)
{
    const QString sql = m_dialect->engine() == Engine::SQLite
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'index', 'view')"
                         " AND lower(name) = :n")
        : QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace"
                         " WHERE s.nspname = current_schema() AND lower(c.relname) = :n");
    return m_db.scalar(sql, {{QStringLiteral("n"), name.toLower()}}).toInt() > 0;
}

// Picks a name and claims it in the same step, so a second call for the same index answers the
// next candidate. Call it once for each object that is really going to be created.
QString DdlWriter::freeName(const QString &table, const QString &name)
{
    for (const QString &candidate : IndexNameCandidates(table, name)) {
        if (m_reserved.count(candidate.toLower()) || nameInUse(candidate))
            continue;
        // createIndexStatements builds all of a table's statements before the first one runs, so
        // nameInUse cannot see the names chosen a moment ago. This set is what keeps two such
        // indexes apart.
        m_reserved.insert(candidate.toLower());
        return candidate;
    }
    tableError(table, QStringLiteral("не найдено свободного имени для индекса %1").arg(schemaNameShown(name)));
}

QStringList DdlWriter::repeatedKeysHint(const QString &table, const QString &live, const IIndexInfo &index)
{
    const int fields = int(index.GetFields().size());
    // The count is capped at the number of fields: 5 on an index of two fields becomes 2. Zero or
    // less means that the schema gives no hint.
    const int distinct = std::min(index.GetDistinctFields(), fields);
    if (distinct <= 0 || m_dialect->engine() != Engine::SQLite)
        return {};
    // sqlite_stat1 does not exist until statistics have been written, and selecting from it would
    // then fail, so its presence is asked first and && skips the second query. An index that
    // already has a row there gets no hint, which keeps the statistics in place.
    const bool known = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0
                       && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = :t COLLATE NOCASE"
                                                     " AND idx = :i COLLATE NOCASE"),
                                      {{QStringLiteral("t"), table}, {QStringLiteral("i"), live}})
                                  .toInt() > 0;
    return known ? QStringList() : m_dialect->repeatedKeysHint(table, live, fields, distinct);
}

DdlWriter::LiveIndex DdlWriter::liveIndex(const QString &table, const QString &name)
{
    // Both queries give one row per index field in key order, with the field names in lower case.
    // That lets the caller compare the list directly with the lowered fields of the schema, where
    // (A, B) and (B, A) are different indexes.
    const QString sql = m_dialect->engine() == Engine::SQLite
        ? QStringLiteral("SELECT il.name, il.\"unique\", lower(ii.name) FROM pragma_index_list(:t) il"
                         " JOIN pragma_index_info(il.name) ii WHERE lower(il.name) = :n ORDER BY ii.seqno")
        : QStringLiteral("SELECT c.relname, i.indisunique, lower(a.attname) FROM pg_index i"
                         " JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid"
                         " JOIN pg_namespace s ON s.oid = t.relnamespace"
                         " CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord)"
                         " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum"
                         " WHERE s.nspname = current_schema() AND lower(t.relname) = :t AND lower(c.relname) = :n"
                         " ORDER BY k.ord");
    // The candidates are tried in the order in which freeName hands them out, and the first one
    // found on this very table is the answer. A result with an empty name means that the table has
    // no such index.
    for (const QString &candidate : IndexNameCandidates(table, name)) {
        mrl::db::Query q(m_db, sql);
        q.bind(QStringLiteral("t"), m_dialect->engine() == Engine::SQLite ? table : table.toLower());
        q.bind(QStringLiteral("n"), candidate.toLower());
        q.exec();
        LiveIndex live;
        while (q.next()) {
            live.name = q.value(0).toString();
            live.unique = q.value(1).toBool();
            live.fields << q.value(2).toString();
        }
        if (!live.name.isEmpty())
            return live;
    }
    return {};
}

// Gives the constraint text shared by CREATE TABLE and ALTER TABLE: CONSTRAINT name FOREIGN KEY
// (fields) REFERENCES table (fields). Names and field counts are checked here; whether the master
// table and its fields exist is checked later by CreateMissingObjects, when all the tables are
// there.
QString DdlWriter::foreignKeyClause(const QString &table, const IFKeyInfo &key) const
{
    const QString name = key.GetName();
    if (!IsPlainName(name))
        tableError(table, QStringLiteral("недопустимое имя внешнего ключа %1: %2").arg(schemaNameShown(name), plainNameRule()));
    const QString master = key.GetMasterTable();
    if (!IsPlainName(master))
        tableError(table, QStringLiteral("внешний ключ %1 ссылается на недопустимое имя таблицы %2").arg(name, schemaNameShown(master)));
    const QStringList fields = key.GetFields();
    const QStringList masterFields = key.GetMasterFields();
    if (fields.isEmpty())
        tableError(table, QStringLiteral("внешний ключ %1 не называет ни одного поля").arg(name));
    if (!masterFields.isEmpty() && masterFields.size() != fields.size())
        tableError(table, QStringLiteral("у внешнего ключа %1 число полей (%2) не равно числу полей таблицы %3 (%4)")
                              .arg(name)
                              .arg(fields.size())
                              .arg(master)
                              .arg(masterFields.size()));
    auto quotedList = [&](const QStringList &names) {
        QStringList q;
        for (const QString &n : names) {
            if (!IsPlainName(n))
                tableError(table, QStringLiteral("внешний ключ %1 называет недопустимое имя поля %2").arg(name, schemaNameShown(n)));
            q << m_dialect->quoteIdentifier(n);
        }
        return q.join(QStringLiteral(", "));
    };
    QString sql = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3")
                      .arg(m_dialect->quoteIdentifier(name), quotedList(fields), m_dialect->quoteIdentifier(master));
    // Without a list of master fields the clause refers to the primary key of the master table,
    // which is what SQL takes a bare REFERENCES to mean.
    if (!masterFields.isEmpty())
        sql += QStringLiteral(" (%1)").arg(quotedList(masterFields));
    return sql;
}

// For engines where foreignKeysInline() is false; elsewhere createTableStatement has already put
// the key into the table.
QString DdlWriter::addForeignKey(const QString &table, const IFKeyInfo &key) const
{
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(m_dialect->quoteIdentifier(table), foreignKeyClause(table, key));
}

// Checks the whole description before building the text, then joins columns, key and inline
// foreign keys. It claims a name through freeName when the key is written as a table constraint,
// so it should be called once per table and its result executed.
QString DdlWriter::createTableStatement(const ITableInfo &table)
{
    const QString name = table.GetName();
    checkTableName(name);
    const QStringList columns = columnNames(table);
    if (columns.isEmpty())
        tableError(name, QStringLiteral("нет ни одного поля"));
    for (qsizetype i = 0; i < columns.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (sameName(columns[i], columns[j]))
                columnError(name, columns[i], QStringLiteral("поле описано дважды"));

    const QString identity = identityColumnOf(table);
    const IIndexInfoPtr pk = table.GetPrimaryKey();
    const QStringList pkFields =
        pk ? checkFields(name, columns, pk->GetFields(), QStringLiteral("первичный ключ")) : QStringList();
    // The fields are checked here even where the keys are added by a later ALTER TABLE, so a wrong
    // field name stops the run before this table is created.
    for (int i = 0; i < table.FKeyCount(); ++i) {
        const IFKeyInfoPtr fk = table.GetFKey(i);
        checkFields(name, columns, fk->GetFields(), QStringLiteral("внешний ключ %1").arg(schemaNameShown(fk->GetName())));
    }

    // On SQLite the identity column is the primary key already; a key on
    // other columns then stays a unique one.
    const bool rowIdKey = !identity.isEmpty() && m_dialect->identityIsPrimaryKey();
    // Three cases follow. With a row id key and a primary key on that same column, the column
    // definition already is the key. With a row id key and a primary key on other fields, those
    // fields become UNIQUE. Without a row id key, the primary key is a table constraint, counter
    // or not.
    const bool keyIsIdentity = pkFields.size() == 1 && sameName(pkFields.first(), identity);
    // A key without a name is called PK_ and the table name, so key GOODS would be PK_GOODS; a
    // table without a key leaves this empty.
    const QString pkName = !pk ? QString() : pk->GetName().isEmpty() ? QStringLiteral("PK_") + name : pk->GetName();
    if (!pkFields.isEmpty() && !IsPlainName(pkName))
        tableError(name, QStringLiteral("недопустимое имя первичного ключа %1: %2").arg(schemaNameShown(pkName), plainNameRule()));
    QStringList parts;
    for (int i = 0; i < table.ColumnCount(); ++i) {
        const IColumnInfoPtr c = table.GetColumn(i);
        QString definition = columnDefinition(name, *c, containsName(pkFields, c->GetName()));
        // SQLite keeps constraint names only in this text, where the reader
        // of the live schema finds them: the row id key gets its name too.
        if (rowIdKey && keyIsIdentity && sameName(c->GetName(), identity))
            definition.replace(QLatin1String(" PRIMARY KEY"),
                               QStringLiteral(" CONSTRAINT %1 PRIMARY KEY").arg(m_dialect->quoteIdentifier(pkName)));
        parts << definition;
    }
    if (!pkFields.isEmpty() && !(rowIdKey && keyIsIdentity)) {
        QStringList quoted;
        for (const QString &f : pkFields)
            quoted << m_dialect->quoteIdentifier(f);
        // The constraint is backed by an index, and on PostgreSQL that index takes the
        // constraint's name, so the name goes through freeName like that of any index.
        parts << QStringLiteral("CONSTRAINT %1 %2 (%3)")
                     .arg(m_dialect->quoteIdentifier(freeName(name, pkName)),
                          rowIdKey ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY"),
                          quoted.join(QStringLiteral(", ")));
    }
    if (foreignKeysInline())
        for (int i = 0; i < table.FKeyCount(); ++i)
            parts << foreignKeyClause(name, *table.GetFKey(i));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
        .arg(m_dialect->quoteIdentifier(name), parts.join(QStringLiteral(",\n  ")));
}

// Names the index through freeName, so the name created may differ from the schema's; liveIndex
// finds it again by walking the same candidates. An index without a name or fields, or with a name
// that is not plain, raises an error.
QString DdlWriter::createIndex(const QString &table, const IIndexInfo &index)
{
    const QString name = index.GetName();
    if (name.isEmpty())
        tableError(table, QStringLiteral("у индекса по полям %1 нет имени")
                              .arg(schemaNameShown(index.GetFields().join(QLatin1Char(',')))));
    if (!IsPlainName(name))
        tableError(table, QStringLiteral("недопустимое имя индекса %1: %2").arg(schemaNameShown(name), plainNameRule()));
    QStringList quoted;
    for (const QString &f : index.GetFields()) {
        if (!IsPlainName(f))
            tableError(table, QStringLiteral("индекс %1 называет недопустимое имя поля %2").arg(name, schemaNameShown(f)));
        quoted << m_dialect->quoteIdentifier(f);
    }
    if (quoted.isEmpty())
        tableError(table, QStringLiteral("индекс %1 не называет ни одного поля").arg(name));
    // An index flagged as primary is created as a unique one, since the table's real primary key
    // is made in createTableStatement.
    const bool unique = index.GetOptions() & (kIndexUnique | kIndexPrimary);
    const QString condition = index.GetCondition().trimmed();
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), m_dialect->quoteIdentifier(freeName(table, name)),
             m_dialect->quoteIdentifier(table), quoted.join(QStringLiteral(", ")),
             condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
}

// Lists the CREATE INDEX texts without running them, in the order of the schema. The primary key
// may appear among the indexes; it is left out when it has the same fields in the same order,
// while a primary index on (B, A) beside a key on (A, B) is created as a unique index.
QStringList DdlWriter::createIndexStatements(const ITableInfo &table)
{
    const QString name = table.GetName();
    const QStringList columns = columnNames(table);
    const IIndexInfoPtr pk = table.GetPrimaryKey();
    const QStringList pkFields = pk ? pk->GetFields() : QStringList();
    QStringList statements;
    for (int i = 0; i < table.IndexCount(); ++i) {
        const IIndexInfoPtr index = table.GetIndex(i);
        const QStringList fields = index->GetFields();
        checkFields(name, columns, fields, QStringLiteral("индекс %1").arg(schemaNameShown(index->GetName())));
        // A key listed among the indexes that is the primary key itself.
        if ((index->GetOptions() & kIndexPrimary) && fields.size() == pkFields.size()
            && std::equal(fields.begin(), fields.end(), pkFields.begin(), sameName))
            continue;
        statements << createIndex(name, *index);
    }
    return statements;
}

// --- creating ---------------------------------------------------------------------------------

namespace {

// Executes statements and records those that succeeded, in order. It keeps a reference to the
// report, which therefore has to outlive it.
struct Runner {
    Database db;
    CreateReport &report;

    // The context is a function, so its message is built only when a statement fails. An SqlError
    // becomes an mrl::Error that says in words what was being done.
    void run(const QString &sql, const std::function<QString()> &context)
    {
        try {
            db.exec(sql);
        } catch (const mrl::db::SqlError &e) {
            throw mrl::Error(context() + QStringLiteral(": ") + e.message());
        }
        report.statements << sql;
    }
};

} // namespace

CreateReport CreateMissingObjects(const IDatabaseInfo &source, Database db, const CreateOptions &options)
{
    CreateReport report;
    // Columns may get a default that calls suser_sname(), so the function is put on the connection
    // before any table or row is made.
    RegisterSqlFunctions(db);

    QList<ITableInfoPtr> tables;
    QStringList names;
    // All table names are checked before the transaction starts, so an unnamed, badly named or
    // repeated table ends the run with the database unchanged.
    for (int i = 0; i < source.TableCount(); ++i) {
        ITableInfoPtr t = source.GetTable(i);
        const QString name = t->GetName();
        // A table with an id but no name belongs to an accounting object that has not been given
        // one yet, so the message shows the id; without either there is nothing to identify the
        // table by.
        if (name.isEmpty())
            throw mrl::Error(t->GetIID().isNull()
                                 ? QStringLiteral("В схеме есть таблица без имени")
                                 : QStringLiteral("Таблице учётных объектов %1 ещё не присвоено имя")
                                       .arg(t->GetIID().toString(QUuid::WithBraces).toUpper()));
        checkTableName(name);
        if (containsName(names, name))
            throw mrl::Error(QStringLiteral("Таблица %1 описана в схеме дважды").arg(name));
        names << name;
        tables << t;
        // Triggers, and below them procedures and initial commands, are counted for the report but
        // not carried over.
        report.skippedTriggers += t->TriggerCount();
    }
    report.skippedProcedures = source.ProcCount();
    if (IInitCommands *commands = source.initCommands())
        report.skippedCommands = commands->CommandCount();

    // Everything from here to commit() is one unit: an exception on the way leaves it uncommitted,
    // so tables, triggers, rights and the log row arrive together.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Catalogue catalogue(db);
    QList<ITableInfoPtr> missing;
    QStringList missingNames;
    // The set of absent tables is fixed before anything is created. Later steps use it to tell new
    // tables from old ones, which the catalogue could no longer answer by then.
    for (const ITableInfoPtr &t : tables)
        if (!catalogue.tableExists(t->GetName())) {
            missing << t;
            missingNames << t->GetName();
        }
    // The log table may be created as the last step, so its name is claimed as well, before an
    // index can take it.
    if (!missing.isEmpty() && catalogue.tableExists(QLatin1String(kSchemaLogTable)) == false)
        missingNames << QLatin1String(kSchemaLogTable);

    DdlWriter writer(db);
    writer.reserveNames(missingNames);
    Runner runner{db, report};
    // The views read the tables about to change, so they go first and CreateSchemaViews makes them
    // again near the end of the same transaction.
    DropSchemaViews(db);

    // Existing tables: the columns and keys the schema added or changed.
    for (const ITableInfoPtr &t : tables) {
        const QString name = t->GetName();
        if (missing.contains(t))
            continue;
        bool changed = false;
        for (int i = 0; i < t->ColumnCount(); ++i) {
            const IColumnInfoPtr column = t->GetColumn(i);
            // Only the presence of a column is compared: one that exists keeps its live type,
            // default and nullability even when the schema says otherwise.
            if (!IsPlainName(column->GetName()) || catalogue.columnExists(name, column->GetName()))
                continue;
            runner.run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(db.dialect().quoteIdentifier(name), writer.columnDefinition(name, *column, false)),
                       [&] { return QStringLiteral("Не удалось добавить поле %1 в таблицу %2").arg(column->GetName(), name); });
            changed = true;
        }
        const IIndexInfoPtr pk = t->GetPrimaryKey();
        const QStringList pkFields = pk ? pk->GetFields() : QStringList();
        for (int i = 0; i < t->IndexCount(); ++i) {
            const IIndexInfoPtr index = t->GetIndex(i);
            const QStringList fields = index->GetFields();
            if ((index->GetOptions() & kIndexPrimary) && fields.size() == pkFields.size()
                && std::equal(fields.begin(), fields.end(), pkFields.begin(), sameName))
                continue;
            // The live index is looked up under all the names it may have been given. It stays
            // when fields, their order and uniqueness agree; otherwise it is dropped, if there is
            // one, and made anew.
            const DdlWriter::LiveIndex live = writer.liveIndex(name, index->GetName());
            QStringList wanted;
            for (const QString &f : fields)
                wanted << f.toLower();
            const bool unique = index->GetOptions() & (kIndexUnique | kIndexPrimary);
            if (!live.name.isEmpty() && live.fields == wanted && live.unique == unique)
                continue;
            const auto context = [&] { return QStringLiteral("Не удалось изменить индекс таблицы %1").arg(name); };
            // The drop has to run before createIndex is called. While the old index exists its
            // name counts as in use, and freeName would give the new one the next candidate, such
            // as GOODS_IX_NAME in place of IX_NAME.
            if (!live.name.isEmpty())
                runner.run(QStringLiteral("DROP INDEX %1").arg(db.dialect().quoteIdentifier(live.name)), context);
            runner.run(writer.createIndex(name, *index), context);
            // Counts rebuilt indexes as well as new ones.
            ++report.createdIndexes;
            changed = true;
        }
        if (changed)
            report.changedTables << name;
    }

    // The tables are created in the order of the schema. On SQLite a foreign key may name a table
    // that comes later, because CREATE TABLE does not look at the target.
    for (const ITableInfoPtr &t : missing) {
        const QString name = t->GetName();
        if (options.progress)
            options.progress(name);
        runner.run(writer.createTableStatement(*t),
                   [&] { return QStringLiteral("Не удалось создать таблицу %1").arg(name); });
        for (const QString &sql : writer.createIndexStatements(*t)) {
            runner.run(sql, [&] { return QStringLiteral("Не удалось создать индекс таблицы %1").arg(name); });
            ++report.createdIndexes;
        }
        report.createdTables << name;
    }

    // Foreign keys: the tables they name must be there now, with the fields.
    for (const ITableInfoPtr &t : missing) {
        // Runs after all the tables exist, so two new tables can refer to each other. Where the
        // keys are inline this loop checks and counts them without running anything. Tables that
        // existed before are not visited, so their foreign keys stay as they are.
        const QString name = t->GetName();
        for (int i = 0; i < t->FKeyCount(); ++i) {
            const IFKeyInfoPtr fk = t->GetFKey(i);
            const QString master = fk->GetMasterTable();
            if (!IsPlainName(master) || !catalogue.tableExists(master))
                tableError(name, QStringLiteral("внешний ключ %1 ссылается на таблицу %2, которой нет")
                                         .arg(schemaNameShown(fk->GetName()), schemaNameShown(master)));
            for (const QString &f : fk->GetMasterFields())
                if (!IsPlainName(f) || !catalogue.columnExists(master, f))
                    tableError(name, QStringLiteral("внешний ключ %1 ссылается на поле %2, которого нет в таблице %3")
                                         .arg(schemaNameShown(fk->GetName()), schemaNameShown(f), schemaNameShown(master)));
            if (!writer.foreignKeysInline())
                runner.run(writer.addForeignKey(name, *fk), [&] {
                    return QStringLiteral("Не удалось создать внешний ключ %1 таблицы %2").arg(fk->GetName(), name);
                });
            ++report.createdForeignKeys;
        }
        // SQLite checks a foreign key's target only when rows are written;
        // this asks now whether every target is a primary or unique key.
        if (writer.foreignKeysInline() && t->FKeyCount() > 0) {
            try {
                // The result is dropped because the table is new and has no rows to violate the
                // key. What matters is that SQLite raises an error when the target fields form no
                // primary or unique key.
                db.scalar(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(db.dialect().quoteIdentifier(name)));
            } catch (const mrl::db::SqlError &e) {
                tableError(name, QStringLiteral("внешний ключ ссылается на поля, которые не составляют первичного "
                                                "или уникального ключа: ")
                                     + e.engineMessage());
            }
        }
    }

    // Trees whose closure the database keeps: their triggers are replaced
    // whenever the schema is applied, a closure just made is filled.
    static const mrl::db::Dialect::ClosureTree kClosureTrees[] = {
        {QStringLiteral("TRG_CRM_GROUPSREL"), QStringLiteral("crm_productgroups"), QStringLiteral("pg_groupid"),
         QStringLiteral("pg_parent"), QStringLiteral("CRM_GROUPSREL"), QStringLiteral("GROUPID"), QStringLiteral("ANCESTOR")}};
    for (const mrl::db::Dialect::ClosureTree &tree : kClosureTrees) {
        // Both the tree and its closure have to be in the schema being applied; a schema without
        // either of them is no error.
        if (!containsName(names, tree.table) || !containsName(names, tree.closure))
            continue;
        const auto context = [&] { return QStringLiteral("Не удалось создать триггеры таблицы %1").arg(tree.closure); };
        for (const QString &sql : db.dialect().closureTriggers(tree))
            runner.run(sql, context);
        // Only a closure created in this run is filled. The tree may be older and hold rows that
        // no trigger has seen, whereas an older closure has been kept up by its triggers.
        if (containsName(missingNames, tree.closure))
            runner.run(db.dialect().closureFill(tree), context);
    }

    // The phones of organisations and their contact persons are looked up
    // by their digits, kept by the server from these queues.
    static const mrl::db::Dialect::RowQueue kRowQueues[] = {
        {QStringLiteral("TRG_CRM_PHONE_PARTNER"), QStringLiteral("_PARTNER"), QStringLiteral("N_USER"),
         {QStringLiteral("N_USER"), QStringLiteral("TEL1_USER"), QStringLiteral("TEL2_USER"), QStringLiteral("FAX_USER")},
         QStringLiteral("CRM_PHONE_STALE"), QStringLiteral("PS_N_USER")},
        {QStringLiteral("TRG_CRM_PHONE_PEOPLE"), QStringLiteral("CRM_CONTACT_PEOPLE"), QStringLiteral("CP_PL_N_USER"),
         {QStringLiteral("CP_PL_N_USER"), QStringLiteral("CP_PHONE"), QStringLiteral("CP_PHONE1"), QStringLiteral("CP_PHONE2"),
          QStringLiteral("CP_PHONE3")},
         QStringLiteral("CRM_PHONE_STALE"), QStringLiteral("PS_N_USER")}};
    // Both sources feed one queue table. When that table is new, each source adds its existing
    // rows; on later runs just the triggers are replaced.
    for (const mrl::db::Dialect::RowQueue &queue : kRowQueues) {
        if (!containsName(names, queue.table) || !containsName(names, queue.queue))
            continue;
        const auto context = [&] { return QStringLiteral("Не удалось создать триггеры таблицы %1").arg(queue.table); };
        for (const QString &sql : db.dialect().rowQueueTriggers(queue))
            runner.run(sql, context);
        if (containsName(missingNames, queue.queue))
            runner.run(db.dialect().rowQueueFill(queue), context);
    }

    // Runs once the indexes exist, over the whole schema, so indexes of older tables get their
    // hint too. The function executes its statements itself, hence they are appended here without
    // the runner.
    report.statements << HintRepeatedKeys(source, db);

    CreateSchemaViews(db);

    // The rules cover every table of the schema, not just those created in this run, so a change
    // of writers reaches old tables too.
    if (options.tableAccess)
        mrl::db::LoginCatalogue(db).setTableAccess(tableAccessOf(tables));

    // A run that finds the tables and indexes up to date adds no log row. SL_TABLES holds the
    // number of tables created, so a run that only added columns is logged with 0.
    if (!report.createdTables.isEmpty() || !report.changedTables.isEmpty()) {
        const QString log = QLatin1String(kSchemaLogTable);
        if (!catalogue.tableExists(log)) {
            const CodeTable logTable = schemaLogTable();
            runner.run(writer.createTableStatement(logTable),
                       [&] { return QStringLiteral("Не удалось создать таблицу %1").arg(log); });
        }
        db.exec(QStringLiteral("INSERT INTO %1 (SL_SOURCE, SL_TABLES) VALUES (:source, :tables)")
                    .arg(db.dialect().quoteIdentifier(log)),
                {{QStringLiteral("source"), options.sourceName}, {QStringLiteral("tables"), int(report.createdTables.size())}});
    }
    tx.commit();
    return report;
}

// Can be called on its own as well as from CreateMissingObjects. It passes over tables with names
// that are not plain and indexes that the database does not have, and uses the live name of an
// index, which may differ from the schema's. On engines other than SQLite the list of statements
// stays empty.
QStringList HintRepeatedKeys(const IDatabaseInfo &source, Database db)
{
    DdlWriter writer(db);
    QStringList statements;
    for (int t = 0; t < source.TableCount(); ++t) {
        const ITableInfoPtr table = source.GetTable(t);
        const QString name = table->GetName();
        if (!IsPlainName(name))
            continue;
        for (int i = 0; i < table->IndexCount(); ++i) {
            const IIndexInfoPtr index = table->GetIndex(i);
            if (index->GetDistinctFields() <= 0)
                continue;
            const QString live = writer.liveIndex(name, index->GetName()).name;
            if (live.isEmpty())
                continue;
            for (const QString &sql : writer.repeatedKeysHint(name, live, *index)) {
                try {
                    db.exec(sql);
                } catch (const mrl::db::SqlError &e) {
                    throw mrl::Error(QStringLiteral("Не удалось записать статистику индекса %1: %2").arg(live, e.message()));
                }
                statements << sql;
            }
        }
    }
    return statements;
}

// Applies the write rules alone and changes no table. The columns they name are checked against
// the schema's description, not against the live database.
void GrantTableAccess(const IDatabaseInfo &source, Database db)
{
    QList<ITableInfoPtr> tables;
    for (int i = 0; i < source.TableCount(); ++i)
        tables << source.GetTable(i);
    mrl::db::LoginCatalogue(db).setTableAccess(tableAccessOf(tables));
}

// --- the company database -----------------------------------------------------------------

QStringList CompanySchemaFiles(const QString &folder)
{
    const QDir dir(folder);
    // The empty name is tested separately because QDir takes it for the current folder, which
    // exists.
    if (folder.isEmpty() || !dir.exists())
        throw mrl::Error(QStringLiteral("Папка файлов схемы базы данных не найдена: %1").arg(folder));
    // The source tree keeps each family's files in a folder of its own
    // (server/goods/goods.scm ...); an installed program has them side by side.
    // System entries too (named pipes, sockets, devices, dangling links):
    // one of them named *.scm is refused, never passed over, or the
    // database would be recorded complete without its tables.
    const QDir::Filters entries = QDir::Files | QDir::System;
    QList<QFileInfo> found = dir.entryInfoList({QStringLiteral("*.scm")}, entries, QDir::Name);
    // The search goes exactly one level down; files in deeper folders are not found.
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        found += QDir(sub.absoluteFilePath()).entryInfoList({QStringLiteral("*.scm")}, entries, QDir::Name);
    for (const QFileInfo &f : found) {
        struct stat st {};
        // stat follows links, so a link to a regular file is accepted while a dangling one fails
        // the call. A pipe or a device passes the call but fails S_ISREG.
        if (::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            throw mrl::Error(QStringLiteral("Не удалось прочитать файл схемы %1: это не обычный файл")
                                 .arg(mrl::quoteInput(f.absoluteFilePath())));
    }
    // Sorting by the bare file name gives the same order for both folder layouts: goods/b.scm and
    // server/a.scm load as a.scm, b.scm, just as they would side by side. Files of equal name keep
    // the order found, the main folder first and then the subfolders by name.
    std::stable_sort(found.begin(), found.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    QStringList files;
    for (const QFileInfo &f : found)
        files << f.absoluteFilePath();
    if (files.isEmpty())
        throw mrl::Error(QStringLiteral("В папке %1 нет файлов схемы базы данных (*.scm)").arg(folder));
    return files;
}

QString CompanySchemaFolder()
{
    // The environment variable wins over the folder beside the program. Neither path is checked
    // here; CompanySchemaFiles raises the error when the folder does not exist.
    const QString env = qEnvironmentVariable("MAREL_SCHEMA_DIR");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema"));
}

CompanySchema LoadCompanySchema(const QString &schemaFolder)
{
    const QStringList files = CompanySchemaFiles(schemaFolder);
    CompanySchema schema;
    // All the files are loaded as one source, in the sorted order. Their names joined, such as
    // "a.scm, b.scm", become the SL_SOURCE text of the log row.
    schema.source = LoadScmFileList(files);
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    schema.sourceName = names.join(QStringLiteral(", "));
    return schema;
}

CreateReport CreateCompanyDatabase(Database db, const CompanySchema &schema)
{
    // The schema must hold a loaded source, since it is dereferenced below. Access rules are
    // switched on here, so a company database gets its tables and its write rights in one
    // transaction.
    CreateOptions options;
    options.sourceName = schema.sourceName;
    options.tableAccess = true;
    return CreateMissingObjects(*schema.source, db, options);
}

CreateReport CreateCompanyDatabase(Database db, const QString &schemaFolder)
{
    // The files are found and loaded before the database is touched, so an unreadable schema
    // leaves it unchanged.
    return CreateCompanyDatabase(db, LoadCompanySchema(schemaFolder));
}

void RegisterSqlFunctions(Database db)
{
    // A function added this way belongs to one connection and ends with it, so each new SQLite
    // connection has to be registered again. Other engines need nothing, as their login default
    // uses session_user.
    if (db.engine() != Engine::SQLite)
        return;
    // The driver has a usable handle only once the connection is open.
    db.open();
    const QSqlDatabase qdb = db.qtDatabase();
    const QVariant handle = qdb.driver() ? qdb.driver()->handle() : QVariant();
    // The variant's type is compared before the cast below, because constData() is untyped and
    // reading another kind of handle as a sqlite3 pointer would be undefined behaviour.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw mrl::InternalError(QStringLiteral("Драйвер QSQLITE не дал доступа к SQLite"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h)
        throw mrl::InternalError(QStringLiteral("Соединение SQLite не открыто"));
    // Innocuous: it reads nothing but the login the connection was opened
    // with, so it may run from a schema's DEFAULT even with trusted_schema off.
    auto *login = new QByteArray(db.params().user.toUtf8());
    // Ownership of login passes to SQLite with this call, and deleteLogin frees it even when the
    // registration fails, so the error path must not delete it again. The 0 is the number of
    // arguments. The login is the one held in the connection's parameters now; a later change of
    // them would not reach the function.
    if (sqlite3_create_function_v2(h, "suser_sname", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, login, loginFunction,
                                   nullptr, nullptr, deleteLogin)
        != SQLITE_OK)
        throw mrl::InternalError(QStringLiteral("Не удалось зарегистрировать функцию suser_sname: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(h))));
}

} // namespace schema
