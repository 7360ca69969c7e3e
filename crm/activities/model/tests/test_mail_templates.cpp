// Mail templates: who sees which (the user bound, both engines), the
// placeholder catalogue in either encoding, and the filling of "<<name>>"
// with what stays unmatched.

#include "crm/activities/model/MailSender.h"
#include "crm/activities/model/MailTemplates.h"
#include "crm/records/model/ContactRecords.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/data/MemoryProvider.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks mail templates from storage to finished text. The tests on this fixture run against a
// company database on each engine and cover which templates a user sees, the history of letters
// sent, and saving and deleting a template with its files. An edit carries the row, the files, the
// ids to remove and a flag that the files changed, and SaveMailTemplate stores it as a whole or
// throws. The plain tests at the end need no database: they read the placeholder catalogue from a
// file and fill markers from a data set in memory.
class MailTemplatesTest : public marel::testing::CompanyDbTest {};

TEST_P(MailTemplatesTest, SharedTemplatesAreSeenByAllAndPrivateOnesByTheirOwnerAlone)
{
    FillDemoMailTemplates(db(), 7);
    // MT_PRIVATE holds the id of the user the template belongs to, so this one is private to user
    // 8.
    db().exec("INSERT INTO CRM_MAIL_TEMPLATE (MT_DESCR, MT_SUBJ, MT_PRIVATE) VALUES ('чужой', 'x', 8)");
    const auto descrs = [this](int user) {
        QStringList out;
        for (const TMailTemplate &t : VisibleMailTemplates(db(), user))
            out << t.descr;
        return out.join(" | ");
    };
    // The order is part of the check, since the descriptions are joined as the list returns them.
    // User 9 owns nothing and sees just the two shared templates.
    EXPECT_EQ(descrs(7), "Мой ответ на звонок | Напоминание о долге | Прайс-лист на новый год");
    EXPECT_EQ(descrs(8), "чужой | Напоминание о долге | Прайс-лист на новый год");
    EXPECT_EQ(descrs(9), "Напоминание о долге | Прайс-лист на новый год");
    EXPECT_EQ(rowsOf("SELECT MF_FILENAME FROM CRM_MAIL_TEMPLATE_FILES f JOIN CRM_MAIL_TEMPLATE t ON t.MT_ID = f.MF_MT_ID"),
              "price-2027.pdf");
}

TEST_P(MailTemplatesTest, ALetterThatWentGivesItsOrganisationAHistoryRowWithTheSenderAsEmployee)
{
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME) VALUES ('chief', 'Начальник')");
    // Takes the highest id as that of the user just added, which holds as long as ids grow.
    const int user = db().scalar("SELECT MAX(US_ID) FROM CRM_USERS").toInt();
    for (const char *code : {"АЛЬФА", "ГАММА"}) {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
    }
    // The return value counts the history rows, one for each code passed.
    EXPECT_EQ(WriteMailHistory(db(), tvrx::TSecurityRights::Granted(user, {}), {}, {"АЛЬФА", "ГАММА"}, "Прайс для вас"), 2);
    // The flag is turned into 1 or 0 in the statement, so that the text compared does not depend
    // on how an engine returns a boolean.
    EXPECT_EQ(rowsOf("SELECT CN_PL_N_USER, CN_DESCR, CN_NOTE, CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END, CN_CREATE_US_ID"
                     " FROM CRM_CONTACTS ORDER BY CN_PL_N_USER",
                     {{"t", true}}),
              QStringLiteral("АЛЬФА Отправлен e-mail Прайс для вас 1 %1 | ГАММА Отправлен e-mail Прайс для вас 1 %1").arg(user));
    // Each of the two history rows also gets the sender as its employee.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_USERS WHERE CU_US_ID = :u", {{"u", user}}), "2");
}

