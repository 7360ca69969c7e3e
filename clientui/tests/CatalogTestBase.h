#pragma once
// A company database on either engine whose message boxes are answered
// without a person: each text is kept, Answer is the button pressed; modal
// dialogs run through the runner a test installs.

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"

#include <QStringList>

namespace tvrx {

class CatalogTestBase : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        previousMessages = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(previousMessages);
        SetModalRunner({});
        CompanyDbTest::TearDown();
    }
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    TMessageResponder previousMessages;
};

} // namespace tvrx
