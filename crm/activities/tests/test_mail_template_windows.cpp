// The mail templates window as a user works it: a template added with a
// file and the private mark (owned by the session's user), the delete
// question that keeps the row on No, an editor cancelled after a change
// that stores nothing, the bookmark picker, and the template choice with
// "Послать группу"; the tool bar's search, workbook and look.

#include "crm/activities/MailTemplateWindows.h"
#include "crm/activities/MailWindows.h"

#include "client/ConfigType.h"
#include "client/IniStorage.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/office/testing/OutsideReader.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "crm/shell/tests/CrmWindowTest.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

// Drives the template list, its editor, the template choice and the bookmark picker with nobody at
// the screen. A modal dialog is handed to `onModal`, which fills it in and returns its result, its
// title going to `dialogs`; a message box adds its text to `told` and is answered with `answer`.
// These members keep their values from step to step, so a test sets them before the call that
// opens a dialog or a question. Results are then read twice, from the window's list and straight
// from the database tables.
class MailTemplateWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the database and session are used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        addCrmUsers();
        openSession("CRM_mail");
        catchDialogs();
        catchMessages();
    }
    // Makes a real file to attach, in the test's directory, with its own name in UTF-8 as content.
    // The QFile closes when the function returns, so the bytes are on disk before the editor gets
    // the path.
    QString file(const char *name)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
        return f.fileName();
    }
    QString stored()
    {
        // One row per template: description, private owner, number of attached files. COALESCE
        // turns an unset owner into 0, and the files are counted in a subquery so that a template
        // without files still gives a row.
        return rowsOf("SELECT MT_DESCR, COALESCE(MT_PRIVATE, 0), (SELECT COUNT(*) FROM CRM_MAIL_TEMPLATE_FILES WHERE MF_MT_ID = MT_ID)"
                      " FROM CRM_MAIL_TEMPLATE ORDER BY MT_ID");
    }

};

