// The base-currency debts window over the session's filter, offscreen: the
// caption names the day and the base currency, zero amounts stay blank but
// an organisation's closing balance of zero shows as 0, and the row kinds
// draw as the model gives them.

#include "tvrx_cs/reports/tax/EmployeeDebtsWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace tvrx;

namespace {

// Seeds two partners, one shipment and two payments, and points the session's shared state at
// them. What SetUp replaces in that state is saved in members and put back by TearDown.
class EmployeeDebtsWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skipped base set-up leaves nothing to prepare; TearDown makes the same check, so it
        // does not restore values that were never saved.
        if (IsSkipped())
            return;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // An error box of a build is recorded and closed.
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            // A modal box runs its own event loop, in which the timer still fires. Without this an
            // error box would wait for a click and hang the test.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->done(QMessageBox::Yes);
            }
        });
        m_closer.start(20);
        // Opening debts of 100 and 30 appear in the report with the opposite sign, as -100 and
        // -30.
        const struct {
            const char *code, *name;
            double debt;
        } partners[] = {{"A1", "Альфа", 100}, {"B1", "Бета", 30}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG, DOLGVALUT) VALUES (:c, :n, :d, 0)",
                      {{"c", QString::fromUtf8(p.code)}, {"n", QString::fromUtf8(p.name)}, {"d", p.debt}});
        // The shipment of 50 falls on 5 December and both payments on the 6th, inside the filter's
        // 1 to 17 December, so they show as movements and not in the opening balance.
        const QDateTime day(QDate(2026, 12, 5), QTime(10, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, CREATEDATE, N_PLAT_POR, SUM_POR,"
                  " SUM_VALUT) VALUES (1, 'Р', 'A1', :d, :d, 11, 50, 0)",
                  {{"d", day}});
        // A1 pays more than its shipment but less than its whole debt, while B1 pays exactly what
        // it owes and so closes at zero.
        const struct {
            int id;
            const char *org;
            double sum;
        } payments[] = {{1, "A1", 120}, {2, "B1", 30}};
        // The id also serves as the payment number, which is why the expected rows read "ПБД 1"
        // and "ПБД 2".
        for (const auto &p : payments)
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, SUMVAL_POR,"
                      " ORG_PREDM, CREATEDATE) VALUES (:id, :id, :t, :t, :d, :s, 0, :o, :d)",
                      {{"id", p.id}, {"t", true}, {"d", day.addDays(1)}, {"s", p.sum}, {"o", QString::fromUtf8(p.org)}});
        InitDatabasePool(2, db());
        m_main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
        // exchange stores the old value and sets the new one in a single step, ready for TearDown.
        m_allWarehouses = std::exchange(Config().allWarehouses, true);
        m_clientFolder = std::exchange(Config().clientFolder, m_folder.path());
        // The grid layouts live in the company database.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        // Both copies must be taken before the lines below change the session's dates and filter
        // menu.
        m_values = OtborValues();
        m_menu = SessionFilterMenu();
        OtborValues().DateFrom = QDate(2026, 12, 1);
        OtborValues().DateTo = QDate(2026, 12, 17);
        SessionFilterMenu().SetEnabled(QStringLiteral("N66"), true);
        // The currency and the day given here are the ones the window's caption is checked for.
        TDolgEmplRpt::SetReportState({QStringLiteral("RUB"), 1}, QDate(2026, 12, 17));
    }
    void TearDown() override
    {
        // Runs even after a skipped set-up, where stopping an idle timer does no harm.
        m_closer.stop();
        if (!IsSkipped()) {
            OtborValues() = m_values;
            SessionFilterMenu() = m_menu;
            Config().allWarehouses = m_allWarehouses;
            Config().clientFolder = m_clientFolder;
            // The pool and the main connection are released before the base class tears down the
            // company database they were opened on.
            FreeDatabasePool();
            m_main.remove();
            SetMessageResponder({});
            ReleaseModuleServices();
        }
        CompanyDbTest::TearDown();
    }

    QStringList messages;

private:
    QTimer m_closer;
    QTemporaryDir m_folder;
    QString m_clientFolder;
    mrl::db::Database m_main;
    bool m_allWarehouses = false;
    TOtborValues m_values;
    TFilterMenuState m_menu;
};

// Turns null into "-", so the expected text can tell a blank cell from a real 0.
QString debtsCell(const mrl::data::DataSet &t, int row, const char *field)
{
    const QVariant v = t.rowView(row).value(QString::fromLatin1(field));
    return v.isNull() ? QStringLiteral("-") : v.toString();
}

// Follows the balance row by row. For A1, -100 less the shipment of 50 gives -150, and the payment
// of 120 brings it to -30. For B1, -30 plus 30 is zero: blank on the payment row but 0 on the
// total row. The grand total is -130 - 50 + 150 = -30.
TEST_P(EmployeeDebtsWindowTest, ShowsBlankZerosAndTheTotalsClosingBalance)
{
    TDolgEmplRpt w;
    w.show();
    // Lets pending events run, so that a box opened by the build would already be recorded when
    // the messages are checked.
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Долги сотрудников на 17.12.2026 (Базовая валюта RUB)"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    const mrl::data::DataSet &t = w.table();
    QStringList rows;
    // Each row becomes one line of seven cells, so a mismatch shows the whole report at once.
    for (int r = 0; r < t.rowCount(); ++r)
        rows << QStringList{debtsCell(t, r, "td"),       debtsCell(t, r, "date_str"),  debtsCell(t, r, "sDescrDoc"),
                            debtsCell(t, r, "NACH_DOLG"), debtsCell(t, r, "sum_r_nkl"), debtsCell(t, r, "sum_p_plt"),
                            debtsCell(t, r, "Dolg_cur")}
                    .join(u'|');
    // The first cell is the row kind: -1 for the head and opening rows, 1 for the shipment, 2 for
    // a payment, -2 for totals and the spacer rows after them.
    EXPECT_EQ(rows.join(u'\n').toStdString(), QStringList({
                                                             "-1|A1|Альфа|-100|-|-|-",
                                                             "-1|-|Долг на начало|-|-|-|-100",
                                                             "1|05.12.2026  10:0 :0 |РНакл11|-|50|-|-150",
                                                             "2|06.12.2026  10:0 :0 |ПБД 1|-|-|120|-30",
                                                             "-2|ИТОГО|Альфа|-100|50|120|-30",
                                                             "-2|-|-|-|-|-|-",
                                                             "-1|B1|Бета|-30|-|-|-",
                                                             "-1|-|Долг на начало|-|-|-|-30",
                                                             "2|06.12.2026  10:0 :0 |ПБД 2|-|-|30|-",
                                                             "-2|ИТОГО|Бета|-30|-|30|0",
                                                             "-2|-|-|-|-|-|-",
                                                             "-2|ОБЩЕЕ ИТОГО|-|-130|50|150|-30",
                                                         })
                                                  .join(u'\n')
                                                  .toStdString());
    // A head row opens nothing.
    w.OpenRowDocument();
    // The list is still empty, so neither the build nor the call above raised a message.
    EXPECT_TRUE(messages.isEmpty());
}

MAREL_DB_ENGINES(EmployeeDebtsWindowTest);

} // namespace
