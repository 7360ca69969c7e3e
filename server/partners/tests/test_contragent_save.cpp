// The orders program's contragent card saves through the counterparty
// procedure: a new party's brief code drawn from its name under a lock, the
// refusals of a taken code or name that write nothing, and the party's
// orders-side row made in the same transaction.

#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using mrl::db::Params;

class ContragentSaveTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // before the procedures are installed.
        if (IsSkipped())
            return;
        srv::installProcedures();
    }
    // An empty old code makes the card a new party; a correction passes the code the party already
    // has. An empty code with an empty old one asks the procedure to draw a code from the name.
    static Params card(const QString &code, const QString &name, const QString &old = {})
    {
        return {{"@OLD_N_USER", old}, {"@N_USER", code},       {"@NAME_USER", name},
                {"@MY_ORGANIZ", QStringLiteral("Т")}, {"@CONTRAGENT", true}, {"@SCM_PARTNER", true}};
    }
    // Takes the connection as an argument so that the concurrent test can save through a second
    // one.
    static mrl::db::ProcResult save(mrl::db::Database conn, const Params &params)
    {
        return mrl::db::callProcedure(conn, QStringLiteral("MRL_PARTNER_SAVE"), params);
    }
    // Writes the register row directly, bypassing the procedure, so the party has no scm_partner
    // row.
    void plainPartner(const QString &code, const QString &name)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'Т')", {{"c", code}, {"n", name}});
    }
    QString partners() { return rowsOf("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"); }
};

TEST_P(ContragentSaveTest, ANewPartyTakesTheFirstFreeBriefCodeAndItsOrdersRow)
{
    // The name is put in upper case, stripped of blanks, line breaks and punctuation, and cut to 8
    // characters. If that is taken, a number from 1 up replaces as much of the tail as it needs:
    // ABCDEFGH gives ABCDEFG1, and once 1 to 9 are taken, ABCDEF10. A name with nothing left after
    // stripping gets the bare number 1.
    const struct {
        const char *name;
        QStringList taken;
        const char *code;
    } cases[] = {
        {"ABC", {}, "ABC"},
        {"Abc", {"ABC"}, "ABC1"},
        {"A b\r\nc", {"ABC", "ABC1"}, "ABC2"},
        {"ABCDEFGH", {}, "ABCDEFGH"},
        {"ABCDEFGHIJ", {"ABCDEFGH"}, "ABCDEFG1"},
        {"ABCDEFGHI", {"ABCDEFGH", "ABCDEFG1", "ABCDEFG2", "ABCDEFG3", "ABCDEFG4", "ABCDEFG5", "ABCDEFG6", "ABCDEFG7", "ABCDEFG8",
                       "ABCDEFG9"},
         "ABCDEF10"},
        {"\"ООО\" ромашка-плюс", {}, "ОООРОМАШ"},
        {"-- ; : , . \\ / + = _ '", {}, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that only the codes listed in the case stand in the way.
        db().exec("DELETE FROM scm_partner");
        db().exec("DELETE FROM _PARTNER");
        // These full names differ from the one being saved, so the refusal of a taken name cannot
        // hide the code under test.
        for (const QString &code : c.taken)
            plainPartner(code, QStringLiteral("Фирма ") + code);
        const mrl::db::ProcResult r = save(db(), card({}, QString::fromUtf8(c.name)));
        EXPECT_EQ(r.output("N_USER").toString(), QString::fromUtf8(c.code));
        EXPECT_EQ(db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", QString::fromUtf8(c.code)}}),
                  r.output("PAR_ID"));
    }
}

TEST_P(ContragentSaveTest, RefusalsWriteNothing)
{
    plainPartner("ЕСТЬ", "ООО Есть");
    // Saved through the procedure, so scm_partner is not empty and the row count taken below
    // covers a real row.
    save(db(), card("ДРУГОЙ", "ООО Другой"));
    const QString before = partners();
    const qint64 rows = db().scalar("SELECT COUNT(*) FROM scm_partner").toLongLong();
    // In order: a taken brief code, a blank full name, a taken full name on a new party, and the
    // same on a correction. The last passes its own code as the old one, so only the name can
    // refuse it.
    const struct {
        const char *code, *name, *old;
        const char *message;
    } cases[] = {
        {"ЕСТЬ", "ООО Новый", "", "Заданое краткое имя (\"ЕСТЬ\") уже используется для контрагента \"ООО Есть\""},
        {"", "   ", "", "Не задано полное название контрагента"},
        {"", "ООО Есть", "", "Контрагент с полным названием \"ООО Есть\"\nуже существует (Краткое имя \"ЕСТЬ\")"},
        {"ДРУГОЙ", "ООО Есть", "ДРУГОЙ", "Контрагент с полным названием \"ООО Есть\"\nуже существует (Краткое имя \"ЕСТЬ\")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            save(db(), card(QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.old)));
            // Without this a save that raised no error would skip the message comparison
            // unnoticed.
            ADD_FAILURE() << "saved";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(partners(), before);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM scm_partner").toLongLong(), rows);
    }
}

TEST_P(ContragentSaveTest, ACorrectionKeepsTheCodeAndTheOrdersRow)
{
    const mrl::db::ProcResult added = save(db(), card({}, "ООО Альфа"));
    const QString code = added.output("N_USER").toString();
    // The party's own code and full name are already in the register and must not count as taken
    // by another.
    const mrl::db::ProcResult corrected = save(db(), card(code, "ООО Альфа", code));
    EXPECT_EQ(corrected.output("N_USER").toString(), code);
    EXPECT_EQ(corrected.output("PAR_ID"), added.output("PAR_ID"));
    // A party the orders program did not know gets its row on its first save there.
    plainPartner("СТАРЫЙ", "ООО Старый");
    const QVariant made = save(db(), card("СТАРЫЙ", "ООО Старый", "СТАРЫЙ")).output("PAR_ID");
    EXPECT_EQ(db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'СТАРЫЙ'"), made);
}

TEST_P(ContragentSaveTest, TwoWorkstationsNamingOneBaseAtOnceGetTwoCodes)
{
    // The first card's save holds its lock in a transaction of the test's
    // own; the second comes as another workstation's and must wait.
    const mrl::db::InProcessProcedures inProcess(db());
    // Set from the other thread while this one reads it, hence atomic; the plain string second is
    // read only after the join.
    std::atomic<bool> done{false};
    QString second;
    QString first;
    {
        // This outer transaction keeps the first save's lock after the call has returned, until
        // the commit below.
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        first = save(db(), card({}, "ООО Альфа")).output("N_USER").toString();
        std::thread other = startConcurrentWork(
            [&](mrl::db::Database &conn) { second = save(conn, card({}, "ООО-Альфа")).output("N_USER").toString(); }, done);
        // Must be tested before the commit, after which the other save may finish at any moment.
        // An ASSERT here would return with the thread still joinable and end the whole program.
        EXPECT_FALSE(done) << "the second save did not wait for the first";
        // The commit has to precede the join: the other thread waits for this lock, so joining
        // first would hang.
        tx.commit();
        other.join();
    }
    // Both names reduce to ОООАЛЬФА, yet as full names they differ by a blank and a hyphen, so the
    // second is not refused. It finds the code taken and gets seven letters and a 1.
    EXPECT_EQ(first, "ОООАЛЬФА");
    EXPECT_EQ(second, "ОООАЛЬФ1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM scm_partner WHERE par_nuser IN ('ОООАЛЬФА', 'ОООАЛЬФ1')").toInt(), 2);
}

MAREL_DB_ENGINES(ContragentSaveTest);

} // namespace
