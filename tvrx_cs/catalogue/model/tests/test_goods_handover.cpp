/*
 * Checks what leaves the goods list: goods handed to a document, marked article codes, a cash
 * register file and the stored filter settings. HandOverGoods looks at the shared GoodsRequest(),
 * fills the shared GoodsTake() and then calls the registered taker, which reads the mode and
 * quantity from there and the rows from the data set. The request and the taker must therefore be
 * set before a hand-over, as the fixture does for each test. The export and filter tests need no
 * database: they work on a data set built in memory and on a settings store kept in a map.
 */
#include "tvrx_cs/catalogue/model/CasioExport.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "client/ClientSession.h"
#include "platform/data/DataSet.h"
#include "testing/Golden.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Document entry as the goods list sees it: it records what it was given.
struct FakeDocumentEntry : IGoodsTaker {
    // One hand-over, copied during the call, because GoodsTake() is shared and the next hand-over
    // can change it.
    struct Take {
        QString mode;
        double quantity;
        QStringList rows; // "A1/1 7" (article, warehouse, typed quantity when any)
    };
    QList<Take> takes;
    int broughtForward = 0;
    int closed = 0;
    QStringList unpaid;
    // Has to be set before the first hand-over: rowText compares against it to write "/1" for the
    // main warehouse and "/2" for any other.
    int mainWarehouse = 0;

    // Reads the given row by field slot and does not move the current row, so the list stays where
    // the test put it.
    QString rowText(const mrl::data::DataSet &goods, int row) const
    {
        const auto &art = goods.fieldByName("COD_ARTIC");
        const auto &w = goods.fieldByName("ID_SCLAD");
        QString text = goods.rowValue(row, art.slot()).toString() +
                       (goods.rowValue(row, w.slot()).toInt() == mainWarehouse ? "/1" : "/2");
        // NEW_KOL may be absent from the data set or null in the row; in both cases no quantity is
        // added to the text.
        if (const auto *n = goods.findField("NEW_KOL"); n && !goods.rowValue(row, n->slot()).isNull())
            text += " " + QString::number(goods.rowValue(row, n->slot()).toDouble());
        return text;
    }
    void AddContentsByNumber(const mrl::data::DataSet &goods) override
    {
        Take t{GoodsTake().TakeMode, GoodsTake().TakeQuantity, {}};
        // Matches both "ALL" and "ALLN", which refer to the whole data set. Any other mode means
        // the current row only.
        if (t.mode.startsWith("ALL"))
            for (int row = 0; row < goods.rowCount(); ++row)
                t.rows << rowText(goods, row);
        else
            t.rows << rowText(goods, goods.currentRow());
        takes << t;
    }
    void WarnNoUnpaid(const QString &article) override { unpaid << article; }
    void BringForward() override { ++broughtForward; }
    void GoodsListClosed() override { ++closed; }
};

// Members are built in the order they are declared, so the session exists before the scope that
// makes it current, and it is destroyed after that scope.
class GoodsHandOverTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        caller.mainWarehouse = ids.main;
        // Must come before visibleColumns() is read below, or the query would be built without
        // NEW_KOL.
        table.dataSet().fieldByName("NEW_KOL").setVisible(true);
        GoodsQueryState s;
        s.warehouses = {ids.main, ids.shop};
        s.visibleColumns = table.visibleColumns();
        table.open(db(), BuildGoodsQuery(db().dialect(), s));
        // The request is shared by all tests and some of them change it, so it is put back to mode
        // 1 with no single pick.
        GoodsRequest() = {1, 0, {}};
        SetGoodsTaker(&caller);
    }
    // Types a quantity as a user would in the grid. The table stays on that article afterwards,
    // which decides what a following single take hands over.
    void typeQuantity(const char *article, double quantity)
    {
        auto &ds = table.dataSet();
        ASSERT_TRUE(ds.locate("COD_ARTIC", QString::fromLatin1(article)));
        ds.edit();
        ds.fieldByName("NEW_KOL").setValue(quantity);
        ds.post();
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    GoodsTable table;
    FakeDocumentEntry caller;
};

