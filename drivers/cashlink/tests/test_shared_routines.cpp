// The drivers' shared routines: the EAN-13 check digit (against
// python3-stdnum), the word splitter, the exchange folder's path check, the
// file exporter and the file cursor with its claim.
#include "drivers/cashlink/SharedRoutines.h"

#include "platform/office/testing/OutsideReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using cashlink::EAN13LastSymbol;
using cashlink::String2Words;

TEST(SharedRoutines, Ean13CheckDigitAgreesWithStdnum)
{
    const QStringList codes = {QStringLiteral("460123456789"), QStringLiteral("000000000000"),
                               QStringLiteral("978020137962"), QStringLiteral("999999999999"),
                               QStringLiteral("482000000001"), QStringLiteral("4601234567890")};
    const QJsonArray digits = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys
from stdnum import ean
print(json.dumps([ean.calc_check_digit(c[:12]) for c in sys.argv[1:]]))
)"),
                                                         codes)
                                  .array();
    ASSERT_EQ(digits.size(), codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        QChar digit = u'x';
        ASSERT_TRUE(EAN13LastSymbol(codes[i], digit)) << codes[i].toStdString();
        EXPECT_EQ(QString(digit), digits[i].toString()) << codes[i].toStdString();
    }
    // Eleven digits, or a letter among the twelve: false, the digit untouched.
    for (const QString &bad : {QStringLiteral("46012345678"), QStringLiteral("46012345678A"), QString()}) {
        QChar digit = u'x';
        EXPECT_FALSE(EAN13LastSymbol(bad, digit)) << bad.toStdString();
        EXPECT_EQ(digit, u'x');
    }
    EXPECT_TRUE(cashlink::IsValidEAN13(QStringLiteral("4601234567893")));
    EXPECT_FALSE(cashlink::IsValidEAN13(QStringLiteral("4601234567894")));
    EXPECT_FALSE(cashlink::IsValidEAN13(QStringLiteral("46012345")));
}

TEST(SharedRoutines, WordsSplitAtRunsOfBlanksAndTabs)
{
    struct Case {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("  4601234567893 \t\t 2.5  "), {QStringLiteral("4601234567893"), QStringLiteral("2.5")}},
        {QStringLiteral("a\tb c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("\r\n  слово\r\n"), {QStringLiteral("слово")}},
        {QString(), {}},
        {QStringLiteral(" \t "), {}},
        {QStringLiteral("a") + QChar(0) + QStringLiteral(" b"), {QStringLiteral("a")}},
    };
    QStringList words = {QStringLiteral("old")};
    for (const Case &c : cases) {
        EXPECT_TRUE(String2Words(c.text, words));
        EXPECT_EQ(words, c.words) << c.text.toStdString();
    }
    // A word that does not fit is refused whole, not cut into another value.
    EXPECT_TRUE(String2Words(QString(255, u'7') + QStringLiteral(" next"), words));
    EXPECT_EQ(words, (QStringList{QString(255, u'7'), QStringLiteral("next")}));
    EXPECT_FALSE(String2Words(QStringLiteral("first ") + QString(256, u'7') + QStringLiteral(" next"), words));
    EXPECT_TRUE(words.isEmpty());
}

namespace {

class SharedRoutinesFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.filePath(QStringLiteral("ecr"));
        ASSERT_TRUE(QDir().mkpath(folder));
        files->folder = folder;
    }
    QString in(const QString &name) const { return folder + u'/' + name; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(in(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList entries() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QString folder;
    std::shared_ptr<cashlink::TExchangeFiles> files = std::make_shared<cashlink::TExchangeFiles>();
};

// A cursor whose sales lines are the lines beginning with "S".
class SharedTestCursor final : public cashlink::TFileSalesCursor<> {
public:
    using TFileSalesCursor::TFileSalesCursor;
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFLSales, ofl::IOflSalesClaim>(this, iid);
    }
    bool ParseSalesLine(const QString &line) override
    {
        if (line.startsWith(u'!'))
            BadLine(QStringLiteral("неверная строка"));
        current = line;
        return line.startsWith(u'S');
    }
    int GetPLU() override { return 0; }
    ofl::Currency GetBarCode() override { return 0; }
    double GetQuantity() override { return 0; }
    ofl::Currency GetFreeMoney() override { return 0; }

    QStringList readAll()
    {
        QStringList lines;
        for (; !Get_EOF(); Next())
            lines.append(current);
        return lines;
    }
    QString current;
};

class SharedTestProducts final : public cashlink::TFileProductsWrapper {
public:
    using TFileProductsWrapper::TFileProductsWrapper;
};

TEST_F(SharedRoutinesFiles, PathsStayInsideTheExchangeFolder)
{
    EXPECT_EQ(files->resolve(QStringLiteral("sales1.txt")), in(QStringLiteral("sales1.txt")));
    EXPECT_EQ(files->resolve(QStringLiteral("sub\\..\\sales1.txt")), in(QStringLiteral("sales1.txt")));
    EXPECT_EQ(files->resolve(in(QStringLiteral("Касса 1"))), in(QStringLiteral("Касса 1")));
    ASSERT_TRUE(QFile::link(m_dir.path(), in(QStringLiteral("out"))));
    for (const QString &outside : {QStringLiteral("../sales1.txt"), QStringLiteral("/etc/passwd"),
                                   QStringLiteral("out/sales1.txt"), QString(),
                                   QStringLiteral(".")}) {
        EXPECT_THROW(files->resolve(outside), mrl::Error) << outside.toStdString();
    }
    cashlink::TExchangeFiles unset;
    EXPECT_THROW(unset.resolve(QStringLiteral("sales1.txt")), mrl::Error);
}

TEST_F(SharedRoutinesFiles, ExporterWritesBytesOnlyBetweenStartAndCommit)
{
    SharedTestProducts products(nullptr, files, QStringLiteral("goods.txt"));
    products.OutputString(QByteArray("before\r\n")); // no export open: nothing, no error
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("goods.txt"))));
    write(QStringLiteral("goods.txt"), "old old old\r\n");
    products.StartExport();
    products.OutputString(QStringLiteral("1;Сыр\r\n"));
    products.CommitExport();
    products.OutputString(QByteArray("after"));
    QFile f(in(QStringLiteral("goods.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1;\xD1\xFB\xF0\r\n"));

    SharedTestProducts outside(nullptr, files, QStringLiteral("../goods.txt"));
    EXPECT_THROW(outside.StartExport(), mrl::Error);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("goods.txt"))));
}

