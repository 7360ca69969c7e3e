#pragma once
// The warehouse correspondence of several warehouses closed at once into
// another database ("Список соответствия складов", TFrmSclad): the i-th
// receiving warehouse takes the documents of the i-th source warehouse.
// Entries move between the receiving list and the available list, never
// copy, so no warehouse receives twice. The dialog wires this to its lists.

#include "tvrx_cs/period/model/PeriodTransfer.h"

#include <QList>
#include <QString>

namespace tvrx {

class TWarehouseMapState {
public:
    TWarehouseMapState(QList<TWarehouseEntry> sources, QList<TWarehouseEntry> available,
                       QList<TWarehouseEntry> receivers);

    const QList<TWarehouseEntry> &Sources() const { return m_sources; }
    const QList<TWarehouseEntry> &Available() const { return m_available; }
    const QList<TWarehouseEntry> &Receivers() const { return m_receivers; }

    // The selected entries go to the end of the other list, taken from the
    // bottom up (several arrive in reverse order). Returns the row to select
    // in the list they left: the first selected one's, 0 when none was
    // selected, the last row past the end, -1 when the list is empty.
    int Take(const QList<int> &selectedAvailable);    // SpdBtnLeft
    int GiveBack(const QList<int> &selectedReceivers); // SpdBtnRight
    // Every entry, in order, to the end of the other list.
    void TakeAll();     // SpdBtnAllLeft
    void GiveAllBack(); // SpdBtnAllRight
    // The run of selected receivers that starts at the first selected one
    // one place up (or, ending at the last selected one, down); returns the
    // rows selected afterwards, Selected itself when nothing can move.
    QList<int> MoveUp(const QList<int> &selected);
    QList<int> MoveDown(const QList<int> &selected);

    bool CountsMatch() const { return m_receivers.size() == m_sources.size(); }
    // "Число складов для приёма данных %d неравно числу складов перехода %d!"
    QString CountsMessage() const;

private:
    QList<TWarehouseEntry> m_sources, m_available, m_receivers;
};

} // namespace tvrx
