/*
 * Checks that the fast drawing of grid cells, grid lines and titles gives the same result as Qt's
 * own. The cell tests draw one option twice on equal grounds, by the style and by PaintPlainCell,
 * and compare the images; an empty string from the comparison means no difference. The grid tests
 * do the same with a whole DataGrid, and the title test compares sizes with a plain header. The
 * cell and line tests run under two styles, as metrics and colours depend on the style.
 */
#include "platform/ui/GridCellPainter.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/FrontDelegate.h"
#include "platform/ui/TitleBarIcons.h"
#include "platform/ui/tests/Fixtures.h"
#include "testing/CellPictures.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace mrl::ui;

namespace {

using marel::testing::FirstPixelDifference;

// One cell to draw: name labels a failure, and change adjusts the option after the common values
// are set, so it can override them.
struct CellCase {
    const char *name;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void(QStyleOptionViewItem &)> change = {};
    QSize size = QSize(90, 22);
};

// Cells that PaintPlainCell must draw itself. The list is built once, and its first entry also
// serves other tests as a simple sample, so it should stay a plain one.
const QList<CellCase> &plainCells()
{
    using O = QStyleOptionViewItem;
    static const QList<CellCase> cases{
        {"latin", "ABC-123 xyz"},
        {"cyrillic with quotes", "ООО «Покупатель 7» №5"},
        {"number on the right", "1 234 567,50", Qt::AlignRight | Qt::AlignVCenter},
        {"centred", "Да", Qt::AlignHCenter | Qt::AlignVCenter},
        {"trailing spaces on the right", "12,5   ", Qt::AlignRight | Qt::AlignVCenter},
        {"tab inside", "a\tb"},
        {"mixed directions", "Код שלום 12"},
        {"elided on the right", "г. Москва, ул. Тверская, д. 128, стр. 4"},
        {"elided on the left", "г. Москва, ул. Тверская, д. 128", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) { o.textElideMode = Qt::ElideLeft; }},
        {"elided in the middle", "г. Москва, ул. Тверская, д. 128", Qt::AlignRight | Qt::AlignVCenter,
         [](O &o) { o.textElideMode = Qt::ElideMiddle; }},
        {"cut, not elided", "г. Москва, ул. Тверская, д. 128", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) { o.textElideMode = Qt::ElideNone; }},
        {"elided with trailing spaces", "Покупатель Покупатель      ", Qt::AlignRight | Qt::AlignVCenter},
        {"lower than the text, top", "Высота", Qt::AlignLeft | Qt::AlignTop, {}, QSize(60, 9)},
        {"lower than the text, bottom", "Высота", Qt::AlignRight | Qt::AlignBottom, {}, QSize(60, 9)},
        {"lower than the text, centre", "Высота", Qt::AlignLeft | Qt::AlignVCenter, {}, QSize(60, 9)},
        {"narrower than its margins", "Ж", Qt::AlignLeft | Qt::AlignVCenter, {}, QSize(4, 22)},
        {"bold italic", "Жирный курсив f", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             o.font.setBold(true);
             o.font.setItalic(true);
         }},
        {"large font", "Крупно", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.font.setPointSize(17); },
         QSize(90, 30)},
        {"selected", "Выбрано", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.state |= QStyle::State_Selected; }},
        {"selected, window inactive", "Выбрано", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             // Without State_Active the colours come from the Inactive group. Green is set in that
             // group alone, so text drawn from the Active group would differ.
             o.state = (o.state | QStyle::State_Selected) & ~QStyle::State_Active;
             o.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 128, 0));
         }},
        {"disabled", "Недоступно", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) { o.state &= ~QStyle::State_Enabled; }},
        {"own colours", "Просрочено", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             o.backgroundBrush = QColor(Qt::red);
             o.palette.setColor(QPalette::Text, Qt::white);
         }},
        {"selected in a see-through highlight", "Полупрозрачно", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             o.state |= QStyle::State_Selected;
             // Alpha 90 of 255 lets the ground through, so a highlight filled twice, or over
             // another background, gives other pixels.
             o.palette.setColor(QPalette::Highlight, QColor(0, 0, 255, 90));
             o.palette.setColor(QPalette::HighlightedText, QColor(128, 0, 0));
         }},
        {"empty on a background", "", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) { o.backgroundBrush = QColor(Qt::yellow); }},
        {"empty and selected", "", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.state |= QStyle::State_Selected; }},
    };
    return cases;
}

class GridCellPainterTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        style.reset(QStyleFactory::create(QString::fromLatin1(GetParam())));
        // The factory returns null for a name it does not know; the test stops here rather than
        // draw with no style.
        ASSERT_TRUE(style);
        view.setStyle(style.get());
    }

    QStyleOptionViewItem optionFor(const CellCase &c) const
    {
        QStyleOptionViewItem o;
        o.initFrom(&view);
        // The view is not shown in these tests and so would not count as active; the state is set
        // by hand, and cases that need another one clear it.
        o.state |= QStyle::State_Enabled | QStyle::State_Active;
        o.widget = &view;
        // The cell starts at 7, 5 and not at the origin, so drawing that ignores the offset of the
        // rectangle shows up.
        o.rect = QRect(QPoint(7, 5), c.size);
        o.features = QStyleOptionViewItem::HasDisplay;
        o.showDecorationSelected = true;
        o.decorationPosition = QStyleOptionViewItem::Left;
        o.displayAlignment = c.alignment;
        o.textElideMode = Qt::ElideRight;
        o.text = c.text;
        // Most cases have no change, and calling an empty std::function would throw.
        if (c.change)
            c.change(o);
        return o;
    }

    // The cell on a grey ground, drawn by Paint; ClipHalf clips the painter
    // to the cell's left half first, as a painting delegate may.
    static QImage picture(const QStyleOptionViewItem &o, bool clipHalf,
                          const std::function<void(QPainter &)> &paint)
    {
        // The image is larger than the cell, so paint spilling over the edge is compared too. A
        // cell 90 wide ends at x = 96 and the image is 105 wide, which leaves 8 columns to the
        // right; 6 rows are left below.
        QImage image(o.rect.right() + 9, o.rect.bottom() + 7, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so without the fill two equal drawings could differ.
        image.fill(QColor(200, 200, 200));
        QPainter p(&image);
        // For a cell 90 wide the centre is at x = 51, so columns 0 to 50 stay paintable. The clip
        // cuts through the text, and a drawing that replaced the clip with its own would spill to
        // the right.
        if (clipHalf)
            p.setClipRect(QRect(0, 0, o.rect.center().x(), image.height()));
        paint(p);
        return image;
    }

    // The view uses the style without owning it. Members are destroyed in reverse order, so the
    // style must be declared before the view to outlive it.
    std::unique_ptr<QStyle> style;
    QTableView view;
};

TEST_P(GridCellPainterTest, PlainCellsAreDrawnAsTheStyleDrawsThem)
{
    for (const CellCase &c : plainCells())
        for (bool clipHalf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clipHalf ? ", clipped" : ""));
            const QStyleOptionViewItem o = optionFor(c);
            // The reference picture: the style draws the whole item by itself, from the same
            // option.
            const QImage styled = picture(o, clipHalf, [&](QPainter &p) {
                style->drawControl(QStyle::CE_ItemViewItem, &o, &p, &view);
            });
            bool drawn = false;
            const QImage direct = picture(o, clipHalf, [&](QPainter &p) {
                drawn = PaintPlainCell(&p, o, style.get(), &view);
                // the painter is left as it was found
                EXPECT_EQ(p.hasClipping(), clipHalf);
            });
            EXPECT_TRUE(drawn);
            EXPECT_EQ(FirstPixelDifference(direct, styled), "");
        }
}

// A text drawn once is drawn again from its kept layout; a cell that
// differs from it in room, font, alignment or elision must not take it.
TEST_P(GridCellPainterTest, AKeptTextIsDrawnOnlyWhereItWasLaidOut)
{
    using O = QStyleOptionViewItem;
    // The text is long for a cell 90 wide, so a change of room, font or elision changes what is
    // seen of it.
    const CellCase first{"first", "г. Москва, ул. Тверская, д. 12"};
    const struct {
        const char *name;
        std::function<void(O &)> change;
    } seconds[] = {
        {"the same cell", [](O &) {}},
        {"narrower", [](O &o) { o.rect.setWidth(60); }},
        {"wider", [](O &o) { o.rect.setWidth(260); }},
        {"bold", [](O &o) { o.font.setBold(true); }},
        {"larger", [](O &o) { o.font.setPointSize(o.font.pointSize() + 4); }},
        {"on the right", [](O &o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; }},
        {"centred", [](O &o) { o.displayAlignment = Qt::AlignCenter; }},
        {"elided on the left", [](O &o) { o.textElideMode = Qt::ElideLeft; }},
        {"cut, not elided", [](O &o) { o.textElideMode = Qt::ElideNone; }},
        {"selected", [](O &o) { o.state |= QStyle::State_Selected; }},
    };
    for (const auto &second : seconds) {
        SCOPED_TRACE(second.name);
        const QStyleOptionViewItem before = optionFor(first);
        // Drawn for its effect, not its picture: it leaves the layout of the first cell behind. It
        // is repeated in each round so that the second cell comes straight after it.
        picture(before, false, [&](QPainter &p) { PaintPlainCell(&p, before, style.get(), &view); });
        // Starts again from the first cell, so the two differ in one respect and a failure names
        // it.
        QStyleOptionViewItem o = optionFor(first);
        second.change(o);
        const QImage styled = picture(o, false, [&](QPainter &p) { style->drawControl(QStyle::CE_ItemViewItem, &o, &p, &view); });
        bool drawn = false;
        const QImage direct = picture(o, false, [&](QPainter &p) { drawn = PaintPlainCell(&p, o, style.get(), &view); });
        EXPECT_TRUE(drawn);
        EXPECT_EQ(FirstPixelDifference(direct, styled), "");
    }
}

