/*
 * Runs the script of one form in its own QJSEngine and stops it when it takes too much time or
 * memory. load() and call() both enter script code through Private::guarded(), which asks the
 * pulse, arms the watchdog, runs the entry and turns a script error into ScriptError. The watchdog
 * is a second thread that polls the deadline and the resident memory and interrupts the engine
 * from outside. An error or interruption in an outermost entry closes the engine, and from then on
 * the methods that need it answer undefined or do nothing.
 */
#include "client/ScriptHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QJSManagedValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tvrx {

bool IsScriptLanguageSupported(const QString &language)
{
    const QString l = language.trimmed();
    return l.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0
           || l.compare(QLatin1String("JavaScript"), Qt::CaseInsensitive) == 0;
}

void CheckScriptLanguage(const QString &language, const QString &form)
{
    if (IsScriptLanguageSupported(language))
        return;
    // Both names go into one arg() call, which replaces %1 and %2 together, so a form name that
    // itself contains "%2" stays as it is.
    throw mrl::Error(QStringLiteral("Печатная форма \"%1\": язык скрипта \"%2\" не поддерживается. "
                                    "Скрипты пишутся на JScript (JavaScript); форму нужно переписать.")
                         .arg(form, language.trimmed().isEmpty() ? QStringLiteral("(не указан)") : language.trimmed()));
}

QString ScriptErrorText(const ScriptErrorInfo &info)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Ошибка %1").arg(info.code) + crlf + QStringLiteral("Source \"%1\"").arg(info.source) + crlf
           + QStringLiteral("Description \"%1\"").arg(info.description) + crlf
           + QStringLiteral("Source line \"%1\"").arg(info.sourceLine) + crlf
           + QStringLiteral("Line number %1, CharPos %2").arg(info.line).arg(info.position);
}

namespace {

// Dynamic property of the engine that holds the address of its host; the constructor writes it and
// of() reads it. The host cannot be copied or moved, so the address holds for its whole life.
constexpr const char *ScriptHostProperty = "marelScriptHost";

} // namespace

// Named, not anonymous: ScriptHost::Private, which has external linkage,
// holds one.
namespace script_host {

// The program's resident memory in KB (0 when the system does not say).
// Read without allocating: the watchdog's thread calls it.
long residentKb()
{
    // statm counts in pages and its second number is the resident set: 25600 pages of 4 KB give
    // 102400 KB.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    if (std::sscanf(text, "%lu %lu", &size, &resident) != 2)
        return 0;
    static const long pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
    return long(resident) * pageKb;
}

// Interrupts the engine when one entry into script code runs too long or
// the program's memory passes the ceiling while it runs. Arming costs a few
// atomic stores: the thread looks at the deadline and the memory a few
// times a second instead of being woken for every call of an event.
class ScriptWatchdog {
public:
    enum class Fired { None, Time, Memory };

    explicit ScriptWatchdog(QJSEngine *engine) : m_engine(engine), m_thread([this] { run(); }) {}
    ~ScriptWatchdog()
    {
        {
            // run() holds this mutex except while it waits, so m_quit needs no atomic of its own
            // and the notification cannot fall between its test and the wait.
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Resident memory (KB) beyond which script code is interrupted; 0: none.
    void setMemoryCeiling(long kb) { m_ceilingKb.store(kb); }

    void arm(std::chrono::milliseconds budget)
    {
        // m_armed is set last: a thread that sees it set also sees the new deadline and the
        // cleared reason.
        m_fired.store(Fired::None);
        m_deadline.store((std::chrono::steady_clock::now() + budget).time_since_epoch().count());
        m_armed.store(true);
    }
    // What interrupted the engine since arm().
    Fired disarm()
    {
        m_armed.store(false);
        return m_fired.exchange(Fired::None);
    }

private:
    // An overrun is noticed at the next look, so a budget of 10000 ms may run about 20 ms over.
    static constexpr std::chrono::milliseconds Poll{20};

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            m_wake.wait_for(lock, Poll);
            if (m_quit || !m_armed.load())
                continue;
            Fired why = Fired::None;
            const long ceiling = m_ceilingKb.load();
            if (ceiling > 0 && residentKb() > ceiling)
                why = Fired::Memory;
            else if (std::chrono::steady_clock::now().time_since_epoch().count() >= m_deadline.load())
                why = Fired::Time;
            if (why != Fired::None && m_armed.exchange(false)) {
                m_fired.store(why);
                m_engine->setInterrupted(true); // thread safe by its contract
            }
        }
    }

