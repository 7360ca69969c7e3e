#pragma once
// The whole program's main window over the demo company: every window of
// the program registered, the session opened as a login opens it, the
// settings' auto-save off so a test leaves no settings behind.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/tests/DemoSessionTest.h"

#include <memory>

namespace tvrx::test {

class ProgramSessionTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        if (IsSkipped())
            return;
        RegisterProgramWindows();
        // Made once marel.ini is written: the window reads it.
        m_form = std::make_unique<TForm512>();
        ASSERT_TRUE(startSession(*m_form)) << messages.join(" | ").toStdString();
        m_form->menuItem("NAutoSave")->setChecked(false);
    }

    void TearDown() override
    {
        if (m_form)
            CloseAllChildWindows(*m_form);
        m_form.reset();
        DemoSessionTest::TearDown();
    }

    TForm512 &form() const { return *m_form; }

    std::unique_ptr<TForm512> m_form;
};

} // namespace tvrx::test
