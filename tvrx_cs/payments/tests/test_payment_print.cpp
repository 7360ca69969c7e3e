// Payment entry's print menu on the demo company's payments, read back from
// the PDF: the cash receipt order, the cash expense order, the payment order
// of the bank payment with its requisites and the tax invoice of a payment
// (golden files in testing/golden/payment_print, the same on both engines);
// an unsaved page without the right prints nothing; a cash receipt
// numbered "0" goes to the receipt program alone; the fiscal items show on
// the cash pages of a ready printer and cancel its receipt; the stored
// reports of the page's place come in the main popup's "Печать отчета" and,
// with the fiscal items, in the print popup.

#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/payments/PaymentPrint.h"

#include "tvrx_cs/dialogs/PaymentSideDialogs.h"

#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"
#include "tvrx_cs/shell/MenuSetup.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/designer/tests/HeaderLinesPreview.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/catalogue/tests/PlaceReports.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "platform/print/Report.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

class PaymentPrintTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        pr::RegisterElementClasses();
        InstallPrintTextHooks();
        InstallPrintFormDatabases();
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        srv::installProcedures();
        ASSERT_TRUE(m_dir.isValid());
        Config().clientFolder = m_dir.path();
        LoadOwnFirmRequisites(db(), QStringLiteral("ВЕКТОР"));
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return p.buttons.front();
        });
        m_hook = SetPaymentPrintHook([this](TNacladnay &doc, int kind, int index, const QString &path, bool preview) {
            calls << QStringLiteral("%1 %2 %3 %4").arg(kind).arg(index).arg(QFileInfo(path).fileName()).arg(preview);
            if (index >= 0 && render)
                files << renderPdf(doc, kind, index, path);
        });
        // The payment order's dialog prints what it was filled with, after
        // the test's edits.
        m_runner = SetSideDialogRunner([this](QDialog &d) {
            dialogs << d.objectName();
            if (auto *order = qobject_cast<TFormPlatPor *>(&d)) {
                if (!onOrder || onOrder(*order))
                    order->printButton->click();
            }
            return d.result();
        });
        form = new TForm203(db());
        form->saveContext.denied = {};
        form->show();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            delete form;
            SetSideDialogRunner(m_runner);
            SetPaymentPrintHook(m_hook);
            SetEntryPromptHandler(m_prompts);
            SetRightsQuestion({});
            pr::SetElementTextHooks({}, {});
            mrl::db::ReportData::clearDatabaseNames();
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        CompanyDbTest::TearDown();
    }

    QString renderPdf(TNacladnay &doc, int kind, int index, const QString &path)
    {
        CurrentPrintScope current(&doc, doc.LinesDataSet);
        const PrintFormChoice choice = ChoosePrintForm(kind, index, doc.RoubleDocument, path);
        EXPECT_NE(choice.source, PrintFormChoice::None) << choice.message.toStdString();
        const auto document = LoadPrintForm(choice.source == PrintFormChoice::File ? PrintSource::File : PrintSource::Resource,
                                            choice.name, true);
        pr::BandReport report(*document);
        report.setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        const QString pdf = m_dir.filePath(QStringLiteral("print%1.pdf").arg(files.size()));
        pr::exportPdf(report, pdf);
        return pdf;
    }

    // The first demo payment of a kind, loaded onto its page.
    // (a bank payment: the one with its order's requisites)
    void loadDemo(bool receipt, bool bank)
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT MIN(UNICUM_PLT) FROM SCL_PLAT WHERE TYPE_POR = :r AND NOT_NAL = :b"
                                              " AND (TYPE_POR = :r2 OR UNICUM_PLT IN (SELECT UNICUM_PLT FROM SCL_ADDP))"));
        q.bind("r2", true);
        q.bind("r", receipt);
        q.bind("b", bank);
        q.exec();
        ASSERT_TRUE(q.next() && !q.value(0).isNull());
        form->SwitchPage(PaymentPageOf(receipt, bank));
        ASSERT_TRUE(form->LoadPayment(q.value(0).toInt())) << prompts.join('\n').toStdString();
    }
    void type(const char *name, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
        edit->setModified(true);
        Q_EMIT edit->editingFinished();
    }
    void print(const char *item)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    ::testing::AssertionResult printsGolden(const char *golden, const char *caseName = "payment_print")
    {
        if (files.size() != 1)
            return ::testing::AssertionFailure() << files.size() << " files printed; " << prompts.join('\n').toStdString();
        const QByteArray text = marel::testing::PdfLayoutText(files.takeFirst());
        if (text.contains("<<") || text.contains("ошибка"))
            return ::testing::AssertionFailure() << text.toStdString();
        return marel::testing::MatchesGolden(QLatin1String(caseName), QLatin1String(golden), text);
    }

    TForm203 *form = nullptr;
    QStringList files, prompts, calls, dialogs;
    // Edits the payment order's dialog; true prints it.
    std::function<bool(TFormPlatPor &)> onOrder;
    bool render = true;
    QSet<QString> denied;
    QTemporaryDir m_dir;

