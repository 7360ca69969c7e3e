// The grey grid's search: a value read by the field's kind and matched in
// memory; numbers within 0.001 with a comma typed as the point, texts by
// mode without regard to case, a typed pattern only characters to look for.

#include "orders/frame/model/GrayGridSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace orders {
namespace {

using K = TGraySearchKind;

TEST(GrayGridSearch, ValuesMatchByKindAndMode)
{
    const struct {
        K kind;
        const char *typed;
        int mode;
        QVariant value;
        bool matches;
    } cases[] = {
        {K::Float, "12,5", gsContains, 12.5004, true},
        {K::Float, "12,5", gsContains, 12.502, false},
        {K::Float, "12.5", gsContains, 12.4991, true},
        {K::Float, "-3", gsContains, -3.0, true},
        {K::Text, "ооо", gsContains, QString("Фирма ООО Рога"), true},
        {K::Text, "ооо", gsStart, QString("Фирма ООО Рога"), false},
        {K::Text, "фирма", gsStart, QString("Фирма ООО Рога"), true},
        {K::Text, "фирма", gsEqual, QString("Фирма ООО Рога"), false},
        {K::Text, "%", gsContains, QString("Рога и копыта"), false},
        {K::Text, "_", gsContains, QString("A_B"), true},
        {K::Text, "'", gsContains, QString("O'Brien"), true},
        {K::Integer, "42", gsContains, 42, true},
        {K::Integer, "42", gsContains, 420, false},
        {K::Date, "30.12.2026", gsContains, QDateTime(QDate(2026, 12, 30), QTime(23, 59)), true},
        {K::Date, "30.12.2026", gsContains, QDate(2026, 12, 31), false},
        {K::Boolean, "0", gsContains, false, true},
        {K::Boolean, "7", gsContains, true, true},
        {K::Boolean, "0", gsContains, true, false},
        {K::Float, "1", gsContains, QVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " ~ " + c.value.toString().toStdString());
        const auto match = TGraySearchMatch::Make(c.kind, QString::fromUtf8(c.typed), c.mode);
        // Make() gives no match object when the typed text does not fit the kind, so this has to
        // hold before the object is used.
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->Matches(c.value), c.matches);
    }
    // With commas read as points, "12,5,1" has two of them and is no number. The 31st of February
    // has the form of a date but does not exist.
    for (const auto &[kind, typed] : {std::pair{K::Float, "12,5,1"}, std::pair{K::Integer, "4.5"},
                                      std::pair{K::Boolean, "да"}, std::pair{K::Date, "31.02.2026"}})
        EXPECT_FALSE(TGraySearchMatch::Make(kind, QString::fromUtf8(typed), gsContains)) << typed;
}

TEST(GrayGridSearch, TheNextMatchFromARowOnAndNoneAtTheEnd)
{
    using mrl::data::FieldType;
    auto t = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"ID", FieldType::Integer, 0, "T", "ID", true}, {"PRICE", FieldType::Float, 0, "T", "PRICE"}});
    // The third price is 0.0009 away from 12.5, so it counts as a match; the second does not.
    for (const QVariantList &r : {QVariantList{1, 12.5}, QVariantList{2, 3.0}, QVariantList{3, 12.5009}})
        t->addRow(r);
    mrl::data::DataSet ds;
    ds.setProvider(t);
    ds.open();
    const mrl::data::Field &price = ds.fieldByName("PRICE");
    EXPECT_EQ(GraySearchKind(price), K::Float);
    const auto match = *TGraySearchMatch::Make(K::Float, "12,5", gsContains);
    // The search includes the row it starts from and returns a row index, not an ID: from row 1 it
    // passes 3.0 and stops at row 2, whose ID is 3.
    EXPECT_EQ(FindGrayRecord(ds, price, match, 0), 0);
    EXPECT_EQ(FindGrayRecord(ds, price, match, 1), 2);
    // Three rows end at index 2, so a start at 3 is already past the end and gives -1 rather than
    // wrapping to the top.
    EXPECT_EQ(FindGrayRecord(ds, price, match, 3), -1);
}

} // namespace
} // namespace orders
