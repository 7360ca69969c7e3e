// The request editor's head fields and commands offscreen, both engines:
// urgency and plan days stored (empty days as NULL), the delivery date's
// calendar, every line's date set from one, the currency change asked,
// quoted through the quote dialog and recomputed by the server; and the
// urgency dialog of the registers.

#include "orders/BusOffer/OfferEditor.h"
#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/logistics/CurrencyWindows.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orders {
namespace {

using mrl::Fixed4;

// USD has a rate for today and EUR has none, which gives the currency test both of its paths.
// Messages are recorded together with their caption, and modal dialogs are answered through
// answerDialogs.
class OfferEditorTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка'),"
                  " (3, 'C-3', 'Шайба')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('EUR', 'Евро')");
        // The rate is dated by the current day, because the editor is expected to find today's
        // quote.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 2.5)",
                  {{"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
        db().exec("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES ('Срочно', 1), ('Обычно', 2)");
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << (r.caption.isEmpty() ? r.text : r.caption + QStringLiteral(": ") + r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(answers);
        if (runner)
            tvrx::SetModalRunner(*runner);
        CompanyDbTest::TearDown();
    }
    // May be called several times in a test. Only the first call keeps the runner it displaced;
    // keeping later ones would make TearDown restore a lambda of the test itself, whose captured
    // locals are gone by then.
    void answerDialogs(tvrx::TModalRunner r)
    {
        const tvrx::TModalRunner previous = tvrx::SetModalRunner(std::move(r));
        if (!runner)
            runner = previous;
    }
    // A rouble request of three lines, 1 x 10.00 each, by the model.
    qint64 requestOfThreeLines()
    {
        TOfferDocument doc(db());
        doc.Load(0);
        doc.EditHead().personCode = QStringLiteral("Р1");
        doc.PostHead();
        const TOfferLineRecalc recalc = doc.Recalc(TRecalcLead::Roubles);
        for (qint64 id : {1, 2, 3})
            doc.AddProduct({id, QString(), QString()}, recalc, "", *Fixed4::parse(u"10"), {});
        return doc.Head().id;
    }

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    tvrx::TMessageResponder answers;
    std::optional<tvrx::TModalRunner> runner;
};

// Stores the fields, reads them back in the same editor, then empties them and stores again, so
// both directions between field and column are covered.
TEST_P(OfferEditorTest, UrgencyAndPlanDaysAreStoredAndEmptyDaysStayNull)
{
    int notices = 0;
    TedBuisinesOffer editor(db(), [&] { ++notices; });
    editor.LoadOffer(0);
    editor.UrgencyBox()->setCurrentIndex(editor.UrgencyBox()->findText("Обычно"));
    editor.PlanEnd()->setDate(QDate(2027, 1, 31));
    ASSERT_TRUE(editor.PostHead());
    const QString stored = "SELECT u.Name, b.bof_plan_start, b.bof_plan_end FROM scm_business_offer b"
                           " JOIN SCM_Library_Urgency u ON u.Urgency_ID = b.Urgency_ID";
    // The two spaces surround an empty column: the plan start was not set and is NULL.
    EXPECT_EQ(rowsOf(stored), "Обычно  2027-01-31T00:00:00.000");
    EXPECT_EQ(notices, 1);
    // Reopened, the fields show what is stored; emptied, NULL again.
    editor.LoadOffer(editor.Document().Head().id);
    EXPECT_EQ(editor.UrgencyBox()->currentText(), "Обычно");
    EXPECT_EQ(editor.PlanEnd()->date(), QDate(2027, 1, 31));
    // An unset date shows a single space instead of a day.
    EXPECT_EQ(editor.PlanStart()->text(), " ");
    editor.UrgencyBox()->setCurrentIndex(0);
    // The minimum date stands for "no date" and is stored as NULL, just as entry 0 of the urgency
    // box is stored as no urgency.
    editor.PlanEnd()->setDate(editor.PlanEnd()->minimumDate());
    ASSERT_TRUE(editor.PostHead());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer WHERE Urgency_ID IS NULL AND bof_plan_end IS NULL"), "1");
}

TEST_P(OfferEditorTest, TheHeadsDaysShowAsDayMonthYear)
{
    TedBuisinesOffer editor(db(), {});
    editor.LoadOffer(0);
    for (QDateEdit *edit : {editor.PlanStart(), editor.PlanEnd()}) {
        // 5 January tells the day from the month and needs leading zeros in both.
        edit->setDate(QDate(2027, 1, 5));
        EXPECT_EQ(edit->text(), "05.01.2027");
    }
}

// Dates are written in two ways, by the calendar for one line and by the command for all lines,
// and the notices are counted across both.
TEST_P(OfferEditorTest, TheCalendarAndTheAllDatesCommandWriteEachLineWithANotice)
{
    const qint64 id = requestOfThreeLines();
    int notices = 0;
    TedBuisinesOffer editor(db(), [&] { ++notices; });
    editor.LoadOffer(id);
    const QDate chosen(2027, 2, 14);
    // The runner picks the day in whatever calendar the dialog contains and returns Accepted, as
    // if the user had confirmed it.
    answerDialogs([&](QDialog &d) {
        d.findChild<QCalendarWidget *>()->setSelectedDate(chosen);
        return int(QDialog::Accepted);
    });
    // The signal is emitted by hand in place of a double click: row 1 is product 2 and column 7
    // the delivery date, so only that product may get the new day.
    emit editor.LinesGrid()->cellDoubleClicked(1, 7);
    EXPECT_EQ(rowsOf("SELECT bpd_pr_id FROM scm_bp_delivery WHERE bpd_deliverydate = :d", {{"d", QDateTime(chosen, QTime(0, 0))}}),
              "2");
    EXPECT_EQ(notices, 1);
    // Cancelled: nothing written.
    answerDialogs([](QDialog &) { return int(QDialog::Rejected); });
    emit editor.LinesGrid()->cellDoubleClicked(0, 7);
    EXPECT_EQ(notices, 1);

    // A separate document with the same counter, so its notices add to the one already counted.
    TOfferDocument doc(db(), [&] { ++notices; });
    doc.Load(id);
    doc.SetAllDeliveryDates(1);
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_deliverydate = :d", {{"d", QDateTime(chosen, QTime(0, 0))}}),
              "3");
}

