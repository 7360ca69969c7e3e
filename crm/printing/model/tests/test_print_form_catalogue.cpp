// The print-form catalogue on both engines: one form taken at once,
// several offered, none told, the current mark, bare file names only, the
// empty template a new form starts from; and the demo's templates, which
// every bookmark group and function must be known in.

#include "crm/printing/model/DemoPrintForms.h"
#include "crm/printing/model/PrintBookmarks.h"
#include "crm/printing/model/PrintFormCatalogue.h"
#include "crm/printing/model/TemplateFunctions.h"
#include "crm/printing/model/WordTemplate.h"

#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Runs the catalogue against the demo forms with the user's part played by callbacks. They record
// what was told and offered, and choose returns the preset answer as an index into the rows
// offered, -1 standing for a refusal. The callbacks hold the fixture's this pointer, so a test
// steers them by changing the members.
class PrintFormCatalogueTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        FillDemoPrintForms(db());
        ui.inform = [this](const QString &m) { told << m; };
        ui.choose = [this](const QList<TPrintFormRow> &rows) {
            for (const TPrintFormRow &r : rows)
                offered << r.file;
            return answer;
        };
    }
    TPrintFormUi ui;
    QStringList told, offered;
    int answer = 1;
};

TEST_P(PrintFormCatalogueTest, OneFormIsTakenSeveralAreOfferedNoneIsTold)
{
    // A stage has one form, so it is taken without asking and the answer plays no part. A contract
    // has two: answer 1 picks the second, contract_short.docx, and -1 gives false with an empty
    // file name. An event has none, so nothing is offered and the message is told.
    const struct {
        TPrintFormKind kind;
        int answer;
        bool ok;
        const char *file;
        const char *offered;
        const char *told;
    } cases[] = {
        {TPrintFormKind::Stage, 1, true, "stage.docx", "", ""},
        {TPrintFormKind::Contract, 1, true, "contract_short.docx", "contract.docx contract_short.docx", ""},
        {TPrintFormKind::Contract, -1, false, "", "contract.docx contract_short.docx", ""},
        {TPrintFormKind::Event, 0, false, "", "", "Не настроена форма печати."},
    };
    for (const auto &c : cases) {
        // The callbacks only append, so without clearing, each case would also see the records of
        // the ones before it.
        told.clear();
        offered.clear();
        answer = c.answer;
        QString file;
        EXPECT_EQ(GetPrintFormFile(db(), c.kind, ui, file), c.ok) << PrintFormKindText(c.kind).toStdString();
        EXPECT_EQ(file, QString::fromUtf8(c.file));
        EXPECT_EQ(offered.join(' '), QString::fromUtf8(c.offered));
        EXPECT_EQ(told.join(' '), QString::fromUtf8(c.told));
    }
}

TEST_P(PrintFormCatalogueTest, TheCurrentMarkMovesWithinItsKindAndOffersStayAll)
{
    // The CASE turns the flag into 1 or 0, so one expected text serves whatever way an engine
    // prints a boolean.
    const auto marks = [this] {
        return rowsOf("SELECT PF_FILE_NAME, CASE WHEN PF_CURRENT = :on THEN 1 ELSE 0 END FROM CRM_PRINT_FORM"
                      " WHERE PF_TYPE_DOCUM IN ('Договор', 'Этап') ORDER BY PF_FILE_NAME",
                      {{"on", true}});
    };
    EXPECT_EQ(marks(), "contract.docx 1 | contract_short.docx 0 | stage.docx 1");
    const int shortForm = db().scalar("SELECT PF_ID FROM CRM_PRINT_FORM WHERE PF_FILE_NAME = 'contract_short.docx'").toInt();
    // The mark leaves contract.docx, while stage.docx keeps its own: each kind has a separate
    // current form.
    MakePrintFormCurrent(db(), shortForm);
    EXPECT_EQ(marks(), "contract.docx 0 | contract_short.docx 1 | stage.docx 1");
    // Doing it a second time must change nothing; code that flipped the mark would fail here.
    MakePrintFormCurrent(db(), shortForm);
    EXPECT_EQ(marks(), "contract.docx 0 | contract_short.docx 1 | stage.docx 1");
    QString file;
    answer = 0;
    EXPECT_TRUE(GetPrintFormFile(db(), TPrintFormKind::Contract, ui, file));
    EXPECT_EQ(offered.size(), 2) << "the current form is offered with the others";
}

