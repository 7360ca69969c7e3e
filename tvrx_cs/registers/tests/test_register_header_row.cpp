// A header correction made from the register shows in its row at once, as
// a reload of the list then shows it too.

#include "tvrx_cs/registers/CorrHeadDialog.h"
#include "tvrx_cs/registers/DocInfoCorrection.h"
#include "tvrx_cs/registers/DocNoteDialog.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/dialogs/FarmDatesDialog.h"
#include "tvrx_cs/registers/RegisterRowUpdate.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "client/ConfigType.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/HeaderProcedures.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "testing/QStringPrinter.h"

#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tvrx;

namespace {

// These tests correct document headers, additional information and notes from the register and
// check that the changed row shows the same texts before and after the list is loaded again. The
// fixture prepares a small register, opens its window and reads a row back as the grid displays
// it. A test sets up a correction call, plays the user in its exec callback, runs the correction
// and compares the outcome, the messages, the row and the stored values. Row updates act on the
// list's current row, so the document has to be located before it is corrected. Message responder,
// modal runner and register state are global and are set anew or cleared around the tests.
class RegisterHeaderRowTest : public tvrx::testing::RegisterDbTest {
protected:
    void SetUp() override
    {
        RegisterDbTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it is asked for here;
        // going on would work on a half-prepared database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // The lists opened by these tests are limited to this span, so a document has to be dated
        // within it to have a row.
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 10);
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        // The register state outlives a single window, so a sort order left by another test is put
        // back to 0.
        DocRegisterState().RegisterSortOrder = 0;
    }
    void TearDown() override
    {
        // The responder captures the fixture or locals of a test, so it is cleared before they can
        // be used too late.
        SetMessageResponder({});
        srv::SetHeaderServerClock({});
        ReleaseModuleServices();
        CompanyDbTest::TearDown();
    }
    // Opens the window with all rights granted; rights that a test denies go into the correction
    // call instead. The filter is read from the fixture through a callback, so the fixture must
    // outlive the form.
    std::unique_ptr<TForm100> openRegister()
    {
        auto inputs = [this] { return warehouseFilter(menu, values); };
        auto form = std::make_unique<TForm100>(db(), inputs, [](const QString &) { return true; });
        form->show();
        QApplication::processEvents();
        return form;
    }
    // The grid's texts of Fields in the row of document Id.
    static QString rowTexts(TForm100 &form, int id, const QStringList &fields)
    {
        mrl::data::DataSet &d = form.listData();
        const QAbstractItemModel *m = form.list()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            // The number is read straight from data row r, so the search does not move the list's
            // current record, on which the corrections depend.
            if (d.rowValue(r, d.fieldByName(QStringLiteral("UNICUM_NUM")).slot()).toInt() != id)
                continue;
            QStringList out;
            // Reads through the grid's model to get the text as displayed, dates and empty values
            // included. The tests make the fields visible before they ask for them.
            for (const QString &f : fields)
                out << m->index(r, form.list()->dataModel()->columnOf(d.findField(f))).data().toString();
            return out.join('|');
        }
        // No cell text is expected to look like this, so a document missing from the list shows up
        // as a clear mismatch and not as an empty row.
        return QStringLiteral("no row");
    }

    // The register reopened with the row of document Id current.
    static bool reopenOn(TForm100 &form, int id)
    {
        // The document is looked for only after a successful reload; the tests change the table
        // directly, and the list would otherwise still hold the old values.
        return form.ReopenRegister(0) && form.listData().locate(QStringLiteral("UNICUM_NUM"), id);
    }
    // A header correction of document Id on the register's row.
    TDocHeaderCorrectionCall headerCall(TForm100 &form, int id)
    {
        TDocHeaderCorrectionCall call;
        call.db = db();
        call.list = &form.listData();
        call.docId = id;
        return call;
    }

    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
};

