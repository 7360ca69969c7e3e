// The currency book and its dialogs: picking a rate (with the related
// currency's rate of the same day), the rights of the two pages, the code
// kept for the next opening, and what the two dialogs refuse.

#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/catalogue/DmValut.h"
#include "tvrx_cs/catalogue/model/CurrencyBook.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Taken once, so the rates inserted and the dates expected are counted from the same day.
const QDate kToday = QDate::currentDate();

// Gives the book three currencies and a few days of rates, and works its windows from `onDialog`
// inside the modal runner. Message texts gather in `shown`, with `answer` as the reply. Handlers
// press the real buttons, so enabled states, results and saved settings come from the dialogs
// themselves.
class CurrencyBookTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        tvrx::InitDatabasePool(2, db());
        tvrx::RegisterCurrencyBook();
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('USD', 'Доллар США', NULL),"
                  " ('EUR', 'Евро', NULL)");
        // BYN is tied to USD through RELCOD, so its rate counts in dollars and must be multiplied
        // by the dollar rate.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('BYN', 'Белорусский рубль', 'USD')");
        for (int back = 0; back < 5; ++back) {
            // The rate grows going back: the dollar is 90 today, 91 yesterday and 92 two days ago,
            // so a rate taken from the wrong day gives a different product.
            rate("USD", back, 90.0 + back);
            rate("EUR", back, 100.0 + back);
        }
        // The only rate of BYN, two days back and not today.
        rate("BYN", 2, 0.5);
        m_runner = tvrx::SetModalRunner([this](QDialog &dialog) { return onDialog ? onDialog(dialog) : 0; });
        m_messages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetModalRunner(m_runner);
        tvrx::SetMessageResponder(m_messages);
        // The check, like the handlers, is shared by the whole program; left in place it would
        // lock the rates page in the tests that follow.
        tvrx::SetFunctionRightCheck({});
        tvrx::CurrencyPrompts() = {};
        tvrx::FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    void rate(const char *code, int daysBack, double value)
    {
        // A negative `daysBack` gives a day in the future.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                  {{"d", kToday.addDays(-daysBack)}, {"c", QString::fromLatin1(code)}, {"v", value}});
    }
    static QString savedCode()
    {
        // "none" comes back when no code has been saved, which cannot be mistaken for a currency
        // code.
        return tvrx::TSaveConfig::Create(tvrx::DestWorkstation, "Dlg_AllCod").ReadString("CodValut", "none");
    }

    std::function<int(QDialog &)> onDialog;
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

private:
    tvrx::TModalRunner m_runner;
    tvrx::TMessageResponder m_messages;
};

TEST_P(CurrencyBookTest, PickingARateGivesTheRoubleRateOfTheChosenDay)
{
    QString seenTitle;
    int seenRates = -1;
    onDialog = [&](QDialog &d) {
        // A cast to a reference throws if another window turns up, so the checks below cannot run
        // on the wrong dialog.
        auto &book = dynamic_cast<tvrx::TFormCodValut &>(d);
        seenTitle = book.windowTitle();
        seenRates = book.Data().Rates().recordCount();
        // The code passed in is empty, and the book opens on USD.
        EXPECT_EQ(book.Data().CurrentCode(), "USD");
        EXPECT_EQ(book.CurrentPage(), 1);
        EXPECT_FALSE(book.BtnOk->isEnabled());
        EXPECT_TRUE(book.BtnDiap->isEnabled());
        // The related currency: its own rate times the dollar of the same day.
        EXPECT_TRUE(book.Data().LocateCode("BY"));
        // On this page the exit button makes the choice; the result it sets is handed on as the
        // answer of the modal run.
        book.BtnExit->click();
        return d.result();
    };
    QString code, name;
    QDate date; // no date: today
    double rate = -1;
    ASSERT_TRUE(tvrx::PickCurrencyRate(code, name, date, rate));
    EXPECT_EQ(seenTitle, "Котировки USD с:01.01.1991 по:" + kToday.toString("dd.MM.yyyy"));
    EXPECT_EQ(seenRates, 5);
    EXPECT_EQ(code, "BYN");
    EXPECT_EQ(name, "Белорусский рубль");
    // The day of the rate found, not the day asked for: BYN has none for today.
    EXPECT_EQ(date, kToday.addDays(-2));
    // 0.5 times 92, the dollar of two days ago, gives 46. Today's dollar, 90, would give 45.
    EXPECT_DOUBLE_EQ(rate, 0.5 * 92.0);
    EXPECT_EQ(savedCode(), "BYN");

    // Cancelled: nothing comes back, the code the book was opened with is kept.
    onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    // In small letters: the caller gets its text back unchanged after Cancel, while the saved code
    // is in capitals.
    code = "eur";
    date = kToday.addDays(-1);
    EXPECT_FALSE(tvrx::PickCurrencyRate(code, name, date, rate));
    EXPECT_EQ(code, "eur");
    // The rate does not keep the 46 of the first pick but is set to zero.
    EXPECT_DOUBLE_EQ(rate, 0);
    EXPECT_EQ(savedCode(), "EUR");
}

