// Where the costs dialog keeps its rows, on both engines: in the
// per-document mode a new document's rows wait under the server's time and
// move to the document's key when it is saved, a saved document reads its
// own rows whatever another new one keeps; with the mode off the
// workstation's ini as before; the save's check speaks only when asked.

#include "tvrx_cs/dialogs/model/AdditionalCosts.h"

#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/documents/AdditionalCosts.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

class DocCostSettingsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        savedFolder = Config().clientFolder;
        Config().clientFolder = folder.path();
        savedFlags = ProgramFlags();
        PendingCostSettingsKey().clear();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.isEmpty() ? AnswerOk : p.buttons.first();
        });
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, CREATEDATE)"
                  " VALUES (7, 7, 'П', :d, :c)",
                  {{"d", QDate(2026, 3, 15)}, {"c", QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7, 42))}});
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        PendingCostSettingsKey().clear();
        ProgramFlags() = savedFlags;
        Config().clientFolder = savedFolder;
        CompanyDbTest::TearDown();
    }
    // The section names of the settings rows: the document's key as "doc",
    // any other as "time" when it reads as a server time key.
    QStringList sections()
    {
        static const QRegularExpression timeKey(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
        QStringList out;
        for (const QString &s : rowsOf("SELECT CF_DESCR FROM SCL_CONFIG WHERE CF_TYPE = 1 ORDER BY CF_DESCR").split(" | ",
                                                                                                                   Qt::SkipEmptyParts))
            out << (s == docKey ? QStringLiteral("doc") : timeKey.match(s).hasMatch() ? QStringLiteral("time") : s);
        return out;
    }

    const int doc = 7;
    const QString docKey = QStringLiteral("2026-03-15 09:05:07.042");
    QTemporaryDir folder;
    QString savedFolder;
    TProgramFlags savedFlags;
    TPromptHandler previous;
    QStringList asked;
};

TEST_P(DocCostSettingsTest, RowsFollowTheDocumentOrTheWorkstation)
{
    struct Case {
        const char *name;
        bool perDocument;
        bool keptForStored; // the dialog opened on the stored document, not on a new one
        bool otherNewAfter; // then a new document keeps rows of its own
        bool quietCheck;
        QStringList sections;
        QString loaded; // row 3's name read for the stored document
        QStringList asked;
    };
    const QString check = QString::fromUtf8(kCheckCostSetupText);
    const Case cases[] = {
        {"a new document's rows move to its key at save", true, false, false, true, {"doc"}, "Пошлина", {}},
        {"a stored document reads its own rows", true, true, true, false, {"doc", "time"}, "Пошлина", {}},
        {"the mode off keeps the workstation's ini", false, false, false, false, {}, "Пошлина", {check}},
        {"the mode off, quiet", false, false, false, true, {}, "Пошлина", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM SCL_CONFIG");
        PendingCostSettingsKey().clear();
        asked.clear();
        ProgramFlags().additionalCosts = c.perDocument;
        TSaveConfig ini = TSaveConfig::Create(DestWorkstation, QStringLiteral("CalcRashod"));
        ini.EraseSection();

        TCostRows rows; // as the dialog opens
        LoadDocCostRows(db(), c.keptForStored ? doc : -1, rows, ini);
        rows.rows[2].name = QStringLiteral("Пошлина");
        rows.rows[2].method = 3;
        SaveDocCostRows(db(), c.keptForStored ? doc : -1, rows, ini);
        EXPECT_EQ(PendingCostSettingsKey().isEmpty(), !c.perDocument);
        // The save of the document.
        CheckAdditionalCostsSetup(db(), doc, c.quietCheck);
        EXPECT_TRUE(PendingCostSettingsKey().isEmpty());
        if (c.otherNewAfter) {
            rows.rows[2].name = QStringLiteral("Чужое");
            SaveDocCostRows(db(), -1, rows, ini);
        }
        EXPECT_EQ(sections(), c.sections);

        TCostRows read;
        LoadDocCostRows(db(), doc, read, ini);
        EXPECT_EQ(read.rows[2].name, c.loaded);
        EXPECT_EQ(read.rows[2].method, 3);
        EXPECT_EQ(read.rows[0].name, "За упаковку");
        // Opening a stored document forgets the rows kept for a new one.
        EXPECT_EQ(PendingCostSettingsKey().isEmpty(), true);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_P(DocCostSettingsTest, KeysAndTheirRenaming)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(srv::ServerTimeKey(db()))
                    .hasMatch());
    EXPECT_EQ(srv::FindDocCostSettings(db(), doc).key, docKey);
    EXPECT_FALSE(srv::FindDocCostSettings(db(), doc).stored);
    EXPECT_TRUE(srv::FindDocCostSettings(db(), doc + 1).key.isEmpty());
    // A key no row has changes nothing.
    EXPECT_FALSE(srv::ChangeDocCostSettingsKey(db(), QStringLiteral("none"), docKey));
    EXPECT_FALSE(srv::FindDocCostSettings(db(), doc).stored);
    // Rows kept under the document's key before are replaced, not doubled.
    WriteSharedConfigRow(db(), docKey, QStringLiteral("Name3=Старое\r\n"));
    WriteSharedConfigRow(db(), QStringLiteral("2026-03-15 09:00:00.000"), QStringLiteral("Name3=Новое\r\n"));
    EXPECT_TRUE(srv::ChangeDocCostSettingsKey(db(), QStringLiteral("2026-03-15 09:00:00.000"), docKey));
    EXPECT_EQ(rowsOf("SELECT CF_DESCR, CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1").trimmed(), docKey + " Name3=Новое");
    EXPECT_TRUE(srv::FindDocCostSettings(db(), doc).stored);
}

MAREL_DB_ENGINES(DocCostSettingsTest);

} // namespace
