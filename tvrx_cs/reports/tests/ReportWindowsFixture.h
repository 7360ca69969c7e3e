#pragma once
// The report windows' fixture: the demo company of 17 December 2026 on the
// test's engine, the pool and the session's filter over it, message boxes
// recorded, and the checks every report window gets: its printed golden
// read back from the PDF and its workbook export cell by cell.

#include "tvrx_cs/reports/ReportWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "platform/office/testing/DataSetWorkbook.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace tvrx::test {

class ReportWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // An error box of a build is recorded and closed.
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->done(QMessageBox::Yes);
            }
        });
        m_closer.start(20);
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        InitDatabasePool(2, db());
        // The rights are read on the main connection.
        m_main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
        m_allWarehouses = std::exchange(Config().allWarehouses, true);
        m_clientFolder = std::exchange(Config().clientFolder, m_folder.path());
        // The grid layouts live in the company database.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        m_values = OtborValues();
        m_menu = SessionFilterMenu();
        setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
    }
    void TearDown() override
    {
        m_closer.stop();
        if (!IsSkipped()) {
            OtborValues() = m_values;
            SessionFilterMenu() = m_menu;
            Config().allWarehouses = m_allWarehouses;
            Config().clientFolder = m_clientFolder;
            FreeDatabasePool();
            m_main.remove();
            SetMessageResponder({});
            ReleaseModuleServices();
        }
        CompanyDbTest::TearDown();
    }
    static void setPeriod(const QDate &from, const QDate &to)
    {
        OtborValues().DateFrom = from;
        OtborValues().DateTo = to;
        SessionFilterMenu().SetEnabled(QStringLiteral("N66"), true);
    }
    template <class Window>
    std::unique_ptr<Window> open()
    {
        auto w = std::make_unique<Window>();
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The value columns (after the name and the code) with no figure in any
    // row of the goods or periods, by their captions.
    static QStringList emptyColumns(mrl::data::DataSet &t, int firstValue, const std::function<bool()> &counts)
    {
        QStringList empty;
        for (int c = firstValue; c < t.fieldCount(); ++c) {
            mrl::data::Field &f = *t.fields().at(c);
            if (f.type() != mrl::data::FieldType::Float || !f.isVisible())
                continue;
            bool any = false;
            for (t.first(); !t.eof() && !any; t.next())
                any = counts() && std::abs(f.asFloat()) > 0.0001;
            if (!any)
                empty << f.displayLabel();
        }
        return empty;
    }

    // The report printed through its "Печать" button and the menu's item
    // "Печать", read back from the PDF.
    static QByteArray printed(TFilteredReportWindow &w)
    {
        return printed([&w] { w.printButton()->click(); });
    }
    // What Print prints through the grid print menu's item "Печать", read back from the PDF.
    static QByteArray printed(const std::function<void()> &print)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter &printer = mrl::print::reportPrinter().printer();
        printer.setOutputFileName(pdf);
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->actions())
                if (a->data().toInt() == GridPrintPrint)
                    a->trigger();
            menu->close();
        });
        print();
        printer.setOutputFileName(QString());
        return marel::testing::PdfLayoutText(pdf);
    }

    // With MAREL_REPORT_SHOTS naming a folder, the window as it is now goes there as Name.png.
    static void shot(TFilteredReportWindow &w, const char *name)
    {
        w.table().first();
        shot(static_cast<QWidget &>(w), name);
    }
    static void shot(QWidget &w, const char *name)
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("MAREL_REPORT_SHOTS"));
        if (folder.isEmpty())
            return;
        w.resize(1500, 700);
        QApplication::processEvents();
        w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    // The two checks every window gets: its golden and its workbook.
    void expectGoldenAndWorkbook(TFilteredReportWindow &w, const char *golden)
    {
        if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
            EXPECT_TRUE(marel::testing::MatchesGolden(QLatin1String(golden), QStringLiteral("report.txt"), printed(w)));
        }
        const QString file = m_folder.filePath(QStringLiteral("report.xlsx"));
        WriteDataSetWorkbook(file, w.windowTitle(), {}, ExportSource(w.table()), false);
        mrl::officetest::ExpectWorkbookHoldsDataSet(file, w.table());
    }

    QStringList messages;
    QTemporaryDir m_folder;

private:
    QTimer m_closer;
    mrl::db::Database m_main;
    bool m_allWarehouses = false;
    QString m_clientFolder;
    TOtborValues m_values;
    TFilterMenuState m_menu;
};

} // namespace tvrx::test
