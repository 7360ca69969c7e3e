// Serial numbers of a document: the summary, the number found among the
// document's goods, a unit split off with it and given back.

#include "tvrx_cs/dialogs/model/SerialNumbers.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Runs the serial number logic against a real company database and an open goods document. SetUp
// stores lots with their stock in SCL_SROK, and the tests add lines to the outgoing page.
// TSerialSummary is filled from those lines, FindSerialLot looks a number up within that summary,
// TakeSerialUnit splits one unit off a line, and TSerialUndo remembers the units so that
// UndoSerialUnit can give them back. The summary is a snapshot: after the lines change it has to
// be filled or refreshed before it is relied on again.
class SerialNumbersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp doesn't end this method, so it has to be checked before the
        // inserts touch the database.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        doc.open();
        // SN-004 has no stock left, and SN-777 lies in both warehouses; these rows feed the
        // refusal for missing goods and the one for ambiguity.
        for (const auto &[article, warehouse, number, stock] :
             {std::tuple{"O'K-1", w1, "SN-001", 1.0}, {"O'K-1", w1, "SN-002", 1.0}, {"O'K-1", w1, "SN-003", 1.0},
              {"O'K-1", w1, "SN-004", 0.0}, {"B-2", w1, "SN-777", 1.0}, {"B-2", w2, "SN-777", 1.0}})
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES (:a, :w, :p, :s, :o)",
                      {{"a", QString::fromUtf8(article)}, {"w", warehouse}, {"p", QString::fromUtf8(number)},
                       {"s", QDate(2027, 1, 1)}, {"o", stock}});
    }
    mrl::data::DataSet &lines() { return doc.lines(PageOutgoing); }
    // A lone no-break space (0xA0) is the mark of a line without a batch, so it is the default lot
    // here, not an empty string.
    void line(const QString &article, int warehouse, double qty, const QString &lot = QString(QChar(0xA0)),
              const QString &okdp = QString())
    {
        mrl::data::DataSet &t = lines();
        t.append();
        t.fieldByName("NAME_PREDM").setValue(article);
        t.fieldByName("ID_SCLAD").setValue(warehouse);
        t.fieldByName("KOLC_PREDM").setValue(qty);
        t.fieldByName("PARTIA").setValue(lot);
        // The column is looked up with findField first, so a line set without OKDP_ARTIC is left
        // alone.
        if (!okdp.isEmpty() && t.findField("OKDP_ARTIC"))
            t.fieldByName("OKDP_ARTIC").setValue(okdp);
        t.post();
    }
    // Writes the lines as article/lot/quantity joined by blanks, with "-" for a line without a
    // batch: three units without a number read "O'K-1/-/3". One string thus checks the order, the
    // splitting and the quantities together.
    QString shown()
    {
        QStringList out;
        for (int row = 0; row < lines().rowCount(); ++row) {
            const mrl::data::RowView v = lines().rowView(row);
            const QString lot = v.value("PARTIA").toString();
            out << v.value("NAME_PREDM").toString() + '/' + (LineHasNoBatch(lot) ? QStringLiteral("-") : lot) + '/'
                       + QString::number(v.value("KOLC_PREDM").toDouble());
        }
        return out.join(' ');
    }
    TGoodsDocument doc;
    int w1 = 0, w2 = 0;
};

TEST_P(SerialNumbersTest, ANumberIsFoundAmongTheDocumentsGoodsOnly)
{
    line("O'K-1", w1, 3);
    line("B-2", w1, 1);
    TSerialSummary summary;
    summary.fill(lines());
    // With goods from one warehouse the summary names it, and the search stays inside it. That is
    // why SN-777 below is found once although w2 has it too.
    ASSERT_EQ(summary.singleWarehouse, w1);
    const struct {
        const char *number;
        const char *found; // article, or the refusal
    } cases[] = {
        {"SN-002", "O'K-1"},
        {"SN-004", "Товар отсутствует в исходном документе или на складе!"}, // no stock
        {"SN-999", "Товар отсутствует в исходном документе или на складе!"},
        {"SN-777", "B-2"},                                                    // one warehouse only
        {"' OR 1=1 --", "Товар отсутствует в исходном документе или на складе!"},
    };
    for (const auto &c : cases) {
        QString refusal;
        const std::optional<TSerialLot> lot = FindSerialLot(db(), QString::fromUtf8(c.number), summary, refusal);
        // A found lot is compared by its article and a missing one by the refusal text, so one
        // column of the table serves both outcomes.
        EXPECT_EQ(lot ? lot->article : refusal, QString::fromUtf8(c.found)) << c.number;
    }
    // The same goods in two warehouses of the document: the number is in both.
    line("B-2", w2, 1);
    summary.fill(lines());
    // Zero means the document spans several warehouses. SN-777 now fits B-2 in w1 and in w2, and
    // the search refuses to pick one of them.
    EXPECT_EQ(summary.singleWarehouse, 0);
    QString refusal;
    EXPECT_FALSE(FindSerialLot(db(), QStringLiteral("SN-777"), summary, refusal));
    EXPECT_EQ(refusal, QStringLiteral("Неоднозначность!"));
}

