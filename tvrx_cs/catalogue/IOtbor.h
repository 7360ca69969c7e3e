#pragma once
// TIOtborFrm "Установки": edits one scheme of a reference-book window or one
// user filter of the goods list: its filter rows (field, sign, value,
// active), the free SQL condition, the sort and the scheme's name.

#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

class TIOtborFrm : public QDialog {
    Q_OBJECT

public:
    // DefaultField: the field a new row starts with (the master grid's
    // selected column).
    TIOtborFrm(mrl::data::DataSet &dataSet, const QList<TFilterRow> &rows, bool showSort, const QString &defaultField,
               QWidget *parent = nullptr);

    // The fields offered (their names), sorted by label.
    QStringList FieldNames() const;
    // The signs offered for a field: none without a field; the six
    // comparisons unless binary; " LIKE " and " NOT LIKE " for text.
    static QStringList SignsFor(const mrl::data::Field *field);

    // Rows as edited; an active row with a blank part is switched off with
    // its warning (shown once per row).
    QList<TFilterRow> TakeRows();
    int RowCount() const;
    void AddRow();
    void DeleteRow(int row);
    void SetRow(int row, const QString &fieldName, const QString &sign, const QString &value, bool active);
    // "Снять все".
    void SwitchAllOff();

    QLineEdit *EditDopF() const { return m_extra; }
    QCheckBox *CheckBoxDO() const { return m_extraOn; }
    QComboBox *ComboBoxSort() const { return m_sort; }
    QToolButton *SpeedButtonSort() const { return m_sortButton; }
    QLineEdit *Memo1() const { return m_name; }
    QPushButton *OkButton() const { return m_ok; }
    QTableWidget *Grid() const { return m_grid; }

    void SetSortText(const QString &sortText);
    QString SortText() const { return m_sortText; }

    static const QString ComplexSortItem; // "Сложная сортировка"

private:
    void fieldChosen(int row);
    void sortChosen(int index);
    void chooseComplexSort();
    void extraEdited(const QString &text);

    mrl::data::DataSet &m_ds;
    QString m_defaultField;
    QList<mrl::data::Field *> m_fields; // offered, by label
    QTableWidget *m_grid;
    QLineEdit *m_extra;
    QCheckBox *m_extraOn;
    QComboBox *m_sort;
    QToolButton *m_sortButton;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QString m_sortText;
    bool m_settingSort = false;
};

// Edits Rows in place; the four in-out values are written back however the
// dialog is closed. True when it was closed with OK.
bool EditFilterScheme(mrl::data::DataSet &dataSet, QList<TFilterRow> &rows, bool showSort, QString &name,
                      QString &sortText, bool &extraFilterOn, QString &extraFilter,
                      const QString &defaultField = {}, QWidget *parent = nullptr);

} // namespace tvrx
