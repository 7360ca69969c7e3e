// The list of generated reports: where a stored path points, what a chosen
// file is stored as, the rows by tab and the chooser's rights.

#include "tvrx_cs/printforms/olap/model/GeneratedReports.h"

#include "client/LocalTables.h"
#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Tests the model behind the list of generated reports without any window. Stored paths are
// checked in both directions, from a chosen file to the text kept in the list and back to a full
// path. The row list runs on a local database in a temporary folder, and the rights are worked out
// from a callback and a flag. The tests share no state.
TEST(GeneratedReports, StoredPathsAndTheirFiles)
{
    QTemporaryDir dir;
    const QString reports = dir.filePath("Reports");
    const QString other = dir.filePath("reports"); // differs by case alone
    ASSERT_TRUE(QDir().mkpath(reports) && QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(reports, dir.filePath("link")));
    for (const QString &f : {reports + "/Платежи.cbf", other + "/Платежи.cbf"}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // "Добав": the reports folder's file loses its folder, any other keeps it.
    EXPECT_EQ(StoredReportPath(reports + "/Платежи.cbf", reports), "Платежи.cbf");
    // The link leads to the reports folder, so folders are compared by where they really are, not
    // by the text of the path.
    EXPECT_EQ(StoredReportPath(dir.filePath("link/Платежи.cbf"), reports), "Платежи.cbf");
    EXPECT_EQ(StoredReportPath(other + "/Платежи.cbf", reports), other + "/Платежи.cbf");
    // A reports folder that does not exist matches nothing, and the path stays whole.
    EXPECT_EQ(StoredReportPath(reports + "/Платежи.cbf", dir.filePath("absent")), reports + "/Платежи.cbf");

    const struct {
        const char *stored;
        QString file;
    } cases[] = {
        {"Платежи.cbf", reports + "/Платежи.cbf"},
        {"  Платежи.cbf  ", reports + "/Платежи.cbf"},
        {"/srv/olap/Платежи.cbf", "/srv/olap/Платежи.cbf"},
        {"\\srv\\olap\\Платежи.cbf", "/srv/olap/Платежи.cbf"},
        {"olap\\Платежи.cbf", reports + "/olap/Платежи.cbf"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetReportFilePath(QString::fromUtf8(c.stored), reports), c.file) << c.stored;
}

TEST(GeneratedReports, RowsBelongToTheirTab)
{
    QTemporaryDir dir;
    TGeneratedReportList list(OpenLocalDatabase(dir.path(), QStringLiteral("GeneratedReportsTest")));
    const int olap = list.Add(OlapReportsTab, QStringLiteral("Платежи по месяцам"), QStringLiteral("Платежи по месяцам.cbf"));
    list.Add(FormReportsTab, QStringLiteral("Остатки"), QStringLiteral("ost.rpt"));
    list.Add(OlapReportsTab, QStringLiteral("Очень длинное описание отчета по платежам"), QStringLiteral("/srv/b.cbf"));
    const QList<TGeneratedReport> rows = list.Rows(OlapReportsTab);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].recno, olap);
    EXPECT_EQ(rows[0].path, "Платежи по месяцам.cbf");
    // Character 30 is the blank after "отчета"; it is gone as well, so 29 characters are read
    // back.
    EXPECT_EQ(rows[1].description, "Очень длинное описание отчета"); // the 30 characters the list keeps
    EXPECT_EQ(list.Rows(FormReportsTab).size(), 1);
    EXPECT_TRUE(list.Rows(3).isEmpty());

    // A path the list cannot keep whole is refused, nothing added.
    EXPECT_THROW(list.Add(OlapReportsTab, "x", "/" + QString(150, QLatin1Char('a'))), mrl::Error);
    // A path of blanks alone counts as no path and is refused too.
    EXPECT_THROW(list.Add(OlapReportsTab, "x", "  "), mrl::Error);
    list.Remove(olap);
    // Two rows less the removed one: the refused calls above left nothing behind.
    EXPECT_EQ(list.Rows(OlapReportsTab).size(), 1);
}

TEST(GeneratedReports, RightsOfTheChooser)
{
    // "execsmith" denied takes away all three rights. Changing the list needs both "USTAN_OTCHET"
    // and an enabled menu item, and design hangs on "use_designer".
    const struct {
        QStringList denied;
        bool menuItemEnabled;
        bool open, changeList, design;
    } cases[] = {
        {{}, true, true, true, true},
        {{"execsmith"}, true, false, false, false},
        {{"USTAN_OTCHET"}, true, true, false, true},
        {{}, false, true, false, true},
        {{"use_designer"}, true, true, true, false},
        {{"USTAN_OTCHET", "use_designer"}, true, true, false, false},
    };
    for (const auto &c : cases) {
        const TGeneratedReportRights r =
            GeneratedReportRights([&](const QString &f) { return !c.denied.contains(f); }, c.menuItemEnabled);
        EXPECT_EQ(r.open, c.open) << c.denied.join(',').toStdString();
        EXPECT_EQ(r.changeList, c.changeList) << c.denied.join(',').toStdString();
        EXPECT_EQ(r.design, c.design) << c.denied.join(',').toStdString();
    }
    EXPECT_EQ(GeneratedReportEditAction(OlapReportsTab, true), TGeneratedReportEdit::OlapEditor);
    EXPECT_EQ(GeneratedReportEditAction(FormReportsTab, true), TGeneratedReportEdit::FormDesigner);
    // A tab that is neither of the two known ones has no editor, so the answer is an explanation.
    EXPECT_EQ(GeneratedReportEditAction(5, true), TGeneratedReportEdit::Explain);
    EXPECT_EQ(GeneratedReportEditAction(OlapReportsTab, false), TGeneratedReportEdit::Denied);
}

} // namespace
} // namespace tvrx
