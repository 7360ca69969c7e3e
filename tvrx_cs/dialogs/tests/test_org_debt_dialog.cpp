// "Долг орг." as the user sees it: red figures of a debt while they are
// negative, the overdue line for the currency typed, "Сводный" once,
// "Подробно" over the warehouses in force, and no way out but OK.

#include "tvrx_cs/dialogs/OrgDebtDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tvrx;

namespace {

// Drives the dialog through callbacks that log their arguments, so the checks cover both the
// figures displayed and how often, and with what, the services were asked.
TEST(OrgDebtDialogTest, FiguresOverdueAndSummary)
{
    TOrgDebtArgs args;
    args.name = QStringLiteral("Гамма");
    args.dateText = QStringLiteral("17.12.2026");
    args.marksEditable = true;
    args.creditMarked = true;
    QList<std::pair<QDate, bool>> asked;
    QStringList currencies;
    TOrgDebtServices s;
    // The figures are shown with the sign turned: 250 appears as -250,00 in red, and the -50 for
    // all warehouses as 50,00 without it.
    s.debt = [&](const QDate &d, bool all) {
        asked << std::pair{d, all};
        return all ? TOrgDebt2{-50, 0, 900, 0, ""} : TOrgDebt2{250, 0, 900, 0, ""};
    };
    // The currency is echoed in the text, so "EUR" on screen shows that the typed "eur" was
    // upper-cased before the call. Only the part before the carriage return is displayed.
    s.debtText = [&](const QString &currency) {
        currencies << currency;
        return QStringLiteral("Просрочено 12.00 ") + currency + QStringLiteral("\rТекущий долг");
    };
    QList<bool> histories;
    s.history = [&](bool all) { histories << all; };
    TFormDolgPart dialog(args, s);
    EXPECT_EQ(dialog.windowTitle(), "Долг орг.Гамма");
    EXPECT_EQ(dialog.roubleDebt->text(), "-250,00");
    EXPECT_TRUE(dialog.roubleDebt->styleSheet().contains("red"));
    EXPECT_TRUE(dialog.credit->isEnabled());
    EXPECT_FALSE(dialog.bank->isEnabled());
    EXPECT_TRUE(dialog.overdue->text().isEmpty());

    dialog.currency->setText("eur");
    dialog.showOverdue->setChecked(true);
    EXPECT_EQ(dialog.overdue->text(), "Просрочено 12.00 EUR");

    // The same button asks for false before the summary and true after it.
    dialog.detailButton->click();
    dialog.summaryButton->click();
    dialog.detailButton->click();
    EXPECT_EQ(histories, (QList<bool>{false, true})) << "over all warehouses after \"Сводный\"";
    EXPECT_EQ(dialog.windowTitle(), "Сводный Долг орг.Гамма");
    EXPECT_EQ(dialog.roubleDebt->text(), "50,00");
    EXPECT_FALSE(dialog.roubleDebt->styleSheet().contains("red")) << "red only while negative";
    EXPECT_FALSE(dialog.summaryButton->isEnabled());
    // Two requests in all, one on opening and one for the summary; the date is parsed from
    // dateText.
    EXPECT_EQ(asked, (QList<std::pair<QDate, bool>>{{QDate(2026, 12, 17), false}, {QDate(2026, 12, 17), true}}));

    // result() is read after reject() and still takes the boxes as they stand, along with the 900
    // that came from the service and not from args.
    dialog.reject();
    dialog.credit->setChecked(false);
    const TOrgDebtArgs out = dialog.result();
    EXPECT_FALSE(out.creditMarked);
    EXPECT_TRUE(out.summary);
    EXPECT_TRUE(out.showOverdue);
    EXPECT_DOUBLE_EQ(out.credit, 900);
}

} // namespace
