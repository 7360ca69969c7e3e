// The control routines of document templates and report windows on a small
// form of the entry form's kinds of controls.

#include "tvrx_cs/shell/ControlRoutines.h"
#include "tvrx_cs/shell/model/DocControlTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvrx::test {
namespace {

// A field is looked up by name and kind together: tm_lblOsnov is unknown to kind 1 but is Label12
// in kind 2. The same goes for TM_RECL, which kind 3 lacks and kind 1 has.
TEST(DocControlTableTest, FieldsAreFoundByKindWithoutRegardToCase)
{
    const struct {
        const char *field;
        quint8 kind;
        const char *control; // nullptr: none
        bool label;
    } cases[] = {
        {"TM_RECL", 3, nullptr, false},         {"tm_recl", 1, "DBLookupComboSchRecl", false},
        {"tm_lblOsnov", 1, nullptr, false},     {"TM_LBLOSNOV", 2, "Label12", true},
        {"tm_BuhSch", 0, "MaskEditRshBuhSch", false}, {"tm_Num", 3, "Label37", true},
        {"tm_Nothing", 0, nullptr, false},      {"tm_Inf", 4, nullptr, false},
    };
    for (const auto &c : cases) {
        QString control;
        // Starts at -1 so that the 0 expected below proves the lookup wrote it.
        int mode = -1;
        bool label = false;
        EXPECT_EQ(FindContlDoc(QString::fromLatin1(c.field), c.kind, control, mode, label), c.control != nullptr)
            << c.field << int(c.kind);
        // The outputs are compared only for a field that was found; for the others the false
        // result is all that is checked.
        if (c.control) {
            EXPECT_EQ(control, QString::fromLatin1(c.control)) << c.field;
            EXPECT_EQ(mode, 0);
            EXPECT_EQ(label, c.label) << c.field;
        }
    }
}

TEST(ControlRoutinesTest, AModeOutsideTheItemsIsTheFirst)
{
    QAction a("Подписи"), b("Картинки"), c("Оба");
    // An action that is not checkable reports isChecked() as false, so the marks could not be
    // tested without this.
    for (QAction *x : {&a, &b, &c})
        x->setCheckable(true);
    QToolBar bar;
    b.setChecked(true);
    // Three actions allow the modes 0 to 2. Mode 5 falls back to the first, which must also take
    // the mark away from b.
    SetToolbarStyle(5, {&a, &b, &c}, &bar);
    EXPECT_TRUE(a.isChecked());
    EXPECT_FALSE(b.isChecked());
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextOnly);
    // The last valid index: the third action is marked and the buttons show their text under the
    // icon.
    SetToolbarStyle(2, {&a, &b, &c}, &bar);
    EXPECT_TRUE(c.isChecked());
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST(ControlRoutinesTest, ATemplateFillsControlsFoundAnywhereInTheForm)
{
    QDialog form;
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    tabs->addTab(page, "Расход");
    tabs->addTab(new QWidget, "Счёт");
    // The panel puts the controls several levels below the form, so a search among the form's
    // direct children would not find them.
    auto *panel = new QWidget(page);
    auto *edit = new QLineEdit(panel);
    edit->setObjectName("EditRshInf");
    auto *label = new QLabel("Инф.", panel);
    label->setObjectName("LabelRshInf");
    auto *group = new QGroupBox("Оплата", panel);
    group->setObjectName("RadioGroupRshOplat");
    // Adding the buttons to the group's layout makes them children of the group, and their order
    // there gives their index.
    auto *layout = new QVBoxLayout(group);
    QRadioButton *options[] = {new QRadioButton("Нал"), new QRadioButton("Безнал")};
    for (QRadioButton *r : options)
        layout->addWidget(r);

    // The name differs from the object name in case only, and is found. An unknown name gives
    // null.
    EXPECT_EQ(FindControlByName(&form, "editrshinf"), edit);
    EXPECT_EQ(FindControlByName(&form, "Nowhere"), nullptr);
    EXPECT_EQ(FindChildOfClass(&form, QTabWidget::staticMetaObject), tabs);

    SetControlValue(edit, QString("Склад 2"), 0);
    EXPECT_EQ(edit->text(), "Склад 2");
    SetControlValue(label, 12.5, 0); // not a string: empty
    EXPECT_EQ(label->text(), "");
    // With 0 as the last argument the group takes the value as the index of the button to check,
    // so 1 picks the second. With 1 it takes the value as its title.
    SetControlValue(group, 1, 0);
    EXPECT_TRUE(options[1]->isChecked());
    SetControlValue(group, QString("Форма оплаты"), 1);
    EXPECT_EQ(group->title(), "Форма оплаты");
    // A page has no text of its own to show, so its value becomes the caption of its tab.
    SetControlValue(page, QString("Шаблон 1"), 0);
    EXPECT_EQ(tabs->tabText(0), "Шаблон 1");
    // Here the tab is chosen by index, and the tab widget is found from the form.
    SetNotebookTabCaption(&form, 1, "ШАБЛ");
    EXPECT_EQ(tabs->tabText(1), "ШАБЛ");

    // A template of kind 0: values lock their controls, labels stay enabled.
    ApplyDocTemplate(&form, 0,
                     {{"TM_INF", QString("Из шаблона")}, {"tm_LblInf", QString("Инфо")}, {"tm_Oplat", QVariant()},
                      {"tm_Unknown", QString("x")}},
                     "ШБ1");
    // TM_INF reached EditRshInf and tm_LblInf reached LabelRshInf, so the template's field names
    // are translated to control names first. The field tm_Unknown has no control and is passed
    // over without stopping the rest.
    EXPECT_EQ(edit->text(), "Из шаблона");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(label->text(), "Инфо");
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(group->isEnabled()); // no value: left alone
    // The last argument of the template call replaces the caption "Шаблон 1" of the first tab.
    EXPECT_EQ(tabs->tabText(0), "ШБ1");
}

} // namespace
} // namespace tvrx::test
