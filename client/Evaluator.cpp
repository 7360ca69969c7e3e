/*
 * Turns expression texts into values and fills the <<...>> markers of templates with them. A text
 * is scanned into tokens, compiled into a flat list of steps and cached per thread; an evaluation
 * then runs the steps on a small value stack, with its own variables and with the hooks in force
 * when it started. Names go first to the caller's resolver, then to local variables and their
 * suppliers, while calls go first to the hooks' function resolver and then to the function table.
 * Scanning and parsing errors are stored as the last step, so they are thrown during the run and
 * not while compiling. The running evaluation publishes its position through a thread-local
 * pointer, which lets function routines raise errors without knowing where they stand in the text.
 */
#include "client/Evaluator.h"

#include "client/NumberWords.h"
#include "platform/data/DisplayFormat.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstdlib>

namespace mrl::eval {

// ---------------------------------------------------------------- values

QString GetEvalString(const TEvalValue &value)
{
    // A value without a kind, such as the result of an expression that produced nothing, ends up
    // as the error word after the switch, so an empty result is visible in a filled template.
    switch (value.kind) {
    case ekDate:
        return mrl::data::format::dateText(EvalQDate(value.date));
    case ekString:
        return value.text;
    case ekBoolean:
        return value.flag ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case ekNumber: {
        // Numbers show two decimals, so 2.5 gives "2.50". A very large long double can need more
        // than 127 characters; snprintf then cuts the text instead of writing past the buffer.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.2Lf", value.number);
        return QString::fromLatin1(buffer);
    }
    case ekNone:
        break;
    }
    return QStringLiteral("ошибка");
}

// Converts without ever raising an evaluation error: text that does not parse counts as 0, truths
// as 1 or 0, and dates and empty values as 0. Callers that must tell a real zero from a failed
// conversion have to look at the kind first.
long double GetEvalNumber(const TEvalValue &value)
{
    switch (value.kind) {
    case ekString:
        return mrl::data::format::parseNumber(value.text.trimmed()).value_or(0);
    case ekBoolean:
        return value.flag ? 1 : 0;
    case ekNumber:
        return value.number;
    case ekDate:
    case ekNone:
        break;
    }
    return 0;
}

// Text is true as soon as it has one character, so "0" and ".F." are both true. The comparison of
// a truth with another kind relies on this conversion for its right side.
bool GetEvalBoolean(const TEvalValue &value)
{
    switch (value.kind) {
    case ekDate:
        return value.date != 0;
    case ekString:
        return !value.text.isEmpty();
    case ekBoolean:
        return value.flag;
    case ekNumber:
        return value.number != 0;
    case ekNone:
        break;
    }
    return false;
}

// Zero stands for "no date" here, the same value EvalDateOf gives for an invalid QDate.
double GetEvalDate(const TEvalValue &value) { return value.kind == ekDate ? value.date : 0; }

// The setters change the kind and the one field that belongs to it. The other fields keep what
// they held before, so a reader must check the kind before it trusts a field.
void SetEvalDate(TEvalValue &value, double date)
{
    value.kind = ekDate;
    value.date = date;
}
void SetEvalString(TEvalValue &value, const QString &text)
{
    value.kind = ekString;
    // Longer text is cut silently, which also bounds what joining strings with + can build. A
    // quoted literal that is too long raises error 9 in the scanner before it gets here.
    value.text = text.left(MaxEvalText);
}
void SetEvalBoolean(TEvalValue &value, bool flag)
{
    value.kind = ekBoolean;
    value.flag = flag;
}
void SetEvalNumber(TEvalValue &value, long double number)
{
    value.kind = ekNumber;
    value.number = number;
}
TEvalValue EvalNumber(long double number)
{
    TEvalValue v;
    SetEvalNumber(v, number);
    return v;
}
TEvalValue EvalString(const QString &text)
{
    TEvalValue v;
    SetEvalString(v, text);
    return v;
}
TEvalValue EvalBoolean(bool flag)
{
    TEvalValue v;
    SetEvalBoolean(v, flag);
    return v;
}
TEvalValue EvalDate(double date)
{
    TEvalValue v;
    SetEvalDate(v, date);
    return v;
}

namespace {
// Dates are day counts from this epoch: 30 December 1899 is 0 and 1 January 1900 is 2. The epoch
// day itself therefore cannot be told from "no date".
const QDate OleEpoch(1899, 12, 30);
}

double EvalDateOf(const QDate &date) { return date.isValid() ? double(OleEpoch.daysTo(date)) : 0; }

// The fraction of a day is dropped with floor, not by truncation, so 2.75 is still 1 January 1900
// and -0.25 falls on 29 December 1899.
QDate EvalQDate(double date) { return OleEpoch.addDays(qint64(std::floor(date))); }

// Decides whether a quoted text is a date. A bare day and month such as "12.5" becomes 12 May of
// the current year; other candidates go to the general date parser. No value means the caller
// should keep the text as text.
std::optional<double> ParseShortDate(const QString &text)
{
    // Most quoted texts are no dates: a cheap look first.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !trimmed[0].isDigit() || !trimmed.contains(u'.'))
        return std::nullopt;
    static const QRegularExpression dayMonth(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = dayMonth.match(text);
    if (m.hasMatch()) {
        const QDate d(QDate::currentDate().year(), m.captured(2).toInt(), m.captured(1).toInt());
        // A day and month that do not exist, such as "31.13", end the search here: the text
        // matched the short form and is not offered to the general parser.
        if (d.isValid())
            return EvalDateOf(d);
        return std::nullopt;
    }
    if (!text.contains(u'.'))
        return std::nullopt;
    const std::optional<QDate> d = mrl::data::format::parseDate(text.trimmed());
    if (!d || !d->isValid())
        return std::nullopt;
    return EvalDateOf(*d);
}

// ---------------------------------------------------------------- errors

QString EvalErrorText(int code)
{
    // Texts with %d get the position filled in by raiseAt; the others pass through it unchanged.
    // Code 15 is not listed because the template expansion raises it with a text of its own.
    switch (code) {
    case 0: return QStringLiteral("Требуется переменная в позиции %d");
    case 1: return QStringLiteral("Требуется запятая в позиции %d");
    case 2: return QStringLiteral("Требуется закрывающая скобка ')' в позиции %d");
    case 3: return QStringLiteral("Неожиданный символ в позиции %d");
    case 5: return QStringLiteral("Несовместимые типы переменных");
    case 6: return QStringLiteral("Невозможно выполнить эту операцию");
    case 7: return QStringLiteral("Неверный формат числа с плавающей точкой");
    case 8: return QStringLiteral("Незакрытая строка");
    case 9: return QStringLiteral("Длина строки превышает максимальную");
    case 10: return QStringLiteral("Функция не найдена");
    case 11: return QStringLiteral("Пропущен параметр при вызове функции");
    case 12: return QStringLiteral("Несовместимый тип параметра при вызове функции");
    case 13: return QStringLiteral("Неожиданный конец выражения");
    case 14: return QStringLiteral("Деление на ноль в позиции %d");
    case 16: return QStringLiteral("Выражение вложено слишком глубоко в позиции %d");
    default: break;
    }
    return QStringLiteral("Недокументированная ошибка");
}

namespace {

// The evaluation running on this thread (the innermost one), for the
// position of errors that routines raise.
thread_local const int *runningPosition = nullptr;

// The position goes both into the message and into the exception, so a caller can mark the place
// without reading the text.
[[noreturn]] void raiseAt(int code, int position)
{
    QString text = EvalErrorText(code);
    text.replace(QLatin1String("%d"), QString::number(position));
    throw CSyntaxError(code, text, position);
}

} // namespace

// Meant for function routines, which do not know their place in the text. The position is that of
// the step being run, because the evaluation updates it before each step; with no evaluation on
// this thread it is 0.
void RaiseEvalError(int code) { raiseAt(code, runningPosition ? *runningPosition : 0); }

// ---------------------------------------------------------------- variables

QString EvalName(const QString &name) { return name.left(MaxEvalName).toUpper(); }

// The resolver is asked on every lookup, so it takes precedence over a local variable of the same
// name. Its answer lives in a single scratch value: the returned pointer holds good until the next
// Find, and a value assigned to such a name does not outlast that lookup.
TEvalValue *CLocalVars::Find(const QString &name)
{
    if (m_resolver) {
        // Cleared before the question, so the answer for one name cannot carry leftovers from the
        // previous one.
        m_scratch = TEvalValue();
        if (m_resolver(name, m_scratch))
            return &m_scratch;
    }
    return findLocal(name);
}

// Looks at the variables already created and asks neither the resolver nor the suppliers. Names
// are compared exactly, so they must have been through EvalName, as the scanner's names have.
TEvalValue *CLocalVars::Existing(const QString &name)
{
    for (const std::unique_ptr<TEvalVariable> &v : m_vars)
        if (v->name == name)
            return &v->value;
    return nullptr;
}

void CLocalVars::AddSupplier(Supplier supplier)
{
    if (m_supplierCount == MaxSuppliers)
        throw mrl::InternalError(QStringLiteral("Слишком много источников переменных выражения"));
    // The slots are raw storage, so the supplier is constructed in place. The count grows only
    // after construction has succeeded, which keeps it equal to the number of live suppliers the
    // destructor has to end.
    new (&m_suppliers[m_supplierCount].supplier) Supplier(std::move(supplier));
    ++m_supplierCount;
}

CLocalVars::~CLocalVars()
{
    // Suppliers built with placement new are not destroyed on their own; exactly the constructed
    // ones are ended here.
    for (int i = 0; i < m_supplierCount; ++i)
        m_suppliers[i].supplier.~Supplier();
}

TEvalValue &CLocalVars::add(const QString &name, const TEvalValue &value)
{
    // Each variable has its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    m_vars.push_back(std::make_unique<TEvalVariable>(TEvalVariable{name, value}));
    return m_vars.back()->value;
}

// An existing variable wins; otherwise the suppliers are asked in the order they were added, and
// the first to accept the name has its value stored as a variable. Later lookups then find that
// variable, so assignments to it last and the supplier is not asked again for it.
TEvalValue *CLocalVars::findLocal(const QString &name)
{
    if (TEvalValue *v = Existing(name))
        return v;
    for (int i = 0; i < m_supplierCount; ++i) {
        const Supplier &supplier = m_suppliers[i].supplier;
        // A fresh value for each supplier, so one that writes something and then declines leaves
        // no trace in the next one's answer.
        TEvalValue start;
        if (supplier(name, start))
            return &add(name, start);
    }
    return nullptr;
}


// The lookup behind reading a name in an expression. An unknown name is an error with code -1 and
// its own message, not an entry of EvalErrorText.
TEvalValue &CLocalVars::Get(const QString &name)
{
    if (TEvalValue *v = Find(name))
        return *v;
    throw CSyntaxError(-1, QStringLiteral("Переменная \"%1\" не найдена").arg(name), runningPosition ? *runningPosition : 0);
}

// The lookup behind := in an expression. It asks the resolver before the local variables, and
// creates a variable when nobody knows the name.
TEvalValue &CLocalVars::GetOrAdd(const QString &name)
{
    if (TEvalValue *v = Find(name))
        return *v;
    return Local(name);
}

// Passes the resolver by, so the reference belongs to a real variable of this evaluation and not
// to the scratch value. Suppliers are still asked before an empty variable is added.
TEvalValue &CLocalVars::Local(const QString &name)
{
    if (TEvalValue *v = findLocal(name))
        return *v;
    return add(name, TEvalValue());
}

// The name is cut and upper-cased like the scanner's names; without that, a variable set by
// program code would not be found by an expression.
TEvalValue &GetEvalVariable(CLocalVars &vars, const QString &name) { return vars.Local(EvalName(name)); }

void TEvalArgs::need(int n) const
{
    if (count() < n)
        RaiseEvalError(11);
}

// A missing argument raises the wrong-kind error 12 as well. A routine that wants the
// missing-parameter error 11 has to call need first, as EvalFnDtStr does.
void TEvalArgs::needKind(int i, TEvalKind kind) const
{
    if (i >= count() || args[i].kind != kind)
        RaiseEvalError(12);
}

// ---------------------------------------------------------------- hooks

namespace {

// The hooks are shared and constant: setting new ones swaps the pointer, and evaluations already
// running go on with the set they took at their start.
std::shared_ptr<const EvalHooks> &programHooks()
{
    static std::shared_ptr<const EvalHooks> hooks = std::make_shared<const EvalHooks>();
    return hooks;
}
const std::shared_ptr<const EvalHooks> *scopedHooks = nullptr;

} // namespace

EvalHooks ProgramEvalHooks() { return *programHooks(); }
void SetProgramEvalHooks(const EvalHooks &hooks) { programHooks() = std::make_shared<const EvalHooks>(hooks); }
std::shared_ptr<const EvalHooks> EvalHooksInForce() { return scopedHooks ? *scopedHooks : programHooks(); }

EvalHookScope::EvalHookScope(EvalHooks hooks) : EvalHookScope(std::make_shared<const EvalHooks>(std::move(hooks))) {}

// The previous scope is remembered before it is replaced, so scopes nest like a stack and must end
// in the reverse order of their creation.
EvalHookScope::EvalHookScope(std::shared_ptr<const EvalHooks> hooks)
    : m_hooks(std::move(hooks)), m_previous(scopedHooks)
{
    // The address of this object's own member is published, so the scope must stay where it is for
    // as long as it is in force.
    scopedHooks = &m_hooks;
}

EvalHookScope::~EvalHookScope() { scopedHooks = m_previous; }

namespace {

// While INPUT's dialog waits, evaluations that start see the program's hooks.
class ProgramHooksOnly {
public:
    // The running position is cleared together with the hooks, so an error raised from the dialog
    // does not report a place in the text that is waiting. The destructor restores both, also when
    // the dialog throws.
    ProgramHooksOnly() : m_previous(scopedHooks), m_position(runningPosition)
    {
        scopedHooks = nullptr;
        runningPosition = nullptr;
    }
    ~ProgramHooksOnly()
    {
        scopedHooks = m_previous;
        runningPosition = m_position;
    }

private:
    const std::shared_ptr<const EvalHooks> *m_previous;
    const int *m_position;
};

EvalInputDialog &inputDialog()
{
    static EvalInputDialog dialog;
    return dialog;
}

EvalReportPeriodSource &reportPeriodSource()
{
    static EvalReportPeriodSource source;
    return source;
}

} // namespace

// The previous dialog is handed back, so a caller can install its own for a while and put the old
// one back afterwards.
EvalInputDialog SetEvalInputDialog(EvalInputDialog dialog)
{
    EvalInputDialog previous = std::move(inputDialog());
    inputDialog() = std::move(dialog);
    return previous;
}

void SetEvalReportPeriodSource(EvalReportPeriodSource source) { reportPeriodSource() = std::move(source); }

EvalDocumentSums &DocumentSums()
{
    static EvalDocumentSums sums;
    return sums;
}

// All three arguments are optional: the prompt, the type code and the initial value. The result
// stays without a value when no dialog is installed or when the dialog returns nothing.
void EvalFnInput(TEvalArgs &a)
{
    QString prompt;
    if (a.count() >= 1) {
        a.needKind(0, ekString);
        prompt = a[0].text;
    }
    int typeCode = 0;
    if (a.count() >= 2) {
        a.needKind(1, ekNumber);
        // Rounded, not truncated, so a computed 1.9999 selects type 2.
        typeCode = int(std::nearbyintl(a[1].number));
    }
    static const TEvalKind kinds[] = {ekString, ekNumber, ekDate, ekBoolean};
    // The code picks the kind: 0 text, 1 number, 2 date, 3 truth. Any other code gives ekNone, and
    // then an initial value of a real kind, as in a call with type 7 and a number, fails the check
    // below with error 12.
    const TEvalKind kind = typeCode >= 0 && typeCode <= 3 ? kinds[typeCode] : ekNone;
    TEvalValue initial;
    if (a.count() >= 3) {
        if (a[2].kind != kind)
            RaiseEvalError(12);
        initial = a[2];
    }
    // Called through a copy, so replacing the installed dialog while this one waits does not
    // destroy the function that is running.
    const EvalInputDialog dialog = inputDialog();
    if (!dialog)
        return;
    std::optional<TEvalValue> typed;
    {
        // The inner block ends this guard as soon as the dialog returns, so the hooks and the
        // position are back in place before the evaluation goes on.
        ProgramHooksOnly waiting;
        typed = dialog(prompt, typeCode, initial);
    }
    if (typed)
        a.result = *typed;
}

// Argument 0 asks for the start of the report period and any other number for its end. When that
// date is not valid, a fixed phrase naming the boundary takes the place of the date in words.
void EvalFnDtStr(TEvalArgs &a)
{
    a.need(1);
    a.needKind(0, ekNumber);
    const EvalReportPeriod period = reportPeriodSource() ? reportPeriodSource()() : EvalReportPeriod();
    const bool end = a[0].number != 0;
    const QDate date = end ? period.to : period.from;
    if (date.isValid())
        SetEvalString(a.result, mrl::words::FormatDateInWords(date));
    else
        SetEvalString(a.result, end ? QStringLiteral("конец отчетного периода")
                                    : QStringLiteral("начала отчетного периода"));
}

// ---------------------------------------------------------------- function table

namespace {

struct FunctionEntry {
    const char *name;
    EvalFunction routine;
};

std::array<FunctionEntry, EvalFunctionCount> &functionTable()
{
    // The order of the names is the numbering: IF is place 0, ABS 4, INPUT 11. Routines are
    // registered by place, so moving or inserting a name shifts the routines after it to wrong
    // names. A name with an empty routine is known but cannot be called.
    static std::array<FunctionEntry, EvalFunctionCount> table = {{
        {"IF", {}},          {"DAY", {}},          {"MONTH", {}},       {"YEAR", {}},
        {"ABS", {}},         {"DATE", {}},         {"FFORMAT", {}},     {"STRLEN", {}},
        {"UPCASE", {}},      {"COPY", {}},         {"POS", {}},         {"INPUT", {}},
        {"STR2FLOAT", {}},   {"DATEDIFFDAYS", {}}, {"DATEADDDAYS", {}}, {"SUM_SCH", {}},
        {"TRG_NACEN", {}},   {"TRGNACTIME", {}},   {"UCH_DOC", {}},     {"NUMSPELL", {}},
        {"NUMSPELLEX", {}},  {"RUSDATE", {}},      {"NUMSPELLV", {}},   {"RDN", {}},
        {"RDU", {}},         {"KRDU", {}},         {"VRDU", {}},        {"KRDN", {}},
        {"ДАТА_НАЧАЛА", {}}, {"ДАТА_КОНЦА", {}},   {"ДАТАОТГ_НАЧ", {}}, {"ДАТАОТГ_КОН", {}},
        {"INT", {}},         {"INTSPELL", {}},     {"TEKCURS", {}},     {"REG_PRICE", {}},
        {"REG_DATE", {}},    {"DOLG_ORG", {}},     {"ОТБТВР", {}},      {"ОТБОРГ", {}},
        {"ОТБСУМН", {}},     {"ОТБСУМК", {}},      {"ОТБКНТР", {}},     {"ОТБРЕКЛ", {}},
        {"ОТБГРТВР", {}},    {"ОТБПОСТАВ", {}},    {"ОТБВИДОПР", {}},   {"ОТБТИПКОН", {}},
        {"ОТБПОЛНОРГ", {}},  {"ОТБТИПОРГ", {}},    {"ОТБМОЯОРГ", {}},   {"ОТБВИДДЕАТ", {}},
        {"ОТБВИДОПРСП", {}}, {"IDSCL", {}},        {"P_GOS", {}},       {"P_PARAM", {}},
        {"DT_STR", {}},      {"ОТБПАРТТВР", {}},   {"ОТБГРПОРГ", {}},
    }};
    return table;
}

} // namespace

namespace detail {
void RegisterBuiltInEvalFunctions(); // EvalFunctions.cpp
}

namespace {

// The table with the routines of this module in place.
std::array<FunctionEntry, EvalFunctionCount> &builtTable()
{
    // The built-in routines are registered once, on the first use of the table. They are entered
    // through functionTable; going through this function during the registration would re-enter
    // the initialisation of this static.
    static const bool registered = (detail::RegisterBuiltInEvalFunctions(), true);
    (void)registered;
    return functionTable();
}

} // namespace

QString EvalFunctionName(int place)
{
    if (place < 0 || place >= EvalFunctionCount)
        return {};
    return QString::fromUtf8(functionTable()[place].name);
}

int FindEvalFunction(const QString &name)
{
    // Built once, because names stay fixed while routines can be registered later. Keys are
    // compared as they are, so the name must already be upper case; an unknown one gives -1.
    static const QHash<QString, int> places = [] {
        QHash<QString, int> h;
        for (int i = 0; i < EvalFunctionCount; ++i)
            h.insert(EvalFunctionName(i), i);
        return h;
    }();
    return places.value(name, -1);
}

void RegisterEvalFunction(int place, EvalFunction routine)
{
    if (place < 0 || place >= EvalFunctionCount)
        throw mrl::InternalError(QStringLiteral("Нет места %1 в таблице функций").arg(place));
    // Replaces whatever routine stood at this place. It writes to the bare table, since it has to
    // work while the built-in routines are still being registered.
    functionTable()[place].routine = std::move(routine);
}

bool IsEvalFunctionRegistered(int place)
{
    // Asks the built table, so the first question also triggers the registration of the built-in
    // routines.
    return place >= 0 && place < EvalFunctionCount && bool(builtTable()[place].routine);
}

namespace {

// Place is Name's place in the table (-1 when it has none).
void callAt(const EvalHooks &hooks, const QString &name, int place, TEvalArgs &args)
{
    // The resolver comes before the table, so it can add functions the table lacks and also take
    // over names it has. Returning false passes the call on.
    if (hooks.functionResolver && hooks.functionResolver(name, args))
        return;
    // A listed name without a routine raises the same error as an unknown name.
    if (place < 0 || !builtTable()[place].routine)
        RaiseEvalError(10);
    builtTable()[place].routine(args);
}

} // namespace

// For callers outside a compiled program: the hooks and the place are looked up for every call,
// whereas compiled steps carry the place with them.
void CallEvalFunction(const QString &name, TEvalArgs &args) { callAt(*EvalHooksInForce(), name, FindEvalFunction(name), args); }

// ---------------------------------------------------------------- parser

namespace {

// A name directly followed by a bracket is a Call, or an IfForm for IF, and the token takes the
// bracket with it. IF is kept apart because its branches are run selectively, which an ordinary
// function's arguments are not.
enum class Tok { End, Name, Call, IfForm, Number, Text, Op, Unexpected, Error };

struct Token {
    Tok type = Tok::End;
    QString text; // name, operator, or an error's message
    TEvalValue value;
    int pos = 0;    // the position once it is read
    int error = 0;  // Error: the code
    unsigned op = 0; // Op: its one or two characters packed, tested at every level of the parser
};

// The second character goes into the high byte: ":=" becomes 0x3D3A, while "+" stays 0x2B because
// its second byte is the terminator. The check of op[0] keeps an empty string from being read past
// its end.
constexpr unsigned packOp(const char *op) { return unsigned(uchar(op[0])) | (op[0] ? unsigned(uchar(op[1])) << 8 : 0); }

// Reads a text into its tokens, each with the position an error at it
// reports. A scanning error becomes the last token, raised when the parser
// reaches it, so errors come in the order the text is read.
class Scanner {
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    // The list ends with exactly one End or Error token. The compiler depends on this, as it looks
    // at the current token without checking for the end of the vector.
    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        try {
            for (;;) {
                Token t = next();
                t.pos = m_pos;
                if (t.type == Tok::Op)
                    t.op = packOp(t.text.toLatin1().constData());
                out.push_back(t);
                if (t.type == Tok::End)
                    break;
            }
        } catch (const CSyntaxError &e) {
            Token t;
            t.type = Tok::Error;
            t.pos = m_pos;
            t.error = e.code();
            t.text = e.message();
            out.push_back(t);
        }
        return out;
    }

private:
    // Held by reference, so the text must outlive the scanner.
    const QString &m_text;
    int m_at = 0;  // next character
    int m_pos = 0; // reported position

    [[noreturn]] void fail(int code) { raiseAt(code, m_pos); }

    // Only ASCII digits count as digits, whereas name letters may come from any script, which is
    // what allows Cyrillic names.
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@'; }
    static bool isNamePart(QChar c) { return isNameStart(c) || isDigit(c); }

    void skipBlanks()
    {
        // Only spaces and tabs separate tokens; a line break becomes an Unexpected token.
        while (m_at < m_text.size() && (m_text[m_at] == u' ' || m_text[m_at] == u'\t'))
            ++m_at;
    }

    Token next()
    {
        skipBlanks();
        Token t;
        if (m_at >= m_text.size()) {
            m_pos = int(m_text.size());
            return t;
        }
        const QChar c = m_text[m_at];
        if (isNameStart(c)) {
            const int start = m_at;
            while (m_at < m_text.size() && isNamePart(m_text[m_at]))
                ++m_at;
            t.text = EvalName(m_text.mid(start, m_at - start));
            m_pos = m_at;
            // Blanks may stand between a name and its bracket. When no bracket follows, reading
            // resumes right after the name.
            const int after = m_at;
            skipBlanks();
            if (m_at < m_text.size() && m_text[m_at] == u'(') {
                ++m_at;
                m_pos = m_at;
                // IF is special only in front of a bracket; on its own it is an ordinary variable
                // name.
                t.type = t.text == QLatin1String("IF") ? Tok::IfForm : Tok::Call;
            } else {
                m_at = after;
                t.type = Tok::Name;
            }
            return t;
        }
        // A number has to begin with a digit, so ".5" is not one: its point becomes an Unexpected
        // token. A minus is never part of a number either; the compiler handles it as an operator.
        if (isDigit(c))
            return number();
        if (c == u'\'' || c == u'"')
            return quoted(c);
        ++m_at;
        m_pos = m_at;
        t.type = Tok::Op;
        const QChar n = m_at < m_text.size() ? m_text[m_at] : QChar();
        auto two = [&](const char *op) {
            ++m_at;
            m_pos = m_at;
            t.text = QLatin1String(op);
        };
        switch (c.unicode()) {
        case '+': case '-': case '*': case '/': case ',': case '(': case ')': case '=': case '#':
            t.text = c;
            return t;
        case ':':
            if (n == u'=') {
                two(":=");
                return t;
            }
            break;
        case '<':
            if (n == u'=')
                two("<=");
            else if (n == u'>')
                two("<>");
            else
                t.text = c;
            return t;
        case '>':
            if (n == u'=')
                two(">=");
            else
                t.text = c;
            return t;
        default:
            break;
        }
        t.type = Tok::Unexpected;
        t.text = c;
        return t;
    }

    Token number()
    {
        const int start = m_at;
        bool point = false;
        while (m_at < m_text.size() && (isDigit(m_text[m_at]) || m_text[m_at] == u'.')) {
            if (m_text[m_at] == u'.') {
                if (point) {
                    // The error points just behind the second point: in "1.2.3" that is position
                    // 4.
                    m_pos = m_at + 1;
                    fail(7);
                }
                point = true;
            }
            ++m_at;
        }
        m_pos = m_at;
        const QByteArray digits = m_text.mid(start, m_at - start).toLatin1();
        Token t;
        t.type = Tok::Number;
        SetEvalNumber(t.value, std::strtold(digits.constData(), nullptr));
        return t;
    }

    // There is no escape character: the text runs to the next quote of the same sort, so an
    // apostrophe can stand inside double quotes and the other way round.
    Token quoted(QChar quote)
    {
        const int start = m_at + 1;
        const qsizetype end = m_text.indexOf(quote, start);
        if (end < 0) {
            m_at = int(m_text.size());
            m_pos = m_at;
            fail(8);
        }
        m_at = int(end) + 1;
        m_pos = m_at;
        // Raised here because SetEvalString would cut the text without a word. The position has
        // already moved behind the closing quote.
        if (end - start > MaxEvalText)
            fail(9);
        const QString body = m_text.mid(start, end - start);
        Token t;
        t.type = Tok::Text;
        // Quotes do not guarantee a text value: '31.12' becomes a date, and adding it to a string
        // then fails with error 5.
        if (const std::optional<double> date = ParseShortDate(body))
            SetEvalDate(t.value, *date);
        else
            SetEvalString(t.value, body);
        return t;
    }

};

// ---------------------------------------------------------------- compiled form

// A text is read once into a flat program of steps in the order the parser
// meets them, each with the position an error at it reports; evaluations
// run the steps. A syntax error becomes the last step, so whatever comes
// before it in the text (calls, assignments, the resolver's questions) runs
// first, and errors come in the order the text is read. An IF's branch not
// taken still runs its steps with the evaluation skipped: its names are
// looked up (an undefined one is an error) but nothing is computed, called
// or assigned.
enum class Op : unsigned char {
    Const,     // push a constant
    Load,      // push a variable's value (also when skipping)
    Store,     // assign the top to a variable, kept on the stack
    Neg,       // the top's sign
    Arith,     // the two on top by + - * /
    Compare,   // the two on top compared
    Call,      // a function of the arguments on top
    IfCond,    // the condition on top decides; a place for the result instead
    IfPart,    // a part starts: skipped unless chosen
    IfPartEnd, // a part's value into the result when it was chosen
    // Restores the skipping that held before the IF and drops its frame; the chosen part's value
    // stays on the stack.
    IfEnd,
    ListItem,  // an item's value becomes the result unless it has none
    Raise,     // a parser error with the step's position
    RaiseRead, // a scanning error with its own message
    End,
};

enum Cmp : unsigned char { CmpEq, CmpNe, CmpLt, CmpLe, CmpGt, CmpGe };

struct Step {
    Op op;
    unsigned char sub = 0; // Arith: the operator; Compare: a Cmp; IfPart: the part
    int pos = 0;
    int arg = 0;   // Const: constant; Load, Store, Call: name; Raise: code
    int count = 0; // Call: arguments
};

// Not changed once compiled, so the cache and several evaluations can share one program. The two
// sizes at the end are the highest levels the compiler counted, which lets the run allocate its
// stacks once and push without checks.
struct Program {
    std::vector<Step> steps;
    std::vector<TEvalValue> constants;
    std::vector<QString> names;
    // Runs parallel to names by index; entries that serve as variables have a place too, which is
    // simply not used.
    std::vector<int> places; // Call names: their place in the table, -1 when none
    QString readError;
    std::size_t stackSize = 0;
    std::size_t ifDepth = 0;
};

class Compiler {
public:
    explicit Compiler(const std::vector<Token> &tokens) : m_tokens(tokens) {}

    Program compile()
    {
        try {
            list();
            put(Op::End);
        } catch (const Stop &) {
            // The error is the last step.
        }
        return std::move(m_program);
    }

private:
    // Unwinds the recursive grammar after an error. It is thrown right after an error step has
    // been added, so the program ends with that step.
    struct Stop {};
    const std::vector<Token> &m_tokens;
    std::size_t m_index = 0;
    int m_pos = 0;
    int m_depth = 0;
    std::size_t m_stack = 0;
    std::size_t m_ifs = 0;
    Program m_program;

    // The step takes the position of the token read last. The returned reference is for filling in
    // sub or count at once, as the next step added may move the vector.
    Step &put(Op op, int arg = 0)
    {
        m_program.steps.push_back(Step{op, 0, m_pos, arg, 0});
        return m_program.steps.back();
    }
    void pushed()
    {
        if (++m_stack > m_program.stackSize)
            m_program.stackSize = m_stack;
    }
    // Each name is stored once, and its index serves loads, stores and calls alike. The function's
    // place is looked up here, so running a call needs no search by name.
    int name(const QString &text)
    {
        for (std::size_t i = 0; i < m_program.names.size(); ++i)
            if (m_program.names[i] == text)
                return int(i);
        m_program.names.push_back(text);
        m_program.places.push_back(FindEvalFunction(text));
        return int(m_program.names.size() - 1);
    }

    [[noreturn]] void fail(int code)
    {
        put(Op::Raise, code);
        throw Stop{};
    }

    const Token &next()
    {
        // A scanning error is reported when the parser consumes the token, not when it peeks at
        // it. That keeps errors in text order.
        const Token &t = m_tokens[m_index];
        if (t.type == Tok::Error) {
            m_pos = t.pos;
            m_program.readError = t.text;
            put(Op::RaiseRead, t.error);
            throw Stop{};
        }
        // End is not consumed, so every level that is still open can meet it and report its own
        // error.
        if (t.type != Tok::End)
            ++m_index;
        m_pos = t.pos;
        return t;
    }

    const Token &peek() const { return m_tokens[m_index]; }

    static bool isOp(const Token &t, const char *op) { return t.type == Tok::Op && t.op == packOp(op); }

    // ---- grammar: each level leaves one value on the stack

    void list()
    {
        // An empty text compiles to End alone and gives a value without a kind. Because the end is
        // tested before each item, a comma after the last item is accepted.
        while (peek().type != Tok::End) {
            item();
            put(Op::ListItem);
            --m_stack;
            const Token &t = next();
            if (t.type == Tok::End)
                break;
            if (!isOp(t, ","))
                fail(1);
        }
    }

    // Every nesting (parentheses, arguments, IF parts) opens an item: bounding
    // them bounds the stack a hostile text can take, here and when it runs.
    struct ItemDepth {
        Compiler &c;
        explicit ItemDepth(Compiler &compiler) : c(compiler)
        {
            // When the constructor throws, the destructor does not run, so the level is taken back
            // here before the error.
            if (++c.m_depth > MaxEvalNesting) {
                --c.m_depth;
                c.fail(16);
            }
        }
        ~ItemDepth() { --c.m_depth; }
        ItemDepth(const ItemDepth &) = delete;
        ItemDepth &operator=(const ItemDepth &) = delete;
    };

    void item()
    {
        const ItemDepth depth(*this);
        const Token &t = peek();
        // Telling an assignment from a read takes two tokens of look-ahead. The value is a
        // comparison, not an item, so "A := B := 1" stops with error 1 at the second sign, while
        // "A := (B := 1)" sets both.
        if (t.type == Tok::Name && m_index + 1 < m_tokens.size() && isOp(m_tokens[m_index + 1], ":=")) {
            next();
            next();
            comparison();
            // Stored after the value has been compiled, and the value remains on the stack, so an
            // assignment can be used as an operand inside brackets.
            put(Op::Store, name(t.text));
            return;
        }
        comparison();
    }

    static int comparisonOf(const Token &t)
    {
        if (t.type != Tok::Op)
            return -1;
        if (isOp(t, "="))
            return CmpEq;
        if (isOp(t, "<>") || isOp(t, "#"))
            return CmpNe;
        if (isOp(t, "<"))
            return CmpLt;
        if (isOp(t, "<="))
            return CmpLe;
        if (isOp(t, ">"))
            return CmpGt;
        if (isOp(t, ">="))
            return CmpGe;
        return -1;
    }

    void comparison()
    {
        sum();
        // Comparisons chain from left to right: "3 > 2 = 1" compares the truth of 3 > 2 with 1 and
        // is true, whereas "3 > 2 > 1" raises error 6 because truths have no order.
        for (;;) {
            const int cmp = comparisonOf(peek());
            if (cmp < 0)
                return;
            next();
            sum();
            put(Op::Compare).sub = uchar(cmp);
            --m_stack;
        }
    }

    void sum()
    {
        // A sign is accepted only at the start of a sum and covers the whole first product:
        // "-2*3+4" is -(2*3)+4, that is -2. "2*-3" is error 3. A leading plus adds no step, so it
        // does not check the kind either.
        const Token &sign = peek();
        const bool minus = isOp(sign, "-");
        if (minus || isOp(sign, "+"))
            next();
        product();
        if (minus)
            put(Op::Neg);
        for (;;) {
            const Token &t = peek();
            if (!isOp(t, "+") && !isOp(t, "-"))
                return;
            next();
            product();
            put(Op::Arith).sub = uchar(t.text[0].unicode());
            --m_stack;
        }
    }

    void product()
    {
        operand();
        // Works from left to right, so 8/4*2 is 4.
        for (;;) {
            const Token &t = peek();
            if (!isOp(t, "*") && !isOp(t, "/"))
                return;
            next();
            operand();
            put(Op::Arith).sub = uchar(t.text[0].unicode());
            --m_stack;
        }
    }

    void operand()
    {
        const Token &t = next();
        switch (t.type) {
        case Tok::End:
            fail(0);
        case Tok::Name:
            put(Op::Load, name(t.text));
            pushed();
            return;
        case Tok::Number:
        case Tok::Text:
            m_program.constants.push_back(t.value);
            put(Op::Const, int(m_program.constants.size() - 1));
            pushed();
            return;
        case Tok::Call:
            call(t.text);
            return;
        case Tok::IfForm:
            ifForm();
            return;
        case Tok::Op:
            if (isOp(t, "(")) {
                // Brackets hold a full item, so they may contain an assignment, and they count
                // towards the nesting limit.
                item();
                if (!isOp(next(), ")"))
                    fail(2);
                return;
            }
            break;
        case Tok::Unexpected:
        case Tok::Error: // raised by next()
            break;
        }
        fail(3);
    }

    void call(const QString &function)
    {
        int count = 0;
        if (isOp(peek(), ")")) {
            next();
        } else {
            for (;;) {
                // Checked before the argument, so a text that breaks off here reports an
                // unexpected end and not the missing variable operand would report.
                if (peek().type == Tok::End)
                    fail(13);
                item();
                ++count;
                const Token &t = next();
                if (isOp(t, ")"))
                    break;
                if (t.type == Tok::End)
                    fail(13);
                if (!isOp(t, ","))
                    fail(1);
                // A comma right before the closing bracket is accepted and adds no argument: F(1,)
                // is called with one.
                if (isOp(peek(), ")")) {
                    next();
                    break;
                }
            }
        }
        put(Op::Call, name(function)).count = count;
        // The arguments leave the stack and the result takes their place: with three arguments the
        // depth falls by three and rises by one.
        m_stack -= std::size_t(count);
        pushed();
    }

    void ifForm()
    {
        if (peek().type == Tok::End)
            fail(13);
        item();
        // The condition's slot turns into the place for the result, so the depth does not change
        // here. Each part then adds one value, which IfPartEnd takes off again.
        put(Op::IfCond);
        if (++m_ifs > m_program.ifDepth)
            m_program.ifDepth = m_ifs;
        // Both parts are required and both are compiled; which one is computed is decided during
        // the run.
        for (int part = 0; part < 2; ++part) {
            if (!isOp(next(), ","))
                fail(1);
            put(Op::IfPart).sub = uchar(part);
            item();
            put(Op::IfPartEnd);
            --m_stack;
        }
        const Token &t = next();
        if (t.type == Tok::End)
            fail(13);
        if (!isOp(t, ")"))
            fail(2);
        put(Op::IfEnd);
        --m_ifs;
    }
};

// The programs of texts, kept for the texts evaluated again and again (the
// markers of every line of a form): a slot by the text's hash in front of a
// table of every text read.
std::shared_ptr<const Program> programOf(const QString &text)
{
    struct Slot {
        QString text;
        std::shared_ptr<const Program> program;
    };
    constexpr std::size_t SlotCount = 64; // the top six bits of a multiplicative hash below
    // Thread-local, like the table behind it, so neither needs a lock.
    thread_local Slot recent[SlotCount];
    thread_local QHash<QString, std::shared_ptr<const Program>> kept;
    // A marker's text is lent from its template, at the same place for
    // every line: the place chooses the slot (no hash of the characters),
    // the characters decide.
    const quintptr at = reinterpret_cast<quintptr>(text.constData());
    // Shifting the 64-bit product right by 58 leaves six bits, an index from 0 to 63 that matches
    // SlotCount. Two texts in the same slot merely replace each other; the table still has both
    // programs.
    Slot &slot = recent[((quint64(at) + quint64(text.size())) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (slot.program && slot.text == text)
        return slot.program;
    std::shared_ptr<const Program> program;
    if (const auto it = kept.constFind(text); it != kept.cend()) {
        program = *it;
    } else {
        // The text may lend its characters only for this call.
        const QString owned(text.constData(), text.size());
        const std::vector<Token> tokens = Scanner(owned).tokens();
        program = std::make_shared<const Program>(Compiler(tokens).compile());
        // At 1024 texts the whole table is dropped instead of single entries. Programs in use
        // survive, since the slots and the running evaluations hold their own references.
        if (kept.size() >= 1024)
            kept.clear();
        kept.insert(owned, program);
    }
    // The slot takes the table's owned key, not the argument, whose characters may be borrowed
    // from a template that is about to change.
    slot.text = kept.constFind(text).key();
    slot.program = program;
    return program;
}

// One run of one text. It holds shared references to its program and hooks, so a nested evaluation
// that clears the cache or sets new hooks does not pull them away. Nested runs on a thread must
// end in reverse order, because each restores the position pointer of the run around it.
class Evaluation {
public:
    Evaluation(const QString &text, const EvalVariableResolver &resolver)
        : m_program(programOf(text)), m_vars(resolver), m_hooks(EvalHooksInForce()), m_outer(runningPosition)
    {
        runningPosition = &m_pos;
    }
    ~Evaluation() { runningPosition = m_outer; }
    Evaluation(const Evaluation &) = delete;
    Evaluation &operator=(const Evaluation &) = delete;

    TEvalValue run()
    {
        // Called before the first step, so the hook can add suppliers or variables the text will
        // read. The done hook below sees the final variables and is not reached when a step
        // throws.
        if (m_hooks->varsCreated)
            m_hooks->varsCreated(m_vars);
        TEvalValue result = execute();
        if (m_hooks->done)
            m_hooks->done(m_vars);
        return result;
    }

private:
    const std::shared_ptr<const Program> m_program;
    int m_pos = 0; // reported position
    CLocalVars m_vars;
    const std::shared_ptr<const EvalHooks> m_hooks;
    const int *m_outer;

    struct IfFrame {
        bool saved; // skipping before the IF
        bool take;  // the first part is chosen
    };

    [[noreturn]] void fail(int code) { raiseAt(code, m_pos); }

    TEvalValue execute()
    {
        const Program &p = *m_program;
        const QString *names = p.names.data();
        // Most texts need a few places: on the C++ stack unless there are many.
        TEvalValue nearValues[8];
        std::unique_ptr<TEvalValue[]> farValues;
        // Sized from the depth the compiler counted; the steps below do not check for overflow, so
        // the compiler's count and the stack effect of each step must be kept in agreement.
        if (p.stackSize > std::size(nearValues))
            farValues.reset(new TEvalValue[p.stackSize]);
        TEvalValue *const values = farValues ? farValues.get() : nearValues;
        TEvalValue *top = values - 1; // the value on top
        // IFs nest a few deep: their frames on the C++ stack unless there are many.
        IfFrame nearFrames[16];
        std::unique_ptr<IfFrame[]> farFrames;
        if (p.ifDepth > std::size(nearFrames))
            farFrames.reset(new IfFrame[p.ifDepth]);
        IfFrame *const frames = farFrames ? farFrames.get() : nearFrames;
        IfFrame *frame = frames - 1;
        bool skip = false;
        TEvalValue result;
        // No bound is needed: a program ends with End, Raise or RaiseRead, and each of these
        // leaves the loop.
        for (const Step *s = p.steps.data();; ++s) {
            // Set before the step runs, because runningPosition points at this member and a
            // routine that fails reads its place from it.
            m_pos = s->pos;
            switch (s->op) {
            case Op::Const:
                *++top = p.constants[std::size_t(s->arg)];
                break;
            case Op::Load:
                *++top = m_vars.Get(names[s->arg]);
                break;
            case Op::Store:
                if (!skip)
                    m_vars.GetOrAdd(names[s->arg]) = *top;
                break;
            case Op::Neg:
                if (!skip) {
                    if (top->kind != ekNumber)
                        fail(6);
                    top->number = -top->number;
                }
                break;
            case Op::Arith:
                // While skipping, the left value simply stays as a placeholder. The stack has to
                // move exactly as in a computed run, or the steps after the IF would find the
                // wrong values.
                --top;
                if (!skip)
                    *top = arithmetic(top[0], s->sub, top[1]);
                break;
            case Op::Compare:
                --top;
                if (!skip)
                    *top = EvalBoolean(compare(top[0], Cmp(s->sub), top[1]));
                break;
            case Op::Call: {
                // The deepest argument. Without arguments this is one above the top, and the top
                // then stays where it was.
                TEvalValue *const first = top - s->count + 1;
                top = first - 1;
                if (skip) {
                    *++top = TEvalValue();
                    break;
                }
                TEvalArgs args;
                args.args.reserve(s->count);
                for (int i = 0; i < s->count; ++i)
                    args.args.append(std::move(first[i]));
                callAt(*m_hooks, names[s->arg], p.places[std::size_t(s->arg)], args);
                *++top = std::move(args.result);
                break;
            }
            case Op::IfCond: {
                bool take = true;
                // Inside a branch that is being skipped the condition was not computed, so its
                // kind is not checked. The choice made here then has no effect, because the saved
                // flag keeps both parts skipped.
                if (!skip) {
                    if (top->kind != ekBoolean)
                        fail(12);
                    take = top->flag;
                }
                *++frame = IfFrame{skip, take};
                *top = TEvalValue();
                break;
            }
            case Op::IfPart:
                // With a true condition part 0 runs and part 1 is skipped, and the other way round
                // with a false one. An outer skip overrides both.
                skip = frame->saved || !(s->sub == 0 ? frame->take : !frame->take);
                break;
            case Op::IfPartEnd:
                --top;
                // The slot just popped still holds the part's value. This has to come before skip
                // is restored, as skip still says whether this part was the chosen one.
                if (!skip)
                    *top = std::move(top[1]);
                skip = frame->saved;
                break;
            case Op::IfEnd:
                skip = frame->saved;
                --frame;
                break;
            case Op::ListItem:
                // The last item that has a value gives the result: "A := 1, A + 1" yields 2. An
                // item without a value leaves the earlier result in place.
                if (top->kind != ekNone)
                    result = std::move(*top);
                --top;
                break;
            case Op::Raise:
                fail(s->arg);
            case Op::RaiseRead:
                // The message was completed during scanning, so it is passed on as it stands and
                // not built again from the code.
                throw CSyntaxError(s->arg, p.readError, s->pos);
            case Op::End:
                return result;
            }
        }
    }

    bool compare(const TEvalValue &l, Cmp op, const TEvalValue &r)
    {
        const bool equality = op == CmpEq || op == CmpNe;
        const bool negate = op == CmpNe;
        auto ordered = [&](auto a, auto b) {
            switch (op) {
            case CmpEq: return a == b;
            case CmpNe: return a != b;
            case CmpLt: return a < b;
            case CmpLe: return a <= b;
            case CmpGt: return a > b;
            case CmpGe: break;
            }
            return a >= b;
        };
        // Numbers and dates are the kinds that have an order. They are compared exactly, without a
        // tolerance.
        if (l.kind == ekNumber && r.kind == ekNumber)
            return ordered(l.number, r.number);
        if (l.kind == ekDate && r.kind == ekDate)
            return ordered(l.date, r.date);
        // A truth on the left accepts any kind on the right and converts it, so ".T. = 5", with a
        // truth variable on the left, holds. The reverse, a number on the left and a truth on the
        // right, is error 5.
        if (l.kind == ekBoolean) {
            if (!equality)
                fail(6);
            return (l.flag == GetEvalBoolean(r)) != negate;
        }
        if (l.kind != r.kind)
            fail(5);
        if (l.kind == ekString) {
            if (!equality)
                fail(6);
            return (l.text == r.text) != negate;
        }
        fail(6);
    }

    TEvalValue arithmetic(const TEvalValue &l, unsigned char op, const TEvalValue &r)
    {
        // Nothing is converted: a number plus a text is error 5. With equal kinds, an operator the
        // kind does not support is error 6, which covers all arithmetic on dates and on empty
        // values.
        if (l.kind != r.kind)
            fail(5);
        switch (l.kind) {
        case ekNumber:
            if (op == '+')
                return EvalNumber(l.number + r.number);
            if (op == '-')
                return EvalNumber(l.number - r.number);
            if (op == '*')
                return EvalNumber(l.number * r.number);
            if (r.number == 0)
                fail(14);
            return EvalNumber(l.number / r.number);
        case ekString:
            if (op == '+')
                return EvalString(l.text + r.text);
            break;
        case ekBoolean:
            // For truths + means "or" and * means "and". Both operands have been computed by then,
            // so there is no short cut.
            if (op == '+')
                return EvalBoolean(l.flag || r.flag);
            if (op == '*')
                return EvalBoolean(l.flag && r.flag);
            break;
        case ekDate:
        case ekNone:
            break;
        }
        fail(6);
    }
};
} // namespace

// Variables live for this one call; whatever should outlast it has to be collected by the done
// hook. Errors of the text and of the functions it calls come out as exceptions.
TEvalValue EvaluateExpression(const QString &text, const EvalVariableResolver &resolver)
{
    Evaluation evaluation(text, resolver);
    return evaluation.run();
}

// ---------------------------------------------------------------- templates

bool SplitTemplateText(const QString &text, QString &before, QString &after, QString &expression)
{
    const qsizetype open = text.indexOf(QLatin1String("<<"));
    const qsizetype close = text.indexOf(QLatin1String(">>"));
    // Both marks are the first of their sort in the text, so a ">>" ahead of the "<<" counts as no
    // marker. In "a<<B>>c" they stand at 1 and 4, giving "a", "B" and "c". For "<<>>" the parts
    // around it are still filled in, but the result is false.
    if (open < 0 || close < open + 2) {
        before.clear();
        after.clear();
        expression.clear();
        return false;
    }
    before = text.left(open);
    expression = text.mid(open + 2, close - open - 2);
    after = text.mid(close + 2);
    return !expression.isEmpty();
}

namespace {

// Where Mark's character first stands twice in Text (text.indexOf("<<")),
// or -1: the character is looked for by Qt's vector search, most texts
// having one or none of it.
qsizetype findDoubled(QStringView text, char16_t mark)
{
    // In "a<b<<c" the search passes the single mark at 1 and returns 3. The bound on at + 1 keeps
    // the look at the next character inside the text.
    for (qsizetype at = text.indexOf(QChar(mark)); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QChar(mark), at + 1))
        if (text[at + 1] == QChar(mark))
            return at;
    return -1;
}

} // namespace

void ExpandTemplateText(QString &text, const EvalVariableResolver &resolver, const std::function<void()> &onMarker)
{
    int expansions = 0;
    // Each round starts again from the beginning of the text, so markers that a value brings in
    // are expanded too.
    for (;;) {
        // SplitTemplateText's marker, without copying the text around it.
        const qsizetype open = findDoubled(text, u'<');
        if (open < 0)
            return;
        const qsizetype close = findDoubled(text, u'>');
        // One test covers a missing ">>" (-1), one that stands before the marker, and an empty
        // marker. The text is then left as it is, including any markers further on.
        if (close <= open + 2)
            return;
        if (onMarker)
            onMarker();
        // The marker's text lent from the text, kept alive for the evaluation.
        const QString whole = text;
        const QString expression = QString::fromRawData(whole.constData() + open + 2, close - open - 2);
        const QString value = GetEvalString(EvaluateExpression(expression, resolver));
        QString expanded;
        if (open == 0 && close + 2 == text.size()) {
            expanded = value;
        } else {
            // The final length is known: the old one less the marker with its four signs, plus the
            // value.
            expanded.reserve(text.size() - (close + 2 - open) + value.size());
            expanded.append(QStringView(text).left(open)).append(value).append(QStringView(text).mid(close + 2));
        }
        // A value that brings its own marker back would never end.
        if (expanded == text || ++expansions > MaxTemplateExpansions)
            throw CSyntaxError(15, QStringLiteral("Выражение <<%1>> раскрывается бесконечно").arg(expression));
        // Replaced only after the marker has been evaluated, so when one fails the text keeps that
        // marker and the expansions made before it.
        text = std::move(expanded);
    }
}

} // namespace mrl::eval
