/*
 * Adds user-defined columns to data sets and fills them from SQL or expression formulas as rows
 * are read or posted. A process-wide registry ties a data set to its definitions: Attach or Init
 * loads these from scl_ConfigCalc, fills an entry and creates hidden fields. CalcUserFields then
 * does the computing, called from the lazy hook for grid rows or from ComputeStoredUserFields for
 * stored ones. SQL formulas of one load share the read session kept in the entry, which
 * EndUserCalcReads drops. Registration has to come first, because calculation finds the data set
 * through the registry and does nothing without an entry.
 */
#include "client/UserCalcFields.h"

#include "client/Evaluator.h"
#include "client/SaveConfig.h"
#include "client/UserViewSupport.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <memory>
#include <vector>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::eval::TEvalValue;

namespace {

// One definition, its Formula already normalised, so a leading "=" marks an expression and other
// text is SQL. A size or displaySize of zero means none was given: ucfMakeField then uses 255
// characters for a string and leaves the display width alone.
struct TCalcFieldInfo {
    QString FieldName;
    QString DisplayLabel;
    QString Formula;
    QString typeName;
    int size = 0;
    int displaySize = 0;
    bool failed = false; // switched off after an error
};

// One slot of the registry. A null dataSet marks it as free, whether it was cleared on purpose or
// its data set was destroyed. The first SQL formula creates reads, and later ones share it until
// EndUserCalcReads resets it.
struct TCalcDSInfo {
    QPointer<mrl::data::DataSet> dataSet;
    QString RegisterType;
    QString gateName; // the report gate's name of the connection
    bool stored = false;
    std::vector<TCalcFieldInfo> Fields;
    std::shared_ptr<mrl::db::ReportReadSession> reads;
};

// Slots are emptied and reused but not erased, so an index stays good while its data set is
// registered. References are weaker: emplace_back may move the entries when another data set is
// registered.
std::vector<TCalcDSInfo> &calcRegistry()
{
    static std::vector<TCalcDSInfo> registry;
    return registry;
}

// Compares addresses. A null argument is allowed and finds the first free slot, which
// AllocCalcDSInfo relies on.
int FindCalcDSInfo(const DataSet *dataSet)
{
    auto &r = calcRegistry();
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].dataSet.data() == dataSet)
            return int(i);
    return -1;
}

int AllocCalcDSInfo()
{
    const int free = FindCalcDSInfo(nullptr);
    if (free >= 0)
        return free;
    calcRegistry().emplace_back();
    return int(calcRegistry().size()) - 1;
}

// A negative index, FindCalcDSInfo's answer for "not found", is accepted and does nothing.
// Assigning a fresh entry also lets go of its read session.
void ClearCalcDSInfo(int index)
{
    if (index < 0)
        return;
    calcRegistry()[std::size_t(index)] = TCalcDSInfo();
}

// Letter case and surrounding blanks do not matter, and an unlisted name falls back to String: "
// ftInteger " gives Integer, "ftGuid" gives String.
FieldType ucfTypeOf(const QString &name)
{
    static const QHash<QString, FieldType> types = {
        {QStringLiteral("FTSTRING"), FieldType::String},     {QStringLiteral("FTFIXEDCHAR"), FieldType::String},
        {QStringLiteral("FTWIDESTRING"), FieldType::String}, {QStringLiteral("FTINTEGER"), FieldType::Integer},
        {QStringLiteral("FTSMALLINT"), FieldType::Integer},  {QStringLiteral("FTWORD"), FieldType::Integer},
        {QStringLiteral("FTAUTOINC"), FieldType::Integer},   {QStringLiteral("FTLARGEINT"), FieldType::Int64},
        {QStringLiteral("FTFLOAT"), FieldType::Float},       {QStringLiteral("FTBCD"), FieldType::Float},
        {QStringLiteral("FTFMTBCD"), FieldType::Float},      {QStringLiteral("FTCURRENCY"), FieldType::Currency},
        {QStringLiteral("FTBOOLEAN"), FieldType::Bool},      {QStringLiteral("FTDATE"), FieldType::Date},
        {QStringLiteral("FTTIME"), FieldType::DateTime},     {QStringLiteral("FTDATETIME"), FieldType::DateTime},
        {QStringLiteral("FTTIMESTAMP"), FieldType::DateTime}, {QStringLiteral("FTMEMO"), FieldType::Memo},
        {QStringLiteral("FTWIDEMEMO"), FieldType::Memo},     {QStringLiteral("FTBLOB"), FieldType::Blob},
    };
    return types.value(name.trimmed().toUpper(), FieldType::String);
}

