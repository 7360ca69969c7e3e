// Lots of document lines: a line split by the lots or warehouses offered,
// the shortage, serial lots, merging, the lot note and mask.

#include "tvrx_cs/dialogs/model/LotPicking.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class LotPickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        doc.open();
        context.rows = [this](const TLotPickParams &p) {
            params = p;
            return offered;
        };
    }
    void TearDown() override { SetEntryPromptHandler(previous); }

    // Adds and posts a line of article A1 in warehouse 1. The default batch, a single no-break
    // space, is how a line without a lot is marked. The cursor is left on the new line, so tests
    // that work on an earlier one call first() themselves.
    mrl::data::DataSet &line(int page, double qty, const QString &batch = QString(QChar(0xA0)), double price = 10)
    {
        mrl::data::DataSet &t = doc.lines(page);
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.rowCount());
        t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
        t.fieldByName("ID_SCLAD").setValue(1);
        t.fieldByName("KOLC_PREDM").setValue(qty);
        t.fieldByName("PARTIA").setValue(batch);
        t.fieldByName("CENA_NACEN").setValue(price);
        // The points are twice the quantity, so a split that shares them by quantity must leave
        // exactly 2 per unit on every part.
        t.fieldByName("BALLS1").setValue(qty * 2);
        t.fieldByName("TVR_ACT").setValue(1);
        t.post();
        return t;
    }
    static QString nb() { return QString(QChar(0xA0)); }
    // Makes an offered row: quantity is what the lot gives to the line, balance is what it holds.
    // The two are separate because some modes go by one and some by the other.
    static TLotRow lot(double qty, const char *batch, double balance = 100, double retail = 0)
    {
        TLotRow r;
        r.quantity = qty;
        r.batch = QString::fromLatin1(batch);
        r.expiry = QDate(2027, 3, 1);
        r.balance = balance;
        r.n1 = 7;
        r.n10 = retail;
        // The note joins a country and a declaration number with a no-break space; picking cuts it
        // there into PPRIM and N_GTD.
        r.note = QStringLiteral("Китай") + QChar(0xA0) + QStringLiteral("10130010/010127/0001");
        return r;
    }
    // The lines as "batch quantity" joined by " | ".
    QString content(int page)
    {
        mrl::data::DataSet &t = doc.lines(page);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            // trimmed() also strips the no-break space, so a line without a lot reads as " 5",
            // with nothing before the blank.
            out << QStringLiteral("%1 %2").arg(v.value("PARTIA").toString().trimmed(), QString::number(v.value("KOLC_PREDM").toDouble()));
        }
        return out.join(QStringLiteral(" | "));
    }

    TGoodsDocument doc;
    TLotPickContext context;
    QList<TLotRow> offered;
    TLotPickParams params;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

