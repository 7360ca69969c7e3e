#pragma once
// Shared by the counterparty window tests.

#include "tvrx_cs/shell/StartupSteps.h"

#include <QStringList>

namespace tvrx::test {

// Allows every right but the denied ones.
class TDenyingSteps : public IStartupSteps {
public:
    explicit TDenyingSteps(QStringList denied) : m_denied(std::move(denied)) {}
    bool IsFunctionAllowed(const QString &code) override { return !m_denied.contains(code, Qt::CaseInsensitive); }

private:
    QStringList m_denied;
};

} // namespace tvrx::test
