#pragma once
// The one grid of the program: a QTableView over a DataSetModel.
//
//   DataGrid grid(parent);
//   grid.setDataSet(&docs);                      // the grid owns the model
//   grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y",
//                                  .ValueUnchecked = "N"});
//   grid.setMultiSelect(true);
//   for (const Bookmark &b : grid.selectedBookmarks()) ...   // in list order
//   grid.addAction(printAction);                 // shown in the context menu
//
// Columns are the data set's visible fields in field order, each as wide as
// the field's display width in characters of the grid's font, captioned by
// its display label. The model is always the DataSetModel of the data set
// (no proxy): model()->index(row, column) is row `row` of the data set and
// column `column` is dataModel()->fieldAt(column), so printing and export
// read the same rows and columns the user sees.
//
// The user's changes to the columns go back into the fields: moving a
// header section sets the field's index at once, resizing sets its display
// width half a second after the last move of the mouse (or at once through
// storeColumnWidths()), so a layout saved from the fields keeps them.
//
// The current record and the grid's current row follow each other.
//
// Check-box columns (TXColumn::CheckBox) show a text field as a check box:
// checked when the field's text equals ValueChecked, or one of AlsoChecked,
// exactly. Space, a click (cmClick) or a double click (cmDblClick) toggles
// it between ValueChecked and ValueUnchecked. Such columns never open an
// editor.
//
// Context menu: the actions added to the grid (QWidget::addAction), then
// whatever the hooks add (program-wide hooks first, then the grid's own).
//
// In the styles whose cells it draws itself (GridCellPainter.h) the grid
// draws its solid grid lines too, as one-pixel rectangles where the view
// strokes each pixel of a line with its pen; the view's gridStyle is then
// Qt::NoPen. The grid has no spans.

#include "platform/data/DataSet.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace mrl::data {
class DataSetModel;
class Field;
} // namespace mrl::data

namespace mrl::ui {

enum class TCheckMode { cmClick, cmDblClick };

// How a grid column shows its field.
struct TXColumn {
    bool CheckBox = false;
    QString ValueChecked;
    QString ValueUnchecked;
    TCheckMode CheckMode = TCheckMode::cmClick;
    bool AllowClear = false; // Ctrl+D clears the field
    bool ReadOnly = false;   // the column, not the field, refuses changes
    // Texts besides ValueChecked that show as checked (a toggle writes
    // ValueUnchecked over them).
    QStringList AlsoChecked;
    bool IsChecked(const QString &text) const { return text == ValueChecked || AlsoChecked.contains(text); }
};

// Widths of columns fitted to Available pixels in proportion to their
// designed widths: each max(5, proportional * available / sum); unchanged
// when the sum is 0.
std::vector<int> FitProportionalWidths(const std::vector<int> &proportional, int available);

class DataGrid : public QTableView {
    Q_OBJECT

public:
    using ContextMenuHook = std::function<void(DataGrid &grid, QMenu &menu)>;
    // The text a cell shows in place of its field's own, for a value made
    // of other fields of its row; nullopt: the field's own text.
    using CellTextHook =
        std::function<std::optional<QString>(const mrl::data::DataSet &dataSet, int row, const mrl::data::Field &field)>;
    // The colours a cell of Row is painted in (Selected: the current cell);
    // nullopt: the grid's own.
    struct TCellStyle {
        QColor background;
        QColor text;
        bool bold = false;
        bool italic = false;
    };
    using CellStyleHook = std::function<std::optional<TCellStyle>(int row, bool selected)>;
    // The same for the cell of one field of Row; asked before the row's hook.
    using FieldStyleHook = std::function<std::optional<TCellStyle>(int row, const mrl::data::Field &field, bool selected)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Shows DataSet (null: nothing). The grid makes and owns the model.
    void setDataSet(mrl::data::DataSet *dataSet);
    mrl::data::DataSet *dataSet() const;
    mrl::data::DataSetModel *dataModel() const { return m_model; }

    // The field of a column; null outside the columns.
    mrl::data::Field *fieldAt(int column) const;
    // The field of the current column (the grid's "selected field").
    mrl::data::Field *selectedField() const;
    void setSelectedField(const mrl::data::Field *field);

    // --- columns -----------------------------------------------------------
    void setColumnOptions(const QString &fieldName, const TXColumn &options);
    TXColumn columnOptions(const QString &fieldName) const;
    // The options of a column, kept with the columns (for painting); null
    // outside them.
    const TXColumn *optionsAt(int column) const;
    // The font of the column titles (the cells use the grid's own font).
    void setTitleFont(const QFont &font);
    // Pixels of one character of the grid's font (display widths).
    int characterWidth() const;
    // Writes the current column widths into the fields' display widths now.
    void storeColumnWidths();

