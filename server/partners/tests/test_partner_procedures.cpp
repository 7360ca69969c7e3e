// Saving, re-coding and deleting counterparties: the code moves into every
// document, price and discount in one transaction, and the guards of the
// CRM side, the customer groups and the payer rows leave everything as it
// was when they refuse.

#include "server/crm/DemoCrm.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerProcedures.h"
#include "server/partners/PayerRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using mrl::db::Params;

// Each test seeds one organisation code into the tables that can name it, calls a stored procedure
// through the registry, and then reads the tables back to see which code they hold. The seeding
// helpers write plain SQL, so the state before a call does not depend on the procedures, apart
// from the organisation row itself, which goes through MRL_PARTNER_SAVE. Seed the organisation
// first, then the documents, then the CRM rows, and take the snapshot of columns before the call.
// Refusals arrive as exceptions or as a return value, and the same reads then prove that nothing
// moved. The tests are parameterised and run once per database engine.
class PartnerProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class opens the company database that db() hands out, so it has to run before
        // anything here.
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function. Without this check the set-up
        // would go on without a usable database.
        if (IsSkipped())
            return;
        srv::installProcedures();
    }

    // Returns the code as the procedure stored it, which may differ from the one passed: "новый"
    // comes back as "НОВЫЙ", and a numeric code is chosen by the procedure itself.
    QString save(const Params &params)
    {
        return mrl::db::callProcedure(db(), QStringLiteral("MRL_PARTNER_SAVE"), params).output(QStringLiteral("N_USER")).toString();
    }
    // An empty @OLD_N_USER asks for a new row. A code that is already taken therefore throws here
    // instead of overwriting the organisation.
    void insertPartner(const QString &code)
    {
        save({{"@OLD_N_USER", QString()}, {"@N_USER", code}, {"@NAME_USER", QStringLiteral("ООО ") + code}});
    }
    qint64 count(const QString &sql, const Params &params = {}) { return db().scalar(sql, params).toLongLong(); }

    // One row naming Code in every table that keeps a counterparty code.
    void referEverywhere(const QString &code)
    {
        // The keys 1, 10 and 20 are fixed, so a test calls this once. A later round re-points the
        // existing rows with UPDATE instead of seeding again.
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Склад')");
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, BRIEFORG) VALUES (10, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ORG_PREDM) VALUES (10, 'A1', :c)", {{"c", code}});
        // One payment row carries the code in two columns. That is why eight tables give nine
        // references: six in documents, then one each in SCL_PRIC, SCL_SKID and SCL_SKART.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ORG_PREDM, MY_ORG) VALUES (20, :c, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, ORG_PREDM) VALUES (20, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_ADDP (UNICUM_PLT, SOKR_ORG) VALUES (20, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER) VALUES ('A1', 1, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_SKID (POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA, SKIDKA, SALER)"
                  " VALUES ('', '', '', '', '', '', '', 0, -5, :c)",
                  {{"c", code}});
        db().exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SUMMA, SKIDKA, SALER) VALUES ('A1', '', 0, -7, :c)",
                  {{"c", code}});
    }
    // How many rows of the re-pointed columns hold Code.
    qint64 references(const QString &code, bool documents = true)
    {
        qint64 n = 0;
        // Each entry is a "TABLE.COLUMN" text, split at the dot. Names cannot be bound as
        // parameters and go in through arg(), while the code itself is bound. A row that holds the
        // code in two listed columns counts twice.
        for (const QString &r : srv::PartnerCodeReferences(db(), documents))
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(r.section('.', 0, 0), r.section('.', 1, 1)),
                       {{"c", code}});
        return n;
    }
    // One row naming Code in every CRM, payer and supplier-order column, and a
    // machinery link of a contact that happens to carry the same text.
    void referFromCrm(const QString &code)
    {
        const Params c{{"c", code}};
        // No statement below inserts into CRM_DOGOVOR_LINKS or CRM_PARTNER_LINKS, yet the rename
        // test expects both to hold the code. They have to be filled by this call or by the save
        // that came before it.
        const int contract = srv::AddCrmContract(db(), {code, 1, QString(), QDate(2026, 1, 10)});
        // The contract now names the code twice, as the partner and as the own firm. The deletion
        // test depends on these being two separate obstacles.
        db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = :c WHERE DG_ID = :id", {{"c", code}, {"id", contract}});
        // Any existing CRM user will do; the contact and manager rows below need an id to point
        // at.
        const int user = db().scalar("SELECT MIN(US_ID) FROM CRM_USERS").toInt();
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER) VALUES (:c)", c);
        // MAX(CN_ID) finds the contact inserted just above, so these two statements must stay
        // together and in this order. The group and its link below work the same way.
        db().exec("INSERT INTO CRM_CONTACT_USERS (CU_CN_ID, CU_US_ID) SELECT MAX(CN_ID), :u FROM CRM_CONTACTS", {{"u", user}});
        db().exec("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER) VALUES (:c)", c);
        db().exec("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER) VALUES (:u, :c)", {{"u", user}, {"c", code}});
        db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER) VALUES (:c)", c);
        db().exec("INSERT INTO CRM_TASKS (TSK_PL_N_USER) VALUES (:c)", c);
        db().exec("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
        db().exec("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) SELECT MAX(GR_ID), :c FROM CRM_GROUPS", c);
        db().exec("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME)"
                  " VALUES (:c, 'ДИР', 'И', 'Директор', 'Петров')",
                  c);
        // ID_V is shared by several kinds of owner and TableLink tells them apart. This row
        // belongs to the organisation and must follow its code.
        db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:c, 'VIN1', '_Partner')", c);
        // The same text under CONTACTS is a different owner's key. A rename or deletion that
        // filtered on ID_V alone would wrongly touch this row.
        db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:c, 'VIN2', 'CONTACTS')", c);
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES (:c, 'Склад')", c);
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", c);
    }
    // Which of the columns hold Code, read by statements of the test's own.
    QStringList columnsHolding(const QString &code)
    {
        // These 22 columns plus the two TOVR_PROP_LINK entries below make the 24 the rename test
        // asserts. The list is kept apart from srv::PartnerCodeReferences, so a column dropped
        // there shows up as a failure. The order matters too: results are compared as ordered
        // lists with expectations written in this same order.
        static const char *const columns[] = {
            "SCL_NAKL.BRIEFORG",  "SCL_MOVE.ORG_PREDM",  "SCL_PLAT.ORG_PREDM",        "SCL_PLAT.MY_ORG",
            "SCL_PMOV.ORG_PREDM", "SCL_ADDP.SOKR_ORG",   "SCL_PRIC.N_USER",           "SCL_SKID.SALER",
            "SCL_SKART.SALER",    "_PARTNER.N_USER",     "CRM_PARTNER_LINKS.PL_N_USER", "CRM_DOGOVORS.DG_MYORG_N_USER",
            "CRM_DOGOVOR_LINKS.DL_PL_N_USER", "CRM_CONTACTS.CN_PL_N_USER", "CRM_PARTNER_INFO.PI_PL_N_USER",
            "CRM_MANAGERS.MN_PL_N_USER", "CRM_CONTACT_PEOPLE.CP_PL_N_USER", "CRM_TASKS.TSK_PL_N_USER",
            "CRM_GROUP_LINKS.GL_PL_N_USER", "CRM_PARTNER_PEOPLE.PP_PL_N_USER", "_PARTNER_PL.N_USER",
            "scm_partner.par_nuser"};
        QStringList out;
        for (const char *column : columns) {
            const QString t = QString::fromLatin1(column).section('.', 0, 0), col = QString::fromLatin1(column).section('.', 1, 1);
            // Presence is what counts here, not the number of rows, so a column appears at most
            // once in the result.
            if (count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(t, col), {{"c", code}}) > 0)
                out << QString::fromLatin1(column);
        }
        // Each link kind gets a made-up column name, such as TOVR_PROP_LINK.CONTACTS, so that the
        // two can be expected separately. They come last in the result.
        for (const char *link : {"_Partner", "CONTACTS"})
            if (count("SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE ID_V = :c AND TableLink = :l", {{"c", code}, {"l", QLatin1String(link)}}) > 0)
                out << QStringLiteral("TOVR_PROP_LINK.") + QLatin1String(link);
        return out;
    }
    // The code typed by the user goes in unchanged, since cleaning it is part of what is tested.
    // Refusals by the procedure throw; the stored code comes back in the output pNewN_USER.
    mrl::db::ProcResult rename(const QString &oldCode, const QString &newCode, bool documents)
    {
        return mrl::db::callProcedure(db(), "CRM_UPDATE_PARTNER_N_USER",
                                      {{"@pOldN_USER", oldCode}, {"@pNewN_USER", newCode}, {"@pRepointDocs", documents}});
    }
    // Prices refuse to take the code НОВЫЙ: the last statement of the batch fails.
    void injectFailureIntoPrices()
    {
        // PostgreSQL needs a trigger function beside the trigger, while the other branch uses
        // SQLite's inline trigger body. Both fire on UPDATE alone, so seeding by INSERT still
        // works.
        if (isPostgres()) {
            // Returning NEW lets updates to other codes through; a NULL from a BEFORE row trigger
            // would silently skip the row. The later rounds of the failure test rely on this when
            // they re-point the prices.
            db().exec("CREATE FUNCTION mrl_test_fail() RETURNS trigger AS $$ BEGIN IF NEW.n_user = 'НОВЫЙ' THEN"
                      " RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER mrl_test_fail BEFORE UPDATE ON SCL_PRIC FOR EACH ROW EXECUTE FUNCTION mrl_test_fail()");
        } else {
            db().exec("CREATE TRIGGER mrl_test_fail BEFORE UPDATE ON SCL_PRIC WHEN NEW.N_USER = 'НОВЫЙ'"
                      " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        }
    }
};

// Two independent numbers guard this test: 21 columns in the procedure's own list, and 9 seeded
// references among them. The organisation's own row is not one of the nine and is checked
// separately at the end.
TEST_P(PartnerProceduresTest, ACodeChangeReachesEveryReferenceInOneTransaction)
{
    insertPartner(QStringLiteral("СТАРЫЙ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    // The statement list skips what the database lacks, the test does not.
    EXPECT_EQ(srv::PartnerCodeReferences(db(), true).size(), 21);
    // An assertion rather than an expectation: if the seeding missed a column, the zero count
    // after the save would prove nothing.
    ASSERT_EQ(references(QStringLiteral("СТАРЫЙ")), 9);

    // The new code is typed in lower case on purpose. The references must receive the stored form
    // НОВЫЙ, not the text that was passed in.
    EXPECT_EQ(save({{"@OLD_N_USER", QStringLiteral("СТАРЫЙ")}, {"@N_USER", QStringLiteral("новый")}, {"@REPOINT_DOCS", true}}),
              QStringLiteral("НОВЫЙ"));
    EXPECT_EQ(references(QStringLiteral("СТАРЫЙ")), 0);
    EXPECT_EQ(references(QStringLiteral("НОВЫЙ")), 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("НОВЫЙ")}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("СТАРЫЙ")}}), 0);
}

