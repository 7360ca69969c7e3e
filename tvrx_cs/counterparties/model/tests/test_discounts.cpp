// Discount encodings, conditions, the supplier word and the pricing rules
// that document entry reads, without a database.

#include "tvrx_cs/counterparties/model/Discounts.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The twelve forms as the SkidZam row holds them: 20 characters each.
QString zamRow(const QStringList &forms)
{
    // Padding does not cut: leftJustified leaves a longer form whole, which would shift each later
    // form off its 20-character slot. Twelve forms that fit give a row of 240 characters.
    QString row;
    for (const QString &f : forms)
        row += f.leftJustified(20, u' ');
    return row;
}

// "поставщик" and "производитель" in every case, singular then plural.
const QStringList kSupplierForms = {
    "поставщик",   "поставщики",   "поставщика", "поставщиков",
    "поставщику",  "поставщикам",  "поставщика", "поставщиков",
    "поставщиком", "поставщиками", "поставщике", "поставщиках",
};
// Kept in step with kSupplierForms: the tests pair the two lists by index, the case taking two
// places with the singular first, so an entry moved in one list has to move in the other.
const QStringList kMakerForms = {
    "производитель",  "производители",   "производителя", "производителей",
    "производителю",  "производителям",  "производителя", "производителей",
    "производителем", "производителями", "производителе", "производителях",
};

// Covers all twelve forms, each inside a sentence and again at the start of a text, so that a
// leftover ending of the old word or lost text around it would show.
TEST(SkidZam, EveryCaseAndNumberReplacesTheWholeWord)
{
    const QString row = zamRow(kMakerForms);
    for (int c = 0; c < 6; ++c)
        for (int p = 0; p < 2; ++p) {
            // Case c and number p pick entry 2 * c + p. For c = 2 and p = 1 that is entry 5,
            // "поставщикам", which has to become "производителям".
            const QString word = kSupplierForms[2 * c + p];
            SCOPED_TRACE(word.toStdString());
            EXPECT_EQ(ApplySkidZamWith(row, "Скидка по " + word + " и группе", c, p == 1),
                      "Скидка по " + kMakerForms[2 * c + p] + " и группе");
            // A capital П gives the form a capital, whatever the other letters.
            QString capital = word;
            // Raising the letter at index 3 as well gives "ПосТавщик". The word is still found,
            // and the result is "Производитель", with just the first letter raised.
            capital[0] = u'П';
            capital[3] = capital[3].toUpper();
            EXPECT_EQ(ApplySkidZamWith(row, capital + ": 5%", c, p == 1), "П" + kMakerForms[2 * c + p].mid(1) + ": 5%");
        }
}

TEST(SkidZam, UnchangedWithoutTheWordOrTheRow)
{
    const QString row = zamRow(kMakerForms);
    // The row is filled here, so the text stays as it is for want of the word alone.
    EXPECT_EQ(ApplySkidZamWith(row, "Скидка по группе", 2, false), "Скидка по группе");
    // The word is there but the row is null, so no replacement form exists and the original
    // wording must survive rather than leave a gap.
    EXPECT_EQ(ApplySkidZamWith(QString(), "Скидка по поставщику", 2, false), "Скидка по поставщику");
    // Case 2 singular is entry 4, whose slot would begin at character 80, past the end of these 40
    // spaces. A blank or short row must not wipe the word out.
    EXPECT_EQ(ApplySkidZamWith(QString(40, u' '), "Скидка по поставщику", 2, false), "Скидка по поставщику");
    // Only the first occurrence.
    EXPECT_EQ(ApplySkidZamWith(row, "поставщик/поставщик", 0, false), "производитель/поставщик");
    // A slash right after the word does not stop the match, and the rest of the message, brackets
    // included, comes back untouched.
    EXPECT_EQ(ApplySkidZamWith(row, "Такие поставщик/(под)группа уже существуют. Найти их?", 0, false),
              "Такие производитель/(под)группа уже существуют. Найти их?");
}

