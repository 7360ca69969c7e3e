// "Все счета-фактуры" offscreen over a company with tax invoices 1, 2 and 4,
// and payment entry's tax-invoice box: a number typed or taken from the list
// is registered, so the next new one lies above it.

#include "tvrx_cs/payments/TaxInvoiceListWindow.h"

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include "client/LocalTables.h"
#include "clientui/GridPrint.h"
#include "clientui/LocalTableCheck.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/print/ReportPrinter.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

namespace {

using namespace tvrx;

// Sets up outgoing documents with invoice numbers 1 and 2 and a payment with number 4, all in
// sclad[0]. Number 3 is left out on purpose, as the gap the list has to mark.
class TaxInvoiceWindowTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // A fatal assertion in the base SetUp, like a skip, only leaves that function, so both are
        // checked before the rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        Config().clientFolder = dir.path();
        Config().allWarehouses = true;
        // One key fills the record key, the document number and the day of March. The first pair
        // is spelled out because the list's element type is deduced from it; a bare {2, "2"} alone
        // would give none.
        for (const auto &[key, number] : {std::pair{1, "1"}, {2, "2"}})
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SCH_DATE, ID_SCLAD,"
                      " NUMSCHETPL, NOT_NAL) VALUES (:k, :k, 'Р', :d, :d, :s, :n, :b)",
                      {{"k", key}, {"d", QDate(2026, 3, key)}, {"s", sclad[0]}, {"n", number}, {"b", true}});
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ID_SCLAD, N_SF_POR,"
                  " IS_NALPROD) VALUES (1, 7, :d, :t, :b, :s, '4', 1024)",
                  {{"d", QDate(2026, 3, 5)}, {"t", true}, {"b", false}, {"s", sclad[0]}});
    }
    // Joins one column's texts as the grid would format them, top to bottom. Here c is the field's
    // position, while slot() is the place of its value in the row. Rows are read by index, so the
    // current row is not moved by this code.
    QString column(TSchFAllFrm &form, int c)
    {
        mrl::data::DataSet &ds = form.shown();
        const mrl::data::Field *f = ds.fields().at(c);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << f->formatValue(ds.rowValue(r, f->slot()));
        return out.join(',');
    }
    QTemporaryDir dir;
};

TEST_P(TaxInvoiceWindowTest, SearchByInvoiceNumberAsksItInItsDialog)
{
    TSchFAllFrm form(db(), {}, true, false, QDate(2026, 3, 20));
    form.Rebuild();
    QPushButton *search = nullptr;
    // The button is found by its caption, so a changed caption shows up as the failed assertion
    // below and not as a null click.
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Поиск по № накладной"))
            search = b;
    ASSERT_NE(search, nullptr);
    const struct {
        const char *typed; // null: Cancel
        int row;
    } cases[] = {{"2", 1}, {nullptr, 1}, {"1", 0}, {"99", 2}};
    // The cases share one window and depend on their order. "2" moves to row 1, Cancel leaves it
    // there, "1" moves to row 0, and "99", which no row has, ends on the last row, 2.
    for (const auto &c : cases) {
        SetSideDialogRunner([&c](QDialog &d) {
            if (!c.typed)
                return int(QDialog::Rejected);
            d.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"))->setText(QString::fromLatin1(c.typed));
            return int(QDialog::Accepted);
        });
        search->click();
        EXPECT_EQ(form.shown().currentRow(), c.row) << (c.typed ? c.typed : "cancel");
    }
    // The last runner still refers to the loop's c, which no longer exists, so it must not stay
    // installed.
    SetSideDialogRunner({});
}

TEST_P(TaxInvoiceWindowTest, ListShowsTheGapAndOffersTheNextNumber)
{
    TSchFAllFrm form(db(), {}, true, false, QDate(2026, 3, 20));
    form.Rebuild();
    EXPECT_EQ(column(form, 0), "1,2,4");
    // The mark stands on 4, the first number after the missing 3; 1 and 2 follow on without a gap.
    EXPECT_EQ(column(form, 11), " , ,!");
    EXPECT_EQ(column(form, 12), "Расх.накл.,Расх.накл.,Платеж");
    EXPECT_TRUE(form.shown().fields().at(11)->isVisible());
    // The next number is the highest plus one, 4 + 1 = 5; the free 3 is not offered.
    EXPECT_EQ(form.ChosenNumber(), 5);

    form.setOnlyPayments(true);
    EXPECT_EQ(column(form, 0), "4");
    form.setOnlyPayments(false);
    // The reference day is 20 March, while the rows are dated 1, 2 and 5 March. With an empty list
    // the chosen number is 0, not 1.
    form.setDateMode(3); // the reference day holds none
    EXPECT_EQ(form.shown().rowCount(), 0);
    EXPECT_EQ(form.ChosenNumber(), 0);
    EXPECT_TRUE(form.windowTitle().endsWith(" за день"));
    form.setDateMode(0);

    // The chosen warehouses bound the list; none chosen lists nothing.
    Config().allWarehouses = false;
    // No test row lies in sclad[1], so the list is empty although the company has invoices.
    Config().warehouseIds = {QString::number(sclad[1])};
    TSchFAllFrm second(db(), {}, false, false, {});
    second.Rebuild();
    EXPECT_EQ(second.shown().rowCount(), 0);
    Config().warehouseIds = {QString::number(sclad[0])};
    // The same window is rebuilt after the setting changed, which shows that Rebuild reads the
    // warehouses anew each time.
    second.Rebuild();
    EXPECT_EQ(column(second, 0), "1,2,4");
    Config().warehouseIds.clear();
    second.Rebuild();
    EXPECT_EQ(second.shown().rowCount(), 0);
    Config().allWarehouses = true;

    // With the fourth argument true the window has the plain title and hides the gap column.
    TSchFAllFrm reg(db(), {}, true, true, {});
    reg.Rebuild();
    EXPECT_EQ(reg.windowTitle(), "Счета-фактуры");
    EXPECT_FALSE(reg.shown().fields().at(11)->isVisible());
}