TEST_P(PrintFormCatalogueTest, ARowNamingAFileOutsideTheTemplatesFolderPrintsNothing)
{
    // The name is written straight into the table, so the refusal has to come from the lookup. The
    // only stage form is the one refused, hence no offer, an empty file name and a single message
    // that quotes the bad name.
    db().exec("UPDATE CRM_PRINT_FORM SET PF_FILE_NAME = '../x.docx' WHERE PF_TYPE_DOCUM = 'Этап'");
    QString file;
    EXPECT_FALSE(GetPrintFormFile(db(), TPrintFormKind::Stage, ui, file));
    EXPECT_EQ(file, "");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("../x.docx")) << told[0].toStdString();
}

TEST(PrintFormFile, OnlyBareNamesAndANewOneStartsFromTheEmptyTemplate)
{
    // The refusal is a text, and an empty one means the name is accepted. Blank names, folders,
    // backslashes, a drive prefix and a leading dot are all refused, whatever platform the test
    // runs on.
    for (const char *bad : {"", " ", "../x.docx", "/tmp/x.docx", "sub/x.docx", "..\\x.docx", "C:x.docx", "..", ".hidden.docx"})
        EXPECT_FALSE(PrintFormFileRefusal(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char *good : {"org_card.docx", "Договор поставки.docx", "form.dot"})
        EXPECT_EQ(PrintFormFileRefusal(QString::fromUtf8(good)), "") << good;

    // Three situations follow in order: no empty.docx, so nothing is made; a missing file, which
    // gets the bytes of empty.docx; and an existing file, which keeps its own bytes.
    QTemporaryDir dir;
    PreparePrintFormFile(dir.path(), "new.docx");
    EXPECT_FALSE(QFile::exists(dir.filePath("new.docx"))) << "without empty.docx nothing is made";
    QFile empty(dir.filePath("empty.docx"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("empty");
    // Closing flushes the buffered bytes to disk; the copy made below could otherwise miss them.
    empty.close();
    QFile own(dir.filePath("own.docx"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    PreparePrintFormFile(dir.path(), "new.docx");
    PreparePrintFormFile(dir.path(), "own.docx");
    for (const auto &[name, bytes] : {std::pair{"new.docx", "empty"}, {"own.docx", "mine"}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), QByteArray(bytes)) << name;
    }
    // A name leading out of the folder raises an error instead of being passed over, and no file
    // may appear beside the temporary folder.
    EXPECT_THROW(PreparePrintFormFile(dir.path(), "../escape.docx"), mrl::Error);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../escape.docx")));
}

TEST(DemoTemplates, EveryBookmarkGroupAndFunctionIsUsedAndKnown)
{
    QTemporaryDir dir;
    const QString source = marel::testing::BuildTreePath(MAREL_DEMO_CRM_DIR);
    const QStringList written = PackDemoTemplates(source, dir.path());
    EXPECT_TRUE(written.contains(dir.filePath("empty.docx")));
    EXPECT_TRUE(written.contains(dir.filePath("bookmarks.txt")));
    EXPECT_TRUE(PackDemoTemplates(source, dir.path()).isEmpty()) << "files there are kept";
    QSet<QString> prefixes, functions;
    for (const QString &docx : QDir(dir.path()).entryList({"*.docx"})) {
        EXPECT_EQ(CheckWordTemplate(dir.filePath(docx)), QStringList()) << docx.toStdString();
        // The packed file goes through the template check, while names are gathered from the XML
        // source with the same base name, which can be searched as plain text.
        QFile xml(QDir(source).filePath(QFileInfo(docx).completeBaseName() + ".xml"));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(xml.readAll());
        // Captures the name up to and including its first underscore, so "ДОГ_НОМЕР" would give
        // "ДОГ_". Names without an underscore, or starting with one, do not match.
        for (const QRegularExpressionMatch &m : QRegularExpression("w:name=\"([^_\"]+_)").globalMatch(text))
            prefixes << m.captured(1);
        for (const QString &f : TemplateFunctionNames())
            if (text.contains(f))
                functions << f;
    }
    // Comparing whole sets fails both when a listed group is no longer used and when a template
    // brings in a new one.
    EXPECT_EQ(prefixes, (QSet<QString>{"ОРГ_", "МОЯОРГ_", "ДОГ_", "КНТ_", "ИСТ_", "ЭТАП_", "ОПЛ_", "ТВР_", "КТЛ_"}));
    // Comparing sizes is enough, because the set is filled only from TemplateFunctionNames.
    EXPECT_EQ(functions.size(), TemplateFunctionNames().size());
}

MAREL_DB_ENGINES(PrintFormCatalogueTest);

} // namespace
} // namespace crm
