// The entry window's additional costs on the demo company: the receipt with
// two cost documents is loaded, its costs are spread anew into the
// accounting prices through "Ввод дополнительных расходов", and saving it
// replaces its cost documents.

#include "EntryWindowFixture.h"

#include "tvrx_cs/dialogs/AdditionalCostsDialog.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

using namespace tvrx;

namespace {

// Runs the entry window against the filled demo company and checks the outcome both in the
// window's lines and in the database. Modal dialogs go to the runner installed by SetUp, which
// forwards them to onDialog, so a test scripts a dialog by assigning that function. The cost
// documents are read back through linked before and after the save. The order matters: the old
// document numbers are noted first, then the receipt is loaded, its costs are entered, and the
// save comes last.
class EntryCostsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("k"), QMessageBox::Yes))
            return;
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        mrl::db::Database company = db();
        // Filled from today's date, so the test finds its receipt by the note and not by a fixed
        // number or day.
        srv::FillDemoCompany(company, QDate::currentDate());
        // A dialog no test has scripted is rejected, so it cannot stop the run waiting for input.
        previousRunner = SetModalRunner([this](QDialog &d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        SetModalRunner(previousRunner);
        EntryWindowTest::TearDown();
    }
    // Goes from the receipt over the link, keyed by creation dates, to the cost documents and
    // their lines. Ordering by name keeps the joined text stable, whichever document was made
    // first.
    QString linked(int receipt)
    {
        return rowsOf("SELECT M.NAME_PREDM, M.SUM_PREDM FROM SCL_NAKL S JOIN SCL_LINK L ON L.LK_SRC_CREATEDATE = S.CREATEDATE"
                      " JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE JOIN SCL_MOVE M ON M.UNICUM_NUM = D.UNICUM_NUM"
                      " WHERE S.UNICUM_NUM = :u ORDER BY 1",
                      {{"u", receipt}});
    }
    std::function<int(QDialog &)> onDialog;
    TModalRunner previousRunner;
};

TEST_P(EntryCostsWindowTest, SavingTheReceiptAgainReplacesItsCostDocuments)
{
    const int receipt = db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE PRIMECH_PO LIKE 'За упаковку%'").toInt();
    ASSERT_GT(receipt, 0);
    ASSERT_EQ(linked(receipt), "ДР-ТР 2400 | ДР-УП 600");
    // Noted before the save, because afterwards the receipt's links no longer lead to these
    // documents.
    const QString old = rowsOf("SELECT D.UNICUM_NUM FROM SCL_NAKL S JOIN SCL_LINK L ON L.LK_SRC_CREATEDATE = S.CREATEDATE"
                               " JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE WHERE S.UNICUM_NUM = :u",
                               {{"u", receipt}});

    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {2}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    ASSERT_EQ(form->entry().currentPage(), PageIncoming);
    form->entry().settings.setPageValue("SMD", PageIncoming, 0); // "Сохрн" saves without its menu
    form->entry().settings.setWindowValue("CheckOU", false);     // nor asks where the supplier was found
    form->entry().doc.state(PageIncoming).DocId = receipt;
    ASSERT_TRUE(form->LoadDocument(receipt, false, false)) << messages.join('\n').toStdString();
    form->ShowLoadedPage(PageIncoming);

    // Packing 800 and transport 2600, into the accounting prices only.
    QStringList dialogs;
    onDialog = [&dialogs](QDialog &d) {
        dialogs << d.windowTitle();
        auto *costs = qobject_cast<TFormTamoj *>(&d);
        // Any other dialog is rejected, but its title is already in the list and would fail the
        // comparison below.
        if (!costs)
            return int(QDialog::Rejected);
        for (const auto &[row, amount] : {std::pair{0, "800"}, std::pair{1, "2600"}}) {
            costs->rows[std::size_t(row)].rub->setText(QString::fromLatin1(amount));
            // QLineEdit::setText clears the modified flag and does not count as typing, so the
            // flag is set and AmountEdited called by hand.
            costs->rows[std::size_t(row)].rub->setModified(true);
            costs->AmountEdited(row, false);
        }
        EXPECT_EQ(costs->TotalOverhead->text(), "3400.00");
        EXPECT_TRUE(costs->CheckBoxUch->isVisibleTo(costs));
        costs->CheckBoxUch->setChecked(true);
        for (QPushButton *b : costs->findChildren<QPushButton *>())
            if (b->text() == "&OK")
                b->click();
        // Returns what the click on OK produced, so an OK that does not accept the dialog counts
        // as a rejection.
        return d.result();
    };
    ASSERT_TRUE(form->lineCommands().run(QStringLiteral("NTamoj")));
    EXPECT_EQ(dialogs, QStringList{"Ввод дополнительных расходов"});
    EXPECT_EQ(form->entry().doc.state(PageIncoming).Costs.accountingState, 2) << messages.join('\n').toStdString();
    double accounted = 0, sold = 0;
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    for (lines.first(); !lines.eof(); lines.next()) {
        accounted += lines.fieldByName("SUM_UCHET").asFloat();
        sold += lines.fieldByName("Sum_PREDM").asFloat();
        EXPECT_EQ(lines.fieldByName("Nacenka").asFloat(), 0) << "the sale prices return";
    }
    // A lower bound only, since tax may add to 800 + 2600 = 3400; the cent allows for rounding
    // over the lines.
    EXPECT_GT(accounted - sold, 3400 - 0.01) << "the accounting sums carry the costs (and their tax)";

    // Saved again: the old cost documents go, two new ones come, after the commit said.
    const QByteArray shot = qgetenv("MAREL_COSTS_SCREENSHOT");
    QList<QPixmap> boxes;
    // Cleared so that the positions looked up below belong to this save alone.
    messages.clear();
    SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        if (!shot.isEmpty() && (r.text.startsWith("Удалено") || r.text.startsWith("Создано"))) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Информация"), r.text, QMessageBox::Ok);
            box.adjustSize();
            boxes << box.grab();
        }
        return QMessageBox::Yes;
    });
    form->findChild<QPushButton *>("BitBtnSave")->click();
    EXPECT_TRUE(messages.contains("Создать накладные по дополнительным расходам?")) << messages.join('\n').toStdString();
    // Greater than zero rather than found at all: the next check reads the message just before it.
    const qsizetype made = messages.indexOf("Создано новых документов доп. расходов: 2");
    ASSERT_GT(made, 0) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.at(made - 1), "Удалено старых документов доп.расходов: 2");
    // Looked up by its note again, so the check does not assume that the save keeps the receipt's
    // number.
    const int corrected = db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE PRIMECH_PO LIKE 'За упаковку%'").toInt();
    EXPECT_EQ(linked(corrected), "ДР-ТР 2600 | ДР-УП 800");
    for (const QString &id : old.split(" | "))
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id.toInt()}}).toInt(), 0) << id.toStdString();

    // The picture is made only when the environment variable names a file; no check depends on it.
    if (!shot.isEmpty()) {
        form->resize(1200, 760);
        QPixmap picture = form->grab();
        QPainter p(&picture);
        int y = picture.height() / 3;
        for (const QPixmap &b : boxes) {
            const int x = (picture.width() - b.width()) / 2;
            p.setPen(Qt::darkGray);
            p.drawRect(x - 1, y - 1, b.width() + 1, b.height() + 1);
            p.drawPixmap(x, y, b);
            y += b.height() + 24;
        }
        p.end();
        picture.save(QString::fromLocal8Bit(shot));
    }
}

MAREL_DB_ENGINES(EntryCostsWindowTest);

} // namespace
