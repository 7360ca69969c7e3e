// The entry window's side dialogs on screen (offscreen): "Орг-ции" opens the
// buyer's requisites, OK with a number another invoice holds keeps the
// dialog open, "Форма" keeps the page's print settings and hides the
// designer, and the packet dialog refuses bad names and erases what it
// removed.

#include "EntryWindowFixture.h"

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/FormSettingsDialog.h"
#include "tvrx_cs/documents/OutsideFormDialog.h"
#include "tvrx_cs/documents/PrintPacketDialog.h"
#include "tvrx_cs/documents/RequisitesDialog.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/OutsideForms.h"
#include "tvrx_cs/documents/model/RequisitesEdit.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"
#include "tvrx_cs/printforms/designer/tests/HeaderLinesPreview.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/LocalTables.h"
#include "client/SaveConfig.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "server/DemoInvoices.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tvrx;

namespace {

namespace pr = mrl::print;

// Runs Step on the next modal dialog named Name once it is on screen.
void whenModal(const QString &name, std::function<void(QDialog *)> step)
{
    // A dialog opened by a click runs its own event loop, so the click does not return until the
    // dialog closes. A timer armed beforehand still fires inside that loop, which is why whenModal
    // has to be called before whatever opens the dialog.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No modal window yet, or one with another name, leaves the timer running and the next
        // tick looks again.
        if (!d || d->objectName() != name)
            return;
        // Stopped before the step runs: a step may open a second modal dialog, whose event loop
        // would otherwise fire this timer again. Deletion is deferred because this lambda, with
        // its captured step, belongs to the timer's connection and must live until it returns.
        timer->stop();
        timer->deleteLater();
        step(d);
    });
    timer->start(5);
}

// Common ground of the tests below: an open entry window, a database filled with the demo company,
// the procedures installed and every right granted. A test that needs other data changes it
// through db() before it opens the page or dialog.
class SideDialogsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("sd"), QMessageBox::Ok))
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
    }
    void TearDown() override
    {
        // Set once more so that an answer a test may have put in its place does not carry over to
        // the next one.
        SetRightsQuestion([](const QString &) { return true; });
        EntryWindowTest::TearDown();
    }
};

TEST_P(SideDialogsWindowTest, BuyerRequisitesButtonEditsTheBuyerAndRefusesAUsedNumber)
{
    // Gives 777 to a stored invoice, so that the same number typed in the dialog counts as taken.
    db().exec("UPDATE SCL_NAKL SET NUMSCHETPL = '777' WHERE UNICUM_NUM = 1");
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    form->entry().header(PageOutgoing).recipient = "Гастроном";
    // Each flag starts at the opposite of what is expected, so the checks fail if the step never
    // ran.
    bool saveVisible = false, organisationEnabled = true, stayedOpen = false;
    QString caption;
    // What the dialog shows is copied into locals here, while it is open; the checks come after
    // click() has returned.
    whenModal("FormRekvizID", [&](QDialog *d) {
        caption = d->windowTitle();
        saveVisible = d->findChild<QPushButton *>("BitBtnSav")->isVisibleTo(d);
        organisationEnabled = d->findChild<QPushButton *>("BitBtn1")->isEnabled();
        d->findChild<QLineEdit *>("EditADRES_USER")->setText("Садовая, 48");
        d->findChild<QLineEdit *>("EditNumSch")->setText("777");
        d->accept();
        // Read straight after the first accept(): with 777 still in the edit the dialog must
        // remain on screen. The second accept(), with 778, has to close it, or the click below
        // would not return.
        stayedOpen = d->isVisible();
        d->findChild<QLineEdit *>("EditNumSch")->setText("778");
        d->accept();
    });
    form->findChild<QAbstractButton *>("SpeedButtonRekvRsh1")->click();
    EXPECT_EQ(caption, QStringLiteral("Реквизиты покупателя"));
    EXPECT_TRUE(saveVisible);
    EXPECT_FALSE(organisationEnabled) << "the counterparty comes from the register through the entry window";
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(messages.join(u'\n').contains("777")) << messages.join(u'\n').toStdString();
    // The refused 777 leaves no trace: the header takes the number of the second attempt, and the
    // address typed before the refusal is kept too.
    EXPECT_EQ(form->entry().header(PageOutgoing).byBill, QStringLiteral("778"));
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).requisites.text("L_ADRESS_P"), QStringLiteral("Садовая, 48"));
}

