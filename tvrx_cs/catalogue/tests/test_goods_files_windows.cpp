// The certificates window and the reminders list of the goods list,
// offscreen on both engines, and the printing of a scanned image.

#include "tvrx_cs/catalogue/CertificatesForm.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/catalogue/RemindersForm.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Covers the certificates window, the reminders list and the printing of scans. The windows run
// through a replaced modal runner: the entry point opens a dialog, the test's step works on its
// data module or editor and returns the closing code, and the test then compares messages,
// recorded files and table rows. Printing and opening are recorded by name in those tests, while
// the last two tests write real PDF files. Dates are counted from kToday, read once at start, so
// "still valid" and "expired" hold on whatever day the tests run.
const QDate kToday = QDate::currentDate();

// Gives each test a temporary client folder with three scans and replaces everything that would
// wait for a user or start a program. Messages take their replies from answers in order and get Ok
// once the list is empty, so a test queues replies only where another one is needed. A dialog is
// passed to step, and without one it is rejected.
class GoodsFilesWindowTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        ASSERT_TRUE(dir.isValid());
        Config().clientFolder = dir.path();
        Config().warehouseIds = {QString::number(ids.main)};
        // ShowCertificates and ShowRemindersEditor get no connection, so the pool must be filled
        // from the test database before they are called.
        InitDatabasePool(2, db());
        folder = dir.filePath(QStringLiteral("sert"));
        QDir().mkpath(folder);
        // The window learns the folder of the scans from this workstation setting; no call in the
        // tests passes it.
        TSaveConfig::Create(DestWorkstation, CertSettingsSection).WriteString(CertFolderKey, folder);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        });
        // Only the file name is kept, so the expected lists don't depend on the temporary path.
        SetCertFilePrinter([this](const QString &path, CertFileKind) { printed << QFileInfo(path).fileName(); });
        SetCertFileOpener([this](const QString &path, CertFileKind) { opened << QFileInfo(path).fileName(); });
        SetModalRunner([this](QDialog &d) {
            // Counted before step runs, so step sees 1 during the first dialog and can act
            // differently on a later one.
            ++shown;
            return step ? step(d) : int(QDialog::Rejected);
        });
        for (const char *name : {"a1.png", "a2-old.png", "a2.png"})
            scan(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        // These handlers capture the fixture and are removed before it is destroyed.
        SetModalRunner({});
        SetCertFilePrinter({});
        SetCertFileOpener({});
        SetMessageResponder({});
        // Set by only one test but reset here, so the denied rights can't leak into the next one.
        SetRightsQuestion({});
        // The pool was built on the test database, so it is freed before the base class takes that
        // away.
        FreeDatabasePool();
        GoodsExtrasDbTest::TearDown();
    }
    void scan(const QString &name)
    {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Has to be a true PNG: the window refuses a file that merely carries the extension, as
        // the test with note.png shows.
        ASSERT_TRUE(image.save(folder + u'/' + name, "PNG"));
    }
    // An empty file or lot is stored as NULL, not as an empty string.
    void addCert(const QString &code, const QString &number, const QDate &end, const QString &file = {},
                 const QString &lot = {})
    {
        goodstest::insertInto(db(), "SCL_SERT",
                              {{"COD_ARTIC", code}, {"N_SERT", number}, {"DATE2", end},
                               {"ORGAN", QStringLiteral("Росстандарт")},
                               {"REZERV", file.isEmpty() ? QVariant() : QVariant(file)},
                               {"PARTIA", lot.isEmpty() ? QVariant() : QVariant(lot)}});
    }
    static TDataModuleSert &moduleOf(QDialog &d)
    {
        auto *form = qobject_cast<TSertListFrm *>(&d);
        EXPECT_TRUE(form);
        return *form->module();
    }

    TClientSession session;
    // Declared after session so that it is destroyed before it.
    TCurrentSessionScope currentSession{session};
    QTemporaryDir dir;
    QString folder;
    QStringList messages, printed, opened;
    QList<QMessageBox::StandardButton> answers;
    std::function<int(QDialog &)> step;
    int shown = 0;
};