Field *ucfMakeField(DataSet &ds, const TCalcFieldInfo &info, bool stored)
{
    const FieldType type = ucfTypeOf(info.typeName);
    // Only strings carry a length: 40 stays 40, zero or a negative number becomes 255, and the
    // other types get 0.
    const int size = type == FieldType::String ? (info.size > 0 ? info.size : 255) : 0;
    Field &f = stored ? ds.addField(info.FieldName, type, size) : ds.addCalculatedField(info.FieldName, type, size);
    if (type == FieldType::Float || type == FieldType::Currency)
        f.setTag(mrl::data::FieldTag::RoubleSum);
    f.setDisplayLabel(info.DisplayLabel);
    if (info.displaySize > 0)
        f.setDisplayWidth(info.displaySize);
    // CalcUserFields skips hidden fields, so a definition costs no query until its column is
    // shown. The read-only mark is lifted by ComputeStoredUserFields while it writes stored
    // fields.
    f.setVisible(false);
    f.setReadOnly(true);
    // A list computes its user fields for the rows it shows, not at the load.
    if (!stored)
        f.setLazy(true);
    return &f;
}

// Replaces Marker in Text, letter case ignored.
QString ucfReplaceMarker(QString text, const QString &marker, const QString &value)
{
    qsizetype at = 0;
    while ((at = text.indexOf(marker, at, Qt::CaseInsensitive)) >= 0) {
        text.replace(at, marker.size(), value);
        // Steps over the inserted text; otherwise a value that itself contains the marker would be
        // replaced again without end.
        at += value.size();
    }
    return text;
}

// The parameter names (":NAME") of a formula outside quotes.
QStringList ucfParamNames(const QString &sql)
{
    QStringList names;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_')) {
            // With ":ID" at position 10, j stops at 13, mid(11, 2) gives "ID", and i = 12 makes
            // the loop go on right after the name. A name used twice is listed twice.
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            names << sql.mid(i + 1, j - i - 1);
            i = j - 1;
        }
    }
    return names;
}

// A semicolon in single quotes is text: "SELECT ';'" gives false, while "SELECT 1;" gives true
// although nothing follows the sign. A doubled quote inside a literal toggles twice and so leaves
// the state as it was.
bool ucfHasSemicolon(const QString &sql)
{
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == u'\'')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            return true;
    }
    return false;
}

void ucfStore(Field &field, const TEvalValue &v)
{
    using namespace mrl::eval;
    switch (field.type()) {
    case FieldType::Float:
    case FieldType::Currency:
        field.setValue(double(GetEvalNumber(v)));
        break;
    case FieldType::Date:
    case FieldType::DateTime: {
        // The value counts days, with the time as the fraction: 45000.75 gives day 45000 and 0.75
        // * 86400000 = 64800000 ms, which is 18:00. Rounding to whole milliseconds removes the
        // noise of the binary fraction. A Date field keeps only the day.
        const double d = GetEvalDate(v);
        QDateTime dt(EvalQDate(std::floor(d)), QTime(0, 0));
        dt = dt.addMSecs(qint64(std::llround((d - std::floor(d)) * 86400000.0)));
        field.setValue(field.type() == FieldType::Date ? QVariant(dt.date()) : QVariant(dt));
        break;
    }
    case FieldType::Integer:
    case FieldType::Int64:
        // halves go to the even neighbour
        field.setValue(qint64(std::nearbyint(double(GetEvalNumber(v)))));
        break;
    case FieldType::Bool:
        field.setValue(GetEvalBoolean(v));
        break;
    default:
        field.setValue(GetEvalString(v));
    }
}

