#pragma once
// The pivot grid and its toolbar, over the model of platform/ui/model.
//
//   PivotGrid grid(parent);
//   grid.setCube(cube);                 // shared; the grid redraws when it resets
//   grid.slice().loadLayout(xml);
//   grid.refresh();
//   PivotToolBar bar(&grid, parent);    // fields on rows/columns/nowhere, measures, value filters
//
// The headers are the table's own first rows and columns, so a header that
// covers several lines is one spanned cell; they stay in place while the
// values scroll (views of the same model laid over the table's edges). A click on a header that has
// levels below it collapses or expands that node; a right click selects the
// cell under the mouse; a double click on a value opens the cell's rows in
// a grid of their own (drill-through). The result is computed in the model
// on every change, never while painting.

#include "platform/ui/model/PivotCube.h"

#include <QDialog>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

class QAbstractTableModel;
class QListWidget;
class QMenu;
class QTableView;
class QToolButton;

namespace mrl::ui {

class PivotGridModel;

class PivotGrid : public QWidget {
    Q_OBJECT

public:
    explicit PivotGrid(QWidget *parent = nullptr);
    ~PivotGrid() override;

    void setCube(pivot::PivotCube *cube);
    pivot::PivotCube *cube() const { return m_cube; }
    pivot::PivotSlice &slice() { return m_slice; }
    const pivot::PivotResult &result() const { return m_result; }
    QTableView *view() const { return m_view; }
    QAbstractTableModel *model() const;

    // Axes, measures and pages stay as they are: the viewer's grid.
    void setLayoutFixed(bool fixed) { m_fixed = fixed; }
    bool isLayoutFixed() const { return m_fixed; }

    // Recomputes the result from the cube and the slice.
    void refresh();

    // The table cell of a result cell and back; header lines come first.
    int headerRowCount() const;
    int headerColumnCount() const;
    // Collapses or expands the header node at a table cell; false when the
    // cell is no node with levels below.
    bool toggleAt(int row, int column);
    // The cube's rows of a value cell (empty for a header).
    std::vector<int> drillRowsAt(int row, int column) const;
    // Opens the drill-through grid of a value cell; null for a header.
    QDialog *openDrillThrough(int row, int column);

    // A level's caption: "Показатели" for the measures, else the cube's.
    QString levelCaption(const QString &level) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // After every refresh; Skipped: the fields the slice names that the cube lacks.
    void refreshed(const QStringList &skipped);

private:
    void applySpans();
    void placeFrozenHeaders();

    QPointer<pivot::PivotCube> m_cube;
    pivot::PivotSlice m_slice;
    pivot::PivotResult m_result;
    QTableView *m_view = nullptr;
    QTableView *m_top = nullptr;    // the column headers
    QTableView *m_left = nullptr;   // the row headers
    QTableView *m_corner = nullptr; // where they meet
    PivotGridModel *m_model = nullptr;
    bool m_fixed = false;
};

// The toolbar: "Поля" (each field on rows, on columns or nowhere, and its
// value filter) and "Показатели" (each measure shown or hidden).
class PivotToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit PivotToolBar(PivotGrid *grid, QWidget *parent = nullptr);

    QMenu *fieldsMenu() const { return m_fields; }
    QMenu *measuresMenu() const { return m_measures; }
    // Rebuilds both menus from the grid's cube and slice (done before they show).
    void rebuildMenus();

private:
    PivotGrid *m_grid;
    QMenu *m_fields = nullptr;
    QMenu *m_measures = nullptr;
};

// The value filter of one field: a list of its values to tick.
class PivotFilterDialog : public QDialog {
    Q_OBJECT

public:
    PivotFilterDialog(const QStringList &values, const QSet<QString> &excluded, const QString &caption,
                      QWidget *parent = nullptr);
    QSet<QString> excluded() const;
    void setAllChecked(bool checked);

private:
    QListWidget *m_list = nullptr;
    QStringList m_values;
};

} // namespace mrl::ui
