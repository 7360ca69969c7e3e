// Print-form lists in variraze.ini: what comes back of a saved list, which
// entries print, removal and renumbering, and the prints of a whole list
// with printers that are gone.

#include "tvrx_cs/printforms/model/PrintFormList.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Each test gets a fixture of its own and with it an empty folder, so no list saved by one test is
// seen by another.
class PrintFormListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must come before any list is read or written, since the settings are kept under this
        // folder.
        Config().clientFolder = dir.path();
    }
    static TPrintFormEntry entry(const QString &description, const QString &file, bool allowed = true,
                                 bool invoice = true, int copies = 1, const QString &printer = {})
    {
        TPrintFormEntry e;
        e.description = description;
        e.fileName = file;
        e.allowed = allowed;
        e.data.isDocNakl = invoice;
        e.data.copies = copies;
        e.data.printer = printer;
        // Taken from the copies to spare a parameter: 3 copies give no preview, 2 or 0 give one.
        e.data.preview = copies % 2 == 0;
        return e;
    }
    QTemporaryDir dir;
};

TEST_F(PrintFormListTest, SectionsAndValuesOfAnyTextComeBackAsTheyWere)
{
    // The texts hold what an ini file treats specially: brackets and the equals sign, quotes at
    // the ends or alone, spaces at both ends, and a percent sign, which the escaping itself uses.
    // Each must survive as part of a section name and as a value.
    const struct {
        const char *organisation; // empty: the kind's own section
        const char *description;
        const char *file;
        const char *printer;
    } cases[] = {
        {"", "Торг-12", "/forms/torg12.rpt", ""},
        {"ROM", "ТОРГ-12 \"для склада\"", "/forms/a=b.rpt", "HP [2]"},
        {"ООО \"Ромашка\"", "\"Счёт\"", "/forms/\"q\".rpt", "'Laser'"},
        {"ООО [Лютик]", "a]b", "[x]", "x=y"},
        {"100%]", "  с пробелами  ", "/forms/f.rpt", " p "},
        {"a=b", "=", "=", "="},
        {"'Тест'", "'", "\"", "'\""},
    };
    for (const auto &c : cases) {
        const QString org = QString::fromUtf8(c.organisation);
        const QString section = org.isEmpty() ? EntryPrintListSection(0) : OrgPrintListSection(org, QStringLiteral("Расх"));
        SCOPED_TRACE(section.toStdString());
        // The second entry has the opposite flags and another number of copies, so keys mixed up
        // between the two entries would show.
        const QList<TPrintFormEntry> saved = {
            entry(QString::fromUtf8(c.description), QString::fromUtf8(c.file), true, false, 3, QString::fromUtf8(c.printer)),
            entry(QStringLiteral("вторая"), QStringLiteral("/forms/b.rpt"), false, true, 2)};
        WritePrintFormList(section, saved);
        const QList<TPrintFormEntry> read = ReadPrintFormList(section);
        ASSERT_EQ(read.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(read[i].description, saved[i].description);
            EXPECT_EQ(read[i].fileName, saved[i].fileName);
            EXPECT_EQ(read[i].data.printer, saved[i].data.printer);
            EXPECT_EQ(read[i].allowed, saved[i].allowed);
            EXPECT_EQ(read[i].data.isDocNakl, saved[i].data.isDocNakl);
            EXPECT_EQ(read[i].data.copies, saved[i].data.copies);
            EXPECT_EQ(read[i].data.preview, saved[i].data.preview);
        }
        TSetRptFileData set;
        set.Load(section);
        // Two entries were saved, but this set takes only those that print, and the second is not
        // allowed.
        ASSERT_EQ(set.Count(), 1);
        EXPECT_EQ(set.Item(0).fileName, QString::fromUtf8(c.file));
        EXPECT_EQ(set.Item(0).printer, QString::fromUtf8(c.printer));
    }
    // Organisations that differ only in the escaped characters keep lists of their own.
    EXPECT_NE(OrgPrintListSection(QStringLiteral("A]"), QStringLiteral("Расх")),
              OrgPrintListSection(QStringLiteral("A%5D"), QStringLiteral("Расх")));
    // A plain name is not escaped, so its section can be read in the file as it is.
    EXPECT_EQ(OrgPrintListSection(QStringLiteral("ROM"), QStringLiteral("Расх")), QStringLiteral("ROM\\Расх"));
}

