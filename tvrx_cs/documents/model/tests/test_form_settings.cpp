// The page settings of "Форма накладной" and "Настройка сохранения": the
// save mode as a position in each page's own list, the print-form choice
// kept negative for a report file, and the user sort taken only when it
// names fields of the lines table.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/FormSettings.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

#include "client/ConfigType.h"
#include "client/LocalTables.h"
#include "platform/db/Catalogue.h"
#include "client/SaveConfig.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// A position has meaning only within its page's list, so Read and Apply must get the same page.
// The bill's list has positions 0 to 3: a stored 4 finds nothing there, reads as the first entry
// and is written back as -1. On page 2 the 4 lands on an empty entry and still comes back as 4.
TEST(SaveBehaviour, TheModeIsAPositionInThePagesOwnList)
{
    TDocEntryModel entry;
    entry.doc.open();
    // The same stored number on every page, and what it means there; the
    // bill's list has no such position and asks.
    const struct {
        int page;
        const char *mode;
        int count;
    } cases[] = {{0, "Переместить на другой склад моей организации", 9},
                 {1, "Запрашивать", 4},
                 {2, "", 6},
                 {3, "Сохранить с заполнением расходной накладной", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const QStringList list = SaveModeList(c.page, false);
        EXPECT_EQ(list.size(), c.count);
        EXPECT_EQ(list.first(), QStringLiteral("Запрашивать"));
        EXPECT_EQ(list.last(), QString()) << "every list ends with an empty entry";
        EXPECT_FALSE(list.contains(QStringLiteral("Сохранить без расчета учетных цен")));
        entry.settings.setPageValue("SMD", c.page, 4);
        const TSaveBehaviour b = ReadSaveBehaviour(entry, c.page);
        EXPECT_EQ(list.at(b.modePosition), QString::fromUtf8(c.mode));
        ApplySaveBehaviour(entry, c.page, b);
        EXPECT_EQ(entry.settings.pageInt("SMD", c.page), c.page == PageBill ? -1 : 4);
    }
    EXPECT_EQ(SaveModeList(PageBill, true).size(), 6) << "the two free-stock modes with RazbNUSch";
    TSaveBehaviour ask;
    // A default TSaveBehaviour means asking, and applying it replaces whatever mode the page had.
    ApplySaveBehaviour(entry, PageIncoming, ask);
    EXPECT_EQ(entry.settings.pageInt("SMD", PageIncoming), -1);
}

// One stored number holds two facts: the sign tells that a report file is used and the magnitude
// keeps the built-in form, so -2 reads back as outsideForm with form 2. The path and name of the
// file are kept apart, in the workstation settings under ReportDoc.
TEST(FormSettings, AReportFileFormIsKeptNegativeWithItsChoice)
{
    QTemporaryDir dir;
    const QString kept = Config().clientFolder;
    // Config() outlives this test, so its folder is pointed at a temporary one and put back in the
    // last line. The checks in between are EXPECT, which carry on after a failure and so reach
    // that line.
    Config().clientFolder = dir.path();
    TDocEntryModel entry;
    entry.doc.open();
    TFormSettings s = ReadFormSettings(entry, PageBill);
    EXPECT_FALSE(s.outsideForm);
    s.outsideForm = true;
    s.builtInForm = 2;
    s.reportPath = "bills/schet.rpt";
    s.reportName = "Счет с печатью";
    s.copies = 3;
    s.multiBreak = 0;
    s.multiSchool = true;
    ApplyFormSettings(entry, PageBill, s, false);
    EXPECT_EQ(entry.settings.pageInt("FormaPrint", PageBill), -2);
    EXPECT_FALSE(entry.settings.pageBool("MultiSchool", PageBill)) << "only while documents are split";
    const TSaveConfig report = TSaveConfig::Create(DestWorkstation, "ReportDoc");
    // The 3 in Path3 and Name3 matches PageReportType(PageBill); it isn't the page number.
    EXPECT_EQ(report.ReadString("Path3", {}), QStringLiteral("bills/schet.rpt"));
    EXPECT_EQ(report.ReadString("Name3", {}), QStringLiteral("Счет с печатью"));
    const TFormSettings back = ReadFormSettings(entry, PageBill);
    EXPECT_TRUE(back.outsideForm);
    EXPECT_EQ(back.builtInForm, 2);
    EXPECT_EQ(back.copies, 3);
    // Only the print choice with FrmVvodOnlyPrn denied.
    s.showArt = false;
    s.copies = 1;
    // The last argument narrows what is written: copies goes through as part of the print choice,
    // while showArt = false is left out and the stored Show_Art stays true.
    ApplyFormSettings(entry, PageBill, s, true);
    EXPECT_TRUE(entry.settings.pageBool("Show_Art", PageBill));
    EXPECT_EQ(entry.settings.pageInt("NPrnCopies", PageBill), 1);
    Config().clientFolder = kept;
}

// The order is judged piece by piece between commas, and an accepted one comes back in upper case.
// For a refused one, bad gets the offending piece alone: (SELECT 1) without the valid NAME_PREDM
// before it. The text with the semicolon has no comma, so it is refused whole. An empty order is
// refused too, with bad left empty.
TEST(FormSettings, TheUserSortNamesFieldsOfTheLines)
{
    TDocEntryModel entry;
    entry.doc.open();
    // A reference into entry, so entry must stay alive while the cases run.
    const mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    const struct {
        const char *order;
        const char *checked; // nullptr: refused
        const char *bad;
    } cases[] = {
        {"NAME_PREDM", "NAME_PREDM", ""},
        {"name_predm desc, KOLC_PREDM", "NAME_PREDM DESC, KOLC_PREDM", ""},
        {"NAME_PREDM; DROP TABLE SCL_NAKL", nullptr, "NAME_PREDM; DROP TABLE SCL_NAKL"},
        {"NO_SUCH_FIELD", nullptr, "NO_SUCH_FIELD"},
        {"NAME_PREDM, (SELECT 1)", nullptr, "(SELECT 1)"},
        {"", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        QString bad;
        const std::optional<QString> checked = CheckedSortOrder(QString::fromUtf8(c.order), lines, &bad);
        if (c.checked) {
            ASSERT_TRUE(checked.has_value());
            EXPECT_EQ(*checked, QString::fromUtf8(c.checked));
        } else {
            EXPECT_FALSE(checked.has_value());
            EXPECT_EQ(bad, QString::fromUtf8(c.bad));
        }
    }
}

TEST(FormSettings, EachPageHasItsCaptionReportTypeAndForms)
{
    EXPECT_EQ(FormSettingsCaption(PageIncoming), QStringLiteral("Настройки приходной накладной"));
    // Report types have a numbering of their own, apart from the page numbers; page 7 falls under
    // type 4.
    EXPECT_EQ(PageReportType(PageOutgoing), 2);
    EXPECT_EQ(PageReportType(PageBill), 3);
    EXPECT_EQ(PageReportType(PageIncoming), 1);
    EXPECT_EQ(PageReportType(7), 4);
    EXPECT_EQ(BuiltInFormList(PageBill).size(), 4);
    EXPECT_EQ(BuiltInFormList(PageAssembly).last(), QStringLiteral(" 6.Tоварная накладная (ТОРГ-12)"));
}

// The first read creates REP_TBL and returns nothing. The two ASSERT checks around it show that
// the read made the table, not OpenLocalDatabase.
TEST(OutsideForms, TheLocalReportListIsMadeEmptyWhenMissing)
{
    QTemporaryDir dir;
    mrl::db::Database local = OpenLocalDatabase(dir.path(), QStringLiteral("OutsideFormsTest"));
    ASSERT_FALSE(local.catalogue().tableExists("REP_TBL"));
    EXPECT_TRUE(ReadOutsideForms(local, 2).isEmpty());
    ASSERT_TRUE(local.catalogue().tableExists("REP_TBL"));
    // The row of type 6 must be filtered out. The two rows of type 2 go in against alphabetical
    // order, so the checks by index expect them back in the order of insertion.
    for (const auto &[type, name] : {std::pair{2, "Счет-фактура с печатью"}, std::pair{6, "Приходный ордер"},
                                     std::pair{2, "Счет-фактура 2026"}})
        local.exec("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (:t, :d, :p)",
                   {{"t", type}, {"d", QString::fromUtf8(name)}, {"p", QString::fromUtf8(name) + ".rpt"}});
    const QList<TOutsideForm> forms = ReadOutsideForms(local, 2);
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms[0].description, QStringLiteral("Счет-фактура с печатью"));
    EXPECT_EQ(forms[1].path, QStringLiteral("Счет-фактура 2026.rpt"));
    // Called while the temporary folder still exists, as dir is destroyed only at the end of the
    // scope.
    local.remove();
}

} // namespace
