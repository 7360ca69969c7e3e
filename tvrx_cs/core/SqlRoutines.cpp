/*
 * Runs SQL on pool connections or on ones found by name, and moves rows between queries, data sets
 * and tables. The insert and grouping texts are put together from checked column names, while the
 * row values travel as bound parameters. The reference-book filters rest on one constant table of
 * items, which TOtborMenuParams reads and AddMenuFilterCondition turns into a condition. Grouping
 * is a fixed chain on one connection: CreateTableLike, InsertAllRecords, GroupTableInto, then
 * DropTableQuiet. Apart from the few routines that answer quietly, database errors pass on to the
 * caller.
 */
#include "tvrx_cs/core/SqlRoutines.h"

#include "client/DBPool.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QAction>
#include <QFileInfo>
#include <QSet>

#include <iterator>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::db::Database;
using mrl::db::Dialect;
using mrl::db::Query;
using mrl::db::SqlError;

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// An unknown name gives a null handle; raising here keeps callers from building a query on it.
// TableExistsIn calls find itself, because there a missing connection means "no" and not an error.
Database databaseByName(const QString &name)
{
    Database db = Database::find(name);
    if (db.isNull())
        throw mrl::InternalError(QStringLiteral("Нет соединения с базой данных «%1»").arg(name));
    return db;
}

// ExecInsert, CreateTableLike and DropTableQuiet branch on this mark too, so a table has to be
// named with its # in each step that touches it.
bool isTempTable(const QString &table)
{
    return table.trimmed().startsWith(QLatin1Char('#'));
}

// How a text names Table: a temporary table of the connection qualified by
// the engine's temporary schema (so a permanent table of the same name is
// never meant), a permanent one quoted. Both checked as identifiers.
QString tableRef(const Database &db, const QString &table)
{
    const Dialect &d = db.dialect();
    if (isTempTable(table)) {
        const QString schema = db.engine() == mrl::db::Engine::PostgreSQL ? QStringLiteral("pg_temp.")
                                                                          : QStringLiteral("temp.");
        return schema + d.tempTableName(table);
    }
    return d.quoteIdentifier(table);
}

// Column names that also serve as :name parameters.
QString checkedColumn(const Dialect &d, const QString &name)
{
    // The parameter is written as a colon and the bare name, so a name that needs quotes, say one
    // with a blank, would break the statement even though its column is quoted.
    if (!Dialect::isValidIdentifier(name))
        throw mrl::InternalError(QStringLiteral("Недопустимое имя поля в тексте запроса: %1").arg(name));
    return d.quoteIdentifier(name);
}

// Decides which columns GroupTableInto sums. Integer fields are not among them and are selected as
// they stand, like key columns.
bool isFloatType(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Currency;
}

// GroupTableInto takes max() of these columns, so a group shows its latest date.
bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::DateTime;
}

// Case-insensitive comparison of Latin letters only.
bool sameAsciiText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Shifts A to Z by 32 and leaves the rest alone, so Ж and ж stay different, unlike under
    // Qt::CaseInsensitive.
    auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
    };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a.at(i)) != lower(b.at(i)))
            return false;
    return true;
}

