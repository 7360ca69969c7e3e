#pragma once
// The dialog "Количество копий документа": the number of copies of a print.

#include <QDialog>

class QSpinBox;

namespace tvrx {

class TGetNumOfCopies : public QDialog {
    Q_OBJECT
public:
    explicit TGetNumOfCopies(QWidget *parent = nullptr);
    QSpinBox *UpDown; // 1 to 100, the edit and its arrows in one
};

} // namespace tvrx
