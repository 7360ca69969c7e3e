// The bill's "Документ" choice: a bill with lines kept unaccounted for a
// login allowed to change prices only of unaccounted bills (and then no
// credit test), the page marked changed otherwise, and what a request is.

#include "tvrx_cs/documents/model/BillKind.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace tvrx;

// Works on the model alone, without a database. Prompts are written to asked and answered with
// their first button.
class BillKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
        entry.doc.open();
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        // The question set before captures this fixture, so one that allows everything and
        // captures nothing takes its place.
        SetRightsQuestion([](const QString &) { return true; });
    }
    void addLine()
    {
        auto &lines = entry.doc.lines(PageBill);
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue("A1");
        // The appended row is posted, so the bill counts as holding a line and the table is not
        // left in edit.
        lines.post();
    }

    TDocEntryModel entry;
    QSet<QString> denied;
    QStringList asked;
    TPromptHandler previous;
};

// The refusal needs everything at once: the bill holds lines, the choice goes from 1 to 0,
// CorrPriceOnlyNUSch is denied and CorrPriceNkl is not. The cases around the refused one change
// one of these at a time and the change goes through.
TEST_F(BillKindTest, LeavingTheChoice)
{
    struct Case {
        const char *what;
        // Positions in the choice: 0 is an accounted bill, 1 an unaccounted one. Remembered is the
        // position before, index the one being left.
        int remembered, index;
        bool lines;
        QSet<QString> denied;
        TBillKindExit result;
        bool creditTest;
    };
    const Case cases[] = {
        {"unchanged: nothing at all", 1, 1, true, {"CorrPriceOnlyNUSch"}, TBillKindExit::Unchanged, false},
        {"with lines, only unaccounted prices", 1, 0, true, {"CorrPriceOnlyNUSch"}, TBillKindExit::Refused, false},
        {"an empty bill may become accounted", 1, 0, false, {"CorrPriceOnlyNUSch"}, TBillKindExit::Changed, true},
        {"a login allowed both", 1, 0, true, {}, TBillKindExit::Changed, true},
        {"a login denied price changes", 1, 0, true, {"CorrPriceNkl", "CorrPriceOnlyNUSch"}, TBillKindExit::Changed, true},
        {"accounted to unaccounted: no credit test", 0, 1, true, {"CorrPriceOnlyNUSch"}, TBillKindExit::Changed, false},
    };
    for (const Case &c : cases) {
        // Closing and reopening the table drops the line of the case before; otherwise the case of
        // the empty bill would meet a filled one and be refused.
        entry.doc.lines(PageBill).close();
        entry.doc.open();
        if (c.lines)
            addLine();
        denied = c.denied;
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        // Starts as saved, so the check below can tell that a real change clears the mark while an
        // unchanged or refused choice leaves it.
        entry.doc.state(PageBill).Saved = true;
        asked.clear();
        // Starts as true, so the cases that expect no credit test show that the call itself sets
        // it to false.
        bool credit = true;
        EXPECT_EQ(LeaveBillKind(entry, PageBill, c.remembered, c.index, credit), c.result) << c.what;
        EXPECT_EQ(credit, c.creditTest) << c.what;
        EXPECT_EQ(entry.doc.state(PageBill).Saved, c.result != TBillKindExit::Changed) << c.what;
        // Only the refusal speaks to the user, and with exactly this one message; a stray prompt
        // in another case fails here.
        EXPECT_EQ(asked, c.result == TBillKindExit::Refused ? QStringList{"Изменение запрещено: счет не пуст"}
                                                           : QStringList{})
            << c.what;
    }
}