    QJSEngine *m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<std::chrono::steady_clock::rep> m_deadline{0};
    std::atomic<long> m_ceilingKb{0};
    std::atomic<bool> m_armed{false};
    std::atomic<Fired> m_fired{Fired::None};
    bool m_quit = false;
    // Declared last: run() starts in the constructor and needs the members above to be initialised
    // already.
    std::thread m_thread;
};

} // namespace script_host

using script_host::residentKb;
using script_host::ScriptWatchdog;

namespace {

ScriptNamedItemsHook &scriptNamedItemsHook()
{
    static ScriptNamedItemsHook hook;
    return hook;
}

} // namespace

struct ScriptHost::Private {
    QString source;
    ScriptLimits limits;
    // Taken before the engine is made, so the engine's own memory counts as growth.
    long startKb = residentKb(); // the program's memory when the host was made
    std::chrono::steady_clock::duration spent{}; // in script code so far
    ScriptPulse pulse;
    QString reportFolder;
    std::unique_ptr<QJSEngine> engine;
    // Held while the engine lives: the engine keeps its handles to values
    // on pages it maps and unmaps as they fill and empty, and a handle made
    // and dropped on an otherwise empty page costs a mapping each time.
    QJSValue globalObject;
    std::unique_ptr<ScriptWatchdog> watchdog;
    std::vector<std::unique_ptr<QObject>> owned;
    QHash<QString, QPointer<QObject>> objects;
    QHash<QString, QJSValue> made; // madeOnce()
    QStringList codeLines;
    // Entries into script code now on the stack: above 1 when a C++ object called by the script
    // enters it again.
    int depth = 0;

    void applyMemoryLimit()
    {
        // With 200000 KB at the start and memoryMb 1024 the ceiling is 200000 + 1048576 = 1248576
        // KB. An unknown start value (0) gives no ceiling, as growth could not be told from what
        // was there before.
        if (watchdog)
            watchdog->setMemoryCeiling(limits.memoryMb > 0 && startKb > 0 ? startKb + long(limits.memoryMb) * 1024 : 0);
    }

    ScriptErrorInfo errorOf(const QJSValue &error, int code) const
    {
        ScriptErrorInfo info;
        info.code = code;
        info.source = source;
        info.description = error.property(QStringLiteral("message")).toString();
        if (info.description.isEmpty())
            info.description = error.toString();
        const QString name = error.property(QStringLiteral("name")).toString();
        if (code != ScriptTimeoutError && !name.isEmpty() && !info.description.startsWith(name))
            info.description = name + QStringLiteral(": ") + info.description;
        info.line = error.property(QStringLiteral("lineNumber")).toInt();
        // Engine lines count from 1 and codeLines from 0. Trimming also drops the CR that
        // splitting at LF leaves.
        if (info.line > 0 && info.line <= codeLines.size())
            info.sourceLine = codeLines.at(info.line - 1).trimmed();
        return info;
    }

    // A value the script threw and did not catch; Line from the engine's
    // stack when it gave one.
    ScriptErrorInfo thrownOf(const QJSValue &thrown, int line) const
    {
        // An Error object brings its own message and line. Anything else, as in throw "no data",
        // gets ScriptUncaughtError and the line passed in, which is 0 when unknown.
        if (thrown.isError())
            return errorOf(thrown, thrown.property(QStringLiteral("name")).toString() == QLatin1String("SyntaxError")
                                       ? ScriptSyntaxError
                                       : ScriptRuntimeError);
        ScriptErrorInfo info;
        info.code = ScriptUncaughtError;
        info.source = source;
        info.description = QStringLiteral("Исключение не перехвачено: %1").arg(thrown.toString());
        info.line = line;
        if (info.line > 0 && info.line <= codeLines.size())
            info.sourceLine = codeLines.at(info.line - 1).trimmed();
        return info;
    }