TEST_F(LotPickingTest, ALineSplitsByTheLotsOffered)
{
    const struct {
        const char *what;
        // The mode changes what a shortfall means. By lots, an offer of 2 for a line of 5 cuts the
        // line to 2 and sets the shortage. By warehouses, offers of 3 and 4 give 3 and then only
        // the remaining 2.
        int page, mode;
        QList<TLotRow> rows;
        double qty;
        // When nothing is offered the line keeps its full quantity and stays without a lot, yet
        // the shortage is still set.
        const char *lines;
        bool shortage;
    } cases[] = {
        {"one lot covers the line", PageOutgoing, PickByLots, {lot(5, "L1")}, 5, "L1 5", false},
        {"two lots", PageOutgoing, PickByLots, {lot(3, "L1"), lot(2, "L2")}, 5, "L1 3 | L2 2", false},
        {"a lot of nothing is passed over", PageOutgoing, PickByLots, {lot(0, "L0"), lot(5, "L1")}, 5, "L1 5", false},
        {"lots short of the quantity", PageOutgoing, PickByLots, {lot(2, "L1")}, 5, "L1 2", true},
        {"nothing offered", PageOutgoing, PickByLots, {}, 5, " 5", true},
        {"warehouses take their offer and no more", PageOutgoing, PickByWarehouses, {lot(3, ""), lot(4, "")}, 5,
         " 3 |  2", false},
        {"an assembly's consumed line", PageAssembly, PickByLots, {lot(3, "L1"), lot(2, "L2")}, -5,
         "L1 -3 | L2 -2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(c.page);
        mrl::data::DataSet &t = line(c.page, c.qty);
        t.first();
        context.page = c.page;
        context.mode = c.mode;
        offered = c.rows;
        TLotPicking pick(context);
        pick.PickLotsCore(t, true);
        EXPECT_EQ(content(c.page), QString::fromLatin1(c.lines));
        EXPECT_EQ(pick.shortage(), c.shortage);
        // The request is made with a positive quantity even for an assembly's consumed line of -5;
        // the minus sign is put back on the parts, -3 and -2.
        EXPECT_EQ(params.quantity, std::abs(c.qty));
        // Strategy -1 asks for warehouses. The 4 for lots comes from a context whose method was
        // left at its default.
        EXPECT_EQ(params.strategy, c.mode == PickByWarehouses ? -1 : 4);
    }
}

TEST_F(LotPickingTest, ABillByOrderTakesLotsAndLeavesTheRestWithoutALot)
{
    const struct {
        const char *what;
        QString batch;
        QList<TLotRow> rows;
        // Unlike the outgoing page, a bill keeps its full quantity: with 3 found for 5, the
        // remaining 5 - 3 = 2 goes to a second line without a lot.
        const char *lines;
        const char *asked;
        // The return value says whether lots were put on the line, not whether there were enough:
        // a partly covered line gives true, an empty offer gives false even though the message was
        // shown.
        bool picked;
    } cases[] = {
        {"lots cover the line", nb(), {lot(3, "L1"), lot(4, "L2")}, "L1 3 | L2 2", "", true},
        {"the rest on a line of its own", nb(), {lot(3, "L1")}, "L1 3 |  2", "Не хватает товара! Артикул - A1", true},
        {"nothing offered: the line stays", nb(), {}, " 5", "Не хватает товара! Артикул - A1", false},
        {"a line with its lot is passed over silently", QStringLiteral("L7"), {lot(3, "L1")}, "L7 5", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        doc.resetLines(PageBill);
        mrl::data::DataSet &t = line(PageBill, 5, c.batch);
        t.first();
        context.page = PageBill;
        context.mode = PickByLots;
        context.billByOrder = true;
        offered = c.rows;
        // Clears the request of the previous case, so the strategy checked below must come from
        // this pick.
        params = {};
        TLotPicking pick(context);
        EXPECT_EQ(pick.PickLotsCore(t, true), c.picked);
        EXPECT_EQ(content(PageBill), QString::fromUtf8(c.lines));
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.asked));
        // The request is checked only after a successful pick, since a line that already has its
        // lot need not ask for rows at all.
        if (c.picked) {
            EXPECT_EQ(params.strategy, -2);
            EXPECT_EQ(params.quantity, ' ');
        }
    }
}

TEST_F(LotPickingTest, WholePacksChooseTheFirstWarehouse)
{
    // The offered quantity is 1 throughout, while the expected lines go up to the balance: this
    // mode divides by balance. n1 holds the warehouse id, which ends up in ID_SCLAD of the line.
    const auto warehouse = [](int id, double balance) {
        TLotRow r = lot(1, "", balance);
        r.n1 = id;
        return r;
    };
    const struct {
        const char *what;
        // packs is the line's quantity in packs, so qty / packs is the size of one: 61 / 24.4 =
        // 2.5.
        double qty, packs;
        QList<TLotRow> rows;
        // If only the second warehouse covers the line, it takes all of it. If neither covers it,
        // the first is emptied and the second gives the rest: 3 and 2 of 5. If both cover it, the
        // packs decide: 4 packs go to the second, 12 whole packs to the first. For 24.4 packs the
        // 24 whole ones, 24 * 2.5 = 60, go to the first and the loose 1 to the second.
        const char *lines;
    } cases[] = {
        {"the second cannot cover the line", 5, 4, {warehouse(1, 3), warehouse(2, 4)}, "1:3 | 2:2"},
        {"the second covers what the first cannot", 5, 4, {warehouse(1, 3), warehouse(2, 6)}, "2:5"},
        {"both cover it, few packs", 5, 4, {warehouse(1, 8), warehouse(2, 6)}, "2:5"},
        {"both cover it, whole packs", 5, 12, {warehouse(1, 8), warehouse(2, 6)}, "1:5"},
        {"both cover it, part of a pack", 61, 24.4, {warehouse(1, 80), warehouse(2, 70)}, "1:60 | 2:1"},
        {"one warehouse", 5, 4, {warehouse(1, 8)}, "1:5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageOutgoing);
        mrl::data::DataSet &t = line(PageOutgoing, c.qty);
        t.edit();
        // The pack count is set by a separate edit because line() does not fill it, and the mode
        // depends on it.
        t.fieldByName("KOLC_PREDM_FAS").setValue(c.packs);
        t.post();
        t.first();
        context.page = PageOutgoing;
        context.mode = PickWarehousesWholePacks;
        offered = c.rows;
        TLotPicking(context).PickLotsCore(t, true);
        QStringList got;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            got << QStringLiteral("%1:%2").arg(v.value("ID_SCLAD").toInt()).arg(v.value("KOLC_PREDM").toDouble());
        }
        EXPECT_EQ(got.join(QStringLiteral(" | ")), QString::fromLatin1(c.lines));
        EXPECT_EQ(params.strategy, -1);
    }
}