// The list names A1 twice and A2 once. The newest scan is a1.png for both, so it is printed a
// single time; the expired N0 of A2 is passed over and C1 is not in the list.
TEST_P(GoodsFilesWindowTest, PrintingForADocumentTakesTheNewestScanOfEachArticleOnce)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday.addDays(30), QStringLiteral("a1.png"));
    addCert(QStringLiteral("A2"), QStringLiteral("N1"), kToday.addDays(30), QStringLiteral("a1.png"));
    addCert(QStringLiteral("A2"), QStringLiteral("N0"), kToday.addDays(-30), QStringLiteral("a2-old.png"));
    addCert(QStringLiteral("C1"), QStringLiteral("N3"), kToday, QStringLiteral("a2.png"));
    // The form in which a selection is handed over: each code in quotes and followed by a comma,
    // the last one too.
    const QString list = QStringLiteral("\"A1\",\"A2\",\"A1\",");
    // Used up by the first call; the second finds the list empty, gets Ok and prints.
    answers = {QMessageBox::No};
    ShowCertificates(QStringLiteral("A1"), {}, {}, list, true);
    EXPECT_TRUE(printed.isEmpty());
    // With the last argument true the call prints straight away and opens no window.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Печатать сертификаты для всех товаров?")});
    ShowCertificates(QStringLiteral("A1"), {}, {}, list, true);
    EXPECT_EQ(printed, QStringList{QStringLiteral("a1.png")});
    EXPECT_EQ(shown, 0);
}

// Two calls open three windows. The first stands on the lot and is rejected. The second opens on
// the selected goods with 3 rows; accepting it brings the window back for A1 alone with 2 rows,
// and rejecting that one ends the call.
TEST_P(GoodsFilesWindowTest, TheListStandsOnTheLotAndSwitchesToTheSelectedArticles)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday.addDays(3));
    addCert(QStringLiteral("A1"), QStringLiteral("N2"), kToday.addDays(3), {}, QStringLiteral("L1"));
    addCert(QStringLiteral("A2"), QStringLiteral("N3"), kToday.addDays(3));
    QStringList captions;
    QList<int> rows;
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        captions << d.windowTitle();
        rows << m.QuerySert().recordCount();
        if (shown == 1) {
            // Both rows of A1 are listed; the given lot only places the cursor on N2.
            EXPECT_EQ(m.QuerySert().fieldByName(QStringLiteral("N_SERT")).asString(), QStringLiteral("N2"));
            // Without a selected list the switch is refused with a message and the mode remains.
            m.SetMode(-1); // nothing selected: stays
            EXPECT_EQ(m.Mode, 0);
            return int(QDialog::Rejected);
        }
        // Accepted asks for the other list and Rejected leaves, so returning Accepted each time
        // would keep the window reopening.
        return shown == 2 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), QStringLiteral("L1"), {}, {}, false);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Нет выбранных товаров")});
    ShowCertificates(QStringLiteral("A1"), {}, {}, QStringLiteral("\"A1\",\"A2\","), false);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Сертификаты (арт.A1)"), QStringLiteral("Сертификаты"),
                                     QStringLiteral("Сертификаты (арт.A1)")}));
    EXPECT_EQ(rows, (QList<int>{2, 3, 2}));
}

// The window is opened for A1, yet deletion goes by certificate number and reaches A2 as well,
// which is why the question gives the count of goods.
TEST_P(GoodsFilesWindowTest, DeletingACertificateAsksWithItsNumberAndArticles)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday);
    addCert(QStringLiteral("A2"), QStringLiteral("N1"), kToday);
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        // Queued right before the call, so the reply can't be taken by another message.
        answers = {QMessageBox::No};
        m.DeleteCertificateRows();
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_SERT")), QStringLiteral("2"));
        answers = {QMessageBox::Ok};
        m.DeleteCertificateRows();
        // Any reply but Ok would have to be read as a refusal by the maintainer of this test:
        // after No both rows were still stored, after Ok none is listed.
        EXPECT_EQ(m.QuerySert().recordCount(), 0);
        return int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    EXPECT_EQ(messages.value(0), QStringLiteral("Удалить сертификат № N1 у всех товаров (товаров: 2)?"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_SERT")), QStringLiteral("0"));
}

TEST_P(GoodsFilesWindowTest, ARefusedEditIsShownAndKeptInEdit)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday);
    bool editing = false;
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        m.QuerySert().edit();
        m.QuerySert().fieldByName(QStringLiteral("ORGAN")).setValue(QStringLiteral("Новый"));
        // Changes the row behind the open edit, as another user would, so the save finds a row
        // different from the one it read.
        db().exec(QStringLiteral("UPDATE SCL_SERT SET N_SERT = 'N9'"));
        // Closing the window first tries to save the pending edit. The save is refused, the
        // message is shown and the data set stays in edit, so the typed text is not lost.
        d.done(QDialog::Rejected);
        editing = m.QuerySert().isEditing();
        // Gives up the edit after its state has been noted, so nothing is pending when the dialog
        // finally closes.
        m.QuerySert().cancel();
        return int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    EXPECT_TRUE(editing);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("изменен или удален другим пользователем"))) << messages[0].toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ORGAN FROM SCL_SERT")), QStringLiteral("Росстандарт"));
}

