#pragma once
// Goods-kind properties: the record card TFormAnyEdit for the current
// record of any data set, and the editor of one kind's VID_TOVR_PR row.

#include "clientui/MarelChild.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

class TFormAnyEdit : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFormAnyEdit(mrl::data::DataSet &dataSet, const QString &caption, QWidget *parent = nullptr);
    ~TFormAnyEdit() override;

    // One label and one edit per visible field, in field order.
    void BuildEditors();
    QPushButton *BitBtnOK() const { return m_save; }
    QPushButton *BitBtnCol() const { return m_columns; }
    QPushButton *BitBtnExit() const { return m_exit; }
    // The edit of a field; null when it has none.
    QLineEdit *EditorOf(const QString &fieldName) const;

    // "Сохранить": the texts into the record, posted; false when refused.
    bool Save();
    // "Закрыть": asks "Сохранить изменения?" when something changed.
    void CloseCard();

private:
    mrl::data::DataSet &m_ds;
    QScrollArea *m_scroll;
    QPushButton *m_save;
    QPushButton *m_columns;
    QPushButton *m_exit;
    QList<std::pair<mrl::data::Field *, QLineEdit *>> m_editors;
};

// Shows the current record of DataSet (editing or inserting) in the card;
// true when it was saved.
bool EditRecordInForm(mrl::data::DataSet &dataSet, const QString &caption, QWidget *parent = nullptr);

// Edits or creates the VID_TOVR_PR row of Kind in the card "Доп.свойства
// Вида товара"; an article missing from the goods is warned of after saving.
// With a List that can be changed, its current row (edited) or a new one
// (created) takes the row's columns. True when the card was saved.
bool EditVidTovrProps(const QString &kind, mrl::data::DataSet *list, QWidget *parent = nullptr);

} // namespace tvrx
