#pragma once
// "Ввод упаковок и веса": the number of packs of a shipment and the weight
// of each, asked before its package labels are printed.

#include <QDialog>
#include <QStringList>

class QSpinBox;
class QTableWidget;

namespace tvrx {

class TFrmInpVes : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInpVes(QWidget *parent = nullptr);
    QSpinBox *SpinEdit1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    // Rows 1 ... the number box, each with an empty weight.
    void Rebuild();
    // The weights as the grid shows them, in pack order.
    QStringList Weights() const;
};

// Shows the dialog; on OK Weights gets one text a pack and true comes back,
// otherwise Weights stays as it was.
bool InputPackWeights(QStringList &weights, QWidget *parent = nullptr);
// How the dialog is shown; tests fill it in and answer.
using TPackWeightsRunner = std::function<bool(TFrmInpVes &dialog)>;
void SetPackWeightsRunner(TPackWeightsRunner runner);

} // namespace tvrx
