// The additional information typed in the entry window's dialog goes into
// the document with its save and comes back when the saved document is
// opened for correction; Cancel and a login without the right change nothing.

#include "EntryWindowFixture.h"

#include "tvrx_cs/dialogs/FarmDatesDialog.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/IniFile.h"
#include "client/SaveConfig.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace tvrx;

namespace {

// Tests run the real entry window on a seeded database: one article, one partner and one warehouse
// are inserted, the window is opened through its menu operation, and `form` keeps it for every
// test. The modal dialog is answered by a runner installed just before the toolbar click, so the
// answer, the click and the checks stay in one call. Values are followed from the dialog's
// controls to the page's model, then to the SCL_NAKL row and back into a dialog opened later.
// Rights are asked through a replaceable question that reads `denied`.
class EntryAdditionalInfoTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // A false result leaves before any data is inserted or any window opened, so `form` stays
        // null.
        if (!startEntry(QStringLiteral("ai"), QMessageBox::Cancel))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                  " NAL1_ART, NAL2_ART) VALUES ('A1', :w, 'Чай', 50, 50, 120, :yes, 0, 0)",
                  {{"w", w}, {"yes", true}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа',"
                  " 'ООО Альфа', 0)");
        srv::installProcedures();
        // The set is looked up at each question, not copied, so a test can change `denied` after
        // the window is open.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        form = DocEntryInstance();
        ASSERT_NE(form, nullptr);
        form->ActivateRequested();
        // Both values are set for the outgoing page alone, the one page this class saves.
        form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
        form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    }
    void TearDown() override
    {
        SetModalRunner({});
        // The question installed by SetUp holds this fixture's pointer. It is replaced by one that
        // captures nothing, so no later question reads `denied` of a destroyed fixture.
        SetRightsQuestion([](const QString &) { return true; });
        EntryWindowTest::TearDown();
    }
    void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks the page's additional-data button; Act answers the dialog.
    bool openDialog(const std::function<int(TFormFarmDates &)> &act)
    {
        // Stays false when the button opens nothing or opens another kind of dialog, so callers
        // assert on the result before they trust what their callback collected.
        bool shown = false;
        // The runner captures the locals of this call by reference and is therefore valid only
        // until openDialog returns.
        SetModalRunner([&](QDialog &dialog) {
            auto *d = qobject_cast<TFormFarmDates *>(&dialog);
            EXPECT_NE(d, nullptr);
            // The lambda returns a value, so a gtest ASSERT cannot be used here; the wrong dialog
            // is recorded as a failure and rejected.
            if (!d)
                return int(QDialog::Rejected);
            shown = true;
            return act(*d);
        });
        // click() returns after the connected handler has run, so `shown` is settled by the next
        // line. A disabled button would ignore the click and leave it false.
        form->findChild<QToolButton *>("SpeedButtonDopRsh")->click();
        // Removed at once, as the runner refers to `act` and `shown`, which end with this call.
        SetModalRunner({});
        return shown;
    }
    template <class W>
    static W *child(TFormFarmDates &d, const char *name)
    {
        W *w = d.findChild<W *>(QLatin1String(name));
        // The object name is printed on failure, since one callback looks up several controls in a
        // row.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // What the dialog shows: invoice, town, station, rail bill, kind, shipment, department.
    static QString shown(TFormFarmDates &d)
    {
        const TDocAdditionalInfo i = d.Values();
        // Seven values give six separators, so a dialog with nothing filled in reads "||||||" and
        // a missing value still keeps its place.
        return QStringList{d.InvoiceNo(), i.TOWN_OTPR, i.STATION_OTPR, i.N_ZD_NAKL, i.NAME_TVR, i.OTGRDATE, i.OTDELDATE}
            .join('|');
    }

    TForm201 *form = nullptr;
    QStringList denied;
};

