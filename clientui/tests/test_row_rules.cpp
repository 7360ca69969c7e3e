// Colouring rules: Windows colour values, the order in which rules of every
// user and of the user, row and cell rules win, the per-record results of
// one paint pass, and a failing condition reported once with its rule off.

#include "clientui/MessageDlg.h"
#include "clientui/RowRules.h"
#include "clientui/RowRulesEditor.h"

#include "client/ConfigType.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Follows colouring rules from their stored form to the painted cell. Colour numbers are checked
// alone first; the fixture then writes rules into SCL_DRAW, and TGridRowRules applies them to a
// three-row grid without a real paint event. The loaded rules and the message handlers are shared
// state, so the fixture clears or replaces them around each test. The last test goes the other
// way, from the editor form back to the table.
TEST(RowRuleColours, WindowsValuesMapToColoursAndPaletteRoles)
{
    // Each role gets its own colour, so a value mapped to the wrong role cannot pass by chance.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Highlight, QColor(4, 5, 6));
    palette.setColor(QPalette::HighlightedText, QColor(7, 8, 9));
    palette.setColor(QPalette::WindowText, QColor(10, 11, 12));
    // Negative values are -16777216 plus a system colour index: -16777211 is index 5, the window
    // background. Other values hold blue in the high byte, so 0x123456 is red 0x56, green 0x34,
    // blue 0x12. An empty colour means the value is valid but sets nothing.
    struct Case {
        qint64 value;
        std::optional<QColor> colour;
    } cases[] = {
        {-16777211, QColor(1, 2, 3)}, // clWindow
        {-16777203, QColor(4, 5, 6)}, // clHighlight
        {-16777202, QColor(7, 8, 9)}, // clHighlightText
        {-16777209, QColor(10, 11, 12)}, // clMenuText
        {clDefault, std::nullopt},
        {clNone, std::nullopt},
        {0x0000FF, QColor(255, 0, 0)}, // clRed: BGR
        {0xFF0000, QColor(0, 0, 255)}, // clBlue
        {0x008000, QColor(0, 128, 0)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
        {0, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(IsWindowsColour(c.value));
        EXPECT_EQ(WindowsColour(c.value, palette), c.colour);
    }
    // The edges of the ranges: one past 24 bits, one below the first system colour, and index 31,
    // which is past the last one.
    for (qint64 bad : {qint64(0x1000000), qint64(-16777217), qint64(-16777216 + 31), qint64(0x20000001), qint64(-1)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsWindowsColour(bad));
        EXPECT_THROW(WindowsColour(bad, palette), mrl::Error);
    }
    EXPECT_EQ(WindowsColourValue(QColor(0x56, 0x34, 0x12)), 0x123456);
}

class RowRulesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return before touching
        // the database.
        if (IsSkipped())
            return;
        m_savedUser = Config().userName;
        m_savedBase = Config().databaseName;
        Config().userName = QStringLiteral("kassir");
        Config().databaseName = db().name();
        // Loaded rules outlive a grid, so those of an earlier test are dropped once the user and
        // database names are set.
        ForgetGridRules();
        // Message boxes and notices both go into shown, so a test can check that nothing was
        // reported by either way.
        m_responder = SetMessageResponder([this](const TMessageRequest &r) {
            shown << r.text;
            return QMessageBox::Ok;
        });
        m_sink = SetUserViewNoticeSink([this](const QString &message) { shown << message; });
        goods.addField("COD_ARTIC", mrl::data::FieldType::String, 20).setDisplayLabel("Код");
        goods.addField("KON_KOLCH", mrl::data::FieldType::Float).setDisplayLabel("Остаток");
        goods.addField("MIN_TVRZAP", mrl::data::FieldType::Float);
        goods.open();
        // Quantity and minimum: row 0 is below (5 < 10), row 1 above (20), and row 2 equal (0 and
        // 0), which is not below.
        const double rows[][2] = {{5, 10}, {20, 10}, {0, 0}};
        for (int i = 0; i < 3; ++i) {
            goods.append();
            goods.fieldByName("COD_ARTIC").setValue(QStringLiteral("A%1").arg(i));
            goods.fieldByName("KON_KOLCH").setValue(rows[i][0]);
            goods.fieldByName("MIN_TVRZAP").setValue(rows[i][1]);
            goods.post();
        }
        grid.setDataSet(&goods);
    }
    void TearDown() override
    {
        // Both handlers capture this fixture and must be replaced before it is destroyed.
        SetMessageResponder(m_responder);
        SetUserViewNoticeSink(m_sink);
        ForgetGridRules();
        Config().userName = m_savedUser;
        Config().databaseName = m_savedBase;
        CompanyDbTest::TearDown();
    }

    // A rule row; colours as Windows values, -1 for NULL.
    void addRule(const QString &user, const QString &descr, int nn, const QString &field, const QString &cond,
                 qint64 back, int style = 0, qint64 font = -1)
    {
        mrl::db::Query q(db());
        // An empty user makes a rule common to everyone, and an empty field makes it a row rule; a
        // filled field limits it to that column's cell.
        q.exec(QStringLiteral("INSERT INTO SCL_DRAW (T_NAME, T_USER, NN, DESCR, D_FIELD, C_COND, F_STYLE, "
                              "BACKG_COL, F_COL, ACT) VALUES ('Справочника товаров', :u, :nn, :d, :f, :c, :s, :b, "
                              ":fc, 1)"),
               {{"u", user},
                {"nn", nn},
                {"d", descr},
                {"f", field},
                {"c", cond},
                {"s", style},
                {"b", back < 0 ? QVariant() : QVariant(back)},
                {"fc", font < 0 ? QVariant() : QVariant(font)}});
    }

    struct Painted {
        QColor text, back;
        QFont font;
        bool any;
    };
    Painted paint(TGridRowRules &rules, int row, const QString &field, bool selected = false)
    {
        // Starts from black on white in a default font, so whatever Apply leaves alone can be
        // recognised afterwards. The flag any is Apply's own result.
        Painted p{Qt::black, Qt::white, QFont(), false};
        p.any = rules.Apply(row, field, selected, p.font, p.text, p.back);
        return p;
    }

    mrl::data::DataSet goods;
    mrl::ui::DataGrid grid;
    QStringList shown;

private:
    TMessageResponder m_responder;
    TUserViewNoticeSink m_sink;
    QString m_savedUser, m_savedBase;
};

