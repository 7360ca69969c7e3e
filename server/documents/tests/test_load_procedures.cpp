// A saved document read back: header, requisites and lines as the entry
// window fills its page from them, live and archived, and a loaded document
// saved again as its own correction changes nothing.

#include "server/documents/tests/DocumentsDb.h"

namespace {

using namespace docs_testing;

// Takes each document kind through a save, a load and a second save, then compares the ledger text
// from before and after the second one. The helpers form that round trip: load() fetches a result
// set, stagedFrom() turns the loaded rows back into staging lines, and ledger() renders lines and
// balances as one string. The cases of a test share one database, so the round trip deletes its
// document at the end of each case. A second test covers the points columns that the line loader
// fills on request.
class LoadProceduresTest : public DocumentsDbTest {
protected:
    // The return value is checked here, so a caller that expects a refusal passes its code, as the
    // round trip does with 7 for a document that is no longer live. A call without result sets
    // gives an empty table instead of failing on a missing one.
    mrl::db::ResultTable load(const char *procedure, int id, int expected = 0)
    {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), procedure, {{"unicum_num", id}, {"credit", 1}});
        EXPECT_EQ(r.returnValue, expected) << procedure;
        return r.resultSets.empty() ? mrl::db::ResultTable{} : r.resultSet();
    }
    // The loaded lines as the page stages them again.
    QList<TStagingLine> stagedFrom(const mrl::db::ResultTable &rows, bool assembly)
    {
        QList<TStagingLine> lines;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QString kind = rows.value(i, "TYPDOCM_PR").toString();
            TStagingLine l = goodsLine(rows.value(i, "NUM_PREDMT").toInt(), rows.value(i, "NAME_PREDM").toString(),
                                       rows.value(i, "KOLC_PREDM").toDouble(), rows.value(i, "ID_SCLAD").toInt(), kind,
                                       rows.value(i, "PARTIA").toString());
            // The goods an assembly consumes are staged with a negative quantity but loaded with a
            // positive one, so the sign is put back: the case staged as -20 loads as 20 and must
            // be staged as -20 again.
            if (assembly && kind == srv::KindOutgoing)
                l.quantity = -l.quantity;
            l.price = rows.value(i, "CENA_PREDM").toDouble();
            // The sign is taken from the quantity after the flip above, so the sum of a consumed
            // line turns negative together with it. The price keeps its sign.
            l.sum = rows.value(i, "SUM_PREDM").toDouble() * (l.quantity < 0 ? -1 : 1);
            lines << l;
        }
        return lines;
    }
    QString ledger()
    {
        // UNICUM_NUM is used for the join but not selected, because a correction stores the
        // document under a new one and the texts would then differ. N_PLAT_POR is selected, since
        // the correction must keep it.
        return rowsOf("SELECT M.NUM_PREDMT, M.NAME_PREDM, M.TYPDOCM_PR, M.KOLC_PREDM, M.SUM_PREDM, M.PARTIA,"
                      " N.TYPE_DOC, N.N_PLAT_POR FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                      " ORDER BY 1, 2, 3") +
               " / " + rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    }
};