// With @REPOINT_DOCS false the split runs between tables: SCL_PRIC moves to the new code, while
// the invoice and the own-firm column of the payment stay on the old one.
TEST_P(PartnerProceduresTest, WithoutRepointingTheDocumentsKeepTheOldCodeButPricesFollow)
{
    insertPartner(QStringLiteral("СТАРЫЙ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    save({{"@OLD_N_USER", QStringLiteral("СТАРЫЙ")}, {"@N_USER", QStringLiteral("НОВЫЙ")}, {"@REPOINT_DOCS", false}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_PRIC WHERE N_USER = :c", {{"c", QStringLiteral("НОВЫЙ")}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_NAKL WHERE BRIEFORG = :c", {{"c", QStringLiteral("СТАРЫЙ")}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_PLAT WHERE MY_ORG = :c", {{"c", QStringLiteral("СТАРЫЙ")}}), 1);
}

TEST_P(PartnerProceduresTest, AFailureWhileRepointingLeavesTheOldCodeEverywhere)
{
    // The second and third codes hold a quote, a percent sign and a semicolon. They must pass
    // through the statements as ordinary text, both when re-pointing and when rolling back.
    const char *codes[] = {"СТАРЫЙ", "O'NEIL%", "ОРГ;1"};
    for (const char *old : codes) {
        SCOPED_TRACE(old);
        const QString oldCode = QString::fromUtf8(old);
        insertPartner(oldCode);
        // This compares pointers, which is enough because old is copied from the same array: it is
        // true in the first round and false afterwards. The rows and the trigger are created once
        // and then serve all three codes.
        if (old == codes[0]) {
            referEverywhere(oldCode);
            injectFailureIntoPrices();
        } else {
            // The rows of the first round now name this code.
            for (const QString &r : srv::PartnerCodeReferences(db(), true))
                db().exec(QStringLiteral("UPDATE %1 SET %2 = :c").arg(r.section('.', 0, 0), r.section('.', 1, 1)), {{"c", oldCode}});
        }
        // The trigger rejects НОВЫЙ in SCL_PRIC. Changes already made to other tables and to the
        // organisation row must be undone with it, so the four checks below look for the old code
        // in full and for no trace of the new one.
        EXPECT_ANY_THROW(save({{"@OLD_N_USER", oldCode}, {"@N_USER", QStringLiteral("НОВЫЙ")}, {"@REPOINT_DOCS", true}}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", oldCode}}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("НОВЫЙ")}}), 0);
        EXPECT_EQ(references(QStringLiteral("НОВЫЙ")), 0);
        EXPECT_EQ(references(oldCode), 9);
    }
}

// Every case gets its own organisation and one kind of dependent row, then tries a code change and
// a deletion where the case asks for them. Payer rows show that the two guards differ: they block
// a code change, but a deletion simply takes them along.
TEST_P(PartnerProceduresTest, GuardsRefuseAndLeaveEverythingAsItWas)
{
    const struct {
        const char *what;
        const char *setup; // :c is the code
        // Null here means that no code change is tried for the case; it does not assert that one
        // would succeed.
        const char *codeChangeMessage;
        const char *deletionMessage; // null: deletion allowed
    } cases[] = {
        {"contracts", "INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT MAX(DG_ID), :c FROM CRM_DOGOVORS",
         "По данной организации введены договора.\rКоррекция краткого имени невозможна",
         "По данной организации введены договора.\rУдаление организации невозможно"},
        {"customer groups", "INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)",
         "Данная организация прикреплена к группам.\rКоррекция краткого имени невозможна",
         "Данная организация прикреплена к группам.\rУдаление организации невозможно"},
        {"payer rows", "INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES (:c, 'Склад')",
         "Не разрешается менять краткое имя организации при наличии дополнительных реквизитов!", nullptr},
        {"CRM and supplier-order links only", "INSERT INTO scm_partner (par_nuser) VALUES (:c)", nullptr, nullptr},
    };
    // The group and the contract are made before the loop because the setup statements refer to
    // them: the group through :g, the contract through MAX(DG_ID), which would be NULL in an empty
    // table.
    db().exec("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
    const int group = db().scalar("SELECT MAX(GR_ID) FROM CRM_GROUPS").toInt();
    srv::AddCrmContract(db(), {QString(), 1, QString(), QDate(2026, 1, 10)});
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The codes run ОРГ1, ОРГ2 and so on, so what one case leaves behind cannot influence the
        // next.
        const QString code = QStringLiteral("ОРГ%1").arg(++n);
        insertPartner(code);
        // A CRM link gives the guard something to remove before it refuses. Without this row the
        // rollback check further down would have nothing to catch.
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", code}});
        // The group id is bound only when the statement names it, which is so for the customer
        // groups case alone.
        db().exec(QString::fromUtf8(c.setup), QString::fromUtf8(c.setup).contains(":g") ? Params{{"c", code}, {"g", group}} : Params{{"c", code}});
        // Counted after the setup and compared later as it stands, so the check does not assume
        // how many links an organisation has.
        const qint64 links = count("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c", {{"c", code}});

        const Params change{{"@OLD_N_USER", code}, {"@N_USER", code + QStringLiteral("Н")}};
        if (c.codeChangeMessage) {
            try {
                save(change);
                // If the save does not throw, this records a failure and the test goes on, so the
                // remaining cases still run. The catch below then compares the full text,
                // including the \r between the two sentences.
                ADD_FAILURE() << "the code change went through";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.codeChangeMessage));
            }
            EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", code}}), 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c", {{"c", code}}), links)
                << "the guard's unlinking is rolled back";
        }
        if (c.deletionMessage) {
            try {
                mrl::db::callProcedure(db(), "MRL_PARTNER_DELETE", {{"@N_USER", code}});
                ADD_FAILURE() << "the deletion went through";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.deletionMessage));
            }
            EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", code}}), 1);
        } else {
            // Nothing is caught here: a refusal would escape as an exception and fail the test.
            // The organisation, its payer rows, CRM links and supplier-order row must all be gone
            // afterwards.
            mrl::db::callProcedure(db(), "MRL_PARTNER_DELETE", {{"@N_USER", code}});
            for (const char *sql : {"SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", "SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = :c",
                                    "SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c",
                                    "SELECT COUNT(*) FROM scm_partner WHERE par_nuser = :c"})
                EXPECT_EQ(count(QString::fromLatin1(sql), {{"c", code}}), 0) << sql;
        }
    }
}

