// The reference-book window: confirmations before each change, the
// database's refusals, the right to correct, choosing and the menu's call.

#include "tvrx_cs/catalogue/BooksRegistration.h"
#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "client/BooksSprav.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/CorrectDlg.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using tvrx::TSpravochnik;

// Works on a small book of units. Confirmations are answered from a queue and logged, while other
// dialogs go to the test's own function.
class BooksSpravochTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        tvrx::InitDatabasePool(2, db());
        db().exec("INSERT INTO EDIN_IZM (SIGNIFIC) VALUES ('КГ'), ('УПАКОВКА'), ('ШТ')");
        // One runner serves both the confirmations and the book window when it is opened through
        // the menu, and tells them apart by type.
        m_runner = tvrx::SetModalRunner([this](QDialog &dialog) {
            if (auto *c = qobject_cast<tvrx::TCorrectDlg *>(&dialog)) {
                // Logged as title, first line and second line with bars between. isVisibleTo() is
                // used because the dialog is never shown; a hidden second line leaves the last
                // part empty, as in "Коррекция|Cохранить изменения ?|".
                asked << dialog.windowTitle() + "|" + c->Label1()->text() + "|"
                             + (c->Label2()->isVisibleTo(c) ? c->Label2()->text() : QString());
                // An empty queue means yes. Setting answers to {false} therefore declines one
                // question and accepts those after it.
                const bool yes = answers.isEmpty() || answers.takeFirst();
                return yes ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            return onWindow ? onWindow(dialog) : int(QDialog::Rejected);
        });
        m_messages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return QMessageBox::Ok;
        });
    }
    // The right check is cleared here as well, because one test installs its own and it would
    // otherwise stay in force for the next.
    void TearDown() override
    {
        tvrx::SetModalRunner(m_runner);
        tvrx::SetMessageResponder(m_messages);
        tvrx::SetFunctionRightCheck({});
        tvrx::FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    QStringList units()
    {
        mrl::db::Query q(db(), "SELECT SIGNIFIC FROM EDIN_IZM ORDER BY SIGNIFIC");
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Changes the field without posting, so the data set must already be in insert or edit state.
    static void typeValue(TSpravochnik &w, const QString &text)
    {
        w.Book()->dataSet().fieldByName("SIGNIFIC").setValue(text);
    }

    QList<bool> answers;
    QStringList asked, shown;
    std::function<int(QDialog &)> onWindow;

private:
    tvrx::TModalRunner m_runner;
    tvrx::TMessageResponder m_messages;
};

TEST_P(BooksSpravochTest, ANewRowIsWrittenOnlyAfterItsConfirmation)
{
    // Book 2 is the units. "шт" finds ШТ, so the search for the initial value ignores case; false
    // turns off choosing, hence the disabled OK.
    TSpravochnik w(2, "шт", false);
    EXPECT_EQ(w.windowTitle(), "Единицы измерения");
    EXPECT_EQ(w.Book()->currentValue(), "ШТ") << "the value handed in is located";
    EXPECT_FALSE(w.OKBtn()->isEnabled());

    w.NewRow();
    typeValue(w, "\"кор\"обка");
    // One refusal is queued. The second attempt below finds the queue empty and is accepted.
    answers = {false};
    EXPECT_FALSE(w.PostPending());
    // Lets queued events run before the state is checked, so that the declined row has been
    // dropped by then.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.Book()->dataSet().isEditing());
    EXPECT_EQ(units(), (QStringList{"КГ", "УПАКОВКА", "ШТ"}));

    w.NewRow();
    typeValue(w, "\"кор\"обка");
    EXPECT_TRUE(w.PostPending());
    // "кор" in quotes followed by обка is stored as КОРОБКА: quotes are removed and letters
    // upper-cased. The question already shows this form.
    EXPECT_EQ(units(), (QStringList{"КГ", "КОРОБКА", "УПАКОВКА", "ШТ"}));
    EXPECT_EQ(asked, (QStringList{"Добавление|Добавить новую запись в справочник:|КОРОБКА?",
                                  "Добавление|Добавить новую запись в справочник:|КОРОБКА?"}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(BooksSpravochTest, ARepeatedNameIsReportedAndTheRowDropped)
{
    TSpravochnik w(2, {}, false);
    w.NewRow();
    // Becomes КГ, which exists. The message quotes the converted name, not the typed one.
    typeValue(w, "кг");
    EXPECT_FALSE(w.PostPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{"Уже существует такое имя:КГ в справочнике, измените имя!"});
    EXPECT_FALSE(w.Book()->dataSet().isEditing());
    EXPECT_EQ(units(), (QStringList{"КГ", "УПАКОВКА", "ШТ"}));

    // A change asks "Коррекция" without the second line.
    ASSERT_TRUE(w.Book()->locateValue("ШТ"));
    // From here an existing row is changed instead of a new one added, which leads to a different
    // question.
    w.Book()->dataSet().edit();
    typeValue(w, "шт.");
    EXPECT_TRUE(w.PostPending());
    EXPECT_EQ(asked.last(), "Коррекция|Cохранить изменения ?|");
    EXPECT_EQ(units(), (QStringList{"КГ", "УПАКОВКА", "ШТ."}));
}

TEST_P(BooksSpravochTest, DeclinedDeletionRemovesNothingAndSaysNothing)
{
    TSpravochnik w(2, "КГ", false);
    answers = {false};
    w.DeleteCurrent();
    EXPECT_EQ(units(), (QStringList{"КГ", "УПАКОВКА", "ШТ"}));
    EXPECT_TRUE(shown.isEmpty());
    // The refusal has been used up, so the same call now deletes КГ without any further setting.
    w.DeleteCurrent();
    EXPECT_EQ(units(), (QStringList{"УПАКОВКА", "ШТ"}));
    EXPECT_EQ(asked, (QStringList{"Удаление|Вы хотите удалить запись:|КГ?", "Удаление|Вы хотите удалить запись:|КГ?"}));
}

TEST_P(BooksSpravochTest, WithoutTheRightToCorrectTheBookStillOffersTheChoice)
{
    // Only "CorSprav" is denied. The check is installed before the window is built, because the
    // buttons are examined right after construction.
    tvrx::SetFunctionRightCheck([](const QString &f) { return f != "CorSprav"; });
    TSpravochnik w(2, {}, true);
    EXPECT_FALSE(w.Button1()->isEnabled());
    EXPECT_FALSE(w.Button2()->isEnabled());
    EXPECT_TRUE(w.DBGrid1()->isReadOnly());
    EXPECT_TRUE(w.OKBtn()->isEnabled());

    // No unit begins with "пак"; only the search inside the value finds УПАКОВКА.
    w.SearchEverywhere()->setChecked(true);
    w.Edit1()->setText("пак");
    w.OKBtn()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.SpravValue(), "УПАКОВКА");
}

TEST_P(BooksSpravochTest, TheMenuOpensTheBookForBrowsingOnly)
{
    tvrx::RegisterCatalogueBooks();
    QString caption, cancel;
    bool choice = true;
    onWindow = [&](QDialog &d) {
        auto &w = static_cast<TSpravochnik &>(d);
        caption = w.windowTitle();
        cancel = w.CancelBtn()->text();
        choice = w.OKBtn()->isEnabled();
        return int(QDialog::Rejected);
    };
    // The arguments are the book number, whether choosing is allowed, and the caption of the
    // cancel button. A rejected window gives an invalid QVariant, not an empty string.
    const QVariant r = tvrx::RunMenuOperation("TSpravochnik", {nullptr, nullptr, {7, false, "Выход"}});
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(caption, "Типы операций");
    EXPECT_EQ(cancel, "Выход");
    EXPECT_FALSE(choice);

    shown.clear();
    // For a book number without a table the user is told first, then Abort ends the operation
    // before a window opens.
    EXPECT_THROW(tvrx::RunMenuOperation("TSpravochnik", {nullptr, nullptr, {11, false, "Выход"}}), mrl::Abort);
    EXPECT_EQ(shown, QStringList{"для справочника 11 таблица не определена!"});
}

TEST_P(BooksSpravochTest, OperationKindsEditTheAccountingOperationsList)
{
    {
        // This window is gone before the setting is written; the button's visibility is read on a
        // newly built window each time.
        TSpravochnik w(7, {}, false);
        EXPECT_FALSE(w.BtnSec()->isVisibleTo(&w)) << "no list yet";
    }
    tvrx::WriteUserConfig(db(), "ScOpers", "опт");
    TSpravochnik other(2, {}, false);
    EXPECT_FALSE(other.BtnSec()->isVisibleTo(&other)) << "only the operation kinds have it";
    TSpravochnik w(7, {}, false);
    ASSERT_TRUE(w.BtnSec()->isVisibleTo(&w));
    EXPECT_EQ(w.BtnSec()->text(), "Уч.операции");
    QString prefilled;
    bool accept = false;
    const tvrx::TInputResponder before =
        tvrx::SetInputResponder([&](const QString &caption, const QString &prompt, QString &value) {
            prefilled = caption + "|" + prompt + "|" + value;
            // The value is replaced even when the prompt is cancelled, so the first click proves
            // that text from a cancelled prompt is ignored.
            value = "ОПТ,РОЗН";
            return accept;
        });
    w.BtnSec()->click();
    // Stored as "опт" but offered as ОПТ: the list is upper-cased for editing, while the stored
    // text stays as it was until confirmed.
    EXPECT_EQ(prefilled, "Список учетных операций|Укажите учетные операции через запятую, без пробелов:|ОПТ");
    EXPECT_EQ(tvrx::ReadUserConfig(db(), "ScOpers"), "опт") << "cancelled: nothing stored";
    accept = true;
    (void)tvrx::IsScOpersKind("ОПТ"); // the rights' first reading is behind us
    w.BtnSec()->click();
    EXPECT_EQ(tvrx::ReadUserConfig(db(), "ScOpers"), "ОПТ,РОЗН");
    EXPECT_TRUE(tvrx::IsScOpersKind("РОЗН")) << "the program's list follows at once";
    // The responder refers to locals of this test, so the former one is put back before they go
    // out of scope.
    tvrx::SetInputResponder(before);
}

MAREL_DB_ENGINES(BooksSpravochTest);

} // namespace
