// The small windows of label printing offscreen: the store of a window's
// control values (read back by Python's configparser), the pack weights and
// the print settings whose Cancel changes nothing.

#include "tvrx_cs/dialogs/LabelDialogs.h"
#include "tvrx_cs/dialogs/MarReposit.h"
#include "tvrx_cs/dialogs/PackWeights.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"

#include "platform/print/ReportPrinter.h"

#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// A window with one control of each kind, some inside a group.
struct TReposWindow {
    // Declared first because the members below are initialised in order and take it as their
    // parent. It also owns them, so the plain pointers are not deleted here.
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    QCheckBox *check = new QCheckBox(&window);
    QSpinBox *spin = new QSpinBox(&window);
    QDateEdit *date = new QDateEdit(&window);
    QListWidget *list = new QListWidget(&window);
    TRadioGroup *group = new TRadioGroup("Условие печати", {"Все", "Выборочно"}, &window);
    // A child of the group and not of the window, so a walk over direct children alone would miss
    // it. The group has to be declared before it.
    QLineEdit *inner = new QLineEdit(group);
    // It gets no object name, and with no name there is no key: its text must not appear in the
    // stored set.
    QLineEdit *unnamed = new QLineEdit(&window);
    TReposWindow()
    {
        // The spaces are deliberate: the key in the file is "Edtlabelnakl", with them taken out.
        edit->setObjectName("Edt label nakl");
        combo->setObjectName("CB_Printer0");
        combo->addItems({"Zebra", "Этикетки (файл)"});
        check->setObjectName("Chk_PrintOn0");
        spin->setObjectName("SpnEd_Kol0");
        spin->setRange(0, 100);
        date->setObjectName("DateFrom");
        list->setObjectName("Kinds");
        for (const char *item : {"Р", "С", "П"}) {
            auto *i = new QListWidgetItem(QString::fromUtf8(item), list);
            // A list item has no check box until it is given a check state.
            i->setCheckState(Qt::Unchecked);
        }
        group->setObjectName("RG_All");
        inner->setObjectName("Inner");
    }
};

class LabelDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each test gets a folder of its own, so no test reads sets saved by another.
        Config().clientFolder = dir.path();
    }
    QString reposit() const { return QDir(dir.path()).filePath(kMarRepositFile); }
    TClientSession session;
    // Declared after the session it refers to, so it is destroyed first.
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

