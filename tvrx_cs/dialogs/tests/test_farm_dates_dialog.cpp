// The additional-information dialog offscreen: dates with and without a
// time of day, the spin, double-click and popup changes, and what OK
// hands back.

#include "tvrx_cs/dialogs/FarmDatesDialog.h"

#include "client/ConfigType.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

using tvrx::TFormFarmDates;

// The six dates differ in form on purpose: with a time, without one, with an explicit midnight,
// empty, plain again, and 30.12.1899, which must come back as a date and not as an empty text.
tvrx::TDocAdditionalInfo farmInfo()
{
    tvrx::TDocAdditionalInfo i;
    i.OTGRDATE = "16.03.2026 10:20:30";
    i.OTDELDATE = "17.03.2026";
    i.VOZVRDATE = "17.03.2026 00:00:00";
    i.SCLADDATE = "";
    i.SCH_DATE = "15.03.2026";
    i.OPLTDATE = "30.12.1899";
    i.TOWN_OTPR = "Тула";
    i.STATION_OTPR = "Тула-Товарная";
    i.N_ZD_NAKL = "ЖД-7";
    i.NAME_TVR = "Обувь";
    return i;
}

// The order is fixed, so one string compares all six dates; an empty date shows as nothing between
// two bars.
QString farmDates(const tvrx::TDocAdditionalInfo &i)
{
    return QStringList{i.OTGRDATE, i.OTDELDATE, i.VOZVRDATE, i.SCLADDATE, i.SCH_DATE, i.OPLTDATE}.join('|');
}

TEST(FarmDatesDialog, GivesBackWhatItWasGivenWithTimesOnlyWhereSet)
{
    TFormFarmDates d;
    d.SetValues(farmInfo(), "СФ-1", "ORG1", "14.03.2026");
    d.show();
    QApplication::processEvents();
    // A time of 0 is kept out of the text, and out of sight.
    EXPECT_EQ(farmDates(d.Values()), "16.03.2026 10:20:30|17.03.2026|17.03.2026||15.03.2026|30.12.1899");
    // VOZVRDATE came in as "17.03.2026 00:00:00" and leaves as "17.03.2026", yet its picker is
    // still there.
    const QTimeEdit *returned = d.timePicker(TFormFarmDates::TagReturned);
    ASSERT_NE(returned, nullptr);
    // Midnight is hidden by drawing the text in the background colour, so the test compares
    // palette colours and not visibility. The shipped time of 10:20:30 must have two different
    // colours.
    EXPECT_EQ(returned->palette().color(QPalette::Text), returned->palette().color(QPalette::Base));
    const QTimeEdit *shipped = d.timePicker(TFormFarmDates::TagShipped);
    EXPECT_NE(shipped->palette().color(QPalette::Text), shipped->palette().color(QPalette::Base));
    // The payment date has no time picker, so timePicker() can return null and a caller going
    // through the tags has to check for it.
    EXPECT_EQ(d.timePicker(TFormFarmDates::TagPaid), nullptr);
    const tvrx::TDocAdditionalInfo v = d.Values();
    EXPECT_EQ(v.TOWN_OTPR + "/" + v.STATION_OTPR + "/" + v.N_ZD_NAKL + "/" + v.NAME_TVR, "Тула/Тула-Товарная/ЖД-7/Обувь");
    EXPECT_EQ(d.InvoiceNo(), "СФ-1");
    EXPECT_EQ(d.ShortName(), "ORG1");
}