// Replaces "%s" and "%d" of Format, in order, by Args, in one pass (a value
// holding "%s" stays as it is).
QString formatLine(const QString &format, const QStringList &args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()
            && (format.at(i + 1) == QLatin1Char('s') || format.at(i + 1) == QLatin1Char('d'))) {
            // value() gives an empty text once Args run out, so three marks with two arguments
            // leave the last place empty instead of failing. A percent sign before any other
            // character is copied as it is.
            out += args.value(next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Sets the value of a data set's field from a query's column.
void copyValue(Field &target, const QVariant &value)
{
    QVariant v = value;
    // A null of whatever type becomes an untyped one. For a Blob field, text turns into its UTF-8
    // bytes, while a byte array passes unchanged.
    if (!v.isValid() || v.isNull())
        v = QVariant();
    else if (target.type() == FieldType::Memo)
        v = v.toString();
    else if (target.type() == FieldType::Blob && v.typeId() != QMetaType::QByteArray)
        v = v.toString().toUtf8();
    try {
        target.setValue(v);
    } catch (const mrl::InternalError &) {
        // Stands ahead of the general handler, so that an internal error is not taken for a value
        // that does not fit and turned into an empty field.
        throw;
    } catch (const mrl::Error &) {
        // A value the field cannot take leaves it empty.
        target.setValue(QVariant());
    }
}

// The reference-book filter items: component name, parameter name and
// where the item's value and flags are in the filter values.
struct MenuFilterSpec {
    // Compared without regard to letter case, so the spelling here may differ from the menu's.
    const char *item;
    const char *param;
    // A pointer to a member, not a value: it is applied to whatever record TOtborMenuParams
    // receives, so the table stays constant while the filter changes.
    QString TOtborValues::*value;
    bool TOtborValues::*exact; // nullptr: always exact when alwaysExact, else never
    // nullptr where the item offers no match by beginning.
    bool TOtborValues::*prefix;
    // nullptr where the condition cannot be reversed.
    bool TOtborValues::*negate;
    bool alwaysExact;
};

// A new reference-book item needs a row here and, to show up in the description, a line of its own
// in DescribeMenuFilters. Item names must differ in more than letter case, since the first match
// is taken.
const MenuFilterSpec MenuFilters[] = {
    {"NVidDeat", "selviddeat", &TOtborValues::Activity, &TOtborValues::ActivityExact, nullptr, nullptr, false},
    {"Nvidoper", "sl_vidoper", &TOtborValues::OpKind, &TOtborValues::OpKindExact, nullptr,
     &TOtborValues::OpKindExcept, false},
    {"NTipPart", "selContact", &TOtborValues::ContactType, &TOtborValues::ContactTypeExact, nullptr, nullptr,
     false},
    {"N39", "sl_contr", &TOtborValues::Contract, &TOtborValues::ContractExact, &TOtborValues::ContractPrefix,
     &TOtborValues::ContractExcept, false},
    {"NDOPINF", "seldopinf", &TOtborValues::ExtraInfo, &TOtborValues::ExtraInfoExact, nullptr, nullptr, false},
    {"NTipOrg", "SelTypeOrg", &TOtborValues::OrgType, nullptr, nullptr, nullptr, true},
    {"NGORODBANK", "selgorbank", &TOtborValues::BankCity, &TOtborValues::BankCityExact, nullptr, nullptr, false},
    {"N38", "sl_org", &TOtborValues::OrgCode, &TOtborValues::OrgExact, &TOtborValues::OrgPrefix, nullptr, false},
    {"N41", "SL_INF", &TOtborValues::InfoSource, &TOtborValues::InfoSourceExact, nullptr, nullptr, false},
};

// The result points into the constant table and stays valid for the whole run; nullptr means that
// the item is no reference-book filter.
const MenuFilterSpec *findMenuFilter(const QString &itemName)
{
    for (const MenuFilterSpec &s : MenuFilters)
        if (itemName.compare(QLatin1String(s.item), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// An item missing from the list counts as unchecked; of two with the same name the first decides.
bool isChecked(const QList<TMenuFilterItem> &items, const char *name)
{
    for (const TMenuFilterItem &i : items)
        if (i.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i.Checked;
    return false;
}

} // namespace

// ---- Queries -----------------------------------------------------------------

std::unique_ptr<Query> NewPooledQuery(const QString &text)
{
    // The pool is asked anew on each call, so two queries made here need not share a connection.
    // Statements that depend on one another through a temporary table or a transaction need
    // NewQueryOn with one and the same name.
    return std::make_unique<Query>(GetFreeDatabase(), text);
}

std::unique_ptr<Query> NewQueryOn(const QString &databaseName, const QString &text)
{
    return std::make_unique<Query>(databaseByName(databaseName), text);
}

std::unique_ptr<Query> NewQueryWithParams(const QString &text, const QVariantList &values)
{
    // The query comes back with its values bound but not yet run; exec is left to the caller.
    auto q = NewPooledQuery(text);
    AssignParamsFromArray(values, *q);
    return q;
}

void ExecSQLText(const QString &text)
{
    // The query object lives for this one statement and its result goes with it, so this suits
    // commands, not selects.
    NewPooledQuery(text)->exec();
}

void RunSQLText(const QString &text)
{
    ExecSQLText(text);
}

int QueryFirstInteger(Query &query, const QVariantList &values, const QString &text)
{
    // Ends the previous result before the object gets a new text, so that one query can serve
    // several look-ups in a row.
    query.finish();
    query.prepare(text);
    AssignParamsFromArray(values, query);
    query.exec();
    // No row, a null and a stored zero all come back as 0, and the caller cannot tell them apart.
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
            // Hands back the spelling of the list, which may differ from Name in letter case.
            param = p;
            return true;
        }
    // Cleared on a miss, so that a name left from an earlier search cannot pass for a match.
    param.clear();
    return false;
}

QString FindQueryParam(const Query &query, const QString &name)
{
    // The result is the name as the query spells it, or empty. Cyrillic letters must agree in case
    // as well, because sameAsciiText folds Latin ones alone.
    for (const QString &p : query.parameterNames())
        if (sameAsciiText(p, name))
            return p;
    return {};
}

void CopyQueryParams(const DataSet &source, DataSet &target)
{
    // For an SQL data set the names are taken from its statement, through a Query made just for
    // that; other data sets offer the keys of their own params().
    QStringList names;
    if (const auto *sql = qobject_cast<const mrl::data::SqlDataSet *>(&target))
        names = Query(sql->database(), sql->sql()).parameterNames();
    else
        names = target.params().keys();
    const QVariantMap &values = source.params();
    // A name without a counterpart in the source is passed over, so what the target holds there
    // stays. The value is set under the target's spelling, whatever the letter case in the source.
    for (const QString &name : names)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                target.setParam(name, it.value());
                break;
            }
}

void CopyQueryParams(const Query &source, Query &target)
{
    // A parameter for which the source returns no value is skipped, so an earlier binding in the
    // target survives.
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
    // The outer QVariant keeps the pair a single element. QList::append also takes a list, and the
    // bare one would be spliced in as two elements.
    values.append(QVariant(QVariantList{name, value}));
}

// Values are matched to parameters from the end. With parameters a, b, c and values 1, 2 the loop
// binds c = 2, then b = 1, and leaves a untouched, so a caller that passes a shorter list has to
// bind the leading parameters itself.
void AssignParamsFromArray(const QVariantList &values, Query &query)
{
    if (values.isEmpty())
        return;
    const QStringList names = query.parameterNames();
    // A text without parameters accepts a list in silence; surplus values raise an error once
    // there is at least one parameter.
    if (names.isEmpty())
        return;
    if (values.size() > names.size())
        throw mrl::InternalError(QStringLiteral("Значений (%1) больше, чем параметров запроса (%2)\n%3")
                                     .arg(values.size())
                                     .arg(names.size())
                                     .arg(query.sql()));
    for (qsizetype i = 1; i <= values.size(); ++i) {
        const QVariant &v = values.at(values.size() - i);
        // A typed null, such as a null string, is bound as a plain null.
        query.bind(names.at(names.size() - i), v.isNull() ? QVariant() : v);
    }
}

// The caller clears First itself, which lets two lists share the flag, as the columns and
// parameters in ExecInsert do. NextListSeparator clears it on its own and suits a single list.
QString ListSeparator(bool first)
{
    return first ? QStringLiteral(" ") : QStringLiteral(" , ");
}

// Names and Values run in parallel. An invalid value, or one missing because Values is shorter,
// leaves its column out and so to the table's default, whereas a valid but null value is kept and
// writes NULL. With A = 5 and B invalid the text becomes INSERT INTO T ( A) values ( :A), the
// table and column quoted by the dialect.
void ExecInsert(const QString &table, Query &query, const QStringList &names, const QVariantList &values)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();

    QSet<QString> columns; // lower case; empty for a temporary table
    // The catalogue is asked first so that a wrong table or field is reported by name before any
    // SQL runs. A temporary table is not looked up, so there a wrong field shows up as an error of
    // the database.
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
        const QVariant value = values.value(i);
        if (!value.isValid())
            continue;
        const QString &name = names.at(i);
        const QString column = checkedColumn(d, name);
        if (!isTempTable(table) && !columns.contains(name.toLower()))
            throw mrl::Error(QStringLiteral("В таблице %1 нет поля %2").arg(table, name));
        // Two equal names would put one parameter name against two values and upset the binding by
        // position further down.
        if (seen.contains(name.toLower()))
            throw mrl::InternalError(QStringLiteral("Поле %1 названо дважды").arg(name));
        seen.insert(name.toLower());
        text += ListSeparator(first) + column;
        params += ListSeparator(first) + QLatin1Char(':') + name;
        first = false;
        VarArrayAppend(used, value);
    }
    // An insert without a single column is refused here; InsertCurrentRecord writes a row of
    // defaults in the same situation.
    if (used.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет значений для записи в таблицу %1").arg(table));
    text += QStringLiteral(") values (") + params + QStringLiteral(") ");
    query.prepare(text);
    // Used was filled in step with the parameter list and has the same length, so matching from
    // the end pairs each value with its own column.
    AssignParamsFromArray(used, query);
    query.exec();
}

// ---- Reference-book filters --------------------------------------------------

TMenuFilterItem MenuFilterItem(const QAction *action)
{
    if (!action)
        return {};
    return {action->objectName(), action->isChecked()};
}

TOtborMenuParams::TOtborMenuParams(const QString &itemName, const TOtborValues &values)
{
    const MenuFilterSpec *s = findMenuFilter(itemName);
    // Nothing is set for an unknown item, so Valid has to be tested before the other members are
    // used.
    if (!s)
        return;
    Valid = true;
    ParamName = QLatin1String(s->param);
    Value = values.*(s->value);
    // Each member pointer is tested before it is applied, since applying a null one is undefined.
    // NTipOrg has none for exactness and relies on alwaysExact.
    Exact = s->alwaysExact || (s->exact && values.*(s->exact));
    Prefix = s->prefix && values.*(s->prefix);
    Negate = s->negate && values.*(s->negate);
}

// An unchecked item adds nothing and its name is not even looked up, so an unsuitable name raises
// the error only once the item is checked.
void AddMenuFilterCondition(const TMenuFilterItem &item, const TOtborValues &values, SqlCondition &where,
                            const QString &fieldExpr)
{
    if (!item.Checked)
        return;
    const TOtborMenuParams p(item.Name, values);
    if (!p.Valid)
        throw mrl::InternalError(QStringLiteral("Пункт меню «%1» не задаёт отбор по справочнику").arg(item.Name));
    // In SQL a test on NULL is neither true nor false, and its negation is not either. Comparing
    // NULL as an empty text lets a negated condition keep the rows whose column is not filled in.
    const QString expr = SqlCondition::nullAsEmpty(fieldExpr);
    // Exact takes precedence when both flags are set. With the value AB, equality accepts AB, the
    // prefix form also ABC, and the last form XABC too.
    SqlCondition test = p.Exact    ? SqlCondition::equals(expr, p.Value, p.ParamName)
                        : p.Prefix ? SqlCondition::prefix(expr, p.Value, p.ParamName)
                                   : SqlCondition::contains(expr, p.Value, p.ParamName);
    if (p.Negate)
        test = SqlCondition::negate(test);
    where.add(test);
}

// The lines follow the order of this code, not that of Items, and each ends with a line break, the
// date line included. Unchecked items are left out, because the record may still hold their
// earlier values.
QString DescribeMenuFilters(const TOtborValues &v, const QList<TMenuFilterItem> &items, const QString &dateText)
{
    QString text = dateText + LineBreak;
    auto line = [&](const char *item, const QString &format, const QStringList &args) {
        if (isChecked(items, item))
            text += formatLine(format, args) + LineBreak;
    };
    line("NVidDeat", QStringLiteral("Вид деятельности (NVidDeat)\t selviddeat=%s , accurancesel_viddeat=%d"),
         {v.Activity, flag(v.ActivityExact)});
    line("Nvidoper",
         QStringLiteral("Тип операции (nvidoper)\tsl_vidoper=%s, accurancesel_vidoper =%d ,besidesel_vidoper =%d"),
         {v.OpKind, flag(v.OpKindExact), flag(v.OpKindExcept)});
    line("NTipPart", QStringLiteral("Тип контактов организации (NTipPart)\tselContact=%s,accurancesel_Contact=%d"),
         {v.ContactType, flag(v.ContactTypeExact)});
    line("N39", QStringLiteral("контракт (n39)\tsl_contr=%s , accurancesel_Contr=%d,Besidesel_Contr=%d"),
         {v.Contract, flag(v.ContractExact), flag(v.ContractExcept)});
    line("NDOPINF", QStringLiteral("информации (ndopinf)\tseldopinf=%s,accurancesel_dopinf=%d"),
         {v.ExtraInfo, flag(v.ExtraInfoExact)});
    line("NTipOrg", QStringLiteral("тип орг.(NTipOrg)\tSelTypeOrg=%s"), {v.OrgType});
    line("NGORODBANK", QStringLiteral("Город бюанка (NGorodBank)\tselgorbank=%s;accurancesel_gorbank=%d"),
         {v.BankCity, flag(v.BankCityExact)});
    line("N38",
         QStringLiteral("организации (n38)\tsl_org=%s,Sl_Completeorg=%s,AccuranceSel_Org=%d,"
                        "AccuranceSel_Orgn=%d,Shortfullsel_Org=%d, Onlyfullsel_Org=%d"),
         {v.OrgCode, v.OrgName, flag(v.OrgExact), flag(v.OrgPrefix), flag(v.OrgShortName), flag(v.OrgFullOnly)});
    line("N41", QStringLiteral("информации (N41)\tSL_INF=%s,accurancesel_INF=%d"),
         {v.InfoSource, flag(v.InfoSourceExact)});
    return text;
}

// ---- The schema and the server -----------------------------------------------

int GetColumnMaxLength(const QString &table, const QString &column)
{
    const int length = GetFreeDatabase().catalogue().columnMaxLength(table, column);
    // 0 stands for "no usable length", whatever number below 1 the catalogue reports;
    // ApplyColumnLength then leaves the fields alone.
    return length > 0 ? length : 0;
}

int ApplyColumnLength(DataSet &dataSet, const QString &table, const QString &column)
{
    const int length = GetColumnMaxLength(table, column);
    if (length == 0)
        return 0;
    // Fields are found by the column's own name, so a field that the query renames with an alias
    // keeps its size.
    for (Field *f : dataSet.fields())
        if (f->name().compare(column, Qt::CaseInsensitive) == 0)
            f->setSize(length);
    return length;
}

bool ColumnExists(const QString &table, const QString &column)
{
    return GetFreeDatabase().catalogue().columnExists(table, column);
}

QString DatabasePrefix(const QString &dbName)
{
    // Both "shop" and "shop.dbo" give "shop."; a blank name gives an empty prefix, which
    // TableExistsIn reads as the current database.
    const QString name = dbName.trimmed();
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot) : name) + QLatin1Char('.');
}

