// A stage's payments and events as the contract window writes them: a new
// row takes the stage and the defaults, the two-word fields store what
// their words mean, deleting an event leaves its payments tied to none, a
// contract without stages takes no row; a goods row corrected with its
// sums following; and the stage sum from the
// warehouse documents linked to the stage.

#include "crm/records/model/StageDetails.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Fixture with one contract and one stage. Payments, events and goods are written through the data
// sets under test, warehouse documents by plain SQL in document(), and the results are read back
// from the tables.
class StageDetailsTest : public testing::CrmModelTest {
protected:
    void SetUp() override
    {
        CrmModelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 2, 1)});
        st = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
    }
    // Payments in the order they were added. The flag is turned into 1 or 0 so the engines print
    // it alike, a payment tied to no event shows 0, and one without currency shows "-".
    QString payments()
    {
        return rowsOf("SELECT OP_DESCR, CASE WHEN OP_ISOPL THEN 1 ELSE 0 END, OP_WHOPAYER, COALESCE(OP_CODVALUT, '-'), COALESCE(OP_EV_ID, 0),"
                      " OP_CREATE_US_ID FROM CRM_OPLATA ORDER BY OP_ID");
    }
    // A warehouse document of Kind linked to stage St as link kind DsType.
    void document(const char *kind, bool isReturn, double rub, double valut, int dsType = 1)
    {
        // The counter gives each document its own number and its own minute. The time matters,
        // because the link row below names its document by time and family name and holds no
        // number.
        ++docs;
        const QDateTime made(QDate(2026, 3, 1), QTime(10, docs));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, CREATEDATE, FAMILY, SUM_POR, SUM_VALUT, VOZVRAT_PR)"
                  " VALUES (:u, :k, :c, 'tester', :r, :v, :ret)",
                  {{"u", 900 + docs}, {"k", QString::fromUtf8(kind)}, {"c", made}, {"r", rub}, {"v", valut}, {"ret", isReturn}});
        db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_ST_ID)"
                  " VALUES (:t, :c, 'tester', 101, :s)",
                  {{"t", dsType}, {"c", made}, {"s", st}});
    }
    int dg = 0, st = 0, docs = 0;
};

TEST_P(StageDetailsTest, ANewPaymentTakesTheStageAndItsDefaultsAndTheWordsStoreWhatTheyMean)
{
    // The currency passed here becomes the default of new payments. The event test leaves it out,
    // and its payments are stored without one.
    TQueryStageDetail pays(db(), rights, TStageDetail::Payments, QStringLiteral("USD"));
    // No stage: nothing can be added.
    pays.SetStage(0);
    // The refusal comes before a row is opened, so the data set must not be left in insert state.
    EXPECT_THROW(pays.append(), mrl::Abort);
    EXPECT_NE(pays.state(), mrl::data::DataSetState::Insert);

    pays.SetStage(st);
    EXPECT_EQ(pays.fieldByName("OP_SUM_RUB").displayLabel(), "Сумма(руб)");
    EXPECT_FALSE(pays.fieldByName("OP_EV_ID").isVisible());
    pays.append();
    EXPECT_EQ(pays.fieldByName("OP_ST_ID").asInteger(), st);
    // The default date carries no time of day.
    EXPECT_EQ(pays.fieldByName("OP_DATE").asDateTime().time(), QTime(0, 0));
    EXPECT_EQ(pays.fieldByName("OP_ISOPL").displayText() + "/" + pays.fieldByName("OP_WHOPAYER").displayText(), "Нет/Партнёр");
    EXPECT_EQ(pays.fieldByName("OP_CODVALUT").asString(), "USD");
    pays.fieldByName("OP_DESCR").setValue(QStringLiteral("Аванс"));
    // The third line shows where unknown words go: "да" in lower case is not "Да" and stores 0,
    // and "кто-то" is not "Партнёр" and stores 1.
    const struct {
        const char *paid, *payer;
        const char *stored; // OP_ISOPL OP_WHOPAYER
    } words[] = {
        {"Да", "Мы", "1 1"},
        {"Нет", "Партнёр", "0 0"},
        {"да", "кто-то", "0 1"}, // only the exact words mean "yes" and "the partner"
    };
    for (const auto &w : words) {
        SCOPED_TRACE(w.paid);
        // On the first pass the row is still the one opened by append(), so edit() is needed only
        // after a post has brought the data set back to browsing.
        if (pays.state() == mrl::data::DataSetState::Browse)
            pays.edit();
        pays.fieldByName("OP_ISOPL").setText(QString::fromUtf8(w.paid));
        pays.fieldByName("OP_WHOPAYER").setText(QString::fromUtf8(w.payer));
        pays.post();
        // Reads the table without a condition: were a later post to insert instead of update, a
        // second row would break the comparison.
        EXPECT_EQ(rowsOf("SELECT CASE WHEN OP_ISOPL THEN 1 ELSE 0 END, OP_WHOPAYER FROM CRM_OPLATA"), QString::fromUtf8(w.stored));
    }
    EXPECT_EQ(payments(), QStringLiteral("Аванс 0 1 USD 0 %1").arg(user));
    // An empty currency is stored as none.
    pays.edit();
    pays.fieldByName("OP_CODVALUT").setValue(QString());
    pays.post();
    EXPECT_EQ(payments(), QStringLiteral("Аванс 0 1 - 0 %1").arg(user));
}