TEST_P(GridCellPainterTest, CellsWithOtherPartsAreLeftToTheStyle)
{
    using O = QStyleOptionViewItem;
    // Each case adds something beyond one line of left-to-right text. PaintPlainCell must refuse
    // these, so that its caller can hand the cell to the style.
    const QList<CellCase> cases{
        {"focus frame", "Текущая", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.state |= QStyle::State_HasFocus; }},
        {"check box", "Флаг", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             o.features |= O::HasCheckIndicator;
             o.checkState = Qt::Checked;
         }},
        {"icon", "Значок", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) {
             o.features |= O::HasDecoration;
             o.decorationSize = QSize(16, 16);
         }},
        {"wrapped", "Перенос строк", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.features |= O::WrapText; }},
        {"two lines", QStringLiteral("Первая") + QChar::LineSeparator + QStringLiteral("вторая")},
        {"right to left", "Справа", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.direction = Qt::RightToLeft; }},
        {"editing", "Правка", Qt::AlignLeft | Qt::AlignVCenter, [](O &o) { o.state |= QStyle::State_Editing; }},
        {"text below the icon", "Подпись", Qt::AlignLeft | Qt::AlignVCenter,
         [](O &o) { o.decorationPosition = O::Bottom; }},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionViewItem o = optionFor(c);
        // The bare ground. A refusal must come before any painting, or the style would later draw
        // over leftovers.
        const QImage untouched = picture(o, false, [](QPainter &) {});
        // Starts as true, so the false expected below has to come from the call.
        bool drawn = true;
        const QImage direct = picture(o, false, [&](QPainter &p) { drawn = PaintPlainCell(&p, o, style.get(), &view); });
        EXPECT_FALSE(drawn);
        EXPECT_EQ(FirstPixelDifference(direct, untouched), "");
    }
    // A style that may draw items its own way keeps them all.
    QProxyStyle proxy(QStyleFactory::create(QString::fromLatin1(GetParam())));
    const QStyleOptionViewItem o = optionFor(plainCells().front());
    // The painter is null on purpose: the style has to be judged before the painter is touched.
    EXPECT_FALSE(PaintPlainCell(nullptr, o, &proxy, &view));
}

