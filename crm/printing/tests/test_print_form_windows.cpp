// Printing through the catalogue as a session does it, and the catalogue's
// settings window: the demo card filled and opened, a contract's own
// organisation put back after a print that fails too, a new form's type
// and file, a taken file name refused with the row kept, the current mark.

#include "crm/printing/PrintFormWindows.h"

#include "crm/printing/model/DemoPrintForms.h"
#include "crm/printing/model/PrintQueries.h"
#include "crm/printing/model/WordTemplate.h"

#include "client/CrmRoutines.h"
#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/office/ZipFolder.h"
#include "server/crm/DemoCrm.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "crm/shell/tests/CrmWindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Gives an empty array when the package has no main document, so a check for some text fails
// instead of crashing.
QByteArray DocumentOf(const QString &docx)
{
    for (const auto &[name, bytes] : mrl::office::ReadPackage(docx, kMaxTemplateBytes, kMaxTemplateBytes, kMaxTemplateBytes))
        if (name == "word/document.xml")
            return bytes;
    return {};
}

// The document's text without its markup (entities left as written).
QString TextOf(const QString &docx)
{
    // Dropping the tags joins text that is split over several runs, so a phrase can be found as a
    // whole. Expected strings must still be written with entities, such as "Газ &amp; Балт".
    return QString::fromUtf8(DocumentOf(docx)).remove(QRegularExpression("<[^>]*>"));
}

// Runs once for each database engine listed by the macro at the end. Each test starts with the
// demo templates and forms, two partners and an open session whose own organisation is "МЫ".
class PrintFormWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // A skip in the base class only leaves the base's SetUp(). Without this check the lines
        // below would go on without a database.
        if (IsSkipped())
            return;
        // Qt takes the user's data folder from this variable, so it has to be set before
        // GetTemplatesDir() is asked for its path.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        templates = tvrx::GetTemplatesDir();
        // Starts from an empty folder, so templates made or removed by an earlier test can't
        // affect this one.
        QDir(templates).removeRecursively();
        PackDemoTemplates(marel::testing::BuildTreePath(MAREL_DEMO_CRM_DIR), templates);
        addCrmUsers();
        FillDemoPrintForms(db());
        for (const auto &[code, name] : {std::pair{"ГАСБАЛ", "ООО \"Газ & Балт\""}, {"МЫ", "ЗАО Мы"}})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, PST_B_USER) VALUES (:c, :n, 'К', '6027')",
                      {{"c", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}});
        openSession("CRM_chief");
        tvrx::TIniStorage(session->Store(), "Common").WriteString("CurOrgName", "МЫ");
        // The previous opener is kept for TearDown(). The new one holds a pointer to this fixture,
        // so it must not stay installed after the test.
        opener = SetDocumentOpener([this](const QString &p) { opened << p; });
        // The choice among two contract forms: the first row, "Выбрать".
        onModal = [](QDialog &) { return int(QDialog::Accepted); };
        catchDialogs();
        answerFor = AgreeToAll;
        catchMessages();
    }
    void TearDown() override
    {
        // After a skip neither member was set. The opener would be replaced by an empty one, and
        // QDir takes an empty path as the current directory, which would then be deleted.
        if (!IsSkipped()) {
            SetDocumentOpener(opener);
            QDir(templates).removeRecursively();
        }
        CrmWindowTest::TearDown();
    }
    // The "?" is the fallback, so a setting that was lost can be told from one that holds an empty
    // name.
    QString ownOrg() { return tvrx::TIniStorage(session->Store(), "Common").ReadString("CurOrgName", "?"); }

    QString templates;
    QStringList opened;
    TDocumentOpener opener;
};

