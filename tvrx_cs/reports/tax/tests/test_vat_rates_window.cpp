// The window of sales and payments by VAT rate offscreen over the documents
// of VatRatesFixture.h: the kind box and the returns box, the total row,
// the standard form keeping the last columns' visibility, and the print
// as its golden.

#include "tvrx_cs/reports/tax/VatRatesWindow.h"

#include "tvrx_cs/reports/model/tests/VatRatesFixture.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Runs each test against a real company database, with the window built last on top of a complete
// session: config folder, message responder, main connection and pool. The window takes its inputs
// through a callback that reads the members menu and values, so these must outlive it. Whatever
// the program reports lands in messages, where a test can check that nothing was reported.
class VatRatesWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skipped base set-up leaves everything below undone. TearDown runs all the same and has
        // to cope with a null window, a closed m_main and a null m_saved.
        if (IsSkipped())
            return;
        tvrx::testing::FillVatRateDocuments(db());
        // The period crosses the new year on purpose: it takes in documents of 2003 at 20 % and of
        // 2004 at 18 %, which the first test tells apart.
        values.DateFrom = QDate(2003, 12, 1);
        values.DateTo = QDate(2004, 1, 31);
        m_saved = Config().clientFolder;
        // QTemporaryDir::path() has no trailing separator, so one is added here.
        Config().clientFolder = m_dir.path() + QLatin1Char('/');
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // The grid layouts live in the company database, read on the main connection.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        m_main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
        InitDatabasePool(2, db());
        // An error box is recorded and closed.
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            // The timer also fires inside the nested event loop of a modal box, which is what lets
            // the test go on instead of hanging. The cast leaves modal windows of other types
            // alone.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->done(QMessageBox::Yes);
            }
        });
        m_closer.start(20);
        window = std::make_unique<TFmKoraNDS>(db(), [this] { return tvrx::testing::VatRateTestInputs(db(), menu, values); });
        window->show();
        window->setKind(0);
    }
    void TearDown() override
    {
        m_closer.stop();
        // The window goes first, while the connections and the pool it was built over still exist.
        window.reset();
        if (m_main.isOpen()) {
            FreeDatabasePool();
            m_main.remove();
        }
        SetMessageResponder({});
        // m_saved is still null when SetUp returned early. The folder was not changed then and
        // must not be overwritten.
        if (!m_saved.isNull())
            Config().clientFolder = m_saved;
        CompanyDbTest::TearDown();
    }

    // Finds the box by its object name, so those names are part of what the window must keep. An
    // unknown name gives a null pointer, which the tests dereference unchecked.
    QCheckBox *box(const char *name) const { return window->findChild<QCheckBox *>(QString::fromLatin1(name)); }
    QComboBox *kinds() const { return window->findChild<QComboBox *>(QStringLiteral("cbDoc")); }
    // Moves the table's current record as a side effect. Rows count from 1, so the record count is
    // also the number of the last row. The result is the formatted text, which is why sums are
    // compared as "231.00".
    QString cell(int row, const char *field) const
    {
        mrl::data::DataSet &t = window->table();
        t.setRecNo(row);
        return t.fieldByName(QString::fromLatin1(field)).displayText();
    }

    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
    std::unique_ptr<TFmKoraNDS> window;