// A receipt's tax-invoice number is the supplier's: a double-click on it
// draws no number. The payment document's date menu puts the organisation
// chosen in the register into the consignee, or leaves it.
TEST_P(SideDialogsWindowTest, ReceiptNumberStaysTheSuppliersAndTheDateMenuFillsTheConsignee)
{
    TForm201 *form = openEntryPage(PageIncoming);
    ASSERT_NE(form, nullptr);
    TDocEntryModel &entry = form->entry();
    entry.header(PageIncoming).byBill = QStringLiteral("С-15");
    TRequisitesContext context;
    context.db = db();
    // Built directly and never executed, so its edits and menu can be driven without whenModal.
    TFormRekvizID dialog(entry, OpenRequisitesEdit(entry, PageIncoming, 1, context), context, form);
    ASSERT_EQ(dialog.EditNumSch->text(), QStringLiteral("С-15"));
    QTest::mouseDClick(dialog.EditNumSch, Qt::LeftButton);
    EXPECT_EQ(dialog.EditNumSch->text(), QStringLiteral("С-15"));
    ASSERT_NE(dialog.PopupMenu1, nullptr);
    // The chooser's context is shared state outside the dialog. It stands in for a choice made in
    // the register and is emptied at the end, so that later tests do not find this organisation
    // chosen.
    PartnerChooserContext().chosenRow = {{"N_USER", "ГАСТРОНМ"}, {"NAME_USER", "Гастроном"}};
    PartnerChooserContext().payerChosen = false;
    // Both items run with the same choice and the same mode, so only the menu item decides.
    // NNoFill leaves the consignee empty; NFillRequisites writes "#" and the N_USER code, giving
    // "#ГАСТРОНМ" and not the name "Гастроном".
    const struct {
        const char *item;
        int mode;
        const char *consignee;
    } cases[] = {{"NNoFill", 1, ""}, {"NFillRequisites", 1, "#ГАСТРОНМ"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Cleared on each turn, so a text left by one item cannot pass for the result of the next.
        dialog.EditG_Pol->clear();
        dialog.edit().chooseMode = c.mode;
        dialog.PopupMenu1->findChild<QAction *>(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(dialog.EditG_Pol->text(), QString::fromUtf8(c.consignee));
    }
    PartnerChooserContext() = {};
}

TEST_P(SideDialogsWindowTest, FormSettingsKeepThePrintChoiceAndOfferTheDesigner)
{
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    bool designerShown = false;
    whenModal("FormUstn_ID", [&](QDialog *d) {
        auto *dialog = static_cast<TFormUstn_ID *>(d);
        designerShown = dialog->BitBtnDesigner->isVisibleTo(d);
        dialog->SpinCopies->setValue(3);
        // a user sort naming no field of the lines is refused
        dialog->chooseSort = [](QString &orderBy, QString &name) {
            orderBy = "NAME_PREDM; DELETE FROM SCL_NAKL";
            name = "Моя";
            return true;
        };
        // The click asks chooseSort. A refusal shows in three places: the choice falls back to the
        // first radio button, StrAutoSrtSQL stays empty after OK, and the message quotes the
        // rejected text.
        dialog->RadioOrder[3]->click();
        EXPECT_TRUE(dialog->RadioOrder[0]->isChecked());
        d->accept();
    });
    form->findChild<QPushButton *>("BitBtnForm")->click();
    EXPECT_TRUE(designerShown);
    EXPECT_EQ(form->entry().settings.pageInt("NPrnCopies", PageOutgoing), 3);
    EXPECT_TRUE(form->entry().settings.pageText("StrAutoSrtSQL", PageOutgoing).isEmpty());
    EXPECT_TRUE(messages.join(u'\n').contains("NAME_PREDM; DELETE FROM SCL_NAKL")) << messages.join(u'\n').toStdString();
}

// "Редактор форм" of "Форма" and "Редактор" of the tax invoice's outside
// form choice: the designer's preview shows the page as its print would,
// the header's values and the lines.
TEST_P(SideDialogsWindowTest, TheDesignerButtonsPreviewThePagesHeaderAndLines)
{
    // The preview is checked by its text, which needs the Poppler tools; without them the test is
    // skipped, not failed.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    pr::RegisterElementClasses();
    InstallPrintTextHooks();
    InstallPrintFormDatabases();
    // Forms name their database by alias; the mapping points "MarelMain" at the database of this
    // test.
    mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
    // Hooks and database names are process-wide. The guard takes them back on every way out, also
    // when an ASSERT returns early.
    const auto unhook = qScopeGuard([] {
        pr::SetElementTextHooks({}, {});
        mrl::db::ReportData::clearDatabaseNames();
    });
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LoadDocumentInto(form->entry(), PageOutgoing, db(), {srv::DemoRoubleInvoiceId, false, false, false}));
    // Set in the entry without saving, since the preview has to show the page as it stands on
    // screen.
    form->entry().header(PageOutgoing).number = QStringLiteral("942");
    const auto printable = FillPrintDocFromForm(form->entry(), PageOutgoing, db());
    ASSERT_GT(printable->lines->recordCount(), 0);
    // Goes to the first line before its goods name is read; that name is later looked for in the
    // preview.
    printable->lines->first();
    const QString goods = printable->lines->fieldByName("NAME_PREDM").asString().trimmed();
    // An empty name would make the contains() check below true for any text.
    ASSERT_FALSE(goods.isEmpty());

    // Each case names the button that opens a dialog, the way to the designer from there and the
    // number the preview must show: 942 from the page's header, 779 as typed in the requisites
    // dialog.
    const struct {
        const char *button;
        const char *dialog, *opener;
        std::function<void(QDialog *)> press;
        QString header;
    } cases[] = {
        {"form settings", "FormUstn_ID", "BitBtnForm",
         [](QDialog *d) { static_cast<TFormUstn_ID *>(d)->BitBtnDesigner->click(); }, QStringLiteral("942")},
        {"tax invoice's outside form", "FormRekvizID", "SpeedButtonRekvRsh1",
         [](QDialog *d) {
             d->findChild<QLineEdit *>("EditNumSch")->setText("779");
             // The second dialog opens from within the first, so its step is armed before the
             // action is triggered; trigger() returns only when that choice has closed.
             whenModal("FormGenIP", [](QDialog *choice) { choice->findChild<QPushButton *>("BitBtnDesigner")->click(); });
             d->findChild<QAction *>("NOutside")->trigger();
         },
         QStringLiteral("779")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        bool closed = false;
        whenModal(c.dialog, [&](QDialog *d) {
            c.press(d);
            closed = !d->isVisible();
            // If the designer did not close the dialog, it is rejected here, so that the opener's
            // click returns and the ASSERT reports the failure instead of the test hanging.
            if (!closed)
                d->reject();
        });
        form->findChild<QAbstractButton *>(c.opener)->click();
        ASSERT_TRUE(closed) << messages.join(u'\n').toStdString();

        const QString text = tvrx::testing::PreviewHeaderLinesForm(dir.path());
        EXPECT_TRUE(text.contains(QStringLiteral("Номер ") + c.header)) << text.toStdString();
        EXPECT_TRUE(text.contains(goods)) << text.toStdString();
    }
}

TEST_P(SideDialogsWindowTest, ThePacketDialogRefusesBadNamesAndErasesWhatItRemoves)
{
    {
        // The inner scope destroys the dialog before the packets are read back, so the checks see
        // what was stored and not what the dialog holds.
        TFrmMultPrn d("Расх");
        messages.clear();
        EXPECT_FALSE(d.AddPacket(""));
        EXPECT_FALSE(d.AddPacket("a=b"));
        EXPECT_TRUE(d.AddPacket("Лазерный"));
        EXPECT_FALSE(d.AddPacket("лазерный"));
        // Three of the four names are refused, each with one message: the empty one, the one with
        // "=", and "лазерный", which differs from the packet just added only in case.
        EXPECT_EQ(messages.size(), 3);
        d.AddForm();
        ASSERT_EQ(d.Grid->rowCount(), 1);
        // a typed value is kept only when the user says so
        answers << QMessageBox::No;
        // Changing the cell raises the question, so the answer is queued first. After No the cell
        // shows "Форма" again, the description the new row came with.
        d.Grid->item(0, 1)->setText("Не та");
        EXPECT_EQ(d.Grid->item(0, 1)->text(), QStringLiteral("Форма"));
        answers << QMessageBox::Yes;
        d.Grid->item(0, 2)->setText("torg12.rpt");
        d.accept();
    }
    QList<TPrintPacket> stored = ReadPrintPackets("Расх");
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(stored[0].forms.size(), 1);
    EXPECT_EQ(stored[0].forms[0].file, QStringLiteral("torg12.rpt"));
    EXPECT_EQ(stored[0].forms[0].description, QStringLiteral("Форма"));
    {
        // A second dialog starts from the stored packets, so it lists the one added above. The
        // removal is followed by accept() before the storage is checked.
        TFrmMultPrn d("Расх");
        ASSERT_EQ(d.LstMain->count(), 1);
        d.RemovePacket();
        d.accept();
    }
    EXPECT_TRUE(ReadPacketNames("Расх").isEmpty());
    // Not only the name leaves the list: the packet's own section, named by packet and document
    // kind, is gone as well, so the read falls back to its default "none".
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "Лазерный\\Расх").ReadString("ListCounter", "none"),
              QStringLiteral("none"));
}

