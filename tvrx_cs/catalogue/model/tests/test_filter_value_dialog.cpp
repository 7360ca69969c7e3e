// The filter value dialog's rules: what OK stores for each kind.

#include "tvrx_cs/catalogue/model/FilterValueDialog.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Each case starts from fresh values with the contract preset to "старый", so a refused entry can
// be told from one that stored an empty text. The lambda of a case turns the stored fields into
// one string for comparison.
TEST(FilterValueDialog, OkStoresTheValueAndFlagsOfItsKind)
{
    struct Case {
        const char *what;
        int kind;
        // The entry is given as text, exact, from the start, except. Flags left out of a case take
        // their defaults.
        TFilterValueEntry entry;
        bool stored;
        std::function<QString(const TOtborValues &, const TLotFilterValues &)> got;
        const char *want;
    };
    // For kind 121 the flag goes into the lot text itself: "=" is put in front, and an exact match
    // adds "+" at the end while LotExact stays 0, hence "=ПОСТ+0". Kind 30 must fill both
    // structures, or the register and the lots window would filter differently.
    const Case cases[] = {
        {"contract, partial from the start", 0, {" Д-1 ", false, true, true}, true,
         [](const TOtborValues &v, const TLotFilterValues &) {
             // The digits are exact, from the start and except, so "Д-1 011" means a partial match
             // from the start, excluded. The blanks around the typed text are gone.
             return QStringLiteral("%1 %2%3%4").arg(v.Contract).arg(v.ContractExact).arg(v.ContractPrefix).arg(v.ContractExcept);
         },
         "Д-1 011"},
        {"an empty contract changes nothing", 0, {"   ", true}, false,
         [](const TOtborValues &v, const TLotFilterValues &) { return v.Contract; }, "старый"},
        {"goods group cut to 30", 4, {QString(40, u'г'), true}, true,
         [](const TOtborValues &v, const TLotFilterValues &) { return QString::number(v.GoodsGroup.size()); }, "30"},
        {"an empty lot is a filter too", 12, {"", false}, true,
         [](const TOtborValues &v, const TLotFilterValues &) { return QStringLiteral("[%1]").arg(v.Lot); }, "[]"},
        {"supplier's lots, exact", 121, {"ПОСТ", true}, true,
         [](const TOtborValues &v, const TLotFilterValues &) { return v.Lot + QString::number(v.LotExact); }, "=ПОСТ+0"},
        {"supplier's lots, partial", 121, {"ПОСТ", false}, true,
         [](const TOtborValues &v, const TLotFilterValues &) { return v.Lot; }, "=ПОСТ"},
        {"the lots window's supplier is kept whole", 18, {QString(60, u'п'), true}, true,
         [](const TOtborValues &, const TLotFilterValues &l) {
             // Reads as the length 60 followed by the exact flag 1; the limit of 30 for the goods
             // group does not apply to this field.
             return QString::number(l.supplier.size()) + QString::number(l.supplierExact);
         },
         "601"},
        {"goods purpose is the lots window's goods type too", 30, {"ЕДА", true, false, true}, true,
         [](const TOtborValues &v, const TLotFilterValues &l) {
             return v.Purpose + QString::number(v.PurposeExcept) + l.goodsType + QString::number(l.goodsTypeExcept);
         },
         "ЕДА1ЕДА1"},
        {"an unknown kind", 99, {"x", true}, false, [](const TOtborValues &, const TLotFilterValues &) { return QString(); }, ""},
    };
    for (const Case &c : cases) {
        TOtborValues values;
        values.Contract = QStringLiteral("старый");
        TLotFilterValues lots;
        // The return value tells whether anything was stored: false for the blank contract and for
        // the unknown kind, but true for the empty lot.
        EXPECT_EQ(StoreFilterValue(c.kind, c.entry, values, lots), c.stored) << c.what;
        EXPECT_EQ(c.got(values, lots), QString::fromUtf8(c.want)) << c.what;
    }
}

// The second argument chooses what happens to a double quote: with true it becomes "_", with false
// it is dropped.
TEST(FilterValueDialog, QuotesBecomeAnyCharacterOrGo)
{
    bool changed = false;
    EXPECT_EQ(CleanFilterValueText(QStringLiteral("ООО \"Рога\""), true, changed), QStringLiteral("ООО _Рога_"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(CleanFilterValueText(QStringLiteral("\"Рога\""), false, changed), QStringLiteral("Рога"));
    EXPECT_EQ(CleanFilterValueText(QStringLiteral("Рога"), true, changed), QStringLiteral("Рога"));
    // The flag was true after the first call, so the function also resets it when there is nothing
    // to replace; callers need not clear it.
    EXPECT_FALSE(changed);
    // Stored, the typed quote stays the any-character mark and the user's own "_" stays "_".
    EXPECT_EQ(StoredFilterValueText(QStringLiteral("\"_1"), true), QStringLiteral("\"_1"));
    EXPECT_EQ(StoredFilterValueText(QStringLiteral("\"_1"), false), QStringLiteral("_1"));
    TOtborValues values;
    TLotFilterValues lots;
    // If the quote were stored as "_", it could not be told from the "_" the user typed, and the
    // dialog could not show the entry again as "Б\"К_".
    ASSERT_TRUE(StoreFilterValue(4, {StoredFilterValueText(QStringLiteral("Б\"К_"), true), false}, values, lots));
    EXPECT_EQ(values.GoodsGroup, QStringLiteral("Б\"К_"));
    EXPECT_EQ(CurrentFilterValue(4, values, lots).text, QStringLiteral("Б\"К_")) << "shown again as typed";
    // An unknown kind gives null, so the pointer is checked before its caption is read.
    ASSERT_NE(FilterValueKind(22), nullptr);
    EXPECT_EQ(QString::fromUtf8(FilterValueKind(22)->caption), QStringLiteral("Введите тип контактов для отбора"));
    EXPECT_EQ(LotsItemOfKind(122), QStringLiteral("NNPartPost"));
}

// Only kind 25 depends on the switch: kind 1 keeps its caption with it on. An unknown kind gets an
// empty caption rather than an error.
TEST(FilterValueDialog, TheAdditionalInformationIsTheEquipmentTypeUnderVistex)
{
    const struct {
        int kind;
        bool vistex;
        const char *caption;
    } cases[] = {
        {25, false, "Введите дополнительную информацию для отбора"},
        {25, true, "Введите тип оборудования для отбора"},
        {1, true, "Введите имя источника информации для отбора"},
        {99, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilterValueCaption(c.kind, c.vistex), QString::fromUtf8(c.caption)) << c.kind << " " << c.vistex;
}

} // namespace