// Looks into the connection's current database alone: a DbName that means another one gives false
// without a search there. An error counts as "no table" as well, while TableExistsInCurrentDb lets
// errors pass on.
bool TableExistsIn(const QString &databaseName, const QString &dbName, const QString &table)
{
    try {
        const Database db = Database::find(databaseName);
        if (db.isNull())
            return false;
        const QString prefix = DatabasePrefix(dbName);
        if (!prefix.isEmpty()) {
            // Takes off the dot that DatabasePrefix added, leaving the bare name for the
            // comparison.
            const QString wanted = prefix.chopped(1);
            QString current = db.catalogue().currentDatabase();
            // An SQLite database is a file, so its path is reduced to the bare name: /data/shop.db
            // is compared as shop.
            if (db.engine() == mrl::db::Engine::SQLite)
                current = QFileInfo(current).completeBaseName();
            if (wanted.compare(current, Qt::CaseInsensitive) != 0)
                return false;
        }
        return db.catalogue().tableExists(table);
    } catch (const std::exception &) {
        return false;
    }
}

bool TableExistsInCurrentDb(const QString &table)
{
    return GetFreeDatabase().catalogue().tableExists(table);
}

bool TableExists(const QString &table)
{
    return TableExistsInCurrentDb(table);
}

QString GetDbUserName()
{
    return GetFreeDatabase().catalogue().currentUser();
}

