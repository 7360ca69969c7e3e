#pragma once
// A company database whose entry questions are answered without a user:
// each question is recorded, and answered with the first wanted answer it
// offers, else its first button.

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/documents/tests/DocumentsDb.h"

namespace pay_testing {

class PromptedDbTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previous = tvrx::SetEntryPromptHandler([this](const tvrx::TPrompt &p) {
            prompts << p.text;
            for (int i = 0; i < answers.size(); ++i) {
                if (!p.buttons.contains(answers[i]))
                    continue;
                return consumeAnswers ? answers.takeAt(i) : answers[i];
            }
            return p.buttons.front();
        });
    }
    void TearDown() override
    {
        tvrx::SetEntryPromptHandler(m_previous);
        DocumentsDbTest::TearDown();
    }

    QStringList prompts;
    QList<int> answers;
    bool consumeAnswers = false;

private:
    tvrx::TPromptHandler m_previous;
};

} // namespace pay_testing