TEST_F(SharedRoutinesFiles, CursorSkipsRejectedLinesAndNamesTheLineOfADamagedOne)
{
    write(QStringLiteral("none.txt"), "header\r\n\r\n  \r\nX\r\n");
    SharedTestCursor rejected(nullptr, files, QStringLiteral("none.txt"));
    rejected.First();
    EXPECT_TRUE(rejected.Get_EOF());

    SharedTestCursor missing(nullptr, files, QStringLiteral("missing.txt"));
    missing.First();
    EXPECT_TRUE(missing.Get_EOF());
    EXPECT_TRUE(missing.Claim().isEmpty());
    missing.DeleteAll();

    write(QStringLiteral("s.txt"), "head\r\n  S1 \r\nX\nS2\rS3");
    SharedTestCursor cursor(nullptr, files, QStringLiteral("s.txt"));
    cursor.First();
    EXPECT_EQ(cursor.readAll(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    cursor.First(); // reads its claim again
    EXPECT_EQ(cursor.readAll().size(), 3);

    write(QStringLiteral("bad.txt"), "S1\r\n!\r\n");
    SharedTestCursor bad(nullptr, files, QStringLiteral("bad.txt"));
    try {
        bad.First();
        bad.Next();
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 2: неверная строка"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(in(QStringLiteral("bad.txt")) + QStringLiteral(","))) << e.message().toStdString();
    }
}

// The file is read a block at a time: a line break split between two
// blocks is one break, and a line longer than the limit is refused by its
// number whatever the blocks.
TEST_F(SharedRoutinesFiles, CursorReadsLinesAcrossBlocksAndRefusesAnEndlessOne)
{
    const qsizetype block = 64 * 1024;
    write(QStringLiteral("split.txt"), "S" + QByteArray(block - 2, 'a') + "\r\nS2\r\n!\r\n");
    SharedTestCursor split(nullptr, files, QStringLiteral("split.txt"));
    split.First();
    EXPECT_EQ(split.current.size(), block - 1);
    split.Next();
    EXPECT_EQ(split.current, QStringLiteral("S2"));
    try {
        split.Next();
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 3: неверная строка"))) << e.message().toStdString();
    }

    const qsizetype limit = cashlink::TFileSalesWrapper::kMaxSalesLineBytes;
    write(QStringLiteral("long.txt"), "S1\n" + QByteArray(limit, 'S') + "\nS" + QByteArray(limit, '5') + "\nS4");
    SharedTestCursor endless(nullptr, files, QStringLiteral("long.txt"));
    endless.First();
    endless.Next();
    EXPECT_EQ(endless.current.size(), limit); // as long as a line may be
    try {
        endless.Next();
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 3: строка длиннее"))) << e.message().toStdString();
        // The user is told the register's own file name, not the claim's.
        EXPECT_TRUE(e.message().contains(QStringLiteral("long.txt"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(endless.ClaimPath())); // the file stays for the next pass
}

// A file saved as UTF-8 with its byte order mark reads as such; without the
// mark it is Windows-1251.
TEST_F(SharedRoutinesFiles, CursorReadsAUtf8FileByItsByteOrderMark)
{
    write(QStringLiteral("utf8.txt"), "\xEF\xBB\xBFSСыр\r\nSМасло");
    SharedTestCursor utf8(nullptr, files, QStringLiteral("utf8.txt"));
    utf8.First();
    EXPECT_EQ(utf8.readAll(), (QStringList{QStringLiteral("SСыр"), QStringLiteral("SМасло")}));
    write(QStringLiteral("cp1251.txt"), "S\xD1\xFB\xF0");
    SharedTestCursor cp1251(nullptr, files, QStringLiteral("cp1251.txt"));
    cp1251.First();
    EXPECT_EQ(cp1251.readAll(), QStringList{QStringLiteral("SСыр")});
}

// A cursor that goes before its sales were stored gives the file back under
// its own name, unless the register has written a new file there or the
// claim was recorded with a batch; after DeleteAll nothing is left.
TEST_F(SharedRoutinesFiles, AClaimNotStoredGoesBackUnderItsName)
{
    const struct {
        const char *what;
        bool newFile;
        bool recorded;
        bool deleted;
        QStringList left; // "claim" stands for the cursor's claim
    } cases[] = {
        {"dropped", false, false, false, {"s.txt"}},
        {"a new file written meanwhile", true, false, false, {"s.txt", "claim"}},
        {"recorded with a batch", false, true, false, {"claim"}},
        {"stored and deleted", false, false, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : entries())
            QFile::remove(in(f));
        write(QStringLiteral("s.txt"), "S1\r\n");
        QString claim;
        files->claimRecorded = [&](const QString &name) { return c.recorded && name == claim; };
        {
            SharedTestCursor cursor(nullptr, files, QStringLiteral("s.txt"));
            cursor.First();
            claim = cursor.Claim();
            ASSERT_FALSE(claim.isEmpty());
            if (c.newFile)
                write(QStringLiteral("s.txt"), "S2\r\n");
            if (c.deleted)
                cursor.DeleteAll();
        }
        QStringList left;
        for (const QString &f : entries())
            left << (f == claim ? QStringLiteral("claim") : f);
        EXPECT_EQ(left, c.left);
        if (c.left == QStringList{"s.txt"}) {
            QFile back(in(QStringLiteral("s.txt")));
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), "S1\r\n");
        }
    }
    files->claimRecorded = nullptr;
}

TEST_F(SharedRoutinesFiles, ClaimRenamesTheFileAndOnlyOneCursorGetsIt)
{
    write(QStringLiteral("s.txt"), "S1\r\n");
    SharedTestCursor first(nullptr, files, QStringLiteral("s.txt"));
    first.First();
    ASSERT_FALSE(first.Claim().isEmpty());
    EXPECT_TRUE(first.Claim().startsWith(QStringLiteral("s.txt.")));
    EXPECT_EQ(entries(), QStringList{first.Claim()});

    // The register writes a new file meanwhile; a second program's cursor
    // takes that one, never the claim the first holds.
    write(QStringLiteral("s.txt"), "S2\r\n");
    SharedTestCursor second(nullptr, files, QStringLiteral("s.txt"));
    second.First();
    EXPECT_EQ(second.readAll(), QStringList{QStringLiteral("S2")});
    EXPECT_NE(second.Claim(), first.Claim());
    EXPECT_EQ(first.readAll(), QStringList{QStringLiteral("S1")});

    first.DeleteAll();
    second.DeleteAll();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SharedRoutinesFiles, ClaimsLeftBehindAreDeletedWhenRecordedAndReadAgainOtherwise)
{
    // Two passes died holding claims: the older after its commit, the
    // newer before it. The register has written a new file since.
    const QString recorded = QStringLiteral("s.txt.a.claimed");
    const QString unrecorded = QStringLiteral("s.txt.b.claimed");
    write(recorded, "S1\r\n");
    write(unrecorded, "S2\r\n");
    write(QStringLiteral("s.txt"), "S3\r\n");
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[name, age] : {std::pair{recorded, 60}, std::pair{unrecorded, 30}}) {
        QFile f(in(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    QStringList asked;
    files->claimRecorded = [&](const QString &claim) {
        asked.append(claim);
        return claim == recorded;
    };
    SharedTestCursor next(nullptr, files, QStringLiteral("s.txt"));
    next.First();
    EXPECT_EQ(next.readAll(), QStringList{QStringLiteral("S2")});
    EXPECT_EQ(next.Claim(), unrecorded);
    EXPECT_EQ(asked, (QStringList{recorded, unrecorded}));
    next.DeleteAll();
    // The register's newest file waits for the pass after.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("s.txt")});

    // Without a check a claim left behind is read again.
    write(unrecorded, "S2\r\n");
    files->claimRecorded = nullptr;
    SharedTestCursor unchecked(nullptr, files, QStringLiteral("s.txt"));
    unchecked.First();
    EXPECT_EQ(unchecked.readAll(), QStringList{QStringLiteral("S2")});
}

} // namespace
