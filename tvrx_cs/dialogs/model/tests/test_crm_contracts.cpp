// The CRM contracts of an organisation: whether the CRM part is there, and
// the editor's writes with their links and refusals on both engines.

#include "tvrx_cs/dialogs/model/CrmContracts.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/crm/DemoCrm.h"
#include "server/documents/CrmDocLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Gives each test two partners, one known currency and a warehouse, and collects the prompts so
// that a test can check both their text and their absence.
class CrmContractsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previous = tvrx::SetEntryPromptHandler([this](const tvrx::TPrompt &p) {
            prompts << p.text;
            return int(tvrx::AnswerOk);
        });
        // The code serves as the name too. Two partners are needed to show that changes to one's
        // contract leave the other's alone.
        for (const char *code : {"ПОКУП", "ДРУГОЙ"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        warehouse = insertWarehouse("Склад");
    }
    void TearDown() override
    {
        // The handler refers to this fixture, so it is taken out before the fixture goes away.
        tvrx::SetEntryPromptHandler(m_previous);
        CompanyDbTest::TearDown();
    }
    // A goods document of the demo kind, with its creation time and user.
    int document(int id)
    {
        // The id is also the second of the creation time, which gives each document a time of its
        // own. Ids must therefore stay below 60, or the time is invalid.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, CREATEDATE, FAMILY) VALUES (:u, 'Р', :s, :d, 'tester')",
                  {{"u", id}, {"s", warehouse}, {"d", QDateTime(QDate(2026, 3, 1), QTime(10, 0, id))}});
        return id;
    }
    // A set of values the store accepts; tests change one of them. The number is a QVariant so
    // that text, integers and a missing value can be passed, and the sum is text on purpose, to be
    // converted on the way in.
    QVariantMap contract(const QVariant &number, const QString &extra = {})
    {
        return {{"DG_NUMBER", number}, {"DG_DOPNUMBER", extra}, {"DG_DATE", QDate(2026, 2, 1)},
                {"DG_SD_VALUE", "Действует"}, {"DG_TD_VALUE", "Поставка"}, {"DG_SUM_RUB", "1500.5"}};
    }
    // Lists the document links in the order they were made, with "-" for a missing extra number.
    QString links() { return rowsOf("SELECT DS_TYPE, DS_DG_NUMBER, COALESCE(DS_DG_DOPNUMBER, '-') FROM CRM_DOGOVOR_SCLDOC ORDER BY DS_ID"); }

    int warehouse = 0;
    QStringList prompts;
    tvrx::TPromptHandler m_previous;
};

// The second argument decides whether the user is told: with false the answer is a silent no, with
// true the same no comes with a prompt. Empty tables count as no CRM part, and so does a lost link
// table, even though a contract exists by then.
TEST_P(CrmContractsTest, TheCrmPartCountsOnlyWithContracts)
{
    EXPECT_FALSE(tvrx::HasCrmContracts(db(), false));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_FALSE(tvrx::HasCrmContracts(db(), true));
    EXPECT_EQ(prompts, QStringList{"У вас не установлена CRM часть."});
    srv::AddCrmContract(db(), {"ПОКУП", 1, "", QDate(2026, 1, 1)});
    EXPECT_TRUE(tvrx::HasCrmContracts(db(), true));
    db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
    prompts.clear();
    EXPECT_FALSE(tvrx::HasCrmContracts(db(), true));
    EXPECT_EQ(prompts, QStringList{"У вас не установлена CRM часть."});
}

