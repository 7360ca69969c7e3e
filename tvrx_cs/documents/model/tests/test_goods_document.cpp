/*
 * Two groups of tests cover the page rules of goods documents and the document object that holds
 * the lines. The first group calls lookup and conversion functions and a TRequisites directly,
 * with no fixture. The second works on a TGoodsDocument opened anew for each test; lines are added
 * to a page's data set, and the effects are read from that page's state and from what the event
 * hooks recorded. Hooks carry control out of the document: a hook that throws stops the append or
 * the delete that called it.
 */
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

TEST(DocumentKindsTest, PagesLettersAndRequestedPages)
{
    // The position in this array is the page index. The letters are Cyrillic, so they must go
    // through fromUtf8; the Latin "X" below matches none of them.
    const char *letters[] = {"Р", "С", "П", "Б"};
    for (int page = 0; page < DocPageCount; ++page) {
        EXPECT_EQ(PageLetter(page), QString::fromUtf8(letters[page]));
        EXPECT_EQ(PageOfLetter(QString::fromUtf8(letters[page])), page);
    }
    EXPECT_EQ(PageOfLetter("X"), -1);
    EXPECT_EQ(PageOfLetter(""), -1);
    // Indexes 0 to 3 stay as they are and the rest fall back to page 2: 4, 255 and -1 all give 2.
    // DocPageInfo does not fall back and throws for 4, one past the last page.
    for (auto [asked, page] : {std::pair{0, 0}, {3, 3}, {4, 2}, {255, 2}, {-1, 2}})
        EXPECT_EQ(NormalizePage(asked), page) << asked;
    EXPECT_THROW(DocPageInfo(4), mrl::InternalError);
}

TEST(DocumentKindsTest, HeaderControlNamesOfEachPage)
{
    struct Case {
        THeaderItem item;
        // One name per page, indexed by page. The spelling follows no single pattern (EditRshKOmy
        // beside EditSchKomy), so names are listed literally and cannot be built from a prefix.
        const char *names[4];
    };
    const Case cases[] = {
        {THeaderItem::Number, {"MaskEditRshNum1", "MaskEditSchNum1", "MaskEditPrhNum1", "MaskEditSbrNum1"}},
        {THeaderItem::Recipient, {"EditRshKOmy", "EditSchKomy", "EditPrhKomy", "EditSbrKomy"}},
        {THeaderItem::Sender, {"EditRshOtkogo", "EditSchOtKogo", "EditPrhOtKogo", "EditSbrOtKogo"}},
        {THeaderItem::ThroughWhom, {"EditRshCherezKogo", "", "EditPrhCherezKogo", "EditSbrCherzKogo"}},
        {THeaderItem::Basis, {"EditRshOsnov", "", "EditPrhOsnov", "EditSbrOsnov"}},
        {THeaderItem::ControlDays, {"MaskEditDSrok1", "MaskEditDSrok2", "MaskEditDSrok3", "MaskEditDSrok4"}},
        {THeaderItem::Account, {"MaskEditRshBuhSch", "MaskEditAlBS", "MaskEditPrhBuhSch", "MaskEditSbrBuhSch"}},
        {THeaderItem::OperationKind,
         {"DBLookupComboRshVidOper", "DBLookupComboSchVidOper", "DBLookupComboPrhVidOper", "DBLookupComboSbrVidOper"}},
        {THeaderItem::Note, {"MemoRsh", "MemoSch", "MemoPrh", "MemoSbr"}},
    };
    for (const Case &c : cases)
        for (int page = 0; page < DocPageCount; ++page)
            EXPECT_EQ(HeaderControlName(c.item, page), QString::fromLatin1(c.names[page])) << int(c.item) << page;
    // The two sides are stored the other way round on the incoming pages.
    EXPECT_STREQ(HeaderItemInfo(THeaderItem::Recipient).column[0], "ORGANIZNKL");
    EXPECT_STREQ(HeaderItemInfo(THeaderItem::Recipient).column[2], "MY_ORGANIZ");
    // Page 3 goes with page 2 here: its sender sits in the column that holds the recipient on page
    // 0.
    EXPECT_STREQ(HeaderItemInfo(THeaderItem::Sender).column[3], "ORGANIZNKL");
}

