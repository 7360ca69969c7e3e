// Department receipts through the receipt program: how amounts gather per
// department, how receipts split at the line count and the receipt limit,
// the body line's columns, and a real run of the demo's receipt program.

#include "tvrx_cs/ecr/model/KassaCheck.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::FieldType;

// One input row with its amount in roubles as a double, while TKassaLine holds ten-thousandths of
// a rouble: 12.5 here becomes 125000 there.
struct KassaRow {
    int department;
    double amount;
};

// Builds the open data set that the receipt code reads. Rows keep the order given, which matters
// because departments print in order of first appearance, and each append is posted before the
// next begins.
std::unique_ptr<DataSet> kassaRows(const QList<KassaRow> &rows)
{
    auto data = std::make_unique<DataSet>();
    data->addField(QStringLiteral("DEPARTAMENT"), FieldType::Integer);
    data->addField(QStringLiteral("SUM_PREDM"), FieldType::Float);
    data->open();
    for (const KassaRow &r : rows) {
        data->append();
        data->fieldByName("DEPARTAMENT").setValue(r.department);
        data->fieldByName("SUM_PREDM").setValue(r.amount);
        data->post();
    }
    return data;
}

// A receipt as "department:amount" pairs, amounts in kopecks.
QString receiptText(const QList<TKassaLine> &receipt)
{
    QStringList parts;
    // Integer division by 100 turns ten-thousandths into kopecks, so 125000 shows as 1250.
    // Anything below a kopeck is cut from the text.
    for (const TKassaLine &l : receipt)
        parts << QStringLiteral("%1:%2").arg(l.department).arg(l.amount / 100);
    return parts.join(u' ');
}

// One split to check: the input rows, the three settings that steer it, and the expected receipts
// in the form receiptText writes. An empty list means that nothing may be printed.
struct KassaSplitCase {
    const char *name;
    QList<KassaRow> rows;
    int linesPerCheck;
    bool limit;
    double maxValue;
    QStringList receipts;
};

TEST(KassaCheck, DepartmentsGatherAndSplitIntoReceipts)
{
    // In the limit case the maximum is 100 roubles: department 1 takes 70, department 2 fits only
    // 30 of its 50, and the remaining 20 opens a second receipt, hence "1:7000 2:3000" and
    // "2:2000". The same rows with the limit off stay on one receipt.
    const KassaSplitCase cases[] = {
        {"one department per line, in order of first appearance",
         {{2, 10}, {1, 5}, {2, 2.5}}, 40, true, 4000000, {"2:1250 1:500"}},
        {"lines per receipt", {{1, 1}, {2, 2}, {3, 3}}, 2, true, 4000000, {"1:100 2:200", "3:300"}},
        {"a department spread over receipts at the limit",
         {{1, 70}, {2, 50}}, 40, true, 100, {"1:7000 2:3000", "2:2000"}},
        {"the limit off ignores the maximum", {{1, 70}, {2, 50}}, 40, false, 100, {"1:7000 2:5000"}},
        {"nothing to pay prints nothing", {{1, 0}, {2, -5}}, 40, true, 4000000, {}},
        {"amounts rounded to four decimals before summing",
         {{1, 0.00004}, {1, 0.00004}, {1, 1}}, 40, true, 4000000, {"1:100"}},
        {"no room in a receipt prints nothing rather than looping", {{1, 10}}, 40, true, 0, {}},
        {"no lines per receipt prints nothing rather than looping", {{1, 10}}, 0, true, 4000000, {}},
    };
    for (const KassaSplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto data = kassaRows(c.rows);
        TKassaSettings s;
        s.linesPerCheck = c.linesPerCheck;
        s.limitCheckVal = c.limit;
        s.maxCheckValue = c.maxValue;
        QStringList got;
        // The two steps run as in printing: gather one total per department, then cut the totals
        // into receipts. Zero and negative totals have to be gone by the end, as the case with 0
        // and -5 expects no receipt.
        for (const auto &r : SplitKassaReceipts(s, CollectKassaDepartments(*data, "DEPARTAMENT", "SUM_PREDM")))
            got << receiptText(r);
        EXPECT_EQ(got, c.receipts);
    }
}

