// The procedures of the goods card against seeded conflicts: what each
// Result leaves in the database, the opening moved by its difference, a
// code renamed with everything that carries it, two connections racing for
// one new code, and deletion refused while the article has history.

#include "server/ProcedureRegistry.h"
#include "server/goods/GoodsProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "platform/db/ProcedureClient.h"

#include <gtest/gtest.h>

#include <QDate>

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcResult;

namespace {

// Exercises the goods card's procedures by name, checking both the return value and the rows left
// behind. The fixture seeds three warehouses and a few articles; card() gives the parameters of a
// save, call() runs a procedure as the owner, and rowsOf() turns tables into text for comparison.
// Saves and deletes report conflicts as numbers, while B_UPDATE_TOVAR and the procedures that
// check rights throw mrl::Error. Tests that must look inside an open transaction, or take a case
// back, hold an InProcessProcedures object and run begin and rollback themselves.
TEST(GoodsProcedures, RegistersTheirNames)
{
    // A registry of its own holds just what RegisterGoodsProcedures adds, so the list must match
    // exactly. A new procedure has to be entered here in its sorted place; INSERT_TOVAR comes
    // before the I_ names because N sorts before the underscore.
    srv::ProcedureRegistry registry;
    srv::RegisterGoodsProcedures(registry);
    EXPECT_EQ(registry.names(), QStringList({"B_UPDATE_TOVAR", "INSERT_TOVAR", "I_APPEND_PRICENAME", "I_COPY_DOP_PRICES",
                                             "I_DELETE_TOVAR", "I_DELETE_UNUSED_GOODS", "I_GET_TOVAR_INFO",
                                             "I_SET_EXTRA_PRICES", "I_SET_GOODS_NOTE", "I_SHOW_DOP_PRICES",
                                             "I_UG_PRICES", "I_UPDATE_TOVAR", "I_UPD_ARTICUL"}));
}

// Warehouses w1 and w2 share a group and w3 has none. The scope tests rest on this: a change
// spread over the group must reach w2 and leave w3 alone.
class GoodsProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO ScladGroup (grpDescr) VALUES ('Опт')");
        const int group = db().scalar("SELECT grpID FROM ScladGroup").toInt();
        w1 = addWarehouse("Основной", group);
        w2 = addWarehouse("Оптовый", group);
        w3 = addWarehouse("Розница", QVariant());
        // A1 lives in w1 (opening 10, fact 15, free 12) and w2; B1 in w1.
        addArticle("A1", w1, "Чай", "Лотос", 10, 15, 12);
        addArticle("A1", w2, "Чай", "Лотос", 0, 0, 0);
        addArticle("B1", w1, "Кофе", "Нева", 0, 0, 0);
    }

    // The id is read back by name, so each warehouse in a test needs a name of its own. The 1105
    // in N_2 is what the article info test expects to find.
    int addWarehouse(const QString &name, const QVariant &group)
    {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, ptrScladGroup, N_2) VALUES (:name, :g, 1105)",
                  {{"name", name}, {"g", group}});
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :name", {{"name", name}}).toInt();
    }

    // The price is set to 100 so that it differs from the 120 a card sends and a changed price can
    // be told from a seeded one.
    void addArticle(const QString &code, int sclad, const QString &name, const QString &supplier, double opening,
                    double fact, double free)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH,"
                  " CENA_ARTIC) VALUES (:c, :w, :n, :s, :o, :f, :r, 100)",
                  {{"c", code}, {"w", sclad}, {"n", name}, {"s", supplier}, {"o", opening}, {"f", fact}, {"r", free}});
    }

    // What the card sends for a save, before the case's own changes.
    static Params card(const QString &code, int sclad, const QString &name, const QString &supplier)
    {
        // Lacks @old_artic and @old_sclad, which a correction has to add to name the row it
        // loaded. The opening is 0 here: a correction of A1 in w1 must send 10, or its stock would
        // move.
        return {{"@COD_ARTIC", code}, {"@ID_SCLAD", sclad},   {"@NAME_ARTIC", name},  {"@DOP2_ARTIC", supplier},
                {"@NACH_KOLCH", 0.0}, {"@CENA_ARTIC", 120.0}, {"@PRIZN_VALT", false}, {"@NGROUP_TVR", "Напитки"},
                {"@skip_test", false}, {"@skip_post", 0},     {"@all_scl", 0},        {"@country", QVariant()},
                {"@s25", "s25"}};
    }

    ProcResult call(const QString &name, const Params &params) { return mrl::db::callProcedure(db(), name, params); }

    // A call of Procedure with Base, Key set to Value, by a login denied
    // DeniedRight (or the owner), is refused with a message that begins
    // with Refusal, and the rows Watched shows stay as they were.
    struct Refusal {
        const char *what;
        // An empty string means the owner makes the call, so the input and not the login is what
        // gets refused.
        const char *deniedRight;
        // An empty key leaves Base as it is; this suits the cases about rights.
        const char *key;
        QVariant value;
        // Just the beginning is compared, which leaves the rest of the message open.
        QString refusal;
    };
    void expectRefusals(const QString &procedure, const Params &base, const std::vector<Refusal> &cases,
                        const QString &watched)
    {
        const QString before = rowsOf(watched);
        for (const Refusal &c : cases) {
            SCOPED_TRACE(c.what);
            Database conn = *c.deniedRight ? connectDenied(QLatin1String(c.deniedRight)) : db();
            // A fresh copy for each case, so one case's bad value does not carry over into the
            // next.
            Params p = base;
            if (*c.key)
                p.insert(QLatin1String(c.key), c.value);
            try {
                mrl::db::callProcedure(conn, procedure, p);
                ADD_FAILURE() << "not refused";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().startsWith(c.refusal)) << e.message().toStdString();
            }
            // Compared after each case and under its trace, so a stray write is reported with the
            // case that made it.
            EXPECT_EQ(rowsOf(watched), before);
        }
    }

    QString articles() { return rowsOf("SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC, ID_SCLAD"); }

    int w1 = 0, w2 = 0, w3 = 0;
};