TEST_F(LotPickingTest, APickedLotCarriesItsDataAndSharesThePoints)
{
    // A line of 5 carries 10 points, so lots of 3 and 2 must get 6 and 4.
    line(PageOutgoing, 5).first();
    offered = {lot(3, "L1", 40, 12.345), lot(2, "L2", 2, 15)};
    // The lot's retail price reaches Cena_PREDM because the document's contract is the one
    // registered for price 3. It is rounded to two decimals on the way: 12.345 becomes 12.35.
    context.contractOfPrice[3] = QStringLiteral("Розница");
    context.contract = QStringLiteral("Розница");
    context.ucParty = true;
    // With ucParty on, the lot's n3 goes to UCH_CENA.
    offered[0].n3 = 8.5;
    TLotPicking pick(context);
    ASSERT_TRUE(pick.PickLotsCore(doc.lines(PageOutgoing), true));
    mrl::data::DataSet &t = doc.lines(PageOutgoing);
    t.first();
    EXPECT_EQ(t.fieldByName("SROK_GODN").asDate(), QDate(2027, 3, 1));
    // The line records the balance of its lot, 40, not the 3 taken from it.
    EXPECT_EQ(t.fieldByName("FactOstatok").asFloat(), 40);
    EXPECT_EQ(t.fieldByName("PPRIM").asString(), QStringLiteral("Китай"));
    EXPECT_EQ(t.fieldByName("N_GTD").asString(), QStringLiteral("10130010/010127/0001"));
    EXPECT_EQ(t.fieldByName("P1").asFloat(), 7);
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 12.35); // the contract's series price
    EXPECT_EQ(t.fieldByName("UCH_CENA").asFloat(), 8.5);
    EXPECT_DOUBLE_EQ(t.fieldByName("BALLS1").asFloat(), 6);
    // The second lot's line stands right after the first and is a copy of the split line, so it
    // keeps the article.
    t.next();
    EXPECT_EQ(t.fieldByName("NAME_PREDM").asString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 15);
    EXPECT_DOUBLE_EQ(t.fieldByName("BALLS1").asFloat(), 4);
}

TEST_F(LotPickingTest, ALineWithALotIsNotPickedAgain)
{
    line(PageOutgoing, 5, QStringLiteral("L9")).first();
    offered = {lot(5, "L1")};
    TLotPicking pick(context);
    EXPECT_FALSE(pick.PickLotsCore(doc.lines(PageOutgoing), true));
    // Here the refusal is announced, whereas a bill by order skips such a line without a word.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Партия уже задана")});
    EXPECT_EQ(content(PageOutgoing), QStringLiteral("L9 5"));
}

TEST_F(LotPickingTest, AllLinesFromTheLastUpAndADeclinedShortageEndsTheWalk)
{
    line(PageOutgoing, 5);
    line(PageOutgoing, 4);
    offered = {lot(2, "L1")};
    int asks = 0;
    // Returns false on the first call and true afterwards, so a walk that went on after the
    // refusal would show up as a second call.
    context.continueShort = [&](const QString &) { return ++asks > 1; };
    TLotPicking pick(context);
    pick.AssignLotsToAllLines(doc.lines(PageOutgoing));
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(pick.shortage());
    // The last line, of 4, is handled first and cut to the 2 offered. The refusal then stops the
    // walk, so the line of 5 above it is untouched.
    EXPECT_EQ(content(PageOutgoing), QStringLiteral(" 5 | L1 2"));
}

