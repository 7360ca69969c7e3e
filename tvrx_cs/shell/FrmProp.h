#pragma once
// TFrmProp, the properties window of a data set ("Свойства"): its fields
// with labels, values, positions and formats, a query's parameters and SQL
// text, and the reference-book filters of the main window.

#include <QDialog>
#include <QString>

class QTabWidget;
class QTreeWidget;
class QPlainTextEdit;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TFrmProp : public QDialog {
    Q_OBJECT

public:
    // FiltersText: the lines of DescribeMenuFilters for the page "Отборы".
    TFrmProp(const mrl::data::DataSet &dataSet, const QString &filtersText, QWidget *parent = nullptr);

    QTreeWidget *Values() const { return m_values; }
    QTreeWidget *Params() const { return m_params; }
    QPlainTextEdit *SqlText() const { return m_sql; }
    QPlainTextEdit *Filters() const { return m_filters; }

private:
    QTabWidget *m_pages;
    QTreeWidget *m_values;
    QTreeWidget *m_params;
    QPlainTextEdit *m_sql;
    QPlainTextEdit *m_filters;
};

// Shows TFrmProp modally for DataSet and frees it.
void ShowDataSetProperties(const mrl::data::DataSet &dataSet, const QString &filtersText = QString());

} // namespace tvrx
