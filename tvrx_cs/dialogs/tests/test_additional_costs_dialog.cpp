// "Ввод дополнительных расходов" as the user sees it: the "Налоговый учет"
// boxes open only with the accounting price alone, the cost name comes from
// the chooser, and the amounts of the last application come back.

#include "tvrx_cs/dialogs/AdditionalCostsDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tvrx;

namespace {

TCostApplication costsOf400()
{
    TCostApplication app;
    app.costs.docRub = 400;
    app.costs.rows[0].name = QStringLiteral("За упаковку");
    app.costs.rows[0].rate = 10;
    app.costs.rows[0].base = 0; // "Сумма по документу"
    app.costs.rows[1].name = QStringLiteral("Транспорт");
    return app;
}

QStringList methods()
{
    return CostMethodNames(QStringLiteral("Длина"), QString(), QString());
}

void pressOk(TFormTamoj &dialog)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == "&OK")
            b->click();
}

TEST(AdditionalCostsDialogTest, TaxBoxesOpenOnlyForTheAccountingPriceAlone)
{
    const struct {
        bool showUch, accountingOnly, taxAllowed, enabled;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {true, true, false, false}, // ContrPar3 set
        {false, true, true, false}, // the box is not offered
    };
    for (const auto &c : cases) {
        TCostApplication app = costsOf400();
        app.accountingOnly = c.accountingOnly;
        app.taxAllowed = c.taxAllowed;
        TFormTamoj dialog(app, QString(), methods(), c.showUch);
        for (const TFormTamoj::Row &r : dialog.rows)
            EXPECT_EQ(r.tax->isEnabled(), c.enabled) << c.showUch << c.accountingOnly << c.taxAllowed;
        dialog.rows[1].tax->setChecked(true);
        pressOk(dialog);
        EXPECT_EQ(dialog.application().taxAccounting, c.enabled);
        EXPECT_TRUE(dialog.application().costs.rows[1].tax);
    }
    // Ticking and unticking the accounting price opens and closes them.
    TFormTamoj dialog(costsOf400(), QString(), methods(), true);
    dialog.CheckBoxUch->setChecked(true);
    EXPECT_TRUE(dialog.rows[6].tax->isEnabled());
    dialog.CheckBoxUch->setChecked(false);
    EXPECT_FALSE(dialog.rows[6].tax->isEnabled());
}

TEST(AdditionalCostsDialogTest, TheNameComesFromTheChooser)
{
    QStringList offered;
    QString answer = QStringLiteral("Страховка");
    const TCostNameChooser chooser = [&](QString &name) {
        offered << name;
        if (answer.isEmpty())
            return false;
        name = answer;
        return true;
    };
    TFormTamoj dialog(costsOf400(), QString(), methods(), false, chooser);
    QLineEdit *name = dialog.rows[1].name;
    QTest::mouseDClick(name, Qt::LeftButton);
    EXPECT_EQ(name->text(), "Страховка");
    // Ctrl+Enter on another row; Cancel in the chooser keeps the name.
    answer = QStringLiteral("Пошлина");
    QTest::keyClick(dialog.rows[2].name, Qt::Key_Return, Qt::ControlModifier);
    answer.clear();
    QTest::mouseDClick(dialog.rows[0].name, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Транспорт", "", "За упаковку"}));
    EXPECT_EQ(dialog.rows[2].name->text(), "Пошлина");
    EXPECT_EQ(dialog.rows[0].name->text(), "За упаковку");
    pressOk(dialog);
    EXPECT_EQ(dialog.application().costs.rows[1].name, "Страховка");
    EXPECT_EQ(dialog.application().costs.rows[2].name, "Пошлина");
}

TEST(AdditionalCostsDialogTest, TheLastAmountsComeBack)
{
    TCostApplication app = costsOf400();
    app.lastAmounts.names = QStringList{"За упаковку", "Транспорт", "", "", "", "", ""};
    app.lastAmounts.rub = {55, 0, 0, 12.5, 0, 0, 0};
    app.lastAmounts.val = {0, 0, 0, 0, 0, 0, 0};
    app.costs.rows[1].rub = 30; // typed, not computed: no amount of the last keeps it
    TFormTamoj dialog(app, QString(), methods(), true);
    EXPECT_EQ(dialog.rows[0].rub->text(), "55.00") << "not the 40 of its rate";
    EXPECT_EQ(dialog.rows[1].rub->text(), "30.00");
    EXPECT_EQ(dialog.rows[3].rub->text(), "12.50");
    EXPECT_EQ(dialog.TotalOverhead->text(), "85.00");
    EXPECT_EQ(dialog.TotalCosts->text(), "97.50");
}

} // namespace
