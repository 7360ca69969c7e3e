// The directories as a user works them: the contragents of a tab the orders
// program knows, a new one added through its card, the ids a multiple choice
// marks; urgency types added first, refusals shown with their captions.

#include "orders/directories/DirectoryWindows.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Runs the windows without a user: message boxes are recorded in boxes and answered with answer,
// and each test supplies a modal runner that fills in the card a window opens.
class DirectoryWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        // Setting a responder returns the previous one, which is kept for TearDown. The new one
        // captures the fixture, so it must not stay installed after the test.
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.caption + ": " + r.text;
            // Read at each message, so a test can change the reply midway; the default Ok also
            // confirms questions.
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(m_boxes);
        // A test's runner expects its own kind of card, so it is removed before another test can
        // open a different one.
        tvrx::SetModalRunner({});
        CompanyDbTest::TearDown();
    }
    // Walks the whole list and leaves it at the end, so a test that needs a certain row locates it
    // afterwards.
    static QString column(mrl::data::DataSet &ds, const QString &field)
    {
        QStringList values;
        for (ds.first(); !ds.eof(); ds.next())
            values << ds.fieldByName(field).asString().trimmed();
        return values.join(u',');
    }
    // Adds an organisation and, when known, its scm_partner row. Gives the new par_id, or 0 for a
    // party the orders program does not know.
    int partner(const QString &code, const QString &name, const QString &kind, bool known = true)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :k)", {{"c", code}, {"n", name}, {"k", kind}});
        if (!known)
            return 0;
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toInt();
    }
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

private:
    tvrx::TMessageResponder m_boxes;
};

TEST_P(DirectoryWindowsTest, ContragentsOfATabAddedAndChosen)
{
    // "Бета" goes in before "Альфа", so the expected "А,Б" cannot come from the order of
    // insertion.
    const int b = partner("Б", "Бета", "Т");
    const int a = partner("А", "Альфа", "Т");
    partner("ВНЕ", "Вне заказов", "Т", false);
    partner("ПОК", "Покупатель", "К");
    TLibrary_Contragents_ window(db(), TChoiceMode::Multiple);
    EXPECT_EQ(column(window.List(), "N_USER"), "А,Б"); // by name; a party without its orders row is not listed
    // Only the layout's columns show.
    for (const auto &[field, shown] : {std::pair{"PST_B_USER", true}, {"REGIS_USER", true}, {"TEL1_USER", false}, {"par_ID", false}})
        EXPECT_EQ(window.List().fieldByName(field).isVisible(), shown) << field;
    window.SetTab(1);
    EXPECT_EQ(column(window.List(), "N_USER"), "ПОК");
    window.SetTab(0);
    // A new supplier through the card: the list comes back on it.
    tvrx::SetModalRunner([](QDialog &d) {
        // The cast is to a reference, so a dialog of another type throws instead of passing
        // unnoticed.
        auto &card = dynamic_cast<TContragent_Card_ &>(d);
        card.findChild<QLineEdit *>("name")->setText("Гамма");
        card.findChild<QLineEdit *>("discount")->setText("1,5");
        // A refused Save leaves the card usable: the discount is corrected in the same dialog and
        // saved again, all within window.Create().
        EXPECT_FALSE(card.Save());
        card.findChild<QLineEdit *>("discount")->setText("1.5");
        return card.Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    window.Create();
    // One message in all: the refusal of "1,5" is shown and the second Save adds none.
    EXPECT_EQ(boxes, QStringList{"Добавление контрагента: Неверно задан процент скидки"});
    EXPECT_EQ(column(window.List(), "N_USER"), "А,Б,ГАММА");
    EXPECT_EQ(window.List().fieldByName("N_USER").asString().trimmed(), "ГАММА");
    // Marked in marking order; a second mark takes one off.
    window.List().locate("N_USER", "Б");
    window.Mark();
    EXPECT_EQ(window.List().fieldByName("N_USER").asString().trimmed(), "ГАММА"); // on to the next row
    window.List().locate("N_USER", "А");
    window.Mark();
    window.List().locate("N_USER", "ГАММА");
    window.Mark();
    // ГАММА is the last row, so marking it has no next row to move to and this call takes the same
    // mark off. Б and А remain, in the order they were marked rather than listed.
    window.Mark();
    EXPECT_EQ(window.Marked().Text(), QStringLiteral("%1,%2").arg(b).arg(a));
    // Marked rows are painted apart, their current cell most.
    const auto styleOf = [&](const char *code, bool selected) {
        window.List().locate("N_USER", code);
        return window.Grid().cellStyle(window.Grid().model()->index(window.List().currentRow(), 0), selected);
    };
    EXPECT_EQ(styleOf("А", false)->background, QColor(0xC1, 0xC1, 0xFF));
    EXPECT_EQ(styleOf("Б", true)->text, QColor(0xFF, 0xFF, 0x3E));
    // Its mark was taken off again, so the row has no style of its own.
    EXPECT_FALSE(styleOf("ГАММА", false).has_value());
}

TEST_P(DirectoryWindowsTest, UrgencyTypesAddedFirstAndARefusedDeleteShown)
{
    db().exec("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES ('Обычно', 1), ('Позже', 2)");
    TLibrary_Urgencys_ window(db());
    EXPECT_EQ(column(window.List(), "Name"), "Обычно,Позже");
    tvrx::SetModalRunner([](QDialog &d) {
        auto &card = dynamic_cast<TUrgency_Card_ &>(d);
        card.NameEdit()->setText("Горит");
        // Priority 0 is below the 1 and 2 already there, and the new type is expected ahead of
        // both.
        card.PriorityEdit()->setText("0");
        return card.Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    window.Create();
    EXPECT_EQ(column(window.List(), "Name"), "Горит,Обычно,Позже");
    window.List().locate("Name", "Обычно");
    const qint64 used = window.CurrentId().toLongLong();
    // An offer that refers to "Обычно" makes the type used, which is what the delete below is
    // refused for.
    db().exec("INSERT INTO scm_business_offer (bof_person, bof_date, Urgency_ID) VALUES (1, :d, :u)",
              {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"u", used}});
    window.Delete();
    // Two messages from one delete: the question, answered Ok by the responder, and then the
    // refusal.
    EXPECT_EQ(boxes, (QStringList{"Удаление типа срочности документа: Удалить тип срочности документа \"Обычно\" ?",
                                  "Удаление типа срочности документа: В реестре заявок есть документ(ы) с удаляемым типом "
                                  "срочности\nУдаление невозможно."}));
    window.List().locate("Name", "Позже");
    window.Delete();
    // Reads the list again, so the check covers what the database holds: the unused "Позже" is
    // gone and the refused "Обычно" is still there.
    window.Refresh();
    EXPECT_EQ(column(window.List(), "Name"), "Горит,Обычно");
}

MAREL_DB_ENGINES(DirectoryWindowsTest);

} // namespace
} // namespace orders