TEST_P(RegisterHeaderRowTest, TheCorrectedHeaderShowsInTheRowAsAReloadShowsIt)
{
    auto form = openRegister();
    mrl::data::DataSet &list = form->listData();
    const QStringList fields{"CHERZ_KOGO", "OSNOVANIE", "VID_DOC", "L_CP2_PLAT", "CONTRLDATE", "BUHSCHETPL"};
    for (const QString &f : fields)
        list.fieldByName(f).setVisible(true);
    // Loads the list again now that the extra columns are shown, so the texts taken next come from
    // a list opened with them.
    ASSERT_TRUE(form->ReopenRegister(0));
    const QString before = rowTexts(*form, 4, fields);

    TCorrHeadValues v;
    v.docId = 4;
    v.bill = true;
    v.accounted = true;
    v.throughWhom = QStringLiteral("Петров");
    v.ground = QStringLiteral("Договор 5");
    v.operation = QStringLiteral("ОПТ");
    v.info = QStringLiteral("И-1");
    v.controlDate = QStringLiteral("20.12.2026");
    v.account = QStringLiteral("62.01");
    // Lets SaveDocHeader run the real procedure on the test database, so the later reload shows
    // what was actually stored.
    const auto call = [&](const mrl::db::Params &p) { return mrl::db::callProcedure(db(), "I_CORR_HEAD", p); };
    ASSERT_EQ(SaveDocHeader(call, v, false, false, {}), TCorrHeadOutcome::Saved);
    // SetRegisterFieldValues is given the list but no document number and writes to the current
    // row, so document 4 must be current first.
    ASSERT_TRUE(list.locate(QStringLiteral("UNICUM_NUM"), 4));
    SetRegisterFieldValues(list, CorrHeadRowValues(v));
    const QString shown = rowTexts(*form, 4, fields);
    // Guards against a row that already held the expected texts, where the check below would pass
    // without any update.
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, "Петров|Договор 5|ОПТ|И-1|20.12.2026|62.01");
    // Another row is not touched.
    const QString other = rowTexts(*form, 1, fields);
    ASSERT_TRUE(form->ReopenRegister(0));
    EXPECT_EQ(rowTexts(*form, 4, fields), shown);
    EXPECT_EQ(rowTexts(*form, 1, fields), other);

    // A control date that is no date shows empty, as it is stored.
    v.controlDate = QStringLiteral("32.13.2026");
    ASSERT_EQ(SaveDocHeader(call, v, false, false, {}), TCorrHeadOutcome::Saved);
    ASSERT_TRUE(list.locate(QStringLiteral("UNICUM_NUM"), 4));
    SetRegisterFieldValues(list, CorrHeadRowValues(v));
    EXPECT_EQ(rowTexts(*form, 4, fields), "Петров|Договор 5|ОПТ|И-1||62.01");
    ASSERT_TRUE(form->ReopenRegister(0));
    EXPECT_EQ(rowTexts(*form, 4, fields), "Петров|Договор 5|ОПТ|И-1||62.01");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(RegisterHeaderRowTest, TheCorrectedAdditionalInformationShowsInTheRow)
{
    // The return date gets a time of day. The dialog shows the date alone, so the test can tell
    // whether saving untouched dates loses the 08:15.
    db().exec("UPDATE SCL_NAKL SET VOZVRDATE = :v WHERE UNICUM_NUM = 2", {{"v", QDateTime(QDate(2026, 12, 11), QTime(8, 15))}});
    auto form = openRegister();
    mrl::data::DataSet &list = form->listData();
    const QStringList fields{"TOWN_OTPR", "OTDELDATE", "VOZVRDATE", "NUMSCHETPL"};
    for (const QString &f : fields)
        list.fieldByName(f).setVisible(true);
    ASSERT_TRUE(form->ReopenRegister(0));
    ASSERT_TRUE(list.locate(QStringLiteral("UNICUM_NUM"), 2));
    QString shownReturn;
    TDocInfoCorrectionCall call;
    call.db = db();
    call.list = &list;
    call.docId = 2;
    call.packing = true;
    // Takes the place of running the dialog: it reads and fills the fields as a user would, and
    // true means the dialog was accepted.
    call.exec = [&](TFormFarmDates &d) {
        // Read inside the callback, since the dialog belongs to the call and its opening values
        // can only be seen here.
        shownReturn = d.dateEdit(TFormFarmDates::TagReturned)->text();
        d.findChild<QLineEdit *>("Edit5")->setText("Тула");
        d.findChild<QLineEdit *>("Edit1")->setText("СФ-9");
        d.dateEdit(TFormFarmDates::TagDepartment)->setText("20.12.2026");
        return true;
    };
    // The time stored with the department date is taken during the call, so it is bracketed by the
    // clock before and after, with a second to spare on either side.
    const QTime before = QTime::currentTime().addSecs(-1);
    ASSERT_TRUE(CorrectDocAdditionalInfo(call));
    const QTime after = QTime::currentTime().addSecs(1);
    EXPECT_EQ(shownReturn, "11.12.2026");
    // The department date with the server's time of day on its own day; the return date as it was.
    const QString shown = rowTexts(*form, 2, fields);
    const QStringList cells = shown.split('|');
    ASSERT_EQ(cells.size(), 4) << shown.toStdString();
    // The second cell is left out because its time changes from run to run; it is checked on its
    // own below.
    EXPECT_EQ(QStringList({cells[0], cells[2], cells[3]}).join('|'), "Тула|11.12.2026 08:15:00|СФ-9");
    const QDateTime department = QDateTime::fromString(cells[1], "dd.MM.yyyy HH:mm:ss");
    EXPECT_EQ(department.date(), QDate(2026, 12, 20)) << shown.toStdString();
    // The grid shows whole seconds, so the lower bound loses its milliseconds too: 10:00:04.700
    // becomes 10:00:04.000, and a stored 10:00:04 still passes.
    EXPECT_TRUE(department.time() >= before.addMSecs(-before.msec()) && department.time() <= after) << shown.toStdString();
    ASSERT_TRUE(form->ReopenRegister(0));
    EXPECT_EQ(rowTexts(*form, 2, fields), shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Cancel writes nothing; a document gone is told.
    call.exec = [](TFormFarmDates &d) {
        d.findChild<QLineEdit *>("Edit5")->setText("Орёл");
        return false;
    };
    EXPECT_FALSE(CorrectDocAdditionalInfo(call));
    // Asks the table itself: "Орёл" was typed and cancelled, so the town saved earlier must still
    // be there.
    EXPECT_EQ(rowsOf("SELECT TOWN_OTPR FROM SCL_NAKL WHERE UNICUM_NUM = 2"), "Тула");
    call.docId = 999;
    EXPECT_FALSE(CorrectDocAdditionalInfo(call));
    // The list was empty up to here, so the cancelled call above gave no message and the unknown
    // number gave exactly this one.
    EXPECT_EQ(messages, QStringList{"Документ не найден"});
}

TEST_P(RegisterHeaderRowTest, ANoteKeepsItsFirstLineShortAndAllItsLines)
{
    // The typed text has plain line feeds and the stored note has carriage return with line feed;
    // the short note is the first line alone. "Срочно", "Звонить" and a third line thus give the
    // short note "Срочно".
    const struct {
        const char *name;
        bool archive;
        const char *typed;
        const char *shortNote, *note;
    } cases[] = {
        {"three lines", false, "Срочно\nЗвонить\nПосле обеда", "Срочно", "Срочно\r\nЗвонить\r\nПосле обеда"},
        {"empty", false, "", "", ""},
        {"archive", true, "Архив", "Архив", "Архив"},
    };
    // Adds an archived document with the number 2, so the archive case has a row to edit in its
    // own table.
    db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, PRIMECH_PO) VALUES (2, 'П', 'было')");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = c.archive ? "SCL_ARCN" : "SCL_NAKL";
        // Each case starts from the same two-line note, so the empty case proves that an old note
        // is really cleared.
        db().exec("UPDATE " + table + " SET PRIMECH_PO = :p WHERE UNICUM_NUM = 2", {{"p", "было\r\nраньше"}});
        QString shown;
        ASSERT_TRUE(EditDocNote(db(), 2, c.archive, nullptr, [&](TFormCorrPrim &d) {
            shown = d.memo()->toPlainText();
            d.memo()->setPlainText(c.typed);
            return true;
        }));
        // The memo gives its line breaks as single line feeds, so the stored pair comes back as
        // one character.
        EXPECT_EQ(shown, "было\nраньше");
        EXPECT_EQ(db().scalar("SELECT PRIMECH_NC FROM " + table + " WHERE UNICUM_NUM = 2").toString(), c.shortNote);
        EXPECT_EQ(db().scalar("SELECT PRIMECH_PO FROM " + table + " WHERE UNICUM_NUM = 2").toString(), c.note);
    }
    // Cancel stores nothing.
    db().exec("UPDATE SCL_NAKL SET PRIMECH_PO = :p WHERE UNICUM_NUM = 2", {{"p", "было\r\nраньше"}});
    EXPECT_FALSE(EditDocNote(db(), 2, false, nullptr, [](TFormCorrPrim &d) {
        d.memo()->setPlainText("другое");
        return false;
    }));
    // The stored note still has its original line ending, so a cancelled dialog does not even
    // rewrite the text unchanged.
    EXPECT_EQ(db().scalar("SELECT PRIMECH_PO FROM SCL_NAKL WHERE UNICUM_NUM = 2").toString(), "было\r\nраньше");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(RegisterHeaderRowTest, TheHeaderDialogRefusesByRightsAndRequiredFieldsOrSavesIntoTheRow)
{
    // Each case lists the rights refused, the message expected and the row left behind. With
    // CorrReestr refused the correction is rejected outright, unless ground-only correction is
    // allowed: then the ground alone is saved, giving "|Договор 5|". With IdNoContr refused, a
    // header without a contract is rejected.
    const struct {
        const char *name;
        QStringList denied;
        bool groundOnly;
        const char *message; // empty: saved
        const char *row;     // CHERZ_KOGO|OSNOVANIE|CONTR_POR afterwards
    } cases[] = {
        {"saved", {}, false, "", "Петров|Договор 5|K7"},
        {"the bill's right", {"CORR_SCHET"}, false, "Коррекция запрещена", "||"},
        {"header right", {"CorrHeadNkl"}, false, "Коррекция запрещена", "||"},
        {"register right, no ground-only", {"CorrReestr"}, false, "Коррекция запрещена!", "||"},
        {"register right, ground only", {"CorrReestr"}, true, "", "|Договор 5|"},
        {"contract required", {"IdNoContr", "IdNoInfo"}, false, "Не указан контракт", "||"},
    };
    auto form = openRegister();
    mrl::data::DataSet &list = form->listData();
    const QStringList fields{"CHERZ_KOGO", "OSNOVANIE", "CONTR_POR"};
    for (const QString &f : fields)
        list.fieldByName(f).setVisible(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Puts the document back, so a value saved by one case cannot make the next one pass.
        db().exec("UPDATE SCL_NAKL SET CHERZ_KOGO = NULL, OSNOVANIE = NULL, CONTR_POR = NULL, L_CP2_PLAT = 'И' WHERE UNICUM_NUM = 4");
        ASSERT_TRUE(reopenOn(*form, 4));
        TDocHeaderCorrectionCall call = headerCall(*form, 4);
        call.groundOnlyAllowed = c.groundOnly;
        call.allowed = [&](const QString &r) { return !c.denied.contains(r); };
        call.exec = [&](TFormCorrHead &d) {
            // setText works on a disabled field too, so the test types only where a user could. In
            // the ground-only case this leaves the other two fields alone.
            if (d.throughWhom->isEnabled())
                d.throughWhom->setText("Петров");
            d.ground->setText("Договор 5");
            // The contract stays empty in the case that refuses IdNoContr, as its absence is what
            // that case is about.
            if (d.contract->isEnabled() && !c.denied.contains("IdNoContr"))
                d.contract->setEditText("K7");
            return true;
        };
        const TCorrHeadOutcome o = CorrectDocHeader(call);
        EXPECT_EQ(o, QString(c.message).isEmpty() ? TCorrHeadOutcome::Saved : TCorrHeadOutcome::NotSaved);
        EXPECT_EQ(messages.join('|'), c.message);
        // Checked before and after the reload: the first shows that the row was updated in place,
        // or left alone on refusal, and the second that the table agrees.
        EXPECT_EQ(rowTexts(*form, 4, fields), c.row);
        ASSERT_TRUE(form->ReopenRegister(0));
        EXPECT_EQ(rowTexts(*form, 4, fields), c.row);
    }
}