TEST_P(LoadProceduresTest, SaveLoadSaveKeepsEveryKindAsItWas)
{
    const struct {
        QString kind;
        QList<std::tuple<QString, double, QString>> lines; // line kind, quantity, lot
    } cases[] = {
        {srv::KindOutgoing, {{srv::KindOutgoing, 12, ""}, {srv::KindOutgoing, 3, "L2"}}},
        {srv::KindBill, {{srv::KindBill, 8, ""}}},
        {srv::KindIncoming, {{srv::KindIncoming, 40, "P9"}}},
        {srv::KindAssembly, {{srv::KindOutgoing, -20, ""}, {srv::KindIncoming, 4, "K1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        QList<TStagingLine> lines;
        for (const auto &[kind, q, lot] : c.lines)
            lines << goodsLine(int(lines.size()) + 1, "A1", q, sclad[0], kind, lot);
        const mrl::db::ProcResult first = save(db(), c.kind, lines, {{"polch_por", "Получатель"}});
        ASSERT_EQ(first.returnValue, 0);
        const int id = first.output("unicum_num").toInt();
        const QString saved = ledger();

        const mrl::db::ResultTable head = load("I_ZAGRUZ_NAKL", id);
        ASSERT_EQ(head.rowCount(), 1);
        EXPECT_EQ(head.value(0, "TYPE_DOC").toString(), c.kind);
        EXPECT_EQ(load("I_ZAGRUZ_ADDN", id).value(0, "POLCH_POR").toString(), "Получатель");
        const mrl::db::ResultTable rows = load("I_ZAGR_MOVE2NAKL", id);
        ASSERT_EQ(rows.rowCount(), lines.size());
        EXPECT_EQ(rows.value(0, "NAME_ARTIC").toString(), "A1");

        // The correction names the loaded document and its ROW_VERSION, and passes the old
        // N_PLAT_POR back so that no new number is drawn. With need_arc set, the replaced version
        // is what the archive loaders find below under the old id.
        const mrl::db::ProcResult again =
            save(db(), c.kind, stagedFrom(rows, c.kind == srv::KindAssembly),
                 {{"corr_unicum", id}, {"corr_version", head.value(0, "ROW_VERSION")}, {"n_plat_por", head.value(0, "N_PLAT_POR")},
                  {"need_arc", 1}});
        ASSERT_EQ(again.returnValue, 0);
        EXPECT_EQ(ledger(), saved);
        // The replaced version stays readable from the archive; the live one is gone.
        EXPECT_EQ(load("I_ZAGR_ARCM2NAKL", id).rowCount(), lines.size());
        EXPECT_EQ(load("I_ZAGRUZ_ARCN", id).rowCount(), 1);
        load("I_ZAGRUZ_NAKL", id, 7);
        load("I_ZAGR_MOVE2NAKL", id, 7);
        // The correction has its own unicum_num, so that one is deleted, not id. Otherwise its
        // lines would stay in the ledger text of the next case.
        ASSERT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", again.output("unicum_num")}}).returnValue, 0);
    }
    expectLedgerEqualsBalances();
}

TEST_P(LoadProceduresTest, TheLinesOwnPointsOnlyWhenAsked)
{
    const mrl::db::ProcResult saved = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 5, sclad[0], srv::KindIncoming, "P1")});
    ASSERT_EQ(saved.returnValue, 0);
    const int id = saved.output("unicum_num").toInt();
    db().exec("UPDATE SCL_MOVE SET BALL1 = 3, BALL4 = 1.5 WHERE UNICUM_NUM = :u", {{"u", id}});
    db().exec("UPDATE SCL_ARTC SET BALL1 = 7 WHERE COD_ARTIC = 'A1'");
    const struct {
        QVariant lineBalls;
        const char *balls; // BALLS1..BALLS4, BALL1 (the article's)
    } cases[] = {{QVariant(), "NULL NULL NULL NULL 7"}, {0, "NULL NULL NULL NULL 7"}, {1, "3 0 0 1.5 7"}};
    // Leaving line_balls out and passing 0 must give the same row. With 1, the line's stored 3 and
    // 1.5 appear and the two points never set read as 0, while the article's own 7 is returned in
    // all three cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lineBalls.toString().toStdString());
        mrl::db::Params p{{"unicum_num", id}};
        if (c.lineBalls.isValid())
            p.insert("line_balls", c.lineBalls);
        const mrl::db::ResultTable rows = mrl::db::callProcedure(db(), "I_ZAGR_MOVE2NAKL", p).resultSet();
        ASSERT_EQ(rows.rowCount(), 1);
        QStringList values;
        for (const char *column : {"BALLS1", "BALLS2", "BALLS3", "BALLS4", "BALL1"}) {
            const QVariant v = rows.value(0, column);
            values << (v.isNull() ? QString("NULL") : QString::number(v.toDouble()));
        }
        EXPECT_EQ(values.join(' '), c.balls);
    }
}

MAREL_DB_ENGINES(LoadProceduresTest);

} // namespace