// The column the user stood on decides the quantity: the two stock columns give their own value,
// 90 or 100 for C1, while the price column or no column gives 0.
TEST_P(GoodsHandOverTest, TakesOneGoodsWithTheQuantityItStoodOn)
{
    auto &ds = table.dataSet();
    ASSERT_TRUE(ds.locate("COD_ARTIC", "C1"));
    struct Case {
        const char *column;
        double quantity;
    };
    const Case cases[] = {{"CENA_ARTIC", 0}, {"REZ_KOLCH", 90}, {"KON_KOLCH", 100}, {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Emptied for each case so that the size check counts this hand-over alone.
        caller.takes.clear();
        EXPECT_EQ(HandOverGoods(ds, {false, c.column, false}), GoodsHandOverResult::Taken);
        ASSERT_EQ(caller.takes.size(), 1);
        EXPECT_EQ(caller.takes[0].mode, "");
        EXPECT_EQ(caller.takes[0].quantity, c.quantity);
        EXPECT_EQ(caller.takes[0].rows, QStringList{"C1/1"});
    }
    EXPECT_EQ(caller.broughtForward, 0);
}

TEST_P(GoodsHandOverTest, TakesAllRowsAndTheTypedQuantities)
{
    auto &ds = table.dataSet();
    // Typed quantities are asked for, but none has been typed yet, so the mode is plain "ALL". The
    // same call at the end, after two were typed, gives "ALLN".
    EXPECT_EQ(HandOverGoods(ds, {true, {}, true}), GoodsHandOverResult::Taken);
    typeQuantity("A2", 7);
    typeQuantity("C2", 2.5);
    // A typed quantity is handed over at once with the NEW_KOL column.
    EXPECT_EQ(HandOverGoods(ds, {false, "NEW_KOL", false}), GoodsHandOverResult::Taken);
    EXPECT_EQ(HandOverGoods(ds, {true, {}, false}), GoodsHandOverResult::Taken);
    EXPECT_EQ(HandOverGoods(ds, {true, {}, true}), GoodsHandOverResult::Taken);
    ASSERT_EQ(caller.takes.size(), 4);
    // A1 is listed twice because it has a row in each warehouse; all modes count rows, not
    // articles.
    const QStringList all = {"A1/1", "A1/2", "A2/1", "B1/1", "C1/1", "C2/2"};
    EXPECT_EQ(caller.takes[0].mode, "ALL");
    EXPECT_EQ(caller.takes[0].rows, all);
    EXPECT_EQ(caller.takes[1].mode, "");
    EXPECT_EQ(caller.takes[1].quantity, 2.5);
    EXPECT_EQ(caller.takes[1].rows, QStringList{"C2/2 2.5"});
    // Typed quantities exist by now, but this call did not ask for them, so the mode stays "ALL".
    EXPECT_EQ(caller.takes[2].mode, "ALL");
    EXPECT_EQ(caller.takes[3].mode, "ALLN");
    // "ALLN" does not narrow the data set: rows without a typed quantity are in it too, and the
    // taker can tell them by the null NEW_KOL.
    EXPECT_EQ(caller.takes[3].rows, (QStringList{"A1/1", "A1/2", "A2/1 7", "B1/1", "C1/1", "C2/2 2.5"}));
    // The typed quantities never reach the database.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE KON_KOLCH = 7 OR KON_KOLCH = 2.5").toInt(), 0);
}

TEST_P(GoodsHandOverTest, OtherRequestsTakeNothing)
{
    auto &ds = table.dataSet();
    ASSERT_TRUE(ds.locate("COD_ARTIC", "A1"));
    // One goods at a time: no take-all, and the caller comes forward.
    GoodsRequest().SinglePickRequest = 1;
    EXPECT_EQ(HandOverGoods(ds, {true, {}, false}), GoodsHandOverResult::Nothing);
    EXPECT_EQ(HandOverGoods(ds, {false, {}, false}), GoodsHandOverResult::Taken);
    EXPECT_EQ(caller.broughtForward, 1);
    // In mode 3 the article goes to WarnNoUnpaid instead of being taken.
    GoodsRequest() = {3, 0, {}};
    EXPECT_EQ(HandOverGoods(ds, {false, {}, false}), GoodsHandOverResult::Unpaid);
    EXPECT_EQ(caller.unpaid, QStringList{"A1"});
    // In these modes the list is only being viewed, and the taker is not given any goods.
    for (int mode : {0, 2, 4}) {
        GoodsRequest() = {mode, 0, {}};
        EXPECT_EQ(HandOverGoods(ds, {false, {}, false}), GoodsHandOverResult::View);
    }
    // Still the one single pick from above: none of the later requests added a take.
    EXPECT_EQ(caller.takes.size(), 1);
    // A picker closed without choosing hands over nothing.
    ds.close();
    GoodsRequest() = {1, 0, {}};
    EXPECT_EQ(HandOverGoods(ds, {false, {}, false}), GoodsHandOverResult::Nothing);
    EXPECT_EQ(caller.takes.size(), 1);
}

MAREL_DB_ENGINES(GoodsHandOverTest);

// Marks are kept as one text, each code in quotes and followed by a comma. Toggling a marked code
// takes it out again, and an empty code is ignored.
TEST(GoodsMarksTest, MarkUnmarkAndTheLastMark)
{
    GoodsMarks marks;
    marks.toggle("A1");
    marks.toggle("B2");
    marks.toggle("");
    EXPECT_EQ(marks.text(), "\"A1\",\"B2\",");
    EXPECT_EQ(marks.lastCode(), "B2");
    marks.toggle("B2");
    EXPECT_EQ(marks.text(), "\"A1\",");
    // Marking all keeps the marked ones once.
    for (const char *code : {"C3", "A1", "1"})
        EXPECT_TRUE(marks.add(code));
    // add returned true for A1 as well, though it was marked already: it keeps its old place and
    // is not written twice.
    EXPECT_EQ(marks.text(), "\"A1\",\"C3\",\"1\",");
    // Codes are compared whole: "C" is not marked just because "C3" is.
    EXPECT_FALSE(marks.contains("C"));
    marks.toggle("C3");
    EXPECT_EQ(marks.text(), "\"A1\",\"1\",");
    // The last mark is worked out from what remains, so removing a code from the middle leaves "1"
    // as the last.
    EXPECT_EQ(marks.lastCode(), "1");
    marks.clear();
    EXPECT_EQ(marks.lastCode(), "");
}

// A settings store in memory. A missing key returns the caller's default, which lets the tests see
// the defaults of the code that reads it.
struct MemoryStore : GoodsSettingsStore {
    QMap<QString, QString> values;
    QString readText(const QString &key, const QString &def) const override { return values.value(key, def); }
    void writeText(const QString &key, const QString &value) override { values[key] = value; }
};

// Compares the export with a stored file byte by byte, so a change in column widths, encoding or
// line ends shows up.
TEST(CasioExportTest, WritesTheRegisterFileByteForByte)
{
    mrl::data::DataSet goods;
    goods.addField("BARCODE", mrl::data::FieldType::String, 20);
    goods.addField("NAME_ARTIC", mrl::data::FieldType::String, 200);
    goods.addField("CENA_ARTIC", mrl::data::FieldType::Float);
    goods.addField("UCHET_CENA", mrl::data::FieldType::Float);
    goods.open();
    struct Row {
        const char *barcode, *name;
        double price;
    };
    // Each row brings an awkward case: a comma inside the name, no bar code, a long bar code with
    // a name too long for its column and a large price, and quotation marks in the name.
    const Row rows[] = {{"4600000000011", "Сахар-песок, 1 кг", 89.9},
                        {"", "Услуга доставки", 300},
                        {"46000000000289999", "Очень длинное наименование товара, которое не помещается в колонку", 1234567.5},
                        {"123", "Ручка «Гелевая»", 25}};
    for (const Row &r : rows) {
        goods.append();
        goods.fieldByName("BARCODE").setValue(QString::fromUtf8(r.barcode));
        goods.fieldByName("NAME_ARTIC").setValue(QString::fromUtf8(r.name));
        goods.fieldByName("CENA_ARTIC").setValue(r.price);
        goods.post();
    }
    const QByteArray expected = marel::testing::ReadGolden("casio930", "GOODS.txt");
    ASSERT_FALSE(expected.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("GOODS.txt");
    EXPECT_TRUE(WriteCasio930File(path, goods, 0, true, 2));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(marel::testing::MatchesGolden("casio930", "GOODS.txt", written.readAll()));
    // Closed so that the file can be written anew and then opened again from its start; opening a
    // QFile that is still open fails.
    written.close();
    // Without the goods that have no bar code: the same file less that line.
    EXPECT_FALSE(WriteCasio930File(path, goods, 0, false, 2));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = expected.split('\n');
    EXPECT_EQ(written.readAll(), lines[0] + '\n' + lines[2] + '\n' + lines[3] + '\n');
}

TEST(CasioExportTest, OptionsReadWhatAByteHolds)
{
    MemoryStore store;
    EXPECT_EQ(ReadCasioOptions(store).PriceKind, 0);
    // Negative numbers and text that is no number give kind 0, the same as a missing entry.
    const std::pair<const char *, int> kinds[] = {{"-1", 0}, {"-2", 0}, {"1", 1}, {"x", 0}, {"3", 3}};
    for (const auto &[text, kind] : kinds) {
        store.values["PriceKind"] = text;
        EXPECT_EQ(ReadCasioOptions(store).PriceKind, kind) << text;
    }
    // The options are given as SortBC, NeedEmpty, PriceKind, and reading them back must return
    // what was written.
    WriteCasioOptions(store, {true, true, 1});
    const CasioExportOptions back = ReadCasioOptions(store);
    EXPECT_TRUE(back.SortBC && back.NeedEmpty);
    EXPECT_EQ(back.PriceKind, 1);
    EXPECT_EQ(CasioPriceColumn(back.PriceKind), "UCHET_CENA");
}

// A bad entry does not stop the loading: it falls back to its default and is named as "key=value",
// while the sound ones are still taken.
TEST(GoodsFilterSettings, DamagedEntriesFallBackAndAreNamed)
{
    MemoryStore store;
    store.values = {{"OtborFact", "0"},      {"OtborZnak", "9"},       {"OtborVal", "1) or (1=1"},
                    {"OtborUsl", "maybe"},    {"OtborTIP_T", "услуга-длиннее"}, {"SovpArt", "2"},
                    {"CurSTDopFilt", "12"},   {"OtborArt", "a1"}};
    GoodsFilter f;
    QStringList problems;
    LoadGoodsFilter(store, f, &problems);
    EXPECT_EQ(f.OtborFact, 0);
    EXPECT_EQ(f.OtborZnak, -1);
    EXPECT_EQ(f.OtborVal, "");
    EXPECT_TRUE(f.OtborUsl);
    // Too long a text is no damage: it is put in capitals, cut to 10 characters and not listed
    // among the problems.
    EXPECT_EQ(f.OtborTIP_T, "УСЛУГА-ДЛИ");
    EXPECT_EQ(f.SovpArt, 2);
    EXPECT_EQ(f.CurSTDopFilt, 0);
    EXPECT_EQ(f.OtborArt, "A1");
    EXPECT_EQ(problems, (QStringList{"OtborZnak=9", "OtborVal=1) or (1=1", "OtborUsl=maybe", "CurSTDopFilt=12"}));
    // Saving writes back only what differs from the store.
    MemoryStore saved;
    // Starting from the damaged store shows the repair: the fallback -1 differs from the stored
    // "9" and replaces it.
    saved.values = store.values;
    SaveGoodsFilter(saved, f);
    EXPECT_EQ(saved.values["OtborZnak"], "-1");
    EXPECT_EQ(saved.values["OtborFact"], "0");
    // This key was not in the store and the field still has its default, so no entry is created
    // for it.
    EXPECT_FALSE(saved.values.contains("ExclArt"));
    GoodsFilter again;
    LoadGoodsFilter(saved, again);
    // Loading what was saved must give an equal filter, so no setting may be lost or altered on
    // the way.
    EXPECT_EQ(again, f);
    // "Снять отбор" keeps a permanent goods kind.
    f.KeepTIP_T = true;
    // Fields go back to "not set", which for OtborFact is -1, since 0 is a real choice. The goods
    // kind stays only because KeepTIP_T was set before.
    f.clear();
    EXPECT_EQ(f.OtborFact, -1);
    EXPECT_EQ(f.OtborArt, "");
    EXPECT_EQ(f.OtborTIP_T, "УСЛУГА-ДЛИ");
}

} // namespace