// "Поле"(label): a user field by its caption, else any field by its display name.
bool ucfFieldFunction(const TCalcDSInfo &entry, DataSet &ds, const QString &name, mrl::eval::TEvalArgs &args)
{
    if (name.compare(QStringLiteral("Поле"), Qt::CaseInsensitive) != 0)
        return false;
    args.need(1);
    args.needKind(0, mrl::eval::ekString);
    const QString label = args[0].text.trimmed();
    // User captions are tried first, so a user field wins over another field with the same display
    // name; one the data set lacks is passed over. The value is what the field holds now, so a
    // formula sees another user field's new result only when that field was computed before it.
    for (const TCalcFieldInfo &m : entry.Fields)
        if (m.DisplayLabel.trimmed().compare(label, Qt::CaseInsensitive) == 0)
            if (const Field *f = ds.findField(m.FieldName)) {
                args.result = FieldEvalValue(f->type(), f->value());
                return true;
            }
    for (const Field *f : ds.fields())
        if (f->displayLabel().compare(label, Qt::CaseInsensitive) == 0) {
            args.result = FieldEvalValue(f->type(), f->value());
            return true;
        }
    throw mrl::Error(QStringLiteral("Поле %1 не найдено").arg(label));
}

// The hooks in force are copied and extended, not replaced: an outer function resolver is asked
// first, and this data set's "Поле" only when that one declines. The lambdas hold entry and ds by
// reference, so these hooks must not outlive the call.
void ucfEvalInto(const TCalcDSInfo &entry, DataSet &ds, Field &field, const QString &text)
{
    std::shared_ptr<const mrl::eval::EvalHooks> before = mrl::eval::EvalHooksInForce();
    mrl::eval::EvalHooks hooks = before ? *before : mrl::eval::EvalHooks();
    const mrl::eval::EvalFunctionResolver previous = hooks.functionResolver;
    hooks.functionResolver = [&, previous](const QString &name, mrl::eval::TEvalArgs &args) {
        if (previous && previous(name, args))
            return true;
        return ucfFieldFunction(entry, ds, name, args);
    };
    mrl::eval::EvalHookScope scope(hooks);
    const TEvalValue v = mrl::eval::EvaluateExpression(text, [&ds](const QString &name, TEvalValue &out) {
        const Field *f = ds.findField(name);
        if (!f)
            return false;
        out = FieldEvalValue(f->type(), f->value());
        return true;
    });
    ucfStore(field, v);
}

void ucfSqlInto(TCalcDSInfo &entry, DataSet &ds, Field &field, const QString &sql)
{
    if (ucfHasSemicolon(sql))
        throw mrl::Error(QStringLiteral("формула должна быть одним запросом SELECT без \";\""));
    mrl::db::Params params;
    // A name with no field behind it is bound as null, not refused. A repeated name just inserts
    // the same value again.
    for (const QString &name : ucfParamNames(sql)) {
        const Field *f = ds.findField(name);
        params.insert(name, f ? f->value() : QVariant());
    }
    // The session opens on first use, so a load whose shown fields are all expressions starts
    // none.
    if (!entry.reads) {
        entry.reads = std::make_shared<mrl::db::ReportReadSession>(entry.gateName);
        // One load calculates every row: its reads share one transaction,
        // which ends when control is back in the event loop.
        QPointer<DataSet> guard(&ds);
        if (QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [guard] {
                // The data set may be destroyed before the timer fires, hence the guarded pointer
                // in place of a plain reference.
                if (guard)
                    EndUserCalcReads(*guard);
            });
    }
    const mrl::db::ResultTable t = entry.reads->query(sql, params);
    // Only the first column of the first row counts. A SELECT that finds no row empties the field
    // and is no error.
    if (t.fields.isEmpty() || t.rows.empty() || t.rows.front().isEmpty())
        field.clear();
    else
        field.setValue(t.rows.front().front());
}

} // namespace

// The name depends on cc_id alone, so it survives a change of caption: definition 12 becomes
// "fcalc2512".
QString UserCalcFieldName(int id) { return QStringLiteral("fcalc25%1").arg(id); }

// Puts a blank between a parameter and a sign that touches it, so ":ID)" becomes ":ID )". Quoted
// text is copied unchanged, which is why the quote state is tracked along the way.
QString PadParamNames(const QString &text)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        if (c == u'"' || c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (c != u':')
            continue;
        qsizetype j = i + 1;
        auto nameChar = [](QChar ch) {
            return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_';
        };
        while (j < text.size() && nameChar(text[j]))
            out += text[j++];
        // Codes up to 32 are blanks and control characters, which already part the name from what
        // follows.
        if (!quoted && j < text.size() && text[j].unicode() > 32)
            out += u' ';
        // The name is copied by now, so i moves to its last character and the loop resumes at the
        // sign after it.
        i = j - 1;
    }
    return out;
}

