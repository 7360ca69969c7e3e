#pragma once
#include <QSet>
// The register's list as a data set: one field per column the user may
// show (the header columns, the optional header columns fetched only while
// shown, and the query-backed figures), filled from the model's rows. The
// grid, the column chooser, the grid layouts, printing and export all read
// these fields. Money the user may not see is stored empty, so every reader
// shows it empty.

#include "clientui/RowRules.h"
#include "platform/data/DataSet.h"
#include "tvrx_cs/registers/model/DocRegister.h"

#include <QStyledItemDelegate>

#include <functional>
#include <map>
#include <memory>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TRegisterList {
public:
    TRegisterList();
    ~TRegisterList();

    // The figures of a block of the list's rows (the groups shown).
    using FigureSource = std::function<std::map<int, TRowFigures>(const QList<TRegisterRow> &rows)>;

    mrl::data::DataSet &dataSet() { return m_dataSet; }
    // Shows Rows; the figures of a row are asked of Figures when the row is
    // first read, with those of the rows about it, so opening a long list
    // reads the lines of the documents on screen only. DeliveryMarked: the
    // documents whose firm has a delivery point marked "1".
    void Load(const QList<TRegisterListRow> &rows, const QStringList &shownColumns, FigureSource figures,
              QSet<int> deliveryMarked, bool canSeePrices);
    // The optional header columns and the figure groups now visible.
    QStringList VisibleOptionalColumns() const;
    unsigned VisibleFigureGroups() const;
    void SetFigureGroupVisible(TFigureGroup group, bool visible);
    // The kind column first, shown on the all-documents tab only; with
    // Defaults every column as the window first showed it.
    void ResetTypeColumn(int page, bool defaults);
    // The row behind a visible row of the data set; null outside.
    const TRegisterListRow *RowAt(int row) const;
    // Whether the firm of document Id has a delivery point marked "1" (as given to the load).
    bool DeliveryMarked(int id) const { return m_deliveryMarked.contains(id); }
    // Whether Name is a calculated (not fetched) column of the list.
    static bool IsCalculated(const QString &name);
    // The register's caption of a document column; empty for one it has not.
    static QString ColumnLabel(const QString &name);

private:
    class Provider;
    mrl::data::DataSet m_dataSet;
    std::shared_ptr<Provider> m_provider;
    QSet<int> m_deliveryMarked;
};

// Paints the list's cells in the colours of their rows.
class TRegisterRowDelegate : public QStyledItemDelegate {
public:
    // Installs itself on Grid in front of the grid's own delegate.
    static TRegisterRowDelegate *Install(mrl::ui::DataGrid *grid, TRegisterList *list);
    TRowHighlight highlight;
    // The user's colouring rules, applied over the row's colours.
    TGridRowRules *rules = nullptr;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TRegisterRowDelegate(mrl::ui::DataGrid *grid, TRegisterList *list, QAbstractItemDelegate *inner);
    mrl::ui::DataGrid *m_grid;
    TRegisterList *m_list;
    QAbstractItemDelegate *m_inner;
};

// Paints a cell through Inner in the colours C.
void PaintCellInColours(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        const QAbstractItemDelegate *inner, const TCellColours &c);

} // namespace tvrx