private:
    TPromptHandler m_prompts;
    TPaymentPrintHook m_hook;
    TSideDialogRunner m_runner;
};

TEST_P(PaymentPrintTest, TheMenuPrintsTheFourPaymentForms)
{
    loadDemo(true, false);
    print("pmPrint");
    EXPECT_TRUE(printsGolden("PRIH_ORD.txt"));

    // The same payment's tax invoice carries the invoice's number and date.
    type("EditSF", QStringLiteral("7"));
    auto *sfDate = form->findChild<QComboBox *>(QStringLiteral("ComboBoxDateSF"));
    ASSERT_NE(sfDate, nullptr);
    sfDate->setEditText(QStringLiteral("17.12.2026"));
    print("NPrnSF");
    EXPECT_TRUE(printsGolden("SF_PLAT.txt"));

    // The bank payment's order comes through its dialog, filled from the
    // payment and the own firm.
    loadDemo(false, true);
    print("pmPrint");
    EXPECT_EQ(dialogs, QStringList{"FormPlatPor"});
    EXPECT_TRUE(printsGolden("PLAT_NEW.txt", "payment_order"));

    // A cash payment typed and not saved prints with the right to.
    form->SwitchPage(PageCashPayment);
    type("MaskEditNum1", QStringLiteral("12"));
    type("MaskEditDate", QStringLiteral("17.12.2026"));
    type("EditKomy", QStringLiteral("Петров Иван Ильич"));
    type("EditOsnov", QStringLiteral("Возврат аванса"));
    type("MaskEditSum", QStringLiteral("1500.50"));
    print("pmPrint");
    EXPECT_TRUE(printsGolden("RASH_ORD.txt"));
}

