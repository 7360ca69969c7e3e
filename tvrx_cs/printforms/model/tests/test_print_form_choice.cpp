// The built-in form of a document kind and number, and the page settings
// that go onto a report.

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include <gtest/gtest.h>

namespace {

using tvrx::ChoosePrintForm;
using tvrx::PrintFormChoice;

TEST(PrintFormChoice, KindIndexAndRoubleFlagGiveTheFormOrAMessage)
{
    // The last column serves both outcomes, and the source tells which one it is.
    struct Case {
        int kind, index;
        bool rouble;
        PrintFormChoice::Source source;
        const char *name; // or the message
    };
    // A false rouble flag picks the currency variant where there is one (NAKL1_V, chet3_v). NAKL6
    // and plat_new come back under their plain names, and chet4 with the flag off gives a message.
    // Whether index 0 is valid depends on the kind: it is for kind 1 and not for kind 0. An
    // unknown kind has a message without the index.
    const Case cases[] = {
        {0, 1, true, PrintFormChoice::Resource, "NAKL1"},
        {0, 1, false, PrintFormChoice::Resource, "NAKL1_V"},
        {0, 6, true, PrintFormChoice::Resource, "NAKL6"},
        {0, 6, false, PrintFormChoice::Resource, "NAKL6"},
        {0, 7, true, PrintFormChoice::None, "Нет печатной формы 7 для вида документа 0"},
        {0, 8, true, PrintFormChoice::None, "Нет печатной формы 8 для вида документа 0"},
        {0, 0, true, PrintFormChoice::None, "Нет печатной формы 0 для вида документа 0"},
        {1, 0, true, PrintFormChoice::Resource, "prih_ord"},
        {1, 2, true, PrintFormChoice::None, "Нет печатной формы 2 для вида документа 1"},
        {1, 3, false, PrintFormChoice::Resource, "plat_new"},
        {1, 5, true, PrintFormChoice::None, "Нет печатной формы 5 для вида документа 1"},
        {2, 4, true, PrintFormChoice::Resource, "chet4"},
        {2, 4, false, PrintFormChoice::None, "Нет печатной формы 4 для вида документа 2"},
        {2, 3, false, PrintFormChoice::Resource, "chet3_v"},
        {3, 1, true, PrintFormChoice::None, "Нет печатных форм для вида документа 3"},
        {7, -1, true, PrintFormChoice::File, "/forms/my.rpt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.index << " " << c.rouble);
        // The file path is passed in each case but returned for index -1 alone, where even the
        // unknown kind 7 does not matter. So a path left over from an earlier choice cannot
        // displace a built-in form.
        const PrintFormChoice choice = ChoosePrintForm(c.kind, c.index, c.rouble, QStringLiteral("/forms/my.rpt"));
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(c.source == PrintFormChoice::None ? choice.message : choice.name, QString::fromUtf8(c.name));
    }
}

TEST(PrintFormChoice, PageSettingsOfTheWorkstation)
{
    struct Case {
        bool portrait;
        int size;
        bool templateLandscape;
        bool keepPaper, landscape;
        int paper;
    };
    // Landscape comes from either side: the printer not being portrait (second case) or the
    // template being landscape (fifth). Sizes 7 and -1 are outside the list of papers, so the
    // report keeps its own paper and the index is 0; size 0 is a real choice and must not be taken
    // for "none".
    const Case cases[] = {
        {true, 0, false, false, false, 0},  {false, 4, false, false, true, 4}, {true, 7, false, true, false, 0},
        {true, -1, false, true, false, 0},  {true, 3, true, false, true, 3},   {true, 5, false, false, false, 5},
    };
    tvrx::TCommonSettings common;
    common.LeftMargin = 20;
    // A large value on purpose: it has to come through as it is, not cut to some limit.
    common.BottomMargin = 150;
    for (const Case &c : cases) {
        // New for each case, so no setting carries over; the margins are the same for all and are
        // set once.
        tvrx::TPrinterSettings printer;
        printer.Printer_Portret = c.portrait;
        printer.Printer_SIZE = c.size;
        const tvrx::ReportPageSettings s = tvrx::PageSettingsFor(printer, common, c.templateLandscape);
        EXPECT_EQ(s.keepPaper, c.keepPaper) << c.size;
        EXPECT_EQ(s.landscape, c.landscape) << c.size;
        EXPECT_EQ(s.paperIndex, c.paper) << c.size;
        EXPECT_EQ(s.leftMm, 20);
        EXPECT_EQ(s.bottomMm, 150);
    }
}

} // namespace