TEST(DocumentKindsTest, SalesTaxFlagAndStoredDecimals)
{
    EXPECT_EQ(EncodeNalProd({true, false, 7, 7}), 1) << "decimals are stored only when marked";
    // Bit 0 is the sales tax, bit 1 marks stored decimals, bits 2-5 hold the rouble digits and
    // bits 6-9 the currency digits: 2 + 8 + 256 = 266.
    EXPECT_EQ(EncodeNalProd({false, true, 2, 4}), 2 | (2 << 2) | (4 << 6));
    // 15 is the largest value four bits can hold, so these cases show that a full field does not
    // spill into its neighbour.
    for (const TNalProd v : {TNalProd{true, true, 15, 0}, TNalProd{false, true, 0, 15}, TNalProd{true, true, 3, 2}}) {
        const TNalProd back = DecodeNalProd(EncodeNalProd(v));
        EXPECT_EQ(back.salesTax, v.salesTax);
        EXPECT_EQ(back.rubDigits, v.rubDigits);
        EXPECT_EQ(back.valDigits, v.valDigits);
    }
    // The value 21 has a 5 in the rouble bits but bit 1 is clear, so the digits are ignored and
    // read as 0.
    EXPECT_FALSE(DecodeNalProd(1 | (5 << 2)).precisionStored);
    EXPECT_EQ(DecodeNalProd(1 | (5 << 2)).rubDigits, 0);
}

TEST(DocumentKindsTest, OppositeDirectionExchangesTheSidesButNotTownsAndAccounts)
{
    TRequisites r;
    r.setText("PLATEL_POR", "Покупатель");
    r.setText("POLCH_POR", "Мы");
    // Set in lower case and read back in upper case below: requisite names are matched without
    // regard to case.
    r.setText("l_deb_por", "4070");
    r.setText("C_CR1_POR", "4080");
    r.setText("L_OKPO_POR", "111");
    r.setText("L_TOWN_POR", "Тверь");
    r.setText("L_DEB2_POR", "3010");
    r.setText("G_POL_POR", "Склад покупателя");
    // Three pairs change places: PLATEL with POLCH, L_DEB with C_CR1, L_OKPO with C_OKPO. Town,
    // second account and G_POL keep their values.
    r.swapSides();
    EXPECT_EQ(r.text("PLATEL_POR"), "Мы");
    EXPECT_EQ(r.text("POLCH_POR"), "Покупатель");
    EXPECT_EQ(r.text("L_DEB_POR"), "4080");
    EXPECT_EQ(r.text("C_CR1_POR"), "4070");
    EXPECT_EQ(r.text("C_OKPO_POR"), "111");
    EXPECT_EQ(r.text("L_TOWN_POR"), "Тверь");
    EXPECT_EQ(r.text("L_DEB2_POR"), "3010");
    EXPECT_EQ(r.text("G_POL_POR"), "Склад покупателя");
    // Sixteen characters go in and twelve remain; excess text is cut without an error, while an
    // unknown name throws.
    r.setText("L_INN_POR", "1234567890123456");
    EXPECT_EQ(r.text("L_INN_POR"), "123456789012") << "kept to its capacity";
    EXPECT_THROW(r.setText("NO_SUCH", "x"), mrl::InternalError);
}

TEST(DocumentKindsTest, LineFieldsAndPackFactors)
{
    const auto fields = LineFields();
    // ASSERT rather than EXPECT, because the checks below index up to 102 and must not run on a
    // shorter table.
    ASSERT_EQ(fields.size(), 103u);
    QSet<QString> names;
    for (const TLineFieldDef &f : fields)
        names.insert(QString::fromLatin1(f.name).toUpper());
    EXPECT_EQ(names.size(), 103) << "names are unique without regard to case";
    EXPECT_STREQ(fields[0].name, "NUM_PREDM");
    EXPECT_STREQ(fields[39].name, "NAL_PR_VAL") << "the last field payment lines share";
    EXPECT_STREQ(fields[102].name, "S200");
    EXPECT_EQ(fields[10].type, mrl::data::FieldType::Currency);
    // A negative factor divides and a positive one multiplies: -4 gives 1/4 = 0.25, 6 gives 6.
    // Zero counts as 1, so no division by zero arises.
    for (auto [factor, units] : {std::pair{-4.0L, 0.25L}, {0.0L, 1.0L}, {6.0L, 6.0L}, {-1.0L, 1.0L}})
        EXPECT_EQ(double(PackFactor(factor)), double(units));
}

class GoodsDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before open(), which already calls it for kinds 1 and 2.
        doc.events.dropReservations = [this](int kind) { dropped << kind; };
        doc.open();
    }
    void addLine(int page, const QString &article)
    {
        auto &t = doc.lines(page);
        t.append();
        t.fieldByName("NAME_PREDM").setValue(article);
        t.post();
    }
    TGoodsDocument doc;
    QList<int> dropped;
};

