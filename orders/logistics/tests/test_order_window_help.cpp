// MarelOrder's windows open the topic of their help context, from F1 and
// from "Помощь" where they have one, out of "MarelOrder.hlp"'s topics: the
// program names no help file of its own.

#include "clientui/ForeignPriceWindow.h"
#include "orders/catalog/WarehouseIntakeWindow.h"
#include "orders/logistics/CurrencyWindows.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/HelpPages.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

namespace orders {
namespace {

// Opens three of the program's windows one after another and checks which help topic each asks
// for. The fixture renames the application and puts up help pages that record the opened topics;
// the test shows a window, triggers its help command if it has one, presses F1 and compares the
// record with the expected list. Application name and message responder are shared by the whole
// process, so TearDown puts both back.
class OrderWindowHelpTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Kept for TearDown, where a non-empty name also tells that SetUp got past the skip.
        m_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("MarelOrder"));
        // The three numbers are the topics expected in the test's table; a window added there with
        // another topic needs its number here too.
        m_help = std::make_unique<marel::testing::THelpPages>(QString(), QStringLiteral("MarelOrder"), std::initializer_list<int>{3060, 5000, 5020});
        ASSERT_TRUE(m_help->written);
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // After a skipped SetUp there is nothing to undo. Otherwise the help pages go first, while
        // the application still has the name they were made under.
        if (!m_name.isEmpty()) {
            m_help.reset();
            tvrx::SetMessageResponder(m_boxes);
            QCoreApplication::setApplicationName(m_name);
        }
        CompanyDbTest::TearDown();
    }
    QStringList messages;
    std::unique_ptr<marel::testing::THelpPages> m_help;

private:
    QString m_name;
    tvrx::TMessageResponder m_boxes;
};

TEST_P(OrderWindowHelpTest, EachWindowOpensItsTopic)
{
    // Declared before the table because one of its lambdas captures it by reference, and it must
    // outlive the window made with it.
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    const struct {
        const char *name;
        // A factory, not a finished window, so that a window is built only when its turn comes and
        // is gone before the next one.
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
        // Leaves only this window's topics in the record.
        m_help->opened.clear();
        QStringList expected;
        if (c.tool) {
            QAction *help = nullptr;
            for (QAction *a : w->findChild<QToolBar *>()->actions())
                if (a->text() == QString::fromUtf8(c.tool))
                    help = a;
            ASSERT_NE(help, nullptr);
            help->trigger();
            // A window with the command is asked twice, so the list for the price lists is 5000,
            // 5000, while the other two expect their topic once.
            expected << c.topic;
        }
        // Keyboard focus belongs to the active window; without the wait F1 could be sent to a
        // widget elsewhere.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // The key goes to the focused widget, as from a real keyboard, or to the window itself
        // when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F1);
        expected << c.topic;
        EXPECT_EQ(m_help->opened, expected);
    }
    // No window may put up a box on the way; if one did, its text is printed with the failure.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(OrderWindowHelpTest);

} // namespace
} // namespace orders