// Follows one contract through insert, renumbering and deletion, with a second partner's contract
// of the same number beside it that must come through untouched.
TEST_P(CrmContractsTest, InsertRenumberAndDeleteCarryTheirLinks)
{
    tvrx::TCrmContractStore store(db(), "ПОКУП");
    // Writes need a CRM user to be entered as author, and before the directories exist there is
    // none.
    EXPECT_THROW(store.UserId(), mrl::Error) << "no CRM user yet";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "0");
    const int user = srv::EnsureCrmDirectories(db());
    const QVariantMap fresh = store.NewContractValues();
    EXPECT_EQ(fresh.value("DG_SD_VALUE").toString(), "Действует");
    EXPECT_EQ(fresh.value("DG_TD_VALUE").toString(), "Поставка");

    // The number is passed as text here and as an integer for the other contract below; both are
    // accepted.
    const int id = store.Insert(contract("7", "А"));
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, DG_SUM_RUB, DG_CREATE_US_ID, DG_CORR_US_ID FROM CRM_DOGOVORS WHERE DG_ID = :id",
                     {{"id", id}}),
              QStringLiteral("7 А 1500.5 %1 %1").arg(user));
    // The insert also ties the contract to its partner and enters the partner on the CRM side.
    EXPECT_EQ(rowsOf("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id", {{"id", id}}), "ПОКУП");
    EXPECT_EQ(rowsOf("SELECT PL_N_USER FROM CRM_PARTNER_LINKS"), "ПОКУП");

    // Two documents on this contract, one on another contract of the same number.
    const int other = tvrx::TCrmContractStore(db(), "ДРУГОЙ").Insert(contract(7, "Б"));
    // With true as the last argument the document gets two link rows, of types 1 and 2; with false
    // just the one of type 1. Both linked records counted below thus belong to document 1.
    srv::SaveDocCrmLink(db(), 1, document(1), {"7", "А", {}, {}}, true);
    srv::SaveDocCrmLink(db(), 1, document(2), {"7", "Б", {}, {}}, false);
    EXPECT_EQ(store.LinkedRecords(id), 2);

    store.Update(id, contract(8, "А"));
    // The links hold the number itself, so the renumbering has to rewrite them. Those of 7 А
    // become 8 А, and the one of 7 Б stays, although its number was the same.
    EXPECT_EQ(links(), "1 8 А | 2 8 А | 1 7 Б");
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER FROM CRM_DOGOVORS ORDER BY DG_ID"), "8 | 7");

    // A contract with stages is the CRM's to delete.
    const int stage = srv::AddCrmStage(db(), id, 1, "Э1");
    // A try block instead of EXPECT_THROW, because the message is checked too.
    try {
        store.Remove(id);
        ADD_FAILURE() << "deleted with its stage";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нельзя удалить договор.Попробуйте это сделать в CRM модуле.");
    }
    db().exec("DELETE FROM CRM_STAGE WHERE ST_ID = :s", {{"s", stage}});
    store.Remove(id);
    // Deleting takes the contract's document links with it, and its partner link as checked below.
    EXPECT_EQ(links(), "1 7 Б");
    EXPECT_EQ(rowsOf("SELECT DG_ID FROM CRM_DOGOVORS"), QString::number(other));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id", {{"id", id}}), "0");
}