    // For the host's own stops, where the script threw nothing. The engine closes before the
    // throw, so a handler of the error already finds isRunning() false.
    [[noreturn]] void fail(int code, const QString &description)
    {
        ScriptErrorInfo info;
        info.code = code;
        info.source = source;
        info.description = description;
        closeEngine();
        throw ScriptError(info);
    }

    // Runs one entry into script code under the watchdog. Run answers the
    // value and whether it was thrown (with the line, when known).
    template <typename Run>
    QJSValue guarded(Run run)
    {
        if (!engine)
            return QJSValue(QJSValue::UndefinedValue);
        // Pulse, budget and time spent belong to the outermost entry; an entry made from inside
        // running script code uses up the outer budget.
        const bool outer = depth == 0;
        bool totalBound = false;
        const auto started = std::chrono::steady_clock::now();
        if (outer) {
            if (pulse && !pulse())
                fail(ScriptStoppedError, QStringLiteral("Выполнение скрипта прервано пользователем"));
            using std::chrono::milliseconds;
            milliseconds budget = limits.eventMs > 0 ? milliseconds(limits.eventMs) : std::chrono::hours(24 * 365);
            if (limits.totalMs > 0) {
                // With totalMs 300000 and 295000 ms spent, 5000 ms are left: less than an eventMs
                // of 10000, so the total sets the deadline and the message will name it. A total
                // already used up gives a budget of 0, and the watchdog's next look interrupts the
                // script.
                const auto left = milliseconds(limits.totalMs) - std::chrono::duration_cast<milliseconds>(spent);
                if (left <= budget) {
                    budget = std::max(left, milliseconds(0));
                    totalBound = true;
                }
            }
            watchdog->arm(budget);
        }
        ++depth;
        Outcome outcome;
        ScriptWatchdog::Fired fired = ScriptWatchdog::Fired::None;
        const auto finish = [&] {
            --depth;
            if (outer) {
                fired = watchdog->disarm();
                spent += std::chrono::steady_clock::now() - started;
            }
        };
        try {
            outcome = run();
        } catch (...) {
            finish();
            // The flag outlives the entry it stopped; left set, it would stop the next one too.
            engine->setInterrupted(false);
            throw;
        }
        finish();
        if (fired != ScriptWatchdog::Fired::None || engine->isInterrupted()) {
            engine->setInterrupted(false);
            if (engine->hasError())
                engine->catchError();
            if (outer) {
                if (fired == ScriptWatchdog::Fired::Memory)
                    fail(ScriptMemoryError, QStringLiteral("Скрипт занял больше %1 МБ памяти и прерван").arg(limits.memoryMb));
                if (totalBound)
                    fail(ScriptTimeoutError, QStringLiteral("Скрипты печати выполнялись в сумме дольше %1 с и прерваны")
                                                 .arg(limits.totalMs / 1000.0));
                fail(ScriptTimeoutError,
                     QStringLiteral("Скрипт выполнялся дольше %1 с и прерван").arg(limits.eventMs / 1000.0));
            }
        }
        // evaluate() returns a thrown Error as its value, so an Error value counts as a failure
        // even without the thrown flag. This also holds for a function that merely returns one.
        if (outcome.thrown || outcome.value.isError()) {
            // Read before the engine closes, because the thrown value belongs to it.
            const ScriptErrorInfo info = thrownOf(outcome.value, outcome.line);
            // A nested entry leaves the engine open, since the outer entry is still running in it.
            if (outer)
                closeEngine();
            throw ScriptError(info);
        }
        return outcome.value;
    }

