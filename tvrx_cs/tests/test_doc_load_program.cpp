// Loading a goods document across the windows of the whole program, on the
// demo company: an invoice chosen for payment in the pop-up opens payment
// entry with its lines and its own sum, and payment entry's "Товары" menu
// asks through the load dialog, preset by its page.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/documents/DocLoadDialog.h"
#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/tests/LoadPopupPick.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "clientui/MessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tvrx::test {
namespace {

class DocLoadProgramTest : public ProgramSessionTest {
protected:
    void SetUp() override
    {
        ProgramSessionTest::SetUp();
        DocLoadState() = {};
    }
    void TearDown() override
    {
        SetModalRunner({});
        DocLoadState() = {};
        ProgramSessionTest::TearDown();
    }
};

TEST_P(DocLoadProgramTest, AnInvoiceChosenForPaymentOpensACashReceiptWithItsLines)
{
    // The latest: one of the VAT books' invoices, whose net prices do not
    // all come out in kopecks.
    const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = :k AND OPLATA_SCH = :no"
                               " AND NOT_NAL = :cash",
                               {{"k", PageLetter(PageOutgoing)}, {"no", false}, {"cash", true}})
                       .toInt();
    ASSERT_GT(id, 0) << "the demo company has an unpaid cash invoice";
    const int lines = db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}).toInt();
    ASSERT_GT(lines, 0);

    bool shown = false;
    tvrx::testing::PickInLoadPopup("N2", "N9", shown);
    messages.clear();
    EXPECT_TRUE(RunMenuOperation("LoadRegisterDocument", {m_form.get(), nullptr, {id, PageLetter(PageOutgoing), false}})
                    .toBool())
        << messages.join(" | ").toStdString();
    EXPECT_TRUE(shown);
    TForm203 *payment = PaymentEntryInstance();
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->pages().currentIndex(), int(PageCashReceipt));
    EXPECT_EQ(payment->page().lines().recordCount(), lines);
    // Paid whole, the invoice is paid its own sum and VAT (the demo's food
    // keeps 10 % inside its sums while its goods take the document's 20 %).
    const double sum = db().scalar("SELECT SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toDouble();
    const double tax = db().scalar("SELECT SUM(NALOGMONEY) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}).toDouble();
    auto *sumEdit = payment->findChild<QLineEdit *>("MaskEditSum");
    ASSERT_NE(sumEdit, nullptr);
    EXPECT_EQ(sumEdit->text(), QString::number(sum, 'f', 2));
    mrl::data::DataSet &paid = payment->page().lines();
    double paidTax = 0;
    for (int r = 0; r < paid.rowCount(); ++r) {
        paid.setCurrentRow(r);
        paidTax += paid.fieldByName("nalogMONEY").asFloat();
    }
    EXPECT_NEAR(paidTax, tax, 0.01);
    if (const QByteArray shot = qgetenv("MAREL_CASH_RECEIPT_SHOT"); !shot.isEmpty()) {
        payment->resize(1200, 700);
        QApplication::processEvents();
        payment->grab().save(QString::fromLocal8Bit(shot));
    }

    // "Товары" on the cash payment page: the dialog looks for a purchase, never in the archive.
    payment->SwitchPage(PageCashPayment);
    int kind = -1;
    bool archiveOffered = true;
    SetModalRunner([&](QDialog &dialog) {
        auto *zagr = qobject_cast<TFormZagrDoc *>(&dialog);
        EXPECT_NE(zagr, nullptr);
        if (zagr) {
            kind = zagr->kind();
            archiveOffered = !zagr->CheckBox1->isHidden();
        }
        return int(QDialog::Rejected);
    });
    QPushButton *goods = nullptr;
    for (QPushButton *b : payment->findChildren<QPushButton *>())
        if (b->text() == "Товары")
            goods = b;
    ASSERT_NE(goods, nullptr);
    ASSERT_NE(goods->menu(), nullptr);
    QAction *fromRegister = goods->menu()->findChild<QAction *>("NZReestr");
    ASSERT_NE(fromRegister, nullptr);
    fromRegister->trigger();
    EXPECT_EQ(kind, int(PageIncoming));
    EXPECT_FALSE(archiveOffered);
    EXPECT_EQ(DocLoadState().loadMode, LoadModeNone);
}

// A main menu whose outgoing-invoice item is a separator offers no outgoing
// invoice in the pop-up either; Escape closes it with nothing loaded.
TEST_P(DocLoadProgramTest, NoOutgoingInvoiceItemNoOutgoingTarget)
{
    const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = :k", {{"k", PageLetter(PageBill)}})
                       .toInt();
    ASSERT_GT(id, 0);
    for (const bool separator : {false, true}) {
        SCOPED_TRACE(separator ? "separator" : "item");
        if (separator)
            m_form->menuItem("N7")->setText("-");
        QStringList separators;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->findChildren<QAction *>())
                if (a->isSeparator() && !a->objectName().isEmpty())
                    separators << a->objectName();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        messages.clear();
        EXPECT_FALSE(RunMenuOperation("LoadRegisterDocument",
                                      {m_form.get(), nullptr, {id, PageLetter(PageBill), false, QVariantList{id}}})
                         .toBool());
        separators.sort();
        EXPECT_EQ(separators, separator ? QStringList({"N19", "N3"}) : QStringList());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }
}

MAREL_DB_ENGINES(DocLoadProgramTest);

} // namespace
} // namespace tvrx::test
