// The carry-over of a warehouse in one database as one procedure, and the
// carry of the bonus points: refused
// to a login denied both closing windows and for bad input with nothing
// stored; otherwise the new warehouse, the closed old period and the log's
// steps in order.

#include "server/documents/tests/DocumentsDb.h"
#include "server/period/PeriodCarryOver.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace docs_testing;

namespace {

// First day of the new period. The tests expect it back in two forms: as 01.12.2026 in the new
// warehouse's name and in the log, and as 2026-12-01 in D_1 of the old warehouse.
const QDate carryDate(2026, 12, 1);

class PeriodCarryOverProcedureTest : public DocumentsDbTest {
protected:
    // Builds the procedure's parameters. A warehouse of 0 means no existing target, so a name for
    // a new one must be given; the bad-input table shows that 0 with an empty name is refused. The
    // date is a QVariant so that a test can also pass nothing or a text that is no date.
    static mrl::db::Params call(const QVariant &date, const QVariantList &sources, const QString &name, int warehouse = 0)
    {
        return {{"sources", sources}, {"date", date}, {"name", name}, {"warehouse", warehouse}};
    }
    // Adds the flag for carrying the unpaid documents. The parameters are taken by value, so the
    // set passed in stays as it was.
    static mrl::db::Params unpaid(mrl::db::Params params)
    {
        params.insert(QStringLiteral("unpaid_documents"), true);
        return params;
    }
    // A text snapshot of the warehouses with their D_1 and of which article stands in which
    // warehouse. Both reads are ordered, so equal rows give equal texts and a refusal is checked
    // by comparing the text before and after. Quantities and documents are not in it; a test that
    // needs them reads them separately.
    QString state()
    {
        return rowsOf("SELECT ID_SCLAD, NAME_SCLAD, D_1 FROM SCLAD_R ORDER BY 1") + " / "
               + rowsOf("SELECT COD_ARTIC, ID_SCLAD FROM SCL_ARTC ORDER BY 1, 2");
    }
};

TEST_P(PeriodCarryOverProcedureTest, EitherWindowsRightCarriesAndOtherwiseNothingIsStored)
{
    // Denied both windows (the first login names the older one's code): refused.
    mrl::db::Database newerOnly = connectDenied(QStringLiteral("NNewPeriodOld"));
    // This login ends up denied both windows: the newer one here, the older one by the insert
    // below.
    mrl::db::Database both = connectDenied(QStringLiteral("NNewPeriodNew"));
    // MAX(GROUP_ID) picks the newest group, which has to be that of the second login. Run before
    // the second connectDenied, this would hit the first login's group instead and leave the
    // second login with the older window's right.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    const mrl::db::Params carry = call(carryDate, {sclad[0]}, QStringLiteral("Новый"));
    // Taken after the logins are set up, so that only the refused call lies between the two
    // snapshots.
    const QString before = state();
    try {
        mrl::db::callProcedure(both, "I_PERIOD_CARRY_OVER", carry);
        ADD_FAILURE() << "not refused";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
    }
    EXPECT_EQ(state(), before);

    // A plain login with the newer window's right carries: the new warehouse and the closing are the procedure's.
    const mrl::db::ProcResult r = mrl::db::callProcedure(newerOnly, "I_PERIOD_CARRY_OVER", carry);
    // A missing output would become 0 here and fail the assertion below. That one is an ASSERT
    // because each later check reads the rows of this warehouse.
    const int w = r.output("new_warehouse").toInt();
    ASSERT_GT(w, sclad[1]);
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", w}}), "Новый с 01.12.2026");
    // The old warehouse is closed by getting the carry date in D_1. Only the first ten characters
    // are compared, so a time printed after the date does not matter.
    EXPECT_EQ(rowsOf("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", sclad[0]}}).left(10), "2026-12-01");
    // The new warehouse opens with the quantities as its NACH_KOLCH, 100 of A1 and 10 of A2.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NACH_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w}}),
              "A1 100 | A2 10");
    // Each row of the result set becomes one line from its first three columns: a letter (L or P
    // in the lines checked here), a text and a value. An empty third column leaves a blank at the
    // end, which is why the expected L lines end in one.
    QStringList steps;
    for (const QVariantList &row : r.resultSet().rows)
        steps << row.value(0).toString() + u' ' + row.value(1).toString() + u' ' + row.value(2).toString();
    const QString log = steps.join(u'\n');
    // value(0) gives an empty string when there are no steps, so an empty log fails the comparison
    // instead of breaking the test.
    EXPECT_EQ(steps.value(0), QStringLiteral("L переход в базу  из склада %1 в %2 дата 01.12.2026 ").arg(sclad[0]).arg(w));
    // The progress of the opening values follows its step, the recount ends the run.
    const qsizetype prices = log.indexOf("L перенос учётных цен "), progress = log.indexOf("P справочник товаров начальные значение  100"),
                    recount = log.indexOf("L Пересчёт справочника товаров в новом складе ");
    // indexOf answers -1 for a text that is absent. Requiring the first position to be at least 0
    // and each next one to be greater proves in one go that all three lines exist and stand in
    // this order.
    EXPECT_TRUE(prices >= 0 && progress > prices && recount > progress) << log.toStdString();
}

