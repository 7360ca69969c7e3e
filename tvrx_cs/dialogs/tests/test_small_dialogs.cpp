// The small dialogs as a user works them (offscreen).

#include "tvrx_cs/dialogs/SmallDialogs.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace tvrx::test {
namespace {

// The last year allowed is 2093, so 2094 is the nearest wrong one. After the refusal the dialog
// stays open and a good year can still be accepted.
TEST(SmallDialogsTest, TheYearDialogRefusesAYearOutOfRange)
{
    QStringList messages;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    TSelectDialog dialog(2005);
    EXPECT_EQ(dialog.Year(), 2005);
    dialog.SpinEdit1->setValue(2094);
    dialog.OkClick();
    // 0 is also the result of a new dialog, so this shows that the refusal did not accept it.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(messages, QStringList{"Ошибочное значение\nДиапазон лет от 1994 до 2093"});
    dialog.SpinEdit1->setValue(2010);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    SetMessageResponder(previous);
}

// Each tab has its own way to the result: the first gives the chosen function as it stands, the
// second puts a parameter between the brackets.
TEST(SmallDialogsTest, TheStandardFunctionsGiveTheChosenText)
{
    TfDocStdFunction d;
    d.bbOkClick(); // first tab, nothing selected
    EXPECT_EQ(d.ResultText, "");
    d.lbFunc->setCurrentRow(2);
    d.lbFuncClick();
    EXPECT_EQ(d.mComment->toPlainText(), d.Comments[2]);
    d.bbOkClick();
    EXPECT_EQ(d.ResultText, "=НОМЕР_ГОДА");

    d.pc->setCurrentIndex(1);
    d.lbFuncP->setCurrentRow(3);
    d.lbFuncPClick();
    // The blank in the brackets holds the place of the parameter until a combo box supplies it.
    EXPECT_EQ(d.eFunc->text(), "=ПОДПИСЬ( )");
    d.ComboBox5->setCurrentIndex(2);
    d.ComboChange(d.ComboBox5);
    d.bbOkClick();
    EXPECT_EQ(d.ResultText, "=ПОДПИСЬ(ГЛАВБУХ)");
}

// OpenCalendar() knows the calendar from its constructor to its destructor. It is made with new so
// that the deletion can be checked too.
TEST(SmallDialogsTest, TheCalendarMovesAYearWithCtrlPageDownAndCaptionsIt)
{
    auto *calendar = new TCalendarForm;
    EXPECT_EQ(OpenCalendar(), calendar);
    calendar->Calendar1->setSelectedDate(QDate(2009, 12, 15));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    QCoreApplication::sendEvent(calendar, &key);
    EXPECT_EQ(calendar->Date(), QDate(2010, 12, 15));
    EXPECT_EQ(calendar->windowTitle(), "Календарь  2010  Декабрь");
    // A month back, and the caption takes its other form, month before year.
    calendar->SpeedButton3Click();
    EXPECT_EQ(calendar->Date(), QDate(2010, 11, 15));
    EXPECT_EQ(calendar->windowTitle(), "Ноябрь 2010");
    delete calendar;
    EXPECT_EQ(OpenCalendar(), nullptr);
}

TEST(SmallDialogsTest, TheAboutBoxNamesAnUnknownServer)
{
    // 0 stands for no known edition, so the box must say so instead of leaving the line empty.
    Config().serverEdition = 0;
    TAboutBox box;
    EXPECT_EQ(box.ProductName->text(), "Марел Tavrix  Клиент-Сервер");
    EXPECT_EQ(box.Server->text(), "Сервер: Неизвестен");
    EXPECT_TRUE(box.Version->text().startsWith("Версия - "));
}

} // namespace
} // namespace tvrx::test
