#pragma once
// A table model over a data set for grids: one column per visible field in
// field order, one row per visible record (the record being inserted
// included).
//
//  - DisplayRole: the field's display text (display format, the run's
//    formats); Boolean fields show a check box (CheckStateRole) and text
//    only when they have "Yes;No" display texts; one with texts of its
//    own (OnGetText) shows them, edited as text, without a box.
//  - EditRole: the stored value.
//  - setData edits the record through the data set (it moves there, starts
//    editing, sets the field and, unless postOnEdit is off, posts). Errors
//    do not escape into the view: they are reported by editFailed() and the
//    data set keeps the user's value in Edit.
//  - The current record and the grid's current row follow each other:
//    currentRowChanged() tells the grid, setCurrentRow() tells the data set.
//  - Changes of the data set arrive as fine-grained model signals; while its
//    controls are disabled nothing arrives, and one reset follows at the end.

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

namespace mrl::data {

class DataSet;
class Field;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSet *dataSet() const { return m_dataSet.data(); }
    // The field shown in Column; null outside the columns.
    Field *fieldAt(int column) const;
    // The column of Field; -1 when it is not shown.
    int columnOf(const Field *field) const;

    // On (the default): every accepted cell edit is posted at once. Off: the
    // record stays in Edit until the data set moves or posts, as a grid that
    // posts when the user leaves the row.
    void setPostOnEdit(bool on) { m_postOnEdit = on; }
    bool postOnEdit() const { return m_postOnEdit; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

public slots:
    // The grid's current row changed: move the data set there. When it
    // cannot move (a failing post), currentRowChanged() tells the grid where
    // the data set stayed.
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);
    // A change from the grid was refused; Message is for the user.
    void editFailed(const QString &message);

private:
    void rebuildColumns();
    void onAboutToReset();
    void onReset();
    void reportError();

    QPointer<DataSet> m_dataSet;
    std::vector<Field *> m_columns;
    int m_rows = 0;
    bool m_postOnEdit = true;
    bool m_resetting = false;
};

} // namespace mrl::data