QString NormaliseUserFormula(const QString &formula)
{
    QString f = formula.trimmed();
    f.replace(u'@', u':');
    f.replace(QLatin1String("??"), QLatin1String("@"));
    if (!f.startsWith(u'='))
        f = PadParamNames(f);
    return f;
}

void CheckUserCalcFormula(const mrl::db::Database &db, const QString &formula)
{
    const QString text = NormaliseUserFormula(formula);
    const auto checkValue = [](const QString &name) -> QVariant {
        for (const char *rowKey : {"unicum_num", "unicum_plt", "Recno"})
            if (name.compare(QLatin1String(rowKey), Qt::CaseInsensitive) == 0)
                return -1;
        return QVariant();
    };
    if (text.startsWith(u'=')) {
        // The row's field types are unknown here: other names are tried as
        // numbers (1, no division by zero), then as texts.
        const auto evaluate = [&](bool asText) {
            mrl::eval::EvaluateExpression(text.mid(1), [&](const QString &name, TEvalValue &out) {
                const QVariant v = checkValue(name);
                out = !v.isNull() ? mrl::eval::EvalNumber(v.toInt())
                      : asText    ? mrl::eval::EvalString(QString())
                                  : mrl::eval::EvalNumber(1);
                return true;
            });
        };
        try {
            // Only a syntax error leads to the second try with empty texts, for formulas that do
            // not work on numbers; other errors go straight to the caller. The computed value is
            // dropped, since the check only asks whether evaluation succeeds.
            evaluate(false);
        } catch (const mrl::eval::CSyntaxError &) {
            try {
                evaluate(true);
            } catch (const mrl::Error &) {
                evaluate(false); // the first failure is the one to show
            }
        }
        return;
    }
    if (ucfHasSemicolon(text))
        throw mrl::Error(QStringLiteral("формула должна быть одним запросом SELECT без \";\""));
    mrl::db::Params params;
    for (const QString &name : ucfParamNames(text))
        params.insert(name, checkValue(name));
    const QString gate = QStringLiteral("UserCalc_") + db.name();
    mrl::db::ReportData::mapDatabaseName(gate, db.name());
    // The rows are not looked at; a failure reaches the caller as the exception raised here.
    mrl::db::ReportData::openQuery(gate, text, params);
}

bool UserCalcTableExists(const mrl::db::Database &db)
{
    return !db.isNull() && db.catalogue().tableExists(QStringLiteral("scl_ConfigCalc"));
}

namespace {

// The setting is read at each call, and a missing key leaves the calculation on.
bool ucfCalcSwitchedOff()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("UserCalcFields")).ReadBool(QStringLiteral("OffCalc"), false);
}

// The definitions of Codes, each code's in the order they were made.
QHash<QString, std::vector<TCalcFieldInfo>> ucfReadDefinitions(const mrl::db::Database &db, const QStringList &codes)
{
    QHash<QString, std::vector<TCalcFieldInfo>> byCode;
    QStringList names;
    mrl::db::Params params;
    // Codes are bound as values, not pasted into the text: two of them give "IN (:c0, :c1)". An
    // empty list returns before the query is built, because "IN ()" is not valid SQL.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        names << QLatin1Char(':') + name;
        params.insert(name, codes[i]);
    }
    if (names.isEmpty())
        return byCode;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT cc_id, cc_DisplayLabel, cc_TypeField, cc_SizeField, cc_DisplaySize, cc_Formula, "
                          "cc_ReestrType FROM scl_ConfigCalc WHERE cc_ReestrType IN (%1) ORDER BY cc_id")
               .arg(names.join(QStringLiteral(", "))),
           params);
    while (q.next()) {
        TCalcFieldInfo info;
        info.FieldName = UserCalcFieldName(q.value(0).toInt());
        info.DisplayLabel = q.value(1).toString().trimmed();
        info.typeName = q.value(2).toString();
        info.size = q.value(3).toInt();
        info.displaySize = q.value(4).toInt();
        info.Formula = NormaliseUserFormula(q.value(5).toString());
        byCode[q.value(6).toString()].push_back(std::move(info));
    }
    return byCode;
}