TEST_P(EntryAdditionalInfoTest, TypedInformationIsSavedAndComesBackWithTheDocument)
{
    // The page's own date is reused for both dialog dates, which keeps the test free of a fixed
    // day. Its format is checked first because the expected strings are built by appending to it.
    const QString day = form->entry().header(PageOutgoing).date.trimmed();
    ASSERT_TRUE(QDate::fromString(day, "dd.MM.yyyy").isValid()) << day.toStdString();
    enter(form->findChild<QLineEdit *>("EditRshKOmy"), "ORG1");
    enter(form->articleInput(), "A1");
    form->lineEngine().TypeQuantity("2");

    // Collected inside the callback and compared after it, while the dialog exists only during the
    // click.
    QString shortName, typed;
    bool okOffered = false;
    ASSERT_TRUE(openDialog([&](TFormFarmDates &d) {
        shortName = child<QLineEdit>(d, "EditSokr")->text();
        okOffered = d.okButton()->isEnabled();
        child<QLineEdit>(d, "Edit1")->setText("СФ-5");
        child<QLineEdit>(d, "Edit5")->setText("Тула");
        child<QLineEdit>(d, "Edit2")->setText("Тула-Товарная");
        child<QLineEdit>(d, "Edit4")->setText("ЖД-7");
        // Sets the text of an editable combo box directly, so the kind need not be in its list.
        child<QComboBox>(d, "ComboBox1")->setEditText("Обувь");
        d.dateEdit(TFormFarmDates::TagShipped)->setText(day);
        d.timePicker(TFormFarmDates::TagShipped)->setTime(QTime(10, 20, 30));
        d.dateEdit(TFormFarmDates::TagDepartment)->setText(day);
        // Midnight is the edge case: the dialog then reports the date without a time, while the
        // shipment keeps its 10:20:30.
        d.timePicker(TFormFarmDates::TagDepartment)->setTime(QTime(0, 0));
        typed = shown(d);
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(shortName, "ORG1");
    EXPECT_EQ(typed, "СФ-5|Тула|Тула-Товарная|ЖД-7|Обувь|" + day + " 10:20:30|" + day);
    // Accepting the dialog already fills the page's model; this is checked before the save, so a
    // failure here is told apart from one in storing.
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).AdditionalInfo.OTGRDATE, day + " 10:20:30");
    EXPECT_TRUE(okOffered);
    // The tax-invoice number is the page's own field.
    EXPECT_EQ(form->findChild<QLineEdit *>("EditRshSch")->text(), "СФ-5");

    form->findChild<QPushButton *>("BitBtnSave")->click();
    // SCL_NAKL has no other documents in this test, so the largest number is the one just saved.
    // If the save was refused, MAX gives NULL, toInt() gives 0 and the assertion prints the
    // window's messages.
    const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
    ASSERT_GT(id, 0) << messages.join("\n").toStdString();
    EXPECT_EQ(rowsOf("SELECT NUMSCHETPL, TOWN_OTPR, STATION_OTPR, N_ZD_NAKL, NAME_TVR FROM SCL_NAKL WHERE UNICUM_NUM = :u",
                     {{"u", id}}),
              "СФ-5 Тула Тула-Товарная ЖД-7 Обувь");
    // The column name is put into the text because SQL cannot bind an identifier; the document
    // number is still bound.
    const auto stored = [&](const char *column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM SCL_NAKL WHERE UNICUM_NUM = :u").arg(column), {{"u", id}})
            .toDateTime()
            .toString("dd.MM.yyyy HH:mm:ss");
    };
    EXPECT_EQ(stored("OTGRDATE"), day + " 10:20:30");
    // The column holds a full date and time, so the value shown as a bare date comes back from the
    // database with 00:00:00.
    EXPECT_EQ(stored("OTDELDATE"), day + " 00:00:00");

    // A new document starts without them (the shipment date cleared by
    // default); Cancel leaves the record as it was.
    form->NewDocument();
    QString fresh;
    ASSERT_TRUE(openDialog([&](TFormFarmDates &d) {
        // Read before the town is typed, so it shows how the dialog opened for the new document.
        fresh = shown(d);
        child<QLineEdit>(d, "Edit5")->setText("Орёл");
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(fresh, "||||||");
    // The town typed just before Cancel must not reach the page.
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).AdditionalInfo.TOWN_OTPR, "");

    // Opened again for correction the dialog shows what was saved.
    ASSERT_TRUE(RunMenuOperation("CorrectDocFromRegister", {nullptr, nullptr, {id}}).toBool())
        << messages.join("\n").toStdString();
    QString back, railBill;
    ASSERT_TRUE(openDialog([&](TFormFarmDates &d) {
        back = shown(d);
        // A double-click puts the saved document's id into the rail bill.
        QTest::mouseDClick(child<QLineEdit>(d, "Edit4"), Qt::LeftButton);
        railBill = child<QLineEdit>(d, "Edit4")->text();
        // Rejected again, so the number put into the rail bill stays in the dialog.
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(back, "СФ-5|Тула|Тула-Товарная|ЖД-7|Обувь|" + day + " 10:20:30|" + day);
    EXPECT_EQ(railBill, QString::number(id));
}

TEST_P(EntryAdditionalInfoTest, WithoutTheRightTheDialogOnlyShows)
{
    // Both codes are refused together, so the test does not tell which of them closes which
    // control.
    denied = {"CorrDopInf", "InpDatOtgr"};
    SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
    // Both start at the value that fails, so a callback that never read them could not pass.
    bool okOffered = true, shipmentOpen = true;
    ASSERT_TRUE(openDialog([&](TFormFarmDates &d) {
        okOffered = d.okButton()->isEnabled();
        shipmentOpen = d.dateEdit(TFormFarmDates::TagShipped)->isEnabled();
        return int(QDialog::Rejected);
    }));
    EXPECT_FALSE(okOffered);
    EXPECT_FALSE(shipmentOpen);
}

TEST_P(EntryAdditionalInfoTest, TheInterfaceAndTheSettingNameTheTownAndTheStation)
{
    // At interface 253 the outgoing and incoming pages name the town "Город" and the bill page
    // names it "Код вал"; at 254 the incoming page says "Код вал" too. An empty station setting
    // gives the default caption. The incoming page comes twice, so the last row also checks that
    // both values of the row before it no longer act.
    const struct {
        int page;
        const char *button;
        int tmpInterface;
        const char *stationName;
        const char *labels; // Label3|Label13
    } cases[] = {
        {PageOutgoing, "SpeedButtonDopRsh", 253, "", "Город|Станция отправления"},
        {PageBill, "SpeedButtonDopSch", 253, "", "Код вал|Станция отправления"},
        {PageIncoming, "SpeedButtonDopPrh", 254, "Порт погрузки", "Код вал|Порт погрузки"},
        {PageIncoming, "SpeedButtonDopPrh", 253, "", "Город|Станция отправления"},
    };
    for (const auto &c : cases) {
        // Two rows share a button, so the interface number is added to tell them apart, as in
        // "SpeedButtonDopPrh254".
        SCOPED_TRACE(c.button + std::to_string(c.tmpInterface));
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {c.page}});
        form->ActivateRequested();
        ASSERT_EQ(form->entry().currentPage(), c.page);
        // Both values are set after the page is current and before the click that builds the
        // dialog.
        form->entry().env.tmpInterface = c.tmpInterface;
        form->entry().settings.setWindowValue("StationOtprName", c.stationName);
        // Empty until the runner has run, so a button that opens nothing fails the comparison:
        // every row expects some text.
        QString labels;
        SetModalRunner([&](QDialog &dialog) {
            labels = dialog.findChild<QLabel *>("Label3")->text() + "|" + dialog.findChild<QLabel *>("Label13")->text();
            return int(QDialog::Rejected);
        });
        form->findChild<QToolButton *>(c.button)->click();
        // Cleared inside the loop because the runner refers to this pass's `labels`.
        SetModalRunner({});
        EXPECT_EQ(labels, c.labels);
    }
}

MAREL_DB_ENGINES(EntryAdditionalInfoTest);

} // namespace
