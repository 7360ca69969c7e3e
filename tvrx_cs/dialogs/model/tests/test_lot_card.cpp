// The batch card of a line: what it shows, the mark-up of the retail
// price, what confirming writes back, a new line in split mode.

#include "tvrx_cs/dialogs/model/LotCard.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

// Drives TLotCardForm over the lines of a goods document without a window. A test puts a line on a
// page, builds the card on it, calls load, changes card.values as typing would, and looks at the
// line after confirm. Prompts do not wait for a user: their texts go to asked and their answers
// come from answers. The document and the context live through all cases of one test, so each case
// resets the lines and sets the context fields it depends on.
class LotCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler is installed outside the fixture and holds it, so the previous one is kept
        // and put back in TearDown.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // With no answer prepared, the first button of the prompt is taken.
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        doc.open();
        context.lots.page = PageIncoming;
    }
    void TearDown() override { SetEntryPromptHandler(previous); }

    // The defaults give a unit price of 40 / 4 = 10, so the retail price of 12 is a mark-up of 20
    // percent. The new line is left as the current one.
    mrl::data::DataSet &line(int page, const QString &batch, double qty = 4, double sum = 40, double pp4 = 12)
    {
        mrl::data::DataSet &t = doc.lines(page);
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.rowCount());
        t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
        t.fieldByName("ID_SCLAD").setValue(1);
        t.fieldByName("KOLC_PREDM").setValue(qty);
        t.fieldByName("SUM_PREDM").setValue(sum);
        t.fieldByName("PARTIA").setValue(batch);
        t.fieldByName("SROK_GODN").setValue(QDate(2027, 3, 1));
        t.fieldByName("PP4").setValue(pp4);
        t.fieldByName("TVR_ACT").setValue(1);
        t.post();
        return t;
    }
    // Joined into one text, so a single comparison covers the number, the order and the lots of
    // the lines.
    QString batches(int page)
    {
        mrl::data::DataSet &t = doc.lines(page);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row)
            out << t.rowView(row).value("PARTIA").toString();
        return out.join(QLatin1Char('|'));
    }

    TGoodsDocument doc;
    TLotCardContext context;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

// The no-break space is the mark for "no batch" in a line: the card shows it as empty and writes
// it for an empty lot. In the note of a directory lot it parts the note from the customs number.
const QString nb(QChar(0xA0));

TEST_F(LotCardTest, OpeningShowsTheLotAndTheMarkupOfTheRetailPrice)
{
    const struct {
        const char *what;
        int page;
        const char *batch;
        double qty, sum, pp4;
        bool enableNeg;
        const char *lot, *intermediate, *markup;
        bool readOnly;
    } cases[] = {
        {"a lot and a mark-up of a fifth", PageIncoming, "L1", 4, 40, 12, false, "L1", "Промежут.цена 12.",
         "20.000000000", false},
        {"no batch shows empty", PageIncoming, "\xC2\xA0", 4, 40, 12, false, "", "Промежут.цена 12.",
         "20.000000000", false},
        {"no quantity: the unit price is the line's", PageIncoming, "L1", 0, 40, 12, false, "L1", "", "", false},
        {"an issue's lot is not typed", PageOutgoing, "L1", 4, 40, 10, false, "L1", "Промежут.цена 10.",
         "0.000000000", true},
        {"unless negative balances are allowed", PageOutgoing, "L1", 4, 40, 10, true, "L1",
         "Промежут.цена 10.", "0.000000000", false},
    };
    // In the first case 40 / 4 = 10 and 12 / 10 gives 20 percent; a retail price of 10 gives zero.
    // With a quantity of 0 there is nothing to divide by, and both texts stay empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the line of the case before, so the card stands on the only line there is.
        doc.resetLines(c.page);
        mrl::data::DataSet &t = line(c.page, QString::fromUtf8(c.batch), c.qty, c.sum, c.pp4);
        t.first();
        context.lots.page = c.page;
        context.enableNeg = c.enableNeg;
        TLotCardForm card(t, context, false);
        card.load();
        EXPECT_EQ(card.values.lot, QString::fromUtf8(c.lot));
        EXPECT_EQ(card.values.dateText, QStringLiteral("01.03.2027"));
        EXPECT_EQ(card.intermediateText, QString::fromUtf8(c.intermediate));
        EXPECT_EQ(card.markupText, QString::fromUtf8(c.markup));
        // The lot is locked only on the outgoing page and only while negative balances are not
        // allowed.
        EXPECT_EQ(card.lotReadOnly, c.readOnly);
    }
}

