// The quote dialog (proposal, refused values, the quote stored on OK,
// nothing on cancel) and the currency directory (quotes of the current
// currency newest first, a currency in use kept) offscreen, both engines.

#include "orders/logistics/CurrencyWindows.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orders {
namespace {

// Works the quote dialog and the currency directory as a user would, with callbacks standing in
// for message boxes and modal loops. The fixture seeds two currencies and two GBP quotes dated
// back from this day, and records the text of each message. The tests act on the windows' own
// widgets and then read the tables back with SQL, so that both what is shown and what is stored
// are checked.
const QDate kDay(2026, 12, 1);

class CurrencyWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not stop this one, so it has to leave by itself before it
        // touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('GBP', 'Фунт')");
        // GBP gets 7.25 on 28.11.2026 and 6.0 on 21.11.2026, both before kDay; USD gets no quote
        // at all, which the tests below rely on.
        for (const auto &[day, value] : {std::pair{kDay.addDays(-3), 7.25}, std::pair{kDay.addDays(-10), 6.0}})
            db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'GBP', :v)",
                      {{"d", QDateTime(day, QTime(0, 0))}, {"v", value}});
        // Answering OK at once keeps a box from waiting for a user. The lambda holds this
        // fixture's pointer, so the responder it replaced is kept to be put back in TearDown.
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    // The whole quote table as one text, so that comparing two calls shows whether anything was
    // added, changed or removed.
    QString quotes() { return rowsOf("SELECT CODVALUT, DATECOTIR, VALCOTIR FROM COTIRVAL ORDER BY CODVALUT, DATECOTIR"); }

    QStringList messages;
    tvrx::TMessageResponder previous;
};

TEST_P(CurrencyWindowsTest, TheQuoteDialogProposesTheLatestEarlierQuoteAndStoresOnlyAPositiveOne)
{
    TFrmCtr dialog(db());
    dialog.Prepare("GBP", kDay);
    EXPECT_EQ(dialog.windowTitle(), "Добавление котировки");
    EXPECT_EQ(dialog.LabelDate->text(), "01.12.2026");
    EXPECT_EQ(dialog.LabelCode->text(), "GBP");
    // 7.25 is proposed because 28.11 is nearer to the day than 21.11 with its 6.0; the field shows
    // four decimals.
    EXPECT_EQ(dialog.EditQuote->text(), "7.2500");
    const QString before = quotes();
    // Zero, a negative number, an empty field and a text that is no number all end in the same
    // message and leave the dialog unaccepted.
    for (const char *bad : {"0", "-2", "", "abc"}) {
        SCOPED_TRACE(bad);
        messages.clear();
        dialog.EditQuote->setText(QString::fromLatin1(bad));
        dialog.BitBtn1->click();
        EXPECT_EQ(messages, QStringList{"Значение котировки должно быть больше 0"});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(quotes(), before);
    // A decimal comma is accepted as well: "7,5" is read as 7.5.
    dialog.EditQuote->setText("7,5");
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Quote().toString(4), "7.5000");
    EXPECT_EQ(rowsOf("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = 'GBP' AND DATECOTIR = :d",
                     {{"d", QDateTime(kDay, QTime(0, 0))}}),
              "7.5");

    // The same day stored meanwhile by another workstation: the message,
    // and the stored quote is the one the conversion goes on with.
    TFrmCtr again(db());
    // The code comes in lower case here, and the clash with the stored GBP row is still found.
    again.Prepare("gbp", kDay);
    messages.clear();
    again.EditQuote->setText("8");
    again.BitBtn1->click();
    EXPECT_EQ(messages, QStringList{"Котировка за эту дату уже существует"});
    // The clash does not count as a refusal: the dialog is accepted, but Quote() gives the stored
    // 7.5, not the 8 typed in.
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.Quote().toString(4), "7.5000");
    EXPECT_EQ(rowsOf("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = 'GBP' AND DATECOTIR = :d",
                     {{"d", QDateTime(kDay, QTime(0, 0))}}),
              "7.5");
}

TEST_P(CurrencyWindowsTest, ACancelledQuoteDialogGivesNothingAndStoresNothing)
{
    const QString before = quotes();
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(EnterCurrencyQuote(db(), "USD", kDay));
    // Works the dialog in place of the modal loop. The click on BitBtn1 sets the result, which is
    // handed on as if the loop had ended with it.
    tvrx::SetModalRunner([](QDialog &d) {
        auto &ctr = dynamic_cast<TFrmCtr &>(d);
        ctr.EditQuote->setText("2.5");
        ctr.BitBtn1->click();
        return ctr.result();
    });
    EXPECT_EQ(EnterCurrencyQuote(db(), "USD", kDay)->toString(4), "2.5000");
    tvrx::SetModalRunner(runner);
    EXPECT_NE(quotes(), before);
    // One row after a cancelled and an accepted call: the cancelled one left nothing behind.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = 'USD'"), "1");
}

TEST_P(CurrencyWindowsTest, TheDirectoryShowsTheCurrentCurrencysQuotesAndKeepsOneInUse)
{
    TFormCodValut book(db());
    EXPECT_EQ(book.windowTitle(), "Коды Валют");
    ASSERT_EQ(book.Currencies->rowCount(), 2);
    // GBP stands first although USD was inserted first.
    EXPECT_EQ(book.Currencies->item(0, 0)->text(), "GBP");
    book.Currencies->setCurrentCell(0, 0);
    ASSERT_EQ(book.Quotes->rowCount(), 2);
    // Row 0 has the quote of 28.11 and row 1 the older one with 6.0, so the newest is on top.
    EXPECT_EQ(book.Quotes->item(0, 0)->text(), "28.11.2026");
    EXPECT_EQ(book.Quotes->item(1, 1)->text(), "6.0000");
    book.DeleteCurrency->click();
    // Index 1 is the second message of the click; the one before it was answered with OK by the
    // fixture's responder.
    EXPECT_EQ(messages.value(1), "Валюта исрользуется\r\nУдаление не возможно");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD"), "2");
    // A name typed into the table is written at once; USD has no quotes.
    book.Currencies->item(1, 1)->setText("Доллар США");
    EXPECT_EQ(rowsOf("SELECT NAMEVALUT FROM VALUTCOD WHERE CODVALUT = 'USD'"), "Доллар США");
    // The GBP quotes must go from the grid when the current currency changes.
    book.Currencies->setCurrentCell(1, 0);
    EXPECT_EQ(book.Quotes->rowCount(), 0);
}

MAREL_DB_ENGINES(CurrencyWindowsTest);

} // namespace
} // namespace orders
