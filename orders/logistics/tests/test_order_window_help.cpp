// MarelOrder's windows open the topic of their help context, from F1 and
// from "Помощь" where they have one, out of "MarelOrder.hlp"'s topics: the
// program names no help file of its own.

#include "clientui/ForeignPriceWindow.h"
#include "orders/catalog/WarehouseIntakeWindow.h"
#include "orders/logistics/CurrencyWindows.h"

#include "client/IniStorage.h"
#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

namespace orders {
namespace {

class OrderWindowHelpTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        m_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("MarelOrder"));
        tvrx::SetHelpFile({});
        qputenv("MAREL_PROGRAM_DIR", m_dir.path().toUtf8());
        QDir(m_dir.path()).mkpath(QStringLiteral("help/MarelOrder"));
        for (int context : {3060, 5000, 5020}) {
            QFile page(m_dir.filePath(QStringLiteral("help/MarelOrder/%1.html").arg(context)));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        }
        m_opener = tvrx::SetHelpOpener([this](const QUrl &url) {
            opened << QFileInfo(url.toLocalFile()).completeBaseName();
            return true;
        });
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        if (!m_name.isEmpty()) {
            tvrx::SetHelpOpener(m_opener);
            tvrx::SetMessageResponder(m_boxes);
            QCoreApplication::setApplicationName(m_name);
            qunsetenv("MAREL_PROGRAM_DIR");
        }
        CompanyDbTest::TearDown();
    }
    QStringList opened, messages;

private:
    QTemporaryDir m_dir;
    QString m_name;
    tvrx::THelpOpener m_opener;
    tvrx::TMessageResponder m_boxes;
};

TEST_P(OrderWindowHelpTest, EachWindowOpensItsTopic)
{
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    const struct {
        const char *name;
        std::function<QWidget *()> make;
        const char *tool; // the tool bar's help command; none: F1 only
        const char *topic;
    } cases[] = {
        {"supplier price lists", [&] { return new tvrx::TForeignPrice(db()); }, "Помощь", "5000"},
        {"intake from a warehouse", [&] { return new TfImportFromSCLARTC(db(), store); }, nullptr, "5020"},
        {"currency codes", [&] { return new TFormCodValut(db()); }, nullptr, "3060"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        opened.clear();
        QStringList expected;
        if (c.tool) {
            QAction *help = nullptr;
            for (QAction *a : w->findChild<QToolBar *>()->actions())
                if (a->text() == QString::fromUtf8(c.tool))
                    help = a;
            ASSERT_NE(help, nullptr);
            help->trigger();
            expected << c.topic;
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F1);
        expected << c.topic;
        EXPECT_EQ(opened, expected);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(OrderWindowHelpTest);

} // namespace
} // namespace orders