// Each case spoils one value of an otherwise valid contract and tries it as an insert and as an
// update, so both ways must refuse with the same message.
TEST_P(CrmContractsTest, EachRefusalHasItsMessageAndWritesNothing)
{
    srv::EnsureCrmDirectories(db());
    tvrx::TCrmContractStore store(db(), "ПОКУП");
    const int id = store.Insert(contract(5));
    // Takes number 6, which makes the "pair taken" case clash for the update of contract 5 as
    // well.
    store.Insert(contract(6));
    const struct {
        const char *what;
        const char *column;
        QVariant value;
        const char *message;
    } cases[] = {
        {"number no integer", "DG_NUMBER", "12а", "Номер договора должен быть целым числом: «12а»"},
        {"no number", "DG_NUMBER", QVariant(), "Не указан номер договора"},
        {"pair taken", "DG_NUMBER", 6, "<Номер> и <ДопНомер> должны быть уникальны."},
        {"status unknown", "DG_SD_VALUE", "Черновик", "Поле <Статус> должно быть из справочника!"},
        {"type unknown", "DG_TD_VALUE", "Аренда", "Поле <Тип> должно быть из справочника!"},
        {"currency unknown", "DG_CODVALUT", "XYZ", "Поле <Валюта> должно быть из справочника!"},
        {"no status", "DG_SD_VALUE", " ", "Не указан статус договора"},
        {"no type", "DG_TD_VALUE", "", "Не указан тип договора"},
    };
    // A copy of both tables, compared after all the cases, shows that no refusal left half a write
    // behind.
    const QString before = rowsOf("SELECT * FROM CRM_DOGOVORS") + rowsOf("SELECT * FROM CRM_DOGOVOR_LINKS");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Number 7 is free, so the one column replaced next is the sole reason for a refusal.
        QVariantMap values = contract(7);
        values[QLatin1String(c.column)] = c.value;
        for (const bool insert : {true, false}) {
            try {
                // Insert returns an id and Update nothing; the cast gives both branches of the
                // conditional the same type.
                insert ? void(store.Insert(values)) : store.Update(id, values);
                ADD_FAILURE() << "written";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
    }
    EXPECT_EQ(rowsOf("SELECT * FROM CRM_DOGOVORS") + rowsOf("SELECT * FROM CRM_DOGOVOR_LINKS"), before);
    // The contract's own pair is no clash, and an empty currency is stored as NULL.
    QVariantMap same = contract(5);
    // Empty text would not be found among the currencies, so it has to be turned into NULL before
    // that check.
    same["DG_CODVALUT"] = "";
    const auto currency = [&] {
        return rowsOf("SELECT COALESCE(DG_CODVALUT, 'NULL') FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", id}});
    };
    store.Update(id, same);
    EXPECT_EQ(currency(), "NULL");
    same["DG_CODVALUT"] = "USD";
    store.Update(id, same);
    EXPECT_EQ(currency(), "USD");
}

// The cases run in order on one document and build on each other: both refusals must leave the
// link of the first case readable, and the last case replaces it. No contract 3 Х was made, yet
// the link to it is accepted, unlike one to a missing stage.
TEST_P(CrmContractsTest, DocumentLinksFollowTheirRecordAndRefuseStaleStages)
{
    const int dg = srv::AddCrmContract(db(), {"ПОКУП", 3, "", QDate(2026, 1, 1)});
    const int stage = srv::AddCrmStage(db(), dg, 2, "Э2");
    const int doc = document(11);
    const struct {
        const char *what;
        srv::CrmDocLink link;
        const char *refusal;
        const char *read; // number/extra/stage number afterwards
    } cases[] = {
        {"with its stage", {"3", "", QString::number(stage), {}}, "", "3//2"},
        {"a stage gone from the CRM", {"3", "", "99999", {}}, "Этап договора (идент. 99999) не найден в CRM. Выберите договор заново.",
         "3//2"},
        {"number no integer", {"3б", "", {}, {}}, "Номер договора должен быть числом: «3б»", "3//2"},
        {"without a stage", {"3", "Х", {}, {}}, "", "3/Х/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        try {
            srv::SaveDocCrmLink(db(), 1, doc, c.link, false);
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        // An empty text means that nothing was thrown.
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        const srv::CrmDocLink read = srv::ReadDocCrmLink(db(), 1, doc);
        EXPECT_EQ(read.number + "/" + read.extraNumber + "/" + read.stageNumber, QString::fromUtf8(c.read));
    }
    // Saving again rewrites the document's row instead of adding another.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "1");
    // A record without its creation user gets no row and no error.
    db().exec("UPDATE SCL_NAKL SET FAMILY = NULL WHERE UNICUM_NUM = :u", {{"u", document(12)}});
    // Document 12 was inserted while the parameters of the update above were built, so it exists
    // by now and lacks nothing but its user.
    srv::SaveDocCrmLink(db(), 1, 12, {"3", "", {}, {}}, true);
    EXPECT_TRUE(srv::ReadDocCrmLink(db(), 1, 12).isEmpty());
    srv::DeleteDocCrmLink(db(), 1, doc);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "0");
}

// Runs each TEST_P of this file once per database engine.
MAREL_DB_ENGINES(CrmContractsTest);

} // namespace
