/*
 * Runs the dialog for goods in short supply through a table of cases. For each case a timer set
 * beforehand inspects and answers the modal window, and the values it collected are compared once
 * AskShortageChoice returns.
 */
#include "tvrx_cs/documents/FormQLack.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

using namespace tvrx;

namespace {

TEST(FormQLack, GivesTheChoiceAndTheBoxOnlyOnOk)
{
    const struct {
        const char *what;
        QList<int> choices;
        int preselected;
        const char *pick; // the item clicked, none: the preselected stays
        bool check, ok;
        QStringList items;
        int choice;
        bool forAll;
    } cases[] = {
        {"the preselected item", {2, 3, 4}, 3, nullptr, false, true,
         {" Фактический остаток", " Свободный остаток", " Нулевое (0)"}, 3, false},
        {"another item, for all goods", {1, 2, 3, 4}, 3, " Не изменять введенное количество", true, true,
         {" Не изменять введенное количество", " Фактический остаток", " Свободный остаток", " Нулевое (0)"}, 1, true},
        {"Cancel", {3, 4}, 4, " Свободный остаток", true, false, {" Свободный остаток", " Нулевое (0)"}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList items;
        QString checked;
        // Capturing by reference works because the timer fires inside AskShortageChoice, while the
        // locals of this pass still exist.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TFormQLack *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Не хватает товара!"));
            EXPECT_EQ(form->LabelMess->text(), QStringLiteral("Мало"));
            const QList<QRadioButton *> shown = form->RadioGroup1->findChildren<QRadioButton *>();
            // The checked item is noted before anything is clicked, so it is the one the dialog
            // preselected.
            for (QRadioButton *item : shown) {
                items << item->text();
                if (item->isChecked())
                    checked = item->text();
            }
            for (QRadioButton *item : shown)
                if (c.pick && item->text() == QString::fromUtf8(c.pick))
                    item->setChecked(true);
            form->CheckBox1->setChecked(c.check);
            c.ok ? form->accept() : form->reject();
        });
        bool forAll = false;
        EXPECT_EQ(AskShortageChoice(nullptr, QStringLiteral("Мало"), c.choices, c.preselected, forAll), c.choice);
        EXPECT_EQ(items, c.items);
        // Items stand in the order of choices, so the same index serves both lists: for {2, 3, 4}
        // with 3 preselected it is 1, " Свободный остаток".
        EXPECT_EQ(checked, items.value(c.choices.indexOf(c.preselected))) << "preselected";
        // On Cancel the box was ticked, yet forAll stays false and the choice is 0.
        EXPECT_EQ(forAll, c.forAll);
    }
}

} // namespace
