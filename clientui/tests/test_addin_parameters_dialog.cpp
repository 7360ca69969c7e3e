// "Настройки": the choice grid and "Установить" follow the current
// parameter's kind.

#include "clientui/AddInParametersDialog.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class AddInParametersDialogTest : public marel::testing::CompanyDbTest {};

TEST_P(AddInParametersDialogTest, AListParameterIsSetFromItsValuesAndATypedOneInTheGrid)
{
    const char *insert = "INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES (:n, :n, :v, :t)";
    db().exec(insert, {{"n", "A"}, {"v", "текст"}, {"t", 0}});
    db().exec(insert, {{"n", "B"}, {"v", "Нет"}, {"t", 1}});
    // A list parameter without a value and without rows in scm_values: it is still treated as a
    // list, only with nothing to choose.
    db().exec(insert, {{"n", "C"}, {"v", QVariant()}, {"t", 1}});
    for (const char *v : {"Да", "Нет"})
        db().exec("INSERT INTO scm_values (INSIDE_NAME_NASTR, VALUE_NAME_NASTR, COMMENT) VALUES ('B', :v, :v)", {{"v", v}});

    TFormNastr form(db());
    TUpdatedADOQuery &q = form.Parameters().Parameters();
    struct Row {
        bool setEnabled, gridReadOnly;
        int choices;
    };
    // For A, B and C in turn. Type 0 is typed in the grid; type 1 locks the grid and enables the
    // button, even for C with no choices.
    const Row rows[] = {{false, false, 0}, {true, true, 2}, {true, true, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(q.fieldByName("NAME_NASTR").asString().toStdString());
        EXPECT_EQ(form.SetButton->isEnabled(), r.setEnabled);
        EXPECT_EQ(form.DBGridParametrs->isReadOnly(), r.gridReadOnly);
        EXPECT_EQ(form.ChoiceGrid->rowCount(), r.choices);
        EXPECT_EQ(form.ChoiceGrid->horizontalHeaderItem(0)->text(), "Значения");
        // Moving the query is all that is done here; the controls must follow it by themselves.
        q.next();
    }
    // The loop ran past C, so the cursor is taken back to B.
    q.first();
    q.next();
    // Row 0 is "Да", while B holds "Нет", so the check below sees a real change.
    form.ChoiceGrid->setCurrentCell(0, 0);
    form.SetClick();
    EXPECT_EQ(rowsOf("SELECT VALUE_NASTR FROM scm_parametrs WHERE INSIDE_NAME_NASTR = 'B'"), "Да");
}

MAREL_DB_ENGINES(AddInParametersDialogTest);

} // namespace
} // namespace tvrx