// Runs a table of bad calls on a login that has the rights, so that the input is what gets
// refused.
TEST_P(PeriodCarryOverProcedureTest, BadInputIsRefusedWithNothingStored)
{
    // Shared by two cases: giving no target at all and giving the source as its own target get the
    // same answer.
    const QString noTarget = QString::fromUtf8(srv::NoTargetWarehouseText);
    // Each row spoils one thing in an otherwise valid call, so the message tells which check
    // answered. A value that cannot be read is quoted back, as with «x» or «31.02.2026», while
    // 999999 is a proper number and fails only because no such warehouse exists.
    const struct {
        const char *what;
        mrl::db::Params params;
        QString message;
    } cases[] = {
        {"no date", call(QVariant(), {sclad[0]}, "Новый"), QString::fromUtf8(srv::BadCarryDateText)},
        {"a date that is none", call("31.02.2026", {sclad[0]}, "Новый"), "Неверная дата начала нового периода: «31.02.2026»"},
        {"no warehouse", call(carryDate, {}, "Новый"), "Не выбран склад"},
        {"a warehouse this database lacks", call(carryDate, {999999}, "Новый"), "В базе нет склада 999999"},
        {"a warehouse that is no number", call(carryDate, {"x"}, "Новый"), "Неверный номер склада: «x»"},
        {"neither a new nor an existing warehouse", call(carryDate, {sclad[0]}, ""), noTarget},
        {"into itself", call(carryDate, {sclad[0]}, "", sclad[0]), noTarget},
        {"into a warehouse this database lacks", call(carryDate, {sclad[0]}, "", 999999), "В базе нет склада 999999"},
        {"the unpaid documents of two warehouses", unpaid(call(carryDate, {sclad[0], sclad[1]}, "Новый")),
         "Нет соответствия складов!"},
    };
    // Taken once for the whole table: each case has to leave exactly this state, since none of
    // them may store anything.
    const QString before = state();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            mrl::db::callProcedure(db(), "I_PERIOD_CARRY_OVER", c.params);
            // Reached only when the call returns without an error; otherwise such a case would
            // pass unnoticed.
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(state(), before);
    }
}