// Three tries on one saved request: the question refused, the quote dialog refused, and a currency
// that already has today's rate. The first two must leave the stored sums as they were.
TEST_P(OfferEditorTest, ASavedRequestsCurrencyChangeIsAskedThenQuotedThenRecomputed)
{
    const qint64 id = requestOfThreeLines();
    TedBuisinesOffer editor(db(), {});
    editor.LoadOffer(id);
    const QString lines = "SELECT b.bof_cod_valut, CAST(SUM(d.bpd_sum) AS BIGINT), CAST(SUM(d.bpd_sum_valut) AS BIGINT) FROM scm_business_offer b"
                          " JOIN scm_bp_delivery d ON d.bpd_bof_id = b.bof_id GROUP BY b.bof_cod_valut";
    const QString before = rowsOf(lines);
    // Qt emits activated only for a choice made by the user, so after setting the text the signal
    // has to be emitted by hand.
    const auto choose = [&](const char *code) {
        editor.CurrencyBox()->setCurrentText(QString::fromLatin1(code));
        emit editor.CurrencyBox()->activated(editor.CurrencyBox()->currentIndex());
    };
    // Not confirmed: the old code shown, nothing written.
    answer = QMessageBox::Cancel;
    choose("USD");
    EXPECT_EQ(messages, QStringList{"При изменении кода валюты цены изменятся! Продолжить?"});
    // The empty text is the rouble code the request was saved with.
    EXPECT_EQ(editor.CurrencyBox()->currentText(), "");
    EXPECT_EQ(rowsOf(lines), before);
    // EUR has no quote today: the quote dialog asks, cancelled refuses.
    answer = QMessageBox::Ok;
    QStringList dialogs;
    answerDialogs([&](QDialog &d) {
        dialogs << d.windowTitle();
        return int(QDialog::Rejected);
    });
    choose("EUR");
    EXPECT_EQ(dialogs, QStringList{"Добавление котировки"});
    EXPECT_EQ(rowsOf(lines), before);
    // USD: every line's currency sum from its roubles at 2.5.
    choose("USD");
    // 30.00 roubles at 2.5 give 12.00, stored as 120000; the rouble sum of 300000 does not change.
    EXPECT_EQ(rowsOf(lines), "USD 300000 120000");
    EXPECT_EQ(editor.Document().Head().sumValut.toString(2), "12.00");
}

TEST_P(OfferEditorTest, TheUrgencyDialogWritesOnlyAChange)
{
    const qint64 id = requestOfThreeLines();
    const qint64 urgent = rowsOf("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = 'Срочно'").toLongLong();
    const qint64 usual = rowsOf("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = 'Обычно'").toLongLong();
    // No WHERE is needed, since the database holds a single request.
    db().exec("UPDATE scm_business_offer SET Urgency_ID = :u", {{"u", urgent}});
    TSet_Urgency_Level_ dialog(db(), TUrgencyDocument::Request, id, urgent);
    EXPECT_EQ(dialog.windowTitle(), "Установка срочности выполнения");
    EXPECT_EQ(dialog.Urgency->currentText(), "Срочно");
    // Only the two stored levels: this box has no empty entry, unlike the one in the editor.
    EXPECT_EQ(dialog.Urgency->count(), 2);
    // Pressed with the level unchanged, the button gives a message and the dialog is not accepted.
    // The same dialog is then used again with another level.
    dialog.Change->click();
    EXPECT_EQ(messages, QStringList{"Смена срочности документа: Срочность документа не изменена"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.Urgency->setCurrentIndex(dialog.Urgency->findData(usual));
    dialog.Change->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rowsOf("SELECT Urgency_ID FROM scm_business_offer").toLongLong(), usual);
    // Through SetUrgency: cancelled gives false; a deleted document is named.
    answerDialogs([](QDialog &) { return int(QDialog::Rejected); });
    // SetUrgency takes the level before the document id, the dialog's constructor the other way
    // round. Both are qint64 here, so a swap would compile.
    EXPECT_FALSE(SetUrgency(db(), TUrgencyDocument::Request, usual, id));
    messages.clear();
    // No request has this id, as the only one is id; the write finds nothing to change and the
    // message gives the missing number.
    TSet_Urgency_Level_ gone(db(), TUrgencyDocument::Request, id + 100, usual);
    gone.Urgency->setCurrentIndex(gone.Urgency->findData(urgent));
    gone.Change->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Заявка %1 удалена другим пользователем").arg(id + 100)});
}

// Instantiates the parameterized cases above; without it they would be defined but not run.
MAREL_DB_ENGINES(OfferEditorTest);

} // namespace
} // namespace orders
