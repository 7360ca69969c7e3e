#pragma once
// What every test of the entry window starts from: a session of its own
// with a client folder and a login of its own, the own firm, the window's
// menu operation on the test's company database, and the messages it shows
// (answered from Answers, else with DefaultAnswer). At the end a window left
// open is closed, every question answered No.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace tvrx::testing {

class EntryWindowTest : public marel::testing::CompanyDbTest {
protected:
    // False when the test does not run on this engine.
    bool startEntry(const QString &loginPrefix, QMessageBox::StandardButton defaultAnswer)
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return false;
        Config().clientFolder = dir.path();
        Config().userName = loginPrefix + QString::number(++s_run);
        ResetDocumentCaches();
        OwnFirm().Name_User = "ООО \"Ромашка\"";
        OwnFirm().OwnFirmCode = "РОМ";
        RegisterDocumentEntry();
        SetMessageResponder([this, defaultAnswer](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
        });
        DocumentEntryDatabase() = db();
        return true;
    }
    // The window opened through its menu operation on Page, activated.
    TForm201 *openEntryPage(int page)
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {page}});
        TForm201 *form = DocEntryInstance();
        if (form)
            form->ActivateRequested();
        return form;
    }
    void TearDown() override
    {
        if (TForm201 *form = DocEntryInstance()) {
            SetMessageResponder([](const TMessageRequest &) { return QMessageBox::No; });
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }

    static inline int s_run = 0;
    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
};

} // namespace tvrx::testing