// Each conflict refuses with its Result and writes nothing; its answer in
// the next call lets the save through.
TEST_P(GoodsProceduresTest, NewArticleResults)
{
    // The answer holds what the card adds when the user insists. A taken name gives 1 and passes
    // with @skip_test; another supplier gives 4 and passes with @skip_post. A code taken in the
    // same warehouse has no answer and stays 2.
    struct Case {
        const char *what;
        const char *code;
        const char *name;
        const char *supplier;
        Params answer;
        int result;
        int repeated;
    } cases[] = {
        {"code taken in the warehouse", "B1", "Сок", "Нева", {}, 2, 2},
        {"name taken", "C1", "Кофе", "Нева", {{"@skip_test", true}}, 1, 0},
        {"code elsewhere with another supplier", "A1", "Сок", "Нева", {{"@skip_post", true}}, 4, 0},
        {"free code", "C1", "Сок", "Нева", {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = articles();
        // A1 is not in w3; B1 and C1 go to w1.
        const int sclad = QString(c.code) == "A1" ? w3 : w1;
        Params p = card(c.code, sclad, c.name, c.supplier);
        EXPECT_EQ(call("INSERT_TOVAR", p).returnValue, c.result);
        // The check follows the first call directly, before an accepted repeat adds its row.
        if (c.result != 0) {
            EXPECT_EQ(articles(), before);
        }
        for (auto it = c.answer.begin(); it != c.answer.end(); ++it)
            p.insert(it.key(), it.value());
        if (c.result != 0) {
            EXPECT_EQ(call("INSERT_TOVAR", p).returnValue, c.repeated);
        }
        // Takes back what an accepted save wrote. Case two stores C1 on its repeat, and the last
        // case needs C1 to be free again.
        db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'C1' OR (COD_ARTIC = 'A1' AND ID_SCLAD = :w)", {{"w", w3}});
    }
}

TEST_P(GoodsProceduresTest, NewArticleOverAllWarehousesKeepsStockInItsOwn)
{
    // The card is saved from w2, neither the first nor the last warehouse, so the stock's place
    // cannot be right by mere order.
    Params p = card("N1", w2, "Сахар", "Нева");
    p.insert("@all_scl", 1);
    p.insert("@NACH_KOLCH", 7.0);
    ASSERT_EQ(call("INSERT_TOVAR", p).returnValue, 0);
    // The row with the stock is the card's own: opening 7 makes fact and free 7 as well. The other
    // two get the article and its price with zeros, and w3 is among them although it has no group.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, CENA_ARTIC FROM SCL_ARTC"
                     " WHERE COD_ARTIC = 'N1' ORDER BY ID_SCLAD"),
              QString("%1 0 0 0 120 | %2 7 7 7 120 | %3 0 0 0 120").arg(w1).arg(w2).arg(w3));
    // The common row is written once for the code, not once per warehouse.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, S25 FROM ALL_ARTC"), "N1 s25");
}

