// Saving, re-coding and deleting counterparties: the code moves into every
// document, price and discount in one transaction, and the guards of the
// CRM side, the customer groups and the payer rows leave everything as it
// was when they refuse.

#include "server/crm/DemoCrm.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::Params;

class PartnerProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
    }

    QString save(const Params &params)
    {
        return mrl::db::callProcedure(db(), QStringLiteral("MRL_PARTNER_SAVE"), params).output(QStringLiteral("N_USER")).toString();
    }
    void insertPartner(const QString &code)
    {
        save({{"@OLD_N_USER", QString()}, {"@N_USER", code}, {"@NAME_USER", QStringLiteral("ООО ") + code}});
    }
    qint64 count(const QString &sql, const Params &params = {}) { return db().scalar(sql, params).toLongLong(); }

    // One row naming Code in every table that keeps a counterparty code.
    void referEverywhere(const QString &code)
    {
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Склад')");
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, BRIEFORG) VALUES (10, :c)", {{"c", code}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ORG_PREDM) VALUES (10, 'A1', :c)", {{"c", code}});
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
        for (const QString &r : srv::PartnerCodeReferences(db(), documents))
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(r.section('.', 0, 0), r.section('.', 1, 1)),
                       {{"c", code}});
        return n;
    }
    // Prices refuse to take the code НОВЫЙ: the last statement of the batch fails.
    void injectFailureIntoPrices()
    {
        if (isPostgres()) {
            db().exec("CREATE FUNCTION mrl_test_fail() RETURNS trigger AS $$ BEGIN IF NEW.n_user = 'НОВЫЙ' THEN"
                      " RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER mrl_test_fail BEFORE UPDATE ON SCL_PRIC FOR EACH ROW EXECUTE FUNCTION mrl_test_fail()");
        } else {
            db().exec("CREATE TRIGGER mrl_test_fail BEFORE UPDATE ON SCL_PRIC WHEN NEW.N_USER = 'НОВЫЙ'"
                      " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        }
    }
};

TEST_P(PartnerProceduresTest, ACodeChangeReachesEveryReferenceInOneTransaction)
{
    insertPartner(QStringLiteral("СТАРЫЙ"));
    referEverywhere(QStringLiteral("СТАРЫЙ"));
    // The statement list skips what the database lacks, the test does not.
    EXPECT_EQ(srv::PartnerCodeReferences(db(), true).size(), 9);
    ASSERT_EQ(references(QStringLiteral("СТАРЫЙ")), 9);

    EXPECT_EQ(save({{"@OLD_N_USER", QStringLiteral("СТАРЫЙ")}, {"@N_USER", QStringLiteral("новый")}, {"@REPOINT_DOCS", true}}),
              QStringLiteral("НОВЫЙ"));
    EXPECT_EQ(references(QStringLiteral("СТАРЫЙ")), 0);
    EXPECT_EQ(references(QStringLiteral("НОВЫЙ")), 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("НОВЫЙ")}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("СТАРЫЙ")}}), 0);
}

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
    const char *codes[] = {"СТАРЫЙ", "O'NEIL%", "ОРГ\"1"};
    for (const char *old : codes) {
        SCOPED_TRACE(old);
        const QString oldCode = QString::fromUtf8(old);
        insertPartner(oldCode);
        if (old == codes[0]) {
            referEverywhere(oldCode);
            injectFailureIntoPrices();
        } else {
            // The rows of the first round now name this code.
            for (const QString &r : srv::PartnerCodeReferences(db(), true))
                db().exec(QStringLiteral("UPDATE %1 SET %2 = :c").arg(r.section('.', 0, 0), r.section('.', 1, 1)), {{"c", oldCode}});
        }
        EXPECT_ANY_THROW(save({{"@OLD_N_USER", oldCode}, {"@N_USER", QStringLiteral("НОВЫЙ")}, {"@REPOINT_DOCS", true}}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", oldCode}}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", QStringLiteral("НОВЫЙ")}}), 0);
        EXPECT_EQ(references(QStringLiteral("НОВЫЙ")), 0);
        EXPECT_EQ(references(oldCode), 9);
    }
}

TEST_P(PartnerProceduresTest, GuardsRefuseAndLeaveEverythingAsItWas)
{
    const struct {
        const char *what;
        const char *setup; // :c is the code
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
    db().exec("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
    const int group = db().scalar("SELECT MAX(GR_ID) FROM CRM_GROUPS").toInt();
    srv::AddCrmContract(db(), {QString(), 1, QString(), QDate(2026, 1, 10)});
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("ОРГ%1").arg(++n);
        insertPartner(code);
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", code}});
        db().exec(QString::fromUtf8(c.setup), QString::fromUtf8(c.setup).contains(":g") ? Params{{"c", code}, {"g", group}} : Params{{"c", code}});
        const qint64 links = count("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c", {{"c", code}});

        const Params change{{"@OLD_N_USER", code}, {"@N_USER", code + QStringLiteral("Н")}};
        if (c.codeChangeMessage) {
            try {
                save(change);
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
            mrl::db::callProcedure(db(), "MRL_PARTNER_DELETE", {{"@N_USER", code}});
            for (const char *sql : {"SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", "SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = :c",
                                    "SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c",
                                    "SELECT COUNT(*) FROM scm_partner WHERE par_nuser = :c"})
                EXPECT_EQ(count(QString::fromLatin1(sql), {{"c", code}}), 0) << sql;
        }
    }
}

TEST_P(PartnerProceduresTest, NumericCodesAndNewRows)
{
    for (const char *code : {"7", "12", "ABC"})
        insertPartner(QString::fromLatin1(code));
    const QString next = save({{"@OLD_N_USER", QString()}, {"@NUMERIC_CODE", true}, {"@NAME_USER", QStringLiteral("Новая")}});
    EXPECT_EQ(next, QStringLiteral("13"));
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
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER"), 5);
    EXPECT_THROW(save({{"@OLD_N_USER", QStringLiteral("НЕТТАКОЙ")}, {"@N_USER", QStringLiteral("НЕТТАКОЙ")}}), mrl::Error);
}

TEST_P(PartnerProceduresTest, AnInnIsFoundOnOtherOrganisationsAndTheirPayers)
{
    for (const char *code : {"ПЕРВАЯ", "ВТОРАЯ", "ТРЕТЬЯ"})
        insertPartner(QString::fromUtf8(code));
    db().exec("UPDATE _PARTNER SET PST_B_USER = '7714529610' WHERE N_USER = 'ПЕРВАЯ'");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, PST_B_USER) VALUES ('ВТОРАЯ', '5260018432')");
    const struct {
        const char *inn;
        const char *code;
        const char *found;
    } cases[] = {
        {"7714529610", "ТРЕТЬЯ", "ПЕРВАЯ"},
        {"7714529610", "ПЕРВАЯ", ""}, // its own number
        {"5260018432", "ТРЕТЬЯ", "ВТОРАЯ"}, // only on another's payer row
        {"   ", "ТРЕТЬЯ", ""},             // a blank number is never tested
        {"' OR ''='", "ТРЕТЬЯ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(srv::FindOrgWithSameInn(db(), QString::fromUtf8(c.inn), QString::fromUtf8(c.code)), QString::fromUtf8(c.found))
            << c.inn << " " << c.code;
}

MAREL_DB_ENGINES(PartnerProceduresTest);

} // namespace