// An unaccounted bill is a request unless SchAllUch is set. An accounted one is a request by its
// operation kind, where case and a trailing blank do not matter. The outgoing page is none even
// with the kind "ЗАЯВКА".
TEST_F(BillKindTest, RequestDocuments)
{
    struct Case {
        int page;
        bool accounted;
        bool schAllUch;
        const char *kind;
        bool request;
    };
    const Case cases[] = {
        {PageBill, false, false, "ПРОДАЖА", true},  {PageBill, false, true, "ПРОДАЖА", false},
        {PageBill, true, false, "заявка", true},    {PageBill, true, false, "ЗАЯВКА ", true},
        {PageBill, true, false, "ПРОДАЖА", false}, {PageOutgoing, false, false, "ЗАЯВКА", false},
    };
    for (const Case &c : cases) {
        // All three inputs are set in each round because the cases share one entry, and a value
        // left from the round before would decide the next.
        entry.header(c.page).accounted = c.accounted;
        entry.settings.setWindowValue("SchAllUch", c.schAllUch);
        entry.doc.setComboText(c.page, TGoodsDocument::ComboText::OperationKind, QString::fromUtf8(c.kind));
        EXPECT_EQ(IsRequestDoc(entry, c.page), c.request) << c.page << " " << c.accounted << " " << c.kind;
    }
}

// Choosing the bill kind: the tab and number label follow the caption of
// unaccounted bills only when there is one; with SLCTSPRKTK an accounted
// bill's group shows the document sum.
TEST_F(BillKindTest, ChosenKindCaptions)
{
    const struct {
        const char *caption;
        bool special, accounted;
        // Decimals of the sum in the group text: 1234.5 is written "1234.50" with 2 and rounded to
        // "1235" with 0.
        int digits;
        const char *tab, *label, *group;
    } cases[] = {
        {"", false, false, 2, "", "", ""},
        {"", true, true, 2, "", "", "Исх.сумма:1234.50"},
        {"", true, false, 2, "", "", ""},
        {"Счет-Проект", false, false, 2, "Счет-Проект", "Счет-Проект N", ""},
        {"Счет-Проект", true, true, 0, "Счет", "Счет N", "Исх.сумма:1235"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.caption << " special " << c.special << " accounted " << c.accounted);
        entry.env.billCaption = QString::fromUtf8(c.caption);
        entry.env.specialMode = c.special;
        // An accounted bill gets the plain "Счет" texts when a caption is set; without a caption
        // both texts stay empty, whichever kind is chosen.
        entry.header(PageBill).accounted = c.accounted;
        entry.doc.values(PageBill).RubDigits = c.digits;
        const TBillKindCaptions got = BillKindCaptions(entry, PageBill, 1234.5);
        EXPECT_EQ(got.tab, QString::fromUtf8(c.tab));
        EXPECT_EQ(got.numberLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(got.group, QString::fromUtf8(c.group));
    }
    // The caption is set, so the empty tab that follows comes from the page and not from a missing
    // caption.
    entry.env.billCaption = QStringLiteral("Счет-Проект");
    EXPECT_TRUE(BillKindCaptions(entry, PageOutgoing, 1).tab.isEmpty()) << "only the bill page";
}

} // namespace

namespace {

// The operation kinds' list reaches the main window's right edge when the
// entry window leaves room there, and keeps the box's width when not.
TEST(OperationKindDropDown, ReachesTheMainWindowsRightEdge)
{
    // The room is mainWidth - left - width, and the list is the box plus that room: 1000 - 100 -
    // 600 leaves 300, and 220 + 300 = 520. One pixel of room gives 221. With no room, or less than
    // none, the answer is 0, which stands for keeping the box's width.
    const struct {
        int mainWidth, left, width, box, dropDown;
    } cases[] = {
        {1000, 100, 600, 220, 520}, // 300 pixels of room
        {1000, 100, 899, 220, 221},
        {1000, 100, 900, 220, 0},   // flush with the edge
        {1000, 300, 900, 220, 0},   // past it
    };
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::OperationKindDropDownWidth(c.mainWidth, c.left, c.width, c.box), c.dropDown)
            << c.left << " + " << c.width << " in " << c.mainWidth;
}

} // namespace
