/*
 * Presents the visible fields and rows of a data set as a Qt table and turns edits made in the
 * table into edits of the data set. Cell values are not copied: data() reads them from the data
 * set on each call. The column list and row count are kept here, and after construction they
 * change only between Qt's begin and end calls, driven by the data set's paired signals. Edits and
 * row moves go the other way, and the exceptions they raise are handled in reportError().
 */
#include "platform/data/DataSetModel.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace mrl::data {

namespace {

// A Boolean field shows a check box unless it gives its own texts.
bool isCheckBox(const Field &f)
{
    return f.type() == FieldType::Bool && !f.hasGetText();
}

} // namespace

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    if (!dataSet)
        return;
    rebuildColumns();
    // A data set that is already open has no reset to announce, so its rows are counted here.
    m_rows = dataSet->rowCount();

    connect(dataSet, &DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    connect(dataSet, &DataSet::reset, this, &DataSetModel::onReset);
    connect(dataSet, &DataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(dataSet, &DataSet::rowsInserted, this, [this](int first, int last) {
        // Both ends are inclusive: first 3 and last 5 add 5 - 3 + 1 = 3 rows. The count must
        // change before endInsertRows(), because views may ask for it from there.
        m_rows += last - first + 1;
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(dataSet, &DataSet::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
    });
    connect(dataSet, &DataSet::rowsChanged, this, [this](int first, int last) {
        if (!m_columns.empty())
            emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
    });
    connect(dataSet, &DataSet::currentRowChanged, this, &DataSetModel::currentRowChanged);
    // The fields are already gone when this signal arrives, so the handler only forgets their
    // pointers and does not read through them.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        m_rows = 0;
        endResetModel();
    });
}

DataSetModel::~DataSetModel() = default;

// Hidden fields are skipped, so a column is not a field index: with A, hidden B and C, column 1 is
// C.
void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (Field *f : m_dataSet->fields())
        if (f->isVisible())
            m_columns.push_back(f);
}

void DataSetModel::onAboutToReset()
{
    // Set before beginResetModel(), so that data() gives nothing to views while rows and fields
    // are being replaced.
    m_resetting = true;
    beginResetModel();
}

void DataSetModel::onReset()
{
    rebuildColumns();
    m_rows = m_dataSet ? m_dataSet->rowCount() : 0;
    m_resetting = false;
    endResetModel();
    // Views drop their current index on a reset, so the row is announced again.
    if (m_dataSet)
        emit currentRowChanged(m_dataSet->currentRow());
}

Field *DataSetModel::fieldAt(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return m_columns[std::size_t(column)];
}

int DataSetModel::columnOf(const Field *field) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == field)
            return int(i);
    return -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || m_resetting || !index.isValid())
        return QVariant();
    const int row = index.row();
    Field *f = fieldAt(index.column());
    // While the data set's controls are disabled the model may lag behind
    // it; rows it no longer has read as empty until the reset.
    if (!f || row >= m_dataSet->rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        if (isCheckBox(*f) && f->displayFormat().isEmpty())
            return QVariant();
        return f->formatValue(m_dataSet->rowValue(row, f->slot()));
    }
    case Qt::EditRole:
        if (f->hasGetText())
            return f->editText(m_dataSet->rowValue(row, f->slot()));
        return m_dataSet->rowValue(row, f->slot());
    case Qt::CheckStateRole:
        // An empty value means no check box; Unchecked would draw one in every column.
        if (!isCheckBox(*f))
            return QVariant();
        return int(m_dataSet->rowValue(row, f->slot()).toBool() ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole:
        if (isNumericType(f->type()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (f->type() == FieldType::Bool)
            return int(Qt::AlignCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const Field *f = fieldAt(section))
            return f->displayLabel();
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const Field *f = index.isValid() ? fieldAt(index.column()) : nullptr;
    if (!f || !m_dataSet || !m_dataSet->canModify() || f->isReadOnly() || f->isCalculated())
        return fl;
    if (isCheckBox(*f))
        fl |= Qt::ItemIsUserCheckable;
    else
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_dataSet || !index.isValid() || index.row() >= m_dataSet->rowCount())
        return false;
    Field *f = fieldAt(index.column());
    if (!f)
        return false;
    QVariant v;
    // Only Qt::Checked (2) gives true; 0 and the partial state 1 give false.
    if (role == Qt::CheckStateRole && isCheckBox(*f))
        v = QVariant(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        v = value;
    else
        return false;

    DataSet &ds = *m_dataSet;
    try {
        // edit() works on the current record, so the row must be current first. Moving posts a
        // pending edit, hence no move when already there.
        if (ds.currentRow() != index.row())
            ds.setCurrentRow(index.row());
        ds.edit();
        if (f->hasSetText() && role == Qt::EditRole)
            f->setText(v.toString());
        else
            f->setValue(v);
        if (m_postOnEdit)
            ds.post();
        return true;
    } catch (...) {
        reportError();
        return false;
    }
}

void DataSetModel::setCurrentRow(int row)
{
    // Ignoring the current row also ends the echo when a view answers currentRowChanged by calling
    // back here.
    if (!m_dataSet || !m_dataSet->isActive() || row < 0 || row >= m_dataSet->rowCount()
        || row == m_dataSet->currentRow())
        return;
    try {
        m_dataSet->setCurrentRow(row);
    } catch (...) {
        reportError();
        // The view may already show the new row; this brings it back to the one the data set is
        // on.
        emit currentRowChanged(m_dataSet->currentRow());
    }
}

// Called inside a catch block: turns the exception into editFailed().
void DataSetModel::reportError()
{
    try {
        // Rethrows the active exception to sort it by type; with none active the program would
        // terminate. Abort stays silent, and types not caught here pass on to the caller.
        throw;
    } catch (const Abort &) {
    } catch (const Error &e) {
        emit editFailed(e.message());
    } catch (const std::exception &e) {
        emit editFailed(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace mrl::data