// The editor's stores through the procedure: files added and removed with
// the row, a never-stored file's removal (-1) touching nothing, a file that
// cannot be read refusing the whole save, and the delete taking the files.
TEST_P(MailTemplatesTest, SavingAndDeletingATemplateCarryItsFiles)
{
    // Has to come before the first save, because saving and deleting go through the registered
    // procedures.
    srv::installProcedures();
    QTemporaryDir dir;
    // The file's content is its own name. It is closed when f goes out of scope, so the bytes are
    // on disk by the time the path is used.
    const auto file = [&](const char *name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
        return f.fileName();
    };
    FillDemoMailTemplates(db(), 7); // another template's file must stay
    const QString files = "SELECT MF_DESCR, MF_FILENAME FROM CRM_MAIL_TEMPLATE_FILES WHERE MF_MT_ID = :id ORDER BY MF_ID";
    TMailTemplateEdit e;
    e.row.group = "Счета";
    e.row.descr = "Счёт";
    e.row.subject = "Счёт для <<ОРГ_КРАТКО>>";
    e.isPrivate = true;
    e.files = {NewAttachRecord(file("счёт.pdf"), "счёт"), NewAttachRecord(file("акт.pdf"), "акт"),
               NewAttachRecord(file("договор.docx"), "договор")};
    e.attachChanged = true;
    const int id = SaveMailTemplate(db(), e, 7);
    EXPECT_EQ(rowsOf(files, {{"id", id}}), "счёт счёт.pdf | акт акт.pdf | договор договор.docx");
    // isPrivate is stored as the id of the saving user, here 7, and not as a yes or no.
    EXPECT_EQ(rowsOf("SELECT MT_GROUP, MT_SUBJ, MT_PRIVATE FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id", {{"id", id}}),
              "Счета Счёт для <<ОРГ_КРАТКО>> 7");

    TMailTemplateEdit again;
    // A row with an id updates the stored template. The empty group and isPrivate left unset must
    // clear what the first save wrote, which is why the check below expects "нет" and 0.
    again.row = {id, "", "Счёт", "Счёт", "", 0};
    again.files = LoadAttachList(db(), *FindAttachKind("CRM_MAIL_TEMPLATE_FILES"), id);
    ASSERT_EQ(again.files.size(), 3);
    const int otherFile = db().scalar("SELECT MIN(MF_ID) FROM CRM_MAIL_TEMPLATE_FILES WHERE MF_MT_ID <> :id", {{"id", id}}).toInt();
    // Three ids with three outcomes: the stored file акт.pdf goes, -1 matches nothing, and a file
    // of another template must stay. The id is read before removeAt(1) below, since afterwards
    // index 1 would be договор.docx.
    again.removed = {again.files[1].Id, -1, otherFile};
    again.attachChanged = true;
    again.files.removeAt(1);
    EXPECT_EQ(SaveMailTemplate(db(), again, 7), id);
    EXPECT_EQ(rowsOf(files, {{"id", id}}), "счёт счёт.pdf | договор договор.docx");
    EXPECT_EQ(rowsOf("SELECT COALESCE(MT_GROUP, 'нет'), COALESCE(MT_PRIVATE, 0) FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id", {{"id", id}}),
              "нет 0");
    // Счета is no longer among the groups, because its one template has just lost its group.
    EXPECT_EQ(MailTemplateGroups(db()), QStringList({"Личные", "Рассылки"}));

    TMailTemplateEdit gone = again;
    gone.row.descr = "не сохранится";
    gone.files = {NewAttachRecord(file("x.txt"), "x")};
    // The file exists while the record is made and is gone by the time of saving, so the failure
    // happens inside SaveMailTemplate.
    QFile::remove(gone.files[0].SourcePath);
    gone.removed = {};
    EXPECT_THROW(SaveMailTemplate(db(), gone, 7), mrl::Error);
    // The new description came in the same edit as the unreadable file, so finding the old one
    // shows that no part of the edit was stored.
    EXPECT_EQ(rowsOf("SELECT MT_DESCR FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id", {{"id", id}}), "Счёт");
    EXPECT_EQ(rowsOf(files, {{"id", id}}), "счёт счёт.pdf | договор договор.docx");

    DeleteMailTemplate(db(), id, 7);
    // No template row is left and one file remains. That file belongs to the demo template, so it
    // outlived both the removal attempted above and this delete.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id", {{"id", id}}) + " "
                  + rowsOf("SELECT COUNT(*) FROM CRM_MAIL_TEMPLATE_FILES"),
              "0 1");
}