TEST_P(SerialNumbersTest, UnitsTakeTheirNumbersAndAStepIsGivenBackWhole)
{
    line("O'K-1", w1, 3);
    line("C-3", w1, 2, QString(QChar(0xA0)), QStringLiteral("без партий"));
    TSerialSummary summary;
    summary.fill(lines());
    ASSERT_EQ(summary.rows.size(), 2);
    EXPECT_EQ(summary.rows[1].numbered, 2); // goods without lots count as numbered
    EXPECT_FALSE(summary.allNumbersSet());
    EXPECT_TRUE(SerialNumbersMissing(lines()));

    // A pack of three: the scanned number and the next two, in one step.
    TSerialUndo undo;
    QString number = QStringLiteral("SN-001"), refusal;
    // Each turn finds and takes one number, then steps to the next: SN-001, SN-002, SN-003. The
    // quantity of 3 is used up exactly.
    for (int i = 0; i < 3; ++i) {
        const std::optional<TSerialLot> lot = FindSerialLot(db(), number, summary, refusal);
        ASSERT_TRUE(lot) << refusal.toStdString();
        ASSERT_TRUE(TakeSerialUnit(lines(), *lot, number, refusal)) << refusal.toStdString();
        // The flag is true just for the first unit and opens a new step; the next two join it.
        // Hence one entry with three items afterwards, which a single takeLast() returns.
        undo.record(i == 0, w1, lot->article, {number, QStringLiteral("01.01.2027"), QStringLiteral("1")});
        number = NextPartyNumber(number);
    }
    // Only the rows of this article and warehouse are brought up to date, as the lines of C-3 did
    // not change.
    summary.refresh(lines(), QStringLiteral("O'K-1"), w1);
    EXPECT_TRUE(summary.allNumbersSet());
    EXPECT_FALSE(SerialNumbersMissing(lines()));
    EXPECT_EQ(shown(), QStringLiteral("O'K-1/SN-001/1 O'K-1/SN-002/1 O'K-1/SN-003/1 C-3/-/2"));
    // The same number again, and no unit left.
    const std::optional<TSerialLot> again = FindSerialLot(db(), QStringLiteral("SN-002"), summary, refusal);
    // The lot is still found, since taking a unit changes the document's lines and not the stock.
    // The refusal of a duplicate comes from TakeSerialUnit.
    ASSERT_TRUE(again);
    EXPECT_FALSE(TakeSerialUnit(lines(), *again, QStringLiteral("SN-002"), refusal));
    EXPECT_EQ(refusal, QStringLiteral("Партия уже в документе!"));

    ASSERT_EQ(undo.entries().size(), 1);
    const TSerialUndo::Step step = undo.takeLast();
    EXPECT_TRUE(undo.isEmpty());
    ASSERT_EQ(step.items.size(), 3);
    EXPECT_EQ(step.article, QStringLiteral("O'K-1"));
    // Sums the quantities really returned, one per item. The three split lines must also merge
    // back into a single line of 3 without a batch.
    double back = 0;
    for (const TSerialUndo::Item &item : step.items)
        back += UndoSerialUnit(lines(), step.article, step.warehouse, item.lot,
                               QDate::fromString(item.expiryText, QStringLiteral("dd.MM.yyyy")), item.quantityText.toDouble());
    EXPECT_EQ(back, 3);
    EXPECT_EQ(shown(), QStringLiteral("O'K-1/-/3 C-3/-/2"));
}

TEST(SerialNumberRules, ScannedTextAndTheImportFile)
{
    EXPECT_EQ(ScannedSerialNumber(QStringLiteral(" abc-1 "), 0), QStringLiteral("ABC-1"));
    // Of 24 scanned characters the last 20 are kept, so the leading "0123" goes. The shorter text
    // above is trimmed and put in capitals.
    EXPECT_EQ(ScannedSerialNumber(QStringLiteral("0123456789ABCDEFGHIJKLMN"), 0), QStringLiteral("456789ABCDEFGHIJKLMN"));
    QTemporaryDir root;
    const QString client = root.filePath(QStringLiteral("client"));
    ASSERT_TRUE(QDir().mkpath(client));
    EXPECT_EQ(SerialImportFile(client), QDir(client).filePath(QStringLiteral("z__ps__")));
    QFile outside(root.filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The import file has the expected name but is a link to a file outside the client folder;
    // such a path is refused with an empty string.
    ASSERT_TRUE(QFile::link(outside.fileName(), QDir(client).filePath(QStringLiteral("z__ps__"))));
    EXPECT_TRUE(SerialImportFile(client).isEmpty());
}

MAREL_DB_ENGINES(SerialNumbersTest);

} // namespace
