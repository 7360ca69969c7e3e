// MarelCRM's stage data set: a post writes the stage and its attachment
// changes in one transaction or nothing, an edit leaves the contract and
// the creation columns alone, a delete takes the detail rows along or
// nothing, and the server refuses another user's stage whatever rights the
// workstation claims.

#include "crm/records/model/StageRecords.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/ContractWriter.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// The stage rows with contract and partner columns joined in for display. The :dg mark is replaced
// as text by sql() and is not bound as a parameter.
const char *const kStageSql = "SELECT S.*, D.DG_NUMBER, D.DG_DOPNUMBER, P.N_USER, P.NAME_USER FROM CRM_STAGE S"
                         " JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                         " JOIN _PARTNER P ON P.N_USER = L.DL_PL_N_USER WHERE S.ST_DG_ID = :dg ORDER BY S.ST_ID";

// Fixture with one contract and a temporary directory for attachment files. The tests act through
// TQueryStage and compare the strings made by stages() and files(), which show the stored rows
// including the content of each attachment.
class StageRecordsTest : public testing::CrmModelTest {
protected:
    void SetUp() override
    {
        CrmModelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 2, 1)});
    }
    // TQueryStage is given a finished statement, so the contract id is written into it here.
    QString sql() const { return QString::fromUtf8(kStageSql).replace(QLatin1String(":dg"), QString::number(dg)); }
    // Makes a file and returns its path. The file is closed when f goes out of scope, so its bytes
    // are written before the caller uses the path. A second call with the same name overwrites the
    // first file.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.path() + u'/' + QString::fromUtf8(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Posts and returns the refusal, or an empty string when the row was taken.
    static QString post(TQueryStage &q)
    {
        try {
            q.post();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    QString stages() { return rowsOf("SELECT ST_ID, ST_DG_ID, ST_DESCR, COALESCE(ST_CODVALUT, '-') FROM CRM_STAGE ORDER BY ST_ID"); }
    QString files() { return rowsOf("SELECT SF_ST_ID, SF_DESCR, SF_FILENAME, SF_FILE FROM CRM_STAGE_FILES ORDER BY SF_ID"); }
    // Deleted with its content when the fixture goes, so files do not pass from one test to the
    // next.
    QTemporaryDir dir;
    int dg = 0;
};

TEST_P(StageRecordsTest, APostWritesTheStageAndItsAttachmentsTogetherOrNothing)
{
    TQueryStage q(db(), rights, sql(), QStringLiteral("USD"));
    q.open();
    EXPECT_EQ(q.fieldByName("ST_SUM_RUB").displayLabel(), "Сум(руб)");
    EXPECT_FALSE(q.fieldByName("ST_DG_ID").isVisible());
    q.append();
    EXPECT_EQ(q.fieldByName("ST_DATE_BEGIN").asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName("ST_CREATE_US_ID").asInteger(), user);
    EXPECT_EQ(q.fieldByName("ST_CODVALUT").asString(), "USD");
    // The contract has no default in a new row; the caller has to set it before the post.
    q.fieldByName("ST_DG_ID").setValue(dg);
    q.fieldByName("ST_DESCR").setValue(QStringLiteral("Поставка"));
    // The attachment changes are handed over before the post and written with it: first the files
    // to add, then the ids to remove.
    q.SetAttachChanges({NewAttachRecord(file("план.txt", "plan"), QStringLiteral("План"))}, {}, true);
    ASSERT_EQ(post(q), "");
    // The new id can be read from the data set right after the post, without opening it again.
    const int st = q.fieldByName("ST_ID").asInteger();
    EXPECT_EQ(stages(), QStringLiteral("%1 %2 Поставка USD").arg(st).arg(dg));
    EXPECT_EQ(files(), QStringLiteral("%1 План план.txt plan").arg(st));
    const int planId = rowsOf("SELECT SF_ID FROM CRM_STAGE_FILES").toInt();

    // Each refused edit leaves stage and attachments as they were, and its
    // pending changes are forgotten.
    const struct {
        // A null refusal marks the case whose message contains the file's path, which is known
        // only inside the loop.
        const char *what;
        const char *currency;
        bool fileThere;
        const char *refusal;
    } refused[] = {
        {"a currency the directory lacks", "EUR", true,
         "Поле < Код валюты > должно содержать значение существующее в справочнике."},
        {"an attachment whose file is gone", "USD", false, nullptr},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        const QString before = stages() + " / " + files();
        q.edit();
        q.fieldByName("ST_CODVALUT").setValue(QString::fromUtf8(c.currency));
        const QString added = c.fileThere ? file("акт.txt", "act") : dir.path() + QStringLiteral("/нет.txt");
        // Each refused post would also remove the plan, so the comparison below covers an undone
        // deletion as well as an undone insert.
        q.SetAttachChanges({NewAttachRecord(added, QStringLiteral("Акт"))}, {planId}, true);
        const QString refusal = post(q);
        if (c.refusal)
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        else
            EXPECT_EQ(refusal, QStringLiteral("Файл < %1 > не найден.").arg(added));
        EXPECT_EQ(stages() + " / " + files(), before);
        // Leaves the edit state that the refused post kept, so the next edit starts from the
        // stored row.
        q.cancel();
    }
    // An edit with an empty currency and no attachment change: NULL stored,
    // the plan kept, contract and creator untouched.
    db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", user}});
    // SetAttachChanges() is not called for this edit. If the changes of the refused posts were
    // still pending, the plan would now be removed and files() would differ.
    q.edit();
    q.fieldByName("ST_CODVALUT").setValue(QString());
    // A contract id that must be ignored: the post succeeds and stages() still shows dg.
    q.fieldByName("ST_DG_ID").setValue(dg + 1000);
    q.fieldByName("ST_DESCR").setValue(QStringLiteral("Вторая поставка"));
    ASSERT_EQ(post(q), "");
    EXPECT_EQ(stages(), QStringLiteral("%1 %2 Вторая поставка -").arg(st).arg(dg));
    EXPECT_EQ(files(), QStringLiteral("%1 План план.txt plan").arg(st));
    EXPECT_EQ(rowsOf("SELECT ST_CREATE_US_ID FROM CRM_STAGE"), QString::number(user));
    // The plan swapped for the act, by the editor's lists alone.
    q.edit();
    q.SetAttachChanges({NewAttachRecord(file("акт.txt", "act"), QStringLiteral("Акт"))}, {planId}, true);
    ASSERT_EQ(post(q), "");
    EXPECT_EQ(files(), QStringLiteral("%1 Акт акт.txt act").arg(st));
}

TEST_P(StageRecordsTest, ADeleteTakesTheDetailRowsAlongOrNothingWhileAContactUsesTheStage)
{
    const int st = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
    const mrl::db::Params s{{"s", st}};
    // The stage is made the test user's own, because the server refuses changes to stages of other
    // users.
    db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", user}});
    db().exec("INSERT INTO CRM_STAGE_FILES (SF_ST_ID, SF_FILENAME) VALUES (:s, 'a.txt')", s);
    db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Звонок')", s);
    db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_SUM_RUB) VALUES (:s, 100)", s);
    srv::AddCrmGoods(db(), st, srv::EnsureCrmProduct(db(), "А-1", "Товар", 10), 2, 10, false);
    // The contact is what blocks the deletion; the other detail rows written above are expected to
    // go with the stage.
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_ST_ID, CN_HISTORY) VALUES ('A1', :s, :h)", {{"s", st}, {"h", true}});
    // One number per table. The contract is counted too, to show that the deletion stops at the
    // stage.
    const auto counts = [&] {
        return rowsOf("SELECT (SELECT COUNT(*) FROM CRM_STAGE), (SELECT COUNT(*) FROM CRM_STAGE_FILES), (SELECT COUNT(*) FROM CRM_EVENTS),"
                      " (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_TVR), (SELECT COUNT(*) FROM CRM_DOGOVORS)");
    };
    TQueryStage q(db(), rights, sql());
    q.open();
    try {
        q.deleteRecord();
        ADD_FAILURE() << "a stage a contact uses was deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), srv::StageInUseText());
    }
    EXPECT_EQ(counts(), "1 1 1 1 1 1");
    db().exec("DELETE FROM CRM_CONTACTS");
    // The refusal leaves the data set on the same row, so the deletion can simply be repeated once
    // the contact is gone.
    q.deleteRecord();
    EXPECT_EQ(counts(), "0 0 0 0 0 1");
}