// Three outcomes are covered: a login without the right is refused, an allowed login is refused
// when it asks for that with @REFUSE_USED, and the same login without that switch succeeds.
TEST_P(PartnerProceduresTest, AnOrganisationWithDocumentsIsDeletedOnlyByALoginAllowedIt)
{
    for (const char *code : {"ДОК", "АРХ"})
        insertPartner(QString::fromUtf8(code));
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG) VALUES (1, 'Р', 'ДОК')");
    // This organisation appears in SCL_ARCN and not in SCL_NAKL, so a guard that looked at
    // SCL_NAKL alone would let it be deleted.
    db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, BRIEFORG) VALUES (2, 'Р', 'АРХ')");
    // A second connection to work beside db(), denied the DEL_ORGDOC right. Rows seeded through
    // db() must be visible to it.
    mrl::db::Database denied = connectDenied(QStringLiteral("DEL_ORGDOC"));
    for (const char *code : {"ДОК", "АРХ"}) {
        EXPECT_THROW(mrl::db::callProcedure(denied, "MRL_PARTNER_DELETE", {{"@N_USER", QString::fromUtf8(code)}}),
                     mrl::Error)
            << code;
        EXPECT_THROW(mrl::db::callProcedure(db(), "MRL_PARTNER_DELETE",
                                            {{"@N_USER", QString::fromUtf8(code)}, {"@REFUSE_USED", true}}),
                     mrl::Error)
            << code;
        // Read after both refusals, so neither of them may have removed the row.
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QString::fromUtf8(code)}}), 1);
    }
    mrl::db::callProcedure(db(), "MRL_PARTNER_DELETE", {{"@N_USER", QStringLiteral("ДОК")}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'ДОК'"), 0);
}

TEST_P(PartnerProceduresTest, NumericCodesAndNewRows)
{
    // The choice of codes matters. Compared as text, "7" is greater than "12" and the next code
    // would be 8; compared as numbers, 12 is the highest and the next is 13. ABC must be passed
    // over without an error.
    for (const char *code : {"7", "12", "ABC"})
        insertPartner(QString::fromLatin1(code));
    const QString next = save({{"@OLD_N_USER", QString()}, {"@NUMERIC_CODE", true}, {"@NAME_USER", QStringLiteral("Новая")}});
    EXPECT_EQ(next, QStringLiteral("13"));
    // A name is not required, and the number continues from the row just saved, not from the
    // original three.
    EXPECT_EQ(save({{"@OLD_N_USER", QString()}, {"@NUMERIC_CODE", true}}), QStringLiteral("14"));
    // Defaults of a new row.
    mrl::db::Query q(db(), "SELECT REALIZ, DOLG, SKIDKAPRCNT, KREDIT FROM _PARTNER WHERE N_USER = '13'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toBool());
    EXPECT_EQ(q.value(1).toDouble(), 0.0);
    EXPECT_EQ(q.value(2).toDouble(), 0.0);
    EXPECT_TRUE(q.value(3).isNull()) << "no credit test without a limit";
    // A taken code is a key violation, and nothing is written.
    EXPECT_THROW(insertPartner(QStringLiteral("abc")), mrl::db::SqlError);
    // Five rows: 7, 12, ABC and the generated 13 and 14. "abc" collides with ABC because codes are
    // stored in upper case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER"), 5);
    // An old code that does not exist is an error. It must not turn into an insert, even though
    // the old and new codes are equal.
    EXPECT_THROW(save({{"@OLD_N_USER", QStringLiteral("НЕТТАКОЙ")}, {"@N_USER", QStringLiteral("НЕТТАКОЙ")}}), mrl::Error);
}

TEST_P(PartnerProceduresTest, AnInnIsFoundOnOtherOrganisationsAndTheirPayers)
{
    for (const char *code : {"ПЕРВАЯ", "ВТОРАЯ", "ТРЕТЬЯ"})
        insertPartner(QString::fromUtf8(code));
    db().exec("UPDATE _PARTNER SET PST_B_USER = '7714529610' WHERE N_USER = 'ПЕРВАЯ'");
    // The number sits on a payer row, but the search reports the organisation that owns the row,
    // ВТОРАЯ, not the payer.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, PST_B_USER) VALUES ('ВТОРАЯ', '5260018432')");
    const struct {
        const char *inn;
        const char *code;
        // Empty means that no other organisation holds the number.
        const char *found;
    } cases[] = {
        {"7714529610", "ТРЕТЬЯ", "ПЕРВАЯ"},
        {"7714529610", "ПЕРВАЯ", ""}, // its own number
        {"5260018432", "ТРЕТЬЯ", "ВТОРАЯ"}, // only on another's payer row
        {"   ", "ТРЕТЬЯ", ""},             // a blank number is never tested
        {"' OR ''='", "ТРЕТЬЯ", ""},
    };
    // The second argument is the number sought and the third is the organisation being edited,
    // which is left out of the search. So 7714529610 finds ПЕРВАЯ when asked for ТРЕТЬЯ and
    // nothing when asked for ПЕРВАЯ itself.
    for (const auto &c : cases)
        EXPECT_EQ(srv::FindOrgWithSameInn(db(), QString::fromUtf8(c.inn), QString::fromUtf8(c.code)), QString::fromUtf8(c.found))
            << c.inn << " " << c.code;
}

// Two rounds start from the same 24 columns. Without documents, six document columns and the
// CONTACTS link stay, so 17 move; with documents only the CONTACTS link stays and 23 move.
TEST_P(PartnerProceduresTest, TheOrganisationRenameCarriesEveryCodeColumn)
{
    // Keep the order of columnsHolding: this list becomes the expected result of the first round
    // and is compared element by element.
    const QStringList documents{"SCL_NAKL.BRIEFORG", "SCL_MOVE.ORG_PREDM", "SCL_PLAT.ORG_PREDM",
                                "SCL_PLAT.MY_ORG",   "SCL_PMOV.ORG_PREDM", "SCL_ADDP.SOKR_ORG"};
    const struct {
        const char *oldCode;
        bool documents;
    } cases[] = {{"СТАРЫЙ", false}, {"ВТОРОЙ", true}};
    insertPartner(QStringLiteral("СТАРЫЙ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    referFromCrm(QStringLiteral("СТАРЫЙ"));
    const QStringList everywhere = columnsHolding(QStringLiteral("СТАРЫЙ"));
    // Stops the test if a column was not seeded, since a missing one would otherwise drop out of
    // both sides of the comparisons below.
    ASSERT_EQ(everywhere.size(), 24) << everywhere.join(QLatin1Char(' ')).toStdString();
    QStringList stays = documents;
    stays << QStringLiteral("TOVR_PROP_LINK.CONTACTS");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.oldCode);
        const QString oldCode = QString::fromUtf8(c.oldCode);
        // Typed in lower case with blanks and quotes: stored as every code is.
        const mrl::db::ProcResult r = rename(oldCode, QStringLiteral(" \"новый\" "), c.documents);
        EXPECT_EQ(r.returnValue, 0);
        EXPECT_EQ(r.output("pNewN_USER").toString(), QStringLiteral("НОВЫЙ"));
        EXPECT_EQ(columnsHolding(oldCode), c.documents ? QStringList{"TOVR_PROP_LINK.CONTACTS"} : stays);
        // The expectation is built by subtraction, so a column belongs either to the old code or
        // to the new one. One that held both, or neither, would fail a check.
        QStringList moved = everywhere;
        for (const QString &s : c.documents ? QStringList{"TOVR_PROP_LINK.CONTACTS"} : stays)
            moved.removeAll(s);
        EXPECT_EQ(columnsHolding(QStringLiteral("НОВЫЙ")), moved);
        // The next round starts from the new name with every row on it.
        if (!c.documents) {
            // After the first round the rows are divided between two codes. This rename moves the
            // 17 columns on НОВЫЙ, and the plain updates below bring over the documents and the
            // CONTACTS link still on СТАРЫЙ, so ВТОРОЙ holds all 24.
            rename(QStringLiteral("НОВЫЙ"), QStringLiteral("ВТОРОЙ"), false);
            for (const QString &d : documents)
                db().exec(QStringLiteral("UPDATE %1 SET %2 = 'ВТОРОЙ'").arg(d.section('.', 0, 0), d.section('.', 1, 1)));
            db().exec("UPDATE TOVR_PROP_LINK SET ID_V = 'ВТОРОЙ'");
        }
    }
}

// Four refusals by rule and one failure by the database, all against the same seeded organisation.
// Since each must leave the data as it was, the cases need no reset between them.
TEST_P(PartnerProceduresTest, ARefusedOrFailedRenameChangesNothing)
{
    insertPartner(QStringLiteral("СТАРЫЙ"));
    // Exists to be in the way: "занят" in the cases below becomes this code once it is put in
    // upper case.
    insertPartner(QStringLiteral("ЗАНЯТ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    referFromCrm(QStringLiteral("СТАРЫЙ"));
    const QStringList before = columnsHolding(QStringLiteral("СТАРЫЙ"));
    const struct {
        const char *oldCode;
        const char *newCode;
        // The texts cover the edges of the length rule: ДЕВЯТЬЗНК has nine characters, one over
        // the limit, and two blanks leave nothing after trimming, which gives the same message.
        const char *message; // null: injected failure
    } cases[] = {
        {"СТАРЫЙ", "ДЕВЯТЬЗНК", "Краткое имя должно быть не больше 8 символов."},
        {"СТАРЫЙ", "  ", "Краткое имя должно быть не больше 8 символов."},
        {"СТАРЫЙ", "занят", "Организация с таким кратким именем уже есть. Измените имя."},
        {"УДАЛЁН", "НОВЫЙ", "Организации \"УДАЛЁН\" уже нет в справочнике: её удалили с другого рабочего места"},
        {"СТАРЫЙ", "НОВЫЙ", nullptr},
    };
    // The trigger reacts to НОВЫЙ alone. It is in place from the first case but matters in the
    // last, because the earlier ones are refused before that code is written to the table.
    injectWriteFailure(QStringLiteral("mrl_test_fail_scm"), QStringLiteral("UPDATE"), QStringLiteral("scm_partner"),
                       QStringLiteral("NEW.par_nuser = 'НОВЫЙ'"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.newCode);
        try {
            rename(QString::fromUtf8(c.oldCode), QString::fromUtf8(c.newCode), true);
            ADD_FAILURE() << "the rename went through";
        } catch (const mrl::db::SqlError &e) {
            // A database error is expected only where the message is null. A refusal by rule that
            // surfaced as an SqlError would fail here, and its text is printed. This handler
            // stands ahead of the one for mrl::Error, so that a broader type cannot take the
            // exception first.
            EXPECT_EQ(c.message, nullptr) << e.what();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message ? c.message : ""));
        }
        EXPECT_EQ(columnsHolding(QStringLiteral("СТАРЫЙ")), before);
        // Together with the line above this rules out a partial rename, where some columns would
        // already hold the new code.
        EXPECT_EQ(columnsHolding(QStringLiteral("НОВЫЙ")), QStringList());
    }
    // The same code in another case of its Latin letters is no rename.
    insertPartner(QStringLiteral("ABC"));
    // "abc" is stored as ABC, so old and new are the same code. The check for a taken name must
    // not mistake the organisation for its own rival.
    EXPECT_EQ(rename(QStringLiteral("ABC"), QStringLiteral("abc"), true).returnValue, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'ABC'"), 1);
}

// CRM_DELETE_PARTNER reports contracts through its return value, 1 for refused and 0 for deleted,
// and throws when the organisation no longer exists. The test walks through all three.
TEST_P(PartnerProceduresTest, DeletingAnOrganisationTakesItsOwnRowsUnlessItHasContracts)
{
    insertPartner(QStringLiteral("СТАРЫЙ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    referFromCrm(QStringLiteral("СТАРЫЙ"));
    const QStringList before = columnsHolding(QStringLiteral("СТАРЫЙ"));
    const auto remove = [this] {
        return mrl::db::callProcedure(db(), "CRM_DELETE_PARTNER", {{"@pN_USER", QStringLiteral("СТАРЫЙ")}, {"@pHardDelete", 1}});
    };
    // Its own contract, then a contract of the own firm: refused, nothing deleted.
    EXPECT_EQ(remove().returnValue, 1);
    EXPECT_EQ(columnsHolding(QStringLiteral("СТАРЫЙ")), before);
    // Removes the partner side of the contract. The own-firm column still names the code, so the
    // next call must be refused as well, which shows that both are examined.
    db().exec("DELETE FROM CRM_DOGOVOR_LINKS");
    EXPECT_EQ(remove().returnValue, 1);
    db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = NULL");

    EXPECT_EQ(remove().returnValue, 0);
    // Documents, prices and discounts are the warehouse's: they stay.
    EXPECT_EQ(columnsHolding(QStringLiteral("СТАРЫЙ")),
              (QStringList{"SCL_NAKL.BRIEFORG", "SCL_MOVE.ORG_PREDM", "SCL_PLAT.ORG_PREDM", "SCL_PLAT.MY_ORG",
                           "SCL_PMOV.ORG_PREDM", "SCL_ADDP.SOKR_ORG", "SCL_PRIC.N_USER", "SCL_SKID.SALER", "SCL_SKART.SALER",
                           "TOVR_PROP_LINK.CONTACTS"}));
    // This table holds no organisation code, so columnsHolding cannot see it. The contact's user
    // row has to disappear along with the contact.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CRM_CONTACT_USERS"), 0);
    EXPECT_THROW(remove(), mrl::Error) << "deleted on another workstation";
}

// The same rule is tested through both writers, since each has to make the check itself. The cases
// run in sequence on ТРЕТЬЯ and build on one another's saved rows, so their order is part of the
// test.
TEST_P(PartnerProceduresTest, AnInnIsRefusedInsideEitherWriterBehindItsSwitch)
{
    insertPartner(QStringLiteral("ПЕРВАЯ"));
    insertPartner(QStringLiteral("ВТОРАЯ"));
    insertPartner(QStringLiteral("ТРЕТЬЯ"));
    db().exec("UPDATE _PARTNER SET PST_B_USER = '7714529610' WHERE N_USER = 'ПЕРВАЯ'");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, PST_B_USER) VALUES ('ВТОРАЯ', 'Склад', '5260018432')");
    // The organisation's own payer row. Saving 7701000001 on ТРЕТЬЯ or on another of its payer
    // rows is therefore no conflict.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, PST_B_USER) VALUES ('ТРЕТЬЯ', 'Склад', '7701000001')");
    const struct {
        bool payerRow; // SavePayerRow, else MRL_PARTNER_SAVE
        const char *inn;
        // With the switch off a duplicate is accepted: 7714529610 is then saved on ТРЕТЬЯ although
        // ПЕРВАЯ has it.
        bool unique;
        const char *other; // empty: saved
    } cases[] = {
        {false, "7714529610", true, "ПЕРВАЯ"}, {false, "5260018432", true, "ВТОРАЯ"}, {false, "7701000001", true, ""},
        {false, "   ", true, ""},              {false, "7714529610", false, ""},       {true, "7714529610", true, "ПЕРВАЯ"},
        {true, "5260018432", true, "ВТОРАЯ"},  {true, "7701000001", true, ""},         {true, "", true, ""},
        {true, "5260018432", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.payerRow ? "payer row " : "organisation ") + c.inn + (c.unique ? "" : " unchecked"));
        const QString inn = QString::fromUtf8(c.inn);
        // Counts the rows of ТРЕТЬЯ that carry the number. For payer rows a NULL counts as empty,
        // so the case with an empty number is counted whichever way it is stored.
        const QString written = c.payerRow ? QStringLiteral("SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = 'ТРЕТЬЯ' AND COALESCE(PST_B_USER, '') = TRIM(:i)")
                                           : QStringLiteral("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'ТРЕТЬЯ' AND PST_B_USER = :i");
        // Taken before the write, because earlier cases leave rows behind. Before the payer row
        // with 7701000001, for instance, there is already one.
        const qint64 was = count(written, {{"i", inn}});
        try {
            if (c.payerRow) {
                QVariantMap row{{"N_USER", QStringLiteral("ТРЕТЬЯ")}, {"N_USERPLAT", QStringLiteral("Доп")}, {"PST_B_USER", inn}};
                // Passing 0 adds a new row, as the count below confirms; the last argument is the
                // switch for the uniqueness check.
                srv::SavePayerRow(db(), row, 0, QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)), c.unique);
            } else {
                save({{"@OLD_N_USER", QStringLiteral("ТРЕТЬЯ")}, {"@N_USER", QStringLiteral("ТРЕТЬЯ")}, {"@PST_B_USER", inn},
                      {"@INN_UNIQUE", c.unique}});
            }
            // Reached only if the save went through, which is right only for a case that names no
            // other holder. On a wrong save the output shows whose number was duplicated.
            EXPECT_STREQ(c.other, "");
            // A payer row is added, so the count grows by one. The organisation is a single row
            // that is overwritten, so its count is 1 whatever it was before.
            EXPECT_EQ(count(written, {{"i", inn}}), c.payerRow ? was + 1 : 1);
        } catch (const mrl::Error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), srv::InnTakenMessage(inn, QString::fromUtf8(c.other)));
            EXPECT_EQ(count(written, {{"i", inn}}), was);
        }
    }
}

