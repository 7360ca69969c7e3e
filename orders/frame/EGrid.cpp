/*
 * Shows a TETable in a table view with a two-line header. The grid owns the table, while
 * TECellModel keeps a bare pointer to it and turns Qt's (row, column) into the table's (column,
 * row). Typed text goes through setData() into the cell's property; changes made by the table come
 * back through OnCellChanged as dataChanged. TESpanHeader takes captions and section bounds from
 * the same table through the model. SetGridTable() posts the old table, detaches the model, swaps
 * the tables and attaches the new one, in that order.
 */
#include "orders/frame/EGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace orders {

// Adapts the table to Qt without owning it. With no table it reports zero rows and columns, so a
// view may stay attached between two tables.
class TECellModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The pointer changes inside the reset, so views drop their indexes and ask for the sizes
    // again.
    void Reset(TETable *table)
    {
        beginResetModel();
        m_table = table;
        endResetModel();
    }
    // Takes column before row, as the table reports it; index() wants them the other way round.
    void CellChanged(int column, int row)
    {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }

    // A valid parent has no children: the model is flat.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : m_table->RowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : m_table->ColumnCount();
    }
    // The editor opens with the same text as the cell displays. A place without a property shows
    // as empty.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const TECellProps *p = prop(index);
        return p ? p->GetText() : QString();
    }
    // Returns false, and announces no change, for a read-only or missing property or when
    // SetText() refuses the text.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        TECellProps *p = prop(index);
        if (role != Qt::EditRole || !p || p->IsReadOnly())
            return false;
        if (!p->SetText(value.toString()))
            return false;
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const TECellProps *p = prop(index);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (p && !p->IsReadOnly())
            f |= Qt::ItemIsEditable;
        return f;
    }
    // A column is named by its property in row 0; the row captions come from the table itself.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || !m_table)
            return {};
        if (orientation == Qt::Vertical)
            return m_table->RowCaption(section);
        const TECellProps *p = m_table->GetProp(section, 0);
        return p ? p->GetCaption() : QString();
    }
    TETable *Table() const { return m_table; }

private:
    TECellProps *prop(const QModelIndex &index) const
    {
        return m_table && index.isValid() ? m_table->GetProp(index.column(), index.row()) : nullptr;
    }
    TETable *m_table = nullptr;
};

namespace {

// Two lines: the section captions over their columns, the property
// captions under them.
class TESpanHeader : public QHeaderView {
public:
    explicit TESpanHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(false); }

    // Room for two lines with 8 pixels of padding each: a font 16 high gives 2 * (16 + 8) = 48.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(2 * (fontMetrics().height() + 8));
        return s;
    }

protected:
    // Draws one column's share of both lines: its own caption below, and above it the part of the
    // section's panel that falls over this column. A column outside a section gets the lower line
    // only.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        auto *m = static_cast<const TECellModel *>(model());
        TETable *table = m ? m->Table() : nullptr;
        if (!table)
            return;
        const int half = rect.height() / 2;
        // The lower line takes the odd pixel: a height of 41 splits into 20 and 21.
        QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        drawPanel(painter, lower, model()->headerData(logical, Qt::Horizontal).toString(), Qt::AlignLeft);
        int first = 0, last = 0;
        QString caption;
        if (!table->FindSection(logical, first, last, caption))
            return;
        // The whole section's extent, parts scrolled away included, so that
        // it reads as one cell whichever of its columns is painted.
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        painter->save();
        // The panel is as wide as the whole section, so without the clip it would paint over the
        // neighbouring columns.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        drawPanel(painter, QRect(left, rect.top(), right - left, half), caption, Qt::AlignHCenter);
        painter->restore();
    }

    // Swallows a left press on an inner border in the upper line, so that the base class never
    // starts a resize there. The lower line and a section's outer borders work as usual.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && e->position().y() < height() / 2 && insideSectionBorder(int(e->position().x()))) {
            e->accept();
            return;
        }
        QHeaderView::mousePressEvent(e);
    }