// Two of the three certificates of A1 name a file that must not be used: one path leads out of the
// folder, and one file has an image name but plain text inside. N4 belongs to A2 and is not
// listed, so a2.png must not be printed either.
TEST_P(GoodsFilesWindowTest, OnlyScansInsideTheFolderArePrintedOrOpened)
{
    QFile note(folder + QStringLiteral("/note.png"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a picture\n");
    note.close();
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday, QStringLiteral("a1.png"));
    addCert(QStringLiteral("A1"), QStringLiteral("N2"), kToday, QStringLiteral("../outside.png"));
    addCert(QStringLiteral("A1"), QStringLiteral("N3"), kToday, QStringLiteral("note.png"));
    addCert(QStringLiteral("A2"), QStringLiteral("N4"), kToday, QStringLiteral("a2.png"));
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        m.QuerySert().locate(QStringLiteral("N_SERT"), QStringLiteral("N3"));
        // Opening refuses by an exception and passes nothing to the opener.
        EXPECT_THROW(m.OpenCurrent(), mrl::Error);
        m.QuerySert().locate(QStringLiteral("N_SERT"), QStringLiteral("N1"));
        m.OpenCurrent();
        try {
            // Goes through the whole list before it reports: the good scan is printed, and one
            // error then names both refused files.
            m.PrintAllListed();
            // Reached only if no exception came.
            ADD_FAILURE() << "the refused files are not told";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«../outside.png»"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("«note.png»"))) << e.message().toStdString();
        }
        return int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    EXPECT_EQ(opened, QStringList{QStringLiteral("a1.png")});
    EXPECT_EQ(printed, QStringList{QStringLiteral("a1.png")});
}

// The window opens on the selected goods, so the mode is set to the article's own list before the
// file is replaced. The scan lies outside the folder; it is copied in and the row keeps the bare
// name. AddToArticles then creates the certificate for C1, while A1, which already has it, gets no
// second row.
TEST_P(GoodsFilesWindowTest, AChosenScanIsCopiedIntoTheFolderAndCopiesReachTheSelectedArticles)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("scan.png"))));
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        m.SetMode(0);
        m.ListForm()->Refresh();
        m.ReplaceFileWith(dir.filePath(QStringLiteral("scan.png")));
        m.AddToArticles(true);
        return int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), {}, {}, QStringLiteral("\"A1\",\"C1\","), false);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/scan.png")));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COD_ARTIC, N_SERT, REZERV FROM SCL_SERT ORDER BY COD_ARTIC")),
              QStringLiteral("A1 N1 scan.png | C1 N1 scan.png"));
}

TEST_P(GoodsFilesWindowTest, TheThresholdOfTheHighlightLastsOneOpening)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday.addDays(5));
    QString typed = QStringLiteral("3");
    // Reads typed by reference, so step can change the next input. It refers to local variables
    // and TearDown doesn't reset it, so it is put back before the test ends.
    const TInputResponder previous = SetInputResponder([&](const QString &, const QString &, QString &value) {
        value = typed;
        return true;
    });
    QList<int> thresholds;
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        thresholds << m.CritDay;
        m.AskCritDay();
        thresholds << m.CritDay;
        typed = QStringLiteral("три");
        // Text that is no number is refused by an exception.
        EXPECT_THROW(m.AskCritDay(), mrl::Error);
        // Restored for the second opening, which runs the same step from the start.
        typed = QStringLiteral("3");
        return int(QDialog::Rejected);
    };
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    SetInputResponder(previous);
    // Each opening starts at 10 again, so the 3 typed in the first window was not kept.
    EXPECT_EQ(thresholds, (QList<int>{10, 3, 10, 3}));
}