TEST_P(PaymentPrintTest, AnOrderCarriesTheWorkstationsOwnFirmWhenNoneIsChosenYet)
{
    // Payment entry opened before any document window: the own firm the
    // workstation keeps is read when the first order prints.
    OwnFirm() = {};
    TSaveConfig::Create(DestWorkstation, "Common").WriteString("Small_Name_sclad", "ВЕКТОР");
    form->SwitchPage(PageBankPayment);
    type("MaskEditSum", QStringLiteral("100"));
    print("pmPrint");
    TSaveConfig::Create(DestWorkstation, "Common").WriteString("Small_Name_sclad", "");
    ASSERT_EQ(files.size(), 1) << prompts.join(u'\n').toStdString();
    EXPECT_EQ(OwnFirm().OwnFirmCode, "ВЕКТОР");
    const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(files.front()));
    EXPECT_TRUE(text.contains(QStringLiteral("Общество с ограниченной ответственностью «Вектор»"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7714529610"))) << "the payer's INN";
}

TEST_P(PaymentPrintTest, ThePrintButtonPrintsAtOnceOrOffersTheMenu)
{
    loadDemo(true, false);
    auto *button = form->findChild<QPushButton *>("BitBtnPrn");
    auto *menu = form->findChild<QMenu *>("PopupMenuPrint");
    ASSERT_TRUE(button && menu);
    // No fiscal items and no tax invoice: the document prints at once.
    // (the demo's first receipt carries tax invoice 4 of its day)
    type("EditSF", QString());
    form->findChild<QComboBox *>(QStringLiteral("ComboBoxDateSF"))->setEditText(QString());
    button->click();
    EXPECT_EQ(files.size(), 1);
    EXPECT_FALSE(menu->isVisible());
    // A tax invoice number: the menu offers both.
    files.clear();
    type("EditSF", QStringLiteral("7"));
    button->click();
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_P(PaymentPrintTest, TheFormMenuChoosesTheFormsThePagesPrint)
{
    auto *menu = form->findChild<QMenu *>("PopupMenuForm");
    ASSERT_NE(menu, nullptr);
    auto action = [menu](const char *name) { return menu->findChild<QAction *>(name, Qt::FindChildrenRecursively); };
    // An outside form of the bank receipt prints its file of ReportDoc.
    TDestIni(DestWorkstation, WorkstationIniFileName).writeString("ReportDoc", "Path7", m_dir.filePath("bankin.rpt"));
    form->settings().pages[PageBankReceipt].form = -1;
    loadDemo(true, true);
    form->PopupMenuPrintPopup();
    EXPECT_TRUE(form->findChild<QAction *>("pmPrint")->isEnabled());
    print("pmPrint");
    EXPECT_EQ(calls, QStringList{"1 -1 bankin.rpt 1"});
    form->PopupMenuFormPopup();
    EXPECT_FALSE(action("N33")->isChecked());
    EXPECT_FALSE(action("NKopShow")->isVisible());
    // Back to the built-in form: the page has none, so nothing prints.
    action("N33")->trigger();
    EXPECT_EQ(form->settings().pages[PageBankReceipt].form, 1);
    EXPECT_FALSE(form->findChild<QAction *>("pmPrint")->isEnabled());

    // Preview off goes to the print; kopecks are the bank payment's.
    calls.clear();
    action("NPltPreview")->trigger();
    EXPECT_FALSE(form->settings().preview);
    loadDemo(false, true);
    form->PopupMenuFormPopup();
    EXPECT_TRUE(action("NKopShow")->isVisible());
    action("NKopShow")->trigger();
    EXPECT_TRUE(form->settings().alwaysKopecks);
    print("pmPrint");
    EXPECT_EQ(calls, QStringList{"1 3  0"}) << prompts.join(u'\n').toStdString() << files.size();
}

TEST_P(PaymentPrintTest, TheOrderDialogsEditsStayWithThePaymentAndChooseTheForm)
{
    loadDemo(false, true);
    // The user changes the priority and the purpose, then prints.
    onOrder = [](TFormPlatPor &d) {
        d.field("OCHERPL_POR")->setText(QStringLiteral("3"));
        d.purpose->setPlainText(QStringLiteral("Оплата по счету 15 от 01.12.2026\nНДС не облагается"));
        return true;
    };
    print("pmPrint");
    ASSERT_EQ(files.size(), 1) << prompts.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(files.takeFirst()));
    EXPECT_TRUE(text.contains(QStringLiteral("Оплата по счету 15 от 01.12.2026"))) << text.toStdString();
    EXPECT_EQ(form->page().order.value(QStringLiteral("OCHERPL_POR")), QStringLiteral("3"));
    EXPECT_EQ(form->page().purposeLines.size(), 2);

    // The next showing starts from what was kept; cancelling keeps it too.
    QString priority;
    onOrder = [&priority](TFormPlatPor &d) {
        priority = d.field("OCHERPL_POR")->text();
        d.field("OCHERPL_POR")->setText(QStringLiteral("1"));
        return false;
    };
    print("pmPrint");
    EXPECT_EQ(priority, QStringLiteral("3"));
    EXPECT_EQ(form->page().order.value(QStringLiteral("OCHERPL_POR")), QStringLiteral("3"));
    EXPECT_TRUE(files.isEmpty());

    // Form number 2 is the built-in form 6; 0 the report file of type 8.
    onOrder = {};
    render = false;
    TDestIni(DestWorkstation, WorkstationIniFileName).writeString("ReportDoc", "Path8", m_dir.filePath("order.rpt"));
    calls.clear();
    files.clear();
    for (int number : {2, 0}) {
        form->settings().pages[PageBankPayment].form = number;
        print("pmPrint");
    }
    EXPECT_EQ(calls, (QStringList{"1 6  1", "1 -1 order.rpt 1"}));
}

// "Редактор" of the outside form choice (paper and tax invoice) and of the
// payment order: the designer's preview shows the payment as its print
// would, the header's values over the payment's own lines.
TEST_P(PaymentPrintTest, TheDesignerButtonsPreviewWithThePaymentsHeaderAndLines)
{
    loadDemo(false, true);
    mrl::data::DataSet &lines = form->page().lines();
    // a line as the loaders append it
    form->chain().beginLinesLoading();
    lines.append();
    lines.fieldByName("NUM_PREDM").setValue(1);
    lines.fieldByName("NAME_PREDM").setValue(QStringLiteral("Краска фасадная"));
    form->chain().endLinesLoading();
    lines.post();
    form->page().header.taxInvoice = QStringLiteral("СФ-77");
    const QString number = form->page().header.number.trimmed();
    ASSERT_FALSE(number.isEmpty());
    const struct {
        const char *button;
        std::function<bool()> open;
        QString header;
    } cases[] = {
        {"outside paper", [this] { return form->openPaymentDesigner(false); }, number},
        {"outside tax invoice", [this] { return form->openPaymentDesigner(true); }, QStringLiteral("СФ-77")},
        {"payment order",
         [this] {
             bool opened = false;
             onOrder = [&opened](TFormPlatPor &d) {
                 d.designerButton->click();
                 opened = d.result() == QDialog::Accepted;
                 return false;
             };
             print("pmPrint");
             onOrder = {};
             return opened;
         },
         number},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(c.open());
        const QString text = tvrx::testing::PreviewHeaderLinesForm(m_dir.path());
        EXPECT_TRUE(text.contains(QStringLiteral("Номер ") + c.header)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Краска фасадная"))) << text.toStdString();
    }
}

TEST_P(PaymentPrintTest, SignaturesComeFromTheirDialog)
{
    auto *menu = form->findChild<QMenu *>("PopupMenuForm");
    QAction *signatures = menu->findChild<QAction *>("N42", Qt::FindChildrenRecursively);
    ASSERT_NE(signatures, nullptr);
    EXPECT_TRUE(signatures->isVisible());
    SetSideDialogRunner([](QDialog &d) {
        auto &f = static_cast<TFormFamilPlat &>(d);
        f.director->setText(QStringLiteral("Смирнов А.А."));
        return int(QDialog::Accepted);
    });
    signatures->trigger();
    EXPECT_EQ(form->settings().director, QStringLiteral("Смирнов А.А."));
}

TEST_P(PaymentPrintTest, WhatDoesNotPrint)
{
    // Without the right to print before saving an unsaved page says so.
    denied = {QStringLiteral("PrnBefSave")};
    form->SwitchPage(PageCashPayment);
    type("MaskEditSum", QStringLiteral("10"));
    print("pmPrint");
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(prompts.contains("Документ не сохранен!")) << prompts.join('\n').toStdString();

    // The bank receipt has no built-in form.
    form->SwitchPage(PageBankReceipt);
    form->PopupMenuPrintPopup();
    EXPECT_FALSE(form->findChild<QAction *>("pmPrint")->isEnabled());
    print("pmPrint");
    EXPECT_TRUE(files.isEmpty());
}

TEST_P(PaymentPrintTest, AReceiptNumberedZeroGoesToTheReceiptProgramAlone)
{
    loadDemo(true, false);
    type("MaskEditNum1", QStringLiteral("0"));
    const int lines = form->page().lines().recordCount();
    ASSERT_GT(lines, 0);
    // No receipt program: the message, no body file and no form.
    {
        mrl::IniFile ini(m_dir.filePath("kassa.ini"));
        ini.writeString("KASSA", "PrgFile", m_dir.filePath("fp_win1.exe"));
        ini.writeString("KASSA", "WorkDir", m_dir.path());
    }
    prompts.clear();
    print("pmPrint");
    EXPECT_TRUE(files.isEmpty());
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("Не удается запустить программу печати чеков")) << prompts[0].toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath("body.txt")));

    // The demo's program: one body line per department, the lines' sums.
    mrl::IniFile(m_dir.filePath("kassa.ini"))
        .writeString("KASSA", "PrgFile", marel::testing::BuildTreePath(QStringLiteral(MAREL_RECEIPT_PROGRAM)));
    prompts.clear();
    print("pmPrint");
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
    QFile trace(m_dir.filePath("receipts.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString printed = QString::fromLatin1(trace.readAll());
    double total = 0;
    for (const QString &line : printed.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line == QStringLiteral("----"))
            continue;
        const QStringList columns = line.simplified().split(u' ');
        ASSERT_EQ(columns.size(), 4) << line.toStdString();
        total += columns[1].toDouble() + columns[2].toDouble() / 100;
    }
    double goods = 0;
    mrl::data::DataSet &rows = form->page().lines();
    for (rows.first(); !rows.eof(); rows.next())
        goods += rows.fieldByName("SUM_PREDM").asFloat();
    EXPECT_NEAR(total, goods, 0.005) << printed.toStdString();
}

TEST_P(PaymentPrintTest, FiscalItemsBelongToTheCashPagesOfAReadyPrinter)
{
    tvrx::testing::TRecordingFiscal fiscal;
    SetFiscalRegistrSource([&fiscal] { return &fiscal; });
    auto previous = std::exchange(MenuSetupServices().isFiscalRegistrReady, [] { return true; });
    const struct {
        int page;
        bool shown;
    } cases[] = {{PageCashReceipt, true}, {PageCashPayment, true}, {PageBankReceipt, false}, {PageBankPayment, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        form->SwitchPage(c.page);
        form->PopupMenuPrintPopup();
        for (const char *item : {"pmPrintCheck", "pmPrintDoc", "NFrCancel"})
            EXPECT_EQ(form->findChild<QAction *>(item)->isVisible(), c.shown) << item;
    }
    form->SwitchPage(PageCashReceipt);
    print("NFrCancel");
    EXPECT_EQ(fiscal.calls, QStringList{"CancelCheck"});
    // A printer's failure to cancel is said, not swallowed.
    fiscal.failing = QStringLiteral("CancelCheck");
    print("NFrCancel");
    EXPECT_TRUE(prompts.contains("ФР: CancelCheck")) << prompts.join('\n').toStdString();
    MenuSetupServices().isFiscalRegistrReady = previous;
    SetFiscalRegistrSource({});
}

TEST_P(PaymentPrintTest, StoredReportsOfThePagesPlaceInTheMainAndPrintPopups)
{
    const tvrx::testing::TStoredReportsScope reports(db(), params());
    mrl::db::Database d = db();
    tvrx::testing::AddPlaceReports(d, 6, 9);
    tvrx::testing::TRecordingFiscal fiscal;
    SetFiscalRegistrSource([&fiscal] { return &fiscal; });
    bool ready = true;
    auto previous = std::exchange(MenuSetupServices().isFiscalRegistrReady, [&ready] { return ready; });
    const auto restore = qScopeGuard([&] {
        MenuSetupServices().isFiscalRegistrReady = previous;
        SetFiscalRegistrSource({});
    });
    auto *mainMenu = form->findChild<QMenu *>(QStringLiteral("PopupMenuMain"));
    auto *printMenu = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
    ASSERT_TRUE(mainMenu && printMenu);
    const struct {
        int page;
        bool ready;
        bool inPrintMenu;
    } cases[] = {
        {PageCashReceipt, true, true},  {PageCashPayment, true, true},   {PageBankReceipt, true, false},
        {PageBankPayment, true, false}, {PageCashReceipt, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.page << " ready " << c.ready);
        form->SwitchPage(c.page);
        ready = c.ready;
        const QString report = tvrx::testing::PlaceReportCaption(6 + c.page);
        // Opened twice: the second rebuild adds no second separator.
        for (int open = 0; open < 2; ++open) {
            emit mainMenu->aboutToShow();
            emit printMenu->aboutToShow();
        }
        QAction *item = nullptr;
        for (QAction *a : mainMenu->actions())
            if (a->objectName() == QLatin1String("NFastRep"))
                item = a;
        ASSERT_TRUE(item && item->menu());
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(tvrx::testing::ReportItemsOf(*item->menu()), QStringList{report});
        EXPECT_EQ(tvrx::testing::ReportItemsOf(*printMenu),
                  c.inPrintMenu ? QStringList({QStringLiteral("-"), report}) : QStringList());
        EXPECT_EQ(form->findChild<QAction *>("pmPrintCheck")->isVisible(), c.inPrintMenu);
    }
}

MAREL_DB_ENGINES(PaymentPrintTest);

} // namespace