private:
    // The style control draws only the header's background, so the text is drawn separately, 5
    // pixels in from the left and 2 from the right.
    void drawPanel(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = 0;
        opt.text = text;
        opt.textAlignment = align | Qt::AlignVCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        painter->drawText(rect.adjusted(5, 0, -2, 0), int(opt.textAlignment), text);
    }

    // X on a border between two columns of one section.
    bool insideSectionBorder(int x) const
    {
        auto *m = static_cast<const TECellModel *>(model());
        TETable *table = m ? m->Table() : nullptr;
        if (!table)
            return false;
        // The grip margin is the style's own, the distance within which a header takes a press as
        // a resize.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int at = logicalIndexAt(x);
        if (at < 0)
            return false;
        const int left = sectionViewportPosition(at);
        int column = -1; // the column left of the border
        // With a margin of 4 and a column 3 spanning 200 to 300, x = 203 means the border after
        // column 2 and x = 297 the one after column 3; x = 250 is on no border. At the left edge
        // of column 0 this gives -1, which is no border either.
        if (x - left <= margin)
            column = at - 1;
        else if (left + sectionSize(at) - x <= margin)
            column = at;
        int first = 0, last = 0;
        QString caption;
        // The border after a section's last column is its outer one and may be dragged.
        return column >= 0 && table->FindSection(column, first, last, caption) && column != last;
    }
};

} // namespace

TEGrid::TEGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new TECellModel(this);
    setHorizontalHeader(new TESpanHeader(this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(25);
}

// The table is a member and goes before the model, which is a child object freed by the base
// class; detaching keeps the model from pointing at a freed table.
TEGrid::~TEGrid()
{
    // Freed without writing back: the owner posts before it lets go.
    m_model->Reset(nullptr);
}

QModelIndex TEGrid::IndexOf(int column, int row) const
{
    return m_model->index(row, column);
}

void PostGridTable(TEGrid &grid)
{
    if (grid.m_table)
        grid.m_table->PostAll();
}

// A null table leaves the grid empty.
void SetGridTable(TEGrid &grid, std::unique_ptr<TETable> table)
{
    PostGridTable(grid);
    // Must come before the assignment below, which frees the table the model still points to.
    grid.m_model->Reset(nullptr);
    grid.m_table = std::move(table);
    TETable *t = grid.m_table.get();
    // The callback holds the model, not the grid; the table belongs to the grid and is freed
    // before the model.
    if (t)
        t->OnCellChanged = [model = grid.m_model](int column, int row) { model->CellChanged(column, row); };
    grid.m_model->Reset(t);
    if (!t)
        return;
    const QFontMetrics fm = grid.fontMetrics();
    // The current row's caption is drawn bold.
    QFont bold = grid.verticalHeader()->font();
    bold.setBold(true);
    const QFontMetrics captionMetrics(bold);
    int captions = 0;
    for (int r = 0; r < t->RowCount(); ++r)
        captions = std::max(captions, captionMetrics.horizontalAdvance(t->RowCaption(r)));
    grid.verticalHeader()->setFixedWidth(captions + 16);
    for (int c = 0; c < t->ColumnCount(); ++c) {
        const TECellProps *p = t->GetProp(c, 0);
        // A width asked for by the property beats the caption, but values can still widen it: a
        // Width of 60 with a longest value of 74 ends as 84, and no Width with a caption of 50 and
        // values up to 40 as 60.
        int w = p ? (p->Width > 0 ? p->Width : fm.horizontalAdvance(p->GetCaption())) : 0;
        // Never narrower than the values shown, so that no price is cut.
        for (int r = 0; r < t->RowCount(); ++r)
            if (const TECellProps *v = t->GetProp(c, r))
                w = std::max(w, fm.horizontalAdvance(v->GetText()));
        grid.setColumnWidth(c, w + 10);
    }
    grid.viewport()->update();
}

} // namespace orders