TEST_P(TaxInvoiceWindowTest, TheListPrintsAndKeepsTheUsersColumns)
{
    // The printed list is compared as text taken from the PDF, which needs the Poppler tools;
    // where they are missing the test is skipped, not failed.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TSchFAllFrm form(db(), {}, true, false, QDate(2026, 3, 20));
    form.Rebuild();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    // This printer is shared by the whole program. The file name is cleared after printing so that
    // later output does not go to this test's folder.
    QPrinter &printer = mrl::print::reportPrinter().printer();
    printer.setOutputFileName(pdf);
    RunGridPrintAction(GridPrintPrint, form.grid(), QStringLiteral("Print:AllSF"), form.windowTitle(), {form.windowTitle()});
    printer.setOutputFileName(QString());
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("tax_invoice_list"), QStringLiteral("list.txt"),
                                              marel::testing::PdfLayoutText(pdf)));

    // A column the user hid stays hidden once the settings are saved (the
    // layouts live in the client folder's local tables).
    TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", false);
    OpenLocalDatabase(dir.path(), ClientLocalAlias);
    // Messages from the table check are swallowed here; the former sink is kept and put back at
    // the end.
    const auto sink = SetLocalTableMessageSink([](int, const QString &) {});
    ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
    form.shown().fieldByName(QStringLiteral("INN")).setVisible(false);
    form.SaveSettings();
    // A second window has to find the hidden INN column in the saved settings. KPP, which was not
    // touched, shows that the other columns are not hidden along with it.
    TSchFAllFrm again(db(), {}, true, false, QDate(2026, 3, 20));
    again.Rebuild();
    EXPECT_FALSE(again.shown().fieldByName(QStringLiteral("INN")).isVisible());
    EXPECT_TRUE(again.shown().fieldByName(QStringLiteral("KPP")).isVisible());
    SetLocalTableMessageSink(sink);
    // The alias outlives the test unless removed, and its folder is deleted with the fixture.
    mrl::db::Database::find(ClientLocalAlias).remove();
}

TEST_P(TaxInvoiceWindowTest, ANumberKeptInTheBoxRaisesTheCounter)
{
    QWidget host;
    auto *box = new QLineEdit(&host);
    auto *label = new QLabel(&host);
    bool receipt = true;
    // The context is asked for through a lambda over receipt, so changing that variable later
    // switches the box between receipt and payment without installing it again.
    InstallTaxInvoiceBox([this] { return db(); }, box, label, [&] {
        return TTaxInvoiceBoxContext{sclad[0], {}, QDate(2026, 3, 20), receipt};
    });
    auto item = [box](const char *caption) {
        for (QAction *a : box->actions())
            if (a->text() == QString::fromUtf8(caption))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(item("&Новый номер"), nullptr);
    item("&Новый номер")->trigger();
    // Numbering starts at 1 although rows with 1, 2 and 4 exist: the box's counter does not follow
    // the documents.
    EXPECT_EQ(box->text(), "1");

    // Typed above the counter: kept, and the next new number follows it.
    box->setText("12-а");
    // setText clears the modified flag and does not emit editingFinished, so both are done by hand
    // to act as a user's typing.
    box->setModified(true);
    emit box->editingFinished();
    // Only the number part of "12-а" counts: 12 + 1 = 13, and the letter is not carried over.
    item("&Новый номер")->trigger();
    EXPECT_EQ(box->text(), "13");

    // A suffix is added to every new number; a payment page gets none.
    TSaveConfig plat = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
    plat.WriteString(QStringLiteral("SFPlatSuff"), QStringLiteral("/К"));
    plat.Flush();
    // The counter goes on from 13 to 14, and the saved suffix is put after the number.
    item("&Новый номер")->trigger();
    EXPECT_EQ(box->text(), "14/К");
    receipt = false;
    // On a payment page the clear command leaves the text alone; the same command empties it once
    // receipt is true again.
    item("О&чистить")->trigger();
    EXPECT_EQ(box->text(), "14/К");
    receipt = true;
    item("О&чистить")->trigger();
    EXPECT_EQ(box->text(), "");
}

// The tax-invoice date of a receipt is kept with the page and offered from
// the payment date on.
TEST_P(TaxInvoiceWindowTest, TheDateBoxKeepsItsDateWithThePage)
{
    // Created with new because WA_DeleteOnClose deletes the window on closing; a local object
    // would be destroyed twice.
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    auto *date = form->findChild<QLineEdit *>("MaskEditDate");
    auto *box = form->findChild<QComboBox *>("ComboBoxDateSF");
    ASSERT_TRUE(date && box);
    date->setText("30.12.2026");
    // Opening the list is what should fill it from the payment date; the items are read after it
    // is closed again.
    box->showPopup();
    box->hidePopup();
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    // Five days from the payment date on, here running over the end of the year.
    EXPECT_EQ(offered.join(','), "30.12.2026,31.12.2026,01.01.2027,02.01.2027,03.01.2027");
    box->setEditText("31.12.2026");
    box->lineEdit()->setModified(true);
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(form->page().header.taxInvoiceDate, "31.12.2026");
    EXPECT_TRUE(TaxInvoiceDateChoices("32.12.2026").isEmpty());
    answers = {AnswerNo};
    form->close();
    // Closing only posts the deletion. It is carried out here, since no event loop runs in the
    // test and the window should go before the database does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MAREL_DB_ENGINES(TaxInvoiceWindowTest);

} // namespace
