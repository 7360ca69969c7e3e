// "Перерасчет учетных цен" from the main menu on the demo company: "Расчет"
// in the settings list recalculates the warehouse, after which every
// article's stock value is its opening value plus its receipts less its
// issues at the lines' new accounting sums.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/NumberingSettings.h"
#include "tvrx_cs/shell/tests/DemoSessionTest.h"

#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAction>
#include <QApplication>

namespace tvrx::test {
namespace {

class AccountingRecalcProgramTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        if (IsSkipped())
            return;
        RegisterProgramWindows();
        m_form = std::make_unique<TForm512>();
        ASSERT_TRUE(startSession(*m_form)) << messages.join(" | ").toStdString();
        m_form->menuItem("NAutoSave")->setChecked(false);
    }
    void TearDown() override
    {
        SetModalRunner({});
        if (m_form)
            CloseAllChildWindows(*m_form);
        m_form.reset();
        DemoSessionTest::TearDown();
    }

    std::unique_ptr<TForm512> m_form;
};

TEST_P(AccountingRecalcProgramTest, RecalcFromTheMenuKeepsEveryArticlesValueInStepWithItsLines)
{
    keepDialogsOpen();
    int warehouse = 0;
    QString method;
    SetModalRunner([&](QDialog &d) {
        if (auto *list = dynamic_cast<TFormAllUchet *>(&d)) {
            warehouse = list->List().fieldByName("ID_SCLAD").asInteger();
            method = list->List().fieldByName("METHOD").asString();
            list->BtnRecalcClick(true);
        }
        return int(QDialog::Rejected);
    });
    messages.clear();
    m_form->menuItem("N117")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(messages.contains(FunctionNotAvailableText())) << messages.join(" | ").toStdString();
    ASSERT_GT(warehouse, 0);
    ASSERT_NE(method, "Не считать");

    // Articles whose value is off by more than a kopeck, with both figures.
    const QString off = rowsOf(
        "SELECT A.COD_ARTIC, A.UCHET_SUM, COALESCE(A.NACH_KOLCH, 0) * COALESCE(A.UCHET_0_C, 0)"
        " + COALESCE((SELECT SUM(CASE WHEN M.TYPDOCM_PR = 'П' THEN M.SUM_UCHET ELSE -M.SUM_UCHET END) FROM SCL_MOVE M"
        "   WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD AND M.TYPDOCM_PR IN ('П', 'Р')), 0)"
        " FROM SCL_ARTC A WHERE A.ID_SCLAD = :w AND ABS(COALESCE(A.UCHET_SUM, 0) - COALESCE(A.NACH_KOLCH, 0)"
        " * COALESCE(A.UCHET_0_C, 0) - COALESCE((SELECT SUM(CASE WHEN M.TYPDOCM_PR = 'П' THEN M.SUM_UCHET"
        " ELSE -M.SUM_UCHET END) FROM SCL_MOVE M WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD"
        " AND M.TYPDOCM_PR IN ('П', 'Р')), 0)) > 0.011 ORDER BY 1",
        {{"w", warehouse}});
    EXPECT_EQ(off, "");
    // The lines of the warehouse have sums now, issues included.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w AND TYPDOCM_PR = 'Р' AND SUM_UCHET > 0",
                          {{"w", warehouse}})
                  .toInt(),
              0);
}

MAREL_DB_ENGINES(AccountingRecalcProgramTest);

} // namespace
} // namespace tvrx::test