TEST_F(LotCardTest, AnotherLotAtAnotherRetailPriceIsNamed)
{
    const struct {
        const char *what;
        double pp4;
        // What the lookup answers; nullopt stands for no lot at another price.
        std::optional<double> other;
        const char *message;
    } cases[] = {
        {"another price on hand", 12, 15.5, "Есть партия с другой ценой: 15.5"},
        {"none", 12, std::nullopt, ""},
        {"no retail price: not looked for", 0, 15.5, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"), 4, 40, c.pp4);
        QString article;
        double price = -1;
        // The lambda holds variables of this pass through the loop, so it has to be replaced
        // before the card of the next case loads.
        context.otherRetailPrice = [&](const QString &a, double p) {
            article = a;
            price = p;
            return c.other;
        };
        TLotCardForm card(t, context, false);
        card.load();
        // In the last case the lookup would answer 15.5, so the empty text shows that a line
        // without a retail price gets no message.
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.message));
        // The lookup gets the line's own article and retail price, so it can tell which price is
        // another one.
        if (c.pp4 != 0) {
            EXPECT_EQ(article, QStringLiteral("A1"));
            EXPECT_EQ(price, c.pp4);
        }
    }
}

TEST_F(LotCardTest, ATypedMarkupGivesTheRetailPrice)
{
    const struct {
        const char *what;
        double taxPercent;
        const char *typed;
        double pp4;
        const char *salesTax;
    } cases[] = {
        {"no sales tax", 0, "20", 12, "Налог с продаж 0."},
        {"a comma as the point", 0, "12,5", 11.25, "Налог с продаж 0."},
        {"a tenth of sales tax on top", 10, "20", 13.33, "Налог с продаж 1.33"},
        {"no mark-up", 0, "0", 10, "Налог с продаж 0."},
        {"all of the price is tax: kept", 100, "20", 12, "Налог с продаж 100%: розничная цена не пересчитана"},
    };
    // The unit price is 10, so 20 percent gives 12 and 12.5 percent 11.25. The sales tax is a
    // share of the final price: 12 / (1 - 0.10) = 13.33, of which 1.33 is tax. At 100 percent that
    // divisor would be zero, so the old price of 12 stays and the text says why.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
        // The line was already posted, so it is opened again to take the tax before the card loads
        // it.
        t.edit();
        t.fieldByName("NAL_PROD").setValue(c.taxPercent);
        t.post();
        TLotCardForm card(t, context, false);
        card.load();
        card.applyMarkup(QString::fromUtf8(c.typed));
        // Index 5 is the retail price PP4. The comparison is almost exact, so the price has to be
        // rounded to two decimals: 13.3333 would not pass for 13.33.
        EXPECT_DOUBLE_EQ(card.values.prices[5].toDouble(), c.pp4);
        EXPECT_EQ(card.salesTaxText, QString::fromUtf8(c.salesTax));
    }
}

