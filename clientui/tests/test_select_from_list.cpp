// The list choice dialog: an empty list answers -1 with the caller's
// warning and no dialog; OK waits for a selected line; a double click is OK.

#include "clientui/MessageDlg.h"
#include "clientui/SelectFromList.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Stands in for the user: message boxes are answered with OK and their texts collected, while each
// test sets its own modal runner.
class SelectFromListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    // The responder captures this fixture and the runners capture locals of the test by reference,
    // so neither may stay installed once the test is over.
    void TearDown() override
    {
        SetMessageResponder(previous);
        SetModalRunner({});
    }
    QStringList messages;
    TMessageResponder previous;
};

TEST_F(SelectFromListTest, AnEmptyListWarnsWithoutADialog)
{
    bool shown = false;
    // Runs only if the dialog is opened, so the flag proves that the empty list returned before
    // that point.
    SetModalRunner([&](QDialog &) {
        shown = true;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(SelectFromList("Выберите", "Места вызова отсутствуют", {}, 0), -1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages, QStringList({"Места вызова отсутствуют"}));
}

TEST_F(SelectFromListTest, TheUsersChoice)
{
    const struct {
        const char *name;
        int initial;
        std::function<void(TSelListForm &)> act;
        int expected;
        bool okEnabledAtStart;
    } cases[] = {
        {"OK on the preselected line", 1, [](TSelListForm &f) { f.OkBitBtn()->click(); }, 1, true},
        {"cancel", 1, [](TSelListForm &f) { f.CancelBitBtn()->click(); }, -1, true},
        {"no line preselected: OK does nothing until a pick", -1,
         [](TSelListForm &f) {
             // Qt ignores a click on a disabled button, so the dialog stays undecided until row 2
             // is picked, which enables OK and leads to the answer 2.
             f.OkBitBtn()->click();
             EXPECT_FALSE(f.OkBitBtn()->isEnabled());
             f.MainListBox()->setCurrentRow(2);
             f.OkBitBtn()->click();
         },
         2, false},
        {"a double click is OK", 0,
         [](TSelListForm &f) { emit f.MainListBox()->itemDoubleClicked(f.MainListBox()->item(0)); }, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString caption;
        bool okAtStart = false;
        // Replaces the dialog's event loop: the case acts on the form directly, and the result
        // left by its clicks is handed back as the user's answer.
        SetModalRunner([&](QDialog &dialog) {
            auto &form = dynamic_cast<TSelListForm &>(dialog);
            caption = form.windowTitle();
            // Must be read before the action, which may itself enable the button.
            okAtStart = form.OkBitBtn()->isEnabled();
            c.act(form);
            return dialog.result();
        });
        EXPECT_EQ(SelectFromList(c.initial == 0 ? QString() : QStringLiteral("Источник"), "пусто", {"А", "Б", "В"},
                                 c.initial),
                  c.expected);
        EXPECT_EQ(caption, c.initial == 0 ? QStringLiteral("Выбор из списка") : QStringLiteral("Источник"));
        EXPECT_EQ(okAtStart, c.okEnabledAtStart);
    }
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace tvrx
