#pragma once
// "Редактор расчетных полей" (TFrmDesign): the calculated fields of one
// register type at a time, each row written as the user leaves it, and
// "Проверить" running the formula as the registers would, read-only.

#include "tvrx_cs/printforms/books/model/CalcFieldsBook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace tvrx {

class TFrmDesign : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDesign(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFrmDesign() override;

    QComboBox *RTypeComboBox() const { return m_types; }
    QTableWidget *DBGrid() const { return m_grid; }
    QPlainTextEdit *DBMemo1() const { return m_formula; }
    QLabel *FNameDBText() const { return m_name; }
    QCheckBox *CheckBox1() const { return m_off; }
    const QString &RegisterType() const { return m_type; }

    void SelectRegisterType(int index);
    void NewRow();
    void DeleteRow();
    void CheckFormula();
    // Writes the current row when it was changed; false when refused (the
    // row keeps what was typed).
    bool PostPending();

    void done(int result) override;

private:
    void fill(int currentId = 0);
    void showCurrent();
    void cellEdited(int row, int column);

    TCalcFieldsBook m_book;
    QList<TCalcField> m_rows;
    QString m_type;
    QComboBox *m_types;
    QTableWidget *m_grid;
    QPlainTextEdit *m_formula;
    QLabel *m_name;
    QCheckBox *m_off;
    int m_current = -1;
    bool m_dirty = false;
    bool m_filling = false;
};

// The main window's "Расчётные поля реестра", modally.
void ShowCalcFieldsEditor();

} // namespace tvrx
