#pragma once
// The payment window offscreen over a company database whose questions are
// answered without a user: the window is made as the main window makes it,
// and closed (declining to save) after the test.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace pay_testing {

class PaymentWindowTest : public PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        consumeAnswers = true;
        tvrx::Config().clientFolder = dir.path();
    }
    void TearDown() override
    {
        if (tvrx::TForm203 *form = tvrx::PaymentEntryInstance()) {
            answers = {tvrx::AnswerNo, tvrx::AnswerNo, tvrx::AnswerNo, tvrx::AnswerNo};
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        PromptedDbTest::TearDown();
    }
    tvrx::TForm203 &openForm()
    {
        auto *form = new tvrx::TForm203(db());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->saveContext.denied = {};
        form->saveContext.loginWarehouse = sclad[0];
        form->show();
        return *form;
    }
    QLineEdit *edit(tvrx::TForm203 &form, const char *name)
    {
        return form.findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    tvrx::TClientSession session;
    tvrx::TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

} // namespace pay_testing