TEST_F(LabelDialogsTest, ControlValuesGoToTheirSetAndComeBack)
{
    TReposWindow w;
    w.edit->setText("C:\\labels\\pack.zpl");
    w.combo->setCurrentIndex(1);
    w.check->setChecked(true);
    w.spin->setValue(3);
    w.date->setDate(QDate(2026, 12, 18));
    w.list->item(1)->setCheckState(Qt::Checked);
    w.group->setItemIndex(1);
    w.inner->setText("внутри");
    w.unnamed->setText("не сохраняется");
    TMarReposit("TFrmPackTermo\\Расх").ProcessControls(true, &w.window);
    // Only the spin changes between the two saves. The first set must still hold 3 and the second
    // 1, which shows that saving one set leaves the other alone.
    w.spin->setValue(1);
    TMarReposit("TFrmPackTermo\\Прих").ProcessControls(true, &w.window);

    // Read back as any ini reader sees it: cp1251, one section a set.
    QProcess python;
    // By default configparser lowercases keys and treats "%" in values specially; optionxform and
    // interpolation are set so that the keys and values print just as stored.
    python.start("/usr/bin/python3",
                 {"-c", "import configparser, sys\n"
                        "c = configparser.ConfigParser(interpolation=None)\n"
                        "c.optionxform = str\n"
                        "c.read(sys.argv[1], encoding='cp1251')\n"
                        "for s in c.sections():\n"
                        "    print(s, sorted(c[s].items()))",
                  reposit()});
    python.waitForFinished();
    if (python.exitCode() != 0 && python.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "no /usr/bin/python3";
    const QStringList sets = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The two sets are indexed below, so a wrong count has to end the test; Python's error output
    // is shown as the reason.
    ASSERT_EQ(sets.size(), 2) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
    // The combo is stored by its text, the radio group by its index, and each list item under its
    // own key with the row appended. 46374 is the number of days from 30.12.1899 to 18.12.2026.
    // The backslashes are doubled once by Python's printing and once more by the C++ literal; the
    // file has single ones.
    EXPECT_EQ(sets[0], "TFrmPackTermo\\Расх [('CB_Printer0', 'Этикетки (файл)'), ('Chk_PrintOn0', '1'), "
                       "('DateFrom', '46374'), ('Edtlabelnakl', 'C:\\\\labels\\\\pack.zpl'), ('Inner', 'внутри'), "
                       "('Kinds-0', '0'), ('Kinds-1', '1'), ('Kinds-2', '0'), ('RG_All', '1'), ('SpnEd_Kol0', '3')]");
    EXPECT_TRUE(sets[1].startsWith("TFrmPackTermo\\Прих ")) << qPrintable(sets[1]);
    EXPECT_TRUE(sets[1].contains("('SpnEd_Kol0', '1')")) << qPrintable(sets[1]);

    // A fresh window, so the values checked below can only have come from the file.
    TReposWindow back;
    TMarReposit("TFrmPackTermo\\Расх").ProcessControls(false, &back.window);
    EXPECT_EQ(back.edit->text(), "C:\\labels\\pack.zpl");
    EXPECT_EQ(back.combo->currentIndex(), 1);
    EXPECT_TRUE(back.check->isChecked());
    EXPECT_EQ(back.spin->value(), 3);
    EXPECT_EQ(back.date->date(), QDate(2026, 12, 18));
    EXPECT_EQ(back.list->item(1)->checkState(), Qt::Checked);
    // Unchecked items must be stored as 0 and not left out, because an item without a stored value
    // loads as checked.
    EXPECT_EQ(back.list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(back.group->itemIndex(), 1);
}

TEST_F(LabelDialogsTest, ASetNeverSavedLoadsTheDefaults)
{
    // The controls are first moved away from their defaults, so the test fails if loading skips
    // the missing keys and leaves the old values.
    TReposWindow w;
    w.edit->setText("x");
    w.check->setChecked(true);
    w.group->setItemIndex(1);
    w.spin->setValue(7);
    TMarReposit("TFrmPackTermo\\Сборка").ProcessControls(false, &w.window);
    EXPECT_EQ(w.edit->text(), "");
    EXPECT_FALSE(w.check->isChecked());
    EXPECT_EQ(w.group->itemIndex(), 0);
    EXPECT_EQ(w.spin->value(), 0);
    // A date without a stored value becomes the current day, and the list items below become
    // checked, unlike the single check box, which is cleared.
    EXPECT_EQ(w.date->date(), QDate::currentDate());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.list->item(i)->checkState(), Qt::Checked) << i;
}

TEST_F(LabelDialogsTest, PackWeightsOfTheDialog)
{
    // The expected texts "0.000" and "1.500" depend on the number of decimals, so the test sets it
    // and does not rely on what ran before.
    SetDecimalsSettings({2, 3, 2, false});
    const struct {
        const char *what;
        int packs;       // -1: the rebuild button is not pressed
        QStringList typed;
        bool ok;
        // OK at once returns the one row the dialog opens with, while a rebuild to 0 packs returns
        // an empty list. An empty cell stays empty and is not turned into "0.000". Cancelling
        // leaves the caller's list as it was, typed weights included.
        QStringList weights;
    } cases[] = {
        {"OK at once", -1, {}, true, {"0.000"}},
        {"no packs", 0, {}, true, {}},
        {"a weight left empty", 2, {"1.5", ""}, true, {"1.500", ""}},
        {"cancelled", 2, {"1"}, false, {"kept"}},
    };
    for (const auto &c : cases) {
        // The runner stands in for the user: it fills the dialog, and its result plays OK or
        // Cancel. It holds a reference to the current case, so it is valid for this pass of the
        // loop only.
        SetPackWeightsRunner([&c](TFrmInpVes &dialog) {
            if (c.packs >= 0) {
                dialog.SpinEdit1->setValue(c.packs);
                // The rows must be rebuilt before anything is typed, since the loop below writes
                // into existing cells.
                dialog.Rebuild();
            }
            for (int i = 0; i < c.typed.size(); ++i)
                dialog.DBGridEh1->item(i, 1)->setText(c.typed[i]);
            return c.ok;
        });
        // The list starts with a value no dialog would produce, so a replaced list and an
        // untouched one can be told apart.
        QStringList weights{"kept"};
        EXPECT_EQ(InputPackWeights(weights), c.ok) << c.what;
        EXPECT_EQ(weights, c.weights) << c.what;
    }
    // The runner outlives the loop and would refer to a case that is gone, so it is removed.
    SetPackWeightsRunner({});
}

TEST_F(LabelDialogsTest, PrintSettingsChangeOnlyOnOk)
{
    ProgramSettings().common.LeftMargin = 5;
    // Kept to show that a cancelled dialog does not switch the printer either.
    const QString before = mrl::print::reportPrinter().printerName();
    {
        TfrmSetupPrinter dialog;
        dialog.LeftMargin->setValue(20);
        dialog.Landscape->setChecked(true);
        // The dialog is never run, so reject() is called directly; the block also destroys it
        // before the settings are compared.
        dialog.reject();
    }
    EXPECT_EQ(ProgramSettings().common.LeftMargin, 5);
    EXPECT_EQ(mrl::print::reportPrinter().printerName(), before);
    {
        TfrmSetupPrinter dialog;
        dialog.LeftMargin->setValue(20);
        dialog.Copies->setValue(4);
        dialog.Landscape->setChecked(true);
        dialog.OkClick();
    }
    EXPECT_EQ(ProgramSettings().common.LeftMargin, 20);
    // The setting holds portrait while the box says landscape, so a checked box is stored as
    // false.
    EXPECT_FALSE(ProgramSettings().printer.Printer_Portret);
    EXPECT_EQ(ProgramSettings().printer.Copier, 4);
    // A new dialog must start from the stored settings, which covers the reading direction, with
    // landscape turned back from the portrait flag.
    TfrmSetupPrinter again;
    EXPECT_EQ(again.LeftMargin->value(), 20);
    EXPECT_TRUE(again.Landscape->isChecked());
}

} // namespace