TEST_F(LotPickingTest, AnIncomingLineSplitsIntoSerialLots)
{
    // The line's own lot is the first serial number and the following ones count up from it. The
    // digits carry and keep their width: A0009 is followed by A0010, not A00010.
    line(PageIncoming, 3, QStringLiteral("A0009")).first();
    context.page = PageIncoming;
    TLotPicking pick(context);
    ASSERT_TRUE(pick.PickLotsCore(doc.lines(PageIncoming), true));
    EXPECT_EQ(content(PageIncoming), QStringLiteral("A0009 1 | A0010 1 | A0011 1"));
    mrl::data::DataSet &t = doc.lines(PageIncoming);
    t.last();
    // The 6 points of the line are shared by three single units, 2 each.
    EXPECT_DOUBLE_EQ(t.fieldByName("BALLS1").asFloat(), 2);
    // A fraction, one unit or no lot: nothing to split.
    for (const auto &[qty, batch] : {std::pair{2.5, "B1"}, std::pair{1.0, "B1"}, std::pair{3.0, ""}}) {
        doc.resetLines(PageIncoming);
        line(PageIncoming, qty, QString::fromLatin1(batch)).first();
        EXPECT_FALSE(pick.PickLotsCore(doc.lines(PageIncoming), true)) << qty << batch;
    }
}

// A split by the lots of a scanned file: a lot and its quantity per line
// (an unreadable quantity makes the whole line the lot), the points shared
// by quantity, a count other than the line's said; no file leaves the line.
TEST_F(LotPickingTest, AnIncomingLineSplitsByTheLotsOfAFile)
{
    const struct {
        const char *what;
        // No value means that no file was given, which differs from a file holding only blank
        // lines; both leave the line whole and return false.
        std::optional<QStringList> file;
        double qty;
        bool split;
        // Blank lines are skipped, outer blanks are cut off and a lot without a quantity counts as
        // 1, so the first file adds up to 2 + 1 + 1 = 4.
        const char *lines;
        // A differing count only brings up the message; the split still happens and the lines take
        // the scanned quantities, not the line's.
        bool mismatch;
    } cases[] = {
        {"quantities that add up", QStringList{"S1 2", "", "S2", "  S3 1  "}, 4, true, "S1 2 | S2 1 | S3 1", false},
        {"a lot with a blank", QStringList{"S1 x2"}, 1, true, "S1 x2 1", false},
        {"fewer scanned", QStringList{"S1", "S2"}, 3, true, "S1 1 | S2 1", true},
        {"no file", std::nullopt, 3, false, " 3", false},
        {"an empty file", QStringList{"", " "}, 3, false, " 3", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageIncoming);
        line(PageIncoming, c.qty).first();
        asked.clear();
        context.page = PageIncoming;
        context.fromFile = true;
        context.today = QDate(2026, 12, 31);
        context.serialFile = [&c] { return c.file; };
        TLotPicking pick(context);
        EXPECT_EQ(pick.PickLotsCore(doc.lines(PageIncoming), true), c.split);
        EXPECT_EQ(content(PageIncoming), QString::fromUtf8(c.lines));
        EXPECT_EQ(asked, c.mismatch ? QStringList{"Несоответствие введенного и сканированного количества!"} : QStringList{});
        mrl::data::DataSet &t = doc.lines(PageIncoming);
        t.first();
        if (c.split) {
            // The share is taken from the line's original quantity: for 2 scanned of 3, each line
            // gets 6 * 1 / 3 = 2 points, not 3.
            EXPECT_DOUBLE_EQ(t.fieldByName("BALLS1").asFloat(), 2 * t.fieldByName("KOLC_PREDM").asFloat());
            EXPECT_EQ(t.fieldByName("SROK_GODN").asDate(), QDate(2026, 12, 31)) << "no expiry: today";
        }
    }
}

