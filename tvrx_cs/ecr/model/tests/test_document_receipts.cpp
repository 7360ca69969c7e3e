// A goods document printed by departments through the receipt program: the
// demo's cash invoice of three departments, over the receipt limit.

#include "tvrx_cs/ecr/model/KassaCheck.h"

#include "server/DemoCompany.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class DocumentReceiptsTest : public marel::testing::CompanyDbTest {};

TEST_P(DocumentReceiptsTest, TheDemoInvoiceOfThreeDepartmentsPrintsAsTwoReceiptsToTheKopeck)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company);
    // Takes the highest document number holding this product; with no such row MAX is NULL, which
    // reads as 0 and stops the test below.
    const int doc = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_MOVE WHERE NAME_PREDM = :a", {{"a", "ОБ-ВИТР"}}).toInt();
    ASSERT_GT(doc, 0);
    QTemporaryDir dir;
    TKassaSettings settings;
    settings.workDir = dir.path();
    settings.prgFile = marel::testing::BuildTreePath(QStringLiteral(MAREL_RECEIPT_PROGRAM));
    EXPECT_EQ(PrintDocumentCheckReceipts(db(), doc, false, settings), 2);

    QFile log(dir.filePath("receipts.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so the fixed column offset below holds whatever
    // encoding the goods names have.
    const QStringList receipts = QString::fromLatin1(log.readAll()).split("----\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(receipts.size(), 2);
    qint64 total = 0;
    QStringList departments;
    for (const QString &receipt : receipts) {
        qint64 inReceipt = 0;
        for (const QString &line : receipt.split("\r\n", Qt::SkipEmptyParts)) {
            // Goods, department, roubles, kopecks, quantity: one blank apart.
            const QStringList columns = line.mid(18).split(' ');
            ASSERT_EQ(columns.size(), 4) << line.toStdString();
            departments << columns[0];
            // Whole kopecks keep the sums exact: columns 1, 2500, 75, 1 add 250075.
            inReceipt += columns[1].toLongLong() * 100 + columns[2].toLongLong();
        }
        // The limit is 4,000,000 roubles in kopecks; the document's 4,115,000.75 cannot fit into
        // one receipt.
        EXPECT_LE(inReceipt, 400000000) << "over the receipt limit";
        total += inReceipt;
    }
    // Checks the order across both receipts as well: four goods lines, two of them from department
    // 3.
    EXPECT_EQ(departments, (QStringList{"1", "2", "3", "3"}));
    // COALESCE counts a missing payment as 0; otherwise the NULL difference would drop the row
    // from the sum. Rounding after the multiplication removes the floating-point remainder.
    const qint64 due = qRound64(db().scalar("SELECT SUM(SUM_PREDM - COALESCE(SUM_OPL, 0)) FROM SCL_MOVE"
                                            " WHERE UNICUM_NUM = :u",
                                            {{"u", doc}})
                                    .toDouble() *
                                100);
    EXPECT_EQ(total, due);
    EXPECT_EQ(due, 411500075);
    // The summing mode reads the same rows: cash, all of it left to pay.
    const TDocumentCheckSums sums = PrintDocumentCheck(db(), doc, false);
    EXPECT_EQ(qRound64(sums.rouble * 100), due);
    EXPECT_TRUE(sums.notNal);
}

MAREL_DB_ENGINES(DocumentReceiptsTest);

} // namespace
