#pragma once
// The label windows: "Печать штриховых кодов" (TFormPrnTermo) over a
// TGoodsLabels, and the copies of the program's print settings
// "Настройка печати" (TfrmSetupPrinter).

#include "tvrx_cs/dialogs/model/GoodsLabels.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvrx {

class TFormPrnTermo : public QDialog {
    Q_OBJECT

public:
    TFormPrnTermo(TGoodsLabels &labels, QWidget *parent = nullptr);

    QLineEdit *EditOrg = nullptr, *EditArt = nullptr, *EditName = nullptr, *EditPr = nullptr, *EditVPr = nullptr,
              *EditCodV = nullptr, *EditWeight = nullptr, *EditParty = nullptr, *EditSrok = nullptr,
              *EditPrim = nullptr;
    QLineEdit *MaskEditBARCODE = nullptr, *MaskEditCode = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *LabelParty = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *ButtonGen = nullptr;
    QLineEdit *EditFHead = nullptr, *EditFEtic = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QComboBox *ComboBoxEd = nullptr;
    QComboBox *PrintCombo = nullptr;
    QPushButton *ButtonProba = nullptr;
    QCheckBox *CheckBoxAP = nullptr;
    QRadioButton *RadioSkip = nullptr, *RadioGenerate = nullptr;
    QPushButton *ButtonNext = nullptr, *ButtonPrint = nullptr;

    // The edits from the model and back.
    void ShowCurrentLine();
    void TakeEdits();
    void SystemChanged();
    // Leaving the bar-code or cash-code box: the checks and the saving.
    void BarcodeLeft(bool barcodeBox);
    void GenerateClick();
    void PrintOneClick(bool trial);
    void PrintBatchClick(bool allLines);
    void NextClick();
    void AutoPrintToggled(bool on);
    // On OK: the auto-print switch and the "Zebra" keys.
    void SaveSettings();
    void PrefixClick();

private:
    // Errors of the procedures and of printing: shown, the window stays.
    void guarded(const std::function<void()> &work);
    TGoodsLabels &m_labels;
    bool m_cashModified = false;
    bool m_leaving = false; // BarcodeLeft is asking
};

// The window's routine for PrintGoodsLabels; RegisterLabelDialogs installs it.
void ShowGoodsLabelsWindow(TGoodsLabels &labels);

class TfrmSetupPrinter : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetupPrinter(QWidget *parent = nullptr);
    QComboBox *Printer = nullptr;
    QRadioButton *Portrait = nullptr, *Landscape = nullptr;
    QComboBox *PaperSize = nullptr;
    QSpinBox *LeftMargin = nullptr, *RightMargin = nullptr, *TopMargin = nullptr, *BottomMargin = nullptr;
    QSpinBox *Copies = nullptr;
    // Stores the values and, with printers, switches the report printer.
    void OkClick();
};

void RegisterLabelDialogs();

} // namespace tvrx