// With the unpaid documents the procedure makes them anew in the new
// warehouse itself; one it cannot make is named, and nothing stays.
TEST_P(PeriodCarryOverProcedureTest, TheUnpaidDocumentsAreMadeAnewOrTheRefusalNamesWhatAndLeavesNothing)
{
    // Three days before 01.12.2026 is 28.11.2026, so the document belongs to the period being
    // closed.
    const QString dayBefore = carryDate.addDays(-3).toString("dd.MM.yyyy");
    // Saves a sale of 4 pieces of A1 without any payment. The rest of the test depends on it,
    // hence the ASSERT.
    ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 4, sclad[0])}, {{"date_p_por", dayBefore}}).returnValue, 0);
    // Adds a line for an article that the warehouse's directory lacks, written straight into the
    // table. The SELECT has no WHERE and so adds one such line to each stored document, copying
    // its number, kind and date to keep the line joined to its header.
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
              " SELECT UNICUM_NUM, 'НЕТ', :s, TYPE_DOC, DATE_P_POR, 1 FROM SCL_NAKL",
              {{"s", sclad[0]}});
    // The snapshot of state() does not see the exchange table, so its row count is compared as
    // well; a refusal halfway must not leave copied lines there.
    const QString exchange = "SELECT COUNT(*) FROM EXP_MOVE";
    const QString before = state() + " / " + rowsOf(exchange);
    // The same parameters serve both attempts. That the second one succeeds also shows that the
    // refused one left nothing in its way.
    const mrl::db::Params carry = unpaid(call(carryDate, {sclad[0]}, QStringLiteral("Новый")));
    try {
        mrl::db::callProcedure(db(), "I_PERIOD_CARRY_OVER", carry);
        ADD_FAILURE() << "not refused";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Товара НЕТ нет в справочнике товаров склада")) << e.message().toStdString();
    }
    EXPECT_EQ(state() + " / " + rowsOf(exchange), before);

    // Removes only the line that could not be made; the sale of A1 remains to be carried.
    db().exec("DELETE FROM SCL_MOVE WHERE NAME_PREDM = 'НЕТ'");
    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_PERIOD_CARRY_OVER", carry);
    const int w = r.output("new_warehouse").toInt();
    ASSERT_GT(w, sclad[1]);
    // Reads the lines with their document's date, leaving out the document number and the
    // warehouse, in which the copies differ from their originals. Run for the new and the old
    // warehouse, the two texts must then be equal.
    const QString lines = "SELECT M.NAME_PREDM, M.TYPDOCM_PR, M.KOLC_PREDM, N.DATE_P_POR FROM SCL_MOVE M JOIN SCL_NAKL N"
                          " ON N.UNICUM_NUM = M.UNICUM_NUM WHERE M.ID_SCLAD = :w";
    EXPECT_EQ(rowsOf(lines, {{"w", w}}), rowsOf(lines, {{"w", sclad[0]}}));
    // The remainder of A1 has to agree too: a sale left out of the new warehouse's count, or
    // counted twice, would show here.
    EXPECT_EQ(rowsOf("SELECT KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'", {{"w", w}}),
              rowsOf("SELECT KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = 'A1'", {{"s", sclad[0]}}));
    QStringList steps;
    for (const QVariantList &row : r.resultSet().rows)
        steps << row.value(1).toString();
    // Exactly one step reports the carried lines. The blank after the 1 belongs to the pattern, so
    // a count such as 10 would not match.
    EXPECT_EQ(steps.filter("накладные(scl_move)\tперенесено позиций\t1 ").size(), 1) << steps.join('\n').toStdString();
}

// A transfer from another database holding the exchange tables refuses
// the unpaid documents' carry until its hold goes stale; the carry's own
// hold is gone at its end.
TEST_P(PeriodCarryOverProcedureTest, AnotherRunsHoldOnTheExchangeTablesRefusesUntilItIsStale)
{
    const QDateTime now = QDateTime::currentDateTime();
    // One hold was last alive a minute ago and blocks the carry, the other has been silent for
    // twenty minutes and does not. The limit lies somewhere between; the test does not fix it more
    // closely.
    const struct {
        const char *what;
        QDateTime alive;
        bool refused;
    } cases[] = {
        {"alive on another computer", now.addSecs(-60), true},
        {"silent for twenty minutes", now.addSecs(-20 * 60), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The refused first round leaves the other computer's row in place, so it has to go before
        // the next round inserts its own with the same ID.
        db().exec("DELETE FROM EXP_RUN");
        db().exec("INSERT INTO EXP_RUN (ID, HOLDER, STARTED, ALIVE) VALUES (1, 'другой-компьютер:42', :t, :t)",
                  {{"t", c.alive}});
        // Read anew in each round, after the hold is planted, for comparison when the carry is
        // refused.
        const QString before = state();
        try {
            const mrl::db::ProcResult r =
                mrl::db::callProcedure(db(), "I_PERIOD_CARRY_OVER", unpaid(call(carryDate, {sclad[0]}, QStringLiteral("Новый"))));
            // Both ways out check the flag, so whichever way the call ends, the wrong outcome for
            // the case fails the test.
            EXPECT_FALSE(c.refused);
            EXPECT_GT(r.output("new_warehouse").toInt(), sclad[1]);
            // Neither the stale hold nor the carry's own may remain after a successful run.
            EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM EXP_RUN"), "0");
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("уже идет перенос документов нового периода (другой-компьютер:42)"))
                << e.message().toStdString();
            EXPECT_EQ(state(), before);
            // A refused carry must not remove or take over the hold of the run that is still
            // alive.
            EXPECT_EQ(rowsOf("SELECT HOLDER FROM EXP_RUN"), "другой-компьютер:42");
        }
    }
}