TEST_P(PrintFormWindowsTest, TheCardIsFilledOpenedAndTheOwnOrganisationPutBack)
{
    auto org = OpenOrganizPrintQuery(*session, "ГАСБАЛ");
    ASSERT_TRUE(PrintCrmRecord(*session, TPrintFormKind::Organization, {org.get()}));
    ASSERT_EQ(opened.size(), 1);
    const QString card = QString::fromUtf8(DocumentOf(opened[0]));
    // The raw XML is searched here, so the quotes and the ampersand have to appear as entities.
    EXPECT_TRUE(card.contains("ООО &quot;Газ &amp; Балт&quot;")) << "the organisation";
    EXPECT_TRUE(card.contains("Покупатель")) << "its type's name";
    EXPECT_TRUE(card.contains("ЗАО Мы")) << "the own organisation";
    // The angle brackets on both sides show that 45 is the whole text of its element, not a part
    // of a longer number.
    EXPECT_TRUE(card.contains(">45<")) << "=ВЫЧИСЛИТЬ(30+15;0)";
    EXPECT_FALSE(card.contains("=ВЫЧИСЛИТЬ(")) << "functions replaced";
    EXPECT_EQ(told, QStringList()) << "every name of the demo card is filled";

    // A contract prints with its own organisation as the current one, and
    // the user's comes back also when the print fails.
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('Поставка')");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('Новый')");
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_TD_VALUE, DG_SD_VALUE, DG_MYORG_N_USER)"
              " VALUES (7, 'А', 'Поставка', 'Новый', 'ГАСБАЛ')");
    auto contract = OpenContractQuery(db(), db().scalar("SELECT MAX(DG_ID) FROM CRM_DOGOVORS").toString());
    EXPECT_TRUE(PrintCrmRecord(*session, TPrintFormKind::Contract, {org.get(), contract.get()}, nullptr, "ГАСБАЛ"));
    // Two contract forms exist, so the choice is asked exactly once. Printing the card above asked
    // nothing, or the list would be longer.
    EXPECT_EQ(dialogs, QStringList{"Выберите форму печати"});
    // The session's own organisation is "МЫ", so without the name passed in, "ЗАО Мы" would stand
    // here. The text is searched without tags because the phrase may be split over runs.
    EXPECT_TRUE(TextOf(opened.back()).contains("Газ &amp; Балт&quot;, действующее"))
        << "the contract's own organisation filled the sender's names";
    EXPECT_EQ(ownOrg(), "МЫ");
    // Both files go, so the print fails whichever of the two forms is chosen.
    QFile::remove(templates + "contract.docx");
    QFile::remove(templates + "contract_short.docx");
    told.clear();
    EXPECT_FALSE(PrintCrmRecord(*session, TPrintFormKind::Contract, {org.get(), contract.get()}, nullptr, "ГАСБАЛ"));
    // The print failed after the other organisation had been asked for, and the user's own must
    // still be back in the settings.
    EXPECT_EQ(ownOrg(), "МЫ");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Не могу найти файл \"" + templates)) << told[0].toStdString();
}

TEST_P(PrintFormWindowsTest, TheSettingsWindowKeepsBareNamesTypesAndOneCurrentForm)
{
    TfPrintFormConfig window(*session);
    window.SetTypeFilter("Этап");
    EXPECT_EQ(window.Data()->recordCount(), 1);
    window.AddForm();
    // The new row takes its type from the filter set above.
    EXPECT_EQ(window.Data()->fieldByName("PF_TYPE_DOCUM").asString(), "Этап");
    // The path points into another folder. Only the bare name may be stored, and the file itself
    // must turn up in the templates folder.
    window.SetFileName(dir.filePath("elsewhere/новая.docx"));
    window.Data()->fieldByName("PF_DESCR").setValue("Новый этап");
    window.Data()->post();
    EXPECT_EQ(rowsOf("SELECT PF_FILE_NAME FROM CRM_PRINT_FORM WHERE PF_DESCR = 'Новый этап'"), "новая.docx");
    EXPECT_TRUE(QFile::exists(templates + "новая.docx")) << "made from empty.docx";

    // The same file again for the kind: refused, the row kept in editing.
    window.AddForm();
    window.SetFileName("stage.docx");
    try {
        window.Data()->post();
        ADD_FAILURE() << "saved";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Поле < Файл формы > должна содержать уникальное значение.");
    }
    EXPECT_TRUE(window.Data()->isEditing());
    // The refused row is still being edited, so it has to be given up before the cursor can move
    // to another one.
    window.Data()->cancel();

    window.Data()->locate("PF_FILE_NAME", "новая.docx");
    window.MakeCurrentActive();
    // The query takes all current forms of the kind, so a single name in the answer also proves
    // that the form marked before has lost its mark. The value is bound, not written out, because
    // the engines spell booleans differently.
    EXPECT_EQ(rowsOf("SELECT PF_FILE_NAME FROM CRM_PRINT_FORM WHERE PF_TYPE_DOCUM = 'Этап' AND PF_CURRENT = :on", {{"on", true}}),
              "новая.docx");
    EXPECT_EQ(window.Data()->fieldByName("PF_FILE_NAME").asString(), "новая.docx") << "the cursor stays on the row";

    window.SetTypeFilter("Все типы");
    // Ten includes the form saved above but not the one cancelled.
    EXPECT_EQ(window.Data()->recordCount(), 10);
    const QString report = window.CheckListedTemplates();
    EXPECT_TRUE(report.startsWith("Во всех отобранных печатных формах")) << report.toStdString();
    // The same window is asked again without reloading, so the check has to look at the files at
    // the time of the call.
    QFile::remove(templates + "goods.docx");
    EXPECT_TRUE(window.CheckListedTemplates().contains("goods.docx:\n  Не могу найти файл"));
}

MAREL_DB_ENGINES(PrintFormWindowsTest);

} // namespace
} // namespace crm
