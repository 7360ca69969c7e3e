// The number box's menu of payment entry offscreen: it shows the method and
// counter flag kept in the database, sets a method only when confirmed and
// allowed, and a counter value only when it is a whole number.

#include "tvrx_cs/payments/PaymentNumberingMenu.h"

#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/payments/model/PaymentNumbering.h"
#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

using namespace tvrx;

class PaymentNumberingMenuTest : public pay_testing::PromptedDbTest {
protected:
    void TearDown() override
    {
        SetRightsQuestion({});
        PromptedDbTest::TearDown();
    }
    QString checked()
    {
        std::unique_ptr<QMenu> menu(MakePaymentNumberingMenu(&box, db(), {}));
        QStringList out;
        for (QAction *a : menu->findChildren<QAction *>())
            if (a->isChecked())
                out << a->objectName();
        out.sort();
        return out.join(',');
    }
    QAction *item(QMenu &menu, const QString &name) { return menu.findChild<QAction *>(name); }
    QLineEdit box;
};

TEST_P(PaymentNumberingMenuTest, ShowsWhatIsKeptAndSetsOnlyWhenConfirmed)
{
    EXPECT_EQ(checked(), "NSposNum0");
    SetPaymentNumbering(db(), 0, true);
    EXPECT_EQ(checked(), "N50,NSposNum0");

    {
        std::unique_ptr<QMenu> menu(MakePaymentNumberingMenu(&box, db(), {}));
        answers = {AnswerCancel};
        item(*menu, "NSposNum3")->trigger();
    }
    EXPECT_EQ(checked(), "N50,NSposNum0");
    EXPECT_EQ(prompts.value(0), "Установить нумерацию \"  Сквозную и по организации по счетчику\"?");

    {
        std::unique_ptr<QMenu> menu(MakePaymentNumberingMenu(&box, db(), {}));
        answers = {AnswerOk};
        item(*menu, "NSposNum3")->trigger();
    }
    EXPECT_EQ(checked(), "N50,NSposNum3");
    {
        std::unique_ptr<QMenu> menu(MakePaymentNumberingMenu(&box, db(), {}));
        item(*menu, "N50")->trigger(); // the counter flag off, the method kept
    }
    EXPECT_EQ(checked(), "NSposNum3");
}

TEST_P(PaymentNumberingMenuTest, WithoutTheRightNothingIsAsked)
{
    SetRightsQuestion([](const QString &code) { return code != "N117"; });
    {
        std::unique_ptr<QMenu> menu(MakePaymentNumberingMenu(&box, db(), {}));
        item(*menu, "NSposNum1")->trigger();
    }
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(checked(), "NSposNum0");
}

MAREL_DB_ENGINES(PaymentNumberingMenuTest);

} // namespace