bool IsSysAdmin()
{
    Database db = GetFreeDatabase();
    // pg_roles belongs to PostgreSQL, so on another engine the answer is false without a query.
    if (db.engine() != mrl::db::Engine::PostgreSQL)
        return false;
    return db.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool();
}

// ---- Field set-ups -----------------------------------------------------------

void SetFieldsTag(DataSet &dataSet, int tag, const QStringList &names)
{
    // Names without a field in this data set are passed over.
    for (const QString &name : names)
        if (Field *f = dataSet.findField(name))
            f->setTag(tag);
}

// Goes field by field, so the first entry for a name counts, and a listed field keeps the tag it
// has. ShowOnlyFields goes entry by entry: there the last entry for a name counts, and the tag
// returns to 0.
void ApplyFieldInfos(DataSet &dataSet, const QList<TFldInfo> &infos)
{
    for (Field *f : dataSet.fields()) {
        const TFldInfo *info = nullptr;
        for (const TFldInfo &i : infos)
            if (i.Name.compare(f->name(), Qt::CaseInsensitive) == 0) {
                info = &i;
                break;
            }
        if (info) {
            f->setVisible(true);
            f->setDisplayLabel(info->Label);
            f->setDisplayWidth(info->Width);
        } else {
            f->setVisible(false);
            // A field tagged KeepFieldTag is hidden like the others but keeps its mark, so the tag
            // still tells it apart afterwards.
            if (f->tag() != KeepFieldTag)
                f->setTag(HiddenFieldTag);
        }
    }
}

