// The price floors of the line checks before a save: the cost floor with
// its sources, sides and answers, and the minimum selling price of the own
// organisation.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/SaveLineFloors.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs the floor checks against a company database with one outgoing line at a time; questions are
// recorded and answered from a queue.
class PriceFloorsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself, and the statements
        // below need the database.
        if (IsSkipped())
            return;
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            buttons = p.buttons;
            // With no answer queued the first offered button is taken. The offered buttons are
            // kept as well, because a denied right shows in them and not in the text.
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        SetRightsQuestion([](const QString &) { return true; });
        entry.doc.open();
        entry.SelectPage(PageOutgoing);
        // The buyer's mark names the row of the own organisation.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, SKIDKAPRCNT) VALUES"
                  " ('М', 'Наша фирма', NULL, 15), ('ПОК', 'Покупатель', 'М', 0)");
        // The code leads from the buyer to the own organisation: the row of this buyer carries the
        // mark "М", and the row "М" holds the organisation's own data.
        entry.doc.values(PageOutgoing).OrgCode = QStringLiteral("ПОК");
    }
    // The prompt handler captures this fixture, so it is replaced before the fixture goes away;
    // the rights question is cleared for the tests that follow.
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
        CompanyDbTest::TearDown();
    }
    // Leaves exactly one posted line on the page and returns the page's own table, not a copy.
    // Goods A1 in warehouse 1 match the price rows that the minimum price test inserts.
    mrl::data::DataSet &line(double qty, double sum, double cost, double nacen = 0)
    {
        mrl::data::DataSet &t = entry.doc.lines(PageOutgoing);
        entry.doc.resetLines(PageOutgoing);
        t.append();
        t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
        t.fieldByName("ID_SCLAD").setValue(1);
        t.fieldByName("KOLC_PREDM").setValue(qty);
        t.fieldByName("SUM_PREDM").setValue(sum);
        t.fieldByName("UCH_CENA").setValue(cost);
        // The cost goes into both fields, so that the choice of the cost source does not change
        // the number compared.
        t.fieldByName("VYSOTA_ART").setValue(cost);
        t.fieldByName("CENA_NACEN").setValue(nacen);
        t.post();
        return t;
    }

    TDocEntryModel entry;
    QStringList asked;
    QList<int> buttons, answers;
    TPromptHandler previous;
};

TEST_P(PriceFloorsTest, CostFloorOfARoubleInvoice)
{
    // The floor is compared per unit: a sum of 200 for 2 pieces is 100 each, exactly the cost,
    // which CheckSebest 1 lets pass and 2 flags. The mark-up cases are flagged though they lie
    // above cost, 220 for 2 pieces being 110 against 100, and so give the other message.
    const struct {
        const char *what;
        int check, field;
        bool ucParty;
        double qty, sum, cost, nacen;
        const char *message;
    } cases[] = {
        {"exactly at cost passes with 1", 1, 1, false, 2, 200, 100, 0, nullptr},
        {"exactly at cost is flagged with 2", 2, 1, false, 2, 200, 100, 0, "Цена ниже рентабельной"},
        {"under cost", 1, 0, true, 2, 190, 100, 0, "Цена ниже себестоимости"},
        {"no cost source: not tested", 1, 0, false, 2, 190, 100, 0, nullptr},
        {"switched off", 0, 1, false, 2, 190, 100, 0, nullptr},
        {"own organisation's cost over the mark-up", 1, 4, false, 2, 220, 100, 110, "Надбавка ниже допустимой"},
        {"mark-up field under the allowed mark-up", 1, 3, true, 1, 110, 100, 110, "Надбавка ниже допустимой"},
        {"mark-up field over the allowed mark-up", 1, 3, true, 1, 110, 10, 115, nullptr},
        {"a line without sum passes", 1, 1, false, 2, 0, 100, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One entry model serves all cases, so each case writes every setting it depends on; a
        // value left from the case before would change the result.
        entry.settings.setWindowValue(QStringLiteral("CheckSebest"), c.check);
        entry.settings.setWindowValue(QStringLiteral("SebestField"), c.field);
        entry.settings.setWindowValue(QStringLiteral("SebestVField"), 0);
        entry.settings.setWindowValue(QStringLiteral("UCParty"), c.ucParty);
        entry.settings.setWindowValue(QStringLiteral("CheckSebest0"), false);
        mrl::data::DataSet &t = line(c.qty, c.sum, c.cost, c.nacen);
        asked.clear();
        // No is queued for every case, so the check can return true only when it did not ask.
        answers = {AnswerNo};
        // A new state for each case, because the answer All is remembered in it and would silence
        // the cases after it.
        TPriceFloorState state;
        EXPECT_EQ(CheckCostFloor(entry, PageOutgoing, t, db(), state, {}), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.message) + QStringLiteral("! Продолжать сохранение документа?")});
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
    }
}

