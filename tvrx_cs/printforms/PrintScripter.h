#pragma once
// The run of a scripted print form (TQRScripter): at every layout of the
// report a fresh script host gets a wrapper for each element of the form
// (under the element's name), then the program's objects, runs the script's
// Lines, and hands the engine's print events to the wrappers; after the
// layout (or on an error) the host is closed and every wrapper goes.
//
//   TQRScripterRun run(*document, name, Config().reportFolder);
//   mrl::print::BandReport report(*document);
//   report.setEvents(&run);
//   if (report.layoutOnPage() == 0) return;   // the script cancelled the print
//
// A script error raises tvrx::ScriptError (the five lines of "Ошибка %d");
// the print stops with it. The progress's "Прервать" stops the print with
// ScriptError of code ScriptStoppedError.

#include "client/ScriptHost.h"
#include "plugins/hostwrap/HostWrap.h"

#include <QString>

#include <memory>

class QObject;

namespace mrl::print {
class TIDesignForm;
class TQRScripter;
class TQuickReport;
}

namespace tvrx {

class TPrintProgress;

class TQRScripterRun : public hostwrap::HostWrapEvents {
public:
    // Raises mrl::Error when the form's report (Report, null: the first)
    // has no script or its language is not one the host runs.
    TQRScripterRun(mrl::print::TIDesignForm &document, QString formName, QString reportFolder,
                   mrl::print::TQuickReport *report = nullptr);
    ~TQRScripterRun() override;

    // How long one call of the script may run (tests shorten it).
    void setTimeout(int milliseconds) { m_limits.eventMs = milliseconds; }
    // The limits of each layout's host (the workstation's, ReadScriptLimits()).
    void setLimits(const ScriptLimits &limits) { m_limits = limits; }
    // The print's progress: started at each layout, pulsed before each call
    // of the script (its "Прервать" stops the print), finished after it.
    void setProgress(TPrintProgress *progress) { m_progress = progress; }
    // True while a layout's script host is open.
    bool running() const;

    // Loads the script and stops it again: its syntax errors raise.
    void CheckScript();

    bool beforeReport() override;
    void afterReport() override;

protected:
    void eventFailed() override { StopScript(); }

private:
    void LoadScript();
    void StopScript();

    mrl::print::TIDesignForm &m_document;
    mrl::print::TQRScripter *m_scripter;
    QString m_name;
    QString m_reportFolder;
    ScriptLimits m_limits;
    TPrintProgress *m_progress = nullptr;
    std::unique_ptr<ScriptHost> m_host;
    std::unique_ptr<QObject> m_wrappers;
};

} // namespace tvrx
