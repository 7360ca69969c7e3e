// The line commands as tables: the buttons' rules, the context menu taking
// their states, the prices menu by page and rights, and items without a
// handler never offered.

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/LineCommands.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

// Puts an empty callback under the name of each entry in the three tables. A state that comes out
// hidden or disabled in a test using this set is then due to the rules and not to a command
// without a handler.
TLineCommandHandlers allHandlers()
{
    TLineCommandHandlers h;
    for (const auto table : {LineButtonDefs(), ContextMenuDefs(), PricesMenuDefs()})
        for (const TLineCommandDef &d : table)
            h.set(QString::fromLatin1(d.name), [] {});
    return h;
}

TEST(LineCommandsTest, NamesAreUniqueAndMenuTwinsAreButtons)
{
    // One set spans all three tables on purpose. Handlers and states are looked up by name alone,
    // so the same name in two tables would make one registration serve two commands.
    QSet<QString> names;
    for (const auto table : {LineButtonDefs(), ContextMenuDefs(), PricesMenuDefs()})
        for (const TLineCommandDef &d : table) {
            EXPECT_FALSE(names.contains(QString::fromLatin1(d.name))) << d.name;
            names.insert(QString::fromLatin1(d.name));
        }
    for (const TLineCommandDef &d : ContextMenuDefs()) {
        const QString twin = QString::fromLatin1(d.twin);
        // An empty twin, or one that names no command in the tables, is passed over. A twin that
        // is found has to be a button, because a menu item takes its state from the button states
        // handed to the menu.
        if (twin.isEmpty() || !FindLineCommand(twin))
            continue;
        EXPECT_EQ(FindLineCommand(twin)->place, TLineCommandPlace::Button) << d.name;
    }
    EXPECT_STREQ(FindLineCommand("N34")->caption, "Замена цен для всех товаров");
    EXPECT_STREQ(FindLineCommand("N40")->shortcut, "Shift+F8");
    EXPECT_EQ(FindLineCommand("nothing"), nullptr);
}

TEST(LineCommandsTest, ButtonsByLinesAndRights)
{
    // The inputs are positional: lines present, price correction allowed, ZM_CEN, CorrHeadNkl
    // denied, grids enabled, and a number that is 0 for a new document. Price needs both rights,
    // prices only the correction right. The header is closed only when the denial, enabled grids
    // and a nonzero number come together.
    const struct {
        const char *what;
        TLineButtonsInput in;
        bool change, price, prices, header;
    } cases[] = {
        {"no lines", {false, true, true, false, true, 0}, false, false, false, true},
        {"lines, all rights", {true, true, true, false, true, 0}, true, true, true, true},
        {"no ZM_CEN", {true, true, false, false, true, 0}, true, false, true, true},
        {"no price correction", {true, false, true, false, true, 0}, true, false, false, true},
        {"saved document, CorrHeadNkl denied", {true, true, true, true, true, 5}, true, true, true, false},
        {"new document, CorrHeadNkl denied", {true, true, true, true, true, 0}, true, true, true, true},
        {"grids disabled", {true, true, true, true, false, 5}, true, true, true, true},
    };
    const TLineCommandHandlers h = allHandlers();
    for (const auto &c : cases) {
        const TCommandStates s = EnableLineButtons(c.in, h);
        EXPECT_EQ(s["BitBtnChange"].enabled, c.change) << c.what;
        EXPECT_EQ(s["BitBtnSort"].enabled, c.change) << c.what;
        EXPECT_EQ(s["BitBtnPrice"].enabled, c.price) << c.what;
        EXPECT_EQ(s["BitBtnDopPr"].enabled, c.prices) << c.what;
        EXPECT_EQ(s["Header"].enabled, c.header) << c.what;

        TContextMenuInput menu;
        menu.buttons = s;
        // The menu has its own rule about the number of lines, so two are given where the buttons
        // are enabled. With a single line NSort would be disabled although BitBtnSort is not.
        menu.lineCount = c.in.enable ? 2 : 0;
        const TCommandStates m = PopupMenu2Popup(menu, h);
        // Each menu item is compared with the expectation of its button: N34 with BitBtnPrice, N23
        // with BitBtnDopPr, NSort with BitBtnSort and NSprOrg with Header.
        EXPECT_EQ(m["N34"].enabled, c.price) << c.what;
        EXPECT_EQ(m["N23"].enabled, c.prices) << c.what;
        EXPECT_EQ(m["NSort"].enabled, c.change) << c.what;
        EXPECT_EQ(m["NSprOrg"].enabled, c.header) << c.what;
    }
}