// One body line to check. A null key leaves the ini file without format keys, so the line is built
// from the defaults.
struct KassaLineCase {
    const char *name;
    const char *key;
    const char *value;
    int department;
    qint64 amount;
    const char *line;
};

TEST(KassaCheck, BodyLinesFollowTheFormatsAndCutLengths)
{
    // 15005000 ten-thousandths is 1500.50 roubles, printed as 0001500 and 50. 209950 is 20.995
    // roubles and must print 20 and 99: the kopecks are cut, since rounding them up would give 100
    // and overflow a two-digit column.
    const KassaLineCase cases[] = {
        {"defaults", nullptr, nullptr, 3, 15005000, "                  3 0001500 50 001"},
        {"a department wider than its column is cut", nullptr, nullptr, 12, 10000, "                  1 0000001 00 001"},
        {"a fraction of a kopeck never carries into the roubles' column", nullptr, nullptr, 1, 209950,
         "                  1 0000020 99 001"},
        {"goods column from the format", "FmtArtcStr", "%-5s|", 1, 10000, "     | 1 0000001 00 001"},
        {"department right-aligned in a wider column", "FmtDepStr", "%3d", 7, 10000,
         "                    7 0000001 00 001"},
        {"format texts that could read past their value are copied", "FmtArtcStr", "%n%x%s", 1, 10000,
         "%n%x 1 0000001 00 001"},
    };
    for (const KassaLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString ini = dir.filePath("kassa.ini");
        mrl::IniFile file(ini);
        if (c.key)
            file.writeString("KASSA", QLatin1String(c.key), QString::fromUtf8(c.value));
        // The department column is cut to one character by default, as department 12 printing as 1
        // shows. Without the wider cut length, "%3d" would make "  7" and lose the digit.
        if (QLatin1String(c.key ? c.key : "") == QLatin1String("FmtDepStr"))
            file.writeInteger("KASSA", "MaxDepLength", 3);
        // The IniFile above is still in scope here, so the cases with a key need its writes to be
        // visible to another reader at once, before it is destroyed.
        TKassaSettings s = ReadKassaSettings(ini);
        EXPECT_EQ(FormatKassaLine(s, {c.department, c.amount}), QString::fromUtf8(c.line));
    }
}

TEST(KassaCheck, SettingsKeepTheirDefaultsForMissingOrBadKeys)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("kassa.ini");
    {
        mrl::IniFile file(ini);
        // Text that is no number falls back to the default maximum instead of becoming zero, which
        // would stop printing altogether.
        file.writeString("KASSA", "MaxCheckValue", "много");
        file.writeString("KASSA", "FmtRubStr", "000000000000000");
        file.writeString("KASSA", "LinesPerCheck", "5");
    }
    const TKassaSettings s = ReadKassaSettings(ini);
    EXPECT_EQ(s.maxCheckValue, 4000000);
    EXPECT_EQ(s.fmtRub, "0000000000"); // at most ten characters
    EXPECT_EQ(s.linesPerCheck, 5);
    EXPECT_EQ(s.prgFile, "fp_win1.exe");
    // A file that does not exist is no error: the settings come back with their defaults.
    EXPECT_EQ(ReadKassaSettings(dir.filePath("none.ini")).bodyFile, "body.txt");
}

// Runs the real receipt program in a temporary folder of the test's own. The body file and the
// program's log both land there, so the tests judge a run by what is left in the folder.
class KassaProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings.workDir = dir.path();
        settings.prgFile = marel::testing::BuildTreePath(QStringLiteral(MAREL_RECEIPT_PROGRAM));
    }
    QString trace() const
    {
        QFile f(dir.filePath("receipts.log"));
        // A log that cannot be opened reads as empty text, so an empty trace is how the tests see
        // that the program has not run.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    TKassaSettings settings;
};