TEST_P(GoodsProceduresTest, CorrectionResults)
{
    // The cases run on one database without a reset, so what one saves is the next one's start.
    // Result 3 is a save that went through while the code also exists outside the scope: A1 in w2.
    // With @all_scl 4 the scope takes in w2, and the result is 0.
    struct Case {
        const char *what;
        Params change;
        int result;
    } cases[] = {
        {"loaded row gone", {{"@old_artic", "Z9"}}, -1},
        {"new code taken", {{"@COD_ARTIC", "B1"}}, 2},
        {"name of another article", {{"@NAME_ARTIC", "Кофе"}}, 1},
        {"same name asked again", {{"@NAME_ARTIC", "Кофе"}, {"@skip_test", true}}, 3},
        {"another supplier in the scope", {{"@all_scl", 4}, {"@DOP2_ARTIC", "Нева"}}, 4},
        {"all the code's warehouses", {{"@all_scl", 4}}, 0},
        {"the code outside the scope", {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Params p = card("A1", w1, "Чай", "Лотос");
        p.insert("@old_artic", "A1");
        p.insert("@old_sclad", w1);
        // Equal to the stored opening, so the correction moves no stock.
        p.insert("@NACH_KOLCH", 10.0);
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            p.insert(it.key(), it.value());
        const QString before = rowsOf("SELECT * FROM SCL_ARTC ORDER BY COD_ARTIC, ID_SCLAD");
        EXPECT_EQ(call("I_UPDATE_TOVAR", p).returnValue, c.result);
        // 0 and 3 both mean the save was written; after the other results each column of each row
        // must be as before.
        if (c.result != 0 && c.result != 3) {
            EXPECT_EQ(rowsOf("SELECT * FROM SCL_ARTC ORDER BY COD_ARTIC, ID_SCLAD"), before);
        }
    }
}

TEST_P(GoodsProceduresTest, ChangedOpeningMovesStockByItsDifference)
{
    // The card's own figures for fact and free are never sent: another
    // workstation's document moved them meanwhile.
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 20, REZ_KOLCH = 17 WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :w", {{"w", w1}});
    Params p = card("A1", w1, "Чай", "Лотос");
    p.insert("@old_artic", "A1");
    p.insert("@old_sclad", w1);
    p.insert("@NACH_KOLCH", 13.0);
    ASSERT_EQ(call("I_UPDATE_TOVAR", p).returnValue, 3);
    // The opening goes from 10 to 13, a difference of 3. It is added to the figures stored now: 20
    // becomes 23 and 17 becomes 20. Figures worked out from the card's older state would lose the
    // other document's change.
    EXPECT_EQ(rowsOf(QString("SELECT NACH_KOLCH, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = %1").arg(w1)),
              "13 23 20");
}

TEST_P(GoodsProceduresTest, CodeChangeRenamesEveryRowOfTheScope)
{
    // One row is seeded in each table that carries the code. The document line, lot, price and
    // memo belong to w1, while the property value and the bar code have no warehouse and are
    // shared by all rows of A1.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD) VALUES (1, 'П', :w)", {{"w", w1}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM)"
              " VALUES (1, 1, 'A1', :w, 'П', 5)",
              {{"w", w1}});
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK) VALUES ('A1', :w, 'L1', 5)", {{"w", w1}});
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, RUB_PRICE) VALUES ('A1', :w, 'Опт', 90)", {{"w", w1}});
    db().exec("INSERT INTO SCL_AMEM (ARTICUL, ID_SCLAD, STR1) VALUES ('A1', :w, 'текст')", {{"w", w1}});
    db().exec("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (1, 'Цвет', 'C')");
    db().exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar) VALUES ('A1', 1, 'red')");
    db().exec("INSERT INTO SCL_CODE (ARTIC, BARCODE, BAR_KIND) VALUES ('A1', '4600000000001', 0)");

    // Shared rows cannot follow a rename in one warehouse, because w2 still uses A1 and would lose
    // its bar code and property. They move once the whole group takes the new code.
    struct Case {
        const char *what;
        int allScl;
        const char *left; // the codes of w1 and w2 after the change
        const char *shared; // the code bar codes and properties carry
    } cases[] = {
        {"one warehouse: the other keeps the old code", 0, "A2 A1", "A1"},
        {"the group: the code goes everywhere", 4, "A2 A2", "A2"},
    };
    // Each case is taken back in this process's own transaction.
    const mrl::db::InProcessProcedures inProcess(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rollback at the end of the round restores A1 everywhere, so the second case starts
        // from the same rows as the first.
        db().begin(mrl::db::TxMode::Write);
        Params p = card("A2", w1, "Чай", "Лотос");
        p.insert("@old_artic", "A1");
        p.insert("@old_sclad", w1);
        p.insert("@NACH_KOLCH", 10.0);
        p.insert("@test_art", true);
        p.insert("@all_scl", c.allScl);
        ASSERT_GE(call("I_UPDATE_TOVAR", p).returnValue, 0);
        EXPECT_EQ(rowsOf(QString("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD IN (%1, %2) AND COD_ARTIC <> 'B1'"
                                 " ORDER BY ID_SCLAD").arg(w1).arg(w2)).replace(" | ", " "),
                  c.left);
        // Each table holds one row, so the joined text has four codes. A table whose row kept the
        // old code, was lost or was doubled changes it.
        EXPECT_EQ(rowsOf("SELECT NAME_PREDM FROM SCL_MOVE") + rowsOf("SELECT ARTICUL FROM SCL_SROK") +
                      rowsOf("SELECT COD_ARTIC FROM SCL_PRIC") + rowsOf("SELECT ARTICUL FROM SCL_AMEM"),
                  "A2A2A2A2");
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM ArtcPropValues") + rowsOf("SELECT ARTIC FROM SCL_CODE"),
                  QString(c.shared) + c.shared);
        // The stock is still what the renamed lines make of it.
        const QString stock = QString("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A2' AND ID_SCLAD = %1").arg(w1);
        // Sets the fact to opening 10 plus the line's 5, that is 15, and then has the stock
        // recalculated. The figure can hold only if the renamed document line is still found under
        // A2.
        db().exec(QString("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH + 5 WHERE COD_ARTIC = 'A2' AND ID_SCLAD = %1").arg(w1));
        const QString before = rowsOf(stock);
        call("B_ALL_CALC_ARTIC", {{"@SID_SCLAD", QString::number(w1)}});
        EXPECT_EQ(rowsOf(stock), before);
        db().rollback();
    }
}

