#pragma once
// TSelContrInform: the value of a text item of the main window's filter
// (contract, information source, goods group, supplier, lot...) or of a
// filter of the lots window, typed or picked from its reference book. The
// kind comes from OtborSelectors().ContrInformKind.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tvrx {

class TSelContrInform : public QDialog {
    Q_OBJECT

public:
    explicit TSelContrInform(int kind, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    // OK and "Снять отбор" as their buttons run them.
    void okClick();
    void clearClick();
    void referenceClick();

    QLineEdit *MaskEdit1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr, *ContrNRadioGroup = nullptr, *RadioGroup2 = nullptr;
    QRadioButton *Full = nullptr, *Partial = nullptr, *Fragment = nullptr, *Begins = nullptr, *Equal = nullptr,
                 *Excluding = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *Button1 = nullptr, *ButAll = nullptr;

private:
    void activate();
    void rebuild(bool lotsItem, bool on);
    bool itemOn() const;

    int m_kind;
    bool m_lots; // serves the lots window
};

// Puts "TSelContrInform" into the filter side's dialogs and sets the lots
// window's runner.
void RegisterFilterValueDialog();

} // namespace tvrx