TEST_F(LotCardTest, ALotFromTheLotsWindowFillsTheCard)
{
    // The stock of 3 is below the line's quantity of 4, which is what raises the question on the
    // outgoing page. PPRIM carries two values, split at the no-break space.
    const QVariantMap lot{{"PARTIA", "L7"},  {"SROK", QDateTime(QDate(2027, 9, 1), QTime(0, 0))},
                          {"OSTATOK", 3},    {"n1", 5},
                          {"N2", 6},         {"n7", 7},
                          {"n8", 8},         {"n9", 9},
                          {"n10", 15},       {"n3", 4},
                          {"PPRIM", "серт" + nb + "ГТД-7"}, {"s50p", "поле"}};
    const struct {
        const char *what;
        int page;
        bool agree;
        bool taken;
        int questions;
    } cases[] = {
        {"incoming: no stock test", PageIncoming, false, true, 0},
        {"outgoing, short of 4, agreed", PageOutgoing, true, true, 1},
        {"outgoing, short of 4, refused", PageOutgoing, false, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        context.lots.page = c.page;
        context.enableNeg = true; // the lot may be changed on the outgoing page
        doc.resetLines(c.page);
        mrl::data::DataSet &t = line(c.page, QStringLiteral("L1"));
        TLotCardForm card(t, context, false);
        card.load();
        int questions = 0;
        // Called only when the stock may not be enough. The incoming case would refuse, yet the
        // lot is taken, because nobody is asked.
        const bool taken = card.takeDirectoryLot(lot, [&](double stock, double qty, bool) {
            ++questions;
            EXPECT_EQ(stock, 3);
            EXPECT_EQ(qty, 4);
            return c.agree;
        });
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(questions, c.questions);
        // A refusal leaves the lot that was loaded.
        EXPECT_EQ(card.values.lot, c.taken ? QStringLiteral("L7") : QStringLiteral("L1"));
        if (!c.taken)
            continue;
        EXPECT_EQ(card.values.dateText, QStringLiteral("01.09.2027"));
        QStringList prices;
        for (const QVariant &p : card.values.prices)
            prices << p.toString();
        // The order is that of the card's fields, not of the lot's numbers: n1, n7, n9, N2, n8,
        // n10.
        EXPECT_EQ(prices.join(' '), QStringLiteral("5 7 9 6 8 15")); // P1 PP1 PP3 P2 PP2 PP4
        EXPECT_EQ(card.values.note, QStringLiteral("серт"));
        EXPECT_EQ(card.values.gtd, QStringLiteral("ГТД-7"));
        EXPECT_EQ(card.values.s50p, QStringLiteral("поле"));
        // The card remembers that its lot was picked and not typed.
        EXPECT_TRUE(card.lotFromDirectory());
    }
    context.lots.page = PageIncoming;
    context.enableNeg = false;
}

TEST_F(LotCardTest, ConfirmingWritesTheLotBack)
{
    const struct {
        const char *what;
        bool serial;
        QString typed;
        const char *date;
        TLotCardForm::TConfirm result;
        QString written;
        bool dateKept;
        const char *message;
    } cases[] = {
        {"a typed lot", false, QStringLiteral("L9"), "01.03.2027", TLotCardForm::TConfirm::Done, QStringLiteral("L9"),
         true, ""},
        {"an empty lot is the no-batch mark", false, QString(), "", TLotCardForm::TConfirm::Done, nb, false, ""},
        {"longer than twenty is refused", false, QString(25, QLatin1Char('X')), "01.03.2027",
         TLotCardForm::TConfirm::Again, QStringLiteral("L1"), true, "Длина партии <= 20 символов!"},
        {"a serial lot keeps its last twenty", true, QStringLiteral("12345") + QString(20, QLatin1Char('9')),
         "01.03.2027", TLotCardForm::TConfirm::Done, QString(20, QLatin1Char('9')), true, ""},
    };
    // The overlong lot has 25 characters: typed by hand it is refused with a message and the line
    // keeps L1; in serial mode the first five are cut off without one. An empty lot is stored as
    // the no-batch mark, and an empty date as null.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
        // Set in each case, because the context keeps the value from the one before.
        context.lots.serialMode = c.serial;
        TLotCardForm card(t, context, false);
        card.load();
        card.values.lot = c.typed;
        card.values.dateText = QString::fromLatin1(c.date);
        EXPECT_EQ(card.confirm(), c.result);
        // Outside split mode confirming rewrites the line and adds none.
        EXPECT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.fieldByName("PARTIA").asString(), c.written);
        EXPECT_EQ(!t.fieldByName("SROK_GODN").isNull(), c.dateKept);
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.message));
    }
}

TEST_F(LotCardTest, SplitModeAddsALineForTheNextLot)
{
    const struct {
        const char *what;
        const char *typed;
        QList<int> answers;
        TLotCardForm::TConfirm result;
        QString lines;
        const char *asked;
    } cases[] = {
        {"a new lot", "L2", {}, TLotCardForm::TConfirm::Done, QStringLiteral("L1|L2"), ""},
        {"the same lot cleared", "L1", {AnswerYes}, TLotCardForm::TConfirm::Done, QStringLiteral("L1|") + nb,
         "Не изменена партия. Очистить?"},
        {"the same lot kept: shown again", "L1", {AnswerNo}, TLotCardForm::TConfirm::Again, QStringLiteral("L1"),
         "Не изменена партия. Очистить?"},
    };
    // Split mode, the third argument of the card, keeps the L1 line and appends one for the typed
    // lot. An unchanged lot raises a question first: Yes appends a line with the no-batch mark, No
    // appends nothing and asks for the card to be shown again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        answers = c.answers;
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
        TLotCardForm card(t, context, true);
        card.load();
        card.values.lot = QString::fromLatin1(c.typed);
        EXPECT_EQ(card.confirm(), c.result);
        EXPECT_EQ(batches(PageIncoming), c.lines);
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.asked));
        // An attempt that ended in Again does not count as confirmed.
        EXPECT_EQ(card.confirmedAny(), c.result == TLotCardForm::TConfirm::Done);
    }
}

