#pragma once
// "Настройка видимых колонок": one grid's columns switched on and off and
// their titles renamed. "Применить" hands the rows to the window, which
// changes its grid; "Выход" drops what was not applied.

#include "stockmini/model/GridColumnsSetup.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace stockmini {

class TF_NastrCol : public QDialog {
    Q_OBJECT

public:
    explicit TF_NastrCol(QWidget *parent = nullptr);

    // Shows Columns modally; Apply gets the rows at each "Применить".
    void Edit(const QList<GridColumn> &columns, const std::function<void(const QList<GridColumn> &)> &apply);
    // The rows as they stand in the list.
    QList<GridColumn> Rows() const;
    void Apply();

    QTableWidget *List() const { return m_list; }

private:
    QTableWidget *m_list = nullptr;
    QList<GridColumn> m_columns;
    std::function<void(const QList<GridColumn> &)> m_apply;
};

} // namespace stockmini
