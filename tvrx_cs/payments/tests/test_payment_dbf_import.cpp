// The DBF import of payment entry on the demo company: the demo buyer's file
// pays its unpaid invoice line by line; a file lacking a column adds nothing.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/DemoPaymentDbf.h"
#include "tvrx_cs/payments/model/PaymentNumbering.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "platform/data/Field.h"
#include "platform/office/DbfTable.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Runs the real payment window over the demo company. Prompts are recorded and answered by a
// handler, so no test waits for a user.
class PaymentDbfImportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // Points the client folder at the temporary directory, which is removed with the fixture.
        Config().clientFolder = dir.path();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        // Answers each prompt with its first button and keeps the text for the tests. The handler
        // in place before is saved for TearDown.
        m_previous = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return p.buttons.front();
        });
    }
    void TearDown() override
    {
        // The window must go before the base class tears down the database it was opened on.
        if (TForm203 *form = PaymentEntryInstance()) {
            // Closing may ask whether to save; No lets the window close without writing.
            SetEntryPromptHandler([](const TPrompt &) { return int(AnswerNo); });
            form->close();
            // Delete-on-close only posts the deletion. Sending the posted event here destroys the
            // window now rather than at some later event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The handler set in SetUp captures this, so it must not stay installed after the fixture
        // is gone.
        SetEntryPromptHandler(m_previous);
        CompanyDbTest::TearDown();
    }
    TForm203 &openForm()
    {
        // The window owns itself through WA_DeleteOnClose. Tests get a reference and must not
        // delete it; TearDown finds it through PaymentEntryInstance.
        auto *form = new TForm203(db());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->saveContext.denied = {};
        form->show();
        return *form;
    }
    // The file dialog of the item answered with Path.
    void importByMenu(TForm203 &form, const QString &path)
    {
        // Queued before the trigger because the modal dialog blocks inside trigger(). The timer
        // fires in the dialog's own event loop and does nothing if no file dialog is active.
        QTimer::singleShot(0, [path] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->selectFile(path);
                // accept() is protected in QFileDialog, so it is called by name as a slot.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        QAction *item = form.findChild<QAction *>("NDBF");
        ASSERT_TRUE(item);
        item->trigger();
    }

    TClientSession session;
    // Must stay declared after session: members are built in order of declaration, and the scope
    // needs a finished session.
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    QStringList prompts;

private:
    TPromptHandler m_previous;
};

TEST_P(PaymentDbfImportTest, TheDemoBuyersFilePaysItsUnpaidInvoice)
{
    // The file is written from the filled database, so the expected rows are read back from it
    // instead of being typed in here.
    const QString path = WriteDemoPaymentDbf(db(), dir.path());
    ASSERT_FALSE(path.isEmpty());
    const QList<TDbfPaymentRow> rows = ReadDbfPaymentRows(path);
    ASSERT_GE(rows.size(), 2);
    TForm203 &form = openForm();
    form.page().orgCode = "ГАСТРОНМ";
    form.findChild<QLineEdit *>("EditKomy")->setText("ООО «Гастроном на Садовой»");
    importByMenu(form, path);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
    mrl::data::DataSet &lines = form.page().lines();
    ASSERT_EQ(lines.recordCount(), rows.size());
    QMap<QString, double> paid;
    double total = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        // Quantities are added up by article, so the check below relies on the file naming an
        // article in one row only.
        paid[lines.fieldByName("NAME_PREDM").asString().trimmed()] += lines.fieldByName("KOLC_PREDM").asFloat();
        total += lines.fieldByName("SUM_PREDM").asFloat();
    }
    for (const TDbfPaymentRow &r : rows)
        EXPECT_DOUBLE_EQ(paid.value(r.article), r.quantity) << r.article.toStdString();
    EXPECT_TRUE(form.findChild<QLineEdit *>("EditOsnov")->text().startsWith("Оплата за товар по р/н "));
    // The field shows a rounded sum, so half of the last decimal is allowed.
    EXPECT_NEAR(form.findChild<QLineEdit *>("MaskEditSum")->text().toDouble(), total, 0.005);
    // The grid shows prices and sums with the workstation's two decimals.
    lines.first();
    // The loop above ended past the last line, hence the return to the first. The pattern wants a
    // point and exactly two digits at the end.
    EXPECT_TRUE(lines.fieldByName("Cena_PREDM").displayText().contains(QRegularExpression("\\.\\d\\d$")))
        << lines.fieldByName("Cena_PREDM").displayText().toStdString();
    EXPECT_TRUE(lines.fieldByName("Sum_PREDM").displayText().contains(QRegularExpression("\\.\\d\\d$")));
}

TEST_P(PaymentDbfImportTest, AFileLackingAColumnOrAPaymentWithoutCounterpartyAddsNothing)
{
    const QString bad = dir.filePath("bad.dbf");
    {
        // Holds just the article and quantity columns, so the import must stop at the missing
        // price, CENA_PREDM, although the row itself is filled.
        mrl::office::DbfWriter out(bad, {{"NAME_PREDM", mrl::office::DbfType::Character, 20},
                                         {"KOLC_PREDM", mrl::office::DbfType::Numeric, 10, 2}});
        out.setText(0, u"10001");
        out.setNumber(1, 3);
        out.appendRow();
        out.close();
    }
    TForm203 &form = openForm();
    form.page().orgCode = "ГАСТРОНМ";
    importByMenu(form, bad);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains("нет поля CENA_PREDM")) << prompts[0].toStdString();
    EXPECT_EQ(form.page().lines().recordCount(), 0);
    // The refused import leaves the page counted as saved, so closing has nothing new to ask
    // about.
    EXPECT_TRUE(form.page().saved);

    prompts.clear();
    form.page().orgCode.clear();
    // Triggered directly, with no dialog answer queued: the missing counterparty is reported
    // before any file dialog opens.
    form.findChild<QAction *>("NDBF")->trigger();
    EXPECT_EQ(prompts, QStringList{"Не задана организация!"});
    EXPECT_EQ(form.page().lines().recordCount(), 0);
}

MAREL_DB_ENGINES(PaymentDbfImportTest);

} // namespace