void ShowOnlyFields(DataSet &dataSet, const QList<TFldInfo> &infos)
{
    // Hides the whole set first; the second loop brings back the listed fields, so those without
    // an entry need no further test.
    for (Field *f : dataSet.fields()) {
        f->setVisible(false);
        if (f->tag() != KeepFieldTag)
            f->setTag(HiddenFieldTag);
    }
    for (const TFldInfo &info : infos) {
        Field *f = dataSet.findField(info.Name);
        // Entries for absent columns are passed over, so one list can serve data sets with
        // different columns.
        if (!f)
            continue;
        f->setVisible(true);
        if (f->tag() != KeepFieldTag)
            f->setTag(0);
        f->setDisplayLabel(info.Label);
        f->setDisplayWidth(info.Width);
    }
}

void SetBooleanDisplayValues(DataSet &dataSet)
{
    for (Field *f : dataSet.fields())
        if (f->type() == FieldType::Bool)
            f->setDisplayFormat(QStringLiteral("Да;Нет"));
}

QString PlatformTypeName(int typeNumber)
{
    // The position in the array is the type number, so entries must not be moved or removed; the
    // nullptr holds place 19. That place and numbers outside 0 to 22 give an empty text.
    static const char *const names[] = {
        "ftUnknown", "ftString",  "ftSmallint", "ftInteger", "ftWord",   "ftBoolean",  "ftFloat",
        "ftCurrency", "ftBCD",    "ftDate",     "ftTime",    "ftDateTime", "ftBytes", "ftVarBytes",
        "ftAutoInc", "ftBlob",    "ftMemo",     "ftGraphic", "ftFmtMemo", nullptr,    "ftDBaseOle",
        "ftTypedBinary", "ftCursor",
    };
    if (typeNumber < 0 || typeNumber >= int(std::size(names)) || !names[typeNumber])
        return {};
    return QLatin1String(names[typeNumber]);
}

namespace {
// The platform's numbers of the types the names stand for.
constexpr int ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
              ftFloat = 6, ftCurrency = 7, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBlob = 15,
              ftMemo = 16, ftLargeint = 25;
} // namespace

int PlatformFieldType(const Field &field)
{
    // The switch has no default label, which lets a compiler warn when the enumeration gains a
    // type that is not handled here.
    switch (field.type()) {
    case FieldType::String: return ftString;
    case FieldType::Integer: return ftInteger;
    case FieldType::Int64: return ftLargeint;
    case FieldType::Float: return ftFloat;
    case FieldType::Currency: return ftCurrency;
    case FieldType::Bool: return ftBoolean;
    case FieldType::Date: return ftDate;
    case FieldType::DateTime: return ftDateTime;
    case FieldType::Blob: return ftBlob;
    case FieldType::Memo: return ftMemo;
    }
    return ftUnknown;
}

int PlatformParamType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar: return ftString;
    case QMetaType::Short: return ftSmallint;
    case QMetaType::Int: return ftInteger;
    case QMetaType::UShort: return ftWord;
    // Unsigned 32-bit values are given the 64-bit type, because those above 2147483647 do not fit
    // a signed 32-bit integer.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftUnknown;
    }
}