// Registers DataSet with the fields of Code and creates them.
void ucfRegister(const mrl::db::Database &db, const QString &code, DataSet &dataSet, bool stored,
                 std::vector<TCalcFieldInfo> fields)
{
    const int index = AllocCalcDSInfo();
    TCalcDSInfo &entry = calcRegistry()[std::size_t(index)];
    entry = TCalcDSInfo();
    entry.dataSet = &dataSet;
    entry.RegisterType = code;
    entry.stored = stored;
    entry.gateName = QStringLiteral("UserCalc_") + db.name();
    mrl::db::ReportData::mapDatabaseName(entry.gateName, db.name());
    entry.Fields = std::move(fields);
    // The entry must be complete before this call, since AddUserCalcFields finds the fields to
    // make through the registry. If one cannot be made, the slot is freed again, so the data set
    // does not count as registered.
    try {
        AddUserCalcFields(dataSet);
    } catch (...) {
        ClearCalcDSInfo(FindCalcDSInfo(&dataSet));
        throw;
    }
    // A destroyed data set's entry is free for the next window.
    QObject::connect(&dataSet, &QObject::destroyed, [] {
        // QObject clears the QPointers to an object before it emits destroyed, so the dead entry
        // is recognised by its null pointer. Slots that were free already are merely reset once
        // more.
        for (TCalcDSInfo &e : calcRegistry())
            if (e.dataSet.isNull())
                e = TCalcDSInfo();
    });
    // A reset ends the current read session too, so the next SQL formula opens a new one.
    QObject::connect(&dataSet, &DataSet::reset, &dataSet, [ptr = &dataSet] { EndUserCalcReads(*ptr); });
}

// The registered DataSet's fields are computed for the rows it reads.
void ucfHookLazyCalc(DataSet &dataSet, std::function<QString()> tableName)
{
    if (FindCalcDSInfo(&dataSet) < 0)
        return;
    // The data set's own lazy fields keep their hook.
    dataSet.hooks.onLazyCalcFields = [own = std::move(dataSet.hooks.onLazyCalcFields),
                                      tableName = std::move(tableName)](DataSet &ds) {
        // The data set's own lazy fields are filled first, so that user formulas can read their
        // values.
        if (own)
            own(ds);
        // The table name is asked for at each calculation, so it may differ from one load to the
        // next. Without a function the markers are replaced by nothing.
        CalcUserFields(tableName ? tableName() : QString(), ds, true);
    };
}

} // namespace

// Does not ask whether scl_ConfigCalc exists; a caller that cannot be sure tests
// UserCalcTableExists first. A code without definitions is still registered, with no fields.
void InitUserCalcFields(const mrl::db::Database &db, const QString &code, DataSet &dataSet, bool stored)
{
    if (ucfCalcSwitchedOff() || FindCalcDSInfo(&dataSet) >= 0)
        return;
    ucfRegister(db, code, dataSet, stored, ucfReadDefinitions(db, {code}).value(code));
}

QList<Field *> AddUserCalcFields(DataSet &dataSet)
{
    QList<Field *> made;
    const int index = FindCalcDSInfo(&dataSet);
    if (index < 0)
        return made;
    const TCalcDSInfo &entry = calcRegistry()[std::size_t(index)];
    // Fields already present are skipped, so a repeated call makes and returns only the missing
    // ones.
    for (const TCalcFieldInfo &info : entry.Fields)
        if (!dataSet.findField(info.FieldName))
            made << ucfMakeField(dataSet, info, entry.stored);
    return made;
}

bool AnyUserCalcFieldShown(const DataSet &dataSet)
{
    const int index = FindCalcDSInfo(&dataSet);
    if (index < 0)
        return false;
    for (const TCalcFieldInfo &info : calcRegistry()[std::size_t(index)].Fields)
        if (const Field *f = dataSet.findField(info.FieldName); f && f->isVisible())
            return true;
    return false;
}

void AttachUserCalcFields(const mrl::db::Database &db, const QString &code, DataSet &dataSet,
                          std::function<QString()> tableName)
{
    AttachUserCalcFields(db, {{code, &dataSet, std::move(tableName)}});
}