private:
    mrl::db::Database m_main;
    QTimer m_closer;
    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_P(VatRatesWindowTest, TheBoxesRebuildTheReportAndTheTotalComesLast)
{
    EXPECT_EQ(TFmKoraNDS::current(), window.get());
    EXPECT_EQ(box("chbVozvr")->text().at(0), QLatin1Char('C'));
    // The row counts include the total row: kind 0 has two rows and the total, 3 in all, and
    // ticking the returns box adds one more, 4.
    const struct {
        int kind;
        bool returns, visible;
        int rows;
        const char *hint;
    } cases[] = {{0, false, true, 3, "Добавляет приходные возвратные накладные со знаком минус"},
                 {0, true, true, 4, "Добавляет приходные возвратные накладные со знаком минус"},
                 {1, true, true, 2, "Добавляет расходные возвратные накладные со знаком минус"},
                 // Payments: the returns box is hidden and does nothing.
                 {3, true, false, 4, "Добавляет расходные возвратные накладные со знаком минус"},
                 {2, false, false, 2, "Добавляет расходные возвратные накладные со знаком минус"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        box("chbVozvr")->setChecked(c.returns);
        kinds()->setCurrentIndex(c.kind);
        // Rebuilds explicitly, because setCurrentIndex() signals nothing when the index stays the
        // same, as in the second case.
        window->OpenSQL();
        // isHidden() tells whether the box itself was hidden, whatever the state of its parents.
        EXPECT_EQ(!box("chbVozvr")->isHidden(), c.visible);
        EXPECT_EQ(box("chbVozvr")->toolTip(), QString::fromUtf8(c.hint));
        // Stops the test on a wrong count, since the next line reads the row of that number.
        ASSERT_EQ(window->table().recordCount(), c.rows);
        EXPECT_EQ(cell(c.rows, "organiznkl"), QStringLiteral("ВСЕГО:"));
    }
    kinds()->setCurrentIndex(0);
    box("chbVozvr")->setChecked(false);
    window->OpenSQL();
    // 0.59 above 19 % and the rate between 12.49999999 and 12.5 count in
    // "Всего" only: the 20 % of 2003, the 18 % of 2004.
    EXPECT_EQ(cell(2, "sum_18"), QStringLiteral("231.00"));
    EXPECT_EQ(cell(1, "sum_20"), QStringLiteral("120.00"));
    EXPECT_EQ(cell(3, "sum_por"), QStringLiteral("820.00"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Three columns are hidden and one is moved to the front. After standardForm() the order must be
// back and sum_0 visible again, while nal_storno0320 and unicum_num stay hidden. The last check,
// on nal_storno0420, shows that a column left visible stays so.
TEST_P(VatRatesWindowTest, TheStandardFormShowsTheFirstColumnsAndKeepsTheLast)
{
    mrl::data::DataSet &t = window->table();
    for (const char *name : {"sum_0", "nal_storno0320", "unicum_num"})
        t.fieldByName(QString::fromLatin1(name)).setVisible(false);
    t.fieldByName(QStringLiteral("sum_por")).setIndex(0);
    window->standardForm();
    const QStringList names = VatRateFieldNames();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(t.fields().at(i)->name(), names[i]);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("sum_0")).isVisible());
    EXPECT_FALSE(t.fieldByName(QStringLiteral("nal_storno0320")).isVisible());
    EXPECT_FALSE(t.fieldByName(QStringLiteral("unicum_num")).isVisible());
    EXPECT_TRUE(t.fieldByName(QStringLiteral("nal_storno0420")).isVisible());
}

TEST_P(VatRatesWindowTest, ThePrintMatchesItsGolden)
{
    // The PDF is read back with Poppler's tools; without them the test counts as skipped, not
    // failed.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    box("chbVozvr")->setChecked(true);
    box("chbPredopl")->setChecked(true);
    window->OpenSQL();
    const QStringList header = window->printHeader();
    ASSERT_EQ(header.size(), 3);
    EXPECT_EQ(header[1], QStringLiteral("Расходные накладные"));
    EXPECT_EQ(header[2], QStringLiteral("С предоплаты 18(20)%  Cторнировать возвраты"));
    // The first columns of each group, so that the page holds them.
    mrl::data::DataSet &t = window->table();
    const QStringList shown{"type_doc", "n_plat_por", "date_p_por", "organiznkl", "sum_por", "nalAll",
                            "nal_storno04All", "sum_10", "sum_18", "nal_18", "sum_20"};
    // Visibility is set both ways, so the printed set does not depend on any layout applied
    // before.
    for (mrl::data::Field *f : t.fields())
        f->setVisible(shown.contains(f->name()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // This printer is shared by the whole process. Giving it an output file makes it write there
    // instead of to a device, and the name is cleared after printing so that later prints do not
    // go to the same file.
    QPrinter &printer = mrl::print::reportPrinter().printer();
    printer.setOutputFileName(pdf);
    // The print action is passed directly, so no popup menu has to be answered. The first header
    // line is left out, and the window title goes as an argument of its own.
    RunGridPrintAction(GridPrintPrint, window->grid(), QString(), window->windowTitle(), header.mid(1));
    printer.setOutputFileName(QString());
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("vat_rates"), QStringLiteral("report.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
}

// TEST_P bodies run only for the parameters the suite is instantiated with.
MAREL_DB_ENGINES(VatRatesWindowTest);

} // namespace
