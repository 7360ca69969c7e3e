/*
 * Runs the script text stored in a report and passes dialog events to it. Create picks the
 * scripter element and checks its language; the constructor then wraps the report's elements and
 * publishes the report functions before it loads the text, so code at the script's top level can
 * already use those names. A control event enters through TStoredReportScript::fire, which finds
 * the control's wrapper and calls the handler there. When loading or a control's handler throws,
 * the host is stopped before the exception travels on, and later events do nothing.
 */
#include "clientui/ReportScript.h"

#include "clientui/ReportDialogs.h"
#include "clientui/ReportForm.h"

#include "client/ConfigType.h"
#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"

#include <QHash>
#include <QJSEngine>
#include <QPointer>

namespace tvrx {

namespace pr = mrl::print;

namespace {

// Takes the first scripter in element order whose joined lines hold more than white space, so an
// empty scripter does not hide a filled one behind it.
pr::TQRScripter *reportScriptScripter(TFReportForm &form)
{
    for (pr::FormElement *e : form.Document().allElements())
        if (auto *scripter = qobject_cast<pr::TQRScripter *>(e);
            scripter && !scripter->lines()->Strings.join(QString()).trimmed().isEmpty())
            return scripter;
    return nullptr;
}

} // namespace

TfrxDialogControl *TfrxDialogControl_Wrapper::dialogControl() const
{
    return qobject_cast<TfrxDialogControl *>(element());
}

// The edit, combo and date kinds are tried before the general caption, in the same order as in
// setText, so a script reads back the member it wrote. Without a control the casts give null and
// the text is empty.
QString TfrxDialogControl_Wrapper::text() const
{
    TfrxDialogControl *c = dialogControl();
    if (auto *edit = qobject_cast<TfrxEditControl *>(c))
        return edit->Text;
    if (auto *combo = qobject_cast<TfrxComboBoxControl *>(c))
        return combo->Text;
    if (auto *date = qobject_cast<TfrxDateEditControl *>(c))
        return date->Date;
    return c ? c->Caption : QString();
}

void TfrxDialogControl_Wrapper::setText(const QString &text)
{
    TfrxDialogControl *c = dialogControl();
    if (auto *edit = qobject_cast<TfrxEditControl *>(c))
        edit->Text = text;
    else if (auto *combo = qobject_cast<TfrxComboBoxControl *>(c))
        combo->Text = text;
    else if (auto *date = qobject_cast<TfrxDateEditControl *>(c))
        date->Date = text;
    else if (c)
        c->Caption = text;
}

bool TfrxDialogControl_Wrapper::checked() const
{
    auto *check = qobject_cast<TfrxCheckBoxControl *>(dialogControl());
    return check && check->Checked;
}

// A write to a control that is no check box is dropped without an error, and checked() gives false
// for it.
void TfrxDialogControl_Wrapper::setChecked(bool on)
{
    if (auto *check = qobject_cast<TfrxCheckBoxControl *>(dialogControl()))
        check->Checked = on;
}

QVariant TfrxDialogControl_Wrapper::value() const
{
    TfrxDialogControl *c = dialogControl();
    return c ? c->value() : QVariant();
}

void TfrxDialogControl_Wrapper::fire(const char *event)
{
    // The two arrays pair up by index, so a new event needs an entry in both and a higher loop
    // bound. A name found in neither still reaches callSinks.
    const QJSValue *functions[] = {&OnClick, &OnDblClick, &OnEnter, &OnExit};
    const char *names[] = {"OnClick", "OnDblClick", "OnEnter", "OnExit"};
    for (int i = 0; i < 4; ++i)
        if (qstrcmp(names[i], event) == 0)
            callFunction(*functions[i]);
    callSinks(event);
}

// A C++ exception must not unwind through the script engine's frames, so mrl::Error becomes a
// script error, which the script can catch. The empty value only satisfies the return type.
QVariant TReportScriptFunctions::call(const QString &name, const QVariantList &args)
{
    try {
        return m_form.Functions().Call(name, args, m_form.Params());
    } catch (const mrl::Error &e) {
        m_host.engine()->throwError(e.message());
        return {};
    }
}

QVariant TReportScriptFunctions::Get(const QString &name)
{
    try {
        return m_form.Params().GetParam(name);
    } catch (const mrl::Error &e) {
        m_host.engine()->throwError(e.message());
        return {};
    }
}

void TReportScriptFunctions::Set(const QString &name, const QVariant &value) { m_form.Params().SetParam(name, value); }

void RegisterReportScriptWrappers()
{
    // The static's initialiser runs on the first call only, so each new script may call this
    // without registering the wrapper again.
    static const bool done = [] {
        hostwrap::RegisterClassWrapper(&TfrxDialogControl::staticMetaObject,
                                       [](pr::FormElement *e, ScriptHost *host, QObject *parent) {
                                           return new TfrxDialogControl_Wrapper(e, host, parent);
                                       });
        return true;
    }();
    (void)done;
}

std::unique_ptr<TStoredReportScript> TStoredReportScript::Create(TFReportForm &form, int timeoutMs)
{
    pr::TQRScripter *scripter = reportScriptScripter(form);
    if (!scripter)
        return nullptr;
    CheckScriptLanguage(scripter->ScriptLanguage, form.Name());
    return std::unique_ptr<TStoredReportScript>(new TStoredReportScript(form, timeoutMs));
}

// Relies on Create having found a scripter: the second search here is not checked for null.
TStoredReportScript::TStoredReportScript(TFReportForm &form, int timeoutMs)
{
    RegisterReportScriptWrappers();
    pr::TQRScripter *scripter = reportScriptScripter(form);
    m_host = std::make_unique<ScriptHost>(form.Name());
    if (timeoutMs > 0)
        m_host->setTimeout(timeoutMs);
    m_host->setReportFolder(Config().reportFolder);
    // One parent object owns the wrappers and the functions object, so resetting it in stop()
    // deletes them together.
    m_wrappers = std::make_unique<QObject>();
    wrapElements(form.Document(), *m_host, m_wrappers.get(), scripter->ImplBinding);
    AddScriptNamedItems(*m_host);

    auto *functions = new TReportScriptFunctions(form, *m_host);
    functions->setParent(m_wrappers.get());
    QJSEngine *js = m_host->engine();
    const QJSValue object = m_host->toScript(functions);
    // Builds one forwarding function per name. The script's Sum(1, 2) becomes o.call("Sum", [1,
    // 2]), which fits the name and list that TReportScriptFunctions::call takes.
    const QJSValue make = js->evaluate(QStringLiteral(
        "(function (o, n) { return function () { return o.call(n, Array.prototype.slice.call(arguments)); }; })"));
    QJSValue global = js->globalObject();
    for (const QString &text : form.Functions().names) {
        const QJSValue f = make.call({object, text});
        // Script names are case-sensitive, so Sum is also published as sum and SUM.
        for (const QString &spelling : {text, text.toLower(), text.toUpper()})
            global.setProperty(spelling, f);
    }
    const QJSValue accessors = js->evaluate(
        QStringLiteral("(function (o) { return [function (n) { return o.Get(n); }, function (n, v) { o.Set(n, v); }]; })"))
                                   .call({object});
    // Set after the loop, so these two replace a report function spelled Get or Set.
    global.setProperty(QStringLiteral("Get"), accessors.property(0));
    global.setProperty(QStringLiteral("Set"), accessors.property(1));
    try {
        m_host->load(scripter->lines()->Strings.join(u'\n'));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the cleanup is done here.
        stop();
        throw;
    }
}

TStoredReportScript::~TStoredReportScript() { stop(); }

bool TStoredReportScript::running() const { return m_host && m_host->isRunning(); }

void TStoredReportScript::fire(TfrxDialogControl &control, const char *event)
{
    if (!running() || !m_wrappers)
        return;
    for (QObject *child : m_wrappers->children())
        if (auto *w = qobject_cast<TfrxDialogControl_Wrapper *>(child); w && w->element() == &control) {
            try {
                w->fire(event);
            } catch (...) {
                // This deletes the wrapper that w points to, so nothing may touch w or the child
                // list afterwards.
                stop();
                throw;
            }
            return;
        }
}

// Without a running script the answer is true and the report prints; only a script that refuses
// gives false.
bool TStoredReportScript::beforeReport()
{
    if (!running())
        return true;
    if (HostWrapEvents::beforeReport())
        return true;
    stop(); // nothing prints, and no engine stays open
    return false;
}

void TStoredReportScript::stop()
{
    // The wrappers are cleared while they and the host still exist, and deleted last. A second
    // call is harmless, which the destructor needs after an earlier stop.
    clearWrappers();
    if (m_host)
        m_host->stop();
    m_wrappers.reset();
}

} // namespace tvrx
