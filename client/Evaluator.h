#pragma once
// The expression language of print forms, colouring rules and calculated
// fields: one text such as NUMSPELL(SUM_PLAT) or IF(A < 2, 'да', 'нет')
// gives one value. Each text is read once into a program of steps, kept
// for the next evaluation of the same text, which only runs them.
//
//   TEvalValue v = EvaluateExpression("A := 5, A * 2");          // 10
//   QString t = "Итого <<FFORMAT(S, '#,##0.00')>>";
//   ExpandTemplateText(t, resolver);                              // markers replaced
//
// Names and functions come, in this order, from the variable resolver the
// caller hands to one evaluation, the evaluation's local variables, the
// function resolver of the hooks in force, and the table of 59 functions.
// Hooks are program-wide (installed at start, each installer keeping the
// one it replaces) or replaced for a while by an EvalHookScope. Everything
// an evaluation reads and writes lives in its own object, so an evaluation
// that starts while another waits in INPUT's dialog sees only the
// program-wide hooks and leaves the waiting one alone.
//
// Errors raise CSyntaxError (an mrl::Error) with the message and code;
// errors of function routines pass through as they are.

#include "platform/base/Errors.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>
#include <functional>
#include <memory>
#include <optional>

namespace mrl::eval {

enum TEvalKind : unsigned char { ekNone = 0, ekDate = 1, ekString = 2, ekBoolean = 3, ekNumber = 4 };

struct TEvalValue {
    TEvalKind kind = ekNone;
    double date = 0;       // days since 30.12.1899
    QString text;          // 255 characters at most
    bool flag = false;
    long double number = 0;
};

constexpr int MaxEvalText = 255;
constexpr int MaxEvalName = 30;
// Levels of parentheses, arguments and IF parts one expression may nest
// (error 16 beyond), as deep as a print-form template may nest.
constexpr int MaxEvalNesting = 200;

class CSyntaxError : public mrl::Error {
public:
    CSyntaxError(int code, const QString &message, int position = 0)
        : mrl::Error(message), m_code(code), m_position(position)
    {
    }
    // The error code; -1 for an undefined variable.
    int code() const { return m_code; }
    // Where in the text the evaluator was: the characters read so far.
    int position() const { return m_position; }

private:
    int m_code;
    int m_position;
};

// Raises CSyntaxError for Code with the position of the evaluation running
// (0 outside one). Function routines use 11 and 12.
[[noreturn]] void RaiseEvalError(int code);

// Conversions of a value.
QString GetEvalString(const TEvalValue &value);
long double GetEvalNumber(const TEvalValue &value);
bool GetEvalBoolean(const TEvalValue &value);
double GetEvalDate(const TEvalValue &value);
void SetEvalDate(TEvalValue &value, double date);
void SetEvalString(TEvalValue &value, const QString &text); // cut to 255
void SetEvalBoolean(TEvalValue &value, bool flag);
void SetEvalNumber(TEvalValue &value, long double number);
TEvalValue EvalNumber(long double number);
TEvalValue EvalString(const QString &text);
TEvalValue EvalBoolean(bool flag);
TEvalValue EvalDate(double date);
// Dates as the evaluator keeps them.
double EvalDateOf(const QDate &date);
QDate EvalQDate(double date);
// A text in the run's short-date form ("01.02.2005", "1.5" of this year).
std::optional<double> ParseShortDate(const QString &text);

// A local variable: its upper-case name and value.
struct TEvalVariable {
    QString name;
    TEvalValue value;
};

// The local variables of one evaluation.
class CLocalVars {
public:
    // Null when undefined; a name the resolver knows gives the scratch value.
    TEvalValue *Find(const QString &name);
    // Raises "Переменная "NAME" не найдена".
    TEvalValue &Get(const QString &name);
    // An undefined name becomes a new local variable.
    TEvalValue &GetOrAdd(const QString &name);
    // The local variable Name, added when there is none; the resolver is
    // not asked (hooks keep their values in local variables).
    TEvalValue &Local(const QString &name);
    // The local variable Name when the evaluation has made it; null otherwise.
    TEvalValue *Existing(const QString &name);
    // A source of local variables made on first use: when a local name is
    // missing, Supplier may give its starting value (true), and the variable
    // is added with it. Hooks with many kept values use this instead of
    // defining them all in every evaluation.
    using Supplier = std::function<bool(const QString &name, TEvalValue &value)>;
    void AddSupplier(Supplier supplier);
    // In the order they were made.
    const std::vector<std::unique_ptr<TEvalVariable>> &Variables() const { return m_vars; }