TEST_P(RowRulesTest, CommonRulesWinOverOwnAndRowRulesOverCellRules)
{
    // In the table in an order other than the load order.
    addRule("kassir", "своё", 0, "", "KON_KOLCH < MIN_TVRZAP", 0xFF0000, fsItalic);
    addRule("kassir", "клетка", 1, "KON_KOLCH", "KON_KOLCH < 100", 0x00FF00, 0, 0x0000FF);
    addRule("", "общее", 0, "", "KON_KOLCH < MIN_TVRZAP", 0x0000FF, fsBold);
    // The condition "1" holds for every row, so this rule would show at once if another user's
    // rules were loaded.
    addRule("buhgalter", "чужое", 0, "", "1", 0x00FFFF);
    TGridRowRules rules(&grid, QStringLiteral("Справочника товаров"), db());

    const TGridRules &loaded = LoadGridRules(db(), QStringLiteral("Справочника товаров"));
    QStringList order;
    for (const auto &r : loaded)
        order << r->descr + (r->CommonRule ? "*" : "");
    // The common rule comes first although it was inserted third, and the cell rule comes after
    // the row rules.
    EXPECT_EQ(order, QStringList({"общее*", "своё", "клетка"}));

    // Row 0 is below its minimum: the common rule's background and style;
    // the cell rule's font colour shows where the row rules set none.
    Painted p = paint(rules, 0, "KON_KOLCH");
    EXPECT_TRUE(p.any);
    // Both row rules hold here. The common one's 0x0000FF, which is red, wins over the user's own
    // 0xFF0000, blue.
    EXPECT_EQ(p.back, QColor(255, 0, 0));
    EXPECT_TRUE(p.font.bold());
    // Styles are not merged: the winning rule's bold stands alone, without the italic of the rule
    // that lost.
    EXPECT_FALSE(p.font.italic());
    EXPECT_EQ(p.text, QColor(255, 0, 0));
    // The cell rule paints only the cell of its field.
    p = paint(rules, 0, "COD_ARTIC");
    EXPECT_EQ(p.text, QColor(Qt::black));
    // Row 1 is above: only the cell rule.
    p = paint(rules, 1, "KON_KOLCH");
    // 20 < 10 fails and 20 < 100 holds, so the cell gets the green 0x00FF00 of the cell rule.
    EXPECT_EQ(p.back, QColor(0, 255, 0));
    EXPECT_FALSE(p.font.bold());
    p = paint(rules, 1, "COD_ARTIC");
    EXPECT_FALSE(p.any);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(RowRulesTest, RowResultsAreKeptPerRecordWithinAPass)
{
    addRule("", "ниже минимума", 0, "", "KON_KOLCH < MIN_TVRZAP", 0x0000FF);
    TGridRowRules rules(&grid, QStringLiteral("Справочника товаров"), db());
    // Cells of rows painted in any order within one pass keep their own row's result.
    const int rows[] = {0, 1, 0, 2, 1};
    // Only row 0 is below its minimum. Rows return out of order, so a result kept only for the
    // last row painted, without checking which row it was, would show up as a wrong colour.
    const bool red[] = {true, false, true, false, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paint(rules, rows[i], "COD_ARTIC").any, red[i]);
        EXPECT_EQ(paint(rules, rows[i], "KON_KOLCH").any, red[i]);
    }
    // A changed record shows in the next pass.
    goods.setCurrentRow(1);
    goods.edit();
    // The quantity falls from 20 to 1, below the minimum of 10, so the condition now holds for row
    // 1.
    goods.fieldByName("KON_KOLCH").setValue(1.0);
    goods.post();
    // Still the result kept from this pass; the new value counts only after NewPass.
    EXPECT_FALSE(paint(rules, 1, "COD_ARTIC").any);
    rules.NewPass();
    EXPECT_TRUE(paint(rules, 1, "COD_ARTIC").any);
}