// ds_artc tells who made the article and who corrected it last, and the
// row follows the article's code and goes with it.
TEST_P(GoodsProceduresTest, SavesNoteWhoMadeAndCorrectedTheArticle)
{
    // The saves run under this login, so it is the name to expect as maker and corrector.
    const QString login = mrl::db::LoginCatalogue(db()).currentUser();
    // Dates are reduced to 0 or 1, since their values differ from run to run; what matters is
    // which of them are set.
    auto audit = [&] {
        return rowsOf("SELECT ar_cod_artic, ar_id_sclad, ar_who_create, ar_who_corr,"
                      " CASE WHEN ar_create_date IS NULL THEN 0 ELSE 1 END, CASE WHEN ar_corr_date IS NULL THEN 0 ELSE 1 END"
                      " FROM ds_artc ORDER BY ar_cod_artic, ar_id_sclad");
    };
    ASSERT_EQ(call("INSERT_TOVAR", card("N1", w1, "Сахар", "Нева")).returnValue, 0);
    // The two spaces enclose an empty corrector: a new article has a maker and a creation date and
    // nothing else.
    EXPECT_EQ(audit(), QString("N1 %1 %2  1 0").arg(w1).arg(login));
    // Renames N1 to N2 in the same call that corrects it. The note must keep its maker under the
    // new code and not start again as a new row.
    Params p = card("N2", w1, "Сахар", "Нева");
    p.insert("@old_artic", "N1");
    p.insert("@old_sclad", w1);
    ASSERT_EQ(call("I_UPDATE_TOVAR", p).returnValue, 0);
    EXPECT_EQ(audit(), QString("N2 %1 %2 %2 1 1").arg(w1).arg(login)) << "renamed and corrected";
    // The fixture inserted B1 by plain SQL, so no procedure noted a maker. Its first correction
    // has to create the note with the maker left empty.
    p = card("B1", w1, "Кофе", "Нева");
    p.insert("@old_artic", "B1");
    p.insert("@old_sclad", w1);
    ASSERT_EQ(call("I_UPDATE_TOVAR", p).returnValue, 0);
    EXPECT_TRUE(audit().contains(QString("B1 %1  %2 0 1").arg(w1).arg(login))) << "an older article: its correction only";
    ASSERT_EQ(call("I_DELETE_TOVAR", {{"@artic", "N2"}, {"@sclad", w1}}).returnValue, 0);
    EXPECT_FALSE(audit().contains("N2"));
    // A failing save leaves no note behind.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    const QString before = audit();
    // The audit is read again before the rollback, so it shows what the refused save itself left
    // and not what the rollback removed.
    EXPECT_EQ(call("INSERT_TOVAR", card("B1", w1, "Чай", "Нева")).returnValue, 2);
    EXPECT_EQ(audit(), before);
    db().rollback();
}