    using Resolver = std::function<bool(const QString &name, TEvalValue &value)>;
    // Resolver (may be empty) must outlive the variables.
    explicit CLocalVars(const Resolver &resolver) : m_resolver(resolver) {}
    ~CLocalVars();
    CLocalVars(const CLocalVars &) = delete;
    CLocalVars &operator=(const CLocalVars &) = delete;

private:
    TEvalValue *findLocal(const QString &name);
    TEvalValue &add(const QString &name, const TEvalValue &value);
    const Resolver &m_resolver;
    // An evaluation has few: a list, made only when the first one is.
    std::vector<std::unique_ptr<TEvalVariable>> m_vars;
    // Few hooks supply variables: kept in place, no allocation, made only
    // when added (every evaluation makes its variables).
    static constexpr int MaxSuppliers = 4;
    union SupplierPlace {
        SupplierPlace() {}
        ~SupplierPlace() {}
        Supplier supplier;
    };
    SupplierPlace m_suppliers[MaxSuppliers];
    int m_supplierCount = 0;
    TEvalValue m_scratch;
};

// A name as variables know it: upper case, 30 characters.
QString EvalName(const QString &name);
// What hooks use to define and read their local variables.
TEvalValue &GetEvalVariable(CLocalVars &vars, const QString &name);

// The block a function routine receives; result starts as ekNone.
struct TEvalArgs {
    QList<TEvalValue> args;
    TEvalValue result;
    int count() const { return int(args.size()); }
    const TEvalValue &operator[](int i) const { return args[i]; }
    // Error 11 with fewer than N arguments.
    void need(int n) const;
    // Error 12 unless argument I has Kind.
    void needKind(int i, TEvalKind kind) const;
};

using EvalFunction = std::function<void(TEvalArgs &)>;
using EvalFunctionResolver = std::function<bool(const QString &name, TEvalArgs &args)>;
using EvalVarsHook = std::function<void(CLocalVars &)>;
using EvalVariableResolver = CLocalVars::Resolver;

struct EvalHooks {
    EvalFunctionResolver functionResolver; // before the table; true = handled
    EvalVarsHook varsCreated;              // before parsing
    EvalVarsHook done;                     // after a successful evaluation
};

// The program-wide hooks. Installers read, chain and write them back.
EvalHooks ProgramEvalHooks();
void SetProgramEvalHooks(const EvalHooks &hooks);
// The hooks an evaluation starting now uses (shared, not copied, by each).
std::shared_ptr<const EvalHooks> EvalHooksInForce();

// Replaces the hooks in force for its lifetime; on every way out the
// ones before come back.
class EvalHookScope {
public:
    explicit EvalHookScope(EvalHooks hooks);
    explicit EvalHookScope(std::shared_ptr<const EvalHooks> hooks);
    ~EvalHookScope();
    EvalHookScope(const EvalHookScope &) = delete;
    EvalHookScope &operator=(const EvalHookScope &) = delete;

private:
    std::shared_ptr<const EvalHooks> m_hooks;
    const std::shared_ptr<const EvalHooks> *m_previous;
};

// The function table: 59 places, names fixed. A place without a routine
// answers "Функция не найдена" until its routine is registered.
constexpr int EvalFunctionCount = 59;
QString EvalFunctionName(int place);
int FindEvalFunction(const QString &name); // -1 when absent
void RegisterEvalFunction(int place, EvalFunction routine);
bool IsEvalFunctionRegistered(int place);
// Runs a function as a call NAME(args) would: resolver, then table.
void CallEvalFunction(const QString &name, TEvalArgs &args);

// Evaluates Text. Resolver answers names first, for this evaluation only.
TEvalValue EvaluateExpression(const QString &text, const EvalVariableResolver &resolver = {});

// The first "<<...>>" of Text: false when there is none (or it is empty).
bool SplitTemplateText(const QString &text, QString &before, QString &after, QString &expression);
// Replaces every marker by its value's text, from the start again after each.
// A value that yields a marker again and again stops with an error.
// OnMarker runs before each marker is evaluated.
void ExpandTemplateText(QString &text, const EvalVariableResolver &resolver = {},
                        const std::function<void()> &onMarker = {});
// How many markers one text may expand (markers a value brings count too).
constexpr int MaxTemplateExpansions = 10000;

// INPUT asks the user: Prompt (empty: the standard one), the type code
// (0 string, 1 number, 2 date, 3 boolean, other none) and the default.
// Returns the typed value, none on Cancel. Empty: INPUT answers Cancel.
using EvalInputDialog =
    std::function<std::optional<TEvalValue>(const QString &prompt, int typeCode, const TEvalValue &initial)>;
EvalInputDialog SetEvalInputDialog(EvalInputDialog dialog); // returns the previous one

// The report period of DT_STR; an invalid date means none is chosen.
struct EvalReportPeriod {
    QDate from, to;
};
using EvalReportPeriodSource = std::function<EvalReportPeriod()>;
void SetEvalReportPeriodSource(EvalReportPeriodSource source);

// The document sums SUM_PLAT, SUM_NAL, SUM_VLUT and PERCENT_PL, kept for
// the whole run (0 at start). The document routines install the hooks that
// hand them to every evaluation and take them back.
struct EvalDocumentSums {
    long double sumPlat = 0, sumNal = 0, sumVlut = 0, percentPl = 0;
};
EvalDocumentSums &DocumentSums();

// Error messages by code ("Недокументированная ошибка" for others).
QString EvalErrorText(int code);

// Positions of the function table.
namespace place {
enum : int {
    If = 0, Day, Month, Year, Abs, Date, FFormat, StrLen, UpCase, Copy, Pos, Input, Str2Float,
    DateDiffDays, DateAddDays, SumSch, TrgNacen, TrgNacTime, UchDoc, NumSpell, NumSpellEx, RusDate,
    NumSpellV, Rdn, Rdu, Krdu, Vrdu, Krdn, PeriodBegin, PeriodEnd, ShipBegin, ShipEnd, Int, IntSpell,
    TekCurs, RegPrice, RegDate, DolgOrg, FilterGoods, FilterOrg, FilterSumFrom, FilterSumTo, FilterContract,
    FilterAdvert, FilterGoodsGroup, FilterSupplier, FilterOperation, FilterContactType, FilterOrgFull,
    FilterOrgType, FilterOwnOrg, FilterActivity, FilterOperations, IdScl, PGos, PParam, DtStr,
    FilterBatch, FilterOrgGroup
};
} // namespace place

} // namespace mrl::eval