TEST_P(SideDialogsWindowTest, ThePacketPrinterIsPickedAmongTheInstalledOnes)
{
    SetInstalledPrinters([] { return QStringList({"Офис", "Бухгалтерия"}); });
    // The list of printers is process-wide too; an empty function takes the replacement back.
    const auto restore = qScopeGuard([] { SetInstalledPrinters({}); });
    // The printer each form is given and what the choice offers it.
    const struct {
        const char *kept, *offered, *chosen;
    } cases[] = {
        {"", "Офис|Бухгалтерия", "Бухгалтерия"},            // a new form: the default printer
        {"Склад-2", "Склад-2|Офис|Бухгалтерия", "Офис"}, // kept from another workstation
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept);
        {
            TFrmMultPrn d("Счет");
            // The second turn finds the packet and form stored by the first, so each is added only
            // when absent. That keeps the stored count at one packet with one form in both turns.
            if (d.LstMain->count() == 0) {
                ASSERT_TRUE(d.AddPacket("Матричный"));
            }
            d.LstMain->setCurrentRow(0);
            if (d.Grid->rowCount() == 0)
                d.AddForm();
            const QModelIndex at = d.Grid->model()->index(0, 3);
            // A printer that is not installed is typed into the cell and confirmed with Yes. A new
            // form is expected to start on "Офис".
            if (*c.kept) {
                answers << QMessageBox::Yes;
                d.Grid->item(0, 3)->setText(QString::fromUtf8(c.kept));
            } else {
                EXPECT_EQ(d.Grid->item(0, 3)->text(), QStringLiteral("Офис"));
            }
            QAbstractItemDelegate *delegate = d.Grid->itemDelegateForColumn(3);
            ASSERT_NE(delegate, nullptr);
            // The editor is made by hand as the grid would make it. Its parent is the grid's
            // viewport, so the pointer must be declared after d: it then deletes the editor before
            // the dialog deletes its children.
            std::unique_ptr<QWidget> editor(delegate->createEditor(d.Grid->viewport(), {}, at));
            auto *box = qobject_cast<QComboBox *>(editor.get());
            ASSERT_NE(box, nullptr);
            delegate->setEditorData(box, at);
            QStringList offered;
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            // A kept printer missing from the installed ones is still offered, at the front:
            // "Склад-2" comes before "Офис" and "Бухгалтерия". It can therefore stay selected when
            // the editor opens.
            EXPECT_EQ(offered.join(u'|'), QString::fromUtf8(c.offered));
            EXPECT_EQ(box->currentText(), d.Grid->item(0, 3)->text()) << "the editor starts on the form's printer";
            box->setCurrentText(QString::fromUtf8(c.chosen));
            // Writing the choice into the model changes the cell, which asks for confirmation
            // again.
            answers << QMessageBox::Yes;
            delegate->setModelData(box, d.Grid->model(), at);
            d.accept();
        }
        const QList<TPrintPacket> stored = ReadPrintPackets("Счет");
        ASSERT_EQ(stored.size(), 1);
        ASSERT_EQ(stored[0].forms.size(), 1);
        EXPECT_EQ(stored[0].forms[0].printer, QString::fromUtf8(c.chosen));
    }
}

