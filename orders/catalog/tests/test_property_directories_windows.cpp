// The property dialogs as the user meets them: the pop-up of value lists
// only where the database keeps them, captioned with the list names, a
// list opened for the current type, and a delete answered No keeping the row.

#include "orders/catalog/PropertyDirectoriesWindows.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Drives the type dialog and its value-list dialog with no user present: lambdas set as modal
// runner and message responder act and answer instead. SetUp leaves one type, ОБУВЬ, so it is the
// row the dialogs work on. The lambdas capture locals of the test, so each test puts the previous
// hook back once the step is done.
class PropertyDirectoriesWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE, SHOW_OSTATOK) VALUES ('ОБУВЬ', 'Обувь', :t, :t)",
                  {{"t", true}});
    }
};

TEST_P(PropertyDirectoriesWindowsTest, ThePopUpOffersTheListsOnlyWhereTheDatabaseKeepsThem)
{
    {
        TedNaznTov dialog(db());
        EXPECT_EQ(dialog.windowTitle(), "Назначение товаров");
        ASSERT_NE(dialog.ListsMenu(), nullptr);
        QStringList captions;
        for (QAction *a : dialog.ListsMenu()->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList{"Цвет", "Размер", "Объем"}));
        EXPECT_EQ(dialog.Grid().contextMenuPolicy(), Qt::CustomContextMenu);

        QString opened;
        const auto previous = tvrx::SetModalRunner([&](QDialog &d) {
            // The cast is unchecked and holds because the triggered action opens a TedAddSpr.
            auto &values = static_cast<TedAddSpr &>(d);
            opened = d.windowTitle() + " / " + values.Values().List().fieldByName("CS_VALUE").displayLabel();
            values.Add();
            values.Values().List().fieldByName("CS_VALUE").setValue("Синий");
            values.Save();
            return int(QDialog::Accepted);
        });
        // The first action, "Цвет", writes CS_N_FIELD 1: the menu counts from 0, the lists in the
        // table from 1.
        dialog.ListsMenu()->actions().at(0)->trigger();
        tvrx::SetModalRunner(previous);
        EXPECT_EQ(opened, "Свойства типа ОБУВЬ справочник Цвет / Цвет");
    }
    EXPECT_EQ(rowsOf("SELECT CS_TIP_TOVR, CS_N_FIELD, CS_VALUE FROM CS_VALUES"), "ОБУВЬ 1 Синий");

    db().exec("DROP TABLE CS_VALUES");
    // The menu depends on the table, so a dialog made after the drop has none and its grid offers
    // no context menu.
    TedNaznTov without(db());
    EXPECT_EQ(without.ListsMenu(), nullptr);
    EXPECT_EQ(without.Grid().contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_P(PropertyDirectoriesWindowsTest, DeletingATypeAsksAndNoKeepsIt)
{
    // No has to come first: it leaves the row in place for the Yes round to delete.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QStringList asked;
        const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
            asked << r.text;
            return answer;
        });
        TedNaznTov dialog(db());
        dialog.Delete();
        tvrx::SetMessageResponder(previous);
        EXPECT_EQ(asked, QStringList{"Удалить запись ?"});
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TIP_TOVR"), answer == QMessageBox::No ? "1" : "0");
    }
}

TEST_P(PropertyDirectoriesWindowsTest, ARefusedDeleteIsShownAndTheTypeStays)
{
    db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_TIP_TOVR) VALUES ('Б-1', 'Ботинки', 'ОБУВЬ')");
    QStringList boxes;
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        boxes << r.text;
        // Yes answers both boxes; for the refusal message it merely closes the box.
        return QMessageBox::Yes;
    });
    TedNaznTov dialog(db());
    // The refusal does not escape as an exception: Delete returns normally and the text arrives as
    // a second box after the question.
    dialog.Delete();
    tvrx::SetMessageResponder(previous);
    EXPECT_EQ(boxes, (QStringList{"Удалить запись ?", "Значение удалить нельзя! Есть зависимые записи!"}));
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM TIP_TOVR"), "ОБУВЬ");
}

MAREL_DB_ENGINES(PropertyDirectoriesWindowsTest);

} // namespace
} // namespace orders
