/*
 * Builds short-lived queries on pooled or named connections and fills their parameters from plain
 * value lists. Query creation goes through NewPooledQuery or NewQueryOn, and value lists pass
 * through AssignParamsFromArray, which matches them to parameters by position counted from the
 * end. ExecInsert builds its text and its value list side by side and then uses the same routine,
 * so the order of names and the order of values must stay in step.
 */
#include "tvrx_cs/core/model/SqlQueries.h"

#include "client/DBPool.h"
#include "tvrx_cs/core/model/SqlText.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

using mrl::data::DataSet;
using mrl::db::Database;
using mrl::db::Dialect;
using mrl::db::Query;

namespace {

// Case-insensitive comparison of Latin letters only.
bool sameAsciiText(const QString &a, const QString &b)
{
    // Equal sizes are what let the loop index b by a's positions.
    if (a.size() != b.size())
        return false;
    auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        // Only A to Z is folded, so two Cyrillic names that differ in case stay different.
        return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
    };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a.at(i)) != lower(b.at(i)))
            return false;
    return true;
}

} // namespace

// ---- Queries -----------------------------------------------------------------

std::unique_ptr<Query> NewPooledQuery(const QString &text)
{
    return std::make_unique<Query>(GetFreeDatabase(), text);
}

std::unique_ptr<Query> NewQueryOn(const QString &databaseName, const QString &text)
{
    return std::make_unique<Query>(databaseByName(databaseName), text);
}

std::unique_ptr<Query> NewQueryWithParams(const QString &text, const QVariantList &values)
{
    auto q = NewPooledQuery(text);
    AssignParamsFromArray(values, *q);
    return q;
}

void ExecSQLText(const QString &text)
{
    NewPooledQuery(text)->exec();
}

void RunSQLText(const QString &text)
{
    ExecSQLText(text);
}

int QueryFirstInteger(Query &query, const QVariantList &values, const QString &text)
{
    // Ends any result set left from an earlier use before the text is replaced.
    query.finish();
    query.prepare(text);
    AssignParamsFromArray(values, query);
    query.exec();
    if (!query.next())
        return 0;
    const QVariant v = query.value(0);
    return v.isNull() ? 0 : v.toInt();
}

QString FindParamByName(const QStringList &params, const QString &name)
{
    QString found;
    FindParamRef(params, found, name);
    return found;
}

bool FindParamRef(const QStringList &params, QString &param, const QString &name)
{
    for (const QString &p : params)
        if (p.compare(name, Qt::CaseInsensitive) == 0) {
            param = p;
            return true;
        }
    param.clear();
    return false;
}

QString FindQueryParam(const Query &query, const QString &name)
{
    for (const QString &p : query.parameterNames())
        if (sameAsciiText(p, name))
            return p;
    return {};
}

void CopyQueryParams(const DataSet &source, DataSet &target)
{
    QStringList names;
    // For an SqlDataSet the names come from a throwaway Query over its text, so a parameter counts
    // even if it has not been given a value yet.
    if (const auto *sql = qobject_cast<const mrl::data::SqlDataSet *>(&target))
        names = Query(sql->database(), sql->sql()).parameterNames();
    else
        names = target.params().keys();
    const QVariantMap &values = source.params();
    for (const QString &name : names)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                // The target's own spelling of the name is kept. Among source keys that differ
                // only in case, the first in map order wins because of the break.
                target.setParam(name, it.value());
                break;
            }
}

void CopyQueryParams(const Query &source, Query &target)
{
    for (const QString &name : target.parameterNames())
        if (const std::optional<QVariant> value = source.boundValue(name))
            target.bind(name, *value);
}

// ---- Parameter values as lists -------------------------------------------------

void VarArrayAppend(QVariantList &values, const QVariant &value)
{
    values.append(value);
}

void VarArrayAppendPair(QVariantList &values, const QString &name, const QVariant &value)
{
    // The outer QVariant keeps the pair as one element; appending the bare list would splice name
    // and value in as two.
    values.append(QVariant(QVariantList{name, value}));
}

void AssignParamsFromArray(const QVariantList &values, Query &query)
{
    if (values.isEmpty())
        return;
    const QStringList names = query.parameterNames();
    if (names.isEmpty())
        return;
    // Checked up front, since with too many values the loop below would index names below zero.
    if (values.size() > names.size())
        throw mrl::InternalError(QStringLiteral("Значений (%1) больше, чем параметров запроса (%2)\n%3")
                                     .arg(values.size())
                                     .arg(names.size())
                                     .arg(query.sql()));
    // With parameters a, b, c and values 10, 20, the first pass binds c = 20, the second b = 10,
    // and a is not touched.
    for (qsizetype i = 1; i <= values.size(); ++i) {
        const QVariant &v = values.at(values.size() - i);
        query.bind(names.at(names.size() - i), v.isNull() ? QVariant() : v);
    }
}

QString ListSeparator(bool first)
{
    return first ? QStringLiteral(" ") : QStringLiteral(" , ");
}

void ExecInsert(const QString &table, Query &query, const QStringList &names, const QVariantList &values)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();

    QSet<QString> columns; // lower case; empty for a temporary table
    // A temporary table skips the schema look-up; its column names are still checked as
    // identifiers by checkedColumn.
    if (!isTempTable(table)) {
        if (!Dialect::isValidIdentifier(table) || !db.catalogue().tableExists(table))
            throw mrl::Error(QStringLiteral("В базе данных нет таблицы %1").arg(table));
        for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
            columns.insert(c.name.toLower());
    }

    QString text = QStringLiteral("INSERT INTO %1 (").arg(tableRef(db, table));
    QString params;
    QVariantList used;
    QSet<QString> seen;
    bool first = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // value(i) gives an invalid QVariant past the end, so a Values list shorter than Names
        // leaves the remaining names out.
        const QVariant value = values.value(i);
        // Only an invalid value drops the column; a typed null passes and writes NULL explicitly.
        if (!value.isValid())
            continue;
        const QString &name = names.at(i);
        const QString column = checkedColumn(d, name);
        if (!isTempTable(table) && !columns.contains(name.toLower()))
            throw mrl::Error(QStringLiteral("В таблице %1 нет поля %2").arg(table, name));
        // Compared in lower case, so Sum and SUM count as the same column.
        if (seen.contains(name.toLower()))
            throw mrl::InternalError(QStringLiteral("Поле %1 названо дважды").arg(name));
        seen.insert(name.toLower());
        text += ListSeparator(first) + column;
        // The raw name can follow the colon because checkedColumn has already thrown for anything
        // but a valid identifier.
        params += ListSeparator(first) + QLatin1Char(':') + name;
        first = false;
        VarArrayAppend(used, value);
    }
    if (used.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет значений для записи в таблицу %1").arg(table));
    text += QStringLiteral(") values (") + params + QStringLiteral(") ");
    query.prepare(text);
    // For names A, B, C with values 1, invalid, 3, used holds 1, 3 and the text has :A, :C, so
    // filling from the end matches them one to one.
    AssignParamsFromArray(used, query);
    query.exec();
}

QString GetDatabaseName(int)
{
    return GetFreeDatabaseName();
}

std::unique_ptr<mrl::db::Query> NewQueryForKind(int kind, const QString &text)
{
    return NewQueryOn(GetDatabaseName(kind), text);
}

} // namespace tvrx
