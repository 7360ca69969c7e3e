#include "client/ScriptHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

constexpr const char *ScriptHostProperty = "marelScriptHost";

} // namespace

// Named, not anonymous: ScriptHost::Private, which has external linkage,
// holds one.
namespace script_host {

// Interrupts the engine when one entry into script code runs too long.
// Arming costs two atomic stores: the thread looks at the deadline a few
// times a second instead of being woken for every call of an event.
class ScriptWatchdog {
public:
    explicit ScriptWatchdog(QJSEngine *engine) : m_engine(engine), m_thread([this] { run(); }) {}
    ~ScriptWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void arm(int milliseconds)
    {
        m_fired.store(false);
        m_deadline.store((std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds))
                             .time_since_epoch()
                             .count());
        m_armed.store(true);
    }
    // True when the watchdog interrupted the engine since arm().
    bool disarm()
    {
        m_armed.store(false);
        return m_fired.exchange(false);
    }

private:
    static constexpr std::chrono::milliseconds Poll{20};

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            m_wake.wait_for(lock, Poll);
            if (m_quit || !m_armed.load())
                continue;
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            if (now >= m_deadline.load() && m_armed.exchange(false)) {
                m_fired.store(true);
                m_engine->setInterrupted(true); // thread safe by its contract
            }
        }
    }

    QJSEngine *m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<std::chrono::steady_clock::rep> m_deadline{0};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_fired{false};
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace script_host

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
    int timeout = DefaultTimeoutMs;
    QString reportFolder;
    std::unique_ptr<QJSEngine> engine;
    std::unique_ptr<ScriptWatchdog> watchdog;
    std::vector<std::unique_ptr<QObject>> owned;
    QHash<QString, QPointer<QObject>> objects;
    QStringList codeLines;
    int depth = 0;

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
        if (info.line > 0 && info.line <= codeLines.size())
            info.sourceLine = codeLines.at(info.line - 1).trimmed();
        return info;
    }

    // Runs one entry into script code under the watchdog.
    template <typename Run>
    QJSValue guarded(Run run)
    {
        if (!engine)
            return QJSValue(QJSValue::UndefinedValue);
        const bool outer = depth == 0;
        if (outer)
            watchdog->arm(timeout);
        ++depth;
        QJSValue result;
        bool fired = false;
        try {
            result = run();
        } catch (...) {
            --depth;
            if (outer)
                fired = watchdog->disarm();
            engine->setInterrupted(false);
            throw;
        }
        --depth;
        if (outer)
            fired = watchdog->disarm();
        if (fired || engine->isInterrupted()) {
            engine->setInterrupted(false);
            if (outer) {
                ScriptErrorInfo info;
                info.code = ScriptTimeoutError;
                info.source = source;
                info.description = QStringLiteral("Скрипт выполнялся дольше %1 с и прерван").arg(timeout / 1000.0);
                closeEngine();
                throw ScriptError(info);
            }
        }
        if (result.isError()) {
            const QString name = result.property(QStringLiteral("name")).toString();
            const ScriptErrorInfo info =
                errorOf(result, name == QLatin1String("SyntaxError") ? ScriptSyntaxError : ScriptRuntimeError);
            if (outer)
                closeEngine();
            throw ScriptError(info);
        }
        return result;
    }

    void closeEngine()
    {
        if (!engine)
            return;
        engine->collectGarbage();
        watchdog.reset();
        engine.reset();
        owned.clear();
        objects.clear();
    }
};

ScriptHost::ScriptHost(QString source) : d(std::make_unique<Private>())
{
    d->source = std::move(source);
    d->engine = std::make_unique<QJSEngine>();
    // objects handed to the script find their host through the engine
    d->engine->setProperty(ScriptHostProperty, QVariant::fromValue(static_cast<void *>(this)));
    d->watchdog = std::make_unique<ScriptWatchdog>(d->engine.get());
}

ScriptHost::~ScriptHost() { stop(); }

void ScriptHost::setTimeout(int milliseconds) { d->timeout = std::max(1, milliseconds); }
int ScriptHost::timeout() const { return d->timeout; }
void ScriptHost::setReportFolder(const QString &folder) { d->reportFolder = folder; }
QString ScriptHost::reportFolder() const { return d->reportFolder; }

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
    if (resolved.isEmpty() || !resolved.startsWith(folder + u'/'))
        throw refuse();
    return resolved;
}

void ScriptHost::addObject(const QString &name, QObject *object)
{
    if (name.isEmpty() || !object || !d->engine)
        return;
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    d->objects.insert(name, object);
    d->engine->globalObject().setProperty(name, d->engine->newQObject(object));
}

void ScriptHost::addOwnedObject(const QString &name, std::unique_ptr<QObject> object)
{
    if (name.isEmpty() || !object || !d->engine)
        return;
    addObject(name, object.get());
    d->owned.push_back(std::move(object));
}

bool ScriptHost::hasObject(const QString &name) const { return d->objects.contains(name); }

void ScriptHost::load(const QString &code)
{
    if (!d->engine)
        return;
    d->codeLines = code.split(u'\n');
    d->guarded([&] { return d->engine->evaluate(code, d->source, 1); });
}

bool ScriptHost::isRunning() const { return d->engine != nullptr; }

QJSValue ScriptHost::call(const QJSValue &function, const QJSValueList &args)
{
    if (!d->engine || !function.isCallable())
        return QJSValue(QJSValue::UndefinedValue);
    return d->guarded([&] { return function.call(args); });
}

QJSValue ScriptHost::global(const QString &name) const
{
    if (!d->engine)
        return QJSValue(QJSValue::UndefinedValue);
    return d->engine->globalObject().property(name);
}

QJSValue ScriptHost::callGlobal(const QString &name, const QJSValueList &args) { return call(global(name), args); }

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
    for (auto &[name, object] : scriptNamedItemsHook()())
        host.addOwnedObject(name, std::move(object));
}

} // namespace tvrx