// The second connection's save waits for the first's row and is told the
// code is taken; one article is written.
TEST_P(GoodsProceduresTest, TwoConnectionsSavingOneNewCode)
{
    const Params p = card("N1", w1, "Сахар", "Нева");
    // The first save's transaction is held in this process; the second comes as a workstation's.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    ASSERT_EQ(call("INSERT_TOVAR", p).returnValue, 0);

    std::atomic<bool> done{false};
    // The procedure is not expected to return -100, so a second call that did not finish cannot
    // pass for an answer.
    int second = -100;
    std::thread other = startConcurrentWork(
        [&](Database &conn) {
            Params theirs = p;
            // The other name tells in the last check whose row was stored, and keeps a taken name
            // from being the conflict tested.
            theirs.insert("@NAME_ARTIC", "Сахар-песок");
            second = mrl::db::callProcedure(conn, "INSERT_TOVAR", theirs).returnValue;
        },
        done);
    // The first transaction is still open, so the second save must not have finished yet.
    EXPECT_FALSE(done);
    // The commit has to come before join(): the other thread waits for this transaction, and
    // joining first would leave each waiting for the other. The value of second is read after
    // join() for the same reason of order, once no thread can write it.
    db().commit();
    other.join();
    EXPECT_EQ(second, 2);
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'N1'"), "Сахар");
}

// A copy's extra prices: taken from the source with the coefficient's
// price derived from the copy's; refused, with nothing stored, to a login
// without the price rights and for input that is no price or digit count.
TEST_P(GoodsProceduresTest, ACopyTakesTheSourcesExtraPricesOnlyWithThePriceRights)
{
    // One price has a coefficient, one has none, and one belongs to B1, which a copy of A1 must
    // not pick up.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, COEF_PRICE, RUB_PRICE, VALT_PRICE)"
              " VALUES ('A1', :w, 'Опт', 1.5, 10, 0), ('A1', :w, 'Своя', 0, 77, 0), ('B1', :w, 'Опт', 2, 5, 0)",
              {{"w", w1}});
    const Params copy{{"code", "C1"}, {"sclad", w2}, {"src", "A1"}, {"srcsclad", w1},
                      {"currency", false}, {"price", 33.0}, {"dec", 2}};
    // The two cases about rights leave the parameters valid, while the others run as the owner
    // with one bad value each, so each refusal has a single cause.
    expectRefusals(QStringLiteral("I_COPY_DOP_PRICES"), copy,
                   {
                       {"no right to prices", "CorrPriceSpr", "", {}, QStringLiteral("Изменение цен Вам запрещено")},
                       {"no right to extra prices", "CorrDopPr", "", {}, QStringLiteral("Изменение цен Вам запрещено")},
                       {"no copy's code", "", "code", " ", QStringLiteral("Не указан артикул товара")},
                       {"a price that is no number", "", "price", "1e999x", QStringLiteral("Цена товара «1e999x» ")},
                       {"a negative price", "", "price", -1.0, QStringLiteral("Цена товара «-1» ")},
                       {"too many digits", "", "dec", 9, QStringLiteral("Неверное число знаков цены «9»")},
                   },
                   QStringLiteral("SELECT COD_ARTIC, NAME_PRICE, RUB_PRICE FROM SCL_PRIC ORDER BY 1, 2"));
    call(QStringLiteral("I_COPY_DOP_PRICES"), copy);
    // The price with coefficient 1.5 is worked out from the copy's 33: 49.5, shown as 4950. The
    // one with coefficient 0 keeps the source's 77, shown as 7700. Whole numbers avoid differences
    // in how the engines print decimals.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, NAME_PRICE, CAST(ROUND(RUB_PRICE * 100) AS INTEGER) FROM SCL_PRIC"
                     " WHERE COD_ARTIC = 'C1' ORDER BY 2"),
              QStringLiteral("%1 Опт 4950 | %1 Своя 7700").arg(w2));
}

