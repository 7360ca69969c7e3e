// A report window offscreen over the report fixture: the lists follow the
// stored settings, a list change waits for "Обновить" unless the refresh
// box is ticked while a filter change rebuilds at once, "Передать в Excel"
// writes a workbook of the rows, and a database error while building is
// shown and the next refresh works.

#include "crm/reports/CrmReportWindow.h"
#include "crm/reports/model/tests/CrmReportFixture.h"

#include "crm/shell/tests/CrmWindowTest.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Adds to the CRM window test the report fixture, caught messages and a record of the documents a
// window asks to have opened.
class CrmReportWindowTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        LoadCrmReportFixture(db());
        catchMessages();
        // Takes the place of the real opener: the path is recorded and success returned, so an
        // export starts no program.
        previousOpen = tvrx::SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures this object, so the former one is put back before the object goes
        // away; left in place, a later export would write into a dead list.
        tvrx::SetOpenDocumentHook(previousOpen);
        CrmWindowTest::TearDown();
    }
    // The first column of every row the grid shows, with the currency.
    static QString shown(TfCrmReport &w)
    {
        // Walks the data set the window itself shows and so moves its current row.
        mrl::data::DataSet &rows = w.Report().Rows();
        QStringList out;
        // Closed rows have nothing to read, so a fixed text stands for them in the comparisons.
        if (!rows.isActive())
            return QStringLiteral("(closed)");
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.field(0).asString() + u'/' + rows.findField(QStringLiteral("Valuta"))->asString();
        return out.join(QStringLiteral(" | "));
    }
    QStringList opened;
    tvrx::OpenDocumentHook previousOpen;
};

TEST_P(CrmReportWindowTest, AListChangeWaitsForRefreshUnlessTickedAndAFilterChangeRebuildsAtOnce)
{
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    TCrmOtbors otbors;
    {
        tvrx::TIniStorage ini(store, QStringLiteral("Rep:OOPF"));
        ini.WriteInteger(QStringLiteral("rD"), 1); // "Предприятию"
    }
    TfCrmReport w(store, otbors, db(), TCrmReport::Kind::PlanFact);
    EXPECT_EQ(w.windowTitle(), "Оплата и отгрузка планируемая и фактическая");
    EXPECT_EQ(w.ListBox("rGroupBy")->currentText(), "Предприятию");
    EXPECT_TRUE(w.ListBox("rOrderBy")->isEnabled());
    // The constructor has already built the report from the stored grouping; no refresh was asked
    // for yet.
    EXPECT_EQ(shown(w), "Альфа/руб. | Бета/руб. | Всего:/руб.");
    EXPECT_FALSE(w.Grid()->dataSet()->fieldByName("level_1").isVisible());
    EXPECT_EQ(w.Grid()->dataSet()->fieldByName("Reserv").displayLabel(), "Заказано");

    // Emitted by hand, because QComboBox emits activated for a user's choice and not for
    // setCurrentIndex.
    w.ListBox("rValuta")->activated(1);
    EXPECT_EQ(shown(w), "Альфа/руб. | Бета/руб. | Всего:/руб."); // not yet
    w.bRefresh->click();
    EXPECT_EQ(shown(w), "Альфа/USD | Бета/USD | Всего:/USD"); // lines of no currency sum to 0 in it

    // The refresh box is still unticked here, so the new rows come from the filter change alone.
    otbors.As<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("Альфа"));
    otbors.As<TVarStringCompare>("OrgNU")->SetActive(true);
    EXPECT_EQ(shown(w), "Альфа/USD | Всего:/USD");
    // The blank at the end of the expected start shows that something follows the plain title.
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Оплата и отгрузка планируемая и фактическая ")));

    w.CheckBox("cbRef")->setChecked(true);
    w.ListBox("rGroupBy")->activated(0);
    EXPECT_FALSE(w.ListBox("rOrderBy")->isEnabled());
    EXPECT_EQ(shown(w), "Альфа/USD | Альфа/USD | Всего:/USD");
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();

    // A picture is written when MAREL_SHOT_DIR is set, and for SQLite alone, so two engines do not
    // write the same file.
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && GetParam() == mrl::db::Engine::SQLite) {
        otbors.As<TVarStringCompare>("OrgNU")->SetActive(false);
        w.CheckBox("cbSclad")->setChecked(true);
        w.ListBox("rValuta")->activated(0);
        w.resize(1500, 420);
        for (int c = 0; c < w.Grid()->horizontalHeader()->count(); ++c)
            w.Grid()->resizeColumnToContents(c);
        w.grab().save(QString::fromLocal8Bit(shots) + "/crm-report-planfact.png");
    }
}