QString FieldTypeText(const Field &field)
{
    // A String field of size 30 gives "(ftString (31))", a Float field "(ftFloat)".
    const QString name = PlatformTypeName(PlatformFieldType(field));
    if (field.type() == FieldType::String)
        return QStringLiteral("(%1 (%2))").arg(name).arg(field.size() + 1);
    return QStringLiteral("(%1)").arg(name);
}

QString ParamTypeName(const QVariant &value)
{
    return PlatformTypeName(PlatformParamType(value));
}

int DataFieldIndex(const Field &field)
{
    const int index = field.index();
    if (index < 0)
        return -1;
    // Counts the fields up to and including this one that are not calculated. With A, a calculated
    // field and B, the field B has index 2, the count is 2 and the result 1. A calculated field
    // itself gets the index of the last data field before it, or -1 when there is none.
    const DataSet &ds = field.dataSet();
    int count = 0;
    for (int i = 0; i <= index && i < ds.fieldCount(); ++i)
        if (!ds.field(i).isCalculated())
            ++count;
    return count - 1;
}

QString DescText(bool desc)
{
    return desc ? QStringLiteral(" desc ") : QString();
}

// SortColumn counts data fields from 1. With column 2 sorted ascending, choosing it again sets
// Desc and gives " desc "; choosing column 3 instead changes the column and keeps the direction.
void ToggleSortOrder(const Field &field, int &sortColumn, bool &desc, QString &orderSuffix)
{
    const int column = DataFieldIndex(field) + 1;
    if (column == sortColumn)
        desc = !desc;
    else
        sortColumn = column;
    orderSuffix = DescText(desc);
}

// ---- Copying into a local table ------------------------------------------------

bool AppendRecordFromQuery(const Query &query, DataSet &table)
{
    // From here the table is in the middle of an insert, so each way out has to go through post or
    // cancel. Columns are matched to fields by name, and those without a writable field are
    // skipped.
    table.append();
    try {
        const QList<mrl::db::FieldInfo> &columns = query.fields();
        for (int i = 0; i < columns.size(); ++i) {
            Field *f = table.findField(columns.at(i).name);
            if (!f || f->isCalculated() || f->isReadOnly())
                continue;
            copyValue(*f, query.value(i));
        }
        table.post();
    } catch (const SqlError &e) {
        table.cancel();
        // A row whose key is already in the table is dropped and reported as false, which lets a
        // copy go on with the next row; other errors are passed on after the cancel.
        if (e.kind() == SqlError::Kind::UniqueKey)
            return false;
        throw;
    } catch (...) {
        table.cancel();
        throw;
    }
    return true;
}

int CopyQueryToTable(Query &query, DataSet &table)
{
    // Running the query and opening the table share one handler, so a missing object on either
    // side means that there is nothing to copy and gives 0.
    try {
        if (!query.isSelect())
            query.exec();
        if (!table.isActive())
            table.open();
    } catch (const SqlError &e) {
        if (e.kind() == SqlError::Kind::UnknownObject)
            return 0;
        throw;
    }
    int count = 0;
    // Lives until the function returns, so the controls are released on the error paths too.
    mrl::data::DisabledControls off(table);
    while (query.next()) {
        try {
            AppendRecordFromQuery(query, table);
        } catch (const SqlError &e) {
            // A missing table may show itself only while rows are being read or posted. The copy
            // then stops and returns the count reached so far.
            if (e.kind() != SqlError::Kind::UnknownObject)
                throw;
            query.finish();
            break;
        }
        ++count;
    }
    return count;
}

// Opens an empty, updatable view of the local table and hands it to the overload above. A table
// that does not exist gives 0, and the query is not run.
int CopyQueryToTable(Query &query, const Database &local, const QString &table)
{
    if (!Dialect::isValidIdentifier(table) || !local.catalogue().tableExists(table))
        return 0;
    const QList<mrl::db::ColumnInfo> columns = local.catalogue().columns(table);
    QStringList keys;
    QString counter; // the key the table fills itself
    for (const mrl::db::ColumnInfo &c : columns)
        if (c.primaryKey)
            keys << c.name;
    // A self-filling key is looked for only when it is the sole key column, since in SQLite an
    // INTEGER column within a composite key is no row id.
    if (keys.size() == 1) {
        for (const mrl::db::ColumnInfo &c : columns) {
            if (!c.primaryKey)
                continue;
            // SQLite: an INTEGER primary key is the row id; PostgreSQL: a
            // column taking its value from a sequence.
            const bool sqliteRowId = local.engine() == mrl::db::Engine::SQLite
                && c.declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            const bool sequence = c.defaultValue.contains(QLatin1String("nextval"), Qt::CaseInsensitive);
            if (sqliteRowId || sequence)
                counter = c.name;
        }
    }
    // Without a primary key all columns together identify a row.
    if (keys.isEmpty())
        for (const mrl::db::ColumnInfo &c : columns)
            keys << c.name;

    // The false condition loads the structure without any rows, so existing ones are neither read
    // nor changed by the copy.
    mrl::data::SqlDataSet target(
        local, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(local.dialect().quoteIdentifier(table)));
    target.setUpdateTable(table, keys);
    target.open();
    // AppendRecordFromQuery skips read-only fields, so the table numbers the new rows itself and
    // the source's numbers are not carried over.
    if (!counter.isEmpty())
        if (Field *f = target.findField(counter))
            f->setReadOnly(true);
    return CopyQueryToTable(query, target);
}

