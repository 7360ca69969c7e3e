/*
 * Lines up the cells of all rows into shared sections and hands the grid a flat matrix of
 * properties by column and row. The first read builds sections and matrix around the lead row in
 * ensureLayout, and later reads use the kept result. A value travels the other way: typed text
 * passes SetText, SetValue and Store, and Changed climbs from property to cell, row and table,
 * which looks up the position in the same matrix and calls OnCellChanged. PostAll, called apart
 * from this, lets the cells write their values back.
 */
#include "orders/frame/model/CellTable.h"

#include <algorithm>

namespace orders {

using mrl::Fixed4;

std::optional<Fixed4> ParseDecimalText(QStringView text)
{
    // Straight to units: no part is read into a narrower number, and a
    // sign is kept rather than skipped.
    return Fixed4::parse(text);
}

bool TECellProps::SetText(const QString &)
{
    return false;
}

TERow *TECellProps::GetRowData() const
{
    return m_cell ? m_cell->Row() : nullptr;
}

// Ends without a word while the cell, row or table link is missing, so properties can be filled
// before they join a table.
void TECellProps::Changed()
{
    if (TERow *row = GetRowData())
        if (row->Table)
            row->Table->PropertyChanged(*this);
}

void TCurrencyProp::Store(Fixed4 value)
{
    m_value = value;
    Changed();
}

void TCurrencyProp::SetValue(Fixed4 value)
{
    Store(value);
}

QString TCurrencyProp::GetText() const
{
    return m_value.isZero() ? QString() : m_value.toString(m_decimals);
}

// Accepts judges the number as typed, before rounding. The result goes through the virtual
// SetValue, so in a TTotalProp the typed number is added to the sum.
bool TCurrencyProp::SetText(const QString &text)
{
    const std::optional<Fixed4> x = ParseDecimalText(text);
    if (!x || !Accepts(*x))
        return false;
    // Half up to the shown decimals: trunc(x * 10^d + 0.5) / 10^d.
    qint64 p = 1;
    for (int i = 0; i < m_decimals; ++i)
        p *= 10;
    // With 2 decimals p is 100: 1.235 becomes 123.5, plus one half 124.0, cut to 124, and 124 *
    // 100 units is 1.24. A product or sum that does not fit refuses the text.
    const std::optional<Fixed4> scaled = x->times(Fixed4::fromUnits(p * Fixed4::Scale));
    const std::optional<Fixed4> half = scaled ? scaled->plus(Fixed4::fromUnits(Fixed4::Scale / 2)) : std::nullopt;
    if (!half)
        return false;
    // Scale / p is a whole factor only for 0 to 4 decimals.
    const qint64 units = half->units() / Fixed4::Scale * (Fixed4::Scale / p);
    SetValue(Fixed4::fromUnits(units));
    return true;
}

void TTotalProp::SetValue(Fixed4 value)
{
    Store(Value() + value);
}

int TECell::Compare(const TECell &other) const
{
    const Fixed4 mine = SortKey(), theirs = other.SortKey();
    if (mine == theirs)
        return 0;
    return theirs < mine ? 1 : -1;
}

TECellProps *TCellWList::AddProp(std::unique_ptr<TECellProps> prop)
{
    prop->SetOwner(this);
    m_props.push_back(std::move(prop));
    return m_props.back().get();
}

TECellProps *TCellWList::GetProp(int index) const
{
    return index >= 0 && index < int(m_props.size()) ? m_props[size_t(index)].get() : nullptr;
}

TECell *TERow::FindCell(const QString &caption) const
{
    for (const auto &c : m_cells)
        if (c->Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

TECell *TERow::AddCell(const QString &caption, std::unique_ptr<TECell> cell)
{
    cell->Caption = caption;
    m_cells.push_back(std::move(cell));
    // Attached once it is in the list, so an overriding SetRow already finds the cell among the
    // row's own.
    AttachCell(*m_cells.back());
    return m_cells.back().get();
}

void TERow::PostCells()
{
    for (const auto &c : m_cells)
        c->Post();
}

TERow *TETable::AddRow(const QString &caption, std::unique_ptr<TERow> row)
{
    row->Caption = caption;
    row->Table = this;
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

void TETable::SetLeadRow(int index)
{
    if (index == m_leadRow)
        return;
    m_leadRow = index;
    m_layoutValid = false;
}

void TETable::ensureLayout()
{
    if (m_layoutValid)
        return;
    m_sections.clear();
    m_flat.clear();
    // Set before the work, so a read of the table from AddSections or another override returns at
    // once instead of recursing. With no valid lead row the empty layout counts as computed too:
    // no columns, though RowCount still counts the rows.
    m_layoutValid = true;
    if (m_leadRow < 0 || m_leadRow >= int(m_rows.size()))
        return;
    const auto known = [&](const QString &caption) {
        return std::any_of(m_sections.begin(), m_sections.end(), [&](const TSectionEntry &s) {
            return s.cell->Caption.compare(caption, Qt::CaseInsensitive) == 0;
        });
    };
    // The first cell met with a caption defines the section; the lead row goes first, so its cells
    // win.
    const auto addCells = [&](const TERow &row) {
        for (const auto &c : row.Cells())
            if (!known(c->Caption))
                m_sections.append(TSectionEntry{0, c->PropCount(), c.get()});
    };
    // Stable: sections with equal keys, as under TECell's own SortKey, stay in the order they were
    // collected.
    const auto sort = [&] {
        std::stable_sort(m_sections.begin(), m_sections.end(),
                         [](const TSectionEntry &a, const TSectionEntry &b) { return a.cell->Compare(*b.cell) < 0; });
    };
    TERow &lead = *m_rows[size_t(m_leadRow)];
    addCells(lead);
    if (lead.SortLeadRowFirst())
        sort();
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (int(r) != m_leadRow)
            addCells(*m_rows[r]);
    if (!lead.SortLeadRowFirst())
        sort();
    lead.AddSections(m_sections);
    // Numbered only now, as AddSections may have changed the list: widths 2 and 3 start at columns
    // 0 and 2, and the next section at 5.
    int first = 0;
    for (TSectionEntry &s : m_sections) {
        s.first = first;
        s.width = s.cell->PropCount();
        first += s.width;
    }
    // Each row gets the same number of entries, the sum of the widths, which lets ColumnCount ask
    // the first row alone. Properties beyond the section's width are not shown.
    for (const auto &row : m_rows) {
        std::vector<TECellProps *> props;
        for (const TSectionEntry &s : m_sections) {
            const TECell *cell = row->FindCell(s.cell->Caption);
            if (!cell)
                cell = m_empty.get();
            for (int i = 0; i < s.width; ++i)
                props.push_back(cell ? cell->GetProp(i) : nullptr);
        }
        m_flat.push_back(std::move(props));
    }
}

int TETable::ColumnCount()
{
    ensureLayout();
    return m_flat.empty() ? 0 : int(m_flat.front().size());
}

int TETable::RowCount()
{
    ensureLayout();
    return int(m_rows.size());
}

QString TETable::RowCaption(int row)
{
    ensureLayout();
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)]->Caption : QString();
}

// nullptr means a position outside the layout, or a place where neither the row's cell nor the
// placeholder has a property.
TECellProps *TETable::GetProp(int column, int row)
{
    ensureLayout();
    if (row < 0 || row >= int(m_flat.size()) || column < 0 || column >= int(m_flat[size_t(row)].size()))
        return nullptr;
    return m_flat[size_t(row)][size_t(column)];
}

bool TETable::FindSection(int column, int &first, int &last, QString &caption)
{
    ensureLayout();
    for (const TSectionEntry &s : m_sections)
        if (column >= s.first && column < s.first + s.width) {
            first = s.first;
            last = s.first + s.width - 1;
            caption = s.cell->Caption;
            return true;
        }
    return false;
}

const QList<TSectionEntry> &TETable::Sections()
{
    ensureLayout();
    return m_sections;
}

void TETable::PostAll()
{
    for (const auto &row : m_rows)
        row->PostCells();
}

// Silent until the layout exists, since there is no column to report yet. The placeholder's
// properties have no owning row unless one was set, so they do not get here.
void TETable::PropertyChanged(const TECellProps &prop)
{
    if (!OnCellChanged || !m_layoutValid)
        return;
    const TERow *owner = prop.GetRowData();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].get() != owner)
            continue;
        const std::vector<TECellProps *> &props = m_flat[r];
        for (size_t c = 0; c < props.size(); ++c)
            if (props[c] == &prop)
                OnCellChanged(int(c), int(r));
    }
}

} // namespace orders