    // Columns stretch to the grid's width in proportion to their widths at
    // the moment it is switched on (and after every change by the user).
    void setAutoSize(bool on);
    bool autoSize() const { return m_autoSize; }

    // Pending edits are posted when the grid loses the focus.
    void setSaveOnExit(bool on) { m_saveOnExit = on; }
    bool saveOnExit() const { return m_saveOnExit; }
    // Off: a cell edited leaves its row being edited (posted on moving off
    // it or by its window), for every data set the grid is given from now.
    void setPostOnEdit(bool on);

    // No editing through the grid at all (check boxes included).
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // A click on a column title sorts the data set by its field (again:
    // descending). Off by default.
    void setSortOnTitleClick(bool on) { m_titleSort = on; }

    // What the cells show where the hook has a text of their row.
    void setCellTextHook(CellTextHook hook) { m_cellText = std::move(hook); }
    bool hasCellTextHook() const { return bool(m_cellText); }
    const CellTextHook &cellTextHook() const { return m_cellText; }
    // The text the cell of Index shows.
    QString cellText(const QModelIndex &index) const;
    void setCellStyleHook(CellStyleHook hook) { m_cellStyle = std::move(hook); }
    void setFieldStyleHook(FieldStyleHook hook) { m_fieldStyle = std::move(hook); }
    // The colours the hook gives the cell of Index.
    std::optional<TCellStyle> cellStyle(const QModelIndex &index, bool selected) const;

    // --- marks -------------------------------------------------------------
    // Several rows can be marked (Ctrl and Shift with the mouse or the keys).
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // The marked rows in list order (0-based rows of the data set).
    QList<int> selectedRowNumbers() const;
    // The same as bookmarks of the data set.
    QList<mrl::data::Bookmark> selectedBookmarks() const;
    void clearMarks();

    // --- check boxes and clearing ------------------------------------------
    bool isCheckBoxCell(const QModelIndex &index) const;
    // Toggles the check box of Index when the grid, the data set, the field
    // and the column allow it; true when it did. Errors go to editFailed().
    bool toggleCheckBox(const QModelIndex &index);
    // Clears the field of Column in the current record (Ctrl+D); true when it did.
    bool clearField(int column);

    // --- context menu -------------------------------------------------------
    void addContextMenuHook(ContextMenuHook hook);
    // A hook for the context menu of every grid of the program (printing and
    // export add their entries this way).
    static void addGlobalContextMenuHook(ContextMenuHook hook);
    // The context menu as it would be shown now (the caller owns it).
    QMenu *buildContextMenu();

signals:
    // A change through the grid was refused; Message is for the user. When
    // nothing is connected the grid shows it in a message box.
    void editFailed(const QString &message);

protected:
    bool event(QEvent *event) override;
    void updateGeometries() override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void onModelReset();
    void followDataSet(int row);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);
    void onTitleClicked(int section);
    void applyFieldWidths();
    void applyRowHeight();
    // Lines by the grid (true) or by the view (false), as the style and a drag allow.
    void chooseGridLines(bool dragging = false);
    void paintGridLines(const QRegion &region);
    void writeWidthsToFields();
    void rebuildColumnOptions();
    void fitColumns();
    void rememberProportions();
    bool canChange(const mrl::data::Field &field, const TXColumn *options) const;
    // Runs Change (which puts the field's data set into Edit and sets the
    // value), posts when the grid posts on edit; a failure is reported.
    bool changeField(mrl::data::Field &field, const std::function<void()> &change);
    void report(const QString &message);
    void reportCurrentError();

    mrl::data::DataSetModel *m_model = nullptr;
    QHash<QString, TXColumn> m_options; // by upper-case field name
    std::vector<TXColumn> m_columnOptions; // by column, rebuilt with the columns
    std::vector<int> m_proportions;     // by column
    std::vector<ContextMenuHook> m_hooks;
    CellTextHook m_cellText;
    CellStyleHook m_cellStyle;
    FieldStyleHook m_fieldStyle;
    QTimer m_widthTimer;
    bool m_autoSize = false;
    bool m_saveOnExit = false;
    bool m_postOnEdit = true;
    bool m_readOnly = false;
    bool m_titleSort = false;
    bool m_multiSelect = false;
    bool m_applying = false; // widths or the current row are being set by the grid
    bool m_geometriesPending = false; // laid out while hidden: done at the next show
    bool m_ownGridLines = false;
};

} // namespace mrl::ui