TEST_P(PartnerProceduresTest, TwoWorkstationsSavingOneInnOrANumericCodeAtOnceDoNotBothPass)
{
    // The first workstation's save holds its locks in a transaction of the
    // test's own, which only an in-process procedure can join; the second
    // goes the usual way and waits for them.
    const mrl::db::InProcessProcedures inProcess(db());
    // The mixed pairs matter because the number lives in two tables. A lock or key on just one of
    // them would let an organisation and a payer row pass each other.
    const struct {
        const char *what;
        bool firstPayer, secondPayer;
    } cases[] = {{"two organisations", false, false}, {"organisation, then payer row", false, true},
                 {"payer row, then organisation", true, false}};
    insertPartner(QStringLiteral("ЕСТЬ"));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round gets its own ten-digit number, 7700000001, then 7700000002 and so on, so a
        // row from an earlier round cannot cause the refusal.
        const QString inn = QStringLiteral("77000000%1").arg(++n, 2, 10, QLatin1Char('0'));
        // A payer row goes to the organisation ЕСТЬ, an organisation is new.
        const auto write = [inn](mrl::db::Database conn, bool payer, const QString &code) {
            if (payer) {
                QVariantMap row{{"N_USER", QStringLiteral("ЕСТЬ")}, {"N_USERPLAT", code}, {"PST_B_USER", inn}};
                srv::SavePayerRow(conn, row, 0, QDateTime::currentDateTime(), true);
            } else {
                mrl::db::callProcedure(conn, "MRL_PARTNER_SAVE",
                                       {{"@OLD_N_USER", QString()}, {"@N_USER", code}, {"@PST_B_USER", inn}, {"@INN_UNIQUE", true}});
            }
        };
        std::atomic<bool> done{false};
        // Written on the other thread and read here after join(), which orders the two accesses,
        // so no lock is needed.
        QString refused;
        {
            mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
            write(db(), c.firstPayer, QStringLiteral("А%1").arg(n));
            std::thread other = startConcurrentWork(
                [&](mrl::db::Database &conn) {
                    // The exception is caught on the thread where it arises and kept as text,
                    // because it would not reach the test's own thread by itself.
                    try {
                        write(conn, c.secondPayer, QStringLiteral("Б%1").arg(n));
                    } catch (const mrl::Error &e) {
                        refused = QString::fromUtf8(e.what());
                    }
                },
                done);
            // The first save is not committed yet. Had the second finished by now, it would have
            // decided without knowing about the number.
            EXPECT_FALSE(done) << "the second save did not wait for the first";
            // Commit before joining. The second save waits for locks held by this transaction, so
            // joining first would leave both waiting for good.
            tx.commit();
            other.join();
        }
        // The first nine characters are exactly "Такой ИНН". This is enough to tell the expected
        // refusal from a lock timeout or another database error, and an empty text means that the
        // save went through.
        EXPECT_EQ(refused.left(9), QStringLiteral("Такой ИНН"));
        // Summed over both tables, so one row in each would give 2 and fail, as would two rows in
        // the same table.
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE PST_B_USER = :i", {{"i", inn}}) +
                      count("SELECT COUNT(*) FROM _PARTNER_PL WHERE PST_B_USER = :i", {{"i", inn}}),
                  1);
    }
    // Numeric codes: the second workstation takes the next number.
    std::atomic<bool> done{false};
    QString second;
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        // The organisations left by the rounds above have codes such as ЕСТЬ and А1, none of them
        // a number, so numbering starts at 1.
        EXPECT_EQ(save({{"@OLD_N_USER", QString()}, {"@NUMERIC_CODE", true}}), QStringLiteral("1"));
        std::thread other = startConcurrentWork(
            [&](mrl::db::Database &conn) {
                second = mrl::db::callProcedure(conn, "MRL_PARTNER_SAVE", {{"@OLD_N_USER", QString()}, {"@NUMERIC_CODE", true}})
                             .output("N_USER")
                             .toString();
            },
            done);
        EXPECT_FALSE(done);
        tx.commit();
        other.join();
    }
    // Had the second save read the highest code before the first was committed, it would have
    // picked 1 as well. Getting 2 shows that the number is chosen after the wait.
    EXPECT_EQ(second, QStringLiteral("2"));
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters, here
// the database engines.
MAREL_DB_ENGINES(PartnerProceduresTest);

} // namespace