TEST_P(StageDetailsTest, DeletingAnEventLeavesItsPaymentsTiedToNone)
{
    TQueryStageDetail events(db(), rights, TStageDetail::Events);
    events.SetStage(st);
    events.append();
    EXPECT_EQ(events.fieldByName("EV_ALERT").asBoolean(), false);
    events.fieldByName("EV_DESCR").setValue(QStringLiteral("Отгрузка"));
    events.post();
    // The id is there once the event has been posted, and the payments below are tied to it.
    const int ev = events.fieldByName("EV_ID").asInteger();
    ASSERT_GT(ev, 0);
    EXPECT_EQ(GetEventDescr(db(), ev), "Отгрузка");
    TQueryStageDetail pays(db(), rights, TStageDetail::Payments);
    pays.SetStage(st);
    for (const char *descr : {"Первая", "Вторая"}) {
        pays.append();
        pays.fieldByName("OP_DESCR").setValue(QString::fromUtf8(descr));
        pays.fieldByName("OP_EV_ID").setValue(ev);
        pays.post();
    }
    events.deleteRecord();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_EVENTS"), "0");
    // Both payments survive with 0 in the place of the event, which is how payments() shows NULL.
    EXPECT_EQ(payments(), QStringLiteral("Первая 0 0 - 0 %1 | Вторая 0 0 - 0 %1").arg(user));
    // An id whose event is gone and a NULL id both give an empty text, not an error.
    EXPECT_EQ(GetEventDescr(db(), ev), "");
    EXPECT_EQ(GetEventDescr(db(), QVariant()), "");
}

TEST_P(StageDetailsTest, TheStageSumCountsBillsShipmentsAndCustomerReturnsOnly)
{
    // No documents means no value, which callers can tell from a sum of zero.
    EXPECT_FALSE(StageSumFromBills(db(), st).has_value());
    // The documents add up over the steps: 100 for the bill, 130 with the shipment, 125 after the
    // return. The steps in between that leave the sum alone are the ones that must not count.
    const struct {
        const char *what, *kind;
        bool isReturn;
        int dsType;
        double rub;
        double rubAfter; // the sum once the document is linked; 0: still none
    } steps[] = {
        {"an arrival that is no return", "П", false, 1, 40, 0},
        {"a link of another kind", "С", false, 2, 50, 0},
        {"a bill", "С", false, 1, 100, 100},
        {"a shipment", "Р", false, 1, 30, 130},
        {"a customer return counts negative", "П", true, 1, 5, 125},
        {"a link of the third kind", "Р", false, 3, 70, 125},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // The currency sum is a tenth of the rouble sum, so both totals can be checked from one
        // column of the table.
        document(s.kind, s.isReturn, s.rub, s.rub / 10, s.dsType);
        const std::optional<TStageBillSums> sums = StageSumFromBills(db(), st);
        if (s.rubAfter == 0) {
            EXPECT_FALSE(sums.has_value());
            continue;
        }
        ASSERT_TRUE(sums.has_value());
        EXPECT_DOUBLE_EQ(sums->rub.toDouble(), s.rubAfter);
        EXPECT_DOUBLE_EQ(sums->valut.toDouble(), s.rubAfter / 10);
    }
    EXPECT_EQ(NoStageBillsText(), "Нет счетов по этом этапу. Действие не выполнено");
}

