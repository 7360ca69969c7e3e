// "Пакетная печать этикеток" of document entry offscreen: the forms in
// their copies with the document's number, one package label a package
// numbered 1 ... N in the folder printer, the refusals, and the settings
// kept per document kind.

#include "EntryWindowFixture.h"
#include "tvrx_cs/dialogs/MarReposit.h"
#include "tvrx_cs/dialogs/PackWeights.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntryLabels.h"
#include "tvrx_cs/documents/LabelPacketDialog.h"
#include "tvrx_cs/dialogs/model/GoodsLabels.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/raw/RawPrinter.h"

#include "testing/PdfProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class LabelPacketDialogTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("lp"), QMessageBox::Ok))
            return;
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        mrl::print::RegisterElementClasses();
        InstallPrintTextHooks();
        ASSERT_TRUE(out.isValid());
        // A printer whose jobs end up as files in the out folder, where labels() reads them back.
        mrl::print::RegisterFolderPrinter("Этикетки (файл)", out.path());
        write("form.txt", "object TScladDocument\n"
                          "  object QuickReport1: TQuickReport\n"
                          "  end\n"
                          "  object Title: TQRBand\n"
                          "    Height = 20\n"
                          "    BandType = rbTitle\n"
                          "    object L: TProgLabel\n"
                          "      Caption = 'Накладная № <<НОМЕР>>'\n"
                          "    end\n"
                          "  end\n"
                          "end\n",
              true);
        // The label shows the package's number, the number of packages and the weight, so package
        // 2 of 3 begins with "^XA^FD2/3 ".
        write("pack.zpl", "^XA^FD<<НомерЭтик>>/<<ВсегоУпак>> <<ВесУпак>>^FS^XZ\n", true);
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        form = DocEntryInstance();
        ASSERT_NE(form, nullptr);
        form->ActivateRequested();
        // The same number that dialog() passes in its texts; the printed form is later searched
        // for "Накладная № 77".
        form->entry().header(0).number = "77";
    }
    void TearDown() override
    {
        // The runners and handlers set here are shared by the whole program, and some of those the
        // tests install refer to locals of the test. They are cleared before the base class takes
        // the entry down, so that none is called later.
        SetPackWeightsRunner({});
        mrl::print::reportPrinter().setPreviewHandler({});
        mrl::print::setInstalledPrinters({});
        mrl::print::ForgetFolderPrinters();
        EntryWindowTest::TearDown();
    }
    void write(const QString &name, const QByteArray &text, bool ansi = false)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The form and label templates are written in code page 1251; without the flag the bytes
        // go out as given.
        f.write(ansi ? mrl::codepage::toCp1251(QString::fromUtf8(text)) : text);
    }
    // A docId of 0 stands for a document not saved yet, which printing refuses; the other tests
    // pass 5.
    std::unique_ptr<TFrmPackTermo> dialog(int docId)
    {
        TPacketTexts texts;
        texts.number = "77";
        auto d = std::make_unique<TFrmPackTermo>(form->entry(), db(), docId, EntryPacketFields(), texts, 0);
        return d;
    }
    QStringList labels() const
    {
        QStringList texts;
        for (const QString &job : mrl::print::FolderPrinterJobs(out.path())) {
            QFile f(QDir(out.path()).filePath(job));
            f.open(QIODevice::ReadOnly);
            // The jobs are decoded from code page 866 although the templates were written in 1251,
            // so Cyrillic text compares equal only if printing has recoded it. Trimming removes
            // the line end of the template.
            texts << mrl::codepage::fromCp866(f.readAll()).trimmed();
        }
        return texts;
    }
    // Sets the template, the printer and the switch, which together are enough to enable the Print
    // button.
    void packageLabels(TFrmPackTermo &d)
    {
        d.Edt_label_nakl->setText(dir.filePath("pack.zpl"));
        d.CB_Printer_nakl->setCurrentText("Этикетки (файл)");
        d.Chk_PrintOnNakl->setChecked(true);
    }

    TForm201 *form = nullptr;
    QTemporaryDir out;
};