// Runs the TEST_P tests above once per database engine; without an instantiation they would not
// run at all.
MAREL_DB_ENGINES(MailTemplatesTest);

TEST(MailBookmarks, ReadAsUtf8OrWindows1251InEntriesOfThreeLines)
{
    QTemporaryDir dir;
    // Seven lines make two entries of three, document type, name and description; the seventh line
    // does not fill an entry and is dropped.
    const QString text = "Организация\r\nОРГ_ПОЛНОЕ\r\nПолное имя\r\nДоговор\r\nДОГ_НОМЕР\r\nНомер\r\nлишняя строка\r\n";
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"Windows-1251", mrl::codepage::toCp1251(text)},
        {"Unix line ends", QString(text).remove('\r').toUtf8()},
    };
    // The reader gets just a file name, so it has to tell the encoding from the bytes. A mark left
    // in place would show up at the start of the first document type.
    for (const auto &c : cases) {
        QFile f(dir.filePath("bookmarks.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const QList<TFuncRecord> marks = ReadMailBookmarks(f.fileName());
        ASSERT_EQ(marks.size(), 2) << c.what;
        EXPECT_EQ(marks[0].docType + "/" + marks[0].name + "/" + marks[0].descr, "Организация/ОРГ_ПОЛНОЕ/Полное имя") << c.what;
        EXPECT_EQ(marks[1].name, "ДОГ_НОМЕР") << c.what;
    }
    try {
        ReadMailBookmarks(dir.filePath("нет.txt"));
        ADD_FAILURE() << "read";
    } catch (const mrl::Error &e) {
        // The message must name the file, so that the user knows which path could not be read.
        EXPECT_TRUE(e.message().contains(dir.filePath("нет.txt"))) << e.message().toStdString();
    }
}

TEST(Placeholders, NamesAreFilledFromTheLettersDataAndTheRestIsNamed)
{
    auto provider = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"N_USER", mrl::data::FieldType::String, 8}, {"NAME_USER", mrl::data::FieldType::String, 80}});
    // The full name itself contains a marker. Filling ОРГ_ПОЛНОЕ therefore takes a second
    // replacement: first "ООО <<ОРГ_КРАТКО>>", then "ООО ГАСБАЛ".
    provider->addRow({"ГАСБАЛ", "ООО <<ОРГ_КРАТКО>>"});
    mrl::data::DataSet org;
    org.setProvider(provider);
    org.open();
    TPrintSources sources;
    const struct {
        const char *text, *filled, *unmatched;
    } cases[] = {
        {"Для <<ОРГ_КРАТКО>>", "Для ГАСБАЛ", ""},
        {"<<орг_кратко2>>: <<ОРГ_ПОЛНОЕ>>", "ГАСБАЛ: ООО ГАСБАЛ", ""},
        {"<<ОРГ_НЕТ>> и <<ДОГ_НОМЕР>>", "<ОРГ_НЕТ> и <ДОГ_НОМЕР>", "ОРГ_НЕТ ДОГ_НОМЕР"},
        {"без конца <<ОРГ_КРАТКО", "без конца <<ОРГ_КРАТКО", ""},
        {"a >> b << c", "a >> b << c", ""},
    };
    // A name matches in any letter case and with a digit after it, as орг_кратко2 shows. An
    // unmatched one keeps single brackets and is listed in order of appearance, while a marker
    // that is not closed, or closed before it opens, stays as it was and is not listed.
    for (const auto &c : cases) {
        // Declared inside the loop so that names reported for one case do not carry over to the
        // next.
        QStringList unmatched;
        EXPECT_EQ(ReplacePlaceholders(QString::fromUtf8(c.text), {&org}, sources, unmatched), QString::fromUtf8(c.filled)) << c.text;
        EXPECT_EQ(unmatched.join(' '), QString::fromUtf8(c.unmatched)) << c.text;
    }
}

} // namespace
} // namespace crm
