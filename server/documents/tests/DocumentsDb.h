/*
 * Gives the document tests a known stock and short ways to change it. A test builds lines with
 * goodsLine() and hands them to save(), which stages them first and passes the staging number on
 * together with default header values. The fixture fills the warehouses and goods before each
 * test, and its helpers read the balances back as text or compare them with a recalculation.
 * Procedures have to be installed before stage() or save() is called, which SetUp() sees to.
 */
#pragma once
// A company database with two warehouses and three goods (A1: 100 in the
// first warehouse, A2: 10 with a minimum of 4, A3: none), and documents
// saved into it the way the entry window saves them: lines staged through
// INS_TMP_MOV3, then INSERT_NAKL2.

#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace docs_testing {

using srv::TStagingLine;


// The price is fixed at 10, so 5 pieces give a sum of 50. Both stock tests are on; a test that
// needs otherwise changes the returned line.
inline TStagingLine goodsLine(int number, const QString &article, double quantity, int warehouse,
                       const QString &kind = srv::KindOutgoing, const QString &lot = {})
{
    TStagingLine l;
    l.number = number;
    l.article = article;
    l.quantity = quantity;
    l.requested = quantity;
    l.price = 10;
    l.sum = 10 * quantity;
    l.kind = kind;
    l.warehouse = warehouse;
    l.lot = lot;
    l.testFact = true;
    l.testFree = true;
    l.currency = QStringLiteral("RUB");
    return l;
}

// Stages Lines through INS_TMP_MOV3, four texts a call, on Db.
inline int stage(mrl::db::Database db, const QList<TStagingLine> &lines)
{
    int staging = 0;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        mrl::db::Params p{{"unicum_num", staging}};
        for (int i = 0; i < 4; ++i)
            p.insert(QStringLiteral("p%1").arg(i + 1), texts[i]);
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, "INS_TMP_MOV3", p);
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("staging refused %1").arg(r.returnValue));
        staging = r.output("unicum_num").toInt();
    }
    return staging;
}

// A refused staging throws, while a refused save comes back in returnValue for the test to check.
inline mrl::db::ProcResult save(mrl::db::Database db, const QString &kind, const QList<TStagingLine> &lines,
                         const mrl::db::Params &extra = {})
{
    mrl::db::Params p{{"unicum_tmp", stage(db, lines)}, {"type_doc", kind}, {"date_p_por", "15.03.2026"},
                      {"stnd_uchet", true}, {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}};
    // Inserted last, so a value in extra replaces the default of the same name, for instance
    // another date_p_por.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        p.insert(it.key(), it.value());
    return mrl::db::callProcedure(db, "INSERT_NAKL2", p);
}

class DocumentsDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it must
        // be looked at here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        for (const char *name : {"Основной", "Второй"})            sclad << insertWarehouse(QString::fromUtf8(name));
        // Each article gets a row in both warehouses, six in all, but stock only in the first.
        // Opening, fact and free balances start equal, so the goods have no movements or holds to
        // account for.
        for (const auto &[article, stock, minimum] : {std::tuple{"A1", 100.0, 0.0}, std::tuple{"A2", 10.0, 4.0},
                                                      std::tuple{"A3", 0.0, 0.0}})
            for (int w : sclad)
                db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH,"
                          " MIN_TVRZAP) VALUES (:a, :s, :a, :q, :q, :q, :m)",
                          {{"a", article}, {"s", w}, {"q", w == sclad[0] ? stock : 0.0}, {"m", minimum}});
    }
    // Fact and free balance of the article in the first warehouse (second with Second).
    QString stock(const QString &article, bool second = false)
    {
        return rowsOf("SELECT KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s",
                      {{"a", article}, {"s", sclad[second ? 1 : 0]}});
    }
    // The balances recomputed from the ledger are the balances kept.
    void expectLedgerEqualsBalances()
    {
        const QString goods = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
        const QString lots = "SELECT ARTICUL, ID_SCLAD, PARTIA, OSTATOK FROM SCL_SROK ORDER BY 1, 2, 3";
        // The kept balances must be read before the two procedures run, as these write their
        // results over them. Afterwards the tables hold the recalculated values.
        const QString kept = rowsOf(goods) + " / " + rowsOf(lots);
        mrl::db::callProcedure(db(), "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
        mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"SID_SCLAD", QStringLiteral("%1,%2").arg(sclad[0]).arg(sclad[1])}});
        EXPECT_EQ(kept, rowsOf(goods) + " / " + rowsOf(lots));
    }
    // The table name is joined into the SQL, since a name can't be bound as a parameter.
    int count(const QString &table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // A login "clerk" (Password) whose role is refused the program function Code.
    QString addClerkDenied(const QString &code, const QString &caption, const QString &password)
    {
        installLogins();
        const QString clerk = addLogin(QStringLiteral("clerk"), password);
        const QString role = addRole(QStringLiteral("clerks"), {clerk});
        db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', :n, 1)", {{"c", code}, {"n", caption}});
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        // The group's number is given by the database on insert, so it is read back by code before
        // SEC_ITEMS can tie the function to the group.
        const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
        db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", code}, {"g", group}});
        return clerk;
    }

    // Warehouse ids in order of creation: index 0 holds the stock, index 1 starts empty.
    QList<int> sclad;
};

} // namespace docs_testing
