// The forms of "Нарезка" and "Установки учета партий": totals, states and
// the result of a cut; the enabling rules and what OK stores of the lot
// settings.

#include "tvrx_cs/dialogs/model/LotDialogForms.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Checks the two dialog forms without any window: the cut form works out its state, status text
// and result from the pieces put into it, and the lot settings form decides which switches are
// enabled and what it gives back. The fixture swaps in a prompt handler that records each text in
// asked and answers with the first button. Tests can then tell a refusal with a message from a
// silent one, but a test that counts messages over several steps has to clear asked itself.
class LotFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }
    QStringList asked;
    TPromptHandler previous;
};

TEST_F(LotFormsTest, CutPiecesAgainstTheWholeLength)
{
    using S = TSliceForm::TState;
    const struct {
        const char *what;
        // A piece is a count followed by a length, so {3, 2.5} is three pieces of 2.5. With {1,
        // 2.5} it uses 3 * 2.5 + 1 * 2.5 = 10, the whole length.
        QList<TSlicePiece> pieces;
        // The state compares the sum with the length under a small tolerance: 10.00003 against 10
        // is still Complete, while 3 * 4 = 12 is Over.
        S state;
        // OK needs something entered and no excess; a partial cut is allowed.
        bool ok;
        // A row with count 0 in the result carries the uncut rest: {2, 3} out of 10 leaves 10 - 6
        // = 4, returned as {0, 4}. Complete and excessive cuts get no such row, and rows entered
        // with count 0 are dropped before the rest is added.
        QList<TSlicePiece> result;
        const char *status;
    } cases[] = {
        {"nothing entered", {}, S::Empty, false, {{0, 10}}, "Введено: 0, Остаток: 10"},
        {"complete", {{3, 2.5}, {1, 2.5}}, S::Complete, true, {{3, 2.5}, {1, 2.5}}, "Введено: 10, Остаток: 0"},
        {"a rest", {{2, 3}}, S::Partial, true, {{2, 3}, {0, 4}}, "Введено: 6, Остаток: 4"},
        {"within a ten-thousandth", {{1, 10.00003}}, S::Complete, true, {{1, 10.00003}}, "Введено: 10, Остаток: 0"},
        {"over the length", {{3, 4}}, S::Over, false, {{3, 4}}, "Введено: 12, Остаток: -2"},
        {"rows without a count are left out", {{0, 3}, {2, 1}}, S::Partial, true, {{2, 1}, {0, 8}},
         "Введено: 2, Остаток: 8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TSliceForm f(10);
        f.pieces = c.pieces;
        EXPECT_EQ(f.state(), c.state);
        EXPECT_EQ(f.okEnabled(), c.ok);
        EXPECT_EQ(f.result(), c.result);
        EXPECT_EQ(f.statusText(), QString::fromUtf8(c.status));
    }
    TSliceForm f(10);
    f.pieces = {{2, 3}};
    // The rest becomes a real piece with count 1, here {1, 4}, which closes the cut and leaves
    // nothing further to add.
    f.addRest();
    EXPECT_EQ(f.pieces.last(), (TSlicePiece{1, 4}));
    EXPECT_EQ(f.state(), S::Complete);
    EXPECT_FALSE(f.canAddRest());
    EXPECT_EQ(TSliceForm::titleText("A1", "Труба", 6), QStringLiteral("Артикул: A1\r\nТовар: Труба\r\nДлина: 6"));
}

TEST_F(LotFormsTest, CutValuesMustBePositive)
{
    // The decimal comma is accepted. Zero, negative, non-numeric and empty input are all refused
    // with the same message.
    EXPECT_EQ(TSliceForm::PositiveValue("2,5"), 2.5);
    for (const char *bad : {"0", "-1", "abc", ""}) {
        asked.clear();
        EXPECT_FALSE(TSliceForm::PositiveValue(QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(asked, QStringList{QStringLiteral("Требуется положительное значение")});
    }
    // A count is of whole pieces; a length need not be.
    asked.clear();
    EXPECT_TRUE(TSliceForm::WholeCount("3"));
    EXPECT_FALSE(TSliceForm::WholeCount("2,5"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Требуется положительное значение")});
    // The arguments are the count, then the length; an empty string means that the row is
    // accepted.
    EXPECT_EQ(TSliceForm::RowRefusal(0, 2), QStringLiteral("Не указано количество"));
    EXPECT_EQ(TSliceForm::RowRefusal(1, 0), QStringLiteral("Не указана длина"));
    EXPECT_TRUE(TSliceForm::RowRefusal(1, 2).isEmpty());
}

TEST_F(LotFormsTest, LotSettingsStoreOnlyWhatIsTickedAndEnabled)
{
    TLotSettings all;
    // Every switch starts ticked, so a false in the result can come only from the rules of the
    // chosen method.
    all.autoChoice = all.showChosen = all.autoGenerate = all.onlyWithGtd = true;
    const struct {
        const char *what;
        int opened, chosen;
        bool autoChoice, generate;
    } cases[] = {
        {"no lots stores every switch off", 5, 5, false, false},
        {"manual keeps generation when opened so", 4, 4, false, true},
        {"choosing manual disables generation", 0, 4, false, false},
        {"by expiry keeps them", 0, 0, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        all.method = c.opened;
        TLotSettingsForm f(all, false, QStringLiteral("Цена 4"));
        // setMethod runs only on a real change, because opening with method 4 and switching to it
        // differ: the first keeps generation, the second clears it.
        if (c.chosen != c.opened)
            f.setMethod(c.chosen);
        const TLotSettings r = f.result();
        EXPECT_EQ(r.method, c.chosen);
        EXPECT_EQ(r.autoChoice, c.autoChoice);
        EXPECT_EQ(r.showChosen, c.autoChoice);
        EXPECT_EQ(r.autoGenerate, c.generate);
        EXPECT_EQ(r.onlyWithGtd, c.generate);
    }
}

TEST_F(LotFormsTest, SpecialMethodAndTheRetailPriceClash)
{
    TLotSettings s;
    s.method = 9;
    // Method 9 is known only when the second constructor argument is true. Otherwise the form
    // shows no selection, -1, and lists the nine methods 0 to 8.
    EXPECT_EQ(TLotSettingsForm(s, false, {}).method(), -1);
    EXPECT_EQ(TLotSettingsForm(s, false, {}).methodTexts().size(), 9);
    EXPECT_EQ(TLotSettingsForm(s, true, {}).method(), 9);

    s.method = 0;
    TLotSettingsForm f(s, false, QStringLiteral("Розница"));
    EXPECT_EQ(f.retailCaption(), QStringLiteral("Розничная цена партий - Розница"));
    // Ticking the automatic choice is silent here because defContr is still off; it only disables
    // the contracts.
    f.setAutoChoice(true);
    EXPECT_FALSE(f.contractsEnabled());
    EXPECT_TRUE(asked.isEmpty());
    f.setDefContr(true); // clears the automatic choice
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kLotSettingsClash)});
    EXPECT_FALSE(f.autoChoice());
    EXPECT_TRUE(f.contractsEnabled());
    // The clash is not symmetric: setDefContr unticks the automatic choice, while setAutoChoice
    // only warns and leaves both on, so the result holds both.
    f.setAutoChoice(true); // warns, stays ticked
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(f.result().autoChoice);
    EXPECT_TRUE(f.result().defContr);
}

} // namespace