    struct Outcome {
        QJSValue value;
        bool thrown = false;
        int line = 0;
    };

    void closeEngine()
    {
        if (!engine)
            return;
        // The engine's end frees what the script made; no collection before it.
        made.clear();
        globalObject = QJSValue();
        // Joins the thread, which holds a plain pointer to the engine, before the engine is
        // deleted.
        watchdog.reset();
        engine.reset();
        // Freed after the engine, whose wrappers point at these objects.
        owned.clear();
        objects.clear();
    }
};

ScriptHost::ScriptHost(QString source) : d(std::make_unique<Private>())
{
    d->source = std::move(source);
    d->engine = std::make_unique<QJSEngine>();
    d->globalObject = d->engine->globalObject();
    // objects handed to the script find their host through the engine
    d->engine->setProperty(ScriptHostProperty, QVariant::fromValue(static_cast<void *>(this)));
    d->watchdog = std::make_unique<ScriptWatchdog>(d->engine.get());
    d->applyMemoryLimit();
}

ScriptHost::~ScriptHost() { stop(); }

// Values below 1 become 1 ms, so unlike setLimits() this cannot switch the limit off. A change
// takes effect at the next outermost entry.
void ScriptHost::setTimeout(int milliseconds) { d->limits.eventMs = std::max(1, milliseconds); }
int ScriptHost::timeout() const { return d->limits.eventMs; }
void ScriptHost::setLimits(const ScriptLimits &limits)
{
    d->limits = limits;
    // The memory ceiling changes at once, also for a script already running; the time limits are
    // read when an outermost entry begins.
    d->applyMemoryLimit();
}
ScriptLimits ScriptHost::limits() const { return d->limits; }
void ScriptHost::setPulse(ScriptPulse pulse) { d->pulse = std::move(pulse); }
void ScriptHost::setReportFolder(const QString &folder) { d->reportFolder = folder; }
QString ScriptHost::reportFolder() const { return d->reportFolder; }

// In the folder /srv/reports the path "img\logo.png" becomes /srv/reports/img/logo.png, while
// "..\x.png" resolves to /srv/x.png and is refused.
QString ScriptHost::checkedReportPath(const QString &path) const
{
    const auto refuse = [&path] {
        return mrl::Error(QStringLiteral("Файл \"%1\" лежит вне папки отчетов; скрипт может открывать только её файлы")
                              .arg(path));
    };
    if (d->reportFolder.isEmpty() || path.trimmed().isEmpty())
        throw refuse();
    const QString folder = QFileInfo(d->reportFolder).canonicalFilePath();
    if (folder.isEmpty())
        throw refuse();
    QString wanted = QDir::fromNativeSeparators(QString(path).replace(u'\\', u'/'));
    if (QFileInfo(wanted).isRelative())
        wanted = QDir(folder).filePath(wanted);
    const QString resolved = QFileInfo(wanted).canonicalFilePath();
    // A file that does not exist resolves to an empty path and is refused too. The added slash
    // keeps /srv/reports2/a.png from counting as inside /srv/reports.
    if (resolved.isEmpty() || !resolved.startsWith(folder + u'/'))
        throw refuse();
    return resolved;
}

void ScriptHost::addObject(const QString &name, QObject *object)
{
    if (name.isEmpty() || !object || !d->engine)
        return;
    // Without this the engine's garbage collector could delete an object that has no parent.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    d->objects.insert(name, object);
    d->globalObject.setProperty(name, d->engine->newQObject(object));
}

void ScriptHost::addOwnedObject(const QString &name, std::unique_ptr<QObject> object)
{
    if (name.isEmpty() || !object || !d->engine)
        return;
    addObject(name, object.get());
    // The object stays here until closeEngine(), even if its name is given to another one
    // meanwhile.
    d->owned.push_back(std::move(object));
}

// Goes by the name alone, so it stays true for an object its owner has deleted, until the engine
// closes.
bool ScriptHost::hasObject(const QString &name) const { return d->objects.contains(name); }