// A line's note into the goods rows: refused, with nothing stored, to a
// login that may not correct goods and for a column or article that is
// none; else written in the scope asked.
TEST_P(GoodsProceduresTest, ALinesNoteGoesIntoTheGoodsRowsOnlyWithTheGoodsRight)
{
    const Params note{{"column", "DOP1_ARTIC"}, {"text", "из документа"}, {"artic", "A1"}, {"sclad", w1}, {"scope", 0}};
    // COALESCE shows a row without a note as "-", which tells it from one whose note is an empty
    // text.
    const QString notes = QStringLiteral("SELECT ID_SCLAD, COALESCE(DOP1_ARTIC, '-') FROM SCL_ARTC WHERE COD_ARTIC = 'A1'"
                                         " ORDER BY ID_SCLAD");
    // The column name arrives as a parameter, so the procedure has to limit it: a price column is
    // refused even to the owner.
    expectRefusals(QStringLiteral("I_SET_GOODS_NOTE"), note,
                   {
                       {"no right to correct goods", "CorrTovar", "", {},
                        QStringLiteral("Коррекция Справочника товаров Вам запрещена")},
                       {"a column that takes no note", "", "column", "CENA_ARTIC",
                        QStringLiteral("Поле «CENA_ARTIC» Справочника товаров не заполняется из документа")},
                       {"no article", "", "artic", "", QStringLiteral("Не указан артикул товара")},
                   },
                   notes);
    call(QStringLiteral("I_SET_GOODS_NOTE"), note);
    // Scope 0 writes to the warehouse named in the call and w2 stays without a note; scope 2 below
    // reaches both.
    EXPECT_EQ(rowsOf(notes), QStringLiteral("%1 из документа | %2 -").arg(w1).arg(w2));
    Params everywhere = note;
    everywhere.insert(QStringLiteral("scope"), 2);
    everywhere.insert(QStringLiteral("text"), "всюду");
    call(QStringLiteral("I_SET_GOODS_NOTE"), everywhere);
    EXPECT_EQ(rowsOf(notes), QStringLiteral("%1 всюду | %2 всюду").arg(w1).arg(w2));
}

TEST_P(GoodsProceduresTest, DeleteRefusedWhileTheArticleHasHistory)
{
    // The header for the document line that the second case adds in w2.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD) VALUES (1, 'Р', :w)", {{"w", w2}});
    // The opening of 10 in w1 is enough for a refusal. A1 in w2 has no stock, and its line has
    // quantity 0, so there the line's mere existence refuses. Result 1 means kept because of
    // history, -1 that there is no such row.
    struct Case {
        const char *what;
        const char *code;
        std::function<int()> sclad;
        std::function<void()> seed;
        int result;
    } cases[] = {
        // The card may show 0 where the stored opening is not: the server decides.
        {"stored opening", "A1", [&] { return w1; }, [] {}, 1},
        {"a line in the warehouse", "A1", [&] { return w2; },
         [&] {
             db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM)"
                       " VALUES (1, 1, 'A1', :w, 'Р', 0)",
                       {{"w", w2}});
         },
         1},
        {"no row", "Z9", [&] { return w1; }, [] {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Seeds before the snapshot is taken, so that the comparison covers the delete alone.
        c.seed();
        const QString before = articles();
        EXPECT_EQ(call("I_DELETE_TOVAR", {{"@artic", c.code}, {"@sclad", c.sclad()}}).returnValue, c.result);
        EXPECT_EQ(articles(), before);
    }
}

TEST_P(GoodsProceduresTest, DeleteTakesTheWarehouseRowsAndTheLastWarehouseTheCommonOnes)
{
    // B1 is held in w1 alone, which makes this delete the one from its last warehouse; so the
    // common row in ALL_ARTC must go along with the price and the memo.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE) VALUES ('B1', :w, 'Опт')", {{"w", w1}});
    db().exec("INSERT INTO SCL_AMEM (ARTICUL, ID_SCLAD, STR1) VALUES ('B1', :w, 'текст')", {{"w", w1}});
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, S25) VALUES ('B1', 'x')");
    ASSERT_EQ(call("I_DELETE_TOVAR", {{"@artic", "B1"}, {"@sclad", w1}}).returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'B1'") + rowsOf("SELECT ID FROM SCL_PRIC") +
                  rowsOf("SELECT ARTICUL FROM SCL_AMEM") + rowsOf("SELECT COD_ARTIC FROM ALL_ARTC"),
              "");
}

