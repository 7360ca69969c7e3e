// The quick-access panel's settings, button texts and layout.

#include "tvrx_cs/shell/model/SpeedPanel.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Each test has its own session and temporary client folder, so it starts without stored settings.
class SpeedPanelSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Config().clientFolder = m_client.path(); }
    // Opened anew at each call, so the checks read through a different object than the one that
    // wrote.
    TSaveConfig section() { return TSaveConfig::Create(DestWorkstation, QStringLiteral("SPEEDPANEL")); }
    TClientSession m_session;
    TCurrentSessionScope m_scope{m_session};
    QTemporaryDir m_client;
};

TEST_F(SpeedPanelSettingsTest, AFreshWorkstationReadsTheDefaultsAndSizesAreClamped)
{
    TSpeedLayout l;
    EXPECT_TRUE(LoadSpeedPanelSettings(section(), l).isEmpty()); // the default set applies
    EXPECT_EQ(l.borderWidth, 3);
    EXPECT_EQ(l.buttonSize, 38);
    EXPECT_EQ(l.perRow, 20);
    EXPECT_FALSE(l.horizontal);
    EXPECT_FALSE(l.glyphOnly);
    EXPECT_EQ(QPoint(l.left, l.top), QPoint(0, 0));

    // Three stored values, then the three expected after loading. The smallest button size depends
    // on the border: 10 becomes 30 at border 4, and 30 becomes 78 at border 10. Border 1 is raised
    // to 2. A row length of 3 falls back to the default 20, while 4 is accepted.
    const struct {
        int border, size, perRow;
        int border2, size2, perRow2;
    } cases[] = {
        {4, 10, 20, 4, 30, 20}, {10, 30, 20, 10, 78, 20}, {1, 38, 3, 2, 38, 20}, {3, 38, 4, 3, 38, 4},
    };
    for (const auto &c : cases) {
        TSaveConfig s = section();
        s.WriteInteger("SPEEDWIDTH", c.border);
        s.WriteInteger("SPEEDHEIGHT", c.size);
        s.WriteInteger("SPEEDMAXROW", c.perRow);
        LoadSpeedPanelSettings(section(), l);
        EXPECT_EQ(l.borderWidth, c.border2) << c.border << " " << c.size;
        EXPECT_EQ(l.buttonSize, c.size2) << c.border << " " << c.size;
        EXPECT_EQ(l.perRow, c.perRow2) << c.perRow;
    }
}

TEST_F(SpeedPanelSettingsTest, SavingWritesTheItemsInOrderAndDropsShow)
{
    TSaveConfig s = section();
    // A marker: it still reads false after the empty save, which shows the section was left alone,
    // and is gone after the real one, so the default true is returned.
    s.WriteBool("SHOW", false);
    TSpeedLayout l;
    l.left = 120;
    l.top = 7;
    l.horizontal = true;
    SaveSpeedPanelSettings(s, {}, l); // an empty panel is not saved
    EXPECT_FALSE(section().ReadBool("SHOW", true));
    SaveSpeedPanelSettings(s, {"N24", "", "N28"}, l);
    EXPECT_TRUE(section().ReadBool("SHOW", true)); // erased with the section
    TSpeedLayout back;
    EXPECT_EQ(LoadSpeedPanelSettings(section(), back), (QStringList{"N24", "N28"})); // a blank name is skipped
    EXPECT_EQ(QPoint(back.left, back.top), QPoint(120, 7));
    EXPECT_TRUE(back.horizontal);
    EXPECT_TRUE(back.glyphOnly);
}

