// The ABC analysis window on the demo company: the goods ranked and split
// into groups whose bounds follow from the cumulative shares of the
// exported list (read back through LibreOffice's CSV), the printed grid's
// golden, the bounds' refusal and the buyers' window beside the goods'.

#include "tvrx_cs/reports/sales/AbcAnalysisWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "platform/office/testing/OutsideReader.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

namespace tvrx::test {

namespace {

// The rows of a CSV that LibreOffice wrote, split by commas outside quotes.
QList<QStringList> abcCsvRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (const QChar c : line.trimmed()) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted) {
                cells << cell;
                cell.clear();
            } else
                cell += c;
        }
        cells << cell;
        rows << cells;
    }
    return rows;
}

int abcDataRows(mrl::data::DataSet &t)
{
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        n += t.fieldByName(QStringLiteral("recno")).isNull() ? 0 : 1;
    return n;
}

} // namespace

TEST_P(ReportWindowsTest, AbcGroupsFollowTheCumulativeSharesOfTheExportedList)
{
    setPeriod(QDate(2026, 1, 1), QDate(2026, 12, 17));
    auto w = open<TFrmRptAbcTovar>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    const int a = w->boundA()->value(), b = w->boundB()->value();
    // "Все": the ranked list, exported and read back as CSV.
    w->tabs()->setCurrentIndex(3);
    const QString xlsx = m_folder.filePath(QStringLiteral("abc.xlsx"));
    WriteDataSetWorkbook(xlsx, w->windowTitle(), {}, ExportSource(w->table()), false);
    const QString csv = mrl::officetest::officeConvert(xlsx, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                                       m_folder.path(), m_folder.filePath(QStringLiteral("lo")));
    if (csv.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QList<QStringList> rows = abcCsvRows(csv);
    ASSERT_FALSE(rows.isEmpty());
    rows.removeFirst(); // the captions
    if (qEnvironmentVariableIsSet("MAREL_ABC_DUMP"))
        for (const QStringList &r : rows)
            qInfo("%s", qPrintable(r.join(QLatin1Char('|'))));
    int expected[3] = {};
    int group = 0;
    double cumulative = 0;
    for (const QStringList &r : rows) {
        // The markup column is hidden and not exported: the share is last.
        ASSERT_EQ(r.size(), 5);
        const double sum = r[3].toDouble(), share = r.last().toDouble();
        if (sum > 0)
            cumulative += share;
        if (group == 0 && cumulative > a && expected[0] > 0)
            group = 1;
        if (group == 1 && cumulative > a + b && expected[1] > 0)
            group = 2;
        ++expected[group];
    }
    for (int g = 0; g < 3; ++g) {
        w->tabs()->setCurrentIndex(g);
        EXPECT_EQ(abcDataRows(w->table()), expected[g]) << "group " << g;
        EXPECT_GT(expected[g], 0) << "the demo fills every group; group " << g;
    }
    // Each group closes with its total row.
    w->tabs()->setCurrentIndex(0);
    w->table().last();
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("name_tovar")).asString(), QStringLiteral("Итого %"));
    EXPECT_TRUE(w->statusText().startsWith(QStringLiteral("Тек.-")));
    shot(*w, "abc-analysis");
    expectGoldenAndWorkbook(*w, "abc_goods");
}

TEST_P(ReportWindowsTest, AbcBoundsOfAHundredAreRefusedAndTheBuyersWindowStandsApart)
{
    auto goods = open<TFrmRptAbcTovar>();
    goods->boundB()->setValue(30);
    EXPECT_EQ(goods->boundB()->value(), 20);
    EXPECT_TRUE(messages.contains(QStringLiteral("Обший процент равен 100!"))) << messages.join(" | ").toStdString();
    messages.clear();
    goods->measureButton(TAbcMeasure::Markup)->setChecked(true);
    goods->QRefresh();
    EXPECT_TRUE(goods->table().fieldByName(QStringLiteral("Prcnt_sum")).isVisible());
    auto buyers = open<TFrmRptAbcUser>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(buyers->table().fieldByName(QStringLiteral("name_predm")).displayLabel(), QStringLiteral("Кратко"));
    EXPECT_GT(abcDataRows(buyers->table()), 0);
    // The buyers are the demo's partners; each listed one has a name.
    for (buyers->table().first(); !buyers->table().eof(); buyers->table().next())
        if (!buyers->table().fieldByName(QStringLiteral("recno")).isNull()) {
            EXPECT_FALSE(buyers->table().fieldByName(QStringLiteral("name_tovar")).asString().isEmpty())
                << buyers->table().fieldByName(QStringLiteral("name_predm")).asString().toStdString();
        }
}

MAREL_DB_ENGINES(ReportWindowsTest);

} // namespace tvrx::test