TEST_P(GoodsProceduresTest, SpreadingCopiesPricesOrNamesWithinTheGroup)
{
    // A1 now stands in w3 too, outside the group, to show where the spreading has to stop.
    addArticle("A1", w3, "Чай", "Лотос", 0, 0, 0);
    db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 150, NAME_ARTIC = 'Чай чёрный', DOP2_ARTIC = 'Восток'"
              " WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :w",
              {{"w", w1}});
    // The source row is excluded by its warehouse number; the text shows what the other two hold.
    const QString spread = "SELECT ID_SCLAD, CENA_ARTIC, NAME_ARTIC, DOP2_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'A1'"
                           " AND ID_SCLAD <> %1 ORDER BY ID_SCLAD";
    // Prices alone: w2 takes 150 and keeps its name and supplier, while w3 stays at 100.
    call("I_UG_PRICES", {{"@cod_artic", "A1"}, {"@id_sclad", w1}, {"@upd_prices", true}, {"@upd_names", false}});
    EXPECT_EQ(rowsOf(spread.arg(w1)), QString("%1 150 Чай Лотос | %2 100 Чай Лотос").arg(w2).arg(w3));
    // Names alone: the supplier goes along with the name, and the 150 from the call before stays.
    call("I_UG_PRICES", {{"@cod_artic", "A1"}, {"@id_sclad", w1}, {"@upd_prices", false}, {"@upd_names", true}});
    EXPECT_EQ(rowsOf(spread.arg(w1)), QString("%1 150 Чай чёрный Восток | %2 100 Чай Лотос").arg(w2).arg(w3));
}

TEST_P(GoodsProceduresTest, RenameInAnotherDatabaseTakesEveryWarehouse)
{
    // @a is the new code and @o the old one. There is no warehouse parameter, so a new code
    // already in use is refused with 2, and an accepted one changes both rows of A1.
    EXPECT_EQ(call("I_UPD_ARTICUL", {{"@a", "B1"}, {"@o", "A1"}}).returnValue, 2);
    EXPECT_EQ(call("I_UPD_ARTICUL", {{"@a", "A7"}, {"@o", "A1"}}).returnValue, 0);
    EXPECT_EQ(articles(), QString("A7 %1 Чай | A7 %2 Чай | B1 %1 Кофе").arg(w1).arg(w2));
}

TEST_P(GoodsProceduresTest, ArticleInfoJoinsItsPurposeWarehouseAndRate)
{
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('Услуга', :no)", {{"no", false}});
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    // Three rates surround today: 90 from three days ago, 95 for the day after tomorrow and 92
    // stored one second past midnight today. Taking the latest row would give 95, and comparing
    // with midnight would miss today's and give 90.
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 90)",
              {{"d", QDate::currentDate().addDays(-3).startOfDay()}});
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 95)",
              {{"d", QDate::currentDate().addDays(2).startOfDay()}});
    // Today's rate counts whatever the hour it was stored with.
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 92)",
              {{"d", QDate::currentDate().startOfDay().addSecs(1)}});
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('B1', 'Китай')");
    db().exec("UPDATE SCL_ARTC SET TIP_TOVR = 'Услуга', COD_VALT = 'USD' WHERE COD_ARTIC = 'B1'");
    const ProcResult r = call("I_GET_TOVAR_INFO", {{"@artic", "B1"}, {"@sclad", w1}});
    ASSERT_EQ(r.resultSet().rowCount(), 1);
    EXPECT_EQ(r.resultSet().value(0, "COUNTRY").toString(), "Китай");
    EXPECT_FALSE(r.resultSet().value(0, "SHOW_OSTATOK").toBool());
    // Comes from the warehouse's row, where addWarehouse() put it.
    EXPECT_EQ(r.resultSet().value(0, "N_2").toInt(), 1105);
    EXPECT_DOUBLE_EQ(r.resultSet().value(0, "VALCOTIR").toDouble(), 92);
    // B1 has no row in w2, and that gives an empty result set instead of an error.
    EXPECT_EQ(call("I_GET_TOVAR_INFO", {{"@artic", "B1"}, {"@sclad", w2}}).resultSet().rowCount(), 0);
}