TEST_F(LotCardTest, TheDateByDoubleClickAndSpin)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
    TLotCardForm card(t, context, false);
    card.load();
    // The steps work on one card, and each starts from the date the step before left, so their
    // order is part of the test: 01.03.2027 plus a day is 02.03.2027, and 31.12.2026 plus a day is
    // 01.01.2027.
    const struct {
        const char *what;
        std::function<void()> act;
        QString date;
    } steps[] = {
        {"a day on", [&] { card.stepDate(1); }, QStringLiteral("02.03.2027")},
        {"first double-click: the document date", [&] { card.toggleDate(QDate(2026, 12, 31)); },
         QStringLiteral("31.12.2026")},
        {"then today", [&] { card.toggleDate(QDate(2026, 12, 31)); }, today},
        {"then the document date again", [&] { card.toggleDate(QDate(2026, 12, 31)); }, QStringLiteral("31.12.2026")},
        {"over the year's end", [&] { card.stepDate(1); }, QStringLiteral("01.01.2027")},
        {"an unreadable date counts as today", [&] {
             // Only the separators and blanks of an empty date field, which is no date; one day
             // back from today gives yesterday.
             card.values.dateText = QStringLiteral("  .  .    ");
             card.stepDate(-1);
         },
         yesterday},
    };
    for (const auto &s : steps) {
        s.act();
        EXPECT_EQ(card.values.dateText, s.date) << s.what;
    }
}

TEST_F(LotCardTest, AQuantityMovesToTheNewLotWithThePoints)
{
    const struct {
        const char *what;
        std::optional<double> moved;
        const char *lines;
    } table[] = {
        {"two of four move with the points", 2, "L1 2 8 | L2 2 8"},
        {"without a quantity the new line has none", std::nullopt, "L1 4 8 | L2 0 0"},
    };
    // Moving 2 of 4 leaves 2 on the old line, while the 8 points are not divided but stand on
    // both. With no quantity set, the old line stays whole and the new one has neither quantity
    // nor points.
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
        t.edit();
        t.fieldByName("BALLS1").setValue(8);
        t.post();
        TLotCardForm card(t, context, true);
        // Given before the card is loaded and confirmed; leaving the call out is the second case.
        if (c.moved)
            card.setNewLotQuantity(*c.moved);
        card.load();
        card.values.lot = QStringLiteral("L2");
        ASSERT_EQ(card.confirm(), TLotCardForm::TConfirm::Done);
        QStringList got;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            got << QStringLiteral("%1 %2 %3")
                       .arg(v.value("PARTIA").toString())
                       .arg(v.value("KOLC_PREDM").toDouble())
                       .arg(v.value("BALLS1").toDouble());
        }
        EXPECT_EQ(got.join(QStringLiteral(" | ")), QString::fromLatin1(c.lines));
    }
}

TEST_F(LotCardTest, TheQuantityOfANewLotIsAWholeNumber)
{
    const struct {
        const char *text;
        std::optional<int> quantity;
    } cases[] = {{"3", 3}, {" 2 ", 2}, {"0", 0}, {"2.5", std::nullopt}, {"два", std::nullopt}, {"", std::nullopt}};
    // Blanks around the number are accepted, and so is zero. A fraction, a word and an empty text
    // give nullopt.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        asked.clear();
        EXPECT_EQ(ParseNewLotQuantity(QString::fromUtf8(c.text)), c.quantity);
        // Exactly one message for a refused text and none for an accepted one.
        EXPECT_EQ(asked.size(), c.quantity ? 0 : 1);
        if (!c.quantity) {
            EXPECT_TRUE(asked.value(0).startsWith(QStringLiteral("Количество должно быть целым числом")));
        }
    }
}

TEST_F(LotCardTest, NextStopsAtTheEndOfTheTable)
{
    mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
    line(PageIncoming, QStringLiteral("L2"));
    // Adding the second line left the table on it, and the card has to start on L1.
    t.first();
    TLotCardForm card(t, context, false);
    card.load();
    // A successful step also loads the card from the line it reached, so the lot changes without
    // another load.
    ASSERT_TRUE(card.next());
    EXPECT_EQ(card.values.lot, QStringLiteral("L2"));
    // On the last line the step fails and says so, once.
    EXPECT_FALSE(card.next());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Достигнут конец таблицы")});
}

TEST_F(LotCardTest, AChangedLotIsTestedForAnEarlierMovement)
{
    const struct {
        const char *what;
        const char *typed;
        int tested;
    } cases[] = {{"unchanged", "L1", 0}, {"changed", "L2", 1}};
    // The test runs only when the confirmed lot differs from the loaded one: L1 left as L1 calls
    // nothing, L1 changed to L2 calls it once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, QStringLiteral("L1"));
        int tested = 0;
        // Counts its calls in a variable of this pass, so each case installs its own before the
        // card is built.
        context.checkLotIsNew = [&](mrl::data::DataSet &) { ++tested; };
        TLotCardForm card(t, context, false);
        card.load();
        card.values.lot = QString::fromLatin1(c.typed);
        card.confirm();
        EXPECT_EQ(tested, c.tested);
    }
}

} // namespace
