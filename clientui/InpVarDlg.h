#pragma once
// "Запрос значения": the dialog of the evaluator's INPUT. The value is typed
// as text and taken by the chosen type; a text that does not convert shows
// the error and the dialog stays open.

#include "client/Evaluator.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvrx {

class TInpVarDlg : public QDialog {
    Q_OBJECT

public:
    explicit TInpVarDlg(QWidget *parent = nullptr);

    // Prompt empty: the standard one; type code 0 string, 1 number, 2 date,
    // others select no type (OK then does nothing).
    void Prepare(const QString &prompt, int typeCode, const mrl::eval::TEvalValue &initial);
    mrl::eval::TEvalValue Value() const { return m_value; }

    QLabel *EditLabel = nullptr;
    QLineEdit *MaskEdit = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *TypeList = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    void BitBtnClick();

private:
    mrl::eval::TEvalValue m_value;
};

// INPUT's dialog: the value on OK, none on Cancel.
std::optional<mrl::eval::TEvalValue> AskEvalValue(const QString &prompt, int typeCode,
                                                  const mrl::eval::TEvalValue &initial);

} // namespace tvrx
