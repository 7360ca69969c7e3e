// The cell table's grid as the user keys it: typed text taken on Enter or
// on moving on, dropped by Escape and by a new table; the section header's
// borders that may move and those that may not.

#include "orders/frame/EGrid.h"

#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

class EditableProp : public TCurrencyProp {
public:
    using TCurrencyProp::TCurrencyProp;
    bool IsReadOnly() const override { return false; }
};

// One row, one section "Поставщик" of two properties (quantity 3, price 10)
// and a section "Другой" of one.
std::unique_ptr<TETable> table(EditableProp **quantity = nullptr)
{
    auto t = std::make_unique<TETable>();
    auto cell = std::make_unique<TCellWList>();
    auto *q = static_cast<EditableProp *>(
        cell->AddProp(std::make_unique<EditableProp>(Fixed4::fromUnits(30000), 2, QStringLiteral("Кол-во"))));
    cell->AddProp(std::make_unique<TPriceProp>(Fixed4::fromUnits(100000)));
    auto other = std::make_unique<TCellWList>();
    other->AddProp(std::make_unique<EditableProp>(Fixed4(), 2, QStringLiteral("Кол-во")));
    TERow *row = t->AddRow(QStringLiteral("Мыло"), std::make_unique<TERow>());
    row->AddCell(QStringLiteral("Поставщик"), std::move(cell));
    row->AddCell(QStringLiteral("Другой"), std::move(other));
    t->SetLeadRow(0);
    if (quantity)
        *quantity = q;
    return t;
}

struct Shown {
    TEGrid grid;
    EditableProp *quantity = nullptr;
    Shown()
    {
        SetGridTable(grid, table(&quantity));
        grid.resize(600, 200);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setCurrentIndex(grid.IndexOf(0, 0));
    }
    void type(const QString &text)
    {
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto *editor = grid.findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    QLineEdit *editor() const { return grid.findChild<QLineEdit *>(); }
};

TEST(EGrid, TypedTextIsTakenOnEnterOrMovingOnAndDroppedByEscape)
{
    enum class Then { Enter, MoveRight, Escape };
    struct Case {
        Then then;
        const char *typed;
        qint64 units;
    } cases[] = {
        {Then::Enter, "5,555", 55600},
        {Then::MoveRight, "7", 70000},
        {Then::Escape, "9", 30000},
        {Then::Enter, "1,2.3", 30000}, // refused: the cell keeps its value
    };
    for (const Case &c : cases) {
        Shown s;
        s.type(QString::fromUtf8(c.typed));
        QLineEdit *editor = s.editor();
        ASSERT_NE(editor, nullptr);
        switch (c.then) {
        case Then::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
        case Then::MoveRight: QTest::keyClick(editor, Qt::Key_Tab); break;
        case Then::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
        }
        QApplication::processEvents();
        EXPECT_EQ(s.quantity->Value().units(), c.units) << c.typed;
    }
}

TEST(EGrid, TextLeftInTheEditorIsNotTakenWhenAnotherTableComes)
{
    Shown s;
    s.type("8");
    EditableProp *old = s.quantity;
    struct Watch : TCellWList {
        bool *posted;
        explicit Watch(bool *p) : posted(p) {}
        void Post() override { *posted = true; }
    };
    // The old table is written back (its cells posted) with the value as kept.
    bool posted = false;
    s.grid.Table()->Rows()[0]->AddCell(QStringLiteral("Позже"), std::make_unique<Watch>(&posted));
    EXPECT_EQ(old->Value().units(), 30000);
    SetGridTable(s.grid, table());
    QApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_EQ(s.grid.Table()->GetProp(0, 0)->GetText(), "3.00");
}

TEST(EGrid, ColumnsFitCaptionsAndValuesAndTheGridShowsTheLayout)
{
    Shown s;
    EXPECT_EQ(s.grid.model()->rowCount(), 1);
    EXPECT_EQ(s.grid.model()->columnCount(), 3);
    EXPECT_EQ(s.grid.model()->headerData(1, Qt::Horizontal).toString(), "Цена");
    EXPECT_EQ(s.grid.model()->headerData(0, Qt::Vertical).toString(), "Мыло");
    // Neither the caption nor the value is cut.
    for (const char *text : {"Цена", "10.00"})
        EXPECT_GE(s.grid.columnWidth(1), s.grid.fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + 10) << text;
    EXPECT_FALSE(s.grid.model()->flags(s.grid.IndexOf(1, 0)) & Qt::ItemIsEditable);
}

// Drags the header border right of Column by 40 pixels at height Y.
void drag(QHeaderView *header, int column, int y)
{
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const auto send = [&](QEvent::Type type, int at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at, y), header->viewport()->mapToGlobal(QPointF(at, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &e);
    };
    send(QEvent::MouseMove, x, Qt::NoButton);
    send(QEvent::MouseButtonPress, x, Qt::LeftButton);
    send(QEvent::MouseMove, x + 40, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, x + 40, Qt::NoButton);
}

TEST(EGrid, InTheSectionLineOnlyASectionsLastBorderMoves)
{
    struct Case {
        int column;
        bool upper;
        bool moves;
    } cases[] = {
        {0, true, false}, // between "Кол-во" and "Цена" of one section
        {0, false, true}, // the same border in the property line
        {1, true, true},  // the section's last border
    };
    for (const Case &c : cases) {
        Shown s;
        QHeaderView *header = s.grid.horizontalHeader();
        const int before = header->sectionSize(c.column);
        drag(header, c.column, c.upper ? 3 : header->height() - 3);
        EXPECT_EQ(header->sectionSize(c.column) != before, c.moves) << c.column << c.upper;
    }
}

} // namespace
} // namespace orders