TEST_P(LabelPacketDialogTest, FormsInTheirCopiesAndNumberedPackageLabels)
{
    // A workstation without printers prints the forms all the same.
    mrl::print::setInstalledPrinters([] { return QStringList(); });
    auto d = dialog(5);
    // Nothing is chosen for printing yet, so the button stays disabled until the package labels
    // are set up.
    EXPECT_FALSE(d->BtnPrint->isEnabled());
    packageLabels(*d);
    EXPECT_TRUE(d->BtnPrint->isEnabled());
    QStringList pdfs;
    // The forms go to the preview, which makes them PDF files here.
    mrl::print::reportPrinter().setPreviewHandler([&](mrl::print::Report &report) {
        // Named by the count so far, form0.pdf and then form1.pdf, so a second copy does not
        // overwrite the first.
        pdfs << dir.filePath(QStringLiteral("form%1.pdf").arg(pdfs.size()));
        mrl::print::exportPdf(report, pdfs.last());
    });
    d->Edt_File[0]->setText(dir.filePath("form.txt"));
    // Two copies of form 0 must reach the preview as two reports, which is the number of PDF files
    // expected below.
    d->SpnEd_Kol[0]->setValue(2);
    d->Chk_PrintOn[0]->setChecked(true);
    d->Chck_PreView->setChecked(true);
    // Stands in for the window asking for the packages: three of them, with a weight typed for the
    // first. Returning true means the weights were given.
    SetPackWeightsRunner([](TFrmInpVes &w) {
        w.SpinEdit1->setValue(3);
        // Brings the table in line with the new count before a cell of its first row is written.
        w.Rebuild();
        w.DBGridEh1->item(0, 1)->setText("1.5");
        return true;
    });
    d->PrintClick();
    EXPECT_EQ(d->result(), QDialog::Accepted) << qPrintable(messages.join('\n'));
    EXPECT_EQ(labels().size(), 3);
    // One label a package, numbered from 1 and in the order of the jobs. The comparison stops
    // after "/3 ", so the weight itself is not checked here.
    for (int i = 0; i < labels().size(); ++i)
        EXPECT_TRUE(labels()[i].startsWith(QStringLiteral("^XA^FD%1/3 ").arg(i + 1))) << qPrintable(labels()[i]);
    ASSERT_EQ(pdfs.size(), 2);
    // Reading the PDF text needs the Poppler tools. The skip comes after the checks of the labels
    // and the copies, so these are made even where the tools are missing.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    for (const QString &pdf : pdfs)
        EXPECT_TRUE(QString::fromUtf8(marel::testing::PdfLayoutText(pdf)).contains("Накладная № 77"))
            << qPrintable(QString::fromUtf8(marel::testing::PdfLayoutText(pdf)));
}

TEST_P(LabelPacketDialogTest, RefusalsPrintNoLabel)
{
    // The first row gives weights and is still refused because its document id is 0; the second
    // has an id but the weights window is cancelled, which brings two messages in this order.
    const struct {
        const char *what;
        int docId;
        bool weightsGiven;
        QStringList shown;
    } cases[] = {
        {"not saved", 0, true, {"Документ не сохранён! Печать этикеток отменяется!"}},
        {"no packages", 5, false,
         {"Не задано количество упаковок!", "Ошибка печати этикеток на места Отказ от задания количества упаковоки"}},
    };
    for (const auto &c : cases) {
        messages.clear();
        auto d = dialog(c.docId);
        packageLabels(*d);
        // Installed anew for each row, as it refers to the row's own weightsGiven.
        SetPackWeightsRunner([&c](TFrmInpVes &) { return c.weightsGiven; });
        d->PrintClick();
        EXPECT_EQ(messages, c.shown) << c.what;
        // After a refusal the dialog must not end as accepted, unlike after a successful print.
        EXPECT_NE(d->result(), QDialog::Accepted) << c.what;
        EXPECT_TRUE(labels().isEmpty()) << c.what;
    }
}