TEST_P(RegisterHeaderRowTest, AChangeOfThroughWhomAloneIsSavedAloneAfterTheQuestion)
{
    const QString question = "Коррекция запрещена. Изменить только \"Через кого\"?";
    // In the messages column "q" stands for the question above. Special mode turns a refusal into
    // that question, even in a closed period, but only if "Через кого" was really changed: typing
    // "Иванов" over "Иванов" brings the plain refusal. Answering Yes saves that field alone, so
    // the ground stays empty in "Петров|".
    const struct {
        const char *name;
        bool specialMode, closed;
        const char *throughWhom; // typed over "Иванов"
        QMessageBox::StandardButton answer;
        const char *messages;
        const char *row; // CHERZ_KOGO|OSNOVANIE afterwards
    } cases[] = {
        // A bill not accounted with its information: only "Через кого" may change.
        {"yes", true, false, "Петров", QMessageBox::Yes, "q", "Петров|"},
        {"no", true, false, "Петров", QMessageBox::No, "q", "Иванов|"},
        {"not changed", true, false, "Иванов", QMessageBox::Yes, "Коррекция запрещена", "Иванов|"},
        {"not the special mode", false, false, "Петров", QMessageBox::Yes, "", "Петров|Договор 5"},
        {"closed period", false, true, "Петров", QMessageBox::Yes, "Период закрыт! Ввод и коррекция запрещены", "Иванов|"},
        {"closed period, special mode", true, true, "Петров", QMessageBox::Yes, "q", "Петров|"},
    };
    auto form = openRegister();
    mrl::data::DataSet &list = form->listData();
    const QStringList fields{"CHERZ_KOGO", "OSNOVANIE"};
    for (const QString &f : fields)
        list.fieldByName(f).setVisible(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Replaces the fixture's responder, since the answer depends on the case: the question
        // gets the answer of the case, and other messages get Ok.
        SetMessageResponder([&](const TMessageRequest &r) {
            messages << r.text;
            return r.text == question ? c.answer : QMessageBox::Ok;
        });
        // The STND_UCHET flag is bound as a parameter, so the statement does not depend on how an
        // engine writes a boolean literal.
        db().exec("UPDATE SCL_NAKL SET CHERZ_KOGO = 'Иванов', OSNOVANIE = NULL, L_CP2_PLAT = 'И', STND_UCHET = :f,"
                  " CONTR_POR = 'K1', VID_DOC = 'ОПТ' WHERE UNICUM_NUM = 4",
                  {{"f", false}});
        ASSERT_TRUE(reopenOn(*form, 4));
        TDocHeaderCorrectionCall call = headerCall(*form, 4);
        call.specialMode = c.specialMode;
        // The answer comes from the case whatever date is asked about, so the outcome does not
        // hang on the document's own date.
        call.closedPeriod = [&](const QDate &, bool, bool) { return c.closed; };
        // The ground is typed in every case, so a row that ends in "|" proves it was dropped and
        // not merely left empty.
        call.exec = [&](TFormCorrHead &d) {
            d.throughWhom->setText(c.throughWhom);
            d.ground->setText("Договор 5");
            return true;
        };
        const TCorrHeadOutcome o = CorrectDocHeader(call);
        const QString expected = QString(c.messages) == "q" ? question : QString(c.messages);
        EXPECT_EQ(messages.join('|'), expected);
        // The name in the expected row also tells the outcome: the row starts with "Петров" only
        // where something was saved.
        EXPECT_EQ(o, QString(c.row).startsWith("Петров") ? TCorrHeadOutcome::Saved : TCorrHeadOutcome::NotSaved);
        EXPECT_EQ(rowTexts(*form, 4, fields), c.row);
        ASSERT_TRUE(form->ReopenRegister(0));
        EXPECT_EQ(rowTexts(*form, 4, fields), c.row);
    }
}