TEST_P(MailTemplateWindowsTest, ATemplateIsAddedWithItsFileAndDeletedOnlyWhenAgreed)
{
    TfMailTemplate window(*session);
    onModal = [this](QDialog &d) {
        // The cast to a reference throws if some other dialog opens, so a wrong dialog can't be
        // filled in unnoticed.
        auto &editor = dynamic_cast<TfMailTemplateEdit &>(d);
        editor.Group()->setCurrentText("Счета");
        editor.Descr()->setText("Счёт на оплату");
        editor.Subject()->setText("Счёт ");
        // The cursor goes to the end without selecting, because the bookmark is expected after
        // "Счёт " and not in place of it.
        editor.Subject()->end(false);
        editor.InsertBookmark(false, "<<ОРГ_КРАТКО>>");
        editor.Body()->setPlainText("Добрый день!");
        editor.Private()->setChecked(true);
        editor.AddFile(file("счёт.pdf"), "счёт");
        return editor.Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    window.AddTemplate();
    EXPECT_EQ(dialogs, QStringList{"Редактирование шаблона письма"});
    EXPECT_EQ(told, QStringList());
    // The private column holds the user's id rather than a plain 1; the last 1 is the file count.
    EXPECT_EQ(stored(), QStringLiteral("Счёт на оплату %1 1").arg(session->UserId()));
    ASSERT_EQ(window.List()->topLevelItemCount(), 1);
    EXPECT_EQ(window.List()->topLevelItem(0)->text(2), "Счёт <<ОРГ_КРАТКО>>");

    // A change cancelled with No at "Сохранить изменения?" stores nothing, a new file neither.
    answer = QMessageBox::No;
    // The description and a second file are both changed before reject(), so the unchanged row
    // proves two things: the old text stays, and the count is still 1, not 2.
    onModal = [this](QDialog &d) {
        auto &editor = dynamic_cast<TfMailTemplateEdit &>(d);
        editor.Descr()->setText("другое");
        editor.AddFile(file("акт.pdf"), "акт");
        editor.reject();
        return d.result();
    };
    window.EditCurrent();
    EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
    EXPECT_EQ(stored(), QStringLiteral("Счёт на оплату %1 1").arg(session->UserId()));

    told.clear();
    // `answer` is still No from the cancelled edit, so this first delete is declined. The test
    // selects no row itself; it relies on the window having kept the template current.
    window.DeleteCurrent();
    EXPECT_EQ(told, QStringList{"Удалить запись?"});
    EXPECT_EQ(window.List()->topLevelItemCount(), 1);
    answer = QMessageBox::Ok;
    window.DeleteCurrent();
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_EQ(stored(), "");
    // Deleting the template must take its file rows along, otherwise they would stay behind
    // without an owner.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MAIL_TEMPLATE_FILES"), "0");
}

// The tool bar: "Найти" over the list's own columns makes the template found
// current, "Печатать" writes those columns (not the body) to a workbook,
// the look chosen in "Настройка" comes back with the next window.
TEST_P(MailTemplateWindowsTest, TheToolbarFindsPrintsAndKeepsItsLook)
{
    for (const char *subject : {"Прайс", "Долг за май", "Новости"})
        db().exec("INSERT INTO CRM_MAIL_TEMPLATE (MT_GROUP, MT_DESCR, MT_SUBJ, MT_BODY) VALUES ('Рассылки', :d, :s, 'секретный текст')",
                  {{"d", QString::fromUtf8(subject)}, {"s", QString::fromUtf8(subject)}});
    auto window = std::make_unique<TfMailTemplate>(*session);
    // The unique_ptr owns the window, so Qt must not delete it on close as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const auto action = [&](const QString &text) -> QAction * {
        for (QAction *a : window->findChildren<QAction *>())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    ASSERT_NE(action("Помощь"), nullptr);
    EXPECT_TRUE(action("Помощь")->isEnabled());
    EXPECT_EQ(window->ToolBar()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << "text and pictures by default";

    // The search offers the three columns and finds from the row shown.
    QMenu *find = action("Найти")->menu();
    ASSERT_NE(find, nullptr);
    // The menu is never popped up here, so the signal that precedes showing is sent by hand before
    // its entries are read.
    emit find->aboutToShow();
    QStringList offered;
    for (QAction *a : find->actions())
        offered << a->text();
    EXPECT_EQ(offered, (QStringList{"< Группа >", "< Описание письма >", "< Тема >"}));
    onModal = [](QDialog &d) {
        auto &search = dynamic_cast<tvrx::TfFind &>(d);
        search.eSearch->setText("Новости");
        search.Find(false);
        return int(QDialog::Accepted);
    };
    // Entry 2 is "< Тема >", so the search runs over the subjects.
    find->actions().at(2)->trigger();
    ASSERT_NE(window->List()->currentItem(), nullptr);
    EXPECT_EQ(window->List()->currentItem()->text(2), "Новости");

    // The workbook carries the shown columns only.
    const QString reports = tvrx::Config().reportFolder;
    tvrx::Config().reportFolder = dir.path();
    QStringList opened;
    const tvrx::OpenDocumentHook open = tvrx::SetOpenDocumentHook([&](const QString &p) {
        opened << p;
        return true;
    });
    const QString book = window->PrintList();
    tvrx::SetOpenDocumentHook(open);
    tvrx::Config().reportFolder = reports;
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(opened, QStringList{book});
    // The content is compared only where openpyxl is installed; elsewhere the test settles for the
    // path and the opening.
    if (mrl::officetest::hasOpenpyxl()) {
        const QJsonArray rows = mrl::officetest::readXlsxRows(book);
        // Four rows are the header and three templates. "Долг за май" comes first although it was
        // inserted second, so the rows are not in insertion order.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.at(0).toArray(), (QJsonArray{"Группа", "Описание письма", "Тема"})) << "the body is not a column of the list";
        EXPECT_EQ(rows.at(1).toArray(), (QJsonArray{"Рассылки", "Долг за май", "Долг за май"}));
    }

    action("Только рисунок")->trigger();
    EXPECT_EQ(window->ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    window.reset();
    // Read after the window is gone. The default of 0 differs from the expected 2, so a look that
    // was never stored fails here.
    EXPECT_EQ(tvrx::TIniStorage(session->Store(), "TfMailTemplate").ReadInteger("CheckMenuItem", 0), 2);
    {
        // The block ends this window before 4 is written below, so nothing it might store on its
        // way out can replace that value.
        TfMailTemplate again(*session);
        again.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(again.ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // A stored number beyond the looks takes the first of them.
    tvrx::TIniStorage(session->Store(), "TfMailTemplate").WriteInteger("CheckMenuItem", 4);
    TfMailTemplate beyond(*session);
    beyond.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(beyond.ToolBar()->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_P(MailTemplateWindowsTest, TheChoiceSendsTheCurrentTemplateOrTheWholeGroup)
{
    // Two groups come out of these three templates: row 0 is the empty group, row 1 "Рассылки"
    // with "прайс" and "долг".
    const QList<TMailTemplate> templates{
        {1, "", "без группы", "a", "", 0}, {2, "Рассылки", "прайс", "b", "", 0}, {3, "Рассылки", "долг", "c", "", 0}};
    const struct {
        const char *button;
        int group;
        const char *chosen;
    } cases[] = {
        {"Послать письмо", 1, "прайс"},
        {"Послать группу", 1, "прайс долг"},
        {"Послать группу", 0, "без группы"},
        {"Отменить", 1, ""},
    };
    for (const auto &c : cases) {
        onModal = [&](QDialog &d) {
            // Only the group is selected. With group 1, "Послать письмо" therefore yields "прайс",
            // the first of the group, while "Послать группу" yields both in list order.
            d.findChild<QListWidget *>("groups")->setCurrentRow(c.group);
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == QString::fromUtf8(c.button))
                    b->click();
            // The clicked button has already set the result, which is passed on as if the dialog
            // had been run; after "Отменить" the list must come back empty.
            return d.result();
        };
        QStringList chosen;
        for (const TMailTemplate &t : ChooseMailTemplates(templates))
            chosen << t.descr;
        EXPECT_EQ(chosen.join(' '), QString::fromUtf8(c.chosen)) << c.button << " " << c.group;
    }
}

// TEST_P bodies run only once instantiated; this runs them on the database engines. The picker
// test below is a plain TEST because it needs no database.
MAREL_DB_ENGINES(MailTemplateWindowsTest);

TEST(MailBookmarkPicker, NamesFollowTheTypeAndANameIsDescribedByItsFirstEntry)
{
    TfMailTemplateFunction picker({{"Организация", "ОРГ_КРАТКО", "Краткое имя"},
                                   {"Договор", "ДОГ_НОМЕР", "Номер договора"},
                                   {"договор", "орг_кратко", "Имя в договоре"}});
    EXPECT_EQ(picker.Types()->count(), 3) << "the kinds as written, in file order";
    EXPECT_EQ(picker.Chosen(), "<<ОРГ_КРАТКО>>");
    EXPECT_EQ(picker.Description(), "Краткое имя");
    picker.Types()->setCurrentIndex(1);
    // "Договор" collects the second and third entries, since "договор" differs only in case,
    // although both spellings stay separate in the list of kinds.
    ASSERT_EQ(picker.Names()->count(), 2) << "the kind matched without regard to case";
    picker.Names()->setCurrentRow(1);
    EXPECT_EQ(picker.Chosen(), "<<орг_кратко>>");
    // The bookmark keeps the spelling of the chosen entry, but its description is looked up by
    // name over all kinds, ignoring case. "орг_кратко" thus meets "ОРГ_КРАТКО" first and shows
    // "Краткое имя", not its own "Имя в договоре".
    EXPECT_EQ(picker.Description(), "Краткое имя");
}

} // namespace
} // namespace crm