TEST_P(StageDetailsTest, ACorrectedGoodsRowFollowsItsQuantityAndDiscountedPricesAndIsStoredByTheServer)
{
    const int product = srv::EnsureCrmProduct(db(), "А-1", "Гвоздь", 10);
    srv::AddCrmGoods(db(), st, product, 1, 10, false);
    // Sets a known start: one piece at 1 in currency, no discounted rouble price, and no
    // corrector, so the user found after the post can only come from the correction.
    db().exec("UPDATE CRM_TVR SET TV_PRICE_VAL = 1, TV_SUM_VAL = 1, TV_PRICE_RUB_END = 0, TV_SUM_RUB = 10, TV_CORR_US_ID = NULL");
    TQueryStageGoods goods(db(), rights);
    goods.SetStage(st);
    ASSERT_EQ(goods.recordCount(), 1);
    EXPECT_EQ(goods.fieldByName("PR_ARTICUL").displayLabel() + "/" + goods.fieldByName("TV_IS_ARRIVAL").displayText(), "Артикул/Нет");
    EXPECT_TRUE(goods.fieldByName("PR_NAME").isReadOnly());
    // Goods come through the intakes only.
    EXPECT_THROW(goods.append(), mrl::Abort);

    // The changes build on one another within a single edit. With 3 pieces the rouble sum goes 3 *
    // 20 = 60, then 3 * 15 = 45, and back to 60. The product is what gets rounded: 3 * 0.33333
    // gives 1, while a price cut to 0.3333 first would give 0.9999.
    const struct {
        const char *field;
        double value, sumRub, sumVal;
    } steps[] = {
        {"TV_PRICE_RUB", 20, 10, 1},          // a full price alone leaves the sums
        {"TV_KOLVO", 3, 60, 3},                // no discounted price: the full ones count
        {"TV_PRICE_RUB_END", 15, 45, 3},       // the discounted price counts where given
        {"TV_PRICE_VAL_END", 0.33333, 45, 1},  // 0.99999 to four decimals
        {"TV_PRICE_RUB_END", 0, 60, 1},        // cleared: the full price again
    };
    goods.edit();
    for (const auto &s : steps) {
        SCOPED_TRACE(s.field);
        // The sums have to follow as soon as the field is set; nothing has been posted at this
        // point.
        goods.fieldByName(QLatin1String(s.field)).setValue(s.value);
        EXPECT_DOUBLE_EQ(goods.fieldByName("TV_SUM_RUB").asFloat(), s.sumRub);
        EXPECT_DOUBLE_EQ(goods.fieldByName("TV_SUM_VAL").asFloat(), s.sumVal);
    }
    goods.fieldByName("TV_CODVALUT").setValue(QString());
    goods.post();
    // One row holds the last state of the whole edit: 3 pieces, sum 60, full price 20, and the
    // emptied currency stored as NULL.
    EXPECT_EQ(rowsOf("SELECT CAST(TV_KOLVO AS INTEGER), CAST(TV_SUM_RUB AS INTEGER), CAST(TV_PRICE_RUB AS INTEGER), COALESCE(TV_CODVALUT, '-'),"
                     " TV_CORR_US_ID, TV_PR_ID FROM CRM_TVR"),
              QStringLiteral("3 60 20 - %1 %2").arg(user).arg(product));

    // Deleted meanwhile at another workstation: the correction says so.
    db().exec("DELETE FROM CRM_TVR");
    // Editing still works, since the data set holds the row it loaded earlier. That the row is
    // gone comes out at the post.
    goods.edit();
    goods.fieldByName("TV_KOLVO").setValue(4);
    try {
        goods.post();
        ADD_FAILURE() << "a correction of a deleted row was taken";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Товар уже удалён. Обновите список товаров.");
    }
    // Gives up the refused edit; the count below shows that the post did not bring the deleted row
    // back.
    goods.cancel();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR"), "0");
}

MAREL_DB_ENGINES(StageDetailsTest);

} // namespace
} // namespace crm
