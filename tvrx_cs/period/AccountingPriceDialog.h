#pragma once
// "Перерасчет учетных цен": the dialog TFrmUstnUch that confirms a
// warehouse's calculation settings and starts the recalculation under the
// wait window TPererascUchCen.

#include "tvrx_cs/period/model/AccountingRecalc.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tvrx {

class TPererascUchCen : public QDialog {
    Q_OBJECT
public:
    explicit TPererascUchCen(QWidget *parent = nullptr);

    bool Running() const { return m_running; }
    void CancelBtnClick();
    void Advance(const QString &article, int batch, int processed, int advance);

    QProgressBar *Gauge1 = nullptr;
    QLabel *LabelArticle = nullptr;
    QLabel *LabelBatch = nullptr;
    QLabel *LabelDone = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void reject() override;

private:
    bool m_running = true;
};

class TFrmUstnUch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUstnUch(const TAccountingPresets &presets, QWidget *parent = nullptr);

    // The dialog's choices over the presets' warehouse.
    TAccountingPresets Chosen() const;
    // The method rules for the chosen method.
    void RadioGroup1Exit();
    // The recalculation with the chosen settings; false when it failed.
    bool OKBtnClick();
    const TRecalcOutcome &Outcome() const { return m_outcome; }

    QButtonGroup *RadioGroup1 = nullptr; // the method
    QButtonGroup *RadioGroup2 = nullptr; // the revaluation period
    QCheckBox *CheckBox1 = nullptr;      // taxes
    QLineEdit *MaskEdit1 = nullptr;      // the accounting group
    QCheckBox *CheckBoxSlide = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    int m_warehouse;
    QList<QWidget *> m_periodButtons;
    TRecalcOutcome m_outcome;
};

// The dialog over AccountingPresets(): Immediate runs the recalculation
// with them at once and gives false; otherwise true after OK, the presets
// then holding the choices.
bool ShowAccountingPriceRecalc(bool immediate);

// The menu operation "ShowAccountingPriceRecalc" (arguments: immediate,
// method, period, taxes, group, warehouse, sliding).
void RegisterAccountingPriceRecalc();

} // namespace tvrx
