#pragma once
// "Единицы измерения": the editable list of units; a row changed is written
// on leaving it after "Сохранить изменения ?", No puts it back as read.

#include "stockmini/model/StockminiState.h"
#include "stockmini/model/Units.h"

#include <QDialog>

class QTableWidget;

namespace stockmini {

class TFSpr_edin_izmer : public QDialog {
    Q_OBJECT

public:
    TFSpr_edin_izmer(StockminiState &state, QWidget *parent = nullptr);

    // Reads the table again.
    void Activate();
    void AddRow();
    void EditCurrent();
    void DeleteCurrent();
    // The changed row, if any, written or put back (asked first); false
    // when the database refused it (the row stays as typed).
    bool PostRow();

    QTableWidget *Grid() const { return m_grid; }

protected:
    void reject() override;

private:
    Unit rowAt(int row) const;
    void setRow(int row, const Unit &u);

    StockminiState &m_state;
    QTableWidget *m_grid = nullptr;
    QList<Unit> m_read;   // as read, by row; a new row has none
    int m_changedRow = -1;
    bool m_filling = false;
};

} // namespace stockmini