TEST(SkidZam, SingleFormForTheButton)
{
    // Here no case or number is passed: the first form of the row, the nominative singular, is
    // used. The word is also found directly after "Нов." without a space.
    EXPECT_EQ(ReplaceSupplierWordWith(zamRow(kMakerForms), "Нов.поставщик"), "Нов.производитель");
    EXPECT_EQ(ReplaceSupplierWordWith(zamRow(kMakerForms), "Поставщик"), "Производитель");
    EXPECT_EQ(ReplaceSupplierWordWith(QString(), "Нов.Поставщик"), "Нов.Поставщик");
    // A lower-case word does not lower the stored form, so "Завод" keeps its capital. The padding
    // up to 20 characters must not reach the caption.
    EXPECT_EQ(ReplaceSupplierWordWith(zamRow({"Завод"}), "поставщик"), "Завод"); // kept as stored
}

// Goes from stored text to values, then from values to text, and ends with a round trip, so the
// reader and the writer have to change together.
TEST(DiscountConditions, DayLimitAndContractsAsStored)
{
    // The cases fix the reading rules: a space before the number is accepted, a value without
    // digits means no limit, ten digits are cut to the first nine, the two lines may come in
    // either order, and contract codes come back in upper case, Cyrillic ones too.
    const struct {
        const char *text;
        int days;
        const char *contracts;
    } cases[] = {
        {"", kNoDayLimit, ""},
        {"SkidPeriod= 30", 30, ""},
        {"SkidPeriod=abc", kNoDayLimit, ""},
        {"SkidPeriod=1234567890", 123456789, ""},
        {"SkidContrs=k-1,K-2\r\nSkidPeriod=45\r\n", 45, "K-1,K-2"},
        {"SkidContrs=дог-7", kNoDayLimit, "ДОГ-7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with a wrong value to prove that the output argument is overwritten even when the
        // text names no contracts; otherwise the codes of an earlier discount could stay behind.
        QString contracts = "stale";
        EXPECT_EQ(ParseDiscountConditions(QString::fromUtf8(c.text), contracts), c.days);
        EXPECT_EQ(contracts, QString::fromUtf8(c.contracts));
    }
    QString contracts;
    // A list of 600 characters comes back as 499, so a long list is cut without an error.
    ParseDiscountConditions("SkidContrs=" + QString(600, u'a'), contracts);
    EXPECT_EQ(contracts.size(), 499);

    EXPECT_EQ(DiscountConditionsText("K-1", true, "30"), "SkidContrs=K-1\r\nSkidPeriod=30");
    // Contracts made of spaces count as none, and their line is left out entirely instead of being
    // written empty.
    EXPECT_EQ(DiscountConditionsText("  ", true, "30"), "SkidPeriod=30");
    // The flag decides about the day limit: with it off, the typed "30" is not stored.
    EXPECT_EQ(DiscountConditionsText("", false, "30"), "");
    ParseDiscountConditions(DiscountConditionsText("K-1,K-2", true, "7"), contracts);
    EXPECT_EQ(contracts, "K-1,K-2");
}

TEST(DiscountConditions, WholeCodesAndDaysSinceLastPayment)
{
    // Thirty days back from this date is 17 November 2026, which still passes; 16 November, 31
    // days back, does not. The limit itself is inside the allowed span.
    const QDate doc(2026, 12, 17);
    EXPECT_TRUE(DiscountConditionsPass(kNoDayLimit, "", "", doc, {}));
    // Contract codes match in any letter case, and one match in the list is enough.
    EXPECT_TRUE(DiscountConditionsPass(kNoDayLimit, "K-1,K-22", "k-22", doc, {}));
    // "K-2" is the beginning of "K-22", so a plain substring search would wrongly pass this one.
    EXPECT_FALSE(DiscountConditionsPass(kNoDayLimit, "K-1,K-22", "K-2", doc, {}));
    // Once contracts are listed, a document without a contract does not qualify.
    EXPECT_FALSE(DiscountConditionsPass(kNoDayLimit, "K-1", "", doc, {}));
    EXPECT_TRUE(DiscountConditionsPass(30, "", "", doc, doc.addDays(-30)));
    EXPECT_FALSE(DiscountConditionsPass(30, "", "", doc, doc.addDays(-31)));
    EXPECT_TRUE(DiscountConditionsPass(30, "", "", doc, {})); // never paid
}

TEST(DiscountEncodings, RatesKindsAndFlags)
{
    // A number typed without a sign is a discount and is stored as negative; a markup needs an
    // explicit plus. So "5" gives -5 and "+5" gives 5.
    EXPECT_EQ(RateFromTypedText("5"), -5);
    EXPECT_EQ(RateFromTypedText(" +5 "), 5);
    EXPECT_EQ(RateFromTypedText("-5"), -5);
    // The decimal comma is accepted, and the unsigned rule holds for fractions too.
    EXPECT_EQ(RateFromTypedText("2,5"), -2.5);
    // Empty input, a lone sign, a word and doubled signs must raise an error: a silent 0 would be
    // stored as a real rate.
    for (const char *bad : {"", "+", "пять", "--5", "+-5"})
        EXPECT_THROW(RateFromTypedText(QString::fromUtf8(bad)), mrl::Error) << bad;

    // The volume kind travels in a date field, so each kind must come back from its date
    // unchanged; kind 3, for example, is held as 4 January 1900.
    for (int k = 0; k < kVolumeKindCount; ++k)
        EXPECT_EQ(VolumeKindFromSrok(VolumeKindToSrok(k)), k);
    EXPECT_EQ(VolumeKindToSrok(3).date(), QDate(1900, 1, 4));
    // A row with an empty date is read as VolumeSum, the same kind that an unusable choice falls
    // back to when stored.
    EXPECT_EQ(VolumeKindFromSrok({}), VolumeSum);
    EXPECT_EQ(StoredVolumeKind(VolumePaidTurnover, true), VolumePaidTurnover);
    EXPECT_EQ(StoredVolumeKind(VolumePaidTurnover, false), VolumeSum);
    EXPECT_EQ(StoredVolumeKind(-1, true), VolumeSum); // nothing chosen is never stored as -1

    // Just the bits under the mask are replaced: 37 (1 + 4 + 32) with mode 2 becomes 35 (1 + 2 +
    // 32). Bits 1 and 32 carry other settings and must survive.
    EXPECT_EQ(WithRubValBits(1 | 4 | 32, kChoiceModeMask, 2), 1 | 2 | 32);
    // The mode list and the buyer level share one number. Bits 2 and 4 give mode index 1 and 2,
    // bits 8 and 16 give level index 1 and 2, and each reader ignores the bits of the other.
    EXPECT_EQ(ChoiceModeIndex(1 | 4 | 8), 2);
    EXPECT_EQ(ChoiceModeIndex(2 | 32), 1);
    EXPECT_EQ(BuyerLevelIndex(2 | 16), 2);
    EXPECT_EQ(BuyerLevelIndex(8 | 1), 1);
    EXPECT_EQ(BuyerLevelBits(2), 16);

    EXPECT_EQ(DiscountSystemKindOf(""), TDiscountSystemKind::General);
    // A contract's system code must differ from the bare contract code, since "K-1" alone is taken
    // for an individual system. The display code removes that difference again.
    EXPECT_EQ(DiscountSystemKindOf(ContractSystemCode("K-1")), TDiscountSystemKind::Contract);
    EXPECT_EQ(DiscountSystemKindOf("K-1"), TDiscountSystemKind::Individual);
    EXPECT_EQ(DiscountSystemDisplayCode(ContractSystemCode("K-1")), "K-1");
}

TEST(DiscountPricing, SystemAndSearchOrder)
{
    // The first code wins while its flag is true, even though the contract's flag is true as well.
    // With both flags false the result is the empty code, the general system.
    EXPECT_EQ(ChooseDiscountSystem("ИВАНОВ", true, "K-1", true), "ИВАНОВ");
    EXPECT_EQ(ChooseDiscountSystem("ИВАНОВ", false, "K-1", true), ContractSystemCode("K-1"));
    EXPECT_EQ(ChooseDiscountSystem("ИВАНОВ", false, "K-1", false), "");

    // Two filled group levels give six pairs: two paths with the supplier from the deepest up, the
    // same two without it, the supplier alone, and the general pair. Empty levels add no pairs.
    const QList<TDiscountPair> order = DiscountSearchOrder("Завод", {"Инструмент", "Молотки", "", "", "", ""});
    ASSERT_EQ(order.size(), 6);
    auto key = [](const TDiscountPair &p) { return p.postav + "|" + p.groups[0] + "|" + p.groups[1] + "|" + p.groups[2]; };
    EXPECT_EQ(key(order[0]), "Завод|Инструмент|Молотки|");
    EXPECT_EQ(key(order[1]), "Завод|Инструмент||");
    EXPECT_EQ(key(order[2]), "|Инструмент|Молотки|");
    EXPECT_EQ(key(order[3]), "|Инструмент||");
    EXPECT_EQ(key(order[4]), "Завод|||");
    EXPECT_TRUE(order[5].isGeneral());
    // With neither supplier nor groups, the general pair is all that is left, and it appears once.
    EXPECT_EQ(DiscountSearchOrder("", {}).size(), 1);
}

TEST(DiscountPricing, ScaleRates)
{
    // The rows are out of order on purpose: the rate comes from the highest threshold not above
    // the volume, wherever it stands. 999.99 still gets -1, 1000 gets -5 and 10000 gets -10.
    const QList<TScaleRow> scale{{1000, -5}, {0, -1}, {5000, -10}};
    const struct {
        double volume;
        std::optional<double> rate;
    } cases[] = {{-1, 0.0}, {0, -1.0}, {999.99, -1.0}, {1000, -5.0}, {10000, -10.0}};
    for (const auto &c : cases)
        EXPECT_EQ(ScaleRate(scale, c.volume), c.rate) << c.volume;
    // An empty scale gives a rate of 0, unlike std::nullopt below, which means that the scale
    // takes no part at all.
    EXPECT_EQ(ScaleRate({}, 100), 0.0);
    // A lowest row -1/0 keeps the scale out below its next threshold.
    const QList<TScaleRow> fromNext{{-1, 0}, {100, -3}};
    EXPECT_EQ(ScaleRate(fromNext, 99), std::nullopt);
    EXPECT_EQ(ScaleRate(fromNext, 100), -3.0);
}

TEST(DiscountPricing, ChoiceModesStopsAndSupplierLimit)
{
    // Each candidate holds its scale, the volume to look up in it and its choice mode: 0 settles
    // the search, 2 goes on and takes the largest discount, 4 goes on and takes the smallest.
    const TScaleCandidate article{{{0, -3}}, 1, 0, false};
    const TScaleCandidate groupMax{{{0, -4}}, 1, 2, true};
    const TScaleCandidate groupMin{{{0, -4}}, 1, 4, true};
    const TScaleCandidate general{{{0, -7}}, 1, 0, false};
    // By its second row a volume of 500 would earn -20, yet the 0/0 row prevails. The large volume
    // is there to prove it.
    const TScaleCandidate blocking{{{0, 0}, {100, -20}}, 500, 0, true};
    // Volume 50 falls on the -1/0 row, so the scale has no rate. Its mode 0 must then not end the
    // search either.
    const TScaleCandidate notYet{{{-1, 0}, {100, -9}}, 50, 0, true};

    EXPECT_EQ(LineDiscountRate({article, general}), -3);         // mode 0 decides
    // The article's mode 0 ends the search, so -7 from the general scale is not reached and -4
    // beats -3. Without the article the next line gets -7.
    EXPECT_EQ(LineDiscountRate({groupMax, article, general}), -4); // largest of the group and the article
    EXPECT_EQ(LineDiscountRate({groupMax, general}), -7);
    EXPECT_EQ(LineDiscountRate({groupMin, general}), -4);          // smallest discount
    EXPECT_EQ(LineDiscountRate({blocking, general}), 0);           // 0/0 ends the search with no discount
    EXPECT_EQ(LineDiscountRate({notYet, general}), -7);            // takes no part below 100
    // Discounts are negative, so the limit is a lower bound: -7 is raised to -5.
    EXPECT_EQ(LineDiscountRate({general}, -5.0), -5);              // capped by the supplier's limit
    EXPECT_EQ(LineDiscountRate({{{{0, 2}}, 1, 0, false}}, -5.0), 2); // a markup is not capped
    EXPECT_EQ(LineDiscountRate({}), 0);
}

} // namespace