TEST_P(CurrencyBookTest, ADateAfterTheRangeExtendsItAndALaterRateIsLocated)
{
    rate("USD", -3, 95.5); // a rate three days ahead
    onDialog = [&](QDialog &d) {
        auto &book = dynamic_cast<tvrx::TFormCodValut &>(d);
        // The range otherwise ends today, which would hide this rate, so the date asked for moves
        // the end three days on.
        EXPECT_EQ(book.RangeEnd, kToday.addDays(3));
        book.BtnExit->click();
        return d.result();
    };
    QString code = "USD", name;
    QDate date = kToday.addDays(3);
    double rate = 0;
    ASSERT_TRUE(tvrx::PickCurrencyRate(code, name, date, rate));
    EXPECT_DOUBLE_EQ(rate, 95.5);
    EXPECT_EQ(date, kToday.addDays(3));
}

TEST_P(CurrencyBookTest, EachPageKeepsItsRightWhileTheBookIsOpen)
{
    // Denies N105 alone: the rates page must be locked while the codes page stays open for
    // editing.
    tvrx::SetFunctionRightCheck([](const QString &f) { return f != "N105"; });
    onDialog = [&](QDialog &d) {
        auto &book = dynamic_cast<tvrx::TFormCodValut &>(d);
        // Takes in every control that could change a rate, so one button left enabled makes it
        // false.
        const auto locked = [&book] {
            return !book.BtnEdit->isEnabled() && !book.BtnAdd->isEnabled() && !book.BtnDel->isEnabled()
                   && !book.BtnOk->isEnabled() && book.DBGridCotir->isReadOnly();
        };
        EXPECT_TRUE(locked());
        // Loading the rates again must not unlock the page. Three rates remain: today and the two
        // days before.
        book.ApplyRange(kToday.addDays(-2), kToday);
        EXPECT_EQ(book.Data().Rates().recordCount(), 3);
        EXPECT_TRUE(locked());
        book.SetPage(0);
        EXPECT_EQ(book.windowTitle(), "Коды Валют");
        EXPECT_TRUE(book.BtnEdit->isEnabled());
        EXPECT_FALSE(book.BtnDiap->isEnabled());
        // Editing turns the buttons round: OK comes on and the exit goes off until OK or Cancel
        // ends it.
        book.BtnEdit->click();
        EXPECT_TRUE(book.BtnOk->isEnabled());
        EXPECT_FALSE(book.BtnExit->isEnabled());
        EXPECT_FALSE(book.DBGridCodVal->isReadOnly());
        // Leaves editing before the page is changed, so the lock found next comes from the right
        // alone.
        book.BtnCancel->click();
        book.SetPage(1);
        EXPECT_TRUE(locked());
        return int(QDialog::Rejected);
    };
    tvrx::ShowCurrencyRates();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_P(CurrencyBookTest, AddingADeletingAndTheGuardsOfTheCodesPage)
{
    onDialog = [&](QDialog &d) {
        // BtnAdd opens its dialog through the same runner, so this handler is entered a second
        // time from within the book's turn. The cast tells which window it has.
        if (auto *add = dynamic_cast<tvrx::TFormCorCodValut *>(&d)) {
            EXPECT_EQ(add->windowTitle(), "Добавление нового кода валют");
            EXPECT_FALSE(add->cmb_relcod->isEnabled());
            // The message names the code as USD, so the text is turned to capitals before it is
            // looked up.
            add->EditCod->setText("usd");
            add->EditName->setText("Опять доллар");
            add->BitBtn1->click(); // the code exists: the dialog stays
            EXPECT_EQ(add->result(), 0);
            add->EditCod->setText("kzt");
            add->EditName->setText("Тенге");
            // While this box is checked the related currency cannot be chosen; clearing it opens
            // the combo.
            add->CheckBoxHard->setChecked(false);
            EXPECT_TRUE(add->cmb_relcod->isEnabled());
            add->cmb_relcod->setCurrentText("USD");
            add->BitBtn1->click();
            return add->result();
        }
        auto &book = dynamic_cast<tvrx::TFormCodValut &>(d);
        EXPECT_EQ(book.windowTitle(), "Коды валют ");
        book.BtnAdd->click();
        // The question before a deletion needs Yes; the Ok set by default would not stand for
        // consent.
        answer = QMessageBox::Yes;
        EXPECT_TRUE(book.Data().LocateCode("USD"));
        // Two texts follow, the question and then the refusal: the rates are looked for after the
        // user has agreed.
        book.BtnDel->click(); // has rates: refused
        return int(QDialog::Rejected);
    };
    QString code = "EUR", name;
    // The book itself is cancelled, hence false, but the code added in the inner dialog stays in
    // the table.
    EXPECT_FALSE(tvrx::PickCurrencyCode(code, name));
    EXPECT_EQ(shown, (QStringList{"Такой код USD  уже введен !!!", " Удалить код валюты ?",
                                  "Удалить Код валюты нельзя есть котировки !"}));
    EXPECT_EQ(db().scalar("SELECT RELCOD FROM VALUTCOD WHERE CODVALUT = 'KZT'").toString(), "USD");
    // Three currencies from SetUp plus KZT, so USD was not deleted.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VALUTCOD").toInt(), 4);
}

// Needs no database: the dialog is filled by Prepare and pressed directly. The message responder
// is this test's own.
TEST(CurrencyDialogs, TheRateDialogTakesAnyValidDateAndRefusesWhatIsNoRate)
{
    QStringList shown;
    // No to the closing question leaves the dialog unaccepted, so the refused cases can all be
    // checked in the same way.
    QMessageBox::StandardButton answer = QMessageBox::No;
    const tvrx::TMessageResponder previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        shown << r.text;
        return answer;
    });
    // A comma counts as the decimal point, so "91,5" gives 91.5. Text that is no number gets its
    // own message, while 0.0005 and -4 are numbers but count as no rate entered. Years far from
    // the present pass; a day missing from the calendar does not.
    const struct {
        const char *rate;
        const char *date;
        const char *message; // empty: accepted
    } cases[] = {
        {"91.5", "01.01.2011", ""},
        {"91,5", "17.12.2030", ""},
        {"91.5", "01.01.1975", ""},
        {"91.5", "01.01.2150", ""},
        {"abc", "01.01.2011", "Неправильно введена котировка !!! abc"},
        {"0.0005", "01.01.2011", "Значение котировки не введено. Завершить работу?"},
        {"-4", "01.01.2011", "Значение котировки не введено. Завершить работу?"},
        {"91.5", "31.02.2011", "Не верная дата31.02.2011"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate + std::string(" ") + c.date);
        shown.clear();
        // A new dialog for each case, so neither the result nor the texts of the one before carry
        // over.
        tvrx::TFormEditCotir dialog;
        dialog.Prepare("USD", QDate(2026, 3, 1), true, 0);
        EXPECT_EQ(dialog.GroupBoxInput->title(), " Код валюты USD ");
        dialog.MaskEditCotir->setText(QString::fromUtf8(c.rate));
        dialog.MaskEditDateCotir->setText(QString::fromUtf8(c.date));
        dialog.BitBtn1->click();
        if (*c.message == 0) {
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
            EXPECT_DOUBLE_EQ(dialog.Rate(), 91.5);
            EXPECT_EQ(dialog.Date(), QDate::fromString(QString::fromUtf8(c.date), "dd.MM.yyyy"));
            EXPECT_TRUE(shown.isEmpty());
        } else {
            EXPECT_EQ(dialog.result(), 0);
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
        }
    }
    // "Yes" to the question closes the dialog as cancelled.
    answer = QMessageBox::Yes;
    tvrx::TFormEditCotir dialog;
    // The date is left as Prepare set it, a valid one, so the zero rate is the only thing to
    // refuse.
    dialog.Prepare("USD", QDate(2026, 3, 1), true, 0);
    dialog.MaskEditCotir->setText("0");
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The responder refers to locals of this test, so it must be replaced before they go out of
    // scope.
    tvrx::SetMessageResponder(previous);
}

MAREL_DB_ENGINES(CurrencyBookTest);

} // namespace