TEST_P(LabelPacketDialogTest, SettingsAreKeptPerDocumentKind)
{
    {
        // The first dialog lives only in this block, so the values found afterwards can come only
        // from the stored settings.
        auto d = dialog(5);
        packageLabels(*d);
        d->SpnEd_Kol[1]->setValue(4);
        d->SaveSettings(PacketSettingsKey(0));
    }
    auto outgoing = dialog(5);
    outgoing->LoadSettings(PacketSettingsKey(0));
    EXPECT_EQ(outgoing->Edt_label_nakl->text(), dir.filePath("pack.zpl"));
    EXPECT_EQ(outgoing->SpnEd_Kol[1]->value(), 4);
    // Loading brings back all that printing needs, so the button is enabled without any further
    // input.
    EXPECT_TRUE(outgoing->BtnPrint->isEnabled());
    // Nothing was saved under the key for kind 2, so the path stays empty and printing stays
    // disabled; the settings of kind 0 must not show through.
    auto incoming = dialog(5);
    incoming->LoadSettings(PacketSettingsKey(2));
    EXPECT_EQ(incoming->Edt_label_nakl->text(), "");
    EXPECT_FALSE(incoming->BtnPrint->isEnabled());
    EXPECT_EQ(PacketSettingsKey(2), "TFrmPackTermo\\Прих");
}

TEST_P(LabelPacketDialogTest, AStoredIncomingInvoicePrintsItsLabelsWithAutoPrint)
{
    write("goods.zpl", "<<Артикул>> <<ШтрихКод>> <<НОМЕР>>\n", true);
    // Goods labels take their printer and template from this section. The printer has to carry the
    // name registered in SetUp for the job to land in the out folder.
    TSaveConfig zebra = TSaveConfig::Create(0, "Zebra");
    zebra.WriteString("Printer", "Этикетки (файл)");
    zebra.WriteString("LabelFile", dir.filePath("goods.zpl"));
    // The barcode expected on the label comes from this table, found by the article.
    db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE) VALUES ('A1', 0, '4600000000015')");
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    lines.append();
    lines.fieldByName("NAME_PREDM").setValue("A1");
    lines.fieldByName("KOLC_PREDM").setValue(1);
    lines.post();
    // Set on the incoming page's own header; the label must show it and not the 77 of the outgoing
    // page.
    form->entry().header(PageIncoming).number = "П-5";
    // Without the switch nothing is asked; with it the labels follow Yes.
    OfferStoredLabels(form->entry(), PageIncoming, db());
    EXPECT_TRUE(messages.isEmpty());
    SetLabelAutoPrint(true);
    // Even with the switch on, the outgoing page asks nothing.
    OfferStoredLabels(form->entry(), PageOutgoing, db());
    EXPECT_TRUE(messages.isEmpty());
    // Queued as the reply to the one question that follows.
    answers << QMessageBox::Yes;
    OfferStoredLabels(form->entry(), PageIncoming, db());
    EXPECT_EQ(messages, QStringList{"Документ сохранен. Печатать этикетки?"});
    // The line has a quantity of 1 and gives a single label, filled from the line, the barcode
    // table and the header.
    EXPECT_EQ(labels(), QStringList{"A1 4600000000015 П-5"});
}

TEST_P(LabelPacketDialogTest, TheLabelWindowsAutoPrintOutlivesTheEntrysClose)
{
    // The box ticked in the window must not be undone by the entry's own
    // settings written at its close.
    mrl::data::DataSet &lines = form->entry().doc.lines(form->entry().currentPage());
    lines.append();
    lines.fieldByName("NAME_PREDM").setValue("A1");
    lines.post();
    // In place of the real window, this does only what ticking its box does: it changes the stored
    // switch behind the entry's back.
    SetGoodsLabelsWindow([](TGoodsLabels &) { SetLabelAutoPrint(true); });
    PrintEntryLabels(form->entry(), db(), 0);
    SetGoodsLabelsWindow({});
    // The entry's own copy of the switch must have followed. If it kept the old value, the Save
    // below would write that value over the new one.
    EXPECT_TRUE(form->entry().settings.windowBool("AutoPrint"));
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, "InpDoc");
    form->entry().settings.Save(section, 0);
    EXPECT_TRUE(LabelAutoPrint());
}

MAREL_DB_ENGINES(LabelPacketDialogTest);

} // namespace