// Every case starts from the shipped value "16.03.2026 10:20:30" and the document's date
// 01.03.2026. The expected texts carry no time, because each of these actions resets it to 0.
TEST(FarmDatesDialog, SpinDoubleClickAndPopupSetTheDateAndClearTheTime)
{
    const struct {
        const char *name;
        std::function<void(TFormFarmDates &)> act;
        // The word "today" is only a marker, replaced by the current date in the loop; an empty
        // text is a real expectation, the unknown date.
        const char *shipped; // OTGRDATE afterwards
    } cases[] = {
        {"spin up", [](TFormFarmDates &d) { d.StepDate(TFormFarmDates::TagShipped, true); }, "17.03.2026"},
        {"spin down over the month", [](TFormFarmDates &d) {
             // The document's date is put first to get to the edge of a month: 01.03.2026 less one
             // day is 28.02.2026, as 2026 is not a leap year.
             d.PutDocumentDate(TFormFarmDates::TagShipped);
             d.StepDate(TFormFarmDates::TagShipped, false);
         }, "28.02.2026"},
        {"double-click", [](TFormFarmDates &d) {
             QTest::mouseDClick(d.dateEdit(TFormFarmDates::TagShipped), Qt::LeftButton);
         }, "01.03.2026"},
        {"unknown", [](TFormFarmDates &d) { d.ApplyPopupItem(TFormFarmDates::TagShipped, TFormFarmDates::DateUnknown); }, ""},
        {"the document's", [](TFormFarmDates &d) { d.ApplyPopupItem(TFormFarmDates::TagShipped, TFormFarmDates::DateOfDocument); },
         "01.03.2026"},
        {"today", [](TFormFarmDates &d) { d.ApplyPopupItem(TFormFarmDates::TagShipped, TFormFarmDates::DateToday); }, "today"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps one action's date from becoming the next one's start.
        TFormFarmDates d;
        d.SetValues(farmInfo(), "", "", "01.03.2026");
        d.show();
        QApplication::processEvents();
        c.act(d);
        const QString expected = QString(c.shipped) == "today" ? QDate::currentDate().toString("dd.MM.yyyy") : QString(c.shipped);
        EXPECT_EQ(d.Values().OTGRDATE, expected);
        // The picker is checked apart from the text, since a leftover 10:20:30 must be gone from
        // the control too.
        EXPECT_EQ(d.timePicker(TFormFarmDates::TagShipped)->time(), QTime(0, 0));
        // The other dates stay as they were.
        EXPECT_EQ(d.Values().OTDELDATE, "17.03.2026");
    }
    // The present time comes with the date.
    TFormFarmDates d;
    d.SetValues(farmInfo(), "", "", "01.03.2026");
    // This choice is tried on the department date, which had no time before.
    d.ApplyPopupItem(TFormFarmDates::TagDepartment, TFormFarmDates::DateNow);
    // The time of day cannot be foreseen, so only the ten characters of dd.MM.yyyy are compared.
    EXPECT_EQ(d.Values().OTDELDATE.left(10), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(d.popupMenu()->actions().size(), 4);
}

TEST(FarmDatesDialog, RightsTakeAwayOkAndTheShipmentDate)
{
    TFormFarmDates d;
    d.SetValues(farmInfo(), "", "", "01.03.2026");
    d.SetOkAllowed(false);
    // The date box and its time picker are disabled together; one left enabled would still let the
    // shipment be changed.
    d.SetShipmentDateEnabled(false);
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_FALSE(d.dateEdit(TFormFarmDates::TagShipped)->isEnabled());
    EXPECT_FALSE(d.timePicker(TFormFarmDates::TagShipped)->isEnabled());
    // A disabled date does not move.
    d.StepDate(TFormFarmDates::TagShipped, true);
    // Had this gone through, the value would be 01.03.2026 without a time; the full old text shows
    // that neither the step nor this call had an effect.
    d.PutDocumentDate(TFormFarmDates::TagShipped);
    EXPECT_EQ(d.Values().OTGRDATE, "16.03.2026 10:20:30");
}

TEST(FarmDatesDialog, DoubleClicksPutTheSavedIdAndTheShortNameBack)
{
    const struct {
        const char *name;
        int savedId;
        bool shortNameReadOnly;
        // An id of 42 replaces both Edit4 and Edit5 with "42". An id of 0 means there is none to
        // put, so they keep "ЖД-7" and "Тула" from farmInfo(). EditSokr goes from "ДРУГ" to "ORG1"
        // unless it is read-only.
        const char *texts; // Edit4|Edit5|EditSokr after a double-click on each
    } cases[] = {
        {"saved", 42, false, "42|42|ORG1"},
        {"not saved", 0, false, "ЖД-7|Тула|ORG1"},
        {"short name read-only", 42, true, "42|42|ДРУГ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFormFarmDates d;
        d.SetValues(farmInfo(), "", "ДРУГ", "01.03.2026");
        d.SetDoubleClickValues(c.savedId, "ORG1");
        d.SetShortNameReadOnly(c.shortNameReadOnly);
        QStringList texts;
        // The boxes are found by object name, so renaming one in the dialog breaks this test.
        for (const char *name : {"Edit4", "Edit5", "EditSokr"}) {
            auto *e = d.findChild<QLineEdit *>(name);
            // The assertion names the missing box and ends the test before a null pointer is
            // clicked.
            ASSERT_NE(e, nullptr) << name;
            QTest::mouseDClick(e, Qt::LeftButton);
            texts << e->text();
        }
        EXPECT_EQ(texts.join('|'), c.texts);
    }
}

// The firm's "ini_dopi.ini" of the client folder (Windows-1251) renames and
// hides the dialog's controls when it is shown, and again after the code
// changed them; without the file the dialog stays as made.
TEST(FarmDatesDialog, TheFirmsFileOfTheClientFolderAppliesAtEveryShowing)
{
    QTemporaryDir dir;
    const QString oldFolder = tvrx::Config().clientFolder;
    tvrx::Config().clientFolder = dir.path();
    // The configuration outlives the test, so the folder is put back by a destructor, which also
    // runs when an ASSERT leaves early. Declared after dir, it runs before the temporary folder is
    // deleted.
    struct Restore {
        QString folder;
        ~Restore() { tvrx::Config().clientFolder = folder; }
    } restore{oldFolder};

    // Label7 is not named in the file written below, so it shows that controls left out of the
    // file keep their text. isVisibleTo() keeps the answer for Edit4 apart from whether the dialog
    // itself is on screen.
    const auto state = [](TFormFarmDates &d) {
        return QStringList{d.findChild<QLabel *>("Label5")->text(), d.findChild<QLabel *>("Label7")->text(),
                           d.findChild<QLabel *>("Label13")->text(),
                           d.findChild<QLineEdit *>("Edit4")->isVisibleTo(&d) ? "Edit4 shown" : "Edit4 hidden",
                           d.findChild<QLineEdit *>("Edit5")->isEnabled() ? "Edit5 on" : "Edit5 off"}
            .join('|');
    };
    {
        // The folder is still empty here, which gives the dialog's own texts and states to compare
        // with.
        TFormFarmDates d;
        d.show();
        EXPECT_EQ(state(d), "Дата оплаты|Передано в отдел|Станция отправления|Edit4 shown|Edit5 on");
    }
    QFile f(dir.filePath("ini_dopi.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder cp1251("windows-1251");
    // Section [2] gives new label texts, a 0 in [Vis] hides a control and a 0 in [4] disables one.
    // Edit4 and Edit5 are in different sections, so hiding and disabling are seen separately.
    f.write(cp1251.encode(QStringLiteral("[2]\r\nLabel5=Условная оплата\r\nLabel13=Основание усл. оплаты\r\n"
                                         "[Vis]\r\nEdit4=0\r\n[4]\r\nEdit5=0\r\n")));
    // Closing writes out what QFile still buffers; the object lives on to the end of the test, so
    // without this the dialog could read an incomplete file.
    f.close();
    TFormFarmDates d;
    d.show();
    EXPECT_EQ(state(d), "Условная оплата|Передано в отдел|Основание усл. оплаты|Edit4 hidden|Edit5 off");
    d.hide();
    // Reusing the same dialog proves that the file is applied by showing and not just once at
    // construction: the text set here must be gone after the second show().
    d.findChild<QLabel *>("Label5")->setText("Дата оплаты");
    d.show();
    EXPECT_EQ(state(d), "Условная оплата|Передано в отдел|Основание усл. оплаты|Edit4 hidden|Edit5 off");
}

} // namespace