TEST_P(CrmReportWindowTest, ExportsTheRowsAndSurvivesADatabaseError)
{
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    TCrmOtbors otbors;
    TfCrmReport w(store, otbors, db(), TCrmReport::Kind::ContactCounts);
    const QString file = w.ExportToExcel();
    ASSERT_FALSE(file.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(file).suffix(), "xlsx");
    // The hook got exactly the one file the export returned.
    EXPECT_EQ(opened, QStringList{file});
    QFile xlsx(file);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(xlsx.read(2) == "PK");

    db().exec("ALTER TABLE CRM_CONTACTS RENAME TO CRM_CONTACTS_AWAY");
    // The click must not throw: the error becomes one message and the rows stay closed.
    w.bRefresh->click();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(shown(w), "(closed)");
    EXPECT_TRUE(w.ExportToExcel().isEmpty());
    db().exec("ALTER TABLE CRM_CONTACTS_AWAY RENAME TO CRM_CONTACTS");
    w.bRefresh->click();
    // Still 1: neither the refused export nor the good refresh added a message.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(w.Report().Rows().recordCount(), 10);
}

TEST_P(CrmReportWindowTest, ExitClosesItsFrameAndKeepsTheSettings)
{
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    TCrmOtbors otbors;
    QMdiArea area;
    // The frame takes the window over as its child, so w is not deleted by hand and must not be
    // touched once the frame is gone.
    auto *w = new TfCrmReport(store, otbors, db(), TCrmReport::Kind::ManagerContacts);
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    frame->show();
    w->ListBox("rTypeCont")->activated(2);
    w->bExit->click();
    // WA_DeleteOnClose deletes through a posted event; with no event loop running, the test has to
    // deliver it before the frame pointer can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.isVisible());
    EXPECT_EQ(tvrx::TIniStorage(store, QStringLiteral("Rep:MC")).ReadInteger(QStringLiteral("rTC"), -1), 2);
}

TEST_P(CrmReportWindowTest, ManagerRowsAreBoldNavyAndOrganisationRowsBoldItalicGreen)
{
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    TCrmOtbors otbors;
    TfCrmReport w(store, otbors, db(), TCrmReport::Kind::ManagerContacts);
    // Ticked first, so that choosing the grouping builds at once.
    w.CheckBox("cbRef")->setChecked(true);
    w.ListBox("rGroupBy")->activated(2); // managers, their organisations, the contacts
    mrl::data::DataSet &rows = *w.Grid()->dataSet();
    QStringList looks;
    // At most three rows are looked at; fewer rows give a shorter text and fail the comparison.
    for (int r = 0; r < std::min(rows.recordCount(), 3); ++r) {
        const auto plain = w.Grid()->cellStyle(w.Grid()->model()->index(r, 0), false);
        const auto selected = w.Grid()->cellStyle(w.Grid()->model()->index(r, 0), true);
        if (!plain) {
            looks << QStringLiteral("plain");
            continue;
        }
        // The mark /sel is added when the selected cell is bold too and has a text colour other
        // than the unselected one.
        looks << plain->text.name() + (plain->bold ? "/b" : "") + (plain->italic ? "/i" : "")
                     + (selected && selected->bold && selected->text != plain->text ? "/sel" : "");
    }
    EXPECT_EQ(looks.join(u' '), "#000080/b/sel #008000/b/i/sel plain"); // Иванов, Альфа, its first contact
}

MAREL_DB_ENGINES(CrmReportWindowTest);

} // namespace
} // namespace crm