TEST_P(RowRulesTest, AFailingConditionIsReportedOnceAfterPaintingAndItsRuleStaysOff)
{
    addRule("", "ошибка", 0, "", "NO_SUCH_FIELD > 1", 0x0000FF);
    // The condition always holds, so it is the colour alone that makes this rule fail.
    addRule("", "цвет вне допустимых", 0, "", "1", 0x7FFFFFFF);
    addRule("", "остаток", 0, "", "Остаток = 0", 0x00FF00);
    TGridRowRules rules(&grid, QStringLiteral("Справочника товаров"), db());
    // Two passes over three rows give each broken rule six chances to fail, yet only one message
    // per rule is expected.
    for (int pass = 0; pass < 2; ++pass) {
        rules.NewPass();
        for (int row = 0; row < 3; ++row) {
            const Painted p = paint(rules, row, "COD_ARTIC");
            // The sound rule, found by display label, still colours.
            EXPECT_EQ(p.any, row == 2);
        }
    }
    // Nothing is shown from inside the painting.
    EXPECT_TRUE(shown.isEmpty());
    // The reports wait in the event queue, so they arrive only when events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.filter("«ошибка»").size() == 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.filter("«цвет вне допустимых»").size() == 1) << shown.join('\n').toStdString();
    QStringList on;
    // Loading again returns the rules with their switched-off state, so a broken rule stays off
    // beyond the painter that found it.
    for (const auto &r : LoadGridRules(db(), QStringLiteral("Справочника товаров")))
        if (r->RuleOn)
            on << r->descr;
    EXPECT_EQ(on, QStringList{"остаток"});
}

TEST_P(RowRulesTest, TheEditorWritesOnlyTheUsersOwnRowsFoundByTheShownName)
{
    // Another user's rule of the same name: a save that searched by name alone would overwrite it.
    addRule("buhgalter", "Минимум", 0, "", "1", 0x00FFFF);
    TFormDrawDC form(&grid, QStringLiteral("Справочника товаров"), db());
    // A name made only of spaces is refused.
    EXPECT_FALSE(form.NewRule("  "));
    ASSERT_TRUE(form.NewRule("Минимум"));
    EXPECT_TRUE(form.saveButton()->isEnabled());
    form.conditionEdit()->setText("KON_KOLCH < MIN_TVRZAP");
    form.setBackground(QColor(255, 0, 0), false);
    form.boldBox()->setChecked(true);
    ASSERT_TRUE(form.SaveRule());
    EXPECT_FALSE(form.saveButton()->isEnabled());
    const QString byUser = "SELECT T_USER, DESCR, BACKG_COL, F_STYLE FROM SCL_DRAW ORDER BY T_USER";
    // 65535 is 0x00FFFF, the other user's untouched colour; 255 is the red set in the form, and
    // style 1 is bold.
    EXPECT_EQ(rowsOf(byUser), "buhgalter Минимум 65535 0 | kassir Минимум 255 1");

    // A renamed rule updates its own row, never another user's of the old name.
    form.nameEdit()->setText("Ниже минимума");
    ASSERT_TRUE(form.SaveRule());
    EXPECT_EQ(rowsOf(byUser), "buhgalter Минимум 65535 0 | kassir Ниже минимума 255 1");
    // The condition is checked on the current record; a wrong one is refused in red.
    form.conditionEdit()->setText("NO_SUCH_FIELD = 1");
    EXPECT_FALSE(form.CheckCondition());
    EXPECT_EQ(shown.size(), 1);
    // The refused condition was never saved, and the rule can still be deleted; the other user's
    // row remains.
    ASSERT_TRUE(form.DeleteRule());
    EXPECT_EQ(rowsOf(byUser), "buhgalter Минимум 65535 0");
    EXPECT_TRUE(form.changed());
}

MAREL_DB_ENGINES(RowRulesTest);

} // namespace
} // namespace tvrx