TEST_P(GoodsFilesWindowTest, ADocumentsLinesOpenTheCertificatesOfItsCurrentLine)
{
    // An in-memory data set stands for the lines of a document; no table is needed.
    mrl::data::DataSet lines;
    lines.addField(QStringLiteral("NAME_PREDM"), mrl::data::FieldType::String, 20);
    lines.addField(QStringLiteral("PARTIA"), mrl::data::FieldType::String, 20);
    lines.addField(QStringLiteral("SROK_GODN"), mrl::data::FieldType::Date);
    lines.open();
    const struct {
        const char *code, *lot;
        QDate expiry;
    } rows[] = {{"A2", "", {}}, {"A1", "L1", QDate(2027, 5, 31)}, {"A2", "", {}}};
    for (const auto &r : rows) {
        lines.append();
        lines.fieldByName(QStringLiteral("NAME_PREDM")).setValue(QString::fromLatin1(r.code));
        lines.fieldByName(QStringLiteral("PARTIA")).setValue(QString::fromLatin1(r.lot));
        // A line without an expiry date carries a null value, not an invalid date.
        lines.fieldByName(QStringLiteral("SROK_GODN")).setValue(r.expiry.isValid() ? QVariant(r.expiry) : QVariant());
        lines.post();
    }
    // Appending left the cursor on the last line, so it is moved back to the one whose
    // certificates are wanted.
    lines.setCurrentRow(1);
    QStringList seen;
    step = [&](QDialog &d) {
        const TDataModuleSert &m = moduleOf(d);
        seen << m.Article << m.Lot << m.ExpiryText << m.ArticleList;
        return int(QDialog::Rejected);
    };
    CollectCertLines(lines, false);
    // Article, lot and date come from the current line, the list from all lines in their order; A2
    // is on two lines and appears twice.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A1"), QStringLiteral("L1"), QStringLiteral("31.05.2027"),
                                 QStringLiteral("\"A2\",\"A1\",\"A2\",")}));
    // Collecting walks through the lines and has to return the cursor to where the user left it.
    EXPECT_EQ(lines.currentRow(), 1);
}

TEST_P(GoodsFilesWindowTest, TheGoodsListOpensTheCertificatesOfItsRowAndMarks)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday);
    addCert(QStringLiteral("C1"), QStringLiteral("N2"), kToday);
    // Replaces the single warehouse set in fill, so the list covers both.
    Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
    Config().allWarehouses = false;
    // Shared state that could hold a request from elsewhere; the form should start without one.
    GoodsRequest() = {};
    TForm202 form(db());
    form.show();
    ASSERT_TRUE(form.table().dataSet().locate(QStringLiteral("COD_ARTIC"), QStringLiteral("A1")));
    QStringList seen;
    step = [&](QDialog &d) {
        TDataModuleSert &m = moduleOf(d);
        seen << d.windowTitle() << m.Article << m.ArticleList << QString::number(m.QuerySert().recordCount());
        return int(QDialog::Rejected);
    };
    form.command(QStringLiteral("NSert"))->trigger();
    // From now on the same command passes the marked goods as well and opens on them. The article
    // is still that of the current row, A1, while the single certificate listed is the one of C1.
    form.marks().toggle(QStringLiteral("C1"));
    form.command(QStringLiteral("NSert"))->trigger();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Сертификаты (арт.A1)"), QStringLiteral("A1"), QString(), QStringLiteral("1"),
                                 QStringLiteral("Сертификаты"), QStringLiteral("A1"), QStringLiteral("\"C1\","),
                                 QStringLiteral("1")}));
    auto *button = form.findChild<QPushButton *>(QStringLiteral("ButtonNSert"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Сертиф."));
    // Built before the visibility is checked and deleted below, since the caller owns the menu.
    QMenu *menu = form.grid()->buildContextMenu();
    EXPECT_TRUE(form.command(QStringLiteral("NRmnd"))->isVisible());
    delete menu;
}

TEST_P(GoodsFilesWindowTest, WithoutTheRightNothingOpens)
{
    // Denies just the two rights concerned and grants every other one.
    SetRightsQuestion([](const QString &code) { return code != QLatin1String("ViewSert") && code != QLatin1String("InpRmnd"); });
    // Collected into the same list as the ordinary messages, so the order of the two refusals can
    // be checked whichever way each one is shown.
    const TPromptHandler previous = SetEntryPromptHandler([this](const TPrompt &p) {
        messages << p.text;
        return int(AnswerOk);
    });
    ShowCertificates(QStringLiteral("A1"), {}, {}, {}, false);
    ShowRemindersEditor(QStringLiteral("A1"), {});
    // TearDown does not reset this handler, and it captures the fixture.
    SetEntryPromptHandler(previous);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Функция недоступна"), QStringLiteral("Данная функция Вам запрещена")}));
    EXPECT_EQ(shown, 0);
}

TEST_P(GoodsFilesWindowTest, ANewReminderIsCopiedToTheMarkedGoods)
{
    // Its last day was yesterday, so opening the window reports it first.
    goodstest::insertInto(db(), "SCL_RMND", {{"ARTIC", QStringLiteral("C2")}, {"RM_TEXT", QStringLiteral("вчера")},
                                             {"F_DATE", kToday.addDays(-5)}, {"L_DATE", kToday.addDays(-1)}});
    QStringList captions;
    step = [&](QDialog &d) {
        // Called for two dialogs: the reminders list, where the add button is clicked, and the
        // input dialog which that click opens.
        if (auto *input = qobject_cast<TFormInpRmnd *>(&d)) {
            input->Topic()->setText(QStringLiteral("Скидка поставщика"));
            input->LastDay()->setDate(kToday.addDays(7));
            return int(QDialog::Accepted);
        }
        captions << d.windowTitle();
        auto *add = d.findChild<QPushButton *>(QStringLiteral("ButtonAdd"));
        EXPECT_TRUE(add);
        if (add)
            add->click();
        return int(QDialog::Rejected);
    };
    // Ok goes to the notice about the expired reminder, Yes to the question about copying; the
    // order follows that of the messages.
    answers = {QMessageBox::Ok, QMessageBox::Yes};
    // ZZ is not an article of the fixture, and no reminder is created for it.
    ShowRemindersEditor(QStringLiteral("A1"), {QStringLiteral("A2"), QStringLiteral("ZZ")});
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Закончилось действие напоминаний для арт. C2"),
                                     QStringLiteral("Добавить такое же напоминание для всех отмеченных товаров?")}));
    EXPECT_EQ(captions, QStringList{QStringLiteral("Напоминания отмеченных товаров (акт.)")});
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC, RM_TEXT FROM SCL_RMND WHERE ARTIC <> 'C2' ORDER BY ARTIC")),
              QStringLiteral("A1 Скидка поставщика | A2 Скидка поставщика"));
}