// ---- Grouping through a temporary table ----------------------------------------

QString NextListSeparator(bool &first)
{
    if (first) {
        first = false;
        return {};
    }
    return QStringLiteral(" , ");
}

// An empty result means that the type cannot be carried over, as with Bool, Memo and Blob;
// CreateTableLike turns it into an error. A String without a size becomes text, and Date shares
// the datetime type, so GroupTableInto has to restore the difference on reading.
QString SqlColumnType(const Field &field, const Database &database)
{
    const Dialect &d = database.dialect();
    QString type;
    switch (field.type()) {
    case FieldType::String:
        type = field.size() > 0 ? d.columnType(QStringLiteral("varchar"), field.size())
                                : d.columnType(QStringLiteral("text"));
        break;
    case FieldType::Integer: type = d.columnType(QStringLiteral("int")); break;
    case FieldType::Int64: type = d.columnType(QStringLiteral("bigint")); break;
    case FieldType::Float:
    case FieldType::Currency: type = d.columnType(QStringLiteral("float")); break;
    case FieldType::Date:
    case FieldType::DateTime: type = d.columnType(QStringLiteral("datetime")); break;
    default: return {};
    }
    // Columns must accept NULL, because InsertCurrentRecord leaves empty fields out of its insert.
    return type + QStringLiteral(" NULL");
}

// Calculated fields get a column too, because InsertCurrentRecord and GroupTableInto go through
// the same complete field list. The types are checked while the text is built, so a field that
// cannot be carried over raises before any table is created.
void CreateTableLike(const QString &databaseName, const DataSet &dataSet, const QString &table)
{
    Database db = databaseByName(databaseName);
    const Dialect &d = db.dialect();
    QString columns;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        const QString type = SqlColumnType(*f, db);
        if (type.isEmpty())
            throw mrl::Error(QStringLiteral("Поле «%1» (%2) нельзя перенести во временную таблицу")
                                 .arg(f->displayLabel(), mrl::data::fieldTypeName(f->type())));
        columns += NextListSeparator(first) + QStringLiteral(" %1 %2").arg(checkedColumn(d, f->name()), type)
            + LineBreak;
    }
    const QString sql = isTempTable(table)
        ? d.createTempTable(table, columns)
        : QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table), columns);
    db.exec(sql);
}

void InsertCurrentRecord(const QString &table, Query &query, const DataSet &dataSet)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();
    QString columns;
    QString params;
    QList<const Field *> used;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        // Empty texts are left out along with nulls and so arrive as NULL; in a later grouping
        // both fall into one group.
        if (f->isNull() || f->asString().isEmpty())
            continue;
        columns += ListSeparator(first) + checkedColumn(d, f->name());
        params += ListSeparator(first) + QLatin1Char(':') + f->name();
        first = false;
        used << f;
    }
    const QString target = tableRef(db, table);
    // The set of filled fields changes from record to record, so the statement is prepared anew
    // each time. A record with nothing filled in still gives a row, which keeps the row count
    // equal to that of the data set.
    query.prepare(used.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                                 : QStringLiteral("INSERT INTO %1 (%2) values (%3) ").arg(target, columns, params));
    for (const Field *f : used)
        query.bind(f->name(), f->value());
    query.exec();
}

// Walks the data set from its first record and leaves it at the end; the earlier position is not
// restored.
void InsertAllRecords(Query &query, DataSet &dataSet, const QString &table)
{
    mrl::data::DisabledControls off(dataSet);
    dataSet.first();
    while (!dataSet.eof()) {
        InsertCurrentRecord(table, query, dataSet);
        dataSet.next();
    }
}

namespace {

double numberOf(const Query &query, int column)
{
    const QVariant v = query.value(column);
    // A null sum counts as 0, so that a group with just one side of the pair filled in can still
    // be netted.
    return v.isNull() ? 0.0 : v.toDouble();
}

// The netting of a debt and an overpayment of one group: what remains of
// Field (one of the pair) when the smaller amount is taken from the larger.
struct NettingPair {
    const char *debt;
    const char *overpayment;
};
// The names must match the data set's fields to the letter case, because applyNetting compares
// them with ==.
const NettingPair Nettings[] = {
    {"KonDolg", "KonPereplata"},
    {"KonDolgEdin", "KonPereplataEdin"},
};

// With a debt of 100 and an overpayment of 30 the fields become 70 and 0; with 30 and 100 they
// become 0 and 70; equal amounts leave 0 in both. The amounts are read from the query, not from
// the fields, so writing one field does not falsify the other.
void applyNetting(const Query &query, DataSet &dataSet)
{
    for (const NettingPair &n : Nettings) {
        const QString debtName = QLatin1String(n.debt);
        const QString overName = QLatin1String(n.overpayment);
        const int debtColumn = query.indexOf(debtName);
        const int overColumn = query.indexOf(overName);
        // Both columns are needed; a data set with one of them keeps the plain sums.
        if (debtColumn < 0 || overColumn < 0)
            continue;
        const double debt = numberOf(query, debtColumn);
        const double over = numberOf(query, overColumn);
        for (Field *f : dataSet.fields()) {
            if (f->name() == debtName) // letter case included
                f->setValue(over < debt ? debt - over : 0.0);
            else if (f->name() == overName)
                f->setValue(over > debt ? over - debt : 0.0);
        }
    }
}

} // namespace

