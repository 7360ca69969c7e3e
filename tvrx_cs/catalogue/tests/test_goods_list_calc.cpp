// The goods list printed with the demo company's user calculated fields
// (an SQL and an expression one) and the list's own calculated columns.

#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/UserCalcFields.h"
#include "client/UserViewSupport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "server/config/DemoUserViews.h"
#include "server/ProcedureRegistry.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Message box texts and user view notices both land in messages, so a single check that the list
// is empty proves the print ran without complaint.
class GoodsListCalcTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested here
        // before the database is touched.
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        mrl::db::Database conn = db();
        srv::FillDemoUserViews(conn);
        srv::installProcedures(); // the group tree asks the server for its groups
        // Two lots of sugar on the main warehouse for the SQL field to count.
        for (const char *lot : {"П-1", "П-2"})
            conn.exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK) VALUES ('A1', :w, :p, 1)",
                      {{"w", ids.main}, {"p", QString::fromUtf8(lot)}});
        Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
        Config().allWarehouses = false;
        // Answers Ok at once, so no dialog waits for a user, and keeps the text for the test to
        // inspect.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        m_sink = SetUserViewNoticeSink([this](const QString &m) { messages << m; });
    }
    void TearDown() override
    {
        // Both callbacks capture this, so they must be taken out before the fixture object is
        // destroyed.
        SetUserViewNoticeSink(m_sink);
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }

    TClientSession session;
    // Must stay declared after session: members are built in this order and destroyed in reverse,
    // so the scope never outlives the session it refers to.
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    QStringList messages;

private:
    TUserViewNoticeSink m_sink;
};

TEST_P(GoodsListCalcTest, PrintsTheUserFieldsBesideTheCalculatedColumns)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TForm202 form(db());
    form.show();
    mrl::data::DataSet &ds = form.table().dataSet();
    ASSERT_TRUE(ds.isActive());
    // The user fields are there, hidden until the user shows them.
    mrl::db::Query q(db());
    // The field names are derived from cc_id, and the sort fixes which of the two columns is
    // printed first.
    q.exec("SELECT cc_id FROM scl_ConfigCalc WHERE cc_ReestrType = 'СТ' ORDER BY cc_id");
    QStringList user;
    while (q.next())
        user << UserCalcFieldName(q.value(0).toInt());
    ASSERT_EQ(user.size(), 2);
    for (const QString &name : user) {
        ASSERT_NE(ds.findField(name), nullptr) << name.toStdString();
        EXPECT_FALSE(ds.findField(name)->isVisible());
    }
    // Everything is hidden first, so the printout holds just the seven named columns at index 0 to
    // 6 and the user fields at 7 and 8.
    for (mrl::data::Field *f : ds.fields())
        f->setVisible(false);
    int index = 0;
    for (const QString &name : QStringList{"COD_ARTIC", "NAME_ARTIC", "KON_KOLCH", "REZ_KOLCH", "CENA_ARTIC", "SUMMA",
                                           "CENA_NDS"} + user) {
        ds.fieldByName(name).setVisible(true);
        ds.fieldByName(name).setIndex(index++);
    }
    // Visibility was changed after the form had opened its data, so the query is built anew; the
    // user field must still be visible afterwards.
    form.BuildGoodsQuery();
    ASSERT_TRUE(ds.isActive());
    ASSERT_TRUE(ds.findField(user.first())->isVisible());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("goods.pdf"));
    QPrinter &printer = mrl::print::reportPrinter().printer();
    // The report printer is shared. It is pointed at a file in the temporary folder for this
    // print, and the name is emptied again so that later prints don't go there.
    printer.setOutputFileName(pdf);
    RunGridPrintAction(GridPrintPrint, form.grid(), QString(), form.windowTitle(), {}, {form.printFooter()});
    printer.setOutputFileName(QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("goods_list_calc"), QStringLiteral("goods.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
}

MAREL_DB_ENGINES(GoodsListCalcTest);

} // namespace