TEST_P(RegisterHeaderRowTest, TheHeaderDialogOpensTheAdditionalInformationAndTheNote)
{
    auto form = openRegister();
    mrl::data::DataSet &list = form->listData();
    const QStringList fields{"TOWN_OTPR", "CHERZ_KOGO"};
    for (const QString &f : fields)
        list.fieldByName(f).setVisible(true);
    db().exec("UPDATE SCL_NAKL SET L_CP2_PLAT = 'И', CHERZ_KOGO = 'Иванов' WHERE UNICUM_NUM = 4");
    ASSERT_TRUE(reopenOn(*form, 4));
    // Serves the two dialogs opened from inside the header dialog and tells them apart by type.
    // Any other dialog is rejected, so an unexpected one cannot block the run or be accepted
    // unnoticed.
    SetModalRunner([](QDialog &dialog) {
        if (auto *info = qobject_cast<TFormFarmDates *>(&dialog))
            info->findChild<QLineEdit *>("Edit5")->setText("Тула");
        else if (auto *note = qobject_cast<TFormCorrPrim *>(&dialog))
            note->memo()->setPlainText("Срочно");
        else
            return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    });
    TDocHeaderCorrectionCall call = headerCall(*form, 4);
    bool offered = false;
    // The header dialog is played by exec, not by the modal runner, so its own answer can be a
    // cancel while the inner dialogs are accepted.
    call.exec = [&](TFormCorrHead &d) {
        offered = d.more->isEnabled() && d.note->isEnabled();
        d.throughWhom->setText("Петров");
        // click() runs the connected code before it returns, so the inner dialog has been filled
        // and closed by the time the next button is pressed.
        d.more->click();
        d.note->click();
        return false; // the header itself cancelled
    };
    EXPECT_EQ(CorrectDocHeader(call), TCorrHeadOutcome::NotSaved);
    // The runner is global and would otherwise answer dialogs of later tests.
    SetModalRunner({});
    EXPECT_TRUE(offered);
    // Each is stored on its own; the cancelled header keeps its value.
    EXPECT_EQ(rowTexts(*form, 4, fields), "Тула|Иванов");
    // Read from the table, to show that the town and the note were stored although the header
    // around them was cancelled.
    EXPECT_EQ(rowsOf("SELECT TOWN_OTPR, CHERZ_KOGO, PRIMECH_PO FROM SCL_NAKL WHERE UNICUM_NUM = 4"), "Тула Иванов Срочно");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Restricted to the ground, neither is offered.
    call.allowed = [](const QString &r) { return r != "CorrReestr"; };
    call.groundOnlyAllowed = true;
    call.exec = [&](TFormCorrHead &d) {
        // Either button being enabled counts as a failure here. The variable is still true from
        // the first part, so the check below also fails if the dialog never opens.
        offered = d.more->isEnabled() || d.note->isEnabled();
        return false;
    };
    CorrectDocHeader(call);
    EXPECT_FALSE(offered);
}

MAREL_DB_ENGINES(RegisterHeaderRowTest);

} // namespace
