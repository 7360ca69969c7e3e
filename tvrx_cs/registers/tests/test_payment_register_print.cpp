// Printing from the payment register: the register itself with its header
// lines, and the payment's own print form when the workstation names one.

#include "tvrx_cs/registers/PaymentRegisterMenu.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "client/ClientSession.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tvrx;

namespace {

// Each test drives a real register window on a freshly filled demo company. The window reads its
// filter through a lambda that points into this fixture, so a form returned by open() must be
// destroyed before the fixture; the tests keep it as a local for that.
class PaymentRegisterPrintTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only ends the base call, so it is checked here before the
        // database is touched.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        // A fixed day, so the printed dates stay the same.
        srv::FillDemoCompany(d, QDate(2026, 12, 15));
        menu.SetEnabled(QStringLiteral("N66"), false);
        // Message boxes are answered with OK and their text is kept, so nothing waits for a user
        // and a test can check what was said.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // Settings saved by an earlier window would otherwise decide which tab and switches this
        // one starts with.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
    }
    void TearDown() override
    {
        SetMessageResponder({});
        // The form name lives in program-wide settings; left set, it would make the payment form
        // items visible in the next test.
        ProgramSettings().common.Fileprintplt.clear();
        CompanyDbTest::TearDown();
    }
    std::unique_ptr<TForm101> open()
    {
        auto form = std::make_unique<TForm101>(
            db(),
            [this] {
                TPaymentFilterInputs in;
                in.menu = &menu;
                in.values = &values;
                in.allWarehouses = true;
                return in;
            },
            [](const QString &) { return true; });
        form->show();
        QApplication::processEvents();
        return form;
    }
    QAction *item(TForm101 &form, const char *name) { return form.findChild<QAction *>(QLatin1String(name)); }

    TClientSession session;
    // Takes the session declared above it, so the order of these two members matters: the session
    // is built first and destroyed last.
    TCurrentSessionScope currentSession{session};
    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
};

TEST_P(PaymentRegisterPrintTest, TheRegisterPrintsWithItsHeader)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    auto form = open();
    ASSERT_TRUE(form->findChild<QToolButton *>(QStringLiteral("ButtonPrint")));
    EXPECT_TRUE(item(*form, "N2")->isVisible());
    EXPECT_TRUE(item(*form, "NPrintReestr")->isVisible());
    EXPECT_FALSE(item(*form, "NPRIntDoc")->isVisible()) << "no payment form is named";
    const QStringList header = PaymentRegisterPrintLines(PaymentRegisterPrintHeaderOf(*form));
    ASSERT_GE(header.size(), 2);
    EXPECT_EQ(header.at(1), form->totalsPanel()->text());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("payments.pdf"));
    QPrinter &printer = mrl::print::reportPrinter().printer();
    // The printer is reached by reference and outlives this test: the file name sends the output
    // to the PDF and is emptied afterwards so that later printing does not go there.
    printer.setOutputFileName(pdf);
    RunGridPrintAction(GridPrintPrint, form->list(), QStringLiteral("Print:ReestrPlat"), form->windowTitle(), header);
    printer.setOutputFileName(QString());
    // The engines give the name column different widths (its declared length), so each has its own copy.
    const QString golden = isPostgres() ? QStringLiteral("register_pg.txt") : QStringLiteral("register.txt");
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("payment_register"), golden,
                                              marel::testing::PdfLayoutText(pdf)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST(PaymentRegisterPrintLines, TheShownPanelsInTheirOrder)
{
    // The third field, the taxes, is empty and gives no line: five texts and a flag become three
    // lines, with currency code and totals joined into one.
    TPaymentPrintHeader h{QStringLiteral("Отбор: декабрь"), QStringLiteral("ВСЕГО: 3"), QString(), true,
                          QStringLiteral("USD"), QStringLiteral("Приход 100.00")};
    EXPECT_EQ(PaymentRegisterPrintLines(h),
              (QStringList{"Отбор: декабрь", "ВСЕГО: 3", "Валюта USD, Приход 100.00"}));
    // The currency texts stay filled, so it is the flag alone that drops their line, while the
    // taxes now add one.
    h.currencyShown = false;
    h.taxes = QStringLiteral("НДС 20%: 10.00");
    EXPECT_EQ(PaymentRegisterPrintLines(h), (QStringList{"Отбор: декабрь", "ВСЕГО: 3", "НДС 20%: 10.00"}));
}

TEST_P(PaymentRegisterPrintTest, AMissingPaymentFormIsNamedAndNothingPrints)
{
    // Naming a form is enough to show both payment print items; whether the file exists matters
    // only when printing is asked for.
    ProgramSettings().common.Fileprintplt = QDir::temp().filePath(QStringLiteral("no-such-payment-form.frf"));
    auto form = open();
    EXPECT_TRUE(item(*form, "NPRIntDoc")->isVisible());
    EXPECT_TRUE(item(*form, "Nviewprintdoc")->isVisible());
    item(*form, "NPRIntDoc")->trigger();
    // Checked with ASSERT because first() below needs a message to be there.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("no-such-payment-form.frf"))) << messages.first().toStdString();
}

MAREL_DB_ENGINES(PaymentRegisterPrintTest);

} // namespace
