/*
 * Carries a column layout between a QTableWidget and TColInfo lines, one line per ApplyColumn call
 * and the whole table in ReadColumns. Field names are indexed by logical column, while positions
 * are visual ones, so dragged columns keep their names.
 */
#include "orders/frame/TableColList.h"

#include <QHeaderView>
#include <QTableWidget>

namespace orders {

int TTableColList::charWidth() const
{
    // At least 1, because ReadColumns divides by it.
    return std::max(1, m_table.fontMetrics().averageCharWidth());
}

void TTableColList::ApplyColumn(int position, const tvrx::TColInfo &column)
{
    int logical = -1;
    for (int i = 0; i < m_fields.size() && logical < 0; ++i)
        if (m_fields[i].compare(column.FieldName, Qt::CaseInsensitive) == 0)
            logical = i;
    if (logical < 0 || logical >= m_table.columnCount())
        return;
    if (QTableWidgetItem *header = m_table.horizontalHeaderItem(logical))
        header->setText(column.Caption);
    m_table.setColumnHidden(logical, !column.Visible);
    if (column.Width > 0)
        m_table.setColumnWidth(logical, column.Width * charWidth());
    QHeaderView *h = m_table.horizontalHeader();
    if (position < h->count())
        h->moveSection(h->visualIndex(logical), position);
}

void TTableColList::ReadColumns()
{
    Items.clear();
    const QHeaderView *h = m_table.horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || logical >= m_fields.size())
            continue;
        const QTableWidgetItem *header = m_table.horizontalHeaderItem(logical);
        // Half a character is added to round to the nearest width: at 7 pixels per character, 53
        // pixels give 8 and 52 give 7.
        Items.push_back({m_fields[logical], header ? header->text() : QString(), !m_table.isColumnHidden(logical),
                         (m_table.columnWidth(logical) + charWidth() / 2) / charWidth()});
    }
}

} // namespace orders