TEST(LineCommandsTest, ContextMenuWithoutHandlersAndRestricted)
{
    TLineCommandHandlers h;
    h.set("N34", [] {});
    h.set("NParty", [] {});
    h.set("N7", [] {});
    TContextMenuInput in;
    // The buttons are worked out with the same short handler set as the menu, so both stages see
    // the same three commands as available.
    in.buttons = EnableLineButtons({true, true, true, false, true, 0}, h);
    in.lineCount = 1;
    in.batchesEnabled = false;
    TCommandStates m = PopupMenu2Popup(in, h);
    EXPECT_TRUE(m["N34"].visible);
    EXPECT_FALSE(m["N18"].visible) << "a command not built here is not offered";
    EXPECT_TRUE(m["N5"].visible) << "Cancel only closes the menu";
    EXPECT_FALSE(m["NSort"].enabled) << "one line";
    // NParty has a handler here, so what disables it is batchesEnabled being false.
    EXPECT_FALSE(m["NParty"].enabled);
    EXPECT_FALSE(m["NVnuOp"].visible);

    in.restricted = true;
    m = PopupMenu2Popup(in, h);
    EXPECT_TRUE(m["N7"].visible);
    // N34 and NParty have handlers and N34 was visible a moment ago. The restriction is therefore
    // a further condition on top of the handler check, and N7 is a command that passes it.
    EXPECT_FALSE(m["N34"].visible);
    EXPECT_FALSE(m["NParty"].visible);
}

TEST(LineCommandsTest, PricesMenuByPage)
{
    const TLineCommandHandlers h = allHandlers();
    const struct {
        const char *what;
        TPricesMenuInput in;
        // Visibility and enabling of NSkidRS are separate results. A denied right hides it but
        // leaves it enabled, while the receipt shows it disabled. The right that counts depends on
        // the page: CalcSkidR for the invoice, CalcSkidS for the bill.
        bool skidVisible, skidEnabled, ucSpr, sbrSum, showSkid;
    } cases[] = {
        {"invoice", {.page = PageOutgoing, .markupCorrectionAllowed = true}, true, true, false, false, false},
        {"invoice without CalcSkidR", {.page = PageOutgoing, .calcSkidRDenied = true}, false, true, false, false, false},
        {"bill without CalcSkidS", {.page = PageBill, .calcSkidSDenied = true}, false, true, false, false, false},
        {"receipt", {.page = PageIncoming, .markupCorrectionAllowed = true}, true, false, true, false, false},
        {"assembly, positive line",
         {.page = PageAssembly, .markupCorrectionAllowed = true, .showSkid = 1, .assemblyLinePositive = true},
         true, false, false, true, true},
    };
    for (const auto &c : cases) {
        const TCommandStates s = PopupMenuPricesPopup(c.in, h);
        EXPECT_EQ(s["NSkidRS"].visible, c.skidVisible) << c.what;
        EXPECT_EQ(s["NSkidRS"].enabled, c.skidEnabled) << c.what;
        EXPECT_EQ(s["NUCSpr"].visible, c.ucSpr) << c.what;
        EXPECT_EQ(s["NSbrSum0"].visible, c.sbrSum) << c.what;
        EXPECT_EQ(s["NShowSkid"].visible, c.showSkid) << c.what;
        EXPECT_TRUE(s["N40"].visible) << c.what;
    }
    TPricesMenuInput in{.page = PageOutgoing};
    // All handlers are registered and the page is one that offers the command, so the disabled
    // items below come from the input. With discountsUpToDate set, NSkidRS comes out ticked.
    in.discountsUpToDate = true;
    TCommandStates s = PopupMenuPricesPopup(in, h);
    EXPECT_FALSE(s["NNac2Pr"].enabled);
    EXPECT_FALSE(s["NUchAll"].enabled);
    EXPECT_TRUE(s["NSkidRS"].checked);
    EXPECT_FALSE(s["NDelDopRash"].enabled);
}

} // namespace