// The field named for every serial line takes the one value given for it
// (cancelled, the split line's), and the goods' two texts make the note.
TEST_F(LotPickingTest, EverySerialLineTakesTheValueGivenForTheField)
{
    const struct {
        std::optional<QString> given;
        const char *value;
    } cases[] = {{QStringLiteral("Партия-7"), "Партия-7"}, {std::nullopt, "своё"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        doc.resetLines(PageIncoming);
        mrl::data::DataSet &t = line(PageIncoming, 2, QStringLiteral("A1"));
        t.first();
        t.edit();
        t.fieldByName("S50P").setValue(QStringLiteral("своё"));
        t.fieldByName("DOP2_ARTIC").setValue(QStringLiteral("Красный"));
        t.fieldByName("DOP3_ARTIC").setValue(QStringLiteral("XL"));
        t.post();
        context.page = PageIncoming;
        context.serialField = QStringLiteral("S50P");
        context.serialSpecNote = true;
        QStringList labels;
        // labels grows with each call, so its single entry at the end proves that the value is
        // asked once for the split, not once per serial line. The current value is passed along as
        // the suggestion.
        context.askSerialValue = [&c, &labels](const QString &label, const QString &current) {
            labels << label + u'=' + current;
            return c.given;
        };
        TLotPicking pick(context);
        ASSERT_TRUE(pick.PickLotsCore(t, true));
        EXPECT_EQ(labels, QStringList{t.fieldByName("S50P").displayLabel() + QStringLiteral("=своё")});
        for (int row = 0; row < t.rowCount(); ++row) {
            // A cancelled question does not cancel the split: the new lines keep the value copied
            // from the original one.
            EXPECT_EQ(t.rowView(row).value("S50P").toString(), QString::fromUtf8(c.value)) << row;
            EXPECT_EQ(t.rowView(row).value("PPRIM").toString(), QStringLiteral("Красный/XL")) << row;
        }
    }
}

TEST_F(LotPickingTest, MergingAsksOnceAboutOtherPrices)
{
    const struct {
        const char *what;
        double secondPrice;
        int answer;
        const char *lines;
        int asks;
    } cases[] = {
        {"same prices", 10, AnswerYes, " 5", 0},
        {"other prices, yes", 12, AnswerYes, " 5", 1},
        {"other prices, no", 12, AnswerNo, "L1 2 | L2 3", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageOutgoing);
        line(PageOutgoing, 2, QStringLiteral("L1"));
        line(PageOutgoing, 3, QStringLiteral("L2"), c.secondPrice);
        asked.clear();
        // With equal prices the queued answer stays unused, because no question is put.
        answers = {c.answer};
        TLotPicking pick(context);
        pick.MergeAllLines(doc.lines(PageOutgoing), false);
        // A merged line adds the quantities, 2 + 3 = 5, and loses its lot, since the two lots
        // differ. Answering no leaves both lines as they were.
        EXPECT_EQ(content(PageOutgoing), QString::fromLatin1(c.lines));
        EXPECT_EQ(asked.size(), c.asks);
    }
    doc.lines(PageOutgoing).first();
    EXPECT_TRUE(doc.lines(PageOutgoing).fieldByName("N_GTD").asString().isEmpty());
}

TEST_F(LotPickingTest, LotMaskOfTheArticle)
{
    const struct {
        // In "=8>AB<9" the part "=8" demands exactly 8 characters, ">AB" the prefix and "<9" the
        // postfix. A bare "5" is an upper limit: 3 characters pass, 6 do not. An empty mask
        // accepts any text while checkOkdp is 1, but with 2 the letter Ж is refused.
        const char *lot, *mask;
        int checkOkdp;
        const char *refusal;
    } cases[] = {
        {"AB123459", "=8>AB<9", 1, nullptr},
        {"AB12349", "=8>AB<9", 1, "Недопустимая длина!"},
        {"AB123458", "=8>AB<9", 1, "Недопустимый постфикс!"},
        {"XB123459", "=8>AB<9", 1, "Недопустимый префикс!"},
        {"ABC", "5", 1, nullptr},
        {"ABCDEF", "5", 1, "Недопустимая длина!"},
        {"любая", "", 1, nullptr},
        {"L1", "без партий", 1, "Товар не должен иметь партий!"},
        {"Ж1", "", 2, "Недопустимый символ Ж"},
        {"AB1", "x>AB", 1, nullptr}, // an unreadable length is not tested
    };
    for (const auto &c : cases) {
        asked.clear();
        // A null refusal stands for acceptance, and then no message may appear either; a refused
        // lot gives exactly one text.
        EXPECT_EQ(LotMaskAccepts(QString::fromUtf8(c.lot), QString::fromUtf8(c.mask), c.checkOkdp), c.refusal == nullptr)
            << c.lot << " " << c.mask;
        EXPECT_EQ(asked.join(""), c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.lot;
    }
}

} // namespace