TEST_P(PriceFloorsTest, CostFloorAnswersAndRights)
{
    entry.settings.setWindowValue(QStringLiteral("CheckSebest"), 1);
    entry.settings.setWindowValue(QStringLiteral("SebestField"), 1);
    entry.settings.setWindowValue(QStringLiteral("SebestVField"), 0);
    // A price of 50 against a cost of 100 is under the floor in every case, so the outcome depends
    // on the rights, the accounted flag and the answer alone.
    mrl::data::DataSet &t = line(1, 50, 100);
    const struct {
        const char *what;
        QSet<QString> denied;
        bool accounted;
        int answer;
        bool passes, off;
        QList<int> buttons;
    } cases[] = {
        {"OK goes on", {}, true, AnswerOk, true, false, {AnswerOk, AnswerNo, AnswerAll}},
        {"All goes on and stops asking", {}, true, AnswerAll, true, true, {AnswerOk, AnswerNo, AnswerAll}},
        {"No stops", {}, true, AnswerNo, false, false, {AnswerOk, AnswerNo, AnswerAll}},
        {"LowPrice denied: only No", {"LowPrice"}, false, AnswerNo, false, false, {AnswerNo}},
        {"LowPriceUch denied, accounted", {"LowPriceUch"}, true, AnswerNo, false, false, {AnswerNo}},
        {"LowPriceUch denied, not accounted", {"LowPriceUch"}, false, AnswerOk, true, false,
         {AnswerOk, AnswerNo, AnswerAll}},
    };
    // LowPrice takes the choice away even for an unaccounted document, while LowPriceUch does so
    // only for an accounted one; then No is the only button left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPriceFloorState state;
        TPriceFloorContext context;
        context.denied = [&](const QString &code) { return c.denied.contains(code); };
        context.accounted = c.accounted;
        answers = {c.answer};
        EXPECT_EQ(CheckCostFloor(entry, PageOutgoing, t, db(), state, context), c.passes);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(state.costFloorOff, c.off);
        // The same state is passed a second time: after All the low price must pass without a
        // question, although the line has not changed.
        asked.clear();
        if (c.off) {
            EXPECT_TRUE(CheckCostFloor(entry, PageOutgoing, t, db(), state, context));
            EXPECT_TRUE(asked.isEmpty());
        }
    }
}

TEST_P(PriceFloorsTest, MinimumSellingPriceOfTheOwnOrganisation)
{
    // The two price names differ in the last letter only. If the row of the other organisation
    // were taken, its 500 would stop the first case, whose price is 100.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, RUB_PRICE, VALT_PRICE) VALUES"
              " ('A1', 1, :mine, 95, NULL), ('A1', 1, :other, 500, NULL)",
              {{"mine", QStringLiteral("Мин.отп.ценаМ")}, {"other", QStringLiteral("Мин.отп.ценаЧ")}});
    const struct {
        const char *what;
        int check;
        double nacen;
        int answer;
        bool stops;
        int checkAfter;
    } cases[] = {
        {"above the minimum", 1, 100, AnswerOk, false, 1},
        {"below the minimum", 1, 90, AnswerOk, true, 1},
        {"All switches the check off", 2, 90, AnswerAll, true, -2},
        {"switched off", 0, 10, AnswerOk, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue(QStringLiteral("CheckMinOtP"), c.check);
        // The sum stays 100 throughout and only CENA_NACEN changes, so that field decides against
        // the minimum of 95.
        mrl::data::DataSet &t = line(1, 100, 0, c.nacen);
        asked.clear();
        answers = {c.answer};
        // The result has the opposite sense to CheckCostFloor: true means that the save stops.
        EXPECT_EQ(CheckMinSellingPrice(entry, PageOutgoing, t, db()), c.stops);
        EXPECT_EQ(asked.size(), c.stops ? 1 : 0);
        if (c.stops) {
            EXPECT_EQ(asked.first(), QStringLiteral("Арт.A1: цена ниже минимальной отпускной (95.00)!"));
        }
        // The answer All still stops this save, but turns the setting from 2 into -2, which keeps
        // the old value readable behind the sign.
        EXPECT_EQ(entry.settings.windowInt(QStringLiteral("CheckMinOtP")), c.checkAfter);
    }
}

// GoogleTest runs TEST_P bodies only for an instantiated suite; this line supplies the database
// engines as parameters.
MAREL_DB_ENGINES(PriceFloorsTest);

} // namespace
