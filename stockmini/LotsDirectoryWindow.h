#pragma once
// "Справочник партий": the warehouse's lots with their bar codes, "Отбор" by
// bar code and "Экспорт" of the list for the bar-code program.

#include "stockmini/model/LotsDirectory.h"
#include "stockmini/model/StockminiState.h"

#include <QWidget>

class QTableWidget;

namespace stockmini {

class TFSprPart : public QWidget {
    Q_OBJECT

public:
    TFSprPart(StockminiState &state, QWidget *parent = nullptr);

    void Refresh(BarcodeFilter filter);
    // Writes the list to Path (the settings' file when empty); the message
    // "Запись прошла успешно!" once the file is in place.
    void Export(const QString &path = QString());

    QTableWidget *Grid() const { return m_grid; }
    const LotsList &Lots() const { return m_lots; }

private:
    StockminiState &m_state;
    QTableWidget *m_grid = nullptr;
    QList<LayoutColumn> m_columns;
    LotsList m_lots;
};

} // namespace stockmini