TEST_F(PrintFormListTest, OnlyAllowedEntriesWithAFileAreUsed)
{
    WritePrintFormList(QStringLiteral("Счет"),
                       {entry("a", "/f/a.rpt", true, true), entry("b", "", true, true), entry("c", "/f/c.rpt", false, true),
                        entry("d", "/f/d.rpt", true, false, 0)});
    // Keys above ListCounter are left from a longer list: not read.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("Счет")).WriteString(QStringLiteral("rname5"), QStringLiteral("/f/e.rpt"));
    // Of the four entries b drops out for its empty file name and c because it is not allowed. d
    // stays although it has 0 copies: the number of copies does not decide whether an entry is in
    // the set.
    TSetRptFileData set;
    set.Load(QStringLiteral("Счет"));
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Item(0).fileName, QStringLiteral("/f/a.rpt"));
    EXPECT_EQ(set.Item(1).fileName, QStringLiteral("/f/d.rpt"));
    // The full list still has the entries that do not print, so they can be edited and allowed
    // again.
    EXPECT_EQ(ReadPrintFormList(QStringLiteral("Счет")).size(), 4);
    // Counts entries by kind, not copies: a is an invoice and d is not, so one of each.
    EXPECT_EQ(PrintFormListStatus(set), QStringLiteral("Накл -1; Счф-1 "));

    WritePrintFormList(QStringLiteral("Прих"), {entry("t", "/f/t.rpt", true, false)});
    // The same set is loaded again, and loading replaces its contents: if it added to them, the
    // text would say 1 and 2.
    set.Load(QStringLiteral("Прих"));
    EXPECT_EQ(PrintFormListStatus(set), QStringLiteral("Накл -0; Счф-1 "));

    // A section that does not exist must empty the set too, or the entries of the last list would
    // print for this kind.
    set.Load(QStringLiteral("Сборка")); // never saved
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.NeedPrnSert());
    EXPECT_TRUE(ReadPrintFormList(QStringLiteral("Сборка")).isEmpty());
}

TEST_F(PrintFormListTest, RemovingAnEntryDropsItsKeysAndSavingRenumbers)
{
    const QString section = QStringLiteral("Reestr1");
    WritePrintFormList(section, {entry("1", "/f/1.rpt"), entry("2", "/f/2.rpt"), entry("3", "/f/3.rpt")});
    // Takes the entry's number, which counts from 1, while the list read back counts from 0:
    // number 2 is list[1].
    RemovePrintFormEntryKeys(section, 2);
    QList<TPrintFormEntry> list = ReadPrintFormList(section);
    ASSERT_EQ(list.size(), 3); // the counter stays until saved
    // The counter still says 3, so the entry without keys is read as a blank one with the default
    // description. Dropping it is up to the caller, who removes it and saves.
    EXPECT_EQ(list[1].description, DefaultPrintFormDescription(2));
    EXPECT_TRUE(list[1].fileName.isEmpty());
    list.removeAt(1);
    // Saving numbers the entries anew from 1, so the third one moves to number 2 and no gap is
    // left.
    WritePrintFormList(section, list);
    list = ReadPrintFormList(section);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].fileName, QStringLiteral("/f/3.rpt"));
    EXPECT_EQ(ReadPrintFormFileName(section, 2), QStringLiteral("/f/3.rpt"));
}

TEST_F(PrintFormListTest, AWholeListPrintsEachEntrysCopiesOnItsPrinter)
{
    // The expected text is the trace of the hooks in the order of their calls: a printer's name
    // and a colon when it is selected ("|" for an empty name), then N or S with the file for each
    // print.
    struct Case {
        const char *name;
        bool yes; // the answer about a printer that is gone
        const char *expected;
    };
    const Case cases[] = {
        {"the default printer on Yes", true, "HP:N/a.rpt N/a.rpt |:S/b.rpt "},
        {"skipped on No", false, "HP:N/a.rpt N/a.rpt "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSetRptFileData set;
        TRptFileData a;
        a.fileName = "/a.rpt";
        a.printer = "HP";
        a.copies = 2;
        // On a printer that is there but with 0 copies: it must leave no print in the trace and no
        // second selection of HP.
        TRptFileData none = a;
        none.fileName = "/none.rpt";
        none.copies = 0;
        TRptFileData b;
        b.fileName = "/b.rpt";
        b.printer = "Gone";
        b.isDocNakl = false;
        set.Add(a);
        set.Add(none);
        set.Add(b);
        QString trace;
        int asked = 0;
        TListPrintHooks hooks;
        hooks.installed = [](const QString &p) { return p == "HP"; };
        hooks.defaultPrinter = "PDF";
        // Asked only about a printer that is not installed, so once here, for "Gone". On Yes the
        // printer is selected by an empty name, not as "PDF"; on No the entry is skipped and
        // nothing is selected.
        hooks.askDefaultPrinter = [&](const QString &saved, const QString &fallback) {
            ++asked;
            EXPECT_EQ(saved, QStringLiteral("Gone"));
            EXPECT_EQ(fallback, QStringLiteral("PDF"));
            return c.yes;
        };
        hooks.print = [&](bool invoice, const QString &file, bool) { trace += (invoice ? "N" : "S") + file + " "; };
        hooks.selectPrinter = [&](const QString &p) { trace += (p.isEmpty() ? QStringLiteral("|") : p) + ":"; };
        // Returns the prints made, not the entries: 2 copies of a, and 1 of b when the answer is
        // Yes.
        const int prints = PrintListEntries(set, hooks);
        EXPECT_EQ(trace, QString::fromUtf8(c.expected));
        EXPECT_EQ(prints, c.yes ? 3 : 2);
        EXPECT_EQ(asked, 1);
    }
}

} // namespace
