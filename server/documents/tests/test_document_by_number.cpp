// A document found by its number, suffix and kind the way the load dialog
// asks for it: in one warehouse, in a list of warehouses or in any, live and
// archived; the warehouse list is bound id by id. A login limited to some
// warehouses finds and loads documents of those only.

#include "server/documents/tests/DocumentsDb.h"
#include "server/security/UserIdentity.h"

namespace {

using namespace docs_testing;

// Documents are saved first and then given chosen numbers by hand, so a test can set up several
// that share one number and see which of them the search picks.
class DocumentByNumberTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the UPDATE would run with no company ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Goods in the second warehouse too, so that documents can be saved there.
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 100, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE COD_ARTIC = 'A1'");
    }
    // A saved document of Kind in warehouse W, then given Number and Suffix.
    int document(const QString &kind, int w, int number, const QString &suffix)
    {
        // w is an index into sclad, not a warehouse id; the goods line and the header get the same
        // warehouse.
        const mrl::db::ProcResult r = save(db(), kind, {goodsLine(1, "A1", 1, sclad[w], kind)}, {{"sclad", sclad[w]}});
        EXPECT_EQ(r.returnValue, 0);
        const int id = r.output("unicum_num").toInt();
        renumber("SCL_NAKL", id, number, suffix);
        return id;
    }
    // Numbers set by hand repeat freely, so live ones are left out of the numbering scope.
    void renumber(const QString &table, int id, int number, const QString &suffix)
    {
        const QString scope = table == "SCL_NAKL" ? ", NUM_SCOPE = NULL" : "";
        db().exec("UPDATE " + table + " SET N_PLAT_POR = :n, DOPN_SCHET = :d" + scope + " WHERE UNICUM_NUM = :u",
                  {{"n", number}, {"d", suffix}, {"u", id}});
    }
    // Serves both the live and the archive search, which take the same parameters. A null
    // warehouse together with a null list means no limit, and 0 comes back when nothing matches.
    int find(const char *procedure, const QString &kind, int number, const QString &suffix, const QVariant &warehouse,
             const QVariant &list = {})
    {
        const mrl::db::ProcResult r =
            mrl::db::callProcedure(db(), procedure,
                                   {{"n_plat_por", number}, {"dopn_schet", suffix}, {"type_doc", kind},
                                    {"id_sclad", warehouse}, {"s_id", list}, {"unicum_num", 0}});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    }
    // Ids are wrapped in commas on both ends: {3, 7} becomes ",3,7,". No ids at all would give
    // ",", which the search refuses.
    QString listOf(std::initializer_list<int> ids)
    {
        QString s = ",";
        for (int id : ids)
            s += QString::number(id) + ",";
        return s;
    }
};

TEST_P(DocumentByNumberTest, FindsTheDocumentOfKindNumberSuffixAndWarehouse)
{
    // All four share number 501 and differ in suffix, kind or warehouse. The order of saving
    // matters: second comes last, so a search for outgoing documents over all warehouses must
    // return it.
    const int plain = document(srv::KindOutgoing, 0, 501, "");
    const int suffixed = document(srv::KindOutgoing, 0, 501, "А");
    const int bill = document(srv::KindBill, 1, 501, "");
    const int second = document(srv::KindOutgoing, 1, 501, "");
    const QVariant none;
    // An expected 0 means not found. Where a warehouse and a list are both given, the single
    // warehouse wins: sclad[0] with a list of only sclad[1] still finds plain.
    const struct {
        const char *what;
        QString kind;
        int number;
        QString suffix;
        QVariant warehouse;
        QVariant list;
        int expected;
    } cases[] = {
        {"one warehouse", srv::KindOutgoing, 501, "", sclad[0], none, plain},
        {"the other warehouse", srv::KindOutgoing, 501, "", sclad[1], none, second},
        {"suffix", srv::KindOutgoing, 501, "А", sclad[0], none, suffixed},
        {"suffix missing there", srv::KindOutgoing, 501, "А", sclad[1], none, 0},
        {"kind", srv::KindBill, 501, "", none, listOf({sclad[0], sclad[1]}), bill},
        {"kind not in listed warehouse", srv::KindBill, 501, "", none, listOf({sclad[0]}), 0},
        {"list leaves a warehouse out", srv::KindOutgoing, 501, "", none, listOf({sclad[0], sclad[1] + 100}), plain},
        {"list of the other", srv::KindOutgoing, 501, "", none, listOf({sclad[1]}), second},
        {"all warehouses: the latest", srv::KindOutgoing, 501, "", none, none, second},
        {"warehouse before list", srv::KindOutgoing, 501, "", sclad[0], listOf({sclad[1]}), plain},
        {"number not there", srv::KindOutgoing, 999, "", none, none, 0},
        {"a text that is no number: 0", srv::KindOutgoing, 0, "", none, none, 0},
        {"kind not there", srv::KindIncoming, 501, "", none, none, 0},
        {"letters bound, not pasted", "Р' OR '1'='1", 501, "' OR 1=1 --", none, none, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find("I_GET_NAKL_BY_NUM", c.kind, c.number, c.suffix, c.warehouse, c.list), c.expected);
    }
}

