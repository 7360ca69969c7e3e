#pragma once
// "Поиск": the grey grid's search over one column, started from the search
// button in its title. "Искать" finds the next match and keeps the window
// open; a changed mode or value starts again from the first record.

#include "orders/frame/model/GrayGridSearch.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace orders {

// An error box with its own caption, as the grid's dialogs show them.
void ShowGrayError(const QString &caption, const QString &text);

class TgraygridSearch_ : public QDialog {
    Q_OBJECT

public:
    TgraygridSearch_(mrl::data::DataSet &dataSet, mrl::data::Field &field, const QString &title, int mode,
                     const QString &text, QWidget *parent = nullptr);

    QComboBox *Modes() const { return m_modes; }
    QLineEdit *Value() const { return m_value; }
    int Mode() const;
    QString Text() const;
    // "Искать": true when a record was found (the data set is on it).
    bool Find();

private:
    mrl::data::DataSet &m_dataSet;
    mrl::data::Field &m_field;
    TGraySearchKind m_kind;
    QComboBox *m_modes;
    QLineEdit *m_value;
    bool m_newSearch = false;
};

} // namespace orders