TEST_F(KassaProgram, EachReceiptRunsTheProgramWithItsBody)
{
    // One line per receipt makes each of the two departments a receipt of its own, so the program
    // has to be started twice and the returned count is 2.
    settings.linesPerCheck = 1;
    auto data = kassaRows({{1, 100}, {2, 20.5}});
    EXPECT_EQ(PrintCheckByDepartments(*data, "DEPARTAMENT", "SUM_PREDM", settings), 2);
    // The log gathers the bodies of successive runs, each closed by a dashed line. It therefore
    // shows the order of the receipts as well as their text.
    EXPECT_EQ(trace(), QStringLiteral("                  1 0000100 00 001\r\n----\r\n"
                                      "                  2 0000020 50 001\r\n----\r\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath("body.txt")));
    // The body left by the first print is still in the folder, so its absence after this second
    // print shows that it was removed.
    settings.dropFile = true;
    PrintCheckByDepartments(*data, "DEPARTAMENT", "SUM_PREDM", settings);
    EXPECT_FALSE(QFile::exists(dir.filePath("body.txt")));
}

TEST_F(KassaProgram, AProgramThatCannotStartSaysSoAndWritesNothing)
{
    auto data = kassaRows({{1, 100}});
    // A full path with no file behind it, a bare name to be searched for, and an empty name. Each
    // must be refused before the body is written, so that no stale receipt stays in the folder.
    for (const QString &program : {dir.filePath("fp_win1.exe"), QStringLiteral("marel-no-such-receipt-program"),
                                   QString()}) {
        SCOPED_TRACE(program.toStdString());
        settings.prgFile = program;
        try {
            PrintCheckByDepartments(*data, "DEPARTAMENT", "SUM_PREDM", settings);
            ADD_FAILURE() << "printed without a program";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith("Не удается запустить программу печати чеков")) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(dir.filePath("body.txt")));
        EXPECT_TRUE(trace().isEmpty());
    }
}

TEST_F(KassaProgram, ABodyOutsideTheFolderAndAProgramThatHangs)
{
    auto data = kassaRows({{1, 100}, {2, 20.5}});
    // A step up to the parent, an absolute path and a blank name are all refused before the
    // program starts, which the empty trace confirms.
    for (const char *body : {"../body.txt", "/tmp/body.txt", " "}) {
        SCOPED_TRACE(body);
        settings.bodyFile = QString::fromUtf8(body);
        try {
            PrintCheckByDepartments(*data, "DEPARTAMENT", "SUM_PREDM", settings);
            ADD_FAILURE() << "wrote a body outside its folder";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith("Файл чека ")) << e.message().toStdString();
        }
        EXPECT_TRUE(trace().isEmpty());
    }
    // The first run ends, the second never does: stopped and reported with
    // the receipt already printed.
    settings.bodyFile = QStringLiteral("body.txt");
    settings.linesPerCheck = 1;
    // A limit of one second keeps the test short; the same number is expected in the message
    // below.
    settings.programSeconds = 1;
    const QString program = dir.filePath("hangs.sh");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The first run leaves the file "done" in its current directory and the second finds it and
    // sleeps. With exec the sleep replaces the shell, so stopping the started process ends the
    // sleep too and leaves no child behind.
    script.write("#!/bin/sh\nif [ -f done ]; then exec sleep 30; fi\ntouch done\n");
    // The text is buffered until the file is closed, and Linux refuses to execute a file that is
    // still open for writing.
    script.close();
    // A newly created file is not executable, and without this the case would end in the message
    // for a program that cannot start.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.prgFile = program;
    try {
        PrintCheckByDepartments(*data, "DEPARTAMENT", "SUM_PREDM", settings);
        ADD_FAILURE() << "no report of the program that hangs";
    } catch (const mrl::Error &e) {
        // The message counts receipts from one: number 2 of 2 failed and 1 was printed, which
        // tells the user what must not be printed again.
        EXPECT_EQ(e.message(), "Программа печати чеков \"" + program +
                                   "\" не завершилась за 1 с и остановлена. Чек 2 из 2 не напечатан; напечатаны: 1");
    }
}

} // namespace
