#pragma once
// TFrmNZ ("Выберите назначение склада"): the kind of a warehouse from its
// purpose and its priority, for the warehouse chooser's "Вид склада".

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace tvrx {

class TFrmNZ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNZ(QWidget *parent = nullptr);

    // Opens on Kind: its purpose, its place on the scale.
    void SetKind(double kind);
    double Kind() const { return m_kind; }
    bool DeletePressed() const { return m_delete; }

    QComboBox *Purpose = nullptr;
    QSlider *Priority = nullptr;
    QLabel *PriorityText = nullptr; // "Приоритет"
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnDelete = nullptr; // "Удалить"
    QPushButton *BtnCancel = nullptr;

private:
    void purposeChosen(int row);
    void priorityMoved(int position);

    double m_kind = 0;
    bool m_delete = false;
    bool m_loading = false;
};

// True when closed with OK or "Удалить"; Delete tells which; Value gets the dialog's value.
bool ChooseScladPurpose(double &value, bool &remove);

} // namespace tvrx