TEST_P(GoodsFilesWindowTest, AMergedReminderIsCorrectedWholeAndALostOneIsNotSaved)
{
    // Two reminders that differ only in the article are shown as one, so a correction has to
    // change both rows.
    for (const char *code : {"A1", "A2"})
        goodstest::insertInto(db(), "SCL_RMND", {{"ARTIC", QString::fromLatin1(code)}, {"RM_TEXT", QStringLiteral("Акция")},
                                                 {"F_DATE", kToday}, {"L_DATE", kToday.addDays(9)}, {"SCL_IDS", QStringLiteral("1")}});
    // The smaller number belongs to A1, inserted first; the response hangs on that row alone, yet
    // it must show for the merged reminder.
    const int first = db().scalar(QStringLiteral("SELECT MIN(ID) FROM SCL_RMND")).toInt();
    goodstest::insertInto(db(), "SCL_RM_COMM", {{"ID_RMND", first}, {"C_DATE", kToday}, {"COMM_TEXT", QStringLiteral("звонил")}});
    QStringList captions;
    QList<int> responses;
    bool stillEditing = false;
    step = [&](QDialog &d) {
        if (auto *input = qobject_cast<TFormInpRmnd *>(&d)) {
            // Appends to the text it finds, so a correction saved twice would show the ending
            // twice.
            input->Topic()->setText(input->Topic()->text() + QStringLiteral(" до конца месяца"));
            return int(QDialog::Accepted);
        }
        auto *list = qobject_cast<TstRmndFrm *>(&d);
        TFormInpRmnd *editor = list ? list->Editor.data() : nullptr;
        EXPECT_TRUE(editor);
        if (!editor)
            return int(QDialog::Rejected);
        responses << editor->responses().recordCount();
        // Switches to the reminders of all goods, as the caption shows; the response must be found
        // there too.
        editor->ChooseMode(3);
        captions << d.windowTitle();
        responses << editor->responses().recordCount();
        editor->EditReminder(false);
        // Another user removes the reminders meanwhile: the next correction saves nothing.
        editor->ChooseMode(0);
        // Only one of the two merged rows disappears. The next correction is then refused as a
        // whole, so A2 keeps the text of the first correction with a single ending.
        db().exec(QStringLiteral("DELETE FROM SCL_RMND WHERE ARTIC = 'A1'"));
        try {
            editor->EditReminder(false);
            ADD_FAILURE() << "saved";
        } catch (const mrl::Error &e) {
            messages << e.message();
        }
        stillEditing = editor->reminders().isEditing();
        // The failed save leaves the edit open; it is dropped here so that the window can close.
        editor->reminders().cancel();
        return int(QDialog::Rejected);
    };
    ShowRemindersEditor(QStringLiteral("A1"), {});
    EXPECT_EQ(captions, QStringList{QStringLiteral("Напоминания всех товаров (разные) (акт.)")});
    EXPECT_EQ(responses, (QList<int>{1, 1}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC, RM_TEXT FROM SCL_RMND")), QStringLiteral("A2 Акция до конца месяца"));
    EXPECT_TRUE(stillEditing);
    EXPECT_EQ(messages.value(0), QStringLiteral("Ошибка сохранения"));
}

MAREL_DB_ENGINES(GoodsFilesWindowTest);

// Prints a known picture to PDF, renders the page back to pixels with pdftoppm and counts the dark
// ones, since a PDF file can exist and still hold an empty page.
TEST(CertificateScanPrinting, AnImagePrintedToPdfIsNotBlank)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage scan(400, 560, QImage::Format_RGB32);
    scan.fill(Qt::white);
    {
        // Lives in its own block because the painter must have finished before the image is saved.
        QPainter p(&scan);
        p.fillRect(QRect(40, 40, 320, 120), QColor(20, 40, 160));
        p.fillRect(QRect(40, 400, 200, 100), Qt::black);
    }
    const QString png = dir.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(scan.save(png));
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    PrintImageFile(png, printer);
    QProcess render;
    // At 20 dots per inch the page stays small enough to count pixel by pixel; -singlefile keeps
    // the page number out of the name, giving page.png.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"),
                                              QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("out.pdf")),
                                              dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    // The two blocks cover about a fifth of the scan.
    EXPECT_GT(dark, page.width() * page.height() / 20);
    EXPECT_THROW(PrintImageFile(dir.filePath(QStringLiteral("missing.png")), printer), mrl::Error);
}