TEST_F(GoodsDocumentTest, LinesBelongToTheirPageAndMarkOnlyItChanged)
{
    EXPECT_EQ(dropped, (QList<int>{1, 2})) << "outgoing invoices and bills open without reservations";
    for (int page = 0; page < DocPageCount; ++page) {
        EXPECT_TRUE(doc.isEmpty(page));
        EXPECT_EQ(doc.state(page).DocId, -1);
        EXPECT_TRUE(doc.state(page).Saved);
    }
    addLine(PageIncoming, "A1");
    EXPECT_FALSE(doc.state(PageIncoming).Saved);
    EXPECT_TRUE(doc.state(PageOutgoing).Saved);
    EXPECT_FALSE(doc.isEmpty(PageIncoming));
    EXPECT_TRUE(doc.isEmpty(PageOutgoing));

    // Set back by hand, so that the deletion alone can account for the cleared flag.
    doc.state(PageIncoming).Saved = true;
    doc.lines(PageIncoming).deleteRecord();
    EXPECT_FALSE(doc.state(PageIncoming).Saved) << "a deleted line is a change too";

    addLine(PageBill, "B1");
    // This filter hides every row, so isEmpty alone would not show that the lines are gone; the
    // isFiltered check below shows that the reset removed the filter too.
    doc.lines(PageBill).setFilter([](const mrl::data::RowView &) { return false; });
    doc.lines(PageBill).setFiltered(true);
    dropped.clear();
    doc.resetLines(PageBill);
    EXPECT_TRUE(doc.isEmpty(PageBill));
    EXPECT_FALSE(doc.lines(PageBill).isFiltered());
    EXPECT_EQ(dropped, QList<int>{2});
    doc.resetLines(PageAssembly);
    EXPECT_EQ(dropped, QList<int>{2}) << "assemblies reserve nothing";
}

TEST_F(GoodsDocumentTest, LineEventsReachTheStepsThatHandleThem)
{
    QStringList calls;
    doc.events.newLine = [&calls](int page, mrl::data::DataSet &) {
        calls << QStringLiteral("new %1").arg(page);
        // Thrown while the line is being appended: the append fails, no row stays behind and the
        // page still counts as saved.
        if (page == PageAssembly)
            throw mrl::Error("Товар не найден");
    };
    doc.events.userFields = [&calls](int page, mrl::data::DataSet &) { calls << QStringLiteral("user %1").arg(page); };
    doc.events.beforeDelete = [&calls](int page, mrl::data::DataSet &) {
        calls << QStringLiteral("delete %1").arg(page);
        throw mrl::Abort();
    };
    addLine(PageOutgoing, "A1");
    EXPECT_THROW(doc.lines(PageAssembly).append(), mrl::Error);
    EXPECT_TRUE(doc.isEmpty(PageAssembly));
    EXPECT_TRUE(doc.state(PageAssembly).Saved);
    // While this flag is set, userFields is skipped but newLine still runs, so the log has "new 2"
    // without "user 2".
    doc.UpdatingLine = true;
    addLine(PageIncoming, "A2");
    doc.UpdatingLine = false;
    EXPECT_THROW(doc.lines(PageOutgoing).deleteRecord(), mrl::Abort);
    EXPECT_EQ(doc.lines(PageOutgoing).recordCount(), 1);
    EXPECT_EQ(calls, (QStringList{"new 0", "user 0", "new 3", "new 2", "delete 0"}));
}

TEST_F(GoodsDocumentTest, ComboTextsAndTheScratchTable)
{
    // Cut to 20 of its 31 characters. The texts of all pages share the single record of
    // comboTable.
    doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, "ПРОДАЖА ОПТОМ СО СКЛАДА НОМЕР 2");
    doc.setComboText(PageBill, TGoodsDocument::ComboText::Contract, "К-2024/01");
    EXPECT_EQ(doc.comboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind), "ПРОДАЖА ОПТОМ СО СКЛ");
    EXPECT_EQ(doc.comboText(PageBill, TGoodsDocument::ComboText::Contract), "К-2024/01");
    EXPECT_EQ(doc.comboText(PageIncoming, TGoodsDocument::ComboText::Contract), "");
    EXPECT_EQ(doc.comboTable().rowCount(), 1) << "one record, kept in insert state";

    auto &scratch = doc.scratchTable();
    for (int warehouse : {1, 2, 1}) {
        scratch.append();
        scratch.fieldByName("ID_SCLAD").setValue(warehouse);
        scratch.post();
    }
    doc.setScratchWarehouse(1);
    EXPECT_EQ(scratch.recordCount(), 2);
    // Warehouse 0 lifts the restriction, so all three rows show again; warehouse 1 left the two
    // that carry it.
    doc.setScratchWarehouse(0);
    EXPECT_EQ(scratch.recordCount(), 3);
    EXPECT_EQ(scratch.fieldByName("POSTAV").originColumn(), "DOP2_ARTIC");
    EXPECT_TRUE(scratch.fieldByName("SKID_TXT").isReadOnly());
}

} // namespace