TEST_P(DocumentByNumberTest, ArchiveFindsTheReplacedVersion)
{
    const int id = document(srv::KindOutgoing, 0, 501, "");
    // Saving with corr_unicum replaces the document: the new version gets a new id, and with
    // need_arc set the old one is kept in SCL_ARCN under its old id. corr_version is the
    // ROW_VERSION read just before the save.
    const mrl::db::ProcResult corrected =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])},
             {{"sclad", sclad[0]}, {"corr_unicum", id},
              {"corr_version", db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}})},
              {"n_plat_por", 501}, {"need_arc", 1}});
    ASSERT_EQ(corrected.returnValue, 0);
    const int live = corrected.output("unicum_num").toInt();
    ASSERT_NE(live, id);
    // The archived version gets a number of its own, 502 with a suffix against the live 501, so a
    // search in the wrong table cannot succeed by chance.
    renumber("SCL_ARCN", id, 502, "Б");

    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 502, "Б", sclad[0]), id);
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 502, "Б", {}, listOf({sclad[1], sclad[0]})), id);
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 502, "Б", {}, listOf({sclad[1]})), 0);
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindBill, 502, "Б", {}), 0);
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 502, "' OR ''='", {}), 0);
    // The live tables know only the new version, the archive only the old one.
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 502, "Б", {}), 0);
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 501, "", sclad[0]), live);
}

TEST_P(DocumentByNumberTest, WarehouseListOfAnythingButIdsIsRefused)
{
    // One live document, so that the count at the end shows whether a list text was run as a
    // statement.
    document(srv::KindOutgoing, 0, 501, "");
    // Besides SQL text, the form itself is strict: a comma at both ends, digits only, no blanks or
    // empty entries, at least one id, and no number as large as 99999999999, which is past the
    // 32-bit limit of 2147483647.
    const QString bad[] = {",1) OR (1=1,", ",1;DELETE FROM SCL_NAKL,", ",abc,", ",1.5,", ",1 2,", ",99999999999,",
                           "1,5", ",1,,5,", ",-1,", " ,1,", ",1, ", ",", ",,"};
    for (const char *procedure : {"I_GET_NAKL_BY_NUM", "I_GET_ARCN_BY_NUM"})
        for (const QString &list : bad) {
            SCOPED_TRACE(procedure + (" " + list.toStdString()));
            try {
                find(procedure, srv::KindOutgoing, 501, "", {}, list);
                ADD_FAILURE() << "accepted";
            } catch (const mrl::Error &e) {
                // A database error would arrive as mrl::Error too, so the message has to show that
                // the list check refused it.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Неверный код склада")) << e.what();
            }
        }
    EXPECT_EQ(count("SCL_NAKL"), 1);
}

TEST_P(DocumentByNumberTest, ARepeatedNumberFindsTheLatestDocument)
{
    const int older = document(srv::KindOutgoing, 0, 601, "");
    const int newer = document(srv::KindOutgoing, 0, 601, "");
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 601, "", sclad[0]), newer);
    // The date decides before the id: a document entered later for an earlier day is not the latest.
    db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = :u", {{"d", QDate(2026, 4, 1)}, {"u", older}});
    // The date set above must lie after the one that save gave the newer document, or the lower id
    // would not win here.
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 601, "", sclad[0]), older);
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 601, "", {}), older);
}

TEST_P(DocumentByNumberTest, AWarehouseTheLoginMayNotSeeIsNeitherFoundNorLoaded)
{
    const int seen = document(srv::KindOutgoing, 0, 701, "");
    const int hidden = document(srv::KindOutgoing, 1, 701, "");
    // The hidden document has the higher id, so it is found while no limit is set; the same search
    // returns seen once the limit is in place.
    EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 701, "", {}), hidden) << "a user without rows sees all";

    mrl::db::Database connection = db();
    const int user = srv::CurrentUserId(connection);
    ASSERT_GT(user, 0);
    // A single row turns the login from seeing all warehouses to seeing only those listed for it.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", sclad[0]}});
    const QVariant none;
    const struct {
        const char *what;
        QVariant warehouse, list;
        int expected;
    } cases[] = {
        {"any warehouse: the latest one it sees", none, none, seen},
        {"the hidden warehouse named", sclad[1], none, 0},
        {"the hidden warehouse listed", none, listOf({sclad[1]}), 0},
        {"a list with both", none, listOf({sclad[1], sclad[0]}), seen},
        {"its own warehouse", sclad[0], none, seen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find("I_GET_NAKL_BY_NUM", srv::KindOutgoing, 701, "", c.warehouse, c.list), c.expected);
    }
    // Asked by id, the hidden document is not there either: header, requisites and lines.
    for (const char *procedure : {"I_ZAGRUZ_NAKL", "I_ZAGRUZ_ADDN", "I_ZAGR_MOVE2NAKL"}) {
        SCOPED_TRACE(procedure);
        // Return value 7 refuses the hidden document; the same call for seen gives 0, which shows
        // that the 7 comes from the warehouse and not from the other parameters.
        EXPECT_EQ(mrl::db::callProcedure(db(), procedure, {{"unicum_num", hidden}, {"credit", 0}}).returnValue, 7);
        EXPECT_EQ(mrl::db::callProcedure(db(), procedure, {{"unicum_num", seen}, {"credit", 0}}).returnValue, 0);
    }

    // The archive answers the same way.
    const QString columns = "UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, TYPE_DOC, ID_SCLAD, DATE_P_POR, NOT_NAL, VALUTROUBL,"
                            " OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA";
    // The rows are copied straight into the archive with their ids, and one column list serves
    // both halves so that names and values stay in step.
    db().exec("INSERT INTO SCL_ARCN (" + columns + ") SELECT " + columns + " FROM SCL_NAKL WHERE UNICUM_NUM IN (:a, :b)",
              {{"a", seen}, {"b", hidden}});
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 701, "", sclad[1]), 0);
    // Both archived rows match the number and kind, but the higher id lies in the hidden
    // warehouse, so the lower one is returned.
    EXPECT_EQ(find("I_GET_ARCN_BY_NUM", srv::KindOutgoing, 701, "", {}), seen);
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_ZAGRUZ_ARCN", {{"unicum_num", hidden}, {"credit", 0}}).returnValue, 7);
}

MAREL_DB_ENGINES(DocumentByNumberTest);

} // namespace
