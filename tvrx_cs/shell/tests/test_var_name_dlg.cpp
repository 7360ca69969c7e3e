// The variable chooser of the print-form designer.

#include "tvrx_cs/shell/GetVarNameDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace tvrx::test {
namespace {

// Drives the variable chooser with a fixed set of names, both built directly and run modally
// through ChooseReportVariable. A modal call blocks the test, so whenShown queues the clicks
// beforehand and they run inside the dialog's own event loop. The last test leaves the fixture out
// and looks at the built-in names.
class TFixedSource : public IReportVariableSource {
public:
    QStringList VariableNames() const override { return {"НОМЕР", "ДАТА", "адрес", "КОМУ"}; }
};

// Runs Action on the chooser once it is shown modally.
void whenShown(std::function<void(TGetVarNameDlg &)> action, int attempts = 1000)
{
    // The zero timer fires only once an event loop runs, so this must be called before the dialog
    // opens. Each miss queues another try with one attempt fewer, and at 0 it stops. The action is
    // captured by copy because it outlives this call.
    QTimer::singleShot(0, [action, attempts] {
        auto *dialog = qobject_cast<TGetVarNameDlg *>(QApplication::activeModalWidget());
        if (dialog)
            action(*dialog);
        else if (attempts > 0)
            whenShown(action, attempts - 1);
    });
}

class VariableChooser : public ::testing::Test {
protected:
    void SetUp() override { SetReportVariableSource(std::make_unique<TFixedSource>()); }
    // The source is shared by the whole process; null brings the built-in list back for tests that
    // run later.
    void TearDown() override { SetReportVariableSource(nullptr); }
};

TEST_F(VariableChooser, ListsTheNamesSortedWithTheHelpButtonDisabled)
{
    TGetVarNameDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Выбор переменной");
    QStringList shown;
    for (int i = 0; i < dialog.VarNameList->count(); ++i)
        shown << dialog.VarNameList->item(i)->text();
    // The order ignores case: by character code the lower-case "адрес" would come last, not first.
    EXPECT_EQ(shown, (QStringList{"адрес", "ДАТА", "КОМУ", "НОМЕР"}));
    EXPECT_FALSE(dialog.HelpBtn->isEnabled());
}

TEST_F(VariableChooser, ChooseReportVariableGivesTheMarkedNameOnlyOnOk)
{
    enum class Act { Ok, Cancel, DoubleClick };
    struct Case {
        const char *what;
        const char *select; // "" selects nothing
        Act act;
        bool result;
        const char *text;
    };
    const Case cases[] = {
        {"ok", "ДАТА", Act::Ok, true, "<<ДАТА>>"},
        {"double click", "КОМУ", Act::DoubleClick, true, "<<КОМУ>>"},
        {"cancel", "ДАТА", Act::Cancel, false, "прежний текст"},
        {"ok without a selection", "", Act::Ok, false, "прежний текст"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString select = QString::fromUtf8(c.select);
        const Act act = c.act;
        // Captured by value, as the lambda runs later, from within ChooseReportVariable.
        whenShown([select, act](TGetVarNameDlg &dialog) {
            QListWidgetItem *item = nullptr;
            if (!select.isEmpty()) {
                item = dialog.VarNameList->findItems(select, Qt::MatchExactly).value(0);
                dialog.VarNameList->setCurrentItem(item);
            }
            switch (act) {
            case Act::Ok: dialog.OKBtn->click(); break;
            case Act::Cancel: dialog.CancelBtn->click(); break;
            case Act::DoubleClick: emit dialog.VarNameList->itemDoubleClicked(item); break;
            }
        });
        // Set afresh for each case, so an unchanged text proves that a refused choice wrote
        // nothing.
        QString text = QStringLiteral("прежний текст");
        EXPECT_EQ(ChooseReportVariable(text), c.result);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(DocumentVariables, BuiltInListHasItsNamesOnce)
{
    const QStringList names = DocumentVariableNames();
    EXPECT_EQ(names.size(), 144);
    // A set drops duplicates, so its size stays 144 only if no name repeats.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 144);
    EXPECT_EQ(names.first(), "НОМЕР");
    EXPECT_EQ(names.last(), "DOC_BAR2");

    TGetVarNameDlg dialog; // the built-in source
    EXPECT_EQ(dialog.VarNameList->count(), 144);
}

} // namespace
} // namespace tvrx::test