// Without printers a certificate is printed to the PDF file the user picks:
// a scan drawn into it, a PDF certificate copied as it is.
TEST(CertificateScanPrinting, WithoutPrintersGoesToThePdfFileChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("sert"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage scan(200, 280, QImage::Format_RGB32);
    scan.fill(Qt::black);
    ASSERT_TRUE(scan.save(folder + QStringLiteral("/scan.png")));
    {
        // The writer and its painter end with this block, so the file is complete before it is
        // copied; the painter, declared second, ends first.
        QPdfWriter pdf(folder + QStringLiteral("/cert.pdf"));
        QPainter p(&pdf);
        p.drawText(QPointF(100, 100), QStringLiteral("Сертификат соответствия"));
    }
    // An empty list stands for a machine without printers.
    mrl::print::setInstalledPrinters([] { return QStringList(); });
    QStringList questions;
    SetMessageResponder([&questions](const TMessageRequest &r) {
        questions << r.text;
        return QMessageBox::Yes;
    });
    QString target;
    SetModalRunner([&target](QDialog &d) {
        auto *files = qobject_cast<QFileDialog *>(&d);
        if (!files)
            return int(QDialog::Rejected);
        // The target is read when the file dialog opens, so each pass of the loop below can name
        // its own file.
        files->selectFile(target);
        return int(QDialog::Accepted);
    });
    // Runs on every way out, including a failed ASSERT, which returns at once. It is needed
    // because the handlers refer to local variables.
    const auto restore = qScopeGuard([] {
        mrl::print::setInstalledPrinters({});
        SetMessageResponder({});
        SetModalRunner({});
    });
    for (const char *name : {"scan.png", "cert.pdf"}) {
        // Gives out-scan.png.pdf and out-cert.pdf.pdf, so the two results don't overwrite each
        // other.
        target = dir.filePath(QStringLiteral("out-%1.pdf").arg(QString::fromLatin1(name)));
        PrintCertFile(folder, QString::fromLatin1(name));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << name;
        // The first five bytes show that a PDF was written and not the image itself under another
        // name.
        EXPECT_TRUE(out.read(5) == "%PDF-") << name;
    }
    // One question for each file.
    EXPECT_EQ(questions.size(), 2);
    // After the loop target still names the output of cert.pdf, the last in the list; changing the
    // order of the names would compare the wrong file.
    QFile original(folder + QStringLiteral("/cert.pdf")), copy(target);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
}

} // namespace