TEST(SpeedPanelTest, ButtonTextsAndPictures)
{
    // The whole caption, in lines of at most 16 characters.
    const struct {
        // Lines break at spaces. "Ввод накладных и" is exactly 16 characters and stays together,
        // while "Реестры складских" would be 17 and is split.
        const char *caption, *text;
    } texts[] = {
        {"&Ввод", "Ввод"},
        {"Ввод накладных и счетов", "Ввод накладных и\nсчетов"},
        {"Отчеты и журнал движения товаров ", "Отчеты и журнал\nдвижения товаров"},
        {"Реестры складских документов", "Реестры\nскладских\nдокументов"},
        {"Переиндексирование", "Переиндексирование"}, // a longer word keeps its line
        {"  Год  ", "Год"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(SpeedButtonText(QString::fromUtf8(t.caption), false), QString::fromUtf8(t.text)) << t.caption;
    // With pictures only, the button has no text. The hint still gives the caption.
    EXPECT_EQ(SpeedButtonText("Год", true), "");
    EXPECT_EQ(SpeedButtonHint("&Ввод"), "Ввод");
    EXPECT_TRUE(HasSpeedPicture("NCloseWinChild")); // by its first 8 characters
    EXPECT_TRUE(HasSpeedPicture("NVvod"));
    EXPECT_FALSE(HasSpeedPicture("N1"));
}

// Positions start at 6, the edge e, and advance by one cell. Button 19 is the last of the first
// column at 6 + 19 * 30 = 576, and button 20 goes back to the top, one cell to the right.
TEST(SpeedPanelTest, ButtonsFillColumnsOrRowsAndTheNextOneStartsAfterPerRow)
{
    TSpeedLayout l; // border 4, bevel 1: e = 6
    l.buttonSize = 30;
    l.perRow = 20;
    const TSpeedGeometry columns = SpeedPanelGeometry(l, 25);
    EXPECT_EQ(columns.buttons[0], QPoint(6, 6));
    EXPECT_EQ(columns.buttons[19], QPoint(6, 6 + 19 * 30));
    EXPECT_EQ(columns.buttons[20], QPoint(36, 6)); // a second column
    // 72, the same as two columns of 30 with an edge of 6 on either side.
    EXPECT_EQ(columns.width, 30 + 4 + 8 + 30);
    EXPECT_EQ(columns.height, 6 + 20 * 30 + 6);

    l.horizontal = true;
    l.perRow = 4;
    const TSpeedGeometry rows = SpeedPanelGeometry(l, 5);
    EXPECT_EQ(rows.buttons[3], QPoint(6 + 90, 6));
    // The fifth button with four in a row opens the second row, at y = 6 + 30.
    EXPECT_EQ(rows.buttons[4], QPoint(6, 36));
    EXPECT_EQ(rows.width, 6 + 4 * 30 + 6);
    EXPECT_EQ(rows.height, 12 + 30 + 30);

    // Buttons wider than high, for their texts.
    l.horizontal = false;
    l.perRow = 2;
    // The given cell replaces buttonSize in both directions: the second button lies 50 lower, the
    // third 80 to the right.
    const TSpeedGeometry cells = SpeedPanelGeometry(l, 3, QSize(80, 50));
    EXPECT_EQ(cells.buttons[1], QPoint(6, 56));
    EXPECT_EQ(cells.buttons[2], QPoint(86, 6));
    EXPECT_EQ(cells.width, 80 + 4 + 8 + 80);
    EXPECT_EQ(cells.height, 6 + 2 * 50 + 6);
}

// The dialog corrects differently from loading: a border of 1 becomes 4 here, not 2, and a size of
// 12 at border 4 becomes 38, not 30. Blanks inside a number are dropped, so " 1 0" is 10.
TEST(SpeedPanelTest, TheDialogsEditsAreCorrectedAndTheSearchFindsALine)
{
    const struct {
        const char *border, *size;
        int border2, size2;
        bool ok;
    } cases[] = {
        {"3", "38", 3, 38, true},   {" 1 0", "30", 10, 78, false}, {"1", "38", 4, 38, false},
        {"x", "x", 4, 38, false},   {"4", "12", 4, 38, false},     {"4", "16", 4, 38, false},
    };
    for (const auto &c : cases) {
        bool borderOk = false, sizeOk = false;
        const int border = CheckBorderWidthText(c.border, borderOk);
        // The size is checked against the corrected border, so the border has to be checked first.
        const int size = CheckButtonSizeText(c.size, QString::number(border), sizeOk);
        EXPECT_EQ(border, c.border2) << c.border;
        EXPECT_EQ(size, c.size2) << c.size;
        EXPECT_EQ(borderOk && sizeOk, c.ok) << c.border << " " << c.size;
    }
    // The search ignores case and blanks around the text and the line, and returns the line's
    // index. An empty text finds nothing and gives -1, like a text that no line has.
    const QStringList lines{"Приходная накладная", " Расходная накладная", "Журнал"};
    EXPECT_EQ(FindSpeedLine(lines, "приход"), 0);
    EXPECT_EQ(FindSpeedLine(lines, " РАСХОД "), 1);
    EXPECT_EQ(FindSpeedLine(lines, ""), -1);
    EXPECT_EQ(FindSpeedLine(lines, "отчёт"), -1);
}

} // namespace
} // namespace tvrx::test
