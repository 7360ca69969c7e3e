// The user's OLAP report files: what is saved reads back byte for byte, a
// damaged or foreign file gets a message naming it, and the file's SQL
// runs only as one read-only SELECT.

#include "tvrx_cs/printforms/CubeReport.h"

#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/print/FormStream.h"
#include "tvrx_cs/printforms/tests/CubeReportGateFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

TCubeReportInit cubeReportSample()
{
    TCubeReportInit r;
    r.CommandText = {QStringLiteral("select DATE_P_POR, SUM_POR, MY_ORG"), QStringLiteral("from SCL_PLAT"),
                     QStringLiteral("where TYPE_POR = 1 -- приход ✓")};
    r.ReportName = QStringLiteral("Платежи по месяцам");
    r.SliceData = QByteArrayLiteral("<slice><rows><field name=\"MY_ORG\"/></rows></slice>");
    return r;
}

QString cubeReportErrorOf(const QByteArray &bytes)
{
    try {
        TCubeReportInit::FromBytes(bytes, QStringLiteral("/data/reports/Мой.cbf"));
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return {};
}

TEST(CubeReportFile, SaveLoadSaveGivesTheSameBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Отчет.cbf"));
    const TCubeReportInit report = cubeReportSample();
    report.SaveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();
    EXPECT_TRUE(first.startsWith(QByteArray("\xFF\x0A\x00TCUBEREPORTINIT\x00\x30\x10", 21)));
    EXPECT_EQ(first.mid(25, 4), QByteArray("TPF0"));

    const TCubeReportInit loaded = TCubeReportInit::LoadFromFile(path);
    EXPECT_EQ(loaded, report);
    loaded.SaveToFile(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);

    // An empty report is a report too.
    EXPECT_EQ(TCubeReportInit::FromBytes(TCubeReportInit().ToBytes(), path), TCubeReportInit());
}

TEST(CubeReportFile, ACutFileAtEveryByteGetsAMessageNamingIt)
{
    const QByteArray bytes = cubeReportSample().ToBytes();
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        const QString message = cubeReportErrorOf(bytes.left(n));
        ASSERT_TRUE(message.contains(QStringLiteral("«Мой.cbf»"))) << n << ": " << message.toStdString();
    }
    EXPECT_TRUE(cubeReportErrorOf(bytes).isEmpty());
    // Bytes after the stream are damage as well.
    EXPECT_TRUE(cubeReportErrorOf(bytes + "x").contains(QStringLiteral("поврежден")));
}

TEST(CubeReportFile, ForeignFilesAreNamed)
{
    mrl::print::FormObject form;
    form.className = "TIDesignForm";
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"a print-form template", mrl::print::writeFormResource(form, "NAKL1.RPT"),
         "Файл «Мой.cbf» не является файлом OLAP отчета"},
        {"another class under the report's header", mrl::print::writeFormResource(form, "TCUBEREPORTINIT"),
         "Файл «Мой.cbf» не является файлом OLAP отчета"},
        {"a text file", QByteArrayLiteral("select 1"), "Файл отчета «Мой.cbf» поврежден"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(cubeReportErrorOf(c.bytes).startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << cubeReportErrorOf(c.bytes).toStdString();
    EXPECT_THROW(TCubeReportInit::LoadFromFile(QStringLiteral("/nonexistent/Нет.cbf")), mrl::Error);
    EXPECT_THROW(cubeReportSample().SaveToFile(QStringLiteral("/nonexistent/Нет.cbf")), mrl::Error);
}

class CubeReportGateTest : public CubeReportGateFixture {};

TEST_P(CubeReportGateTest, OnlyOneReadingSelectRuns)
{
    TCubeReportInit report;
    report.CommandText = {QStringLiteral("select MY_ORG, SUM_POR"), QStringLiteral("from SCL_PLAT order by MY_ORG")};
    const mrl::db::ResultTable rows = OpenCubeReportData(report);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(1, QStringLiteral("SUM_POR")).toDouble(), 250);

    QStringList writing = {QStringLiteral("DELETE FROM SCL_PLAT"), QStringLiteral("SELECT 1; DELETE FROM SCL_PLAT"),
                           QStringLiteral("UPDATE SCL_PLAT SET SUM_POR = 0")};
    if (isPostgres())
        writing << QStringLiteral("WITH d AS (DELETE FROM SCL_PLAT RETURNING *) SELECT * FROM d");
    for (const QString &sql : writing) {
        SCOPED_TRACE(sql.toStdString());
        report.CommandText = sql.split(QLatin1Char('\n'));
        try {
            OpenCubeReportData(report);
            ADD_FAILURE() << "ran";
        } catch (const mrl::Error &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT, SUM_POR FROM SCL_PLAT ORDER BY UNICUM_PLT"), "1 100 | 2 250");
    }
}

MAREL_DB_ENGINES(CubeReportGateTest);

} // namespace
} // namespace tvrx