TEST_P(StageRecordsTest, AQuestionAfterTheCommitIsAskedOnlyWhenWantedAndAFailingOneKeepsOneStage)
{
    TQueryStage q(db(), rights, sql());
    q.open();
    q.append();
    q.fieldByName("ST_DG_ID").setValue(dg);
    int asked = 0;
    // The question runs after the stage is stored. Its error comes back as the return value and is
    // not thrown, and the stage stays saved.
    const QString why = q.PostAndAsk([&] {
        asked = q.fieldByName("ST_ID").asInteger();
        throw mrl::Error(QStringLiteral("Карточка организации занята."));
    });
    EXPECT_EQ(why, "Карточка организации занята.");
    EXPECT_GT(asked, 0) << "the question sees the saved row";
    // With the question switched off the post goes through alone. The function passed below would
    // throw, so the empty result proves that it was not called.
    q.AskAfterSave = false;
    q.edit();
    q.fieldByName("ST_DESCR").setValue(QStringLiteral("Снова"));
    EXPECT_EQ(q.PostAndAsk([] { throw mrl::Error(QStringLiteral("спросили")); }), "");
    // The failed question left the saved row ready for editing: the second post changed it and did
    // not insert another one.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MAX(ST_DESCR) FROM CRM_STAGE"), "1 Снова");
}

TEST_P(StageRecordsTest, TheServerRefusesAnotherUsersStageWhateverRightsTheWorkstationClaims)
{
    // On PostgreSQL the seller's plain login needs the procedure server to write, so without one
    // this case cannot be tried.
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    installLogins();
    srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
    const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-s"));
    // The login needs its own CRM user, whose id then goes into the rights below.
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)", {{"l", seller}, {"a", true}});
    const int sellerId = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", seller}}).toInt();
    srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"), QStringLiteral("Чужой"));
    // The stage belongs to the test user, not to the seller who is about to change it.
    db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", user}});
    // The rights object is built here on the client side and grants items 7 and 8, so the refusals
    // below have to come from the server behind the seller's connection.
    TQueryStage q(connectAs(seller, QStringLiteral("pw-s")), tvrx::TSecurityRights::Granted(sellerId, {{7, {}}, {8, {}}}), sql());
    q.open();
    const QString before = stages();
    q.edit();
    q.fieldByName("ST_DESCR").setValue(QStringLiteral("Мой"));
    EXPECT_EQ(post(q), "Вам запрещена коррекция записей других пользователей.");
    // The edit has to be dropped before the deletion is tried on the same row.
    q.cancel();
    EXPECT_THROW(q.deleteRecord(), mrl::Error);
    // Read through the fixture's own connection, so it shows what is stored and not what the
    // seller's data set holds.
    EXPECT_EQ(stages(), before);
}

MAREL_DB_ENGINES(StageRecordsTest);

} // namespace
} // namespace crm