TEST_P(SideDialogsWindowTest, TheOutsideFormIsChosenFromTheLocalReportList)
{
    mrl::db::Database local = OpenLocalDatabase(Config().clientFolder, QString::fromLatin1(ClientLocalAlias));
    ReadOutsideForms(local, 2); // made empty
    // Two report types are stored, but the choice is asked for type 2, so only the first row may
    // be offered.
    local.exec("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (2, 'СФ с печатью', 'sf/pechat.rpt')");
    local.exec("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (6, 'Ордер', 'order.rpt')");
    QStringList offered;
    whenModal("FormGenIP", [&](QDialog *d) {
        auto *combo = d->findChild<QComboBox *>();
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        combo->setCurrentIndex(0);
        d->accept();
    });
    EXPECT_TRUE(SelectPrintFormFile("счета-фактуры", "SF", 2));
    EXPECT_EQ(offered, QStringList{"СФ с печатью"});
    // The key "SF" passed to the choice ends both setting names: the path goes to PathSF and the
    // description to NameSF.
    const TSaveConfig report = TSaveConfig::Create(DestWorkstation, "ReportDoc");
    EXPECT_EQ(report.ReadString("PathSF", {}), QStringLiteral("sf/pechat.rpt"));
    EXPECT_EQ(report.ReadString("NameSF", {}), QStringLiteral("СФ с печатью"));
    // Cancel: False, nothing changes
    whenModal("FormGenIP", [](QDialog *d) { d->reject(); });
    EXPECT_FALSE(SelectPrintFormFile("счета-фактуры", "SF", 2));
    EXPECT_EQ(PaymentPaperCaption(3), QStringLiteral("платежного поручения"));
    EXPECT_EQ(PaymentReportType(1), 6);
    EXPECT_EQ(PaymentReportType(2), 5);
}

// "Редактор" closes the choice as OK once the caller's designer went on.
TEST_P(SideDialogsWindowTest, TheOutsideFormsEditorClosesTheChoiceOnlyWhenTheDesignerStarts)
{
    // Runs both answers of the designer callback. With false the choice stays open, the step
    // rejects it and the result is false; with true the button itself closes it and the result is
    // true.
    for (const bool started : {false, true}) {
        int asked = 0;
        bool stayed = false;
        whenModal("FormGenIP", [&](QDialog *d) {
            d->findChild<QPushButton *>("BitBtnDesigner")->click();
            stayed = d->isVisible();
            if (stayed)
                d->reject();
        });
        EXPECT_EQ(SelectPrintFormFile("счета-фактуры", "SF", 2, nullptr, [&] {
                      ++asked;
                      return started;
                  }),
                  started);
        // The callback runs once per press, whichever way it answers.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(stayed, !started);
    }
}

MAREL_DB_ENGINES(SideDialogsWindowTest);

} // namespace