void ScriptHost::load(const QString &code)
{
    if (!d->engine)
        return;
    d->codeLines = code.split(u'\n');
    d->guarded([&] {
        // A throw at the top level leaves the engine's stack ("function:line:column:file").
        QStringList stack;
        Private::Outcome o;
        o.value = d->engine->evaluate(code, d->source, 1, &stack);
        o.thrown = !stack.isEmpty();
        // Part 1, counted from 0, of the first stack entry is the line: "f:12:5:Invoice" gives 12.
        o.line = o.thrown ? stack.constFirst().section(u':', 1, 1).toInt() : 0;
        return o;
    });
}

bool ScriptHost::isRunning() const { return d->engine != nullptr; }

QJSValue ScriptHost::call(const QJSValue &function, const QJSValueList &args)
{
    if (!d->engine || !function.isCallable())
        return QJSValue(QJSValue::UndefinedValue);
    return d->guarded([&] {
        // A managed call leaves what the script threw in the engine, where
        // a plain one would hand it back as if it were the answer.
        Private::Outcome o;
        o.value = QJSManagedValue(function, d->engine.get()).call(args);
        if (d->engine->hasError()) {
            o.value = d->engine->catchError();
            o.thrown = true;
        }
        return o;
    });
}

QJSValue ScriptHost::global(const QString &name) const
{
    if (!d->engine)
        return QJSValue(QJSValue::UndefinedValue);
    return d->globalObject.property(name);
}

QJSValue ScriptHost::callGlobal(const QString &name, const QJSValueList &args) { return call(global(name), args); }

// Keyed by the whole text of Code. It does not go through guarded(), so no pulse is asked and no
// budget set for it.
QJSValue ScriptHost::madeOnce(const QString &code)
{
    if (!d->engine)
        return QJSValue(QJSValue::UndefinedValue);
    auto found = d->made.constFind(code);
    if (found == d->made.cend())
        found = d->made.insert(code, d->engine->evaluate(code));
    return *found;
}

QJSValue ScriptHost::toScript(QObject *object)
{
    if (!d->engine || !object)
        return QJSValue(QJSValue::NullValue);
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return d->engine->newQObject(object);
}

QJSValue ScriptHost::toScript(const QVariant &value)
{
    if (!d->engine)
        return QJSValue(QJSValue::UndefinedValue);
    // An invalid variant becomes undefined and a valid null one becomes null; fromScript() maps
    // them back the same way.
    if (!value.isValid() || value.isNull())
        return QJSValue(value.isValid() ? QJSValue::NullValue : QJSValue::UndefinedValue);
    return d->engine->toScriptValue(value);
}

QVariant ScriptHost::fromScript(const QJSValue &value) const
{
    if (value.isUndefined())
        return {};
    if (value.isNull())
        return QVariant::fromValue(nullptr);
    if (value.isDate())
        return value.toDateTime();
    return value.toVariant();
}

bool ScriptHost::answerBool(const QJSValue &value)
{
    if (value.isUndefined() || value.isNull())
        return false;
    return value.toBool();
}

QString ScriptHost::answerText(const QJSValue &value)
{
    // Without this test the texts would be "undefined" and "null".
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toString();
}

void ScriptHost::stop() { d->closeEngine(); }

QJSEngine *ScriptHost::engine() const { return d->engine.get(); }

ScriptHost *ScriptHost::of(const QJSEngine *engine)
{
    return engine ? static_cast<ScriptHost *>(engine->property(ScriptHostProperty).value<void *>()) : nullptr;
}

void SetScriptNamedItemsHook(ScriptNamedItemsHook hook) { scriptNamedItemsHook() = std::move(hook); }

void AddScriptNamedItems(ScriptHost &host)
{
    if (!scriptNamedItemsHook())
        return;
    // The hook is called anew for each host and its objects move into that host, which frees them
    // at stop().
    for (auto &[name, object] : scriptNamedItemsHook()())
        host.addOwnedObject(name, std::move(object));
}

} // namespace tvrx
