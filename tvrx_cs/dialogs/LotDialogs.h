#pragma once
// Side dialogs of document entry about lots: "Нарезка" (a length cut into
// pieces) and "Установки учета партий" (how lots are chosen and created),
// thin over their forms (LotDialogForms.h).

#include "tvrx_cs/dialogs/model/LotDialogForms.h"

#include "clientui/MarelChild.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tvrx {

class TInpDocSettings;

class TInpSliceForm : public TMarelSaveDialog {
    Q_OBJECT

public:
    TInpSliceForm(const QString &article, const QString &name, double wholeLength, QWidget *parent = nullptr);

    TSliceForm form;
    QLabel *Title = nullptr, *Status = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *OkButton = nullptr;

    // "Добавить", "Удалить", "Добавить остаток".
    void AddRow();
    void DeleteRow();
    void AddRest();
    // The grid's rows read into the form. Strict: a row without its count
    // or length is refused with its message (else left out while typed).
    bool ReadRows(bool strict = true);
    void done(int result) override;

private:
    void showState();
    void cellChanged(int row, int column);
    bool m_filling = false;
};

// The pieces of the cut (count 0: the uncut rest); empty when cancelled.
QList<TSlicePiece> SliceGoods(const QString &article, const QString &name, double wholeLength, QWidget *parent = nullptr);

class TFormID_UstnParty : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFormID_UstnParty(const TLotSettings &settings, bool specialMethod, const QStringList &priceNames,
                      QWidget *parent = nullptr);

    TLotSettingsForm form;
    QComboBox *Method = nullptr;
    QCheckBox *AutoChoice = nullptr, *ShowChosen = nullptr, *EnableNeg = nullptr, *AutoGenerate = nullptr,
              *OnlyWithGtd = nullptr, *UcParty = nullptr, *DefContr = nullptr;
    QGroupBox *Contracts = nullptr;
    std::array<QLineEdit *, 4> ContractEdits{};
    TLotSettings Result() const;

private:
    void showForm();
    bool m_showing = false;
};

// The lot settings of document entry; true when OK stored new values.
bool EditLotAccountingSettings(TInpDocSettings &settings, const QStringList &priceNames, bool specialMethod,
                               QWidget *parent = nullptr);

} // namespace tvrx