// The bonus points of the old period into a warehouse of the new one.
TEST_P(PeriodCarryOverProcedureTest, PointsAreCarriedOnceThroughTheRightAndBadInputStoresNothing)
{
    // Builds the parameters of the points' carry. The date defaults to the carry date, so only the
    // case without a date has to name it.
    const auto points = [&](int warehouse, const QVariantList &groups, const QVariant &date = carryDate) {
        return mrl::db::Params{{"warehouse", warehouse}, {"date", date}, {"family", "Иванов"}, {"groups", groups}};
    };
    // One row holds the article, its PARTIA, a value left empty here and four points; 5 comes back
    // in BALL1 and 1.5 in BALL4. The inner list is wrapped in a QVariant explicitly so that it
    // stays one element of the outer list instead of being taken for the list itself.
    const QVariantList a1{QVariant(QVariantList{"A1", "L1", QVariant(), 5.0, 0.0, 0.0, 1.5})};
    // What a carry leaves behind: the lines in the target warehouse with their document's FAMILY,
    // and the number of rows in PERIOD_CARRY, which record that a carry was made.
    const auto stored = [&] {
        return rowsOf("SELECT NAME_PREDM, PARTIA, BALL1, BALL4, FAMILY FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                      " WHERE M.ID_SCLAD = :w", {{"w", sclad[1]}})
               + " / " + rowsOf("SELECT COUNT(*) FROM PERIOD_CARRY");
    };
    // Again one fault per row. The last one has four values where a full row has seven.
    const struct {
        const char *what;
        mrl::db::Params params;
        const char *message;
    } refused[] = {
        {"a warehouse this database lacks", points(999999, a1), "В базе нет склада 999999"},
        {"no date", points(sclad[1], a1, QVariant()), "Не указана дата начала нового периода"},
        {"points that are no number", points(sclad[1], {QVariant(QVariantList{"A1", "L1", QVariant(), "x", 0, 0, 0})}),
         "Неверное число баллов: «x»"},
        {"a row short of its points", points(sclad[1], {QVariant(QVariantList{"A1", "L1", QVariant(), 5})}), "Неверная строка баллов"},
    };
    const QString before = stored();
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        try {
            mrl::db::callProcedure(db(), "I_CARRY_POINTS", c.params);
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(stored(), before);
    }
    // Denied both closing windows.
    connectDenied(QStringLiteral("NNewPeriodOld"));
    mrl::db::Database both = connectDenied(QStringLiteral("NNewPeriodNew"));
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    EXPECT_THROW(mrl::db::callProcedure(both, "I_CARRY_POINTS", points(sclad[1], a1)), mrl::Error);
    EXPECT_EQ(stored(), before);

    // Only articles the warehouse lacks: nothing is written, nor claimed.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_CARRY_POINTS", points(sclad[1], {QVariant(QVariantList{"НЕТ", QVariant(), QVariant(), 1, 0, 0, 0})}))
                  .returnValue,
              0);
    EXPECT_EQ(stored(), before);
    // Succeeds for the same warehouse and date as the call just before, which proves that a carry
    // without any known article has not claimed them.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_CARRY_POINTS", points(sclad[1], a1)).returnValue, 1);
    EXPECT_EQ(stored(), "A1 L1 5 1.5 Иванов / 1");
    // A second carry of that warehouse and date would double them.
    try {
        mrl::db::callProcedure(db(), "I_CARRY_POINTS", points(sclad[1], a1));
        ADD_FAILURE() << "not refused";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Суммарные баллы на 01.12.2026 уже перенесены в этот склад")) << e.message().toStdString();
    }
    // The refused repeat adds neither a line nor a second row in PERIOD_CARRY.
    EXPECT_EQ(stored(), "A1 L1 5 1.5 Иванов / 1");
}

MAREL_DB_ENGINES(PeriodCarryOverProcedureTest);

} // namespace
