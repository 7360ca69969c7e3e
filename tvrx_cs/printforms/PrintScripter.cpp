/*
 * Ties the life of a script host to one layout of a report. beforeReport() loads a fresh host, and
 * afterReport(), a failed event, a cancelling script or the destructor closes it through
 * StopScript(). The progress object is borrowed and must outlive the run.
 */
#include "tvrx_cs/printforms/PrintScripter.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "tvrx_cs/printforms/model/PrintProgress.h"
#include "plugins/hostwrap/HostWrap.h"

#include <QObject>

namespace tvrx {

TQRScripterRun::TQRScripterRun(mrl::print::TIDesignForm &document, QString formName, QString reportFolder,
                               mrl::print::TQuickReport *report)
    : m_document(document), m_scripter(qobject_cast<mrl::print::TQRScripter *>(report ? report : document.FindReport())),
      m_name(std::move(formName)), m_reportFolder(std::move(reportFolder))
{
    if (!m_scripter)
        throw mrl::InternalError(QStringLiteral("Печатная форма \"%1\" без скрипта").arg(m_name));
    CheckScriptLanguage(m_scripter->ScriptLanguage, m_name);
}

TQRScripterRun::~TQRScripterRun() { StopScript(); }

bool TQRScripterRun::running() const { return m_host && m_host->isRunning(); }

// Wrappers and named items are added before load(), so that the script's text finds their names
// when it runs. The leading StopScript() clears what an unfinished earlier layout left.
void TQRScripterRun::LoadScript()
{
    StopScript();
    m_host = std::make_unique<ScriptHost>(m_name);
    m_host->setLimits(m_limits);
    if (m_progress) {
        m_progress->start();
        m_host->setPulse([progress = m_progress] { return progress->pulse(); });
    }
    m_host->setReportFolder(m_reportFolder);
    m_wrappers = std::make_unique<QObject>();
    wrapElements(m_document, *m_host, m_wrappers.get(), m_scripter->ImplBinding);
    AddScriptNamedItems(*m_host);
    try {
        m_host->load(m_scripter->lines()->Strings.join(u'\n'));
    } catch (...) {
        StopScript(); // a script that does not load leaves no engine
        throw;
    }
}

// May run several times for one layout, for example after an error and again in the destructor,
// hence the null checks. The wrappers are let go before the host they were made for.
void TQRScripterRun::StopScript()
{
    if (m_progress)
        m_progress->finish();
    clearWrappers();
    if (m_host)
        m_host->stop();
    m_wrappers.reset();
    m_host.reset();
}

void TQRScripterRun::CheckScript()
{
    LoadScript();
    StopScript();
}

// False tells the engine that the script cancelled the report.
bool TQRScripterRun::beforeReport()
{
    LoadScript();
    // an error in the script's BeforePrint stops it through eventFailed()
    if (HostWrapEvents::beforeReport())
        return true;
    StopScript(); // nothing prints, and no engine stays open
    return false;
}

void TQRScripterRun::afterReport() { StopScript(); }

} // namespace tvrx
