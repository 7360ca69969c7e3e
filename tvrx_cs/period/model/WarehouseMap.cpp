/*
 * Keeps the pairing of warehouses for a closing into another database as plain lists that a dialog
 * can drive by row numbers. Entries pass between the available and the receiving list through one
 * shared helper, which also tells the caller which row to select next. The order of the receivers
 * is the pairing itself, so moving a block up or down changes which source each receiver takes.
 * The source list is never altered here and serves for the count comparison.
 */
#include "tvrx_cs/period/model/WarehouseMap.h"

#include <algorithm>

namespace tvrx {

namespace {

int warehouseMapMove(QList<TWarehouseEntry> &from, QList<TWarehouseEntry> &to, QList<int> selected)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    const int first = selected.isEmpty() ? 0 : selected.first();
    // Going from the highest row down keeps the smaller row numbers valid while entries are taken
    // out. Rows 1 and 3 of A B C D arrive as D, B.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        if (*it >= 0 && *it < from.size())
            to.append(from.takeAt(*it));
    if (from.isEmpty())
        return -1;
    return std::min(first, int(from.size()) - 1);
}

} // namespace

TWarehouseMapState::TWarehouseMapState(QList<TWarehouseEntry> sources, QList<TWarehouseEntry> available,
                                       QList<TWarehouseEntry> receivers)
    : m_sources(std::move(sources)), m_available(std::move(available)), m_receivers(std::move(receivers))
{
}

int TWarehouseMapState::Take(const QList<int> &selectedAvailable)
{
    return warehouseMapMove(m_available, m_receivers, selectedAvailable);
}

int TWarehouseMapState::GiveBack(const QList<int> &selectedReceivers)
{
    return warehouseMapMove(m_receivers, m_available, selectedReceivers);
}

void TWarehouseMapState::TakeAll()
{
    m_receivers += m_available;
    m_available.clear();
}

void TWarehouseMapState::GiveAllBack()
{
    m_available += m_receivers;
    m_receivers.clear();
}

QList<int> TWarehouseMapState::MoveUp(const QList<int> &selected)
{
    if (selected.isEmpty())
        return selected;
    const int f = *std::min_element(selected.begin(), selected.end());
    if (f <= 0 || f >= m_receivers.size())
        return selected;
    QList<int> result = selected;
    // Each swap carries the unselected entry above the block one row further down. With rows 1 and
    // 2 of A B C D the list becomes B A C D, then B C A D, and rows 0 and 1 are returned.
    for (int i = f; i < m_receivers.size() && selected.contains(i); ++i) {
        m_receivers.swapItemsAt(i - 1, i);
        result.removeAll(i);
        result << i - 1;
    }
    std::sort(result.begin(), result.end());
    return result;
}

QList<int> TWarehouseMapState::MoveDown(const QList<int> &selected)
{
    if (selected.isEmpty())
        return selected;
    const int l = *std::max_element(selected.begin(), selected.end());
    if (l < 0 || l >= m_receivers.size() - 1)
        return selected;
    QList<int> result = selected;
    for (int i = l; i >= 0 && selected.contains(i); --i) {
        m_receivers.swapItemsAt(i, i + 1);
        result.removeAll(i);
        result << i + 1;
    }
    std::sort(result.begin(), result.end());
    return result;
}

QString TWarehouseMapState::CountsMessage() const
{
    return QStringLiteral("Число складов для приёма данных %1 неравно числу складов перехода %2!")
        .arg(m_receivers.size())
        .arg(m_sources.size());
}

} // namespace tvrx