TEST_P(GoodsProceduresTest, ExtraPriceKindsAreAddedOnce)
{
    // " Опт " is trimmed and found to exist already, and the empty name is passed over, so four
    // calls leave two kinds.
    for (const char *name : {"Опт", " Опт ", "", "Мелкий опт"})
        call("I_APPEND_PRICENAME", {{"@new_name", name}});
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM PRIZ_PRC ORDER BY SIGNIFIC"), "Мелкий опт | Опт");
}

// The catalogue test's rename: every table keying the article by code and
// warehouse follows in that warehouse only; a code the warehouse holds is
// refused with nothing changed.
TEST_P(GoodsProceduresTest, RenameInOneWarehouseLandsInEveryTableOfIt)
{
    // Both warehouses get the same set of rows for A1, so the rows of w2 serve as the control. Ten
    // times the warehouse id keeps document and line numbers apart.
    for (const int w : {w1, w2}) {
        const Params p{{"w", w}, {"r", w * 10}};
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD) VALUES (:r, :w)", p);
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD) VALUES (:r, :r, 'A1', :w)", p);
        db().exec("INSERT INTO SCL_SROK (ARTICUL, PARTIA, ID_SCLAD) VALUES ('A1', 'П1', :w)", p);
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, NAME_PRICE, ID_SCLAD) VALUES ('A1', 'Опт', :w)", p);
    }
    // Reads the code column of the four tables by warehouse. The pattern 'A%' catches the old and
    // the new code and leaves out B1, so a row that was not renamed shows up beside those that
    // were.
    const auto byWarehouse = [this] {
        QStringList out;
        for (const auto &[table, column] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"SCL_ARTC", "COD_ARTIC"}, {"SCL_MOVE", "NAME_PREDM"}, {"SCL_SROK", "ARTICUL"}, {"SCL_PRIC", "COD_ARTIC"}})
            out << QString::fromLatin1(table) + ": "
                       + rowsOf(QString("SELECT ID_SCLAD, %1 FROM %2 WHERE %1 LIKE 'A%' ORDER BY ID_SCLAD")
                                    .arg(QLatin1String(column), QLatin1String(table)));
        return out.join(" / ");
    };
    const Params rename{{"@COD_ARTIC", "A1_NEW"}, {"@old_artic", "A1"}, {"@ID_SCLAD", w1}, {"@old_sclad", w1}};
    call("B_UPDATE_TOVAR", rename);
    const QString renamed = QString("%1 A1_NEW | %2 A1").arg(w1).arg(w2);
    // arg() fills each %1 with the same text, as all four tables must tell the same story: the new
    // code in w1, the old one in w2.
    EXPECT_EQ(byWarehouse(), QString("SCL_ARTC: %1 / SCL_MOVE: %1 / SCL_SROK: %1 / SCL_PRIC: %1")
                                 .arg(renamed));

    const QString before = byWarehouse() + articles();
    // By now w1 holds A1_NEW and B1, and w2 holds A1. So A1 is missing in w1 in the third case,
    // the second asks to move between warehouses, and the last code has 22 characters.
    const struct {
        const char *what;
        Params params;
    } refused[] = {
        {"a code the warehouse holds", {{"@COD_ARTIC", "B1"}, {"@old_artic", "A1_NEW"}, {"@ID_SCLAD", w1}, {"@old_sclad", w1}}},
        {"another warehouse", {{"@COD_ARTIC", "A9"}, {"@old_artic", "A1"}, {"@ID_SCLAD", w1}, {"@old_sclad", w2}}},
        {"no such article there", {{"@COD_ARTIC", "A9"}, {"@old_artic", "A1"}, {"@ID_SCLAD", w1}, {"@old_sclad", w1}}},
        {"too long", {{"@COD_ARTIC", "A123456789012345678901"}, {"@old_artic", "A1_NEW"}, {"@ID_SCLAD", w1}, {"@old_sclad", w1}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        // This procedure refuses by throwing, unlike I_UPDATE_TOVAR with its result numbers.
        EXPECT_THROW(call("B_UPDATE_TOVAR", c.params), mrl::Error);
        EXPECT_EQ(byWarehouse() + articles(), before);
    }
}

MAREL_DB_ENGINES(GoodsProceduresTest);

} // namespace
