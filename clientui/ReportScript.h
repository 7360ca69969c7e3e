#pragma once
// The script of a stored report: one fresh script host for one report run,
// made before the dialogs and closed with the form. The script sees every
// element of the report under its name (dialog controls among them), the
// program's DOC and FUNC, the program's report functions (under their own
// names and in lower and upper case) and Get/Set of the report's named values.
// The dialog controls' events (OnClick, OnDblClick, OnEnter, OnExit) and the
// report page's print events call the script.
//
//   auto script = TStoredReportScript::Create(form);  // null: no script
//   if (script) report.setEvents(script.get());
//
// A script error raises tvrx::ScriptError (the five lines of "Ошибка %d").

#include "plugins/hostwrap/ControlWrappers.h"

#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace tvrx {

class ScriptHost;
class TFReportForm;
class TfrxDialogControl;

// A dialog control as a script sees it.
class TfrxDialogControl_Wrapper : public hostwrap::TControl_Wrp_Sceleton {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(QVariant Value READ value)
    Q_PROPERTY(QJSValue OnClick MEMBER OnClick)
    Q_PROPERTY(QJSValue OnDblClick MEMBER OnDblClick)
    Q_PROPERTY(QJSValue OnEnter MEMBER OnEnter)
    Q_PROPERTY(QJSValue OnExit MEMBER OnExit)
public:
    using TControl_Wrp_Sceleton::TControl_Wrp_Sceleton;
    QJSValue OnClick, OnDblClick, OnEnter, OnExit;
    TfrxDialogControl *dialogControl() const;
    QString text() const;
    void setText(const QString &text);
    bool checked() const;
    void setChecked(bool on);
    QVariant value() const;
    // Calls the event's function, then the bound <name>_<event>.
    void fire(const char *event);
};

// The report functions and the named values for the script.
class TReportScriptFunctions : public QObject {
    Q_OBJECT
public:
    TReportScriptFunctions(TFReportForm &form, ScriptHost &host) : m_form(form), m_host(host) {}
    Q_INVOKABLE QVariant call(const QString &name, const QVariantList &args);
    Q_INVOKABLE QVariant Get(const QString &name);
    Q_INVOKABLE void Set(const QString &name, const QVariant &value);

private:
    TFReportForm &m_form;
    ScriptHost &m_host;
};

class TStoredReportScript : public hostwrap::HostWrapEvents {
public:
    // Null when the report has no script; raises mrl::Error for a language
    // the host does not run and ScriptError when the script does not load.
    static std::unique_ptr<TStoredReportScript> Create(TFReportForm &form, int timeoutMs = 0);
    ~TStoredReportScript() override;

    bool running() const;
    // A dialog control's event (nothing when the control has no wrapper).
    void fire(TfrxDialogControl &control, const char *event);

    bool beforeReport() override;

protected:
    void eventFailed() override { stop(); }

private:
    TStoredReportScript(TFReportForm &form, int timeoutMs);
    void stop();

    std::unique_ptr<ScriptHost> m_host;
    std::unique_ptr<QObject> m_wrappers;
};

void RegisterReportScriptWrappers();

} // namespace tvrx
