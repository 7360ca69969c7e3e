// The mail template procedures bind a private template to the login's own
// CRM user, whatever user id the caller sends, keep another user's private
// template out of his reach, and ask for the templates item.

#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Three people cover the cases: author and other hold item 21, while clerk has a CRM user but no
// item. A refusal over ownership and one over the missing item can therefore be told apart by who
// is calling.
class MailTemplateProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal assertion in the base SetUp returns from that function alone, so its
        // outcome is tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        installLogins();
        srv::EnsureCrmDirectories(db());
        srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
        for (const char *base : {"author", "other", "clerk"}) {
            const QString login = addLogin(QString::fromLatin1(base), QStringLiteral("pw"));
            // The name addLogin returns goes both into CRM_USERS and into the connection, so the
            // tests can speak of people by base name.
            logins.insert(QString::fromLatin1(base), login);
            db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)", {{"l", login}, {"a", true}});
        }
        authorId = userId("author");
        otherId = userId("other");
        // clerk is left out on purpose: his calls must end in the refusal about setting up
        // templates.
        for (int user : {authorId, otherId})
            db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (21, :u)", {{"u", user}});
    }
    int userId(const char *base)
    {
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", logins.value(QString::fromLatin1(base))}}).toInt();
    }
    mrl::db::Database as(const char *base) { return connectAs(logins.value(QString::fromLatin1(base)), QStringLiteral("pw")); }
    // Success gives an empty string and an mrl::Error gives its message, so a test compares with
    // "" to mean allowed. The id is written on success alone; after a refusal the caller's
    // variable keeps its old value.
    static QString call(mrl::db::Database conn, const char *procedure, const mrl::db::Params &p, int *id = nullptr)
    {
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(conn, QString::fromLatin1(procedure), p);
            if (id)
                *id = r.output(QStringLiteral("MT_ID")).toInt();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // MT_PRIVATE holds the owner's user id, not a flag, and a shared template reads 0 whether the
    // column is 0 or NULL. With author as user 1 the two rows come out as "мой 1 | общий 0".
    QString rows() { return rowsOf("SELECT MT_DESCR, COALESCE(MT_PRIVATE, 0) FROM CRM_MAIL_TEMPLATE ORDER BY MT_ID"); }
    QHash<QString, QString> logins;
    int authorId = 0, otherId = 0;
};

TEST_P(MailTemplateProceduresTest, APrivateTemplateIsTheLoginsOwnAndOutOfOtherUsersReach)
{
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    mrl::db::Database author = as("author");
    int own = 0, shared = 0;
    // The caller names another user; the row is still the author's.
    ASSERT_EQ(call(author, "CRM_MAIL_TEMPLATE_SAVE", {{"@MT_ID", 0}, {"@MT_DESCR", "мой"}, {"@MT_PRIVATE", true}, {"@US_ID", otherId}}, &own),
              "");
    ASSERT_EQ(call(author, "CRM_MAIL_TEMPLATE_SAVE", {{"@MT_ID", 0}, {"@MT_DESCR", "общий"}, {"@MT_PRIVATE", false}}, &shared), "");
    const QString stored = QStringLiteral("мой %1 | общий 0").arg(authorId);
    EXPECT_EQ(rows(), stored);

    // The table uses the ids of the two saved templates, so it has to stand after both saves. The
    // last case adds 100 to their sum, which is above either id (1 and 2 give 103), and a template
    // that does not exist gets the same answer as another user's private one.
    const struct {
        const char *login, *procedure;
        mrl::db::Params params;
        const char *refusal; // empty: allowed
    } cases[] = {
        {"other", "CRM_MAIL_TEMPLATE_SAVE", {{"@MT_ID", own}, {"@MT_DESCR", "взял"}, {"@MT_PRIVATE", true}}, "не найден"},
        {"other", "CRM_MAIL_TEMPLATE_DELETE", {{"@MT_ID", own}}, "не найден"},
        {"clerk", "CRM_MAIL_TEMPLATE_SAVE", {{"@MT_ID", 0}, {"@MT_DESCR", "без права"}}, "запрещена настройка шаблонов писем"},
        {"clerk", "CRM_MAIL_TEMPLATE_DELETE", {{"@MT_ID", shared}}, "запрещена настройка шаблонов писем"},
        {"other", "CRM_MAIL_TEMPLATE_DELETE", {{"@MT_ID", own + shared + 100}}, "не найден"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.procedure);
        const QString refusal = call(as(c.login), c.procedure, c.params);
        // The expected text need only be part of the message, but the rows must match in full
        // after every refusal.
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        EXPECT_EQ(rows(), stored);
    }
    // A shared template is everyone's to change; making it private makes it the changer's.
    mrl::db::Database other = as("other");
    // No user id is sent here; the owner comes from the login, so MT_PRIVATE goes from 0 to
    // other's id.
    EXPECT_EQ(call(other, "CRM_MAIL_TEMPLATE_SAVE", {{"@MT_ID", shared}, {"@MT_DESCR", "забрал"}, {"@MT_PRIVATE", true}}), "");
    EXPECT_EQ(rows(), QStringLiteral("мой %1 | забрал %2").arg(authorId).arg(otherId));
    // The author created this row, yet it is now not found for him: reach depends on the present
    // owner, not on who inserted it.
    EXPECT_TRUE(call(author, "CRM_MAIL_TEMPLATE_DELETE", {{"@MT_ID", shared}}).contains("не найден"));
    EXPECT_EQ(call(author, "CRM_MAIL_TEMPLATE_DELETE", {{"@MT_ID", own}}), "");
    EXPECT_EQ(rows(), QStringLiteral("забрал %1").arg(otherId));
}

MAREL_DB_ENGINES(MailTemplateProceduresTest);

} // namespace