// Rewrites the data set with one row for each combination of Keys, which is a comma-separated
// list. Columns that are neither summed nor given a maximum are selected bare, so PostgreSQL
// requires them to be among Keys. DataSet must have the fields from which the table was made.
void GroupTableInto(Query &query, DataSet &dataSet, const QString &table, const QString &keys)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();

    QStringList keyColumns;
    for (const QString &k : keys.split(QLatin1Char(',')))
        keyColumns << checkedColumn(d, k.trimmed());
    const QString keyList = keyColumns.join(QStringLiteral(", "));

    QString text = QStringLiteral(" select ") + LineBreak;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        const QString name = checkedColumn(d, f->name());
        text += NextListSeparator(first);
        // The alias repeats the column name, so that the result can be matched to the fields by
        // name when it is read back.
        if (isFloatType(f->type()))
            text += QStringLiteral(" sum(%1) as %1").arg(name);
        else if (isDateType(f->type()))
            text += QStringLiteral(" max(%1) as %1 ").arg(name);
        else
            text += QLatin1Char(' ') + name;
        text += LineBreak;
    }
    text += QStringLiteral("from %1  group by %2 order by %2").arg(tableRef(db, table), keyList);

    query.prepare(text);
    // Aggregates carry no declared type on SQLite.
    for (const Field *f : dataSet.fields()) {
        if (f->type() == FieldType::Date)
            query.setColumnType(f->name(), QMetaType::QDate);
        else if (f->type() == FieldType::DateTime)
            query.setColumnType(f->name(), QMetaType::QDateTime);
        else if (isFloatType(f->type()))
            query.setColumnType(f->name(), QMetaType::Double);
    }
    query.exec();

    mrl::data::DisabledControls off(dataSet);
    // The rows are already in the temporary table, so the set can be closed. It has to come back
    // empty from the reopening, since the grouped rows are appended to whatever it then holds.
    dataSet.close();
    dataSet.open();
    while (query.next()) {
        dataSet.append();
        try {
            for (Field *f : dataSet.fields()) {
                // Calculated fields have a column in the result but take no stored value.
                if (f->isCalculated())
                    continue;
                const int column = query.indexOf(f->name());
                if (column >= 0)
                    f->setValue(query.value(column));
            }
            // Has to follow the copying loop, which would otherwise overwrite the netted amounts
            // with the plain sums.
            applyNetting(query, dataSet);
            dataSet.post();
        } catch (...) {
            // Takes back the half-filled row before the error leaves, so the data set does not
            // stay in insert mode.
            dataSet.cancel();
            throw;
        }
    }
}

// Lets no standard exception out, so it can run inside a handler without replacing the error that
// is being passed on.
void DropTableQuiet(const QString &databaseName, const QString &table)
{
    try {
        Database db = databaseByName(databaseName);
        const Dialect &d = db.dialect();
        db.exec(isTempTable(table) ? d.dropTempTable(table)
                                   : QStringLiteral("DROP TABLE %1").arg(d.quoteIdentifier(table)));
    } catch (const std::exception &) {
        // Nothing to drop, or nothing more to do about it.
    }
}

// Replaces the rows of the data set by their sums for each organisation and article. The three key
// fields named below must exist in it, and the fixed table name means that two groupings must not
// overlap on one connection.
void GroupDataSetByOrgArticle(const QString &databaseName, DataSet &dataSet)
{
    // A temporary table lives as long as its connection and is seen by it
    // alone, so every step runs on this one connection; it stays connected
    // throughout (connections here close only when told to).
    const QString table = QStringLiteral("#MemoryTable_890");
    const Database db = databaseByName(databaseName);
    try {
        CreateTableLike(databaseName, dataSet, table);
        {
            // The inner block ends the insert query before the grouping begins.
            Query insert(db);
            InsertAllRecords(insert, dataSet, table);
        }
        Query group(db);
        GroupTableInto(group, dataSet, table, QStringLiteral("Org_Indic,Cod_Artic,name_artic"));
    } catch (...) {
        // The group query has already been destroyed when the handler runs, as it has on the
        // normal path; SQLite refuses to drop a table that an open statement is still reading.
        DropTableQuiet(databaseName, table);
        throw;
    }
    DropTableQuiet(databaseName, table);
}

} // namespace tvrx
