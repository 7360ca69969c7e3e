#include "tvrx_cs/printforms/PrintScripter.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "plugins/hostwrap/HostWrap.h"

#include <QObject>

namespace tvrx {

TQRScripterRun::TQRScripterRun(mrl::print::TIDesignForm &document, QString formName, QString reportFolder)
    : m_document(document), m_scripter(qobject_cast<mrl::print::TQRScripter *>(document.FindReport())),
      m_name(std::move(formName)), m_reportFolder(std::move(reportFolder)), m_timeout(ScriptHost::DefaultTimeoutMs)
{
    if (!m_scripter)
        throw mrl::InternalError(QStringLiteral("Печатная форма \"%1\" без скрипта").arg(m_name));
    CheckScriptLanguage(m_scripter->ScriptLanguage, m_name);
}

TQRScripterRun::~TQRScripterRun() { StopScript(); }

bool TQRScripterRun::running() const { return m_host && m_host->isRunning(); }

void TQRScripterRun::LoadScript()
{
    StopScript();
    m_host = std::make_unique<ScriptHost>(m_name);
    m_host->setTimeout(m_timeout);
    m_host->setReportFolder(m_reportFolder);
    m_wrappers = std::make_unique<QObject>();
    m_events = std::make_unique<hostwrap::HostWrapEvents>();
    for (mrl::print::FormElement *e : m_document.allElements()) {
        const QString name = e->objectName();
        if (name.isEmpty())
            continue;
        QObject *wrapper = hostwrap::CreateClassWrapper(e, *m_host, m_wrappers.get());
        if (!wrapper)
            continue;
        if (m_scripter->ImplBinding)
            static_cast<hostwrap::TClassIntfWrapper *>(wrapper)->setBinding(name);
        m_host->addObject(name, wrapper);
        m_events->addWrapper(wrapper);
    }
    AddScriptNamedItems(*m_host);
    m_host->load(m_scripter->lines()->Strings.join(u'\n'));
}

void TQRScripterRun::StopScript()
{
    m_events.reset();
    if (m_host)
        m_host->stop();
    m_wrappers.reset();
    m_host.reset();
}

void TQRScripterRun::CheckScript()
{
    try {
        LoadScript();
    } catch (...) {
        StopScript();
        throw;
    }
    StopScript();
}

// Any error of the script closes it before it passes on.
template <typename Run>
auto TQRScripterRun::guarded(Run run) -> decltype(run())
{
    try {
        return run();
    } catch (...) {
        StopScript();
        throw;
    }
}

bool TQRScripterRun::beforeReport()
{
    return guarded([this] {
        LoadScript();
        if (m_events->beforeReport())
            return true;
        StopScript(); // nothing prints, and no engine stays open
        return false;
    });
}

void TQRScripterRun::afterReport() { StopScript(); }

bool TQRScripterRun::beforeBand(mrl::print::TQRBand &band)
{
    return !m_events || guarded([&] { return m_events->beforeBand(band); });
}

void TQRScripterRun::afterBand(mrl::print::TQRBand &band, bool printed)
{
    if (m_events)
        guarded([&] { m_events->afterBand(band, printed); });
}

void TQRScripterRun::groupValue(mrl::print::TQRGroup &group, QVariant &value)
{
    if (m_events)
        guarded([&] { m_events->groupValue(group, value); });
}

bool TQRScripterRun::filterRecord() { return !m_events || guarded([&] { return m_events->filterRecord(); }); }

bool TQRScripterRun::needData(bool more)
{
    return m_events ? guarded([&] { return m_events->needData(more); }) : more;
}

void TQRScripterRun::beforeDetail()
{
    if (m_events)
        guarded([&] { m_events->beforeDetail(); });
}

void TQRScripterRun::afterDetail()
{
    if (m_events)
        guarded([&] { m_events->afterDetail(); });
}

void TQRScripterRun::startPage()
{
    if (m_events)
        guarded([&] { m_events->startPage(); });
}

void TQRScripterRun::endPage()
{
    if (m_events)
        guarded([&] { m_events->endPage(); });
}

void TQRScripterRun::printText(mrl::print::FormControl &element, QString &text)
{
    if (m_events)
        guarded([&] { m_events->printText(element, text); });
}

bool TQRScripterRun::takeNewPage() { return m_events && m_events->takeNewPage(); }

} // namespace tvrx
