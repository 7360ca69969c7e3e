#pragma once
// The script host of print forms and reports: one JavaScript engine
// (QJSEngine) for one print, made fresh each time, so nothing a script
// leaves behind reaches the next print.
//
//   CheckScriptLanguage(language, formName);        // "JScript" in any case, else refused
//   ScriptHost host(formName);
//   host.setReportFolder(Config().reportFolder);     // what LoadFromFile may open
//   host.addObject("Band1", bandObject);             // named objects, before load()
//   host.load(lines.join(u'\n'));                    // runs the script's top level
//   QJSValue f = host.global("Band1_BeforePrint");   // an event handler by name
//   if (f.isCallable())
//       host.call(f, {host.toScript(bandObject)});
//   host.stop();                                     // also done by the destructor
//
// Every entry into script code (load, call) runs under a watchdog: a script
// busy longer than the limits allow is interrupted (ScriptLimits: one entry,
// all entries of the host together, and how much the program's memory may
// grow while script code runs). A pulse set by the caller runs before each
// entry and may stop the script (the user's "Прервать"). A syntax error, a
// run-time error, a value thrown and not caught, an interruption or a stop
// raises ScriptError, whose message is the five lines of "Ошибка %d" the
// user is shown; after an error the engine is closed and later calls do
// nothing.
//
// Script objects are QObjects: their Q_PROPERTYs and Q_INVOKABLE members are
// what a script sees. A property of type QJSValue holds a function a script
// assigns to it (an event). The host never owns an object given to
// addObject; objects of addOwnedObject live until stop().
//
// No script object reaches files, processes or the network: the engine has
// no file, import or network extensions installed.

#include "platform/base/Errors.h"

#include <QJSValue>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QJSEngine;
class QObject;

namespace tvrx {

// True for the languages the host runs: "JScript", "JavaScript" (any case).
bool IsScriptLanguageSupported(const QString &language);
// Raises mrl::Error naming Form and Language when the language is not one
// the host runs (VBScript among them).
void CheckScriptLanguage(const QString &language, const QString &form);

// What an engine reports of an error.
struct ScriptErrorInfo {
    int code = 0;
    QString source;      // the form or report whose script failed
    QString description; // the engine's message
    QString sourceLine;  // the text of the line, when known
    int line = 0;        // 1-based, 0 when unknown
    int position = 0;    // character position in the line, 0 when unknown
};
// The five lines shown for an error, separated by CR LF:
// "Ошибка %d", "Source \"…\"", "Description \"…\"", "Source line \"…\"",
// "Line number %d, CharPos %d".
QString ScriptErrorText(const ScriptErrorInfo &info);

class ScriptError : public mrl::Error {
public:
    explicit ScriptError(ScriptErrorInfo info) : mrl::Error(ScriptErrorText(info)), m_info(std::move(info)) {}
    const ScriptErrorInfo &info() const { return m_info; }

private:
    ScriptErrorInfo m_info;
};

// Error codes of the host's own errors (the engine's kinds of error).
enum ScriptErrorCode {
    ScriptSyntaxError = 1002,
    ScriptRuntimeError = 5000,
    ScriptTimeoutError = 5001,
    ScriptMemoryError = 5002,
    ScriptStoppedError = 5003, // the pulse answered false
    ScriptUncaughtError = 5022, // a value thrown and not caught
};

// How far one host's script may go. Zero: no limit of that kind.
struct ScriptLimits {
    int eventMs = 10000;   // one entry into script code
    int totalMs = 0;       // all entries of the host together
    qint64 memoryMb = 1024; // growth of the program's memory from the host's start while script code runs
};

// The limits of print-form scripts from the workstation's settings
// (variraze.ini [Scripts]: EventSeconds 10, PrintSeconds 300, MemoryMB
// 1024); a value below 1 keeps its default.
ScriptLimits ReadScriptLimits();

// Called before each entry into script code; false stops the script.
using ScriptPulse = std::function<bool()>;

class ScriptHost {
public:
    static constexpr int DefaultTimeoutMs = 10000;

    // Source names the script in error messages (the form or report).
    explicit ScriptHost(QString source);
    ~ScriptHost();
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    // How long one entry into script code may run; tests shorten it.
    void setTimeout(int milliseconds);
    int timeout() const;
    void setLimits(const ScriptLimits &limits);
    ScriptLimits limits() const;
    void setPulse(ScriptPulse pulse);
    // The folder whose files the script's objects may read (an image's
    // LoadFromFile); empty: none.
    void setReportFolder(const QString &folder);
    QString reportFolder() const;
    // An absolute path inside the report folder, links resolved, or raises
    // mrl::Error naming Path. Relative paths are taken in the folder.
    QString checkedReportPath(const QString &path) const;

    // A global object of the script under Name (skipped when Name is empty or
    // Object null). Names are those the script uses, letter case as given.
    void addObject(const QString &name, QObject *object);
    void addOwnedObject(const QString &name, std::unique_ptr<QObject> object);
    bool hasObject(const QString &name) const;

    // Runs the script's text (its functions and top-level statements).
    // Raises ScriptError.
    void load(const QString &code);
    // True from construction until stop() or an error.
    bool isRunning() const;

    // Calls a function of the script under the watchdog; a value that is not
    // a function gives undefined. Raises ScriptError.
    QJSValue call(const QJSValue &function, const QJSValueList &args = {});
    // The script's global Name (undefined when it has none).
    QJSValue global(const QString &name) const;
    // Calls the script's global function Name when it has one; undefined
    // otherwise. Raises ScriptError.
    QJSValue callGlobal(const QString &name, const QJSValueList &args = {});
    // The value of Code, the program's own text (never a script's), worked
    // out once in this engine and kept until it closes: the wrappers' helper
    // functions, made at every use otherwise. Undefined once stopped.
    QJSValue madeOnce(const QString &code);

    // Values between C++ and the script.
    QJSValue toScript(QObject *object); // the host does not take ownership
    QJSValue toScript(const QVariant &value);
    QVariant fromScript(const QJSValue &value) const;
    // Conversions of an event function's answer: undefined and null are
    // false and "" (as an empty answer of the old engines was).
    static bool answerBool(const QJSValue &value);
    static QString answerText(const QJSValue &value);

    // Closes the engine: the script's functions are gone, owned objects are
    // freed, later calls do nothing.
    void stop();

    QJSEngine *engine() const;
    // The host whose engine Engine is; null for any other engine.
    static ScriptHost *of(const QJSEngine *engine);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Program-wide named items every scripted print form gets after its own
// elements (the program's DOC and FUNC); set once at start.
using ScriptNamedItems = std::vector<std::pair<QString, std::unique_ptr<QObject>>>;
using ScriptNamedItemsHook = std::function<ScriptNamedItems()>;
void SetScriptNamedItemsHook(ScriptNamedItemsHook hook);
// Adds the hook's items to Host (none without a hook).
void AddScriptNamedItems(ScriptHost &host);

} // namespace tvrx
