#pragma once
// "Искать в поле": a field of a data set chosen from its visible fields,
// a text searched as it is typed (in capitals, from the first row) and
// the answer ("Найдено", "Не найдено" or why the text cannot be read);
// an empty text clears the answer, another field clears both.
//
//   auto *find = new TFieldQuickSearch(this);
//   find->SetDataSet(&rows);   // after each open that may change the fields

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TFieldQuickSearch : public QWidget {
    Q_OBJECT

public:
    explicit TFieldQuickSearch(QWidget *parent = nullptr);
    // The fields offered are Rows' visible ones, the first chosen; the
    // choice is kept while Rows still has it.
    void SetDataSet(mrl::data::DataSet *rows);
    QComboBox *Field() const { return m_field; }
    QLineEdit *Text() const { return m_text; }
    QLabel *Answer() const { return m_answer; }

private:
    void search();
    mrl::data::DataSet *m_rows = nullptr;
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QLabel *m_answer = nullptr;
};

} // namespace tvrx