TEST_P(GridCellPainterTest, TheTitleBarIconsKeeperDrawsCellsAsTheStyleItWraps)
{
    // A wrapper too, but unlike the plain proxy in the test before it must be accepted, or a grid
    // under it would lose the direct drawing.
    TitleBarIconStyle keeper(QStyleFactory::create(QString::fromLatin1(GetParam())));
    const QStyleOptionViewItem o = optionFor(plainCells().front());
    const QImage styled = picture(o, false, [&](QPainter &p) { style->drawControl(QStyle::CE_ItemViewItem, &o, &p, &view); });
    bool drawn = false;
    const QImage direct = picture(o, false, [&](QPainter &p) { drawn = PaintPlainCell(&p, o, &keeper, &view); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(FirstPixelDifference(direct, styled), "");
}

INSTANTIATE_TEST_SUITE_P(Styles, GridCellPainterTest, ::testing::Values("Fusion", "Windows"));

// A front delegate as the lists' colouring rules install: its own
// background, colours and font on some rows, the grid's drawing under it.
class Striped : public FrontDelegate {
public:
    // The grid's current delegate is read here and becomes the inner one, so this object must be
    // built before it is installed with setItemDelegate.
    explicit Striped(DataGrid *grid) : FrontDelegate(grid, grid->itemDelegate()) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows 0, 2 and 4 pass through unchanged; 1 and 3 get the stripe.
        if (index.row() % 2 == 0) {
            inner()->paint(painter, option, index);
            return;
        }
        // Filled before the inner delegate paints, since a later fill would cover the text.
        painter->fillRect(option.rect, QColor(255, 240, 200));
        QStyleOptionViewItem o(option);
        o.font.setUnderline(true);
        // The highlight takes the colour of the stripe, so a selected row keeps its look; the
        // highlighted text below follows the normal text for the same reason.
        o.palette.setColor(QPalette::Highlight, QColor(255, 240, 200));
        o.palette.setColor(QPalette::Text, QColor(0, 0, 160));
        o.palette.setColor(QPalette::HighlightedText, QColor(0, 0, 160));
        inner()->paint(painter, o, index);
    }
};

// The grid looks the same as when the style draws every cell: colours of
// its hooks and of a front delegate, a check-box column, an elided text,
// the current cell and marked rows.
TEST(DataGridCellDrawing, TheGridLooksTheSameAsWhenTheStyleDrawsEveryCell)
{
    mrl::data::DataSet ds;
    fixtures::openOver(ds, fixtures::table({{1, "ООО «Ромашка»", "Y", 1.5},
                                            {2, "Индивидуальный предприниматель Сидоров", "N", 1234567.25},
                                            {3, "", "y", -3.0},
                                            {4, "Б", "", 4.0},
                                            {5, "abd", "N", 5.0}}));
    for (const bool multiSelect : {false, true}) {
        SCOPED_TRACE(multiSelect ? "rows marked" : "one cell current");
        DataGrid grid;
        grid.resize(420, 200);
        grid.setDataSet(&ds);
        grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y", .ValueUnchecked = "N"});
        // The hooks act on rows 2 and 4, which the front delegate leaves alone, so hook colours
        // and stripes are checked on separate rows.
        grid.setCellStyleHook([](int row, bool selected) -> std::optional<DataGrid::TCellStyle> {
            if (row != 2)
                return std::nullopt;
            return DataGrid::TCellStyle{selected ? QColor(Qt::darkMagenta) : QColor(Qt::red), Qt::white, true, false};
        });
        grid.setFieldStyleHook(
            [](int row, const mrl::data::Field &field, bool) -> std::optional<DataGrid::TCellStyle> {
                if (row != 4 || field.name() != "NAME")
                    return std::nullopt;
                return DataGrid::TCellStyle{QColor(Qt::yellow), Qt::darkGreen, false, true};
            });
        // Installed after the grid has its own delegate, which the argument picks up before it is
        // replaced.
        grid.setItemDelegate(new Striped(&grid));
        grid.setMultiSelect(multiSelect);
        grid.show();
        grid.setFocus();
        ds.setCurrentRow(1);
        // The current cell is in row 1, a striped one, so the changed highlight colours are drawn
        // as well.
        grid.setCurrentIndex(grid.model()->index(1, 0));
        // Row 3 is added to the selection without moving the current cell, so marked and current
        // rows differ.
        if (multiSelect)
            grid.selectionModel()->select(grid.model()->index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(marel::testing::DifferenceFromStyleDrawnCells(grid), "");
    }
}

// The grid's own grid lines are the view's to the pixel, in both styles:
// the whole viewport and parts of it, scrolled both ways, with columns
// hidden and moved, rows ending above the bottom, the titles hidden.
class GridLinesTest : public ::testing::TestWithParam<const char *> {};

TEST_P(GridLinesTest, TheGridDrawsTheViewsLines)
{
    QList<QVariantList> many;
    // Odd and even rows differ in the flag, and the numbers differ in length, so cells have varied
    // content beside the lines.
    for (int i = 1; i <= 40; ++i)
        many << QVariantList{i, QStringLiteral("Строка %1").arg(i), i % 2 ? "Y" : "N", i * 1.25};
    const struct {
        const char *name;
        int rows;
        std::function<void(DataGrid &)> change;
        QRegion region; // empty: the whole viewport
    } cases[] = {
        {"the whole view", 40, {}, {}},
        {"fewer rows than the view", 3, {}, {}},
        {"scrolled right and down", 40,
         [](DataGrid &g) {
             g.horizontalScrollBar()->setValue(37);
             g.verticalScrollBar()->setValue(6);
         },
         {}},
        {"a column hidden, another moved", 40,
         [](DataGrid &g) {
             // Hiding goes by logical index and moving by visual position. After both, the two
             // orders no longer agree, and the lines must follow what is on the screen.
             g.setColumnHidden(1, true);
             g.horizontalHeader()->moveSection(0, 3);
         },
         {}},
        {"parts of the view", 40, {}, QRegion(13, 7, 120, 45) + QRegion(150, 80, 61, 93) + QRegion(0, 0, 5, 5)},
        {"a part past the last row", 3, {}, QRegion(40, 30, 200, 120)},
        {"without titles, a part at the corner", 40, [](DataGrid &g) { g.horizontalHeader()->hide(); },
         QRegion(0, 0, 90, 60)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mrl::data::DataSet ds;
        // mid gives the first rows: 3 of them end above the bottom of the view, while 40 run past
        // it.
        fixtures::openOver(ds, fixtures::table(many.mid(0, c.rows)));
        DataGrid grid;
        std::unique_ptr<QStyle> own(QStyleFactory::create(QString::fromLatin1(GetParam())));
        grid.setStyle(own.get());
        grid.resize(330, 240);
        grid.setDataSet(&ds);
        grid.show();
        if (c.change)
            c.change(grid);
        // Showing, scrolling and header changes leave work in the event queue; it is done before
        // the picture so that both are taken from a settled layout.
        QApplication::processEvents();
        QWidget *viewport = grid.viewport();
        const QRegion region = c.region.isEmpty() ? QRegion(viewport->rect()) : c.region;
        auto picture = [&] {
            QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            // Gives the pixels outside the region a known colour. Without it they would be
            // undefined and could differ between the pictures.
            image.fill(Qt::magenta);
            viewport->render(&image, QPoint(), region);
            return image;
        };
        const QImage direct = picture();
        // A plain proxy over the same style looks the same but changes the path of drawing, so a
        // pixel that differs comes from the grid's own lines.
        QProxyStyle proxy(QStyleFactory::create(QString::fromLatin1(GetParam())));
        grid.setStyle(&proxy);
        QApplication::processEvents();
        const QImage byView = picture();
        grid.setStyle(own.get());
        EXPECT_EQ(FirstPixelDifference(direct, byView), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GridLinesTest, ::testing::Values("Fusion", "Windows"));

// The titles' sizes, kept by their texts, are those a plain header measures
// after each change of what it shows: a label, the sort indicator moved,
// an empty label, the font.
TEST(DataGridTitles, TitleSizesFollowTheLabelsTheSortIndicatorAndTheFont)
{
    mrl::data::DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows());
    DataGrid grid;
    grid.resize(400, 150);
    grid.setDataSet(&ds);
    grid.show();
    // Shares the grid's model, so both headers read the same labels, but it measures them without
    // the grid's kept sizes.
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(grid.model());
    // A section's size hint is not less than the header's minimum, so the minimum must match or
    // short titles would differ.
    plain.setMinimumSectionSize(grid.horizontalHeader()->minimumSectionSize());
    // The first entry is the hint of the whole header, which brings in its height; the others hold
    // one section's width with a height of 0.
    auto sizes = [](const QHeaderView &h) {
        QList<QSize> all{h.sizeHint()};
        for (int i = 0; i < h.count(); ++i)
            all << QSize(h.sectionSizeHint(i), 0);
        return all;
    };
    // The steps build on one another: the long label and the two lines are still there when the
    // sort column and the font change. A size kept from an earlier step would therefore show, and
    // reordering the steps changes what is tested.
    const struct {
        const char *name;
        std::function<void(QHeaderView &)> change;
    } steps[] = {
        {"as shown", {}},
        {"a longer label", [&](QHeaderView &) { ds.fieldByName("NAME").setDisplayLabel("Наименование организации"); }},
        {"two lines", [&](QHeaderView &) { ds.fieldByName("FLAG").setDisplayLabel("Признак\nотбора"); }},
        {"sorted by the name", [](QHeaderView &h) {
             h.setSortIndicatorShown(true);
             h.setSortIndicator(1, Qt::AscendingOrder);
         }},
        {"sorted by the price", [](QHeaderView &h) { h.setSortIndicator(3, Qt::DescendingOrder); }},
        {"an empty label", [&](QHeaderView &) { ds.fieldByName("PRICE").setDisplayLabel(""); }},
        {"a larger font", [](QHeaderView &h) {
             QFont f = h.font();
             f.setPointSize(f.pointSize() + 6);
             h.setFont(f);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change) {
            // Sort and font steps must reach both headers to keep them comparable. Label steps
            // ignore the argument and set the same label twice, which changes nothing more.
            step.change(*grid.horizontalHeader());
            step.change(plain);
        }
        EXPECT_EQ(sizes(*grid.horizontalHeader()), sizes(plain));
    }
}

} // namespace