void AttachUserCalcFields(const mrl::db::Database &db, const std::vector<TUserCalcGrid> &grids)
{
    if (!UserCalcTableExists(db) || ucfCalcSwitchedOff())
        return;
    // Each code is collected once and only for data sets not yet registered, so two grids with the
    // same code share one set of rows from the single query and each gets its own copy.
    QStringList codes;
    for (const TUserCalcGrid &g : grids)
        if (FindCalcDSInfo(g.dataSet) < 0 && !codes.contains(g.code))
            codes << g.code;
    const auto byCode = ucfReadDefinitions(db, codes);
    for (const TUserCalcGrid &g : grids) {
        if (FindCalcDSInfo(g.dataSet) < 0)
            ucfRegister(db, g.code, *g.dataSet, false, byCode.value(g.code));
        // Runs for data sets registered earlier as well, so their fields are computed with this
        // grid's table name.
        ucfHookLazyCalc(*g.dataSet, g.tableName);
    }
}

// Works on the current record and returns at once when no user field is shown. The visible fields
// are gathered first so that exactly those are unlocked and locked again.
void ComputeStoredUserFields(DataSet &dataSet)
{
    const int index = FindCalcDSInfo(&dataSet);
    if (index < 0 || !AnyUserCalcFieldShown(dataSet))
        return;
    QList<Field *> fields;
    for (const TCalcFieldInfo &info : calcRegistry()[std::size_t(index)].Fields)
        if (Field *f = dataSet.findField(info.FieldName); f && f->isVisible())
            fields << f;
    for (Field *f : fields)
        f->setReadOnly(false);
    // Restores the read-only mark on leaving the function, even when a calculation throws. It is
    // declared after the list it refers to and is therefore destroyed before it.
    struct ReadOnlyAgain {
        QList<Field *> &fields;
        ~ReadOnlyAgain()
        {
            for (Field *f : fields)
                f->setReadOnly(true);
        }
    } again{fields};
    // The last argument is false because stored fields are data fields, which the "only
    // calculated" filter would skip.
    CalcUserFields(QString(), dataSet, false);
    EndUserCalcReads(dataSet);
}

// Dropping the pointer is enough: ucfSqlInto opens a new session when it next finds none. An
// unregistered data set is ignored.
void EndUserCalcReads(DataSet &dataSet)
{
    const int index = FindCalcDSInfo(&dataSet);
    if (index >= 0)
        calcRegistry()[std::size_t(index)].reads.reset();
}

void CalcUserFields(const QString &tableName, DataSet &dataSet, bool onlyCalculated)
{
    const int index = FindCalcDSInfo(&dataSet);
    if (index < 0)
        return;
    // SQL formulas run in the first pass and expressions in the second, so an expression can use a
    // SELECT's result whatever their order. Within a pass the order is that of cc_id: with
    // expressions 3 and 5, number 5 sees the new value of 3, but 3 does not see that of 5.
    for (int pass = 0; pass < 2; ++pass) {
        // the entry is looked up again: an evaluation may register other data sets
        for (std::size_t i = 0; i < calcRegistry()[std::size_t(index)].Fields.size(); ++i) {
            TCalcDSInfo &entry = calcRegistry()[std::size_t(index)];
            TCalcFieldInfo &m = entry.Fields[i];
            Field *field = dataSet.findField(m.FieldName);
            if (!field || !field->isVisible() || (onlyCalculated && !field->isCalculated()))
                continue;
            const bool expression = m.Formula.startsWith(u'=');
            if (expression != (pass == 1))
                continue;
            // A switched-off definition still clears its field on each row, so no old value
            // remains, but runs no query.
            if (m.failed) {
                field->clear();
                continue;
            }
            try {
                if (expression) {
                    const QString text = m.Formula.mid(1);
                    if (text.trimmed().isEmpty())
                        field->clear();
                    else
                        ucfEvalInto(entry, dataSet, *field, text);
                } else {
                    // Both spellings of the marker are accepted. A formula left blank after the
                    // replacement empties the field and is not sent to the database.
                    QString sql = ucfReplaceMarker(m.Formula, QStringLiteral("%TableName%"), tableName);
                    sql = ucfReplaceMarker(sql, QStringLiteral("<TableName>"), tableName);
                    if (sql.trimmed().isEmpty())
                        field->clear();
                    else
                        ucfSqlInto(entry, dataSet, *field, sql);
                }
            } catch (const mrl::Error &e) {
                // The flag stays until the entry is reset, so a bad formula brings one notice and
                // not one for each row. Catching the error here lets the remaining fields still be
                // computed.
                m.failed = true;
                field->clear();
                PostUserViewNotice(
                    QStringLiteral("Ошибка при вычислении поля %1: %2").arg(field->displayLabel(), e.message()));
            }
        }
    }
}

} // namespace tvrx
